// Stock posting: transaction numbers, movements through the database procedure, adjustments.
#include "warehouse/StockPosting.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include "app/db/SchemaRunner.h"

#include <QFile>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The fixture freezes the clock on this day at 10:30, so tests can compare the dates that
// adjustments write, which no caller passes in, with a constant.
const QDate Today(2024, 3, 15);

// Tests look at the database from two sides. Reads through dm run in the data module's own
// transaction and see its uncommitted rows, while reads through tdb see what has been committed.
// Choosing the wrong side changes what an assertion proves: a movement visible through dm may
// still be undone by a rollback.
class StockPostingTest : public DataModuleTest {
protected:
    // The base set-up has to run first, because the inserts below already use tdb. The articles
    // are needed by every test that expects a posting, since the stock procedure refuses a code it
    // can't find in the catalogue.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(10, 30)));
        // The articles of the catalogue; "ART9" is not one of them.
        for (const char* code : {"A1", "ART1", "ART2", "ART3", "ART4", "ART5", "ART6", "ART7", "ART8"})
            tdb->exec(QStringLiteral("INSERT INTO FART2 (CODART, DESCART) VALUES (?, 'ARTICOLO')"),
                      {QString::fromLatin1(code)});
    }
    // Goes through tdb, so it gives the committed counter even while dm has a transaction open. A
    // missing row gives -1, which keeps it apart from the 0 of a new database.
    qint64 xtr() const {
        const auto rows =
            tdb->query(QStringLiteral("SELECT ND_PROGRESSIVO FROM FNUMDOC WHERE ND_CODICE = 'XTR'"));
        return rows.empty() ? -1 : rows.front().integer(QStringLiteral("ND_PROGRESSIVO"));
    }
    // Read through the data module, so that its open transaction sees its own work.
    // Counts the pauses between attempts instead of sleeping; `onPause` runs at each.
    RetryPause countingPause(std::function<void()> onPause = {}) {
        // The count goes up before the callback runs, so a callback testing pauses == 2 acts
        // during the second pause. The attempt number passed in is ignored. The lambda holds a
        // copy of onPause but points to the fixture itself, so it must not outlive the test.
        return [this, onPause](int) {
            ++pauses;
            if (onPause) onPause();
        };
    }
    // Adds up over all calls made in one test, so a test that counts a second round sets it back
    // to 0 first. GoogleTest builds a new fixture for each test, which starts it at 0 again.
    int pauses = 0;
    // The order by transaction, line number and causal step lets tests address rows by index: with
    // a causal of two steps, rows 0 and 1 are steps 1 and 2 of the first line.
    std::vector<db::Row> movements(const QString& article) const {
        return dm->ReadRows(QStringLiteral("SELECT * FROM FMOVI WHERE DM_CODICE_ART = ? "
                                           "ORDER BY DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE"),
                            {article});
    }
    // An aggregate without GROUP BY gives one row even when nothing matches, so the count is what
    // tells a missing stock row ("none") from a row whose quantity is zero ("0"). Normalizing
    // drops the scale's trailing zeros, so results compare with plain texts such as "4" or "2.5".
    QString stock(const QString& article, const QString& warehouse, const QString& type) const {
        const auto row =
            dm->ReadOne(QStringLiteral("SELECT SUM(SA_QTA_GIAC) AS Q, COUNT(*) AS N FROM SALDIMAG "
                                       "WHERE SA_CODICE_ART = ? AND SA_CODICE_MAG = ? AND SA_TIPOMAG = ?"),
                        {article, warehouse, type});
        if (row->integer(QStringLiteral("N")) == 0) return QStringLiteral("none");
        // The sum alone would hide a stock level split over two rows. EXPECT is used because the
        // ASSERT macros return without a value and can't be used in a function that returns a
        // QString.
        EXPECT_EQ(row->integer(QStringLiteral("N")), 1) << "one stock row per article and warehouse";
        return row->decimal(QStringLiteral("Q")).normalized().toString();
    }
    // A causal that sends goods to a subcontractor: out of the main warehouse, into the
    // supplier's.
    void subcontractingCausal() const {
        // Step 1 takes the quantity out of GF-CMP and step 2 adds it elsewhere. EXTF isn't the
        // code the movement ends up with: the row is written for the party of the movement, so
        // with party F001 the goods land in warehouse F001 of type F. The inserts go through tdb,
        // which makes the causal visible to a second workstation too.
        tdb->exec(QStringLiteral(
            "INSERT INTO TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) VALUES ('CL', 'C/LAVORO')"));
        tdb->exec(
            QStringLiteral("INSERT INTO TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                           "VALUES ('CL', 1, 'SCA', 'GF-CMP')"));
        tdb->exec(
            QStringLiteral("INSERT INTO TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                           "VALUES ('CL', 2, 'CAR', 'EXTF')"));
    }
};

// The refusal is compared character by character, including the CR LF and the type between the
// colons. It is the returned text of an adjustment, not a message shown to the user.
const QString UnknownType =
    QStringLiteral("ERRORE !! Tipo magazzino:X: Sconosciuto\r\nANNULLARE L'OPERAZIONE !!!");

// Each case has an article of its own, so no stock exists before it and the level afterwards
// equals the quantity posted. The old quantity is taken from the caller and not from the stock
// row: going from 10 to 4 on an article without stock posts -6 and leaves -6.
TEST_F(StockPostingTest, AdjustmentsPostTheDifferenceUnderTheCausalOfTheWarehouseType) {
    struct Case {
        const char* type;
        const char* warehouse;
        int oldQty; // -1: PostStockAdjustmentQty of newQty
        const char* newQty;
        // An empty text means the adjustment was posted; any other text is the reason it was not.
        QString result;
        const char* causal; // nullptr: nothing posted
        const char* posted; // signed quantity of the movement and the stock it leaves
    };
    // The causal depends on the warehouse type and on the sign of the difference. Type F going
    // from 4 to 10 gives +6 under IFP, and type C going from 1 to 0 gives -1 under ICN. Equal
    // quantities post nothing and return their own text, and an unknown type is refused whichever
    // way the quantity moves.
    const std::vector<Case> cases = {
        {"F", "F001", 5, "5", QStringLiteral("Nessuna rettifica !"), nullptr, nullptr},
        {"F", "F001", 10, "4", QString(), "IFN", "-6"},
        {"F", "F001", 4, "10", QString(), "IFP", "6"},
        {"I", "GF-CMP", -1, "-3", QString(), "IRN", "-3"},
        {"I", "GF-CMP", -1, "2.5", QString(), "IRP", "2.5"},
        {"C", "C001", 1, "0", QString(), "ICN", "-1"},
        {"C ", "C001", 0, "7", QString(), "ICP", "7"}, // a CHAR(2) type read with its blank
        {"X", "M1", 0, "1", UnknownType, nullptr, nullptr},
        {"X", "M1", 1, "0", UnknownType, nullptr, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The number is raised before use, so the cases run from ART1 to ART9. ART9 is not in the
        // catalogue, which does no harm here because the ninth case is refused for its type. A
        // case that should post needs an article that SetUp inserts.
        const QString article = QStringLiteral("ART%1").arg(++n);
        SCOPED_TRACE(article.toStdString() + " " + c.type + " " + c.newQty);
        const qint64 before = xtr();
        const Decimal newQty = Decimal::fromString(QString::fromLatin1(c.newQty));
        const QString warehouse = QString::fromLatin1(c.warehouse);
        const QString type = QString::fromLatin1(c.type);
        // A negative old quantity only selects the function, so this table can't describe an
        // adjustment that starts from negative stock. PostStockAdjustmentQty takes its quantity as
        // the signed difference itself: -3 is posted as -3.
        const QString result = c.oldQty < 0
                                   ? PostStockAdjustmentQty(*dm, article, warehouse, type, newQty)
                                   : PostStockAdjustment(*dm, article, warehouse, type, c.oldQty, newQty);
        EXPECT_EQ(result, c.result);
        const auto rows = movements(article);
        if (!c.causal) {
            EXPECT_TRUE(rows.empty());
            EXPECT_EQ(xtr(), before); // no transaction number spent
            continue;
        }
        ASSERT_EQ(rows.size(), 1u);
        const db::Row& m = rows.front();
        EXPECT_EQ(m.integer(QStringLiteral("DM_TRANSAZIONE")), before + 1);
        EXPECT_EQ(xtr(), before + 1);
        EXPECT_EQ(m.integer(QStringLiteral("DM_SEQUENZA")), 1);
        EXPECT_EQ(m.text(QStringLiteral("DM_CODICE_CAUSALE")).trimmed(), QString::fromLatin1(c.causal));
        EXPECT_EQ(m.decimal(QStringLiteral("DM_QTA")).normalized().toString(), QString::fromLatin1(c.posted));
        EXPECT_EQ(m.text(QStringLiteral("DM_TIPO_DOC")).trimmed(), QStringLiteral("IVR"));
        EXPECT_EQ(m.text(QStringLiteral("DM_NUM_DOC")).trimmed(), QStringLiteral("1"));
        EXPECT_EQ(m.integer(QStringLiteral("DM_RIGA_DOC")), 1);
        EXPECT_EQ(m.date(QStringLiteral("DM_DATA_DOC")), Today);
        EXPECT_EQ(m.date(QStringLiteral("DM_DATA_REG")), Today);
        EXPECT_EQ(m.text(QStringLiteral("DM_CODICE_MAG")).trimmed(), warehouse);
        EXPECT_EQ(m.text(QStringLiteral("DM_TIPOMAG")).trimmed(), type.trimmed());
        // The type is trimmed on both sides: the case given as "C " must end in the same stock row
        // as "C", not in a second one.
        EXPECT_EQ(stock(article, warehouse, type.trimmed()), QString::fromLatin1(c.posted));
    }
    // Adjustments report these refusals through their return value and leave the showing to the
    // caller. Each one also closes the transaction it worked in, so none is left open on dm.
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(StockPostingTest, AdjustmentsMoveTheStockLevelFromOneCountToTheNext) {
    // The first call posts +10, the second 4 - 10 = -6 and the third 10 - 4 = +6, so the level
    // goes 10, 4, 10. Unlike in the case table, the old quantity passed here agrees with the stock
    // each time.
    ASSERT_EQ(PostStockAdjustmentQty(*dm, "A1", "F001", "F", 10), QString());
    ASSERT_EQ(PostStockAdjustment(*dm, "A1", "F001", "F", 10, 4), QString());
    EXPECT_EQ(stock("A1", "F001", "F"), "4");
    ASSERT_EQ(PostStockAdjustment(*dm, "A1", "F001", "F", 4, 10), QString());
    EXPECT_EQ(stock("A1", "F001", "F"), "10");
    // Other warehouses and types of the same code are other stock.
    EXPECT_EQ(stock("A1", "F001", "C"), "none");
    const auto other =
        tdb->query(QStringLiteral("SELECT SA_QTA_GIAC FROM SALDIMAG WHERE SA_CODICE_ART = 'A1' "
                                  "AND SA_CODICE_MAG = 'F001' AND SA_TIPOMAG = 'F'"));
    ASSERT_EQ(other.size(), 1u); // committed: every workstation sees it
    EXPECT_EQ(other.front().decimal(QStringLiteral("SA_QTA_GIAC")).normalized().toString(), "10");
}

// A document's lines post in the editor's transaction under one transaction number; each
// step of the causal writes its own row, and a negative quantity takes a line back.
TEST_F(StockPostingTest, DocumentMovementsFollowTheCausalStepsInsideTheEditorsTransaction) {
    subcontractingCausal();
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // Drawn while the editor's transaction is open, yet not part of it: the checks after the
    // rollback find the number still spent.
    const int trans = GetNextTransNum(*dm);
    ASSERT_GT(trans, 0);
    int counter = 0;
    // Differs from the frozen clock date on purpose: it shows that a document's movement is
    // registered under the date passed in, not under today's.
    const QDate docDate(2024, 3, 1);
    ++counter;
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "FSV7", docDate, 1, "F001", "ART1", "CL", 5));
    EXPECT_EQ(counter, 1);
    auto rows = movements("ART1");
    ASSERT_EQ(rows.size(), 2u);
    // One quantity of 5 becomes two signed rows: SCA takes 5 out of GF-CMP and CAR puts 5 into the
    // party's warehouse. The party code F001 is written on both rows, including the one whose
    // warehouse is GF-CMP.
    struct Expected {
        int step;
        const char* mov;
        const char* warehouse;
        const char* type;
        const char* qty;
    } expected[] = {{1, "SCA", "GF-CMP", "I", "-5"}, {2, "CAR", "F001", "F", "5"}};
    for (size_t i = 0; i < 2; ++i) {
        const db::Row& m = rows[i];
        EXPECT_EQ(m.integer(QStringLiteral("DM_TRANSAZIONE")), trans);
        EXPECT_EQ(m.integer(QStringLiteral("DM_SEQUENZA")), 1);
        EXPECT_EQ(m.integer(QStringLiteral("DM_SEQ_CAUSALE")), expected[i].step);
        EXPECT_EQ(m.text(QStringLiteral("DM_CODICE_MOV")).trimmed(), expected[i].mov);
        EXPECT_EQ(m.text(QStringLiteral("DM_CODICE_MAG")).trimmed(), expected[i].warehouse);
        EXPECT_EQ(m.text(QStringLiteral("DM_TIPOMAG")).trimmed(), expected[i].type);
        EXPECT_EQ(m.decimal(QStringLiteral("DM_QTA")).normalized().toString(), expected[i].qty);
        EXPECT_EQ(m.text(QStringLiteral("DM_CODICE_CLIFOR")).trimmed(), "F001");
        EXPECT_EQ(m.text(QStringLiteral("DM_NUM_DOC")).trimmed(), "FSV7");
        EXPECT_EQ(m.date(QStringLiteral("DM_DATA_REG")), docDate);
    }
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "-5");
    EXPECT_EQ(stock("ART1", "F001", "F"), "5");

    // The line's quantity goes from 5 to 2: the difference is posted.
    ++counter;
    // A negative quantity turns the sign of both steps: GF-CMP goes from -5 to -2 and F001 from 5
    // to 2. The correction is a new line with its own number; the rows of the first line stay as
    // they are.
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "FSV7", docDate, 1, "F001", "ART1", "CL", -3));
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "-2");
    EXPECT_EQ(stock("ART1", "F001", "F"), "2");
    // A counter started again on the same transaction takes the next free number.
    counter = 1;
    // Numbers 1 and 2 are taken under this transaction number, so the procedure picks 3 and hands
    // it back through the counter. Three lines of two steps each make the six rows checked below.
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "FSV7", docDate, 2, "F001", "ART1", "CL", 1));
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(movements("ART1").size(), 6u);
    // Nothing was committed: the editor's cancel takes every movement back.
    EXPECT_TRUE(tdb->query(QStringLiteral("SELECT 1 FROM FMOVI")).empty());
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_TRUE(movements("ART1").empty());
    // "none" rather than "0": the stock rows were created inside the transaction, so the rollback
    // removes the rows themselves and not just their quantities.
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "none");
    // ... but not its transaction number, which stays spent.
    EXPECT_EQ(xtr(), trans);
    EXPECT_EQ(GetNextTransNum(*dm), trans + 1);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(StockPostingTest, RefusedMovementShowsItsMessageWritesNothingAndStillUpdatesTheCounter) {
    subcontractingCausal();
    // VUOTA has a heading but no steps. NOSGN has a step whose movement kind XXX has no sign, so
    // the procedure couldn't tell whether to add or subtract. Each must be refused with a text of
    // its own.
    tdb->exec(QStringLiteral("INSERT INTO TECAU (TE_CODICE_CAUSALE) VALUES ('VUOTA')"));
    tdb->exec(QStringLiteral("INSERT INTO TECAU (TE_CODICE_CAUSALE) VALUES ('NOSGN')"));
    tdb->exec(
        QStringLiteral("INSERT INTO TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                       "VALUES ('NOSGN', 1, 'XXX', 'GF-CMP')"));
    const int trans = GetNextTransNum(*dm);
    int counter = 1;
    // No transaction is open on dm here, so this posting is committed by itself. It also takes
    // line number 1, which is what lets the refused cases below show a counter moving from 1 to 2.
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "D1", Today, 1, "F001", "ART1", "CL", 1));

    // The same refusal is checked on two levels: code is what the procedure answers in ERRORE,
    // message is what PostStockMovement shows. The counter comes back as 2, the next free line,
    // even though nothing was written; with transaction 0 it stays at 1.
    struct Case {
        int trans;
        const char* party;
        const char* article;
        const char* causal;
        int code;
        QString message;
        int counterAfter;
    };
    // The first two rows show that the adjustment causals IFP and IRN need the party argument as
    // well: it is where they get their warehouse from. That is why calls with such causals
    // elsewhere pass a warehouse code as the party.
    const std::vector<Case> cases = {
        {trans, "", "ART1", "IFP", 7, "Cliente/fornitore o magazzino mancante per la causale: IFP", 2},
        {trans, "", "ART1", "IRN", 7, "Cliente/fornitore o magazzino mancante per la causale: IRN", 2},
        {trans, "F001", " ", "CL", 8, "Codice articolo mancante nel movimento di magazzino", 2},
        {trans, "F001", "ART9", "CL", 8, "Articolo inesistente: ART9", 2},
        {trans, "F001", "ART1", "ZZZ", 9, "Causale di magazzino inesistente: ZZZ", 2},
        {trans, "F001", "ART1", "VUOTA", 9, "Causale di magazzino senza movimenti: VUOTA", 2},
        {trans, "F001", "ART1", "NOSGN", 9, "Movimento XXX senza segno nella causale: NOSGN", 2},
        {0, "F001", "ART1", "CL", 1, "Numero transazione di magazzino non valido", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Shown messages add up, so without this the comparison with a list of one text would fail
        // from the second case on.
        Messages::clear();
        int rowCounter = 1; // a number already used on this transaction
        EXPECT_FALSE(PostStockMovement(*dm, c.trans, rowCounter, "DDT", "D1", Today, 2, c.party, c.article,
                                       c.causal, 4));
        EXPECT_EQ(Messages::shownTexts(), QStringList{c.message});
        EXPECT_EQ(rowCounter, c.counterAfter);
        EXPECT_FALSE(dm->InTransaction());
        // The procedure's own answer, as any caller reads it.
        const auto answer = tdb->query(
            QStringLiteral("SELECT ERRORE, MESSAGGIO FROM SP_DOCARICASCARICA(?, 1, 'DDT', 'D1', ?, 2, ?, ?, "
                           "?, 4, '', ?)"),
            {c.trans, Today, c.party, c.article, c.causal, Today});
        ASSERT_EQ(answer.size(), 1u);
        EXPECT_EQ(answer.front().integer(QStringLiteral("ERRORE")), c.code);
    }
    // One accepted line under CL gives two rows, one for each step. Any refusal that had left its
    // first step behind would show up here or in the two stock levels.
    EXPECT_EQ(movements("ART1").size(), 2u); // the first, accepted, movement only
    EXPECT_EQ(stock("ART1", "F001", "F"), "1");
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "-1");
    // An article missing from the catalogue gets no stock row either.
    EXPECT_TRUE(tdb->query(QStringLiteral("SELECT 1 FROM SALDIMAG WHERE SA_CODICE_ART = 'ART9'")).empty());
    const qint64 before = xtr();
    // The caller gets one general text, while the procedure's precise reason goes to the shown
    // messages. A caller that drops the shown text would lose the reason.
    EXPECT_EQ(PostStockAdjustmentQty(*dm, "ART9", "GF-CMP", "I", 1),
              "Errore in carico/scarico operazione annullata");
    EXPECT_EQ(Messages::lastText(), "Articolo inesistente: ART9");
    EXPECT_EQ(xtr(), before); // a refused adjustment spends no transaction number
}

