#pragma once

// Lookup of the VAT codes and exemptions (FCTCI): all codes, or the codes of one rate (rate 0:
// the exemptions "ES", with their nature and stamp shown beside the list; above 0: the rate
// codes "AL").

#include "app/db/Decimal.h"
#include "app/framework/forms/lookup/LookupForm.h"

class QLineEdit;

namespace quarvo {

// Lookup of the VAT codes (TFrmZoomCGctci).
class VatCodeLookup : public LookupForm {
    Q_OBJECT
public:
    explicit VatCodeLookup(QWidget* parent = nullptr);
    void Init(const Decimal& rate, bool allCodes);
    void BuildSqlExec() override;

    QWidget* PnlEsenzione;
    QLineEdit* EdNaturaCod;
    QLineEdit* EdNaturaDes;
    QLineEdit* EdBolloCod;
    QLineEdit* EdBolloDes;

private:
    void onRowChanged();
    Decimal rate_;
    bool all_ = false;
};

// Code and description are emptied on entry; on a choice rate, non-deductible percentage, code
// and description take the chosen row's values.
bool ZoomFctciVatCode(Decimal& rate, Decimal& nonDeductible, QString& code, QString& description, bool allCodes,
                      QWidget* parent = nullptr);

} // namespace quarvo
