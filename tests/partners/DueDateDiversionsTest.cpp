/*
 * Tests the rules in FDIROSCAD that move due dates falling within a stretch of the year to a
 * substitute date. One half of the tests looks up dates with MapScadenza against stored rules, the
 * other passes new rules to CheckDiversion, which compares them with those already stored. Rules
 * hold days and months without a year, so the year always comes from the due date plus DS_YY_INC.
 */
#include "partners/DueDateDiversions.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// A text that does not fit the format gives an invalid QDate and no error, so the table entries
// must be real dates.
QDate diversionDay(const char* ddmmyyyy) {
    return QDate::fromString(QString::fromLatin1(ddmmyyyy), QStringLiteral("dd/MM/yyyy"));
}

class DueDateDiversionsTest : public test::DataModuleTest {
protected:
    // The values of a rule read: first day and month, last day and month, substitute day and
    // month, years to add. Written straight to the table without CheckDiversion, so tests can also
    // store overlapping or reversed stretches.
    void rule(const DiversionRule& r) {
        tdb->exec(
            QStringLiteral("insert into FDIROSCAD (DS_DA_GG, DS_DA_MM, DS_A_GG, DS_A_MM, DS_GG_DATA_DIR, "
                           "DS_MM_DATA_DIR, DS_YY_INC) values (?, ?, ?, ?, ?, ?, ?)"),
            {r.DS_DA_GG, r.DS_DA_MM, r.DS_A_GG, r.DS_A_MM, r.DS_GG_DATA_DIR, r.DS_MM_DATA_DIR, r.DS_YY_INC});
    }
};

TEST_F(DueDateDiversionsTest, MapsDatesInsideAStretch) {
    rule({1, 8, 31, 8, 10, 9, 0});
    rule({20, 12, 31, 12, 10, 1, 1}); // end of year to January of the next one
    rule({20, 11, 10, 1, 1, 2, 0});   // first after last: covers nothing
    rule({1, 2, 5, 2, 29, 2, 0});
    rule({1, 3, 5, 3, 15, 9, 1});
    // Both ends of a stretch belong to it: 01/08 and 31/08 are moved, 31/07 and 01/09 are not.
    // 28/12/2005 becomes 10/01 of 2005 + 1. The year is added even when the substitute falls later
    // in the year, as 03/03/2005 going to 15/09/2006 shows.
    struct Case {
        const char* due;
        const char* mapped; // nullptr: no rule applies
    } cases[] = {
        {"15/08/2005", "10/09/2005"}, {"01/08/2005", "10/09/2005"}, {"31/08/2005", "10/09/2005"},
        {"31/07/2005", nullptr},      {"01/09/2005", nullptr},      {"28/12/2005", "10/01/2006"},
        {"25/11/2005", nullptr},      {"03/02/2004", "29/02/2004"}, {"03/03/2005", "15/09/2006"},
    };
    for (const auto& c : cases) {
        const auto mapped = MapScadenza(*dm, diversionDay(c.due));
        if (c.mapped) {
            ASSERT_TRUE(mapped) << c.due;
            EXPECT_EQ(*mapped, diversionDay(c.mapped)) << c.due;
        } else {
            EXPECT_FALSE(mapped) << c.due;
        }
    }
    // Must stay ahead of the next lookup, which shows a message. It proves that a date without a
    // rule is passed over silently.
    EXPECT_TRUE(Messages::shown().empty());
    // 29 February of a common year is no date: shown, and the caller keeps its own.
    EXPECT_FALSE(MapScadenza(*dm, diversionDay("03/02/2005")));
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_TRUE(
        Messages::lastText().startsWith(QStringLiteral(" Errore decodifica Data Sostitutiva Scadenza:")));
}

TEST_F(DueDateDiversionsTest, NarrowestOfOverlappingRulesApplies) {
    rule({1, 8, 31, 8, 10, 9, 0});
    rule({10, 8, 20, 8, 25, 8, 0});
    // 15/08 lies in both stretches, and the one of 11 days wins over the one of 31. 05/08 lies
    // only in the longer one.
    EXPECT_EQ(MapScadenza(*dm, diversionDay("15/08/2005")), diversionDay("25/08/2005"));
    EXPECT_EQ(MapScadenza(*dm, diversionDay("05/08/2005")), diversionDay("10/09/2005"));
}

