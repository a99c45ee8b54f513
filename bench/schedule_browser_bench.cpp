// The schedule browser ("Scadenzario") on 200,000 schedule rows: the time from creating it to
// its first screen painted (building the window, the list's read ordered by due date, the first
// paint), against a bare object-API cursor on the same rows in the same order fetching the rows
// that screen shows. Both sides run in turns in one process after a warm-up run of each, so the
// page cache, the fonts and the glyph cache are warm for both. The footer's sums, one aggregate
// in the database, follow the first screen and are timed apart; the bare cursor on all the rows
// the browser read is printed as well. Target: within 1.3x.
// Usage: schedule_browser_bench [--server] [--smoke] [rows=200000] [runs=5]
#include "support/BenchSupport.h"

#include "accounting/forms/ScheduleBrowserForm.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"

#include <QApplication>
#include <QLabel>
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
    const int n = target.size(0, 200000, 1000);
    const int runs = target.size(1, 5, 1);
    std::printf("schedule browser on %d rows, %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("schedule"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        d.execute(*tx, QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) "
                                      "values ('RB30', 'RI.BA. 30 GG', 'S', 1)"));
        d.execute(*tx,
                  QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                 "insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, "
                                 "DATA_VALUTA, DESCRIZIONE1, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, "
                                 "DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, "
                                 "VALUTA) values ('BANCA', '01', dateadd(mod(:i * 7919, 3650) day to date "
                                 "'2020-01-01'), current_date, current_date, 'RATA ' || :i, "
                                 "'C' || mod(:i, 5000), ' ', :i, current_date, 1000, mod(:i, 900) + 1, 0, "
                                 "'RB30', 'EU'); i = i + 1; end end")
                      .arg(n));
        tx->commit();
    }
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();

    int rowsRead = 0;
    int rowsShown = 0;
    auto browser = [&]() -> double {
        std::unique_ptr<ScheduleBrowserForm> form;
        const double ms = timeMs([&] {
            form = std::make_unique<ScheduleBrowserForm>(ScheduleView{});
            form->resize(1280, 900);
            form->show();
            (void)form->grab();
        });
        rowsRead = form->grid()->model()->rowCountLoaded();
        // The rows the first screen shows, the last one in part.
        const QTableView* view = form->grid()->view();
        const int last = view->rowAt(view->viewport()->height() - 1);
        rowsShown = last >= 0 ? last + 1 : view->model()->rowCount();
        // The footer's sums follow the first screen.
        auto* sums = &part<QLabel>(*form, "sumAttivo");
        const double sumsMs = timeMs([&] {
            while (sums->text().isEmpty())
                QCoreApplication::processEvents();
        });
        std::printf("    browser: %d rows shown, %d read, footer %s %.0f ms later\n", rowsShown, rowsRead,
                    qPrintable(sums->text()), sumsMs);
        form->reject();
        return ms;
    };
    Bare bare(path, target.password());
    auto cursor = [&](int rows) -> double {
        int fetched = 0;
        const double ms = timeMs([&] {
            ITransaction* tr = bare.begin(true);
            IStatement* st = bare.att->prepare(
                &bare.status, tr, 0,
                "select FSCAD.*, FPAGA.D_PAGAMENTO from FSCAD left join FPAGA on FPAGA.C_PAGAMENTO = "
                "FSCAD.C_PAGAMENTO order by FSCAD.D_SCADENZA",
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
        return ms;
    };
    // The warm-up: neither side is timed cold.
    browser();
    cursor(rowsRead);
    // The best of the runs, each side in turns; one decimal, as the bare side takes about a
    // millisecond.
    double bestBrowser = 0, bestShown = 0, bestRead = 0;
    std::printf("schedule browser first screen vs bare cursor on the rows shown\n");
    for (int i = 0; i < runs; ++i) {
        const double b = browser();
        const double c = cursor(rowsShown);
        const double r = cursor(rowsRead);
        std::printf("  run %d: browser %.1f ms, bare %.1f ms (on the %d rows read %.1f ms)\n", i + 1, b, c,
                    rowsRead, r);
        bestBrowser = i == 0 ? b : std::min(bestBrowser, b);
        bestShown = i == 0 ? c : std::min(bestShown, c);
        bestRead = i == 0 ? r : std::min(bestRead, r);
    }
    std::printf(
        "  best: browser %.1f ms, bare %.1f ms, ratio %.2f; bare on the rows read %.1f ms, ratio %.2f\n",
        bestBrowser, bestShown, bestBrowser / bestShown, bestRead, bestBrowser / bestRead);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
