// The save (archiving) of an invoice: delivery notes taken and marked, definitive numbers,
// e-invoice extension renumbered, stock, schedule, and all or nothing.
#include "documents/InvoiceSave.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "articles/Warehouses.h"
#include "documents/DocumentTypeRows.h"
#include "documents/InvoiceImport.h"
#include "documents/InvoiceSession.h"
#include "support/SaveTold.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// The invoices are dated by the first of these, through the fixed clock; the delivery notes carry
// the second, eight days earlier.
const QDate InvoiceToday(2026, 3, 10);
const QDate InvoiceNoteDate(2026, 3, 2);

// Prepares the same kind of small company database as the import tests, plus a payment and the
// output hooks. A test opens a session, fills it by import or by typed lines, and calls
// SaveInvoice with hooks_. It then compares the tables and what the hooks recorded.
class InvoiceSaveTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(InvoiceToday, QTime(9, 5, 0)));
        // Copied before the test runs and put back in TearDown, because the settings are shared by
        // all the tests of the program.
        saved_ = Settings();
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VE', 'VENDITA')"));
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('VE', 1, 'SCA', 'GF-CMP')"));
        records::TTABMAGRecord main = NewWarehouse(Clock::now());
        main.TG_CODICE_MAG = L("GF-CMP");
        main.TG_DESCR = L("MAGAZZINO PRINCIPALE");
        main.TG_STABILIMENTO = L("SEDE");
        ASSERT_EQ(InsertWarehouse(*dm, main), QString());

        docType("DDT", "BOL", {{"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
        // MOVISCAD "+" makes the save of this type hand a request to the schedule hook, where the
        // sign arrives as plusSign.
        docType("FAD", "FAT", {{"DOCUMENTA", "DDT"}, {"DOCUMENTATO", "S"}, {"MOVISCAD", "+"}});
        docType("FAI", "FAT", {{"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                    "('22', 'AL', 22, 'IVA 22%')"));
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C1', 'ROSSI SRL', 'RD', 'N')"));
        for (const char* code : {"ART1", "ART2"}) {
            records::TFART2Record a = NewArticleRow(Clock::now());
            a.CODART = L(code);
            a.DESCART = L("ARTICOLO ") + L(code);
            a.PRODUZ_PROPRIA = L("C");
            ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        }
        // The hooks stand in for the output subsystem and the schedule, recording what they get.
        hooks_.printLayout = [this](const QString& layout, const DocumentPrintRequest& r) {
            printed_ << layout;
            // Keeps the stored number and the shown number side by side, so that a test can tell
            // whether printing came before or after the definitive number was given.
            printedKeys_ << r.storedNumber + L("/") + r.displayNumber;
            return printOk_;
        };
        hooks_.confirmPrint = [this](const records::TFTIPDOCRecord&, bool, const QString&) {
            return PrintConfirmationAnswer{confirm_, 0, QString()};
        };
        // Reports success each time and keeps a copy of the request, so a test can check both the
        // amounts and that no request was made at all.
        hooks_.addSchedule = [this](const ScheduleRequest& q, QString&) {
            schedules_.push_back(q);
            return true;
        };
        Messages::clear();
    }
    void TearDown() override {
        Settings() = saved_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    void docType(const char* code, const char* shortKind,
                 std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("TIPOFORM"), L(shortKind));
        row.set(L("TIPOSHORT"), L(shortKind));
        // REPORT starts as FAT for whatever kind is passed; a test that needs another report names
        // it among the values.
        row.set(L("REPORT"), L("FAT"));
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        // Comes last, so that the values passed replace the defaults above.
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // A delivery note as its save leaves it: one line per (article, quantity, amount).
    PickedNote storeNote(const char* number,
                         const std::vector<std::tuple<const char*, const char*, const char*>>& lines) {
        // Flag N marks the note as not yet invoiced. The tests watch this column, in the head and
        // in the lines, turn into S.
        records::TFTESSRecord h;
        h.TIPO = L("DDT");
        h.C_CLIFOR = L("C1");
        h.DOCUMENTATA = L("N");
        h.D_DOCUMENTO = InvoiceNoteDate.startOfDay();
        h.N_DOCUMENTO = L(number);
        h.NAZIONALITA = L("N");
        h.RIF_BANCA = L("V");
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        int progressive = 0;
        // With an empty list just the head is stored, which gives a note without open lines.
        for (const auto& [article, qty, amount] : lines) {
            records::TFDETSRecord d;
            d.TIPO = h.TIPO;
            d.C_CLIFOR = h.C_CLIFOR;
            d.DOCUMENTATA = L("N");
            d.D_DOCUMENTO = h.D_DOCUMENTO;
            d.N_DOCUMENTO = h.N_DOCUMENTO;
            d.PROGRESSIVO = ++progressive;
            d.CODART = L(article);
            d.DESCART = L("ARTICOLO ") + L(article);
            d.QTA = D(qty);
            // Net price and amount are the same figure whatever the quantity; the expected totals
            // are sums of the amounts.
            d.LIST_NETTO = D(amount);
            d.IMPORTO = D(amount);
            d.IVA = D("22");
            d.COD_IVA = L("22");
            records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(d));
        }
        EXPECT_EQ(scope.commit(), QString());
        return {L("DDT"), L("C1"), InvoiceNoteDate, L(number), QString(), QString(), QString()};
    }

    bool startInvoice(InvoiceSession& s, const char* type = "FAD") {
        // GetTipoDoc has to find the type, since its result is dereferenced at once, so docType
        // comes first for each type beyond the three of SetUp.
        if (!s.StartNew(*GetTipoDoc(*dm, L(type)))) return false;
        s.setField(L("C_CLIFOR"), L("C1"));
        return s.PartyLeft() || s.PartyChanged();
    }

    // The statement must return a row with a column named N, as a count(*) does; the first row is
    // read without a check.
    qint64 count(const char* sql) { return tdb->query(L(sql)).front().integer(L("N")); }

    ProgramSettings saved_;
    DocumentOutputHooks hooks_;
    QStringList printed_;
    QStringList printedKeys_; // stored number "/" number shown
    // Both answers start as yes, so a test that does not touch them gets a save that prints and is
    // confirmed.
    bool printOk_ = true;
    bool confirm_ = true;
    std::vector<ScheduleRequest> schedules_;
};

TEST_F(InvoiceSaveTest, TwoNotesAreInvoicedUnderTheDefinitiveNumberAllAtOnce) {
    const PickedNote n7 = storeNote("7", {{"ART1", "2", "100"}});
    // ART1 is in both notes. With note 7 the amounts are 100 + 50 + 50 = 200, which makes 44 of
    // VAT and 244 in all, the figures expected in the head and again in the schedule.
    const PickedNote n8 = storeNote("8", {{"ART2", "1", "50"}, {"ART1", "1", "50"}});
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s));
    s.setField(L("CO_PAGAMENTO"), L("RD"));
    ASSERT_TRUE(ImportDeliveryNote(s, n7, {}));
    ASSERT_TRUE(ImportDeliveryNote(s, n8, {}));
    // The number the invoice was started under. It is kept to check that the save replaces it in
    // all three tables: head, lines and e-invoice extension.
    const QString provisional = s.startNumber();
    // The e-invoice data entered while the invoice was open, under its provisional number.
    ASSERT_EQ(dm->ExecSql(L("t"),
                          L("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, "
                            "CODICECIG) values ('FAD', 'C1', ?, ?, 'X', 'CIG1')"),
                          {InvoiceToday, provisional}),
              QString());

    const InvoiceSaveResult r = SaveInvoice(s, {}, hooks_);
    ASSERT_EQ(r.outcome, InvoiceSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
    EXPECT_EQ(printed_, QStringList{L("FATTURA")});
    const QString number = s.docNumber();
    EXPECT_NE(number, provisional);
    // Printed once the invoice is stored under its definitive number: the layout reads it, and
    // names its PDF, by that number.
    EXPECT_EQ(printedKeys_, QStringList{number + L("/") + number});

    // The notes, head and lines, are invoiced.
    EXPECT_EQ(count("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'"), 2);
    EXPECT_EQ(count("select count(*) as N from FDETS where TIPO = 'DDT' and DOCUMENTATA <> 'S'"), 0);
    // Still the three lines the notes were stored with: invoicing changes their flag and neither
    // copies nor removes rows.
    EXPECT_EQ(count("select count(*) as N from FDETS where TIPO = 'DDT'"), 3);
    // Head, lines and extension under the definitive number, nothing left under the provisional one.
    const auto head = tdb->query(L("select * from FTESS where TIPO = 'FAD'"));
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head.front().text(L("N_DOCUMENTO")).trimmed(), number.trimmed());
    EXPECT_EQ(head.front().decimal(L("TOT_IMPONIBILE")), D("200"));
    EXPECT_EQ(head.front().decimal(L("TOT_DOCUMENTO")), D("244"));
    // Compares all the FAD lines with those under the definitive number. As this is the only FAD
    // invoice, equal counts mean that no line was left under the old one.
    EXPECT_EQ(
        count("select count(*) as N from FDETS where TIPO = 'FAD'"),
        tdb->query(L("select count(*) as N from FDETS where TIPO = 'FAD' and N_DOCUMENTO = ?"), {number})
            .front()
            .integer(L("N")));
    // The row inserted before the save is found under the new number, so it was renumbered along
    // with the invoice.
    EXPECT_EQ(tdb->query(L("select CODICECIG from FTESS_DEXT where N_DOCUMENTO = ?"), {number}).size(), 1u);
    // The schedule gets the calculator's totals and VAT.
    ASSERT_EQ(schedules_.size(), 1u);
    EXPECT_EQ(schedules_[0].number, number);
    EXPECT_EQ(schedules_[0].total, D("244"));
    EXPECT_EQ(schedules_[0].taxable, D("200"));
    // The schedule is given the VAT apart from the total: 244 = 200 + 44.
    EXPECT_EQ(schedules_[0].vat, D("44"));
    EXPECT_TRUE(schedules_[0].plusSign);
}

TEST_F(InvoiceSaveTest, APrintFailureOrARefusedConfirmationArchivesNothing) {
    const PickedNote n7 = storeNote("7", {{"ART1", "2", "100"}});
    for (int failure = 0; failure < 2; ++failure) {
        SCOPED_TRACE(failure);
        // Round 0 lets the print fail and would confirm; round 1 prints and refuses the
        // confirmation. Just one of the two goes wrong in each round.
        printOk_ = failure != 0;
        confirm_ = failure == 0;
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s));
        ASSERT_TRUE(ImportDeliveryNote(s, n7, {}));
        const InvoiceSaveResult r = SaveInvoice(s, {}, hooks_);
        // StaysOpen, not Cancelled: after a failed print or a refusal the operator still has the
        // invoice in front of him and can save again.
        EXPECT_EQ(r.outcome, InvoiceSaveResult::Outcome::StaysOpen);
        EXPECT_EQ(count("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'"), 0);
        // The invoice stays under its provisional number.
        EXPECT_EQ(tdb->query(L("select N_DOCUMENTO from FTESS where TIPO = 'FAD' and N_DOCUMENTO = ?"),
                             {s.startNumber()})
                      .size(),
                  1u);
        s.Close();
        // Clears away the invoice that was kept, so that the next round starts alike. Note 7 can
        // be taken again because neither failure has marked it.
        tdb->exec(L("delete from FDETS where TIPO = 'FAD'"));
        tdb->exec(L("delete from FTESS where TIPO = 'FAD'"));
    }
    EXPECT_TRUE(schedules_.empty());
}

