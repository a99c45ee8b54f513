// The base settings row (FSTAT): read, written back, inserted when missing.
#include "app/shell/BaseSettings.h"
#include "app/data/DataModule.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class BaseSettingsTest : public DataModuleTest {};

TEST_F(BaseSettingsTest, ViewAndModifyTheOneRowKeepingOtherColumns) {
    // Emptying the table first makes the row below the only one, whatever the database started
    // with.
    tdb->exec(QStringLiteral("delete from fstat"));
    tdb->exec(QStringLiteral(
        "insert into fstat (prefisso_bolle, numero_bolle, bolcodqta0, bolcodqta9, anno_corrente) "
        "values ('B', 12, 'Z', 'Q', '2023')"));
    BaseSettingsValues v;
    bool exists = false;
    QString err;
    ASSERT_TRUE(ReadBaseSettings(*dm, v, exists, err)) << err.toStdString();
    EXPECT_TRUE(exists);
    EXPECT_EQ(v.codQta[0], QStringLiteral("Z"));
    EXPECT_EQ(v.codQta[9], QStringLiteral("Q"));
    // The insert leaves this column null, and it reads as an empty text.
    EXPECT_EQ(v.codQta[5], QString());
    EXPECT_EQ(v.annoCorrente, QStringLiteral("2023"));

    v.codQta[5] = QStringLiteral("K");
    v.annoCorrente = QStringLiteral("2024");
    v.annoPosizionamento = QStringLiteral("2022");
    EXPECT_EQ(WriteBaseSettings(*dm, v), QString());
    // The write must finish its own transaction and leave none open on the data module.
    EXPECT_FALSE(dm->InTransaction());
    const auto rows = tdb->query(QStringLiteral("select * from fstat"));
    // Still one row, so the write changed the existing row and did not add a second.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text("BOLCODQTA5"), QStringLiteral("K"));
    EXPECT_EQ(rows[0].text("BOLCODQTA0"), QStringLiteral("Z"));
    EXPECT_EQ(rows[0].text("ANNO_CORRENTE"), QStringLiteral("2024"));
    EXPECT_EQ(rows[0].text("ANNO_POSIZIONAMENTO"), QStringLiteral("2022"));
    // The prefix and the number were set by the insert and not through v. They must survive the
    // write.
    EXPECT_EQ(rows[0].text("PREFISSO_BOLLE"), QStringLiteral("B"));
    EXPECT_EQ(rows[0].integer("NUMERO_BOLLE"), 12);

    // Too long for the column: refused whole.
    v.annoCorrente = QStringLiteral("20245");
    // A refusal comes back as a non-empty message, and the year stored before stays in place.
    EXPECT_FALSE(WriteBaseSettings(*dm, v).isEmpty());
    EXPECT_EQ(tdb->query(QStringLiteral("select anno_corrente from fstat")).front().text("ANNO_CORRENTE"),
              QStringLiteral("2024"));
}

TEST_F(BaseSettingsTest, EmptyTableReadsEmptyAndModifyAddsTheRow) {
    tdb->exec(QStringLiteral("delete from fstat"));
    BaseSettingsValues v;
    // Starts as true so that the false expected below has to come from the read. An empty table
    // still counts as a successful read.
    bool exists = true;
    QString err;
    ASSERT_TRUE(ReadBaseSettings(*dm, v, exists, err));
    EXPECT_FALSE(exists);
    v.annoCorrente = QStringLiteral("2025");
    // The same call that updates an existing row inserts one when the table is empty.
    EXPECT_EQ(WriteBaseSettings(*dm, v), QString());
    ASSERT_TRUE(ReadBaseSettings(*dm, v, exists, err));
    EXPECT_TRUE(exists);
    EXPECT_EQ(v.annoCorrente, QStringLiteral("2025"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
