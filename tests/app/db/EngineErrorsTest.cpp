// The engine's common refusals reach the operator in Italian, naming the table and the field
// where they have one, with the engine's own text after.
#include "app/db/EngineErrors.h"
#include "support/TestDatabase.h"

using namespace quarvo;
using namespace quarvo::db;

namespace {
namespace QUARVO_TEST_FILE {

// Gives each test a parent table and a detail table tied by a named foreign key, with one row in
// each. The refusals checked below depend on this layout: ID 1 and SIGLA 'X' are taken, MASTER 99
// has no parent, and parent row 1 is referenced. The tests run statements that the engine refuses
// and compare the text of the resulting DbError.
class EngineErrorsTest : public test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The width of CODICE is the limit of 5 that the text-too-long messages quote.
        tdb->exec("create table T_MASTER (ID integer not null primary key, CODICE varchar(5))");
        tdb->exec("create table T_DETAIL (ID integer not null primary key, "
                  "MASTER integer constraint FK_DETAIL_MASTER references T_MASTER(ID), SIGLA varchar(3))");
        // A unique index rather than a constraint: the engine words its duplicates differently,
        // and the expected message names the index.
        tdb->exec("create unique index UX_DETAIL_SIGLA on T_DETAIL (SIGLA)");
        tdb->exec("insert into T_MASTER values (1, 'A')");
        // This row takes SIGLA 'X' and points at parent row 1, which is what makes deleting that
        // parent fail.
        tdb->exec("insert into T_DETAIL values (1, 1, 'X')");
    }
};

TEST_F(EngineErrorsTest, RefusedWritesNameTheirTableAndField) {
    struct Case {
        const char* sql;
        Params params;
        const char* message; // the Italian sentence
        const char* engine;  // part of the engine's text that follows it
    };
    // Lengths are counted in characters, not bytes: 'àèìòùà' takes 12 bytes in UTF-8 but is
    // expected as 6. A value written into the SQL instead of passed as a parameter yields a
    // message with the table but no field.
    const std::vector<Case> cases = {
        {"insert into T_MASTER (ID, CODICE) values (?, ?)",
         {1, "B"},
         "Valore duplicato nella tabella T_MASTER: esiste già una riga con ID = 1.",
         "violation of PRIMARY or UNIQUE KEY constraint"},
        {"insert into T_DETAIL (ID, MASTER, SIGLA) values (?, ?, ?)",
         {2, 1, "X"},
         "Valore duplicato nella tabella T_DETAIL: esiste già una riga con SIGLA = 'X' (indice univoco "
         "UX_DETAIL_SIGLA).",
         "attempt to store duplicate value"},
        {"insert into T_DETAIL (ID, MASTER, SIGLA) values (?, ?, ?)",
         {2, 99, "Y"},
         "Codice inesistente: MASTER = 99 della tabella T_DETAIL non esiste nella tabella T_MASTER.",
         "violation of FOREIGN KEY constraint"},
        {"delete from T_MASTER where ID = ?",
         {1},
         "Impossibile cancellare o cambiare il codice della riga della tabella T_MASTER con ID = 1: è usata "
         "nella "
         "tabella T_DETAIL.",
         "Foreign key references are present"},
        {"insert into T_MASTER (ID, CODICE) values (?, ?)",
         {2, "troppo lungo"},
         "Testo troppo lungo per il campo CODICE della tabella T_MASTER: al massimo 5 caratteri, indicati "
         "12.",
         "string right truncation"},
        {"update T_MASTER set ID = ?, CODICE = upper(?) where ID = ?",
         {1, "àèìòùà", 1},
         "Testo troppo lungo per il campo CODICE della tabella T_MASTER: al massimo 5 caratteri, indicati 6.",
         "string right truncation"},
        {"insert into T_MASTER values (5, 'troppo lungo')",
         {},
         "Testo troppo lungo per un campo della tabella T_MASTER: al massimo 5 caratteri, indicati 12.",
         "string right truncation"},
        {"update T_MASTER set CODICE = 'B' where cast(? as numeric(18,4)) * cast(? as numeric(18,6)) > 0",
         {"100000000", "10"},
         "Calcolo oltre i limiti dei numeri: un risultato ha più di 18 cifre.",
         "Integer overflow"},
    };
    auto d = tdb->attach();
    for (const Case& c : cases) {
        // Each case has its own transaction on the shared connection, so no case builds on the
        // writes of another.
        auto t = d->begin();
        try {
            d->execute(*t, c.sql, c.params);
            ADD_FAILURE() << c.sql << " must be refused";
        } catch (const DbError& e) {
            const QString m = e.message();
            // The Italian sentence must open the message, while the engine's wording may stand
            // anywhere in it; engineText() has to carry that wording too.
            EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.message))) << c.sql << "\n" << m.toStdString();
            EXPECT_TRUE(m.contains(c.engine)) << c.sql << "\n" << m.toStdString();
            EXPECT_TRUE(e.engineText().contains(c.engine));
        }
        // Also reached when the statement is wrongly accepted, since ADD_FAILURE does not leave
        // the loop; the rollback then undoes that write.
        t->rollback();
    }
}