// Two workstations posting the same article and warehouse: the stock row held by the first
// one's open transaction refuses the second after a few attempts, and the second goes through
// as soon as the first commits.
TEST_F(StockPostingTest, StockLevelHeldByAnotherWorkstationIsTriedAgainThenRefusedWhole) {
    subcontractingCausal();
    ASSERT_EQ(PostStockAdjustmentQty(*dm, "ART1", "F001", "F", 10), QString());
    // A second data module on the same database file has its own connection and its own
    // transactions, which is what makes it stand for another workstation.
    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));

    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // With a transaction already open, the adjustment stays in it instead of committing. The
    // changed stock row of ART1 in F001, now 9, is therefore held until dm commits or rolls back.
    ASSERT_EQ(PostStockAdjustment(*dm, "ART1", "F001", "F", 10, 9), QString());
    const int trans = GetNextTransNum(other);
    int counter = 1;
    // Its first step (the main warehouse) would go through; the second meets the held row.
    EXPECT_FALSE(PostStockMovement(other, trans, counter, "DDT", "D1", Today, 1, "F001", "ART1", "CL", 2,
                                   countingPause()));
    EXPECT_EQ(Messages::shownTexts(),
              QStringList{"Giacenza dell'articolo ART1 in uso da altro utente: riprovare"});
    // The attempts are limited: nine pauses, then the refusal. Without the limit a workstation
    // would wait for as long as the other one keeps its document open.
    EXPECT_EQ(pauses, 9);
    // Unlike a refusal answered by the procedure, giving up on a held row leaves the counter
    // alone. The step for GF-CMP, which met no obstacle, is undone too, so no half of the line
    // remains.
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(tdb->query(QStringLiteral("SELECT 1 FROM FMOVI WHERE DM_TRANSAZIONE = ?"), {trans}).empty());
    // An adjustment refused the same way gives its transaction number back.
    const qint64 drawn = xtr();
    // The old and new quantities only supply the difference of 1. The level isn't compared with
    // 11, so what refuses this call is the held row.
    EXPECT_EQ(PostStockAdjustment(other, "ART1", "F001", "F", 11, 12, countingPause()),
              "Errore in carico/scarico operazione annullata");
    EXPECT_EQ(xtr(), drawn);

    // The first workstation commits while the second waits between two attempts.
    pauses = 0;
    EXPECT_TRUE(PostStockMovement(other, trans, counter, "DDT", "D1", Today, 1, "F001", "ART1", "CL", 2,
                                  countingPause([&] {
                                      // The commit happens in the second pause and the count ends
                                      // at exactly 2, so the very next attempt went through. The
                                      // level is then 9 + 2 = 11, built on the quantity dm has
                                      // just committed and not on the 10 from before.
                                      if (pauses == 2) {
                                          EXPECT_EQ(dm->CommitDbTransaction(), QString());
                                      }
                                  })));
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(stock("ART1", "F001", "F"), "11");
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "-2");
    // ... and so does an adjustment, under the next number.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(PostStockAdjustment(*dm, "ART1", "F001", "F", 11, 12), QString());
    pauses = 0;
    // dm posts +1 and holds the row, then commits in the first pause, and the waiting adjustment
    // adds 15 - 12 = 3: 11 + 1 + 3 = 15.
    EXPECT_EQ(PostStockAdjustment(other, "ART1", "F001", "F", 12, 15, countingPause([&] {
                                      if (pauses == 1) {
                                          EXPECT_EQ(dm->CommitDbTransaction(), QString());
                                      }
                                  })),
              QString());
    EXPECT_EQ(stock("ART1", "F001", "F"), "15");
    // One number for dm's adjustment and one for the waiting one. The retry didn't use up a
    // further number.
    EXPECT_EQ(xtr(), drawn + 2);
}

