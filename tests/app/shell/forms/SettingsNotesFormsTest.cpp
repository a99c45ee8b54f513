// Direct DB commands, base settings and notes driven through their forms.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/BaseSettingsDialog.h"
#include "app/shell/forms/DirectCommandsForm.h"
#include "app/shell/forms/NotesForm.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Finds a widget by its object name. EXPECT is used because ASSERT needs a function returning
// void; a wrong name is reported here, and the caller receives null.
template <typename T> T* child(QWidget& form, const char* name) {
    T* w = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// QPushButton::click() does nothing on a disabled button, so a click without effect can mean that
// the form had the button switched off.
void click(QWidget& form, const char* button) {
    child<QPushButton>(form, button)->click();
}

class SupportForms : public DataModuleTest {
protected:
    // Searches all messages since the last Messages::clear(). Clear before a step whose message
    // may already have been shown, or the check passes on the old one.
    bool shown(const QString& text) { return Messages::shownTexts().contains(text); }
    int rows(const QString& sql) { return static_cast<int>(tdb->query(sql).size()); }
};

// Runs a script from a file, views a result, then goes through the refusals. The two rows inserted
// at the start are the measure for the later steps: they must still be there at the end.
TEST_F(SupportForms, DbCommandsLoadRunAndView) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("script.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The semicolon inside 'uno;due' must not be taken for the end of a statement, and the
        // last statement has no semicolon at all.
        f.write("insert into fusers (us_codice, us_nome) values ('A', 'uno;due');\n"
                "insert into fusers (us_codice, us_nome) values ('B', 'tre')\n");
    }
    DirectCommandsForm form;
    form.show();
    // Must be set before the click, because the file name is asked for while the click is being
    // handled.
    Messages::setNextFileName(file);
    click(form, "openFileButton");
    EXPECT_EQ(child<QLineEdit>(form, "fileEdit")->text(), file);
    click(form, "runButton");
    // Two inserts of one row each add up to 2.
    EXPECT_TRUE(shown(QStringLiteral("Esecuzione terminata correttamente ! Righe modificate: 2")));
    EXPECT_EQ(rows(QStringLiteral("select * from fusers")), 2);

    child<QPlainTextEdit>(form, "statementsEdit")
        ->setPlainText(QStringLiteral("select us_codice, us_nome from fusers order by 1"));
    click(form, "showButton");
    ASSERT_EQ(child<DataGrid>(form, "resultGrid")->model()->rowCountLoaded(), 2);
    // The text came through whole, so the script was not cut at the quoted semicolon.
    EXPECT_EQ(child<DataGrid>(form, "resultGrid")->model()->row(0).text("US_NOME"),
              QStringLiteral("uno;due"));

    Messages::clear();
    child<QPlainTextEdit>(form, "statementsEdit")
        ->setPlainText(QStringLiteral("select nothing from nowhere"));
    click(form, "showButton");
    ASSERT_FALSE(Messages::shownTexts().isEmpty());
    // Only the start is compared: the statement itself and a line break. The error text after it
    // is left open.
    EXPECT_TRUE(Messages::lastText().startsWith(
        QStringLiteral("Errore in esecuzione:select nothing from nowhere\r\n")));

    // An empty text is refused in words before it reaches the database, by both buttons.
    for (const char* button : {"showButton", "runButton"}) {
        Messages::clear();
        // Blanks and a line break alone count as empty.
        child<QPlainTextEdit>(form, "statementsEdit")->setPlainText(QStringLiteral("  \n"));
        click(form, button);
        EXPECT_EQ(Messages::shownTexts(),
                  QStringList{QStringLiteral("Nessun comando da eseguire: scrivere un'istruzione SQL")})
            << button;
    }
    // The two rows viewed earlier are gone; the grid does not keep an old result beside a failed
    // or refused command.
    EXPECT_EQ(child<DataGrid>(form, "resultGrid")->model()->rowCountLoaded(), 0);

    // Refused while any transaction of the program is open.
    child<QPlainTextEdit>(form, "statementsEdit")->setPlainText(QStringLiteral("delete from fusers"));
    // Opened by the test itself to bring about the refusal, and rolled back afterwards so that the
    // count below runs without it.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    click(form, "runButton");
    EXPECT_TRUE(shown(QStringLiteral("Transazione in corso. Impossibile proseguire")));
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    // Still 2: the delete was never run.
    EXPECT_EQ(rows(QStringLiteral("select * from fusers")), 2);
    click(form, "clearButton");
    EXPECT_TRUE(child<QPlainTextEdit>(form, "statementsEdit")->toPlainText().isEmpty());
}