TEST_F(EngineErrorsTest, RowHeldByAnotherWorkstationNamesItsTable) {
    auto a = tdb->attach();
    auto b = tdb->attach();
    auto ta = a->begin();
    // Left uncommitted, this update keeps row 1 locked for the whole loop.
    a->execute(*ta, "update T_MASTER set CODICE = ? where ID = ?", {"B", 1});
    auto tb = b->begin();
    // The three ways to meet a held row: changing it, deleting it and reading it with lock. All
    // run in the one transaction of the second connection, which must stay usable after each
    // refusal.
    for (const char* sql :
         {"update T_MASTER set CODICE = 'C' where ID = 1", "delete from T_MASTER where ID = 1",
          "select ID from T_MASTER where ID = 1 with lock"}) {
        try {
            if (QByteArray(sql).startsWith("select"))
                b->query(*tb, sql);
            else
                b->execute(*tb, sql);
            ADD_FAILURE() << sql << " must meet the lock";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
            EXPECT_TRUE(
                e.message().startsWith("Dati della tabella T_MASTER in uso da un'altra postazione: riprovare "
                                       "fra poco. ("))
                << sql << "\n"
                << e.message().toStdString();
        }
    }
    // The lock is held until here, after the last attempt; releasing it sooner would let the
    // statements through.
    ta->rollback();
    tb->rollback();
}

TEST_F(EngineErrorsTest, TableKeptInUseByAnotherConnectionCannotBeDropped) {
    // Statements stay prepared on their connection for the next run, and so hold their tables.
    auto reader = tdb->attach();
    reader->queryOne(reader->readTransaction(), "select ID from T_DETAIL where ID = ?", {1});
    auto d = tdb->attach();
    auto t = d->begin();
    // Outside the try block because the drop itself is accepted; the refusal is expected only at
    // commit.
    d->execute(*t, "drop table T_DETAIL");
    try {
        t->commit();
        FAIL() << "the table is in use";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Impossibile modificare la tabella T_DETAIL: è in uso da un'altra "
                                           "connessione al database."))
            << e.message().toStdString();
    }
    // A failed commit must leave the transaction ended, so the test starts a new one without a
    // rollback.
    EXPECT_FALSE(t->isActive());
    // Closed, it lets the table go.
    reader->detach();
    // The same drop now has to commit, which shows that the reader's connection was what held the
    // table.
    t = d->begin();
    d->execute(*t, "drop table T_DETAIL");
    t->commit();
}

TEST(StatementTexts, ParametersAreMatchedToTheirColumns) {
    struct Case {
        const char* sql;
        int index;
        const char* column;
    };
    // The index counts parameters from 0 and skips question marks inside quoted text: in the
    // second case 'x,?' does not count, coalesce(?, 1) holds parameter 0 and the last mark is
    // parameter 1, hence C. A parameter in a where clause has no column and gives an empty name.
    const Case cases[] = {
        {"insert into FANAC (C_CLIFOR, RAGSOC) values (?, ?)", 1, "RAGSOC"},
        {"INSERT INTO FANAC (A, \"b\", C) VALUES ('x,?', coalesce(?, 1), ?) RETURNING A", 1, "C"},
        {"insert into FANAC (A, B) values ('?', ?)", 0, "B"},
        {"insert into FANAC (A, B) values (upper(?), ?)", 0, "A"},
        {"update FANAC set RAGSOC = ?, NOTE = ? where C_CLIFOR = ?", 1, "NOTE"},
        {"update FANAC set RAGSOC = ? where C_CLIFOR = ?", 1, ""},
        {"update FANAC F set F.RAGSOC = ? where C_CLIFOR = ?", 0, "RAGSOC"},
        {"select * from FANAC where C_CLIFOR = ?", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(columnOfParameter(c.sql, c.index), c.column) << c.sql;
    // Leading blanks are skipped, and a quoted name loses its quotes but keeps its case.
    EXPECT_EQ(tableOfStatement("  update or insert into FANAC (A) values (?) matching (A)"), "FANAC");
    EXPECT_EQ(tableOfStatement("delete from \"Mixed\" where A = ?"), "Mixed");
    EXPECT_EQ(tableOfStatement("select A from FANAC where B = ? with lock"), "FANAC");
    // A select names its table only when it asks for a lock, as the one above does.
    EXPECT_EQ(tableOfStatement("select A from FANAC"), "");
}

} // namespace QUARVO_TEST_FILE
} // namespace
