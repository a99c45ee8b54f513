// A list read by a background reader on a Firebird server, stopped by the read that follows it.
#include "app/data/BackgroundReader.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <optional>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class BackgroundReaderOnServer : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("reader"));
    }
    std::unique_ptr<test::ServerDatabase> server;

    // Lets the window's thread run until `done`, as long as patience allows.
    static bool waitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > test::kPatienceMs) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }
    // The statements of other connections running on the server that contain `text`.
    bool running(const QString& text) const {
        auto d = server->attach();
        return !d->query(
                     d->readTransaction(),
                     QStringLiteral("select 1 from MON$STATEMENTS where MON$STATE = 1 and "
                                    "MON$ATTACHMENT_ID <> current_connection and MON$SQL_TEXT containing ?"),
                     {text})
                    .empty();
    }
};

// The server is asked to stop the statement of a list read that a later read supersedes: it stops
// there, the reader's connection stays (the later read runs on it), no cancellation is left over
// for the later read, and the list read's failure is not told.
TEST_F(BackgroundReaderOnServer, ALaterReadStopsTheListReadOnTheServerAndKeepsItsConnection) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(server->programFolder() + QStringLiteral("quarvo"), {}));
    BackgroundReader reader(dm);
    std::optional<qint64> listConnection;
    QString listFailure;
    reader.stream(
        [&listConnection](db::Database& d, db::Transaction& tx, BackgroundReader::Stream& stream) {
            const auto me =
                d.queryOne(tx, QStringLiteral("select current_connection as C from RDB$DATABASE"));
            const qint64 id = me->integer(QStringLiteral("C"));
            stream.hand([&listConnection, id] { listConnection = id; });
            // A statement the server never ends by itself.
            auto rows = d.open(tx, QStringLiteral("execute block returns (N bigint) as begin N = 0; "
                                                  "while (N >= 0) do N = N + 1; suspend; end"));
            while (rows->next())
                stream.hand([] {});
        },
        [&listFailure](const QString& error) { listFailure = error; });
    ASSERT_TRUE(
        waitFor([&] { return listConnection.has_value() && running(QStringLiteral("while (N >= 0)")); }));

    std::optional<qint64> laterConnection;
    reader.start<qint64>(
        [](db::Database& d, db::Transaction& tx) {
            return d.queryOne(tx, QStringLiteral("select current_connection as C from RDB$DATABASE"))
                ->integer(QStringLiteral("C"));
        },
        [&laterConnection](const qint64& id) { laterConnection = id; },
        [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    ASSERT_TRUE(waitFor([&] { return laterConnection.has_value(); }));
    EXPECT_EQ(*laterConnection, *listConnection);
    EXPECT_FALSE(running(QStringLiteral("while (N >= 0)")));
    EXPECT_TRUE(listFailure.isEmpty()) << listFailure.toStdString();
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    dm.DataModuleDestroy();
}

} // namespace QUARVO_TEST_FILE
} // namespace
