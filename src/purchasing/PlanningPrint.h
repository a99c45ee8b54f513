#pragma once

// The print of the planned stock-outs not yet ordered (TQrStampaPIan): by supplier and order
// type for the rows with a supplier ("ASSEGNATI"), by order type for those without one
// ("NON ASSEGNATI").

#include "app/framework/report/ReportEngine.h"
#include "purchasing/StockOutPlanning.h"

#include <QDate>

#include <vector>

namespace quarvo {

class PlanningReport : public report::ReportLayout {
public:
    PlanningReport(std::vector<PlanningReportRow> rows, bool assigned, QString versionText, QDate printed);
    report::ReportDocument build() const override;

private:
    std::vector<PlanningReportRow> rows_;
    bool assigned_;
    QString versionText_;
    QDate printed_;
};

// Reads the rows and previews the print (A4 portrait). Throws db::DbError.
void StampaPianifica(DataModule& dm, bool assigned);

} // namespace quarvo
