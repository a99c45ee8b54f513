// Stock posting: transaction numbers, movements through the database procedure, adjustments.
#include "warehouse/StockPosting.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {

const QDate Today(2024, 3, 15);

class StockPostingTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(Today, QTime(10, 30)));
    }
    qint64 xtr() const {
        const auto rows =
            tdb->query(QStringLiteral("SELECT ND_PROGRESSIVO FROM FNUMDOC WHERE ND_CODICE = 'XTR'"));
        return rows.empty() ? -1 : rows.front().integer(QStringLiteral("ND_PROGRESSIVO"));
    }
    // Read through the data module, so that its open transaction sees its own work.
    std::vector<db::Row> movements(const QString& article) const {
        return dm->ReadRows(QStringLiteral("SELECT * FROM FMOVI WHERE DM_CODICE_ART = ? "
                                           "ORDER BY DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE"),
                            {article});
    }
    QString stock(const QString& article, const QString& warehouse, const QString& type) const {
        const auto row =
            dm->ReadOne(QStringLiteral("SELECT SUM(SA_QTA_GIAC) AS Q, COUNT(*) AS N FROM SALDIMAG "
                                       "WHERE SA_CODICE_ART = ? AND SA_CODICE_MAG = ? AND SA_TIPOMAG = ?"),
                        {article, warehouse, type});
        if (row->integer(QStringLiteral("N")) == 0) return QStringLiteral("none");
        EXPECT_EQ(row->integer(QStringLiteral("N")), 1) << "one stock row per article and warehouse";
        return row->decimal(QStringLiteral("Q")).normalized().toString();
    }
    // A causal that sends goods to a subcontractor: out of the main warehouse, into the
    // supplier's.
    void subcontractingCausal() const {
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

const QString UnknownType =
    QStringLiteral("ERRORE !! Tipo magazzino:X: Sconosciuto\r\nANNULLARE L'OPERAZIONE !!!");

TEST_F(StockPostingTest, AdjustmentsPostTheDifferenceUnderTheCausalOfTheWarehouseType) {
    struct Case {
        const char* type;
        const char* warehouse;
        int oldQty; // -1: PostStockAdjustmentQty of newQty
        const char* newQty;
        QString result;
        const char* causal; // nullptr: nothing posted
        const char* posted; // signed quantity of the movement and the stock it leaves
    };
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
        const QString article = QStringLiteral("ART%1").arg(++n);
        SCOPED_TRACE(article.toStdString() + " " + c.type + " " + c.newQty);
        const qint64 before = xtr();
        const Decimal newQty = Decimal::fromString(QString::fromLatin1(c.newQty));
        const QString warehouse = QString::fromLatin1(c.warehouse);
        const QString type = QString::fromLatin1(c.type);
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
        EXPECT_EQ(stock(article, warehouse, type.trimmed()), QString::fromLatin1(c.posted));
    }
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(StockPostingTest, AdjustmentsMoveTheStockLevelFromOneCountToTheNext) {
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
    const int trans = GetNextTransNum(*dm);
    ASSERT_GT(trans, 0);
    int counter = 0;
    const QDate docDate(2024, 3, 1);
    ++counter;
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "FSV7", docDate, 1, "F001", "ART1", "CL", 5));
    EXPECT_EQ(counter, 1);
    auto rows = movements("ART1");
    ASSERT_EQ(rows.size(), 2u);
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
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "FSV7", docDate, 1, "F001", "ART1", "CL", -3));
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "-2");
    EXPECT_EQ(stock("ART1", "F001", "F"), "2");
    // A counter started again on the same transaction takes the next free number.
    counter = 1;
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "FSV7", docDate, 2, "F001", "ART1", "CL", 1));
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(movements("ART1").size(), 6u);
    // Nothing was committed: the editor's cancel takes every movement back.
    EXPECT_TRUE(tdb->query(QStringLiteral("SELECT 1 FROM FMOVI")).empty());
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_TRUE(movements("ART1").empty());
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "none");
    // ... but not its transaction number, which stays spent.
    EXPECT_EQ(xtr(), trans);
    EXPECT_EQ(GetNextTransNum(*dm), trans + 1);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(StockPostingTest, RefusedMovementShowsItsMessageWritesNothingAndStillUpdatesTheCounter) {
    subcontractingCausal();
    tdb->exec(QStringLiteral("INSERT INTO TECAU (TE_CODICE_CAUSALE) VALUES ('VUOTA')"));
    tdb->exec(QStringLiteral("INSERT INTO TECAU (TE_CODICE_CAUSALE) VALUES ('NOSGN')"));
    tdb->exec(
        QStringLiteral("INSERT INTO TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                       "VALUES ('NOSGN', 1, 'XXX', 'GF-CMP')"));
    const int trans = GetNextTransNum(*dm);
    int counter = 1;
    ASSERT_TRUE(PostStockMovement(*dm, trans, counter, "DDT", "D1", Today, 1, "F001", "ART1", "CL", 1));

    struct Case {
        int trans;
        const char* party;
        const char* article;
        const char* causal;
        int code;
        QString message;
        int counterAfter;
    };
    const std::vector<Case> cases = {
        {trans, "", "ART1", "IFP", 7, "Cliente/fornitore o magazzino mancante per la causale: IFP", 2},
        {trans, "", "ART1", "IRN", 7, "Cliente/fornitore o magazzino mancante per la causale: IRN", 2},
        {trans, "F001", " ", "CL", 8, "Codice articolo mancante nel movimento di magazzino", 2},
        {trans, "F001", "ART1", "ZZZ", 9, "Causale di magazzino inesistente: ZZZ", 2},
        {trans, "F001", "ART1", "VUOTA", 9, "Causale di magazzino senza movimenti: VUOTA", 2},
        {trans, "F001", "ART1", "NOSGN", 9, "Movimento XXX senza segno nella causale: NOSGN", 2},
        {0, "F001", "ART1", "CL", 1, "Numero transazione di magazzino non valido", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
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
    EXPECT_EQ(movements("ART1").size(), 2u); // the first, accepted, movement only
    EXPECT_EQ(stock("ART1", "F001", "F"), "1");
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "-1");
}

// Two workstations posting the same article and warehouse: the stock row held by the first
// one's open transaction refuses the second at once, which may try again after the commit.
TEST_F(StockPostingTest, StockLevelHeldByAnotherWorkstationRefusesThePostingWhole) {
    subcontractingCausal();
    ASSERT_EQ(PostStockAdjustmentQty(*dm, "ART1", "F001", "F", 10), QString());
    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));

    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(PostStockAdjustment(*dm, "ART1", "F001", "F", 10, 9), QString());
    const int trans = GetNextTransNum(other);
    int counter = 1;
    // Its first step (the main warehouse) would go through; the second meets the held row.
    EXPECT_FALSE(PostStockMovement(other, trans, counter, "DDT", "D1", Today, 1, "F001", "ART1", "CL", 2));
    EXPECT_EQ(Messages::lastText(), "Giacenza dell'articolo ART1 in uso da altro utente: riprovare");
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_TRUE(tdb->query(QStringLiteral("SELECT 1 FROM FMOVI WHERE DM_TRANSAZIONE = ?"), {trans}).empty());
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "none");

    EXPECT_TRUE(PostStockMovement(other, trans, counter, "DDT", "D1", Today, 1, "F001", "ART1", "CL", 2));
    EXPECT_EQ(stock("ART1", "F001", "F"), "11");
    EXPECT_EQ(stock("ART1", "GF-CMP", "I"), "-2");
}

