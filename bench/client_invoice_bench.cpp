// The invoices of the client delivery notes of a returned load (one invoice per open note: the
// number, the head from the note's head, a reference line and the note's lines, the note and its
// lines closed, the link marked, the totals, all in one transaction), against the same rows
// written by bare SQL statements in one transaction. Goals: the run within 3x of the bare SQL,
// and its memory flat from the 50th invoice to the last (measured, as the summary invoice
// benchmark does, on a database whose page cache is smaller than the database).
// Usage: client_invoice_bench [--server] [--smoke] [notes=500] [lines=10] [runs=3]

#include "support/BenchSupport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"
#include "documents/TransitGoodsImport.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <malloc.h>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// Reads the literal as Latin-1, one byte a character, so text passed through it must stay within
// that set.
QString L(const char* text) {
    return QString::fromLatin1(text);
}

const QDate LoadDate(2024, 5, 10);
// Every note has this date, and the bare side dates its invoices with it too. The bare reference
// line spells it out as 18/05/2024, so both must change together.
const QDate NoteDate(2024, 5, 18);
// Names the load to be invoiced. The seeded FTRANSIM links and the bare query repeat EFT, F2 and
// FT 7 as literals; if they differ from this key, the two sides no longer work on the same notes.
// LoadDate has to stand above it, since these constants are set in the order they are written.
const LoadingKey Load{L("EFT"), L("F2"), L("FT 7"), LoadDate};

// Padding to four digits (customer(7) is C0007) makes the order by code the same as the order by
// number for up to 10,000 clients.
QString customer(int i) {
    return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Finds the line of the form "VmRSS:   12345 kB", drops the six characters of the label and takes
// the first word. Returns 0 when the file can't be opened or has no such line.
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Counts what malloc has handed out and not had back. RSS can stay high after memory is freed, so
// this figure tells a real build-up from pages the allocator merely keeps.
double heapKb() {
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

// Two samples of one run, the first at the 50th invoice, when start-up costs and first-use caches
// are mostly past. With fewer than 50 invoices the first sample stays 0.
struct Memory {
    long at50 = 0;
    long atEnd = 0;
    double heapAt50 = 0;
    double heapAtEnd = 0;
    void take(int done, int last) {
        if (done == 50) {
            at50 = rssKb();
            heapAt50 = heapKb();
        }
        // A separate test, not an else, so that a run of exactly 50 invoices fills both samples.
        if (done == last) {
            atEnd = rssKb();
            heapAtEnd = heapKb();
        }
    }
};

// The starter types of returned goods, the articles, and the open client notes of the load with
// their links, as the delivery-note run leaves them.
void seed(DataModule& dm, int notes, int lines) {
    db::Database& db = dm.DB1();
    auto tx = db.begin();
    // Sets the invoice counter to 0 even if the row exists, so numbering starts from the same
    // point in every database.
    db.execute(*tx,
               L("update or insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values "
                 "('FATTURE', ' ', 0, 0) matching (ND_CODICE)"));
    // The invoice type FCL, tied through NUME to the FATTURE counter set above.
    db.execute(
        *tx,
        L("update or insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, TIPOFORM, CF, MOVISCAD, "
          "MOVIMAG, DOCUMENTATO, DOCUMENTA, REPORT, TIPOSTAMPA, NUME, FATTURA, CLAVORO) values ('FCL', "
          "'FATTURA C/LAVORO A CLIENTE', 'FV', 'FAT', 'FAT', 'C', '+', 'N', 'S', 'UCL', 'FAT', 'P', "
          "'FATTURE', 'S', 'S') matching (CODICE)"));
    // Codes run from ART0 to ART(lines - 1) without padding; the note lines below build the same
    // codes from l - 1.
    for (int a = 0; a < lines; ++a)
        db.execute(
            *tx,
            L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMTEC, COD_IVA, PZ_IMPONIBILE) values "
              "(?, 'ARTICOLO', 'C', 'PZ', 'A22', 2)"),
            {QStringLiteral("ART%1").arg(a)});
    const int customers = notes; // one note per client and load
    for (int c = 0; c < customers; ++c)
        db.execute(*tx, L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values (?, ?, 'N')"),
                   {customer(c), QStringLiteral("CLIENTE ") + customer(c)});
    for (int n = 0; n < notes; ++n) {
        // With as many customers as notes, the modulo gives every note its own client. A smaller
        // customers would spread several notes over each.
        const QString cust = customer(n % customers);
        const QString number = QString::number(n + 1);
        db.execute(*tx,
                   L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, NAZIONALITA, "
                     "VALUTA) values ('UCL', ?, 'N', ?, ?, 'N', 'EU')"),
                   {cust, NoteDate, number});
        // Line numbers start at 1 and articles at 0. Each line is 10 pieces at 2, so 20; a note of
        // 10 lines comes to 200 net and, at 22 per cent, 244 gross.
        for (int l = 1; l <= lines; ++l)
            db.execute(
                *tx,
                L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                  "CODART, DESCART, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA, CDC, "
                  "CONTROPARTITA, BP_AGENTE1) values ('UCL', ?, 'N', ?, ?, ?, ?, 'ARTICOLO', 'PZ', 10, 2, "
                  "20, 22, 'A22', 0, 0, 0)"),
                {cust, NoteDate, number, l, QStringLiteral("ART%1").arg(l - 1)});
        // The link from load to note, still open (N). Its key must agree with the note's head and
        // its load with the constant Load.
        db.execute(*tx,
                   L("insert into FTRANSIM (C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, TIPOCAR, "
                     "C_FORNITORE, D_CARICO, N_CARICO) values (?, 'UCL', ?, ?, 'N', 'EFT', 'F2', ?, 'FT 7')"),
                   {cust, NoteDate, number, LoadDate});
    }
    tx->commit();
}

