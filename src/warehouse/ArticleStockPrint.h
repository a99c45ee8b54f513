#pragma once

// The printout of an article's stock per warehouse (TQRGIACXART, "STAMPA GIACENZE"): one line
// per balance row with its stock, quantity at third parties and committed quantity, and their
// totals at the end. A4 portrait.

#include "app/db/Row.h"
#include "app/framework/report/ReportEngine.h"

#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// The report of the rows (SALDIMAG with UMTEC, UMACQ and CNVACQTEC of the article); `firm` is
// the firm's name, `credit` the product's credit line.
report::ReportDocument ArticleStockReport(const QString& article, const QString& description,
                                          const QString& firm, const QString& credit,
                                          const std::vector<db::Row>& rows);

// Reads the stock rows of the article (its code in capitals) and previews them, or prints them
// on the default printer without `preview`. An article with no stock row prints nothing.
// False when nothing was printed (no rows, or the read failed: its error is shown).
bool PrintGiacenzeArticolo(DataModule& dm, const QString& article, const QString& description, bool preview);

} // namespace quarvo
