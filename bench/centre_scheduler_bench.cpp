// The work-centre scheduler on a year's calendar: 20 work centres of 5 machines each, with the
// calendar of 2024 (four hours a morning and four an afternoon), 20 articles of 5 phases each
// (every phase on another machine of the centre, re-setup 5 minutes), and n production orders of
// 50 pieces at 60 an hour spread over the centres, every centre re-planned from the first working
// day (RealignCentre, all in one transaction rolled back). Run for n = 500, 1,000 and 2,000
// orders: the growth from 500 to 2,000 must stay within n log n (4 x log 2000 / log 500 = 4.89). Each size is
// also set against bare SQL: one PSQL block that draws the same production-order numbers and inserts the same
// count of machine rows with fixed dates (no calendar, no placing). Usage: centre_scheduler_bench [--server]
// [--smoke] [orders=2000] [runs=3]

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"
#include "production/CentreScheduler.h"
#include "production/LineCalendars.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// The SQL below pads a centre's number to two digits, and the bare block writes this 20 again as a
// literal in its mod(:i, 20), so a change has to be made there too.
constexpr int Centres = 20;
constexpr int Machines = 5; // a centre
constexpr int Articles = 20;
// A phase's machine is (article + phase) mod Machines, so with 5 phases on 5 machines an article
// visits each machine once. With more phases than machines some would come round again.
constexpr int Phases = 5;

