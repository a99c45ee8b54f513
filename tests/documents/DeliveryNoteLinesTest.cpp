// The lines of a delivery note in the editor's session: their columns, the stock moved at once
// in modification, the FIFO planning of returned goods on account, the taxable total.
#include "documents/DeliveryNoteSession.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "articles/Warehouses.h"
#include "documents/DocumentTypeRows.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"
#include "warehouse/FifoQueue.h"
#include "warehouse/StockPosting.h"

#include <gtest/gtest.h>

#include <functional>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// The date the clock is fixed to. storedDocument() also puts it in the key it returns, so it has
// to match the date a new note receives for StartExisting() to find that note again.
const QDate Today(2026, 3, 10);

// The fixture seeds causals, a warehouse, document types, one customer and three articles, so that
// each test can drive a DeliveryNoteSession without the forms. Its readers use two views: dm
// shares the session's transaction and sees uncommitted lines and movements, while tdb shows what
// has been committed.
class DeliveryNoteLinesTest : public test::DataModuleTest {
protected:
    // The base class goes first because everything below needs dm and tdb. The clock is fixed
    // before the warehouse and the articles are built, since both take Clock::now().
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(9, 5, 0)));
        saved_ = Settings();
        // A sale unloads the main warehouse, a return loads it back.
        causal("VE", "VENDITA", "SCA");
        causal("RE", "RESO DA CLIENTE", "CAR");
        records::TTABMAGRecord main = NewWarehouse(Clock::now());
        main.TG_CODICE_MAG = L("GF-CMP");
        main.TG_DESCR = L("MAGAZZINO PRINCIPALE");
        main.TG_STABILIMENTO = L("SEDE");
        ASSERT_EQ(InsertWarehouse(*dm, main), QString());

        // DDT unloads stock through VE. DRS is a return that loads it through RE, and DCQ is a
        // return with CQ set and MOVIMAG off. The tests pick a type by the behaviour they need, so
        // changing a flag here changes what they prove.
        docType("DDT", {{"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
        docType("DRS", {{"MOVIMAG", "S"}, {"CAUSALE", "RE"}, {"RESO", "S"}});
        docType("DCQ", {{"MOVIMAG", "N"}, {"CAUSALE", "RE"}, {"RESO", "S"}, {"CQ", "S"}});

        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C1', 'ROSSI SRL', '', 'N')"));
        for (const char* code : {"ART1", "ART2", "COMP"}) {
            records::TFART2Record a = NewArticleRow(Clock::now());
            a.CODART = L(code);
            a.DESCART = L("ARTICOLO ") + L(code);
            a.PRODUZ_PROPRIA = L("C");
            ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        }
        // Several tests end by checking that no message was shown, so anything left from the
        // seeding is dropped here.
        Messages::clear();
    }
    // Settings() and the clock are shared by the whole process. Without this, a FIFO switch set in
    // one test would still be on in the next.
    void TearDown() override {
        Settings() = saved_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // The causal card's writes live with its form; the rows are those it writes.
    void causal(const char* code, const char* description, const char* movement) {
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values (?, ?)"),
                  {L(code), L(description)});
        // The causal gets a single movement row, on GF-CMP, which is the warehouse SetUp() creates
        // and stock() reads. Another code here would make stock() answer "none".
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values (?, 1, ?, 'GF-CMP')"),
                  {L(code), L(movement)});
    }

    // The defaults describe a BOL form for customers. The caller's pairs are written after them
    // and so win over a default of the same column. A failed ASSERT in here leaves this helper but
    // does not stop SetUp().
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
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // The amount is not worked out from quantity and price: article("ART1", "5") has a net price
    // of 2 and an amount of 0. Tests that look at totals must therefore pass the amount
    // themselves.
    static DocumentLine article(const char* code, const char* qty, const char* amount = "0") {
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

    // The type must be one stored by SetUp(), as the result of GetTipoDoc() is dereferenced
    // directly. The customer is set before PartyChanged(), which reacts to the value in the field.
    bool startNew(DeliveryNoteSession& s, const char* type) {
        if (!s.StartNew(*GetTipoDoc(*dm, L(type)))) return false;
        s.setField(L("C_CLIFOR"), L("C1"));
        return s.PartyChanged();
    }

    // A document stored by an earlier edit, with one line of ART1 and one descriptive line.
    DeliveryNoteKey storedDocument() {
        DeliveryNoteSession s(*dm);
        EXPECT_TRUE(startNew(s, "DDT"));
        // This helper commits by itself instead of going through the save, so the head is posted
        // explicitly to be in the database for a later StartExisting().
        s.head().post();
        EXPECT_TRUE(s.StoreNewLine(article("ART1", "1", "2")));
        DocumentLine text;
        text.IsArticolo = false;
        text.DescArt = L("CONSEGNA URGENTE....");
        EXPECT_TRUE(s.StoreNewLine(text));
        // The note has not been through the save, so it is still known by its start number. The
        // commit has to come while the session is open, because closing an unsaved session takes
        // its work back.
        const DeliveryNoteKey key{L("DDT"), L("N"), L("C1"), s.startNumber(), Today};
        EXPECT_EQ(dm->CommitDbTransaction(), QString());
        return key;
    }

    // The stock of the main warehouse, as the edit's transaction sees it.
    QString stock(const char* articleCode) const {
        const auto row = dm->ReadOne(L("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = ? and "
                                       "SA_CODICE_MAG = 'GF-CMP' and SA_TIPOMAG = 'I'"),
                                     {L(articleCode)});
        // "none" means that the article has no balance row, which differs from "0", where
        // movements were posted and cancelled out.
        return row ? row->decimal(L("SA_QTA_GIAC")).normalized().toString() : L("none");
    }
    // The movements of the article as posted (the quantity before the causal's sign).
    QStringList posted(const char* articleCode) const {
        QStringList out;
        for (const db::Row& m : dm->ReadRows(L("select DM_QTA, DM_CODICE_MOV, DM_RIGA_DOC from FMOVI where "
                                               "DM_CODICE_ART = ? order by DM_TRANSAZIONE, DM_SEQUENZA"),
                                             {L(articleCode)})) {
            Decimal q = m.decimal(L("DM_QTA"));
            if (m.text(L("DM_CODICE_MOV")).trimmed() == QLatin1String("SCA")) q = -q;
            out << q.normalized().toString() + L("@") + QString::number(m.integer(L("DM_RIGA_DOC")));
        }
        return out;
    }
    // Every note's lines are returned, not those of one session. Tests that count them or take
    // front() and back() rely on no other note being stored at that moment.
    std::vector<db::Row> lines() const {
        return dm->ReadRows(L("select * from FDETS order by N_DOCUMENTO, PROGRESSIVO"));
    }

    ProgramSettings saved_;
};

// The same three edits run on a new note and on a stored one. Only the stored one may touch FMOVI
// and the balance before the save.
TEST_F(DeliveryNoteLinesTest, StockMovesAtOnceOnlyInAModifiedDocument) {
    const DeliveryNoteKey key = storedDocument();
    EXPECT_TRUE(posted("ART1").isEmpty()) << "a new document moves stock at save";

    // In the modified note a change posts the difference, not a reversal and a new movement: 5,
    // then 3 - 5 = -2, then -3 for the deletion. The stock goes -5, -3, 0, and the three movements
    // sum to zero.
    struct Step {
        const char* what;
        bool modified;
        const char* moves; // the movements of ART1 at the end, comma separated
        const char* stock;
    } steps[] = {
        {"new document: add 5, change to 3, delete", false, "", "none"},
        {"modified: add 5, change to 3, delete", true, "5@3,-2@3,-3@3", "0"},
    };
    for (const Step& c : steps) {
        SCOPED_TRACE(c.what);
        DeliveryNoteSession s(*dm);
        ASSERT_TRUE(c.modified ? s.StartExisting(key, true) : startNew(s, "DDT"));
        ASSERT_TRUE(s.StoreNewLine(article("ART1", "5")));
        // The new line is the last record: index 0 in the new note, index 2 in the stored one,
        // which already has two lines. That is why its movements carry line number 3.
        const int index = s.lines().recordCount() - 1;
        if (c.modified) {
            EXPECT_EQ(stock("ART1"), L("-5"));
        }
        DocumentLine changed = s.LineRecordAt(index);
        changed.Qta = D("3");
        ASSERT_EQ(s.ModifyLine(index, changed), LineOutcome::Done);
        if (c.modified) {
            EXPECT_EQ(stock("ART1"), L("-3"));
        }
        ASSERT_EQ(s.DeleteLine(index), LineOutcome::Done);
        EXPECT_EQ(posted("ART1").join(L(",")), L(c.moves));
        EXPECT_EQ(stock("ART1"), L(c.stock));
        // The counter rises by one for each of the three movements and does not go back when a
        // line is deleted.
        EXPECT_EQ(s.moveRowCounter(), c.modified ? 3 : 0);
        // Closing without a save undoes the step, so the next one starts from the same stored note
        // and with no movements.
        s.Close();
    }
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
    EXPECT_TRUE(posted("ART1").isEmpty()) << "closing without saving takes every movement back";
}

TEST_F(DeliveryNoteLinesTest, AChangedArticleTakesTheOldOneBackAndPostsTheNewOne) {
    const DeliveryNoteKey key = storedDocument();
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartExisting(key, true));
    EXPECT_EQ(s.initialLineCount(), 2);
    // Changing the stored line of ART1 (quantity 1) into ART2 with the same quantity.
    DocumentLine changed = s.LineRecordAt(0);
    EXPECT_EQ(changed.CodArt, L("ART1"));
    changed.CodArt = L("ART2");
    changed.DescArt = L("ARTICOLO ART2");
    ASSERT_EQ(s.ModifyLine(0, changed), LineOutcome::Done);
    EXPECT_EQ(posted("ART1"), QStringList{L("-1@1")});
    EXPECT_EQ(posted("ART2"), QStringList{L("1@1")});
    // The stored line was committed without a save, so its quantity of 1 had not been unloaded.
    // The reversal therefore brings ART1 from nothing to 1 instead of back to 0.
    EXPECT_EQ(stock("ART1"), L("1"));
    EXPECT_EQ(stock("ART2"), L("-1"));
    // Another workstation sees the change with the save only.
    const auto committed = [this] {
        // The query goes through tdb and not dm, so it sees committed data: ART1 until the commit
        // below, ART2 after it.
        return tdb->query(L("select CODART from FDETS where PROGRESSIVO = 1"))
            .front()
            .text(L("CODART"))
            .trimmed();
    };
    EXPECT_EQ(committed(), L("ART1"));
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(committed(), L("ART2"));
}

