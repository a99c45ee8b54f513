// The common dialogs: dates and month bounds, quantity, printer choice, free text, text windows,
// pictures.

#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/dialogs/MemoWindow.h"
#include "app/framework/forms/dialogs/PrinterDialog.h"
#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/framework/forms/dialogs/TextDialog.h"
#include "app/framework/forms/dialogs/TextFileViewer.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// Closes the next modal dialog with OK (or Cancel) once it is shown.
void acceptNextModal() {
    // This must be called before the routine that opens the dialog, because that routine does not
    // return until the dialog is closed, so nothing after it could press a button.
    quarvo::test::whenModal<QDialog>([](QDialog* d) { d->accept(); });
}

void rejectNextModal() {
    quarvo::test::whenModal<QDialog>([](QDialog* d) { d->reject(); });
}

// A code field in capitals: what the operator types comes out upper-cased where it was typed, and
// the field still counts as changed by him (forms act on a changed code when it is left).
TEST(UpperCaseEdit, TypedTextTurnsToCapitalsAndStaysChanged) {
    QWidget parent;
    QLineEdit* edit = NewNamedEdit(&parent, QStringLiteral("EditCodice"), 6, true);
    parent.show();
    // One text needs converting and the other is already in capitals; both must leave the field
    // modified. QLineEdit's setText resets that flag and moves the cursor to the end, so a
    // conversion that rewrote the whole text would have to restore both.
    for (const char* typed : {"1ab", "1AB"}) {
        SCOPED_TRACE(typed);
        edit->clear();
        edit->setModified(false);
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        EXPECT_EQ(edit->text(), QStringLiteral("1AB"));
        EXPECT_TRUE(edit->isModified());
    }
    // From "1AB" with the cursor at 1, the x lands between 1 and A and the cursor follows it to 2.
    // Of "yzw" only y and z fit: they bring "1XAB" from four characters to the six given at
    // creation, and the w is dropped.
    edit->setCursorPosition(1);
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("1XAB"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    QTest::keyClicks(edit, QStringLiteral("yzw"));
    EXPECT_EQ(edit->text(), QStringLiteral("1XYZAB"));
}

// The months are picked for their ends: February in a leap year (29) and in a common one (28), a
// month of 30 days, and 31 December, whose bounds must not spill into the next year.
TEST(DateDialog, MonthBounds) {
    struct {
        QDate in, first, last;
    } cases[] = {
        {QDate(2024, 2, 15), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2023, 2, 15), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(2023, 4, 10), QDate(2023, 4, 1), QDate(2023, 4, 30)},
        {QDate(2023, 12, 31), QDate(2023, 12, 1), QDate(2023, 12, 31)},
    };
    for (const auto& c : cases) {
        const DateRange month = DateDialog::GetMonthBounds(c.in);
        EXPECT_EQ(month.from, c.first);
        EXPECT_EQ(month.to, c.last);
    }
}