// Must spell the codes as the SQL does with 'C' || lpad(:c, 2, '0'): centre(7) gives C07.
QString centre(int i) {
    return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int largest = target.size(0, 2000, 40);
    const int runs = target.size(1, 3, 1);
    // With the default 2000 these are 500, 1000 and 2000. The divisions are whole-number ones, and
    // the bound at the end takes the last size to be 4 times the first, which is exact for a
    // multiple of 4.
    const std::vector<int> sizes{largest / 4, largest / 2, largest};
    std::printf(
        "Work-centre scheduler on %s: %d centres of %d machines, %d phases an order, orders %d/%d/%d\n",
        qPrintable(target.name()), Centres, Machines, Phases, sizes[0], sizes[1], sizes[2]);

    const QString path = target.freshDatabase(QStringLiteral("centre"));
    {
        // The seeding connection lives only in this block, so it is gone before the DataModule
        // opens the same database.
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        auto exec = [&](const QString& sql) { d.execute(*tx, sql); };
        // Adds the counter row only where XOP has none, so an existing counter keeps its prefix
        // and number.
        exec(QStringLiteral(
            "insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) select "
            "'XOP', 'XOP', 0, 0 from RDB$DATABASE where not exists (select 1 from FNUMDOC where "
            "ND_CODICE = 'XOP')"));
        // Builds every centre with its opening hours and machines. Machine codes count from 0 but
        // MC_NUM_MAK from 1: machine 2 of centre 3 is MK032 and stands third in FCLMAK. The 5 in
        // MK_T_RIALL is the re-setup time in minutes.
        exec(QStringLiteral(
                 "execute block as declare c int = 0; declare m int; begin while (c < %1) do begin "
                 "insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values ('C' || "
                 "lpad(:c, 2, '0'), 'SEDE', 60, 0, 1, 'CM'); "
                 "insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values "
                 "('C' "
                 "|| lpad(:c, 2, '0'), '08:00', '14:00', '1900-01-01', '4999-12-31'); m = 0; "
                 "while (m < %2) do begin "
                 "insert into FMAKKINE (MK_CODICE, MK_DESCRI, MK_T_RIALL, MK_ATTIVO, MK_SHORT) values ('MK' "
                 "|| "
                 "lpad(:c, 2, '0') || :m, 'Macchina', 5, 'S', 'M' || :m); "
                 "insert into FCLMAK (MC_CENTRO_M, MC_NUM_MAK, MC_MAK) values ('C' || lpad(:c, 2, '0'), :m + "
                 "1, "
                 "'MK' || lpad(:c, 2, '0') || :m); m = m + 1; end c = c + 1; end end")
                 .arg(Centres)
                 .arg(Machines));
        // Article k of centre c: ART<c><k>, its phase f on machine (k + f) mod 5 of the centre.
        exec(
            QStringLiteral(
                "execute block as declare c int = 0; declare a int; declare f int; begin while (c < %1) do "
                "begin a = 0; while (a < %2) do begin "
                "insert into FART2 (CODART, DESCART) values ('ART' || lpad(:c, 2, '0') || lpad(:a, 2, '0'), "
                "'Articolo'); f = 1; while (f <= %3) do begin "
                "insert into FCICLIXART (FC_CODART, FC_FASE, FC_MAK, FC_CADENZA, FC_ART_LAV) values ('ART' "
                "|| "
                "lpad(:c, 2, '0') || lpad(:a, 2, '0'), :f, 'MK' || lpad(:c, 2, '0') || mod(:a + :f, %4), 60, "
                "'ART' || lpad(:c, 2, '0') || lpad(:a, 2, '0') || 'F' || :f); f = f + 1; end a = a + 1; end "
                "c = c + 1; end end")
                .arg(Centres)
                .arg(Articles)
                .arg(Phases)
                .arg(Machines));
        // Until this commit the DataModule's own connection would not see the seeded rows.
        tx->commit();
    }

    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    // Every centre needs its own calendar before the first plan; an error text from any of them
    // ends the benchmark before anything is timed.
    for (int c = 0; c < Centres; ++c)
        if (QString err = GenerateYear(dm, centre(c), 2024, Decimal(4), Decimal(4)); !err.isEmpty()) {
            std::printf("calendar: %s\n", qPrintable(err));
            return 1;
        }
    // A Monday at midnight, ahead of the 08:00 opening seeded in FORLAV, so the whole first day
    // lies after the start.
    const QDateTime start(QDate(2024, 1, 8), QTime(0, 0));
    // n orders, one centre after the other.
    auto orders = [&](int n) {
        // Replaces all the orders and commits them, so that the rollback of a timed run leaves
        // them in place. Order 47 goes to centre 47 mod 20 = 7 with article (47 / 20) mod 20 = 2,
        // that is ART0702 on C07, at priority 2024010847. For 2,000 orders each centre gets 100.
        TransactionScope scope(dm);
        (void)dm.ExecSql(QStringLiteral("seed"), QStringLiteral("delete from FPPRODUZ"));
        (void)dm.ExecSql(
            QStringLiteral("seed"),
            QStringLiteral(
                "execute block as declare i int = 0; begin while (i < %1) do begin "
                "insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_QTA_RICHIESTA, "
                "DP_QTA_ESEGUITA, DP_QTA_SCARTATA, DP_LINEA, DP_PRIORITA, DP_CADENZA, DP_SALDATO) "
                "values ('XOP', 'O' || :i, 'ART' || lpad(mod(:i, %2), 2, '0') || lpad(mod(:i / %2, %3), "
                "2, '0'), 50, 0, 0, 'C' || lpad(mod(:i, %2), 2, '0'), 2024010800 + :i, 60, 'N'); "
                "i = i + 1; end end")
                .arg(n)
                .arg(Centres)
                .arg(Articles));
        (void)scope.commit();
    };
    // Written by scheduler and read by bare, which inserts that many rows. For each size the
    // scheduler has to run first, or bare would work with the count of the size before.
    qint64 rowsWritten = 0;
    auto scheduler = [&]() -> double {
        CentreRun run;
        const double ms = timeMs([&] {
            if (!dm.BeginDbTransaction().isEmpty()) return;
            // Stops at the first centre that fails; its error stays in run and is printed once the
            // clock has stopped.
            for (int c = 0; c < Centres && run.ok(); ++c)
                run = RealignCentre(dm, centre(c), start);
            // The count has to come before the rollback, which removes these rows. Leaving out XOP
            // leaves out the seeded orders.
            rowsWritten =
                dm.ReadOne(QStringLiteral("select count(*) as N from FPPRODUZ where DP_TIPORDP <> 'XOP'"))
                    ->integer(QStringLiteral("N"));
            // Takes the table back to the seeded orders, so every repeat plans the same work. Its
            // time is part of the measurement on both sides.
            dm.RollbackDbTransaction();
        });
        if (!run.ok()) std::printf("    scheduler: %s\n", qPrintable(run.error));
        return ms;
    };
    // Runs the loop inside the server, so no row costs a round trip. Each pass takes the second
    // row of GETNUMDOCREAL for its number. The fixed end of 08:50 is 50 pieces at 60 an hour after
    // 08:00.
    auto bare = [&]() -> double {
        return timeMs([&] {
            if (!dm.BeginDbTransaction().isEmpty()) return;
            const QString err = dm.ExecSql(
                QStringLiteral("bare"),
                QStringLiteral(
                    "execute block as declare i int = 0; declare n int; declare p varchar(10); "
                    "declare s int; begin while (i < %1) do begin "
                    "select NUMERO, PREFISSO, STATO from GETNUMDOCREAL('XOP') rows 2 to 2 "
                    "into :n, :p, :s; "
                    "insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_QTA_RICHIESTA, "
                    "DP_LINEA, DP_PRIORITA, DP_CADENZA, DP_DATA_INI, DP_DATA_FIN, DP_SALDATO) values "
                    "('M1', :p || :n, 'ART', 50, 'MK' || lpad(mod(:i, 20), 2, '0') || '0', 2024010801, "
                    "60, '2024-01-08 08:00', '2024-01-08 08:50', 'N'); i = i + 1; end end")
                    .arg(rowsWritten));
            if (!err.isEmpty()) std::printf("    bare SQL: %s\n", qPrintable(err));
            dm.RollbackDbTransaction();
        });
    };

    std::vector<double> best;
    for (int n : sizes) {
        orders(n);
        double fastest = 0;
        for (int r = 0; r < runs; ++r) {
            const double ms = scheduler();
            // The fastest repeat counts, as the one least disturbed by other load. The test on r
            // lets the first time replace the starting 0.
            if (r == 0 || ms < fastest) fastest = ms;
        }
        double bareFastest = 0;
        for (int r = 0; r < runs; ++r) {
            const double ms = bare();
            if (r == 0 || ms < bareFastest) bareFastest = ms;
        }
        best.push_back(fastest);
        std::printf("  %5d orders: scheduler %9.1f ms, %lld machine rows; bare SQL %8.1f ms; ratio %.2f\n", n,
                    fastest, static_cast<long long>(rowsWritten), bareFastest,
                    bareFastest > 0 ? fastest / bareFastest : 0.0);
    }
    const double growth = best[0] > 0 ? best[2] / best[0] : 0;
    // The ratio of n log n at the two sizes; the base of the logarithm cancels out. Small sizes
    // allow more growth: from 10 to 40 orders the bound is 4 x log 40 / log 10 = 6.41.
    const double bound = 4.0 * std::log(double(sizes[2])) / std::log(double(sizes[0]));
    // The verdict is only printed: a growth above the bound still ends with exit code 0.
    std::printf("  growth %d -> %d orders: %.2f (n log n: %.2f) %s\n", sizes[0], sizes[2], growth, bound,
                growth <= bound ? "within n log n" : "ABOVE n log n");
    return 0;
}