TEST_F(InvoiceSaveTest, ANoteInvoicedByAnotherWorkstationRefusesTheSecondSave) {
    const PickedNote n7 = storeNote("7", {{"ART1", "2", "100"}});
    // A second data module on the same database file plays the other workstation. It is declared
    // before the sessions, so it is destroyed after the one that uses it.
    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));
    InvoiceSession first(*dm);
    InvoiceSession second(other);
    ASSERT_TRUE(startInvoice(first));
    ASSERT_TRUE(ImportDeliveryNote(first, n7, {}));
    // Done by hand because startInvoice reads the document type through dm, while this session
    // belongs to the other module.
    ASSERT_TRUE(second.StartNew(*GetTipoDoc(other, L("FAD"))));
    second.setField(L("C_CLIFOR"), L("C1"));
    (void)(second.PartyLeft() || second.PartyChanged());
    // Both sessions take the note before either is saved, so both find it open. The conflict can
    // show up only at the second save.
    ASSERT_TRUE(ImportDeliveryNote(second, n7, {}));

    ASSERT_EQ(SaveInvoice(first, {}, hooks_).outcome, InvoiceSaveResult::Outcome::Saved)
        << Messages::lastText().toStdString();
    Messages::clear();
    const InvoiceSaveResult r = SaveInvoice(second, {}, hooks_);
    // Cancelled, because the note changed under the invoice while it was being archived. The
    // messages are read from the result, where the last one asks to call for help after the one
    // naming the documentation step.
    EXPECT_EQ(r.outcome, InvoiceSaveResult::Outcome::Cancelled);
    EXPECT_TRUE(test::Told(r).join(L("|")).contains(L("Errore in documentazione:")))
        << test::Told(r).join(L("|")).toStdString();
    EXPECT_TRUE(test::Told(r).last().startsWith(L("ERRORE !:Chiamare")))
        << test::Told(r).last().toStdString();
    // The second invoice stays under its provisional number; only the first has a schedule.
    EXPECT_EQ(tdb->query(L("select N_DOCUMENTO from FTESS where TIPO = 'FAD' and N_DOCUMENTO = ?"),
                         {second.startNumber()})
                  .size(),
              1u);
    // Counts one marked note: the first save marked it and the second left the mark alone.
    EXPECT_EQ(count("select count(*) as N from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'"), 1);
}

