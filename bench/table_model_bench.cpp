// 100,000 rows read through the list model (QueryTableModel: open, then every chunk) and through
// a bare object-API cursor that turns the same columns into the same values (text, exact
// decimal, date) and keeps them. Prints the rows each side read and the ratio of the times.
// Usage: table_model_bench [--server] [--smoke] [rows=100000] [runs=5]
#include "support/BenchSupport.h"

#include "app/db/Database.h"
#include "app/framework/QueryTableModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QVariant>

#include <cstdio>
#include <cstring>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// Both sides run this one text, so they read the same columns. With no order by, the order of the
// rows is left to the engine.
const char* kSql = "select CODART, DESCR, PREZZO, DATA from BENCH_ART";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 100000, 1000);
    const int runs = target.size(1, 5, 1);
    std::printf("list of %d rows on %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("model"));
    db::Database d;
    AttachDatabase(d, path, target.password());
    {
        auto tx = d.begin();
        // One block generates the rows inside the engine, so they are not sent one by one.
        // Dividing by 100.0 keeps the decimals an integer division would drop: i = 13 gives
        // mod(102947, 100000) = 2947, a price of 29.47. The dates repeat after 365 rows.
        d.execute(*tx, QStringLiteral(
                           "execute block as declare i int = 0; begin while (i < %1) do begin "
                           "insert into BENCH_ART values ('ART' || lpad(:i, 8, '0'), 'Articolo ' || :i, "
                           "mod(:i * 7919, 100000) / 100.0, dateadd(mod(:i, 365) day to date '2026-01-01')); "
                           "i = i + 1; end end")
                           .arg(n));
        // Other transactions see the rows only once this commit is done, so it must come before
        // either side reads.
        tx->commit();
    }

    auto model = [&]() -> double {
        QueryTableModel m;
        int rows = 0;
        const double ms = timeMs([&] {
            m.open(d, QString::fromLatin1(kSql));
            // Opening may leave later chunks unread; fetching them here makes the timing cover the
            // whole list.
            m.fetchAll();
            rows = m.rowCountLoaded();
        });
        m.close();
        std::printf("    model: %d rows read\n", rows);
        return ms;
    };

    Bare bare(path, target.password());
    auto cursor = [&]() -> double {
        // Declared outside the timed part, so that freeing the values is not timed and the count
        // is still there to print.
        std::vector<std::vector<QVariant>> rows;
        const double ms = timeMs([&] {
            ITransaction* tr = bare.begin(true);
            IStatement* st =
                bare.att->prepare(&bare.status, tr, 0, kSql, 3, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* out = st->getOutputMetadata(&bare.status);
            BareRow row(bare, out);
            // The cursor is opened with the same metadata the row buffer was built from; the two
            // must agree, or values would be read at wrong offsets.
            IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
            // Each fetch overwrites the one buffer, so the values are taken out before the next.
            // The end of the set gives a result other than RESULT_OK.
            while (rs->fetchNext(&bare.status, row.buffer()) == IStatus::RESULT_OK) {
                rows.push_back(row.values());
            }
            rs->close(&bare.status);
            out->release();
            st->free(&bare.status);
            tr->commit(&bare.status);
        });
        std::printf("    bare cursor: %zu rows read\n", rows.size());
        return ms;
    };

    compare("list model vs bare cursor", "model", model, "bare", cursor, runs);
    return 0;
}
