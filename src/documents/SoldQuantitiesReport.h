#pragma once

// "Stampa venduto" (TQRVENDUTO): the invoice lines of a sold-quantities search by customer and
// invoice type, with subtotals per type within the customer, per customer and overall.

#include "app/db/Row.h"
#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class SoldQuantitiesReport : public report::ReportLayout {
public:
    struct Heading {
        QString firstWords;  // each word followed by a blank
        QString secondWords; // empty without a second group
        QDate from;
        QDate to;
        QString versionText;
        QDateTime printedAt;
    };
    // `rows`: SoldReportLines, by customer and type.
    SoldQuantitiesReport(std::vector<db::Row> rows, Heading heading);
    report::ReportDocument build() const override;

private:
    std::vector<db::Row> rows_;
    Heading heading_;
};

} // namespace quarvo
