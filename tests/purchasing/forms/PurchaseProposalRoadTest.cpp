// Purchase proposals as an office user works them through the main window's menu, on the
// database the program makes, once the proposals are turned on: a proposal of two lines printed
// and confirmed, found among the open ones of its supplier, "GENERA ORDINE" writing the supplier
// order that opens in its editor, the proposal then among the confirmed ones and reopened keeping
// the order; and what the editor refuses. The supplier and the articles are what the operator
// entered before.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderEditor.h"
#include "output/DocumentPrint.h"
#include "partners/forms/PartnerList.h"
#include "purchasing/forms/PurchaseProposalEditor.h"
#include "purchasing/forms/PurchaseProposalList.h"
#include "purchasing/forms/PurchaseProposalSelection.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// A modal form left open would keep the action that opened it from returning, so the test would
// hang. This records a failure with the messages shown so far, then closes the form. A form that
// is already closed passes without a trace.
void leaveIfStillOpen(QDialog* form, const char* what) {
    if (!form->isVisible()) return;
    ADD_FAILURE() << what << " still open: " << Messages::shownTexts().join(L(" // ")).toStdString();
    // The answer has to be queued before done(), in case leaving the form raises a question.
    Messages::setNextAnswer(Messages::Answer::Yes);
    form->done(QDialog::Rejected);
}

// Leaves the editor with "Annulla operazione", answering Yes to the question.
void cancelProposal(PurchaseProposalEditor* f) {
    Messages::setNextAnswer(Messages::Answer::Yes);
    QTest::mouseClick(part<QPushButton>(f, "cancelButton"), Qt::LeftButton);
    leaveIfStillOpen(f, "the proposal");
}

// Builds the step for one line dialog. The two texts are captured as bare pointers and read only
// when the dialog opens, so pass string literals or something that lives as long.
std::function<void(DocumentLineDialog*)> articleLine(const char* code, const char* qty) {
    return [code, qty](DocumentLineDialog* d) {
        typeIn(d, "cxCodArt", L(code));
        typeIn(d, "cxQta", L(qty));
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        // A dialog still visible after the confirm has refused its input, as with the quantity -2
        // below. It is cancelled so that the key press that opened it can return.
        if (d->isVisible()) QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
    };
}
// Ends a chain of line dialogs. One press of Insert goes on to the next line after each confirmed
// one, so two articles need three steps, the last being this one.
void leaveLine(DocumentLineDialog* d) {
    QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
}

// The supplier picker standing on F1, picked with Enter.
void pickF1(PartnerList* list) {
    auto* grid = part<DataGrid>(list, "partnersGrid");
    // The search below sees only rows already loaded, so it waits up to kPatienceMs for the first
    // of them.
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->model()->rowCountLoaded() > 0; }, kPatienceMs));
    for (int r = 0; r < grid->model()->rowCountLoaded(); ++r)
        if (grid->model()->row(r).text(L("C_CLIFOR")).trimmed() == L("F1")) grid->setCurrentRow(r);
    // The key goes to the view inside the grid, not to the list form, so it acts on the row made
    // current above.
    QTest::keyClick(grid->view(), Qt::Key_Return);
}

