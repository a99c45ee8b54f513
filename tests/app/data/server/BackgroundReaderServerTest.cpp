// A list read by a background reader on a Firebird server, stopped by the read that follows it;
// and reads stopped on a server that does not act on the cancel, or that stops answering (reached
// through a relay that the test freezes): given up at the answer limit, and never waited for by
// the reads that follow nor by the end of the program.
#include "app/data/BackgroundReader.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"
#include "support/Patience.h"
#include "support/TcpRelay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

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
    ASSERT_TRUE(test::waitForEvents(
        [&] { return listConnection.has_value() && running(QStringLiteral("while (N >= 0)")); }));

    std::optional<qint64> laterConnection;
    reader.start<qint64>(
        [](db::Database& d, db::Transaction& tx) {
            return d.queryOne(tx, QStringLiteral("select current_connection as C from RDB$DATABASE"))
                ->integer(QStringLiteral("C"));
        },
        [&laterConnection](const qint64& id) { laterConnection = id; },
        [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    ASSERT_TRUE(test::waitForEvents([&] { return laterConnection.has_value(); }));
    EXPECT_EQ(*laterConnection, *listConnection);
    EXPECT_FALSE(running(QStringLiteral("while (N >= 0)")));
    EXPECT_TRUE(listFailure.isEmpty()) << listFailure.toStdString();
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    dm.DataModuleDestroy();
}

// A program folder whose configuration names the server database through `relay`, with the
// shortest answer limit.
QString relayedProgramFolder(test::ServerDatabase& database, const test::TcpRelay& relay) {
    const QString folder = database.programFolder();
    QFile ini(folder + QStringLiteral("qquarvo.ini"));
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ini.write(QStringLiteral("SERVERPATH=%1\r\nPASSWORD=%2\r\nDBANSWERTIMEOUT=5\r\n")
                      .arg(relay.path(database.file()), qEnvironmentVariable("QUARVO_TEST_SERVER_PASSWORD"))
                      .toUtf8());
    return folder;
}

// What a read of the reader's connection number came to.
struct Outcome {
    std::optional<qint64> connection;
    QString failure;
    bool came() const { return connection.has_value() || !failure.isEmpty(); }
};

void readConnection(BackgroundReader& reader, Outcome& outcome) {
    reader.start<qint64>(
        [](db::Database& d, db::Transaction& tx) {
            return d.queryOne(tx, QStringLiteral("select current_connection as C from RDB$DATABASE"))
                ->integer(QStringLiteral("C"));
        },
        [&outcome](const qint64& id) { outcome.connection = id; },
        [&outcome](const QString& error) { outcome.failure = error; });
}

// A list read whose first call goes to the server at once; its failure, if told, in `failure`.
void readList(BackgroundReader& reader, QString& failure) {
    reader.stream(
        [](db::Database& d, db::Transaction& tx, BackgroundReader::Stream& stream) {
            auto rows = d.open(tx, QStringLiteral("select RDB$FIELD_NAME from RDB$FIELDS"));
            while (!stream.ended() && rows->next())
                stream.hand([] {});
        },
        [&failure](const QString& error) { failure = error; });
}

TEST_F(BackgroundReaderOnServer, AStoppedReadTheServerLeavesUnansweredNeverHoldsWhatFollows) {
    test::TcpRelay relay(test::testServerPort());
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(relayedProgramFolder(*server, relay) + QStringLiteral("quarvo"), {}));
    BackgroundReader reader(dm);
    Outcome first;
    readConnection(reader, first);
    ASSERT_TRUE(test::waitForEvents([&] { return first.came(); }));
    ASSERT_TRUE(first.connection.has_value()) << first.failure.toStdString();
    const int readerConnection = relay.accepted() - 1;

    // The server gets nothing more of the reader's connection, a cancel included, and answers
    // nothing on it; new connections pass.
    relay.freeze(readerConnection, false);
    QString listFailure;
    readList(reader, listFailure);
    ASSERT_TRUE(relay.waitHeldMoreThan(readerConnection, 0));
    Outcome second;
    readConnection(reader, second);
    ASSERT_TRUE(test::waitForEvents([&] { return second.came(); }));
    ASSERT_TRUE(second.connection.has_value()) << second.failure.toStdString();
    EXPECT_NE(*second.connection, *first.connection);
    // It came on a connection of its own while the stopped read still waited for its answer.
    EXPECT_FALSE(relay.closedByProgram(readerConnection)) << "the next read waited for the stopped one";
    // The stopped read is given up at its answer limit, its connection closed; its failure is not
    // told.
    EXPECT_TRUE(relay.waitClosedByProgram(readerConnection));
    QCoreApplication::processEvents();
    EXPECT_TRUE(listFailure.isEmpty()) << listFailure.toStdString();

    // The server stops answering altogether. Each read superseded on it is let go in turn, the
    // next one attaching anew, up to two let go; a read after them waits behind the last one's
    // attach, given up at the answer limit, and fails with its message without asking the server
    // again: within one answer limit of its start.
    const int secondConnection = relay.accepted() - 1;
    relay.freeze(secondConnection, true);
    readList(reader, listFailure);
    ASSERT_TRUE(relay.waitHeldMoreThan(secondConnection, 0));
    for (int letGo = 1; letGo <= 2; ++letGo) {
        const int attaches = relay.accepted();
        readList(reader, listFailure);
        // The reader lets go from the window's thread's loop.
        ASSERT_TRUE(test::waitForEvents([&] { return relay.accepted() > attaches; })) << "let go " << letGo;
    }
    const int attaches = relay.accepted();
    QElapsedTimer typed;
    typed.start();
    Outcome third;
    readConnection(reader, third);
    ASSERT_TRUE(test::waitForEvents([&] { return third.came(); }));
    EXPECT_TRUE(third.failure.startsWith(QStringLiteral("Il server del database non risponde da 5 secondi")))
        << third.failure.toStdString();
    // Asking the server again would take a second limit.
    EXPECT_LT(typed.elapsed(), 5000 * 3 / 2) << "waited for more than the answer limit";
    EXPECT_EQ(relay.accepted(), attaches);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listFailure.isEmpty()) << listFailure.toStdString();

    // A read attaching to the server that does not answer, and the program ends: the end does
    // not wait for it, and its thread lets go of the connection by itself.
    const int before = relay.accepted();
    readList(reader, listFailure);
    ASSERT_TRUE(test::waitForEvents([&] { return relay.accepted() > before; }));
    const int attaching = relay.accepted() - 1;
    dm.DataModuleDestroy();
    EXPECT_FALSE(relay.closedByProgram(attaching)) << "the end waited for the attach";
    for (int i = 0; i < relay.accepted(); ++i)
        EXPECT_TRUE(relay.waitClosedByProgram(i)) << "connection " << i;
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