// Declared ahead because the tests below use it before its definition.
DocumentLine articleLine(const char* code, const char* qty, const char* amount);

// A note is marked invoiced only when one of its lines reached the invoice (or it has no open
// line left); the reference line of the import alone does not count.
TEST_F(InvoiceSaveTest, OnlyNotesWhoseLinesAreInTheInvoiceAreMarked) {
    // The three outcomes side by side: note 7 will lose its line, note 8 keeps it, and note 9 has
    // none to begin with.
    const PickedNote n7 = storeNote("7", {{"ART1", "2", "100"}});
    const PickedNote n8 = storeNote("8", {{"ART2", "1", "50"}});
    const PickedNote n9 = storeNote("9", {});
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s));
    for (const PickedNote& n : {n7, n8, n9})
        ASSERT_TRUE(ImportDeliveryNote(s, n, {}));
    // The line of note 7 is taken out again and a line typed in its place.
    const auto& rows = s.lines().rows();
    // ART1 occurs in note 7 alone, so the article is enough to find its line. The search skips the
    // reference lines, which carry no article.
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [](const db::Row& r) { return r.text(L("CODART")).trimmed() == L("ART1"); });
    ASSERT_NE(it, rows.end());
    // The distance from the start is the position DeleteLine expects, which is not the line's
    // PROGRESSIVO.
    ASSERT_TRUE(s.DeleteLine(static_cast<int>(it - rows.begin())));
    // The same article as in note 8 but typed by hand, so it belongs to no note and must not make
    // note 7 count as invoiced.
    ASSERT_TRUE(s.AppendLine(articleLine("ART2", "1", "10")));

    ASSERT_EQ(SaveInvoice(s, {}, hooks_).outcome, InvoiceSaveResult::Outcome::Saved)
        << Messages::lastText().toStdString();
    const auto marks =
        tdb->query(L("select trim(N_DOCUMENTO) || DOCUMENTATA as M from FTESS where TIPO = 'DDT' "
                     "order by N_DOCUMENTO"));
    QStringList m;
    for (const db::Row& r : marks)
        m << r.text(L("M"));
    // Each entry is the note number followed by its flag. Note 7 stays open although its reference
    // line is still in the invoice; note 9 is marked because it had nothing left to invoice.
    EXPECT_EQ(m, (QStringList{L("7N"), L("8S"), L("9S")}));
    // The line of note 7 stays open as well, so a later invoice can still take it.
    EXPECT_EQ(count("select count(*) as N from FDETS where TIPO = 'DDT' and N_DOCUMENTO = '7' and "
                    "DOCUMENTATA = 'N'"),
              1);
}

