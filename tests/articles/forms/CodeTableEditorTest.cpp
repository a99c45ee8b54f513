// "Tabelle generali": the general code tables kept and picked with their keys.

#include "articles/forms/CodeTableEditor.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/shell/CommandTable.h"
#include "app/shell/MainMenuModel.h"
#include "app/util/Messages.h"
#include "articles/forms/ArticlesCommands.h"
#include "partners/forms/BranchList.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Tests the form that keeps and picks the general codes, all stored in FTBKI and told apart by a
// table number. It is opened through its static Browse and Select entries or a menu command, which
// run it as a modal dialog. Each test therefore registers a handler first, works the form inside
// it and closes it there, and only then does the opening call return. Browse entries serve upkeep,
// while Select entries hand back the chosen code and description, or nothing.
class CodeTableEditorTest : public DataModuleTest {
protected:
    static GridEditRow* row(CodeTableEditor* f) { return part<GridEditRow>(f, "rowsEditRow"); }
    static DataGrid* grid(CodeTableEditor* f) { return part<DataGrid>(f, "rowsGrid"); }
    // The description of a code of a table, "<none>" when missing.
    QString stored(int table, const QString& code) {
        const auto rows =
            tdb->query("select DESCRITAB from FTBKI where NUMTAB = ? and CODTAB = ?", {table, code});
        return rows.empty() ? QStringLiteral("<none>") : rows[0].text("DESCRITAB");
    }
    // Makes the row of this code current.
    static void goTo(CodeTableEditor* f, const QString& code) {
        // The row is looked for in the form's rows and selected through the grid, so both must
        // have the same order.
        for (int i = 0; i < f->rows().recordCount(); ++i)
            if (f->rows().rows()[static_cast<size_t>(i)].text("CODTAB") == code) grid(f)->setCurrentRow(i);
        // A failed assertion leaves only this helper; the calling test goes on with whatever row
        // is current.
        ASSERT_EQ(f->rows().text("CODTAB"), code);
    }
};

TEST_F(CodeTableEditorTest, MenuCommandAddsModifiesAndDeletesAUnitOfMeasure) {
    // The command table is built from the names of the main menu, so a registration under a name
    // the menu does not know shows up among the refused ones.
    CommandTable commands(MainMenuCommandNames());
    RegisterArticlesCommands(commands, nullptr);
    EXPECT_TRUE(commands.refusedNames().isEmpty()) << commands.refusedNames().join(' ').toStdString();
    ASSERT_TRUE(commands.contains("unitsOfMeasure"));

    // Registered before the command runs at the end of the test, because the handler of the
    // command blocks until this form is closed.
    whenModal<CodeTableEditor>([this](CodeTableEditor* f) {
        EXPECT_EQ(f->objectName(), "tFFTBki");
        EXPECT_EQ(part<QLabel>(f, "titleLabel")->text(), "TABELLA UNITA DI MISURA");
        EXPECT_EQ(grid(f)->model()->headerData(1, Qt::Horizontal).toString(), "Descrizione");
        // Opened for upkeep, the form offers no selection, and the branches button does not belong
        // to units of measure.
        EXPECT_FALSE(part<QPushButton>(f, "selectButton")->isVisible());
        EXPECT_FALSE(part<QPushButton>(f, "branchesButton")->isVisible());
        Messages::clear();

        // Required fields, the first failing one; the list cannot be closed meanwhile.
        press(f, Qt::Key_F8);
        ASSERT_TRUE(f->isEditing());
        EXPECT_TRUE(part<QWidget>(f, "confirmPanel")->isVisible());
        EXPECT_FALSE(part<QWidget>(f, "commandPanel")->isVisible());
        // F9 confirms while a row is open. The code is checked before the description, so the
        // empty row complains about the code first.
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), "Codice richiesto !");
        typeInto(row(f), "CODTAB", " ml");
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), "Descrizione richiesta !");
        Messages::clear();
        // An open row blocks closing: the form stays visible and asks for the change to be
        // confirmed or cancelled.
        f->close();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Messages::lastText(), "Confermare/Annullare la modifica in corso !");

        // A new code typed with a leading blank is stored as it is looked up.
        typeInto(row(f), "DESCRITAB", "MILLILITRI");
        press(f, Qt::Key_F9);
        ASSERT_FALSE(f->isEditing()) << Messages::lastText().toStdString();
        // Typed as " ml", the code is stored as "ml" in table 10, so a lookup without the blank
        // finds it.
        EXPECT_EQ(stored(10, "ml"), "MILLILITRI");
        EXPECT_EQ(f->rows().text("CODTAB"), "ml"); // the written row stays current

        // A code in use, also behind a blank.
        Messages::clear();
        // Insert opens a new row just as F8 does.
        press(f, Qt::Key_Insert);
        // The blank is dropped before the existence test, so " PZ" collides with the stored "PZ".
        typeInto(row(f), "CODTAB", " PZ");
        typeInto(row(f), "DESCRITAB", "DOPPIO");
        press(f, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), "Codice PZ esistente!");
        EXPECT_TRUE(f->isEditing());
        // F10 gives up the open row; the description of the existing PZ is untouched.
        press(f, Qt::Key_F10);
        EXPECT_FALSE(f->isEditing());
        EXPECT_EQ(stored(10, "PZ"), "PEZZI");

        // Modify: the code stays, the description changes.
        goTo(f, "ml");
        // With no row open, F9 starts changing the current one; pressed again below, it confirms.
        press(f, Qt::Key_F9);
        ASSERT_TRUE(f->isEditing());
        // The code is locked during a change, since it is what the stored row is found by.
        EXPECT_FALSE(row(f)->isEditableColumn("CODTAB"));
        EXPECT_TRUE(row(f)->isEditableColumn("DESCRITAB"));
        EXPECT_TRUE(row(f)->isEditableColumn("BASE"));
        typeInto(row(f), "DESCRITAB", "MILLILITRO");
        Messages::clear();
        press(f, Qt::Key_F9);
        EXPECT_FALSE(f->isEditing());
        // The row's own code is already in the table, so an existence test here would refuse each
        // change.
        EXPECT_TRUE(Messages::shownTexts().isEmpty())
            << Messages::lastText().toStdString(); // no existence test
        EXPECT_EQ(stored(10, "ml"), "MILLILITRO");

        // Delete, after the question.
        goTo(f, "ml");
        // No must leave the row stored; the same keys with Yes then remove it from the table and
        // from the grid.
        Messages::setNextAnswer(Messages::Answer::No);
        press(f, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(stored(10, "ml"), "MILLILITRO");
        Messages::setNextAnswer(Messages::Answer::Yes);
        press(f, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(stored(10, "ml"), "<none>");
        for (const db::Row& r : f->rows().rows())
            EXPECT_NE(r.text("CODTAB"), "ml");
        // Closing the form lets the command handler return and the test end.
        part<QPushButton>(f, "closeButton")->click();
    });
    commands.handler("unitsOfMeasure")();
}

