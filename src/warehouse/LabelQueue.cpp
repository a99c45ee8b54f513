#include "warehouse/LabelQueue.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"

namespace quarvo {

double LabelQueueDayNumber(const QDateTime& at) {
    const qint64 days = QDate(1899, 12, 30).daysTo(at.date());
    return static_cast<double>(days) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

QString AppendLabelRow(DataModule& dm, const LabelQueueRow& row, const QDateTime& at) {
    const QDateTime when = at.isValid() ? at : Clock::now();
    const double day = LabelQueueDayNumber(when);
    const int hundredths = when.time().msec() / 10;
    // The next free second part within the same instant, in the one statement that inserts.
    return dm.ExecSql(
        QStringLiteral("AppendLabelRow"),
        QStringLiteral("insert into FLAB1 (PROG1, PROG2, CODART, DESCART, PZ_LISTINO, UNMISURA, "
                       "CST_NETTO, PEZZI, VALUTA) select ?, coalesce((select max(PROG2) + 1 from FLAB1 "
                       "where PROG1 = ? and PROG2 >= ?), ?), ?, ?, ?, ?, ?, ?, ? from RDB$DATABASE"),
        {day, day, hundredths, hundredths, row.article, row.description, QVariant::fromValue(row.listPrice),
         row.unit, QVariant::fromValue(row.standardCost), row.pieces, row.currency});
}

} // namespace quarvo
