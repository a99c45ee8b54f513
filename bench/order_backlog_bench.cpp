// "Ordini inevasi" on a firm's 100,000 open customer-order lines (and half as many settled ones,
// one open line in a hundred with production in progress, some marked as reminded): the time from
// "Tutti" to the first screen painted, and to the whole list read, against a bare object-API
// cursor that reads every row of the list's statement without its figures (in production, to
// produce, reminded).
// Usage: order_backlog_bench [--server] [--smoke] [open lines=100000] [runs=3]
#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "orders/OrderBacklog.h"
#include "orders/forms/OrderBacklogForm.h"

#include <QApplication>
#include <QDate>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// The list's statement on every customer type, its parameters written in as literals.
QString bareStatement() {
    BacklogFilter f;
    f.allTypes = true;
    const db::SqlFragment q = BacklogStatement(f);
    const QStringList literals{QStringLiteral("'C'"), QStringLiteral("date '1900-01-01'"),
                               QStringLiteral("date '4999-12-31'")};
    QString sql;
    int next = 0;
    for (const QChar c : q.sql) {
        if (c == u'?' && next < literals.size())
            sql += literals[next++];
        else
            sql += c;
    }
    return sql;
}

// Every row of `sql` read into values as a list would hold them; the count of rows.
int readBare(Bare& bare, const QString& sql) {
    int rows = 0;
    ITransaction* tr = bare.begin(true);
    IStatement* st = bare.att->prepare(&bare.status, tr, 0, sql.toUtf8().constData(), 3,
                                       IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* out = st->getOutputMetadata(&bare.status);
    BareRow row(bare, out);
    IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
    std::vector<std::vector<QVariant>> kept;
    while (rs->fetchNext(&bare.status, row.buffer()) == IStatus::RESULT_OK) {
        kept.push_back(row.values());
        ++rows;
    }
    rs->close(&bare.status);
    out->release();
    st->free(&bare.status);
    tr->commit(&bare.status);
    return rows;
}

// Opens the backlog, runs `steps` on it once it is up, and closes it.
void withBacklog(DataModule& dm, const std::function<void(OrderBacklogForm*)>& steps) {
    OrderBacklogForm form(dm);
    QTimer::singleShot(0, &form, [&form, &steps] {
        form.setWindowState(Qt::WindowNoState);
        form.resize(1280, 900);
        steps(&form);
        form.reject();
    });
    form.BrowseOpenLines(QStringLiteral("C"), {}, {}, {}, {});
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int n = std::max(10, target.size(0, 100000, 2000));
    const int runs = target.size(1, 3, 1);
    std::printf("order backlog of %d open lines on %s%s\n", n, qPrintable(target.name()),
                target.smoke() ? " (smoke run: the figures mean nothing)" : "");

    const QString path = target.programDatabase(QStringLiteral("backlog"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        // 1,000 customers; orders of 10 lines, a third of the lines settled; one open line in a hundred
        // in the line schedule (one settled schedule row beside), one in fifty reminded.
        d.execute(*tx,
                  QStringLiteral("execute block as declare i int = 0; begin while (i < 1000) do begin "
                                 "insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C' || lpad(:i, 5, "
                                 "'0'), 'CLIENTE ' || lpad(:i, 5, '0')); i = i + 1; end end"));
        const int lines = n * 3 / 2;
        d.execute(
            *tx,
            QStringLiteral(
                "execute block as declare i int = 0; declare c char(15); declare dd date; declare nd "
                "char(32); "
                "declare r int; declare open_line char(1); begin while (i < %1) do begin "
                "r = mod(:i, 10) + 1; c = 'C' || lpad(mod(:i / 10, 1000), 5, '0'); "
                "dd = dateadd(mod(:i / 10, 700) day to date '2025-01-01'); nd = '' || (:i / 10 + 1); "
                "if (r = 1) then insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                "NS_RIFERIMENTO, VS_RIFERIMENTO) values ('OC', :c, :dd, :nd, 'N', 'NS ' || :nd, 'VS ' || "
                ":nd); "
                "open_line = iif(mod(:i, 3) = 2, 'S', 'N'); "
                "insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                "DATACONSEGNA, CODART, DESCART, UNMISURA, QTA, QTAESE, QTACONS, LIST_NETTO, SCONTO_P1, "
                "SCONTO_P2, SCONTO_P3, IMPORTO) values ('OC', :c, :dd, :nd, :r, :open_line, "
                "dateadd(mod(:i * 7, 400) day to :dd), 'ART' || lpad(mod(:i * 13, 5000), 5, '0'), "
                "'ARTICOLO ' || mod(:i * 13, 5000), 'PZ', 10 + mod(:i, 7), mod(:i, 3), mod(:i, 2), 2.5, "
                "10, 0, 0, 22.5 + mod(:i, 7) * 2.25); "
                "if (open_line = 'N' and mod(:i, 100) = 0) then begin "
                "insert into FSPRODUZ (PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, "
                "PS_PROGRESSIVO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO) values ('OC', :c, :dd, "
                ":nd, :r, 'ART' || lpad(mod(:i * 13, 5000), 5, '0'), 4, 1, 'N'); "
                "insert into FSPRODUZ (PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, "
                "PS_PROGRESSIVO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO) values ('OC', :c, "
                ":dd, :nd, :r, 'ART' || lpad(mod(:i * 13, 5000), 5, '0'), 3, 3, 'S'); end "
                "if (open_line = 'N' and mod(:i, 50) = 1) then insert into FORSOL (SO_TIPO, SO_C_CLIFOR, "
                "SO_D_DOCUMENTO, SO_N_DOCUMENTO, SO_PROGRESSIVO) values ('OC', :c, :dd, :nd, :r); "
                "i = i + 1; end end")
                .arg(lines));
        tx->commit();
        d.detach();
    }
    Settings().SwProduzione = true;
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();

    std::vector<double> firstScreens;
    for (int i = 0; i < runs; ++i)
        withBacklog(dm, [&](OrderBacklogForm* f) {
            const double ms = timeMs([&] {
                f->tickAll();
                (void)f->grab(); // paints the rows in sight
            });
            firstScreens.push_back(ms);
            std::printf("  first screen: %.0f ms, %d rows read, footer \"%s\"\n", ms,
                        f->grid()->model()->rowCountLoaded(), qPrintable(f->grid()->footerText()));
        });
    std::sort(firstScreens.begin(), firstScreens.end());

    Bare bare(path, target.password());
    const QString sql = bareStatement();
    int listed = 0;
    int bareRows = 0;
    double bestWhole = 1e12, bestBare = 1e12;
    auto wholeList = [&]() -> double {
        double ms = 0;
        withBacklog(dm, [&](OrderBacklogForm* f) {
            ms = timeMs([&] {
                f->tickAll();
                f->grid()->model()->fetchAll();
                (void)f->grab();
            });
            listed = f->grid()->model()->rowCountLoaded();
        });
        bestWhole = std::min(bestWhole, ms);
        return ms;
    };
    auto bareList = [&]() -> double {
        const double ms = timeMs([&] { bareRows = readBare(bare, sql); });
        bestBare = std::min(bestBare, ms);
        return ms;
    };
    compare("whole list vs its bare statement", "backlog", wholeList, "bare", bareList, runs);
    std::printf("  rows: backlog %d, bare %d\n", listed, bareRows);

    const double first = firstScreens.front();
    std::printf("RESULT first screen %.0f ms (goal < 300 ms): %s\n", first, first < 300 ? "met" : "NOT met");
    const double ratio = bestWhole / bestBare;
    std::printf("RESULT whole list %.0f ms, bare statement %.0f ms, ratio %.2f (goal <= 1.5): %s\n",
                bestWhole, bestBare, ratio, ratio <= 1.5 ? "met" : "NOT met");
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return listed == bareRows && listed > 0 ? 0 : 1;
}