TEST(DateDialog, ConfirmChecksDatesInOrderAndKeepsTheDialogOpen) {
    Messages::clear();
    // The first date is checked before the second, and their order only once both are valid, which
    // decides the message and the box that gets the focus. Equal dates make a valid range of one
    // day. With a single date the second box is not checked, so an empty one is accepted.
    struct {
        const char* from;
        const char* to;
        bool range;
        const char* message; // "" = accepted
        const char* focus;
    } cases[] = {
        {"", "29/02/2024", true, "Date errate !", "fromEdit"},
        {"01/02/2024", "", true, "Date errate !", "toEdit"},
        {"30/02/2024", "01/03/2024", true, "Date errate !", "fromEdit"},
        {"10/03/2024", "01/03/2024", true, "Intervallo date errate !", "fromEdit"},
        {"01/03/2024", "01/03/2024", true, "", ""},
        {"29/02/2024", "", false, "", ""},
        {"29/02/2023", "", false, "Date errate !", "fromEdit"},
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps the result and the dates of one case from passing for
        // those of the next.
        DateDialog dlg;
        if (c.range)
            dlg.setRange("Stampa", "Periodo", QDate(2024, 1, 1), QDate(2024, 1, 31));
        else
            dlg.setSingle("Data", QDate(2024, 1, 1));
        dlg.show();
        dlg.findChild<QLineEdit*>("fromEdit")->setText(c.from);
        dlg.findChild<QLineEdit*>("toEdit")->setText(c.to);
        // Building the dialog can itself report a missing picture, so the list is emptied here,
        // just before accept, and holds only what the confirmation says.
        Messages::clear();
        dlg.accept();
        if (*c.message) {
            EXPECT_EQ(Messages::lastText(), c.message) << c.from << " " << c.to;
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.focusWidget()->objectName(), c.focus) << c.from << " " << c.to;
            // The typed dates replace the held ones only when all checks pass: with 10/03/2024 to
            // 01/03/2024 the first date is valid in itself, yet from() still gives 1 January.
            EXPECT_EQ(dlg.from(), QDate(2024, 1, 1)); // unchanged
        } else {
            EXPECT_TRUE(Messages::shownTexts().isEmpty()) << c.from;
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.from(), ParseDateText(c.from));
        }
    }
    // The routines hand the dates back only on confirm.
    const DateRange month = DateDialog::GetMonthBounds(QDate(2024, 2, 15));
    acceptNextModal();
    const std::optional<DateRange> range =
        DateDialog::AskDateRange("Stampa", "Periodo", month.from, month.to);
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(range->from, QDate(2024, 2, 1));
    EXPECT_EQ(range->to, QDate(2024, 2, 29));
    acceptNextModal();
    EXPECT_EQ(DateDialog::AskDate("Data DDT", QDate(2024, 3, 5)), QDate(2024, 3, 5));
    rejectNextModal();
    EXPECT_EQ(DateDialog::AskDate("Data DDT", QDate(2024, 3, 5)), std::nullopt);
}

TEST(QuantityDialog, AQuantityIsTakenAsTypedOrRefused) {
    // Either decimal mark; never more decimals than a quantity keeps (4), never a guess.
    struct {
        const char* text;
        const char* value; // nullptr = refused
    } cases[] = {{"1e5", nullptr},     {"abc", nullptr},     {"", nullptr},        {"1.2.3", nullptr},
                 {"1.234,5", nullptr}, {"0.00001", nullptr}, {"12 pz", nullptr},   {"NaN", nullptr},
                 {"1,5", "1.5"},       {"1.5", "1.5"},       {" -2 ", "-2"},       {"+.25", "0.25"},
                 {"0.1", "0.1"},       {"12.", "12"},        {"0,12340", "0.1234"}};
    for (const auto& c : cases) {
        QuantityDialog dlg;
        dlg.setQuantity("Quantita' da stampare", Decimal::fromString("2.50"));
        auto* edit = dlg.findChild<QLineEdit*>("quantityEdit");
        ASSERT_NE(edit, nullptr);
        // The box shows the quantity without its trailing zeros, so 2.50 appears as 2.5.
        EXPECT_EQ(edit->text(), "2.5");
        dlg.show();
        edit->setText(c.text);
        Messages::clear();
        dlg.accept();
        if (c.value) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.text;
            EXPECT_EQ(dlg.quantity(), Decimal::fromString(c.value)) << c.text;
        } else {
            EXPECT_EQ(Messages::lastText(), "Qta errata !") << c.text;
            EXPECT_TRUE(dlg.isVisible());
            // A refused text leaves the quantity set at the start, so a caller never sees a
            // half-read value.
            EXPECT_EQ(dlg.quantity(), Decimal::fromString("2.5"));
        }
    }
    // The routine hands the quantity back only on confirm.
    acceptNextModal();
    EXPECT_EQ(QuantityDialog::AskQuantity("Modifica Qta :", Decimal(4)), Decimal(4));
    rejectNextModal();
    EXPECT_EQ(QuantityDialog::AskQuantity("Modifica Qta :", Decimal(4)), std::nullopt);
}

// Adds nothing to its base, which supplies the test database (tdb) and the data module (dm) that
// the printer dialog reads through.
class PrinterDialogTest : public test::DataModuleTest {};

