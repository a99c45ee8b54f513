// The conversion of one invoice as the operator starts it from "Fatture elettroniche": the run of
// one document (its XML built, written, checked against the schema and made durable, its register
// row, the log), on a machine whose disk other programs keep busy (a writer thread of this
// process stands for them: it writes without pause and never flushes, as a build does). Timed
// against the bare work the run cannot avoid: writing the same file and flushing it to disk.
// The first run of the process reads the schema too; the later runs show the cost of one more.
// Goal: the conversion under 1 s (OVER when the median run is above). `--smoke`: one short run on
// a small month with the disk little busy, only to show it still works.
// Usage: einvoice_one_bench [--server] [--smoke] [busy MB written by the other programs per
// second=200] [runs=3] [delivery notes of the month=3000]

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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// What the firm entered before: its data, the invoice type, the rate, a customer with his
// e-invoice address, one issued invoice of three lines, dated today, and `others` delivery notes
// of the month.
bool seed(DataModule& dm, int others) {
    QString err = dm.BeginDbTransaction();
    const auto exec = [&](const QString& sql) {
        if (err.isEmpty()) err = dm.ExecSql(L("seed"), sql);
    };
    // The firm, the invoice type, the rate and a customer with his e-invoice address.
    SeedInvoicingParties(exec);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    exec(L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, BOLLI, "
           "NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, TOT_IMPONIBILE, TOT_DOCUMENTO) values "
           "('FTI', 'C1', 'S', '") +
         today + L("', '1', 'EU', 0, 0, 'N', 0, 0, 0, 1, 300, 366)"));
    for (int j = 1; j <= 3; ++j)
        exec(L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
               "CODART, "
               "DESCART, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('FTI', 'C1', 'S', '") +
             today + L("', '1', ") + QString::number(j) +
             L(", 'ART', 'ARTICOLO', 'PZ', 10, 10, 100, 22, '22')"));
    // The rest of the month: delivery notes of ten lines each, which no run converts.
    exec(L("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, CF) values ('BOL', 'DDT', 'BOL', 'C')"));
    exec(QStringLiteral(
             "execute block as declare i int = 1; declare j int; begin while (i <= %1) do begin "
             "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
             "BOLLI, NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA, RIF_REGF, TOT_IMPONIBILE, "
             "TOT_DOCUMENTO) values ('BOL', 'C1', 'S', dateadd(-mod(:i, 28) day to date '%2'), :i, 'EU', 0, "
             "0, 'N', 0, 0, 0, 0, 1000, 1220); j = 1; while (j <= 10) do begin insert into FDETS (TIPO, "
             "C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, DESCART, UNMISURA, QTA, "
             "LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('BOL', 'C1', 'S', dateadd(-mod(:i, 28) day to date "
             "'%2'), :i, :j, 'ART' || :j, 'ARTICOLO ' || :j, 'PZ', 10, 10, 100, 22, '22'); j = j + 1; end "
             "i = i + 1; end end")
             .arg(others)
             .arg(today));
    if (err.isEmpty())
        err = dm.CommitDbTransaction();
    else
        dm.RollbackDbTransaction();
    if (!err.isEmpty()) std::printf("seeding failed: %s\n", qPrintable(err));
    return err.isEmpty();
}

// The other programs of a busy machine: they write new files into the same file system without
// pause (a build's objects and binaries) and leave the flushing to the system, so that the disk
// always has seconds of their writing still to do.
class BusyDisk {
public:
    BusyDisk(const QString& folder, int mbPerSecond) {
        if (mbPerSecond <= 0) return;
        thread_ = std::thread([this, folder, mbPerSecond] {
            constexpr int Files = 30;
            const std::vector<char> chunk(1 << 20, 'x');
            for (int n = 0; !stop_; n = (n + 1) % Files) {
                const auto start = std::chrono::steady_clock::now();
                const QByteArray path = QFile::encodeName(folder + L("/busy-") + QString::number(n));
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                for (int i = 0; i < mbPerSecond / 10 && fd >= 0 && !stop_; ++i)
                    if (::write(fd, chunk.data(), chunk.size()) < 0) break;
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_until(start + std::chrono::milliseconds(100));
            }
            for (int n = 0; n < Files; ++n)
                ::unlink(QFile::encodeName(folder + L("/busy-") + QString::number(n)).constData());
        });
    }
    ~BusyDisk() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int busy = target.size(0, 200, 20);
    const int runs = target.size(1, 3, 1);
    const int others = target.size(2, 3000, 100);
    // The other programs' writing has seconds to pile up before the conversion starts.
    const auto settle = std::chrono::milliseconds(target.smoke() ? 200 : 3000);
    std::printf("e-invoice run of one invoice among %d delivery notes of the month on %s, other programs "
                "writing %d MB/s\n",
                others, qPrintable(target.name()), busy);

