// Orders as an operator enters them through the main window's menu on a database the program
// has just made: a supplier order of two lines left with "Annulla operazione", and one saved
// with F5 and its print confirmed. The supplier and the article are what the operator entered
// before; everything else comes from the new installation.
#include "app/data/DataModule.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Does nothing when the form has closed by itself. Otherwise it records a failure with the
// messages shown so far and closes the form, because the menu action that opened it returns only
// when the dialog ends, and a form left open would hang the test instead of failing it. The Yes is
// queued first in case closing asks a question.
void leaveIfStillOpen(QDialog* form, const char* what) {
    if (!form->isVisible()) return;
    ADD_FAILURE() << what << " still open: " << Messages::shownTexts().join(L(" // ")).toStdString();
    Messages::setNextAnswer(Messages::Answer::Yes);
    form->done(QDialog::Rejected);
}

class OrderEditorRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // wrapper the window would be opened on a half-made setup.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        seedSupplierAndArticle();
    }

    // The supplier-order item of the menu, as the program built it from the starter types.
    QAction* supplierOrderItem() {
        const QAction* submenu = w->menuItem(L("Ordiniafornitore1"));
        EXPECT_TRUE(submenu && submenu->isVisible());
        // Actions are matched on the object name's prefix together with the trimmed type code in
        // their data, since the prefix alone does not tell which document type an item opens.
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName().startsWith(L("Doc_Ordiniafornitore1")) &&
                    a->data().toString().trimmed() == L("OF")) {
                    EXPECT_TRUE(a->isEnabled());
                    return a;
                }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and null returned; callers must stop on null before triggering the item.
        ADD_FAILURE() << "no supplier-order item";
        return nullptr;
    }

    // The head and two lines of an order for F001.
    static void enterOrder(OrderEditor* f) {
        // The party goes in before the lines because its box is disabled once a line exists.
        typeIn(f, "EditC_Clifor", L("F001"));
        // The date must not precede the order's, 10/03/2026. It is set on the head only, and the
        // save test expects it on the lines as their delivery date.
        part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
        const auto article = [](const char* qty) {
            return [qty](DocumentLineDialog* d) {
                typeIn(d, "cxCodArt", L("PERNO-8"));
                typeIn(d, "cxQta", L(qty));
                typeIn(d, "cxListNetto", L("2"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                // A line editor still visible after Insert has refused the line. It is cancelled
                // so that its modal loop ends and the test goes on to report the failure.
                if (d->isVisible()) {
                    ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
                    QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                }
            };
        };
        // A single Insert on the order opens the line editor again after each confirmed line, so
        // the steps are two articles and then a cancel that ends the series. They must be in place
        // before the key is sent, as that call returns only once the editors have closed.
        ModalSteps<DocumentLineDialog> lines({article("10"), article("4"), [](DocumentLineDialog* d) {
                                                  QTest::mouseClick(part<QPushButton>(d, "cancelButton"),
                                                                    Qt::LeftButton);
                                              }});
        QTest::keyClick(f, Qt::Key_Insert);
        // Three editors answered but two rows in the grid: the cancelled one adds no line.
        EXPECT_EQ(lines.answered(), 3u);
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 2) << Messages::lastText().toStdString();
    }

    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
};

TEST_F(OrderEditorRoad, AnOrderOfTwoLinesLeftWithCancelLeavesOnlyItsProvisionalNumber) {
    QAction* item = supplierOrderItem();
    ASSERT_TRUE(item);
    QString provisional;
    // Registered before the trigger, which blocks while the editor is open. The provisional number
    // is copied out here because the session is read through the open form.
    whenModal<OrderEditor>([&provisional](OrderEditor* f) {
        provisional = f->session().startNumber();
        EXPECT_EQ(part<QLabel>(f, "partyLabel")->text(), L("Fornitore"));
        EXPECT_FALSE(part<QPushButton>(f, "BArtAcquistati")->isEnabled());
        enterOrder(f);
        EXPECT_FALSE(part<QWidget>(f, "EditC_Clifor")->isEnabled()) << "the party is kept once lines exist";
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::mouseClick(part<QPushButton>(f, "cancelButton"), Qt::LeftButton);
        EXPECT_EQ(Messages::lastText(), L("Conferma annullamento operazione ?"));
        leaveIfStillOpen(f, "the order");
    });
    item->trigger();
    EXPECT_EQ(provisional, L("FSV1"));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(rows("select * from FTORD").empty());
    EXPECT_TRUE(rows("select * from FDORD").empty());
    // The provisional counter is drawn apart from the series row (FNUMDOC_FSV).
    const auto series = rows("select N.ND_PROGRESSIVO, F.NF_FITTIZIO from FNUMDOC N left join FNUMDOC_FSV F "
                             "on F.NF_CODICE = N.ND_CODICE where N.ND_CODICE = 'ORDF'");
    // The left join keeps the series row even when no provisional counter exists, so a missing
    // counter shows up in the NF_FITTIZIO check and not as an empty result.
    ASSERT_EQ(series.size(), 1u);
    // The real series stays at 0 while the provisional counter goes to 1, matching FSV1: a
    // cancelled order uses up no real number.
    EXPECT_EQ(series[0].integer(L("ND_PROGRESSIVO")), 0);
    EXPECT_EQ(series[0].integer(L("NF_FITTIZIO")), 1);
}

