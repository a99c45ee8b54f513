// The order commands of the line schedule and the deposit by job order as an operator of a new
// installation runs them on the seeded schedule of LM1 (a and b on 13 May, c on 14 May): a
// customer order typed in "Ordini da cliente", a new order for its line picked by customer,
// planned, moved above c (both day groups renumbered), suspended and planned again, then 30 of
// 50 deposited by typing the job order and 20 by scanning it. Each refused input leaves the
// database as it was.
#include "production/LineScheduleSeed.h"

#include "app/data/DataModule.h"
#include "app/data/OrderLineProduction.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticleList.h"
#include "articles/forms/BomEditor.h"
#include "articles/forms/BomLineCard.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/OpenOrders.h"
#include "orders/OrderBacklog.h"
#include "orders/forms/OrderBacklogForm.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "production/LineSchedule.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/forms/DefaultLineAssignmentForm.h"
#include "production/forms/JobOrderDepositDialog.h"
#include "production/forms/LineScheduleForm.h"
#include "production/forms/NewScheduleOrderDialog.h"
#include "production/forms/RecalculationForm.h"
#include "production/forms/RequestDetailsForm.h"
#include "production/forms/ScheduleLineList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Decodes a literal as UTF-8, so accented expected texts such as "non può essere negativa" compare
// correctly with what the program shows.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// A code typed into "Commessa" and confirmed with Enter, as the keyboard and the scanner do.
void enterCode(JobOrderDepositDialog* d, const QString& code) {
    // The old text is selected and deleted first, so a second code entered in the same dialog
    // replaces the first one instead of being appended to it. Return then confirms it in the same
    // field.
    auto* e = part<QLineEdit>(d, "jobOrderEdit");
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, code);
    QTest::keyClick(e, Qt::Key_Return);
}

