#pragma once

// Lookup of the accounting categories (FCTAR) of sales ("CV") or purchases ("CA").

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the accounting categories (TfrmZoomfctar).
class AccountingCategoryLookup : public LookupForm {
    Q_OBJECT
public:
    explicit AccountingCategoryLookup(QWidget* parent = nullptr);
    void Init(const QString& kind);
    void BuildSqlExec() override;

private:
    QString kind_;
};

bool ZoomFctarCategory(const QString& kind, QString& code, QString& description, QWidget* parent = nullptr);

} // namespace quarvo
