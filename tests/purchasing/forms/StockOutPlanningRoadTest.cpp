// The planned stock-outs as an operator works them through the main window's menu on a database
// the program has just made: the requirement calculation left components of two customer orders
// short; "Genera ordini da Pianificazione" lists them by supplier, the operator sets one row
// aside and generates the supplier order of F1, net of its discounts, which opens in the order
// editor; then the production orders "XOP" of the made article; the planning is left not
// aligned; the order's lines are followed among the open supplier-order lines and one is settled
// by force. The material clients still have to send is listed for all and for one client.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "purchasing/forms/ClientMaterialForm.h"
#include "purchasing/forms/PlannedRowsSelectionForm.h"
#include "purchasing/forms/StockOutPlanningForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/ScreenTexts.h"
#include "support/TestValues.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

// Lists of texts read back from the database, shown readably when an expectation fails.
static void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '"' << list.join(QStringLiteral("\" \"")).toStdString() << '"';
}

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class StockOutPlanningRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwGeneraOrdineDaProposta = true;
        Settings().SwProduzione = true;
        openMainWindow();
        workInEuro();
        // What the operator entered before: the supplier with its payment, the articles, the
        // last purchase of the bracket from F1 with its discounts, two clients.
        seed({"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('F1', "
              "'TORNERIA BIANCHI', 'RD', 'N')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C1', 'ROSSI SRL', 'N')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C2', 'VERDI SPA', 'N')",
              "insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA) values ('A100', 'STAFFA', 'PZ', '22')",
              "insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA) values ('A200', 'VITE M8', 'PZ', '22')",
              "insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA) values ('A300', 'DADO M8', 'PZ', '22')",
              "insert into FART2 (CODART, DESCART, UNMISURA, PRODUZ_PROPRIA) values ('GR1', 'GRUPPO STAFFA', "
              "'PZ', 'P')",
              "insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_SCONTO_P1, ULTIMO_SCONTO_P2, "
              "ULTIMO_SCONTO_P3) values ('F1', 'B-100', 'A100', 10, 5, 2)"});
        // What the requirement calculation wrote for the two customer orders.
        stockOut("2026-04-10", "A100", "STAFFA", "OF", "F1", "4", "12.50", "ACQ");
        stockOut("2026-04-12", "A200", "VITE M8", "OF", "F1", "100", "0.20", "ACQ");
        stockOut("2026-04-15", "A300", "DADO M8", "OF", "F1", "50", "0.10", "ACQ");
        stockOut("2026-04-08", "GR1", "GRUPPO STAFFA", "XOP", "F1", "2", "0", "ACQ");
        stockOut("2026-04-09", "A200", "VITE M8", "OF", "C1", "30", "0", "RMCLI");
        stockOut("2026-04-11", "A100", "STAFFA", "OF", "C2", "5", "0", "RMCLI");
        seed({"update FMRPSTAT set MR_LASTUPD = '2026-03-09', MR_ALLINEATO = 'S'"});
    }

    void stockOut(const char* date, const char* article, const char* description, const char* type,
                  const char* party, const char* qta, const char* price, const char* origin) {
        ASSERT_EQ(dm->ExecSql(L("seed"),
                              L("insert into FSTKOUT (STK_DATA_OUT, STK_CODART, STK_DESCART, STK_TIPORD, "
                                "STK_CLIFOR, STK_RAGIONESOCIALE, STK_QTA, STK_QTARICH, STK_QTAROTTURA, "
                                "STK_QTAOUTPER, STK_LISTNETTO, STK_DERIVAZ, STK_DOCUMENTATO, STK_CARICATO) "
                                "values (?, ?, ?, ?, ?, 'RAGIONE', ?, ?, ?, 0, ?, ?, 'N', 0)"),
                              {QDateTime(QDate::fromString(L(date), L("yyyy-MM-dd")), QTime(0, 0)),
                               L(article), L(description), L(type), L(party), QVariant::fromValue(D(qta)),
                               QVariant::fromValue(D(qta)), QVariant::fromValue(D(qta)),
                               QVariant::fromValue(D(price)), L(origin)}),
                  QString());
    }

    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.text(r.columnName(0)).trimmed();
        return out;
    }

    static QStringList gridColumn(DataGrid* grid, const char* name) {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCountLoaded(); ++r)
            out << grid->model()->row(r).text(L(name)).trimmed();
        return out;
    }

    // Makes the group of `type` current and generates it through the selection form.
    static void generateGroup(StockOutPlanningForm* f, const char* type,
                              std::function<void(PlannedRowsSelectionForm*)> select) {
        auto* grid = part<DataGrid>(f, "planningGrid");
        const int row = static_cast<int>(gridColumn(grid, "TIPORD").indexOf(L(type)));
        ASSERT_GE(row, 0) << type;
        ASSERT_TRUE(grid->setCurrentRow(row));
        whenModal<PlannedRowsSelectionForm>(std::move(select));
        click(f, "generateButton");
    }
};

