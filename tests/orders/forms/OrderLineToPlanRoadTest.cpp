// An order line sent to production from the order lists as an operator does it on a database the
// program has just made: work centre C01 with its calendar, machines and the work cycle of
// article A100 entered as their forms write them, and a customer order of 100 A100 entered
// under "Ordini da cliente". "In produ&Z." puts part of the line into C01's plan; the next time
// only what is left is offered, and once all of it is planned the line is refused with where it
// is planned. "In Prod." and "Da produrre" show what is planned, "Sit.&Prod." opens the plan that
// holds the line, and a line in a plan cannot be deleted or settled. The same in the backlog, the
// open orders and the internal production orders. Nothing is put in the line schedule.
#include "app/data/DataModule.h"
#include "app/data/OrderLineProduction.h"
#include "app/framework/forms/dialogs/PickDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/OrderBacklog.h"
#include "orders/forms/OpenOrdersForm.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "production/LineCalendars.h"
#include "production/Machines.h"
#include "production/ProductionLines.h"
#include "production/WorkCycles.h"
#include "production/forms/LineList.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/ProductionPlanForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class OrderLineToPlanRoad : public ProgramRoadTest {
protected:
    // Monday 8 January 2024, before work starts.
    OrderLineToPlanRoad() : ProgramRoadTest(QDateTime(QDate(2024, 1, 8), QTime(7, 30))) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwOrdiniCliente = true;
        Settings().SwProduzione = true;
        workInEuro();
        openMainWindow();
        w->ApplyModuleSwitches();
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C001', 'ROSSI SRL', 'N')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA A100', 'S', 'PZ', 'A1', 2)",
              "insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values "
              "('C01', '08:00', '14:00', '1900-01-01', '4999-12-31')"});
        // What the centre, machine, calendar and work-cycle forms write.
        records::TFLINEERecord c01 = NewLine(WorkCentreType);
        c01.LINEA = L("C01");
        c01.STABILIMENTO = L("SEDE");
        c01.CADENZA = Decimal(60);
        ASSERT_EQ(InsertLine(*dm, c01), QString());
        ASSERT_EQ(GenerateYear(*dm, L("C01"), 2024, Decimal(8), Decimal(0)), QString());
        Machine m = NewMachine(L("M01"));
        m.MK_CODICE = L("MK1");
        m.MK_DESCRI = L("TORNIO");
        ASSERT_EQ(InsertMachine(*dm, m), QString());
        ASSERT_EQ(InsertCentreMachine(*dm, L("C01"), 1, L("MK1")), QString());
        WorkPhase p;
        p.FC_CODART = L("A100");
        p.FC_FASE = 1;
        p.FC_CODICE = L("F1");
        p.FC_DESCRI = L("Tornitura");
        p.FC_MAK = L("MK1");
        p.FC_CADENZA = Decimal(60);
        p.FC_ART_LAV = L("A100F1");
        ASSERT_EQ(SavePhase(*dm, p, true, false, QString()), QString());
        Messages::clear();
    }

    // "Ordini da cliente" > `type`: C001, one line of 100 A100, saved with F5.
    void enterOrder(const char* type) {
        QAction* item = documentItem("Doc_Ordini1", type);
        ASSERT_TRUE(item && item->isEnabled());
        whenModal<OrderEditor>([](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("C001"));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2024, 1, 31));
            ModalSteps<DocumentLineDialog> lines(
                {[](DocumentLineDialog* d) {
                     typeIn(d, "cxCodArt", L("A100"));
                     typeIn(d, "cxQta", L("100"));
                     typeIn(d, "cxListNetto", L("2"));
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                 },
                 [](DocumentLineDialog* d) {
                     QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                 }});
            QTest::keyClick(f, Qt::Key_Insert);
            ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1)
                << Messages::lastText().toStdString();
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderEditor>([](OrderEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F5);
        });
        item->trigger();
        ASSERT_EQ(
            column(
                ("select cast(QTA as integer) from FDORD where TIPO = '" + std::string(type) + "'").c_str()),
            QStringList{L("100")});
        Messages::clear();
    }

    // "In produ&Z." on the list `form`: C01 picked from the work centres (the only kind offered),
    // the confirmation proposing `offered` and confirmed with `qty` at 60 an hour.
    static void sendToC01(QWidget* form, const char* offered, const char* qty) {
        whenModal<LineList>([](LineList* list) {
            QStringList codes;
            for (const db::Row& r : list->grid()->model()->rows())
                codes << r.text(L("LINEA")).trimmed();
            EXPECT_EQ(codes, QStringList{L("C01")});
            ASSERT_TRUE(list->locate(db::Params{L("C01")}));
            QTest::keyClick(list->grid()->view(), Qt::Key_Return);
        });
        whenModal<OrderConfirmDialog>([offered, qty](OrderConfirmDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L(offered));
            retype(d, "quantityEdit", L(qty));
            retype(d, "cadenceEdit", L("60"));
            click(d, "confirmButton");
            EXPECT_FALSE(d->isVisible()) << Messages::lastText().toStdString();
        });
        Messages::clear();
        click(form, "toProductionButton");
        QStringList shown = Messages::shownTexts();
        shown.removeIf([](const QString& t) { return t.startsWith(L("Impossibile aprire il file")); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join(L(" // ")).toStdString();
    }

    // "In produ&Z." once all is planned: refused with where, no list of centres opened.
    void refusedAsPlanned(QWidget* form, const char* type) {
        Messages::clear();
        click(form, "toProductionButton");
        EXPECT_EQ(Messages::lastText(), AllInProductionMessage(placesOf(type)));
        EXPECT_TRUE(
            Messages::lastText().contains(L("centro di lavoro C01, piano di produzione, ordine XOP")));
    }

    // "Sit.&Prod.": C01 listed with the quantity planned, its plan opened with the line's orders.
    static void statusShowsC01(QWidget* form, const char* planned) {
        bool picked = false, opened = false;
        whenModal<PickDialog>([&picked, planned](PickDialog* d) {
            picked = true;
            const QAbstractItemModel* rows = d->findChild<QTableView*>()->model();
            ASSERT_EQ(rows->rowCount(), 1);
            EXPECT_EQ(rows->index(0, 0).data().toString().trimmed(), L("C01"));
            EXPECT_EQ(rows->index(0, 1).data().toString(), L(planned));
            click(d, "selectButton");
        });
        whenModal<ProductionPlanForm>([&opened](ProductionPlanForm* f) {
            opened = true;
            EXPECT_EQ(part<QLineEdit>(f, "edLinea")->text(), L("C01"));
            EXPECT_TRUE(f->hasRows());
            f->reject();
        });
        click(form, "productionStatusButton");
        EXPECT_TRUE(picked);
        EXPECT_TRUE(opened);
    }

    // The plan rows of the orders of `type` as "In produ&Z." names them.
    std::vector<ProductionPlace> placesOf(const char* type) {
        std::vector<ProductionPlace> out;
        for (const db::Row& r : dm->ReadRows(L("select DP_NUMORDP, DP_QTA_RICHIESTA from FPPRODUZ where "
                                               "DP_TIPO = ? order by DP_PRIORITA"),
                                             {L(type)}))
            out.push_back({true, L("C01"), L("CM"), r.text(L("DP_NUMORDP")).trimmed(),
                           r.decimal(L("DP_QTA_RICHIESTA"))});
        return out;
    }

    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    QStringList planned(const char* type) {
        return column(
            ("select trim(DP_LINEA) || ' ' || cast(DP_QTA_RICHIESTA as integer) from FPPRODUZ where "
             "DP_TIPO = '" +
             std::string(type) + "' order by DP_PRIORITA")
                .c_str());
    }
};

