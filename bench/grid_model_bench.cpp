// The list model on a large table: time to show the first rows (one chunk), to read every
// row, to sort and to filter them in memory, and to sort on the server.
// Usage: grid_model_bench [--server] [--smoke] [rows=100000]
#include "support/BenchSupport.h"

#include "app/db/Database.h"
#include "app/framework/FilterProxyModel.h"
#include "app/framework/QueryTableModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace quarvo;
using namespace quarvo::db;
using namespace quarvo::bench;

namespace {

// Returns the milliseconds since the timer last started and restarts it, so successive calls cut
// one run into adjacent phases: work done between two calls counts towards the later one.
double ms(QElapsedTimer& t) {
    double v = static_cast<double>(t.nsecsElapsed()) / 1e6;
    t.restart();
    return v;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 100000, 1000);
    std::printf("list model on %s\n", qPrintable(target.name()));
    Database d;
    ConnectionParams p;
    p.path = target.freshDatabase(QStringLiteral("grid"));
    p.password = target.password();
    d.attach(p);
    {
        auto w = d.begin();
        // The multiplier scatters the prices so that the sort has real work: before the division,
        // rows 12 and 13 get 95028 and 2947.
        d.execute(*w, QStringLiteral(
                          "execute block as declare i int = 0; begin while (i < %1) do begin "
                          "insert into BENCH_ART values ('ART' || lpad(:i, 8, '0'), 'Articolo ' || :i, "
                          "mod(:i * 7919, 100000) / 100.0, dateadd(mod(:i, 365) day to date '2026-01-01')); "
                          "i = i + 1; end end")
                          .arg(n));
        w->commit();
    }
    QueryTableModel m;
    m.setColumns({{"CODART", "Codice", 100},
                  {"DESCR", "Descrizione", 200},
                  {"PREZZO", "Prezzo", 80, ColFormat::Decimal, 2},
                  {"DATA", "Data", 80}});
    FilterProxyModel proxy;
    proxy.setTableModel(&m);
    QElapsedTimer t;
    t.start();
    m.open(d, "select * from BENCH_ART");
    // Reads the cells a first screen would show. The row count is checked on each turn, so a table
    // under 40 rows ends the loop early.
    for (int r = 0; r < 40 && r < m.rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            (void)m.data(m.index(r, c));
    const double first = ms(t);
    // Taken before fetchAll, while the model holds just what the first screen made it read.
    const int firstRows = m.rowCount();
    m.fetchAll();
    const double all = ms(t);
    proxy.sort(2, Qt::DescendingOrder);
    const double sortMem = ms(t);
    GridFilter f;
    // Column 1 is DESCR, so "Articolo 99" and "Articolo 1990" both match.
    f.conditions = {{1, FilterOp::Contains, "99"}};
    proxy.setGridFilter(f);
    const double filter = ms(t);
    const int filtered = proxy.rowCount();
    // Filter and memory order are dropped first, so the proxy does not redo them over the server's
    // order; the restart below keeps this clearing out of the server's figure.
    proxy.setGridFilter(GridFilter());
    proxy.sort(-1);
    t.restart();
    m.setServerOrder(2, Qt::DescendingOrder);
    const double sortServer = ms(t);
    std::printf("rows %d\nfirst screen (%d rows read): %.1f ms\nread all: %.1f ms\nsort in memory: %.1f ms\n"
                "filter \"contiene 99\" (%d rows): %.1f ms\nsort on the server, first chunk: %.1f ms\n",
                m.rowCountLoaded() > 0 ? n : 0, firstRows, first, all, sortMem, filtered, filter, sortServer);
    m.close();
    return 0;
}