TEST_F(StockOutPlanningRoad, SupplierOrderNetOfDiscountsThenProductionOrdersFromThePlanning) {
    QAction* item = w->menuItem(L("GeneraORdinedaProposta1"));
    ASSERT_TRUE(item && item->isVisible() && item->isEnabled());

    QString orderNumber;
    ModalSteps<StockOutPlanningForm> planning(
        {[this](StockOutPlanningForm* f) {
             EXPECT_EQ(f->windowTitle(), L("Pianificazione ordini a fornitore"));
             EXPECT_EQ(ScreenTextFaults(f) + CutHeadings(f), QStringList());
             auto* grid = part<DataGrid>(f, "planningGrid");
             // By date: the production group first, the client material never.
             EXPECT_EQ(gridColumn(grid, "TIPORD"), (QStringList{L("XOP"), L("OF")}));
             EXPECT_EQ(gridColumn(grid, "CODFOR"), (QStringList{L("F1"), L("F1")}));
             // The date title clicked twice sorts by date descending.
             for (int i = 0; i < 2; ++i)
                 emit grid->view()->horizontalHeader()->sectionClicked(0);
             EXPECT_EQ(gridColumn(grid, "TIPORD"), (QStringList{L("OF"), L("XOP")}));
             EXPECT_EQ(part<QLineEdit>(f, "planningDateEdit")->text(), L("09.03.2026"));
             // The two prints: the rows with a supplier, and those without one (none here).
             std::vector<report::ReportDocument> printed;
             report::SetReportPreviewer([&](const report::ReportDocument& d) { printed.push_back(d); });
             click(f, "printAssignedButton");
             click(f, "printUnassignedButton");
             report::SetReportPreviewer({});
             ASSERT_EQ(printed.size(), 2u) << Messages::lastText().toStdString();
             EXPECT_EQ(printed[0].name, L("Stampa Pianifica Ordini a Fornitori ASSEGNATI"));
             EXPECT_FALSE(printed[0].detail.empty());
             EXPECT_EQ(printed[1].name, L("Stampa Pianifica Ordini a Fornitori NON ASSEGNATI"));
             EXPECT_TRUE(printed[1].detail.empty());
             // Nothing chosen: refused, the selection stays open on "Seleziona".
             generateGroup(f, "OF", [](PlannedRowsSelectionForm* s) {
                 auto* rows = part<QTableWidget>(s, "rowsGrid");
                 ASSERT_EQ(rows->rowCount(), 3);
                 EXPECT_EQ(ScreenTextFaults(s) + CutHeadings(s), QStringList());
                 click(s, "noRowsButton");
                 click(s, "confirmButton");
                 EXPECT_EQ(Messages::lastText(), L("Nessuna riga da riportare in ordine !!"));
                 EXPECT_TRUE(s->isVisible());
                 EXPECT_EQ(rows->currentColumn(), int(PlannedRowsSelectionForm::SelectCol));
                 click(s, "allRowsButton");
                 // The nuts are set aside with the space bar; the screws are ordered 120.
                 rows->setCurrentCell(2, PlannedRowsSelectionForm::SelectCol);
                 QTest::keyClick(rows, Qt::Key_Space);
                 EXPECT_EQ(rows->item(2, PlannedRowsSelectionForm::SelectCol)->text(), L("N"));
                 // A quantity that is not a number is refused by name and the cell keeps its value.
                 rows->item(1, PlannedRowsSelectionForm::QtaCol)->setText(L("1.200,5"));
                 EXPECT_TRUE(Messages::lastText().contains(L("Qta"))) << Messages::lastText().toStdString();
                 EXPECT_EQ(rows->item(1, PlannedRowsSelectionForm::QtaCol)->text(), L("100"));
                 rows->item(1, PlannedRowsSelectionForm::QtaCol)->setText(L("120"));
                 click(s, "confirmButton");
                 EXPECT_FALSE(s->isVisible()) << Messages::lastText().toStdString();
             });
         },
         [this](StockOutPlanningForm* f) {
             auto* grid = part<DataGrid>(f, "planningGrid");
             EXPECT_EQ(gridColumn(grid, "TIPORD"), QStringList{L("XOP")});
             generateGroup(f, "XOP", [](PlannedRowsSelectionForm* s) { click(s, "confirmButton"); });
         },
         [this](StockOutPlanningForm* f) {
             EXPECT_EQ(part<DataGrid>(f, "planningGrid")->model()->rowCountLoaded(), 0);
             click(f, "closeButton");
         }});
    whenModal<OrderEditor>([&orderNumber](OrderEditor* e) {
        orderNumber = e->windowTitle();
        Messages::setNextAnswer(Messages::Answer::Yes);
        e->reject();
    });
    item->trigger();
    EXPECT_EQ(planning.answered(), 3u);
    EXPECT_FALSE(orderNumber.isEmpty()) << "the generated order opens in the order editor";

    EXPECT_EQ(
        column(
            "select trim(TIPO) || '/' || trim(C_CLIFOR) || '/' || trim(CO_PAGAMENTO) || '/' || DATARICHIESTA "
            "from FTORD"),
        QStringList{L("OF/F1/RD/2026-04-10")});
    // 12.50 less 10%, 5% and 2% = 10.473750 x 4; the screws without a link at full price.
    EXPECT_EQ(column("select trim(CODART) || ' ' || cast(QTA as numeric(18,2)) || ' ' || "
                     "cast(IMPORTO as numeric(18,2)) from FDORD order by PROGRESSIVO"),
              (QStringList{L("A100 4.00 41.90"), L("A200 120.00 24.00")}));
    EXPECT_EQ(column("select trim(DP_CODART) || ' ' || cast(DP_QTA_RICHIESTA as numeric(18,2)) || ' [' || "
                     "DP_LINEA || '] ' || trim(DP_NUMORDP) from FPPRODUZ"),
              QStringList{L("GR1 2.00 [                ] XOP1")});
    EXPECT_EQ(column("select trim(STK_CODART) || STK_DOCUMENTATO || STK_CARICATO from FSTKOUT where "
                     "STK_DERIVAZ = 'ACQ' order by STK_DATA_OUT"),
              (QStringList{L("GR1S 1"), L("A100S 1"), L("A200S 1"), L("A300S 0")}));
    EXPECT_EQ(column("select MR_ALLINEATO || ' ' || MR_LASTUPD from FMRPSTAT"),
              QStringList{L("N 2026-03-10")});
    EXPECT_FALSE(dm->InTransaction());

    // The order's lines among the open supplier-order lines, with their totals; the screws are
    // settled by force.
    QAction* open = w->menuItem(L("ODFtutti"));
    ASSERT_TRUE(open && open->isVisible() && open->isEnabled());
    whenModal<OrderBacklogForm>([](OrderBacklogForm* f) {
        click(f, "allTypesButton");
        ASSERT_EQ(f->lines().size(), 2u);
        click(f, "amountButton");
        EXPECT_EQ(part<QLineEdit>(f, "amountEdit")->text(), L("65.90"));
        click(f, "residualButton");
        EXPECT_EQ(part<QLineEdit>(f, "residualEdit")->text(), L("65.90"));
        const int screws = f->lines()[0].text(L("CODART")).trimmed() == L("A200") ? 0 : 1;
        ASSERT_TRUE(f->grid()->setCurrentRow(screws));
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "settleButton");
        EXPECT_EQ(Messages::lastText(), L("Conferma saldo forzato riga ordine ?"));
        EXPECT_EQ(f->lines().size(), 1u);
        click(f, "cancelButton");
    });
    open->trigger();
    EXPECT_EQ(column("select trim(CODART) || ' ' || DOCUMENTATA from FDORD order by PROGRESSIVO"),
              (QStringList{L("A100 N"), L("A200 S")}));
}

