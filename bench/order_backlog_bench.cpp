// "Ordini inevasi" on a firm's 100,000 open customer-order lines (and half as many settled ones,
// one open line in a hundred with production in progress, some marked as reminded): the time from
// "Tutti" to the first screen painted, and to the whole list read, against a bare object-API
// cursor that reads every row of the list's statement without its figures (in production, to
// produce, reminded).
// Usage: order_backlog_bench [--server] [--smoke] [open lines=100000] [runs=3]
#include "support/BacklogBench.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include <QApplication>
#include <QDate>

#include <algorithm>
#include <cstdio>

using namespace quarvo;
using namespace quarvo::bench;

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
        WithBacklog(dm, QStringLiteral("C"), [&](OrderBacklogForm* f) {
            const double ms = timeMs([&] {
                f->tickAll();
                (void)f->grab(); // paints the rows in sight
            });
            firstScreens.push_back(ms);
            std::printf("  first screen: %.0f ms, %d rows read, footer \"%s\"\n", ms,
                        f->grid()->model()->rowCountLoaded(), qPrintable(f->grid()->footerText()));
        });
    std::sort(firstScreens.begin(), firstScreens.end());

    const BacklogAgainstBare whole = CompareBacklogWithBare(
        dm, target, path, QStringLiteral("C"), "whole list vs its bare statement", "backlog",
        [](OrderBacklogForm* f) {
            f->tickAll();
            f->grid()->model()->fetchAll();
            (void)f->grab();
        },
        runs);

    const double first = firstScreens.front();
    std::printf("RESULT first screen %.0f ms (goal < 300 ms): %s\n", first, first < 300 ? "met" : "NOT met");
    const double ratio = whole.ratio();
    std::printf("RESULT whole list %.0f ms, bare statement %.0f ms, ratio %.2f (goal <= 1.5): %s\n",
                whole.bestList, whole.bestBare, ratio, ratio <= 1.5 ? "met" : "NOT met");
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return whole.sameRows() ? 0 : 1;
}
