/*
 * Small bills of materials are written into a test database, exploded for printing, and the
 * resulting rows compared as short text lines. The fixture's bill starts at ART, and its rows come
 * back through PrepareDistintaPrint, which manages its own transaction. The two-connection test
 * calls CreaDistinta and CreaImplosione directly instead, with transactions it holds open, so that
 * it can look into the scratch tables FDBVA and FDBPR before the commit empties them. The last
 * test checks that a migration supplies those tables to a database that lacks them.
 */
#include "articles/BomPrintData.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/Transaction.h"
#include "app/util/Messages.h"
#include "articles/BomWhereUsed.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the printouts' scratch tables to an older database.
const QString ScratchTablesMigration = QStringLiteral("0021_bom_print_scratch_tables.sql");

// Validity is judged against this fixed day, so the results do not depend on the day the tests
// run.
const QDate PrintDataToday(2026, 6, 15);

using quarvo::test::D;

// COSTOCP is 1 in each row while COSTOIN varies, so a value worked out from the wrong cost column
// shows up in the expected numbers.
void article(const test::TestDatabase& tdb, const char* code, const char* costIn = "0",
             const char* umTec = "NR", const char* umAcq = "NR", const char* conversion = "1") {
    tdb.exec(QStringLiteral("insert into FART2 (CODART, DESCART, COSTOIN, COSTOCP, UMTEC, UMACQ, CNVACQTEC) "
                            "values (?, ?, ?, 1, ?, ?, ?)"),
             {QString::fromLatin1(code), QStringLiteral("DESC ") + QString::fromLatin1(code),
              QVariant::fromValue(D(costIn)), QString::fromLatin1(umTec), QString::fromLatin1(umAcq),
              QVariant::fromValue(D(conversion))});
}

// By default a line ends in 4999, which keeps it valid on the print date; a test passes an earlier
// end to make it expired.
void line(const test::TestDatabase& tdb, const char* parent, const char* component, const char* quantity,
          int sequence, QDate to = QDate(4999, 1, 1)) {
    tdb.exec(QStringLiteral(
                 "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_SEQUENZA, DB_QTA_UTILIZZO, "
                 "DB_DATA_INI_VAL, DB_DATA_FIN_VAL) values (?, ?, ?, ?, ?, ?)"),
             {QString::fromLatin1(parent), QString::fromLatin1(component), sequence,
              QVariant::fromValue(D(quantity)), QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
              QDateTime(to, QTime(0, 0))});
}

// "progre level-mark component tec-qty acq-qty value"
QStringList shown(const std::vector<BomPrintRow>& rows) {
    // Decimals are normalized before they are turned into text, so trailing zeros of the stored
    // scale cannot make equal quantities compare as different.
    QStringList out;
    for (const BomPrintRow& r : rows)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(r.DBP_PROGRE)
                   .arg(LevelMark(r.DBP_LIV), r.DBP_COMPONENTE, r.DBP_QTATEC.normalized().toString(),
                        r.DBP_QTAACQ.normalized().toString(), r.DBP_VALORESTD.normalized().toString());
    return out;
}

class BomPrintDataTest : public test::DataModuleTest {
protected:
    // The base SetUp has to run first, because the helpers write through its tdb.
    void SetUp() override {
        test::DataModuleTest::SetUp();
        article(*tdb, "ART");
        article(*tdb, "A", "1.5");
        article(*tdb, "B", "10");
        article(*tdb, "C", "4", "KG", "G", "1000");
        line(*tdb, "ART", "A", "2", 1);
        line(*tdb, "ART", "B", "1", 2);
        line(*tdb, "A", "C", "3", 1);
        // This line ended on 2026-06-10, five days before the print date, and OLD has no article
        // row. It is therefore missing from normal prints and has no description in a complete
        // one.
        line(*tdb, "ART", "OLD", "5", 3, PrintDataToday.addDays(-5));
        Messages::clear();
    }
    // A failed preparation is reported here and turned into an empty list. The last option asks
    // for a valued print.
    std::vector<BomPrintRow> rows(bool firstLevelOnly, bool complete = false) {
        const auto r = PrepareDistintaPrint(*dm, QStringLiteral("ART"),
                                            {{PrintDataToday, complete}, firstLevelOnly, true});
        EXPECT_TRUE(r);
        return r ? *r : std::vector<BomPrintRow>{};
    }
};

