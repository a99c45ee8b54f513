#pragma once

// The bank receipts falling due in text mode (TRBancariePr): a boxed heading per page with the
// period and the bank sub-account, then per receipt the customer with VAT number, address (and
// bank), amount and document; the subtotal of the customer before is printed ahead of the next
// receipt when the caller sets it. No balance line.

#include "app/db/Decimal.h"
#include "app/records/AccountingRecords.h"
#include "output/text/TextPrintObject.h"

#include <QString>

namespace quarvo::text {

class BankReceiptTextList : public TextPrintObject {
public:
    using TextPrintObject::TextPrintObject;

    // Stores the period; both subtotals to 0.
    void SetPeriod(const QString& from, const QString& to);
    // False when the customer is missing ("Errore: Cliente ... SCONOSCIUTO !!" shown) or the page
    // could not be started.
    bool PrintRow(const records::TFSCADRecord& row);
    bool EndList();
    // The next receipt starts a page (a new bank sub-account).
    void BreakPage() {
        if (!page().first) pageState().linesUsed = page().length;
    }
    int FooterLines() const override { return 2; }

    // Set by the caller: the previous customer's subtotal, printed before the next receipt when
    // not 0.
    Decimal SubtotalLire, SubtotalEuro;
    // Amounts in the list's own currency instead of old lire turned into euro.
    bool ShowInListCurrency = false;

private:
    bool startPage(const records::TFSCADRecord& row);
    QString periodFrom_, periodTo_;
};

} // namespace quarvo::text
