// The article picker's list over random catalogues, compared with a scan: codes of a few kinds
// sharing their beginnings, a few type values with most articles in one, equal descriptions,
// values that go on past an equal beginning with a blank or a character below it (a tab, 0x1F,
// 0x01), trailing blanks and missing values. In every order, the list read whole, read on past
// each row by a new read (the picker's older path), and read while another workstation inserts,
// removes and re-describes articles between screenfuls lists every article once, in the order of
// the indexes: the value without its trailing blanks, character by character, then the code.
#include "app/db/TestServer.h"
#include "articles/ArticleSearchPlan.h"
#include "articles/ListDifference.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

struct Order {
    PickerColumn column;
    bool descending;
    const char* name;
};

const Order Orders[] = {
    {PickerColumn::Code, false, "code"},
    {PickerColumn::Code, true, "code backwards"},
    {PickerColumn::Description, false, "description"},
    {PickerColumn::Description, true, "description backwards"},
    {PickerColumn::Type, false, "type"},
    {PickerColumn::Type, true, "type backwards"},
};

const char* const Searches[] = {"", "vite", "vi", "m8 vite", "dado inox", "rr", "v", "2"};

// A value in the order of an index: without its trailing blanks, by code point; none first.
std::optional<std::u32string> indexKey(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    QString s = v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s.toStdU32String();
}

struct Article {
    QString code;
    QVariant description;
    QVariant type;
};

// A catalogue as real ones are, with the values that tell the orders of a comparison and of an
// index apart.
class Catalogue {
public:
    explicit Catalogue(unsigned seed) : random_(seed) {}

    Article article() {
        static const char* const kinds[] = {"VIT", "VIT", "VIT", "DAD", "DAD", "RON", "VA", "M"};
        static const char* const first[] = {"VITE", "VITE",     "VITE",    "DADO",
                                            "DADO", "RONDELLA", "VALVOLA", "MOLLA"};
        const int kind = pick(8);
        Article a;
        do {
            QString code = QString::fromLatin1(kinds[kind]) + QString::number(pick(kind < 3 ? 3000 : 600));
            switch (pick(20)) {
            case 0:
                code += QStringLiteral("\tB");
                break;
            case 1:
                code += QChar(0x01);
                break;
            case 2:
                code += QStringLiteral(" ") + QChar(0x1F);
                break;
            case 3:
                code.chop(1);
                break;
            default:
                break;
            }
            a.code = code;
        } while (!codes_.insert(a.code).second);
        const int d = pick(100);
        if (d < 3) {
            a.description = QVariant();
        } else if (d < 30 && !descriptions_.empty()) {
            a.description =
                descriptions_[static_cast<std::size_t>(pick(static_cast<int>(descriptions_.size())))];
        } else {
            a.description = description(QString::fromLatin1(first[kind]));
            descriptions_.push_back(a.description.toString());
        }
        const int t = pick(100);
        a.type = t < 72   ? QVariant(QStringLiteral("M"))
                 : t < 80 ? QVariant(QStringLiteral("A"))
                 : t < 85 ? QVariant(QStringLiteral("Z"))
                 : t < 89 ? QVariant()
                 : t < 92 ? QVariant(QStringLiteral(" "))
                 : t < 95 ? QVariant(QStringLiteral("\t"))
                          : QVariant(QStringLiteral("P"));
        return a;
    }
    // A description of a kind: its word, measures and the like, and now and then a character
    // below the blank where a blank would be, or after the words.
    QString description(const QString& kind) {
        static const char* const words[] = {"M8", "M6", "INOX", "ZINCATO", "A",
                                            "TE", "20", "2",    "RR",      "25X40"};
        QString s = kind;
        if (pick(10) == 0) return s; // the beginning of the others
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            QString word = QString::fromLatin1(words[pick(pick(4) == 0 ? 10 : 8)]);
            switch (pick(25)) {
            case 0:
                s += QLatin1Char('\t') + word;
                break;
            case 1:
                s += QChar(0x01) + word;
                break;
            case 2:
                s += QStringLiteral(" ") + QChar(0x1F) + word;
                break;
            default:
                s += QLatin1Char(' ') + word;
                break;
            }
        }
        switch (pick(25)) {
        case 0:
            s += QLatin1Char('\t');
            break;
        case 1:
            s += QStringLiteral("  ") + QChar(0x01);
            break;
        case 2:
            s += QStringLiteral("   ");
            break;
        default:
            break;
        }
        return s;
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

private:
    std::mt19937 random_;
    std::set<QString> codes_;
    std::vector<QString> descriptions_;
};

void insert(db::Database& d, db::Transaction& tx, const Article& a) {
    d.execute(tx,
              QStringLiteral(
                  "insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values (?, ?, 'A', ?)"),
              {a.code, a.description, a.type});
}

