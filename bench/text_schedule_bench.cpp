// The text-mode payment schedule of 50,000 rows (1,000 customers) written to a file: the list
// (its rows read through the data module, laid out in pages, running totals, written to the
// text printer) against reading the same rows by bare SQL on fbclient's object API. Target:
// within 2x.
// Usage: text_schedule_bench [--server] [--smoke] [rows=50000] [runs=5]

#include "support/BenchSupport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "output/AccountingTextLists.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <vector>

using namespace quarvo;
using namespace quarvo::bench;
using namespace Firebird;

namespace {

// The list and the bare cursor share this text. Both bounds of between are included, and the
// seeded dates run from 2026-01-01 to 2026-12-31 (offsets 0 to 364), so every seeded row is
// selected.
const char* kRows = "select * from FSCAD where D_SCADENZA between '2026-01-01' and '2026-12-31' "
                    "order by D_SCADENZA, CONTO, C_SOTTOCONTO, N_PROGRESSIVO";

void fill(const QString& path, const QString& password, int rows) {
    db::Database d;
    AttachDatabase(d, path, password);
    auto tx = d.begin();
    // The number of customers stays at 1000 whatever the number of rows, because the schedule rows
    // below take their customer code modulo 1000.
    d.execute(*tx,
              QStringLiteral("execute block as declare i int = 0; begin while (i < 1000) do begin "
                             "insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C' || lpad(:i, 6, '0'), "
                             "'CLIENTE ' || :i || ' SRL'); i = i + 1; end end"));
    // Everything follows from i. For i = 1234 the customer is C000234, the due date is 139 days
    // after 2026-01-01 (2026-05-20), IMPORTO_ATTIVO is 100 + 334 = 434 and IMPORTO_PASSIVO is 2.
    d.execute(*tx,
              QStringLiteral(
                  "execute block as declare i int = 0; begin while (i < %1) do begin "
                  "insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, "
                  "DESCRIZIONE1, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
                  "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, VALUTA) values (gen_id(GEN_FSCAD, 1), "
                  "'BANCA', '01', dateadd(mod(:i, 365) day to date '2026-01-01'), date '2026-01-01', "
                  "'RATA ' || :i, 'C' || lpad(mod(:i, 1000), 6, '0'), ' ', 'F' || :i, date '2026-01-01', "
                  "100 + mod(:i, 900), 100 + mod(:i, 900), mod(:i, 7), 'RB30', 'EU'); i = i + 1; end end")
                  .arg(rows));
    tx->commit();
}

// Fetches every row but decodes no column, so the time is that of preparing, opening and fetching
// alone.
int readBare(Bare& bare) {
    ITransaction* tr = bare.begin(true);
    IStatement* st = bare.att->prepare(&bare.status, tr, 0, kRows, 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* out = st->getOutputMetadata(&bare.status);
    // Room for one row, sized by the metadata the cursor is opened with; each fetch overwrites it.
    std::vector<unsigned char> buf(out->getMessageLength(&bare.status));
    IResultSet* rs = st->openCursor(&bare.status, tr, nullptr, nullptr, out, 0);
    int rows = 0;
    while (rs->fetchNext(&bare.status, buf.data()) == IStatus::RESULT_OK)
        ++rows;
    rs->close(&bare.status);
    out->release();
    st->free(&bare.status);
    tr->commit(&bare.status);
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int rows = target.size(0, 50000, 500);
    const int runs = target.size(1, 5, 1);
    std::printf("Text-mode schedule on %s: %d rows\n", qPrintable(target.name()), rows);
    const QString path = target.freshDatabase(QStringLiteral("textschedule"));
    fill(path, target.password(), rows);
    // File names are appended to this folder as they are, so it has to end in a separator.
    const QString folder = target.programFolderFor(path);
    DataModule dm;
    dm.DataModuleCreate(folder + QStringLiteral("quarvo"), {});
    dm.DB1();
    // The currency state is filled in by hand, with the same code, EU, that the seeded rows carry.
    CompanyCurrency().ValutaDitta = QStringLiteral("EU");
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
    // The text printer is a plain file path here, which lets the size of the output be read back
    // after each run.
    Settings().TextPrinter = folder + QStringLiteral("scadenzario.txt");
    db::SqlFragment query;
    query.add(QString::fromLatin1(kRows));
    auto list = [&]() -> double {
        QString error;
        const double ms = timeMs([&] {
            // The dates repeat the bounds written in kRows; a change of period has to be made in
            // both places.
            error = PrintScheduleTextList(dm, query, Decimal(), QDate(2026, 1, 1), QDate(2026, 12, 31));
        });
        if (!error.isEmpty()) std::fprintf(stderr, "list: %s\n", qPrintable(error));
        std::printf("    text list: %lld bytes\n",
                    static_cast<long long>(QFile(Settings().TextPrinter).size()));
        return ms;
    };
    // Connected once, before the runs, so the bare side's time holds no attaching.
    Bare bare(path, target.password());
    auto bareRead = [&]() -> double {
        int n = 0;
        const double ms = timeMs([&] { n = readBare(bare); });
        std::printf("    bare read: %d rows\n", n);
        return ms;
    };
    compare("Text-mode schedule vs bare read of its rows", "list", list, "bare", bareRead, runs);
    dm.DataModuleDestroy();
    return 0;
}
