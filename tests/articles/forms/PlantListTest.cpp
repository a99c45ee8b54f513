/*
 * Drives the plant list and its card with simulated keys and clicks against a database seeded with
 * three plants. Each test first queues a callback with whenModal and then calls BrowseStabilimenti
 * or SelectStabilimento, which blocks on the modal list while the callback works on it. Cards
 * opened from the list are handled by a nested callback, queued just before the key that opens
 * them. The callback has to close the list itself, or the blocking call would not return. Outcomes
 * are checked on the list's current record while it is open, then on the STABI table or the
 * returned plant.
 */
#include "articles/forms/PlantList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "articles/forms/PlantCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class PlantListTest : public test::DataModuleTest {
protected:
    // The values are picked for the tests below: two plants share the store M1, so a filter on it
    // keeps two rows, and the SB_FLAG2 numbers 12, 0 and 3 all differ. The number is bound as an
    // integer, not as text.
    void SetUp() override {
        DataModuleTest::SetUp();
        const char* plants[][4] = {{"NORD", "Secondo", "M1", "12"},
                                   {"SEDE", "PRINCIPALE", "GF-CMP", "0"},
                                   {"SUD", "TERZO", "M1", "3"}};
        for (const auto& p : plants)
            tdb->exec(QStringLiteral(
                          "insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB, SB_MAGA_DEFAULT, SB_FLAG2) "
                          "values (?, ?, ?, ?)"),
                      {QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), QString::fromLatin1(p[2]),
                       QString::fromLatin1(p[3]).toInt()});
    }
    // Counts the rows in the table itself, so filters or a stale list do not affect the result.
    int plants() const { return static_cast<int>(tdb->query(QStringLiteral("select * from STABI")).size()); }
};

// Sends real key events instead of setting the text, so the field treats it as user input.
// Selecting everything and pressing Delete first empties the old content; otherwise the new text
// would be added to it.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Gives an empty string when the list has no current record, so a comparison fails cleanly instead
// of dereferencing null. The value is trimmed because a stored code may come back padded with
// blanks.
QString current(RecordListForm* list, const char* column = "SB_STABILIMENTO") {
    const db::Row* row = list->currentRecord();
    return row ? row->text(QLatin1String(column)).trimmed() : QString();
}

// Takes the logical column and asks the header where that section is now, so the click still lands
// on the right title after columns have been moved. The 5 pixels put it just inside the section's
// left edge.
void clickTitle(RecordListForm* list, int column) {
    QHeaderView* h = list->grid()->view()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, 5));
}

// The focused column decides which field findValue searches and which field the equal and
// different filters compare, so call this before either of them.
void focusColumn(RecordListForm* list, const char* column) {
    list->grid()->setFocusedColumn(list->grid()->model()->columnIndex(QLatin1String(column)));
}

