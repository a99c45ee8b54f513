/*
 * Declares a form prepared through Init, and a one-call function that shows it and returns the
 * chosen code and name.
 */
#pragma once

// Lookup of the customers (FANAC).

#include "app/framework/forms/TfrmfsZm01.h"

namespace quarvo {

class TfrmzoomFanac : public TfrmfsZm01 {
    Q_OBJECT
public:
    explicit TfrmzoomFanac(QWidget* parent = nullptr);
    void Init(const QString& title);
    void BuildSqlExec() override;

private:
    QString title_;
};

bool ZoomFanacCustomer(const QString& title, QString& code, QString& name, QWidget* parent = nullptr);

} // namespace quarvo
