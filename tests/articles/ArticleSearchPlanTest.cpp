// The article picker's queries: the description word index as the articles are written, how a
// search text is split like a description, where a typed beginning locates, and the lists of the
// words box in every order the picker offers, whatever the plan that reads them.
#include "articles/ArticleSearchPlan.h"
#include "articles/ArticleWordCounts.h"
#include "articles/PickerCodes.h"

#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the articles' tables, indexes and word index to an older database.
const QString ArticlesMigration = QStringLiteral("0018_article_picker_and_generics.sql");

class ArticleSearchPlanTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        InitGlobalSettings(Settings());
    }
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }
    void article(const QString& code, const QString& description,
                 const QString& movimenta = QStringLiteral("A"), const QString& type = QStringLiteral("C")) {
        tdb->exec(QStringLiteral(
                      "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values (?, ?, ?, ?)"),
                  {code, description, movimenta, type});
    }
    // Codes of the picker's list, in its order.
    QStringList pickerCodes(const ArticlePickerQuery& q) const { return test::PickerCodes(*dm, q); }
    std::optional<QVariant> searchStart(const ArticlePickerQuery& q, const QString& prefix) const {
        return dm->InReadTransaction(
            [&](db::Transaction& tx) { return ArticlePickerSearchStart(dm->DB1(), tx, q, prefix); });
    }
    std::optional<PickerPosition> startOf(const ArticlePickerQuery& q, const QString& code) const {
        return dm->InReadTransaction(
            [&](db::Transaction& tx) { return ArticlePickerStartOf(dm->DB1(), tx, q, code); });
    }
    std::set<QString> words(const QString& code) const {
        std::set<QString> out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select PAROLA from FART2_PAROLE where CODART = ?"), {code}))
            out.insert(r.text(QStringLiteral("PAROLA")));
        return out;
    }
};

// ---- the word index ----

TEST_F(ArticleSearchPlanTest, TheWordIndexFollowsTheArticles) {
    article(QStringLiteral("V1"), QStringLiteral("Vite T.E. M8x20 (inox) - vite"));
    EXPECT_EQ(words(QStringLiteral("V1")), (std::set<QString>{"VITE", "T", "E", "M8X20", "INOX"}));
    // Each word's row carries all the article's words, each after a blank.
    for (const db::Row& r : tdb->query(QStringLiteral("select PAROLE from FART2_PAROLE where CODART = 'V1'")))
        EXPECT_EQ(r.text(QStringLiteral("PAROLE")), QStringLiteral(" VITE T E M8X20 INOX"));
    tdb->exec(QStringLiteral("update FART2 set DESCART = 'DADO M8' where CODART = 'V1'"));
    EXPECT_EQ(words(QStringLiteral("V1")), (std::set<QString>{"DADO", "M8"}));
    tdb->exec(QStringLiteral("update FART2 set CODART = 'D1' where CODART = 'V1'"));
    EXPECT_TRUE(words(QStringLiteral("V1")).empty());
    EXPECT_EQ(words(QStringLiteral("D1")), (std::set<QString>{"DADO", "M8"}));
    tdb->exec(QStringLiteral("update FART2 set ESISTENZA = 4 where CODART = 'D1'"));
    EXPECT_EQ(words(QStringLiteral("D1")).size(), 2u);
    tdb->exec(QStringLiteral("delete from FART2 where CODART = 'D1'"));
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from FART2_PAROLE")).empty());
}

// The index splits a description where a search text is split: one article per separator, and
// descriptions of what is not one.
TEST_F(ArticleSearchPlanTest, TheIndexSplitsADescriptionAsASearchTextIsSplit) {
    QStringList descriptions;
    for (const QChar separator : WordIndex::Separators)
        descriptions << QStringLiteral("%1Vite%1%1m8x20 a%1è").arg(separator);
    descriptions << QStringLiteral("vite!m8%x20&a@b<c>d?e$f~g")           // one word
                 << QStringLiteral("vite\u00a0inox")                      // a hard blank is no blank
                 << QStringLiteral("perché più dadi") + QString(45, u'L') // cut to its first 40
                 << QStringLiteral("  dado  DADO dado. ");                // a word once
    for (qsizetype i = 0; i < descriptions.size(); ++i)
        article(QStringLiteral("S%1").arg(i), descriptions[i]);
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        const QString code = QStringLiteral("S%1").arg(i);
        const QStringList searched = SearchWords(descriptions[i]);
        const auto rows =
            tdb->query(QStringLiteral("select PAROLA, PAROLE from FART2_PAROLE where CODART = ?"), {code});
        std::set<QString> indexed;
        for (const db::Row& r : rows) {
            indexed.insert(r.text(QStringLiteral("PAROLA")));
            EXPECT_EQ(r.text(QStringLiteral("PAROLE")), QLatin1Char(' ') + searched.join(QLatin1Char(' ')))
                << descriptions[i].toStdString();
        }
        EXPECT_EQ(indexed, std::set<QString>(searched.begin(), searched.end()))
            << descriptions[i].toStdString();
        EXPECT_FALSE(searched.isEmpty());
    }
    EXPECT_EQ(SearchWords(descriptions.first()), (QStringList{"VITE", "M8X20", "A", "È"}));
    EXPECT_EQ(SearchWords(descriptions.last()), QStringList{"DADO"});
}