TEST_F(PlantListTest, NewPlantNeedsACodeAndTheListStandsOnIt) {
    whenModal<PlantList>([&](PlantList* list) {
        whenModal<PlantCard>([](PlantCard* card) {
            // With the code still empty F9 must not close the card; it only leaves the message,
            // and typing goes on in the same card.
            QTest::keyClick(part<QLineEdit>(card, "codeEdit"), Qt::Key_F9);
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(Messages::lastText(), QStringLiteral(" Codice.Stab. errato !"));
            type(card, "codeEdit", QStringLiteral("est"));
            type(card, "descriptionEdit", QStringLiteral("stabilimento est"));
            QTest::keyClick(part<QLineEdit>(card, "descriptionEdit"), Qt::Key_F9);
        });
        // The key press returns only after the card has been closed, so the next line already sees
        // the list standing on the new plant. The code was typed as "est" and comes back as "EST".
        QTest::keyClick(list->grid()->view(), Qt::Key_Insert);
        EXPECT_EQ(current(list), QStringLiteral("EST"));
        // Leaving a new plant with "&Esci" writes nothing.
        whenModal<PlantCard>([](PlantCard* card) {
            type(card, "codeEdit", QStringLiteral("OVEST"));
            QTest::mouseClick(part<QPushButton>(card, "exitButton"), Qt::LeftButton);
        });
        // F8 opens a card for a new plant just as Insert does above.
        QTest::keyClick(list->grid()->view(), Qt::Key_F8);
        EXPECT_EQ(current(list), QStringLiteral("EST"));
        list->reject();
    });
    BrowseStabilimenti();
    // Three seeded plants plus EST make four; OVEST was typed but left with the exit button, so it
    // does not count.
    EXPECT_EQ(plants(), 4);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(PlantListTest, ModifyKeepsTheCodeAndDeleteNeedsARowItCanRead) {
    whenModal<PlantList>([&](PlantList* list) {
        ASSERT_EQ(current(list), QStringLiteral("NORD"));
        whenModal<PlantCard>([](PlantCard* card) {
            // F9 on the list opens the card for reading, with its fields disabled. The first F9
            // inside the card enables the description but keeps the code locked, since the code is
            // the row's key; the second F9 saves. The first one is sent to the exit button because
            // the fields cannot take keys yet.
            EXPECT_FALSE(part<QLineEdit>(card, "descriptionEdit")->isEnabled());
            QTest::keyClick(part<QPushButton>(card, "exitButton"), Qt::Key_F9);
            EXPECT_FALSE(part<QLineEdit>(card, "codeEdit")->isEnabled());
            type(card, "descriptionEdit", QStringLiteral("PRIMO"));
            QTest::keyClick(part<QLineEdit>(card, "descriptionEdit"), Qt::Key_F9);
        });
        QTest::keyClick(list->grid()->view(), Qt::Key_F9);
        EXPECT_EQ(current(list, "SB_DESCRI_STAB"), QStringLiteral("PRIMO"));

        // Another workstation took the plant away: no card, nothing deleted.
        tdb->exec(QStringLiteral("delete from STABI where SB_STABILIMENTO = 'NORD'"));
        // The list still shows NORD, but the row is read again before a card is opened. That read
        // finds nothing, so the message appears instead, and for this reason no card callback is
        // queued here.
        QTest::keyClick(list->grid()->view(), Qt::Key_F12, Qt::ShiftModifier);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento 01"));
        // Loads the rows again, which drops the vanished NORD and leaves the list on SEDE.
        list->showAll();
        ASSERT_EQ(current(list), QStringLiteral("SEDE"));
        whenModal<PlantCard>([](PlantCard* card) {
            EXPECT_EQ(part<QPushButton>(card, "confirmButton")->text(), QStringLiteral("Elimina ![F9]"));
            // The answer is queued before the key because F9 asks for confirmation and waits for
            // it at once.
            Messages::setNextAnswer(Messages::Answer::Yes);
            QTest::keyClick(part<QPushButton>(card, "exitButton"), Qt::Key_F9);
        });
        QTest::keyClick(list->grid()->view(), Qt::Key_F12, Qt::ShiftModifier);
        // Of the three plants NORD was removed from outside and SEDE through the card, so SUD
        // alone remains.
        EXPECT_EQ(list->grid()->visibleRowCount(), 1);
        list->reject();
    });
    BrowseStabilimenti();
    EXPECT_EQ(plants(), 1);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(PlantListTest, TitlesSortAndMoveColumnsFiltersAddUpAndSearchesFindByValue) {
    whenModal<PlantList>([&](PlantList* list) {
        QHeaderView* h = list->grid()->view()->horizontalHeader();
        // These are model indexes and stay the same however the header is rearranged; visualIndex
        // and logicalIndex below translate between them and the places on screen.
        const int description = list->grid()->model()->columnIndex(QStringLiteral("SB_DESCRI_STAB"));
        const int order = list->grid()->model()->columnIndex(QStringLiteral("SB_FLAG2"));
        // The first click on a title moves the column to the front and sorts it upwards; a second
        // click on the same title only turns the direction round.
        clickTitle(list, description);
        EXPECT_EQ(h->visualIndex(description), 0);
        EXPECT_EQ(list->sortOrder(), Qt::AscendingOrder);
        clickTitle(list, description);
        EXPECT_EQ(list->sortOrder(), Qt::DescendingOrder);
        EXPECT_EQ(list->sortColumn(), QStringLiteral("SB_DESCRI_STAB"));
        clickTitle(list, order);
        // The description goes back after the code, where it was; the order takes the front.
        EXPECT_EQ(h->logicalIndex(0), order);
        EXPECT_EQ(h->logicalIndex(1), list->grid()->model()->columnIndex(QStringLiteral("SB_STABILIMENTO")));
        EXPECT_EQ(h->logicalIndex(2), description);
        // A newly clicked column starts upwards again and does not take over the descending order
        // of the column before it.
        EXPECT_EQ(list->sortOrder(), Qt::AscendingOrder);

        // Searches: a text without regard to case, a number as a whole number.
        focusColumn(list, "SB_DESCRI_STAB");
        EXPECT_TRUE(list->findValue(QStringLiteral("secondo")));
        EXPECT_EQ(current(list), QStringLiteral("NORD"));
        focusColumn(list, "SB_FLAG2");
        EXPECT_TRUE(list->findValue(QStringLiteral("3")));
        EXPECT_EQ(current(list), QStringLiteral("SUD"));
        EXPECT_FALSE(list->findValue(QStringLiteral("4")));

        // Two narrowings on different columns both apply.
        auto* filtered = part<QPushButton>(list, "filteredButton");
        EXPECT_FALSE(filtered->isVisible());
        focusColumn(list, "SB_MAGA_DEFAULT");
        // The filter takes its value from the current row, here SUD with store M1, so NORD and SUD
        // stay.
        part<QAction>(list, "equalAction")->trigger();
        EXPECT_EQ(list->grid()->visibleRowCount(), 2);
        EXPECT_TRUE(filtered->isVisible());
        focusColumn(list, "SB_FLAG2");
        // The current row is still SUD, so this drops the rows whose SB_FLAG2 is 3. Together with
        // the first filter that leaves NORD, whose value is 12.
        part<QAction>(list, "differentAction")->trigger();
        EXPECT_EQ(list->grid()->visibleRowCount(), 1);
        EXPECT_EQ(current(list), QStringLiteral("NORD"));
        // Removes both filters in one go, and the button that signals a filter disappears with
        // them.
        part<QAction>(list, "showAllAction")->trigger();
        EXPECT_EQ(list->grid()->visibleRowCount(), 3);
        EXPECT_FALSE(filtered->isVisible());
        list->reject();
    });
    BrowseStabilimenti();
}

TEST_F(PlantListTest, SelectPicksTheCurrentPlant) {
    whenModal<PlantList>([](PlantList* list) {
        EXPECT_TRUE(part<QPushButton>(list, "selectButton")->isEnabled());
        focusColumn(list, "SB_STABILIMENTO");
        ASSERT_TRUE(list->findValue(QStringLiteral("sud")));
        // Return picks the current plant and closes the list, so no reject is needed in this
        // callback.
        QTest::keyClick(list->grid()->view(), Qt::Key_Return);
    });
    const auto plant = SelectStabilimento();
    // Stops here when nothing was picked, because the next lines dereference the optional.
    ASSERT_TRUE(plant);
    EXPECT_EQ(plant->SB_STABILIMENTO.trimmed(), QStringLiteral("SUD"));
    EXPECT_EQ(plant->SB_DESCRI_STAB.trimmed(), QStringLiteral("TERZO"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