TEST_F(OrderLineToPlanRoad, TheBacklogPlansALineOnceAndShowsWhereItIs) {
    ASSERT_NO_FATAL_FAILURE(enterOrder("OC"));
    QAction* all = w->menuItem(L("ODCtutti"));
    ASSERT_TRUE(all && all->isEnabled());
    bool shown = false;
    whenModal<OrderBacklogForm>([&](OrderBacklogForm* b) {
        shown = true;
        click(b, "allTypesButton");
        ASSERT_EQ(b->lines().size(), 1u);
        // Nothing in production: nothing to look at.
        EXPECT_FALSE(part<QPushButton>(b, "productionStatusButton")->isEnabled());
        const auto figures = [b] {
            const db::Row& r = b->lines().front();
            return r.decimal(L("IN_PROD")).toString(0) + L("/") + r.decimal(L("DA_PRODURRE")).toString(0);
        };
        ASSERT_NO_FATAL_FAILURE(sendToC01(b, "100", "60"));
        EXPECT_EQ(figures(), L("60/40"));
        EXPECT_TRUE(part<QPushButton>(b, "productionStatusButton")->isEnabled());
        // The second time only the 40 left are offered.
        ASSERT_NO_FATAL_FAILURE(sendToC01(b, "40", "40"));
        EXPECT_EQ(figures(), L("100/0"));
        ASSERT_NO_FATAL_FAILURE(refusedAsPlanned(b, "OC"));
        ASSERT_NO_FATAL_FAILURE(statusShowsC01(b, "100.00"));
        // A line in a plan is not settled.
        click(b, "settleButton");
        EXPECT_EQ(Messages::lastText(), ProductionExistsMessage());
        click(b, "cancelButton");
    });
    all->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(planned("OC"), (QStringList{L("C01 60"), L("C01 40")}));
    EXPECT_EQ(column("select count(*) from FSPRODUZ"), QStringList{L("0")});
    EXPECT_EQ(column("select DOCUMENTATA from FDORD"), QStringList{L("N")});
    EXPECT_FALSE(dm->InTransaction());
}

