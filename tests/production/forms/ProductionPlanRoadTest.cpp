// The production plan of assembly line L1 as the operator keeps it with production and customer
// orders switched on: a customer order of 130 pieces of A100 entered in "Ordini da cliente" is
// put into the plan three times from "Nuovo Ordine" (the backlog picks the line, the confirmation
// offers what is left of it and asks quantity and cadence), the third above the second, then
// moved below; the order in
// production is deposited 40 and then 60, which settles it and the order line. Each refused
// entry leaves the database as it was. The customer, the article and the line are what the
// operator entered before.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "production/LineCalendars.h"
#include "production/PlanDeposit.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/forms/LineList.h"
#include "production/forms/MachineList.h"
#include "production/forms/OrderConfirmDialog.h"
#include "production/forms/PlanDepositDialog.h"
#include "production/forms/ProductionPlanForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Moves the plan's cursor to the row of that position (1 = the order in production).
void goToRow(ProductionPlanForm* f, int row) {
    QTableView* view = f->grid()->view();
    view->setCurrentIndex(view->model()->index(row - 1, 0));
}

class ProductionPlanRoad : public ProgramRoadTest {
protected:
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
              "insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) values ('L1', "
              "'SEDE', "
              "10, 1, 1, 'LM')",
              "insert into FORLAV (FL_LINEA, FL_INIAM, FL_INIPM, FL_DATA_INI_VAL, FL_DATA_FIN_VAL) values "
              "('L1', "
              "'08:00', '14:00', '1900-01-01', '4999-12-31')"});
        // L1 works 8 hours from 08:00, Monday to Friday (what "Genera Anno" writes).
        ASSERT_EQ(GenerateYear(*dm, L("L1"), 2026, Decimal(8), Decimal(0)), QString());
        Messages::clear();
    }

    // "Ordini da cliente" > OC: C001, one line of 130 A100, saved with F5.
    void enterOrder() {
        QAction* item = documentItem("Doc_Ordini1", "OC");
        ASSERT_TRUE(item);
        whenModal<OrderEditor>([](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("C001"));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
            ModalSteps<DocumentLineDialog> lines(
                {[](DocumentLineDialog* d) {
                     typeIn(d, "cxCodArt", L("A100"));
                     typeIn(d, "cxQta", L("130"));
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
        ASSERT_EQ(column("select cast(QTA as integer) from FDORD"), QStringList{L("130")});
        Messages::clear();
    }

    // The plan of L1 as the order backlogs and the internal production orders open it, driven by
    // `drive` ("Per linea montaggio" of the menu opens the line schedule instead).
    template <class Fn> void onPlanOfL1(Fn drive) {
        const auto line = GetAssemblyLine(*dm, L("L1"));
        ASSERT_TRUE(line.has_value());
        bool shown = false;
        whenModal<ProductionPlanForm>([drive, &shown](ProductionPlanForm* f) {
            shown = true;
            drive(f);
            f->reject();
        });
        ProductionPlanForm::ShowLinePlan(*line, w.get());
        EXPECT_TRUE(shown);
        EXPECT_FALSE(dm->InTransaction());
    }

    // "Nuovo Ordine": the order line picked from the backlog, `offered` of it proposed (what is not
    // yet in the plan), confirmed with `qty` and `cadence`.
    static void newOrder(ProductionPlanForm* f, const char* qty, const char* cadence, const char* offered) {
        whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
            click(b, "allTypesButton");
            ASSERT_EQ(b->lines().size(), 1u);
            click(b, "selectButton");
        });
        whenModal<OrderConfirmDialog>([qty, cadence, offered](OrderConfirmDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L(offered));
            retype(d, "quantityEdit", L(qty));
            retype(d, "cadenceEdit", L(cadence));
            click(d, "confirmButton");
            EXPECT_FALSE(d->isVisible()) << Messages::lastText().toStdString();
        });
        click(f, "newOrderButton");
    }

    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    // The plan as priority-of-the-day:number:requested:executed:settled, in priority order.
    QStringList plan() {
        return column(
            "select (DP_PRIORITA - 2026031000) || ':' || trim(DP_NUMORDP) || ':' || "
            "cast(DP_QTA_RICHIESTA as integer) || ':' || cast(DP_QTA_ESEGUITA as integer) || ':' || "
            "trim(DP_SALDATO) from FPPRODUZ order by DP_PRIORITA, DP_NUMORDP");
    }
    // Everything a refusal must leave as it was.
    QStringList everything() {
        QStringList out = plan();
        out << column("select cast(QTAESE as integer) from FDORD")
            << column("select trim(CA_CODART) || ':' || cast(CA_CADENZA as varchar(20)) from FCADXART")
            << column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'XOP'")
            << column("select PVALID from FLINEE");
        return out;
    }
};

