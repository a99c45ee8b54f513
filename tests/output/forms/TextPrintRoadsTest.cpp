// Every road of the program that prints in text mode, on a database the program has just made:
// each one sent to a queue the spooler does not know says why, naming that queue, and the print
// that follows it on the next road, to a queue that works, is told only its own outcome.
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/SqlFragment.h"
#include "app/shell/StartUp.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextOutput.h"
#include "articles/PriceList.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/SummaryInvoiceRun.h"
#include "output/AccountingTextLists.h"
#include "output/SummaryInvoiceOutput.h"
#include "warehouse/DepotPlanPrint.h"

#include "support/ProgramRoad.h"
#include "support/TestSpooler.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class TextPrintRoads : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        LoadFirmAndCurrency(*dm);
        // What the operator entered before: payments, a customer, an article, an instalment on a
        // bank receipt, a bank movement, a delivery note, and the text layouts of the delivery
        // note and of the invoice.
        seed(
            {"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) values ('RB30', 'RI.BA. 30 GG', "
             "'S', 1)",
             "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
             "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, "
             "'F', 'F')",
             "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA, "
             "PAGAMENTO, NAZIONALITA, CONTO, C_SOTTOCONTO) values ('C001', 'ROSSI SRL', 'VIA PO 1', '20100', "
             "'MILANO', 'MI', '01234567890', 'RD30', 'N', '14', '1400001')",
             "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
             "('PERNO-8', 'PERNO D.8', 'C', 'PZ', 'A22', 2)",
             "insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, DESCRIZIONE1, "
             "C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
             "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) values ('BANCA', '01', '2026-04-30', "
             "'2026-03-10', '2026-04-30', 'RATA', 'C001', ' ', '1', '2026-03-10', 1220, 1220, 0, 'RB30', "
             "'D', 'EU')",
             "insert into FPNBA (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, DESCRIZIONE1, C_CLIENTE, "
             "IMPORTO_ATTIVO, VALUTA) values ('BANCA', '01', '2026-03-02', '2026-03-02', 'INCASSO', 'C001', "
             "50, 'EU')",
             "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CO_PAGAMENTO, "
             "NAZIONALITA) values ('DDT', 'C001', 'N', '2026-03-05', 'B1', 'RD30', 'N')",
             "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, "
             "DESCART, UNMISURA, QTA, LIST_NETTO, IMPORTO, IVA, COD_IVA) values ('DDT', 'C001', 'N', "
             "'2026-03-05', 'B1', 1, 'PERNO-8', 'PERNO D.8', 'PZ', 10, 2, 20, 22, 'A22')",
             "update FTIPDOC set TIPOSTAMPA = 'T' where CODICE in ('DDT', 'FTD')"});
        // Layout rows: the page (length, top and bottom lines, detail lines), then a head, a line
        // and an end field (line, column, width, field, name).
        const struct {
            const char* kind;
            int y, x, len, field;
            QVariant modlen, top, bottom, details, name;
        } layout[] = {{"DD", 0, 0, 0, 0, 72, 1, 0, 40, {}},
                      {"TE", 0, 1, 10, 9, {}, {}, {}, {}, L("numero")},
                      {"DE", 10, 1, 40, 23, {}, {}, {}, {}, L("descrizione")},
                      {"CO", 60, 1, 10, 9, {}, {}, {}, {}, L("numero")}};
        for (const char* key : {"BO", "FA"})
            for (const auto& r : layout)
                ASSERT_EQ(dm->ExecSql(
                              L("seed"),
                              L("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, MODLEN, TOP, BOTTOM, "
                                "DETTAGLI, DESCRIZIONE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {L(r.kind) + L(key), r.y, r.x, r.len, r.field, r.modlen, r.top, r.bottom,
                               r.details, r.name}),
                          QString());
        Messages::clear();
    }

    // What a road tells the operator went wrong: the text it answers and the errors it shows.
    static QString told(const QString& answered) {
        QStringList texts;
        if (!answered.isEmpty()) texts << answered;
        for (const Messages::Shown& s : Messages::shown())
            if (s.kind == Messages::Kind::Error) texts << s.text;
        return texts.join(L(" // "));
    }
    static QStringList warnings() {
        QStringList texts;
        for (const Messages::Shown& s : Messages::shown())
            if (s.kind == Messages::Kind::Warning) texts << s.text;
        return texts;
    }
};

