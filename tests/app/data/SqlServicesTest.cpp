// Statement services of the data module: error texts, row tests, the kept open error,
// the second connection, and lock conflicts between workstations.
#include "app/data/SqlServices.h"
#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/data/DataSetHelpers.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Statements go in through the data module `dm`, and what they left in FTESS is read back through
// `tdb`. Failures come back as text: the module's calls prefix the caller's context and a colon,
// while the second connection returns the server's message bare. The cases therefore check both
// the returned text and the rows left behind, and some also check that no message was shown. The
// insert below and `head` are a pair that most cases use to create a row, or to provoke a
// duplicate key by sending the same values twice.
const QString kInsertHead = QStringLiteral("insert into FTESS (tipo, c_clifor, documentata, d_documento, "
                                           "n_documento, peso) values (?, ?, ?, ?, ?, ?)");

// The values are positional and must keep the column order of `kInsertHead`. Type and date are
// fixed, so two calls with the same `cliente` and `numero` give the same key, which the duplicate
// cases rely on.
db::Params head(const QString& cliente, const QString& numero) {
    return {
        QStringLiteral("BOL"), cliente, QStringLiteral("N"),
        QDate(2024, 5, 2),     numero,  QVariant::fromValue(Decimal::parse(QStringLiteral("1.5")).value())};
}

class DmSql : public DataModuleTest {};

TEST_F(DmSql, ExecSqlReturnsContextColonMessage) {
    // An empty context still leaves the colon, so the first row expects ":" alone. The third
    // statement fails on its unterminated literal. The last one succeeds although FTESS is still
    // empty: an update that touches no row is not an error.
    struct Case {
        QString context;
        QString sql;
        QString expectedPrefix; // empty: success
    } cases[] = {
        {QString(), QStringLiteral("update NO_SUCH_TABLE set x = 1"), QStringLiteral(":")},
        {QStringLiteral("Salva"), QStringLiteral("update NO_SUCH_TABLE set x = 1"), QStringLiteral("Salva:")},
        {QStringLiteral("Salva"), QStringLiteral("delete from FTESS where tipo = 'x"),
         QStringLiteral("Salva:")},
        {QStringLiteral("Salva"), QStringLiteral("update FTESS set peso = 0"), QString()},
    };
    for (const Case& c : cases) {
        const QString err = dm->ExecSql(c.context, c.sql);
        if (c.expectedPrefix.isEmpty()) {
            EXPECT_EQ(err, QString()) << c.sql.toStdString();
        } else {
            EXPECT_TRUE(err.startsWith(c.expectedPrefix)) << err.toStdString();
            // The rest is the server's own message.
            EXPECT_GT(err.size(), c.expectedPrefix.size() + 10) << err.toStdString();
            // The separator must appear once only, even when the context is empty.
            EXPECT_FALSE(err.mid(c.expectedPrefix.size()).startsWith(QLatin1Char(':')));
        }
    }
    EXPECT_TRUE(dm->ExecSql(QString(), QStringLiteral("update NO_SUCH_TABLE set x = 1"))
                    .contains(QStringLiteral("NO_SUCH_TABLE")));
    // ExecSql hands its failures to the caller and shows none of them itself.
    EXPECT_TRUE(Messages::shown().empty());

    // Starting from a non-empty text proves that success clears `err` rather than leaving it
    // alone.
    QString err = QStringLiteral("old");
    EXPECT_TRUE(dm->ExecSqlOk(QStringLiteral("Ins"), kInsertHead, err,
                              head(QStringLiteral("C1"), QStringLiteral("1"))));
    EXPECT_EQ(err, QString());
    // Same customer and number as the insert above, so the key repeats and the server refuses it.
    EXPECT_FALSE(dm->ExecSqlOk(QStringLiteral("Ins"), kInsertHead, err,
                               head(QStringLiteral("C1"), QStringLiteral("1"))));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Ins:")));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FTESS")).size(), 1u); // autocommitted
}

