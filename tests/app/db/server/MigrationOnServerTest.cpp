// An upgrade that takes longer than the answer limit on a server: applied whole, and the limit
// back for the calls that follow.
#include "app/db/SchemaRunner.h"
#include "app/db/TestServer.h"

using namespace quarvo;
using namespace quarvo::db;

namespace {
namespace QUARVO_TEST_FILE {

class MigrationOnServer : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
    }
};

TEST_F(MigrationOnServer, AnUpgradeLongerThanTheAnswerLimitIsAppliedWhole) {
    const int current = SchemaRunner(test::sourceSchemaDir()).latestVersion();
    test::ServerDatabase server(*tdb, QStringLiteral("migration"));
    QTemporaryDir dir;
    const QString schema = dir.path() + QStringLiteral("/schema");
    ASSERT_TRUE(QDir().mkpath(schema + QStringLiteral("/tables")));
    ASSERT_TRUE(QDir().mkpath(schema + QStringLiteral("/migrations")));
    ASSERT_TRUE(QFile::copy(test::sourceSchemaDir() + QStringLiteral("/tables/SCHEMA_VERSION.sql"),
                            schema + QStringLiteral("/tables/SCHEMA_VERSION.sql")));
    // A statement that keeps the server busy for seconds, as filling a column of a large table
    // does: the server answers nothing meanwhile.
    QFile slow(schema + QStringLiteral("/migrations/%1_long.sql").arg(current + 1, 4, 10, QLatin1Char('0')));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    slow.write("SET TERM ^ ;\n"
               "EXECUTE BLOCK AS\n"
               "  DECLARE i INTEGER = 0;\n"
               "BEGIN\n"
               "  WHILE (i < 60000000) DO i = i + 1;\n"
               "END^\n"
               "SET TERM ; ^\n");
    slow.close();

    ConnectionParams p = server.params();
    p.answerTimeout = 1;
    Database d;
    d.attach(p);
    ASSERT_NO_THROW(SchemaRunner(schema).migrate(d));
    EXPECT_EQ(SchemaRunner::schemaVersion(d), current + 1);
    // The limit holds again for what follows.
    EXPECT_THROW(
        d.execute(d.readTransaction(), QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
                                                      "WHILE (i < 60000000) DO i = i + 1; END")),
        DbError);
}

} // namespace QUARVO_TEST_FILE
} // namespace