// The limits of the reads of the index are those of the procedures' parameters and of the
// columns of a new database.
TEST_F(ArticleSearchPlanTest, TheLimitsOfTheReadsAreThoseOfTheSchema) {
    using namespace WordIndex;
    const auto width = [this](const char* table, const char* column) {
        const auto rows = tdb->query(
            QStringLiteral(
                "select f.RDB$CHARACTER_LENGTH as N from RDB$RELATION_FIELDS r join RDB$FIELDS f on "
                "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = ? and "
                "r.RDB$FIELD_NAME = ?"),
            {QString::fromLatin1(table), QString::fromLatin1(column)});
        return rows.empty() ? -1 : static_cast<int>(rows.front().integer(QStringLiteral("N")));
    };
    EXPECT_EQ(width("FART2_PAROLE", "PAROLA"), WordLength);
    EXPECT_EQ(width("FART2_VOCABOLI", "PAROLA"), WordLength);
    EXPECT_EQ(width("FART2", "DESCART"), DescriptionLength);
    EXPECT_EQ(width("FART2_PAROLE", "DESCART"), DescriptionLength);
    // The list of a description's words: a blank before each.
    const int wordsList = width("FART2_PAROLE", "PAROLE");
    EXPECT_GE(wordsList, DescriptionLength + 1);

    // Each procedure's parameters, in order: the name, and its width where it counts.
    const auto parameters = [this](const QString& procedure, int type) {
        QStringList out;
        for (const db::Row& r :
             tdb->query(QStringLiteral(
                            "select trim(p.RDB$PARAMETER_NAME) as P, f.RDB$CHARACTER_LENGTH as N from "
                            "RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = "
                            "p.RDB$FIELD_SOURCE where p.RDB$PROCEDURE_NAME = ? and p.RDB$PARAMETER_TYPE = ? "
                            "order by p.RDB$PARAMETER_NUMBER"),
                        {procedure, type}))
            out << QStringLiteral("%1:%2")
                       .arg(r.text(QStringLiteral("P")))
                       .arg(r.integer(QStringLiteral("N")));
        return out;
    };
    const auto named = [](const char* prefix, int count, int length) {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << QStringLiteral("%1%2:%3").arg(QLatin1String(prefix)).arg(i).arg(length);
        return out;
    };
    const QStringList checks = named("A", MergedChecks, WordLength + 1);
    const QString fromCode = QStringLiteral("DA_CODART:26");
    // In description order, the description and the code among its articles.
    const QStringList fromDescription{QStringLiteral("DA_DESCART:%1").arg(DescriptionLength), fromCode};
    const QStringList merged = named("W", MergedWords, WordLength) + checks;
    // The rows read at most before a screenful, and a screenful.
    const QStringList limits{QStringLiteral("MASSIMO:0"), QStringLiteral("SCHERMO:0")};
    EXPECT_EQ(parameters(QStringLiteral("FART2_PAROLE_ARTICOLI"), 0),
              merged + QStringList{fromCode} + limits);
    EXPECT_EQ(parameters(QStringLiteral("FART2_PAROLE_DESCRITTI"), 0),
              merged + QStringList{fromDescription} + limits);
    const QStringList beginning = QStringList{QStringLiteral("INIZIO:%1").arg(WordLength)} + checks;
    EXPECT_EQ(parameters(QStringLiteral("FART2_INIZIO_ARTICOLI"), 0),
              beginning + QStringList{fromCode} + limits);
    EXPECT_EQ(parameters(QStringLiteral("FART2_INIZIO_DESCRITTI"), 0),
              beginning + QStringList{fromDescription} + limits);
    // The words a sought beginning begins: wide enough for the most a merged read takes.
    for (const char* procedure : {"FART2_INSIEME_ARTICOLI", "FART2_INSIEME_DESCRITTI"}) {
        QStringList got = parameters(QString::fromLatin1(procedure), 0);
        for (QString& p : got)
            if (p.startsWith(QLatin1Char('V')) && p.section(QLatin1Char(':'), 1).toInt() >= SoughtListLength)
                p = p.section(QLatin1Char(':'), 0, 0) + QStringLiteral(":enough");
        const QStringList sought = named("T", SoughtWords, WordLength) + named("V", SoughtWords, 0) + checks;
        QStringList expected = sought;
        for (QString& p : expected)
            if (p.startsWith(QLatin1Char('V')))
                p = p.section(QLatin1Char(':'), 0, 0) + QStringLiteral(":enough");
        expected << (QString::fromLatin1(procedure).endsWith(QLatin1String("ARTICOLI"))
                         ? QStringList{fromCode}
                         : fromDescription);
        expected << limits;
        EXPECT_EQ(got, expected) << procedure;
    }
    // The words of a description, each with the list of them all.
    const QString description = QStringLiteral("DESCART:%1").arg(DescriptionLength);
    EXPECT_EQ(parameters(QStringLiteral("FART2_PAROLE_SCRIVI"), 0),
              (QStringList{QStringLiteral("CODART:26"), description}));
    EXPECT_EQ(parameters(QStringLiteral("FART2_PAROLE_DI"), 0), QStringList{description});
    EXPECT_EQ(parameters(QStringLiteral("FART2_PAROLE_DI"), 1),
              (QStringList{QStringLiteral("PAROLA:%1").arg(WordLength),
                           QStringLiteral("PAROLE:%1").arg(wordsList)}));
    // Each read hands the list of words back whole.
    for (const char* procedure :
         {"FART2_PAROLE_ARTICOLI", "FART2_PAROLE_DESCRITTI", "FART2_INIZIO_ARTICOLI",
          "FART2_INIZIO_DESCRITTI", "FART2_INSIEME_ARTICOLI", "FART2_INSIEME_DESCRITTI"})
        EXPECT_TRUE(parameters(QString::fromLatin1(procedure), 1)
                        .contains(QStringLiteral("PAROLE:%1").arg(wordsList)))
            << procedure;
}