TEST_F(DmSql, ValuesTravelBoundEvenWithQuotes) {
    // Spliced into the statement text, the apostrophe would end the literal and the dashes would
    // start a comment.
    const QString nasty = QStringLiteral("O'Hara\" --");
    ASSERT_EQ(dm->ExecSql(QStringLiteral("Ins"), kInsertHead, head(nasty, QStringLiteral("7"))), QString());
    QString err;
    // The lookup binds the same text, so a row is found only if the insert stored it unaltered.
    EXPECT_TRUE(dm->SqlHasRows(QStringLiteral("Has"),
                               QStringLiteral("select 1 from FTESS where c_clifor = ?"), err, {nasty}));
    EXPECT_EQ(err, QString());
}

TEST_F(DmSql, SqlHasRowsOnEmptyTableAndOnFailure) {
    // False means either no rows or a failed statement, and only `err` tells them apart. It must
    // therefore be emptied on a plain "no rows", or the stale text would read as a failure.
    QString err = QStringLiteral("stale");
    EXPECT_FALSE(dm->SqlHasRows(QStringLiteral("Has"), QStringLiteral("select * from FTESS"), err));
    EXPECT_EQ(err, QString());

    tdb->exec(kInsertHead, head(QStringLiteral("C1"), QStringLiteral("1")));
    EXPECT_TRUE(dm->SqlHasRows(QStringLiteral("Has"),
                               QStringLiteral("select * from FTESS where c_clifor = ?"), err,
                               {QStringLiteral("C1")}));
    EXPECT_FALSE(dm->SqlHasRows(QStringLiteral("Has"),
                                QStringLiteral("select * from FTESS where c_clifor = ?"), err,
                                {QStringLiteral("C2")}));
    EXPECT_EQ(err, QString());

    EXPECT_FALSE(dm->SqlHasRows(QStringLiteral("Has"), QStringLiteral("select * from NO_SUCH_TABLE"), err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Has:"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("NO_SUCH_TABLE")));
}

TEST_F(DmSql, OpenMqKeepsTheLastErrorAndWarnsAboutAnOpenQuery) {
    tdb->exec(kInsertHead, head(QStringLiteral("C1"), QStringLiteral("1")));
    DataSet q;
    // A value planted beforehand shows that a successful open leaves the field alone. Callers must
    // judge by the return value, not by whether this text is empty.
    dm->LastOpenError = QStringLiteral("earlier");
    ASSERT_TRUE(
        dm->OpenMQ(q, QStringLiteral("select * from FTESS where c_clifor = ?"), {QStringLiteral("C1")}));
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(dm->LastOpenError, QStringLiteral("earlier")); // not cleared on success
    EXPECT_TRUE(Messages::shown().empty());

    // Still open: reset with the warning, then the failing text.
    const QString bad = QStringLiteral("select * from NO_SUCH_TABLE");
    EXPECT_FALSE(dm->OpenMQ(q, bad));
    EXPECT_EQ(Messages::shownTexts(), QStringList{QStringLiteral("System warning: ResetQuery was open")});
    EXPECT_TRUE(dm->LastOpenError.startsWith(QStringLiteral("OPENMQ:Dati non accessibili :")));
    // The failing statement is appended on its own line after the server's message.
    EXPECT_TRUE(dm->LastOpenError.endsWith(QStringLiteral("!\r\n") + bad)) << dm->LastOpenError.toStdString();
    EXPECT_TRUE(dm->LastOpenError.contains(QStringLiteral("NO_SUCH_TABLE")));
    // A failed open leaves the data set closed and without SQL text, so neither the earlier rows
    // nor the bad statement linger in it.
    EXPECT_FALSE(q.isOpen());
    EXPECT_TRUE(q.sqlLines().isEmpty());
}

TEST_F(DmSql, LockConflictWithAnotherWorkstationIsReportedAtOnce) {
    tdb->exec(kInsertHead, head(QStringLiteral("C1"), QStringLiteral("1")));
    DataSet q;
    // Requested before the open because the row is edited through this data set further down.
    q.setRequestLive(true);
    q.setSql(QStringLiteral("select * from FTESS"));
    q.open();

    // Another attachment holds the row in an open transaction.
    auto other = tdb->attach();
    auto otherTx = other->begin();
    // Left uncommitted on purpose: the row stays locked until the rollback near the end of this
    // test.
    other->execute(*otherTx, QStringLiteral("update FTESS set peso = 2"));

    // The lock is released later on this same thread, so a statement that waited for it without
    // limit would never return.
    const QString err = dm->ExecSql(QStringLiteral("Peso"), QStringLiteral("update FTESS set peso = ?"),
                                    {QVariant::fromValue(Decimal::parse(QStringLiteral("3")).value())});
    EXPECT_TRUE(err.startsWith(QStringLiteral("Peso:")));
    EXPECT_TRUE(err.contains(QStringLiteral("concurrent update"))) << err.toStdString();

    // The same inside the caller's transaction: reported, and the transaction stays usable.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    q.edit();
    q.setValue(QStringLiteral("CO_PAGAMENTO"), QStringLiteral("RB30"));
    QString postErr;
    EXPECT_FALSE(PostWithError(q, postErr));
    EXPECT_TRUE(postErr.startsWith(QStringLiteral("Err:")));
    EXPECT_TRUE(postErr.contains(QStringLiteral("concurrent update"))) << postErr.toStdString();
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("POST ERROR:")));
    // The refused post keeps the edit pending, so the value typed is not lost and can be posted
    // again.
    EXPECT_EQ(q.state(), DataSet::State::Edit);
    EXPECT_TRUE(dm->InTransaction());

    // Ending the other transaction frees the row. The second post then succeeds with the same
    // pending edit, without another `edit` or `setValue`.
    otherTx->rollback();
    EXPECT_TRUE(PostWithError(q, postErr)) << postErr.toStdString();
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // Read after the commit, through the test's own connection, so it shows what was really
    // stored.
    EXPECT_EQ(tdb->query(QStringLiteral("select co_pagamento from FTESS"))
                  .at(0)
                  .text(QStringLiteral("co_pagamento")),
              QStringLiteral("RB30"));
}

