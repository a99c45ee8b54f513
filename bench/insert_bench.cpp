// 100,000 inserts in one transaction, the same rows on both sides: through the services' path
// (the data module's ExecSql inside its transaction) and through an isql-fb script of literal
// inserts. Prints the rows each side left in the table and the ratio of the times.
// Usage: insert_bench [--server] [--smoke] [rows=100000] [runs=3]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <cstdio>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// Both sides add i % 365 days to this date, so the dates stay within 2026: row 364 gets 31
// December and row 365 is back on 1 January.
const QDate kDay(2026, 1, 1);
QString code(int i) {
    return QStringLiteral("ART%1").arg(i, 8, 10, QLatin1Char('0'));
}
// The product is computed in 64 bits because a 32-bit int would overflow from row 271,182. The
// remainder keeps the amount below 10,000,000 units: row 1 gives 7919, row 1263 wraps to 1697.
Decimal amount(int i) {
    return Decimal::fromUnits(i * 7919LL % 10000000, 4);
}

// Counts on a connection of its own after the timed part, so it sees only what the run committed.
qint64 countRows(const QString& path, const QString& password) {
    db::Database d;
    AttachDatabase(d, path, password);
    auto tx = d.begin(true);
    // A count returns one row even for an empty table, so the result is dereferenced without a
    // check.
    const qint64 n =
        d.queryOne(*tx, QStringLiteral("select count(*) as N from BENCH"))->integer(QStringLiteral("N"));
    tx->commit();
    return n;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 100000, 1000);
    const int runs = target.size(1, 3, 1);
    std::printf("inserts on %s, %d rows\n", qPrintable(target.name()), n);

    auto services = [&]() -> double {
        // A fresh database for each run lets the IDs start at 1 again without meeting earlier
        // rows; creating it and setting up the data module stay outside the timing.
        const QString path = target.freshDatabase(QStringLiteral("insert-services"));
        DataModule dm;
        dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
        dm.DB1();
        const QString sql =
            QStringLiteral("insert into BENCH (ID, CODICE, IMPORTO, DATA) values (?, ?, ?, ?)");
        int failed = 0;
        const double ms = timeMs([&] {
            (void)dm.BeginDbTransaction();
            // ExecSql returns an empty text on success. A refused row is counted and the loop goes
            // on, so the time still covers n attempts.
            for (int i = 1; i <= n; ++i)
                if (!dm.ExecSql(QStringLiteral("bench"), sql,
                                {i, code(i), QVariant::fromValue(amount(i)), kDay.addDays(i % 365)})
                         .isEmpty())
                    ++failed;
            // The commit belongs to the timed work, as it does in the script; if it fails it adds
            // one more failure.
            if (!dm.CommitDbTransaction().isEmpty()) ++failed;
        });
        dm.DataModuleDestroy();
        std::printf("    services: %lld rows in the table, %d failures\n",
                    static_cast<long long>(countRows(path, target.password())), failed);
        return ms;
    };

    auto isql = [&]() -> double {
        const QString path = target.freshDatabase(QStringLiteral("insert-isql"));
        // Keeps what follows the last colon, so "host:/data/x.fdb" gives the local file
        // "/data/x.fdb.sql"; a path without a colon is kept whole.
        const QString script = path.section(QLatin1Char(':'), -1) + QStringLiteral(".sql");
        {
            // The inner scope closes the file, which flushes its buffer before isql-fb reads it.
            QFile f(script);
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("connect '%1' user 'SYSDBA' password '%2';\nset autoddl off;\n")
                        .arg(path, target.password())
                        .toUtf8());
            for (int i = 1; i <= n; ++i)
                f.write(QStringLiteral(
                            "insert into BENCH (ID, CODICE, IMPORTO, DATA) values (%1, '%2', %3, '%4');\n")
                            .arg(i)
                            .arg(code(i), amount(i).toString(), kDay.addDays(i % 365).toString(Qt::ISODate))
                            .toUtf8());
            // The single commit at the end keeps the inserts in one transaction, like the
            // services' side.
            f.write("commit;\n");
        }
        bool ok = true;
        // Covers the start of isql-fb and its connection as well as the inserts, but not the
        // writing of the script.
        const double ms = timeMs([&] { ok = runIsql(script); });
        QFile::remove(script);
        std::printf("    isql-fb: %lld rows in the table%s\n",
                    static_cast<long long>(countRows(path, target.password())),
                    ok ? "" : " (isql-fb failed)");
        return ms;
    };

    compare("services' ExecSql vs isql-fb script", "services", services, "isql-fb", isql, runs);
    return 0;
}
