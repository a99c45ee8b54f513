/*
 * Drives the queue window against a test database and checks both what the grid shows and what the
 * FIFOCL table holds afterwards. Set-up queues three rows of an article and one row of a component
 * that has no article, so the table count and the grid count differ by one from the start. The
 * first test opens the three views and compares rows, captions and enabled buttons. The second
 * changes, deletes and empties through the buttons, with the answer to each question set before
 * the click that asks it.
 */
#include "warehouse/forms/FifoQueueList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "warehouse/FifoQueue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class FifoQueueListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('COMP', 'Vite m6')"));
        // The quantity doubles as the day of January, which fixes the age order: C2's document 3
        // (day 4), then C1's 7 (day 5), then C1's 12 (day 10). Changing a quantity here therefore
        // also moves the row in the list.
        for (const auto& [customer, number, qty] :
             {std::tuple{"C1", "7", 5}, std::tuple{"C1", "12", 10}, std::tuple{"C2", "3", 4}})
            ASSERT_EQ(InsertFifoRow(*dm, QStringLiteral("COMP"), QLatin1String(customer), QDate(2025, 1, qty),
                                    QLatin1String(number), 1, QStringLiteral("BCL"), Decimal(qty)),
                      QString());
        // A component that is not an article: planned, never listed.
        ASSERT_EQ(InsertFifoRow(*dm, QStringLiteral("NOART"), QStringLiteral("C1"), QDate(2025, 1, 1),
                                QStringLiteral("1"), 1, QStringLiteral("BCL"), Decimal(1)),
                  QString());
    }
    // Counts the table itself, past the grid's join with the articles: 4 after set-up, while the
    // whole view loads 3.
    int queued() { return static_cast<int>(tdb->query(QStringLiteral("select * from FIFOCL")).size()); }
};

TEST_F(FifoQueueListTest, ViewsListTheirRowsOldestFirstAndOnlyTheWholeQueueCanBeEmptied) {
    FifoQueueList all(FifoQueueList::View::All, QString(), QString());
    test::showActive(&all);
    EXPECT_EQ(all.grid()->model()->rowCountLoaded(), 3);
    EXPECT_EQ(all.grid()->caption(), QStringLiteral("Coda FIFO carico componenti per C/L"));
    // The label shows the description in capitals, although it was stored as "Vite m6".
    EXPECT_EQ(part<QLabel>(&all, "descriptionLabel")->text(), QStringLiteral("VITE M6"));
    EXPECT_TRUE(part<QPushButton>(&all, "emptyButton")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(&all, "insertButton")->isVisible());
    // The list's own narrowing and sort name the columns of the joined rows without a doubt:
    // the oldest row is C2's.
    all.grid()->setFocusedColumn(all.grid()->model()->columnIndex(QStringLiteral("C_CLIFOR")));
    // The comparison value comes from the focused cell of the current row, here C2, so "not equal"
    // leaves C1's two rows. Had the list opened on a C1 row, only one would remain.
    all.keepOnlyRows(BrowseComparison::NotEqual);
    EXPECT_EQ(all.grid()->model()->rowCountLoaded(), 2);
    all.sortByTitle(all.grid()->model()->columnIndex(QStringLiteral("CODART")));
    EXPECT_EQ(all.grid()->model()->rowCountLoaded(), 2);
    EXPECT_TRUE(all.isFiltered());
    // Neither the narrowing nor the sort put up a message, such as one for a failed query.
    EXPECT_EQ(Messages::lastText(), QString());

    FifoQueueList one(FifoQueueList::View::Customer, QStringLiteral("C1"), QStringLiteral("ROSSI"));
    test::showActive(&one);
    EXPECT_EQ(one.grid()->model()->rowCountLoaded(), 2);
    EXPECT_EQ(one.grid()->caption(),
              QStringLiteral("Coda FIFO carico compon. per C/L: Filtrata per Cliente ROSSI (C1)"));
    EXPECT_FALSE(part<QPushButton>(&one, "emptyButton")->isEnabled());
    // Among C1's rows, the receipt of 5 January comes before document 12 of 10 January.
    EXPECT_EQ(one.grid()->currentRecord()->text(QStringLiteral("N_DOCUMENTO")).trimmed(),
              QStringLiteral("7"));

    FifoQueueList component(FifoQueueList::View::Article, QStringLiteral("COMP"), QStringLiteral("Vite m6"));
    test::showActive(&component);
    EXPECT_EQ(component.grid()->model()->rowCountLoaded(), 3);
    EXPECT_EQ(component.grid()->caption(),
              QStringLiteral("Coda FIFO carico compon. per C/L: Filtrata per Articolo Vite m6 (COMP)"));
    EXPECT_FALSE(part<QPushButton>(&component, "emptyButton")->isEnabled());
}

TEST_F(FifoQueueListTest, ResidualIsCorrectedRowsDeletedAndTheQueueEmptiedAfterTheirQuestions) {
    FifoQueueList list(FifoQueueList::View::All, QString(), QString());
    test::showActive(&list);
    // The newer receipt of C1, not the first row.
    ASSERT_TRUE(
        list.locate({QStringLiteral("COMP"), QStringLiteral("C1"), QDateTime(QDate(2025, 1, 10), QTime(0, 0)),
                     QStringLiteral("12"), 1, QStringLiteral("BCL")}));
    // Registered before the click, because the click opens a modal dialog and does not return
    // until that dialog has been closed.
    whenModal<QDialog>([](QDialog* d) {
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("2"));
        d->accept();
    });
    part<QPushButton>(&list, "modifyButton")->click();
    // Read after the change, to show that the cursor is still on document 12 and has not gone back
    // to the first row. The deletions below act on this same row.
    const db::Row* row = list.grid()->currentRecord();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QStringLiteral("N_DOCUMENTO")).trimmed(), QStringLiteral("12"));
    EXPECT_EQ(row->decimal(QStringLiteral("QTARESIDUA")), Decimal(2));
    EXPECT_EQ(tdb->query(QStringLiteral("select QTARESIDUA from FIFOCL where N_DOCUMENTO = '12'"))
                  .front()
                  .decimal(QStringLiteral("QTARESIDUA")),
              Decimal(2));

    Messages::setNextAnswer(Messages::Answer::No);
    part<QPushButton>(&list, "deleteButton")->click();
    // Answering No leaves all 4 rows: the three listed and the one without an article.
    EXPECT_EQ(queued(), 4);
    Messages::setNextAnswer(Messages::Answer::Yes);
    part<QPushButton>(&list, "deleteButton")->click();
    EXPECT_EQ(queued(), 3);
    EXPECT_TRUE(tdb->query(QStringLiteral("select 1 from FIFOCL where N_DOCUMENTO = '12'")).empty());

    Messages::setNextAnswer(Messages::Answer::Yes);
    part<QPushButton>(&list, "emptyButton")->click();
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("La coda sta per essere COMPLETAMENTE svuotata, conferma ?"));
    // After the deletion 3 rows were left in the table but only 2 in the grid. Reaching 0 shows
    // that emptying also removes the row the list never displayed.
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(list.grid()->model()->rowCountLoaded(), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
