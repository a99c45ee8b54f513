#pragma once

// The prints of a monthly depot plan (TQrPianifica): the graphic one (A4 landscape, one line per
// article with the ten weekly quantities still to deliver) and the 208-column text one for the
// character printers. Both take the rows of the plan editor's last load, in its order.

#include "app/framework/report/ReportEngine.h"
#include "app/records/ProductionRecords.h"
#include "warehouse/DepotSupplyPlans.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

// What the plan's header shows beside the head's codes.
struct DepotPlanPrintTexts {
    QString customerName;
    QString depotDescription;
    QString fromDescription;
    QString toDescription;
};

constexpr int DepotPlanTextWidth = 208;

report::ReportDocument DepotPlanReport(const records::TFTESTPMRecord& head, const DepotPlanPrintTexts& texts,
                                       const std::vector<DepotPlanRow>& rows);

// The text print's lines, in order: condensed print on (character 15) before the first line,
// off (character 18) after the last one. A line wider than 208 characters ends in "*".
QStringList DepotPlanTextLines(const records::TFTESTPMRecord& head, const DepotPlanPrintTexts& texts,
                               const std::vector<DepotPlanRow>& rows);

// Writes the lines to the printer (or file) of that name; false after "Errore init stampante !"
// with the reason when it cannot be opened, or the write error when writing failed.
bool PrintDepotPlanText(const QString& printerName, const QStringList& lines);

} // namespace quarvo
