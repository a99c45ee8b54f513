// The month-end summary invoice run in real mode (one invoice per customer, a reference line per
// delivery note, the notes marked, totals, the schedule), against the same rows written by bare
// SQL statements in one transaction. Goals: the run within 2x of the bare SQL, and its memory flat
// from the 50th invoice to the last.
//
// The memory is measured in a run of its own, on a database whose engine page cache (256 pages)
// is smaller than the database, as a firm's always is: with the default cache the benchmark's
// small database fits whole in it, and every new page the invoices write would show as growth of
// the process. The bare SQL of the same writes is measured alike: its growth is the engine's own
// (the run's one transaction remembers every row it changed, to undo them), the yardstick of flat.
// The C heap in use, where the program's own data lives, is printed beside the resident memory.
// Usage: summary_invoice_bench [--server] [--smoke] [notes=5000] [customers=687] [runs=3]

#include "support/BenchSupport.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"
#include "documents/SummaryInvoiceRun.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <malloc.h>

using namespace quarvo;
using namespace quarvo::bench;

namespace {

// The SQL and the column names here are plain ASCII literals, so Latin-1 decoding turns them into
// QString unchanged.
QString L(const char* text) {
    return QString::fromLatin1(text);
}

// Pads the number to four digits, so customer(7) is "C0007" and text order equals numeric order up
// to C9999. Both the seed and the bare SQL build their keys here, so they always name the same
// customers.
QString customer(int i) {
    return QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Closes the billing period as well as dating the invoices: the seeded notes are dated 1 to 28
// March 2024, so all of them fall before it.
const QDate InvoiceDate(2024, 3, 31);

// Resident memory in kB.
long rssKb() {
    // Linux only: where this file cannot be opened, or has no VmRSS line, the result is 0 rather
    // than an error.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The line looks like "VmRSS:    51200 kB": mid(6) drops the label, trimmed() the padding, and
    // the first piece before a blank is the number, 51200.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The invoice type, the payment, the customers and their delivery notes of March (two lines each).
void seed(DataModule& dm, int notes, int customers) {
    // Everything up to the commit is one transaction, and none of it is timed: both sides call
    // this before their clock starts.
    db::Database& db = dm.DB1();
    auto tx = db.begin();
    // The counter starts at 0 and is raised before it is read in the bare SQL, so the first
    // invoice there is number 1. The document type below refers to this counter by its code,
    // FATTURE.
    db.execute(*tx,
               L("update or insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values "
                 "('FATTURE', ' ', 0, 0) matching (ND_CODICE)"));
    db.execute(
        *tx, L("update or insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOEFF, TIPOSHORT, MENU, CF, MOVISCAD, "
               "DOCUMENTA, REPORT, TIPOSTAMPA, NUME, RIGACONAI, GEST_AGE, CONTROPARTITA) values ('FTD', "
               "'FATTURA DIFFERITA', 'FV', 'FAT', 'FU', 'C', '+', 'DDT', 'FAT', 'P', 'FATTURE', 'S', 'N', "
               "'N') matching (CODICE)"));
    // One instalment of 100 per cent at 30 days. The bare SQL does not read this row: it has the
    // same terms written in as InvoiceDate.addDays(30), so a change here must be made there too.
    db.execute(
        *tx,
        L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
          "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, "
          "100, 'F', 'F')"));
    for (int c = 0; c < customers; ++c)
        db.execute(
            *tx,
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CONTO, C_SOTTOCONTO) "
              "values (?, ?, 'RD30', 'N', '14', ?)"),
            {customer(c), QStringLiteral("CLIENTE ") + customer(c), QStringLiteral("14%1").arg(c)});
    db.execute(*tx, L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA) values ('ART1', "
                      "'ARTICOLO', 'C', 'PZ', 'A22')"));
    // Notes are dealt to the customers in turn. With 5000 notes and 687 customers, 7 full rounds
    // use 4809, so the first 191 customers get 8 notes and the rest 7. Each customer has at least
    // one note only while notes >= customers, which the sampling at the last invoice relies on.
    for (int n = 0; n < notes; ++n) {
        const QString cust = customer(n % customers);
        const QDate date(2024, 3, 1 + n % 28);
        const QString number = QStringLiteral("B%1").arg(n + 1);
        db.execute(
            *tx,
            L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CO_PAGAMENTO, "
              "NAZIONALITA) values ('DDT', ?, 'N', ?, ?, 'RD30', 'N')"),
            {cust, date, number});
        // Each line is 10 pieces at 2, so 20, and a note is worth 40 before tax. All lines carry
        // the one rate of 22, which lets the bare SQL work out its total with a single factor.
        for (int l = 1; l <= 2; ++l)
            db.execute(
                *tx,
                L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                  "CODART, DESCART, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('DDT', ?, 'N', "
                  "?, ?, ?, 'ART1', 'ARTICOLO', 'PZ', 10, 2, 20, 22, 'A22')"),
                {cust, date, number, l});
    }
    // The timed work opens transactions of its own, so the rows have to be committed before it
    // starts.
    tx->commit();
}