TEST_F(ArticleSearchPlanTest, ThePickerListsByWordsOrderAndStart) {
    article(QStringLiteral("A1"), QStringLiteral("VITE TE INOX"));
    article(QStringLiteral("A2"), QStringLiteral("VITE TC ZINCATA"));
    article(QStringLiteral("A3"), QStringLiteral("DADO INOX"));
    article(QStringLiteral("G1"), QStringLiteral("VITE GENERICA"), QStringLiteral("G"));
    tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('A4', 'VITERIA VARIA')"));
    ArticlePickerQuery q;
    q.order = PickerColumn::Code;
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A3", "A4", "G1"}));
    q.nonGeneric = true; // an article with no kind is not generic
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A3", "A4"}));
    q.words = SearchWords(QStringLiteral("vit"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A4"}));
    q.words = SearchWords(QStringLiteral("inox vite"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1"}));
    q.words.clear();
    q.order = PickerColumn::Description;
    q.descending = true;
    EXPECT_EQ(pickerCodes(q), (QStringList{"A4", "A1", "A2", "A3"}));

    // A search begins at the first value, as listed, that begins with the text.
    EXPECT_EQ(searchStart(q, QStringLiteral("VITE T"))->toString().trimmed(), QStringLiteral("VITE TE INOX"));
    q.start = *searchStart(q, QStringLiteral("VITE T"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "A2", "A3"}));
    q.descending = false;
    EXPECT_EQ(searchStart(q, QStringLiteral("VITE T"))->toString().trimmed(),
              QStringLiteral("VITE TC ZINCATA"));
    EXPECT_FALSE(searchStart(q, QStringLiteral("BULLONE")));
    const auto at = startOf(q, QStringLiteral("A3"));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->key.toString().trimmed(), QStringLiteral("DADO INOX"));
    EXPECT_FALSE(startOf(q, QStringLiteral("G1"))); // generic: not in the list
}

// A beginning typed with blanks at its end locates as the column holds the text: a fixed-width
// column has blanks past its value, so "VITE " begins the description "VITE".
TEST_F(ArticleSearchPlanTest, ABeginningEndingInBlanksLocatesAsTheColumnHoldsTheText) {
    article(QStringLiteral("B1"), QStringLiteral("VITE"), QStringLiteral("A"), QStringLiteral(" "));
    article(QStringLiteral("B1 2"), QStringLiteral("VITE B"), QStringLiteral("A"), QStringLiteral("C"));
    article(QStringLiteral("B1X"), QStringLiteral("VITEX"), QStringLiteral("A"), QStringLiteral("P"));
    article(QStringLiteral("C1"), QStringLiteral("DADO"), QStringLiteral("A"), QStringLiteral("C"));
    struct Case {
        PickerColumn order;
        bool descending;
        const char* words;
        const char* typed;
        const char* found; // the code of the first row of the list from there; null: none
    } cases[] = {
        {PickerColumn::Description, false, "", "VITE ", "B1"},
        {PickerColumn::Description, true, "", "VITE ", "B1 2"},
        {PickerColumn::Description, false, "", "VITE  ", "B1"},
        {PickerColumn::Description, false, "", "VITE B ", "B1 2"},
        {PickerColumn::Description, true, "", "VITEX ", "B1X"},
        {PickerColumn::Description, false, "", "DADO X", nullptr},
        {PickerColumn::Description, true, "", "VITEY ", nullptr},
        {PickerColumn::Description, false, "vite", "VITE ", "B1"},
        {PickerColumn::Description, true, "vite", "VITE ", "B1 2"},
        {PickerColumn::Code, false, "", "B1 ", "B1"},
        {PickerColumn::Code, true, "", "B1 ", "B1 2"},
        {PickerColumn::Code, false, "", "B1X ", "B1X"},
        {PickerColumn::Code, true, "", "B1 3", nullptr},
        {PickerColumn::Code, false, "vite", "B1 ", "B1"},
        {PickerColumn::Type, false, "", " ", "B1"},
        {PickerColumn::Type, true, "", " ", "B1"},
        {PickerColumn::Type, false, "", "P", "B1X"},
    };
    for (const Case& c : cases) {
        ArticlePickerQuery q;
        q.order = c.order;
        q.descending = c.descending;
        q.words = SearchWords(QString::fromLatin1(c.words));
        const QString typed = QString::fromLatin1(c.typed);
        const QString what =
            QStringLiteral("\"%1\" in %2 %3 order")
                .arg(typed, PickerColumnName(c.order), QLatin1String(c.descending ? "DESC" : "ASC"));
        const std::optional<QVariant> start = searchStart(q, typed);
        if (!c.found) {
            EXPECT_FALSE(start) << what.toStdString();
            continue;
        }
        ASSERT_TRUE(start) << what.toStdString();
        q.start = *start;
        const QStringList codes = pickerCodes(q);
        EXPECT_EQ(codes.value(0), QString::fromLatin1(c.found)) << what.toStdString();
    }
}

TEST_F(ArticleSearchPlanTest, CommonAndRareWordsListTheSameArticlesWhateverTheWayTheyAreFound) {
    // "VITE" and "DADO" each in 2600 articles (common), together in two; "RARA" in a few.
    tdb->exec(QStringLiteral("execute block as declare i int = 0; begin while (i < 5200) do begin "
                             "insert into FART2 (CODART, DESCART) values ('V' || lpad(:i, 5, '0'), iif(:i < "
                             "2600, 'VITE', 'DADO') || "
                             "iif(mod(:i, 1000) = 0, ' RARA', '') || iif(:i = 1300, ' DADO', '') || iif(:i = "
                             "3900, ' VITE', '') || "
                             "' ' || :i); i = i + 1; end end"));
    struct Case {
        const char* words;
        const char* codes; // the first three and how many
    } cases[] = {
        {"vite", "V00000 V00001 V00002 2601"},   // common along the order: checked row by row
        {"vite rara", "V00000 V01000 V02000 3"}, // led by the rare word
        {"rara vite", "V00000 V01000 V02000 3"},
        {"vite dado", "V01300 V03900 2"}, // common each, seldom together: intersected in the index
        {"dado vite", "V01300 V03900 2"},
        {"dado vite 1300", "V01300 1"},
        // A word of one character is checked as the others: "1" is a word of V00001.
        {"vite 1", "V00001 V00010 V00011 1111"},
        {"1 vite", "V00001 V00010 V00011 1111"},
        {"dado 1", "V01300 1"},
    };
    for (const Case& c : cases) {
        ArticlePickerQuery q;
        q.order = PickerColumn::Code;
        q.words = SearchWords(QString::fromLatin1(c.words));
        const QStringList codes = pickerCodes(q);
        EXPECT_EQ((codes.mid(0, 3) + QStringList{QString::number(codes.size())}).join(QLatin1Char(' ')),
                  QString::fromLatin1(c.codes))
            << c.words;
    }
}

TEST_F(ArticleSearchPlanTest, SearchesOfSeveralWordsListTheArticlesOfAllTheWordsInTheListOrder) {
    // A catalogue whose first half was entered before the word index carried each article's
    // words, and the rest after: searches of words often together, seldom together, and
    // beginnings of words, in the orders of the list.
    QFile first(test::sourceSchemaDir() + QStringLiteral("/migrations/") + ArticlesMigration);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(first.readAll())))
        if (statement.contains(QLatin1String("CREATE OR ALTER PROCEDURE FART2_PAROLE_SCRIVI")))
            tdb->exec(statement); // the index written as it was first
    // Nor the merged reads of several words, which read that column, nor the description beside
    // each row.
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_PAROLE_ARTICOLI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_PAROLE_DESCRITTI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INIZIO_ARTICOLI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INIZIO_DESCRITTI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INSIEME_ARTICOLI"));
    tdb->exec(QStringLiteral("DROP PROCEDURE FART2_INSIEME_DESCRITTI"));
    tdb->exec(QStringLiteral("DROP INDEX FART2_PAROLE_DESCART"));
    tdb->exec(QStringLiteral("DROP INDEX FART2_PAROLE_DUE_CODART"));
    tdb->exec(QStringLiteral("DROP INDEX FART2_PAROLE_DUE_DESCART"));
    tdb->exec(QStringLiteral("ALTER TABLE FART2_PAROLE DROP PAROLE, DROP DESCART"));
    const char* const kinds[] = {"VITE", "VITERIA", "DADO", "BULLONE", "RONDELLA"};
    const char* const metals[] = {"INOX", "ZINCATO", "OTTONE"};
    std::vector<std::pair<QString, QString>> catalogue; // code, description
    const auto enter = [&](int from, int to) {
        auto db = tdb->attach();
        auto tx = db->begin();
        for (int i = from; i < to; ++i) {
            QString d = QStringLiteral("%1 %2 M%3x20 %4")
                            .arg(QLatin1String(kinds[i % 5]), QLatin1String(metals[i % 3]))
                            .arg(6 + i % 3)
                            .arg(i);
            if (i % 150 == 7) d += QStringLiteral(" lucchetto");
            if (i == 200) d = QStringLiteral("Dado inoxidabile (lucchetto) T.E. 200");
            // A word entered late that begins like one already there.
            if (i == 450) d = QStringLiteral("Lucchettone ottone 450");
            // Words of one character.
            if (i % 7 == 3) d += QStringLiteral(" a sfera 1/2\"");
            if (i % 11 == 5) d += QStringLiteral(" d'acciaio");
            const QString code = QStringLiteral("A%1").arg(999 - i, 4, 10, QLatin1Char('0'));
            db->execute(*tx,
                        QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA) values (?, ?, ?)"),
                        {code, d, i % 40 == 1 ? QStringLiteral("G") : QStringLiteral("A")});
            catalogue.emplace_back(code, d);
        }
        tx->commit();
    };
    enter(0, 300);
    tdb->applyMigration(QStringLiteral("0106_article_words_list_column.sql"));
    tdb->applyMigration(QStringLiteral("0107_article_words_list.sql"));
    tdb->applyMigration(QStringLiteral("0149_article_words_vocabulary_filled.sql"));
    tdb->applyMigration(QStringLiteral("0167_article_words_merged.sql"));
    tdb->applyMigration(QStringLiteral("0169_article_words_description_column.sql"));
    tdb->applyMigration(QStringLiteral("0170_article_words_description_order.sql"));
    tdb->applyMigration(QStringLiteral("0171_article_words_together.sql"));
    tdb->applyMigration(QStringLiteral("0172_article_words_of_one_character.sql"));
    tdb->applyMigration(QStringLiteral("0173_article_words_of_one_character_written.sql"));
    tdb->applyMigration(QStringLiteral("0174_article_words_beginnings_from_the_start.sql"));
    // The counts of the words come with their reads' limits, and are kept by changes since.
    tdb->exec(QStringLiteral("DROP TRIGGER FART2_PAROLE_CONTE_AIUD"));
    tdb->exec(QStringLiteral("DELETE FROM FART2_PAROLE_CONTE"));
    tdb->applyMigration(QStringLiteral("0184_article_word_counts_kept.sql"));
    tdb->applyMigration(QStringLiteral("0186_article_word_counts_recounted.sql"));
    enter(300, 600);
    // The reads in description order that go on past an article's code.
    tdb->applyMigration(QStringLiteral("0188_article_picker_orders_end_with_the_code.sql"));
    // The reads that follow the order of the indexes.
    tdb->applyMigration(QStringLiteral("0200_article_words_read_in_index_order.sql"));
    tdb->applyMigration(QStringLiteral("0201_article_words_read_in_index_order_procedures.sql"));

    // What the list must hold: the articles with, for every word searched, a word beginning so;
    // in the list's order, the code breaking ties.
    const auto expected = [&](const ArticlePickerQuery& q) {
        std::vector<std::pair<QString, QString>> rows; // order value, code
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            if (q.nonGeneric && i % 40 == 1) continue;
            const QString& value = q.order == PickerColumn::Code ? catalogue[i].first : catalogue[i].second;
            if (q.start.isValid() && value < q.start.toString()) continue;
            const QStringList own = SearchWords(catalogue[i].second);
            const bool all = std::all_of(q.words.begin(), q.words.end(), [&](const QString& w) {
                return std::any_of(own.begin(), own.end(), [&](const QString& o) { return o.startsWith(w); });
            });
            if (!all) continue;
            rows.emplace_back(q.order == PickerColumn::Code ? catalogue[i].first : catalogue[i].second,
                              catalogue[i].first);
        }
        std::sort(rows.begin(), rows.end());
        if (q.descending) std::reverse(rows.begin(), rows.end());
        QStringList codes;
        for (const auto& r : rows)
            codes << r.second;
        return codes;
    };
    const char* const searches[] = {
        "vite inox",            // often together
        "inox vit",             // VITE and VITERIA
        "lucchetto inox",       // seldom together: the rare word in one article of a hundred
        "inox lucchetto",       //   and fifty, INOXIDABILE beside it once
        "lucch m7",             // beginnings of words
        "m7x20 lucchetto dado", // three words
        "inoxid dado",          //
        "ino ino",              // the same word twice
        "vite m",               // a letter: the beginning of a word of the article
        "v",                    // a letter alone: no word leads
        "m v",                  //
        "o 20",                 //
        "bullone 42",           // a number of the description
        "dado vite",            // never together
        "t.e. 200",             // words of one letter
        "vite a sfera",         //
        "sfera a",              //
        "d'acciaio",            //
        "1/2",                  //
        "a",                    //
        "a 1/2 e",              //
        "ottone",               // one word
        "lucchetto",            //   and the beginning of two, one of them entered late
        "lucchetto ottone",     //
        "ottone 450",           // the beginning of one word only, leading
        "viteria ottone",       //
        "dado zincato",         //
        "200",                  //
        "nessuna",              // a word in no article
        "ottone nessuna",       //
    };
    for (const char* search : searches) {
        for (int order = 0; order < 6; ++order) {
            ArticlePickerQuery q;
            q.words = SearchWords(QString::fromLatin1(search));
            q.order = order == 1 || order >= 4 ? PickerColumn::Description : PickerColumn::Code;
            q.descending = order == 1;
            q.nonGeneric = order == 2 || order == 4;
            if (order == 3) q.start = QStringLiteral("A0500");     // from half way
            if (order == 5) q.start = QStringLiteral("Lucchetto"); // from half way, by description
            EXPECT_EQ(pickerCodes(q), expected(q)) << search << " order " << order;
        }
    }
}