TEST_F(SupportForms, BaseSettingsViewModifyAndDiscard) {
    // Leaves exactly one row in fstat, since the checks below read the first row without choosing
    // one.
    tdb->exec(QStringLiteral("delete from fstat"));
    tdb->exec(QStringLiteral("insert into fstat (bolcodqta1, anno_corrente) values ('A', '2023')"));
    {
        // The form lives in its own block, so it is destroyed before the table is read.
        BaseSettingsDialog form;
        form.show();
        ASSERT_TRUE(form.loadView());
        // The form opens for viewing only: fields and the confirm button stay disabled until
        // "modifyButton" switches the mode.
        EXPECT_EQ(form.mode(), BaseSettingsDialog::Mode::View);
        EXPECT_EQ(child<QLineEdit>(form, "quantityCodeEdit1")->text(), QStringLiteral("A"));
        EXPECT_FALSE(child<QLineEdit>(form, "quantityCodeEdit1")->isEnabled());
        EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("confirmButton"))->isEnabled());
        EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("closeButton"))->text(),
                  QStringLiteral("&Esci "));

        click(form, "modifyButton");
        EXPECT_EQ(form.mode(), BaseSettingsDialog::Mode::Modify);
        ASSERT_TRUE(child<QLineEdit>(form, "quantityCodeEdit2")->isEnabled());
        child<QLineEdit>(form, "quantityCodeEdit2")->setText(QStringLiteral("B"));
        child<QLineEdit>(form, "currentYearEdit")->setText(QStringLiteral("2024"));
        QTest::keyClick(child<QLineEdit>(form, "currentYearEdit"), Qt::Key_Insert); // Insert confirms
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    auto r = tdb->query(QStringLiteral("select * from fstat")).front();
    // The first code was not touched in the form and must come through the save unchanged, next to
    // the two edited fields.
    EXPECT_EQ(r.text("BOLCODQTA1"), QStringLiteral("A"));
    EXPECT_EQ(r.text("BOLCODQTA2"), QStringLiteral("B"));
    EXPECT_EQ(r.text("ANNO_CORRENTE"), QStringLiteral("2024"));

    {
        // A second form on the saved row: 1999 is typed but the form is left without confirming,
        // so the table must still say 2024.
        BaseSettingsDialog form;
        form.show();
        ASSERT_TRUE(form.loadView());
        click(form, "modifyButton");
        child<QLineEdit>(form, "currentYearEdit")->setText(QStringLiteral("1999"));
        form.reject(); // leaving in edit discards
    }
    EXPECT_EQ(tdb->query(QStringLiteral("select anno_corrente from fstat")).front().text("ANNO_CORRENTE"),
              QStringLiteral("2024"));
}

// Adds a fixed date to the base fixture, because the F4 stamp contains the current day: 7 March
// 2024 gives 07/03/2024.
class NotesFormTest : public SupportForms {
protected:
    void SetUp() override {
        SupportForms::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
    }
    const QString key = QStringLiteral("FDORD0ORD00000000000000000001");
};

