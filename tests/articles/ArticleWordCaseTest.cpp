// The description word index upper-cases a description as the words box upper-cases what is
// typed: every character whose upper case the program changes, written in an article's
// description, is indexed as the words box makes words of the same text (ß as SS, the ligature ﬁ
// as FI, the letters of every cased script as their capitals). An older database gets the words
// of the articles that hold such a letter written again.
#include "articles/ArticleSearchPlan.h"
#include "articles/PickerCodes.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/SchemaRunner.h"
#include "support/TestDatabase.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using Words = std::set<QString>;

class ArticleWordCaseTest : public test::DataModuleTest {
protected:
    Words indexed(const QString& code) const {
        Words out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select PAROLA from FART2_PAROLE where CODART = ?"), {code}))
            out.insert(r.text(QStringLiteral("PAROLA")));
        return out;
    }
    static Words searched(const QString& text) {
        const QStringList words = SearchWords(text);
        return Words(words.begin(), words.end());
    }
    static std::string shown(const Words& words) {
        return QStringList(words.begin(), words.end()).join(QLatin1Char(' ')).toStdString();
    }
    // Codes of the picker's list of the words typed, in code order.
    QStringList found(const QString& typed) const {
        ArticlePickerQuery q;
        q.order = PickerColumn::Code;
        q.words = SearchWords(typed);
        return test::PickerCodes(*dm, q);
    }
};

TEST_F(ArticleWordCaseTest, EveryCharacterTheProgramUpperCasesIsIndexedAsTheWordsBoxSearchesIt) {
    QStringList words;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const QString c = QString::fromUcs4(&cp, 1);
        if (c.toUpper() != c) words << QStringLiteral("X") + c;
    }
    ASSERT_GT(words.size(), 1000);
    // A dozen to an article, as an operator would type them in its description.
    QStringList descriptions;
    for (qsizetype i = 0; i < words.size(); i += 12)
        descriptions << words.mid(i, 12).join(QLatin1Char(' '));
    {
        auto d = tdb->attach();
        auto tx = d->begin();
        for (qsizetype i = 0; i < descriptions.size(); ++i)
            d->execute(*tx,
                       QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                                      "(?, ?, 'A', 'C')"),
                       {QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0')), descriptions[i]});
        tx->commit();
    }
    std::map<QString, Words> index;
    for (const db::Row& r : tdb->query(QStringLiteral("select CODART, PAROLA from FART2_PAROLE")))
        index[r.text(QStringLiteral("CODART")).trimmed()].insert(r.text(QStringLiteral("PAROLA")));
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        const Words indexed = index[QStringLiteral("U%1").arg(i, 4, 10, QLatin1Char('0'))];
        const Words search = searched(descriptions[i]);
        if (indexed == search) continue;
        // Named by the characters of the words they disagree on.
        QStringList differ;
        for (const QString& w : descriptions[i].split(QLatin1Char(' ')))
            if (!indexed.count(SearchWords(w).value(0)))
                differ << QStringLiteral("U+%1").arg(w.mid(1).toUcs4().value(0), 4, 16, QLatin1Char('0'));
        ADD_FAILURE() << "index " << shown(indexed) << " / search " << shown(search) << ": "
                      << differ.join(QLatin1Char(' ')).toStdString();
    }
}

// An index written before: the articles that hold a letter of a longer upper case get their words
// written again, the others keep their rows as they were.
TEST_F(ArticleWordCaseTest, AnOlderDatabaseGetsTheWordsOfItsArticlesWithLettersOfALongerUpperCase) {
    QFile older(test::sourceSchemaDir() +
                QStringLiteral("/migrations/0172_article_words_of_one_character.sql"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(older.readAll())))
        if (statement.contains(QLatin1String("CREATE OR ALTER PROCEDURE FART2_PAROLE_DI")))
            tdb->exec(statement); // the index written as it was
    const auto article = [this](const char* code, const QString& description) {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                                 "(?, ?, 'A', 'C')"),
                  {QString::fromLatin1(code), description});
    };
    article("S1", QStringLiteral("Tubo Straße 20"));
    article("F1", QStringLiteral("Vite ﬁne corsa"));
    article("V1", QStringLiteral("Valvola Ø 20 perché"));
    ASSERT_EQ(indexed(QStringLiteral("S1")), (Words{"TUBO", "STRAßE", "20"}));
    const auto versions = [this] {
        QStringList out;
        for (const db::Row& r :
             tdb->query(QStringLiteral("select PAROLA || ' ' || RDB$RECORD_VERSION as V from "
                                       "FART2_PAROLE where CODART = 'V1' order by PAROLA")))
            out << r.text(QStringLiteral("V"));
        return out;
    };
    const QStringList untouched = versions();
    tdb->applyMigration(QStringLiteral("0181_article_words_upper_case_as_searched.sql"));
    tdb->applyMigration(QStringLiteral("0182_article_words_upper_case_as_searched_written.sql"));
    EXPECT_EQ(indexed(QStringLiteral("S1")), (Words{"TUBO", "STRASSE", "20"}));
    EXPECT_EQ(indexed(QStringLiteral("F1")), (Words{"VITE", "FINE", "CORSA"}));
    EXPECT_EQ(versions(), untouched);
    const struct {
        const char* typed;
        QStringList codes;
    } cases[] = {
        {"straße", {"S1"}}, {"strasse 20", {"S1"}}, {"fine", {"F1"}}, {"ﬁne", {"F1"}}, {"perché", {"V1"}}};
    for (const auto& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.typed)), c.codes) << c.typed;
}

// The capital sharp s is upper case already, but its small letter becomes SS: both are indexed
// and searched as SS, on a new database and on one whose index was written before.
TEST_F(ArticleWordCaseTest, TheCapitalSharpSIsFoldedAsItsSmallLetter) {
    QFile older(test::sourceSchemaDir() +
                QStringLiteral("/migrations/0181_article_words_upper_case_as_searched.sql"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const auto article = [this](const char* code, const char* description) {
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
                                 "(?, ?, 'A', 'C')"),
                  {QString::fromLatin1(code), QString::fromUtf8(description)});
    };
    article("G1", "GROẞ BLU");
    EXPECT_EQ(indexed(QStringLiteral("G1")), (Words{"GROSS", "BLU"}));
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(older.readAll())))
        if (statement.contains(QLatin1String("CREATE OR ALTER PROCEDURE FART2_PAROLE_DI")))
            tdb->exec(statement); // the index written as it was
    article("G2", "Tubo groẞ 10");
    article("S1", "Tubo Straße 20");
    ASSERT_EQ(indexed(QStringLiteral("G2")), (Words{"TUBO", "GROẞ", "10"}));
    tdb->applyMigration(QStringLiteral("0190_article_words_capital_sharp_s.sql"));
    tdb->applyMigration(QStringLiteral("0191_article_words_capital_sharp_s_written.sql"));
    EXPECT_EQ(indexed(QStringLiteral("G2")), (Words{"TUBO", "GROSS", "10"}));
    const struct {
        const char* typed;
        QStringList codes;
    } cases[] = {{"groß", {"G1", "G2"}}, {"GROSS", {"G1", "G2"}}, {"GROẞ", {"G1", "G2"}},
                 {"gross blu", {"G1"}},  {"groẞ 10", {"G2"}},     {"STRAẞE", {"S1"}},
                 {"tubo straße", {"S1"}}};
    for (const auto& c : cases)
        EXPECT_EQ(found(QString::fromUtf8(c.typed)), c.codes) << c.typed;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
