// The customer list ("Anagrafica Clienti") on a firm's 50,000 customers: the time from opening
// the list to its first screen painted (ordered by name), and to the row of a name typed into it
// far down the list, each against reading the whole list into the program.
// Usage: customer_list_bench [--server] [--smoke] [customers=50000] [runs=5]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "partners/forms/PartnerList.h"

#include <QApplication>
#include <QTableView>

#include <cstdio>

using namespace quarvo;
using namespace quarvo::bench;

// The try covers the whole of main, so an exception from the set-up or from either side ends in
// failed(e), whose result is the exit code.
int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 50000, 1000);
    const int runs = target.size(1, 5, 1);
    std::printf("customer list of %d customers on %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("customers"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        // The two leading letters depend on i mod 26, which mixes the names against the codes. For
        // i = 11, 77 mod 26 = 25 gives Z and 121 mod 26 = 17 gives R: ZR CLIENTE 000011.
        d.execute(
            *tx, QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PARTITA_IVA, CITTA, PROVINCIA) "
                                "values ('C' || lpad(:i, 6, '0'), ascii_char(65 + mod(:i * 7, 26)) || "
                                "ascii_char(65 + mod(:i * 11, 26)) || ' CLIENTE ' || lpad(:i, 6, '0'), "
                                "lpad(mod(:i * 7919, 100000000000), 11, '0'), 'BERGAMO', 'BG'); "
                                "i = i + 1; end end")
                     .arg(n));
        tx->commit();
    }
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();

    // A name near the end of the list by name.
    const QString wanted = QStringLiteral("ZR CLIENTE 0497");
    // Only opening and painting count in the returned time; the search is timed apart and just
    // printed. ZR is the last letter pair in name order, and with 50,000 customers the first name
    // starting with the wanted text is ZR CLIENTE 049723.
    auto firstScreen = [&]() -> double {
        PartnerList list(PartnerListKind::Customers, PartnerListMode::Browse);
        // The same fixed size on both sides, set before the clock starts, keeps the number of rows
        // to paint equal.
        list.resize(1280, 900);
        auto* grid = &part<DataGrid>(list, "partnersGrid");
        const double ms = timeMs([&] {
            list.show();
            (void)list.grab(); // paints the rows in sight
        });
        std::printf("    first screen: %d rows read, first \"%s\"\n", grid->model()->rowCountLoaded(),
                    qPrintable(grid->model()->text(grid->sourceRowAt(0), 1)));
        double search = timeMs([&] {
            grid->view()->setFocus();
            // Column 1 is the name. The line printed below shows the row reached, so a miss can be
            // seen, and how many rows had to be read for it.
            grid->locate(1, wanted);
            (void)list.grab();
        });
        std::printf("    typing \"%s\": on \"%s\" in %.1f ms, %d rows read\n", qPrintable(wanted),
                    qPrintable(grid->currentValue(QStringLiteral("RAGIONESOCIALE")).toString()), search,
                    grid->model()->rowCountLoaded());
        list.reject();
        return ms;
    };
    // The yardstick: the same window, but with every row fetched before it is painted.
    auto wholeList = [&]() -> double {
        PartnerList list(PartnerListKind::Customers, PartnerListMode::Browse);
        list.resize(1280, 900);
        auto* grid = &part<DataGrid>(list, "partnersGrid");
        const double ms = timeMs([&] {
            list.show();
            // Must come after show and before grab, so that the time covers opening, reading
            // everything and painting.
            grid->model()->fetchAll();
            (void)list.grab();
        });
        std::printf("    whole list: %d rows read\n", grid->model()->rowCountLoaded());
        list.reject();
        return ms;
    };
    compare("customer list: first screen vs the whole list read", "first screen", firstScreen, "whole list",
            wholeList, runs);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
