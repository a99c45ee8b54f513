// Connections: one killed by the server mid-transaction, a server that does not answer, and the
// reasons a database cannot be opened, each told in Italian with what to do.
#include "TestServer.h"

#include "app/db/Database.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace quarvo;
using namespace quarvo::db;

namespace {
namespace QUARVO_TEST_FILE {

// The attachments of one database: through the embedded engine, or through the test server.
class Engine {
public:
    // T_LOST is created before the server database is built from tdb_, so the table is there
    // whichever engine attach() then uses.
    explicit Engine(bool server) : tdb_(std::make_unique<test::TestDatabase>()) {
        tdb_->exec("create table T_LOST (ID integer not null primary key)");
        if (server) server_ = std::make_unique<test::ServerDatabase>(*tdb_, QStringLiteral("lost"));
    }
    // A null server_ is what selects the embedded engine. The caller owns the attachment it gets,
    // and a test may ask for several: the killed-connection test needs one to do the killing and
    // another to be killed.
    std::unique_ptr<Database> attach() const { return server_ ? server_->attach() : tdb_->attach(); }

private:
    // Declared before server_, so it is destroyed after it: the server database goes first, then
    // the one it was built from.
    std::unique_ptr<test::TestDatabase> tdb_;
    std::unique_ptr<test::ServerDatabase> server_;
};

// A listening socket on the loopback address that never answers: the system accepts the
// connection and nobody reads it.
class SilentPort {
public:
    SilentPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in a{};
        // sin_port stays 0 from the zero initialisation, which asks the system to pick a free
        // port; getsockname below reads back the number it chose.
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            throw std::runtime_error("no loopback port");
        port_ = ntohs(a.sin_port);
    }
    ~SilentPort() { close(); }
    // Setting fd_ to -1 makes a second call do nothing. The destructor after an explicit close()
    // would otherwise close a descriptor number the process may have given to something else by
    // then. port_ keeps its value, so port() still answers.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_;
    int port_ = 0;
};

// Firebird ends an attachment whose row is deleted from MON$ATTACHMENTS. The delete runs and is
// committed in a transaction of the killer's own, so killer has to be another attachment than the
// one being ended.
void kill(Database& killer, qint64 attachment) {
    auto t = killer.begin();
    killer.execute(*t, "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ?", {attachment});
    t->commit();
}

// CURRENT_CONNECTION is the number of the connection that asks, so the query must run on d itself
// and while d is alive. RDB$DATABASE holds one row, which is why the result is dereferenced
// without a check.
qint64 attachmentId(Database& d) {
    return d.queryOne(d.readTransaction(), "select CURRENT_CONNECTION as ID from RDB$DATABASE")
        ->integer("ID");
}

// The parameter is false for the embedded engine and true for the test server, so a missing server
// skips its own case and leaves the embedded one running.
class KilledConnection : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && !test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
    }
};

// Each pass inserts 1 in a transaction that dies with the connection, then 3 in a new one that
// commits. The count of 1 at the end shows that the first insert was undone and not carried over
// to the new attachment.
TEST_P(KilledConnection, IsReportedNeverTakenForSuccessAndAttachedAgainOnNextUse) {
    Engine engine(GetParam());
    auto killer = engine.attach();
    // The connection dies before a statement, or before the commit, of an open transaction.
    for (const bool atCommit : {false, true}) {
        SCOPED_TRACE(atCommit ? "killed before the commit" : "killed before a statement");
        auto victim = engine.attach();
        auto tx = victim->begin();
        victim->execute(*tx, "insert into T_LOST values (?)", {1});
        // Opened before the kill and on the read transaction, so that the loss is also checked on
        // a cursor that was already open, apart from the write transaction.
        auto cursor = victim->open(victim->readTransaction(), "select RDB$RELATION_ID from RDB$RELATIONS");
        // The argument is evaluated first, so the victim tells its own number while it can still
        // answer.
        kill(*killer, attachmentId(*victim));

        try {
            if (atCommit)
                tx->commit();
            else
                victim->execute(*tx, "insert into T_LOST values (?)", {2});
            FAIL() << "work on a killed connection must fail";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith("Connessione al database interrotta"))
                << e.message().toStdString();
        }
        EXPECT_TRUE(victim->isDead());
        EXPECT_FALSE(victim->isAttached());
        // What it left behind says so too, and never reports success.
        EXPECT_FALSE(tx->isActive());
        EXPECT_TRUE(tx->wasLost());
        // In the second pass this is a second commit of the same transaction: the first failure
        // must not leave it in a state where trying again looks like success.
        try {
            tx->commit();
            FAIL() << "the lost transaction must not commit";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isConnectionLost());
        }
        EXPECT_THROW(cursor->next(), DbError);
        // The cursor belongs to the dead attachment, so it is let go before begin() makes a new
        // one.
        cursor.reset();

        // The next use attaches again, with the same statements.
        auto again = victim->begin();
        // begin() alone brought the connection back; the test never calls attach on the victim
        // again.
        EXPECT_FALSE(victim->isDead());
        victim->execute(*again, "insert into T_LOST values (?)", {3});
        again->commit();
        EXPECT_EQ(
            victim->queryOne(victim->readTransaction(), "select count(*) as N from T_LOST")->integer("N"), 1);
        // Empties the table for the next pass, where a row 3 left behind would break the primary
        // key and the count of 1.
        auto clean = victim->begin();
        victim->execute(*clean, "delete from T_LOST");
        clean->commit();
    }
}