TEST_F(StockPostingTest, ProcedureGivingNoAnswerIsAFailure) {
    // The parameters stay as they were, so the program's call still fits and only the body
    // changes. The SUSPEND can't be reached, which gives zero rows, but it has to be in the text:
    // Firebird lets a procedure be selected from only if it contains one.
    tdb->exec(QStringLiteral(
        "ALTER PROCEDURE SP_DOCARICASCARICA (P_TRANSAZIONE INTEGER, P_SEQUENZA INTEGER, P_TIPO_DOC "
        "VARCHAR(5), "
        "P_NUM_DOC VARCHAR(32), P_DATA_DOC DATE, P_RIGA_DOC INTEGER, P_CLIFOR VARCHAR(16), "
        "P_CODICE_ART VARCHAR(26), P_CAUSALE VARCHAR(5), P_QTA NUMERIC(18,4), P_RIFERIMENTO VARCHAR(32), "
        "P_DATA_REG DATE) RETURNS (ERRORE INTEGER, MESSAGGIO VARCHAR(250), SEQUENZA INTEGER) AS BEGIN "
        "IF (1 = 0) THEN SUSPEND; END"));
    int counter = 4;
    // An empty result must not pass for success. Without a row there is no line number to take
    // over either, so the counter keeps its 4.
    EXPECT_FALSE(PostStockMovement(*dm, 1, counter, "DDT", "D1", Today, 1, "F001", "ART1", "IFP", 1));
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(Messages::lastText(), "Errore in carico/scarico: nessun esito dalla procedura di magazzino");
    EXPECT_EQ(PostStockAdjustmentQty(*dm, "ART1", "F001", "F", 1),
              "Errore in carico/scarico operazione annullata");
}

