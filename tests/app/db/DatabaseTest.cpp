/*
 * Runs the database layer against a real engine and checks what it promises its callers: exact
 * values, visibility between transactions, kept statements and catalogue answers, cursors, error
 * reporting and the building of a database from scripts. The tests on the fixture create their own
 * tables through tdb, which works in one call, and take attachments from tdb->attach() where they
 * need explicit transactions or a second party. Values go in mostly as bound parameters and come
 * back as rows read by column name, while failures are expected as DbError. The tests at the end
 * use no fixture: they open a Database of their own or call static helpers.
 */
#include "app/db/SchemaRunner.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ctime>

using namespace quarvo;
using namespace quarvo::db;

namespace {
namespace QUARVO_TEST_FILE {

class DatabaseTest : public test::DbTest {};

using quarvo::test::V;

// A numeric(18,4) is a 64-bit integer scaled by 10000, so 922337203685477.5807 is stored as
// 9223372036854775807, the largest there is, and the negative value is the smallest. A double
// holds about 16 digits and would change both. The plain 0 comes back as 0.0000 because the scale
// belongs to the column.
TEST_F(DatabaseTest, Numeric18_4RoundTripsWithoutFloatingPoint) {
    tdb->exec("create table T_NUM (ID integer not null primary key, V numeric(18,4))");
    const char* values[] = {"123.4567", "-0.0001", "922337203685477.5807", "-922337203685477.5808", "0"};
    int id = 0;
    for (const char* v : values)
        tdb->exec("insert into T_NUM values (?, ?)", {++id, V(v)});
    // 0.1 + 0.2 computed in the program and stored.
    const Decimal sum = Decimal::fromString("0.1") + Decimal::fromString("0.2");
    tdb->exec("insert into T_NUM values (?, ?)", {++id, QVariant::fromValue(sum)});
    // ... and computed by the server.
    tdb->exec("insert into T_NUM values (?, cast(? as numeric(18,4)) + cast(? as numeric(18,4)))",
              {++id, V("0.1"), V("0.2")});
    // decimal() gives 0 for a NULL, so isNull is what tells it from a stored zero; both are
    // checked on this row.
    tdb->exec("insert into T_NUM values (?, null)", {++id});

    auto rows = tdb->query("select ID, V from T_NUM order by ID");
    ASSERT_EQ(rows.size(), 8u);
    const char* stored[] = {"123.4567", "-0.0001", "922337203685477.5807", "-922337203685477.5808", "0.0000"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i].decimal("v").toString(), QString::fromLatin1(stored[i]));
    EXPECT_EQ(rows[5].decimal("V").toString(), QStringLiteral("0.3000"));
    EXPECT_EQ(rows[6].decimal("V"), Decimal::fromString("0.3"));
    EXPECT_TRUE(rows[7].isNull("V"));
    EXPECT_EQ(rows[7].decimal("V"), Decimal(0));
}

// A table's columns are read from the catalogue once per attachment, not at each row written;
// DDL run on the attachment lets the answers go, and DDL not yet committed keeps none.
TEST_F(DatabaseTest, CatalogueAnswersAreKeptUntilDdlRunsOnTheAttachment) {
    // The catalogue is read once to fill the kept answer, then changed from outside and from
    // inside this attachment, to show which of the two changes is noticed.
    tdb->exec("create table T_CAT (A integer)");
    auto db = tdb->attach();
    // Names in the system tables are CHAR columns padded with blanks, hence the trim. The order by
    // position makes the joined text comparable.
    const QString columns = QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                           "where rdb$relation_name = ? order by rdb$field_position");
    // Reads in the transaction it is given, so it can also look from inside one whose DDL is not
    // committed yet; namesNow opens and ends its own.
    const auto names = [&](Transaction& tx) {
        QStringList out;
        for (const Row& r : db->queryCatalogue(tx, columns, {QStringLiteral("T_CAT")}))
            out << r.value(0).toString();
        return out.join(u',');
    };
    const auto namesNow = [&] {
        auto tx = db->begin(true);
        const QString out = names(*tx);
        tx->commit();
        return out;
    };
    EXPECT_EQ(namesNow(), QStringLiteral("A"));
    // Changed by another attachment: this one still answers what it read.
    tdb->exec("alter table T_CAT add B integer");
    // B is committed, but by another attachment, so the answer kept here is still the old one.
    EXPECT_EQ(namesNow(), QStringLiteral("A"));
    {
        auto tx = db->begin();
        db->execute(*tx, QStringLiteral("alter table T_CAT add C integer"));
        // The alter has dropped the kept answer, so the catalogue is read anew: B from the other
        // attachment and C from this very transaction.
        EXPECT_EQ(names(*tx), QStringLiteral("A,B,C"));
        tx->rollback();
    }
    // Had the answer A,B,C been kept, the rolled back column C would still be listed here.
    EXPECT_EQ(namesNow(), QStringLiteral("A,B"));
}