// Fixture shared by the four tests. SetUp seeds the articles, the bill of materials, two lines and
// three orders, and the helpers drive the forms through queued handlers. A handler is registered
// before the action that opens its dialog, because a modal dialog holds that action until it is
// closed. The results are then read back with SQL rather than from the forms alone.
class ScheduleOrdersRoad : public ProgramRoadTest {
protected:
    // The program's clock is given as 10 May, 9:00. The seeded days (13 and 14 May) lie after it,
    // and the 09/05/2030 typed in the refused inputs is exactly one day before it.
    ScheduleOrdersRoad() : ProgramRoadTest(QDateTime(mayDay(10), QTime(9, 0))) {}
    void SetUp() override {
        // A fatal failure inside the base SetUp returns only from that function; the macro makes
        // this one stop as well, so nothing is seeded on a half-built program.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwOrdiniCliente = true;
        Settings().SwProduzione = true;
        workInEuro();
        openMainWindow(true);
        // The switches set above are applied to the window that has just been opened. A test that
        // turns on another one later has to make this call again.
        w->ApplyModuleSwitches();
        // The bill has two levels: one A100 takes 1 B200 and 2 C300, and one B200 takes 3 D400.
        // Planning an A100 order therefore creates three requests; for 10 tables they are 10 B200,
        // 20 C300 and 30 D400. Changing these uses changes the counts and quantities expected
        // further down.
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C001', 'ROSSI ARREDAMENTI "
              "SRL', "
              "'N')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'TAVOLO ALLUNGABILE', 'S', 'PZ', 'A1', 200)",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('B200', 'PIANO IN NOCE', 'S')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('C300', 'GAMBA TORNITA', 'S')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA) values ('D400', 'TAVOLA GREZZA', 'S')",
              "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) values "
              "('A100', 'B200', 1, 1)",
              "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) values "
              "('A100', 'C300', 2, 2)",
              "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_SEQUENZA) values "
              "('B200', 'D400', 3, 1)"});
        LineScheduleSeed s(*dm);
        s.line("LM1", "MONTAGGIO TAVOLI", "LM");
        s.line("LI2", "FALEGNAMERIA", "LI");
        orders.a = s.order("A100", mayDay(13), "4", 1);
        orders.b = s.order("A100", mayDay(13), "2", 2);
        orders.c = s.order("C300", mayDay(14), "10", 3);
        s.coverage();
        // Drops whatever the preparation showed, so the tests see only messages caused by their
        // own steps.
        Messages::clear();
    }

    // "Ordini da cliente" > OC: C001, one line of 50 A100 to deliver on 20 May, saved with F5.
    void enterOrder() {
        // The caller has to wrap this helper in ASSERT_NO_FATAL_FAILURE: a failed ASSERT here ends
        // only the helper, and the test would go on without its customer order.
        QAction* item = documentItem("Doc_Ordini1", "OC");
        ASSERT_TRUE(item);
        whenModal<OrderEditor>([](OrderEditor* f) {
            typeIn(f, "EditC_Clifor", L("C001"));
            part<QDateEdit>(f, "EditDataRichiesta")->setDate(mayDay(20));
            // The line dialog is met twice. The first time it is filled in and confirmed with
            // Insert; the second time it is cancelled. The single row counted afterwards shows
            // that the cancelled one added nothing.
            ModalSteps<DocumentLineDialog> lines(
                {[](DocumentLineDialog* d) {
                     typeIn(d, "cxCodArt", L("A100"));
                     typeIn(d, "cxQta", L("50"));
                     typeIn(d, "cxListNetto", L("200"));
                     // The key goes to the widget that has the focus, as it would from a real
                     // keyboard, not to the dialog itself.
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                 },
                 [](DocumentLineDialog* d) {
                     QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                 }});
            QTest::keyClick(f, Qt::Key_Insert);
            ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1)
                << Messages::lastText().toStdString();
            // Both handlers must be in place before F5, since saving leads first to the print
            // question and then to another order editor, all within that one key press.
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<OrderEditor>([](OrderEditor* next) {
                // The answer is queued before reject(), because the question is asked while
                // reject() is still running.
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F5);
        });
        item->trigger();
        // Reads the saved line back from the table. The cast drops the decimals so that the
        // quantity compares as plain "50".
        ASSERT_EQ(column("select cast(QTA as integer) from FDORD where CODART = 'A100'"),
                  QStringList{L("50")});
        Messages::clear();
    }

    // The schedule of LM1 from the menu, driven by `drive`.
    void openSchedule(const std::function<void(LineScheduleForm*)>& drive) {
        // The line list gets two handlers, one on each side of the schedule's: the first opens LM1
        // with Enter, the second closes the list met after the schedule. Their order of
        // registration has to follow the order in which the forms appear.
        whenModal<ScheduleLineList>([](ScheduleLineList* list) {
            ASSERT_TRUE(list->workGrid()->locateWhere(
                [](const db::Row& r) { return r.text(L("PL_LINEA")).trimmed() == L("LM1"); }));
            list->workGrid()->view()->setFocus();
            press(list, Qt::Key_Return);
        });
        // The handler keeps its own copy of `drive`. The schedule is rejected even if `drive`
        // stops at a failed ASSERT, because that returns only from `drive`; otherwise the modal
        // form would stay open and block the test.
        whenModal<LineScheduleForm>([drive](LineScheduleForm* f) {
            drive(f);
            f->reject();
        });
        whenModal<ScheduleLineList>([](ScheduleLineList* list) { list->reject(); });
        QAction* item = w->menuItem(L("Perlineamontaggio1"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        // Whatever was done or refused in the schedule, closing it must leave no transaction open
        // on the shared data module.
        EXPECT_FALSE(dm->InTransaction());
    }

    // Returns the first column of each row as trimmed text, so blank-padded columns compare with
    // plain literals. Queries that need several fields join them with ':' into one value. No rows
    // give an empty list, which is why callers use value(0) or check the size before indexing.
    QStringList column(const char* sql, const db::Params& params = {}) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql), params))
            out << r.value(0).toString().trimmed();
        return out;
    }
    // The orders of a day of LM1 as id:prio, in priority order.
    QStringList day(const QDate& d) {
        // PS_ID is the second sort key, so that two orders with the same priority would still come
        // out in a fixed order. Asked for FarFutureDate(), the same query gives the orders that
        // wait unplanned.
        return column(
            "select PS_ID || ':' || PS_PRIO from FSPRODUZ where PS_LINEA = 'LM1' and PS_DATA_START = ?"
            " order by PS_PRIO, PS_ID",
            {d});
    }
    // Builds the expected text in the form day() returns: at(12, 3) gives "12:3".
    static QString at(int id, int prio) { return QStringLiteral("%1:%2").arg(id).arg(prio); }
    // Everything a refused input must leave as it was.
    QStringList everything() {
        QStringList out;
        // The rows are sorted, so two snapshots of an unchanged database are equal as lists. In
        // SQL a NULL makes the whole concatenation NULL, hence the coalesce on QTAESE. Movements
        // are only counted: the snapshot notices one added, not one altered.
        for (const char* sql :
             {"select PS_ID || ':' || trim(PS_LINEA) || ':' || PS_PRIO || ':' || PS_DATA_START || ':' || "
              "PS_PIAN_FLAG || ':' || trim(PS_STATO) || ':' || PS_SALDATO || ':' || PS_QTA || ':' || "
              "PS_QTA_VERS || "
              "':' || PS_QTA_SCART from FSPRODUZ order by PS_ID",
              "select PROGRESSIVO || ':' || coalesce(QTAESE, 0) from FDORD order by PROGRESSIVO",
              "select count(*) from FMOVI", "select DS_CNT from FS_DISPON_STAT where ID = 1"})
            out << column(sql);
        return out;
    }
    static void pickFirst(LookupForm* z) {
        auto* grid = z->findChild<DataGrid*>(QStringLiteral("grid"));
        // Stops here on an empty grid, where there would be no first row to select.
        ASSERT_GE(grid->model()->rowCountLoaded(), 1);
        grid->setCurrentRow(0);
        z->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
    }
    // Makes the order the grid's current row, which is what the schedule's commands work on.
    // Moving takes both its ends this way: the current row at "moveButton" is the order moved, the
    // current row at "insertAboveButton" is the place.
    static void locate(LineScheduleForm* f, int id) {
        ASSERT_TRUE(f->ordersGrid()->locateKey(L("PS_ID"), id));
        f->ordersGrid()->view()->setFocus();
    }
    // Planned on `date`; B200 has no internal line yet, and its assignment is left for later.
    static void planOn(LineScheduleForm* f, const char* date) {
        // Both dialogs come up inside the single trigger() below, so both handlers are queued
        // first. The `date` pointer is captured as it is; the string literals passed in outlive
        // the handler.
        whenModal<DateDialog>([date](DateDialog* d) {
            typeIn(d, "fromEdit", L(date));
            click(d, "confirmButton");
        });
        whenModal<DefaultLineAssignmentForm>([](DefaultLineAssignmentForm* a) { a->reject(); });
        f->findChild<QAction*>(L("planAction"))->trigger();
    }

    // The PS_ID values of the three seeded orders, filled in by SetUp and used to find their rows
    // and to build expected values.
    LineScheduleSeed::Orders orders;
};