// A PDF invoice whose party wants it by mail is mailed once saved, under its definitive number;
// one whose print is refused is not.
TEST_F(InvoiceSaveTest, APdfInvoiceIsMailedOnceSavedUnderItsNumber) {
    docType("FAP", "FAT", {{"TIPOSTAMPA", "P"}, {"FATTURA", "S"}});
    docType("FAG", "FAT", {{"TIPOSTAMPA", "G"}, {"FATTURA", "S"}});
    QStringList mailed;
    // Agrees for each type, so that the print type and the confirmation alone decide whether mail
    // goes out.
    hooks_.preparePdfMail = [](const records::TFTIPDOCRecord&, const records::TFTESSRecord&) { return true; };
    hooks_.mailPdf = [&](const records::TFTIPDOCRecord&, const records::TFTESSRecord& head) {
        // The invoice is committed when its PDF leaves.
        const qint64 stored =
            tdb->query(L("select count(*) as N from FTESS where TIPO = ? and N_DOCUMENTO = ?"),
                       {head.TIPO, head.N_DOCUMENTO})
                .front()
                .integer(L("N"));
        mailed << head.TIPO.trimmed() + L(" ") + head.N_DOCUMENTO.trimmed() + L(" ") +
                      QString::number(stored);
        return QString();
    };
    struct Case {
        const char* type;
        bool confirm;
        bool mailed;
    } cases[] = {{"FAP", false, false}, {"FAP", true, true}, {"FAG", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.confirm ? " confirmed" : " refused"));
        mailed.clear();
        // FAP is tried refused and then confirmed; FAG, with another print type, is confirmed and
        // still not mailed.
        confirm_ = c.confirm;
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s, c.type));
        ASSERT_TRUE(s.AppendLine(articleLine("ART1", "1", "100")));
        (void)SaveInvoice(s, {}, hooks_);
        // Type, definitive number and the count of 1. docNumber() is read after the save, when the
        // provisional number has already been replaced.
        EXPECT_EQ(mailed, c.mailed ? QStringList{L(c.type) + L(" ") + s.docNumber().trimmed() + L(" 1")}
                                   : QStringList());
        s.Close();
    }
}

