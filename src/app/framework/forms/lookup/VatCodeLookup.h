#pragma once

// Lookup of the VAT codes and exemptions (FCTCI): all codes, or the codes of one rate (rate 0:
// the exemptions "ES", with their nature and stamp shown beside the list; above 0: the rate
// codes "AL").

#include "app/db/Decimal.h"
#include "app/framework/forms/lookup/LookupForm.h"

class QLineEdit;

namespace quarvo {

// The list of the VAT-code lookup; all codes show the rate and non-deductible columns.
LookupDescription vatCodeLookup(const Decimal& rate, bool allCodes);

// Lookup of the VAT codes (TFrmZoomCGctci).
class VatCodeLookup : public LookupForm {
    Q_OBJECT
public:
    VatCodeLookup(const Decimal& rate, bool allCodes, QWidget* parent = nullptr);

private:
    // Shows the nature and stamp of the current exemption, when the generic tables know them.
    void onRowChanged();

    QWidget* exemptionPanel_;
    QLineEdit* natureCodeEdit_;
    QLineEdit* natureDescriptionEdit_;
    QLineEdit* stampCodeEdit_;
    QLineEdit* stampDescriptionEdit_;
};

// The chosen CTCI_EIVA and CTCI_DESC with the code's rate and non-deductible percentage.
struct VatCodeChoice : LookupChoice {
    Decimal rate;
    Decimal nonDeductible;
};

// A caller that keeps a code and description empties them when nothing is chosen.
std::optional<VatCodeChoice> ZoomFctciVatCode(const Decimal& rate, bool allCodes, QWidget* parent = nullptr);

} // namespace quarvo
