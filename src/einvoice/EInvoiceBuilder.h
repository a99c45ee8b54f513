#pragma once

// Building one electronic invoice (TFFATTURE_FEPA): an issued invoice or credit note (FTESS with
// its FDETS lines) becomes one XML file, FPA12 towards a public administration, FPR12 otherwise.
// BuildEInvoice chooses the format and the recipient, then one builder fills the writer's
// sections in a fixed order (seller, buyer, general data, detail lines, VAT summary, payment)
// and saves the file. The builder opens no transaction: the rebuild of the document's VAT
// summary and totals runs in the caller's. No widgets.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "einvoice/EInvoiceBody.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

class DataModule;

// The inputs of one build.
struct EInvoiceRequest {
    QString programFolder; // ends with "/"
    QString copyFolder;    // both callers pass an empty text
    QString party;         // C_CLIFOR
    QString type;          // TIPO
    QString number;        // N_DOCUMENTO
    QString documentata;
    QString progressive;       // the SDI progressive of the file
    QDate date;                // D_DOCUMENTO
    QString nationality;       // "N" (trimmed) for an Italian party
    bool flushEachFile = true; // false in a run that flushes its files at once before recording them
    // The document's head as a run over many has already read it: its FTESS row by the whole key
    // (select * or more). Null: the build reads it.
    const db::Row* head = nullptr;
    // True: the file is built but left to SaveEInvoiceFile (a run writes and checks one file while
    // it builds the next).
    bool deferSave = false;
};

// A built file not yet written (EInvoiceRequest::deferSave).
struct PendingEInvoiceFile {
    QString path;     // in the output folder of the format
    QString copyPath; // empty without a copy folder
    QByteArray content;
    bool flushEachFile = true;
    EInvoiceFormat format = EInvoiceFormat::B2b; // its stylesheet is put beside it
    QString documentIds;                         // the document, as the errors name it
};

struct EInvoiceOutcome {
    bool ok = false;
    QString format;   // "PA", "FE", or empty when no recipient was found
    QString error;    // the reason of a failure (or the missing-type text on success)
    QString filePath; // the saved file
    // A deferred build's file, when the build went well.
    std::optional<PendingEInvoiceFile> pending;
};

// BuildEInvoice: `warnings` receives groups of lines (" ----------- ", messages, the line naming
// the document). `error` starts as the caller's error text: a success leaves it as passed.
// A database failure throws db::DbError: the caller decides what it stops.
[[nodiscard]] EInvoiceOutcome BuildEInvoice(DataModule& dm, const EInvoiceRequest& request,
                                            QStringList& warnings, const QString& error = QString());

// SaveEInvoiceFile: writes a deferred build's file (with its stylesheet beside it) and checks it
// against the schema (a file the exchange system would refuse is removed, and the error names the
// document and the field); `out` then says what BuildEInvoice would have said.
// No database work: it may run on a thread of its own.
void SaveEInvoiceFile(EInvoiceOutcome& out);

// Why no e-invoice can be made while the firm's register (REA) data are incomplete: the field of
// the form "Dati di base DITTA" that is missing (or wrong), by its FDITT column.
QString IncompleteReaText(const QString& column);

// The document named in warnings and errors: code, type, number and date (dd.mm.yyyy), each
// trimmed and joined by "-".
QString EInvoiceDocumentIds(const QString& party, const QString& type, const QString& number,
                            const QDate& date);

// ---- lookups of the frame ----

// GetPaOffice: CODUFFICIO of FANAC_PA for a customer; nullopt for another party kind or no row.
[[nodiscard]] std::optional<QString> GetPaOffice(DataModule& dm, const QString& partyKind,
                                                 const QString& party);

struct RecipientAddress {
    bool ok = false;
    QString error;
    QString pec;
    QString recipientCode;
};
// GetRecipientAddress: the recipient code and PEC of FANAC_FE (customer) or FANAF_FE (any other
// kind), then ValidateRecipient.
[[nodiscard]] RecipientAddress GetRecipientAddress(DataModule& dm, const QString& partyKind,
                                                   const QString& party);
// ValidateRecipient: a foreign party gets "XXXXXXX", a private person "0000000" for a blank code,
// a business a code or a PEC ("0000000" then); a PEC of "@" counts as none.
void ValidateRecipient(DataModule& dm, const QString& partyKind, const QString& party,
                       RecipientAddress& address);

struct FirmTaxIds {
    QString Nazione, Piva, cfiscale;
};
[[nodiscard]] std::optional<FirmTaxIds> ReadFirmTaxIds(DataModule& dm);

// GetSdiDocumentType: "TD" + two digits from RIF_REGF of the head; nullopt without the head or a
// number above 0. `documentata` narrows the key when given.
[[nodiscard]] std::optional<QString> GetSdiDocumentType(DataModule& dm, const QString& party,
                                                        const QString& type, const QString& number,
                                                        const QDate& date,
                                                        const QString& documentata = QString());

// GetVatNature: CTCI_CLAT06 of the VAT code (trimmed); nullopt when the code has none.
[[nodiscard]] std::optional<QString> GetVatNature(DataModule& dm, const QString& vatCode);
// GetVatDescription: CTCI_DESB of the code (trimmed), blank when missing.
QString GetVatDescription(DataModule& dm, const QString& vatCode);
// The conversion log's warning for a payment term whose kind ("Tipo pagamento") is missing or
// gives no SDI mode: it names the term and where its kind is chosen.
[[nodiscard]] QString MissingPaymentModeText(const QString& paymentCode, const QString& paymentName,
                                             const QString& kind);
// GetPaymentMode: the SDI mode ("MPnn", DK_CHAR50 of TPPAGAMENTO) of a payment kind.
[[nodiscard]] std::optional<QString> GetPaymentMode(DataModule& dm, const QString& paymentKind);

// GetExpenseDescription: the description of the expense kind in generic table FABOLSPES (DK_CHAR2 "N").
[[nodiscard]] bool GetExpenseDescription(DataModule& dm, const QString& expenseKind, QString& description);

// CheckLineAmount: whether the amount agrees with list price, quantity and discounts (to the
// cent); otherwise the list price that gives the amount, to six decimals.
struct LineAmountCheck {
    bool ok = true;
    Decimal computed;  // five decimals
    Decimal listPrice; // recomputed, six decimals (the list price when it cannot be)
};
LineAmountCheck CheckLineAmount(const Decimal& listPrice, const Decimal& quantity, const Decimal& discount1,
                                const Decimal& discount2, const Decimal& discount3, const Decimal& amount);

// BuildDeferredInvoiceNotes, BuildInvoiceNotes: the delivery notes, weights, goods-collection
// references and destinations that the customer asks to see on the invoice; nullopt when he asks
// for none.
[[nodiscard]] std::optional<QString> BuildDeferredInvoiceNotes(DataModule& dm, const QString& type,
                                                               const QString& party, const QDate& date,
                                                               const QString& number);
[[nodiscard]] std::optional<QString> BuildInvoiceNotes(DataModule& dm, const QString& type,
                                                       const QString& party, const QDate& date,
                                                       const QString& number);

} // namespace quarvo