DocumentLine articleLine(const char* code, const char* qty, const char* amount) {
    DocumentLine l;
    l.CodArt = L(code);
    l.DescArt = L("ARTICOLO ") + L(code);
    l.UnMisura = L("PZ");
    l.Qta = D(qty);
    l.ListNetto = D(amount);
    l.Importo = D(amount);
    l.CodIva = L("22");
    l.Iva = D("22");
    return l;
}

// Runs the refused save first and the good one second. The lines are ART1, a text and ART2,
// numbered 1 to 3, so a movement for the text line or a shifted line number would show.
TEST_F(InvoiceSaveTest, ADirectInvoicePostsOneMovementPerArticleLineOrNothingAtAll) {
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused);
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s, "FAI"));
        const DocumentLine last = articleLine("ART2", "1", "12.5");
        ASSERT_TRUE(s.AppendLine(articleLine("ART1", "2", "30")));
        DocumentLine text;
        text.IsArticolo = false;
        text.DescrEstesa = L("CONSEGNA URGENTE");
        ASSERT_TRUE(s.AppendLine(text));
        // A causal the warehouse does not know, taken by the last line only, makes the stock
        // posting refuse it after the first line was posted.
        if (refused) s.setField(L("CAUSALE"), L("ZZ"));
        // A line takes the causal the head has when it is added. ZZ is therefore on this line
        // alone, and the head is set back to VE before the save.
        ASSERT_TRUE(s.AppendLine(last));
        s.setField(L("CAUSALE"), L("VE"));
        const InvoiceSaveResult r = SaveInvoice(s, {}, hooks_);
        const auto moves = tdb->query(L("select DM_TRANSAZIONE, DM_RIGA_DOC, DM_NUM_DOC, DM_QTA from FMOVI "
                                        "order by DM_RIGA_DOC"));
        if (refused) {
            EXPECT_EQ(r.outcome, InvoiceSaveResult::Outcome::Cancelled);
            EXPECT_FALSE(test::Told(r).filter(L("ZZ")).isEmpty()) << test::Told(r).join(L("|")).toStdString();
            // The first line had been posted when the third was refused, so an empty table shows
            // that its movement was undone too.
            EXPECT_TRUE(moves.empty());
            // The invoice survives as entered, with its three lines under the provisional number;
            // what is undone is the archiving.
            EXPECT_EQ(
                tdb->query(L("select * from FDETS where TIPO = 'FAI' and N_DOCUMENTO = ?"), {s.startNumber()})
                    .size(),
                3u);
            EXPECT_EQ(count("select count(*) as N from FTESS where TIPO = 'FAI'"), 1);
            s.Close();
            // Removes the refused invoice, so that the second round works on empty tables.
            tdb->exec(L("delete from FDETS where TIPO = 'FAI'"));
            tdb->exec(L("delete from FTESS where TIPO = 'FAI'"));
            continue;
        }
        ASSERT_EQ(r.outcome, InvoiceSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
        ASSERT_EQ(moves.size(), 2u);
        // The movements of one invoice share a single transaction number.
        EXPECT_EQ(moves[0].integer(L("DM_TRANSAZIONE")), moves[1].integer(L("DM_TRANSAZIONE")));
        EXPECT_EQ(moves[0].integer(L("DM_RIGA_DOC")), 1);
        EXPECT_EQ(moves[1].integer(L("DM_RIGA_DOC")), 3);
        EXPECT_EQ(moves[0].text(L("DM_NUM_DOC")).trimmed(), s.docNumber().trimmed());
        // A sale unloads the warehouse, so 2 pieces are posted as -2.
        EXPECT_EQ(moves[0].decimal(L("DM_QTA")), D("-2"));
    }
}

