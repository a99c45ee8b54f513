/*
 * Keeps the queue of labels to print in the table FLAB1, where a day number and an order number
 * identify a row. AddToQueue checks the count, copies the article's data into a row and passes it
 * to QueueLabelRow, which makes the key and inserts. The functions that change counts, delete or
 * settle rows find them again by that key. Writers return an error text, empty on success, while
 * ReadLabelQueue leaves a failed read to its caller.
 */
#include "warehouse/LabelQueue.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "articles/ArticleServices.h"

namespace quarvo {

// Whole days since 30 December 1899, with the clock time as the fraction: 2 January 1900 at 18:00
// is 3.75.
double LabelQueueDayNumber(const QDateTime& at) {
    const qint64 days = QDate(1899, 12, 30).daysTo(at.date());
    return static_cast<double>(days) + at.time().msecsSinceStartOfDay() / 86400000.0;
}

// The key returned is meaningful only when the error is empty: it is handed out after the commit,
// and a failed insert skips the commit.
LabelQueueAddition QueueLabelRow(DataModule& dm, const LabelQueueRow& row, const QDateTime& at) {
    try {
        const QDateTime when = at.isValid() ? at : Clock::now();
        const double day = LabelQueueDayNumber(when);
        TransactionScope scope(dm);
        if (!scope.ok()) return {scope.error(), {}};
        // The generator keeps rows of one instant apart whichever workstation queues them; its
        // numbers wrap within the column, far beyond what one instant ever holds.
        const auto next = dm.ReadOne(QStringLiteral("select gen_id(G_FLAB1, 1) as N from RDB$DATABASE"));
        // The remainder keeps the order number between 0 and 32766: generator value 32768 gives 1.
        const LabelQueueKey key{day, next ? static_cast<int>(next->integer(QStringLiteral("N")) % 32767) : 0};
        QString error = dm.ExecSql(
            QStringLiteral("AppendLabelRow"),
            QStringLiteral("insert into FLAB1 (PROG1, PROG2, CODART, DESCART, PZ_LISTINO, UNMISURA, "
                           "CST_NETTO, PEZZI, VALUTA) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {key.day, key.order, row.article, row.description, QVariant::fromValue(row.listPrice), row.unit,
             QVariant::fromValue(row.standardCost), row.pieces, row.currency});
        if (error.isEmpty()) error = scope.commit();
        return {error, error.isEmpty() ? key : LabelQueueKey{}};
    } catch (const db::DbError& e) {
        return {e.message(), {}};
    }
}

QString AppendLabelRow(DataModule& dm, const LabelQueueRow& row, const QDateTime& at) {
    return QueueLabelRow(dm, row, at).error;
}

// Accepts 1 to 32767. The 64-bit parameter lets a caller check a larger number before narrowing it
// to int.
QString LabelCountError(qint64 count) {
    if (count <= 0) return QStringLiteral("Qta' errata !");
    // The queue keeps the count in a small integer.
    if (count > 32767) return QStringLiteral("Errore conversione Quantità");
    return {};
}

// The count is checked first, so a wrong one costs no database read. The row holds copies of the
// article's data, so a later change to the article does not alter labels already queued.
LabelQueueAddition AddToQueue(DataModule& dm, const QString& article, int pieces, const QDateTime& at) {
    if (QString error = LabelCountError(pieces); !error.isEmpty()) return {error, {}};
    try {
        const std::optional<records::TFART2Record> a = GetArticolo(dm, article.trimmed());
        if (!a) return {QStringLiteral("Articolo inesistente !"), {}};
        LabelQueueRow row;
        row.article = a->CODART.trimmed();
        row.description = a->DESCART.trimmed();
        // Before the firm's currency is known (no firm yet), cents.
        row.listPrice = a->PZ_LISTINO.round(CompanyCurrency().CurrencyInitialised ? TotalDecimals() : 2);
        row.unit = a->UMACQ.trimmed();
        row.standardCost = a->PZ_STD;
        row.pieces = pieces;
        if (!ValutaDitta().trimmed().isEmpty()) row.currency = ValutaDitta().trimmed().left(2);
        return QueueLabelRow(dm, row, at);
    } catch (const db::DbError& e) {
        return {e.message(), {}};
    }
}

// A blank article reads the whole queue. The rows come oldest first, and by order number within
// one instant.
std::vector<QueuedLabel> ReadLabelQueue(DataModule& dm, const QString& article) {
    QString sql = QStringLiteral("select * from FLAB1");
    db::Params params;
    if (!article.trimmed().isEmpty()) {
        sql += QStringLiteral(" where CODART = ?");
        params.push_back(article.trimmed());
    }
    sql += QStringLiteral(" order by PROG1, PROG2");
    std::vector<QueuedLabel> out;
    for (const db::Row& r : dm.ReadRows(sql, params)) {
        QueuedLabel q;
        // The day number is kept as read, unrounded, because later updates and deletes look for it
        // by equality.
        q.key = {r.real(QStringLiteral("PROG1")), static_cast<int>(r.integer(QStringLiteral("PROG2")))};
        q.row.article = r.text(QStringLiteral("CODART")).trimmed();
        q.row.description = r.text(QStringLiteral("DESCART")).trimmed();
        q.row.listPrice = r.decimal(QStringLiteral("PZ_LISTINO"));
        q.row.unit = r.text(QStringLiteral("UNMISURA")).trimmed();
        q.row.standardCost = r.decimal(QStringLiteral("CST_NETTO"));
        q.row.pieces = static_cast<int>(r.integer(QStringLiteral("PEZZI")));
        q.row.currency = r.text(QStringLiteral("VALUTA")).trimmed();
        out.push_back(q);
    }
    return out;
}

// The count is written as given, so it must already have passed LabelCountError.
QString SetLabelCount(DataModule& dm, const LabelQueueKey& key, int pieces) {
    return dm.ExecSql(QStringLiteral("SetLabelCount"),
                      QStringLiteral("update FLAB1 set PEZZI = ? where PROG1 = ? and PROG2 = ?"),
                      {pieces, key.day, key.order});
}

// One transaction covers all the keys: the first error returns before the commit, so the earlier
// deletes are not committed by themselves.
QString DeleteLabelRows(DataModule& dm, const std::vector<LabelQueueKey>& keys) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    for (const LabelQueueKey& key : keys) {
        const QString error = dm.ExecSql(QStringLiteral("DeleteLabelRows"),
                                         QStringLiteral("delete from FLAB1 where PROG1 = ? and PROG2 = ?"),
                                         {key.day, key.order});
        if (!error.isEmpty()) return error;
    }
    return scope.commit();
}