TEST_F(ArticleSearchPlanTest, BeginningsOfManyWordsAndWordsOfAKindListTheirArticlesInTheListOrder) {
    // 1,300 articles of three kinds (the first word of the description and of the code), each with
    // one or two of twelve sizes MOD0 ... MOD11 (the beginning of more words than a merged read
    // takes, in more articles than are read whole), MOLLA (beginning as they do) in one in seven,
    // DESTRO in one in four, the word of one letter A in one in five; one in forty generic.
    tdb->exec(QStringLiteral(
        "execute block as declare i int = 0; declare k varchar(10); begin while (i < 1300) do begin "
        "k = iif(mod(i, 3) = 0, 'VALVOLA', iif(mod(i, 3) = 1, 'VITE', 'BOCCOLA')); "
        "insert into FART2 (CODART, DESCART, MOVIMENTA) values (substring(:k from 1 for 3) || lpad(:i, 5, "
        "'0'), "
        ":k || ' MOD' || mod(:i, 12) || iif(mod(:i, 10) = 3, ' MOD' || mod(:i + 5, 12), '') || "
        "iif(mod(:i, 4) = 0, ' DESTRO', '') || iif(mod(:i, 7) = 0, ' MOLLA', '') || "
        "iif(mod(:i, 5) = 2, ' A', '') || ' ' || :i, "
        "iif(mod(:i, 40) = 1, 'G', 'A')); i = i + 1; end end"));
    struct Article {
        QString code, description;
        bool generic;
    };
    std::vector<Article> catalogue;
    for (const db::Row& r : tdb->query(QStringLiteral("select CODART, DESCART, MOVIMENTA from FART2")))
        catalogue.push_back({r.text(QStringLiteral("CODART")).trimmed(),
                             r.text(QStringLiteral("DESCART")).trimmed(),
                             r.text(QStringLiteral("MOVIMENTA")) == QLatin1String("G")});
    // The articles with a word beginning with each word searched, in the list's order.
    const auto expected = [&](const ArticlePickerQuery& q) {
        std::vector<std::pair<QString, QString>> rows; // order value, code
        for (const Article& a : catalogue) {
            const QString& value = q.order == PickerColumn::Code ? a.code : a.description;
            if ((q.nonGeneric && a.generic) || (q.start.isValid() && value < q.start.toString())) continue;
            const QStringList own = SearchWords(a.description);
            if (std::all_of(q.words.begin(), q.words.end(), [&](const QString& w) {
                    return std::any_of(own.begin(), own.end(),
                                       [&](const QString& o) { return o.startsWith(w); });
                }))
                rows.emplace_back(value, a.code);
        }
        std::sort(rows.begin(), rows.end());
        if (q.descending) std::reverse(rows.begin(), rows.end());
        QStringList codes;
        for (const auto& r : rows)
            codes << r.second;
        return codes;
    };
    const char* const searches[] = {
        "mod",                 // the beginning of twelve words, two in some articles
        "mo",                  //   and of MOLLA too
        "mod destro",          // with a word of its own
        "destro mod",          //
        "valvola destro",      // a kind with a word found in every kind
        "destro valvola mod1", //   and a size: MOD1, MOD10, MOD11
        "mod 1",               // a letter
        "bocc mod11",          //
        "mod molla vite",      //
        "mod nessuna",         // a word in no article
        "mod a",               // a word of one letter
        "a mod1 valvola",      //
        "a destro",            //
    };
    for (const char* search : searches) {
        for (int order = 0; order < 6; ++order) {
            ArticlePickerQuery q;
            q.words = SearchWords(QString::fromLatin1(search));
            q.order = order % 2 ? PickerColumn::Description : PickerColumn::Code;
            q.descending = order == 3;
            q.nonGeneric = order == 1;
            if (order == 4) q.start = QStringLiteral("VIT");
            if (order == 5) q.start = QStringLiteral("VITE MOD1");
            EXPECT_EQ(pickerCodes(q).join(QLatin1Char(' ')).toStdString(),
                      expected(q).join(QLatin1Char(' ')).toStdString())
                << search << " order " << order;
        }
    }
}

