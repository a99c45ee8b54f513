// Quotes as an operator enters them through the main window's menu on a database the program has
// just made, once the quotes are turned on: a quote of three lines and an assembly left with
// "Annulla operazione", the line move with its commit, a quote whose printout is not confirmed
// stored under its provisional number, and what the editor refuses. The customer, the articles and the bill
// of materials are what the operator entered before.
#include "app/data/DataModule.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "output/forms/PrintConfirmDialog.h"
#include "sales/forms/QuoteEditor.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Plays an operator at the real main window: keys and clicks go to the widgets, and the results
// are read from the widgets, the messages and the tables. The quote editor and its line editor are
// modal, so the steps for a dialog are handed to whenModal or ModalSteps before the key, click or
// menu command that opens it, and run while that call is waiting. Answers to questions are queued
// in the same way, ahead of the action that asks. Each script has to close its dialog even after a
// failed check, or the opening call would not return.
void leaveIfStillOpen(QDialog* form, const char* what) {
    if (!form->isVisible()) return;
    ADD_FAILURE() << what << " still open: " << Messages::shownTexts().join(L(" // ")).toStdString();
    // Rejecting the form may bring up its own question, so a Yes is queued first. done() is called
    // directly because the buttons have already failed to close it.
    Messages::setNextAnswer(Messages::Answer::Yes);
    form->done(QDialog::Rejected);
}

// Leaves the editor with "Annulla operazione", answering Yes to the question.
void cancelQuote(QuoteEditor* f) {
    // The answer has to be waiting before the click, since the question is asked and answered
    // inside it. The check on the text is an EXPECT, so the function still goes on to close the
    // form.
    Messages::setNextAnswer(Messages::Answer::Yes);
    QTest::mouseClick(part<QPushButton>(f, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(Messages::lastText(), L("Conferma annullamento operazione ?"));
    leaveIfStillOpen(f, "the quote");
}

// One line of the line editor: an article with its quantity, or a descriptive text.
std::function<void(DocumentLineDialog*)> articleLine(const char* code, const char* qty) {
    // The pointers are captured and not the texts, as the script runs later; callers pass string
    // literals, which outlive it.
    return [code, qty](DocumentLineDialog* d) {
        typeIn(d, "cxCodArt", L(code));
        typeIn(d, "cxQta", L(qty));
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        // A refused line leaves the dialog open. The failure is recorded with the message, then
        // the dialog is cancelled so that the test can go on.
        if (d->isVisible()) {
            ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
            QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
        }
    };
}
std::function<void(DocumentLineDialog*)> textLine(const char* text) {
    return [text](DocumentLineDialog* d) {
        // The description box is used after switching the line to a descriptive one; no article or
        // quantity is typed.
        QTest::mouseClick(part<QRadioButton>(d, "rbDescrizione"), Qt::LeftButton);
        auto* memo = part<QPlainTextEdit>(d, "memodescri");
        memo->setFocus();
        QTest::keyClicks(memo, L(text));
        QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
    };
}
// Ends a run of entries: after each confirmed line the editor offers another, until one is
// cancelled.
void leaveLine(DocumentLineDialog* d) {
    QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
}

class QuoteEditorRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        // Turned on before the window is opened, as the quote command is expected to be visible
        // and enabled in its menu.
        Settings().SwPreventivi = true;
        openMainWindow();
        workInEuro();
        // One GR1 is made of one A100 at 12.50 and two A200 at 2.50, so an assembly of one adds
        // 12.50 + 5.00 = 17.50 to a quote. GR1 itself costs 0.
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, RESPONSABILE) values ('C1', "
              "'ROSSI SRL', 'N', 'MARIO ROSSI')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA', 'C', 'PZ', 'A1', 12.5)",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A200', 'VITE M8', 'C', 'PZ', 'A1', 2.5)",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('GR1', 'GRUPPO STAFFA', 'P', 'PZ', 'A1', 0)",
              "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values ('GR1', "
              "'A100', 1)",
              "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values ('GR1', "
              "'A200', 2)"});
    }

    // The check here does not stop the test, and the pointer may be null, so callers assert it
    // before they trigger the item.
    QAction* quoteItem() {
        QAction* item = w->menuItem(L("Generazionepreventivo1"));
        EXPECT_TRUE(item && item->isVisible() && item->isEnabled());
        return item;
    }

    // The customer and three lines: A100 x 2, a descriptive line, A200 x 5.
    static void enterQuote(QuoteEditor* f) {
        typeIn(f, "EditC_Clifor", L("C1"));
        EXPECT_EQ(part<QLineEdit>(f, "EditNota1")->text(), L("MARIO ROSSI"));
        // One press of Insert leads to four dialogs: three that are confirmed and a fourth that
        // leaveLine cancels. The count of 4 below proves that the whole script was played.
        ModalSteps<DocumentLineDialog> lines({articleLine("A100", "2"), textLine("CONSEGNA IN CANTIERE"),
                                              articleLine("A200", "5"), leaveLine});
        QTest::keyClick(f, Qt::Key_Insert);
        EXPECT_EQ(lines.answered(), 4u);
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 3) << Messages::lastText().toStdString();
    }

    // "Assieme" for one GR1: its header line and its two components.
    static void enterAssembly(QuoteEditor* f) {
        // Meant to follow enterQuote: the 6 rows expected are its three lines plus the header and
        // two components.
        whenModal<DocumentLineDialog>(articleLine("GR1", "1"));
        click(f, "BBassieme");
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 6) << Messages::lastText().toStdString();
    }

    // The row of line `number` made current.
    static void goToLine(QuoteEditor* f, int number) {
        // Rows and line numbers part ways once a line has been moved or deleted, so the row is
        // searched by number. If no line has that number, the current row stays as it was.
        auto* grid = part<QTableWidget>(f, "linesGrid");
        for (int r = 0; r < grid->rowCount(); ++r)
            if (f->session().lineNumberAt(r) == number) grid->setCurrentCell(r, 0);
    }

    // Read through the program's own dm, so a script can see the lines of a quote that is still
    // open and uncommitted.
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
    QStringList lines() {
        QStringList out;
        // Gives "number:code", or "number:description" when the line has no article code, as in
        // "2:CONSEGNA IN CANTIERE....".
        for (const db::Row& r : rows("select PROGRESSIVO, CODART, DESCART from FDPREVC order by PROGRESSIVO"))
            out << QString::number(r.integer(L("PROGRESSIVO"))) + L(":") +
                       (r.text(L("CODART")).trimmed().isEmpty() ? r.text(L("DESCART")).trimmed()
                                                                : r.text(L("CODART")).trimmed());
        return out;
    }
};