TEST_F(StockPostingTest, ProcedureGivingNoAnswerIsAFailure) {
    tdb->exec(QStringLiteral(
        "ALTER PROCEDURE SP_DOCARICASCARICA (P_TRANSAZIONE INTEGER, P_SEQUENZA INTEGER, P_TIPO_DOC "
        "VARCHAR(5), "
        "P_NUM_DOC VARCHAR(32), P_DATA_DOC DATE, P_RIGA_DOC INTEGER, P_CLIFOR VARCHAR(16), "
        "P_CODICE_ART VARCHAR(26), P_CAUSALE VARCHAR(5), P_QTA NUMERIC(18,4), P_RIFERIMENTO VARCHAR(32), "
        "P_DATA_REG DATE) RETURNS (ERRORE INTEGER, MESSAGGIO VARCHAR(250), SEQUENZA INTEGER) AS BEGIN "
        "IF (1 = 0) THEN SUSPEND; END"));
    int counter = 4;
    EXPECT_FALSE(PostStockMovement(*dm, 1, counter, "DDT", "D1", Today, 1, "F001", "ART1", "IFP", 1));
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(Messages::lastText(), "Errore in carico/scarico: nessun esito dalla procedura di magazzino");
    EXPECT_EQ(PostStockAdjustmentQty(*dm, "ART1", "F001", "F", 1),
              "Errore in carico/scarico operazione annullata");
}

