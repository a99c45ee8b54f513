#pragma once

// The barcodes of the articles as the operator keeps them: supplier (EAN) barcodes linked to an
// article and a supplier (FBARCOFOR), and the one internal barcode of an article (FBARCODES),
// numbered by the system. Every check and write of the barcode forms; no widgets.

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The supplier of a link made without one.
inline const QString NoBarcodeSupplier = QStringLiteral("NON_ASSEGNATO");

// A supplier barcode link: one row of FBARCOFOR.
struct SupplierBarcodeLink {
    QString article;
    QString supplier;
    QString barcode;
    bool operator==(const SupplierBarcodeLink&) const = default;
};

// The field a refusal names: the card puts the cursor on it.
enum class BarcodeField { Barcode, Supplier, Article };

// A save refused: what is wrong and where, or the write that failed (the card then closes).
struct BarcodeRefusal {
    BarcodeField field = BarcodeField::Barcode;
    QString message;
    bool writeFailed = false;
};

// Why a barcode text cannot be stored as typed: empty ("Barcode EAN richiesto"), with blanks or
// control characters inside, or longer than `maxLength`. Empty when it can.
QString BarcodeTextError(const QString& barcode, int maxLength = 32);

// Checks and saves a link: a new one (`original` empty) or the row `original` changed into
// `link`, in the open transaction or one of its own. The texts are taken trimmed; an empty
// supplier becomes "NON_ASSEGNATO". Refused: a bad barcode text, a supplier that does not
// exist ("Fornitore errato !"), an article that does not exist ("Articolo inesistente !"), a
// barcode of another article ("barcode:" barcode " gia' assegnato a:" that article). A failed
// write answers "Errore inserimento/modifica record:" and the database's message. `link` comes back as saved.
[[nodiscard]] std::optional<BarcodeRefusal>
SaveSupplierBarcodeLink(DataModule& dm, SupplierBarcodeLink& link,
                        const std::optional<SupplierBarcodeLink>& original);

// Deletes one link. Empty on success, else the error.
[[nodiscard]] QString DeleteSupplierBarcodeLink(DataModule& dm, const SupplierBarcodeLink& link);

// The outcome of giving an article its internal barcode: the number given, or why not.
struct InternalBarcodeAssignment {
    QString barcode;
    QString error; // empty on success
};

// Gives the article the next internal barcode (GetMAxBarcodeInt), in the open transaction or
// one of its own. Refused: an article that does not exist ("Articolo inesistente !"), one that
// has its internal barcode already, the numbers used up ("GetMAxBarcodeInt:Overflow", shown by
// the numbering).
[[nodiscard]] InternalBarcodeAssignment AssignInternalBarcode(DataModule& dm, const QString& article);

// Deletes the article's internal barcode; refused while the label queue holds labels of the
// article, which would print it. Empty on success, else why not.
[[nodiscard]] QString DeleteInternalBarcode(DataModule& dm, const QString& article, const QString& barcode);

} // namespace quarvo
