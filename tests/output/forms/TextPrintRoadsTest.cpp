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
#include "documents/DocumentLine.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/SummaryInvoiceRun.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "output/AccountingTextLists.h"
#include "output/SummaryInvoiceOutput.h"
#include "warehouse/DepotPlanPrint.h"

#include "support/FullDevice.h"
#include "support/PipePrinter.h"
#include "support/ProgramRoad.h"
#include "support/TestSpooler.h"
#include "support/TestValues.h"
#include "support/WindowWaits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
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

    struct Road {
        const char* name;
        // Prints to `printer`; what the road answers (its error text), empty when it has none.
        std::function<QString(const QString& printer)> print;
    };
    // Every road of the program that prints in text mode, each on what the operator entered.
    std::vector<Road> roads() {
        const QDate april(2026, 4, 1), endOfApril(2026, 4, 30);
        return {
            {"listino in modo testo",
             [this](const QString& printer) {
                 Settings().TextPrinter = printer;
                 QString error;
                 return PrintListinoTesto(*dm, true, QLatin1Char('B'), error) ? QString() : error;
             }},
            {"pianifica deposito",
             [](const QString& printer) {
                 PrintDepotPlanText(printer, {L("PIANIFICA")});
                 return QString();
             }},
            {"scadenzario",
             [this, april, endOfApril](const QString& printer) {
                 Settings().TextPrinter = printer;
                 db::SqlFragment query;
                 query.add(L("select * from FSCAD order by D_SCADENZA"));
                 return PrintScheduleTextList(*dm, query, Decimal(), april, endOfApril);
             }},
            {"prima nota banca",
             [this](const QString& printer) {
                 Settings().TextPrinter = printer;
                 return PrintFirstNoteTextList(*dm, true, QString(), QDate(2026, 3, 1), QDate(2026, 3, 31));
             }},
            {"ricevute bancarie",
             [this, april, endOfApril](const QString& printer) {
                 Settings().TextPrinter = printer;
                 return PrintBankReceiptTextList(*dm, april, endOfApril);
             }},
            {"ricevute su modulo banca",
             [this, april, endOfApril](const QString& printer) {
                 Settings().TextPrinter = printer;
                 return PrintBankReceiptForms(*dm, L("01"), april, endOfApril);
             }},
            {"documento in modo testo",
             [](const QString& printer) {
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
             }},
            {"fatture riepilogative",
             [this](const QString& printer) {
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
             }},
        };
    }
    int invoices() {
        return dm->ReadOne(L("select count(*) as N from FTESS where TIPO = 'FTD'"))->integer(L("N"));
    }
    // A delivery note of four pins typed in its editor.
    static void typeNote(DeliveryNoteEditor* f) {
        typeIn(f, "EditC_Clifor", L("C001"));
        typeIn(f, "DBCAspettoBeni", L("scatole"));
        typeIn(f, "DBCA_Mezzo", L("V"));
        DocumentLine line;
        line.CodArt = L("PERNO-8");
        line.DescArt = L("PERNO D.8");
        line.UnMisura = L("PZ");
        line.Qta = Decimal(4);
        line.ListNetto = Decimal(2);
        line.Importo = Decimal(8);
        line.CodIva = L("A22");
        line.Iva = Decimal(22);
        ASSERT_TRUE(f->StoreLine(line));
    }
};