TEST_F(CodeTableEditorTest, AFailedWriteIsShownAndKeepsTheRowOpen) {
    // A trigger makes the database itself refuse the code ZZ, so the failure happens in the write,
    // after the form's own checks have passed.
    tdb->exec("create exception E_BLOCCO 'riga bloccata'");
    tdb->exec("create trigger FTBKI_BLOCCO for FTBKI before insert as begin "
              "if (new.CODTAB = 'ZZ') then exception E_BLOCCO; end");
    whenModal<CodeTableEditor>([this](CodeTableEditor* f) {
        press(f, Qt::Key_F8);
        typeInto(row(f), "CODTAB", "ZZ");
        typeInto(row(f), "DESCRITAB", "BLOCCATA");
        Messages::clear();
        press(f, Qt::Key_F9);
        // The message has a fixed opening followed by the database's text, so only its start and
        // the trigger's words are compared.
        EXPECT_TRUE(Messages::lastText().startsWith("Errore in registrazione:\r\n"))
            << Messages::lastText().toStdString();
        EXPECT_TRUE(Messages::lastText().contains("riga bloccata"));
        // The typed values are not lost after a failed write: the row stays open for another
        // attempt.
        EXPECT_TRUE(f->isEditing());
        // The row has to be given up first, as the form would refuse to close with it open.
        press(f, Qt::Key_F10);
        part<QPushButton>(f, "closeButton")->click();
    });
    CodeTableEditor::BrowseMezzi();
    EXPECT_EQ(stored(13, "ZZ"), "<none>");
}

TEST_F(CodeTableEditorTest, PickHandsBackTheRowAndLeavingHandsBackNothing) {
    // Enter in the search box takes the row it finds.
    whenModal<CodeTableEditor>([](CodeTableEditor* f) {
        EXPECT_EQ(part<QLabel>(f, "titleLabel")->text(), "TABELLA UNITA DI MISURA");
        EXPECT_TRUE(part<QPushButton>(f, "selectButton")->isVisible());
        auto* search = part<SearchEdit>(f, "codeSearch");
        search->setFocus();
        QTest::keyClicks(search, "KG");
        // Return in the search box both finds KG and accepts it, which ends the dialog; no button
        // is needed.
        QTest::keyClick(search, Qt::Key_Return);
    });
    const auto kg = CodeTableEditor::SelectUnitaMisura();
    ASSERT_TRUE(kg.has_value());
    EXPECT_EQ(kg->code, "KG");
    EXPECT_EQ(kg->description, "CHILOGRAMMI");

    // Left with "&Chiudi": nothing, code and description empty.
    whenModal<CodeTableEditor>(
        [](CodeTableEditor* f) { QTest::mouseClick(part<QPushButton>(f, "closeButton"), Qt::LeftButton); });
    // Leaving without a choice gives an empty optional, not a record with blank fields.
    EXPECT_FALSE(CodeTableEditor::SelectMezzo().has_value());

    // In an upkeep entry Enter closes the list too.
    whenModal<CodeTableEditor>([](CodeTableEditor* f) {
        goTo(f, "V");
        // There is nothing to hand back in upkeep, so Enter on a row simply closes the form.
        press(f, Qt::Key_Return);
        EXPECT_FALSE(f->isVisible());
    });
    CodeTableEditor::BrowseMezzi();
}

