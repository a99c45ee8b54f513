#include "app/db/SchemaRunner.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace quarvo;
using namespace quarvo::db;

namespace {

class DatabaseTest : public test::DbTest {};

QVariant dec(const char* s) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(s))); }

TEST_F(DatabaseTest, Numeric18_4RoundTripsWithoutFloatingPoint) {
    tdb->exec("create table T_NUM (ID integer not null primary key, V numeric(18,4))");
    const char* values[] = {"123.4567", "-0.0001", "922337203685477.5807", "-922337203685477.5808", "0"};
    int id = 0;
    for (const char* v : values) tdb->exec("insert into T_NUM values (?, ?)", {++id, dec(v)});
    // 0.1 + 0.2 computed in the program and stored.
    const Decimal sum = Decimal::fromString("0.1") + Decimal::fromString("0.2");
    tdb->exec("insert into T_NUM values (?, ?)", {++id, QVariant::fromValue(sum)});
    // ... and computed by the server.
    tdb->exec("insert into T_NUM values (?, cast(? as numeric(18,4)) + cast(? as numeric(18,4)))",
              {++id, dec("0.1"), dec("0.2")});
    tdb->exec("insert into T_NUM values (?, null)", {++id});

    auto rows = tdb->query("select ID, V from T_NUM order by ID");
    ASSERT_EQ(rows.size(), 8u);
    const char* stored[] = {"123.4567", "-0.0001", "922337203685477.5807", "-922337203685477.5808", "0.0000"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].decimal("v").toString(), QString::fromLatin1(stored[i]));
    EXPECT_EQ(rows[5].decimal("V").toString(), QStringLiteral("0.3000"));
    EXPECT_EQ(rows[6].decimal("V"), Decimal::fromString("0.3"));
    EXPECT_TRUE(rows[7].isNull("V"));
    EXPECT_EQ(rows[7].decimal("V"), Decimal(0));
}

TEST_F(DatabaseTest, RowsReadByNameWithNullRules) {
    tdb->exec("create table T_ROW (CODICE char(10), DESCR varchar(20), D date, TS timestamp, N integer, "
              "NOTE blob sub_type text)");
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
    EXPECT_EQ(d->execute(*t, "update T_RET set N = N + 1 where ID = ? returning N", {1}, &ret), 1);
    EXPECT_EQ(ret.integer("N"), 42);
    EXPECT_EQ(d->execute(*t, "delete from T_RET"), 2);
    t->commit();
}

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

TEST(SchemaRunner, SplitsScriptsWithSetTermLiteralsAndComments) {
    const QString script = QStringLiteral(
        "create table X (A varchar(5) default ';');  -- a ; in a comment\n"
        "/* block ; comment */ insert into X values ('a;b');\n"
        "SET TERM ^ ;\n"
        "create procedure P as begin insert into X values ('p'); end^\n"
        "SET TERM ; ^\n"
        "commit;");
    const QStringList st = splitSqlScript(script);
    ASSERT_EQ(st.size(), 4);
    EXPECT_EQ(st[0], QStringLiteral("create table X (A varchar(5) default ';')"));
    EXPECT_EQ(st[1], QStringLiteral("insert into X values ('a;b')"));
    EXPECT_TRUE(st[2].startsWith("create procedure P") && st[2].endsWith("end"));
    EXPECT_EQ(st[3], QStringLiteral("commit"));
}

TEST(Database, RemotePathsAreToldFromLocalFiles) {
    EXPECT_TRUE(Database::isRemotePath("localhost:/srv/db/odresta.fdb"));
    EXPECT_TRUE(Database::isRemotePath("server/3051:/srv/x.fdb"));
    EXPECT_FALSE(Database::isRemotePath("/home/ditta/IBDB/ODRESTA.GDB"));
    EXPECT_FALSE(Database::isRemotePath("C:\\QUARVO\\IBDB\\ODRESTA.GDB"));
}

TEST(Database, WrongPathGivesAnErrorNotACrash) {
    Database d;
    ConnectionParams p;
    p.path = "/nonexistent/folder/none.fdb";
    EXPECT_THROW(d.attach(p), DbError);
    EXPECT_FALSE(d.isAttached());
    EXPECT_THROW(d.begin(), DbError);
}

} // namespace