TEST_F(BomPrintDataTest, TheBillIsExplodedDepthFirstWithQuantitiesMultipliedDown) {
    const auto all = rows(false);
    // C: technical 6 KG, purchased in G at 1000 a KG, valued at its COSTOIN per purchase unit.
    EXPECT_EQ(shown(all), (QStringList{"1 1.... A 2 2 3", "2 .2... C 6 6000 24000", "3 1.... B 1 1 10"}));
    // The level is kept as text padded to two characters, and that padded form is what LevelMark
    // receives.
    EXPECT_EQ(all[0].DBP_LIV, QStringLiteral(" 1"));
    EXPECT_EQ(all[1].DBP_DESCRI, QStringLiteral("DESC C"));
    EXPECT_EQ(all[1].DBP_UMACQ, QStringLiteral("G"));
    // Only first-level values are added: 2 x 1.5 for A plus 1 x 10 for B gives 13. The 24000 of C
    // lies below A and is left out.
    EXPECT_EQ(DistintaTotal(all), D("13"));
    EXPECT_EQ(shown(rows(true)), (QStringList{"1 1.... A 2 2 3", "2 1.... B 1 1 10"}));
    // With the complete option the expired line comes back, so the first level holds A, B and OLD.
    // OLD is last by its sequence 3.
    EXPECT_EQ(rows(true, true).size(), 3u);
    EXPECT_EQ(rows(true, true).back().DBP_DESCRI, QString());
}

TEST(BomLevelMarkTest, MarksOfTheLevels) {
    // Up to level 5 the digit moves one place to the right among dots. From there on four dots
    // stay in front of the number, so level 12 makes the mark six characters long.
    const char* const marks[][2] = {{" 1", "1...."}, {" 2", ".2..."}, {" 3", "..3.."}, {" 4", "...4."},
                                    {" 5", "....5"}, {" 6", "....6"}, {"12", "....12"}};
    for (const auto& m : marks)
        EXPECT_EQ(LevelMark(QString::fromLatin1(m[0])), QString::fromLatin1(m[1])) << m[0];
}

TEST_F(BomPrintDataTest, TwoConnectionsPrintingAtOnceEachSeeTheirOwnRows) {
    // B now has a component too, so ART explodes to four rows: A, C, B and C again. Exploding B
    // alone gives 7 KG of C, that is 7000 G, worth 28000 at 4 each.
    line(*tdb, "B", "C", "7", 1);
    auto first = tdb->attach();
    auto second = tdb->attach();
    auto firstTx = first->begin();
    auto secondTx = second->begin();
    const BomPrintOptions options{{PrintDataToday, false}, false, true};
    const BomExplosion art = CreaDistinta(*first, *firstTx, QStringLiteral("ART"), options);
    const BomExplosion b = CreaDistinta(*second, *secondTx, QStringLiteral("B"), options);
    EXPECT_EQ(art.rows.size(), 4u);
    EXPECT_EQ(shown(b.rows), QStringList{"1 1.... C 7 7000 28000"});
    // Each connection still reads its own rows after the other one wrote.
    EXPECT_EQ(first->query(*firstTx, QStringLiteral("select 1 from FDBVA")).size(), 4u);
    EXPECT_EQ(second->query(*secondTx, QStringLiteral("select 1 from FDBVA")).size(), 1u);
    const QStringList used = CreaImplosione(*first, *firstTx, QStringLiteral("C"));
    // ART is a component of nothing, so its list is empty, while C has the two direct parents A
    // and B. The first connection must still count its own two rows after this call.
    EXPECT_EQ(CreaImplosione(*second, *secondTx, QStringLiteral("ART")), QStringList());
    EXPECT_EQ(used.size(), 2);
    EXPECT_EQ(first->query(*firstTx, QStringLiteral("select 1 from FDBPR")).size(), 2u);
    firstTx->commit();
    secondTx->commit();
    // The rows go with the transaction.
    auto again = first->begin();
    EXPECT_TRUE(first->query(*again, QStringLiteral("select 1 from FDBVA")).empty());
    again->commit();
}

TEST_F(BomPrintDataTest, ACyclicBillOfOlderDataIsPrintedOnceAndSaid) {
    // C now contains A, which already contains C, so the bill loops below ART.
    line(*tdb, "C", "A", "1", 1);
    const auto all = rows(false);
    // Four rows are the three of the plain bill plus one, so the explosion stops soon after
    // meeting the loop and still returns a printable result.
    EXPECT_EQ(shown(all).size(), 4);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Distinta di:ART Ciclica per:A"));
}

TEST(BomPrintUpgrade, AnOlderDatabaseGetsTheScratchTables) {
    test::TestDatabase tdb;
    // A new test database already has both tables, so they are dropped first to put it in the
    // state the migration expects.
    tdb.exec(QStringLiteral("DROP TABLE FDBVA"));
    tdb.exec(QStringLiteral("DROP TABLE FDBPR"));
    tdb.applyMigration(ScratchTablesMigration);
    auto db = tdb.attach();
    auto tx = db->begin();
    db->run(*tx, QStringLiteral("insert into FDBPR (DBR_PROGRE, DESCRI) values (1, 'X')"));
    EXPECT_EQ(db->query(*tx, QStringLiteral("select 1 from FDBPR")).size(), 1u);
    tx->commit();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
