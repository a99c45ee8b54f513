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

namespace quarvo {

class AllOrNothingScope;
class DataModule;

// The unit price and amount of a line.
struct ReceiptFigures {
    Decimal unit;
    Decimal amount;
};

// Normal regime: the list price rounded to the unit-price decimals of the firm's currency, then
// reduced by each discount in turn, rounded after each step; the amount is unit x quantity,
// rounded alike. Lira regime (the firm's currency "LT"): the same without any rounding.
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
    // Undoes what the dialog wrote on the link.
    void Cancel();

private:
    DataModule& dm_;
    std::unique_ptr<AllOrNothingScope> scope_;
    records::TFART1Record link_;
    QDateTime lastPurchase_;
};

} // namespace quarvo
