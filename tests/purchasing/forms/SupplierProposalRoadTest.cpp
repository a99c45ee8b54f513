// A quote's articles bought through the program as an office user does it, on the database the
// program makes once the quotes are turned on: a quote for A100 and A200 entered and printed,
// made customer order OC from the open quotes; then, from the confirmed quotes, "&Genera Ordine "
// with the supplier order type "OF" proposes A200 from F1, its supplier link, and A100 without
// supplier; the order of F1 is generated with the delivery a day earlier, linked back to the
// customer order and opened in the order editor. A second run asks first. What the list and the
// proposals refuse writes nothing.
#include "app/data/DataModule.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"
#include "purchasing/SupplierOrderProposals.h"
#include "purchasing/forms/SupplierProposalForm.h"
#include "sales/forms/QuoteEditor.h"
#include "sales/forms/QuoteListForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Fixture that takes a quote to a customer order through the program's own forms, then leaves each
// test at the proposals for suppliers. Handlers for modal forms are armed before the click or key
// that opens them, since that call returns only when the forms are closed.
class SupplierProposalRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwPreventivi = true;
        openMainWindow();
        // An opener that does nothing keeps the printouts from starting a PDF viewer on the
        // machine running the tests.
        report::SetPdfOpener([](const QString&) {});
        workInEuro();
        // Only A200 has a FART1 row, so A100 is the article proposed without supplier. The link's
        // price of 8 less 10% differs from the article's own 20, so the order amount shows which
        // one was used.
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C1', 'ROSSI SRL', 'N')",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO) values ('F1', "
              "'TORNERIA BIANCHI SNC', 'N', 'RD')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA', 'C', 'PZ', 'A1', 12.5)",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A200', 'PIASTRA', 'C', 'PZ', 'A1', 20)",
              // The supplier link of A200 as the article's suppliers list keeps it.
              "insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
              "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F1', 'PB-20', 'A200', 8, 10, 0, 0)"});
    }

    // Problems are reported without stopping and the pointer may be null, so callers assert it
    // before use.
    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << name;
        return a;
    }

    // A quote of C1 for two A100 and three A200, printed with F7 and its printout confirmed.
    void enterAndPrintQuote() {
        QAction* newQuote = item("Generazionepreventivo1");
        ASSERT_TRUE(newQuote);
        whenModal<QuoteEditor>([](QuoteEditor* f) {
            typeIn(f, "EditC_Clifor", L("C1"));
            // Builds one step that enters a line. The two pointers are copied into the step and
            // refer to literals, so they are still valid when the dialog opens later.
            const auto line = [](const char* article, const char* qty) {
                return [article, qty](DocumentLineDialog* d) {
                    typeIn(d, "cxCodArt", L(article));
                    typeIn(d, "cxQta", L(qty));
                    QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
                };
            };
            // Three steps for two lines: the dialog returns after each confirmed line, and the
            // last one is cancelled to end the entry.
            ModalSteps<DocumentLineDialog> lines(
                {line("A100", "2"), line("A200", "3"), [](DocumentLineDialog* d) {
                     QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                 }});
            QTest::keyClick(f, Qt::Key_Insert);
            ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 2)
                << Messages::lastText().toStdString();
            // F7 leads to the print confirmation and then to a fresh quote editor, so both
            // handlers have to be waiting before the key is pressed. The fresh editor is closed
            // with a Yes to its question.
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<QuoteEditor>([](QuoteEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F7);
            // If the first editor is still open the quote was not saved. Closing it lets the modal
            // call return, so the failure is reported with its messages.
            if (f->isVisible()) {
                ADD_FAILURE() << "quote not saved: " << Messages::shownTexts().join(L(" // ")).toStdString();
                Messages::setNextAnswer(Messages::Answer::Yes);
                f->reject();
            }
        });
        newQuote->trigger();
    }

    // Opens the quote list from the given menu item, lets `drive` work on it and closes it if
    // `drive` has not. The flag catches an item that triggers without opening the list, where the
    // checks inside `drive` would otherwise be skipped unnoticed. Capturing by reference works
    // because trigger() returns after the list is closed.
    template <class Fn> void inList(const char* menuItem, Fn drive) {
        QAction* a = item(menuItem);
        ASSERT_TRUE(a);
        bool shown = false;
        whenModal<QuoteListForm>([&](QuoteListForm* f) {
            shown = true;
            drive(f);
            if (f->isVisible()) f->reject();
        });
        a->trigger();
        EXPECT_TRUE(shown) << menuItem;
    }
    // Leaves exactly the given types checked, whatever was checked when the list opened; an empty
    // set clears them all. A code the list does not hold is passed over silently, so a type must
    // be in the database before the list opens.
    static void check(QuoteListForm* f, std::initializer_list<const char*> codes) {
        auto* types = part<QListWidget>(f, "orderTypes");
        for (int i = 0; i < types->count(); ++i) {
            const QString code = types->item(i)->data(Qt::UserRole).toString().trimmed();
            const bool on =
                std::any_of(codes.begin(), codes.end(), [&](const char* c) { return code == L(c); });
            types->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }

    // The quote entered and made customer order OC from the open quotes.
    void quoteBecomesCustomerOrder() {
        // An ASSERT inside a helper leaves only that helper. This wrapper passes the stop on, so
        // the order is not attempted without a quote.
        ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote());
        // The editor opens on the generated order and is left as it is. Its handler waits
        // alongside those armed inside the list, each being matched by form type or name.
        whenModal<OrderEditor>([](OrderEditor* e) { e->reject(); });
        inList("Nonconfermati1", [](QuoteListForm* f) {
            check(f, {"OC"});
            // Generating asks through these two dialogs, and both are accepted with the values
            // they open with.
            whenModalNamed(L("TFSELPREV1"), [](QDialog* d) { click(d, "BBok"); });
            whenModalNamed(L("TF2DATE"), [](QDialog* d) { part<QPushButton>(d, "confirmButton")->click(); });
            click(f, "BBGEneraOrd");
        });
        // Comparing the whole column requires exactly one order of type OC; none, two or another
        // type all fail here.
        ASSERT_EQ(column("select trim(TIPO) from FTORD"), QStringList{L("OC")})
            << Messages::shownTexts().join(L(" // ")).toStdString();
    }

    // Reads the first column of each row by position, so computed expressions need no alias. No
    // rows give an empty list, and value(0) on that gives an empty string.
    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }
    // Turns each row into one text of article, quantity, selection, supplier and name, such as
    // "A200 3 S F1 TORNERIA BIANCHI SNC", so that a whole grid is compared at once and its order
    // counts too.
    QStringList grid(QTableWidget* g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, SupplierProposalForm::CodArtCol)->text() + L(" ") +
                       g->item(r, SupplierProposalForm::QtaCol)->text() + L(" ") +
                       g->item(r, SupplierProposalForm::SelectCol)->text() + L(" ") +
                       g->item(r, SupplierProposalForm::SupplierCol)->text() + L(" ") +
                       g->item(r, SupplierProposalForm::NameCol)->text();
        return out;
    }
};

