// The supplier list's "Proposte d' Acquisto" as an office user reaches it from the main window,
// on the database the program makes once the proposals are turned on: two suppliers' proposals
// entered through the program, then "Non Confermate" and "Confermate" of the supplier standing in
// the list open the proposal list of that supplier alone, open or confirmed.
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "partners/forms/PartnerList.h"
#include "purchasing/forms/PurchaseProposalEditor.h"
#include "purchasing/forms/PurchaseProposalList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// A proposal of `supplier` with one line of A100, saved and printed with F7.
std::function<void(PurchaseProposalEditor*)> proposalOf(const char* supplier) {
    // The code is captured as a bare pointer and read only when the editor opens, so callers pass
    // string literals, which live long enough.
    return [supplier](PurchaseProposalEditor* f) {
        typeIn(f, "EditC_Clifor", L(supplier));
        // The line dialog comes back after a confirmed line, so the second step cancels it to end
        // the entry. Both steps must be armed before Insert is pressed, because the dialogs run
        // inside that key press.
        ModalSteps<DocumentLineDialog> lines({[](DocumentLineDialog* d) {
                                                  typeIn(d, "cxCodArt", L("A100"));
                                                  typeIn(d, "cxQta", L("2"));
                                                  click(d, "confirmButton");
                                              },
                                              [](DocumentLineDialog* d) { click(d, "cancelButton"); }});
        QTest::keyClick(f, Qt::Key_Insert);
        // The Yes is queued before F7 because the question is asked while the key is being
        // handled.
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::keyClick(f, Qt::Key_F7);
        // An editor still open after F7 means the save did not go through. It is closed here, with
        // a Yes ready for a question on closing, so that the run fails with the messages shown
        // instead of hanging in the modal form.
        if (f->isVisible()) {
            ADD_FAILURE() << "proposal not saved: " << Messages::shownTexts().join(L(" // ")).toStdString();
            Messages::setNextAnswer(Messages::Answer::Yes);
            f->reject();
        }
    };
}

// Fixture with two suppliers and one article, enough to tell a list limited to one supplier from
// one that shows them all.
class SupplierListProposalsRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        // Turned on before the main window opens, so that the program starts with the proposals
        // enabled and the menu items looked up later can be visible.
        Settings().SwProposteAcquisto = true;
        openMainWindow();
        workInEuro();
        // The rows hang together by code: both suppliers name the payment RD, each FCTAN row names
        // its supplier, and A100 is the article proposalOf() types into the line.
        seed({"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('F1', "
              "'TORNERIA BIANCHI', 'RD', 'N')",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('F2', "
              "'ACCIAI VERDI', 'RD', 'N')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (2, 'F2', '10')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA', 'C', 'PZ', 'A1', 12.5)"});
    }

    // A hidden or disabled item is reported but still returned, and a missing one comes back as
    // null. Callers therefore assert the pointer before they trigger it.
    QAction* menuItem(const char* name) {
        QAction* item = w->menuItem(L(name));
        EXPECT_TRUE(item && item->isVisible() && item->isEnabled()) << name;
        return item;
    }
};

TEST_F(SupplierListProposalsRoad, TheSupplierListOpensTheProposalsOfItsCurrentSupplier) {
    QAction* generation = menuItem("GenerazioneProposta1");
    ASSERT_TRUE(generation);
    {
        // A further editor follows the two saved proposals, and the third step cancels it. The
        // braces end these steps before the supplier list is driven.
        ModalSteps<PurchaseProposalEditor> editors(
            {proposalOf("F1"), proposalOf("F2"), [](PurchaseProposalEditor* f) {
                 Messages::setNextAnswer(Messages::Answer::Yes);
                 click(f, "cancelButton");
             }});
        generation->trigger();
    }
    // Both proposals must be stored and still open at this point. Otherwise a short or empty list
    // further down could come from a failed entry rather than from the filter.
    ASSERT_EQ(dm->ReadRows(L("select 1 from FTPROPA where DOCUMENTATA = 'N'")).size(), 2u);

    QAction* suppliers = menuItem("AnagraficaFornitori1");
    ASSERT_TRUE(suppliers);
    QStringList seen;
    whenModal<PartnerList>([&](PartnerList* list) {
        EXPECT_TRUE(part<QMenu>(list, "purchaseProposalsMenu")->menuAction()->isVisible());
        auto* grid = part<DataGrid>(list, "partnersGrid");
        // The grid may fill after the form is shown, so the search for F1 waits until both
        // suppliers are loaded.
        ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->model()->rowCountLoaded() == 2; }, kPatienceMs));
        // F1 is found by its code, not by its position, so the sort order of the list does not
        // matter.
        for (int r = 0; r < grid->model()->rowCountLoaded(); ++r)
            if (grid->model()->row(r).text(L("C_CLIFOR")).trimmed() == L("F1")) grid->setCurrentRow(r);
        for (const char* action : {"openProposalsAction", "confirmedProposalsAction"}) {
            QAction* entry = part<QAction>(list, action);
            EXPECT_TRUE(entry->isEnabled()) << action;
            // Armed anew in each pass and before the trigger, because the proposal list opens
            // modally inside it.
            whenModal<PurchaseProposalList>([&](PurchaseProposalList* f) {
                QStringList rows;
                for (int r = 0; r < f->grid()->model()->rowCountLoaded(); ++r)
                    rows << f->grid()->model()->row(r).text(L("C_CLIFOR")).trimmed();
                // Each pass leaves one text made of the list's mode and the suppliers of its rows,
                // for example "non confermate:F1". A list without rows leaves only the prefix.
                seen << (f->confirmed() ? L("confermate:") : L("non confermate:")) + rows.join(L(","));
                f->reject();
            });
            entry->trigger();
        }
        list->reject();
    });
    suppliers->trigger();
    // F2 also has an open proposal, so its absence proves the filter by supplier. Nothing was
    // confirmed, hence the bare second prefix.
    EXPECT_EQ(seen, (QStringList{L("non confermate:F1"), L("confermate:")}));
    // The whole message history is searched, not just the last text, so a refusal shown early
    // cannot be hidden by a later message.
    EXPECT_TRUE(Messages::shownTexts().filter(L("non disponibile")).isEmpty())
        << Messages::shownTexts().join(L(" // ")).toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