// Takes one key through the life of a note: none found, insert cancelled, insert confirmed, delete
// declined, delete confirmed. The caption of "editNoteButton" and the state of "deleteButton"
// follow along.
TEST_F(NotesFormTest, NewNoteWithDateStampCancelAndDelete) {
    NotesForm form;
    form.show();
    form.open(key, QStringLiteral("N"));
    EXPECT_TRUE(shown(QStringLiteral("Nessuna Registrazione")));
    EXPECT_EQ(child<QPushButton>(form, "editNoteButton")->text(), QStringLiteral("Inserisci &Nota"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Visualizzazione Note"));
    EXPECT_FALSE(child<QPushButton>(form, "deleteButton")->isEnabled());

    // Cancelling a new note leaves no row; the button then reads "Modifica".
    click(form, "editNoteButton");
    EXPECT_TRUE(form.editing());
    child<QPlainTextEdit>(form, "noteEdit")->setPlainText(QStringLiteral("xyz"));
    click(form, "cancelEditButton");
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 0);
    EXPECT_EQ(child<QPushButton>(form, "editNoteButton")->text(), QStringLiteral("Modifica &Nota"));

    // Pressing it starts a new note: F4 after the third letter adds the stamp.
    click(form, "editNoteButton");
    // The cancelled "xyz" must not come back when editing starts again.
    EXPECT_TRUE(child<QPlainTextEdit>(form, "noteEdit")->toPlainText().isEmpty());
    QTest::keyClick(child<QPlainTextEdit>(form, "noteEdit"), Qt::Key_F4);
    // The stamp has a blank on each side, also in an empty note: 12 characters in all.
    EXPECT_EQ(child<QPlainTextEdit>(form, "noteEdit")->toPlainText(), QStringLiteral(" 07/03/2024 "));
    child<QPlainTextEdit>(form, "noteEdit")->setPlainText(QStringLiteral("abc"));
    // setPlainText leaves the cursor at the start; without this move the stamp would not land
    // behind "abc".
    child<QPlainTextEdit>(form, "noteEdit")->moveCursor(QTextCursor::End);
    QTest::keyClick(child<QPlainTextEdit>(form, "noteEdit"), Qt::Key_F4);
    EXPECT_EQ(child<QPlainTextEdit>(form, "noteEdit")->toPlainText(), QStringLiteral("abc 07/03/2024 "));
    // The cursor ends behind the stamp, 3 + 12 = 15, so typing can go on from there.
    EXPECT_EQ(child<QPlainTextEdit>(form, "noteEdit")->textCursor().position(), 15);

    // Closing is refused while editing.
    Messages::clear();
    // The form must stay open here, otherwise the unsaved text would be lost.
    form.reject();
    EXPECT_TRUE(shown(QStringLiteral("Confermare o Annullare l'operazione in Corso")));
    EXPECT_TRUE(form.isVisible());

    click(form, "confirmButton");
    EXPECT_FALSE(form.editing());
    auto stored = tdb->query(QStringLiteral("select ft_descri from fnotes"));
    ASSERT_EQ(stored.size(), 1u);
    // The blank at the end is stored too; the text is not trimmed.
    EXPECT_EQ(stored[0].text("FT_DESCRI"), QStringLiteral("abc 07/03/2024 "));
    EXPECT_TRUE(child<QPushButton>(form, "deleteButton")->isEnabled());

    // Delete: "No" keeps it, "Yes" removes it and the form goes back to inserting.
    Messages::setNextAnswer(Messages::Answer::No);
    click(form, "deleteButton");
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 1);
    // Forgets the question shown for the "No", so that the checks below see only the messages of
    // the second delete.
    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(form, "deleteButton");
    EXPECT_TRUE(shown(QStringLiteral("Conferma cancellazione nota ?")));
    EXPECT_TRUE(shown(QStringLiteral("Nessuna Registrazione")));
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 0);
    // After a delete the caption is "Inserisci" again, unlike after a cancelled insert, where it
    // reads "Modifica".
    EXPECT_EQ(child<QPushButton>(form, "editNoteButton")->text(), QStringLiteral("Inserisci &Nota"));
    form.reject();
    // With no transaction open beforehand, the form must not leave one behind when it closes.
    EXPECT_FALSE(dm->InTransaction());
}

// A key of 200 characters makes the save fail. The form must then stay in editing with the text
// intact, so that the operator can copy it or try again.
TEST_F(NotesFormTest, FailedPostKeepsTheTypedText) {
    NotesForm form;
    form.show();
    // The third argument replaces the default window title "Visualizzazione Note".
    form.open(QString(200, QLatin1Char('K')), QStringLiteral("N"), QStringLiteral("Note riga"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Note riga"));
    click(form, "editNoteButton");
    child<QPlainTextEdit>(form, "noteEdit")->setPlainText(QStringLiteral("testo lungo da non perdere"));
    Messages::clear();
    click(form, "confirmButton");
    ASSERT_FALSE(Messages::shownTexts().filter(QStringLiteral("errore Post:")).isEmpty());
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(child<QPlainTextEdit>(form, "noteEdit")->toPlainText(),
              QStringLiteral("testo lungo da non perdere"));
    // Editing has to be cancelled first, since reject() is refused while it is going on.
    click(form, "cancelEditButton");
    form.reject();
    EXPECT_FALSE(dm->InTransaction());
}

// When the caller already has a transaction open, the note belongs to it: confirming and closing
// the form must not end that transaction, and the caller's rollback removes the note.
TEST_F(NotesFormTest, CallersRollbackTakesTheConfirmedNoteAway) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    {
        NotesForm form;
        form.show();
        form.open(key, QStringLiteral("N"));
        click(form, "editNoteButton");
        child<QPlainTextEdit>(form, "noteEdit")->setPlainText(QStringLiteral("nota"));
        click(form, "confirmButton");
        EXPECT_EQ(child<QPlainTextEdit>(form, "noteEdit")->toPlainText(), QStringLiteral("nota"));
        form.reject();
    }
    // The form is already destroyed at this point, so neither its confirm nor its closing has
    // ended the transaction.
    ASSERT_TRUE(dm->InTransaction());
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
