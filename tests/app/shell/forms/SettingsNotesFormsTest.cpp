// Direct DB commands, base settings and notes driven through their forms.
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/data/DataModule.h"
#include "app/shell/forms/DirectCommandsForm.h"
#include "app/shell/forms/NotesForm.h"
#include "app/shell/forms/BaseSettingsDialog.h"
#include "app/framework/forms/grid/DataGrid.h"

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

class SupportForms : public DataModuleTest {
protected:
    bool shown(const QString& text) { return Messages::shownTexts().contains(text); }
    int rows(const QString& sql) { return static_cast<int>(tdb->query(sql).size()); }
};

TEST_F(SupportForms, DbCommandsLoadRunAndView) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("script.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("insert into fusers (us_codice, us_nome) values ('A', 'uno;due');\n"
                "insert into fusers (us_codice, us_nome) values ('B', 'tre')\n");
    }
    DirectCommandsForm form;
    form.show();
    Messages::setNextFileName(file);
    form.Button1Click();
    EXPECT_EQ(form.fileEdit()->text(), file);
    form.BBeseguiClick();
    EXPECT_TRUE(shown(QStringLiteral("Esecuzione terminata correttamente !")));
    EXPECT_EQ(rows(QStringLiteral("select * from fusers")), 2);

    form.memo()->setPlainText(QStringLiteral("select us_codice, us_nome from fusers order by 1"));
    form.BBqueryClick();
    ASSERT_EQ(form.grid()->model()->rowCountLoaded(), 2);
    EXPECT_EQ(form.grid()->model()->row(0).text("US_NOME"), QStringLiteral("uno;due"));

    Messages::clear();
    form.memo()->setPlainText(QStringLiteral("select nothing from nowhere"));
    form.BBqueryClick();
    ASSERT_FALSE(Messages::shownTexts().isEmpty());
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in esecuzione:select nothing from nowhere\r\n")));

    // Refused while any transaction of the program is open.
    form.memo()->setPlainText(QStringLiteral("delete from fusers"));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    form.BBeseguiClick();
    EXPECT_TRUE(shown(QStringLiteral("Transazione in corso. Impossibile proseguire")));
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(rows(QStringLiteral("select * from fusers")), 2);
    form.BitBtn1Click();
    EXPECT_TRUE(form.memo()->toPlainText().isEmpty());
}

TEST_F(SupportForms, BaseSettingsViewModifyAndDiscard) {
    tdb->exec(QStringLiteral("delete from fstat"));
    tdb->exec(QStringLiteral("insert into fstat (bolcodqta1, anno_corrente) values ('A', '2023')"));
    {
        BaseSettingsDialog form;
        form.show();
        ASSERT_TRUE(form.loadView());
        EXPECT_EQ(form.mode(), BaseSettingsDialog::ModeView);
        EXPECT_EQ(form.qtaEdit(1)->text(), QStringLiteral("A"));
        EXPECT_FALSE(form.qtaEdit(1)->isEnabled());
        EXPECT_FALSE(form.findChild<QPushButton*>(QStringLiteral("BBConferma"))->isEnabled());
        EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("BBAnnulla"))->text(), QStringLiteral("&Esci "));

        form.BBModificaClick();
        EXPECT_EQ(form.mode(), BaseSettingsDialog::ModeModify);
        ASSERT_TRUE(form.qtaEdit(2)->isEnabled());
        form.qtaEdit(2)->setText(QStringLiteral("B"));
        form.annoCorrenteEdit()->setText(QStringLiteral("2024"));
        QTest::keyClick(form.annoCorrenteEdit(), Qt::Key_Insert); // Insert confirms
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    auto r = tdb->query(QStringLiteral("select * from fstat")).front();
    EXPECT_EQ(r.text("BOLCODQTA1"), QStringLiteral("A"));
    EXPECT_EQ(r.text("BOLCODQTA2"), QStringLiteral("B"));
    EXPECT_EQ(r.text("ANNO_CORRENTE"), QStringLiteral("2024"));

    {
        BaseSettingsDialog form;
        form.show();
        ASSERT_TRUE(form.loadView());
        form.BBModificaClick();
        form.annoCorrenteEdit()->setText(QStringLiteral("1999"));
        form.reject(); // leaving in edit discards
    }
    EXPECT_EQ(tdb->query(QStringLiteral("select anno_corrente from fstat")).front().text("ANNO_CORRENTE"), QStringLiteral("2024"));
}

