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

using test::part;
using test::whenModal;

class FifoQueueListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART) values ('COMP', 'Vite m6')"));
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
    int queued() { return static_cast<int>(tdb->query(QStringLiteral("select * from FIFOCL")).size()); }
};

TEST_F(FifoQueueListTest, ViewsListTheirRowsOldestFirstAndOnlyTheWholeQueueCanBeEmptied) {
    FifoQueueList all(FifoQueueList::View::All, QString(), QString());
    EXPECT_EQ(all.grid()->model()->rowCountLoaded(), 3);
    EXPECT_EQ(all.grid()->caption(), QStringLiteral("Coda FIFO carico componenti per C/L"));
    EXPECT_EQ(part<QLabel>(&all, "descriptionLabel")->text(), QStringLiteral("VITE M6"));
    EXPECT_TRUE(part<QPushButton>(&all, "emptyButton")->isEnabled());

    FifoQueueList one(FifoQueueList::View::Customer, QStringLiteral("C1"), QStringLiteral("ROSSI"));
    EXPECT_EQ(one.grid()->model()->rowCountLoaded(), 2);
    EXPECT_EQ(one.grid()->caption(),
              QStringLiteral("Coda FIFO carico compon. per C/L: Filtrata per Cliente ROSSI (C1)"));
    EXPECT_FALSE(part<QPushButton>(&one, "emptyButton")->isEnabled());
    EXPECT_EQ(one.grid()->currentRecord()->text(QStringLiteral("N_DOCUMENTO")).trimmed(),
              QStringLiteral("7"));
}

TEST_F(FifoQueueListTest, ResidualIsCorrectedRowsDeletedAndTheQueueEmptiedAfterTheirQuestions) {
    FifoQueueList list(FifoQueueList::View::All, QString(), QString());
    test::showActive(&list);
    whenModal<QDialog>([](QDialog* d) {
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("2"));
        d->accept();
    });
    part<QPushButton>(&list, "correctButton")->click();
    const db::Row* row = list.grid()->currentRecord();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->decimal(QStringLiteral("QTARESIDUA")), Decimal(2));

    Messages::setNextAnswer(Messages::Answer::No);
    part<QPushButton>(&list, "deleteButton")->click();
    EXPECT_EQ(queued(), 4);
    Messages::setNextAnswer(Messages::Answer::Yes);
    part<QPushButton>(&list, "deleteButton")->click();
    EXPECT_EQ(queued(), 3);

    Messages::setNextAnswer(Messages::Answer::Yes);
    part<QPushButton>(&list, "emptyButton")->click();
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("La coda sta per essere COMPLETAMENTE svuotata, conferma ?"));
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(list.grid()->model()->rowCountLoaded(), 0);
}

} // namespace
} // namespace quarvo