// A second connection keeps a balance row locked, so that the session's own posting fails. Each
// refusal must leave line, movements and balances as they stood before the call.
TEST_F(DeliveryNoteLinesTest, ARefusedMovementLeavesTheLineAndTheStockAsTheyWere) {
    const DeliveryNoteKey key = storedDocument();
    // Both articles need an existing balance row for the other connection to hold. The starting 10
    // also makes a half-done reversal visible as 11.
    ASSERT_EQ(PostStockAdjustmentQty(*dm, L("ART1"), L("GF-CMP"), L("I"), 10), QString());
    ASSERT_EQ(PostStockAdjustmentQty(*dm, L("ART2"), L("GF-CMP"), L("I"), 10), QString());
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartExisting(key, true));
    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));

    // Another workstation holds the stock of ART1: its line cannot be deleted.
    ASSERT_EQ(other.BeginDbTransaction(), QString());
    ASSERT_EQ(PostStockAdjustment(other, L("ART1"), L("GF-CMP"), L("I"), 10, 9), QString());
    // The message list is emptied so that lastText() below can come from the refused deletion
    // alone.
    Messages::clear();
    EXPECT_EQ(s.DeleteLine(0), LineOutcome::StockRefused);
    EXPECT_EQ(Messages::lastText(), L("Attenzione errore in aggiornamento movimenti !"));
    EXPECT_EQ(s.lines().recordCount(), 2);
    other.RollbackDbTransaction();

    // It holds ART2: ART1 cannot become ART2, and ART1's reversal is undone with it.
    ASSERT_EQ(other.BeginDbTransaction(), QString());
    // With ART2 held and ART1 free, the first half of the change can succeed and the second
    // cannot. ART1 must read 10 again afterwards; 11 would mean that its reversal had stayed.
    ASSERT_EQ(PostStockAdjustment(other, L("ART2"), L("GF-CMP"), L("I"), 10, 9), QString());
    DocumentLine changed = s.LineRecordAt(0);
    changed.CodArt = L("ART2");
    EXPECT_EQ(s.ModifyLine(0, changed), LineOutcome::StockRefused);
    EXPECT_EQ(s.lines().rows().front().text(L("CODART")).trimmed(), L("ART1"));
    EXPECT_EQ(stock("ART1"), L("10"));
    EXPECT_EQ(stock("ART2"), L("10"));
    other.RollbackDbTransaction();

    // Free again: the reversal goes under the line's own number, not the last one used.
    ASSERT_TRUE(s.StoreNewLine(article("ART2", "1")));
    EXPECT_EQ(s.lineCounter(), 3);
    // The counter stands at 3 while the deleted line is number 1, so "-1@1" shows that the
    // movement takes the number from the line. ART1 goes from 10 to 11.
    ASSERT_EQ(s.DeleteLine(0), LineOutcome::Done);
    EXPECT_EQ(posted("ART1").last(), L("-1@1"));
    EXPECT_EQ(stock("ART1"), L("11"));
    // Deleting does not lower the counter: the next line continues the numbering.
    ASSERT_EQ(s.DeleteLine(1), LineOutcome::Done);
    ASSERT_TRUE(s.StoreNewLine(article("ART2", "1")));
    EXPECT_EQ(s.lastStoredLine(), 4);
}