TEST_F(ProductionPlanRoad, AnOrderEntersThePlanMovesAndIsDepositedUntilSettled) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    onPlanOfL1([this](ProductionPlanForm* f) {
        EXPECT_EQ(part<QLineEdit>(f, "edLinea")->text(), L("L1"));
        EXPECT_TRUE(part<QRadioButton>(f, "automaticRadio")->isChecked());
        EXPECT_TRUE(part<QPushButton>(f, "newOrderButton")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(f, "detailsButton")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(f, "printSheetButton")->isEnabled());
        EXPECT_FALSE(f->hasRows());
        // Into the empty plan: the first priority of today; the cadence is kept for A100 on L1.
        newOrder(f, "100", "20", "130");
        EXPECT_EQ(plan(), QStringList{L("1:XOP1:100:0:N")});
        EXPECT_EQ(column("select cast(CA_CADENZA as integer) from FCADXART"), QStringList{L("20")});
        // Re-planned along L1's calendar at 20 an hour: five hours from the day's first working hour.
        EXPECT_EQ(column("select extract(hour from DP_DATA_INI) || '-' || extract(hour from DP_DATA_FIN) "
                         "from FPPRODUZ"),
                  QStringList{L("8-13")});
        EXPECT_EQ(part<QLabel>(f, "realignedLabel")->text(), L(" PIANO RIALLINEATO "));

        // A second: with one row it goes below it at once; "Manuale" leaves the plan not realigned.
        part<QRadioButton>(f, "manualRadio")->setChecked(true);
        newOrder(f, "20", "20", "30");
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:100:0:N"), L("2:XOP2:20:0:N")}));
        EXPECT_EQ(part<QLabel>(f, "realignedLabel")->text(), L(" PIANO NON RIALLINEATO "));
        // Its priorities turn green with yellow figures.
        QAbstractItemModel* shown = f->grid()->view()->model();
        const auto priorityColours = f->cellColours(shown->index(0, 0));
        ASSERT_TRUE(priorityColours);
        EXPECT_EQ(priorityColours->background, QColor(Qt::green));
        EXPECT_EQ(priorityColours->text, QColor(Qt::yellow));

        // A third, above the second: the second moves down.
        part<QRadioButton>(f, "automaticRadio")->setChecked(true);
        newOrder(f, "10", "20", "10");
        ASSERT_EQ(f->panel(), ProductionPlanForm::Panel::InsertPoint);
        goToRow(f, 2);
        click(f, "insertAboveButton");
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:100:0:N"), L("2:XOP3:10:0:N"), L("3:XOP2:20:0:N")}));
        EXPECT_EQ(f->panel(), ProductionPlanForm::Panel::Browse);
        EXPECT_EQ(part<QLabel>(f, "realignedLabel")->text(), L(" PIANO RIALLINEATO "));
        EXPECT_FALSE(f->cellColours(f->grid()->view()->model()->index(0, 0)));

        // Moved below the last one.
        goToRow(f, 2);
        click(f, "moveOrderButton");
        ASSERT_EQ(f->panel(), ProductionPlanForm::Panel::MoveTarget);
        goToRow(f, 3);
        click(f, "moveBelowButton");
        // Re-planned, each order takes the code of its first slot of the day as priority.
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:100:0:N"), L("2:XOP2:20:0:N"), L("3:XOP3:10:0:N")}));
        EXPECT_TRUE(column("select DP_LINEA from FPPRODUZ where DP_LINEA <> 'L1'").isEmpty());

        // The order in production deposited: 40, then the 60 left.
        goToRow(f, 1);
        whenModal<PlanDepositDialog>([](PlanDepositDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L("100"));
            EXPECT_EQ(part<QLineEdit>(d, "typeEdit")->text(), L("ORDINE CLIENTE"));
            retype(d, "quantityEdit", L("40"));
            click(d, "confirmButton");
        });
        click(f, "depositButton");
        EXPECT_EQ(column("select cast(QTAESE as integer) from FDORD"), QStringList{L("40")});
        EXPECT_EQ(f->grid()->model()->row(0).decimal(L("QTA_RESIDUA")), Decimal(60));
        whenModal<PlanDepositDialog>([](PlanDepositDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L("60"));
            click(d, "confirmButton");
        });
        click(f, "depositButton");
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:100:100:S"), L("2:XOP2:20:0:N"), L("3:XOP3:10:0:N")}));
        EXPECT_EQ(column("select cast(QTAESE as integer) from FDORD"), QStringList{L("100")});
        // The settled order left the plan: the next one is in production.
        EXPECT_EQ(f->head().rows, 2);
        EXPECT_EQ(f->grid()->model()->raw(0, L("DP_NUMORDP")).toString().trimmed(), L("XOP2"));

        // The last order deleted, once confirmed.
        goToRow(f, 2);
        Messages::setNextAnswer(Messages::Answer::No);
        click(f, "deleteOrderButton");
        EXPECT_EQ(f->head().rows, 2);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "deleteOrderButton");
        // Re-planned alone, the open order takes the day's first slot.
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:100:100:S"), L("1:XOP2:20:0:N")}));
        EXPECT_EQ(f->head().rows, 1);
    });
    // Nothing refused or warned on the way (the buttons' pictures are not in the test's folder).
    QStringList shown = Messages::shownTexts();
    shown.removeIf([](const QString& t) { return t.startsWith(L("Impossibile aprire il file")); });
    EXPECT_EQ(shown, (QStringList{L("Conferma cancellazione Ordine?"), L("Conferma cancellazione Ordine?")}))
        << shown.join(L(" // ")).toStdString();
}

