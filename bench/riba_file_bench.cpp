// The bank-receipt file of 10,000 receipts (two schedule rows each, 10,000 customers): the CBI
// writer (its rows read through the data module, grouped, formatted, both files written)
// against reading the same rows by bare SQL on fbclient's object API. Target: within 2x.
// Usage: riba_file_bench [--server] [--smoke] [receipts=10000] [runs=5]
// For farm-bench, which times two whole commands in turns, on a database made once:
//   riba_file_bench --prepare DIR [receipts]
//   farm-bench -- riba_file_bench --write DIR --vs 'riba_file_bench --read DIR'

#include "support/BenchSupport.h"

#include "accounting/RibaFile.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// The filter constants repeat what fill inserts and what writeFile selects (B1, EU, March 2026),
// so a change to one of the three belongs in the other two, or the two sides stop reading the same
// rows. The left join keeps a schedule row whose customer has no FANAC record, while the join on
// FPAGA drops a row whose payment is unknown. The order puts rows of one customer, due date and
// bank next to each other, with N_PROGRESSIVO deciding between equals.
const char* kRows = "select FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.BANCA_ABI_CAB, FSCAD.IMPORTO_ATTIVO, "
                    "FSCAD.N_DOCUMENTO, FANAC.C_CLIFOR, FANAC.RAGIONESOCIALE, FANAC.INDIRIZZO, FANAC.CITTA, "
                    "FANAC.PROVINCIA, FANAC.CAP, FANAC.PARTITA_IVA, FANAC.CODICE_FISCALE "
                    "from FSCAD left join FANAC on FANAC.C_CLIFOR = FSCAD.C_CLIENTE "
                    "join FPAGA on FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO "
                    "where FSCAD.CONTO = 'BANCA' and FSCAD.D_SCADENZA between '2026-03-01' and '2026-03-31' "
                    "and FSCAD.IMPORTO_ATTIVO > 0 and FSCAD.VALUTA = 'EU' and FPAGA.RI_BA = 'S' "
                    "and FSCAD.C_SOTTOCONTO = 'B1' "
                    "order by FSCAD.C_CLIENTE, FSCAD.D_SCADENZA, FSCAD.BANCA_ABI_CAB, FSCAD.N_PROGRESSIVO";

// Fills an existing database with one payment type and, for each receipt, one customer and two
// schedule rows. The commit comes before the return, so connections opened afterwards see the
// rows.
void fill(const QString& path, const QString& password, int receipts) {
    db::Database d;
    AttachDatabase(d, path, password);
    auto tx = d.begin();
    d.execute(*tx, QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) "
                                  "values ('RB30', 'RI.BA. 30 GG', 'S', 1)"));
    // Both rows of a pass share customer, due date and bank, which makes them one receipt. For i =
    // 7 the customer is C000007, the date 2026-03-08 and the amounts 107 (document F7) and 0.5
    // (G7), 107.5 together. mod(:i, 31) adds 0 to 30 days, so no date leaves March, and both
    // amounts are above zero, so kRows drops neither row. The six-digit code stays unique up to
    // 1,000,000 receipts; beyond that lpad would cut it.
    d.execute(*tx, QStringLiteral(
                       "execute block as declare i int = 0; begin while (i < %1) do begin "
                       "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, "
                       "PARTITA_IVA) values ('C' || lpad(:i, 6, '0'), 'CLIENTE ' || :i || ' SRL', "
                       "'VIA ROMA ' || :i, '20100', 'MILANO', 'MI', lpad(:i, 11, '0')); "
                       "insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, C_CLIENTE, "
                       "N_DOCUMENTO, IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, VALUTA, BANCA_ABI_CAB) "
                       "values (gen_id(GEN_FSCAD, 1), 'BANCA', 'B1', dateadd(mod(:i, 31) day to date "
                       "'2026-03-01'), 'C' || lpad(:i, 6, '0'), 'F' || :i, 100 + mod(:i, 900), 0, "
                       "'RB30', 'EU', '0306901600'); "
                       "insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, C_CLIENTE, "
                       "N_DOCUMENTO, IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, VALUTA, BANCA_ABI_CAB) "
                       "values (gen_id(GEN_FSCAD, 1), 'BANCA', 'B1', dateadd(mod(:i, 31) day to date "
                       "'2026-03-01'), 'C' || lpad(:i, 6, '0'), 'G' || :i, 0.5, 0, 'RB30', 'EU', "
                       "'0306901600'); i = i + 1; end end")
                       .arg(receipts));
    tx->commit();
}

// Constant header data for the writer. The dates are fixed at 1 March 2026 instead of taken from
// the clock, so the input is the same whatever day the benchmark runs.
RibaPresentation presentation() {
    RibaPresentation p;
    p.abi = QStringLiteral("03069");
    p.cab = QStringLiteral("01600");
    p.conto = QStringLiteral("000012345678");
    p.sia = QStringLiteral("A1B2C");
    p.sinonimo = QStringLiteral("BENCH");
    p.supporto = QStringLiteral("RB010326");
    p.sinonimoBanca = QStringLiteral("B1");
    p.creationDate = QStringLiteral("010326");
    p.firmName = QStringLiteral("OFFICINE MECCANICHE DI PROVA SRL");
    p.today = QDate(2026, 3, 1);
    return p;
}