TEST_F(DatabaseTest, RowsReadByNameWithNullRules) {
    tdb->exec("create table T_ROW (CODICE char(10), DESCR varchar(20), D date, TS timestamp, N integer, "
              "NOTE blob sub_type text)");
    // More than 65535 bytes, the most one blob segment can hold, so the text has to be written and
    // read in several pieces. The accents and quotes at its end show that the last piece arrives
    // whole.
    const QString longText = QString(70000, QChar('x')) + QStringLiteral("àè\"'");
    tdb->exec("insert into T_ROW values (?, ?, ?, ?, ?, ?)",
              {QStringLiteral("AB\"C"), QStringLiteral("l'uno"), QDate(2024, 2, 29),
               QDateTime(QDate(2024, 1, 2), QTime(13, 45, 10)), 42, longText});
    tdb->exec("insert into T_ROW (CODICE) values ('Z')");
    auto rows = tdb->query("select * from T_ROW order by CODICE");
    ASSERT_EQ(rows.size(), 2u);
    const Row& r = rows[0];
    EXPECT_EQ(r.text("codice"), QStringLiteral("AB\"C")); // CHAR comes back trimmed
    EXPECT_EQ(r.text("Descr"), QStringLiteral("l'uno"));
    EXPECT_EQ(r.date("D"), QDate(2024, 2, 29));
    EXPECT_EQ(r.dateTime("TS"), QDateTime(QDate(2024, 1, 2), QTime(13, 45, 10)));
    EXPECT_EQ(r.integer("N"), 42);
    EXPECT_EQ(r.text("NOTE"), longText);
    // The row was inserted with its code alone, so the other columns are NULL: text reads as
    // empty, a number as 0, and a date as 30 December 1899, with midnight for a timestamp.
    const Row& empty = rows[1];
    EXPECT_EQ(empty.text("DESCR"), QString());
    EXPECT_EQ(empty.integer("N"), 0);
    EXPECT_EQ(empty.date("D"), QDate(1899, 12, 30));
    EXPECT_EQ(empty.dateTime("TS"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    try {
        r.text("MISSING_COL");
        FAIL() << "a missing column must be reported";
    } catch (const MissingColumnError& e) {
        EXPECT_TRUE(e.message().contains("MISSING_COL"));
    }
    // A lookup by a code holding a double quote finds its row: values are bound, never quoted.
    EXPECT_EQ(tdb->query("select N from T_ROW where CODICE = ?", {QStringLiteral("AB\"C")}).size(), 1u);
}

// tb begins before ta commits and is used for both reads. A snapshot transaction would go on
// answering 0 after the commit; read committed goes from 0 to 1. The first read also shows that an
// uncommitted insert does not hold up a reader.
TEST_F(DatabaseTest, ReadCommittedSeesOnlyCommittedRowsOfAnotherAttachment) {
    tdb->exec("create table T_VIS (ID integer)");
    auto a = tdb->attach();
    auto b = tdb->attach();
    auto ta = a->begin();
    a->execute(*ta, "insert into T_VIS values (1)");
    auto tb = b->begin();
    EXPECT_EQ(b->query(*tb, "select * from T_VIS").size(), 0u);
    ta->commit();
    // The same reader transaction sees the committed row at once.
    EXPECT_EQ(b->query(*tb, "select * from T_VIS").size(), 1u);
    tb->commit();
}

// Both transactions live in one thread: if the second update waited for the first, the rollback at
// the end would not be reached and the test would hang. The conflict therefore has to come back as
// an error at once.
TEST_F(DatabaseTest, LockConflictIsReportedAtOnce) {
    tdb->exec("create table T_LOCK (ID integer not null primary key, N integer)");
    tdb->exec("insert into T_LOCK values (1, 0)");
    auto a = tdb->attach();
    auto b = tdb->attach();
    auto ta = a->begin();
    a->execute(*ta, "update T_LOCK set N = N + 1 where ID = 1");
    auto tb = b->begin();
    try {
        b->execute(*tb, "update T_LOCK set N = N + 1 where ID = 1");
        FAIL() << "the second writer must fail";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
    }
    ta->rollback();
}

TEST_F(DatabaseTest, ExecuteReturnsAffectedRowsAndReturningValues) {
    tdb->exec("create table T_RET (ID integer not null primary key, N integer)");
    auto d = tdb->attach();
    auto t = d->begin();
    d->execute(*t, "insert into T_RET values (1, 41)");
    d->execute(*t, "insert into T_RET values (2, 7)");
    Row ret;
    // The returned values are those after the update, 41 + 1 = 42, and the count is given beside
    // them.
    EXPECT_EQ(d->execute(*t, "update T_RET set N = N + 1 where ID = ? returning N", {1}, &ret), 1);
    EXPECT_EQ(ret.integer("N"), 42);
    EXPECT_EQ(d->execute(*t, "delete from T_RET"), 2);
    // An insert of values counts its one row (known without asking); one from a select counts
    // what the select gave, none included.
    EXPECT_EQ(d->execute(*t, "insert into T_RET (ID, N) values (?, ?) returning N", {3, 5}, &ret), 1);
    EXPECT_EQ(ret.integer("N"), 5);
    // Leading blanks, capitals and a quoted table name must not change the count of an insert of
    // values.
    EXPECT_EQ(d->execute(*t, "  INSERT INTO \"T_RET\" values (4, 6)"), 1);
    // The table holds rows 3 and 4 here, so the select gives two and adds 13 and 14. The next
    // insert selects none and must count 0, not the 1 of an insert of values.
    EXPECT_EQ(d->execute(*t, "insert into T_RET (ID, N) select ID + 10, N from T_RET"), 2);
    EXPECT_EQ(d->execute(*t, "insert into T_RET (ID, N) select ID, N from T_RET where ID < 0"), 0);
    t->commit();
}

// Parameters have to be converted to the type of their column, not the statement prepared again
// for the type of each value. Row 3 gives an integer for N, a text for R and a date for TS, all
// through the statement that row 1 used with other types.
TEST_F(DatabaseTest, OneStatementPerTextWhateverKindsOfValuesItIsGiven) {
    tdb->exec("create table T_BIND (ID integer not null primary key, C varchar(40), N numeric(18,4), "
              "R double precision, TS timestamp)");
    auto d = tdb->attach();
    auto t = d->begin();
    const QString insert = QStringLiteral("insert into T_BIND values (?, ?, ?, ?, ?)");
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9, 120));
    // The same text with values of other kinds, NULLs and longer texts each time.
    const std::vector<Params> rows = {
        {1, QStringLiteral("a"), V("1.5"), 2.5, at},
        {2, QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QString(40, QChar(0x00E8)), 7, QStringLiteral("3.25"), QDate(2024, 5, 6)},
        {4, 44, QStringLiteral("12.3456"), 1, QStringLiteral("2024-05-06 07:08:09")},
        {5, QStringLiteral("b"), V("-0.0001"), 0.125, at},
    };
    for (const Params& p : rows)
        d->execute(*t, insert, p);
    // Counted before the select below, which is a statement of its own.
    EXPECT_EQ(d->cachedStatements(), 1u);
    const auto read = d->query(*t, "select * from T_BIND order by ID");
    t->commit();
    ASSERT_EQ(read.size(), rows.size());
    EXPECT_EQ(read[0].text("C"), "a");
    EXPECT_EQ(read[0].decimal("N").toString(), "1.5000");
    EXPECT_EQ(read[0].real("R"), 2.5);
    EXPECT_EQ(read[0].dateTime("TS"), at);
    // Row 2 follows a full row through the same statement, so a value left over from row 1 would
    // show here.
    for (const char* c : {"C", "N", "R", "TS"})
        EXPECT_TRUE(read[1].isNull(c)) << c;
    // Forty characters fill the varchar(40) exactly though they take 80 bytes in UTF-8: the length
    // is one of characters.
    EXPECT_EQ(read[2].text("C"), QString(40, QChar(0x00E8)));
    EXPECT_EQ(read[2].decimal("N").toString(), "7.0000");
    EXPECT_EQ(read[2].real("R"), 3.25);
    // A date without a time is stored as midnight of that day.
    EXPECT_EQ(read[2].dateTime("TS"), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    EXPECT_EQ(read[3].text("C"), "44");
    EXPECT_EQ(read[3].decimal("N").toString(), "12.3456");
    EXPECT_EQ(read[3].real("R"), 1.0);
    EXPECT_EQ(read[3].dateTime("TS"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(read[4].decimal("N").toString(), "-0.0001");
}

// If both reads shared one statement, running it again for the inner one would close the outer
// cursor and lose its place. The pairs show the outer read going on from 1 to 5; past the last row
// queryOne finds nothing, which is written as 0, giving 5:0.
TEST_F(DatabaseTest, ReadsOfTheSameTextNestInsideAnOpenCursor) {
    tdb->exec("create table T_NEST (ID integer not null primary key)");
    // One block run by the server fills in the rows 1 to 5 in a single call.
    tdb->exec("execute block as declare i int = 1; begin while (i <= 5) do begin "
              "insert into T_NEST values (:i); i = i + 1; end end");
    auto d = tdb->attach();
    auto t = d->begin(true);
    const QString sql = QStringLiteral("select ID from T_NEST where ID >= ? order by ID");
    auto outer = d->open(*t, sql, {1});
    QStringList seen;
    while (outer->next()) {
        const qint64 id = outer->row().integer("ID");
        // The same text again while the outer cursor is open on it.
        auto inner = d->queryOne(*t, sql, {id + 1});
        seen << QStringLiteral("%1:%2").arg(id).arg(inner ? inner->integer("ID") : 0);
    }
    t->commit();
    EXPECT_EQ(seen, QStringList({"1:2", "2:3", "3:4", "4:5", "5:0"}));
}

// Firebird refuses to drop a table that a prepared statement still uses, so the statements kept
// for T_DDL have to be let go when DDL runs. The insert and the select before the first commit are
// there to have such statements kept.
TEST_F(DatabaseTest, DdlChangesTablesThatKeptStatementsRead) {
    tdb->exec("create table T_DDL (ID integer not null primary key, N integer)");
    auto d = tdb->attach();
    auto t = d->begin();
    d->execute(*t, "insert into T_DDL values (?, ?)", {1, 2});
    EXPECT_EQ(d->queryOne(*t, "select N from T_DDL where ID = ?", {1})->integer("N"), 2);
    t->commit();
    t = d->begin();
    d->execute(*t, "alter table T_DDL drop N");
    d->execute(*t, "create table T_DDL2 (ID integer)");
    t->commit();
    t = d->begin();
    d->execute(*t, "drop table T_DDL");
    t->commit();
    t = d->begin();
    // The same text answered 2 earlier; now it must fail and not be answered through the old
    // statement.
    EXPECT_THROW(d->queryOne(*t, "select N from T_DDL where ID = ?", {1}), DbError);
    // A table created after the attachment opened is usable on it straight away.
    d->execute(*t, "insert into T_DDL2 values (?)", {1});
    EXPECT_EQ(d->query(*t, "select ID from T_DDL2").size(), 1u);
    t->commit();
}

// The read transaction is one object kept by the attachment, so asking for it again gives the same
// address. It stays open across the writer's commit and still sees the new row, as the count going
// from 0 to 1 shows.
TEST_F(DatabaseTest, ReadTransactionSeesEachCommitAndWritesNothing) {
    tdb->exec("create table T_RT (ID integer not null primary key)");
    auto reader = tdb->attach();
    auto writer = tdb->attach();
    Transaction& r = reader->readTransaction();
    EXPECT_EQ(&reader->readTransaction(), &r);
    const QString count = QStringLiteral("select count(*) as N from T_RT");
    EXPECT_EQ(reader->queryOne(r, count)->integer("N"), 0);
    auto w = writer->begin();
    writer->execute(*w, "insert into T_RT values (1)");
    EXPECT_EQ(reader->queryOne(reader->readTransaction(), count)->integer("N"), 0);
    w->commit();
    EXPECT_EQ(reader->queryOne(reader->readTransaction(), count)->integer("N"), 1);
    // A write through it is refused with an error, so the count below stays at 1.
    EXPECT_THROW(reader->execute(reader->readTransaction(), "insert into T_RT values (2)"), DbError);
    // Ended by a caller, it starts again.
    reader->readTransaction().commit();
    EXPECT_EQ(reader->queryOne(reader->readTransaction(), count)->integer("N"), 1);
}

// The query itself succeeds: the error comes when the value is asked for as a decimal. 12.5 is
// exact in binary and passes, while 1e20 is refused rather than rounded or cut. The message
// carries the column name because the row is read far from the statement that made it.
TEST_F(DatabaseTest, ValueThatIsNoExactDecimalIsADatabaseErrorNamingItsColumn) {
    auto rows =
        tdb->query("select cast(1e20 as double precision) as BIG, cast(12.5 as double precision) as SMALL "
                   "from RDB$DATABASE");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].decimal("SMALL").toString(), "12.5");
    try {
        rows[0].decimal("BIG");
        FAIL() << "1e20 has no exact decimal";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("BIG")) << e.message().toStdString();
    }
}