TEST_F(QuoteEditorRoad, AQuoteWithAnAssemblyLeftWithCancelLeavesNothing) {
    QAction* item = quoteItem();
    ASSERT_TRUE(item);
    QString provisional;
    // The script runs inside trigger() below, while this test's locals are still alive, so they
    // can be captured by reference. The provisional number is kept for the check after the editor
    // has gone.
    whenModal<QuoteEditor>([&](QuoteEditor* f) {
        provisional = f->session().startNumber();
        EXPECT_EQ(f->windowTitle(), L("PRV - PREVENTIVO"));
        EXPECT_EQ(part<QLabel>(f, "partyLabel")->text(), L("Cliente"));
        enterQuote(f);
        enterAssembly(f);
        EXPECT_EQ(lines(), (QStringList{L("1:A100"), L("2:CONSEGNA IN CANTIERE...."), L("3:A200"), L("4:GR1"),
                                        L("5:A100"), L("6:A200")}));
        // 2 x 12.50 + 5 x 2.50 + 12.50 + 2 x 2.50
        EXPECT_EQ(part<QLineEdit>(f, "EditTot_Imponibile")->text(), L("55"));
        EXPECT_FALSE(part<QWidget>(f, "EditC_Clifor")->isEnabled())
            << "the customer is kept once lines exist";
        cancelQuote(f);
    });
    item->trigger();
    EXPECT_TRUE(provisional.startsWith(L("FSV")));
    // Read after trigger() has returned, when the editor is closed: both the transaction and the
    // rows written in it have to be gone.
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(rows("select * from FTPREVC").empty());
    EXPECT_TRUE(rows("select * from FDPREVC").empty());
}

