// The price of keeping the window alive during database calls: the same key lookups (ReadOne)
// and inserts (ExecSql in one transaction) made from the window's thread, once handing each call
// to the call thread as the program does (the waiting dialog installed), once running them on the
// window's thread. Prints the ratio of the times and the cost of one hand-over against its goal.
// Usage: window_calls_bench [--server] [--smoke] [calls=10000] [runs=5]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/util/Messages.h"

#include <QApplication>

#include <cstdio>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// A hand-over the operator never feels: a thousand calls (a long document's save) within a
// tenth of a second more.
constexpr double kGoalUsPerCall = 100.0;

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 10000, 300);
    const int runs = target.size(1, 5, 1);
    std::printf("window-thread calls on %s, %d lookups and %d inserts\n", qPrintable(target.name()), n, n);

    const QString path = target.freshDatabase(QStringLiteral("window-calls"));
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    (void)dm.ExecSql(QStringLiteral("bench"),
                     QStringLiteral("execute block as declare i int = 1; begin while (i <= %1) do begin "
                                    "insert into BENCH values (:i, 'ART' || lpad(:i, 8, '0'), :i / 100.0, "
                                    "date '2026-01-01'); i = i + 1; end end")
                         .arg(n));
    int next = n;
    auto work = [&](bool handedOver) -> double {
        if (handedOver)
            DatabaseWaitDialog::install();
        else
            DatabaseWaitDialog::uninstall();
        int found = 0;
        int failed = 0;
        const QString lookup = QStringLiteral("select CODICE from BENCH where ID = ?");
        const QString insert =
            QStringLiteral("insert into BENCH (ID, CODICE, IMPORTO, DATA) values (?, ?, 0, ?)");
        const double ms = timeMs([&] {
            for (int i = 1; i <= n; ++i)
                if (dm.ReadOne(lookup, {(i * 7919) % n + 1})) ++found;
            (void)dm.BeginDbTransaction();
            for (int i = 1; i <= n; ++i)
                if (!dm.ExecSql(QStringLiteral("bench"), insert,
                                {++next, QStringLiteral("NEW"), QDate(2026, 1, 2)})
                         .isEmpty())
                    ++failed;
            if (!dm.CommitDbTransaction().isEmpty()) ++failed;
        });
        std::printf("    %s: %d rows found, %d failures\n",
                    handedOver ? "handed over" : "on the window's thread", found, failed);
        return ms;
    };
    double over = 1e300;
    double here = 1e300;
    compare(
        "window-thread calls handed over vs run in place", "handed over",
        [&] { return over = std::min(over, work(true)); }, "in place",
        [&] { return here = std::min(here, work(false)); }, runs);
    DatabaseWaitDialog::uninstall();
    const double usPerCall = (over - here) * 1000.0 / (2.0 * n + 2);
    std::printf("one hand-over: %.1f us (goal: under %.0f us)%s\n", usPerCall, kGoalUsPerCall,
                usPerCall <= kGoalUsPerCall ? "" : "  ** over the goal **");
    dm.DataModuleDestroy();
    return 0;
}