TEST_F(SupplierProposalRoad, TheA200LineBecomesAnOrderToItsSupplierADayEarlierLinkedToTheCustomerOrder) {
    ASSERT_NO_FATAL_FAILURE(quoteBecomesCustomerOrder());
    const QString customerOrder = column("select trim(N_DOCUMENTO) from FTORD where TIPO = 'OC'").value(0);
    // The delivery date the customer order gives for A200 is the base for the supplier order's
    // expected dates.
    const QDate wanted =
        dm->ReadOne(L("select DATACONSEGNA from FDORD where TIPO = 'OC' and CODART = 'A200'"))
            ->date(L("DATACONSEGNA"));
    // The code standing for "no supplier" is taken from the program, so the expected rows follow
    // it if it changes.
    const QString z = UnassignedSupplier();
    QStringList proposed, left;
    bool edited = false;
    inList("Confermati1", [&](QuoteListForm* f) {
        check(f, {"OF"});
        whenModalNamed(L("FGENORF1"), [&](QDialog* d) {
            auto* g = part<QTableWidget>(d, "proposalsGrid");
            proposed = grid(g);
            // Generation looks at the supplier of the current row, so the row of A200 is made
            // current first. With A100 current it is refused, as the refusals test shows.
            g->setCurrentCell(0, SupplierProposalForm::SelectCol);
            whenModalNamed(L("TF2DATE"),
                           [](QDialog* date) { part<QPushButton>(date, "confirmButton")->click(); });
            whenModal<OrderEditor>([&](OrderEditor* e) {
                edited = true;
                // The editor is closed before the next answer is queued, so that the No is left
                // for the question about deleting the order and is not used up by the editor.
                e->reject();
                // Kept: not deleted after the editor.
                Messages::setNextAnswer(Messages::Answer::No);
                // The proposals come back under the same form name, so the handler for the second
                // showing is armed here, when the first has already been served.
                whenModalNamed(L("FGENORF1"), [&](QDialog* again) {
                    left = grid(part<QTableWidget>(again, "proposalsGrid"));
                    click(again, "closeButton");
                });
            });
            click(d, "generateButton");
        });
        click(f, "BBGENORF");
    });
    // A200 arrives selected because it has a supplier, while A100 arrives unselected under the
    // unassigned code.
    EXPECT_EQ(proposed,
              (QStringList{L("A200 3 S F1 TORNERIA BIANCHI SNC"), L("A100 2 N ") + z + L(" NON-ASSEGNATO")}))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_TRUE(edited) << Messages::shownTexts().join(L(" // ")).toStdString();
    // The ordered A200 is no longer offered. A100, which was unselected the first time, now comes
    // back selected.
    EXPECT_EQ(left, QStringList{L("A100 2 S ") + z + L(" NON-ASSEGNATO")});
    const db::Row head = *dm->ReadOne(L("select * from FTORD where TIPO = 'OF'"));
    EXPECT_EQ(head.text(L("C_CLIFOR")).trimmed(), L("F1"));
    // Head and line must both carry the earlier date: for goods wanted on the 10th, both say the
    // 9th.
    EXPECT_EQ(head.date(L("DATARICHIESTA")), wanted.addDays(-1));
    const db::Row line = *dm->ReadOne(L("select * from FDORD where TIPO = 'OF'"));
    EXPECT_EQ(line.text(L("CODART")).trimmed(), L("A200"));
    EXPECT_EQ(line.decimal(L("QTA")), D("3"));
    EXPECT_EQ(line.decimal(L("IMPORTO")), D("21.6")); // 3 x 8 less 10%
    EXPECT_EQ(line.date(L("DATACONSEGNA")), wanted.addDays(-1));
    // The line points back to the customer order by type and number, and NU_DOCUMENTO repeats the
    // number.
    EXPECT_EQ(line.text(L("TIPORD")).trimmed() + L("/") + line.text(L("NUMORD")).trimmed() + L("/") +
                  line.text(L("NU_DOCUMENTO")).trimmed(),
              L("OC/") + customerOrder + L("/") + customerOrder);
    EXPECT_EQ(column("select count(*) from FSTKOUT1"), QStringList{L("0")})
        << "the run's proposals go with it";
    EXPECT_FALSE(dm->InTransaction());

    // A second run asks first; No leaves everything as it is.
    inList("Confermati1", [](QuoteListForm* f) {
        check(f, {"OF"});
        // The history is emptied first, so the exact comparison below proves that the question was
        // the one message shown. No handler for the proposals is armed, as No must stop before
        // they open.
        Messages::clear();
        Messages::setNextAnswer(Messages::Answer::No);
        click(f, "BBGENORF");
        EXPECT_EQ(Messages::shownTexts(), QStringList{SecondRunQuestion()});
    });
    EXPECT_EQ(column("select count(*) from FTORD where TIPO = 'OF'"), QStringList{L("1")});
}

