// The queue of components held on account of work as an operator reaches it on a database the
// program has just made: the supervisor turns the FIFO on in the settings, the warehouse menu
// shows the whole queue and the queue of one component, and a row is deleted from that view.
#include "app/data/DataModule.h"
#include "app/data/PasswordHash.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/SettingsForm.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ArticleCard.h"
#include "warehouse/FifoQueue.h"
#include "warehouse/forms/FifoQueueList.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class FifoQueueRoad : public ProgramWindowTest {
protected:
    // Set before the window exists, so that password hashing costs the test little time.
    void beforeWindow() override { SetPasswordHashCost(PasswordHashCost::Minimum); }
    // The articles must be in place before the queue is viewed, since a queued component without
    // an article is not listed.
    void addArticle(const char* code, const char* description) {
        records::TFART2Record article = NewArticleRow(Clock::now());
        article.CODART = QLatin1String(code);
        article.DESCART = QLatin1String(description);
        ASSERT_EQ(InsertArticleRow(*dm, article), QString());
    }
};

TEST_F(FifoQueueRoad, TheQueueIsSeenWholeAndByComponentAndARowDeletedFromTheMenu) {
    // A new installation keeps the FIFO off; the supervisor turns it on.
    EXPECT_FALSE(w->submenu(QStringLiteral("FIFOentratexcl1"))->menuAction()->isVisible());
    {
        SettingsForm form;
        auto* fifo = part<QComboBox>(&form, "SwFifoContoLavoro");
        // The entry is found by its data value, so the test depends neither on the order of the
        // choices nor on their wording.
        fifo->setCurrentIndex(fifo->findData(QStringLiteral("1")));
        form.show();
        QTest::mouseClick(part<QPushButton>(&form, "confirmButton"), Qt::LeftButton);
        // Stops here if the settings were refused, since the menu used below would stay hidden.
        // The messages shown are printed to tell why.
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    }
    // The window that was already open shows the submenu as soon as the settings are confirmed.
    EXPECT_TRUE(w->submenu(QStringLiteral("FIFOentratexcl1"))->menuAction()->isVisible());

    // Two components, received from one customer with two loading documents.
    addArticle("VITE-M6", "Vite M6 zincata");
    addArticle("DADO-M6", "Dado M6");
    // VITE-M6 and DADO-M6 share document 7 of the same day and differ by line, so number and date
    // alone do not identify a row.
    const struct {
        const char* article;
        const char* number;
        int line;
        QDate date;
        int quantity;
    } received[] = {{"VITE-M6", "7", 1, QDate(2026, 1, 5), 5},
                    {"DADO-M6", "7", 2, QDate(2026, 1, 5), 4},
                    {"VITE-M6", "12", 1, QDate(2026, 2, 10), 10}};
    for (const auto& r : received)
        ASSERT_EQ(InsertFifoRow(*dm, QLatin1String(r.article), QStringLiteral("C001"), r.date,
                                QLatin1String(r.number), r.line, QStringLiteral("BCL"), Decimal(r.quantity)),
                  QString());

    // Counts the queue windows actually reached. The checks inside the handlers run only if a
    // window opens, so without this count a menu item that did nothing would pass unnoticed.
    int seen = 0;
    // The handler has to be waiting before the menu item is triggered, and has to close the window
    // itself, because the trigger returns only after the modal window has ended.
    whenModal<FifoQueueList>([&seen](FifoQueueList* f) {
        EXPECT_EQ(f->grid()->caption(), QStringLiteral("Coda FIFO carico componenti per C/L"));
        EXPECT_EQ(f->grid()->visibleRowCount(), 3);
        ++seen;
        part<QPushButton>(f, "closeButton")->click();
    });
    w->menuItem(QStringLiteral("Tutti1"))->trigger();

    // The same queue by component: the article picked first.
    whenModal<LookupForm>([](LookupForm* picker) {
        auto* grid = picker->findChild<DataGrid*>(QStringLiteral("grid"));
        ASSERT_NE(grid, nullptr);
        // The article is looked for by code, so the order of the picker's rows does not matter.
        for (int r = 0; r < grid->model()->rowCountLoaded(); ++r)
            if (grid->model()->row(r).text(QStringLiteral("CODART")).trimmed() == QLatin1String("VITE-M6"))
                grid->setCurrentRow(r);
        picker->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
    });
    // Both handlers are set before the single trigger below: choosing in the picker leads straight
    // on to the queue window.
    whenModal<FifoQueueList>([&seen](FifoQueueList* f) {
        EXPECT_EQ(f->grid()->caption(),
                  QStringLiteral(
                      "Coda FIFO carico compon. per C/L: Filtrata per Articolo Vite M6 zincata (VITE-M6)"));
        // Two of the three rows are VITE-M6. The assertion leaves the handler on any other count,
        // before the current record is used.
        ASSERT_EQ(f->grid()->visibleRowCount(), 2);
        EXPECT_FALSE(part<QPushButton>(f, "emptyButton")->isEnabled());
        // Oldest receipt first.
        EXPECT_EQ(f->currentRecord()->text(QStringLiteral("N_DOCUMENTO")).trimmed(), QStringLiteral("7"));
        EXPECT_EQ(part<QLabel>(f, "descriptionLabel")->text(), QStringLiteral("VITE M6 ZINCATA"));
        Messages::setNextAnswer(Messages::Answer::Yes);
        // Deletes the current row, the one with document 7 checked above, so document 12 is what
        // should remain.
        part<QPushButton>(f, "deleteButton")->click();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Conferma eliminazione riga ?"));
        EXPECT_EQ(f->grid()->visibleRowCount(), 1);
        ++seen;
        part<QPushButton>(f, "closeButton")->click();
    });
    w->menuItem(QStringLiteral("PerArticolo2"))->trigger();
    EXPECT_EQ(seen, 2);

    // Ordering by article fixes the positions: DADO-M6 at 0, VITE-M6 at 1. DADO-M6 also has
    // document 7, so its survival shows that the deletion did not go by document number alone.
    const auto rows = dm->ReadRows(QStringLiteral("select CODART, N_DOCUMENTO from FIFOCL order by CODART"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("CODART")).trimmed(), QStringLiteral("DADO-M6"));
    EXPECT_EQ(rows[1].text(QStringLiteral("N_DOCUMENTO")).trimmed(), QStringLiteral("12"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
