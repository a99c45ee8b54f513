// "Lista non evasi" of supplier orders on a firm's 200,000 supplier-order lines (a third of them
// settled): the time from "Tutti" to the whole list read with its two totals ("&Calcola" and
// "R&Esiduo", summed over the rows already read, without a second pass over the table), against
// a bare object-API cursor that reads every row of the list's statement without its figures.
// Usage: open_supplier_lines_bench [--server] [--smoke] [order lines=200000] [runs=3]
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
    const int n = std::max(10, target.size(0, 200000, 2000));
    const int runs = target.size(1, 3, 1);
    std::printf("open supplier-order lines among %d order lines on %s%s\n", n, qPrintable(target.name()),
                target.smoke() ? " (smoke run: the figures mean nothing)" : "");

    const QString path = target.programDatabase(QStringLiteral("supplierlines"));
    {
        db::Database d;
        AttachDatabase(d, path, target.password());
        auto tx = d.begin();
        // 500 suppliers; orders of 10 lines, a third of the lines settled, some delivered beyond
        // their quantity (negative residual) and some at price 0.
        d.execute(*tx,
                  QStringLiteral("execute block as declare i int = 0; begin while (i < 500) do begin "
                                 "insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F' || lpad(:i, 5, "
                                 "'0'), 'FORNITORE ' || lpad(:i, 5, '0')); i = i + 1; end end"));
        d.execute(
            *tx,
            QStringLiteral(
                "execute block as declare i int = 0; declare c char(15); declare dd date; declare nd "
                "char(32); declare r int; begin while (i < %1) do begin "
                "r = mod(:i, 10) + 1; c = 'F' || lpad(mod(:i / 10, 500), 5, '0'); "
                "dd = dateadd(mod(:i / 10, 700) day to date '2025-01-01'); nd = '' || (:i / 10 + 1); "
                "if (r = 1) then insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                "NS_RIFERIMENTO, VS_RIFERIMENTO) values ('OF', :c, :dd, :nd, 'N', 'NS ' || :nd, 'VS ' || "
                ":nd); "
                "insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                "DATACONSEGNA, CODART, DESCART, UNMISURA, QTA, QTAESE, QTACONS, LIST_NETTO, SCONTO_P1, "
                "SCONTO_P2, SCONTO_P3, IMPORTO) values ('OF', :c, :dd, :nd, :r, iif(mod(:i, 3) = 2, 'S', "
                "'N'), dateadd(mod(:i * 7, 400) day to :dd), 'ART' || lpad(mod(:i * 13, 5000), 5, '0'), "
                "'ARTICOLO ' || mod(:i * 13, 5000), 'PZ', 10 + mod(:i, 7), 0, mod(:i, 12), "
                "iif(mod(:i, 20) = 0, 0, 2.5), 10, 5, 0, iif(mod(:i, 20) = 0, 0, 21.375 + mod(:i, 7) * "
                "2.1375)); i = i + 1; end end")
                .arg(n));
        tx->commit();
        d.detach();
    }
    Settings().SwOrdiniFornitore = true;
    DataModule dm;
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();

    const BacklogAgainstBare whole = CompareBacklogWithBare(
        dm, target, path, QStringLiteral("F"), "open lines with totals vs their bare statement", "list",
        [](OrderBacklogForm* f) {
            f->tickAll();
            f->computeAmount();
            f->computeResidual();
            (void)f->grab();
        },
        runs);

    const double ratio = whole.ratio();
    std::printf("RESULT open supplier lines with totals %.0f ms, bare statement %.0f ms, ratio %.2f (goal <= "
                "1.3): %s\n",
                whole.bestList, whole.bestBare, ratio, ratio <= 1.3 ? "met" : "NOT met");
    std::fflush(stdout);
    dm.DataModuleDestroy();
    return whole.sameRows() ? 0 : 1;
}
