// Typing on a customer's price list of 100,000 rows (the list reads 500 at a time): a price, a
// discount, a date and a code typed far down the list, each found by the database; the worst
// inputs are a first digit (a range of prices for every length of the whole part) and a price no
// row has. Against the search of the list read whole into the program.
// Usage: price_list_locate_bench [--server] [--smoke] [rows=100000] [runs=3]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "partners/CustomerPrices.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <cstdio>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// The grid of the customer's rows, as the price list shows them, ordered by article.
void openList(DataGrid& grid, DataModule& dm) {
    grid.setColumns(
        {{QStringLiteral("CODART"), QStringLiteral("Articolo"), 140},
         {QStringLiteral("PREZZO"), QStringLiteral("Pz.Imponibile"), 90, ColFormat::Decimal, 5},
         {QStringLiteral("SCONTO1"), QStringLiteral("Sc1%"), 90, ColFormat::Decimal, 2},
         {QStringLiteral("PZ_NETCLI"), QStringLiteral("Pz.Netto (-%Sc)"), 90, ColFormat::Decimal, 5},
         {QStringLiteral("DATA_IN_VAL"), QStringLiteral("D.Ini.Val."), 80, ColFormat::Date}});
    grid.model()->setComputedColumns(CustomerPriceListComputed());
    grid.setIncrementalSearch(true);
    const db::SqlFragment q = CustomerPriceListQuery(PriceListView::CustomerRows, QStringLiteral("C1"));
    const QString failure = grid.open(dm, q.sql, q.params);
    if (!failure.isEmpty()) throw db::DbError(failure);
    grid.sortByColumn(0, Qt::AscendingOrder);
}

} // namespace

int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 100000, 2000);
    const int runs = target.size(1, 3, 1);
    std::printf("customer price list of %d rows on %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("pricelist"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        d.execute(*tx, QStringLiteral(
                           "insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA) values ('22', 'AL', 22)"));
        d.execute(*tx, QStringLiteral(
                           "execute block as declare i int = 1; declare code char(26); begin "
                           "while (i <= %1) do begin code = 'A' || lpad(:i, 6, '0'); "
                           "insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA, PZ_IMPONIBILE) "
                           "values (:code, 'ARTICOLO ' || :i, 'N.', '22', 1); "
                           "insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO, SCONTO1, SCONTO2, "
                           "SCONTO3, SCONTO4, DATA_IN_VAL, DATA_FI_VAL) values ('C1', :code, 'EU', "
                           "iif(:i = %1, 988.41699, mod(:i * 7919, 10000000) / 1000.0), mod(:i, 30), 0, 0, "
                           "0, dateadd(mod(:i * 13, 3650) day to date '2015-01-01'), '4999-12-31'); "
                           "i = i + 1; end end")
                           .arg(n));
        tx->commit();
    }
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();

    const QString lastCode = QStringLiteral("A%1").arg(n, 6, 10, QLatin1Char('0'));
    const struct {
        const char* what;
        int column;
        QString typed;
    } searches[] = {
        {"the last row's price, key by key", 1, QStringLiteral("988.41699")},
        {"a price's first digit", 1, QStringLiteral("1")},
        {"a price no row has", 1, QStringLiteral("988.41698")},
        {"a discount", 2, QStringLiteral("29")},
        {"a date, key by key", 4, QStringLiteral("31/12/2024")},
        {"the last row's code, key by key", 0, lastCode},
    };
    for (const auto& s : searches) {
        const bool keys = QByteArray(s.what).endsWith("key by key");
        double ms = 0;
        QString on;
        int read = 0;
        for (int run = 0; run < runs; ++run) {
            // Each time on the list as it opens, ordered by article.
            DataGrid grid;
            grid.resize(1000, 700);
            grid.show();
            openList(grid, dm);
            grid.setFocusedColumn(s.column);
            const double t = timeMs([&] {
                if (keys)
                    QTest::keyClicks(grid.view(), s.typed);
                else
                    grid.locate(s.column, s.typed);
                (void)grid.grab();
            });
            ms = run == 0 ? t : std::min(ms, t);
            on = grid.currentValue(QStringLiteral("CODART")).toString().trimmed();
            read = grid.model()->rowCountLoaded();
        }
        std::printf("  %s: \"%s\" in %.1f ms (%d searches), on %s, %d rows read\n", s.what,
                    qPrintable(s.typed), ms, keys ? static_cast<int>(s.typed.size()) : 1, qPrintable(on),
                    read);
        std::fflush(stdout);
    }

    // What each search that reads the list again from its row costs at least: the list ordered by
    // that column on the server.
    {
        double ms = 0;
        for (int run = 0; run < runs; ++run) {
            DataGrid grid;
            grid.resize(1000, 700);
            grid.show();
            openList(grid, dm);
            const double t = timeMs([&] {
                grid.sortByColumn(1, Qt::AscendingOrder);
                (void)grid.grab();
            });
            ms = run == 0 ? t : std::min(ms, t);
        }
        std::printf("  the list ordered by price (its title clicked): %.1f ms\n", ms);
    }

    // The same price found in the list read whole, as a list did that searched only what it held.
    const QString price = QStringLiteral("988.41699");
    const auto byDatabase = [&] {
        DataGrid grid;
        openList(grid, dm);
        grid.setFocusedColumn(1);
        const double t = timeMs([&] { QTest::keyClicks(grid.view(), price); });
        if (grid.currentValue(QStringLiteral("CODART")).toString().trimmed() != lastCode)
            throw std::runtime_error("the database did not find the last row");
        return t;
    };
    const auto wholeList = [&] {
        DataGrid grid;
        openList(grid, dm);
        grid.setFocusedColumn(1);
        const double t = timeMs([&] {
            grid.model()->fetchAll();
            QTest::keyClicks(grid.view(), price);
        });
        if (grid.currentValue(QStringLiteral("CODART")).toString().trimmed() != lastCode)
            throw std::runtime_error("the list read whole did not find the last row");
        return t;
    };
    compare("typing the last row's price: found by the database vs the list read whole", "database",
            byDatabase, "whole list", wholeList, runs);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