// The order deleted after the editor goes into the archive, and its proposal is offered again.
TEST_F(SupplierProposalRoad, TheOrderDeletedAfterTheEditorGoesIntoTheArchive) {
    ASSERT_NO_FATAL_FAILURE(quoteBecomesCustomerOrder());
    QStringList left;
    inList("Confermati1", [&](QuoteListForm* f) {
        check(f, {"OF"});
        whenModalNamed(L("FGENORF1"), [&](QDialog* d) {
            part<QTableWidget>(d, "proposalsGrid")->setCurrentCell(0, SupplierProposalForm::SelectCol);
            whenModalNamed(L("TF2DATE"),
                           [](QDialog* date) { part<QPushButton>(date, "confirmButton")->click(); });
            whenModal<OrderEditor>([&](OrderEditor* e) {
                e->reject();
                // Same path as when the order is kept, but Yes to the question after the editor
                // deletes the order.
                Messages::setNextAnswer(Messages::Answer::Yes);
                whenModalNamed(L("FGENORF1"), [&](QDialog* again) {
                    left = grid(part<QTableWidget>(again, "proposalsGrid"));
                    click(again, "closeButton");
                });
            });
            click(d, "generateButton");
        });
        click(f, "BBGENORF");
    });
    EXPECT_TRUE(Messages::shownTexts().contains(L("Ordine eliminato")))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    // With the order kept a single row was left here; now A200 is back beside A100.
    EXPECT_EQ(left.size(), 2) << left.join(L(" // ")).toStdString();
    // Both tables are counted, because a plain deletion would leave ATORD empty and a mere copy
    // would leave the order in FTORD.
    EXPECT_EQ(column("select count(*) from FTORD where TIPO = 'OF'"), QStringList{L("0")});
    EXPECT_EQ(column("select count(*) from ATORD where TIPO = 'OF'"), QStringList{L("1")});
}