// A year typed wrong in a document's date box never reaches the movements or the stock.
TEST_F(StockPostingTest, MovementDatesOutside1900To2099AreRefusedBeforeAnythingIsPosted) {
    const int trans = GetNextTransNum(*dm);
    ASSERT_GT(trans, 0);
    // The cases sit on both sides of each limit: 31/12/1899 is refused and 01/01/1900 accepted,
    // 31/12/2099 accepted and 01/01/2100 refused. A null date is refused as well.
    struct Case {
        QDate date;
        bool posted;
    } cases[] = {{QDate(1, 1, 1), false},    {QDate(1899, 12, 31), false},
                 {QDate(2100, 1, 1), false}, {QDate(9999, 12, 31), false},
                 {QDate(), false},           {QDate(1900, 1, 1), true},
                 {QDate(2099, 12, 31), true}};
    int line = 0;
    for (const Case& c : cases) {
        Messages::clear();
        int counter = ++line;
        EXPECT_EQ(PostStockMovement(*dm, trans, counter, "DDT", "D1", c.date, line, "F001", "ART1", "IFP", 1),
                  c.posted)
            << c.date.toString().toStdString();
        // An accepted date must leave no message at all. The clear at the top of the loop is what
        // keeps the refusal of an earlier case from being read here.
        EXPECT_EQ(Messages::lastText(), c.posted ? QString() : QStringLiteral("Data movimento errata !"))
            << c.date.toString().toStdString();
    }
    const auto rows = movements("ART1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].date(QStringLiteral("DM_DATA_DOC")), QDate(1900, 1, 1));
    EXPECT_EQ(rows[1].date(QStringLiteral("DM_DATA_DOC")), QDate(2099, 12, 31));
    EXPECT_EQ(stock("ART1", "F001", "F"), "2");
}

// ---- transaction numbers ----

TEST_F(StockPostingTest, TransactionNumberIsDrawnWhileAnotherWorkstationHoldsItsTransaction) {
    ASSERT_EQ(xtr(), 0); // a new database starts the counter
    // The first workstation edits a document: number drawn and a line posted, not committed.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // If the number were drawn inside dm's open transaction, its counter row would stay locked and
    // the draws by the other workstation below would be refused. It has to be committed apart from
    // the caller's work.
    const int first = GetNextTransNum(*dm);
    EXPECT_EQ(first, 1);
    int counter = 1;
    ASSERT_TRUE(PostStockMovement(*dm, first, counter, "IVR", "1", Today, 1, "GF-CMP", "ART1", "IRP", 3));

    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));
    EXPECT_EQ(GetNextTransNum(other), 2);
    EXPECT_EQ(PostStockAdjustmentQty(other, "ART2", "GF-CMP", "I", 1), QString()); // draws 3
    // The draws run 1 and 4 on dm, 2 and 3 on the other workstation. dm can draw again with its
    // document still open, and neither the draw nor its commit ends that transaction. The rollback
    // then takes back the movement but leaves the counter at 4.
    EXPECT_EQ(GetNextTransNum(*dm), 4);
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(xtr(), 4);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(StockPostingTest, CounterRowHeldOrMissingRefusesTheNumber) {
    // Held: another workstation changes the counter by hand and has not committed yet. A few
    // attempts, then the refusal.
    auto station = tdb->attach();
    // The lock lasts as long as this transaction, so it is kept in a variable until the test rolls
    // it back. The 100 written under it is never committed, which is why the later draw gives 1
    // and not 101.
    auto held = station->begin();
    station->execute(*held,
                     QStringLiteral("UPDATE FNUMDOC SET ND_PROGRESSIVO = 100 WHERE ND_CODICE = 'XTR'"));
    // A refusal is -1, a value no drawn number can have, and the reason is read afterwards with
    // LastXtrError().
    EXPECT_EQ(GetNextTransNum(*dm, countingPause()), -1);
    EXPECT_EQ(pauses, 9);
    const QString busy = QStringLiteral("Risorsa Numerazioni in uso da altro utente.");
    EXPECT_EQ(LastXtrError(), busy);
    EXPECT_TRUE(Messages::shownTexts().isEmpty()); // the caller shows it, after its own words
    EXPECT_EQ(PostStockAdjustmentQty(*dm, "ART1", "GF-CMP", "I", 1, countingPause()),
              QStringLiteral("Errore in lettura numero transazione:") + busy);
    // Released between two attempts: drawn.
    pauses = 0;
    // The rollback falls in the third pause and the next attempt succeeds, so the count stops at
    // 3. Drawing goes on from the committed 0.
    EXPECT_EQ(GetNextTransNum(*dm, countingPause([&] {
                  if (pauses == 3) held->rollback();
              })),
              1);
    EXPECT_EQ(pauses, 3);

    // Missing: refused with the fatal message, and the program goes on.
    tdb->exec(QStringLiteral("DELETE FROM FNUMDOC WHERE ND_CODICE = 'XTR'"));
    const QString missing = QStringLiteral("FATAL ERROR manca numerazione XTR !");
    // No pause function is passed: a missing row is a different failure from a held one. Its text
    // is shown at once as well as kept in LastXtrError(), whereas the busy text is only kept.
    EXPECT_EQ(GetNextTransNum(*dm), -1);
    EXPECT_EQ(LastXtrError(), missing);
    EXPECT_EQ(Messages::shownTexts(), QStringList{missing});
    EXPECT_EQ(PostStockAdjustmentQty(*dm, "ART1", "GF-CMP", "I", 1),
              QStringLiteral("Errore in lettura numero transazione:") + missing);
    EXPECT_TRUE(movements("ART1").empty());
    EXPECT_FALSE(dm->InTransaction());
}

