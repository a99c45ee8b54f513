// A call to a server that neither answers it nor acts on its cancel (the server reached through a
// relay that the test freezes): a second cancel is sent again, and the call is given up at the
// answer limit all the same, its connection closed on the program's side.
#include "app/db/Database.h"
#include "app/db/TestServer.h"
#include "support/TcpRelay.h"

#include <chrono>
#include <future>
#include <optional>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

class IgnoredCancel : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
    }
};

TEST_F(IgnoredCancel, ACallCancelledTwiceIsGivenUpAtTheAnswerLimit) {
    test::ServerDatabase database(*tdb, QStringLiteral("cancel"));
    test::TcpRelay relay(test::testServerPort());
    db::ConnectionParams p = database.params();
    p.path = relay.path(database.file());
    p.answerTimeout = 2;
    db::Database d;
    d.attach(p);
    auto tx = d.begin(true);
    relay.freeze(0, false);

    auto call = std::async(std::launch::async, [&]() -> std::optional<db::DbError> {
        try {
            (void)d.query(*tx, QStringLiteral("select count(*) as N from RDB$FIELDS"));
            return std::nullopt;
        } catch (const db::DbError& e) {
            return e;
        }
    });
    // The call is on its way and will not be answered.
    ASSERT_TRUE(relay.waitHeldMoreThan(0, 0));
    const long long sent = relay.held(0);
    d.cancelCall();
    ASSERT_TRUE(relay.waitHeldMoreThan(0, sent)) << "the cancel is sent";
    const long long cancelledOnce = relay.held(0);
    d.cancelCall();
    EXPECT_TRUE(relay.waitHeldMoreThan(0, cancelledOnce)) << "a second cancel is sent again";

    if (call.wait_for(std::chrono::milliseconds(test::kPatienceMs)) != std::future_status::ready) {
        ADD_FAILURE() << "a cancelled call outlives its answer limit";
        d.interruptCall();
    }
    const std::optional<db::DbError> error = call.get();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(
        error->message().startsWith(QStringLiteral("Il server del database non risponde da 2 secondi")))
        << error->message().toStdString();
    EXPECT_TRUE(error->isConnectionLost());
    EXPECT_TRUE(d.isDead());
    EXPECT_TRUE(relay.waitClosedByProgram(0));
    // The next transaction attaches again (through the relay, whose new connections pass).
    auto again = d.begin(true);
    EXPECT_EQ(d.query(*again, QStringLiteral("select 1 as N from RDB$DATABASE")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