// "&Cambia Fornitore" on A200 picks F2 among its supplier links, and the order goes to F2 at F2's
// price; "&Assegna Fornitori" asks for A100, which has none, and "&Fine Assegnazione" leaves it
// without supplier.
TEST_F(SupplierProposalRoad, TheOperatorChangesTheSupplierAmongTheArticlesLinks) {
    // F2 sells A200 at 7 without discounts, against 8 less 10% from F1. Three pieces cost 21.00
    // from F2 and 21.60 from F1, so the order amount tells whose price was used.
    seed({"insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO) values ('F2', 'FONDERIA "
          "VERDI', 'N', 'RD')",
          "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (2, 'F2', '10')",
          "insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
          "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F2', 'V-200', 'A200', 7, 0, 0, 0)"});
    ASSERT_NO_FATAL_FAILURE(quoteBecomesCustomerOrder());
    const QString z = UnassignedSupplier();
    QStringList changed, assigned;
    QString askedFor;
    inList("Confermati1", [&](QuoteListForm* f) {
        check(f, {"OF"});
        whenModalNamed(L("FGENORF1"), [&](QDialog* d) {
            auto* g = part<QTableWidget>(d, "proposalsGrid");
            // The change of supplier is meant for the current row, so A200 is made current before
            // the action is triggered.
            g->setCurrentCell(0, SupplierProposalForm::SupplierCol);
            whenModalNamed<RecordListForm>(L("FFORNXART"), [](RecordListForm* pick) {
                ASSERT_TRUE(pick->locate({L("F2")}));
                click(pick, "selectButton");
            });
            part<QAction>(d, "changeSupplierAction")->trigger();
            changed = grid(g);
            // The same picker serves the assignment round, so a new handler is armed once the
            // first is done. Its title is kept to prove that the round really asked for an
            // article.
            whenModalNamed<RecordListForm>(L("FFORNXART"), [&](RecordListForm* pick) {
                askedFor = pick->windowTitle();
                click(pick, "endAssignmentButton");
            });
            click(d, "assignButton");
            assigned = grid(g);
            // A200 is made current again after the round, so that generation starts from the row
            // that has F2.
            g->setCurrentCell(0, SupplierProposalForm::SelectCol);
            whenModalNamed(L("TF2DATE"),
                           [](QDialog* date) { part<QPushButton>(date, "confirmButton")->click(); });
            whenModal<OrderEditor>([](OrderEditor* e) {
                e->reject();
                Messages::setNextAnswer(Messages::Answer::No);
                whenModalNamed(L("FGENORF1"), [](QDialog* again) { click(again, "closeButton"); });
            });
            click(d, "generateButton");
        });
        click(f, "BBGENORF");
    });
    EXPECT_EQ(changed,
              (QStringList{L("A200 3 S F2 FONDERIA VERDI"), L("A100 2 N ") + z + L(" NON-ASSEGNATO")}));
    EXPECT_FALSE(askedFor.isEmpty());
    // The change applied with the assignment round; A100 still without supplier.
    EXPECT_EQ(assigned, changed);
    EXPECT_EQ(
        column("select trim(C_CLIFOR) || ' ' || cast(IMPORTO as numeric(18,2)) from FDORD where TIPO = 'OF'"),
        QStringList{L("F2 21.00")})
        << Messages::shownTexts().join(L(" // ")).toStdString();
}

