// Inserts N rows in one transaction and reads them back, once through the program's database
// layer and once through isql-fb running the same statements from a script; prints both
// times and their ratio. Usage: db_layer_bench [rows]   (default 100000)
#include "app/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace quarvo;
using namespace quarvo::db;

namespace {

// Both sides create the table from this one text, so they store the same column types and maintain
// the same primary key.
const char* kCreate = "create table BENCH (ID integer not null primary key, CODICE varchar(20), "
                      "IMPORTO numeric(18,4), DATA date)";

QString code(int i) { return QStringLiteral("ART%1").arg(i, 8, 10, QLatin1Char('0')); }
// Works on a whole number of hundredths, so no floating-point rounding can enter: 12345 gives
// "123.45" and 7 gives "0.07".
QString amount(int i) { return QStringLiteral("%1.%2").arg(i / 100).arg(i % 100, 2, 10, QLatin1Char('0')); }

// Times the prepare, the inserts, the commit and the read-back, and adds each amount read to
// total, which the caller passes in fresh. Creating and dropping the database stay outside the
// time.
double runLayer(const QString& path, int n, Decimal& total) {
    Database d;
    ConnectionParams p;
    p.path = path;
    d.create(p);
    {
        // Firebird makes a new table usable once its transaction commits, so the DDL gets a
        // transaction of its own ahead of the prepared insert.
        auto t = d.begin();
        d.execute(*t, QString::fromLatin1(kCreate));
        t->commit();
    }
    QElapsedTimer timer;
    timer.start();
    auto t = d.begin();
    auto ins = d.prepare(*t, "insert into BENCH values (?, ?, ?, ?)");
    const QDate day(2026, 1, 1);
    // i % 365 keeps the dates inside 2026: row 364 gets 31 December and row 365 falls back to 1
    // January.
    for (int i = 1; i <= n; ++i)
        ins->execute(*t, {i, code(i), QVariant::fromValue(Decimal::fromString(amount(i))), day.addDays(i % 365)});
    t->commit();
    auto r = d.begin(true);
    auto c = d.open(*r, "select ID, CODICE, IMPORTO, DATA from BENCH");
    while (c->next()) total += c->row().decimal("IMPORTO");
    r->commit();
    double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    d.dropDatabase();
    return ms;
}

// Writes two scripts and times just the second, so creating the database is left out here as in
// runLayer. The time does include starting the isql-fb process and its connection.
double runIsql(const QString& dir, int n) {
    const QString path = dir + "/isql.fdb";
    {
        QFile f(dir + "/create.sql");
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("create database '%1' default character set utf8;\n%2;\ncommit;\n")
                    .arg(path, QString::fromLatin1(kCreate))
                    .toUtf8());
    }
    QFile f(dir + "/work.sql");
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("connect '%1';\nset autoddl off;\n").arg(path).toUtf8());
    const QDate day(2026, 1, 1);
    for (int i = 1; i <= n; ++i)
        f.write(QStringLiteral("insert into BENCH values (%1, '%2', %3, '%4');\n")
                    .arg(i)
                    .arg(code(i), amount(i), day.addDays(i % 365).toString("yyyy-MM-dd"))
                    .toUtf8());
    f.write("commit;\nselect ID, CODICE, IMPORTO, DATA from BENCH;\ncommit;\n");
    // Closed before isql-fb starts, because lines still in the write buffer would be missing from
    // the script it reads.
    f.close();
    QProcess::execute("isql-fb", {"-q", "-i", dir + "/create.sql"});
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start("isql-fb", {"-q", "-i", dir + "/work.sql"});
    // -1 waits without limit; the default gives up after 30 seconds, which would cut a long run
    // short.
    p.waitForFinished(-1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    // Has to be set before the first database is opened; the isql-fb processes inherit it. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) qputenv("FIREBIRD_LOCK", (dir.path() + "/lock").toLocal8Bit());
    Decimal total;
    const double ours = runLayer(dir.path() + "/layer.fdb", n, total);
    const double isql = runIsql(dir.path(), n);
    std::printf("rows: %d (sum %s)\n", n, total.toString().toLatin1().constData());
    std::printf("database layer: %.0f ms\n", ours);
    std::printf("isql-fb script: %.0f ms\n", isql);
    std::printf("ratio layer/isql: %.2f\n", ours / isql);
    return 0;
}
