#pragma once

// The prints of a backlog of open order lines as the operator's list shows them: in the list's
// order ("ORDINI INEVASI "), or by customer and delivery date ("ORDINI INEVASI X DATA/CLIENTE").
// The caller passes the very statement of its list (every FDORD column, the party's
// RAGIONESOCIALE, the type's DESCRIZIONE, the head's NS_RIFERIMENTO and VS_RIFERIMENTO); a line
// reminded to the party (FORSOL) shows its delivery date on grey.

#include "app/db/Row.h"
#include "app/db/SqlFragment.h"
#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// The statement cut before its first "ORDER BY" (found in any case) and ordered by customer
// and delivery date.
QString BacklogPrintOrder(const QString& statement);

struct BacklogHeading {
    QString customerText; // "TUTTI" when the list is not filtered on one
    QString articleText;
    QDate from;
    QDate to;
    QString versionText;
    QDate printed;
};

class OpenLinesReport : public report::ReportLayout {
public:
    // `reminded`: the keys (ReminderKey) of the reminded lines.
    OpenLinesReport(std::vector<db::Row> rows, QSet<QString> reminded, BacklogHeading heading,
                    bool byCustomer);
    report::ReportDocument build() const override;

    static QString ReminderKey(const db::Row& line);

private:
    std::vector<db::Row> rows_;
    QSet<QString> reminded_;
    BacklogHeading heading_;
    bool byCustomer_;
};

// Reads the lines and the reminder marks and previews the print; a statement error is thrown
// (db::DbError) to the caller.
void PrintOpenLines(DataModule& dm, const BacklogHeading& heading, const db::SqlFragment& statement);
void PrintOpenLinesByCustomer(DataModule& dm, const BacklogHeading& heading,
                              const db::SqlFragment& statement);

} // namespace quarvo
