/*
 * Checks how a lookup's SQL is put together, comparing only text and bound values, with no
 * database involved. A fragment carries its SQL and the values of its "?" marks in the same order,
 * and each function that joins fragments has to keep the two in step. A grid filter first becomes
 * a fragment of conditions, which is then built into the list query together with the sort column
 * and mode. The same call yields the count query, left empty where the list is not a plain one.
 */
#include "support/TestDatabase.h"

#include "app/framework/LookupQuery.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The marker is found in any case, but not inside a quoted literal: '$filtro?' stays as it is, and
// its question mark takes no value.
TEST(LookupQuery, MarkerRepeatsItsParametersAtEveryOccurrenceInTextOrder) {
    // A union carries the filter in each of its selects; the template's own "?" keeps its place.
    db::SqlFragment text{
        QStringLiteral(
            "select a from t where x > ? $FILTRO union select a from u where '$filtro?' = b $Filtro"),
        {7}};
    db::SqlFragment filter{QStringLiteral(" and c = ? and d = ? "),
                           {QStringLiteral("C"), QStringLiteral("D")}};
    const db::SqlFragment out = ReplaceMarkerBound(text, QStringLiteral("$FILTRO"), filter);
    // Only the marker is replaced, so the blanks around it meet those of the filter and double up.
    EXPECT_EQ(out.sql,
              QStringLiteral("select a from t where x > ?  and c = ? and d = ?  union select a from u where "
                             "'$filtro?' = b  and c = ? and d = ? "));
    // One value of the template and two for each of the two markers: 7, C, D, C, D.
    ASSERT_EQ(out.params.size(), 5u);
    EXPECT_EQ(out.params[0].toInt(), 7);
    EXPECT_EQ(out.params[1].toString(), QStringLiteral("C"));
    EXPECT_EQ(out.params[3].toString(), QStringLiteral("C"));
    EXPECT_EQ(out.params[4].toString(), QStringLiteral("D"));
}

// The mode turns to descending only when the clicked column is exactly the current sort text and
// the mode is ascending; otherwise the click ascends.
TEST(LookupQuery, SortCycleOfAHeaderClick) {
    struct Case {
        const char* order;
        const char* mode;
        const char* column;
        const char* next;
    } cases[] = {
        {" ragsociale ", " ASC ", "RAGSOCIALE", " ASC "}, // initial sort text differs: first click ascends
        {"RAGSOCIALE", " ASC ", "RAGSOCIALE", " DESC "},  {"RAGSOCIALE", " DESC ", "RAGSOCIALE", " ASC "},
        {"RAGSOCIALE", "", "RAGSOCIALE", " ASC "},        {"RAGSOCIALE", " DESC ", "PARTITA_IVA", " ASC "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSortMode(QString::fromLatin1(c.order), QString::fromLatin1(c.mode),
                               QString::fromLatin1(c.column)),
                  QString::fromLatin1(c.next))
            << c.order << "|" << c.mode << "|" << c.column;
}

TEST(LookupQuery, ListQueryCountsPlainListsAndOrdersUnionsByPosition) {
    const db::SqlFragment plain{QStringLiteral(" select a, fromage from t where 1=1 "), {}};
    LookupListQuery q = BuildLookupListQuery(plain, {}, QStringLiteral(" a "), QStringLiteral(" DESC "));
    // The count wraps the list whole, whatever words its select list holds.
    EXPECT_EQ(q.count.sql, QStringLiteral("select count(*) from ( select a, fromage from t where 1=1 ) zc"));
    // Column and mode go in with the blanks they arrive with, hence the uneven spacing.
    EXPECT_TRUE(q.select.sql.endsWith(QStringLiteral(" order by  a   DESC  ")));

    const db::SqlFragment grouped{QStringLiteral("select a, count(*) from t group by a"), {}};
    // A grouped list gets no count query, so a caller has to cope with an empty one.
    EXPECT_TRUE(BuildLookupListQuery(grouped, {}, QString(), QString()).count.isEmpty());

    const db::SqlFragment uni{QStringLiteral("select a, b from t union select a, b from u"), {}};
    // The sort column is looked up in the names given last, ignoring blanks and case: " b "
    // matches B, the second, and becomes 2.
    q = BuildLookupListQuery(uni, {}, QStringLiteral(" b "), QStringLiteral(" ASC "),
                             {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_TRUE(q.count.isEmpty());
    EXPECT_TRUE(q.select.sql.endsWith(QStringLiteral(" order by  2   ASC  ")));

    // A grid filter applies to the whole union, its values bound.
    GridFilter f;
    // The condition names its column by an index from 0, so 1 is B, the text column.
    f.conditions.push_back({1, FilterOp::BeginsWith, QStringLiteral("o'b")});
    const db::SqlFragment cond = LookupFilterConditions(
        f, {{QStringLiteral("A"), ColFormat::Integer}, {QStringLiteral("B"), ColFormat::Text}});
    q = BuildLookupListQuery(uni, cond, QString(), QString());
    EXPECT_TRUE(q.select.sql.startsWith(
        QStringLiteral("select * from (select a, b from t union select a, b from u) zq")));
    // The typed text must not reach the SQL in either case, as the bound value is upper-cased.
    EXPECT_FALSE(q.select.sql.contains(QStringLiteral("o'b"), Qt::CaseInsensitive));
    ASSERT_EQ(q.select.params.size(), 1u);
    EXPECT_EQ(q.select.params[0].toString(), QStringLiteral("O'B"));
}

// Below the limit the chunk is the whole count, from 5000 on it is 2000, and an empty list still
// gives 1 rather than a chunk of zero.
TEST(LookupQuery, FetchAllBelowFiveThousandRows) {
    EXPECT_EQ(LookupFetchChunk(4999), 4999);
    EXPECT_EQ(LookupFetchChunk(5000), 2000);
    EXPECT_EQ(LookupFetchChunk(0), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
