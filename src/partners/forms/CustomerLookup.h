#pragma once

// Lookup of the customers (FANAC).

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of the customers (TfrmzoomFanac).
class CustomerLookup : public LookupForm {
    Q_OBJECT
public:
    explicit CustomerLookup(QWidget* parent = nullptr);
    void Init(const QString& title);
    void BuildSqlExec() override;

private:
    QString title_;
};

bool ZoomFanacCustomer(const QString& title, QString& code, QString& name, QWidget* parent = nullptr);

} // namespace quarvo