class ArticlePickerProperties : public test::DbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        const bool onServer = GetParam();
        if (onServer && !test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        if (onServer) {
            server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("properties"));
            reader = server->attach();
            writer = server->attach();
        } else {
            reader = tdb->attach();
            writer = tdb->attach();
        }
    }
    void TearDown() override {
        reader.reset();
        writer.reset();
        server.reset();
        DbTest::TearDown();
    }

    void fill(Catalogue& c, int articles) {
        auto tx = writer->begin();
        for (int i = 0; i < articles; ++i)
            insert(*writer, *tx, c.article());
        tx->commit();
    }

    static ArticlePickerQuery query(const Order& o, const char* words) {
        ArticlePickerQuery q;
        q.order = o.column;
        q.descending = o.descending;
        q.words = SearchWords(QString::fromLatin1(words));
        return q;
    }

    // The articles of the search, each with its value in the order column, in the list's order.
    std::vector<PickerPosition> scan(const ArticlePickerQuery& q) const {
        QString sql = QStringLiteral("select f.CODART, f.") + PickerColumnName(q.order) +
                      QStringLiteral(" as K from FART2 f where 1=1");
        db::Params params;
        for (const QString& w : q.words) {
            sql += QStringLiteral(" and exists (select 1 from FART2_PAROLE p where p.CODART = f.CODART and "
                                  "p.PAROLA starting with ?)");
            params.push_back(w);
        }
        auto tx = writer->begin(true);
        std::vector<PickerPosition> out;
        for (const db::Row& r : writer->query(*tx, sql, params))
            out.push_back({r.text(QStringLiteral("CODART")), r.value(QStringLiteral("K"))});
        tx->commit();
        std::sort(out.begin(), out.end(), [&q](const PickerPosition& a, const PickerPosition& b) {
            const auto ka = indexKey(a.key);
            const auto kb = indexKey(b.key);
            const auto ca = indexKey(a.code);
            const auto cb = indexKey(b.code);
            if (ka != kb) return q.descending ? kb < ka : ka < kb;
            return q.descending ? cb < ca : ca < cb;
        });
        return out;
    }
    static QStringList codes(const std::vector<PickerPosition>& rows, std::size_t from = 0,
                             std::size_t count = SIZE_MAX) {
        QStringList out;
        for (std::size_t i = from; i < rows.size() && i - from < count; ++i)
            out << rows[i].code;
        return out;
    }
    // The list read from `q` on, `most` rows at most.
    std::vector<PickerPosition> read(const ArticlePickerQuery& q, std::size_t most = SIZE_MAX) const {
        std::vector<PickerPosition> rows;
        auto tx = reader->begin(true);
        const auto list = ArticlePickerList(*reader, *tx, q);
        while (rows.size() < most && list->next()) {
            const db::Row row = list->takeRow();
            rows.push_back({row.text(QStringLiteral("CODART")), row.value(PickerColumnName(q.order))});
        }
        tx->commit();
        return rows;
    }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<db::Database> reader;
    std::unique_ptr<db::Database> writer;
};

// Read whole, and read on past each row by a new read (of the first few rows past it: past every
// row of a short list, and past a sample of a long one that takes in every row whose value or
// code holds a character below the blank, or equals the one before, and the rows beside them).
TEST_P(ArticlePickerProperties, EveryArticleIsListedOnceInEveryOrderReadWholeOrReadOnPastAnyRow) {
    for (const unsigned seed : {1u, 2u}) {
        {
            auto tx = writer->begin();
            writer->execute(*tx, QStringLiteral("delete from FART2"));
            tx->commit();
        }
        Catalogue catalogue(seed);
        fill(catalogue, seed == 1 ? 1200 : 250);
        for (const Order& o : Orders)
            for (const char* words : Searches) {
                const std::string name =
                    "seed " + std::to_string(seed) + ", " + o.name + " \"" + words + "\"";
                const ArticlePickerQuery q = query(o, words);
                const std::vector<PickerPosition> expected = scan(q);
                ASSERT_EQ(test::ListDifference(codes(read(q)), codes(expected)), "") << name << ", whole";
                std::set<std::size_t> past;
                const auto special = [](const QVariant& v) {
                    const QString s = v.toString();
                    return std::any_of(s.begin(), s.end(), [](QChar ch) { return ch < QLatin1Char(' '); });
                };
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const bool near = i < 20 || i + 5 > expected.size() || expected.size() <= 150 ||
                                      catalogue.pick(20) == 0;
                    const bool odd = special(o.column == PickerColumn::Code ? QVariant(expected[i].code)
                                                                            : expected[i].key) ||
                                     (i > 0 && indexKey(expected[i].key) == indexKey(expected[i - 1].key) &&
                                      catalogue.pick(4) == 0);
                    if (near) past.insert(i);
                    if (odd) {
                        past.insert(i);
                        if (i > 0) past.insert(i - 1);
                    }
                }
                for (const std::size_t i : past) {
                    if (i >= expected.size()) continue;
                    ArticlePickerQuery on = q;
                    on.after = expected[i];
                    ASSERT_EQ(test::ListDifference(codes(read(on, 3)), codes(expected, i + 1, 3)), "")
                        << name << ", past row " << i + 1 << " " << expected[i].code.toStdString();
                }
            }
    }
}

