// A firm's first day, as an operator walks it through the program's windows on a database the
// program has just made: the firm's data, a payment term, a customer who pays by it, an article
// with its price typed, a delivery note of two lines, and the deferred invoice that takes that
// note over. Every row comes from what the operator typed; the prints are read back as text.
#include "FirstRoad.h"

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using FirstDayRoad = FirstRoadTest;

TEST_F(FirstDayRoad, AFirmsFirstDeliveryNoteAndItsInvoiceThroughTheWindows) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(walkFirstDay());
    stopProgram();

    // 7. The program started again finds everything where it was left.
    ASSERT_NO_FATAL_FAILURE(startProgram());
    EXPECT_EQ(rows("select * from FPAGA where C_PAGAMENTO = 'R30'").size(), 1u);
    EXPECT_EQ(rows("select * from FANAC where C_CLIFOR = 'C001'").size(), 1u);
    EXPECT_EQ(rows("select * from FART2 where CODART = 'VITE-M6'").size(), 1u);
    EXPECT_EQ(rows("select * from FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'").size(), 1u);
    EXPECT_EQ(rows("select * from FSCAD").size(), 1u);
    ASSERT_NO_FATAL_FAILURE(expectFirstDayInstalment());
    EXPECT_EQ(rows("select * from FDETS where TIPO = 'DDT'").size(), 2u);
    const auto again = rows("select TOT_DOCUMENTO from FTESS where TIPO = 'FTD'");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].decimal(L("TOT_DOCUMENTO")), Decimal::fromString(L("76.25")));
    stopProgram();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
