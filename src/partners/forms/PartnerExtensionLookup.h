#pragma once

// Lookup of the anagraphic extensions FCTAN of customers ("C"), suppliers ("F") and banks ("B").

#include "app/framework/forms/lookup/LookupForm.h"

#include <QDate>

namespace quarvo {

// Lookup of the customer, supplier and bank extensions (TFrmZoomCGctan).
class PartnerExtensionLookup : public LookupForm {
    Q_OBJECT
public:
    explicit PartnerExtensionLookup(QWidget* parent = nullptr);
    // Validity mode "O": within date1..date2; "F": valid on date1; "C": as "F", not a component.
    void Init(const QString& causal, const QString& personalType, const QString& title, const QDate& date1,
              const QDate& date2, const QString& mode);
    void BuildSqlExec() override;
    // The read-back by the current row's CTAN_CLIFOR.
    bool BuildSqlReadExec() override;

private:
    QString causal_, personalType_, title_, mode_;
    QDate date1_, date2_;
};

bool ZoomFctanExtension(const QString& causal, const QString& personalType, const QString& title,
                        const QDate& date1, const QDate& date2, const QString& mode, int& number, QString& name,
                        QWidget* parent = nullptr);
bool ZoomFctanExtensionNumber(const QString& causal, const QString& personalType, const QString& title,
                              const QDate& date1, const QDate& date2, const QString& mode, int& number,
                              QWidget* parent = nullptr);

} // namespace quarvo