// Line values are checked as stored, including the defaults filled in for what the editor left
// blank.
TEST_F(DeliveryNoteLinesTest, StoredLinesCarryTheHeadsKeysAndTheTaxableTotalSumsThem) {
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(startNew(s, "DDT"));
    EXPECT_EQ(s.RefreshTaxableTotal(), Decimal());
    DocumentLine a = article("ART1", "2", "4.5");
    // The description is stored without its outer blanks, and an extended description of blanks is
    // replaced by it, so both columns end up as VITE.
    a.DescArt = L("  VITE  ");
    a.DescrEstesa = L("  ");
    a.Cdc = 7;
    a.Agenti[0] = {12, D("5"), Decimal(), L("P"), L("A")};
    ASSERT_TRUE(s.StoreNewLine(a));
    ASSERT_TRUE(s.StoreNewLine(article("ART2", "1", "10")));
    // 4.5 + 10. The total is current after StoreNewLine(), with no further call to
    // RefreshTaxableTotal().
    EXPECT_EQ(s.taxableTotal(), D("14.5"));

    const auto rows = lines();
    ASSERT_EQ(rows.size(), 2u);
    const db::Row& r = rows.front();
    EXPECT_EQ(r.text(L("N_DOCUMENTO")).trimmed(), s.startNumber());
    EXPECT_EQ(r.text(L("TRANSNUM")).trimmed(), s.startNumber());
    EXPECT_EQ(r.integer(L("PROGRESSIVO")), 1);
    EXPECT_EQ(r.text(L("DESCART")).trimmed(), L("VITE"));
    EXPECT_EQ(r.text(L("DESCR_ESTESA")), L("VITE"));
    // Without a source order the two reference columns hold UNSET and 1 January 1900, not null.
    // setSourceOrder() below replaces them for the lines stored after it.
    EXPECT_EQ(r.text(L("NU_DOCUMENTO")).trimmed(), L("UNSET"));
    EXPECT_EQ(r.date(L("DA_DOCUMENTO")), QDate(1900, 1, 1));
    EXPECT_EQ(r.text(L("CAUSALE")).trimmed(), L("VE"));
    EXPECT_EQ(r.integer(L("CDC")), 7);
    EXPECT_EQ(r.integer(L("BP_AGENTE1")), 12);
    EXPECT_EQ(r.integer(L("RIGORD")), 0);

    // A line taken from an order names it.
    s.setSourceOrder(true, L("OC12"), QDate(2026, 2, 1));
    ASSERT_TRUE(s.StoreNewLine(article("ART1", "1")));
    EXPECT_EQ(lines().back().text(L("NU_DOCUMENTO")).trimmed(), L("OC12"));
    EXPECT_EQ(lines().back().date(L("DA_DOCUMENTO")), QDate(2026, 2, 1));
}