// Sets state shared by the whole process, so one call from main before the first run is enough.
// The code "EU" and the two decimals of totals are the values the bare SQL writes and rounds to by
// itself.
void setCurrency() {
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().UnitDecimals = 5;
    CompanyCurrency().TotalDecimals = 2;
    CompanyCurrency().CurrencyInitialised = true;
}

// The statement must name its result N, the column read here. A result of -1 means no row came
// back, which keeps it apart from a true count of 0.
qint64 count(DataModule& dm, const char* sql) {
    const auto row = dm.ReadOne(L(sql));
    return row ? row->integer(L("N")) : -1;
}

// The resident memory at the 50th invoice and at the last, and of it the C heap in use, where the
// program's own data lives (the embedded engine keeps its pages and transactions in pools of its
// own).
struct Memory {
    // Both pairs are in kB. They stay 0 if a sampling point is not reached, as when there are
    // fewer than 50 invoices.
    long at50 = 0;
    long atEnd = 0;
    double heapAt50 = 0;
    double heapAtEnd = 0;
};

// uordblks is the bytes malloc has handed out and not got back, so freed memory that the process
// still holds does not count, as it would in the resident size. mallinfo2 is glibc's call with
// size_t fields; the older mallinfo has int fields that wrap on large heaps.
double heapKb() {
    return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

// A fresh database of `name` with the month's delivery notes; `pageBuffers` (0: the engine's
// default) sets its page cache before anything opens it.
void seededDatabase(Target& target, const QString& name, DataModule& dm, int notes, int customers,
                    int pageBuffers) {
    // The order matters: the file must exist before its page cache can be set, and the data module
    // is created only after that, so that it opens the database with the new setting.
    const QString path = target.freshDatabase(name);
    if (pageBuffers > 0) SetPageBuffers(path, target.password(), pageBuffers);
    dm.DataModuleCreate(target.programFolderFor(path) + QStringLiteral("quarvo"), {});
    dm.DB1();
    seed(dm, notes, customers);
}

void printMemory(const char* side, const Memory& m, int invoices) {
    // The growth is spread over the invoices after the 50th. With 687 invoices that is 637, so
    // 1274 kB more would print as 2.00 kB per invoice. With 50 or fewer the growth prints as 0,
    // which also avoids a division by zero.
    const int after = invoices - 50;
    std::printf(
        "    %s: RSS at the 50th invoice %ld kB, at the last (%d) %ld kB, growth %.2f kB per invoice; "
        "heap in use %.0f kB and %.0f kB, growth %.3f kB per invoice\n",
        side, m.at50, invoices, m.atEnd, after > 0 ? double(m.atEnd - m.at50) / after : 0.0, m.heapAt50,
        m.heapAtEnd, after > 0 ? (m.heapAtEnd - m.heapAt50) / after : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // Lets the benchmark run without a display, while a platform chosen in the environment is
    // kept. It has to come before the QGuiApplication, whose constructor loads the platform
    // plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Messages::setTestMode(true);
    Target target(app.arguments().mid(1));
    const int notes = target.size(0, 5000, 400);
    const int customers = target.size(1, 687, 60);
    const int runs = target.size(2, 3, 1);
    std::printf("summary invoices of %d delivery notes of %d customers on %s\n", notes, customers,
                qPrintable(target.name()));
    setCurrency();

    // Every call works on a freshly seeded database, because a run marks the delivery notes and a
    // second one would find none left to invoice. Returns the milliseconds of the run alone and
    // leaves the memory samples in mem.
    auto run = [&](int pageBuffers, Memory& mem) -> double {
        DataModule dm;
        seededDatabase(target, QStringLiteral("friepi"), dm, notes, customers, pageBuffers);
        SummaryRunParams p;
        // Dereferenced without a check: the FTD type is there because seededDatabase has just
        // written it.
        p.type = *GetTipoDoc(dm, L("FTD"));
        p.invoiceDate = InvoiceDate;
        p.from = QDate(2024, 3, 1);
        p.to = InvoiceDate;
        p.print = SummaryPrint::None;
        // The bare SQL writes the same 24 to RIF_REGF.
        p.sdiNumber = 24;
        SummaryInvoiceRun r(dm, p);
        // The samples are taken while the run is still going on, so whatever it holds from invoice
        // to invoice is in them. The lambda refers to mem and customers, which outlive r and its
        // Run call.
        r.groupDone = [&](int done, int) {
            if (done == 50) {
                mem.at50 = rssKb();
                mem.heapAt50 = heapKb();
            }
            if (done == customers) {
                mem.atEnd = rssKb();
                mem.heapAtEnd = heapKb();
            }
        };
        // Has to be set before Run, since the question comes up inside it and nobody is there to
        // answer.
        Messages::setNextAnswer(Messages::Answer::Yes); // Stampa effettuata ?
        // Only Run is on the clock; seeding, the counts below and closing the module are not.
        const double ms =
            timeMs([&] { r.Run(QDir::tempPath() + QStringLiteral("/friepi_bench.txt"), QString()); });
        std::printf("    run: %lld invoices, %lld lines, %lld due dates\n",
                    static_cast<long long>(count(dm, "select count(*) as N from FTESS where TIPO = 'FTD'")),
                    static_cast<long long>(count(dm, "select count(*) as N from FDETS where TIPO = 'FTD'")),
                    static_cast<long long>(count(dm, "select count(*) as N from FSCAD")));
        dm.DataModuleDestroy();
        return ms;
    };

    // The same rows: per customer the number, the head, a reference line and the two lines per
    // note, the notes' lines and heads marked, the totals and one due date.
    auto bare = [&](int pageBuffers, Memory& mem) -> double {
        // Takes the same steps as the run around its timed part, on a database of its own name, so
        // the two times differ only in the invoicing itself.
        DataModule dm;
        seededDatabase(target, QStringLiteral("friepi-bare"), dm, notes, customers, pageBuffers);
        db::Database& db = dm.DB1();
        const double ms = timeMs([&] {
            auto tx = db.begin();
            for (int c = 0; c < customers; ++c) {
                // At the top of the pass with c == 50 exactly 50 invoices are finished, the same
                // point at which the run's callback reports 50.
                if (c == 50) {
                    mem.at50 = rssKb();
                    mem.heapAt50 = heapKb();
                }
                const QString cust = customer(c);
                // Raising the counter and reading it back in one statement gives each invoice its
                // own number; num receives the row of the returning clause.
                db::Row num;
                db.execute(
                    *tx,
                    L("update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = 'FATTURE' "
                      "returning ND_PROGRESSIVO"),
                    {}, &num);
                const QString number = QString::number(num.integer(L("ND_PROGRESSIVO")));
                // The invoice number is passed twice, as N_DOCUMENTO and as TRANSNUM, which the
                // invoice's lines repeat.
                db.execute(
                    *tx,
                    L("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                      "CO_PAGAMENTO, NAZIONALITA, TRANSNUM, VALUTA, RIF_REGF, DAT_REGF) values ('FTD', ?, "
                      "'S', ?, ?, 'RD30', 'N', ?, 'EU', 24, ?)"),
                    {cust, InvoiceDate, number, number, InvoiceDate});
                // Restarts for each invoice and is raised before use, so lines count from 1. Each
                // note takes three numbers, its reference line and its two goods lines: the
                // references stand at 1, 4, 7 and so on.
                int prog = 0;
                // The order by fixes the order of the notes on the invoice. With the default sizes
                // customer C0000 starts with B1 of 1 March and then B1375 of 3 March, ahead of
                // B688 of 16 March.
                const auto dn =
                    db.query(*tx,
                             L("select D_DOCUMENTO, N_DOCUMENTO from FTESS where TIPO = 'DDT' and "
                               "C_CLIFOR = ? and DOCUMENTATA = 'N' order by D_DOCUMENTO, N_DOCUMENTO"),
                             {cust});
                for (const db::Row& d : dn) {
                    const QDate date = d.date(L("D_DOCUMENTO"));
                    // The trimmed number is used in the text of the reference and again as the key
                    // in the statements below.
                    const QString n = d.text(L("N_DOCUMENTO")).trimmed();
                    // For the first note this gives ">DDT n.B1 del 01/03/2024".
                    const QString ref = QStringLiteral(">DDT n.") + n + QStringLiteral(" del ") +
                                        date.toString(QStringLiteral("dd/MM/yyyy"));
                    // The reference line has quantity and amount 0, so it does not alter the sum
                    // taken for the totals. DA_DOCUMENTO and NU_DOCUMENTO hold the date and number
                    // of the note it stands for.
                    db.execute(
                        *tx,
                        L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                          "PROGRESSIVO, CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, SCONTO_P1, "
                          "SCONTO_P2, SCONTO_P3, IMPORTO, IVA, COD_IVA, DA_DOCUMENTO, NU_DOCUMENTO, TIPORD, "
                          "NUMORD, DATAORD, RIGORD, CONTROPARTITA, CDC, TRANSNUM, BP_AGENTE1, BP_PERCPR1, "
                          "BP_IMPOPR1, BP_TIPOPR1, BP_GESTITO1, BP_AGENTE2, BP_PERCPR2, BP_IMPOPR2, "
                          "BP_TIPOPR2, "
                          "BP_GESTITO2, BP_AGENTE3, BP_PERCPR3, BP_IMPOPR3, BP_TIPOPR3, BP_GESTITO3) values "
                          "('FTD', ?, 'S', ?, ?, ?, '', ?, ?, '', 0, 0, 0, 0, 0, 0, 0, '', ?, ?, '', '', "
                          "'1900-01-01', 0, 0, 0, ?, 0, 0, 0, 'N', 'N', 0, 0, 0, 'N', 'N', 0, 0, 0, 'N', "
                          "'N')"),
                        {cust, InvoiceDate, number, ++prog, ref, ref, date, n, number});
                    for (const db::Row& l :
                         db.query(*tx,
                                  L("select * from FDETS where TIPO = 'DDT' and DOCUMENTATA = 'N' and "
                                    "C_CLIFOR = ? "
                                    "and D_DOCUMENTO = ? and N_DOCUMENTO = ? order by PROGRESSIVO"),
                                  {cust, date, n})) {
                        // Copies what was sold from the note's line and replaces the key with the
                        // invoice's. The copy points back to its note through DA_DOCUMENTO and
                        // NU_DOCUMENTO.
                        db.execute(
                            *tx,
                            L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                              "PROGRESSIVO, CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, "
                              "SCONTO_P1, SCONTO_P2, SCONTO_P3, IMPORTO, IVA, COD_IVA, DA_DOCUMENTO, "
                              "NU_DOCUMENTO, TIPORD, NUMORD, DATAORD, RIGORD, CONTROPARTITA, CDC, TRANSNUM, "
                              "BP_AGENTE1, BP_PERCPR1, BP_IMPOPR1, BP_TIPOPR1, BP_GESTITO1, BP_AGENTE2, "
                              "BP_PERCPR2, BP_IMPOPR2, BP_TIPOPR2, BP_GESTITO2, BP_AGENTE3, BP_PERCPR3, "
                              "BP_IMPOPR3, BP_TIPOPR3, BP_GESTITO3) values ('FTD', ?, 'S', ?, ?, ?, ?, ?, ?, "
                              "?, "
                              "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '1900-01-01', 0, 0, 0, ?, 0, 0, 0, 'N', "
                              "'N', 0, 0, 0, 'N', 'N', 0, 0, 0, 'N', 'N')"),
                            {cust, InvoiceDate, number, ++prog, l.value(L("CODART")), l.value(L("DESCART")),
                             l.value(L("DESCR_ESTESA")), l.value(L("UNMISURA")), l.value(L("QTA")),
                             l.value(L("LIST_NETTO")), l.value(L("SCONTO_P1")), l.value(L("SCONTO_P2")),
                             l.value(L("SCONTO_P3")), l.value(L("IMPORTO")), l.value(L("IVA")),
                             l.value(L("COD_IVA")), date, n, number});
                        // The same two columns on the note's line are set to the invoice, so the
                        // link can be followed from either side. PROGRESSIVO is needed in the
                        // condition to hit this one line and not its sibling.
                        db.execute(
                            *tx,
                            L("update FDETS set DOCUMENTATA = 'S', DA_DOCUMENTO = ?, NU_DOCUMENTO = ? where "
                              "TIPO = 'DDT' and C_CLIFOR = ? and DOCUMENTATA = 'N' and D_DOCUMENTO = ? and "
                              "N_DOCUMENTO = ? and PROGRESSIVO = ?"),
                            {InvoiceDate, number, cust, date, n, l.value(L("PROGRESSIVO"))});
                    }
                    // The head is marked after its lines have been read and marked. From here on
                    // the note no longer matches the search for DOCUMENTATA = 'N' and cannot be
                    // invoiced twice.
                    db.execute(*tx,
                               L("update FTESS set DOCUMENTATA = 'S' where TIPO = 'DDT' and C_CLIFOR = ? and "
                                 "DOCUMENTATA = 'N' and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                               {cust, date, n});
                }
                // A sum without group by returns exactly one row, which is why tot can be
                // dereferenced below.
                const auto tot = db.queryOne(*tx,
                                             L("select sum(IMPORTO) as T from FDETS where TIPO = 'FTD' and "
                                               "C_CLIFOR = ? and N_DOCUMENTO = ?"),
                                             {cust, number});
                const Decimal taxable = tot->decimal(L("T"));
                // A customer with 8 notes has 8 x 40 = 320 taxable and 390.40 in total. The factor
                // is made from text so that it is exactly 1.22, which a double could not hold.
                const Decimal total = (taxable * Decimal::fromString(L("1.22"))).round(2);
                db.execute(
                    *tx,
                    L("update FTESS set TOT_IMPONIBILE = ?, TOT_DOCUMENTO = ? where TIPO = 'FTD' and "
                      "C_CLIFOR = ? and DOCUMENTATA = 'S' and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
                    {QVariant::fromValue(taxable), QVariant::fromValue(total), cust, InvoiceDate, number});
                // One due date for the full total, 30 days after 31 March, so 30 April 2024.
                db.execute(*tx,
                           L("insert into FSCAD (C_CLIENTE, N_DOCUMENTO, DATA_DOCUMENTO, D_SCADENZA, "
                             "IMPORTO_ATTIVO, T_DOCUMENTO) values (?, ?, ?, ?, ?, ?)"),
                           {cust, number, InvoiceDate, InvoiceDate.addDays(30), QVariant::fromValue(total),
                            QVariant::fromValue(total)});
            }
            // Sampled before the commit, while the transaction still holds what it needs to undo
            // every change; that is the growth the run is measured against. The commit comes after
            // the samples but still within the timed part.
            mem.atEnd = rssKb();
            mem.heapAtEnd = heapKb();
            tx->commit();
        });
        // A check that both sides did the same work: with the default sizes 687 invoices and 5000
        // x 3 = 15000 lines should show here.
        std::printf("    bare: %lld invoices, %lld lines\n",
                    static_cast<long long>(count(dm, "select count(*) as N from FTESS where TIPO = 'FTD'")),
                    static_cast<long long>(count(dm, "select count(*) as N from FDETS where TIPO = 'FTD'")));
        dm.DataModuleDestroy();
        return ms;
    };

    // The timed runs use the default page cache, and their memory samples are thrown away.
    Memory unused;
    compare(
        "summary invoice run vs bare SQL (goal: within 2x)", "run", [&] { return run(0, unused); }, "bare",
        [&] { return bare(0, unused); }, runs);

    // Without an invoice after the 50th there is no growth to measure, so small runs end with the
    // timing.
    if (customers <= 50) return 0;
    Memory runMemory, bareMemory;
    std::printf(
        "memory with a page cache smaller than the database (goal: flat from the 50th invoice, no more "
        "growth than the bare SQL's own)\n");
    // The times returned here are ignored. Both calls share one process, so the second starts from
    // whatever memory the first left behind: compare the growth per invoice, not the absolute
    // sizes.
    run(256, runMemory);
    bare(256, bareMemory);
    printMemory("run", runMemory, customers);
    printMemory("bare", bareMemory, customers);
    return 0;
}