// The writer through the data module; the receipts written.
int writeFile(DataModule& dm, const QString& folder) {
    // The company currency is state kept outside this function. It is set before the writer is
    // called, to the same EU that the schedule rows and the selection carry.
    CompanyCurrency().ValutaDitta = QStringLiteral("EU");
    CompanyCurrency().CurrencyInitialised = true;
    const RibaSelection s{QStringLiteral("B1"), QString(), QDate(2026, 3, 1), QDate(2026, 3, 31),
                          QStringLiteral("EU")};
    const RibaWriteResult r = WriteRibaCBI(dm, s, presentation(), folder + QStringLiteral("/B1RB010326.txt"),
                                           folder + QStringLiteral("/B1RB010326D.txt"));
    if (!r.ok) std::fprintf(stderr, "writer: %s\n", qPrintable(r.error));
    return r.receipts;
}

// The same rows by bare SQL, fetched whole; the rows read.
int readBare(Bare& bare) {
    ITransaction* tr = bare.begin(true);
    // Length 0 tells Firebird that the statement ends at its null character, and 3 is the SQL
    // dialect. The prefetch flag brings the metadata along with the prepare, so asking for the
    // output format needs no further round trip.
    IStatement* st = bare.att->prepare(&bare.status, tr, 0, kRows, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* out = st->getOutputMetadata(&bare.status);
    // One buffer of a whole row's length takes each fetch in turn, overwriting the row before. No
    // column is decoded, so this side costs the query and the fetch alone.
    std::vector<unsigned char> buf(out->getMessageLength(&bare.status));
    IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
    int rows = 0;
    while (rs->fetchNext(&bare.status, buf.data()) == IStatus::RESULT_OK)
        ++rows;
    // The cursor goes before its statement, and both before the transaction they ran in. On
    // success close, free and commit also release their objects, so only the metadata needs a
    // release of its own.
    rs->close(&bare.status);
    out->release();
    st->free(&bare.status);
    tr->commit(&bare.status);
    return rows;
}

// The one place that names the database inside DIR, so that --prepare, --write and --read, run as
// separate processes, agree on it.
QString dbIn(const QString& folder) {
    return folder + QStringLiteral("/riba.fdb");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    const QStringList args = app.arguments().mid(1);

    // The farm-bench sides, on a database made once by --prepare.
    // The options of the timed run (--server, --smoke) are not modes.
    if (args.size() >= 2 && args.at(0).startsWith(QStringLiteral("--")) &&
        !QStringList{QStringLiteral("--server"), QStringLiteral("--smoke")}.contains(args.at(0))) {
        const QString mode = args.at(0);
        // Made absolute because the path is stored in the ini file, where it must still hold when
        // a later command starts from another directory.
        const QString folder = QDir(args.at(1)).absolutePath();
        if (mode == QStringLiteral("--prepare")) {
            Target target({});
            const QString made = target.freshDatabase(QStringLiteral("riba"));
            QDir().mkpath(folder);
            // QFile::copy does not overwrite, so a database left by an earlier --prepare has to go
            // first. The rows are then put into the copy, not into the one Target made.
            QFile::remove(dbIn(folder));
            QFile::copy(made, dbIn(folder));
            fill(dbIn(folder), QString(), args.size() > 2 ? args.at(2).toInt() : 10000);
            // Creates program as well as IBDB below it; without that folder the ini file could not
            // be opened. It lies beside the program path that --write hands to the data module.
            QDir(folder).mkpath(QStringLiteral("program/IBDB"));
            QFile ini(folder + QStringLiteral("/program/qquarvo.ini"));
            ini.open(QIODevice::WriteOnly);
            ini.write(QStringLiteral("SERVERPATH=%1\r\n").arg(dbIn(folder)).toUtf8());
            return 0;
        }
        if (mode == QStringLiteral("--write")) {
            DataModule dm;
            dm.DataModuleCreate(folder + QStringLiteral("/program/quarvo"), {});
            dm.DB1();
            const int n = writeFile(dm, folder);
            dm.DataModuleDestroy();
            // Succeeds only if at least one receipt was written, so a run that found no rows is
            // not taken for a fast one. --read applies the same rule to its rows.
            return n > 0 ? 0 : 1;
        }
        if (mode == QStringLiteral("--read")) {
            Bare bare(dbIn(folder), QString());
            return readBare(bare) > 0 ? 0 : 1;
        }
        std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
        return 2;
    }

    Target target(args);
    const int receipts = target.size(0, 10000, 100);
    const int runs = target.size(1, 5, 1);
    std::printf("Bank-receipt file on %s: %d receipts of two rows\n", qPrintable(target.name()), receipts);
    const QString path = target.freshDatabase(QStringLiteral("riba"));
    // Filled and committed before the data module and the bare connection are opened on it.
    fill(path, target.password(), receipts);
    const QString folder = target.programFolderFor(path);
    DataModule dm;
    dm.DataModuleCreate(folder + QStringLiteral("quarvo"), {});
    dm.DB1();
    // The data module is already open, so connecting is not part of this time, unlike in --write,
    // where the whole command is timed. The count is printed after the clock stops.
    auto writer = [&]() -> double {
        int n = 0;
        const double ms = timeMs([&] { n = writeFile(dm, folder); });
        std::printf("    writer: %d receipts\n", n);
        return ms;
    };
    Bare bare(path, target.password());
    // The count is a check on the writer's: 10,000 receipts should show 20,000 rows here.
    auto bareRead = [&]() -> double {
        int n = 0;
        const double ms = timeMs([&] { n = readBare(bare); });
        std::printf("    bare read: %d rows\n", n);
        return ms;
    };
    compare("RiBa CBI file vs bare read of its rows", "writer", writer, "bare", bareRead, runs);
    // Only after compare, since the writer uses the data module in every run.
    dm.DataModuleDestroy();
    return 0;
}