// Another workstation inserts, removes and re-describes articles (the last one listed among
// them, moved or not) between screenfuls: every article it did not touch is listed once, in its
// place, and none twice; on the live read, and on a list read on by a new read from the last row
// given, the codes listed so far given to it.
TEST_P(ArticlePickerProperties, EveryArticleIsListedOnceWhateverIsWrittenBetweenScreenfuls) {
    Catalogue catalogue(3);
    fill(catalogue, 1500);
    constexpr std::size_t Screen = 60;
    for (const bool live : {true, false})
        for (const Order& o : Orders)
            for (const char* words : {"", "vite", "v", "m8 vite"}) {
                const std::string name =
                    std::string(live ? "live, " : "read again, ") + o.name + " \"" + words + "\"";
                const ArticlePickerQuery q = query(o, words);
                std::set<QString> touched;
                QStringList got;
                // Between screenfuls: two new articles, one removed, and two re-described (the last
                // one listed, and one further on), each keeping its words or not.
                const auto write = [&](const std::vector<PickerPosition>& rows, const QString& last) {
                    auto tx = writer->begin();
                    for (int n = 0; n < 2; ++n) {
                        const Article a = catalogue.article();
                        insert(*writer, *tx, a);
                        touched.insert(a.code);
                    }
                    const auto some = [&] {
                        return rows[static_cast<std::size_t>(catalogue.pick(static_cast<int>(rows.size())))]
                            .code;
                    };
                    const QString removed = some();
                    writer->execute(*tx, QStringLiteral("delete from FART2 where CODART = ?"), {removed});
                    touched.insert(removed);
                    for (const QString& code : {last, some()}) {
                        if (code == removed) continue;
                        const int how = catalogue.pick(3);
                        writer->execute(
                            *tx,
                            how == 0
                                ? QStringLiteral(
                                      "update FART2 set DESCART = substring(DESCART || ' X' from 1 for 80) "
                                      "where CODART = ?")
                            : how == 1
                                ? QStringLiteral(
                                      "update FART2 set DESCART = substring('VITE M8 ' || DESCART from 1 for "
                                      "80), PRODUZ_PROPRIA = 'A' where CODART = ?")
                                : QStringLiteral("update FART2 set DESCART = DESCART where CODART = ?"),
                            {code});
                        // Written again in place: its rows of the word index too.
                        if (how == 2)
                            writer->execute(
                                *tx,
                                QStringLiteral("update FART2_PAROLE set PAROLE = PAROLE where CODART = ?"),
                                {code});
                        touched.insert(code);
                    }
                    tx->commit();
                };
                const std::vector<PickerPosition> all = scan(q);
                if (live) {
                    auto tx = reader->begin(true);
                    const auto list = ArticlePickerList(*reader, *tx, q);
                    while (list->next()) {
                        got << list->takeRow().text(QStringLiteral("CODART"));
                        if (got.size() % Screen == 0) write(all, got.last());
                    }
                    tx->commit();
                } else {
                    ArticlePickerQuery on = q;
                    auto listed = std::make_shared<std::set<QString>>();
                    for (;;) {
                        const std::vector<PickerPosition> rows = read(on, Screen);
                        for (const PickerPosition& r : rows) {
                            got << r.code;
                            listed->insert(r.code);
                        }
                        if (rows.size() < Screen) break;
                        write(all, rows.back().code);
                        on.after = rows.back();
                        on.listed = std::make_shared<const std::set<QString>>(*listed);
                    }
                }
                // Once each, and those untouched in their order and all there.
                std::set<QString> seen;
                for (const QString& c : got)
                    EXPECT_TRUE(seen.insert(c).second) << name << ": " << c.toStdString() << " twice";
                QStringList untouched;
                for (const QString& c : got)
                    if (!touched.count(c)) untouched << c;
                QStringList expected;
                for (const PickerPosition& r : scan(q))
                    if (!touched.count(r.code)) expected << r.code;
                EXPECT_EQ(test::ListDifference(untouched, expected), "") << name;
            }
}

INSTANTIATE_TEST_SUITE_P(Engines, ArticlePickerProperties, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnAServer") : std::string("Embedded");
                         });

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
