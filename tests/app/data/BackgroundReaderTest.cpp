// A read of several statements stopped between two of them (superseded by a later read, or its
// reader deleted) never runs its next statement, on the embedded engine and on a server; deleting
// the reader there does not wait for the read.
#include "app/data/BackgroundReader.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/db/TestServer.h"
#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Seconds of work, whose sequence tells whether it ever began.
const QString kSlowStatement =
    QStringLiteral("execute block returns (N bigint) as declare i integer = 0; begin N = gen_id(G_BEGUN, 1); "
                   "while (i < 20000000) do i = i + 1; suspend; end");

// Where a read waits between its two statements until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard g(m_);
        open_ = true;
        cv_.notify_all();
    }
    void pass() {
        std::unique_lock l(m_);
        cv_.wait_for(l, std::chrono::milliseconds(test::kPatienceMs), [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// What the read's second statement came to, told from the reader's thread.
struct Second {
    std::atomic<bool> ended{false};
    std::atomic<bool> stopped{false};
};

class ReaderStoppedBetweenStatements : public test::DbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        DbTest::SetUp();
        tdb->exec(QStringLiteral("create sequence G_BEGUN"));
        QString program = tdb->programFile();
        if (GetParam()) {
            if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
            server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("gap"));
            program = server->programFolder() + QStringLiteral("quarvo");
        }
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(program, {}));
    }
    void TearDown() override {
        dm.reset();
        server.reset();
        DbTest::TearDown();
    }

    // A read that runs one statement, tells the window, waits at the gate, then runs the slow one.
    void readInTwo(BackgroundReader& reader, Gate& gate, Second& second, bool& between, QString& failure) {
        reader.stream(
            [&gate, &second, &between](db::Database& d, db::Transaction& tx,
                                       BackgroundReader::Stream& stream) {
                d.queryOne(tx, QStringLiteral("select 1 from RDB$DATABASE"));
                stream.hand([&between] { between = true; });
                gate.pass();
                try {
                    d.query(tx, kSlowStatement);
                } catch (const db::DbError& e) {
                    second.stopped = e.isStoppedCall();
                    second.ended = true;
                    throw;
                }
                second.ended = true;
            },
            [&failure](const QString& error) { failure = error; });
    }
    // How many times the slow statement began.
    qint64 begun() const {
        const QString sql = QStringLiteral("select gen_id(G_BEGUN, 0) as N from RDB$DATABASE");
        if (!server) return tdb->query(sql).front().integer(QStringLiteral("N"));
        auto d = server->attach();
        return d->queryOne(d->readTransaction(), sql)->integer(QStringLiteral("N"));
    }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<DataModule> dm;
};

// A later read comes while the read before it is between its statements: that read's next
// statement never begins, and the later read is answered.
TEST_P(ReaderStoppedBetweenStatements, ALaterReadStopsTheNextStatementOfTheReadBefore) {
    BackgroundReader reader(*dm);
    Gate gate;
    Second second;
    bool between = false;
    QString failure;
    readInTwo(reader, gate, second, between, failure);
    ASSERT_TRUE(test::waitForEvents([&] { return between; }));
    std::optional<qint64> later;
    reader.start<qint64>(
        [](db::Database& d, db::Transaction& tx) {
            return d.queryOne(tx, QStringLiteral("select 7 as N from RDB$DATABASE"))
                ->integer(QStringLiteral("N"));
        },
        [&later](const qint64& n) { later = n; },
        [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    gate.open();
    ASSERT_TRUE(test::waitForEvents([&] { return later.has_value(); }));
    EXPECT_EQ(*later, 7);
    EXPECT_TRUE(second.ended);
    EXPECT_TRUE(second.stopped);
    EXPECT_EQ(begun(), 0) << "the next statement of the stopped read began";
    QCoreApplication::processEvents();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

// The reader is deleted while its read is between its statements: the window goes on before the
// read has ended, and the read's next statement never begins.
TEST_P(ReaderStoppedBetweenStatements, DeletingTheReaderNeitherWaitsForItsReadNorLetsItGoOn) {
    auto reader = std::make_unique<BackgroundReader>(*dm);
    Gate gate;
    Second second;
    bool between = false;
    QString failure;
    readInTwo(*reader, gate, second, between, failure);
    ASSERT_TRUE(test::waitForEvents([&] { return between; }));
    reader.reset();
    // Deleting it did not wait for the read, which still waits at the gate.
    EXPECT_FALSE(second.ended);
    gate.open();
    ASSERT_TRUE(test::waitForEvents([&] { return second.ended.load(); }));
    EXPECT_TRUE(second.stopped);
    EXPECT_EQ(begun(), 0) << "the next statement of the stopped read began";
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ReaderStoppedBetweenStatements, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnAServer") : std::string("Embedded");
                         });

} // namespace QUARVO_TEST_FILE
} // namespace