TEST_F(DmSql, ExecIbSqlRunsAShortTransactionOnTheSecondConnection) {
    EXPECT_EQ(dm->ExecIBSql(kInsertHead, head(QStringLiteral("C9"), QStringLiteral("9"))), QString());
    // The second connection is closed again once the call returns, after a success here and after
    // a failure below.
    EXPECT_FALSE(dm->isIBDB1Connected());
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FTESS")).size(), 1u);

    // A failure is the server's message alone and leaves nothing behind.
    const QString err = dm->ExecIBSql(QStringLiteral("execute block as begin "
                                                     "insert into FTESS (tipo, c_clifor, d_documento, "
                                                     "n_documento) values ('BOL', 'C8', '2024-01-01', '1'); "
                                                     "insert into FTESS (tipo, c_clifor, d_documento, "
                                                     "n_documento) values ('BOL', 'C9', '2024-05-02', '9'); "
                                                     "end"));
    // The block's first insert (C8) is valid, but its second repeats the C9 row's customer, date
    // and number, so the block fails as a whole.
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(err.startsWith(QLatin1Char(':')));
    EXPECT_TRUE(err.contains(QStringLiteral("PK_FTESS"))) << err.toStdString();
    // Still one row: the C8 insert was undone together with the failing one.
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FTESS")).size(), 1u);
    EXPECT_FALSE(dm->isIBDB1Connected());
}

TEST(SqlText, QuoteSqlStringAndFieldTypeToName) {
    EXPECT_EQ(QuoteSqlString(QStringLiteral("O'Hara")), QStringLiteral("'O''Hara'"));
    // A null string becomes an empty literal, not the keyword NULL.
    EXPECT_EQ(QuoteSqlString(QString()), QStringLiteral("''"));

    // Code 131 (128 + 3) is still named Integer, while 22, 23 and 127 have no name and must leave
    // the caller's text as it was.
    struct Case {
        int code;
        QString expected;
    } cases[] = {
        {0, QStringLiteral("Unknown")},      {1, QStringLiteral("String")},
        {8, QStringLiteral("BCD")},          {19, QStringLiteral("Paradox-OLE")},
        {21, QStringLiteral("TypedBinary")}, {128 + 3, QStringLiteral("Integer")},
        {22, QStringLiteral("keep")},        {23, QStringLiteral("keep")},
        {127, QStringLiteral("keep")},
    };
    for (const Case& c : cases) {
        // Set afresh for each code, so that an untouched name shows up as "keep" and not as the
        // previous result.
        QString name = QStringLiteral("keep");
        FieldTypeToName(c.code, name);
        EXPECT_EQ(name, c.expected) << c.code;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