// The whole road: three lines and an assembly, line 3 moved to the top, the quote left with
// "Annulla operazione"; then a quote entered again and printed with "Stampa  (F7)", its printout
// not confirmed, stays stored under its provisional number.
TEST_F(QuoteEditorRoad, SpostaRigaPutsLineThreeFirstThenAQuoteEnteredAgainIsStored) {
    QAction* item = quoteItem();
    ASSERT_TRUE(item);
    whenModal<QuoteEditor>([this](QuoteEditor* f) {
        enterQuote(f);
        enterAssembly(f);
        auto* grid = part<QTableWidget>(f, "linesGrid");
        auto* panel = part<QWidget>(f, "PanelMove");
        // The line to move is whichever is current when the command is given. The same grid then
        // serves to choose the target.
        goToLine(f, 3);
        part<QAction>(f, "moveLineAction")->trigger();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(part<QWidget>(f, "PanelMod")->isVisible()) << "the move panel covers the commands";
        // The line itself is no place to go.
        Messages::clear();
        click(f, "BBMOVEoK");
        EXPECT_EQ(Messages::lastText(), L("Impossibile spostare sopra se stesso !!"));
        EXPECT_TRUE(panel->isVisible());
        goToLine(f, 1);
        click(f, "BBMOVEoK");
        EXPECT_FALSE(panel->isVisible());
        const QStringList moved{L("1:A200"), L("2:A100"), L("3:CONSEGNA IN CANTIERE...."),
                                L("5:GR1"),  L("6:A100"), L("7:A200")};
        EXPECT_EQ(lines(), moved);
        // Checked by number, since the grid has to follow the line to its new place and not stay
        // on the old row.
        EXPECT_EQ(f->session().lineNumberAt(grid->currentRow()), 1) << "the moved line is current";
        EXPECT_EQ(grid->verticalHeaderItem(0)->text(), L("1"));
        // The next line follows the highest number.
        ModalSteps<DocumentLineDialog> more({articleLine("A100", "1"), leaveLine});
        QTest::keyClick(f, Qt::Key_Insert);
        // One past the highest number 7, although 4 is free. This line comes after the move's
        // commit, so the cancel below takes it away.
        EXPECT_EQ(lines().last(), L("8:A100"));
        cancelQuote(f);
        // The move kept the lines entered before it, under the provisional number only.
        EXPECT_EQ(lines(), moved);
    });
    item->trigger();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(rows("select * from FTPREVC").empty()) << "no quote exists";
    // The lines that were kept must all carry a provisional number, so none of them can be taken
    // for part of a numbered quote.
    EXPECT_TRUE(rows("select * from FDPREVC where N_DOCUMENTO not starting with 'FSV'").empty());
    // The second half counts the lines of the whole table and expects 3, so those kept by the move
    // have to go first.
    ASSERT_EQ(dm->ExecSql(L("forget the kept lines"), L("delete from FDPREVC")), QString());

    QString provisional;
    whenModal<QuoteEditor>([&](QuoteEditor* f) {
        provisional = f->session().startNumber();
        enterQuote(f);
        Messages::clear();
        // The printout is not confirmed: the quote stays stored under its provisional number.
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            QTest::mouseClick(part<QPushButton>(d, "noButton"), Qt::LeftButton);
        });
        QTest::keyClick(f, Qt::Key_F7);
        EXPECT_EQ(Messages::lastText(),
                  L("ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa."));
        EXPECT_EQ(f->session().field(L("N_DOCUMENTO")), provisional);
        // What was stored stays when the editor is left afterwards.
        cancelQuote(f);
    });
    item->trigger();
    const auto heads = rows("select N_DOCUMENTO, C_CLIFOR, NOTA1, TOT_IMPONIBILE from FTPREVC");
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].text(L("N_DOCUMENTO")).trimmed(), provisional);
    EXPECT_EQ(heads[0].text(L("C_CLIFOR")).trimmed(), L("C1"));
    EXPECT_EQ(heads[0].text(L("NOTA1")).trimmed(), L("MARIO ROSSI"));
    // 2 x 12.50 + 5 x 2.50 = 37.50, written as 375 / 10 so that it is built from whole numbers.
    EXPECT_EQ(heads[0].decimal(L("TOT_IMPONIBILE")), Decimal(375) / Decimal(10));
    EXPECT_EQ(lines().size(), 3);
}

