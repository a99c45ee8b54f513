#pragma once

// What the receipt-line editors compute and write, without widgets (TFCARFO, TFCARFO1): the net
// unit price and amount of a supplier line from the conditions of its supplier-article link
// (FART1), the technical quantity, the lira-euro conversions, and the link held for the whole
// dialog and written back on confirmation.

#include "app/db/Decimal.h"
#include "app/records/ArticleRecords.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

namespace quarvo {

class AllOrNothingScope;
class DataModule;

// The unit price and amount of a line; `refusal` (figures 0) when the amount is beyond what the
// line's IMPORTO holds ("Importo: numero troppo grande ...").
struct ReceiptFigures {
    Decimal unit;
    Decimal amount;
    QString refusal;
};

// Normal regime: the list price rounded to the unit-price decimals of the firm's currency, then
// reduced by each discount in turn, rounded after each step; the amount is unit x quantity,
// rounded alike. Lira regime (the firm's currency "LT"): the same without any rounding but to the
// six decimals of the columns that keep them.
ReceiptFigures ComputeReceiptFigures(DataModule& dm, const Decimal& quantity, const Decimal& listPrice,
                                     const Decimal& discount1, const Decimal& discount2,
                                     const Decimal& discount3);
// The purchase quantity in technical units: times the conversion factor (a factor of 0 or 1
// leaves it as it is).
Decimal TechnicalQuantity(const Decimal& quantity, const Decimal& factor);
// Lire to euro at the fixed 1936.27, 5 decimals, half up; and euro to whole lire.
Decimal EuroFromLire(const Decimal& lire);
Decimal LireFromEuro(const Decimal& euro);
// True when the firm works in lire.
bool LiraRegime();

// The supplier-article link of one receipt-line dialog. Open takes the row at once (no wait: a
// row another workstation holds is refused) under a savepoint of the caller's transaction, so
// that a cancelled dialog leaves the link as it was.
class ReceiptLinkEdit {
public:
    explicit ReceiptLinkEdit(DataModule& dm);
    ~ReceiptLinkEdit();
    ReceiptLinkEdit(const ReceiptLinkEdit&) = delete;
    ReceiptLinkEdit& operator=(const ReceiptLinkEdit&) = delete;

    // False when the link is missing or held ("Riga non disponibile !" is the caller's).
    bool Open(const QString& supplier, const QString& supplierArticle, const QString& article,
              const QDateTime& lastPurchase);
    const records::TFART1Record& link() const { return link_; }
    // The new last conditions; the link is kept. Empty on success, else the database message.
    [[nodiscard]] QString Save(const Decimal& listPrice, const Decimal& discount1, const Decimal& discount2,
                               const Decimal& discount3, const Decimal& unit);
    // Save in two halves, for callers with more to write under the same savepoint: Write stores
    // the conditions (a failure undoes the dialog's work), Keep releases the savepoint.
    [[nodiscard]] QString Write(const Decimal& listPrice, const Decimal& discount1, const Decimal& discount2,
                                const Decimal& discount3, const Decimal& unit);
    [[nodiscard]] QString Keep();
    bool isOpen() const { return scope_ != nullptr; }
    // Undoes what the dialog wrote on the link.
    void Cancel();

private:
    DataModule& dm_;
    std::unique_ptr<AllOrNothingScope> scope_;
    records::TFART1Record link_;
    QDateTime lastPurchase_;
};

// ---- the full editor (TFCARFO1) ----

// What a line of the full editor is computed from: the link's conditions as typed, the euro
// price of a lira firm, and the article's VAT code, markup, extra cost and rounding step.
struct FullReceiptInput {
    Decimal quantity;
    Decimal listPrice;
    Decimal discount1, discount2, discount3;
    Decimal euroPrice; // lira regime: the net list price in euro; 0 is computed from the lire
    QString vatCode;
    Decimal markup;
    Decimal extraCost;
    Decimal step;
    Decimal currentListPrice; // the article's PZ_LISTINO (the markup's base when it is computed)
};

struct FullReceiptFigures {
    QString refusal;     // as ReceiptFigures
    Decimal unit;        // net unit price
    Decimal theoretical; // the list price the article would get at this cost
    Decimal amount;
    Decimal euroPrice;  // lira regime
    Decimal euroAmount; // lira regime
    Decimal vatRate;
    QString vatDescription;
};

// The line's figures: ComputeReceiptFigures, the theoretical list price through the price
// recalculation of the firm's currency (rounded as a unit price), and for a lira firm the euro
// price (when 0, from the lire) and amount.
FullReceiptFigures ComputeFullReceiptFigures(DataModule& dm, const FullReceiptInput& in);
// A figure as the editor shows it: the unit-price decimals, whole lire for a lira firm.
QString ReceiptFigureText(DataModule& dm, const Decimal& value);

// The article's prices from its cost and markup: COSTOIN, PZ_LISTINO, PZ_RICARICATO and
// PZ_IMPONIBILE. True when the list price changed (for a lira firm against its whole lire).
bool RecalcArticlePrices(DataModule& dm, records::TFART2Record& article);
// Writes the article's cost, markup, prices and class discounts. Empty or the error.
[[nodiscard]] QString SaveArticlePrices(DataModule& dm, const records::TFART2Record& article);

// Queues `count` labels of the article in FLAB1. Empty or the error.
[[nodiscard]] QString QueueReceiptLabels(DataModule& dm, const records::TFART2Record& article, int count);

// The supplier price list: the link's last conditions and purchase date. Empty or the error.
[[nodiscard]] QString UpdateSupplierPriceList(DataModule& dm, const QString& supplier,
                                              const QString& supplierArticle, const QString& article,
                                              const Decimal& listPrice, const Decimal& discount1,
                                              const Decimal& discount2, const Decimal& discount3,
                                              const Decimal& unit, const QDate& date);

// One supplier barcode of an article, with the supplier's name.
struct SupplierBarcodeRow {
    QString barcode;
    QString supplier;
    QString supplierName;
};
// The article's supplier barcodes. Throws db::DbError.
std::vector<SupplierBarcodeRow> SupplierBarcodesOf(DataModule& dm, const QString& article);
// Removes the article's barcode of this supplier (another supplier's is left). Empty or the error.
[[nodiscard]] QString DeleteSupplierBarcode(DataModule& dm, const QString& article, const QString& supplier,
                                            const QString& barcode);

} // namespace quarvo