// Runs the program with its main window open and three suppliers in place: F1 is complete, while
// F2 and F3 each lack one valid value, which the refusals rely on.
class PurchaseProposalRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up only returns from that function. The wrapper stops
        // here too, so no window is opened on a half-prepared program.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        // Set before the window is opened, so that the window starts with purchase proposals
        // already turned on.
        Settings().SwProposteAcquisto = true;
        openMainWindow();
        workInEuro();
        // F2 has no PAGAMENTO, which gives the blank payment case. F3 carries 'Z' in FLAG1, a
        // carriage code that is not in the table. Changing either row takes away the reason for
        // its refusal.
        seed({"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('F1', "
              "'TORNERIA BIANCHI', 'RD', 'N')",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F2', 'SENZA PAGAMENTO', "
              "'N')",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, FLAG1) values ('F3', "
              "'PORTO IGNOTO', 'RD', 'N', 'Z')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (2, 'F2', '10')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (3, 'F3', '10')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA', 'C', 'PZ', 'A1', 12.5)",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A200', 'VITE M8', 'C', 'PZ', 'A1', 2.5)"});
    }

    // Triggering a disabled action does nothing, so the state is checked here to name the menu
    // item at fault. The check is not fatal and a null item is still returned.
    QAction* menuItem(const char* name) {
        QAction* item = w->menuItem(L(name));
        EXPECT_TRUE(item && item->isVisible() && item->isEnabled()) << name;
        return item;
    }
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
    // Counts the rows returned, so the statements passed in select 1 for each match. A "select
    // count(*)" would give 1 here whatever the number found.
    int count(const char* sql) { return static_cast<int>(rows(sql).size()); }
};

