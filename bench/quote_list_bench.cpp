// The quote list ("Preventivi" > "Lista " > "Tutti" > "Non confermati") on 100,000 quotes: the time
// from creating the list to its first screen painted (building the window, the list's read ordered
// by customer, the first paint), against a bare object-API cursor on the same query in the same
// order fetching the rows that screen shows. Both sides run in turns in one process after a warm-up
// run of each; then the list read again on its open window against the bare cursor on the rows
// it reads. Target: within 1.3x.
// Usage: quote_list_bench [--server] [--smoke] [quotes=100000] [runs=5]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "sales/forms/QuoteListForm.h"

#include <QApplication>
#include <QTableView>

#include <cstdio>
#include <memory>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

int main(int argc, char** argv) try {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 100000, 1000);
    const int runs = target.size(1, 5, 1);
    std::printf("quote list on %d quotes, %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("quotes"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        // A quarter confirmed, one in a hundred still under its provisional number.
        d.execute(*tx, QStringLiteral(
                           "execute block as declare i int = 0; begin while (i < %1) do begin "
                           "insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                           "NOTA1, NOTA2, TOT_IMPONIBILE, TOT_DOCUMENTO) values ('PRV', 'C' || mod(:i, "
                           "5000), dateadd(mod(:i, 1500) day to date '2020-01-01'), iif(mod(:i, 100) = 7, "
                           "'FSV' || :i, '' || :i), iif(mod(:i, 4) = 0, 'S', 'N'), 'RESPONSABILE ' || "
                           "mod(:i, 300), 'NOTA', 100, 122); i = i + 1; end end")
                           .arg(n));
        d.execute(*tx,
                  QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C0', 'CLIENTE C0')"));
        tx->commit();
    }
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();

    int rowsRead = 0;
    int rowsShown = 0;
    double reread = 0; // the list read again on the open window: its query and the rows it takes
    auto list = [&]() -> double {
        std::unique_ptr<QuoteListForm> form;
        const double ms = timeMs([&] {
            form = std::make_unique<QuoteListForm>(dm, false, QString(), QString());
            form->resize(1280, 900);
            form->show();
            (void)form->grab();
        });
        rowsRead = form->grid()->model()->rowCountLoaded();
        const QTableView* view = form->grid()->view();
        const int last = view->rowAt(view->viewport()->height() - 1);
        rowsShown = last >= 0 ? last + 1 : view->model()->rowCount();
        reread = timeMs([&] { form->loadList(); });
        form->reject();
        return ms;
    };
    Bare bare(path, target.password());
    auto cursor = [&](int rows) -> double {
        int fetched = 0;
        return timeMs([&] {
            ITransaction* tr = bare.begin(true);
            IStatement* st = bare.att->prepare(&bare.status, tr, 0,
                                               "select * from FTPREVC where N_DOCUMENTO not starting with "
                                               "'FSV' and DOCUMENTATA = 'N' order by "
                                               "C_CLIFOR",
                                               3, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* out = st->getOutputMetadata(&bare.status);
            std::vector<unsigned char> buf(out->getMessageLength(&bare.status));
            IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
            while (fetched < std::max(rows, 1) &&
                   rs->fetchNext(&bare.status, buf.data()) == IStatus::RESULT_OK)
                ++fetched;
            rs->close(&bare.status);
            out->release();
            st->free(&bare.status);
            tr->commit(&bare.status);
        });
    };
    list();
    cursor(rowsRead);
    double bestList = 0, bestShown = 0, bestRead = 0, bestReread = 0;
    std::printf("quote list first screen vs bare cursor on the rows shown\n");
    for (int i = 0; i < runs; ++i) {
        const double l = list();
        const double c = cursor(rowsShown);
        const double r = cursor(rowsRead);
        std::printf(
            "  run %d: list %.1f ms, bare %.1f ms (on the %d rows read %.1f ms; list read again %.1f ms)\n",
            i + 1, l, c, rowsRead, r, reread);
        bestReread = i == 0 ? reread : std::min(bestReread, reread);
        bestList = i == 0 ? l : std::min(bestList, l);
        bestShown = i == 0 ? c : std::min(bestShown, c);
        bestRead = i == 0 ? r : std::min(bestRead, r);
    }
    std::printf("  best: list %.1f ms, bare %.1f ms, ratio %.2f; bare on the rows read %.1f ms, ratio %.2f\n",
                bestList, bestShown, bestList / bestShown, bestRead, bestList / bestRead);
    std::printf("  the list's read on its open window %.1f ms against the bare cursor on the rows it reads: "
                "ratio %.2f\n",
                bestReread, bestReread / bestRead);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