// The order matters: Firebird applies a database's page buffers when it is next opened, so they
// are set before the DataModule connects. A pageBuffers of 0 leaves the database's own setting.
void seededDatabase(Target& target, const QString& name, DataModule& dm, int notes, int lines,
                    int pageBuffers) {
    const QString path = target.freshDatabase(name);
    if (pageBuffers > 0) SetPageBuffers(path, target.password(), pageBuffers);
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    seed(dm, notes, lines);
}

// The statement must name its result N. No row at all gives -1, which can't be mistaken for a
// count of 0.
qint64 count(DataModule& dm, const char* sql) {
    const auto row = dm.ReadOne(L(sql));
    return row ? row->integer(L("N")) : -1;
}

// Spreads the growth over the invoices after the 50th: for 500 invoices it divides by 450. At 50
// or fewer there is nothing to divide by and the growth prints as 0.
void printMemory(const char* side, const Memory& m, int invoices) {
    const int after = invoices - 50;
    std::printf(
        "    %s: RSS at the 50th invoice %ld kB, at the last (%d) %ld kB, growth %.2f kB per invoice; "
        "heap in use %.0f kB and %.0f kB, growth %.3f kB per invoice\n",
        side, m.at50, invoices, m.atEnd, after > 0 ? double(m.atEnd - m.at50) / after : 0.0, m.heapAt50,
        m.heapAtEnd, after > 0 ? (m.heapAtEnd - m.heapAt50) / after : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin as it is built. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int notes = target.size(0, 500, 60);
    const int lines = target.size(1, 10, 3);
    const int runs = target.size(2, 3, 1);
    std::printf("client invoices of %d delivery notes of %d lines on %s\n", notes, lines,
                qPrintable(target.name()));
    // Filled in by hand once, before either side runs; EU is the currency the seed writes on every
    // note.
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().UnitDecimals = 5;
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;

    // Each call works on a newly seeded database, since invoicing closes the notes and a second
    // pass would find none open. Seeding stays outside the clock.
    auto run = [&](int pageBuffers, Memory& mem) -> double {
        DataModule dm;
        seededDatabase(target, QStringLiteral("fcl"), dm, notes, lines, pageBuffers);
        TransitImportPrompts prompts;
        int done = 0;
        // Stands in for the invoice editor: it answers Saved at once and uses the call to count
        // invoices and take the memory samples. The counter is compared with notes, as each note
        // gives one invoice.
        prompts.editInvoice = [&](const QString&, const QString&, const QString&, const QDate&) {
            mem.take(++done, notes);
            return EditOutcome::Saved;
        };
        TransitGoodsImport r(dm, prompts);
        bool ok = false;
        const double ms = timeMs([&] { ok = r.GenerateClientInvoices(Load); });
        // A run that failed early would otherwise pass for a fast one. The exception carries the
        // messages shown and ends the program with exit code 1.
        if (!ok) throw std::runtime_error(Messages::shownTexts().join(L(" // ")).toStdString());
        std::printf("    run: %lld invoices, %lld lines\n",
                    static_cast<long long>(count(dm, "select count(*) as N from FTESS where TIPO = 'FCL'")),
                    static_cast<long long>(count(dm, "select count(*) as N from FDETS where TIPO = 'FCL'")));
        dm.DataModuleDestroy();
        return ms;
    };

    // The yardstick: the same invoices by plain statements. Its memory samples show how much
    // growth comes from the database layer itself.
    auto bare = [&](int pageBuffers, Memory& mem) -> double {
        DataModule dm;
        seededDatabase(target, QStringLiteral("fcl-bare"), dm, notes, lines, pageBuffers);
        db::Database& db = dm.DB1();
        const double ms = timeMs([&] {
            auto tx = db.begin();
            int done = 0;
            // The order fixes which note gets which number: with the counter at 0, client C0000
            // gets invoice 1, C0001 invoice 2 and so on.
            for (const db::Row& link :
                 db.query(*tx,
                          L("select C_CLIENTE, TIPO, D_DOCUMENTO, N_DOCUMENTO from FTRANSIM where TIPOCAR = "
                            "'EFT' and C_FORNITORE = 'F2' and D_CARICO = ? and N_CARICO = 'FT 7' and "
                            "DOCUMENTATA = 'N' order by C_CLIENTE, D_DOCUMENTO, N_DOCUMENTO"),
                          {LoadDate})) {
                const QString cust = link.text(L("C_CLIENTE")).trimmed();
                const QString note = link.text(L("N_DOCUMENTO")).trimmed();
                db::Row num;
                // Raises the counter and reads it back in one statement. The row stays locked
                // until the commit, so no other transaction can draw the same number, and a
                // rollback would give the numbers back.
                db.execute(
                    *tx,
                    L("update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = 'FATTURE' "
                      "returning ND_PROGRESSIVO"),
                    {}, &num);
                const QString number = QString::number(num.integer(L("ND_PROGRESSIVO")));
                // Dereferenced below without a test, which holds because the seed writes a head
                // for every link.
                const auto head = db.queryOne(*tx,
                                              L("select * from FTESS where TIPO = 'UCL' and C_CLIFOR = ? and "
                                                "DOCUMENTATA = 'N' and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                                              {cust, NoteDate, note});
                db.execute(*tx,
                           L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                             "NAZIONALITA, "
                             "VALUTA, TRANSNUM, NOTA1, NOTA2) values ('FCL', ?, 'S', ?, ?, ?, ?, ?, "
                             "'FATTURA C/LAVORO A CLIENTE', 'CONTRIBUTO CONAI ASSOLTO OVE DOVUTO')"),
                           {cust, NoteDate, number, head->value(L("NAZIONALITA")), head->value(L("VALUTA")),
                            number});
                const QString ref = QStringLiteral(" Rif. Ddt N.") + note + QStringLiteral(" del 18/05/2024");
                db.execute(*tx,
                           L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                             "PROGRESSIVO, "
                             "DESCART, DESCR_ESTESA, QTA, LIST_NETTO, IMPORTO, IVA, TRANSNUM) values ('FCL', "
                             "?, 'S', "
                             "?, ?, 1, ?, ?, 0, 0, 0, 0, ?)"),
                           {cust, NoteDate, number, ref, ref, number});
                int prog = 1;
                Decimal net;
                for (const db::Row& l :
                     db.query(*tx,
                              L("select * from FDETS where TIPO = 'UCL' and C_CLIFOR = ? and "
                                "DOCUMENTATA = 'N' and D_DOCUMENTO = ? and N_DOCUMENTO = ? "
                                "order by PROGRESSIVO"),
                              {cust, NoteDate, note})) {
                    // Copies the line's values and records where it came from: the note's date and
                    // number, then type UCL, the number again and the note's own line number in
                    // RIGORD.
                    db.execute(
                        *tx,
                        L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                          "PROGRESSIVO, CODART, DESCART, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA, "
                          "DA_DOCUMENTO, NU_DOCUMENTO, TIPORD, NUMORD, RIGORD, TRANSNUM) values ('FCL', ?, "
                          "'S', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'UCL', ?, ?, ?)"),
                        {cust, NoteDate, number, ++prog, l.value(L("CODART")), l.value(L("DESCART")),
                         l.value(L("UNMISURA")), l.value(L("QTA")), l.value(L("LIST_NETTO")),
                         l.value(L("IMPORTO")), l.value(L("IVA")), l.value(L("COD_IVA")), NoteDate, note,
                         note, l.value(L("PROGRESSIVO")), number});
                    net += l.decimal(L("IMPORTO"));
                }
                // The closing has to follow the reading: the queries above pick the head and lines
                // by DOCUMENTATA = 'N', and would find nothing once it is S.
                db.execute(*tx,
                           L("update FTESS set DOCUMENTATA = 'S' where TIPO = 'UCL' and C_CLIFOR = ? and "
                             "D_DOCUMENTO = ? and N_DOCUMENTO = ? and DOCUMENTATA = 'N'"),
                           {cust, NoteDate, note});
                db.execute(*tx,
                           L("update FDETS set DOCUMENTATA = 'S' where TIPO = 'UCL' and C_CLIFOR = ? and "
                             "D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                           {cust, NoteDate, note});
                // Closes the link and stores the invoice's type, number and date in it, so the
                // note leads to its invoice.
                db.execute(
                    *tx,
                    L("update FTRANSIM set DOCUMENTATA = 'S', TIPOFATT = 'FCL', N_FATTURA = ?, D_FATTURA = ? "
                      "where TIPO = 'UCL' and C_CLIENTE = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? and "
                      "DOCUMENTATA = 'N'"),
                    {number, NoteDate, cust, NoteDate, note});
                const Decimal gross = (net * Decimal::fromString(L("1.22"))).round(2);
                // The totals need an update of their own, as the head is inserted before the lines
                // that make up net.
                db.execute(*tx,
                           L("update FTESS set TOT_IMPONIBILE = ?, TOT_DOCUMENTO = ? where TIPO = 'FCL' and "
                             "C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
                           {QVariant::fromValue(net), QVariant::fromValue(gross), cust, number, NoteDate});
                mem.take(++done, notes);
            }
            // One commit for all the invoices, inside the clock because writing it out is part of
            // the cost.
            tx->commit();
        });
        // A check that the work was equal: 500 notes of 10 lines give 500 invoices and 5,500
        // lines, the reference line being the eleventh of each. The run's counts should match.
        std::printf("    bare: %lld invoices, %lld lines\n",
                    static_cast<long long>(count(dm, "select count(*) as N from FTESS where TIPO = 'FCL'")),
                    static_cast<long long>(count(dm, "select count(*) as N from FDETS where TIPO = 'FCL'")));
        dm.DataModuleDestroy();
        return ms;
    };

    try {
        // The timed comparison also takes samples, but nobody reads them: with the normal page
        // cache, growth could just be the cache filling.
        Memory unused;
        compare(
            "client invoices of a returned load vs bare SQL (goal: within 3x)", "run",
            [&] { return run(0, unused); }, "bare", [&] { return bare(0, unused); }, runs);
        // Up to 100 notes leave too few invoices after the 50th for a growth figure, so the memory
        // part is skipped.
        if (notes <= 100) return 0;
        Memory runMemory, bareMemory;
        std::printf(
            "memory with a page cache smaller than the database (goal: flat from the 50th invoice, no "
            "more growth than the bare SQL's own)\n");
        // With only 256 pages the cache is full early, so growth after the 50th invoice belongs to
        // the program. The times returned are dropped.
        run(256, runMemory);
        bare(256, bareMemory);
        printMemory("run", runMemory, notes);
        printMemory("bare", bareMemory, notes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "client_invoice_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