// Words seldom together, each in many articles: in every order their search reads the rows of the
// least common one at most, never the rest of a word's rows or of the rows of its first two
// characters (read in the list's order, none would give a row until the last): beginnings of more
// words than a merged read takes, among the many more words of their first two characters, and a
// word with one of one letter. So does a beginning of many words whose rows are a small part of
// those of its first two characters, with a word found in all its articles.
TEST_F(ArticleSearchPlanTest, WordsSeldomTogetherReadTheLeastCommonOnesRowsInEveryOrder) {
    // 6,000 articles: half with RAC0 ... RAC9 (one in five) or RAME, and RAMA and RANA, half with
    // OTT0 ... OTT9 (one in five) or OTARIA; three of them have RAC and OTT words both, the first
    // code (where the reads' probes look, a lucky match) and two at the end of the codes, and X is
    // in four, one of them with RAME.
    tdb->exec(QStringLiteral(
        "execute block as declare i int = 0; declare w varchar(20); begin while (i < 6000) do begin "
        "w = iif(mod(i, 2) = 0, iif(mod(i / 2, 5) = 0, 'RAC' || mod(i / 10, 10), 'RAME') || ' RAMA RANA', "
        "iif(mod(i / 2, 5) = 0, 'OTT' || mod(i / 10, 10), 'OTARIA')); "
        "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values ('P' || lpad(:i, 5, '0'), "
        "'PEZZO ' || :w || iif(:i in (0, 5980, 5990), ' OTT7', '') "
        "|| iif(:i in (5001, 5003, 5005, 5972), ' X', '') "
        "|| ' ' || :i, 'A', iif(mod(:i, 3) = 0, 'P', 'C')); i = i + 1; end end"));
    const auto rowsRead = [this] { return test::RowsRead(*tdb, *dm, QStringLiteral("FART2_PAROLE")); };
    const auto rowsOf = [this](const char* beginning) {
        return tdb
            ->query(QStringLiteral("select count(*) as N from FART2_PAROLE where PAROLA starting with ?"),
                    {QString::fromLatin1(beginning)})
            .front()
            .integer(QStringLiteral("N"));
    };
    ASSERT_EQ(rowsOf("RA"), 9000);
    const struct {
        const char* search;
        const char* least;
        QStringList codes; // the list's first screen, in code order; empty: a screenful
    } cases[] = {
        {"rac ott", "RAC", {"P00000", "P05980", "P05990"}},
        // The match among the first rows read for OTT (a beginning of ten words) does not make
        // it walk every OT row: the fewer rows of OTT are read whole.
        {"rama ott", "OTT", {"P00000", "P05980", "P05990"}},
        {"rame x", "X", {"P05972"}},
        {"rac pezzo", "RAC", {}},
    };
    for (const auto& c : cases) {
        const qint64 least = rowsOf(c.least);
        for (int order = 0; order < 6; ++order) {
            ArticlePickerQuery q;
            q.words = SearchWords(QString::fromLatin1(c.search));
            q.order = order / 2 == 0   ? PickerColumn::Code
                      : order / 2 == 1 ? PickerColumn::Description
                                       : PickerColumn::Type;
            q.descending = order % 2 == 1;
            // The plan is made, then the list's first screen read, on the data module's connection.
            QStringList codes;
            const qint64 planned = dm->InReadTransaction([&](db::Transaction& tx) {
                const qint64 read = rowsRead();
                const auto cursor = ArticlePickerList(dm->DB1(), tx, q);
                for (int i = 0; i < 60 && cursor->next(); ++i)
                    codes << cursor->takeRow().text(QStringLiteral("CODART")).trimmed();
                return read;
            });
            std::sort(codes.begin(), codes.end());
            if (c.codes.isEmpty())
                EXPECT_EQ(codes.size(), 60) << c.search << " order " << order;
            else
                EXPECT_EQ(codes, c.codes) << c.search << " order " << order;
            // The least common word's rows, and what the probes of the beginnings' first rows may
            // read: a quarter as many.
            EXPECT_LE(rowsRead() - planned, least + least / 4 + 10) << c.search << " order " << order;
        }
    }
}