// ---- upgrade ----

// A database made before stock posting gets the tables, the procedure, the adjustment causals
// and the counter, and keeps what it had.
TEST(StockPostingUpgrade, OlderDatabaseGetsStockPosting) {
    TestDatabase tdb;
    // TestDatabase starts with the present schema, so the test first takes it back. The procedures
    // go before the tables because Firebird refuses to drop a table that a procedure still depends
    // on.
    tdb.exec(QStringLiteral("DROP PROCEDURE FMOVI_LIST"));
    tdb.exec(QStringLiteral("DROP PROCEDURE FMOVI_SUPPLIER_LIST"));
    tdb.exec(QStringLiteral("DROP PROCEDURE SP_DOCARICASCARICA"));
    tdb.exec(QStringLiteral("DROP TABLE FMOVI"));
    tdb.exec(QStringLiteral("DROP TABLE TBMOV"));
    tdb.exec(QStringLiteral("DELETE FROM TBCAU"));
    tdb.exec(QStringLiteral("DELETE FROM TECAU"));
    // A counter already in use and a causal with its own description stand for the data of an
    // older installation. The migration must neither reset the 41 nor replace the description.
    tdb.exec(QStringLiteral("UPDATE FNUMDOC SET ND_PROGRESSIVO = 41 WHERE ND_CODICE = 'XTR'"));
    tdb.exec(
        QStringLiteral("INSERT INTO TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) VALUES ('IRP', 'NOSTRA')"));
    tdb.applyMigration(QStringLiteral("0010_stock_posting.sql"));

    EXPECT_EQ(tdb.query(QStringLiteral("SELECT TE_DESCRI_CAUSALE FROM TECAU WHERE TE_CODICE_CAUSALE = 'IRP'"))
                  .front()
                  .text(QStringLiteral("TE_DESCRI_CAUSALE"))
                  .trimmed(),
              "NOSTRA");
    // Six headings, the existing IRP among them, and six steps: the migration adds the five
    // missing headings and still gives IRP a step, since TBCAU was emptied above.
    EXPECT_EQ(tdb.query(QStringLiteral("SELECT 1 FROM TECAU")).size(), 6u);
    EXPECT_EQ(tdb.query(QStringLiteral("SELECT 1 FROM TBCAU")).size(), 6u);
    EXPECT_EQ(tdb.query(QStringLiteral("SELECT ND_PROGRESSIVO FROM FNUMDOC WHERE ND_CODICE = 'XTR'"))
                  .front()
                  .integer(QStringLiteral("ND_PROGRESSIVO")),
              41);
    // The movement kinds arrive with the next migration; with them the procedure posts.
    tdb.applyMigration(QStringLiteral("0011_stock_movement_kinds.sql"));
    EXPECT_EQ(tdb.query(QStringLiteral("SELECT 1 FROM TBMOV")).size(), 2u);
    const auto station = tdb.attach();
    auto tx = station->begin();
    // The number 42 follows the 41 kept from before. The call goes straight to the procedure, so
    // the transaction has to be committed here before tdb can see the stock row.
    const auto answer = station->queryOne(
        *tx,
        QStringLiteral("SELECT ERRORE, SEQUENZA FROM SP_DOCARICASCARICA(42, 1, 'IVR', '1', CURRENT_DATE, 1, "
                       "'GF-CMP', 'ART1', 'IRP', 2, '', CURRENT_DATE)"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->integer(QStringLiteral("ERRORE")), 0);
    tx->commit();
    EXPECT_EQ(tdb.query(QStringLiteral("SELECT SA_QTA_GIAC FROM SALDIMAG WHERE SA_CODICE_ART = 'ART1'"))
                  .front()
                  .decimal(QStringLiteral("SA_QTA_GIAC"))
                  .normalized()
                  .toString(),
              "2");
}

// The definition of the objects the stock-row key and the provisional counters change, as the
// system tables hold it.
std::string schemaOf(const TestDatabase& d) {
    QStringList out;
    const auto add = [&](const QString& sql) {
        for (const db::Row& r : d.query(sql)) {
            QStringList values;
            for (int i = 0; i < r.columnCount(); ++i)
                values << r.value(r.columnName(i)).toString().trimmed();
            out << values.join(QLatin1Char('|'));
        }
    };
    const QString tables = QStringLiteral("('SALDIMAG', 'SALDIMAG_FUSIONI', 'FNUMDOC', 'FNUMDOC_FSV')");
    // The type, length and scale are joined in from RDB$FIELDS instead of listing the field
    // source. Firebird makes up the source's name for a column without a domain, and it could
    // differ between two databases with equal columns.
    add(QStringLiteral(
            "SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, RF.RDB$FIELD_POSITION, F.RDB$FIELD_TYPE, "
            "F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, RF.RDB$NULL_FLAG, RF.RDB$DEFAULT_SOURCE "
            "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME IN ") +
        tables + QStringLiteral(" ORDER BY 1, 3"));
    add(QStringLiteral("SELECT I.RDB$RELATION_NAME, I.RDB$INDEX_NAME, I.RDB$UNIQUE_FLAG, S.RDB$FIELD_NAME, "
                       "S.RDB$FIELD_POSITION FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON "
                       "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME IN ") +
        tables + QStringLiteral(" ORDER BY 1, 2, 5"));
    // Names are compared too, so a migration must give a key the same name and the same index as
    // the script for a new database does.
    add(QStringLiteral("SELECT RDB$RELATION_NAME, RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE, RDB$INDEX_NAME "
                       "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE <> 'NOT NULL' "
                       "AND RDB$RELATION_NAME IN ") +
        tables +
        QStringLiteral(" ORDER BY 1, 2")); // NOT NULL: the fields say it, under names of the engine's
    const QString procedures = QStringLiteral("('SP_DOCARICASCARICA', 'GETNUMDOCFALSE', 'GETNUMDOCREAL')");
    // The source is compared as text: a procedure that works the same but is spaced or commented
    // differently in the migration makes the schemas unequal.
    add(QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES "
                       "WHERE RDB$PROCEDURE_NAME IN ") +
        procedures + QStringLiteral(" ORDER BY 1"));
    // The stored source starts after the heading, so a changed parameter would go unnoticed
    // without this query.
    add(QStringLiteral(
            "SELECT P.RDB$PROCEDURE_NAME, P.RDB$PARAMETER_NAME, P.RDB$PARAMETER_TYPE, "
            "P.RDB$PARAMETER_NUMBER, F.RDB$FIELD_TYPE, F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE "
            "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
            "WHERE P.RDB$PROCEDURE_NAME IN ") +
        procedures + QStringLiteral(" ORDER BY 1, 3, 4"));
    return out.join(QLatin1Char('\n')).toStdString();
}

