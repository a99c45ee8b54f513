// The line schedule ("FPRODUZ") opened on an internal line with 20,000 open requests: the time
// from creating the form to its first screen painted (the line read, its day groups and its rows
// read by day and priority with their coverage, the first paint), against a bare object-API
// cursor on the same rows, in the same order, decoding the rows the form read. Both sides run
// in turns in one process after a warm-up run of each. Target: within 1.3x.
// Usage: line_schedule_form_bench [--server] [--smoke] [requests=20000] [runs=5]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "production/LineSchedule.h"
#include "production/forms/LineScheduleForm.h"

#include <QApplication>
#include <QTableView>

#include <cstdio>
#include <memory>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

// Seeds a fresh database, opens the program's data module on it, then times two lambdas: one
// builds and paints the form, the other runs the form's own SQL on a raw connection. They share
// rowsRead, which the form run sets and the cursor run takes as its row limit, so the form must go
// first in each turn. The function-level try sends an exception from any step, seeding included,
// to failed(), whose result becomes the exit code.
int main(int argc, char** argv) try {
    // QApplication picks its platform plugin on construction, so the default has to be set before
    // it; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = target.size(0, 20000, 500);
    const int runs = target.size(1, 5, 1);
    std::printf("line schedule on %d requests, %s\n", n, qPrintable(target.name()));

    const QString path = target.freshDatabase(QStringLiteral("lineschedule"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        d.execute(*tx, QStringLiteral("insert into FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO) values "
                                      "('LI2', 'FALEGNAMERIA', 'LI')"));
        // Requests of 200 articles over 250 days, each with its coverage row ("S", uncovered).
        d.execute(
            *tx, QStringLiteral(
                     "execute block as declare i int = 1; begin while (i <= %1) do begin "
                     "insert into FSPRODUZ (PS_ID, PS_ID_PADRE, PS_P_ID, PS_LIVELLO, PS_TIPORDP, PS_NUMORDP, "
                     "PS_LINEA, PS_TIPOLINEA, PS_CAU_VERS, PS_PRIO, PS_CODART, PS_TIPO, PS_C_CLIFOR, "
                     "PS_D_DOCUMENTO, PS_N_DOCUMENTO, PS_PROGRESSIVO, PS_DATA_RICH, PS_QTA, PS_QTA_VERS, "
                     "PS_QTA_SCART, PS_SALDATO, PS_PIAN_FLAG, PS_DATA_START, PS_DATA_END, PS_STATO, "
                     "PS_DATA_INS, PS_DATA_VAR) values (:i, 0, 0, 1, 'OPI', :i, 'LI2', 'LI', 'VPR', "
                     "(:i / 250) + 1, 'ART-' || mod(:i, 200), 'OC', 'C001', date '2030-01-02', '25', 1, "
                     "date '2030-12-31', 3, 0, 0, 'N', 'S', dateadd(mod(:i, 250) day to date '2030-01-01'), "
                     "dateadd(mod(:i, 250) day to date '2030-01-01'), 'P', current_timestamp, "
                     "current_timestamp); "
                     "insert into FS_DISPON (FD_ID_ORD, FD_STATO, FD_QTA_IMPE, FD_LINEA_REQ) values "
                     "(:i, 'S', 0, 'LI'); i = i + 1; end end")
                     .arg(n));
        // The generated rows give each pair of day and priority once: request 500 falls on day
        // offset 0 with priority 3 and article ART-100. With 20,000 requests each of the 250 days
        // holds 80. Without this commit the connections opened below would not see them.
        tx->commit();
    }
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    const auto line = ReadScheduleLine(dm, QStringLiteral("LI2"));
    if (!line) throw std::runtime_error("line LI2 missing");
    // The form's own statement, the line written in.
    const db::SqlFragment rowsSql = PlanRowsSql(*line, false);
    // The bare cursor is opened without input parameters, so the line code becomes a literal. The
    // replaced text must match the condition in the form's statement exactly, since replace()
    // leaves the string unchanged when it finds nothing.
    const QByteArray bareSql =
        QString(rowsSql.sql)
            .replace(QStringLiteral("P.PS_LINEA = ?"), QStringLiteral("P.PS_LINEA = 'LI2'"))
            .toUtf8();

    int rowsRead = 0;
    auto schedule = [&]() -> double {
        // Declared outside the timed block so that closing and destroying the form do not count.
        std::unique_ptr<LineScheduleForm> form;
        const double ms = timeMs([&] {
            form = std::make_unique<LineScheduleForm>();
            form->FindLineInSelectors(QStringLiteral("LI2"));
            form->ReadLine(QStringLiteral("LI2"));
            form->LoadPlan();
            form->resize(1280, 900);
            // show() alone leaves painting to the event loop, which never runs here; the grab
            // after it renders the form at once, inside the timed span.
            form->show();
            (void)form->grab();
        });
        rowsRead = form->ordersGrid()->model()->rowCountLoaded();
        form->close();
        return ms;
    };
    Bare bare(path, target.password());
    auto cursor = [&](int rows) -> double {
        return timeMs([&] {
            ITransaction* tr = bare.begin(true);
            // Preparing is timed too, as the form also starts from SQL text. Length 0 tells
            // Firebird that the text is null-terminated, and 3 is the SQL dialect.
            IStatement* st = bare.att->prepare(&bare.status, tr, 0, bareSql.constData(), 3,
                                               IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* out = st->getOutputMetadata(&bare.status);
            BareRow row(bare, out);
            IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
            int fetched = 0;
            // Stops at the row limit or at the end of the result, whichever comes first; the
            // minimum of 1 makes it try one fetch even when the form loaded no rows.
            while (fetched < std::max(rows, 1) &&
                   rs->fetchNext(&bare.status, row.buffer()) == IStatus::RESULT_OK) {
                (void)row.values();
                ++fetched;
            }
            // Closing the cursor, freeing the statement and committing each give up their own
            // interface on success, so only the metadata needs an explicit release. The order runs
            // from the cursor outwards to its transaction.
            rs->close(&bare.status);
            out->release();
            st->free(&bare.status);
            tr->commit(&bare.status);
        });
    };
    schedule();
    cursor(rowsRead);
    double bestForm = 0, bestBare = 0, bestAll = 0;
    std::printf("schedule first screen vs bare cursor on the rows it read\n");
    for (int i = 0; i < runs; ++i) {
        const double f = schedule();
        const double c = cursor(rowsRead);
        // Reading all n rows shows how much of the gap comes from the form loading only part of
        // the list.
        const double a = cursor(n);
        std::printf("  run %d: schedule %.1f ms (%d rows read), bare %.1f ms, bare on all %d rows %.1f ms\n",
                    i + 1, f, rowsRead, c, n, a);
        // The first run seeds each minimum; otherwise the initial 0 would always win.
        bestForm = i == 0 ? f : std::min(bestForm, f);
        bestBare = i == 0 ? c : std::min(bestBare, c);
        bestAll = i == 0 ? a : std::min(bestAll, a);
    }
    std::printf("  best: schedule %.1f ms, bare %.1f ms, ratio %.2f; bare on all rows %.1f ms, ratio %.2f\n",
                bestForm, bestBare, bestForm / bestBare, bestAll, bestForm / bestAll);
    dm.DataModuleDestroy();
    return 0;
} catch (const std::exception& e) {
    return failed(e);
}