// Whatever the words, a search reads before its first screen about twice the rows of its cheapest
// complete read at most: the words counted, then the least common word's articles read whole
// (and the rows a plan's first probes read, a few thousand at most, whatever the words). The searches would
// each mislead a plan that trusted its first rows: words seldom together but for a lucky article among the
// first rows of every read (and two at the end), each just over the rows a read is first tried on, a
// beginning of many words among many more words of its first two characters, words a merged read takes, a
// word with a letter; and words often together, where the read in the list's order is the right one.
TEST_F(ArticleSearchPlanTest, ASearchReadsAboutTwiceItsCheapestCompleteReadAtMost) {
    // 8,000 articles: 125A ... 125J in one in four (2,000, the beginning of ten words) among
    // 6,000 of 12K0 ... 12T6 (the same two characters), 80A ... 80J in another one in four, ALFA
    // and BETA in one in five each, never together, COMUNE in one in three, PEZZO in all, the
    // letter X in one in seven, RADO in the first 20 and the last 4,000. The first article and
    // two of the last have all the seldom ones.
    tdb->exec(QStringLiteral(
        "execute block as declare i int = 0; declare d varchar(80); begin while (i < 8000) do begin "
        "d = 'PEZZO ' || iif(mod(i, 4) = 0, '125' || ascii_char(65 + mod(i / 4, 10)), "
        "'12' || ascii_char(75 + mod(i, 10)) || mod(i, 7)) "
        "|| iif(mod(i, 4) = 2, ' 80' || ascii_char(65 + mod(i / 4, 10)), '') "
        "|| iif(mod(i, 5) = 1, ' ALFA', iif(mod(i, 5) = 3, ' BETA', '')) "
        "|| iif(mod(i, 3) = 0, ' COMUNE', '') || iif(mod(i, 7) = 0, ' X', '') "
        "|| iif(i < 20 or i >= 4000, ' RADO', '') "
        "|| iif(i in (0, 7990, 7994), ' 125A 80A ALFA BETA', '') || ' ' || i; "
        "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values ('P' || lpad(:i, 5, '0'), "
        ":d, 'A', iif(mod(:i, 3) = 0, 'P', 'C')); i = i + 1; end end"));
    const auto rowsRead = [this] {
        return test::RowsRead(*tdb, *dm, QStringLiteral("FART2_PAROLE")) +
               test::RowsRead(*tdb, *dm, QStringLiteral("FART2")) +
               test::RowsRead(*tdb, *dm, QStringLiteral("FART2_PAROLE_CONTE")) +
               test::RowsRead(*tdb, *dm, QStringLiteral("FART2_VOCABOLI"));
    };
    // The cheapest complete read, as read: the words counted side by side, then the least common
    // one's articles with all the words, every one read before the first is listed (sorted).
    const auto completeRead = [&](const QStringList& words) {
        return dm->InReadTransaction([&](db::Transaction& tx) {
            const qint64 before = rowsRead();
            // Each word's rows as the counts have them (a row a word that begins so).
            qsizetype least = -1;
            qint64 fewest = 0;
            for (qsizetype i = 0; i < words.size(); ++i) {
                const qint64 n =
                    dm->DB1()
                        .queryOne(tx,
                                  QStringLiteral("select coalesce(sum(RIGHE), 0) as N from "
                                                 "FART2_PAROLE_CONTE where PAROLA starting with ?"),
                                  {words[i]})
                        ->integer(QStringLiteral("N"));
                if (least < 0 || n < fewest) {
                    least = i;
                    fewest = n;
                }
            }
            QString sql = QStringLiteral("select f.CODART from (select distinct p.CODART from FART2_PAROLE p "
                                         "where p.PAROLA starting with ?");
            db::Params params{words[least]};
            for (qsizetype i = 0; i < words.size(); ++i)
                if (i != least) {
                    sql += QStringLiteral(" and position(? in p.PAROLE) > 0");
                    params.push_back(QString(QLatin1Char(' ') + words[i]));
                }
            sql += QStringLiteral(") w join FART2 f on f.CODART = w.CODART order by f.DESCART");
            dm->DB1().query(tx, sql, params);
            return rowsRead() - before;
        });
    };
    // The list as the words say, in the list's order (the code after equal values), to compare
    // the first screen with.
    const auto expected = [&](const ArticlePickerQuery& q) {
        QString sql = QStringLiteral("select f.CODART from FART2 f where 1=1");
        db::Params params;
        for (const QString& w : q.words) {
            sql += QStringLiteral(" and exists (select 1 from FART2_PAROLE p where p.CODART = f.CODART and "
                                  "p.PAROLA starting with ?)");
            params.push_back(w);
        }
        sql += QStringLiteral(" order by f.") + PickerColumnName(q.order) +
               (q.descending ? QStringLiteral(" desc") : QString()) + QStringLiteral(", f.CODART");
        QStringList codes;
        for (const db::Row& r : tdb->query(sql, params))
            codes << r.text(QStringLiteral("CODART")).trimmed();
        return codes;
    };
    // The probes a plan reads whatever the words (the first rows of the index and of the list's
    // order, the first rows of each lead a few times).
    constexpr qint64 Probes = 3000;
    const char* const searches[] = {
        "125 80",       // beginnings of many words, seldom together, just over the rows tried
        "80 125",       //
        "alfa beta",    // two words a merged read takes, sought together
        "125 alfa",     // a beginning of many words and a word a merged read takes
        "alfa 12",      // and the beginning of many more words
        "beta x",       // a letter
        "comune 125",   // often together: the list's own order gives a screenful soon
        "pezzo comune", //
        "pezzo",        // common everywhere: walked in the other orders, a screenful soon
        "rado"          // common among the first rows only: the walk is cut and gives way
    };
    for (const char* search : searches) {
        const QStringList words = SearchWords(QString::fromLatin1(search));
        const qint64 complete = completeRead(words);
        for (int order = 0; order < 6; ++order) {
            ArticlePickerQuery q;
            q.words = words;
            q.order = order / 2 == 0   ? PickerColumn::Code
                      : order / 2 == 1 ? PickerColumn::Description
                                       : PickerColumn::Type;
            q.descending = order % 2 == 1;
            QStringList codes;
            const qint64 read = dm->InReadTransaction([&](db::Transaction& tx) {
                const qint64 before = rowsRead();
                const auto cursor = ArticlePickerList(dm->DB1(), tx, q);
                for (int i = 0; i < 60 && cursor->next(); ++i)
                    codes << cursor->takeRow().text(QStringLiteral("CODART")).trimmed();
                return rowsRead() - before;
            });
            const QStringList all = expected(q);
            if (q.order == PickerColumn::Type) {
                // Equal kinds come in any order.
                EXPECT_EQ(codes.size(), std::min<qsizetype>(all.size(), 60)) << search << " order " << order;
                for (const QString& c : codes)
                    EXPECT_TRUE(all.contains(c)) << search << " order " << order << " " << c.toStdString();
            } else {
                EXPECT_EQ(codes, all.mid(0, 60)) << search << " order " << order;
            }
            EXPECT_LE(read, 2 * complete + Probes)
                << search << " order " << order << " complete " << complete;
        }
    }
}

