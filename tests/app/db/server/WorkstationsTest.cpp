// Workstations that meet on a Firebird server, each a process of its own: this test program run
// again with one of the DISABLED_ tests at the bottom, which play the other workstation.
#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/db/TestServer.h"
#include "app/util/Messages.h"
#include "articles/ArticleWordCounts.h"

#include <QElapsedTimer>
#include <QThread>

#include <random>
#include <set>

using namespace quarvo;
using namespace quarvo::db;
using test::heard;
using test::OtherWorkstation;
using test::say;

namespace {
namespace QUARVO_TEST_FILE {

constexpr int kDraws = 40;

class Workstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        tdb->exec("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                  "values ('XWS', 'XWS', 0, 0)");
        tdb->exec("create table T_WS (ID integer not null primary key)");
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("workstations"));
    }
    QString programFolder() { return server->programFolder(); }
    std::unique_ptr<test::ServerDatabase> server;
};

TEST_F(Workstations, NumbersDrawnAtTheSameTimeAreNeverTheSame) {
    OtherWorkstation a("Draws", server->path(), programFolder());
    OtherWorkstation b("Draws", server->path(), programFolder());
    ASSERT_EQ(a.said(), "ready");
    ASSERT_EQ(b.said(), "ready");
    a.tell("go");
    b.tell("go");
    std::vector<QString> drawn;
    int refused = 0;
    for (OtherWorkstation* w : {&a, &b}) {
        int own = 0;
        for (QString n = w->said(); n != "end"; n = w->said()) {
            ASSERT_FALSE(n.isEmpty()) << "the workstation stopped";
            if (n == "-")
                ++refused; // busy six times in a row: refused with its message, never a number
            else
                drawn.push_back(n), ++own;
        }
        EXPECT_GT(own, 0);
        EXPECT_TRUE(w->endedWell());
    }
    EXPECT_EQ(static_cast<int>(drawn.size()) + refused, 2 * kDraws);
    const std::set<QString> unique(drawn.begin(), drawn.end());
    EXPECT_EQ(unique.size(), drawn.size());
    // Every number given is counted, none twice, none lost.
    auto d = server->attach();
    EXPECT_EQ(d->queryOne(d->readTransaction(), "select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XWS'")
                  ->integer("ND_PROGRESSIVO"),
              static_cast<qint64>(drawn.size()));
}

TEST_F(Workstations, RowHeldByTheOtherIsReportedAtOnce) {
    OtherWorkstation other("HoldsTheCounter", server->path());
    ASSERT_EQ(other.said(), "held");
    auto d = server->attach();
    auto t = d->begin();
    QElapsedTimer clock;
    clock.start();
    try {
        d->execute(*t, "update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = ?", {"XWS"});
        FAIL() << "the row is held by the other workstation";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith("Dati della tabella FNUMDOC in uso da un'altra postazione"))
            << e.message().toStdString();
    }
    // No wait for the other transaction to end.
    EXPECT_LT(clock.elapsed(), 5000);
    other.tell("release");
    EXPECT_EQ(other.said(), "released");
    EXPECT_EQ(
        d->execute(*t, "update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = ?", {"XWS"}),
        1);
    t->commit();
    EXPECT_TRUE(other.endedWell());
}

TEST_F(Workstations, ConnectionKilledMidTransactionLosesItsWorkAndComesBack) {
    OtherWorkstation other("LosesItsConnection", server->path());
    const QString attachment = other.said();
    ASSERT_TRUE(attachment.startsWith("attachment ")) << attachment.toStdString();
    auto d = server->attach();
    auto t = d->begin();
    d->execute(*t, "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ?",
               {attachment.section(' ', 1).toLongLong()});
    t->commit();
    other.tell("go");
    EXPECT_EQ(other.said(), "commit failed, connection lost: 1, still active: 0");
    EXPECT_EQ(other.said(), "attached again and committed");
    EXPECT_TRUE(other.endedWell());
    const auto rows = d->query(d->readTransaction(), "select ID from T_WS");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("ID"), 2);
}

// One operator saves a document and looks at its print, the definitive number drawn in the
// open save; another opens a new document of the same series at once, and its own save waits
// for the first, gives up its transaction to ask, then takes the next number.
TEST_F(Workstations, SaveHoldingItsNumberLetsOthersOpenDocumentsAndMakesTheNextSaveWait) {
    OtherWorkstation first("SavesADocument", server->path(), programFolder());
    ASSERT_EQ(first.said(), "drew XWS1");
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(programFolder() + "quarvo", {}));
    int pauses = 0;
    const RetryPause counting = [&](int) { ++pauses; };
    EXPECT_EQ(GetProvisionalNumDoc(dm, "XWS", counting), "FSV1");
    EXPECT_EQ(GetProvisionalNumDoc(dm, "XWS", counting), "FSV2");
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());

    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    const RetryPause waiting = [&](int) {
        // The first save ends while the second waits.
        if (++pauses == 6) {
            first.tell("commit");
            EXPECT_EQ(first.said(), "committed");
        }
    };
    // Nothing is asked inside the second save's transaction: it gives its transaction up, asks
    // (here: again) and draws in a new one.
    EXPECT_EQ(GetDefinitiveNumDoc(dm, "XWS", waiting), std::nullopt);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    ASSERT_EQ(dm.RollbackDbTransaction(), QString());
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    const auto second = GetDefinitiveNumDoc(dm, "XWS", waiting);
    EXPECT_EQ(second, "XWS2");
    EXPECT_EQ(pauses, 6);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    ASSERT_EQ(dm.CommitDbTransaction(), QString());
    EXPECT_TRUE(first.endedWell());
    auto d = server->attach();
    const auto counters = d->queryOne(
        d->readTransaction(), "select N.ND_PROGRESSIVO, F.NF_FITTIZIO from FNUMDOC N "
                              "join FNUMDOC_FSV F on F.NF_CODICE = N.ND_CODICE where N.ND_CODICE = 'XWS'");
    ASSERT_TRUE(counters);
    EXPECT_EQ(counters->integer("ND_PROGRESSIVO"), 2);
    EXPECT_EQ(counters->integer("NF_FITTIZIO"), 2);
}