// One continuous run in which each step starts from the state the previous one left: the
// priorities, the request counts and the residual expected at one point depend on all the steps
// before it, so none can be removed or reordered alone.
TEST_F(ScheduleOrdersRoad, ANewOrderIsPlannedMovedSuspendedPlannedAgainAndDeposited) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    const QString number = column("select trim(N_DOCUMENTO) from FDORD where CODART = 'A100'").value(0);
    // Declared outside the schedule's handler because the checks after the form has closed still
    // need it.
    int id = 0;
    openSchedule([&](LineScheduleForm* f) {
        // "Nuovo ordine" > "Seleziona per cliente": C001, its open line, 50 waiting at the end.
        whenModal<LookupForm>([](LookupForm* z) {
            EXPECT_TRUE(z->windowTitle().contains(L("Seleziona cliente")));
            pickFirst(z);
        });
        whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
            click(b, "allTypesButton");
            ASSERT_EQ(b->lines().size(), 1u);
            click(b, "selectButton");
        });
        whenModal<NewScheduleOrderDialog>([&](NewScheduleOrderDialog* d) {
            // The dialog offers the whole 50 of the customer's line, as nothing of it has been
            // produced or planned yet.
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L("50"));
            EXPECT_EQ(part<QLineEdit>(d, "numberEdit")->text(), number);
            EXPECT_TRUE(part<QWidget>(d, "plannedGroupsGrid")->isHidden());
            click(d, "confirmButton");
            // A refused confirmation leaves this dialog open, so being hidden is the sign that the
            // order was accepted; otherwise the last message tells why.
            EXPECT_FALSE(d->isVisible()) << Messages::lastText().toStdString();
        });
        QMenu* choices = part<QMenu>(f, "newOrderMenu");
        ASSERT_EQ(choices->actions().value(0)->text(), L("Seleziona per cliente"));
        choices->actions().value(0)->trigger();
        // PS_ID_PADRE = 0 picks the order itself. Its requests carry the order's PS_ID in that
        // column, which is how they are counted below.
        const QStringList made =
            column("select PS_ID from FSPRODUZ where PS_N_DOCUMENTO = ? and PS_ID_PADRE = 0", {number});
        ASSERT_EQ(made.size(), 1) << Messages::shownTexts().join(L("|")).toStdString();
        id = made[0].toInt();
        // An order not yet planned is kept on the far future date; it is alone there, so it has
        // priority 1.
        EXPECT_EQ(day(FarFutureDate()), QStringList{at(id, 1)});
        EXPECT_EQ(f->currentValue(L("PS_ID")).toInt(), id);

        // "Pianifica ordine" on 13 May: after a and b, with its requests.
        planOn(f, "13/05/2030");
        EXPECT_TRUE(Messages::shownTexts().contains(
            L("Ci sono articoli senza linea assegnata !\r\n---- provvedere alla assegnazione ------")));
        EXPECT_EQ(day(mayDay(13)), (QStringList{at(orders.a, 1), at(orders.b, 2), at(id, 3)}));
        // The three requests are B200 and C300, taken directly by A100, and D400, taken through
        // B200.
        EXPECT_EQ(column("select count(*) from FSPRODUZ where PS_ID_PADRE = ?", {id}), QStringList{L("3")});

        // Moved above c, on 14 May: both days renumbered, after the question.
        locate(f, id);
        click(f, "moveButton");
        // While an order is being moved the form is in a mode of its own: new orders are disabled
        // and the label shows the priority the order comes from, 3 on 13 May.
        EXPECT_TRUE(f->moving());
        EXPECT_FALSE(part<QPushButton>(f, "newOrderButton")->isEnabled());
        EXPECT_EQ(part<QLabel>(f, "movingPriorityLabel")->text(), L("3"));
        locate(f, orders.c);
        // Queued before the click, because the question about the change of date is asked during
        // it.
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "insertAboveButton");
        EXPECT_FALSE(f->moving());
        EXPECT_TRUE(Messages::shownTexts().join(L("|")).contains(
            L("Attenzione, l'ordine cambia data da:13/05/2030 a:14/05/2030\r\nConferma ?")));
        // The moved order was last on 13 May, so a and b keep 1 and 2. On 14 May it takes priority
        // 1 and pushes c to 2.
        EXPECT_EQ(day(mayDay(13)), (QStringList{at(orders.a, 1), at(orders.b, 2)}));
        EXPECT_EQ(day(mayDay(14)), (QStringList{at(id, 1), at(orders.c, 2)}));
        EXPECT_EQ(f->currentValue(L("PS_ID")).toInt(), id);

        // Suspended: waiting again without requests; planned again on 14 May after c.
        f->findChild<QAction*>(L("suspendAction"))->trigger();
        EXPECT_EQ(day(FarFutureDate()), QStringList{at(id, 1)});
        // Suspending deletes the order's requests rather than only detaching them from the plan;
        // planning again has to create them anew.
        EXPECT_EQ(column("select count(*) from FSPRODUZ where PS_ID_PADRE = ?", {id}), QStringList{L("0")});
        locate(f, id);
        planOn(f, "14/05/2030");
        // Suspending leaves the place it had empty; planning goes after the last of the day.
        EXPECT_EQ(day(mayDay(14)), (QStringList{at(orders.c, 2), at(id, 3)}));
        // The requests are back and still unsettled, which gives the final check its starting
        // point: the deposits must turn these three to 'S'.
        EXPECT_EQ(column("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_SALDATO = 'N'", {id}),
                  QStringList{L("3")});

        // "Versamento da commessa (F9)": 30 typed, then 20 scanned from the sheet's barcode.
        whenModal<JobOrderDepositDialog>([&](JobOrderDepositDialog* d) {
            EXPECT_EQ(d->windowTitle(), L("Versamento produzione"));
            EXPECT_EQ(part<QPushButton>(d, "cancelButton")->text(), L("&Annulla"));
            enterCode(d, QString::number(id));
            ASSERT_EQ(d->state(), JobOrderDepositDialog::State::EnteringDeposit)
                << Messages::lastText().toStdString();
            // The residual is proposed as the quantity to deposit, so confirming without typing
            // would settle the order in one go.
            EXPECT_EQ(part<QLineEdit>(d, "residualEdit")->text(), L("50"));
            EXPECT_EQ(part<QLineEdit>(d, "depositedEdit")->text(), L("50"));
            retype(d, "depositedEdit", L("30"));
            click(d, "confirmButton");
            // A deposit that succeeds returns the dialog to waiting for a code instead of closing
            // it, so several job orders can be deposited one after the other.
            ASSERT_EQ(d->state(), JobOrderDepositDialog::State::WaitingForCode)
                << Messages::lastText().toStdString();
            // Once something has been deposited there is nothing left to cancel, and the same
            // button now reads as the end of the work.
            EXPECT_EQ(part<QPushButton>(d, "cancelButton")->text(), L("&Fine lavoro"));
            enterCode(d, JobOrderBarcodeText(id));
            ASSERT_EQ(d->state(), JobOrderDepositDialog::State::EnteringDeposit);
            // The residual is read again from the order: 50 less the 30 already deposited leaves
            // 20.
            EXPECT_EQ(part<QLineEdit>(d, "depositedEdit")->text(), L("20"));
            click(d, "confirmButton");
            // The line is added once for each deposit, without merging repeats: two deposits on
            // LM1 give "LM1|LM1|".
            EXPECT_EQ(d->depositedLines(), L("LM1|LM1|"));
            click(d, "cancelButton");
        });
        click(f, "depositFromJobButton");
        // Settled, it left the plan.
        EXPECT_FALSE(f->ordersGrid()->locateKey(L("PS_ID"), id));
        EXPECT_EQ(part<QLabel>(f, "coverageText")->text(), L("Da Ricalcolare"));
    });
    // 30 and 20 add up to the 50 ordered, and reaching the full quantity is what settles the
    // order. The deposited quantity shows four decimals because the database turns the number into
    // text with its own scale.
    EXPECT_EQ(
        column(
            "select PS_QTA_VERS || ':' || PS_SALDATO || ':' || trim(PS_STATO) from FSPRODUZ where PS_ID = ?",
            {id}),
        QStringList{L("50.0000:S:C")});
    // Settling the order settles its requests too, so none of them stays open without a parent.
    EXPECT_EQ(column("select count(*) from FSPRODUZ where PS_ID_PADRE = ? and PS_SALDATO = 'S'", {id}),
              QStringList{L("3")});
    // The deposits also reach the customer's order line, whose QTAESE rises to the full 50.
    EXPECT_EQ(column("select cast(QTAESE as integer) from FDORD where CODART = 'A100'"),
              QStringList{L("50")});
    // Each deposit writes a movement of its own; sorted by transaction they come out as 30, then
    // 20, not as a single 50.
    EXPECT_EQ(column("select cast(DM_QTA as integer) from FMOVI where DM_CODICE_ART = 'A100' and "
                     "DM_CODICE_CAUSALE = 'VPR' order by DM_TRANSAZIONE"),
              (QStringList{L("30"), L("20")}));
    EXPECT_EQ(column("select cast(SA_QTA_GIAC as integer) from SALDIMAG where SA_CODICE_ART = 'A100' and "
                     "SA_CODICE_MAG = 'GF-CMP'"),
              QStringList{L("50")});
}