TEST_F(InvoiceSaveTest, ThePrintoutFollowsTheTypeAndTheHeadTakesItsTotals) {
    // Returns totals of its own, 900 + 99 = 999, far from the 100 + 22 = 122 of the invoice line,
    // so the stored total tells which source the save used.
    hooks_.printText = [this](const QString& key, const DocumentPrintRequest& r) {
        printed_ << L("text ") + key + L(" ") + r.documentTitle;
        return TextPrintOutcome{true, D("999"), D("900"), D("99")};
    };
    // The text printout's total goes into the head; a layout leaves the calculated 122. FPF is
    // printed with a layout named after its own code, and a report value the save does not know
    // prints nothing, yet the invoice is still saved.
    struct Case {
        const char* code;
        const char* tipoStampa;
        const char* report;
        bool noPrint;
        QStringList printed;
        const char* total;
    } cases[] = {
        {"FG", "G", "FAT", false, {L("FATTURA")}, "122"},
        {"FT", "T", "FAT", false, {L("text FA Fattura")}, "999"},
        // F5 leaves the text printout out, never the layout nor the totals.
        {"FT5", "T", "FAT", true, {L("FATTURA")}, "122"},
        {"FPF", "G", "FAT", false, {L("FPF")}, "122"},
        {"FX", "G", "XYZ", false, {}, "122"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        docType(c.code, "FAT",
                {{"TIPOSTAMPA", c.tipoStampa}, {"REPORT", c.report}, {"FATTURA", "S"}, {"MOVISCAD", "+"}});
        printed_.clear();
        schedules_.clear();
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s, c.code));
        ASSERT_TRUE(s.AppendLine(articleLine("ART1", "1", "100")));
        InvoiceSaveOptions options;
        options.noPrint = c.noPrint;
        ASSERT_EQ(SaveInvoice(s, options, hooks_).outcome, InvoiceSaveResult::Outcome::Saved)
            << Messages::lastText().toStdString();
        EXPECT_EQ(printed_, c.printed);
        // Each case has its own document type and stores one invoice of it, so the type alone
        // finds the row.
        EXPECT_EQ(tdb->query(L("select TOT_DOCUMENTO from FTESS where TIPO = ?"), {L(c.code)})
                      .front()
                      .decimal(L("TOT_DOCUMENTO")),
                  D(c.total));
        ASSERT_EQ(schedules_.size(), 1u);
        // The schedule has to receive the total stored in the head, including the 999 when the
        // text printout supplied it.
        EXPECT_EQ(schedules_[0].total, D(c.total));
    }
}