// With CQ set, NU_DOCUMENTO carries the defect code, and the defect is also written as a note at
// the end of the extended description.
TEST_F(DeliveryNoteLinesTest, AQualityTypeKeepsTheDefectInTheLineAndInItsDescription) {
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(startNew(s, "DCQ"));
    DocumentLine a = article("ART1", "1");
    a.DescrEstesa = L("VITE ZINCATA");
    a.CodDifetto = L("D1");
    a.DescDifetto = L("GRAFFIATO");
    ASSERT_TRUE(s.StoreNewLine(a));
    const QString note = L("\r\n( Reso per Difetto:D1-- GRAFFIATO --)");
    EXPECT_EQ(lines().front().text(L("NU_DOCUMENTO")).trimmed(), L("D1"));
    EXPECT_EQ(lines().front().text(L("DESCR_ESTESA")), L("VITE ZINCATA") + note);

    // The editor is handed the stored extended description without the note, which the change
    // writes again once.
    DocumentLine changed = s.LineRecordAt(0);
    EXPECT_EQ(changed.DescrEstesa, L("VITE ZINCATA"));
    EXPECT_EQ(changed.CodDifetto, L("D1"));
    changed.CodDifetto = L("D2");
    changed.DescDifetto = L("ROTTO");
    ASSERT_EQ(s.ModifyLine(0, changed), LineOutcome::Done);
    // The old note has gone and the new one appears once. If LineRecordAt() handed the note over
    // with the text, every change would add another.
    EXPECT_EQ(lines().front().text(L("DESCR_ESTESA")),
              L("VITE ZINCATA\r\n( Reso per Difetto:D2-- ROTTO --)"));
    EXPECT_EQ(lines().front().text(L("NU_DOCUMENTO")).trimmed(), L("D2"));
}

