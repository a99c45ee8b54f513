// The assembly-line planner on a long plan: one assembly line of cadence 60 with the calendars of
// 2030 and 2031 (four hours a morning and four an afternoon, Monday to Friday), and n open
// production orders of 10 pieces at the line's cadence, re-planned from the first working day
// (ReplanAssemblyLine: the slots of FCAPROD written anew, every order's start, end and priority
// updated), in one transaction rolled back. Run for n/4, n/2 and n orders (n = 8,000): the time
// must grow linearly with the orders, n/2 -> n within 1.2 times the linear 2.00.
// Usage: line_planner_bench [--server] [--smoke] [orders=8000] [runs=3]

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"
#include "production/LineCalendars.h"
#include "production/LinePlanner.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;

int main(int argc, char** argv) try {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int largest = target.size(0, 8000, 80);
    const int runs = target.size(1, 3, 1);
    const std::vector<int> sizes{largest / 4, largest / 2, largest};
    std::printf("Assembly-line planner on %s: one line, orders %d/%d/%d\n", qPrintable(target.name()),
                sizes[0], sizes[1], sizes[2]);

    const QString path = target.freshDatabase(QStringLiteral("planner"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        d.execute(*tx, QStringLiteral(
                           "insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values "
                           "('L1', 'SEDE', 60, 0, 1, 'LM')"));
        d.execute(*tx, QStringLiteral("insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, "
                                      "FL_DATA_FIN_VAL) values ('L1', '08:00', '14:00', '1900-01-01', "
                                      "'4999-12-31')"));
        tx->commit();
    }
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    for (int year : {2030, 2031})
        if (QString err = GenerateYear(dm, QStringLiteral("L1"), year, Decimal(4), Decimal(4));
            !err.isEmpty()) {
            std::printf("calendar: %s\n", qPrintable(err));
            return 1;
        }
    const QDateTime start(QDate(2030, 1, 2), QTime(0, 0));
    auto orders = [&](int n) {
        TransactionScope scope(dm);
        (void)dm.ExecSql(QStringLiteral("seed"), QStringLiteral("delete from FPPRODUZ"));
        (void)dm.ExecSql(QStringLiteral("seed"),
                         QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                        "insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, "
                                        "DP_QTA_RICHIESTA, DP_QTA_ESEGUITA, DP_QTA_SCARTATA, DP_LINEA, "
                                        "DP_PRIORITA, DP_CADENZA, DP_SALDATO) values ('XOP', 'XOP' || :i, "
                                        "'ART' || mod(:i, 20), 10, 0, 0, 'L1', 2030010200 + :i, 0, 'N'); "
                                        "i = i + 1; end end")
                             .arg(n));
        (void)scope.commit();
    };
    qint64 slotCount = 0;
    auto planner = [&]() -> double {
        QString error;
        const double ms = timeMs([&] {
            if (!dm.BeginDbTransaction().isEmpty()) return;
            error = ReplanAssemblyLine(dm, QStringLiteral("L1"), start, Decimal(60));
            slotCount =
                dm.ReadOne(QStringLiteral("select count(*) as N from FCAPROD"))->integer(QStringLiteral("N"));
            dm.RollbackDbTransaction();
        });
        if (!error.isEmpty()) std::printf("    planner: %s\n", qPrintable(error));
        return ms;
    };

    std::vector<double> best;
    for (int n : sizes) {
        orders(n);
        double fastest = 0;
        for (int r = 0; r < runs; ++r) {
            const double ms = planner();
            if (r == 0 || ms < fastest) fastest = ms;
        }
        best.push_back(fastest);
        std::printf("  %5d orders: planner %9.1f ms, %lld slots, %.3f ms an order\n", n, fastest,
                    static_cast<long long>(slotCount), n > 0 ? fastest / n : 0.0);
    }
    const double growth = best[1] > 0 ? best[2] / best[1] : 0;
    const double linear = double(sizes[2]) / sizes[1];
    const double goal = 1.2 * linear;
    std::printf("  growth %d -> %d orders: %.2f (linear %.2f, goal at most %.2f) %s\n", sizes[1], sizes[2],
                growth, linear, goal, growth <= goal ? "linear" : "ABOVE linear");
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