// The plan's "Nuovo Ordine" picks from the backlog: a line planned in full is not picked again.
TEST_F(OrderLineToPlanRoad, ThePlanPicksOnlyWhatIsLeftOfALine) {
    ASSERT_NO_FATAL_FAILURE(enterOrder("OC"));
    const auto newOrder = [](ProductionPlanForm* f, const char* offered) {
        whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
            click(b, "allTypesButton");
            ASSERT_EQ(b->lines().size(), 1u);
            click(b, "selectButton");
        });
        whenModal<OrderConfirmDialog>([offered](OrderConfirmDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L(offered));
            retype(d, "cadenceEdit", L("60"));
            click(d, "confirmButton");
        });
        click(f, "newOrderButton");
    };
    bool shown = false;
    ModalSteps<LineList> lists(
        {[](LineList* list) { click(list, "selectButton"); }, [](LineList* list) { list->reject(); }});
    whenModal<ProductionPlanForm>([&](ProductionPlanForm* f) {
        shown = true;
        newOrder(f, "100");
        EXPECT_EQ(f->head().rows, 1);
        // Picked again: refused in the backlog, which stays open until it is left.
        whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
            click(b, "allTypesButton");
            Messages::clear();
            click(b, "selectButton");
            EXPECT_TRUE(b->isVisible());
            EXPECT_TRUE(
                Messages::lastText().startsWith(L("La riga ordine è già tutta in produzione:\ncentro di "
                                                  "lavoro C01, piano di produzione, ordine XOP")))
                << Messages::lastText().toStdString();
            click(b, "cancelButton");
        });
        click(f, "newOrderButton");
        EXPECT_EQ(f->head().rows, 1);
        f->reject();
    });
    QAction* item = w->menuItem(L("Percentrolavoro1"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(planned("OC"), QStringList{L("C01 100")});
}

// The open orders and the internal production orders: the same line sent twice is planned once,
// and what is planned refuses deletion.
TEST_F(OrderLineToPlanRoad, TheOpenAndTheInternalOrdersPlanALineOnce) {
    const struct {
        const char* type;
        const char* entry;
    } lists[] = {{"OCA", "Tutti4"}, {"MIX", "ListaOrdiniProdIterna1"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.type);
        ASSERT_NO_FATAL_FAILURE(enterOrder(list.type));
        QAction* entry = w->menuItem(L(list.entry));
        ASSERT_TRUE(entry && entry->isEnabled());
        bool shown = false;
        whenModal<OpenOrdersForm>([&](OpenOrdersForm* f) {
            shown = true;
            ASSERT_EQ(f->lineRows().size(), 1u);
            EXPECT_FALSE(part<QPushButton>(f, "productionStatusButton")->isEnabled());
            ASSERT_NO_FATAL_FAILURE(sendToC01(f, "100", "100"));
            ASSERT_EQ(f->lineRows().size(), 1u);
            const db::Row& r = f->lineRows().front();
            EXPECT_EQ(r.decimal(L("IN_PRODUZ")), D("100"));
            EXPECT_EQ(r.decimal(L("DA_PRODURRE")), D("0"));
            ASSERT_NO_FATAL_FAILURE(refusedAsPlanned(f, list.type));
            ASSERT_NO_FATAL_FAILURE(statusShowsC01(f, "100.00"));
            click(f, "deleteButton");
            EXPECT_EQ(Messages::lastText(), ProductionExistsMessage());
            click(f, "exitButton");
        });
        entry->trigger();
        EXPECT_TRUE(shown);
        EXPECT_EQ(planned(list.type), QStringList{L("C01 100")});
        EXPECT_EQ(
            column(("select count(*) from FDORD where TIPO = '" + std::string(list.type) + "'").c_str()),
            QStringList{L("1")});
    }
    EXPECT_EQ(column("select count(*) from FSPRODUZ"), QStringList{L("0")});
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