TEST_F(PurchaseProposalRoad, AProposalPrintedAndConfirmedBecomesTheSupplierOrderAndIsReopened) {
    QAction* item = menuItem("GenerazioneProposta1");
    ASSERT_TRUE(item);
    int editors = 0;
    // The steps are used in order, one for each editor that opens: the first enters and prints the
    // proposal, the second turns down the next one. They must be in place before the trigger,
    // which returns only when the editors are closed.
    ModalSteps<PurchaseProposalEditor> editorSteps(
        {[](PurchaseProposalEditor* f) {
             EXPECT_EQ(part<QLabel>(f, "partyLabel")->text(), L("Fornitore"));
             typeIn(f, "EditC_Clifor", L("F1"));
             // Prepared before Insert is pressed, because the key press does not return until the
             // line dialogs are done.
             ModalSteps<DocumentLineDialog> lines(
                 {articleLine("A100", "2"), articleLine("A200", "5"), leaveLine});
             QTest::keyClick(f, Qt::Key_Insert);
             EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 2)
                 << Messages::lastText().toStdString();
             // Printed, and the print confirmed.
             Messages::clear();
             // Yes is queued ahead for the question whether the print went well, which is asked
             // while F7 is still being handled.
             Messages::setNextAnswer(Messages::Answer::Yes);
             QTest::keyClick(f, Qt::Key_F7);
             EXPECT_TRUE(Messages::shownTexts().contains(L("Stampa effettuata correttamente ?")))
                 << Messages::shownTexts().join(L(" // ")).toStdString();
             leaveIfStillOpen(f, "the saved proposal");
         },
         // The next proposal is not wanted.
         [&editors](PurchaseProposalEditor* f) {
             // Reached only if a new editor opens after the first proposal is saved, so a count of
             // 1 proves that it did.
             ++editors;
             cancelProposal(f);
         }});
    item->trigger();
    EXPECT_EQ(editors, 1);
    const auto heads = rows("select N_DOCUMENTO, DOCUMENTATA, TOT_IMPONIBILE from FTPROPA");
    ASSERT_EQ(heads.size(), 1u);
    // Read back from the saved head because the name of the PDF looked for below is built from it.
    const QString number = heads[0].text(L("N_DOCUMENTO")).trimmed();
    EXPECT_FALSE(number.startsWith(L("FSV")));
    // The type prints to a PDF, named by the number the proposal keeps.
    EXPECT_TRUE(QFile::exists(DocumentPdfPath(L("F"), L("PRA"), L("F1"), QDate(2026, 3, 10), number)))
        << DocumentPdfPath(L("F"), L("PRA"), L("F1"), QDate(2026, 3, 10), number).toStdString();
    // The total on the head must equal the sum of the line amounts. The coalesce turns a sum over
    // no lines into 0 instead of null, and the count of 2 that follows rules out an empty match.
    EXPECT_EQ(heads[0].decimal(L("TOT_IMPONIBILE")),
              rows("select coalesce(sum(IMPORTO), 0) as S from FDPROPA").at(0).decimal(L("S")));
    EXPECT_EQ(count("select 1 from FDPROPA"), 2);

    // "Lista" > "Per Fornitore" > "Non Confermate": F1's open proposal, "GENERA ORDINE" of type OF.
    whenModal<PartnerList>(pickF1);
    // Set inside the handler, so that an order editor that never opened is noticed after the
    // trigger.
    bool orderOpened = false;
    whenModal<PurchaseProposalList>([&](PurchaseProposalList* list) {
        EXPECT_EQ(list->grid()->model()->rowCountLoaded(), 1);
        // No order type checked yet.
        Messages::clear();
        // Clicked once before any type is checked: this gives only the message and leaves the list
        // open for the second click.
        click(list, "BBgenera");
        EXPECT_EQ(Messages::lastText(), L("Nessun Tipo Ordine a Fornitore Selezionato"));
        // The type is found by the code kept in the item's user data, not by the text it displays.
        QListWidget* types = list->orderTypes();
        for (int i = 0; i < types->count(); ++i)
            if (types->item(i)->data(Qt::UserRole).toString() == L("OF"))
                types->item(i)->setCheckState(Qt::Checked);
        whenModal<PurchaseProposalSelection>([](PurchaseProposalSelection* s) {
            EXPECT_EQ(part<QTableWidget>(s, "rowsGrid")->rowCount(), 2);
            click(s, "BBok");
        });
        // Both this handler and the one for the row selection are set before the click, which
        // returns only after those forms are closed. Leaving the editor with reject() does not
        // undo the order: its row is still expected in FTORD below.
        whenModal<OrderEditor>([&orderOpened](OrderEditor* order) {
            orderOpened = true;
            EXPECT_EQ(part<QTableWidget>(order, "linesGrid")->rowCount(), 2);
            Messages::setNextAnswer(Messages::Answer::Yes);
            order->reject();
        });
        click(list, "BBgenera");
        // The list should have closed by itself once the order was made, so finding it open counts
        // as a failure.
        leaveIfStillOpen(list, "the list");
    });
    menuItem("NonConfermate1")->trigger();
    EXPECT_TRUE(orderOpened) << Messages::shownTexts().join(L(" // ")).toStdString();
    const auto orders = rows("select TIPO, C_CLIFOR, N_DOCUMENTO from FTORD");
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].text(L("TIPO")).trimmed(), L("OF"));
    EXPECT_EQ(orders[0].text(L("C_CLIFOR")).trimmed(), L("F1"));
    // Both order lines must point back to the proposal through its type and number.
    EXPECT_EQ(count("select 1 from FDORD where TIPORD = 'PRA' and NUMORD = '1' and QTA > 0"), 2);
    // 'S' marks the proposal as confirmed, which is why the next list finds it. Reopening turns it
    // back to 'N'.
    EXPECT_EQ(count("select 1 from FTPROPA where DOCUMENTATA = 'S'"), 1);

    // "Per Fornitore" > "&Confermate": reopened, keeping the order.
    whenModal<PartnerList>(pickF1);
    whenModal<PurchaseProposalList>([](PurchaseProposalList* list) {
        EXPECT_EQ(list->grid()->model()->rowCountLoaded(), 1);
        Messages::clear();
        // With No as the answer the proposal is still reopened and the order stays: the list goes
        // from one row to none, while FTORD keeps its row.
        Messages::setNextAnswer(Messages::Answer::No);
        click(list, "BBripristina");
        // value(0) gives an empty text when no message was shown, so the expectation fails cleanly
        // instead of reading past the end.
        EXPECT_TRUE(Messages::shownTexts().value(0).startsWith(L("____________________ATTENZIONE")))
            << Messages::shownTexts().join(L(" // ")).toStdString();
        EXPECT_EQ(list->grid()->model()->rowCountLoaded(), 0) << "no longer among the confirmed";
        list->reject();
    });
    menuItem("Confermate1")->trigger();
    EXPECT_EQ(count("select 1 from FTPROPA where DOCUMENTATA = 'N'"), 1);
    // The lines carry the mark as well as the head, so both of them must have gone back to 'N'.
    EXPECT_EQ(count("select 1 from FDPROPA where DOCUMENTATA = 'N'"), 2);
    EXPECT_EQ(count("select 1 from FTORD"), 1) << "the order was kept";
}

