// The e-invoice batch on 1,000 invoices of 10 lines each (one run: selection, VAT tables rebuilt,
// XML built, validated by the writer and saved, register rows, log) against reading the same
// heads and lines by a bare object-API cursor. Target: within 3x. Prints the files written and
// the peak memory after each run, which stays flat from one run to the next.
// Usage: einvoice_batch_bench [--server] [--smoke] [invoices=1000] [runs=3]
// With QUARVO_BENCH_KEEP set to a folder, the files of the last run are copied there (to compare
// the files of two builds byte by byte).

#include "support/BenchSupport.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "einvoice/EInvoiceBatch.h"
#include "einvoice/EInvoiceConfig.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

constexpr int LinesPerInvoice = 10;

// CPU time of the process (its threads and the embedded engine's): on a machine shared with other
// work it varies far less than the elapsed time.
double cpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// What the firm entered before: its data, the invoice type, the rate, a customer with his
// e-invoice address; then `invoices` issued invoices of ten lines each, dated today.
bool seed(DataModule& dm, int invoices) {
    QString err = dm.BeginDbTransaction();
    const auto exec = [&](const QString& sql) {
        if (err.isEmpty()) err = dm.ExecSql(L("seed"), sql);
    };
    // The firm, the invoice type, the rate and a customer with his e-invoice address.
    SeedInvoicingParties(exec);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    exec(QStringLiteral(
             "execute block as declare i int = 1; declare j int; begin while (i <= %1) do begin "
             "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
             "BOLLI, NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, TOT_IMPONIBILE, "
             "TOT_DOCUMENTO) values ('FTI', 'C1', 'S', '%2', :i, 'EU', 0, 0, 'N', 0, 0, 0, 1, 1000, "
             "1220); j = 1; while (j <= %3) do begin insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, "
             "D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, DESCART, UNMISURA, QTA, LIST_NETTO, "
             "IMPORTO, IVA, COD_IVA) values ('FTI', 'C1', 'S', '%2', :i, :j, 'ART' || :j, 'ARTICOLO ' "
             "|| :j, 'PZ', 10, 10, 100, 22, '22'); j = j + 1; end i = i + 1; end end")
             .arg(invoices)
             .arg(today)
             .arg(LinesPerInvoice));
    if (err.isEmpty())
        err = dm.CommitDbTransaction();
    else
        dm.RollbackDbTransaction();
    if (!err.isEmpty()) std::printf("seeding failed: %s\n", qPrintable(err));
    return err.isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int invoices = target.size(0, 1000, 10);
    const int runs = target.size(1, 3, 1);
    std::printf("e-invoice batch of %d invoices of %d lines on %s\n", invoices, LinesPerInvoice,
                qPrintable(target.name()));

    std::vector<QString> paths;
    double bestCpu[2] = {0, 0};
    const auto keepCpu = [&](int side, double ms) {
        if (bestCpu[side] == 0 || ms < bestCpu[side]) bestCpu[side] = ms;
        return ms;
    };
    auto prepare = [&](const char* name) {
        const QString path = target.freshDatabase(QLatin1String(name));
        DataModule dm;
        dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
        dm.DB1();
        const bool ok = seed(dm, invoices);
        dm.DataModuleDestroy();
        return ok ? path : QString();
    };

    auto batch = [&]() -> double {
        const QString path = prepare("einv-batch");
        if (path.isEmpty()) return 0;
        DataModule dm;
        dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
        dm.DB1();
        (void)LoadEInvoiceSettings(dm);
        EInvoiceBatchResult r;
        const double cpu = cpuMs();
        const double ms = timeMs([&] {
            r = RunEInvoiceBatch(dm, EInvoiceBatchPeriod(QDate::currentDate()),
                                 [](const QString&) { return true; });
        });
        const double cpuUsed = cpuMs() - cpu;
        const QDir out(Settings().ProgramFolder + L("FATTURE_FE_OUT"));
        const QStringList written = out.entryList(QDir::Files);
        const auto files = written.size();
        if (const QString keep = qEnvironmentVariable("QUARVO_BENCH_KEEP"); !keep.isEmpty()) {
            QDir(keep).removeRecursively();
            QDir().mkpath(keep);
            for (const QString& f : written)
                QFile::copy(out.filePath(f), QDir(keep).filePath(f));
        }
        std::printf("    batch: %d correct of %d, %lld files, cpu %.0f ms, peak memory %ld kB%s\n", r.correct,
                    r.processed, static_cast<long long>(files), keepCpu(0, cpuUsed), peakKb(),
                    r.failed ? " (FAILED)" : "");
        dm.DataModuleDestroy();
        return ms;
    };

    auto bare = [&]() -> double {
        const QString path = prepare("einv-bare");
        if (path.isEmpty()) return 0;
        Bare b(path, target.password());
        long rows = 0;
        const double cpu = cpuMs();
        const double ms = timeMs([&] {
            ITransaction* tr = b.begin(true);
            for (const char* sql :
                 {"select * from FTESS where TIPO = 'FTI' order by D_DOCUMENTO, N_DOCUMENTO",
                  "select * from FDETS where TIPO = 'FTI' order by N_DOCUMENTO, PROGRESSIVO"}) {
                IStatement* st =
                    b.att->prepare(&b.status, tr, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
                IMessageMetadata* out = st->getOutputMetadata(&b.status);
                std::vector<unsigned char> buf(out->getMessageLength(&b.status));
                IResultSet* rs = st->openCursor(&b.status, tr, nullptr, nullptr, out, 0);
                while (rs->fetchNext(&b.status, buf.data()) == IStatus::RESULT_OK)
                    ++rows;
                rs->close(&b.status);
                out->release();
                st->free(&b.status);
            }
            tr->commit(&b.status);
        });
        const double cpuUsed = cpuMs() - cpu;
        std::printf("    bare cursor: %ld rows read, cpu %.0f ms\n", rows, keepCpu(1, cpuUsed));
        return ms;
    };

    compare("e-invoice batch vs bare read of its rows", "batch", batch, "bare", bare, runs);
    std::printf("  best cpu: batch %.0f ms, bare %.0f ms, ratio %.2f\n", bestCpu[0], bestCpu[1],
                bestCpu[0] / bestCpu[1]);
    return 0;
}