// The new order's dialog opened on the customer's line offering its 50, the 50 sent to a
// production plan meanwhile ("In produ&Z." of the backlog), the dialog then confirmed with the 50
// it offered: refused, naming the plan, and nothing scheduled; the backlog shows the 50 in
// production once and nothing left to produce, and so do the open orders.
TEST_F(ScheduleOrdersRoad, ALineSentToAPlanWhileTheNewOrderDialogIsOpenIsNotScheduledAgain) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    // L1 is a line of the production plan, separate from the LM1 schedule, so the same customer
    // line can be taken by two different places.
    records::TFLINEERecord l1 = NewLine(AssemblyLineType);
    l1.LINEA = L("L1");
    l1.STABILIMENTO = L("SEDE");
    l1.CADENZA = Decimal(60);
    ASSERT_EQ(InsertLine(*dm, l1), QString());
    const db::Row ordered = *dm->ReadOne(L("select * from FDORD"));
    // The key identifies the customer's order line. Copying it into the pending line below is what
    // ties the plan's order to the line the dialog is open on.
    const OrderLineKey key = OrderLineKeyOf(ordered);
    QString planned;
    QStringList before;
    openSchedule([&](LineScheduleForm* f) {
        // The new order button leads straight to the backlog, without the customer lookup that the
        // menu's choice by customer goes through first.
        whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
            click(b, "allTypesButton");
            ASSERT_EQ(b->lines().size(), 1u);
            click(b, "selectButton");
        });
        whenModal<NewScheduleOrderDialog>([&](NewScheduleOrderDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "quantityEdit")->text(), L("50"));
            PendingOrderLine sent;
            sent.tipo = key.tipo;
            sent.cliFor = key.cliFor;
            sent.number = key.number;
            sent.date = key.date;
            sent.line = key.line;
            sent.delivery = ordered.date(L("DATACONSEGNA"));
            sent.article = L("A100");
            sent.residual = sent.toProduce = Decimal(50);
            // Inserted while the dialog is open and already shows its 50, so that figure is out of
            // date when it is confirmed. The confirmation has to look at the database again
            // instead of relying on what was read at opening.
            const PlanChange c = InsertOrderInPlan(*dm, PlanResourceOf(l1), sent, InsertPlace::EmptyPlan, 0,
                                                   Realignment::Manual, QDateTime());
            ASSERT_TRUE(c.ok()) << c.error.toStdString();
            planned = c.orderNumber;
            // Taken after the plan's insertion and before the confirmation, so the comparison
            // covers only what the confirmation writes.
            before = everything();
            Messages::clear();
            click(d, "confirmButton");
        });
        click(f, "newOrderButton");
        EXPECT_EQ(everything(), before);
    });
    // The whole list is compared, so this has to be the only message shown. It must name the line,
    // the plan's order number and the 50 found there.
    EXPECT_EQ(Messages::shownTexts(),
              QStringList{AllInProductionMessage({{true, L("L1"), L("LM"), planned, Decimal(50)}})});
    BacklogFilter all;
    all.allTypes = true;
    const std::vector<db::Row> listed = LoadBacklog(*dm, all);
    ASSERT_EQ(listed.size(), 1u);
    // Both figures matter: 100 in production would mean the plan's order was counted twice, and
    // anything above 0 to produce would let the line be scheduled again.
    EXPECT_EQ(listed[0].decimal(L("IN_PROD")), Decimal(50));
    EXPECT_EQ(listed[0].decimal(L("DA_PRODURRE")), Decimal(0));
    // The open orders (and the internal production orders, which read their lines the same way).
    const std::vector<db::Row> open =
        LoadOpenOrderLines(*dm, OpenOrderHeadOf(*dm->ReadOne(L("select * from FTORD"))));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].decimal(L("IN_PRODUZ")), Decimal(50));
    EXPECT_EQ(open[0].decimal(L("DA_PRODURRE")), Decimal(0));
}