// ---- transaction numbers ----

TEST_F(StockPostingTest, TransactionNumberIsDrawnWhileAnotherWorkstationHoldsItsTransaction) {
    ASSERT_EQ(xtr(), 0); // a new database starts the counter
    // The first workstation edits a document: number drawn and a line posted, not committed.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    const int first = GetNextTransNum(*dm);
    EXPECT_EQ(first, 1);
    int counter = 1;
    ASSERT_TRUE(PostStockMovement(*dm, first, counter, "IVR", "1", Today, 1, "GF-CMP", "ART1", "IRP", 3));

    DataModule other;
    ASSERT_TRUE(other.DataModuleCreate(tdb->programFile(), {}));
    EXPECT_EQ(GetNextTransNum(other), 2);
    EXPECT_EQ(PostStockAdjustmentQty(other, "ART2", "GF-CMP", "I", 1), QString()); // draws 3
    EXPECT_EQ(GetNextTransNum(*dm), 4);
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(xtr(), 4);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(StockPostingTest, CounterRowHeldOrMissingRefusesTheNumber) {
    // Held: another workstation changes the counter by hand and has not committed yet.
    auto station = tdb->attach();
    auto held = station->begin();
    station->execute(*held,
                     QStringLiteral("UPDATE FNUMDOC SET ND_PROGRESSIVO = 100 WHERE ND_CODICE = 'XTR'"));
    EXPECT_EQ(GetNextTransNum(*dm), -1);
    const QString busy = QStringLiteral("Risorsa Numerazioni in uso da altro utente.");
    EXPECT_EQ(LastXtrError(), busy);
    EXPECT_TRUE(Messages::shownTexts().isEmpty()); // the caller shows it, after its own words
    EXPECT_EQ(PostStockAdjustmentQty(*dm, "ART1", "GF-CMP", "I", 1),
              QStringLiteral("Errore in lettura numero transazione:") + busy);
    held->rollback();

    // Missing: refused with the fatal message, and the program goes on.
    tdb->exec(QStringLiteral("DELETE FROM FNUMDOC WHERE ND_CODICE = 'XTR'"));
    const QString missing = QStringLiteral("FATAL ERROR manca numerazione XTR !");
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
    tdb.exec(QStringLiteral("DROP PROCEDURE SP_DOCARICASCARICA"));
    tdb.exec(QStringLiteral("DROP TABLE FMOVI"));
    tdb.exec(QStringLiteral("DROP TABLE TBMOV"));
    tdb.exec(QStringLiteral("DELETE FROM TBCAU"));
    tdb.exec(QStringLiteral("DELETE FROM TECAU"));
    tdb.exec(QStringLiteral("UPDATE FNUMDOC SET ND_PROGRESSIVO = 41 WHERE ND_CODICE = 'XTR'"));
    tdb.exec(
        QStringLiteral("INSERT INTO TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) VALUES ('IRP', 'NOSTRA')"));
    tdb.applyMigration(QStringLiteral("0010_stock_posting.sql"));

    EXPECT_EQ(tdb.query(QStringLiteral("SELECT TE_DESCRI_CAUSALE FROM TECAU WHERE TE_CODICE_CAUSALE = 'IRP'"))
                  .front()
                  .text(QStringLiteral("TE_DESCRI_CAUSALE"))
                  .trimmed(),
              "NOSTRA");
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

} // namespace
} // namespace quarvo::test
