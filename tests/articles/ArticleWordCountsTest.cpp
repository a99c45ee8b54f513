// The counts of the article word index: articles' saves add change rows, folds (of given words, or
// of the oldest changes) make them one total a word in transactions of their own, whatever else
// is open at the same time; the index written again whole, and an older database upgraded, are
// counted again from the index.
#include "articles/ArticleWordCounts.h"
#include "articles/WordCountRows.h"

#include "app/db/Database.h"
#include "app/db/SchemaRunner.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::CountedWordRows;
using test::IndexWordRows;
using test::WordRows;

class ArticleWordCountsTest : public test::DataModuleTest {
protected:
    void article(const QString& code, const QString& description) {
        tdb->exec(
            QStringLiteral(
                "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values (?, ?, 'A', 'C')"),
            {code, description});
    }
    // `n` articles C0000... of valves, screws and nuts, with a size each.
    void catalogue(int n) {
        tdb->exec(QStringLiteral(
                      "execute block (n int = ?) as declare i int = 0; begin while (i < n) do begin "
                      "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values ('C' || "
                      "lpad(:i, 4, '0'), decode(mod(:i, 3), 0, 'VALVOLA OTTONE', 1, 'VALVOLA INOX', 'VITE "
                      "INOX') || ' DN' || mod(:i, 7), 'A', 'C'); i = i + 1; end end"),
                  {n});
    }
    WordRows index() const {
        auto d = tdb->attach();
        return IndexWordRows(*d, d->readTransaction());
    }
    WordRows counted(const QString& source = QStringLiteral("FART2_PAROLE_CONTATE")) const {
        auto d = tdb->attach();
        return CountedWordRows(*d, d->readTransaction(), source);
    }
    // The change rows of a word or beginning, or of all of them.
    qint64 changes(const QString& key = QString()) const {
        const auto rows =
            key.isEmpty()
                ? tdb->query(QStringLiteral("select count(*) as N from FART2_PAROLE_VARIAZIONI"))
                : tdb->query(
                      QStringLiteral("select count(*) as N from FART2_PAROLE_VARIAZIONI where PAROLA = ?"),
                      {key});
        return rows.front().integer(QStringLiteral("N"));
    }
    std::optional<qint64> total(const QString& key) const {
        const auto rows =
            tdb->query(QStringLiteral("select RIGHE from FART2_PAROLE_CONTE where PAROLA = ?"), {key});
        if (rows.empty()) return std::nullopt;
        return rows.front().integer(QStringLiteral("RIGHE"));
    }
    // Sweeps until no change is left (a few sweeps at most).
    void sweepAll() {
        auto d = tdb->attach();
        for (int i = 0; i < 100 && changes() > 0; ++i)
            ASSERT_TRUE(SweepArticleWordCounts(*d, 50));
        ASSERT_EQ(changes(), 0);
    }
};

