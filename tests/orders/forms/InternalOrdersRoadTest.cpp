// Internal production orders as an operator reaches them on a database the program has just
// made: an order of the starter type "MIX" entered through the program under "Ordini da
// cliente", listed by "Sit. ordini cliente" > "Lista Ordini Prod. Interna", where "In produ&Z."
// sends part of a line to an assembly line's plan and "Sit.&Prod." opens that plan to deposit it;
// the list shows what is delivered, available and in production; the line in production refuses
// deletion and settling, a quantity below what is produced is refused in the dialog, a new line
// takes the next number and is settled, and the order closes once no line is open.
#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/PickDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/InternalOrders.h"
#include "orders/forms/DateQuantityDialog.h"
#include "orders/forms/OpenOrdersForm.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "production/LineCalendars.h"
#include "production/forms/LineList.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/PlanDepositDialog.h"
#include "production/forms/ProductionPlanForm.h"

#include "orders/ProductionRoads.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

std::function<void(DocumentLineDialog*)> articleLine(const char* qty) {
    return [qty](DocumentLineDialog* d) {
        typeIn(d, "cxCodArt", L("A100"));
        typeIn(d, "cxQta", L(qty));
        typeIn(d, "cxListNetto", L("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        if (d->isVisible()) {
            ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
            QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
        }
    };
}

void cancelLine(DocumentLineDialog* d) {
    QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
}

class InternalOrdersRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwOrdiniCliente = true;
        Settings().SwProduzione = true;
        workInEuro();
        openMainWindow();
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C001', 'ROSSI SRL', 'N')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'TAVOLO A100', 'S', 'PZ', 'A1', 2)"});
    }

    // Enters and saves (F5) a "MIX" order of C001 with one line of A100.
    void enterInternalOrder(const char* qty) {
        QAction* item = documentItem("Doc_Ordini1", "MIX");
        ASSERT_TRUE(item && item->isEnabled());
        whenModal<OrderEditor>([qty](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("C001"));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
            ModalSteps<DocumentLineDialog> lines({articleLine(qty), cancelLine});
            QTest::keyClick(f, Qt::Key_Insert);
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderEditor>([](OrderEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F5);
            if (f->isVisible()) {
                ADD_FAILURE() << "order not saved: " << Messages::shownTexts().join(L(" // ")).toStdString();
                Messages::setNextAnswer(Messages::Answer::Yes);
                f->reject();
            }
        });
        item->trigger();
        ASSERT_FALSE(dm->InTransaction());
    }

    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    QStringList lines() {
        return column("select PROGRESSIVO || ':' || cast(QTA as integer) || ':' || DOCUMENTATA from FDORD "
                      "order by PROGRESSIVO");
    }
};