    QByteArray written;
    QString folder;
    int run = 0;
    std::vector<double> runMs;
    auto one = [&]() -> double {
        const QString path = target.freshDatabase(L("einv-one"));
        const QString programFolder = target.programFolderFor(path);
        folder = programFolder;
        {
            DataModule dm;
            dm.DataModuleCreate(programFolder + L("quarvo"), {});
            dm.DB1();
            if (!seed(dm, others)) return 0;
            dm.DataModuleDestroy();
        }
        DataModule dm;
        dm.DataModuleCreate(programFolder + L("quarvo"), {});
        dm.DB1();
        (void)LoadEInvoiceSettings(dm);
        QDir(Settings().ProgramFolder + L("FATTURE_FE_OUT")).removeRecursively();
        // What the form asks before the operator can start: the anomalies and the pending list.
        const double listMs = timeMs([&] {
            (void)CountEInvoiceAnomalies(dm, EInvoiceBatchPeriod(QDate::currentDate()));
            (void)PendingEInvoices(dm, EInvoiceBatchPeriod(QDate::currentDate()));
        });
        std::printf("    the form's lists: %.0f ms\n", listMs);
        EInvoiceBatchResult r;
        double ms = 0;
        {
            BusyDisk disk(programFolder, busy);
            std::this_thread::sleep_for(settle);
            ms = timeMs([&] {
                r = RunEInvoiceBatch(dm, EInvoiceBatchPeriod(QDate::currentDate()),
                                     [](const QString&) { return true; });
            });
        }
        const QDir out(Settings().ProgramFolder + L("FATTURE_FE_OUT"));
        const QStringList files = out.entryList({L("*.xml")}, QDir::Files);
        if (!files.isEmpty()) {
            QFile f(out.filePath(files.first()));
            if (f.open(QIODevice::ReadOnly)) written = f.readAll();
        }
        ++run;
        std::printf("    run %d%s: %d correct of %d%s\n", run, run == 1 ? " (reads the schema)" : "",
                    r.correct, r.processed, r.failed ? " (FAILED)" : "");
        dm.DataModuleDestroy();
        runMs.push_back(ms);
        return ms;
    };

    // The same file written and flushed to disk, with the other programs as busy.
    auto bare = [&]() -> double {
        if (written.isEmpty() || folder.isEmpty()) return 0;
        BusyDisk disk(folder, busy);
        std::this_thread::sleep_for(settle);
        const QByteArray path = QFile::encodeName(folder + L("bare.xml"));
        const double ms = timeMs([&] {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) return;
            if (::write(fd, written.constData(), static_cast<size_t>(written.size())) < 0)
                std::printf("    bare write failed\n");
            ::fsync(fd);
            ::close(fd);
        });
        ::unlink(path.constData());
        return ms;
    };

    compare("one invoice converted vs its file written and flushed", "run", one, "bare", bare, runs);
    if (runMs.empty()) return 1;
    std::sort(runMs.begin(), runMs.end());
    const double median = runMs[runMs.size() / 2];
    constexpr double goal = 1000;
    std::printf("one invoice converted: best %.0f ms, median %.0f ms (%zu runs), goal %.0f ms: %s\n",
                runMs.front(), median, runMs.size(), goal, median <= goal ? "ok" : "OVER");
    return 0;
}