TEST_F(QuoteEditorRoad, F9ChangesALineAndCtrlDelDeletesOne) {
    QAction* item = quoteItem();
    ASSERT_TRUE(item);
    whenModal<QuoteEditor>([this](QuoteEditor* f) {
        enterQuote(f);
        goToLine(f, 1);
        whenModal<DocumentLineDialog>([](DocumentLineDialog* d) {
            EXPECT_EQ(part<QLineEdit>(d, "cxCodArt")->text().trimmed(), L("A100"));
            typeIn(d, "cxQta", L("3"));
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        });
        QTest::keyClick(f, Qt::Key_F9);
        goToLine(f, 2);
        // The deletion asks first; the Yes has to be queued before the key is pressed.
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::keyClick(f, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(Messages::lastText(), L("Conferma eliminazione riga ?"));
        EXPECT_EQ(lines(), (QStringList{L("1:A100"), L("3:A200")}));
        const auto a100 = rows("select QTA, IMPORTO from FDPREVC where PROGRESSIVO = 1");
        EXPECT_EQ(a100.at(0).decimal(L("QTA")), Decimal(3));
        // 3 x 12.50 + 5 x 2.50
        EXPECT_EQ(part<QLineEdit>(f, "EditTot_Imponibile")->text(), L("50"));
        cancelQuote(f);
    });
    item->trigger();
    EXPECT_TRUE(rows("select * from FDPREVC").empty());
}

// What the editor refuses, with its message and the box focused; nothing is written.
struct Refusal {
    const char* name;
    // Runs inside the open quote editor and has to close any line editor it opens, as the table's
    // checks on the quote come afterwards.
    std::function<void(QuoteEditor*)> act;
    const char* message;
    const char* focus; // the box focused afterwards, when one is
};

TEST_F(QuoteEditorRoad, RefusedInputWritesNothing) {
    const std::vector<Refusal> refusals = {
        {"an unknown customer",
         [](QuoteEditor* f) {
             // The code is checked when a line is asked for. No script is armed for a line editor,
             // because none may open for an unknown customer.
             typeIn(f, "EditC_Clifor", L("C9"));
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "Cliente errato", "EditC_Clifor"},
        {"a line with no article and no description",
         [](QuoteEditor* f) {
             typeIn(f, "EditC_Clifor", L("C1"));
             // The checks sit inside the line editor's script, since the message and the open
             // dialog have to be seen before leaveLine closes it.
             ModalSteps<DocumentLineDialog> steps({[](DocumentLineDialog* d) {
                 QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
                 EXPECT_TRUE(d->isVisible());
                 EXPECT_EQ(Messages::lastText(), L("Descrizione mancante !"));
                 leaveLine(d);
             }});
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "Descrizione mancante !", nullptr},
        {"a quantity that is not a number",
         [](QuoteEditor* f) {
             typeIn(f, "EditC_Clifor", L("C1"));
             ModalSteps<DocumentLineDialog> steps({[](DocumentLineDialog* d) {
                 typeIn(d, "cxCodArt", L("A100"));
                 typeIn(d, "cxQta", L("due"));
                 QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
                 EXPECT_TRUE(d->isVisible());
                 // The focus is checked here, while the dialog is open, so this entry gives no box
                 // of the quote editor to check.
                 EXPECT_TRUE(part<QWidget>(d, "cxQta")->hasFocus());
                 leaveLine(d);
             }});
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "Quantita' errata !", nullptr},
        {"a carriage the table does not know",
         [](QuoteEditor* f) {
             typeIn(f, "EditC_Clifor", L("C1"));
             typeIn(f, "DBCPorto", L("Z"));
             QTest::keyClick(f, Qt::Key_Insert);
         },
         "Porto errato !", "DBCPorto"},
        {"a quote without lines stored with F7",
         [](QuoteEditor* f) {
             typeIn(f, "EditC_Clifor", L("C1"));
             QTest::keyClick(f, Qt::Key_F7);
         },
         "Nessun dettaglio !!!", "Bdaproduzione"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // Each refusal gets a quote of its own from the menu, so nothing typed for one case is
        // left over for the next.
        QAction* item = quoteItem();
        ASSERT_TRUE(item);
        whenModal<QuoteEditor>([&r](QuoteEditor* f) {
            Messages::clear();
            r.act(f);
            // The message is looked for among all those shown and not just as the last one, as
            // leaving the line editor may add others. Clearing the list at the start of the script
            // keeps out those of earlier cases.
            EXPECT_TRUE(Messages::shownTexts().contains(L(r.message)))
                << Messages::shownTexts().join(L(" // ")).toStdString();
            if (r.focus) {
                EXPECT_TRUE(part<QWidget>(f, r.focus)->hasFocus());
            }
            EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 0);
            cancelQuote(f);
        });
        item->trigger();
        // Checked after each case and not once at the end, so a row left behind is reported under
        // the case that wrote it.
        EXPECT_TRUE(rows("select * from FTPREVC").empty());
        EXPECT_TRUE(rows("select * from FDPREVC").empty());
    }
}

TEST_F(QuoteEditorRoad, AssiemeOnAnArticleWithoutABillKeepsItsHeaderLineOnly) {
    QAction* item = quoteItem();
    ASSERT_TRUE(item);
    whenModal<QuoteEditor>([this](QuoteEditor* f) {
        typeIn(f, "EditC_Clifor", L("C1"));
        // The quantity of 3 typed here does not reach the stored header, whose quantity is 0. With
        // no bill there are no components to carry it.
        whenModal<DocumentLineDialog>(articleLine("A100", "3"));
        Messages::clear();
        click(f, "BBassieme");
        EXPECT_EQ(Messages::lastText(), L("Articolo senza distinta !"));
        EXPECT_TRUE(f->isVisible()) << "the editor stays open";
        const auto stored = rows("select QTA, UNMISURA from FDPREVC");
        EXPECT_EQ(stored.size(), 1u);
        // The size is tested with an EXPECT and this guard instead of an ASSERT, which would leave
        // the script before cancelQuote and keep the editor open.
        if (!stored.empty()) {
            EXPECT_EQ(stored[0].decimal(L("QTA")), Decimal());
            EXPECT_EQ(stored[0].text(L("UNMISURA")).trimmed(), L("PZ"));
        }
        cancelQuote(f);
    });
    item->trigger();
    EXPECT_TRUE(rows("select * from FDPREVC").empty());
}

TEST_F(QuoteEditorRoad, AConfirmedQuoteKeepsItsLines) {
    // Both the head and its line have DOCUMENTATA 'S', the same value that the key passed to
    // EditDocument gives.
    seed({"insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, TRANSNUM) values "
          "('PRV', 'C1', '2026-03-02', '7', 'S', 'FSV3')",
          "insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, CODART, "
          "DESCART, QTA) values ('PRV', 'C1', '2026-03-02', '7', 1, 'S', 'A100', 'STAFFA', 2)"});
    // Armed here but run much later, when EditDocument at the end of the test opens the editor
    // without going through the menu.
    whenModal<QuoteEditor>([](QuoteEditor* f) {
        EXPECT_EQ(f->windowTitle(), L("Modifica PRV - PREVENTIVO"));
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1);
        for (const char* button : {"Bdaproduzione", "BitBtn3", "BitBtn4", "BBassieme"})
            EXPECT_FALSE(part<QPushButton>(f, button)->isEnabled()) << button;
        for (const char* action : {"deleteLineAction", "moveLineAction"})
            EXPECT_FALSE(part<QAction>(f, action)->isEnabled()) << action;
        // The keys do nothing either.
        QTest::keyClick(f, Qt::Key_Insert);
        // No dialog script and no answer are prepared for these keys: they must neither open a
        // line editor nor ask about a deletion.
        QTest::keyClick(f, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1);
        EXPECT_TRUE(part<QWidget>(f, "EditNota2")->isEnabled()) << "the head stays editable";
        cancelQuote(f);
    });
    QuoteEditor::EditDocument({L("PRV"), L("S"), L("C1"), L("7"), QDate(2026, 3, 2)}, w.get());
    // The line was committed before the editor opened, so finding it afterwards shows that neither
    // the keys nor the cancel touched it.
    EXPECT_EQ(rows("select * from FDPREVC").size(), 1u);
}

// Without the quote type the command says so and asks to end the work; no quote opens.
TEST_F(QuoteEditorRoad, WithoutTheQuoteTypeTheCommandIsFatal) {
    seed({"delete from FTIPDOC where CODICE = 'PRV'"});
    QAction* item = quoteItem();
    ASSERT_TRUE(item);
    Messages::clear();
    // Answering No declines the end of the work, so the rest of the test can still use the
    // program.
    Messages::setNextAnswer(Messages::Answer::No);
    item->trigger();
    // value(0) gives an empty text when no message was shown, so the check then fails with a
    // readable difference instead of reading past the end of the list.
    EXPECT_EQ(Messages::shownTexts().value(0), L("FATAL: TipoDoc:PRV non ritrovato !"));
    // The question may come after trigger() has returned, so events are processed until it shows
    // up or kPatienceMs runs out.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return Messages::lastText() == L("Fine lavoro. Conferma ?"); }, kPatienceMs));
    EXPECT_TRUE(rows("select * from FTPREVC").empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
