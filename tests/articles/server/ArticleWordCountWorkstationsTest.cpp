// The counts of the article word index with several workstations on a Firebird server writing,
// describing again and removing articles at once while others fold the counts, each workstation
// a process of its own: this test program run again with the DISABLED_ tests at the bottom.
#include "app/data/DataModule.h"
#include "app/db/TestServer.h"
#include "app/util/Clock.h"
#include "articles/ArticleCard.h"
#include "articles/ArticleWordCounts.h"
#include "articles/WordCountRows.h"

#include <map>
#include <random>

#include <poll.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// The words the workstations describe their articles with: several share their first two
// characters, so that every workstation writes the counts of the same beginnings.
const char* const Words[] = {"VALVOLA", "VALVOLINA", "VASCA", "VITE",   "VITERIA", "VIDIA",
                             "DADO",    "DADI",      "INOX",  "OTTONE", "M6",      "A"};

class ArticleWordCountWorkstations : public test::DbTest {
protected:
    void SetUp() override {
        if (!test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("wordcounts"));
    }
    std::unique_ptr<test::ServerDatabase> server;
};

records::TFART2Record articleRow(const QString& code, const QString& description) {
    records::TFART2Record a = NewArticleRow(Clock::now());
    a.CODART = code;
    a.DESCART = description;
    return a;
}

// Workstation A saves an article of VALVOLA and keeps its save open; workstation B saves five
// more, one after the other, each committed, and the counts are folded meanwhile; A commits:
// VALVOLA is counted for all seven.
TEST_F(ArticleWordCountWorkstations, ASaveHeldOpenWhileAnotherSavesFiveIsCountedWithThem) {
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(server->programFolder() + "quarvo", {}));
    const auto save = [&dm](const QString& code, const char* description) {
        ASSERT_EQ(dm.BeginDbTransaction(), QString());
        ASSERT_EQ(InsertArticleRow(dm, articleRow(code, QString::fromLatin1(description))), QString());
        ASSERT_EQ(dm.CommitDbTransaction(), QString());
    };
    save("WS0", "VALVOLA");
    test::OtherWorkstation a("SavesAndHolds", server->path(), server->programFolder());
    a.tell("WS1 VALVOLA INOX");
    ASSERT_EQ(a.said(), "held");
    auto d = server->attach();
    for (int i = 2; i <= 6; ++i) {
        save(QStringLiteral("WS%1").arg(i), "VALVOLA OTTONE");
        EXPECT_TRUE(FoldArticleWordCounts(*d, {"VALVOLA", " VA", "OTTONE", "INOX"}));
    }
    a.tell("commit");
    ASSERT_EQ(a.said(), "committed");
    const test::WordRows counted = test::CountedWordRows(*d, d->readTransaction());
    EXPECT_EQ(counted.at("VALVOLA"), 7);
    EXPECT_EQ(counted.at(" VA"), 7);
    EXPECT_EQ(counted.at("INOX"), 1);
    EXPECT_EQ(counted.at("OTTONE"), 5);
    EXPECT_EQ(counted, test::IndexWordRows(*d, d->readTransaction()));
    EXPECT_TRUE(FoldArticleWordCounts(*d, {"VALVOLA", " VA", "OTTONE", "INOX"}));
    EXPECT_EQ(test::CountedWordRows(*d, d->readTransaction(), "FART2_PAROLE_CONTE").at("VALVOLA"), 7);
    EXPECT_TRUE(a.endedWell());
}

// Four workstations write, describe again and remove articles of their own at once through the
// program's saves (batches of 25 new articles among them), rolling back one save in four; a fifth
// is killed in the middle of a save; two more fold the counts all the while. No save fails, and
// every word's and beginning's count is its rows of the index; folded to the end, the totals
// alone are.
TEST_F(ArticleWordCountWorkstations, WorkstationsWritingAtOnceNeverFailAndEveryCountHolds) {
    constexpr int Writers = 4;
    constexpr int Rounds = 120;
    std::vector<std::unique_ptr<test::OtherWorkstation>> writers, folders;
    for (int i = 0; i < Writers; ++i)
        writers.push_back(std::make_unique<test::OtherWorkstation>("WritesArticles", server->path(),
                                                                   server->programFolder()));
    for (int i = 0; i < 2; ++i)
        folders.push_back(std::make_unique<test::OtherWorkstation>("FoldsCounts", server->path()));
    test::OtherWorkstation killed("SavesAndHolds", server->path(), server->programFolder());
    for (auto& w : writers)
        ASSERT_EQ(w->said(), "ready");
    for (auto& f : folders)
        ASSERT_EQ(f->said(), "ready");
    for (int i = 0; i < Writers; ++i)
        writers[static_cast<std::size_t>(i)]->tell(QStringLiteral("W%1 %2").arg(i).arg(Rounds));
    for (auto& f : folders)
        f->tell("go");
    // Killed while it holds a save of its own among theirs.
    killed.tell("K1 VALVOLA VITE INOX");
    ASSERT_EQ(killed.said(), "held");
    killed.kill();

    for (auto& w : writers) {
        for (QString line = w->said(); line != "end"; line = w->said()) {
            ASSERT_FALSE(line.isEmpty()) << "the workstation stopped";
            ADD_FAILURE() << line.toStdString();
        }
        EXPECT_TRUE(w->endedWell());
    }
    int folded = 0;
    for (auto& f : folders) {
        f->tell("stop");
        const QString said = f->said();
        ASSERT_TRUE(said.startsWith("folded ")) << said.toStdString();
        folded += said.section(' ', 1, 1).toInt();
        EXPECT_TRUE(f->endedWell());
    }
    EXPECT_GT(folded, 0);

    auto d = server->attach();
    const test::WordRows index = test::IndexWordRows(*d, d->readTransaction());
    EXPECT_GT(index.at(" VA"), 0);
    EXPECT_EQ(test::CountedWordRows(*d, d->readTransaction()), index);
    for (int i = 0; i < 100; ++i) {
        if (d->queryOne(d->readTransaction(), "select first 1 1 as X from FART2_PAROLE_VARIAZIONI") ==
            std::nullopt)
            break;
        ASSERT_TRUE(SweepArticleWordCounts(*d, 2000));
    }
    EXPECT_EQ(test::CountedWordRows(*d, d->readTransaction(), "FART2_PAROLE_CONTE"), index);
}

