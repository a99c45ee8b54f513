// Direct database commands: one transaction for the whole text, all or nothing.
#include "app/shell/DbCommands.h"
#include "app/data/DataModule.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class DbCommandsTest : public DataModuleTest {
protected:
    // Lists the users as code=name, sorted by code. A user without a name shows as "A=", so one
    // comparison covers both the rows and their names.
    QStringList codes() {
        QStringList out;
        for (const auto& r : tdb->query(QStringLiteral("select us_codice, us_nome from fusers order by 1")))
            out << r.text("US_CODICE") + QLatin1Char('=') + r.text("US_NOME");
        return out;
    }
};

TEST_F(DbCommandsTest, StatementsRunTogetherAndAreCommitted) {
    // Blanks around the text and a last statement without a semicolon are accepted.
    const auto res = RunSqlBatch(*dm, QStringLiteral("  insert into fusers (us_codice) values ('A');\n"
                                                     "insert into fusers (us_codice) values ('B')  "));
    EXPECT_EQ(res.status, SqlBatchResult::Done);
    EXPECT_EQ(res.executed, 2);
    EXPECT_EQ(res.message, QStringLiteral("Esecuzione terminata correttamente ! Righe modificate: 2"));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(codes(), (QStringList{"A=", "B="}));
}

TEST_F(DbCommandsTest, TheRowsChangedAreCounted) {
    ASSERT_EQ(RunSqlBatch(*dm, QStringLiteral("insert into fusers (us_codice) values ('A');"
                                              "insert into fusers (us_codice) values ('B');"
                                              "insert into fusers (us_codice) values ('C')"))
                  .changedRows,
              3);
    // The cases run in order on the same rows, and each batch is committed, so a later case sees
    // what earlier ones changed. Adding or moving a case can alter the counts and the final list.
    struct Case {
        const char* statements;
        qint64 changed;
    } cases[] = {
        {"update fusers set us_nome = 'X' where us_codice = 'NESSUNO'", 0},
        {"update fusers set us_nome = 'X' where us_codice in ('A', 'B')", 2},
        {"update fusers set us_nome = 'Y' where us_codice = 'A'; delete from fusers where us_codice = 'C'",
         2},
        {"select * from fusers", 0},
        {"with u as (select * from fusers) select * from u", 0},
        {"create table T_CONTA (N integer)", 0},
    };
    for (const Case& c : cases) {
        const auto res = RunSqlBatch(*dm, QString::fromLatin1(c.statements));
        EXPECT_EQ(res.status, SqlBatchResult::Done) << c.statements << ": " << res.message.toStdString();
        // Counts add up over the statements of a text: the third case updates one row and deletes
        // one, giving 2. Queries and table creation count as 0.
        EXPECT_EQ(res.changedRows, c.changed) << c.statements;
        EXPECT_EQ(res.message,
                  QStringLiteral("Esecuzione terminata correttamente ! Righe modificate: %1").arg(c.changed))
            << c.statements;
    }
    // The second case names A and B "X", the third renames A to "Y" and deletes C, which leaves
    // these two.
    EXPECT_EQ(codes(), (QStringList{"A=Y", "B=X"}));
}

TEST_F(DbCommandsTest, FailingSecondStatementRollsBackTheFirstAndIsNamed) {
    const QString bad = QStringLiteral("insert into no_such_table (x) values (1)");
    const auto res =
        RunSqlBatch(*dm, QStringLiteral("insert into fusers (us_codice) values ('A'); ") + bad + ";");
    EXPECT_EQ(res.status, SqlBatchResult::Failed);
    // The statement is reported without the semicolon that ended it, and the message repeats it in
    // that form.
    EXPECT_EQ(res.failedStatement, bad);
    EXPECT_TRUE(
        res.message.startsWith(QStringLiteral("Errore in esecuzione:") + bad + QStringLiteral("\r\n")))
        << res.message.toStdString();
    // Compared without regard to case, because the server may print the name in upper case.
    EXPECT_TRUE(res.message.contains(QStringLiteral("NO_SUCH_TABLE"), Qt::CaseInsensitive));
    EXPECT_FALSE(dm->InTransaction());
    // The first insert was valid, so an empty list shows that it was rolled back with the failing
    // one.
    EXPECT_TRUE(codes().isEmpty());
}

