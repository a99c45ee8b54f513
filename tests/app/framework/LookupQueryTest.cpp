#include "support/TestDatabase.h"

#include "app/framework/LookupSql.h"
#include "app/framework/LookupQuery.h"

namespace quarvo::test {
namespace {

TEST(ZoomQuery, MarkerRepeatsItsParametersAtEveryOccurrenceInTextOrder) {
    // A union carries the filter in each of its selects; the template's own "?" keeps its place.
    SqlPart text{QStringLiteral("select a from t where x > ? $FILTRO union select a from u where '$filtro?' = b $Filtro"),
                 {7}};
    SqlPart filter{QStringLiteral(" and c = ? and d = ? "), {QStringLiteral("C"), QStringLiteral("D")}};
    const SqlPart out = ReplaceMarkerBound(text, QStringLiteral("$FILTRO"), filter);
    EXPECT_EQ(out.sql, QStringLiteral("select a from t where x > ?  and c = ? and d = ?  union select a from u where "
                                      "'$filtro?' = b  and c = ? and d = ? "));
    ASSERT_EQ(out.params.size(), 5u);
    EXPECT_EQ(out.params[0].toInt(), 7);
    EXPECT_EQ(out.params[1].toString(), QStringLiteral("C"));
    EXPECT_EQ(out.params[3].toString(), QStringLiteral("C"));
    EXPECT_EQ(out.params[4].toString(), QStringLiteral("D"));
}

TEST(ZoomQuery, SortCycleOfAHeaderClick) {
    struct Case {
        const char* order;
        const char* mode;
        const char* column;
        const char* next;
    } cases[] = {
        {" ragsociale ", " ASC ", "RAGSOCIALE", " ASC "},  // initial sort text differs: first click ascends
        {"RAGSOCIALE", " ASC ", "RAGSOCIALE", " DESC "},
        {"RAGSOCIALE", " DESC ", "RAGSOCIALE", " ASC "},
        {"RAGSOCIALE", "", "RAGSOCIALE", " ASC "},
        {"RAGSOCIALE", " DESC ", "PARTITA_IVA", " ASC "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSortMode(QString::fromLatin1(c.order), QString::fromLatin1(c.mode), QString::fromLatin1(c.column)),
                  QString::fromLatin1(c.next))
            << c.order << "|" << c.mode << "|" << c.column;
}

TEST(ZoomQuery, ListQueryCountsPlainListsAndOrdersUnionsByPosition) {
    const SqlPart plain{QStringLiteral(" select a, fromage from t where 1=1 "), {}};
    ZoomListQuery q = BuildZoomListQuery(plain, {}, QStringLiteral(" a "), QStringLiteral(" DESC "));
    // The count wraps the list whole, whatever words its select list holds.
    EXPECT_EQ(q.count.sql, QStringLiteral("select count(*) from ( select a, fromage from t where 1=1 ) zc"));
    EXPECT_TRUE(q.select.sql.endsWith(QStringLiteral(" order by  a   DESC  ")));

    const SqlPart grouped{QStringLiteral("select a, count(*) from t group by a"), {}};
    EXPECT_TRUE(BuildZoomListQuery(grouped, {}, QString(), QString()).count.isEmpty());

    const SqlPart uni{QStringLiteral("select a, b from t union select a, b from u"), {}};
    q = BuildZoomListQuery(uni, {}, QStringLiteral(" b "), QStringLiteral(" ASC "),
                           {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_TRUE(q.count.isEmpty());
    EXPECT_TRUE(q.select.sql.endsWith(QStringLiteral(" order by  2   ASC  ")));

    // A grid filter applies to the whole union, its values bound.
    GridFilter f;
    f.conditions.push_back({1, FilterOp::BeginsWith, QStringLiteral("o'b")});
    const SqlPart cond = ZoomFilterConditions(f, {{QStringLiteral("A"), ColFormat::Integer}, {QStringLiteral("B"), ColFormat::Text}});
    q = BuildZoomListQuery(uni, cond, QString(), QString());
    EXPECT_TRUE(q.select.sql.startsWith(QStringLiteral("select * from (select a, b from t union select a, b from u) zq")));
    EXPECT_FALSE(q.select.sql.contains(QStringLiteral("o'b"), Qt::CaseInsensitive));
    ASSERT_EQ(q.select.params.size(), 1u);
    EXPECT_EQ(q.select.params[0].toString(), QStringLiteral("O'B"));
}

TEST(ZoomQuery, FetchAllBelowFiveThousandRows) {
    EXPECT_EQ(ZoomFetchChunk(4999), 4999);
    EXPECT_EQ(ZoomFetchChunk(5000), 2000);
    EXPECT_EQ(ZoomFetchChunk(0), 1);
}

TEST(ZoomQuery, LookupConditions) {
    // The generic-table lookup at 01/01/1900 (or earlier) has no validity condition.
    EXPECT_FALSE(zoomsql::GenericTableFilter(QStringLiteral("T"), {}, QDate(1900, 1, 1)).sql.contains(QStringLiteral("dk_date")));
    EXPECT_FALSE(zoomsql::GenericTableFilter(QStringLiteral("T"), {}, QDate(1890, 1, 1)).sql.contains(QStringLiteral("dk_date")));
    const SqlPart dated = zoomsql::GenericTableFilter(QStringLiteral("T"), {}, QDate(2024, 5, 1));
    EXPECT_TRUE(dated.sql.contains(QStringLiteral("dk_date1 <= ?")));
    EXPECT_EQ(dated.params.size(), 3u);
    // A blank parameter adds nothing.
    EXPECT_TRUE(zoomsql::FcdgmFilter(QStringLiteral("00"), QStringLiteral("  "), QString(), QString()).params.size() == 1);
    EXPECT_EQ(zoomsql::FctciCaption(false, Decimal::fromString(QStringLiteral("22.0000"))),
              QStringLiteral("CODICI IVA PER ALIQUOTA AL [22]"));
    EXPECT_TRUE(zoomsql::FctciFilter(false, Decimal(0)).sql.contains(QStringLiteral("'ES'")));
    EXPECT_TRUE(zoomsql::FctciFilter(false, Decimal(22)).sql.contains(QStringLiteral("'AL'")));
    EXPECT_TRUE(zoomsql::FctciFilter(true, Decimal(22)).isEmpty());
    EXPECT_TRUE(zoomsql::FctanRead(QStringLiteral("X")).isEmpty());
}

} // namespace
} // namespace quarvo::test