// What the list and the proposals refuse: the message, and no supplier order written.
TEST_F(SupplierProposalRoad, RefusalsWriteNoSupplierOrder) {
    ASSERT_NO_FATAL_FAILURE(quoteBecomesCustomerOrder());
    // A second supplier order type, as the document-type card adds it.
    seed({"insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOFORM, TIPOSHORT, MENU, CF, ORDINE, USCITA, NUME) "
          "values "
          "('OFL', 'ORDINE CONTO LAVORO', 'ORD', 'ORD', 'OR', 'F', 'S', 'N', 'ORDF')"});
    // One refusal with what leads to it. When `told` is null the message is only required to begin
    // with "Qta", because the test does not fix the rest of its wording.
    struct Case {
        const char* name;
        // Copying an initializer_list does not copy its elements. The codes stay valid because the
        // array below is initialised in place and then read by reference.
        std::initializer_list<const char*> types;
        std::function<void(QDialog*)> inProposals; // null: the list refuses before them
        const char* told;
    };
    const QString z = UnassignedSupplier();
    const Case cases[] = {
        {"no type checked", {}, nullptr, "Nessun Tipo Ordine Selezionato"},
        {"two types checked", {"OF", "OFL"}, nullptr, "Selezionare UN SOLO TIPO ORDINE"},
        {"a quantity not a number",
         {"OF"},
         [](QDialog* d) {
             // The refused text is replaced while setText() runs, so the cell already shows the
             // old quantity on the next line.
             auto* g = part<QTableWidget>(d, "proposalsGrid");
             g->item(0, SupplierProposalForm::QtaCol)->setText(L("tre"));
             EXPECT_EQ(g->item(0, SupplierProposalForm::QtaCol)->text(), L("3"));
         },
         nullptr},
        {"the current proposal without supplier",
         {"OF"},
         [](QDialog* d) {
             // Row 1 is A100. Generation is refused on account of the current row, even though
             // A200 in row 0 is selected and has a supplier.
             part<QTableWidget>(d, "proposalsGrid")->setCurrentCell(1, SupplierProposalForm::SelectCol);
             click(d, "generateButton");
         },
         "Attenzione!Fornitore selezionato non asseganto !"},
        {"a selected proposal without supplier",
         {"OF"},
         [](QDialog* d) {
             auto* g = part<QTableWidget>(d, "proposalsGrid");
             g->setCurrentCell(1, SupplierProposalForm::SelectCol);
             // Space selects A100, then the current row moves to A200, which has a supplier. The
             // refusal must therefore come from the check on the selected rows and not from the
             // one on the current row, hence the different message.
             QTest::keyClick(g, Qt::Key_Space);
             g->setCurrentCell(0, SupplierProposalForm::SelectCol);
             click(d, "generateButton");
         },
         "Fornitore non asseganto !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inList("Confermati1", [&](QuoteListForm* f) {
            check(f, c.types);
            Messages::clear();
            // Armed only where the proposals are expected to open; otherwise the handler would be
            // left waiting and could catch the form of a later case.
            if (c.inProposals)
                whenModalNamed(L("FGENORF1"), [&](QDialog* d) {
                    c.inProposals(d);
                    // A refusal leaves the form open, and it has to be closed for the click on the
                    // list's button to return.
                    if (d->isVisible()) click(d, "closeButton");
                });
            click(f, "BBGENORF");
            if (c.told)
                EXPECT_EQ(Messages::lastText(), L(c.told));
            else
                EXPECT_TRUE(Messages::lastText().startsWith(L("Qta"))) << Messages::lastText().toStdString();
        });
        // Counted after each case, so that a stray order is reported under the name of the case
        // that wrote it. The empty FSTKOUT1 shows that proposals closed without generating are
        // removed as well.
        EXPECT_EQ(column("select count(*) from FTORD where TIPO = 'OF'"), QStringList{L("0")});
        EXPECT_EQ(column("select count(*) from FSTKOUT1"), QStringList{L("0")});
        EXPECT_FALSE(dm->InTransaction());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
