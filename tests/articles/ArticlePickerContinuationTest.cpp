// The article picker's list read a screenful at a time while another workstation writes: a read
// that gives way to another one (a walk cut at its limit, the complete read a limited read gives
// way to) and a new read of the list from the last row shown go on past that row, by its value in
// the order column and its code, in every order the list offers, on the embedded engine (a second
// attachment of the same process) and on a server. Every article is listed once, in the list's
// order, whatever was written above the rows read or removed from them meanwhile; a read that
// goes on inside a long run of equal values reads about the rows it lists.
#include "app/db/TestServer.h"
#include "articles/ArticleSearchPlan.h"
#include "articles/ListDifference.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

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

// A listed article: its code and its value in the order column.
struct Listed {
    QString code;
    QVariant key;
};

class ArticlePickerContinuation : public test::DbTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        const bool onServer = GetParam();
        if (onServer && !test::testServerAvailable()) GTEST_SKIP() << "no test server (QUARVO_TEST_SERVER)";
        DbTest::SetUp();
        // 6,000 articles K00000 ... K05999, three to a description ("PEZZO 00000" ...): the word
        // RR in the first and last ten descriptions and in 800 in the middle, so that a walk of
        // the list's order backwards finds few of them before its limit. Types: A for the first
        // 300, Z for the last 300, none for 300 in the middle, M for the others.
        tdb->exec(QStringLiteral(
            "execute block as declare i int = 0; declare g int; begin while (i < 6000) do begin "
            "g = i / 3; insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) values "
            "('K' || lpad(:i, 5, '0'), 'PEZZO ' || lpad(:g, 5, '0') || iif(:g < 10 or :g >= 1990 or "
            "(:g >= 600 and :g < 1400), ' RR', ''), 'A', iif(:i < 300, 'A', iif(:i >= 5700, 'Z', "
            "iif(:i >= 3000 and :i < 3300, null, 'M')))); i = i + 1; end end"));
        if (onServer) {
            server = std::make_unique<test::ServerDatabase>(*tdb, QStringLiteral("continuation"));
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

    static ArticlePickerQuery query(const Order& o, const char* words) {
        ArticlePickerQuery q;
        q.order = o.column;
        q.descending = o.descending;
        q.words = SearchWords(QString::fromLatin1(words));
        return q;
    }
    static Listed listed(const db::Row& row, const ArticlePickerQuery& q) {
        return {row.text(QStringLiteral("CODART")).trimmed(), row.value(PickerColumnName(q.order))};
    }
    static QStringList codes(const std::vector<Listed>& rows) {
        QStringList out;
        for (const Listed& r : rows)
            out << r.code;
        return out;
    }

    // The list as the words say, in the list's order: the column, then the code, the same way.
    QStringList scan(const ArticlePickerQuery& q) const {
        QString sql = QStringLiteral("select f.CODART from FART2 f where 1=1");
        db::Params params;
        for (const QString& w : q.words) {
            sql += QStringLiteral(" and exists (select 1 from FART2_PAROLE p where p.CODART = f.CODART and "
                                  "p.PAROLA starting with ?)");
            params.push_back(w);
        }
        const QString way = q.descending ? QStringLiteral(" desc") : QString();
        sql += QStringLiteral(" order by f.") + PickerColumnName(q.order) + way +
               QStringLiteral(", f.CODART") + way;
        auto tx = writer->begin(true);
        QStringList out;
        for (const db::Row& r : writer->query(*tx, sql, params))
            out << r.text(QStringLiteral("CODART")).trimmed();
        tx->commit();
        return out;
    }

    // What another workstation does between two screenfuls, and what undoes it.
    enum class Write { AboveTheRowsRead, FirstRowRemoved };
    struct Written {
        QString code;
        QString description;
        QVariant type;
        bool inserted = false;
    };
    // An article with the last row's value (its description and type) whose code comes just
    // before it in the list's order (forwards a code just below it, backwards just above it), or
    // the first row read removed.
    Written write(Write what, const std::vector<Listed>& rows, const ArticlePickerQuery& q) const {
        const QString& target = what == Write::AboveTheRowsRead ? rows.back().code : rows.front().code;
        auto tx = writer->begin();
        const auto row = writer->queryOne(
            *tx, QStringLiteral("select DESCART, PRODUZ_PROPRIA from FART2 where CODART = ?"), {target});
        Written w{target, row->text(QStringLiteral("DESCART")), row->value(QStringLiteral("PRODUZ_PROPRIA")),
                  what == Write::AboveTheRowsRead};
        if (w.inserted) {
            // "K00059" -> "K00058ZZ" forwards, "K00059A" backwards.
            w.code = q.descending
                         ? target + QStringLiteral("A")
                         : QStringLiteral("K%1ZZ").arg(target.mid(1).toInt() - 1, 5, 10, QLatin1Char('0'));
            writer->execute(*tx,
                            QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) "
                                           "values (?, ?, 'A', ?)"),
                            {w.code, w.description, w.type});
        } else {
            writer->execute(*tx, QStringLiteral("delete from FART2 where CODART = ?"), {target});
        }
        tx->commit();
        return w;
    }
    void undo(const Written& w) const {
        auto tx = writer->begin();
        if (w.inserted)
            writer->execute(*tx, QStringLiteral("delete from FART2 where CODART = ?"), {w.code});
        else
            writer->execute(*tx,
                            QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA, PRODUZ_PROPRIA) "
                                           "values (?, ?, 'A', ?)"),
                            {w.code, w.description, w.type});
        tx->commit();
    }

    // The rows of the list that this attachment has read from `table` so far.
    qint64 rowsRead(const QString& table) const {
        auto tx = reader->begin(true);
        const auto row = reader->queryOne(
            *tx,
            QStringLiteral("select coalesce(sum(r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS), 0) as N "
                           "from MON$ATTACHMENTS a join MON$TABLE_STATS t on t.MON$STAT_ID = a.MON$STAT_ID "
                           "join MON$RECORD_STATS r on r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                           "where a.MON$ATTACHMENT_ID = current_connection and t.MON$TABLE_NAME = ?"),
            {table});
        tx->commit();
        return row->integer(QStringLiteral("N"));
    }

    std::unique_ptr<test::ServerDatabase> server;
    std::unique_ptr<db::Database> reader;
    std::unique_ptr<db::Database> writer;
};

