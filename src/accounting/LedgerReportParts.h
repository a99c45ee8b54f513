#pragma once

// What the landscape ledger prints (the first note, the schedule) draw alike: the top line of
// their page header and their page footer. No widgets here.

#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QString>

namespace quarvo {

// A landscape A4 print named `name` whose 30 mm page header starts with the print date, the
// version text (`versionWidth` mm wide) and the page number, in 7 points.
report::ReportDocument NewLedgerReport(const QString& name, const QDate& printDate,
                                       const QString& versionText, double versionWidth);

// The 6 mm page footer: `rightText` on the right of every page, "<CONTINUA>" on the left of the
// pages before the last, "<FINE>" on the last.
void SetLedgerPageFooter(report::ReportDocument& doc, const QString& rightText);

} // namespace quarvo