// Returning 8 takes 5 from note 7 and the remaining 3 from note 12, oldest first. Depending on the
// settings, descriptive lines after the article line name those notes.
TEST_F(DeliveryNoteLinesTest, AReturnOnAccountNamesTheNotesItsComponentsCameWith) {
    // The customer sent COMP with two notes: 5 on the older, 10 on the newer.
    ASSERT_EQ(InsertFifoRow(*dm, L("COMP"), L("C1"), QDate(2025, 1, 10), L("7"), 1, L("BCL"), Decimal(5)),
              QString());
    ASSERT_EQ(InsertFifoRow(*dm, L("COMP"), L("C1"), QDate(2025, 2, 3), L("12"), 2, L("BCL"), Decimal(10)),
              QString());
    // Setting 1 plans the unload and adds the reference lines, 2 plans without adding lines, and 0
    // does neither. A DDT is not a return, so it plans nothing even with 1. The per-article form
    // puts a line with article and quantity before each reference.
    struct Case {
        int fifo;
        bool perArticle;
        const char* type;
        QStringList added; // the descriptions after the article line
    } cases[] = {
        {1,
         false,
         "DRS",
         {L("    Vs.Rif. DDT N..:7 del:10/01/2025"), L("    Vs.Rif. DDT N..:12 del:03/02/2025")}},
        {1,
         true,
         "DRS",
         {L(" Art:COMP qta:5"), L("           Vs.Rif.DDT N.:7 del:10/01/2025"), L(" Art:COMP qta:3"),
          L("           Vs.Rif.DDT N.:12 del:03/02/2025")}},
        {2, false, "DRS", {}},
        {0, false, "DRS", {}},
        {1, false, "DDT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fifo) + (c.perArticle ? " per article " : " ") + c.type);
        Settings().SwFifoContoLavoro = c.fifo;
        Settings().SwFifoRifArticolo = c.perArticle;
        DeliveryNoteSession s(*dm);
        ASSERT_TRUE(startNew(s, c.type));
        ASSERT_TRUE(s.StoreNewLine(article("COMP", "8")));
        QStringList added;
        for (const db::Row& r : lines()) {
            if (r.integer(L("PROGRESSIVO")) == 1) continue;
            // Just the trailing blanks are cut, since the leading ones are part of the expected
            // layout.
            QString text = r.text(L("DESCART"));
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            added << text;
            EXPECT_EQ(r.text(L("CODART")).trimmed(), QString());
            EXPECT_TRUE(r.decimal(L("QTA")).isZero());
            // The added lines have no article and no quantity but still carry the session's stock
            // transaction number, like the line they belong to.
            EXPECT_EQ(r.decimal(L("MOVITRANS")), Decimal(s.stockTransNum()));
        }
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(s.lineCounter(), 1 + c.added.size());
        const bool planned = c.fifo != 0 && QLatin1String(c.type) == QLatin1String("DRS");
        EXPECT_EQ(s.plannedFifoUnloads().count(), planned ? 2 : 0);
        if (planned) {
            // A second line of the same component plans all of it from what the first left.
            ASSERT_TRUE(s.StoreNewLine(article("COMP", "4")));
            // The first line left 0 on note 7 and 10 - 3 = 7 on note 12, so all 4 come from note
            // 12 and the plan totals 8 + 4 = 12. The queue itself is not lowered here, which lets
            // every case start from 5 and 10.
            EXPECT_EQ(s.plannedFifoUnloads().SumQtaCliArt(L("C1"), L("COMP")), Decimal(12));
        }
        s.Close();
    }
}

// The unloads planned for the return lines of one note, as the save applies them: each line
// takes what earlier lines left on each queue row, and a line changed or deleted before the
// save unloads only what it still returns.
TEST_F(DeliveryNoteLinesTest, PlannedUnloadsFollowTheirLinesUpToTheSave) {
    // Setting 2 adds no reference lines, so the two COMP lines sit at index 0 and 1, where the
    // edits below look for them.
    Settings().SwFifoContoLavoro = 2;
    ASSERT_EQ(InsertFifoRow(*dm, L("COMP"), L("C1"), QDate(2025, 1, 10), L("7"), 1, L("BCL"), Decimal(5)),
              QString());
    ASSERT_EQ(InsertFifoRow(*dm, L("COMP"), L("C1"), QDate(2025, 2, 3), L("12"), 2, L("BCL"), Decimal(10)),
              QString());
    // As entered, the 8 takes 5 + 3 and the 4 takes 4 from note 12, leaving 0 and 3. Changed to 2,
    // the first line keeps 2 on note 7, leaving 3 and 6. The second line's plan stays on note 12
    // even when the first frees note 7, hence 5 and 6 after the deletion.
    struct Case {
        const char* what;
        std::function<void(DeliveryNoteSession&)> edit; // after the lines of 8 and 4
        const char* residuals;                          // of the notes 7 and 12 after the save
    } cases[] = {
        {"as entered", [](DeliveryNoteSession&) {}, "0,3"},
        {"the 8 changed to 2",
         [](DeliveryNoteSession& s) {
             DocumentLine changed = s.LineRecordAt(0);
             changed.Qta = D("2");
             ASSERT_EQ(s.ModifyLine(0, changed), LineOutcome::Done);
         },
         "3,6"},
        {"the 8 deleted", [](DeliveryNoteSession& s) { ASSERT_EQ(s.DeleteLine(0), LineOutcome::Done); },
         "5,6"},
        {"the 4 changed to another article",
         [](DeliveryNoteSession& s) {
             DocumentLine changed = s.LineRecordAt(1);
             changed.CodArt = L("ART1");
             ASSERT_EQ(s.ModifyLine(1, changed), LineOutcome::Done);
         },
         "0,7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeliveryNoteSession s(*dm);
        ASSERT_TRUE(startNew(s, "DRS"));
        ASSERT_TRUE(s.StoreNewLine(article("COMP", "8")));
        ASSERT_TRUE(s.StoreNewLine(article("COMP", "4")));
        c.edit(s);
        // The unload runs in the session's still open transaction, so Close() puts the queue back
        // to 5 and 10 for the next case.
        ASSERT_TRUE(ApplyFifoUnload(*dm, s.plannedFifoUnloads()));
        QStringList residuals;
        for (const db::Row& r : dm->ReadRows(L("select QTARESIDUA from FIFOCL order by D_DOCUMENTO")))
            residuals << r.decimal(L("QTARESIDUA")).normalized().toString();
        EXPECT_EQ(residuals.join(L(",")), L(c.residuals));
        s.Close();
    }
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
}

// A descriptive line of 76 to 80 characters is stored whole in the 80-character column, with
// the dots that fit.
TEST_F(DeliveryNoteLinesTest, LongDescriptiveLinesFitTheirColumn) {
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(startNew(s, "DDT"));
    struct Case {
        int length;
        // Dots fill the text up to 80 characters: 76 + 4, 77 + 3, 79 + 1. A text of 80 gives up
        // its last two characters for two dots.
        const char* dots;
    } cases[] = {{76, "...."}, {77, "..."}, {79, "."}, {80, ".."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The final Y differs from the rest, so a text cut by one character would not pass as
        // whole.
        const QString text = QString(c.length - 1, QLatin1Char('X')) + QLatin1Char('Y');
        DocumentLine line;
        line.IsArticolo = false;
        line.DescrEstesa = text;
        line.DescArt = DescriptiveLineDescription(text);
        ASSERT_TRUE(s.StoreNewLine(line));
        // Each expected text is exactly 80 characters long, so the comparison needs no trimming.
        // All cases share one session, and back() is the line just stored.
        const QString stored = lines().back().text(L("DESCART"));
        const QString kept = c.length == 80 ? text.left(78) : text;
        EXPECT_EQ(stored, kept + L(c.dots));
    }
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::shownTexts().join(L("|")).toStdString();
    s.Close();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