// Saves add changes; a fold of some words makes each of them one total and leaves the others'
// changes; a sweep folds the oldest changes; whatever is folded, every count stays its index rows,
// through articles written, described again, renamed and removed.
TEST_F(ArticleWordCountsTest, FoldsMakeTheChangesOneTotalAWordAndKeepEveryCount) {
    catalogue(60);
    EXPECT_EQ(counted(), index());
    EXPECT_EQ(changes(QStringLiteral("VALVOLA")), 40);
    auto d = tdb->attach();
    // Words asked twice, a word no article has, a beginning, and words the index cannot hold.
    EXPECT_TRUE(FoldArticleWordCounts(*d, {QStringLiteral("VALVOLA"), QStringLiteral(" VA"),
                                           QStringLiteral("VALVOLA"), QStringLiteral("NESSUNA"), QString(),
                                           QString(41, QLatin1Char('X'))}));
    EXPECT_EQ(total(QStringLiteral("VALVOLA")), 40);
    EXPECT_EQ(total(QStringLiteral(" VA")), 40);
    EXPECT_EQ(changes(QStringLiteral("VALVOLA")), 0);
    EXPECT_EQ(total(QStringLiteral("NESSUNA")), std::nullopt);
    EXPECT_EQ(changes(QStringLiteral("INOX")), 40);
    EXPECT_EQ(counted(), index());

    tdb->exec(
        QStringLiteral("update FART2 set DESCART = 'RUBINETTO INOX' where CODART starting with 'C000'"));
    tdb->exec(QStringLiteral("update FART2 set CODART = 'R' || CODART where CODART starting with 'C001'"));
    tdb->exec(QStringLiteral("delete from FART2 where CODART starting with 'C002'"));
    EXPECT_EQ(counted(), index());
    EXPECT_TRUE(FoldArticleWordCounts(*d, {QStringLiteral("VALVOLA"), QStringLiteral("RUBINETTO")}));
    EXPECT_EQ(total(QStringLiteral("VALVOLA")), 27);
    EXPECT_EQ(counted(), index());

    // A word no article holds any more has no total left.
    tdb->exec(QStringLiteral("delete from FART2 where DESCART starting with 'VALVOLA'"));
    EXPECT_TRUE(FoldArticleWordCounts(*d, {QStringLiteral("VALVOLA"), QStringLiteral(" VA")}));
    EXPECT_EQ(total(QStringLiteral("VALVOLA")), std::nullopt);
    EXPECT_EQ(total(QStringLiteral(" VA")), std::nullopt);
    EXPECT_EQ(counted(), index());

    // The oldest changes first, a few at a time.
    const qint64 before = changes();
    EXPECT_TRUE(SweepArticleWordCounts(*d, 5));
    EXPECT_LT(changes(), before);
    EXPECT_EQ(counted(), index());
    sweepAll();
    EXPECT_EQ(counted(QStringLiteral("FART2_PAROLE_CONTE")), index());
}

// The counts read as the picker reads them: a word's or a two-character beginning's rows, and a
// longer or shorter beginning's words (as far as a limit) and rows, with its words' changes.
TEST_F(ArticleWordCountsTest, TheCountsAreReadAlongTheirIndexesWithTheirChanges) {
    catalogue(60);
    article(QStringLiteral("V1"), QStringLiteral("VALVOLINA"));
    article(QStringLiteral("V2"), QStringLiteral("VALVOLAME"));
    // Some folded, some not.
    auto d = tdb->attach();
    ASSERT_TRUE(FoldArticleWordCounts(
        *d, {QStringLiteral("VALVOLA"), QStringLiteral("VALVOLINA"), QStringLiteral(" VA")}));
    article(QStringLiteral("V3"), QStringLiteral("VALVOLA DN9"));
    const auto key = [&](const QString& k) {
        return dm->InReadTransaction([&](db::Transaction& tx) {
            return dm->DB1()
                .queryOne(
                    tx,
                    QStringLiteral(
                        "select coalesce(sum(RIGHE), 0) as N from FART2_PAROLE_CONTATE where PAROLA = ?"),
                    {k})
                ->integer(QStringLiteral("N"));
        });
    };
    // Words and rows of a beginning, the words of the totals counted up to `cap` + 1.
    const auto beginning = [&](const QString& b, int cap) {
        return dm->InReadTransaction([&](db::Transaction& tx) {
            const auto r = dm->DB1().queryOne(
                tx,
                QStringLiteral(
                    "select count(*) as W, coalesce(sum(RIGHE), 0) + iif(count(*) > %1, 0, (select "
                    "coalesce(sum(v.RIGHE), 0) from FART2_PAROLE_VARIAZIONI v where v.PAROLA "
                    "starting with ?)) as N from (select first %2 RIGHE from FART2_PAROLE_CONTE where "
                    "PAROLA starting with ?)")
                    .arg(cap)
                    .arg(cap + 1),
                {b, b});
            return std::pair<qint64, qint64>{r->integer(QStringLiteral("W")),
                                             r->integer(QStringLiteral("N"))};
        });
    };
    const WordRows rows = index();
    const auto rowsOf = [&](const QString& b) {
        qint64 n = 0;
        for (const auto& [w, c] : rows)
            if (w.startsWith(b)) n += c;
        return n;
    };
    for (const char* k : {"VALVOLA", "VALVOLINA", "VALVOLAME", "INOX", " VA", " VI", " DN", "NESSUNA"})
        EXPECT_EQ(key(QString::fromLatin1(k)),
                  rows.count(QString::fromLatin1(k)) ? rows.at(QString::fromLatin1(k)) : 0)
            << k;
    // VALVOLA and VALVOLINA have totals, VALVOLAME changes only.
    EXPECT_EQ(beginning(QStringLiteral("VALVOL"), 10),
              (std::pair<qint64, qint64>{2, rowsOf(QStringLiteral("VALVOL"))}));
    EXPECT_EQ(beginning(QStringLiteral("V"), 10),
              (std::pair<qint64, qint64>{2, rowsOf(QStringLiteral("V"))}));
    EXPECT_EQ(beginning(QStringLiteral("X"), 10), (std::pair<qint64, qint64>{0, 0}));
    // Past the limit the words are too many, whatever the rows.
    EXPECT_EQ(beginning(QStringLiteral("VALVOL"), 1).first, 2);

    // Each count reads the rows of its own word, not the tables: VALVOLA its total, DADO its 50
    // changes.
    sweepAll();
    for (int i = 0; i < 50; ++i)
        article(QStringLiteral("X%1").arg(i), QStringLiteral("DADO M%1").arg(i));
    const auto read = [&] {
        return test::RowsRead(*tdb, *dm, QStringLiteral("FART2_PAROLE_CONTE")) +
               test::RowsRead(*tdb, *dm, QStringLiteral("FART2_PAROLE_VARIAZIONI"));
    };
    const qint64 before = read();
    EXPECT_EQ(key(QStringLiteral("VALVOLA")), rows.at(QStringLiteral("VALVOLA")));
    EXPECT_EQ(key(QStringLiteral("DADO")), 50);
    EXPECT_LE(read() - before, 1 + 50);
}