// What the editor refuses, with its message and the box focused; nothing is written.
struct Refusal {
    const char* name;
    // Must leave the editor open, since the messages, the focus and the grid are examined
    // afterwards and only then is the proposal cancelled.
    std::function<void(PurchaseProposalEditor*)> act;
    const char* message;
    const char* focus; // the box focused afterwards, when one is
};

// Each case gets a fresh editor, so no input carries over. The tables are not emptied between
// cases, so a row written by one would also fail those after it.
TEST_F(PurchaseProposalRoad, RefusedInputWritesNothing) {
    const std::vector<Refusal> refusals = {
        {"a supplier not in the table",
         [](PurchaseProposalEditor* f) {
             typeIn(f, "EditC_Clifor", L("F9"));
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "Fornitore errato", "EditC_Clifor"},
        {"a blank payment",
         [](PurchaseProposalEditor* f) {
             typeIn(f, "EditC_Clifor", L("F2"));
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "pagamento errato !", "EditCo_Pagamento"},
        {"a payment not in the table",
         [](PurchaseProposalEditor* f) {
             // The supplier is typed first because entering him brings in his own values. ZZ then
             // replaces the valid payment RD.
             typeIn(f, "EditC_Clifor", L("F1"));
             typeIn(f, "EditCo_Pagamento", L("ZZ"));
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "pagamento errato !", "EditCo_Pagamento"},
        {"a carriage not in the table",
         [](PurchaseProposalEditor* f) {
             typeIn(f, "EditC_Clifor", L("F1"));
             // A carriage typed by hand is refused when Insert is pressed. In the next case it
             // comes from the supplier's own record, and the message appears as soon as he is
             // entered.
             typeIn(f, "DBCPorto", L("Z"));
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "Porto errato !", "DBCPorto"},
        {"the supplier's carriage not in the table",
         [](PurchaseProposalEditor* f) { typeIn(f, "EditC_Clifor", L("F3")); },
         "Valore porto non in anagrafica", nullptr},
        {"a quantity below zero",
         [](PurchaseProposalEditor* f) {
             typeIn(f, "EditC_Clifor", L("F1"));
             // The refused line is cancelled by its own step, so the grid stays empty. The second
             // step is there in case another line dialog opens.
             ModalSteps<DocumentLineDialog> steps({articleLine("A100", "-2"), leaveLine});
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "Quantita' errata !", nullptr},
        {"a proposal without lines saved with F7",
         [](PurchaseProposalEditor* f) {
             typeIn(f, "EditC_Clifor", L("F1"));
             QTest::keyClick(f, Qt::Key_F7);
         },
         "Nessun dettaglio !!!", "BArticoli"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        QAction* item = menuItem("GenerazioneProposta1");
        ASSERT_TRUE(item);
        whenModal<PurchaseProposalEditor>([&r](PurchaseProposalEditor* f) {
            // Cleared so that a message left by an earlier case, such as the payment one used
            // twice, cannot satisfy this check.
            Messages::clear();
            r.act(f);
            EXPECT_TRUE(Messages::shownTexts().contains(L(r.message)))
                << Messages::shownTexts().join(L(" // ")).toStdString();
            if (r.focus) {
                EXPECT_TRUE(part<QWidget>(f, r.focus)->hasFocus());
            }
            EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 0);
            cancelProposal(f);
        });
        item->trigger();
        // Counted after the editor is closed, so anything written on cancelling would show up too.
        EXPECT_EQ(count("select 1 from FTPROPA"), 0);
        EXPECT_EQ(count("select 1 from FDPROPA"), 0);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