// Runs a table of refused inputs against one database and compares a full snapshot before and
// after each. As they leave nothing behind, every case can count on the same start: order a with 3
// of its 4 still to deposit. The forced close does change the data, so it has to stay last.
TEST_F(ScheduleOrdersRoad, RefusedInputsWriteNothing) {
    ASSERT_NO_FATAL_FAILURE(enterOrder());
    // Order a: 1 of 4 deposited before the schedule is opened.
    const JobOrderDepositResult first =
        PostJobOrderDeposit(*dm, orders.a, {Decimal(1), Decimal(0), mayDay(10)});
    ASSERT_TRUE(first.ok) << first.errorText.toStdString();
    Messages::clear();
    // A deposit on job order `code` with `qty` and `scrap`, refused with the focus on `field`.
    auto refusedDeposit = [&](const QString& code, const char* qty, const char* scrap, const char* field) {
        // Captures by value because the handler runs after refusedDeposit has returned, when the
        // button is clicked; references to its parameters would be dangling by then.
        whenModal<JobOrderDepositDialog>([=](JobOrderDepositDialog* d) {
            enterCode(d, code);
            // With "jobOrderEdit" the code itself is refused, so the dialog never reaches the
            // quantities and `qty` and `scrap` are not used. The texts are compared, not the
            // pointers.
            if (qstrcmp(field, "jobOrderEdit") == 0) {
                EXPECT_EQ(d->state(), JobOrderDepositDialog::State::WaitingForCode);
            } else {
                ASSERT_EQ(d->state(), JobOrderDepositDialog::State::EnteringDeposit);
                retype(d, "depositedEdit", L(qty));
                retype(d, "scrapEdit", L(scrap));
                click(d, "confirmButton");
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(d->state(), JobOrderDepositDialog::State::EnteringDeposit);
            }
            // The focus must be on the field to correct, so the operator can retype at once.
            EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(d, field)) << field;
            click(d, "cancelButton");
        });
    };
    // `act` runs inside the open schedule, and `message` must be among the texts shown. `what`
    // labels a failure and also selects the case left out of the final comparison.
    struct Case {
        const char* what;
        std::function<void(LineScheduleForm*)> act;
        const char* message;
    };
    const Case cases[] = {
        {"a new order of 0, above the residual or before today",
         [&](LineScheduleForm* f) {
             whenModal<OrderBacklogForm>([](OrderBacklogForm* b) {
                 click(b, "allTypesButton");
                 ASSERT_EQ(b->lines().size(), 1u);
                 click(b, "selectButton");
             });
             whenModal<NewScheduleOrderDialog>([](NewScheduleOrderDialog* d) {
                 // Tried in turn in the same open dialog. 51 is one more than the 50 remaining;
                 // the date try goes back to a valid 50, so that only the date, the day before
                 // today, can be refused. It comes last because the dated choice stays selected
                 // once made.
                 const struct {
                     const char* qty;
                     const char* date; // null: waiting at the end
                     const char* message;
                     const char* field;
                 } tries[] = {
                     {"0", nullptr, "Qta da Produrre Non Corretta: 0 !!", "quantityEdit"},
                     {"51", nullptr, "Qta da Produrre > di quella residua dell' ordine !!", "quantityEdit"},
                     {"50", "09/05/2030", "La data indicata e' inferiore a oggi !", "productionDateEdit"},
                 };
                 for (const auto& t : tries) {
                     retype(d, "quantityEdit", L(t.qty));
                     if (t.date) {
                         part<QRadioButton>(d, "datedChoice")->setChecked(true);
                         auto* date = part<QDateEdit>(d, "productionDateEdit");
                         date->setFocus();
                         QTest::keyClicks(date, L(t.date));
                     }
                     click(d, "confirmButton");
                     EXPECT_TRUE(d->isVisible()) << t.message;
                     EXPECT_EQ(Messages::lastText(), L(t.message));
                     EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(d, t.field)) << t.message;
                 }
                 click(d, "cancelButton");
             });
             click(f, "newOrderButton");
         },
         "Qta da Produrre Non Corretta: 0 !!"},
        {"a move that leaves the order where it is",
         [&](LineScheduleForm* f) {
             // a already stands directly above b, so inserting it there changes nothing. The move
             // must still end and give the focus back to the grid.
             locate(f, orders.a);
             click(f, "moveButton");
             locate(f, orders.b);
             click(f, "insertAboveButton");
             EXPECT_FALSE(f->moving());
             EXPECT_TRUE(f->ordersGrid()->view()->hasFocus());
         },
         "L'ordine rimane allo stesso posto !"},
        {"a deposit above the residual",
         [&](LineScheduleForm* f) {
             // 4 is the full quantity of order a, but 1 was deposited before the loop, so the
             // residual is 3 and the deposit is too large.
             refusedDeposit(QString::number(orders.a), "4", "0", "depositedEdit");
             click(f, "depositFromJobButton");
         },
         "Qta versata superiore alla qta residua della commessa (3) !"},
        {"a deposit of zero from \"Versa produzione\"",
         [&](LineScheduleForm* f) {
             // "depositButton" starts from the current row, so the job order is already entered
             // when the dialog opens, unlike "depositFromJobButton", where the code still has to
             // be given.
             locate(f, orders.a);
             whenModal<JobOrderDepositDialog>([&](JobOrderDepositDialog* d) {
                 // The current row's job order, read at once.
                 EXPECT_EQ(d->state(), JobOrderDepositDialog::State::EnteringDeposit);
                 EXPECT_EQ(part<QLineEdit>(d, "jobOrderEdit")->text(), JobOrderBarcodeText(orders.a));
                 EXPECT_EQ(part<QLineEdit>(d, "depositedEdit")->text(), L("3"));
                 retype(d, "depositedEdit", L("0"));
                 click(d, "confirmButton");
                 EXPECT_TRUE(d->isVisible());
                 EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(d, "depositedEdit"));
                 click(d, "cancelButton");
             });
             click(f, "depositButton");
         },
         "Qta versata: deve essere maggiore di zero !"},
        {"a negative scrap",
         [&](LineScheduleForm* f) {
             // The quantity 1 is valid against the residual of 3, so the refusal can only come
             // from the scrap.
             refusedDeposit(QString::number(orders.a), "1", "-1", "scrapEdit");
             click(f, "depositFromJobButton");
         },
         "Qta scartata errata. Qta scartata: non può essere negativa"},
        {"an unknown job order",
         [&](LineScheduleForm* f) {
             refusedDeposit(L("0000999999"), "", "", "jobOrderEdit");
             click(f, "depositFromJobButton");
         },
         "Commessa non trovata !"},
        {"a forced close of an order another workstation closed meanwhile",
         [&](LineScheduleForm* f) {
             locate(f, orders.a);
             // Closed directly through the data module after the form has loaded its rows, as
             // another workstation would do it: the grid still shows the order as open when the
             // button is clicked.
             ASSERT_TRUE(CloseScheduleOrderByForce(*dm, orders.a).ok);
             // The snapshot is taken after that first close, so it shows that the second attempt
             // adds nothing to it.
             const QStringList closed = everything();
             Messages::setNextAnswer(Messages::Answer::Yes);
             click(f, "deleteCloseButton");
             EXPECT_EQ(everything(), closed);
         },
         "L'ordine risulta gia' chiuso !"},
    };
    for (const Case& c : cases) {
        // Without this a message left by an earlier case could satisfy the check of the next one.
        Messages::clear();
        const QStringList before = everything();
        openSchedule([&](LineScheduleForm* f) { c.act(f); });
        EXPECT_TRUE(Messages::shownTexts().contains(L(c.message)))
            << c.what << ": " << Messages::shownTexts().join(L("|")).toStdString();
        // This case closes the order itself, so the snapshot from before it cannot match; it makes
        // its own comparison inside `act`. The prefix has to follow the case's `what` text if that
        // is reworded.
        if (QLatin1String(c.what).startsWith(QLatin1String("a forced close"))) continue;
        EXPECT_EQ(everything(), before) << c.what;
    }
}