// The counts of the words follow the index through articles written, renamed, described again
// and removed, whatever their number of rows.
// A beginning of more words than are counted (10,001 numbers that begin with "123") is read as
// any other, in every order, with no bound to give way to.
TEST_F(ArticleSearchPlanTest, ABeginningOfMoreWordsThanAreCountedIsListed) {
    tdb->exec(QStringLiteral(
        "execute block as declare i int = 0; begin while (i < 10001) do begin "
        "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values ('N' || lpad(:i, 5, '0'), "
        "'PEZZO 123' || lpad(:i, 5, '0'), 'A', 'C'); i = i + 1; end end"));
    for (int order = 0; order < 6; ++order) {
        ArticlePickerQuery q;
        q.words = SearchWords(QStringLiteral("123"));
        q.order = order / 2 == 0   ? PickerColumn::Code
                  : order / 2 == 1 ? PickerColumn::Description
                                   : PickerColumn::Type;
        q.descending = order % 2 == 1;
        const QStringList codes = dm->InReadTransaction([&](db::Transaction& tx) {
            QStringList out;
            const auto rows = ArticlePickerList(dm->DB1(), tx, q);
            for (int i = 0; i < 60 && rows->next(); ++i)
                out << rows->takeRow().text(QStringLiteral("CODART")).trimmed();
            return out;
        });
        ASSERT_EQ(codes.size(), 60) << "order " << order;
        if (q.order != PickerColumn::Type) {
            EXPECT_EQ(codes.front(), q.descending ? QStringLiteral("N10000") : QStringLiteral("N00000"))
                << "order " << order;
        }
    }
}

TEST_F(ArticleSearchPlanTest, TheWordsAreCountedAsTheIndexHoldsThem) {
    // Each count is its total and its changes.
    const auto counts = [this] {
        std::map<QString, qint64> out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select PAROLA, sum(RIGHE) as N from FART2_PAROLE_CONTATE "
                                       "group by PAROLA having sum(RIGHE) <> 0")))
            out[r.text(QStringLiteral("PAROLA"))] = r.integer(QStringLiteral("N"));
        return out;
    };
    // Each word, and each beginning of two characters after a blank.
    const auto index = [this] {
        std::map<QString, qint64> out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select PAROLA, count(*) as N from FART2_PAROLE group by PAROLA")))
            out[r.text(QStringLiteral("PAROLA"))] = r.integer(QStringLiteral("N"));
        for (const db::Row& r : tdb->query(
                 QStringLiteral("select ' ' || substring(PAROLA from 1 for 2) as B, count(*) as N from "
                                "FART2_PAROLE where char_length(PAROLA) >= 2 group by 1")))
            out[r.text(QStringLiteral("B"))] = r.integer(QStringLiteral("N"));
        return out;
    };
    tdb->exec(QStringLiteral(
        "execute block as declare i int = 0; begin while (i < 300) do begin "
        "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values ('C' || lpad(:i, 4, '0'), "
        "'VALVOLA ' || iif(mod(:i, 3) = 0, 'OTTONE', 'INOX') || ' DN' || mod(:i, 7), 'A', 'C'); i = i + 1; "
        "end end"));
    EXPECT_EQ(counts(), index());
    EXPECT_EQ(counts()[QStringLiteral("VALVOLA")], 300);
    EXPECT_EQ(counts()[QStringLiteral(" VA")], 300);
    tdb->exec(QStringLiteral("update FART2 set DESCART = 'RUBINETTO INOX' where CODART starting with 'C00'"));
    tdb->exec(QStringLiteral("update FART2 set CODART = 'R' || CODART where CODART starting with 'C01'"));
    tdb->exec(QStringLiteral("delete from FART2 where CODART starting with 'C02'"));
    EXPECT_EQ(counts(), index());
    // Folded, they are one total a word or beginning.
    auto d = tdb->attach();
    while (!tdb->query(QStringLiteral("select first 1 1 from FART2_PAROLE_VARIAZIONI")).empty())
        ASSERT_TRUE(SweepArticleWordCounts(*d, 1000));
    EXPECT_EQ(counts(), index());
    EXPECT_TRUE(tdb->query(QStringLiteral(
                               "select PAROLA from FART2_PAROLE_CONTE group by PAROLA having count(*) > 1"))
                    .empty());
}

// ---- upgrade ----

TEST_F(ArticleSearchPlanTest, AnOlderDatabaseGetsTheListOfWordsThatTwoWordSearchesAsk) {
    // The word index as it was before the list of words.
    tdb->applyMigration(QStringLiteral("0107_article_words_list.sql"));
    tdb->exec(QStringLiteral("DROP TABLE FART2_VOCABOLI"));
    article(QStringLiteral("B1"), QStringLiteral("VITE VECCHIA"));
    article(QStringLiteral("B2"), QStringLiteral("VITERIA VECCHIA"));
    article(QStringLiteral("B3"), QStringLiteral("DADO VECCHIO"));
    tdb->applyMigration(QStringLiteral("0148_article_words_vocabulary.sql"));
    tdb->applyMigration(QStringLiteral("0149_article_words_vocabulary_filled.sql"));
    ArticlePickerQuery q;
    q.order = PickerColumn::Code;
    q.words = SearchWords(QStringLiteral("vecchia vite"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"B1", "B2"}));
    // A word written after the upgrade that begins like one before.
    article(QStringLiteral("A1"), QStringLiteral("VITE VECCHIAIA"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"A1", "B1", "B2"}));
    q.words = SearchWords(QStringLiteral("vecchio"));
    EXPECT_EQ(pickerCodes(q), (QStringList{"B3"}));
}