// ---- the other workstations ----

bool openWorkstation(DataModule& dm) {
    if (!dm.DataModuleCreate(qEnvironmentVariable("QUARVO_WS_PROGRAM") + "quarvo", {})) return false;
    dm.DB1();
    return true;
}

// A line from the test within `ms` milliseconds.
bool lineWaiting(int ms) {
    pollfd in{0, POLLIN, 0};
    return ::poll(&in, 1, ms) > 0;
}

// Saves the article it hears ("code words...") and keeps the save open ("held") until it hears
// "commit" ("committed").
TEST(ArticleWordCountWorkstation, DISABLED_SavesAndHolds) {
    DataModule dm;
    ASSERT_TRUE(openWorkstation(dm));
    const QString line = test::heard();
    ASSERT_EQ(dm.BeginDbTransaction(), QString());
    ASSERT_EQ(InsertArticleRow(dm, articleRow(line.section(' ', 0, 0), line.section(' ', 1))), QString());
    test::say("held");
    ASSERT_EQ(test::heard(), "commit");
    ASSERT_EQ(dm.CommitDbTransaction(), QString());
    test::say("committed");
}

// Told "<prefix> <rounds>": that many saves of articles of its own (codes from the prefix), each
// writing a new article, describing one of its own again or removing one (a few of them in a save,
// or a batch of 25 new ones), one in four rolled back. Says each failure, then "end".
TEST(ArticleWordCountWorkstation, DISABLED_WritesArticles) {
    DataModule dm;
    ASSERT_TRUE(openWorkstation(dm));
    test::say("ready");
    const QString told = test::heard();
    const QString prefix = told.section(' ', 0, 0);
    const int rounds = told.section(' ', 1, 1).toInt();
    std::mt19937 random(static_cast<unsigned>(qHash(prefix)));
    const auto description = [&] {
        QStringList words;
        for (int n = 2 + static_cast<int>(random() % 3); n > 0; --n)
            words << QString::fromLatin1(Words[random() % std::size(Words)]);
        return words.join(' ');
    };
    std::map<QString, records::TFART2Record> own; // as committed
    int next = 0;
    for (int round = 0; round < rounds; ++round) {
        std::map<QString, records::TFART2Record> now = own;
        QString failure = dm.BeginDbTransaction();
        const bool batch = round % 10 == 5;
        const int writes = batch ? 25 : 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < writes && failure.isEmpty(); ++i) {
            const unsigned what = batch || now.empty() ? 0 : random() % 3;
            if (what == 0) {
                const QString code = QStringLiteral("%1-%2").arg(prefix).arg(next++);
                now[code] = articleRow(code, description());
                failure = InsertArticleRow(dm, now[code]);
            } else {
                auto it = std::next(now.begin(), static_cast<long>(random() % now.size()));
                if (what == 1) {
                    it->second.DESCART = description();
                    failure = UpdateArticleRow(dm, it->second);
                } else {
                    failure = DeleteArticolo(dm, it->first);
                    now.erase(it);
                }
            }
        }
        if (!failure.isEmpty()) {
            test::say("failed " + failure);
            (void)dm.RollbackDbTransaction();
        } else if (random() % 4 == 0) {
            if (const QString e = dm.RollbackDbTransaction(); !e.isEmpty()) test::say("rollback failed " + e);
        } else if (const QString e = dm.CommitDbTransaction(); !e.isEmpty()) {
            test::say("commit failed " + e);
        } else {
            own = std::move(now);
        }
    }
    test::say("end");
}

// Folds the counts (some of the words and beginnings, or the oldest changes, in turns) until
// told "stop"; then says "folded <folds that went through> <folds that met another>".
TEST(ArticleWordCountWorkstation, DISABLED_FoldsCounts) {
    auto d = test::attachToServer();
    test::say("ready");
    ASSERT_EQ(test::heard(), "go");
    std::mt19937 random(static_cast<unsigned>(QCoreApplication::applicationPid()));
    int folded = 0, met = 0;
    for (int n = 0; !lineWaiting(2); ++n) {
        bool done = false;
        if (n % 2 == 0) {
            QStringList keys;
            for (int k = 0; k < 4; ++k) {
                const QString w = QString::fromLatin1(Words[random() % std::size(Words)]);
                keys << w << QStringLiteral(" ") + w.left(2);
            }
            done = FoldArticleWordCounts(*d, keys);
        } else {
            done = SweepArticleWordCounts(*d, 20 + static_cast<int>(random() % 200));
        }
        ++(done ? folded : met);
    }
    ASSERT_EQ(test::heard(), "stop");
    test::say(QStringLiteral("folded %1 %2").arg(folded).arg(met));
}

} // namespace QUARVO_TEST_FILE
} // namespace