TEST_F(DueDateDiversionsTest, CardChecksInOrder) {
    using F = DiversionField;
    rule({10, 8, 20, 8, 10, 9, 0});
    // The order is: range of the substitute, first day, last day, first month, last month, then
    // whether each pair is a real date, and last the comparison with stored rules. 30/2 in all
    // three places is therefore reported for the substitute. A wrong substitute month shares the
    // text and focus of the day. Touching a stored stretch at one end already counts as overlap,
    // as 1/8 to 10/8 does with 10/8 to 20/8.
    struct Case {
        DiversionRule r;
        const char* message; // nullptr: accepted
        F focus;
    } cases[] = {
        {{0, 0, 0, 0, 32, 1, 0}, " Giorno Data Scadenza Dirottata Non Corretto ", F::SubstituteDay},
        {{0, 0, 0, 0, 1, 13, 0}, " Giorno Data Scadenza Dirottata Non Corretto ", F::SubstituteDay},
        {{0, 0, 0, 0, 1, 1, 0}, " Giorno Da Data Scadenza Non Corretto ", F::FirstDay},
        {{1, 0, 32, 0, 1, 1, 0}, " Giorno A Data Scadenza Non Corretto ", F::LastDay},
        {{1, 0, 1, 0, 1, 1, 0}, " Mese Da Data Scadenza Non Corretto ", F::FirstMonth},
        {{1, 1, 1, 13, 1, 1, 0}, " Mese a Data Scadenza Non Corretto ", F::LastMonth},
        {{30, 2, 30, 2, 30, 2, 0}, " Giorno/Mese Data Scadenza Dirottata Non Corretti ", F::SubstituteDay},
        {{30, 2, 30, 2, 1, 3, 0}, " Giorno/Mese Da Data Scadenza Non Corretti ", F::FirstDay},
        {{1, 2, 30, 2, 1, 3, 0}, " Giorno/Mese A Data Scadenza Non Corretti ", F::LastDay},
        // Either end inside the stored 10/8-20/8, or the stored stretch wholly inside the new one.
        {{15, 8, 31, 8, 10, 9, 0},
         " Attenzione ! Esiste già un'altro intervallo che contiene gli estremi inseriti:            [ 10 / "
         "8 ; 20 / 8 ]",
         F::FirstDay},
        {{1, 8, 10, 8, 10, 9, 0},
         " Attenzione ! Esiste già un'altro intervallo che contiene gli estremi inseriti:            [ 10 / "
         "8 ; 20 / 8 ]",
         F::FirstDay},
        {{1, 8, 31, 8, 10, 9, 0},
         " Attenzione ! Esiste già un'altro intervallo che contiene gli estremi inseriti:            [ 10 / "
         "8 ; 20 / 8 ]",
         F::FirstDay},
        {{1, 12, 31, 12, 15, 8, 0},
         " Attenzione ! Data gia dirottata ad altra scadenza:[ 10 / 8 ; 20 / 8 ]",
         F::SubstituteDay},
        {{1, 12, 31, 12, 15, 12, 1}, nullptr, F::FirstDay}, // its own stretch may hold the substitute
        {{1, 7, 31, 7, 10, 9, 0}, nullptr, F::FirstDay},
    };
    for (const auto& c : cases) {
        const auto error = CheckDiversion(*dm, c.r);
        if (!c.message) {
            // The streamed text is evaluated only when the expectation fails, so error is
            // dereferenced only when it holds a value.
            EXPECT_FALSE(error) << error->message.toStdString();
            continue;
        }
        ASSERT_TRUE(error) << c.message;
        // The overlap texts contain accented letters, so they are read as UTF-8 and not as
        // Latin-1.
        EXPECT_EQ(error->message, QString::fromUtf8(c.message));
        EXPECT_EQ(error->focus, c.focus) << c.message;
    }
}

// A database of the build before the diversions gains their table at start.
TEST(DueDateDiversionsSchema, EarlierDatabaseGainsTheTable) {
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("drop table FDIROSCAD"));
    tdb.applyMigration(QStringLiteral("0002_due_date_diversions.sql"));
    // Gives no column names, so the migration must create exactly seven columns, in the order that
    // rule() uses.
    tdb.exec(QStringLiteral("insert into FDIROSCAD values (1, 8, 31, 8, 10, 9, 0)"));
    EXPECT_EQ(tdb.query(QStringLiteral("select * from FDIROSCAD")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