// "In produ&Z." of the backlog: the line picked, the order line confirmed; the plan opens only
// when the operator must point where the order goes.
TEST_F(ProductionPlanRoad, TheBacklogSendsAnOrderLineToTheLinesPlan) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    QAction* all = w->menuItem(L("ODCtutti"));
    ASSERT_TRUE(all && all->isEnabled());
    whenModal<OrderBacklogForm>([this](OrderBacklogForm* b) {
        click(b, "allTypesButton");
        ASSERT_EQ(b->lines().size(), 1u);
        const auto send = [b](const char* qty, std::function<void()> planSteps) {
            whenModal<LineList>([](LineList* list) {
                ASSERT_TRUE(list->locate(db::Params{L("L1")}));
                QTest::keyClick(list->grid()->view(), Qt::Key_Return);
            });
            whenModal<OrderConfirmDialog>([qty](OrderConfirmDialog* d) {
                EXPECT_EQ(part<QLineEdit>(d, "lineEdit")->text(), L("L1"));
                EXPECT_EQ(part<QLineEdit>(d, "articleEdit")->text(), L("A100"));
                retype(d, "quantityEdit", L(qty));
                click(d, "confirmButton");
            });
            if (planSteps) planSteps();
            click(b, "toProductionButton");
        };
        send("60", nullptr);
        send("30", nullptr);
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:60:0:N"), L("2:XOP2:30:0:N")}));
        send("10", [] {
            whenModal<ProductionPlanForm>([](ProductionPlanForm* f) {
                EXPECT_EQ(f->panel(), ProductionPlanForm::Panel::InsertPoint);
                EXPECT_FALSE(part<QPushButton>(f, "closeButton")->isEnabled());
                goToRow(f, 1);
                click(f, "insertBelowButton");
                EXPECT_FALSE(f->isVisible());
            });
        });
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:60:0:N"), L("2:XOP3:10:0:N"), L("3:XOP2:30:0:N")}));
        ASSERT_EQ(b->lines().size(), 1u);
        click(b, "cancelButton");
    });
    all->trigger();
    EXPECT_FALSE(dm->InTransaction());
}

