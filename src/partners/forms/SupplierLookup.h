#pragma once

// Lookup of suppliers, agents and carriers (FANAF) with an extension valid after today.

#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo {

// Lookup of suppliers, agents and carriers (TFrmZoomCGFanaf).
class SupplierLookup : public LookupForm {
    Q_OBJECT
public:
    explicit SupplierLookup(QWidget* parent = nullptr);
    void Init(const QString& personalType, const QString& title);
    void BuildSqlExec() override;

private:
    QString personalType_, title_;
};

// Personal type "12" carriers ("ANAGRAFICA VETTORI"), "11" agents ("ANAGRAFICA AGENTI").
bool ZoomFanafSupplier(const QString& personalType, const QString& title, QString& code, QString& name,
                       QWidget* parent = nullptr);

} // namespace quarvo