TEST_F(DatabaseTest, TimestampsKeepTheirWallClockInTheHoursSummerTimeSkipsAndRepeats) {
    if (!QFileInfo::exists("/usr/share/zoneinfo/Europe/Rome")) GTEST_SKIP() << "no time zone data";
    // Saved before the change, so that the zone can be put back at the end.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Rome");
    tzset();
    // The zone belongs to the whole process. Restoring it in a destructor also covers a failed
    // ASSERT, which returns early and would leave the following tests running on Italian time. An
    // empty value is treated as a variable that was not set.
    struct Restore {
        QByteArray tz;
        ~Restore() {
            if (tz.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", tz);
            // The C library goes by the new TZ after this call, so each change of the variable is
            // followed by one.
            tzset();
        }
    } restore{oldTz};

    tdb->exec("create table T_TS (ID integer not null primary key, TS timestamp)");
    // Skipped (spring) and repeated (autumn) hours in Italy, and an ordinary one.
    const char* stamps[] = {"2024-03-31 02:30:00", "2024-10-27 02:30:00", "2024-06-01 12:00:00"};
    auto d = tdb->attach();
    auto t = d->begin();
    // Written as SQL literals, so these three rows do not pass through the program's own
    // conversion; the copies made below do.
    for (int i = 0; i < 3; ++i)
        d->execute(*t, QStringLiteral("insert into T_TS values (%1, timestamp '%2')").arg(i).arg(stamps[i]));
    // What was read goes back unchanged.
    for (const Row& r : d->query(*t, "select ID, TS from T_TS order by ID"))
        d->execute(*t, "insert into T_TS values (?, ?)", {r.integer("ID") + 10, r.dateTime("TS")});
    const auto rows = d->query(*t, "select ID, TS, cast(TS as varchar(24)) as TEXT from T_TS order by ID");
    t->commit();
    ASSERT_EQ(rows.size(), 6u);
    for (const Row& r : rows) {
        const QDateTime ts = r.dateTime("TS");
        const QString expected = QString::fromLatin1(stamps[r.integer("ID") % 10]);
        EXPECT_TRUE(ts.isValid()) << expected.toStdString();
        EXPECT_EQ(ts.toString("yyyy-MM-dd hh:mm:ss"), expected);
        // The text is made by the server, so it shows what is really stored even if reading and
        // writing a timestamp were wrong in the same way.
        EXPECT_TRUE(r.text("TEXT").startsWith(expected)) << r.text("TEXT").toStdString();
    }
    // Ordinary hours are local time, as the program's own clock.
    EXPECT_EQ(rows[2].dateTime("TS"), QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
}

TEST_F(DatabaseTest, CursorReadingOnlySomeColumnsHoldsThoseValuesByName) {
    auto d = tdb->attach();
    auto t = d->begin(true);
    auto c = d->open(*t, "select 1 as A, 'due' as B, cast(3.25 as numeric(9,2)) as C from RDB$DATABASE");
    // Set before the first fetch. The names match in either case, and one that the select does not
    // have is passed over without an error, so three names leave two columns.
    c->readOnly({QStringLiteral("c"), QStringLiteral("B"), QStringLiteral("MISSING")});
    ASSERT_TRUE(c->next());
    const Row& r = c->row();
    EXPECT_EQ(r.columnCount(), 2);
    EXPECT_EQ(r.decimal("C").toString(), "3.25");
    EXPECT_EQ(r.text("b"), "due");
    // A column left out is absent from the row, not present as NULL.
    EXPECT_FALSE(r.has("A"));
    EXPECT_FALSE(c->next());
}

// With ID 5 the divisor is 0, so rows 1 to 4 are read and the fifth fetch fails. A loop that took
// the failure for the end would work on four of eight rows without knowing it.
TEST_F(DatabaseTest, FetchThatFailsHalfWayIsNeverTakenForTheEnd) {
    tdb->exec("create table T_FETCH (ID integer not null primary key)");
    tdb->exec("execute block as declare i int = 1; begin while (i <= 8) do begin "
              "insert into T_FETCH values (:i); i = i + 1; end end");
    auto d = tdb->attach();
    auto t = d->begin(true);
    auto c = d->open(*t, "select ID, 10 / (ID - 5) as Q from T_FETCH order by ID");
    int read = 0;
    try {
        while (c->next())
            ++read;
        FAIL() << "the division by zero at the fifth row must be reported";
    } catch (const DbError&) {
    }
    EXPECT_EQ(read, 4);
    // Asking again after the failure throws once more; returning false here would look like a
    // normal end.
    EXPECT_THROW(c->next(), DbError);
    // query reads all its rows inside the call, so it has to throw as well and not hand back the
    // four it could read.
    EXPECT_THROW(d->query(*t, "select ID, 10 / (ID - 5) as Q from T_FETCH order by ID"), DbError);
    t->commit();
}

// A.sql is valid and B.sql names the column ID twice, so the creation fails on a script after the
// database has been started. The message must give both the script and the statement, and the
// half-made file must be gone, or the next attempt would find it in the way.
TEST(SchemaRunner, FailedScriptLeavesNoDatabaseAndNamesTheStatement) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("schema/tables");
    QFile ok(dir.filePath("schema/tables/A.sql"));
    ok.open(QIODevice::WriteOnly);
    ok.write("create table A (ID integer);\n");
    ok.close();
    QFile bad(dir.filePath("schema/tables/B.sql"));
    bad.open(QIODevice::WriteOnly);
    bad.write("-- broken on purpose\ncreate table B (ID integer, ID integer);\n");
    bad.close();
    Database d;
    ConnectionParams p;
    p.path = dir.filePath("new.fdb");
    try {
        SchemaRunner(dir.filePath("schema")).createDatabase(d, p);
        FAIL() << "creation must fail";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("B.sql")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("create table B")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(p.path));
    EXPECT_FALSE(d.isAttached());
}

// A semicolon ends a statement only outside literals and comments, and only while it is the
// terminator in force. With ^ set, the one inside the procedure body stays in its text. The SET
// TERM lines steer the splitting and are not handed on, so the script gives four statements:
// table, insert, procedure and commit.
TEST(SchemaRunner, SplitsScriptsWithSetTermLiteralsAndComments) {
    const QString script = QStringLiteral("create table X (A varchar(5) default ';');  -- a ; in a comment\n"
                                          "/* block ; comment */ insert into X values ('a;b');\n"
                                          "SET TERM ^ ;\n"
                                          "create procedure P as begin insert into X values ('p'); end^\n"
                                          "SET TERM ; ^\n"
                                          "commit;");
    const QStringList st = splitSqlScript(script);
    ASSERT_EQ(st.size(), 4);
    EXPECT_EQ(st[0], QStringLiteral("create table X (A varchar(5) default ';')"));
    // The comment before the insert is dropped, while the semicolon inside the literal is kept.
    EXPECT_EQ(st[1], QStringLiteral("insert into X values ('a;b')"));
    EXPECT_TRUE(st[2].startsWith("create procedure P") && st[2].endsWith("end"));
    EXPECT_EQ(st[3], QStringLiteral("commit"));
}

// A remote path is a host, with a port if given, then a colon and the path. A drive letter also
// has a colon after it, so C: must not be taken for a host named C.
TEST(Database, RemotePathsAreToldFromLocalFiles) {
    EXPECT_TRUE(Database::isRemotePath("localhost:/srv/db/odresta.fdb"));
    EXPECT_TRUE(Database::isRemotePath("server/3051:/srv/x.fdb"));
    EXPECT_FALSE(Database::isRemotePath("/home/ditta/IBDB/ODRESTA.GDB"));
    EXPECT_FALSE(Database::isRemotePath("C:\\QUARVO\\IBDB\\ODRESTA.GDB"));
}

// After the failed attach the object is still usable: it says it is not attached, and begin()
// reports that as a DbError too.
TEST(Database, WrongPathGivesAnErrorNotACrash) {
    Database d;
    ConnectionParams p;
    p.path = "/nonexistent/folder/none.fdb";
    EXPECT_THROW(d.attach(p), DbError);
    EXPECT_FALSE(d.isAttached());
    EXPECT_THROW(d.begin(), DbError);
}

} // namespace QUARVO_TEST_FILE
} // namespace
