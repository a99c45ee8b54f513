#pragma once

// The production sheet of a line (TFSPianoProd, "Stampa Piano produzione"): one band per open
// job order starting in a range of days, with the Interleaved 2 of 5 barcode of its job-order
// number that the production deposit reads, and an empty table to fill by hand. No widgets.

#include "app/framework/report/ReportEngine.h"
#include "production/LineSchedule.h"

#include <QDateTime>

namespace quarvo {

class DataModule;

class ProductionSheetReport : public report::ReportLayout {
public:
    // Reads the rows; throws db::DbError.
    ProductionSheetReport(DataModule& dm, const QString& line, const QDateTime& from, const QDateTime& to);
    report::ReportDocument build() const override;
    const std::vector<SheetRow>& rows() const { return rows_; }

private:
    QString line_;
    QDateTime from_;
    QDateTime to_;
    std::vector<SheetRow> rows_;
};

// zint's number of the Interleaved 2 of 5 symbology.
inline constexpr int InterleavedTwoOfFive = 3;

} // namespace quarvo
