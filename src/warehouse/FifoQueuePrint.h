#pragma once

// The printout of the queue of components held on account of work (TQrFIFO): the rows of the
// queue list as the form shows them, previewed on A4 portrait.

#include "app/db/Row.h"
#include "app/framework/report/ReportEngine.h"

#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// The report of the rows; `article` and `customer` are the texts of the view ("" and " TUTTI"
// when the view is not limited to one).
report::ReportDocument FifoQueueReport(const QString& article, const QString& customer,
                                       const std::vector<db::Row>& rows);

// Reads the rows of the list's query and previews them. A failed read shows the error.
void PrintFifo(DataModule& dm, const QString& article, const QString& customer, const QString& sql,
               const db::Params& params);

} // namespace quarvo