// The index written again whole (FART2_PAROLE_RICOSTRUISCI) counts its words again, whatever the
// counts were, in totals without changes; the writes after it in the same transaction are counted
// as changes, and so are those after a rebuild that failed halfway.
TEST_F(ArticleWordCountsTest, TheIndexWrittenAgainIsCountedAgain) {
    catalogue(30);
    tdb->exec(QStringLiteral("insert into FART2_PAROLE_VARIAZIONI (PAROLA, RIGHE) values ('VALVOLA', 5)"));
    tdb->exec(QStringLiteral("insert into FART2_PAROLE_CONTE (PAROLA, RIGHE) values ('INOX', -3)"));
    ASSERT_NE(counted(), index());
    {
        auto d = tdb->attach();
        auto tx = d->begin();
        d->execute(*tx, QStringLiteral("execute procedure FART2_PAROLE_RICOSTRUISCI"));
        EXPECT_EQ(d->queryOne(*tx, QStringLiteral("select count(*) as N from FART2_PAROLE_VARIAZIONI"))
                      ->integer(QStringLiteral("N")),
                  0);
        d->execute(*tx, QStringLiteral("insert into FART2 (CODART, DESCART) values ('N1', 'VALVOLA NUOVA')"));
        tx->commit();
    }
    EXPECT_EQ(changes(QStringLiteral("VALVOLA")), 1);
    EXPECT_EQ(counted(), index());
    EXPECT_EQ(total(QStringLiteral("VALVOLA")), 20);

    // Another workstation has just described C0003 again: its old rows of the index are held, and
    // the rebuild fails on them; its transaction goes on and counts what it writes.
    auto other = tdb->attach();
    auto held = other->begin();
    other->execute(*held, QStringLiteral("update FART2 set DESCART = 'VITE ZINCATA' where CODART = 'C0003'"));
    auto d = tdb->attach();
    auto tx = d->begin();
    EXPECT_THROW(d->execute(*tx, QStringLiteral("execute procedure FART2_PAROLE_RICOSTRUISCI")), db::DbError);
    d->execute(*tx, QStringLiteral("insert into FART2 (CODART, DESCART) values ('N2', 'VALVOLA NUOVA')"));
    tx->commit();
    held->commit();
    EXPECT_EQ(counted(), index());
    EXPECT_EQ(index()[QStringLiteral("NUOVA")], 2);
}