TEST_F(InvoiceSaveTest, TheTransportLineCarriesTheAccountOfItsBand) {
    tdb->exec(L("insert into FTTBKI (TK_CODTAB, TK_CODALF) values (7, 'FABOLSPESD')"));
    // Account 5810 is reached through its CDGM_CMAT, MAT01. The transport row names a material in
    // DK_CHAR50, and the match between the two gives the line its account.
    tdb->exec(
        L("insert into FCDGM (CDGM_CONC, CDGM_DESC, CDGM_CMAT) values (5810, 'SPESE TRASPORTO', 'MAT01')"));
    docType("FTR", "FAT", {{"CONTROPARTITA", "S"}, {"MOVISCAD", "+"}});
    // NOMAT matches no account, so the save must refuse; MAT01 leads to 5810. The refused round
    // comes first and cleans up after itself.
    for (const char* material : {"NOMAT", "MAT01"}) {
        SCOPED_TRACE(material);
        tdb->exec(L("delete from FDTBKI"));
        // The invoice amount of 100 lies between 0 and 1000. The line added for it is expected to
        // have amount 50, VAT code 22 and the account found through the last value.
        tdb->exec(
            L("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_CHAR2, DK_CHAR12, DK_FLOAT1, "
              "DK_FLOAT2, DK_FLOAT3, DK_INTEGER3, DK_CHAR50) values (7, 'T1', 'SPESE DI TRASPORTO', 'N', "
              "'TRASPORTO', 0, 1000, 50, 22, ?)"),
            {L(material)});
        InvoiceSession s(*dm);
        ASSERT_TRUE(startInvoice(s, "FTR"));
        DocumentLine line = articleLine("ART1", "1", "100");
        // The type asks for an account on its lines, so the article line gets a valid one. What is
        // refused in the first round is then the transport line.
        line.Contropartita = 5810;
        ASSERT_TRUE(s.AppendLine(line));
        Messages::clear();
        // The save asks whether to charge the transport. The answer is set in advance, after the
        // messages are cleared, and yes is what brings the extra line in.
        Messages::setNextAnswer(Messages::Answer::Yes);
        const InvoiceSaveResult r = SaveInvoice(s, {}, hooks_);
        if (L(material) == L("NOMAT")) {
            EXPECT_EQ(r.outcome, InvoiceSaveResult::Outcome::StaysOpen);
            EXPECT_TRUE(test::Told(r).contains(L("Codice contropartita mancante o errato !!")));
            // Undone: only the stored article line is left, under the provisional number.
            EXPECT_EQ(count("select count(*) as N from FDETS where TIPO = 'FTR'"), 1);
            s.Close();
            tdb->exec(L("delete from FDETS where TIPO = 'FTR'"));
            tdb->exec(L("delete from FTESS where TIPO = 'FTR'"));
            continue;
        }
        ASSERT_EQ(r.outcome, InvoiceSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
        const auto rows = tdb->query(L("select CONTROPARTITA, IMPORTO, COD_IVA from FDETS where TIPO = 'FTR' "
                                       "order by PROGRESSIVO"));
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].integer(L("CONTROPARTITA")), 5810);
        EXPECT_EQ(rows[1].decimal(L("IMPORTO")), D("50"));
        EXPECT_EQ(rows[1].text(L("COD_IVA")).trimmed(), L("22"));
        // One request after two rounds: the refused save sent nothing to the schedule.
        ASSERT_EQ(schedules_.size(), 1u);
        // The charge is taxed like the article: 100 + 50 = 150, plus 33 of VAT, makes 183.
        EXPECT_EQ(schedules_[0].total, D("183"));
    }
}

// The save asks its questions holding no row another workstation waits for: the transport
// charge before the number is drawn, and a busy series with its transaction given up.
TEST_F(InvoiceSaveTest, NoQuestionIsAskedWhileTheSaveHoldsTheSeries) {
    tdb->exec(L("insert into FTTBKI (TK_CODTAB, TK_CODALF) values (7, 'FABOLSPESD')"));
    // The material has no account here either, but FAI does not ask for accounts on its lines, so
    // the charge goes through.
    tdb->exec(L("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_CHAR2, DK_CHAR12, DK_FLOAT1, "
                "DK_FLOAT2, DK_FLOAT3, DK_INTEGER3, DK_CHAR50) values (7, 'T1', 'SPESE DI TRASPORTO', 'N', "
                "'TRASPORTO', 0, 1000, 50, 22, 'NOMAT')"));
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s, "FAI"));
    ASSERT_TRUE(s.AppendLine(articleLine("ART1", "1", "100")));
    // The series counter before the save; the end of the test compares with it to see how many
    // numbers were drawn.
    const qint64 before = tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'FAI'"))
                              .front()
                              .integer(L("ND_PROGRESSIVO"));

    // Whether a third workstation could change the series row now, without waiting.
    const auto seriesFree = [&] {
        // A new connection for each call, so the answer does not depend on locks held by the
        // test's other connections.
        auto probe = tdb->attach();
        auto tx = probe->begin();
        try {
            // Writes the value already there: nothing changes, but the update needs the row's lock
            // and throws when another transaction has it.
            probe->execute(*tx, L("update FNUMDOC set ND_PREFISSO = ND_PREFISSO where ND_CODICE = 'FAI'"));
        } catch (const db::DbError&) {
            return false;
        }
        // Gives the row up at once. A lock kept by the probe would block the very save that is
        // being watched.
        tx->rollback();
        return true;
    };
    // Another workstation takes the series while the operator answers the first question and
    // lets it go at the second.
    auto other = tdb->attach();
    // Empty until the first question. It serves both as the lock and as the sign that the first
    // question has already been asked.
    std::unique_ptr<db::Transaction> held;
    struct Asked {
        QString text;
        bool seriesFree;
        bool inTransaction;
    };
    std::vector<Asked> asked;
    // A message sink that answers questions through a function. Notices are dropped, and the file
    // and text dialogs answer as if the operator had cancelled them.
    class Operator : public Messages::Sink {
    public:
        explicit Operator(std::function<Messages::Answer(const QString&)> answer)
            : answer_(std::move(answer)) {}
        void show(Messages::Kind, const QString&, const QString&) override {}
        Messages::Answer ask(const QString&, const QString& text, bool, Messages::Answer) override {
            return answer_(text);
        }
        QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
        QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
        bool inputText(const QString&, const QString&, bool, QString&) override { return false; }

    private:
        std::function<Messages::Answer(const QString&)> answer_;
    };
    Messages::setSink(std::make_unique<Operator>([&](const QString& text) {
        // The state is recorded before the lock below is taken; the other way round, the probe
        // would find this test's own lock and report the series as busy.
        asked.push_back({text, seriesFree(), dm->InTransaction()});
        if (!held) {
            held = other->begin();
            other->execute(*held, L("update FNUMDOC set ND_PREFISSO = ND_PREFISSO where ND_CODICE = 'FAI'"));
        } else {
            // Letting the series go before answering yes means that the save's next attempt finds
            // it free.
            held->rollback();
        }
        return Messages::Answer::Yes;
    }));
    // Test mode is switched off so that the questions reach the sink set above.
    Messages::setTestMode(false);
    const InvoiceSaveResult r = SaveInvoice(s, {}, hooks_);
    // Restored before the first assertion, because ASSERT leaves the function on failure, and the
    // sink refers to local variables that would be gone by then.
    Messages::setTestMode(true);
    Messages::setSink(nullptr);

    ASSERT_EQ(r.outcome, InvoiceSaveResult::Outcome::Saved) << Messages::lastText().toStdString();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].text.startsWith(L("Attenzione:  Sono previste delle spese di trasporto")));
    // At the first question the series could still be changed by others, so the number had not
    // been drawn yet.
    EXPECT_TRUE(asked[0].seriesFree);
    EXPECT_TRUE(asked[1].text.startsWith(L("Risorsa Numerazioni in uso da altro utente.")));
    // At the second question the save has given up its own transaction and waits for the operator
    // without holding any row.
    EXPECT_FALSE(asked[1].inTransaction);
    // Numbered once the series was free, with its transport line.
    EXPECT_EQ(tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'FAI'"))
                  .front()
                  .integer(L("ND_PROGRESSIVO")),
              before + 1);
    // The article and one transport line; repeating the attempt must not add the charge twice.
    EXPECT_EQ(count("select count(*) as N from FDETS where TIPO = 'FAI'"), 2);
}