TEST_F(DbCommandsTest, SemicolonInsideALiteralIsKept) {
    // A semicolon separates statements only outside quotes. A doubled quote does not end the
    // literal, so 'it''s; ok' stays whole and is stored as it's; ok.
    const auto res =
        RunSqlBatch(*dm, QStringLiteral("insert into fusers (us_codice, us_nome) values ('A', 'x;y');"
                                        "insert into fusers (us_codice, us_nome) values ('B', 'it''s; ok')"));
    EXPECT_EQ(res.status, SqlBatchResult::Done) << res.message.toStdString();
    EXPECT_EQ(codes(), (QStringList{"A=x;y", "B=it's; ok"}));
}

TEST_F(DbCommandsTest, BlanksRunNothingAndAreRefusedInWordsAndAnOpenTransactionRefuses) {
    const QString nothing = QStringLiteral("Nessun comando da eseguire: scrivere un'istruzione SQL");
    // Semicolons and comments alone count as no command, both when the text is run and when it is
    // checked beforehand.
    for (const char* text : {"", "  \n ", " ;; ", "-- una nota\n", "/* nulla */ ;"}) {
        const auto res = RunSqlBatch(*dm, QString::fromLatin1(text));
        EXPECT_EQ(res.status, SqlBatchResult::Empty) << text;
        EXPECT_EQ(res.message, nothing) << text;
        EXPECT_EQ(DirectCommandProblem(QString::fromLatin1(text)), nothing) << text;
    }
    // A note ahead of a real statement does not make the text empty; an empty result means there
    // is no problem.
    EXPECT_EQ(DirectCommandProblem(QStringLiteral("-- una nota\nselect 1 from rdb$database")), QString());
    EXPECT_FALSE(dm->InTransaction());

    // The transaction belongs to the caller here. A refused run must leave it open, so the commit
    // below still succeeds, and the empty list afterwards shows that the insert was not slipped
    // into it.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    const auto res = RunSqlBatch(*dm, QStringLiteral("insert into fusers (us_codice) values ('A')"));
    EXPECT_EQ(res.status, SqlBatchResult::Refused);
    EXPECT_EQ(res.message, QStringLiteral("Transazione in corso. Impossibile proseguire"));
    EXPECT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_TRUE(codes().isEmpty());
}

TEST_F(DbCommandsTest, TransactionCommandsAreRefusedBeforeAnythingRuns) {
    // Each command sits between two inserts. No statement is executed, not even the insert ahead
    // of it, so the whole text is examined before the first one runs. A commit let through would
    // make that insert permanent and break the all-or-nothing rule.
    for (const char* st : {"commit", "COMMIT WORK", "rollback", "set transaction"}) {
        const auto res = RunSqlBatch(*dm, QStringLiteral("insert into fusers (us_codice) values ('A'); %1; "
                                                         "insert into fusers (us_codice) values ('B')")
                                              .arg(QString::fromLatin1(st)));
        EXPECT_EQ(res.status, SqlBatchResult::Failed) << st;
        EXPECT_EQ(res.failedStatement, QString::fromLatin1(st));
        EXPECT_EQ(res.executed, 0);
        EXPECT_FALSE(dm->InTransaction());
        EXPECT_TRUE(codes().isEmpty());
    }
    // A savepoint stays inside the one transaction.
    const auto res = RunSqlBatch(
        *dm, QStringLiteral("savepoint s1; insert into fusers (us_codice) values ('A'); "
                            "rollback to savepoint s1; insert into fusers (us_codice) values ('B')"));
    EXPECT_EQ(res.status, SqlBatchResult::Done) << res.message.toStdString();
    EXPECT_EQ(codes(), QStringList{"B="});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