// The searches and where the other workstation writes: "p" (PEZZO, every article; a letter
// never leads a read of the word index) is a walk of every order cut at 3,000 rows, which goes on
// uncut past its last row; "rr" backwards and by type is a walk that finds 30 articles before its
// limit and gives way to the complete read (in code and description order forwards, the word's
// own rows are read in the list's order). The writes come after a screenful, and after ten rows,
// before the read gives way.
struct Case {
    const char* words;
    int before; // rows read before the other workstation writes
};
const Case Cases[] = {{"p", 60}, {"rr", 10}, {"rr", 60}};

// One read of the list, with a write of another workstation between two of its rows.
TEST_P(ArticlePickerContinuation, AReadThatGivesWayGoesOnPastTheLastRowItGave) {
    for (const Order& o : Orders)
        for (const Case& c : Cases)
            for (const Write what : {Write::AboveTheRowsRead, Write::FirstRowRemoved}) {
                const std::string name = std::string(o.name) + " \"" + c.words + "\" " +
                                         std::to_string(c.before) +
                                         (what == Write::AboveTheRowsRead ? " above" : " first removed");
                const ArticlePickerQuery q = query(o, c.words);
                const QStringList expected = scan(q);
                ASSERT_GT(expected.size(), 2 * c.before) << name;
                std::vector<Listed> rows;
                std::optional<Written> written;
                auto tx = reader->begin(true);
                const auto list = ArticlePickerList(*reader, *tx, q);
                while (list->next()) {
                    rows.push_back(listed(list->takeRow(), q));
                    if (static_cast<int>(rows.size()) == c.before) written = write(what, rows, q);
                }
                tx->commit();
                ASSERT_TRUE(written) << name;
                undo(*written);
                EXPECT_EQ(test::ListDifference(codes(rows), expected), "") << name;
            }
}

