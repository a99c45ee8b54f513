// The stock prints as an operator reaches them on a new installation: Magazzino > Giacenze >
// Per Magazzino printed per warehouse and grouped; then, with the supervisor's switch on,
// Magazzino > Movimenti > Per gli articoli forniti da ..., a supplier picked, the movements of
// its articles listed with their balance and printed.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/SettingsForm.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/forms/PartnerList.h"
#include "warehouse/StockPosting.h"
#include "warehouse/forms/MovementView.h"
#include "warehouse/forms/WarehouseStockForm.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Walks from the menu to three printed reports and checks their text without a printer. Setup
// posts three adjustments for one article, and a previewer hook turns each report printed into a
// recorded copy appended to a shared list, so the reports are told apart by their position: the
// list per warehouse, the grouped list, the supplier's movements. Modal windows are answered by
// handlers queued before the menu action is triggered, and a flag set inside the handler proves
// that the window really opened. The supplier action stays hidden until a setting is switched on,
// so the settings form must be confirmed first.
class StockPrintsRoad : public ProgramWindowTest {
protected:
    void beforeWindow() override { Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 0))); }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        // The hook replaces the preview window, which would otherwise wait for an operator. It
        // must be in place before the first print.
        report::SetReportPreviewer(
            [this](const report::ReportDocument& d) { shown.push_back(report::RecordReport(d)); });
        // A plant with two internal warehouses, an article with its standard cost supplied by
        // F001, and three adjustments: +10 and -4 in GF-CMP, +6 in SEDE2.
        tdb->exec(QStringLiteral(
            "insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB, SB_FLAG2) values ('SEDE', 'SEDE', 0)"));
        for (const char* code : {"GF-CMP", "SEDE2"})
            tdb->exec(
                QStringLiteral("insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR) "
                               "values ('SEDE', ?, 'I', ?)"),
                {QLatin1String(code), QStringLiteral("MAGAZZINO ") + QLatin1String(code)});
        tdb->exec(QStringLiteral(
            "insert into FART2 (CODART, DESCART, UMTEC, PZ_STD) values ('VITE', 'VITE M6', 'PZ', 1.5)"));
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F001', 'FERRAMENTA SPA')"));
        tdb->exec(QStringLiteral(
            "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')"));
        tdb->exec(
            QStringLiteral("insert into FART1 (CODFOR, CODARTFOR, CODART) values ('F001', 'V-6', 'VITE')"));
        // The order matters for the movements, not for the balances: GF-CMP ends at 10 - 4 = 6 and
        // SEDE2 at 6, while three separate movements remain to be listed later.
        for (const auto& [warehouse, qty] :
             {std::pair{"GF-CMP", 10}, std::pair{"SEDE2", 6}, std::pair{"GF-CMP", -4}})
            ASSERT_EQ(PostStockAdjustmentQty(*dm, QStringLiteral("VITE"), QLatin1String(warehouse),
                                             QStringLiteral("I"), Decimal(qty)),
                      QString());
        Messages::clear();
    }
    // The hook captures this fixture and the switch is program-wide, so both are put back before
    // the base teardown; left set, the hook would point to a destroyed object and the supplier
    // action would start out visible in a later test.
    void TearDown() override {
        report::SetReportPreviewer({});
        Settings().SwArticoliPerFornitore = false;
        ProgramWindowTest::TearDown();
    }
    std::vector<report::RecordedReport> shown;
};

