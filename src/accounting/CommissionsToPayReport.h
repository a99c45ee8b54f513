#pragma once

// "Stampa provvigioni da pagare" (TQRFANAFPWE): the web users still owed commissions, one band
// each, with the period, matured, paid and residue amounts and how they are paid.

#include "accounting/CommissionPayments.h"
#include "app/framework/report/ReportEngine.h"

namespace quarvo {

class CommissionsToPayReport : public report::ReportLayout {
public:
    CommissionsToPayReport(std::vector<CommissionToPay> rows, const QDate& date, const QString& versionText);
    report::ReportDocument build() const override;

private:
    std::vector<CommissionToPay> rows_;
    QDate date_;
    QString versionText_;
};

// The amount as "###,###,##0.00".
QString CommissionAmountText(const Decimal& value);

} // namespace quarvo
