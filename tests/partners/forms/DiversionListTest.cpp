/*
 * Takes a diversion rule through its whole life: it is added on a card, a wider rule that overlaps
 * it is refused, and it is deleted again. Confirming the first card brings up another, so the
 * handlers nest three deep (list, first card, second card), each registered before the click that
 * opens its form. The grid is read while the list is open, so the handler copies what it sees into
 * locals, and these are checked after BrowseDirottamenti returns.
 */
#include "partners/forms/DiversionList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "partners/forms/DiversionCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class DiversionListTest : public test::DataModuleTest {};

void type(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(text));
}

TEST_F(DiversionListTest, AddsRulesRefusesAnOverlapAndDeletes) {
    QStringList shownRow;
    // Starts at -1 so that a final 0 can come only from the grid read after the delete.
    int rowsAfterDelete = -1;
    whenModal<DiversionList>([&](DiversionList* list) {
        whenModal<DiversionCard>([](DiversionCard* card) {
            // The first day is not typed; the row read later shows 1 there, the value the card
            // opens with.
            type(card, "lastDayEdit", "31");
            type(card, "firstMonthEdit", "8");
            type(card, "lastMonthEdit", "8");
            type(card, "substituteDayEdit", "10");
            type(card, "substituteMonthEdit", "9");
            // The second card: a stretch that encloses the first one is refused; then left.
            whenModal<DiversionCard>([](DiversionCard* again) {
                // 1 July to 30 September has neither end inside 1 to 31 August, so looking only
                // for a new end within the stored range would miss the clash; the stored ends must
                // be tested against the new range too.
                type(again, "firstMonthEdit", "7");
                type(again, "lastDayEdit", "30");
                type(again, "lastMonthEdit", "9");
                type(again, "substituteDayEdit", "10");
                type(again, "substituteMonthEdit", "10");
                QTest::mouseClick(part<QPushButton>(again, "confirmButton"), Qt::LeftButton);
                EXPECT_EQ(Messages::lastText(),
                          QStringLiteral(" Attenzione ! Esiste già un'altro intervallo che "
                                         "contiene gli estremi inseriti:            [ 1 / 8 ; 31 / 8 ]"));
                EXPECT_TRUE(again->isVisible());
                QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
            });
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(list, "insertButton"), Qt::LeftButton);
        auto* grid = part<DataGrid>(list, "browseGrid");
        ASSERT_EQ(grid->visibleRowCount(), 1);
        for (int c = 0; c < 7; ++c)
            shownRow << grid->model()->text(0, c).trimmed();
        // Set before the click, since the delete asks its question while the click is still being
        // handled.
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::mouseClick(part<QPushButton>(list, "deleteButton"), Qt::LeftButton);
        rowsAfterDelete = grid->visibleRowCount();
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    BrowseDirottamenti();
    EXPECT_EQ(shownRow, (QStringList{QStringLiteral("1"), QStringLiteral("AGOSTO"), QStringLiteral("31"),
                                     QStringLiteral("AGOSTO"), QStringLiteral("10"),
                                     QStringLiteral("SETTEMBRE"), QStringLiteral("0")}));
    EXPECT_EQ(rowsAfterDelete, 0);
    EXPECT_TRUE(tdb->query(QStringLiteral("select * from FDIROSCAD")).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