// An index written before words of one character were words: the articles that have one, or a
// tab or a line end in their description, get their words written again; the rows of the others
// stay as they were, so that a large catalogue is not written whole.
TEST_F(ArticleSearchPlanTest, AnOlderDatabaseGetsItsWordsCounted) {
    article(QStringLiteral("V1"), QStringLiteral("VALVOLA A SFERA DN20"));
    article(QStringLiteral("V2"), QStringLiteral("VALVOLA A FARFALLA"));
    // The database as it was before the counts (the exception stays: the reads use it).
    for (const char* statement :
         {"DROP TRIGGER FART2_PAROLE_CONTE_AIUD", "DROP VIEW FART2_PAROLE_CONTATE",
          "DROP PROCEDURE FART2_PAROLE_ACCORPA_PRIME", "DROP PROCEDURE FART2_PAROLE_ACCORPA",
          "DROP PROCEDURE FART2_PAROLE_TOTALE", "DROP PROCEDURE FART2_PAROLE_RICOSTRUISCI",
          "DROP TABLE FART2_PAROLE_CONTE", "DROP TABLE FART2_PAROLE_VARIAZIONI",
          "DROP TABLE FART2_PAROLE_RICOSTRUZIONE"})
        tdb->exec(QString::fromLatin1(statement));
    article(QStringLiteral("D1"), QStringLiteral("DADO INOX M8"));
    QFile table(test::sourceSchemaDir() + QStringLiteral("/migrations/0183_article_word_counts.sql"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(table.readAll())))
        if (!statement.contains(QLatin1String("CREATE EXCEPTION"))) tdb->exec(statement);
    // Its reads of the words' beginnings went along the indexes of that time.
    tdb->exec(QStringLiteral("CREATE INDEX FART2_PAROLE_INIZIO_CODART ON FART2_PAROLE COMPUTED BY "
                             "(SUBSTRING(PAROLA FROM 1 FOR 2) || CODART)"));
    tdb->exec(QStringLiteral("CREATE INDEX FART2_PAROLE_INIZIO_DESCART ON FART2_PAROLE COMPUTED BY "
                             "(SUBSTRING(PAROLA FROM 1 FOR 2) || DESCART || CODART)"));
    for (const char* migration :
         {"0184_article_word_counts_kept.sql", "0185_article_word_count_changes.sql",
          "0186_article_word_counts_recounted.sql", "0187_article_word_totals_one_row_a_word.sql"})
        tdb->applyMigration(QString::fromLatin1(migration));
    // A count is the word's total and its changes.
    const auto count = [this](const char* word) {
        return tdb
            ->query(QStringLiteral(
                        "select coalesce(sum(RIGHE), 0) as N from FART2_PAROLE_CONTATE where PAROLA = ?"),
                    {QString::fromLatin1(word)})
            .front()
            .integer(QStringLiteral("N"));
    };
    EXPECT_EQ(count("VALVOLA"), 2);
    EXPECT_EQ(count("A"), 2);
    EXPECT_EQ(count("M8"), 1);
    EXPECT_EQ(count(" VA"), 2);
    EXPECT_EQ(count(" DN"), 1);
    // And kept from then on.
    article(QStringLiteral("V3"), QStringLiteral("VALVOLA DN20"));
    EXPECT_EQ(count("VALVOLA"), 3);
    EXPECT_EQ(count("DN20"), 2);
    EXPECT_EQ(count(" DN"), 2);
}

TEST_F(ArticleSearchPlanTest, AnOlderDatabaseGetsTheWordsOfOneCharacterOfItsArticles) {
    QFile older(test::sourceSchemaDir() +
                QStringLiteral("/migrations/0170_article_words_description_order.sql"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(older.readAll())))
        if (statement.contains(QLatin1String("CREATE OR ALTER PROCEDURE FART2_PAROLE_SCRIVI")))
            tdb->exec(statement); // the index written as it was
    article(QStringLiteral("V1"), QStringLiteral("VALVOLA A SFERA DN20"));
    article(QStringLiteral("T1"), QStringLiteral("TUBO\tRAME 1/2\""));
    article(QStringLiteral("D1"), QStringLiteral("DADO INOX M8"));
    ASSERT_EQ(words(QStringLiteral("V1")), (std::set<QString>{"VALVOLA", "SFERA", "DN20"}));
    const auto versions = [this](const char* code) {
        QStringList out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select PAROLA || ' ' || RDB$RECORD_VERSION as V from "
                                       "FART2_PAROLE where CODART = ? order by PAROLA"),
                        {QString::fromLatin1(code)}))
            out << r.text(QStringLiteral("V"));
        return out;
    };
    const QStringList untouched = versions("D1");
    tdb->applyMigration(QStringLiteral("0172_article_words_of_one_character.sql"));
    tdb->applyMigration(QStringLiteral("0173_article_words_of_one_character_written.sql"));
    EXPECT_EQ(words(QStringLiteral("V1")), (std::set<QString>{"VALVOLA", "A", "SFERA", "DN20"}));
    EXPECT_EQ(words(QStringLiteral("T1")), (std::set<QString>{"TUBO", "RAME", "1", "2"}));
    EXPECT_EQ(versions("D1"), untouched);
    const struct {
        const char* search;
        QStringList codes;
    } cases[] = {{"valvola a sfera", {"V1"}}, {"1/2", {"T1"}}, {"rame", {"T1"}}, {"a", {"V1"}}};
    for (const auto& c : cases) {
        ArticlePickerQuery q;
        q.order = PickerColumn::Code;
        q.words = SearchWords(QString::fromLatin1(c.search));
        EXPECT_EQ(pickerCodes(q), c.codes) << c.search;
    }
    // An article written after the upgrade has its words of one character too.
    article(QStringLiteral("V2"), QStringLiteral("VALVOLA A FARFALLA"));
    EXPECT_EQ(words(QStringLiteral("V2")), (std::set<QString>{"VALVOLA", "A", "FARFALLA"}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
