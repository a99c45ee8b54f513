// Notes of a key and kind: own transaction versus the caller's, save, cancel, delete, stamp.
#include "app/shell/Notes.h"
#include "app/data/DataModule.h"
#include "app/util/Clock.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Runs a note session against a test database with the clock pinned, so that the dates it writes
// can be compared exactly. The session works through dm, while tdb reads the table over another
// attachment and sees only committed rows; the difference between the two views shows who owns the
// transaction. The tests let the session hold its own transaction, put it inside one the caller
// began, and make a post fail. The stamp test is plain string arithmetic and needs no database.
class NotesTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
    }
    int noteRows() {
        return static_cast<int>(tdb->query(QStringLiteral("select ft_key from fnotes")).size());
    }
    const QString key = QStringLiteral("FDORD0ORD00000000000000000001");
};

TEST_F(NotesTest, OwnTransactionCommitsEachSaveAndDeletion) {
    NotesSession s(*dm);
    // The two trailing blanks must not reach the table: FT_KEY is compared with the bare key
    // below.
    ASSERT_EQ(s.start(key + QStringLiteral("  "), QStringLiteral("N")), QString());
    EXPECT_FALSE(s.callerHeldTransaction());
    EXPECT_TRUE(dm->InTransaction());
    QString text, err;
    // With no row yet, load answers false and leaves err empty, which tells a missing note from a
    // failed read.
    EXPECT_FALSE(s.load(text, err));
    EXPECT_EQ(err, QString());

    EXPECT_EQ(s.save(QStringLiteral("prima riga\r\nseconda")), QString());
    EXPECT_TRUE(dm->InTransaction()); // a new one for the next change
    auto rows = tdb->query(QStringLiteral("select * from fnotes"));
    ASSERT_EQ(rows.size(), 1u); // committed: another attachment sees it
    EXPECT_EQ(rows[0].text("FT_KEY"), key);
    EXPECT_EQ(rows[0].text("FT_TIPO"), QStringLiteral("N"));
    EXPECT_EQ(rows[0].date("FT_DATA_INS"), QDate(2024, 3, 7));
    EXPECT_EQ(rows[0].date("FT_FLGDATE"), QDate(2024, 3, 7));
    EXPECT_EQ(rows[0].integer("FT_FLGINT"), 0);

    // Two days later the second save must update the same row: FT_DATA_INS stays at 7 March and
    // FT_DATA_VAR takes 9 March.
    Clock::setFixed(QDateTime(QDate(2024, 3, 9), QTime(9, 0)));
    ASSERT_TRUE(s.load(text, err));
    EXPECT_EQ(text, QStringLiteral("prima riga\r\nseconda"));
    EXPECT_EQ(s.save(QStringLiteral("cambiata")), QString());
    rows = tdb->query(QStringLiteral("select * from fnotes"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("FT_DESCRI"), QStringLiteral("cambiata"));
    EXPECT_EQ(rows[0].date("FT_DATA_INS"), QDate(2024, 3, 7));
    EXPECT_EQ(rows[0].date("FT_DATA_VAR"), QDate(2024, 3, 9));

    EXPECT_EQ(s.remove(), QString());
    EXPECT_EQ(noteRows(), 0);
    EXPECT_FALSE(s.load(text, err));
    s.finish();
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(NotesTest, CallersRollbackUndoesAConfirmedNote) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    {
        NotesSession s(*dm);
        ASSERT_EQ(s.start(key, QStringLiteral("N")), QString());
        EXPECT_TRUE(s.callerHeldTransaction());
        EXPECT_EQ(s.save(QStringLiteral("nota")), QString());
        QString text, err;
        EXPECT_TRUE(s.load(text, err)); // seen inside the caller's transaction
        EXPECT_EQ(noteRows(), 0);       // not committed
    }
    EXPECT_TRUE(dm->InTransaction()); // the session never ends the caller's transaction
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(noteRows(), 0);
}

TEST_F(NotesTest, FailedPostReportsAndKeepsTheSessionUsable) {
    NotesSession s(*dm);
    // A key wider than the column cannot be stored.
    ASSERT_EQ(s.start(QString(200, QLatin1Char('K')), QStringLiteral("N")), QString());
    // start accepts the 200-character key, so the failure shows only when save posts the row.
    const QString err = s.save(QStringLiteral("testo"));
    EXPECT_TRUE(err.startsWith(QStringLiteral("errore Post:"))) << err.toStdString();
    EXPECT_FALSE(s.hasNote());
    // A transaction is open even after the failed post, and it takes finish to end it.
    EXPECT_TRUE(dm->InTransaction());
    s.finish();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(noteRows(), 0);
}

TEST(NotesStamp, InsertedAtTheCaretOrAlone) {
    const QDate d(2024, 3, 7);
    EXPECT_EQ(InsertDateStamp(QString(), 0, d).text, QStringLiteral(" 07/03/2024 "));
    EXPECT_EQ(InsertDateStamp(QString(), 0, d).caret, 12);
    // The stamp is 12 characters long, a blank, ten for the date and a blank, so the caret goes
    // from 3 to 15.
    const DateStamp s = InsertDateStamp(QStringLiteral("abc"), 3, d);
    EXPECT_EQ(s.text, QStringLiteral("abc 07/03/2024 "));
    EXPECT_EQ(s.caret, 15);
    // Caret 1 splits the text into "a" and "bcd", and the caret ends behind the stamp at 1 + 12 =
    // 13.
    const DateStamp m = InsertDateStamp(QStringLiteral("abcd"), 1, d);
    EXPECT_EQ(m.text, QStringLiteral("a 07/03/2024 bcd"));
    EXPECT_EQ(m.caret, 13);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