TEST_F(OrderEditorRoad, F5SavesANewOrderUnderItsNumberOnHeadAndLines) {
    QAction* item = supplierOrderItem();
    ASSERT_TRUE(item);
    whenModal<OrderEditor>([](OrderEditor* f) {
        enterOrder(f);
        // Both this answer and the one for the next order are set up before F5, since the print
        // question and the new editor open while that key is still being handled.
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        // The next new order that opens is left.
        whenModal<OrderEditor>([](OrderEditor* next) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        QTest::keyClick(f, Qt::Key_F5);
        leaveIfStillOpen(f, "the order");
    });
    item->trigger();
    EXPECT_FALSE(dm->InTransaction());
    const auto heads = rows("select N_DOCUMENTO, C_CLIFOR, DATARICHIESTA, TOT_IMPONIBILE from FTORD");
    ASSERT_EQ(heads.size(), 1u) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(heads[0].text(L("N_DOCUMENTO")).trimmed(), L("1"));
    EXPECT_EQ(heads[0].text(L("C_CLIFOR")).trimmed(), L("F001"));
    EXPECT_EQ(heads[0].date(L("DATARICHIESTA")), QDate(2026, 4, 15));
    const auto lines =
        rows("select N_DOCUMENTO, PROGRESSIVO, QTA, DATACONSEGNA from FDORD order by PROGRESSIVO");
    ASSERT_EQ(lines.size(), 2u);
    for (const db::Row& l : lines) {
        EXPECT_EQ(l.text(L("N_DOCUMENTO")).trimmed(), L("1"));
        EXPECT_EQ(l.date(L("DATACONSEGNA")), QDate(2026, 4, 15));
    }
    // The rows are ordered by PROGRESSIVO, so index 0 is the line entered first, with 10, and
    // index 1 the one with 4.
    EXPECT_EQ(lines[0].decimal(L("QTA")), Decimal(10));
    EXPECT_EQ(lines[1].decimal(L("QTA")), Decimal(4));
    // The starter supplier order moves no stock.
    EXPECT_TRUE(rows("select * from FMOVI").empty());
}

// The requested delivery date is typed over what it holds, as often as the operator likes; it
// starts empty and a date before the order's is refused, by leaving the box and by the save.
TEST_F(OrderEditorRoad, TheRequestedDateIsTakenAsTypedAndNeverBeforeTheOrder) {
    QAction* item = supplierOrderItem();
    ASSERT_TRUE(item);
    whenModal<OrderEditor>([this](OrderEditor* f) {
        auto* requested = part<QDateEdit>(f, "EditDataRichiesta");
        EXPECT_EQ(requested->text().trimmed(), QString()) << "an empty date shows empty";
        typeIn(f, "EditC_Clifor", L("F001"));
        const auto typeDate = [&](const char* text) {
            // Focus is given as if by the Tab key, so the box reacts as it does for an operator
            // tabbing into it. The keys then go to whichever widget holds the focus.
            requested->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(QApplication::focusWidget(), L(text));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        };
        // The first pass types into an empty box, the second over a date already there; typing
        // that added to the old text would fail only on the second.
        for (int time = 0; time < 2; ++time) {
            typeDate("22/12/2026");
            EXPECT_EQ(f->session().head().date(L("DATARICHIESTA")), QDate(2026, 12, 22)) << "time " << time;
            EXPECT_EQ(requested->text(), L("22/12/2026"));
        }
        Messages::clear();
        typeDate("02/03/2026"); // the order is of 10/03/2026
        EXPECT_EQ(Messages::lastText(), L("Data cons.Rich. anteriore alla data dell'ordine !"));
        EXPECT_TRUE(requested->hasFocus());
        // The save must give the same message as leaving the box, so the earlier one is cleared;
        // otherwise the next check would pass even if F5 showed nothing.
        Messages::clear();
        QTest::keyClick(f, Qt::Key_F5);
        EXPECT_EQ(Messages::lastText(), L("Data cons.Rich. anteriore alla data dell'ordine !"));
        EXPECT_TRUE(f->isVisible());
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
        leaveIfStillOpen(f, "the order");
    });
    item->trigger();
    // Rows under a provisional FSV number are left out, so this checks only that the refused save
    // stored no head under a real number.
    EXPECT_TRUE(rows("select * from FTORD where N_DOCUMENTO not starting with 'FSV'").empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