TEST_F(InternalOrdersRoad, TheListShowsTheFiguresRefusesWhatProductionHoldsAndClosesTheOrder) {
    enterInternalOrder("10");
    ASSERT_EQ(lines(), QStringList{L("1:10:N")});
    // Meanwhile 2 are delivered, as archiving a delivery note that took them does, and 4 go on the
    // line schedule of LM1, through its service: its new-order picker lists no internal orders.
    ASSERT_NO_FATAL_FAILURE(SeedAssemblyLine(*dm));
    const db::Row line = *dm->ReadOne(L("select * from FDORD"));
    const OrderLineKey key{L("MIX"), L("C001"), line.date(L("D_DOCUMENTO")),
                           line.text(L("N_DOCUMENTO")).trimmed(), 1};
    ASSERT_NO_FATAL_FAILURE(Deliver(*dm, key, D("2")));
    ASSERT_NE(ScheduleOnAssemblyLine(*dm, key, L("A100"), D("4")), 0);
    // The assembly line L1 of the production plan, working from 08:00 (what "Genera Anno" writes).
    seed({"insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values ('L1', 'SEDE', "
          "10, 1, 1, 'LM')",
          "insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values ('L1', "
          "'08:00', '14:00', '1900-01-01', '4999-12-31')"});
    ASSERT_EQ(GenerateYear(*dm, L("L1"), 2026, Decimal(8), Decimal(0)), QString());

    QAction* entry = w->menuItem(L("ListaOrdiniProdIterna1"));
    ASSERT_TRUE(entry && entry->isEnabled());
    bool shown = false;
    whenModal<OpenOrdersForm>([this, &shown](OpenOrdersForm* f) {
        shown = true;
        EXPECT_EQ(f->objectName(), L("TFORDPRODINT"));
        // "In produ&Z.": 3 of the 4 still to produce go into the plan of L1; "Sit.&Prod." opens that
        // plan, where they are deposited as produced.
        whenModal<LineList>([](LineList* list) {
            ASSERT_TRUE(list->locate(db::Params{L("L1")}));
            QTest::keyClick(list->grid()->view(), Qt::Key_Return);
        });
        whenModal<OrderConfirmDialog>([](OrderConfirmDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L("4"));
            part<QLineEdit>(d, "quantityEdit")->setText(L("3"));
            click(d, "confirmButton");
            EXPECT_FALSE(d->isVisible()) << Messages::lastText().toStdString();
        });
        click(f, "toProductionButton");
        whenModal<PickDialog>([](PickDialog* d) { click(d, "selectButton"); });
        whenModal<ProductionPlanForm>([](ProductionPlanForm* p) {
            ASSERT_TRUE(p->hasRows());
            whenModal<PlanDepositDialog>([](PlanDepositDialog* d) {
                EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L("3"));
                click(d, "confirmButton");
            });
            click(p, "depositButton");
            p->reject();
        });
        click(f, "productionStatusButton");

        EXPECT_EQ(f->windowTitle(), L("Ordini produzione interna "));
        ASSERT_EQ(f->ordersGrid()->visibleRowCount(), 1);
        ASSERT_EQ(f->lineRows().size(), 1u);
        const db::Row& r = f->lineRows()[0];
        EXPECT_EQ(r.decimal(L("DA_CONSEGNARE")), D("8"));
        EXPECT_EQ(r.decimal(L("DA_PRODURRE")), D("1"));
        EXPECT_EQ(r.decimal(L("IN_PRODUZ")), D("4"));

        // What production holds refuses deletion and settling; nothing is asked nor written.
        const QStringList before = lines();
        for (const char* button : {"deleteButton", "settleButton"}) {
            SCOPED_TRACE(button);
            click(f, button);
            EXPECT_EQ(Messages::lastText(), ProductionExistsMessage());
            EXPECT_EQ(lines(), before);
        }
        // A quantity below the 5 produced is refused in the dialog, on the quantity.
        whenModal<DateQuantityDialog>([](DateQuantityDialog* d) {
            auto* qty = part<QLineEdit>(d, "quantityEdit");
            qty->setText(L("4"));
            d->accept();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(Messages::lastText(), QuantityBelowProducedMessage(D("5")));
            EXPECT_EQ(QApplication::focusWidget(), qty);
            d->reject();
        });
        click(f, "modifyButton");
        EXPECT_EQ(lines(), before);

        // A second line takes number 2 and, with nothing in production, is settled.
        {
            ModalSteps<DocumentLineDialog> add({articleLine("6"), cancelLine});
            click(f, "newButton");
        }
        ASSERT_EQ(f->lineRows().size(), 2u);
        EXPECT_EQ(f->linesGrid()->currentRecord()->integer(L("PROGRESSIVO")), 2);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "settleButton");
        EXPECT_EQ(f->lineRows().size(), 1u);
        click(f, "closeOrderButton");
        EXPECT_EQ(Messages::lastText(), L("Prima chiudere le righe dell'ordine !!"));
        click(f, "exitButton");
    });
    entry->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(lines(), (QStringList{L("1:10:N"), L("2:6:S")}));
    EXPECT_EQ(column("select DOCUMENTATA from FTORD"), QStringList{L("N")});
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