TEST_F(PrinterDialogTest, ListsThePrintersOfTheTableInTheOrderRead) {
    tdb->exec("insert into FPRTS (NOME_STAMPANTE) values ('LPT1')");
    // The backslashes are doubled for C++ only: the row holds two before SERVER and one before
    // EPSON, and the list must show them unchanged.
    tdb->exec("insert into FPRTS (NOME_STAMPANTE) values ('\\\\SERVER\\EPSON')");
    PrinterDialog dlg;
    dlg.loadPrinters();
    const auto* list = dlg.findChild<QComboBox*>("printerCombo");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), "LPT1");
    EXPECT_EQ(list->itemText(1), "\\\\SERVER\\EPSON");
    EXPECT_EQ(list->currentIndex(), 0);
    // Reading the list must not leave a transaction open behind the dialog.
    EXPECT_FALSE(dm->InTransaction());

    acceptNextModal();
    // No printer is loaded by hand here: SelectPrinter fills its own dialog, and OK takes the
    // entry already current, the first one read.
    EXPECT_EQ(PrinterDialog::SelectPrinter(), "LPT1");
    rejectNextModal();
    EXPECT_EQ(PrinterDialog::SelectPrinter(), std::nullopt);
}

// Counts by the opening words, so other messages, such as one for a missing picture, do not alter
// the result.
int tableMessages() {
    int n = 0;
    for (const QString& t : Messages::shownTexts())
        n += t.startsWith("Tabella non disponibile:") ? 1 : 0;
    return n;
}

// Confirming with nothing to choose gives the same result as cancelling, and an empty table is not
// reported as an error.
TEST_F(PrinterDialogTest, EmptyTableGivesNoPrinter) {
    acceptNextModal();
    EXPECT_EQ(PrinterDialog::SelectPrinter(), std::nullopt);
    EXPECT_EQ(tableMessages(), 0);
}

// The caller gets the same empty result as for an empty table, so the message is what tells the
// two apart. The failed read must close its transaction too.
TEST_F(PrinterDialogTest, UnreadableTableIsReported) {
    tdb->exec("drop table FPRTS");
    acceptNextModal();
    EXPECT_EQ(PrinterDialog::SelectPrinter(), std::nullopt);
    EXPECT_EQ(tableMessages(), 1);
    EXPECT_FALSE(dm->InTransaction());
}

TEST(FreeTextDialog, TextIsCutToTheMaximumAndTypingStopsAt200) {
    QString text(350, QLatin1Char('x'));
    // Index 299 is the 300th character. Finding the y at the end of the result proves that the cut
    // keeps the first 300 of the 350 and drops the tail.
    text[299] = QLatin1Char('y');
    acceptNextModal();
    const std::optional<QString> typed = EditTextInDialog("DESCRIZIONE DEL MOTIVO DI SCARTO", 300, text);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->size(), 300);
    EXPECT_TRUE(typed->endsWith("y"));
    rejectNextModal();
    EXPECT_EQ(EditTextInDialog("Nota", 300, "abc"), std::nullopt);

    // The limit of 200 holds for typing and is separate from the cut above, where a text set by
    // the program came back with 300. Here 3 characters are present and 250 are typed, of which
    // 197 fit.
    TextDialog dlg;
    dlg.setCaption("Nota");
    dlg.setText("abc");
    dlg.show();
    auto* memo = dlg.findChild<QPlainTextEdit*>("textEdit");
    ASSERT_NE(memo, nullptr);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QString(250, QLatin1Char('z')));
    EXPECT_EQ(dlg.text().size(), 200);
}