// The name generator labels the two cases Embedded and Server in the test output, in place of
// index numbers.
INSTANTIATE_TEST_SUITE_P(Engines, KilledConnection, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Server" : "Embedded"; });

TEST(Connection, ServerThatDoesNotAnswerIsReportedAfterTheTimeout) {
    SilentPort silent;
    Database d;
    ConnectionParams p;
    p.path = QStringLiteral("127.0.0.1/%1:/srv/quarvo.fdb").arg(silent.port());
    // Without the answer time limit the client library's own connect timeout ends the attach (the
    // time limit's own road is the stopped-server road's).
    p.answerTimeout = 0;
    p.connectTimeout = 1;
    QElapsedTimer clock;
    clock.start();
    try {
        d.attach(p);
        FAIL() << "a silent server must be reported";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Server del database non raggiungibile"))
            << e.message().toStdString();
    }
    // Minutes without the timeout.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(d.isAttached());
}

struct OpenCase {
    const char* name;
    const char* sentence; // how the message begins
};

// Each test makes one way of opening a database fail and compares the text of the DbError, since
// that text is what tells the causes apart here.
class OpenFailure : public test::DbTest {
protected:
    // The message of attaching to `path`.
    static QString messageOf(const ConnectionParams& p) {
        Database d;
        try {
            d.attach(p);
        } catch (const DbError& e) {
            return e.message();
        }
        // Returned when the attach succeeds, so a test expecting an error fails with a readable
        // text and not with an empty one.
        return QStringLiteral("(attached)");
    }
    static ConnectionParams at(const QString& path) {
        ConnectionParams p;
        p.path = path;
        return p;
    }
};

TEST_F(OpenFailure, EachCauseIsToldWithWhatToDoBeforeTheEngineText) {
    QTemporaryDir dir;
    QFile junk(dir.filePath("junk.fdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file exists and can be read, so what fails is its content. That sets this case apart
    // from the missing file, which gives an I/O error.
    junk.write(QByteArray(65536, 'x'));
    junk.close();
    SilentPort closed;
    const int closedPort = closed.port();
    // The number comes from a port the system has just handed out, and closing it leaves nobody
    // listening there: the connection is refused, where an open SilentPort would keep the client
    // waiting.
    closed.close();

    // begins must open the message, while engine may stand anywhere in it: the sentence for the
    // user comes first and the engine's own text is kept after it.
    struct Case {
        const char* what;
        ConnectionParams params;
        const char* begins;
        const char* engine;
    };
    const std::vector<Case> cases = {
        {"missing file", at(dir.filePath("none.fdb")), "Database non trovato", "I/O error"},
        {"not a database", at(junk.fileName()), "Il file ", "not a valid database"},
        {"no server", at(QStringLiteral("127.0.0.1/%1:/srv/x.fdb").arg(closedPort)),
         "Server del database non raggiungibile", "Unable to complete network request"},
    };
    for (const Case& c : cases) {
        const QString m = messageOf(c.params);
        EXPECT_TRUE(m.startsWith(c.begins)) << c.what << ": " << m.toStdString();
        EXPECT_TRUE(m.contains(c.engine)) << c.what << ": " << m.toStdString();
    }
}

TEST_F(OpenFailure, DatabaseHeldByAnotherProgramIsToldSo) {
    // isql-fb holds the database through its own embedded engine.
    QProcess other;
    // Errors of isql-fb land in the same output, so they show up in the failed assertion below if
    // the connect does not work.
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start("isql-fb", {"-q"});
    ASSERT_TRUE(other.waitForStarted());
    // The select is there as a signal: HELD comes out once the connect has succeeded, so the
    // attach below is not tried before the other program holds the database.
    other.write(
        QStringLiteral("connect '%1';\nselect 'HELD' from RDB$DATABASE;\n").arg(tdb->path()).toUtf8());
    QByteArray out;
    while (!out.contains("HELD") && other.waitForReadyRead(test::kPatienceMs))
        out += other.readAll();
    ASSERT_TRUE(out.contains("HELD")) << out.constData();

    // Taken while isql-fb is still connected. Closing its input afterwards is what makes it end,
    // and the wait lets it go before the fixture is torn down.
    const QString m = messageOf(tdb->params());
    other.closeWriteChannel();
    other.waitForFinished();
    EXPECT_TRUE(m.startsWith("Il database ") && m.contains("è già aperto da un altro programma"))
        << m.toStdString();
}

TEST_F(OpenFailure, WrongPasswordOnTheServer) {
    if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
    test::ServerDatabase server(*tdb, QStringLiteral("password"));
    // All but the password is what the server database itself uses, so a refusal can only come
    // from the password.
    ConnectionParams p = server.params();
    p.password = QStringLiteral("not-the-password");
    const QString m = messageOf(p);
    EXPECT_TRUE(m.startsWith("Accesso al database rifiutato: utente o password errati")) << m.toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