TEST_F(StockOutPlanningRoad, ClientMaterialForAllThenForOneClientTyped) {
    QAction* all = w->menuItem(L("Tutti5"));
    ASSERT_TRUE(all && all->isVisible() && all->isEnabled());
    whenModal<ClientMaterialForm>([](ClientMaterialForm* f) {
        EXPECT_EQ(f->windowTitle(), L("Richieste materiale a Cliente "));
        EXPECT_EQ(ScreenTextFaults(f) + CutHeadings(f), QStringList());
        auto* grid = part<DataGrid>(f, "materialGrid");
        EXPECT_EQ(gridColumn(grid, "STK_CODART"), (QStringList{L("A100"), L("A200")}));
        EXPECT_FALSE(part<QPushButton>(f, "showButton")->isVisible());
        // A new client typed hides the rows until "Visualizza".
        typeIn(f, "customerEdit", L("C1"));
        EXPECT_EQ(part<QLineEdit>(f, "customerName")->text(), L("ROSSI SRL"));
        EXPECT_EQ(grid->model()->rowCountLoaded(), 0);
        click(f, "showButton");
        EXPECT_EQ(gridColumn(grid, "STK_CODART"), QStringList{L("A200")});
        EXPECT_FALSE(part<QPushButton>(f, "printButton")->isEnabled());
        click(f, "cancelButton");
    });
    all->trigger();
    EXPECT_FALSE(Messages::lastText().contains(L("Errore"))) << Messages::lastText().toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