// The list read again from the last row shown (as the picker does when its read has ended and
// more rows are wanted), after another workstation wrote above them or removed the first.
TEST_P(ArticlePickerContinuation, AReadOfTheListFromTheLastRowShownGoesOnPastIt) {
    for (const Order& o : Orders)
        for (const char* words : {"", "p", "rr"})
            for (const Write what : {Write::AboveTheRowsRead, Write::FirstRowRemoved}) {
                const std::string name = std::string(o.name) + " \"" + words + "\"" +
                                         (what == Write::AboveTheRowsRead ? " above" : " first removed");
                ArticlePickerQuery q = query(o, words);
                const QStringList expected = scan(q);
                std::vector<Listed> rows;
                {
                    auto tx = reader->begin(true);
                    const auto list = ArticlePickerList(*reader, *tx, q);
                    while (rows.size() < 60 && list->next())
                        rows.push_back(listed(list->takeRow(), q));
                    tx->commit();
                }
                ASSERT_EQ(rows.size(), 60u) << name;
                const Written written = write(what, rows, q);
                q.after = PickerPosition{rows.back().code, rows.back().key};
                {
                    auto tx = reader->begin(true);
                    const auto list = ArticlePickerList(*reader, *tx, q);
                    while (list->next())
                        rows.push_back(listed(list->takeRow(), q));
                    tx->commit();
                }
                undo(written);
                EXPECT_EQ(test::ListDifference(codes(rows), expected), "") << name;
            }
}

// A read from a row deep inside a run of equal values (5,100 articles of type M, some 4,400 of them
// before the row) reads about the rows it lists (a server reads a batch of them ahead), not the
// run from its start: its value's articles past the code are read along the index from the code
// on.
TEST_P(ArticlePickerContinuation, AReadFromARowInsideARunOfEqualValuesReadsAboutTheRowsItLists) {
    const struct {
        PickerColumn column;
        bool descending;
        const char* code;
        const char* words;
    } cases[] = {
        {PickerColumn::Type, false, "K05000", ""},
        {PickerColumn::Type, true, "K01000", ""},
        {PickerColumn::Type, false, "K05000", "p"},
        {PickerColumn::Type, true, "K01000", "p"},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::string(c.descending ? "backwards from " : "from ") + c.code + " \"" + c.words + "\"";
        ArticlePickerQuery q;
        q.order = c.column;
        q.descending = c.descending;
        q.words = SearchWords(QString::fromLatin1(c.words));
        {
            auto tx = reader->begin(true);
            const auto row =
                reader->queryOne(*tx, QStringLiteral("select PRODUZ_PROPRIA from FART2 where CODART = ?"),
                                 {QString::fromLatin1(c.code)});
            q.after =
                PickerPosition{QString::fromLatin1(c.code), row->value(QStringLiteral("PRODUZ_PROPRIA"))};
            tx->commit();
        }
        QStringList expected = scan(q);
        expected = expected.mid(expected.indexOf(QString::fromLatin1(c.code)) + 1, 60);
        const qint64 before = rowsRead(QStringLiteral("FART2"));
        QStringList got;
        auto tx = reader->begin(true);
        const auto list = ArticlePickerList(*reader, *tx, q);
        while (got.size() < 60 && list->next())
            got << list->takeRow().text(QStringLiteral("CODART")).trimmed();
        const qint64 read = rowsRead(QStringLiteral("FART2")) - before;
        tx->commit();
        EXPECT_EQ(test::ListDifference(got, expected), "") << name;
        // The screenful (or a server's batch), and the rows a plan's probe reads until it has
        // found a few with the words: not the run's articles before the row.
        EXPECT_LT(read, 1000) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ArticlePickerContinuation, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnAServer") : std::string("Embedded");
                         });

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