// A bill line whose use is -1 (the table gives back an offcut), entered in the bill line card: an
// order of 10 tables planned asks -10 offcuts, and "Ricalcola" works out every order with it: that
// request needs nothing ("NON-NECESSARIO"), the order's other requests and the other orders are
// worked out as ever, and the light turns green.
TEST_F(ScheduleOrdersRoad, ANegativeBillUseIsWorkedOutByTheCoverageRun) {
    seed(
        {"insert into FART2 (CODART, DESCART, MOVIMENTA, UMTEC, CNVACQTEC) values ('S900', 'SFRIDO DI NOCE', "
         "'P', 'NR', 1)"});
    // The window was already opened by SetUp, so the bill of materials switch takes effect only
    // when the switches are applied again.
    Settings().SwDistintaBase = true;
    w->ApplyModuleSwitches();
    // "Anagrafica articoli" > A100 > "Apri  Distinta Base   (F5)" > F8: S900, "Qta Utilizzo" -1, F9.
    bool stored = false;
    // Each dialog's handler is registered inside the handler of the one that opens it, just before
    // the key or click that does so, and every level closes its own dialog so that the menu action
    // can return.
    whenModal<ArticleList>([&](ArticleList* list) {
        ASSERT_TRUE(list->locate({L("A100")}));
        whenModal<BomEditor>([&](BomEditor* bom) {
            whenModal<BomLineCard>([&](BomLineCard* card) {
                card->setComponent(L("S900"));
                retype(card, "quantityEdit", L("-1"));
                press(card, Qt::Key_F9);
                // Read while the card is at hand and kept in a local, so the outcome can still be
                // asserted after all the dialogs have closed.
                stored = card->result() == QDialog::Accepted;
                EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
            });
            press(bom, Qt::Key_F8);
            bom->reject();
        });
        click(list, "bomButton");
        list->reject();
    });
    QAction* direct = w->menuItem(L("ListinoArticoli1"));
    // The article list can sit under either of two menu entries; the first is used when it is
    // visible, otherwise the second.
    QAction* item = direct && direct->isVisible() ? direct : w->menuItem(L("ListinoArticoli2"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(stored);
    // Joining with '' makes the database turn the number into text, so the sign and the stored
    // scale are both checked.
    ASSERT_EQ(column("select '' || DB_QTA_UTILIZZO from DISBASE where DB_CODICE_PADRE = 'A100' and "
                     "DB_CODICE_FIGLIO = 'S900'"),
              QStringList{L("-1.000000")});

    // 10 tables waiting at the end, planned on 15 May, then "Ricalcola".
    const int id = LineScheduleSeed(*dm).order("A100", FarFutureDate(), "10", 4);
    const QString numOrdP = column("select PS_NUMORDP from FSPRODUZ where PS_ID = ?", {id}).value(0);
    openSchedule([&](LineScheduleForm* f) {
        locate(f, id);
        planOn(f, "15/05/2030");
        // 10 tables give 10 x 1 B200, 10 x 2 C300, 10 x -1 S900 and, through B200, 10 x 3 D400.
        // Sorting by level first puts D400 last, although its code comes before S900.
        ASSERT_EQ(column("select trim(PS_CODART) || ':' || PS_QTA from FSPRODUZ where PS_ID_PADRE = ? "
                         "order by PS_LIVELLO, PS_CODART",
                         {id}),
                  (QStringList{L("B200:10.0000"), L("C300:20.0000"), L("S900:-10.0000"), L("D400:30.0000")}));
        EXPECT_EQ(part<QLabel>(f, "coverageText")->text(), L("Da Ricalcolare"));
        // Planning has just shown its warning about articles without a line; clearing it lets the
        // empty list below speak for the recalculation alone.
        Messages::clear();
        RecalculationForm recalc(f);
        recalc.start();
        EXPECT_EQ(recalc.result(), QDialog::Accepted) << Messages::lastText().toStdString();
        EXPECT_EQ(Messages::shownTexts(), QStringList());
        // The recalculation was started from the test and not from the schedule's own command, so
        // the form is told to read the state again.
        f->ShowDisponState();
        EXPECT_EQ(part<QLabel>(f, "coverageText")->text(), L("OK"));

        // "Dettagli" of the new order: the offcuts it gives back need nothing.
        RequestDetailsForm details(f);
        details.load(id, L("OPM"), mayDay(15), numOrdP.toInt());
        auto* grid = part<QTableWidget>(&details, "detailsGrid");
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r)
            shown << grid->item(r, 4)->text() + u':' + grid->item(r, 5)->text() + u':' +
                         grid->item(r, 8)->text();
        // Only the direct components of A100 are listed, so D400 is absent here although it has a
        // request. The state texts are compared with their trailing blanks, because the cells are
        // not trimmed.
        EXPECT_EQ(shown,
                  (QStringList{L("B200:10.00:SCOPERTO              "), L("C300:20.00:SCOPERTO              "),
                               L("S900:-10.00:NON-NECESSARIO        ")}));
    });
    // Every open row of every order worked out, the other orders' requests as ever.
    EXPECT_EQ(
        column("select trim(P.PS_CODART) || ':' || P.PS_QTA || ':' || D.FD_STATO || ':' || D.FD_QTA_IMPE"
               " from FSPRODUZ P join FS_DISPON D on D.FD_ID_ORD = P.PS_ID"
               " where P.PS_ID_PADRE = ? order by P.PS_LIVELLO, P.PS_CODART",
               {id}),
        (QStringList{L("B200:10.0000:S:0.0000"), L("C300:20.0000:S:0.0000"), L("S900:-10.0000:N:0.0000"),
                     L("D400:30.0000:S:0.0000")}));
    // "is distinct from" also counts a row whose PS_SALDATO is NULL as open, which a plain <>
    // would leave out. Zero means the negative request did not stop the run before it reached the
    // remaining rows.
    EXPECT_EQ(column("select count(*) from FSPRODUZ P where P.PS_SALDATO is distinct from 'S' and not exists "
                     "(select 1 from FS_DISPON D where D.FD_ID_ORD = P.PS_ID)"),
              QStringList{L("0")});
    // Order a is for 4 tables at 2 C300 each, hence 8, and its state is still worked out as
    // uncovered: the negative request of another order has not altered it.
    EXPECT_EQ(
        column("select trim(P.PS_CODART) || ':' || P.PS_QTA || ':' || D.FD_STATO from FSPRODUZ P"
               " join FS_DISPON D on D.FD_ID_ORD = P.PS_ID where P.PS_ID_PADRE = ? and P.PS_CODART = 'C300'",
               {orders.a}),
        QStringList{L("C300:8.0000:S")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