TEST_F(TextPrintRoads, EachPrintAnswersForItselfAfterAFailedOne) {
    if (!spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    // A queue that holds what it takes, so that each job can be counted.
    SpoolerQueue queue(L("QUARVO_STAMPE_TESTO"));
    queue.stop();
    const QString missing = L("QUARVO_CODA_MAI_VISTA");
    const QString notThereLine = L("La coda di stampa \"QUARVO_CODA_MAI_VISTA\" non esiste");
    // What each road says of the queue that is missing, in the order of roads().
    const QStringList missingSays = {
        L("Errore apertura stampante\r\n") + notThereLine,
        L("Errore init stampante !\r\n") + notThereLine,
        L("Errore apertura stampante\r\n") + notThereLine,
        L("Errore apertura stampante\r\n") + notThereLine,
        L("Errore apertura stampante\r\n") + notThereLine,
        L("Errore inizializzazione stampante !\r\n") + notThereLine,
        L("Errore init oggetto di stampa\r\nErrore apertura stampante\r\n") + notThereLine,
        L("Errore init stampante !\r\n") + notThereLine,
    };
    const std::vector<Road> all = roads();
    ASSERT_EQ(all.size(), size_t(missingSays.size()));
    int jobs = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const Road& failing = all[i];
        const Road& next = all[(i + 1) % all.size()];
        SCOPED_TRACE(std::string(failing.name) + " then " + next.name);
        Messages::clear();
        EXPECT_EQ(told(failing.print(missing)), missingSays.at(int(i)));
        EXPECT_EQ(queue.jobs().size(), jobs);

        Messages::clear();
        EXPECT_EQ(told(next.print(queue.name())), QString());
        EXPECT_FALSE(text::TextPrint().TextPrintError);
        // The one thing said is that the job waits in the stopped queue.
        EXPECT_EQ(warnings(), QStringList{text::QueueStoppedText(queue.name())});
        EXPECT_EQ(queue.jobs().size(), ++jobs);
    }
    // The month-end run kept its invoice once it had printed.
    EXPECT_EQ(invoices(), 1);
}

// Each road whose print fails says where and why: a spooler that has stopped, a device that takes
// nothing, a queue that refuses jobs. Nothing reaches the queue.
TEST_F(TextPrintRoads, EachFailedPrintSaysWhy) {
    if (!spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    ASSERT_TRUE(test::IsTheFullDevice());
    SpoolerQueue queue(L("QUARVO_STRADE_RIFIUTA"));
    queue.refuse();
    const QString refused =
        L("Errore chiusura stampante\r\nLa coda di stampa \"QUARVO_STRADE_RIFIUTA\" non accetta stampe");
    const QString silent = text::SpoolerSilentText(queue.name());
    const QString silentLine = L("I") + silent.mid(1);
    const QString full =
        L("Errore invio dati alla stampante\r\nScrittura su /dev/full non riuscita: spazio esaurito "
          "sul dispositivo");
    struct Kind {
        const char* what;
        QString printer;
        bool spoolerStopped;
        // What each road says, in the order of roads().
        QStringList says;
    };
    const Kind kinds[] = {
        {"a spooler that has stopped",
         queue.name(),
         true,
         {
             L("Errore apertura stampante\r\n") + silentLine,
             L("Errore init stampante !\r\n") + silentLine,
             L("Errore apertura stampante\r\n") + silentLine,
             L("Errore apertura stampante\r\n") + silentLine,
             L("Errore apertura stampante\r\n") + silentLine,
             L("Errore inizializzazione stampante !\r\n") + silentLine,
             L("Errore init oggetto di stampa\r\nErrore apertura stampante\r\n") + silentLine,
             L("Errore init stampante !\r\n") + silentLine,
         }},
        {"a device that takes nothing",
         QString::fromLatin1(test::FullDevicePath),
         false,
         {
             full,
             full,
             full,
             full,
             full,
             L("Errore in fase di stampa !\r\n") + full,
             L("Errore in Stampa dettaglio !\r\n") + full,
             L("Errore in Stampa dettaglio !\r\n") + full + L(" // Errore in stampa !\r\n") + full +
                 L("\r\nLa fattura n. 1 del 10/03/2026 di ROSSI SRL e' completa ma non stampata."),
         }},
        {"a queue that refuses jobs",
         queue.name(),
         false,
         {
             refused,
             refused,
             refused,
             refused,
             refused,
             refused,
             L("Errore in finestampa !\r\n") + refused,
             refused,
         }},
    };
    const std::vector<Road> all = roads();
    for (const Kind& kind : kinds) {
        ASSERT_EQ(all.size(), size_t(kind.says.size()));
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(std::string(kind.what) + ": " + all[i].name);
            Messages::clear();
            std::optional<StoppedSpooler> stopped;
            if (kind.spoolerStopped) stopped.emplace();
            EXPECT_EQ(told(all[i].print(kind.printer)), kind.says.at(int(i)));
            EXPECT_TRUE(text::TextPrint().TextPrintError);
        }
    }
    EXPECT_EQ(queue.jobs(), QStringList());
    // The month-end run kept no invoice it could not print, but for the one the operator, once
    // told that the queue refused it, said had printed.
    EXPECT_EQ(invoices(), 1);
}

