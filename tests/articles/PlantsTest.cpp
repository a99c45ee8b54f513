/*
 * Follows one plant record through its whole life: built, checked, inserted, changed, read back
 * and deleted. CheckPlant gives a text only when it refuses the record, while the writing
 * functions return an empty string on success.
 */
#include "articles/Plants.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class PlantsTest : public test::DataModuleTest {};

TEST_F(PlantsTest, NewPlantIsCheckedWrittenAndFoundByItsCode) {
    const QDateTime now(QDate(2024, 5, 6), QTime(8, 30));
    records::TSTABIRecord plant = NewPlant(now);
    // A new plant has no code yet, which is what the check refuses.
    EXPECT_EQ(CheckPlant(plant), QStringLiteral(" Codice.Stab. errato !"));
    plant.SB_STABILIMENTO = QStringLiteral("NORD");
    plant.SB_DESCRI_STAB = QStringLiteral("STABILIMENTO NORD");
    plant.SB_FLAG2 = Decimal(2);
    EXPECT_FALSE(CheckPlant(plant));
    ASSERT_EQ(InsertPlant(*dm, plant), QString());
    EXPECT_TRUE(InsertPlant(*dm, plant).startsWith(QStringLiteral("Err:")));

    plant.SB_DESCRI_STAB = QStringLiteral("SEDE DI NORD");
    ASSERT_EQ(UpdatePlant(*dm, plant), QString());
    const auto read = GetStabilimento(*dm, QStringLiteral("NORD"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->SB_DESCRI_STAB.trimmed(), QStringLiteral("SEDE DI NORD"));
    EXPECT_EQ(read->SB_FLAG2, Decimal(2));
    EXPECT_EQ(read->SB_DITTA, 1);
    // The moment given to NewPlant comes back unchanged after both the insert and the update.
    EXPECT_EQ(read->SB_DATA_INS, now);
    EXPECT_EQ(read->SB_OPERATORE.trimmed(), QStringLiteral("USER"));

    ASSERT_EQ(DeletePlant(*dm, QStringLiteral("NORD")), QString());
    EXPECT_FALSE(GetStabilimento(*dm, QStringLiteral("NORD")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