TEST_F(InvoiceSaveTest, AModificationIsOnlyStoredAgain) {
    InvoiceSession s(*dm);
    ASSERT_TRUE(startInvoice(s, "FAI"));
    ASSERT_TRUE(s.AppendLine(articleLine("ART1", "2", "30")));
    ASSERT_EQ(SaveInvoice(s, {}, hooks_).outcome, InvoiceSaveResult::Outcome::Saved);
    // Uses the definitive number, since after the save the invoice can no longer be found under
    // the one it was started with.
    const InvoiceKey key{L("FAI"), s.field(L("DOCUMENTATA")), L("C1"), s.docNumber(), InvoiceToday};
    s.Close();
    // Drops what the first save requested, so that the check at the end concerns the modification
    // alone.
    schedules_.clear();
    // Movements and series counter as the first save left them. Saving the modification must
    // change neither.
    const qint64 moves = count("select count(*) as N from FMOVI");
    const qint64 number = tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'FAI'"))
                              .front()
                              .integer(L("ND_PROGRESSIVO"));

    InvoiceSession edit(*dm);
    ASSERT_TRUE(edit.StartExisting(key, true));
    // One head field is changed, to show that the second save does write the invoice even though
    // it draws no number and posts nothing.
    edit.setField(L("NOTA1"), L("CONSEGNATO"));
    ASSERT_EQ(SaveInvoice(edit, {}, hooks_).outcome, InvoiceSaveResult::Outcome::Saved)
        << Messages::lastText().toStdString();
    EXPECT_EQ(tdb->query(L("select NOTA1 from FTESS where TIPO = 'FAI' and N_DOCUMENTO = ?"), {key.number})
                  .front()
                  .text(L("NOTA1"))
                  .trimmed(),
              L("CONSEGNATO"));
    EXPECT_EQ(count("select count(*) as N from FMOVI"), moves);
    EXPECT_EQ(tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'FAI'"))
                  .front()
                  .integer(L("ND_PROGRESSIVO")),
              number);
    EXPECT_TRUE(schedules_.empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