// The delivery note printed in text mode (F7) to a queue that refuses jobs: the operator is told
// where the print stopped and why, then that it stopped, and the note stays in its editor.
TEST_F(TextPrintRoads, TheDeliveryNoteEditorSaysWhereAndWhyItsPrintStopped) {
    if (!spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    SpoolerQueue queue(L("QUARVO_DDT_RIFIUTA"));
    queue.refuse();
    Settings().TextPrinter = queue.name();
    QStringList told;
    bool stayedOpen = false;
    whenModal<DeliveryNoteEditor>([&told, &stayedOpen](DeliveryNoteEditor* f) {
        ASSERT_NO_FATAL_FAILURE(typeNote(f));
        Messages::clear();
        QTest::keyClick(f, Qt::Key_F7);
        told = Messages::shownTexts();
        stayedOpen = f->isVisible();
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    documentItem("Doc_", "DDT")->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(told, (QStringList{L("Errore in finestampa !\r\nErrore chiusura stampante\r\nLa coda di stampa "
                                   "\"QUARVO_DDT_RIFIUTA\" non accetta stampe"),
                                 L("Stampa interrotta")}));
    EXPECT_EQ(queue.jobs(), QStringList());
}

// The delivery note printed in text mode (F7) to a printer that takes no data, or to a queue while
// the spooler hangs: the print waits with the window alive, the operator is told what it waits
// for and stops it, and is then told where the print stopped and why; the note stays in its
// editor, and no command of the spooler is left behind.
TEST_F(TextPrintRoads, TheDeliveryNotesTextPrintWaitsForItsPrinterAndTheOperatorStopsIt) {
    const bool spooler = spoolerAvailable();
    std::optional<SpoolerQueue> queue;
    if (spooler) queue.emplace(L("QUARVO_DDT_BLOCCATA"));
    PipePrinter device(dir.filePath(L("lp0")), PipePrinter::Kind::ReaderFull);
    const struct Case {
        const char* what;
        QString printer;
        bool frozenSpooler;
        QString waitsFor;
        QStringList says;
    } cases[] = {
        {"a printer out of paper",
         device.path(),
         false,
         L("la stampante \"") + device.path() + L("\""),
         {L("Errore in Stampa dettaglio !\r\nErrore invio dati alla stampante\r\nStampa interrotta "
            "dall'operatore: la stampante \"") +
              device.path() + L("\" non riceveva i dati"),
          L("Stampa interrotta")}},
        {"a spooler that hangs",
         L("QUARVO_DDT_BLOCCATA"),
         true,
         L("il gestore delle code di stampa (coda \"QUARVO_DDT_BLOCCATA\")"),
         {L("Errore init oggetto di stampa\r\nErrore apertura stampante\r\nStampa interrotta dall'operatore: "
            "il "
            "gestore delle code di stampa non rispondeva (coda \"QUARVO_DDT_BLOCCATA\")"),
          L("Stampa interrotta")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.frozenSpooler && !spooler) continue;
        Settings().TextPrinter = c.printer;
        WindowWaits waits(300);
        std::optional<FrozenSpooler> frozen;
        if (c.frozenSpooler) {
            frozen.emplace();
            if (frozen->mayNotStop()) GTEST_SKIP() << "the spooler cannot be stopped by this process";
            ASSERT_TRUE(frozen->frozen());
        }
        QString told;
        QStringList shown;
        bool stayedOpen = false;
        whenModal<DeliveryNoteEditor>([&](DeliveryNoteEditor* f) {
            ASSERT_NO_FATAL_FAILURE(typeNote(f));
            ModalSteps<DatabaseWaitDialog> steps({[&told](DatabaseWaitDialog* d) {
                                                     told = WindowWaits::text(d);
                                                     WindowWaits::interrupt(d);
                                                 }},
                                                 L("OutsideWaitDialog"));
            Messages::clear();
            QTest::keyClick(f, Qt::Key_F7);
            EXPECT_EQ(steps.answered(), 1u);
            shown = Messages::shownTexts();
            stayedOpen = f->isVisible();
            Messages::setNextAnswer(Messages::Answer::Yes);
            f->reject();
        });
        documentItem("Doc_", "DDT")->trigger();
        EXPECT_TRUE(told.startsWith(L("Si attende ") + c.waitsFor)) << told.toStdString();
        EXPECT_EQ(shown, c.says);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(spoolerCommandsLeft(), QStringList());
    }
    if (queue) {
        EXPECT_EQ(queue->jobs(), QStringList());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