// "Per macchina": the machine's plan is only looked at, with dashes for the document type.
TEST_F(ProductionPlanRoad, AMachinesPlanIsOnlyLookedAt) {
    seed(
        {"insert into FMAKKINE (MK_CODICE, MK_DESCRI, MK_ATTIVO, MK_SHORT) values ('PRESSA1', 'PRESSA', 'S', "
         "'M01')",
         "insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_QTA_RICHIESTA, DP_QTA_ESEGUITA, "
         "DP_QTA_SCARTATA, DP_LINEA, DP_PRIORITA, DP_SALDATO, DP_TIPO, DP_N_DOCUMENTO) values ('M01', "
         "'XOP7', "
         "'A100', 50, 0, 0, 'PRESSA1', 2026031001, 'N', 'XOP', 'XOP7')"});
    QAction* item = w->menuItem(L("Permacchina1"));
    ASSERT_TRUE(item && item->isVisible() && item->isEnabled());
    ModalSteps<MachineList> picks({[](MachineList* list) {
                                       ASSERT_TRUE(list->locate(db::Params{L("PRESSA1")}));
                                       QTest::keyClick(list->grid()->view(), Qt::Key_Return);
                                   },
                                   [](MachineList* list) { list->reject(); }});
    whenModal<ProductionPlanForm>([](ProductionPlanForm* f) {
        EXPECT_EQ(part<QLineEdit>(f, "edLinea")->text(), L("PRESSA1"));
        ASSERT_TRUE(f->hasRows());
        EXPECT_EQ(f->currentRecord()->text(L("DESCRIZIONE")), QString(50, QLatin1Char('-')));
        for (const char* name :
             {"newOrderButton", "deleteOrderButton", "moveOrderButton", "depositButton", "replanButton"})
            EXPECT_FALSE(part<QPushButton>(f, name)->isEnabled()) << name;
        f->reject();
    });
    item->trigger();
    EXPECT_EQ(picks.answered(), 2u);
}

