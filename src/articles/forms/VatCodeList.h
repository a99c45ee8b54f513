#pragma once

// The VAT codes list (TFFCTCI): the rates and exemptions, with the nature and stamp of the
// current code, kept through the VAT card; deleting a code needs the supervisor password. Codes
// of any other kind (such as "NO") are not listed. Pickers of VAT codes use the VAT lookup.

#include "app/framework/forms/list/RecordListForm.h"

class QLineEdit;

namespace quarvo {

// VAT codes list (TFFCTCI).
class VatCodeList : public RecordListForm {
    Q_OBJECT
public:
    explicit VatCodeList(QWidget* parent = nullptr);

private:
    void showExemption();

    QLineEdit* natureCodeEdit;
    QLineEdit* natureDescriptionEdit;
    QLineEdit* stampCodeEdit;
    QLineEdit* stampDescriptionEdit;
};

// The VAT codes list, for their upkeep.
void BrowseAliquote(QWidget* parent = nullptr);

} // namespace quarvo
