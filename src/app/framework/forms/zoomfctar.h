#pragma once

// Lookup of the accounting categories (FCTAR) of sales ("CV") or purchases ("CA").

#include "app/framework/forms/TfrmfsZm01.h"

namespace quarvo {

class TfrmZoomfctar : public TfrmfsZm01 {
    Q_OBJECT
public:
    explicit TfrmZoomfctar(QWidget* parent = nullptr);
    void Init(const QString& kind);
    void BuildSqlExec() override;

private:
    QString kind_;
};

bool ZoomFctarCategory(const QString& kind, QString& code, QString& description, QWidget* parent = nullptr);

} // namespace quarvo