class NotesFormTest : public SupportForms {
protected:
    void SetUp() override {
        SupportForms::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(10, 0)));
    }
    const QString key = QStringLiteral("FDORD0ORD00000000000000000001");
};

TEST_F(NotesFormTest, NewNoteWithDateStampCancelAndDelete) {
    NotesForm form;
    form.show();
    form.open(key, QStringLiteral("N"));
    EXPECT_TRUE(shown(QStringLiteral("Nessuna Registrazione")));
    EXPECT_EQ(form.modInsButton()->text(), QStringLiteral("Inserisci &Nota"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Visualizzazione Note"));
    EXPECT_FALSE(form.deleteButton()->isEnabled());

    // Cancelling a new note leaves no row; the button then reads "Modifica".
    form.cxModInsClick();
    EXPECT_TRUE(form.editing());
    form.memo()->setPlainText(QStringLiteral("xyz"));
    form.cxButton3Click();
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 0);
    EXPECT_EQ(form.modInsButton()->text(), QStringLiteral("Modifica &Nota"));

    // Pressing it starts a new note: F4 after the third letter adds the stamp.
    form.cxModInsClick();
    EXPECT_TRUE(form.memo()->toPlainText().isEmpty());
    QTest::keyClick(form.memo(), Qt::Key_F4);
    EXPECT_EQ(form.memo()->toPlainText(), QStringLiteral(" 07/03/2024 "));
    form.memo()->setPlainText(QStringLiteral("abc"));
    form.memo()->moveCursor(QTextCursor::End);
    QTest::keyClick(form.memo(), Qt::Key_F4);
    EXPECT_EQ(form.memo()->toPlainText(), QStringLiteral("abc 07/03/2024 "));
    EXPECT_EQ(form.memo()->textCursor().position(), 15);

    // Closing is refused while editing.
    Messages::clear();
    form.reject();
    EXPECT_TRUE(shown(QStringLiteral("Confermare o Annullare l'operazione in Corso")));
    EXPECT_TRUE(form.isVisible());

    form.cxButton1Click();
    EXPECT_FALSE(form.editing());
    auto stored = tdb->query(QStringLiteral("select ft_descri from fnotes"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].text("FT_DESCRI"), QStringLiteral("abc 07/03/2024 "));
    EXPECT_TRUE(form.deleteButton()->isEnabled());

    // Delete: "No" keeps it, "Yes" removes it and the form goes back to inserting.
    Messages::setNextAnswer(Messages::Answer::No);
    form.cxEliminaClick();
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 1);
    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::Yes);
    form.cxEliminaClick();
    EXPECT_TRUE(shown(QStringLiteral("Conferma cancellazione nota ?")));
    EXPECT_TRUE(shown(QStringLiteral("Nessuna Registrazione")));
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 0);
    EXPECT_EQ(form.modInsButton()->text(), QStringLiteral("Inserisci &Nota"));
    form.reject();
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(NotesFormTest, FailedPostKeepsTheTypedText) {
    NotesForm form;
    form.show();
    form.open(QString(200, QLatin1Char('K')), QStringLiteral("N"), QStringLiteral("Note riga"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Note riga"));
    form.cxModInsClick();
    form.memo()->setPlainText(QStringLiteral("testo lungo da non perdere"));
    Messages::clear();
    form.cxButton1Click();
    ASSERT_FALSE(Messages::shownTexts().filter(QStringLiteral("errore Post:")).isEmpty());
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.memo()->toPlainText(), QStringLiteral("testo lungo da non perdere"));
    form.cxButton3Click();
    form.reject();
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(NotesFormTest, CallersRollbackTakesTheConfirmedNoteAway) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    {
        NotesForm form;
        form.show();
        form.open(key, QStringLiteral("N"));
        form.cxModInsClick();
        form.memo()->setPlainText(QStringLiteral("nota"));
        form.cxButton1Click();
        EXPECT_EQ(form.memo()->toPlainText(), QStringLiteral("nota"));
        form.reject();
    }
    ASSERT_TRUE(dm->InTransaction());
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(rows(QStringLiteral("select * from fnotes")), 0);
}

} // namespace
} // namespace quarvo::test