TEST_F(ProductionPlanRoad, RefusedEntriesWriteNothing) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    onPlanOfL1([this](ProductionPlanForm* f) {
        newOrder(f, "100", "20", "130");
        newOrder(f, "20", "0", "30");
        ASSERT_EQ(plan(), (QStringList{L("1:XOP1:100:0:N"), L("2:XOP2:20:0:N")}));
        const auto deposit = [f](const char* qty, const char* scrap) {
            return [f, qty, scrap] {
                goToRow(f, 1);
                whenModal<PlanDepositDialog>([qty, scrap](PlanDepositDialog* d) {
                    retype(d, "quantityEdit", L(qty));
                    retype(d, "scrapEdit", L(scrap));
                    click(d, "confirmButton");
                    EXPECT_TRUE(d->isVisible());
                    // The field at fault keeps the focus; the operator leaves.
                    d->reject();
                });
                click(f, "depositButton");
            };
        };
        const auto confirm = [f](const char* qty, const char* cadence) {
            return [f, qty, cadence] {
                whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
                    click(b, "allTypesButton");
                    click(b, "selectButton");
                });
                whenModal<OrderConfirmDialog>([qty, cadence](OrderConfirmDialog* d) {
                    retype(d, "quantityEdit", L(qty));
                    retype(d, "cadenceEdit", L(cadence));
                    click(d, "confirmButton");
                    EXPECT_TRUE(d->isVisible());
                    d->reject();
                });
                click(f, "newOrderButton");
            };
        };
        const auto onRows = [f](int from, const char* button, int to, const char* target) {
            return [=] {
                goToRow(f, from);
                click(f, button);
                if (f->panel() == ProductionPlanForm::Panel::Browse) return;
                goToRow(f, to);
                click(f, target);
                click(f, f->panel() == ProductionPlanForm::Panel::MoveTarget ? "cancelMoveButton"
                                                                             : "cancelInsertButton");
            };
        };
        const struct {
            const char* what;
            std::function<void()> enter;
            const char* message;
        } refused[] = {
            {"deposit above the residual", deposit("101", "0"),
             "Valore qta non corretto :Qta da Versare>Qta Residua"},
            {"deposit and scrap above the residual", deposit("95", "6"),
             "Valore qta non corretto :Qta da Versare>Qta Residua"},
            {"deposit of zero", deposit("0", "0"),
             "Valore qta non corretto:Qta da Versare deve essere maggiore di 0 !"},
            {"negative deposit", deposit("-5", "0"), "Valore qta non corretto:Qta da Versare: "},
            {"negative scrap", deposit("5", "-1"), "Valore qta scartata non corretto:Qta Scartata: "},
            {"deposit not on the order in production", onRows(2, "depositButton", 0, nullptr),
             "---Versamento possibile solo---\r\nper la commessa in produzione !"},
            {"move of the order in production", onRows(1, "moveOrderButton", 0, nullptr),
             "Prima riga non spostabile !"},
            {"move onto itself", onRows(2, "moveOrderButton", 2, "moveAboveButton"),
             "Commessa sopra se stessa  !"},
            {"move above the order in production", onRows(2, "moveOrderButton", 1, "moveAboveButton"),
             "Non sopra quella in produzione !"},
            {"quantity to produce of zero", confirm("0", "20"), "Qta da Produrre Non Corretta: 0 !!"},
            {"quantity to produce above the residual", confirm("101", "20"),
             "Qta da Produrre > di quella residua dell' ordine !!"},
            {"negative cadence", confirm("10", "-20"), "Cadenza non Corretta:Cadenza ( Pz/Ora): "},
        };
        const QStringList before = everything();
        for (const auto& r : refused) {
            Messages::clear();
            r.enter();
            ASSERT_FALSE(Messages::shownTexts().isEmpty()) << r.what;
            EXPECT_TRUE(Messages::shownTexts().front().startsWith(L(r.message)))
                << r.what << ": " << Messages::shownTexts().join(L(" // ")).toStdString();
            EXPECT_EQ(everything(), before) << r.what;
            EXPECT_EQ(f->panel(), ProductionPlanForm::Panel::Browse) << r.what;
        }

        // Insert above the order in production: refused; the order then goes above the second.
        Messages::clear();
        whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
            click(b, "allTypesButton");
            click(b, "selectButton");
        });
        whenModal<OrderConfirmDialog>([](OrderConfirmDialog* d) {
            retype(d, "quantityEdit", L("5"));
            click(d, "confirmButton");
        });
        click(f, "newOrderButton");
        goToRow(f, 1);
        click(f, "insertAboveButton");
        EXPECT_EQ(Messages::shownTexts(), QStringList{NotAboveProductionOrder});
        EXPECT_EQ(everything(), before);
        goToRow(f, 2);
        click(f, "insertAboveButton");
        EXPECT_EQ(plan(), (QStringList{L("1:XOP1:100:0:N"), L("2:XOP3:5:0:N"), L("3:XOP2:20:0:N")}));

        // Settled meanwhile on another workstation: the deposit on the stale row is refused.
        ASSERT_TRUE(DepositOnPlan(*dm, {L("L1"), L("XOP"), L("XOP1")}, {Decimal(100), Decimal(0)}).ok());
        const QStringList settled = everything();
        Messages::clear();
        whenModal<PlanDepositDialog>([](PlanDepositDialog* d) {
            retype(d, "quantityEdit", L("10"));
            click(d, "confirmButton");
        });
        goToRow(f, 1);
        click(f, "depositButton");
        EXPECT_TRUE(Messages::shownTexts().contains(
            L("Ordine di produzione già saldato: nessun versamento possibile !")))
            << Messages::shownTexts().join(L(" // ")).toStdString();
        EXPECT_EQ(everything(), settled);
    });
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