TEST(TextWindows, ShowTheTextAndEmptyItOnClose) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/riassunto.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("riga 1\nriga 2\n");
    // Closing flushes the buffered text to disk; without it the viewer could read an empty file.
    f.close();
    TextFileViewer viewer;
    ASSERT_TRUE(viewer.loadFile(path));
    EXPECT_EQ(viewer.windowTitle(), " TESTO FILE ");
    auto* text = viewer.findChild<QPlainTextEdit*>("textView");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "riga 1\nriga 2\n");
    // The button ends the dialog but does not destroy it, as the viewer belongs to this test, so
    // the text box can still be looked at and the viewer used again below.
    viewer.findChild<QPushButton*>("closeButton")->click();
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    // An unreadable file reaches the operator as the file system's message.
    Messages::clear();
    EXPECT_FALSE(viewer.loadFile(dir.path() + "/manca.txt"));
    EXPECT_TRUE(Messages::lastText().endsWith(dir.path() + "/manca.txt"))
        << Messages::lastText().toStdString();

    MemoWindow memo;
    EXPECT_EQ(memo.objectName(), "TFMEMO");
    // The lines are joined by line breaks, with none after the last.
    memo.setLines({"PRIMA", "SECONDA"});
    auto* lines = memo.findChild<QPlainTextEdit*>("memoEdit");
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->toPlainText(), "PRIMA\nSECONDA");
    memo.findChild<QPushButton*>("closeButton")->click();
    EXPECT_TRUE(lines->toPlainText().isEmpty());
}

// Points the program folder, a setting shared by the whole process, at a fresh empty directory for
// each test and puts the old value back afterwards.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Settings().ProgramFolder;
        Settings().ProgramFolder = dir.path() + "/";
        // The cache also remembers which failures were already told. Without this reset, a dialog
        // opened by an earlier test could have used up the one report these tests count.
        ResetGlyphCache();
        Messages::clear();
    }
    void TearDown() override {
        Settings().ProgramFolder = saved;
        // Pictures loaded from the temporary folder must not serve later tests.
        ResetGlyphCache();
        Messages::clear();
    }
    QTemporaryDir dir;
    QString saved;
};

TEST_F(Pictures, MissingFolderIsReportedOnceAndTheFormStillWorks) {
    {
        QuantityDialog dlg;
        dlg.show();
        dlg.findChild<QLineEdit*>("quantityEdit")->setText("2");
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    const QStringList first = Messages::shownTexts();
    ASSERT_EQ(first.size(), 1); // the whole folder is missing: one message
    EXPECT_TRUE(first[0].contains("glyps/conferma.bmp"));
    // Building a second dialog of the same kind adds no message.
    QuantityDialog again;
    EXPECT_EQ(Messages::shownTexts().size(), 1);

    // With the folder there, each missing file is told once.
    ASSERT_TRUE(QDir(dir.path()).mkdir("glyps"));
    // Forgets the report made for the missing folder, so that the files are looked for and
    // reported afresh. Two dialogs of one class then give two messages in all, not two each.
    ResetGlyphCache();
    Messages::clear();
    DateDialog d1;
    DateDialog d2;
    EXPECT_EQ(Messages::shownTexts().size(), 2); // conferma.bmp and abort.bmp
}

TEST_F(Pictures, ShippedPicturesLoadWithNormalAndDisabledImages) {
    QProcess p;
    // The script fills the glyps folder under the program folder set by the fixture, so the
    // loaders below find its output. It needs a sh on the path.
    p.start("sh",
            {quarvo::test::sourceDir() + QStringLiteral("/scripts/make-glyps.sh"), dir.path() + "/glyps"});
    ASSERT_TRUE(p.waitForFinished(-1)); // as long as it takes on a busy machine
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* f :
         {"lockshut.bmp", "annulla.bmp", "edit.bmp", "conferma.bmp", "print.bmp", "abort.bmp", "arrow1ur.bmp",
          "cut.bmp", "fileNew.bmp", "Insert.bmp", "Export.bmp", "arrow1u.bmp"})
        EXPECT_TRUE(QFile::exists(dir.path() + "/glyps/" + f)) << f;
    // Names match without regard to case.
    ASSERT_TRUE(QFile::rename(dir.path() + "/glyps/Insert.bmp", dir.path() + "/glyps/INSERT.BMP"));
    // One button serves both loads: the first proves that the renamed file is found, and the
    // second replaces its picture, so the images compared below are those of conferma.bmp.
    QPushButton b;
    EXPECT_TRUE(LoadGlyphInsert(&b));
    EXPECT_TRUE(LoadGlyphConferma(&b));
    const QImage normal = b.icon().pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = b.icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(normal.size(), QSize(16, 16));
    // The disabled image must differ, or the operator could not tell from the picture that the
    // button is off.
    EXPECT_NE(normal, disabled);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
