// The save of a delivery note: definitive number, lines re-keyed, stock under one transaction
// number, print and confirmation through the output hooks, and the failure paths that must
// leave the document as it was committed under its provisional number.
#include "documents/DeliveryNoteSave.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextOutput.h"
#include "articles/ArticleCard.h"
#include "articles/Warehouses.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/DocumentTypeRows.h"
#include "output/text/DocumentTextPrint.h"
#include "output/text/TotalsTextPrint.h"
#include "support/SaveTold.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// The date of the fixed clock, and so the date in the key with which the modification test reopens
// its saved note.
const QDate SaveToday(2026, 3, 10);

// The fixture supplies what a complete save reads: currency, causal, warehouse, payment terms,
// customer, articles and a document type. Output is replaced by hooks, so a test decides whether
// the print is confirmed and then compares the committed rows.
class DeliveryNoteSaveTest : public test::DataModuleTest {
protected:
    // The base class comes first, as it provides dm and tdb. The clock is fixed before the records
    // that take Clock::now() are built.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(SaveToday, QTime(9, 5, 0)));
        saved_ = Settings();
        // The currency values are process-wide like the settings, so they are copied before being
        // overwritten and put back in TearDown().
        savedCurrency_ = CompanyCurrency();
        // The firm works in euro with two decimals on totals.
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().UnitDecimals = 5;
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VE', 'VENDITA')"));
        // One unload on GF-CMP, the warehouse inserted just below. With one movement row per
        // causal, each article line of a DDT yields one row in FMOVI.
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('VE', 1, 'SCA', 'GF-CMP')"));
        records::TTABMAGRecord main = NewWarehouse(Clock::now());
        main.TG_CODICE_MAG = L("GF-CMP");
        main.TG_DESCR = L("MAGAZZINO PRINCIPALE");
        main.TG_STABILIMENTO = L("SEDE");
        ASSERT_EQ(InsertWarehouse(*dm, main), QString());
        // Customer C2 names this payment code, so the row has to exist before a note for C2
        // reaches the schedule.
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C2', 'BIANCHI SNC', 'RD', 'N')"));
        for (const char* code : {"ART1", "ART2"}) {
            records::TFART2Record a = NewArticleRow(Clock::now());
            a.CODART = L(code);
            a.DESCART = L("ARTICOLO ") + L(code);
            ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        }
        // REPORT is the layout name that the recorded print is expected to receive. MOVISCAD is
        // on, so that a confirmed save calls the addSchedule hook.
        docType(
            "DDT",
            {{"MOVIMAG", "S"}, {"CAUSALE", "VE"}, {"REPORT", "DDT"}, {"CONTRSOR", "0"}, {"MOVISCAD", "S"}});
        Messages::clear();
    }
    // The shared settings and currency are restored before the base class closes the database.
    void TearDown() override {
        Settings() = saved_;
        CompanyCurrency() = savedCurrency_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    void docType(const char* code, std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("TIPOFORM"), L("BOL"));
        row.set(L("TIPOSHORT"), L("BOL"));
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        // The caller's pairs come last and replace defaults of the same column, as the FTT type
        // does with TIPOSHORT.
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // The amount is passed in and not computed, so a line's amount may differ from quantity times
    // the net price of 2.
    static DocumentLine article(const char* code, const char* qty, const char* amount) {
        DocumentLine l;
        l.CodArt = L(code);
        l.DescArt = L("ARTICOLO ") + L(code);
        l.UnMisura = L("PZ");
        l.Qta = D(qty);
        l.ListNetto = D("2");
        l.Importo = D(amount);
        l.CodIva = L("22");
        l.Iva = D("22");
        return l;
    }

    // A new note for C2 with two article lines and a descriptive one between them.
    void edit(DeliveryNoteSession& s, const char* type = "DDT") {
        // The type must already be stored, since the result of GetTipoDoc() is dereferenced
        // directly. A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L(type))));
        s.setField(L("C_CLIFOR"), L("C2"));
        ASSERT_TRUE(s.PartyChanged());
        ASSERT_TRUE(s.StoreNewLine(article("ART1", "2", "4")));
        // The descriptive line takes number 2 and moves no stock. The article lines are therefore
        // 1 and 3, which is how their movements are numbered later.
        DocumentLine text;
        text.IsArticolo = false;
        text.DescArt = L("CONSEGNA URGENTE");
        ASSERT_TRUE(s.StoreNewLine(text));
        // The amount of 6.35 for 3 pieces is chosen to be uneven: the sold-articles register must
        // show 6.35 / 3 = 2.116667 and not the net price of 2. The rate of 10 gives the note a
        // second VAT group.
        DocumentLine reduced = article("ART2", "3", "6.35");
        reduced.CodIva = L("10");
        reduced.Iva = D("10");
        ASSERT_TRUE(s.StoreNewLine(reduced));
        // From here on, the messages that a test reads come from the save and not from the
        // editing.
        Messages::clear();
    }

    // Reads through tdb, outside the session's transaction, so the result is what has been
    // committed. Only the first column is returned, trimmed, which is why the queries join several
    // columns into one text.
    QStringList column(const char* sql) const {
        QStringList out;
        for (const db::Row& r : tdb->query(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    // The last number used in the DDT series, as committed. A save that fails must bring it back
    // to where it was.
    qint64 definitiveCounter() const {
        return tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'DDT'"))
            .front()
            .integer(L("ND_PROGRESSIVO"));
    }

    struct Printed {
        QString layout, stored, shown;
    };
    // Hooks that record the print and answer the confirmation.
    DocumentOutputHooks recording(std::vector<Printed>& printed, bool confirm) {
        DocumentOutputHooks h;
        // The vector is captured by reference, so it must outlive the hooks. Returning true
        // reports a successful print and lets the save go on to the confirmation.
        h.printLayout = [&printed](const QString& layout, const DocumentPrintRequest& r) {
            printed.push_back({layout, r.storedNumber, r.displayNumber});
            return true;
        };
        // The answer is fixed for the life of the hooks. With false the print itself still
        // succeeds, which separates a refused confirmation from a failed print.
        h.confirmPrint = [confirm](const records::TFTIPDOCRecord&, bool, const QString&) {
            return PrintConfirmationAnswer{confirm, 0, QString()};
        };
        return h;
    }

    ProgramSettings saved_;
    CompanyCurrencyValues savedCurrency_;
};

// The full path of a confirmed save: the provisional number disappears from head, lines and
// movements, and the schedule is asked for afterwards.
TEST_F(DeliveryNoteSaveTest, ASavedNoteIsStoredUnderItsDefinitiveNumberWithOneMovementPerArticleLine) {
    DeliveryNoteSession s(*dm);
    edit(s);
    // Kept from before the save, to compare with the definitive number given by it.
    const QString fsv = s.startNumber();
    std::vector<Printed> printed;
    std::vector<ScheduleRequest> schedules;
    DocumentOutputHooks hooks = recording(printed, true);
    hooks.addSchedule = [&schedules](const ScheduleRequest& r, QString&) {
        schedules.push_back(r);
        return true;
    };

    const DeliveryNoteSaveResult r = SaveDeliveryNote(s, {}, hooks);
    ASSERT_EQ(r.outcome, DeliveryNoteSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_TRUE(s.saved());
    // A completed save leaves no transaction open, unlike a refused one, which reopens the
    // document for editing.
    EXPECT_FALSE(dm->InTransaction());
    const QString number = s.docNumber();
    EXPECT_FALSE(number.startsWith(L("FSV")));
    EXPECT_EQ(definitiveCounter(), 1);

    // Printed once the note is stored under its definitive number: the layout reads it, and
    // names its PDF, by that number.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].layout, L("DDT"));
    EXPECT_EQ(printed[0].stored, number);
    EXPECT_EQ(printed[0].shown, number);
    EXPECT_NE(number, fsv);

    EXPECT_EQ(column("select N_DOCUMENTO from FTESS"), QStringList{number});
    // 4 + 6.35, with the four decimals of the column because the value is cast to text in SQL.
    EXPECT_EQ(column("select cast(TOT_IMPONIBILE as varchar(30)) from FTESS"), QStringList{L("10.3500")});
    EXPECT_EQ(column("select N_DOCUMENTO from FDETS order by PROGRESSIVO"),
              (QStringList{number, number, number}));
    EXPECT_EQ(column("select count(*) from FDETS where N_DOCUMENTO starting with 'FSV'"),
              QStringList{L("0")});
    const QString trans = QString::number(s.stockTransNum());
    // A single distinct value shows that the descriptive line carries the same transaction number
    // as the article lines. The inner cast drops the decimals for the comparison with the integer.
    EXPECT_EQ(column("select distinct cast(cast(MOVITRANS as integer) as varchar(20)) from FDETS"),
              QStringList{trans});
    // One movement per article line, all under the editor's transaction number and the new number.
    EXPECT_EQ(column("select DM_TRANSAZIONE || '/' || trim(DM_NUM_DOC) || '/' || DM_RIGA_DOC || '/' || "
                     "trim(DM_CODICE_ART) from FMOVI order by DM_RIGA_DOC"),
              (QStringList{trans + L("/") + number + L("/1/ART1"), trans + L("/") + number + L("/3/ART2")}));
    // The customer's register of sold articles: last unit price and cumulated quantity.
    EXPECT_EQ(
        column("select trim(C_CLIFOR) || '/' || trim(CODART) || '/' || cast(U_NETTO as varchar(30)) || '/' "
               "|| cast(T_QTA as varchar(30)) from FCLAR order by CODART"),
        (QStringList{L("C2/ART1/2.000000/2.0000"), L("C2/ART2/2.116667/3.0000")}));
    // The schedule is handed the committed document.
    ASSERT_EQ(schedules.size(), 1u);
    EXPECT_EQ(schedules[0].number, number);
    EXPECT_EQ(schedules[0].cliFor, L("C2"));
}

// The layout has been printed, but the user does not accept it. The note must then be neither lost
// nor numbered.
TEST_F(DeliveryNoteSaveTest, ARefusedConfirmationKeepsTheDocumentUnderItsProvisionalNumber) {
    DeliveryNoteSession s(*dm);
    edit(s);
    const QString fsv = s.startNumber();
    std::vector<Printed> printed;

    const DeliveryNoteSaveResult r = SaveDeliveryNote(s, {}, recording(printed, false));
    EXPECT_EQ(r.outcome, DeliveryNoteSaveResult::Outcome::StaysOpen);
    EXPECT_EQ(test::Told(r).last(),
              L("ATTENZIONE documento non archiviato !\rristampare e convalidare la stampa."));
    EXPECT_FALSE(s.saved());
    // The editor goes on in a new transaction; closing it keeps what the save committed.
    EXPECT_TRUE(dm->InTransaction());
    // Close() discards the transaction opened after the refusal. Head and lines are still found
    // below, so they were committed under the provisional number before the save tried to renumber
    // them.
    s.Close();
    EXPECT_EQ(column("select N_DOCUMENTO from FTESS"), QStringList{fsv});
    EXPECT_EQ(column("select distinct N_DOCUMENTO from FDETS"), QStringList{fsv});
    // Movements belong to the part that was undone, so none may be left for a note without a
    // definitive number.
    EXPECT_EQ(column("select count(*) from FMOVI"), QStringList{L("0")});
    // The definitive number went back to the series.
    EXPECT_EQ(definitiveCounter(), 0);
}

// The print is confirmed here, so the job orders are the one thing that stops the save.
TEST_F(DeliveryNoteSaveTest, AJobOrderThatCannotBeSettledRollsTheSaveBackAfterEveryOneWasTried) {
    DeliveryNoteSession s(*dm);
    edit(s);
    const QString fsv = s.startNumber();
    // Job order numbers longer than their column: the database refuses each settlement.
    for (int i = 0; i < 2; ++i) {
        JobOrderEntry e;
        // 40 times A, then 40 times B: two different entries, each too long for its column.
        e.cmNumero = QString(40, QLatin1Char('A' + i));
        e.cmData = QDateTime(SaveToday, QTime());
        e.orderType = L("OC");
        e.orderNumber = L("1");
        e.cClifor = L("C2");
        ASSERT_TRUE(s.jobOrders().Add(e));
    }
    std::vector<Printed> printed;

    const DeliveryNoteSaveResult r = SaveDeliveryNote(s, {}, recording(printed, true));
    EXPECT_EQ(r.outcome, DeliveryNoteSaveResult::Outcome::StaysOpen);
    // Two messages for two entries: the first failure does not end the loop, so the user learns of
    // every job order that could not be settled.
    EXPECT_EQ(test::Told(r).count(L("Errore in chiusura commesse !")), 2);
    s.Close();
    EXPECT_EQ(column("select N_DOCUMENTO from FTESS"), QStringList{fsv});
    EXPECT_EQ(column("select distinct N_DOCUMENTO from FDETS"), QStringList{fsv});
    EXPECT_EQ(column("select count(*) from FMOVI"), QStringList{L("0")});
    EXPECT_EQ(definitiveCounter(), 0);
}

TEST_F(DeliveryNoteSaveTest, AFifoUnloadThatFailsAfterTheCommitStillLeavesTheNoteSaved) {
    // With the setting at 0 no unload is planned for a note's lines, so the FIFO handling is
    // switched on for this test.
    Settings().SwFifoContoLavoro = 1;
    DeliveryNoteSession s(*dm);
    edit(s);
    // A planned unload of a queue row the database refuses to lower.
    tdb->exec(L("insert into FIFOCL (CODART, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, TIPO, QTA, "
                "QTARESIDUA) values ('ART1', 'C2', ?, 'F1', 1, 'DDF', 5, 5)"),
              {QDateTime(SaveToday, QTime(0, 0))});
    // Dividing by zero makes the database refuse any update of the queue. The row was inserted
    // before, and inserts would not fire this trigger anyway.
    tdb->exec(
        L("create trigger FIFOCL_REFUSED for FIFOCL before update as begin new.QTARESIDUA = 1 / 0; end"));
    // The plan is filled by hand because a DDT is not a return and its lines plan nothing. It
    // names the row inserted above, so that applying it runs into the trigger.
    ASSERT_TRUE(s.plannedFifoUnloads().AddSorted(L("ART1"), L("DDF"), D("1"), L("F1"), SaveToday, L("C2"), 1,
                                                 D("5")));
    std::vector<Printed> printed;

    const DeliveryNoteSaveResult r = SaveDeliveryNote(s, {}, recording(printed, true));
    // The unload follows the commit of the note, so its failure can only be reported. Reopening
    // the note at this point would offer for editing something already stored under its final
    // number.
    EXPECT_EQ(r.outcome, DeliveryNoteSaveResult::Outcome::Saved);
    EXPECT_TRUE(test::Told(r).contains(L("Scarico FIFO, errore:Errore aggiornamento coda FIFO 0002")))
        << test::Told(r).join(L("|")).toStdString();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(column("select N_DOCUMENTO from FTESS"), QStringList{s.docNumber()});
}

TEST_F(DeliveryNoteSaveTest, ATextModeInvoiceGetsItsConaiLinesAfterTheLastLine) {
    // F5: nothing is printed, the totals come from the calculator.
    docType("FTT", {{"CAUSALE", "VE"},
                    {"REPORT", "FATTACC"},
                    {"CONTRSOR", "0"},
                    {"TIPOSHORT", "FAT"},
                    {"TIPOSTAMPA", "T"},
                    {"FATTURA", "S"},
                    {"RIGACONAI", "S"}});
    DeliveryNoteSession s(*dm);
    edit(s, "FTT");
    // With noPrint the save neither prints nor asks for confirmation, so a set of empty hooks is
    // enough.
    DeliveryNoteSaveOptions options;
    options.noPrint = true;
    const DeliveryNoteSaveResult r = SaveDeliveryNote(s, options, DocumentOutputHooks{});
    ASSERT_EQ(r.outcome, DeliveryNoteSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_EQ(column("select PROGRESSIVO || ':' || trim(DESCART) from FDETS order by PROGRESSIVO"),
              (QStringList{L("1:ARTICOLO ART1"), L("2:CONSEGNA URGENTE"), L("3:ARTICOLO ART2"),
                           L("4:-- CONTRIBUTO CONAI ASSOLTO --"), L("5:-- OVE DOVUTO --")}));
    EXPECT_EQ(column("select distinct N_DOCUMENTO from FDETS"), QStringList{s.docNumber()});
    // This type does not set MOVIMAG, so its article lines move no stock although it has a causal.
    EXPECT_EQ(column("select count(*) from FMOVI"), QStringList{L("0")});
}

TEST_F(DeliveryNoteSaveTest, AModifiedNoteKeepsItsNumberAndARefusalKeepsTheChangesOpen) {
    DeliveryNoteKey key;
    {
        // The inner block ends the first session before another is opened on the same data module.
        DeliveryNoteSession s(*dm);
        edit(s);
        std::vector<Printed> printed;
        ASSERT_EQ(SaveDeliveryNote(s, {}, recording(printed, true)).outcome,
                  DeliveryNoteSaveResult::Outcome::Saved);
        key = {L("DDT"), L("N"), L("C2"), s.docNumber(), SaveToday};
    }
    // The count after the first save is the reference: confirming a change to the head alone must
    // not post the lines again.
    const QString movements = column("select count(*) from FMOVI").value(0);
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartExisting(key, true));
    s.setField(L("NOTA1"), L("CONSEGNA AL PIANO"));
    std::vector<Printed> printed;

    // Here a refusal works differently from that of a new note: the document already has its
    // number, so the changes stay uncommitted in the open transaction and can be confirmed later.
    const DeliveryNoteSaveResult refused = SaveDeliveryNote(s, {}, recording(printed, false));
    EXPECT_EQ(refused.outcome, DeliveryNoteSaveResult::Outcome::StaysOpen);
    EXPECT_EQ(test::Told(refused).last(),
              L("ATTENZIONE modifiche non archiviate !\rconfermare o ristampare e convalidare la stampa."));
    // The change waits in the edit's transaction.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(dm->ReadOne(L("select NOTA1 from FTESS"))->text(L("NOTA1")).trimmed(), L("CONSEGNA AL PIANO"));

    // The same session is saved again without repeating the edit, so the refused attempt must have
    // left it usable.
    ASSERT_EQ(SaveDeliveryNote(s, {}, recording(printed, true)).outcome,
              DeliveryNoteSaveResult::Outcome::Saved);
    EXPECT_FALSE(dm->InTransaction());
    // The refused print and the confirmed one. The print of the first save went into the vector of
    // the inner block.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].stored, key.number);
    EXPECT_EQ(column("select trim(N_DOCUMENTO) || ' ' || trim(NOTA1) from FTESS"),
              QStringList{key.number + L(" CONSEGNA AL PIANO")});
    EXPECT_EQ(column("select count(*) from FMOVI").value(0), movements);
}

// The text-mode printout as the program wires it: the text engine prints the stored document
// under the definitive number and answers its totals.
TextPrintOutcome printText(DataModule& dm, const QString& layoutKey, const DocumentPrintRequest& r) {
    TextPrintOutcome out;
    try {
        // The document is read from the database by its stored number, so head and lines must have
        // been written, at least in dm's transaction, before the hook runs. If it is not found,
        // the outcome goes back unfilled.
        auto doc = text::LoadTextPrintDocument(dm, r.tipo, r.cliFor, r.documentata, r.date, r.storedNumber);
        if (!doc) return out;
        // The number on paper may differ from the one used to find the rows, so it is replaced in
        // the loaded copy and not in the database.
        doc->head.N_DOCUMENTO = r.displayNumber;
        // Passed on through the shared settings, which the fixture restores in TearDown().
        Settings().CurrentDocNoPrezzi = r.noPrices;
        text::TotalsTextPrint obj(dm);
        if (!obj.Init({}, QByteArray("\f"), layoutKey, true, false)) {
            Messages::error(L("Errore init oggetto di stampa"));
            return out;
        }
        obj.setDocumentTitle(r.documentTitle);
        obj.setDocumentKind(r.documentKind);
        out.ok = text::PrintTextDocument(obj, *doc);
        // The totals are copied whether or not the print succeeded, so the caller has to look at
        // ok first.
        out.totDocumento = obj.totals().document;
        out.totImponibile = obj.totals().taxable;
        out.totIva = obj.totals().vat;
    } catch (const db::DbError& e) {
        // A database error is turned into a message here, so the save sees an outcome that is not
        // ok and no exception crosses the hook.
        Messages::error(e.message());
    }
    return out;
}

TEST_F(DeliveryNoteSaveTest, TheTextPrintoutAndTheCalculatorGiveTheSameTotals) {
    // Print output goes to a file in the test database's folder, whose existence is checked at the
    // end.
    Settings().TextPrinter = tdb->programFolder() + L("stampa.txt");
    docType("DTT", {{"MOVIMAG", "S"},
                    {"CAUSALE", "VE"},
                    {"REPORT", "DDT"},
                    {"CONTRSOR", "0"},
                    {"MOVISCAD", "S"},
                    {"TIPOSTAMPA", "T"},
                    {"BOLLE", "S"}});
    // The delivery-note layout: its page and the number, as the layout editor posts them.
    tdb->exec(
        L("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, MODLEN, TOP, BOTTOM, DETTAGLI, STRSTART, "
          "STRSTOP) values ('DDBO', 0, 0, 0, 0, 72, 1, 0, 20, '', '')"));
    // Each text supplies the first five values of the insert, in column order: 'DEBO', 10, 1, 30,
    // 30 is POS_Y 10, POS_X 1, LEN 30 and CAMPO_ID 30.
    for (const char* field : {"'TEBO', 0, 1, 10, 12", "'DEBO', 10, 1, 30, 30", "'COBO', 11, 1, 10, 45"})
        tdb->exec(L("insert into FCFST (TIPO, POS_Y, POS_X, LEN, CAMPO_ID, DESCRIZIONE, STRSTART, STRSTOP) "
                    "values (") +
                  L(field) + L(", 'campo', '', '')"));
    DocumentOutputHooks hooks;
    hooks.printText = [this](const QString& key, const DocumentPrintRequest& r) {
        return printText(*dm, key, r);
    };

    struct Totals {
        QString document, taxable, vat;
    };
    std::vector<Totals> got;
    // The first pass takes its totals from the printout, the second from the calculator, on two
    // notes with the same lines. got keeps them in that order.
    for (const bool noPrint : {false, true}) {
        DeliveryNoteSession s(*dm);
        edit(s, "DTT");
        DeliveryNoteSaveOptions options;
        options.noPrint = noPrint;
        const DeliveryNoteSaveResult r = SaveDeliveryNote(s, options, hooks);
        ASSERT_EQ(r.outcome, DeliveryNoteSaveResult::Outcome::Saved)
            << Messages::shownTexts().join(L("|")).toStdString();
        // Read through tdb, so these are the committed totals of this pass's note. The VAT is
        // taken from the save's schedule request instead.
        const db::Row head =
            tdb->query(L("select TOT_DOCUMENTO, TOT_IMPONIBILE from FTESS where N_DOCUMENTO = ?"),
                       {s.docNumber()})
                .front();
        got.push_back({head.decimal(L("TOT_DOCUMENTO")).normalized().toString(),
                       head.decimal(L("TOT_IMPONIBILE")).normalized().toString(),
                       r.schedule.vat.normalized().toString()});
    }
    // The port is closed before the file is checked, so that the printout is no longer held open.
    text::ClosePrinterPort();
    // 4 at 22% and 6.35 at 10%.
    EXPECT_EQ(got[0].taxable, L("10.35"));
    // 22% of 4 is 0.88 and 10% of 6.35 is 0.635. The sum of 1.515 becomes 1.52 at two decimals,
    // and 10.35 + 1.52 = 11.87.
    EXPECT_EQ(got[0].vat, L("1.52"));
    EXPECT_EQ(got[0].document, L("11.87"));
    // Comparing the two passes, beyond the fixed figures above, keeps the printed and the
    // calculated totals from drifting apart.
    EXPECT_EQ(got[1].document, got[0].document);
    EXPECT_EQ(got[1].taxable, got[0].taxable);
    EXPECT_EQ(got[1].vat, got[0].vat);
    EXPECT_TRUE(QFile::exists(Settings().TextPrinter));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