// A database made before the key of SALDIMAG: the rows of one article, warehouse and type are
// merged into one holding their sums and logged, the provisional counters go on from where they
// were, and the schema ends as a new database's.
TEST(StockPostingUpgrade, DuplicateStockRowsAreMergedLoggedAndTheSchemaIsANewDatabases) {
    TestDatabase tdb;
    // The earlier procedures and tables.
    tdb.applyMigration(QStringLiteral("0009_numbering_procedures.sql"));
    QFile posting(sourceSchemaDir() + QStringLiteral("/migrations/0010_stock_posting.sql"));
    ASSERT_TRUE(posting.open(QIODevice::ReadOnly));
    // Takes just the statement that creates the procedure out of the script. "CREATE" has six
    // letters, so mid(6) leaves " PROCEDURE SP_..." and the result reads "ALTER PROCEDURE SP_...",
    // which replaces the procedure already there.
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(posting.readAll())))
        if (statement.startsWith(QStringLiteral("CREATE PROCEDURE SP_DOCARICASCARICA")))
            tdb.exec(QStringLiteral("ALTER") + statement.mid(6));
    tdb.exec(QStringLiteral("DROP TABLE FNUMDOC_FSV"));
    tdb.exec(QStringLiteral("DROP TABLE SALDIMAG_FUSIONI"));
    // With the key in place the duplicate rows below could not be inserted at all. The plain index
    // on the same three columns takes its place, without being unique.
    tdb.exec(QStringLiteral("ALTER TABLE SALDIMAG DROP CONSTRAINT PK_SALDIMAG"));
    tdb.exec(QStringLiteral(
        "CREATE INDEX SALDIMAG_ART_MAG ON SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG)"));
    // Makes sure the steps above changed the schema. Otherwise the equality checked after the
    // migrations would hold without their having done anything.
    ASSERT_NE(schemaOf(tdb), schemaOf(TestDatabase()));

    // Two workstations posted the first movement of A1 at once; A1 at a supplier and A2 are
    // single rows.
    const char* rows[][5] = {{"A1", "M1", "I", "5", "1"},
                             {"A1", "M1", "I", "7", "2"},
                             {"A1", "F001", "F", "3", "0"},
                             {"A2", "M1", "I", "4", "0"}};
    // The columns are article, warehouse, type, quantity in stock and quantity at third parties.
    // The first two rows share one triple, so they must end as 5 + 7 = 12 and 1 + 2 = 3; the
    // others must come through unchanged.
    for (const auto& r : rows)
        tdb.exec(
            QStringLiteral("INSERT INTO SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC, "
                           "SA_QTA_TERZI, SA_QTA_IMPEGNATA, SA_DATA_INS) VALUES (?, ?, ?, ?, ?, 0, ?)"),
            {QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2]),
             QString::fromLatin1(r[3]).toInt(), QString::fromLatin1(r[4]).toInt(),
             QDateTime(Today, QTime(8, 0))});
    // The two counters differ so that the draw at the end shows which one it follows: 9 leads to
    // 10, while 4 would lead to 5.
    tdb.exec(QStringLiteral("INSERT INTO FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                            "VALUES ('BOL', 'B', 4, 9)"));

    // The order matters: a unique key on article, warehouse and type can't be made while two rows
    // still share a triple, so the merge has to come first.
    tdb.applyMigration(QStringLiteral("0038_stock_row_merges_and_provisional_counters.sql"));
    tdb.applyMigration(QStringLiteral("0039_stock_row_key_and_provisional_draws.sql"));

    QStringList stock;
    for (const db::Row& r : tdb.query(QStringLiteral("SELECT SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, "
                                                     "SA_QTA_GIAC, SA_QTA_TERZI, SA_DATA_INS FROM SALDIMAG "
                                                     "ORDER BY SA_CODICE_ART, SA_CODICE_MAG")))
        stock << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(r.text(QStringLiteral("SA_CODICE_ART")).trimmed(),
                          r.text(QStringLiteral("SA_CODICE_MAG")).trimmed(),
                          r.text(QStringLiteral("SA_TIPOMAG")).trimmed(),
                          r.decimal(QStringLiteral("SA_QTA_GIAC")).normalized().toString(),
                          r.decimal(QStringLiteral("SA_QTA_TERZI")).normalized().toString(),
                          r.dateTime(QStringLiteral("SA_DATA_INS")).date().toString(Qt::ISODate));
    EXPECT_EQ(stock,
              (QStringList{"A1 F001 F 3 0 2024-03-15", "A1 M1 I 12 3 2024-03-15", "A2 M1 I 4 0 2024-03-15"}));
    // The rows as they were before the merge, with its time.
    const auto merged = tdb.query(QStringLiteral(
        "SELECT SF_CODICE_ART, SF_CODICE_MAG, SF_TIPOMAG, SF_QTA_GIAC, SF_FUSIONE FROM SALDIMAG_FUSIONI "
        "ORDER BY SF_QTA_GIAC"));
    // Two rows and not four: articles with a single row are left out of the log. It keeps the
    // quantities from before the merge, 5 and 7, so the sum can be traced back to its parts.
    ASSERT_EQ(merged.size(), 2u);
    for (size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].text(QStringLiteral("SF_CODICE_ART")).trimmed() +
                      merged[i].text(QStringLiteral("SF_CODICE_MAG")).trimmed() +
                      merged[i].text(QStringLiteral("SF_TIPOMAG")).trimmed(),
                  "A1M1I");
        EXPECT_EQ(merged[i].decimal(QStringLiteral("SF_QTA_GIAC")), Decimal(i == 0 ? 5 : 7));
        EXPECT_TRUE(merged[i].dateTime(QStringLiteral("SF_FUSIONE")).isValid());
    }
    EXPECT_EQ(schemaOf(tdb), schemaOf(TestDatabase()));

    // The procedures as upgraded: a provisional number goes on from the series row, a
    // second row of a stock triple is refused by its key.
    auto d = tdb.attach();
    auto tx = d->begin();
    // The procedure answers with two rows, and the provisional number is read from the second. It
    // is 9 + 1 = 10, going on from ND_FITTIZIO.
    const auto draw = d->query(*tx, QStringLiteral("SELECT NUMERO, STATO FROM GETNUMDOCFALSE('BOL')"));
    ASSERT_EQ(draw.size(), 2u);
    EXPECT_EQ(draw[1].integer(QStringLiteral("NUMERO")), 10);
    EXPECT_THROW(
        d->execute(*tx, QStringLiteral("INSERT INTO SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG) "
                                       "VALUES ('A2', 'M1', 'I')")),
        db::DbError);
    // Both statements were trials, so the drawn number is given up with the transaction.
    tx->rollback();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