// Two workstations write articles of the same word at once: neither waits for the other (each
// counts its rows in changes of its own), and the word's rows are counted whole; a fold makes
// them one total, and the next article of the word counts from it.
TEST_F(Workstations, ArticlesOfOneWordWrittenAtOnceAreCountedWithoutWaiting) {
    auto d = server->attach();
    const auto write = [&d](const char* code, const char* description) {
        auto t = d->begin();
        d->execute(*t,
                   "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values (?, ?, 'A', 'C')",
                   {QString::fromLatin1(code), QString::fromLatin1(description)});
        t->commit();
    };
    // The count (total and changes), and the rows of its total.
    const auto counted = [&d](const char* word) {
        const auto row = d->queryOne(d->readTransaction(),
                                     "select coalesce(sum(RIGHE), 0) as N, (select count(*) from "
                                     "FART2_PAROLE_CONTE where PAROLA = ?) as R from "
                                     "FART2_PAROLE_CONTATE where PAROLA = ?",
                                     {QString::fromLatin1(word), QString::fromLatin1(word)});
        return std::pair<qint64, qint64>{row->integer("N"), row->integer("R")};
    };
    write("WS0", "VALVOLA");
    OtherWorkstation other("WritesAnArticle", server->path());
    ASSERT_EQ(other.said(), "written");
    write("WS2", "VALVOLA OTTONE");
    other.tell("commit");
    ASSERT_EQ(other.said(), "committed");
    EXPECT_EQ(counted("VALVOLA"), (std::pair<qint64, qint64>{3, 0}));
    EXPECT_EQ(counted("INOX"), (std::pair<qint64, qint64>{1, 0}));
    EXPECT_TRUE(FoldArticleWordCounts(*d, {"VALVOLA", "INOX"}));
    EXPECT_EQ(counted("VALVOLA"), (std::pair<qint64, qint64>{3, 1}));
    write("WS3", "VALVOLA INOX");
    EXPECT_EQ(counted("VALVOLA"), (std::pair<qint64, qint64>{4, 1}));
    EXPECT_EQ(counted("INOX"), (std::pair<qint64, qint64>{2, 1}));
    EXPECT_TRUE(other.endedWell());
}

// ---- the other workstation ----

TEST(Workstation, DISABLED_Draws) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    dm.DB1();
    say("ready");
    ASSERT_EQ(heard(), "go");
    std::mt19937 random(static_cast<unsigned>(QCoreApplication::applicationPid()));
    const RetryPause pause = [&](int) { QThread::msleep(5 + random() % 20); };
    for (int i = 0; i < kDraws; ++i)
        say(NextDocumentNumber(dm, "XWS", pause).value_or("-"));
    say("end");
}

TEST(Workstation, DISABLED_SavesADocument) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {}));
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    say("drew " + GetDefinitiveNumDoc(dm, "XWS").value_or("-"));
    ASSERT_EQ(heard(), "commit");
    ASSERT_EQ(dm.CommitDbTransaction(), QString());
    say("committed");
}

TEST(Workstation, DISABLED_HoldsTheCounter) {
    auto d = test::attachToServer();
    auto t = d->begin();
    d->execute(*t, "update FNUMDOC set ND_PROGRESSIVO = ND_PROGRESSIVO + 1 where ND_CODICE = 'XWS'");
    say("held");
    ASSERT_EQ(heard(), "release");
    t->rollback();
    say("released");
}

TEST(Workstation, DISABLED_WritesAnArticle) {
    auto d = test::attachToServer();
    auto t = d->begin();
    d->execute(*t, "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                   "('WS1', 'VALVOLA INOX', 'A', 'C')");
    say("written");
    ASSERT_EQ(heard(), "commit");
    t->commit();
    say("committed");
}

TEST(Workstation, DISABLED_LosesItsConnection) {
    auto d = test::attachToServer();
    auto t = d->begin();
    d->execute(*t, "insert into T_WS values (?)", {1});
    say("attachment " + d->queryOne(*t, "select CURRENT_CONNECTION as ID from RDB$DATABASE")->text("ID"));
    ASSERT_EQ(heard(), "go");
    try {
        t->commit();
        say("committed");
    } catch (const DbError& e) {
        say(QStringLiteral("commit failed, connection lost: %1, still active: %2")
                .arg(e.isConnectionLost())
                .arg(t->isActive()));
    }
    try {
        auto again = d->begin();
        d->execute(*again, "insert into T_WS values (?)", {2});
        again->commit();
        say("attached again and committed");
    } catch (const DbError& e) {
        say("failed again: " + e.message());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