TEST_F(TextPrintRoads, EachPrintAnswersForItselfAfterAFailedOne) {
    if (!spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    // A queue that holds what it takes, so that each job can be counted.
    SpoolerQueue queue(L("QUARVO_STAMPE_TESTO"));
    queue.stop();
    const QString missing = L("QUARVO_CODA_MAI_VISTA");
    const QString notThere = L("la coda di stampa \"QUARVO_CODA_MAI_VISTA\" non esiste");
    const QString notThereLine = L("La coda di stampa \"QUARVO_CODA_MAI_VISTA\" non esiste");
    const QDate april(2026, 4, 1), endOfApril(2026, 4, 30);

    struct Road {
        const char* name;
        // Prints to `printer`; what the road answers (its error text), empty when it has none.
        std::function<QString(const QString& printer)> print;
        QString missingSays;
    };
    const std::vector<Road> roads = {
        {"listino in modo testo",
         [&](const QString& printer) {
             Settings().TextPrinter = printer;
             QString error;
             return PrintListinoTesto(*dm, true, QLatin1Char('B'), error) ? QString() : error;
         },
         L("Errore apertura stampante: ") + notThere},
        {"pianifica deposito",
         [&](const QString& printer) {
             PrintDepotPlanText(printer, {L("PIANIFICA")});
             return QString();
         },
         L("Errore init stampante !\r\n") + notThereLine},
        {"scadenzario",
         [&](const QString& printer) {
             Settings().TextPrinter = printer;
             db::SqlFragment query;
             query.add(L("select * from FSCAD order by D_SCADENZA"));
             return PrintScheduleTextList(*dm, query, Decimal(), april, endOfApril);
         },
         L("Errore apertura stampante: ") + notThere},
        {"prima nota banca",
         [&](const QString& printer) {
             Settings().TextPrinter = printer;
             return PrintFirstNoteTextList(*dm, true, QString(), QDate(2026, 3, 1), QDate(2026, 3, 31));
         },
         L("Errore apertura stampante: ") + notThere},
        {"ricevute bancarie",
         [&](const QString& printer) {
             Settings().TextPrinter = printer;
             return PrintBankReceiptTextList(*dm, april, endOfApril);
         },
         L("Errore apertura stampante: ") + notThere},
        {"ricevute su modulo banca",
         [&](const QString& printer) {
             Settings().TextPrinter = printer;
             return PrintBankReceiptForms(*dm, L("01"), april, endOfApril);
         },
         L("Errore inizializzazione stampante !\r\n") + notThereLine},
        {"documento in modo testo",
         [&](const QString& printer) {
             Settings().TextPrinter = printer;
             DocumentPrintRequest r;
             r.cf = L("C");
             r.tipo = L("DDT");
             r.cliFor = L("C001");
             r.documentata = L("N");
             r.date = QDate(2026, 3, 5);
             r.storedNumber = r.displayNumber = L("B1");
             r.documentTitle = L("Documento di trasporto");
             r.documentKind = QLatin1Char('T');
             EXPECT_TRUE(DocumentOutput().printText);
             DocumentOutput().printText(L("BO"), r);
             return QString();
         },
         L("Errore init oggetto di stampa\r\nErrore apertura stampante: ") + notThere},
        {"fatture riepilogative",
         [&](const QString& printer) {
             SummaryRunParams p;
             p.type = *GetTipoDoc(*dm, L("FTD"));
             p.invoiceDate = QDate(2026, 3, 10);
             p.from = QDate(2026, 3, 1);
             p.to = QDate(2026, 3, 10);
             p.sdiNumber = 24;
             SummaryInvoiceRun run(*dm, p, SummaryInvoiceOutputs(*dm));
             // "Stampa effettuata ?.  Archiviare documenti ?"
             Messages::setNextAnswer(Messages::Answer::Yes);
             run.Run(dir.filePath(L("LOGS/FRIE.txt")), printer);
             return QString();
         },
         L("Errore init stampante !\r\n") + notThereLine},
    };
    int jobs = 0;
    for (size_t i = 0; i < roads.size(); ++i) {
        const Road& failing = roads[i];
        const Road& next = roads[(i + 1) % roads.size()];
        SCOPED_TRACE(std::string(failing.name) + " then " + next.name);
        Messages::clear();
        EXPECT_EQ(told(failing.print(missing)), failing.missingSays);
        EXPECT_EQ(queue.jobs().size(), jobs);

        Messages::clear();
        EXPECT_EQ(told(next.print(queue.name())), QString());
        EXPECT_FALSE(text::TextPrint().TextPrintError);
        // The one thing said is that the job waits in the stopped queue.
        EXPECT_EQ(warnings(), QStringList{text::QueueStoppedText(queue.name())});
        EXPECT_EQ(queue.jobs().size(), ++jobs);
    }
    // The month-end run kept its invoice once it had printed.
    EXPECT_EQ(dm->ReadOne(L("select count(*) as N from FTESS where TIPO = 'FTD'"))->integer(L("N")), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