// Subtracts instead of writing a count worked out earlier, so a change made meanwhile survives: if
// 10 of 12 were printed but the row now says 20, 10 remain. The subtraction must precede the
// delete, which removes the row only once nothing is left (12 - 12 = 0). A key listed twice is
// subtracted twice.
QString SettlePrintedLabels(DataModule& dm, const std::vector<PrintedLabels>& printed) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    for (const PrintedLabels& p : printed) {
        // What is left is worked out on the row as it stands, under its lock.
        QString error =
            dm.ExecSql(QStringLiteral("SettlePrintedLabels"),
                       QStringLiteral("update FLAB1 set PEZZI = PEZZI - ? where PROG1 = ? and PROG2 = ?"),
                       {p.count, p.key.day, p.key.order});
        if (error.isEmpty())
            error =
                dm.ExecSql(QStringLiteral("SettlePrintedLabels"),
                           QStringLiteral("delete from FLAB1 where PROG1 = ? and PROG2 = ? and PEZZI <= 0"),
                           {p.key.day, p.key.order});
        if (!error.isEmpty()) return error;
    }
    return scope.commit();
}

// The condition holds for every row, so this empties the queue for all workstations, whatever is
// still unprinted.
QString EmptyLabelQueue(DataModule& dm) {
    return dm.ExecSql(QStringLiteral("EmptyLabelQueue"),
                      QStringLiteral(" delete from flab1 where      1 = 1 "));
}

} // namespace quarvo
