/*
 * Exercises the rows that link a generic article to its specific ones, against a test database.
 * Each test starts from one article with MOVIMENTA 'G' and two with 'A', builds rows in memory and
 * passes them to the insert, update, read and delete functions. Those that write return a text:
 * empty means done, anything else is the error. Generic, specific, priority and end of validity
 * together address a row.
 */
#include "articles/GenericArticles.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class GenericArticlesTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        tdb->exec(QStringLiteral(
            "insert into FART2 (CODART, DESCART, MOVIMENTA) values ('GEN', 'VITE GENERICA', 'G')"));
        tdb->exec(
            QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA) values ('S1', 'VITE A', 'A')"));
        tdb->exec(
            QStringLiteral("insert into FART2 (CODART, DESCART, MOVIMENTA) values ('S2', 'VITE B', 'A')"));
    }
    // Everything not given here keeps the value NewSpecificRow put in it. Equal arguments give
    // equal key fields, so a stored row can be named again by rebuilding it.
    GenericSpecificRow row(const char* specific, int priority, QDate validTo = OpenEndedValidity()) const {
        GenericSpecificRow r = NewSpecificRow(QStringLiteral("GEN"));
        r.GS_SPECIFICO = QString::fromLatin1(specific);
        r.GS_PRIORITA = priority;
        r.GS_DATA_FIN_VAL = validTo;
        return r;
    }
    static GenericSpecificKey key(const GenericSpecificRow& r) {
        return {r.GS_GENERICO, r.GS_SPECIFICO, r.GS_PRIORITA, r.GS_DATA_FIN_VAL};
    }
};

TEST_F(GenericArticlesTest, ANewRowAndTheCardsChecks) {
    // The clock is fixed before the row is built, because its first day of validity is taken from
    // it.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    const GenericSpecificRow r = NewSpecificRow(QStringLiteral("GEN"));
    EXPECT_EQ(r.GS_RIFE, QStringLiteral("GENRIFGEN"));
    EXPECT_EQ(r.GS_PRIORITA, 0);
    EXPECT_EQ(r.GS_DATA_INI_VAL, QDate(2024, 3, 5));
    EXPECT_EQ(r.GS_DATA_FIN_VAL, QDate(4999, 12, 31));
    EXPECT_EQ(r.GS_OPERATORE, QStringLiteral("USER"));
    EXPECT_EQ(r.GS_DITTA, 1);

    EXPECT_FALSE(ParsePriority(QStringLiteral("1.5")));
    EXPECT_FALSE(ParsePriority(QStringLiteral("a")));
    EXPECT_EQ(ParsePriority(QStringLiteral("-3")), -3);

    GenericSpecificRow same = r;
    // An interval of one day, 5 March to 5 March, is accepted; the start then moves to 6 March and
    // is refused.
    same.GS_DATA_FIN_VAL = same.GS_DATA_INI_VAL;
    EXPECT_FALSE(CheckSpecific(same));
    same.GS_DATA_INI_VAL = same.GS_DATA_FIN_VAL.addDays(1);
    const auto refused = CheckSpecific(same);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->field, SpecificField::ValidFrom);
    EXPECT_EQ(refused->message,
              QStringLiteral("Intervallo Validita' Codice Specifico NON CORRETTO : Data Ini > Data Fine"));
}

TEST_F(GenericArticlesTest, RowsDifferingInPriorityLiveSideBySideAndGoOneByOne) {
    EXPECT_EQ(InsertSpecific(*dm, row("S1", 1)), QString());
    EXPECT_EQ(InsertSpecific(*dm, row("S1", 2)), QString());
    // All four key values repeat those of the row before, so the insert fails and the count stays
    // at 2.
    EXPECT_TRUE(
        InsertSpecific(*dm, row("S1", 2)).startsWith(QStringLiteral("Errore Inserimento/Modifica :")));
    EXPECT_EQ(CountSpecifici(*dm, QStringLiteral("GEN")), 2);

    // Priority belongs to the key, so this update moves the row from priority 2 to 5 and the old
    // key no longer finds anything.
    GenericSpecificRow moved = row("S1", 5);
    EXPECT_EQ(UpdateSpecific(*dm, key(row("S1", 2)), moved), QString());
    ASSERT_TRUE(ReadSpecific(*dm, key(moved)));
    EXPECT_FALSE(ReadSpecific(*dm, key(row("S1", 2))));
    EXPECT_TRUE(UpdateSpecific(*dm, key(row("S1", 2)), moved)
                    .startsWith(QStringLiteral("Errore Inserimento/Modifica :")));

    // The row deleted is the one chosen, not every row of its specific and end of validity.
    EXPECT_EQ(DeleteSpecific(*dm, key(row("S1", 1))), QString());
    EXPECT_EQ(CountSpecifici(*dm, QStringLiteral("GEN")), 1);
    EXPECT_TRUE(HasSpecifici(*dm, QStringLiteral("GEN")));
}

TEST_F(GenericArticlesTest, TheLastSpecificOfAGenericInABillCannotGo) {
    ASSERT_EQ(InsertSpecific(*dm, row("S1", 1)), QString());
    EXPECT_TRUE(CanDeleteSpecific(*dm, key(row("S1", 1)))); // not in any bill yet
    tdb->exec(
        QStringLiteral("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                       "('PRODOTTO', 'GEN', 1)"));
    // GEN is now a component in DISBASE, so its only specific must stay. Adding S2 frees S1, and
    // once S1 is gone S2 is the one held.
    EXPECT_FALSE(CanDeleteSpecific(*dm, key(row("S1", 1))));
    ASSERT_EQ(InsertSpecific(*dm, row("S2", 2)), QString());
    EXPECT_TRUE(CanDeleteSpecific(*dm, key(row("S1", 1))));
    ASSERT_EQ(DeleteSpecific(*dm, key(row("S1", 1))), QString());
    EXPECT_FALSE(CanDeleteSpecific(*dm, key(row("S2", 2))));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