TEST_F(CodeTableEditorTest, ATitleClickOrdersByDescriptionAndSearchesIt) {
    // A / ZAINO comes first by code and last by description, so the two orders cannot be mistaken
    // for one another.
    tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (13, 'A', 'ZAINO')");
    whenModal<CodeTableEditor>([](CodeTableEditor* f) {
        QHeaderView* header = grid(f)->view()->horizontalHeader();
        EXPECT_EQ(f->rows().rows().front().text("CODTAB"), "A"); // by code
        EXPECT_TRUE(part<SearchEdit>(f, "codeSearch")->isVisible());
        // Emits the header's signal directly, in place of a mouse click on the title. Section 1 is
        // the description.
        header->sectionClicked(1);
        EXPECT_TRUE(f->sortedByDescription());
        EXPECT_EQ(f->rows().rows().front().text("DESCRITAB"), "DESTINATARIO");
        EXPECT_EQ(f->rows().rows().back().text("DESCRITAB"), "ZAINO");
        // The search box follows the order: the one for the current sort column is shown and the
        // other hidden.
        EXPECT_FALSE(part<SearchEdit>(f, "codeSearch")->isVisible());
        EXPECT_TRUE(part<SearchEdit>(f, "descriptionSearch")->isVisible());
        // Not while a row is open.
        press(f, Qt::Key_F8);
        // A click on the code title is ignored while a row is open; the same click works once F10
        // has closed it.
        header->sectionClicked(0);
        EXPECT_TRUE(f->sortedByDescription());
        press(f, Qt::Key_F10);
        header->sectionClicked(0);
        EXPECT_FALSE(f->sortedByDescription());
        EXPECT_EQ(f->rows().rows().back().text("CODTAB"), "V");
        press(f, Qt::Key_Escape);
    });
    CodeTableEditor::BrowseMezzi();
}

TEST_F(CodeTableEditorTest, BankPickShowsTheBranchesOfTheCurrentBank) {
    tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B1', 'BANCA UNO')");
    tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B2', 'BANCA DUE')");
    // Only B2 gets a branch, so a list opened for the wrong bank would not show the one expected
    // row.
    tdb->exec(
        "insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI) values ('B2', 'A1', '0123456789', 'SEDE')");
    // As the program's composition root wires it.
    CodeTableEditor::setBranchBrowser(
        [](const QString& bank, const QString& name, QWidget*) { BrowseAgenzieBanca(bank, name); });
    whenModal<CodeTableEditor>([](CodeTableEditor* f) {
        EXPECT_EQ(part<QLabel>(f, "titleLabel")->text(), "TABELLA BANCHE");
        EXPECT_EQ(grid(f)->model()->headerData(1, Qt::Horizontal).toString(), "Nome banca");
        ASSERT_TRUE(part<QPushButton>(f, "branchesButton")->isVisible());
        goTo(f, "B2");
        // A second handler inside the first: the branch list is modal over the bank form, so it
        // must be registered before the button is clicked.
        whenModal<BranchList>([](BranchList* b) {
            EXPECT_EQ(part<DataGrid>(b, "branchGrid")->caption(), "AGENZIE DI: BANCA DUE (B2)");
            EXPECT_EQ(part<DataGrid>(b, "branchGrid")->model()->rowCount(), 1);
            EXPECT_FALSE(part<QPushButton>(b, "selectButton")->isVisible());
            // Closes the branch list and gives control back to the bank form.
            b->reject();
        });
        part<QPushButton>(f, "branchesButton")->click();
        EXPECT_EQ(FFAgenzie(), nullptr); // released after its use
        // The bank chosen is still B2: looking at its branches has not moved the current row.
        part<QPushButton>(f, "selectButton")->click();
    });
    const auto bank = CodeTableEditor::SelectBanca();
    ASSERT_TRUE(bank.has_value());
    EXPECT_EQ(bank->code + "|" + bank->description, "B2|BANCA DUE");
}

TEST_F(CodeTableEditorTest, AnUnreadableTableIsReportedAndNotShown) {
    // Without the table the rows cannot be read, so the entries must report this and return
    // without opening a form.
    tdb->exec("drop table ftbki");
    EXPECT_FALSE(CodeTableEditor::SelectMezzo().has_value()); // no modal form: nothing to answer
    EXPECT_TRUE(Messages::lastText().startsWith("TABELLA  Mezzo : Archivio Non Disponibile:"))
        << Messages::lastText().toStdString();
    CodeTableEditor::BrowseDifetti();
    // This entry returns no value, so the message is the only evidence. Its text names another
    // table, so it cannot be the one left from the call before.
    EXPECT_TRUE(Messages::lastText().startsWith("Tabella dei DIFETTI: Archivio Non Disponibile:"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