// Folds that meet: two of one word at once, one that began before the other committed, a sweep
// meeting a fold; and folds while a writer's save is open, which it then rolls back or commits. A
// fold that meets another changes nothing and says so; the counts stay their index rows all along.
TEST_F(ArticleWordCountsTest, FoldsThatMeetChangeNothingAndTheCountsStayRight) {
    catalogue(30);
    const QString valvola = QStringLiteral("VALVOLA");
    const auto fold = [](db::Database& d, db::Transaction& tx, const QString& key) {
        return d.queryOne(tx, QStringLiteral("select LETTE, TOLTE from FART2_PAROLE_ACCORPA(?)"), {key})
            ->integer(QStringLiteral("TOLTE"));
    };
    auto first = tdb->attach();
    auto second = tdb->attach();
    {
        // The first fold holds VALVOLA's changes: the second, and a sweep that meets them, change
        // nothing.
        auto tx = first->begin(false, db::Isolation::Snapshot);
        EXPECT_EQ(fold(*first, *tx, valvola), 20);
        EXPECT_FALSE(FoldArticleWordCounts(*second, {QStringLiteral(" VA"), valvola}));
        EXPECT_FALSE(SweepArticleWordCounts(*second, 1000));
        EXPECT_EQ(total(QStringLiteral(" VA")), std::nullopt);
        EXPECT_EQ(counted(), index());
        tx->commit();
    }
    EXPECT_EQ(total(valvola), 20);
    EXPECT_EQ(counted(), index());
    {
        // A fold that began before another one folded the same rows and committed.
        article(QStringLiteral("V1"), QStringLiteral("VALVOLA SFERA"));
        auto tx = first->begin(false, db::Isolation::Snapshot);
        EXPECT_TRUE(FoldArticleWordCounts(*second, {valvola}));
        try {
            fold(*first, *tx, valvola);
            ADD_FAILURE() << "the rows were folded by the other";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        }
        tx->rollback();
    }
    EXPECT_EQ(total(valvola), 21);
    EXPECT_EQ(counted(), index());

    // A writer's save open while the words are folded: rolled back, then committed; an article
    // removed, with its save open too.
    struct Case {
        const char* name;
        const char* write;
        bool commit;
    };
    const Case cases[] = {
        {"written, rolled back", "insert into FART2 (CODART, DESCART) values ('V2', 'VALVOLA NUOVA')", false},
        {"written, committed", "insert into FART2 (CODART, DESCART) values ('V2', 'VALVOLA NUOVA')", true},
        {"described again, committed", "update FART2 set DESCART = 'VITE NUOVA' where CODART = 'V2'", true},
        {"removed, rolled back", "delete from FART2 where CODART = 'C0000'", false},
        {"removed, committed", "delete from FART2 where CODART = 'C0000'", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        article(QStringLiteral("V3%1").arg(++n), QStringLiteral("VALVOLA NUOVA")); // a change to fold
        auto writer = tdb->attach();
        auto save = writer->begin();
        writer->execute(*save, QString::fromLatin1(c.write));
        EXPECT_TRUE(FoldArticleWordCounts(*second, {valvola, QStringLiteral("NUOVA"), QStringLiteral(" VA")}))
            << c.name;
        EXPECT_TRUE(SweepArticleWordCounts(*second, 1000)) << c.name;
        EXPECT_EQ(counted(), index()) << c.name;
        if (c.commit)
            save->commit();
        else
            save->rollback();
        EXPECT_EQ(counted(), index()) << c.name;
        EXPECT_TRUE(FoldArticleWordCounts(*second, {valvola, QStringLiteral("NUOVA"), QStringLiteral(" VA")}))
            << c.name;
        EXPECT_EQ(counted(), index()) << c.name;
    }
    sweepAll();
    EXPECT_EQ(counted(QStringLiteral("FART2_PAROLE_CONTE")), index());
}

// ---- upgrade ----

// A database whose counts drifted while they were kept in the writers' transactions (a word
// counted short, one counted in two rows, a word no article has) is counted again from its index
// on upgrade, one total a word, and its words are counted by changes from then on.
TEST_F(ArticleWordCountsTest, AnUpgradedDatabaseIsCountedAgainFromItsIndex) {
    catalogue(30);
    // The database as the previous version left it: the counts kept by the writers.
    for (const char* statement :
         {"DROP TRIGGER FART2_PAROLE_CONTE_AIUD", "DROP VIEW FART2_PAROLE_CONTATE",
          "DROP PROCEDURE FART2_PAROLE_ACCORPA_PRIME", "DROP PROCEDURE FART2_PAROLE_ACCORPA",
          "DROP PROCEDURE FART2_PAROLE_TOTALE", "DROP PROCEDURE FART2_PAROLE_RICOSTRUISCI",
          "DROP TABLE FART2_PAROLE_CONTE", "DROP TABLE FART2_PAROLE_VARIAZIONI",
          "DROP TABLE FART2_PAROLE_RICOSTRUZIONE"})
        tdb->exec(QString::fromLatin1(statement));
    QFile table(test::sourceSchemaDir() + QStringLiteral("/migrations/0183_article_word_counts.sql"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(table.readAll())))
        if (!statement.contains(QLatin1String("CREATE EXCEPTION"))) tdb->exec(statement);
    // Its reads of the words' beginnings went along the indexes of that time.
    tdb->exec(QStringLiteral("CREATE INDEX FART2_PAROLE_INIZIO_CODART ON FART2_PAROLE COMPUTED BY "
                             "(SUBSTRING(PAROLA FROM 1 FOR 2) || CODART)"));
    tdb->exec(QStringLiteral("CREATE INDEX FART2_PAROLE_INIZIO_DESCART ON FART2_PAROLE COMPUTED BY "
                             "(SUBSTRING(PAROLA FROM 1 FOR 2) || DESCART || CODART)"));
    tdb->applyMigration(QStringLiteral("0184_article_word_counts_kept.sql"));
    article(QStringLiteral("V1"), QStringLiteral("VALVOLA A SFERA"));
    ASSERT_EQ(counted(QStringLiteral("FART2_PAROLE_CONTE")), index());
    tdb->exec(QStringLiteral("update FART2_PAROLE_CONTE set RIGHE = 3 where PAROLA = 'VALVOLA'"));
    tdb->exec(QStringLiteral("insert into FART2_PAROLE_CONTE (PAROLA, RIGHE) values ('INOX', 2)"));
    tdb->exec(QStringLiteral("insert into FART2_PAROLE_CONTE (PAROLA, RIGHE) values ('SPARITA', 4)"));
    ASSERT_NE(counted(QStringLiteral("FART2_PAROLE_CONTE")), index());

    for (const char* migration :
         {"0185_article_word_count_changes.sql", "0186_article_word_counts_recounted.sql",
          "0187_article_word_totals_one_row_a_word.sql"})
        tdb->applyMigration(QString::fromLatin1(migration));
    EXPECT_EQ(counted(QStringLiteral("FART2_PAROLE_CONTE")), index());
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(total(QStringLiteral("VALVOLA")), 21);
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from RDB$PROCEDURES where RDB$PROCEDURE_NAME = "
                                          "'FART2_PAROLE_CONTA'"))
                    .empty());
    article(QStringLiteral("V2"), QStringLiteral("VALVOLA INOX"));
    EXPECT_EQ(changes(QStringLiteral("VALVOLA")), 1);
    EXPECT_EQ(counted(), index());
    auto d = tdb->attach();
    EXPECT_TRUE(FoldArticleWordCounts(*d, {QStringLiteral("VALVOLA"), QStringLiteral("INOX")}));
    EXPECT_EQ(total(QStringLiteral("VALVOLA")), 22);
    // One total a word.
    EXPECT_THROW(
        tdb->exec(QStringLiteral("insert into FART2_PAROLE_CONTE (PAROLA, RIGHE) values ('VALVOLA', 1)")),
        db::DbError);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
