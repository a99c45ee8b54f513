// The table model never fails a view: any value shows as text, and a read that breaks half-way
// is never taken for the whole list.

#include "app/framework/QueryTableModel.h"
#include "app/framework/FilterProxyModel.h"
#include "app/framework/GroupModel.h"
#include "support/TestDatabase.h"

#include <cmath>
#include <limits>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<db::Row> rowsOf(const QString& column, const std::vector<QVariant>& values) {
    auto cols = std::make_shared<const db::Columns>(QStringList{column});
    std::vector<db::Row> rows;
    for (const QVariant& v : values)
        rows.emplace_back(cols, std::vector<QVariant>{v});
    return rows;
}

TEST(QueryTableModelFormat, AnyNumberShowsAsText) {
    struct Case {
        QVariant value;
        ColFormat format;
        int decimals;
        const char* shown;
    } cases[] = {
        // Beyond the exact decimal range: exponent form, never an exception.
        {1e20, ColFormat::Decimal, -1, "1E+20"},
        {-1.5e300, ColFormat::Decimal, 2, "-1.5E+300"},
        {1e20, ColFormat::Integer, -1, "1E+20"},
        // Above the old 9.2e12 limit of six decimals, below the exponent form: every digit.
        {9.3e12, ColFormat::Decimal, 2, "9,300,000,000,000.00"},
        {-9.3e12, ColFormat::Decimal, -1, "-9,300,000,000,000"},
        {123456789012345.6, ColFormat::Decimal, -1, "123,456,789,012,345.6"},
        // Rounded half away from zero from the shortest text of the double.
        {2.675, ColFormat::Decimal, 2, "2.68"},
        {1.005, ColFormat::Decimal, 2, "1.01"},
        {999.995, ColFormat::Decimal, 2, "1,000.00"},
        {-0.5, ColFormat::Decimal, 0, "-1"},
        {5e-7, ColFormat::Decimal, -1, "0.000001"},
        {-1e-7, ColFormat::Decimal, -1, "0"},
        {2.5, ColFormat::Decimal, -1, "2.5"},
        {kNaN, ColFormat::Decimal, 2, "NaN"},
        {kInf, ColFormat::Decimal, -1, "Infinity"},
        {-kInf, ColFormat::Integer, -1, "-Infinity"},
        // A decimal shown with more decimals than it fits at: widened on the text.
        {QVariant::fromValue(Decimal::fromUnits(std::numeric_limits<std::int64_t>::max(), 0)),
         ColFormat::Decimal, 4, "9,223,372,036,854,775,807.0000"},
        {QVariant::fromValue(Decimal::fromUnits(std::numeric_limits<std::int64_t>::min(), 2)),
         ColFormat::Decimal, 1, "-92,233,720,368,547,758.1"},
        {QVariant::fromValue(Decimal::fromString("-0.004")), ColFormat::Decimal, 2, "0.00"},
    };
    for (const Case& c : cases) {
        GridColumn col{QStringLiteral("V"), QString(), 80, c.format, c.decimals};
        EXPECT_EQ(QueryTableModel::formatValue(c.value, col), QString::fromLatin1(c.shown)) << c.shown;
    }
}

class QueryTableModelTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The division fails at the fifth row only.
        tdb->exec("create table TBRK (ID integer not null primary key, NOME varchar(10))");
        tdb->exec("execute block as declare i int = 1; begin while (i <= 10) do begin "
                  "insert into TBRK values (:i, 'R' || :i); i = i + 1; end end");
        dbase = tdb->attach();
    }
    void TearDown() override {
        dbase.reset();
        DbTest::TearDown();
    }
    static constexpr const char* kBreaksAtRow5 = "select ID, NOME, 10 / (ID - 5) as Q from TBRK order by ID";
    std::unique_ptr<db::Database> dbase;
};

TEST_F(QueryTableModelTest, HugeAndOddFloatsPaintAndSortAndGroup) {
    QueryTableModel m;
    m.open(*dbase, "select cast(1e20 as double precision) as BIG, cast(-9.3e12 as double precision) as NEG "
                   "from rdb$database");
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "1E+20");
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), "-9,300,000,000,000");

    m.setRows(rowsOf("D", {3.0, kNaN, 1e20, kNaN, -kInf, 1.0}));
    FilterProxyModel proxy;
    proxy.setTableModel(&m);
    proxy.sort(0);
    QStringList order;
    for (int r = 0; r < proxy.rowCount(); ++r)
        order << proxy.data(proxy.index(r, 0)).toString();
    EXPECT_EQ(order, QStringList({"NaN", "NaN", "-Infinity", "1", "3", "1E+20"}));

    GroupModel groups;
    groups.setSource(&proxy);
    groups.setGroupColumn(0);
    EXPECT_EQ(groups.groupCount(), 5);
    EXPECT_EQ(groups.data(groups.index(0, 0)).toString(), "- D: NaN (2)");
}

TEST_F(QueryTableModelTest, ReadBrokenInALaterChunkKeepsItsCause) {
    QueryTableModel m;
    QStringList failed;
    QObject::connect(&m, &QueryTableModel::readFailed, [&](const QString& e) { failed << e; });
    m.setChunkSize(2);
    m.open(*dbase, kBreaksAtRow5);
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_FALSE(m.readBroken());
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_TRUE(m.allFetched()); // nothing more comes ...
    ASSERT_TRUE(m.readBroken()); // ... but the list is not the whole result
    EXPECT_FALSE(m.lastError().isEmpty());
    EXPECT_EQ(failed, QStringList{m.lastError()});

    // A new run starts clean.
    m.open(*dbase, "select ID from TBRK");
    m.fetchAll();
    EXPECT_EQ(m.rowCount(), 10);
    EXPECT_FALSE(m.readBroken());
}

TEST_F(QueryTableModelTest, ReadBrokenWhileOpeningIsAFailedOpen) {
    QueryTableModel m;
    // In chunks (the break falls in the first one) ...
    EXPECT_FALSE(m.tryOpen(*dbase, kBreaksAtRow5).isEmpty());
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_FALSE(m.isOpen());
    // ... and whole, inside a transaction of the caller.
    auto tx = dbase->begin();
    m.setChunkSize(2);
    EXPECT_THROW(m.open([&] { return QueryConnection{dbase.get(), tx.get()}; }, kBreaksAtRow5), db::DbError);
    EXPECT_EQ(m.rowCount(), 0);
    tx->rollback();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
