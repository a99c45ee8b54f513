// An article's stock as an operator reaches it on a database the program has just made: the
// stock moved by the warehouse's adjustments, seen from Magazzino > Giacenze > Per Articolo, and
// a quantity corrected in the grid after the warning.
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ArticleCard.h"
#include "warehouse/StockPosting.h"
#include "warehouse/forms/ArticleStockForm.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class StockRoad : public ProgramWindowTest {};

TEST_F(StockRoad, TheStockOfAnArticleIsSeenAndCorrectedFromTheMenu) {
    // The article as its card writes it, its stock as the warehouse's adjustments post it.
    records::TFART2Record article = NewArticleRow(Clock::now());
    article.CODART = QStringLiteral("VITE-M6");
    article.DESCART = QStringLiteral("VITE M6 ZINCATA");
    ASSERT_EQ(InsertArticleRow(*dm, article), QString());
    ASSERT_EQ(PostStockAdjustmentQty(*dm, QStringLiteral("VITE-M6"), QStringLiteral("SEDE"),
                                     QStringLiteral("I"), Decimal(25)),
              QString());
    ASSERT_EQ(PostStockAdjustmentQty(*dm, QStringLiteral("VITE-M6"), QStringLiteral("SEDE"),
                                     QStringLiteral("I"), Decimal(-5)),
              QString());

    QAction* item = w->menuItem(QStringLiteral("Perarticolo1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    bool seen = false;
    whenModal<ArticleStockForm>([&seen](ArticleStockForm* f) {
        auto* code = part<QLineEdit>(f, "eCodArt");
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("vite-m6"));
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(part<QLineEdit>(f, "edescriart")->text(), QStringLiteral("VITE M6 ZINCATA"));
        ASSERT_EQ(f->mainQuery().rows().size(), 1u);
        EXPECT_EQ(f->totalOnHand(), Decimal(20));
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Attenzione, questa operazione \r\ned  eventuali  "
                                                       "successive non  \r\ngenerano movimenti !        "));
        typeInto(part<GridEditRow>(f, "masterEditRow"), QStringLiteral("SA_QTA_IMPEGNATA"),
                 QStringLiteral("8"));
        press(f, Qt::Key_F9);
        seen = !editing(*f);
        part<QPushButton>(f, "closeButton")->click();
    });
    item->trigger();
    EXPECT_TRUE(seen) << Messages::lastText().toStdString();
    const auto rows = dm->ReadRows(QStringLiteral("select SA_QTA_GIAC, SA_QTA_IMPEGNATA from SALDIMAG"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].decimal(QStringLiteral("SA_QTA_GIAC")), Decimal(20));
    EXPECT_EQ(rows[0].decimal(QStringLiteral("SA_QTA_IMPEGNATA")), Decimal(8));
    // Two adjustments, no movement for the correction.
    EXPECT_EQ(dm->ReadRows(QStringLiteral("select 1 from FMOVI")).size(), 2u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