TEST_F(StockPrintsRoad, TheStockListAndTheSupplierMovementsArePrintedFromTheirForms) {
    QAction* stock = w->menuItem(QStringLiteral("Permagazzino1"));
    ASSERT_NE(stock, nullptr);
    bool seen = false;
    whenModal<WarehouseStockForm>([&](WarehouseStockForm* f) {
        EXPECT_TRUE(part<QRadioButton>(f, "previewRadio")->isChecked());
        part<QPushButton>(f, "typesAllButton")->click();
        part<QPushButton>(f, "tickAllButton")->click();
        part<QPushButton>(f, "showButton")->click();
        // Three postings but two balance rows, one for each warehouse.
        ASSERT_EQ(f->grid()->model()->rowCountLoaded(), 2);
        part<QPushButton>(f, "printButton")->click();
        ASSERT_EQ(shown.size(), 1u);
        // Both warehouses offered are ticked: "TUTTI"; 6 at 1.5 is worth 9.
        for (const char* text :
             {"STAMPA GIACENZE", "Magazzini:", "TUTTI", "VITE  VITE M6", "6,00", "1,5000", "9,00", "<FINE>"})
            EXPECT_TRUE(shown[0].contains(QLatin1String(text))) << text;
        // Grouping adds the warehouses together: 6 + 6 = 12 pieces, and 12 at 1.5 is worth 18. The
        // list has to be shown again before printing for the new layout to be used.
        part<QRadioButton>(f, "groupedRadio")->click();
        part<QPushButton>(f, "showButton")->click();
        part<QPushButton>(f, "printButton")->click();
        ASSERT_EQ(shown.size(), 2u);
        for (const char* text : {"Codice/descrizione articolo", "Magazzino", "12,00", "18,00"})
            EXPECT_TRUE(shown[1].contains(QLatin1String(text))) << text;
        seen = true;
        part<QPushButton>(f, "closeButton")->click();
    });
    stock->trigger();
    EXPECT_TRUE(seen);

    // The supplier's articles: hidden until the supervisor turns the switch on.
    QAction* bySupplier = w->menuItem(QStringLiteral("Articoliperfornitore1"));
    ASSERT_NE(bySupplier, nullptr);
    EXPECT_FALSE(bySupplier->isVisible());
    {
        // Shown without a modal loop, so the click is sent directly and the result read straight
        // after. The messages are added to the failure text because a refused confirmation
        // explains itself there.
        SettingsForm form;
        part<QCheckBox>(&form, "SwArticoliPerFornitore")->setChecked(true);
        form.show();
        QTest::mouseClick(part<QPushButton>(&form, "confirmButton"), Qt::LeftButton);
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    }
    // The same action object appears without the main window being rebuilt, so confirming the
    // settings refreshes the menu.
    EXPECT_TRUE(bySupplier->isVisible());
    // Three handlers are queued in the order the windows come up: the supplier list to pick from,
    // the movements, and the supplier list again, which is rejected so that the menu action can
    // end.
    whenModal<PartnerList>([](PartnerList* list) {
        auto* grid = part<DataGrid>(list, "partnersGrid");
        ASSERT_EQ(grid->model()->rowCountLoaded(), 1);
        grid->setCurrentRow(0);
        QTest::keyClick(grid->view(), Qt::Key_Return);
    });
    seen = false;
    whenModal<MovementView>([&](MovementView* v) {
        EXPECT_EQ(v->objectName(), QStringLiteral("TFSHOWMOVIXARTF"));
        // Printing is offered once the movements have been loaded with the show button.
        EXPECT_FALSE(part<QPushButton>(v, "printButton")->isVisible());
        part<QPushButton>(v, "showButton")->click();
        DataGrid* grid = v->grid();
        // Each adjustment is its own line here, +10, +6 and -4, unlike the two balances of the
        // stock list.
        ASSERT_EQ(grid->model()->rowCountLoaded(), 3);
        EXPECT_EQ(grid->model()->row(0).text(QStringLiteral("DESCART")).trimmed(), QStringLiteral("VITE M6"));
        // The stock of the article in focus.
        EXPECT_EQ(v->stockGrid()->model()->rowCountLoaded(), 2);
        part<QPushButton>(v, "printButton")->click();
        ASSERT_EQ(shown.size(), 3u);
        // This report writes its quantities with a decimal point, while the stock list above uses
        // a comma.
        for (const char* text :
             {"Stampa movimenti di magazzino", "F001  FERRAMENTA SPA", "10.00", "6.00", "-4.00", "<FINE>"})
            EXPECT_TRUE(shown[2].contains(QLatin1String(text))) << text;
        seen = true;
        v->reject();
    });
    whenModal<PartnerList>([](PartnerList* list) { list->reject(); });
    bySupplier->trigger();
    EXPECT_TRUE(seen);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
