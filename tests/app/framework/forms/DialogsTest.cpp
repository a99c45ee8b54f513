// The common dialogs: dates and month bounds, quantity, printer choice, free text, pictures.

#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/framework/forms/dialogs/PrinterDialog.h"
#include "app/framework/forms/dialogs/TextDialog.h"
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
#include <QTimer>

using namespace quarvo;

namespace {

// Closes the next modal dialog with OK once it is shown.
void acceptNextModal() {
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
    });
}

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
        QDate first = c.in, last;
        DateDialog::GetMonthBounds(first, last);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST(DateDialog, ConfirmChecksDatesInOrderAndKeepsTheDialogOpen) {
    Messages::clear();
    struct {
        const char* from;
        const char* to;
        bool range;
        const char* message; // "" = accepted
        const char* focus;
    } cases[] = {
        {"", "29/02/2024", true, "Date errate !", "MEDaData"},
        {"01/02/2024", "", true, "Date errate !", "MeAData"},
        {"30/02/2024", "01/03/2024", true, "Date errate !", "MEDaData"},
        {"10/03/2024", "01/03/2024", true, "Intervallo date errate !", "MEDaData"},
        {"01/03/2024", "01/03/2024", true, "", ""},
        {"29/02/2024", "", false, "", ""},
        {"29/02/2023", "", false, "Date errate !", "MEDaData"},
    };
    for (const auto& c : cases) {
        DateDialog dlg;
        if (c.range) dlg.setRange("Stampa", "Periodo", QDate(2024, 1, 1), QDate(2024, 1, 31));
        else dlg.setSingle("Data", QDate(2024, 1, 1));
        dlg.show();
        dlg.fromEdit()->setText(c.from);
        dlg.toEdit()->setText(c.to);
        Messages::clear();
        dlg.accept();
        if (*c.message) {
            EXPECT_EQ(Messages::lastText(), c.message) << c.from << " " << c.to;
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.focusWidget()->objectName(), c.focus) << c.from << " " << c.to;
            EXPECT_EQ(dlg.from(), QDate(2024, 1, 1)); // unchanged
        } else {
            EXPECT_TRUE(Messages::shownTexts().isEmpty()) << c.from;
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(dlg.from(), ParseDateText(c.from));
        }
    }
    // The routine hands the dates back only on confirm.
    QDate from(2024, 2, 15), to;
    DateDialog::GetMonthBounds(from, to);
    acceptNextModal();
    ASSERT_TRUE(DateDialog::AskDateRange("Stampa", "Periodo", from, to));
    EXPECT_EQ(from, QDate(2024, 2, 1));
    EXPECT_EQ(to, QDate(2024, 2, 29));
}

TEST(QuantityDialog, OnlyAPointSeparatedNumberIsAccepted) {
    struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"1,5", false, 0}, {"abc", false, 0}, {"", false, 0}, {"1.5", true, 1.5}, {" -2 ", true, -2}};
    for (const auto& c : cases) {
        QuantityDialog dlg;
        dlg.setQuantity("Quantita' da stampare", 3);
        EXPECT_EQ(dlg.edit()->text(), "3");
        dlg.show();
        dlg.edit()->setText(c.text);
        Messages::clear();
        dlg.accept();
        if (c.ok) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.text;
            EXPECT_DOUBLE_EQ(dlg.quantity(), c.value);
        } else {
            EXPECT_EQ(Messages::lastText(), "Qta errata !") << c.text;
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_DOUBLE_EQ(dlg.quantity(), 3);
        }
    }
}

class PrinterDialogTest : public test::DataModuleTest {};

TEST_F(PrinterDialogTest, ListsThePrintersOfTheTableInTheOrderRead) {
    tdb->exec("insert into FPRTS (NOME_STAMPANTE) values ('LPT1')");
    tdb->exec("insert into FPRTS (NOME_STAMPANTE) values ('\\\\SERVER\\EPSON')");
    PrinterDialog dlg;
    dlg.loadPrinters();
    ASSERT_EQ(dlg.list()->count(), 2);
    EXPECT_EQ(dlg.list()->itemText(0), "LPT1");
    EXPECT_EQ(dlg.list()->itemText(1), "\\\\SERVER\\EPSON");
    EXPECT_EQ(dlg.list()->currentIndex(), 0);
    EXPECT_FALSE(dm->InTransaction());

    QString name = "x";
    acceptNextModal();
    EXPECT_TRUE(PrinterDialog::SelectPrinter(name));
    EXPECT_EQ(name, "LPT1");
}

int tableMessages() {
    int n = 0;
    for (const QString& t : Messages::shownTexts()) n += t.startsWith("Tabella non disponibile:") ? 1 : 0;
    return n;
}

TEST_F(PrinterDialogTest, EmptyTableGivesNoPrinter) {
    QString name = "x";
    acceptNextModal();
    EXPECT_FALSE(PrinterDialog::SelectPrinter(name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(tableMessages(), 0);
}

TEST_F(PrinterDialogTest, UnreadableTableIsReported) {
    tdb->exec("drop table FPRTS");
    QString name = "x";
    acceptNextModal();
    EXPECT_FALSE(PrinterDialog::SelectPrinter(name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(tableMessages(), 1);
    EXPECT_FALSE(dm->InTransaction());
}

TEST(FreeTextDialog, TextIsCutToTheMaximumAndTypingStopsAt200) {
    QString text(350, QLatin1Char('x'));
    text[299] = QLatin1Char('y');
    acceptNextModal();
    ASSERT_TRUE(EditTextInDialog("DESCRIZIONE DEL MOTIVO DI SCARTO", 300, text));
    EXPECT_EQ(text.size(), 300);
    EXPECT_TRUE(text.endsWith("y"));

    TextDialog dlg;
    dlg.setup("Nota", "abc");
    dlg.show();
    dlg.memo()->moveCursor(QTextCursor::End);
    QTest::keyClicks(dlg.memo(), QString(250, QLatin1Char('z')));
    EXPECT_EQ(dlg.text().size(), 200);
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Settings().ProgramFolder;
        Settings().ProgramFolder = dir.path() + "/";
        ResetGlyphCache();
        Messages::clear();
    }
    void TearDown() override {
        Settings().ProgramFolder = saved;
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
        dlg.edit()->setText("2");
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    const QStringList first = Messages::shownTexts();
    ASSERT_EQ(first.size(), 1); // the whole folder is missing: one message
    EXPECT_TRUE(first[0].contains("glyps/conferma.bmp"));
    QuantityDialog again;
    EXPECT_EQ(Messages::shownTexts().size(), 1);

    // With the folder there, each missing file is told once.
    ASSERT_TRUE(QDir(dir.path()).mkdir("glyps"));
    ResetGlyphCache();
    Messages::clear();
    DateDialog d1;
    DateDialog d2;
    EXPECT_EQ(Messages::shownTexts().size(), 2); // conferma.bmp and abort.bmp
}

TEST_F(Pictures, ShippedPicturesLoadWithNormalAndDisabledImages) {
    QProcess p;
    p.start("sh", {QStringLiteral(QUARVO_SOURCE_DIR "/scripts/make-glyps.sh"), dir.path() + "/glyps"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* f : {"lockshut.bmp", "annulla.bmp", "edit.bmp", "conferma.bmp", "print.bmp", "abort.bmp",
                          "arrow1ur.bmp", "cut.bmp", "fileNew.bmp", "Insert.bmp", "Export.bmp", "arrow1u.bmp"})
        EXPECT_TRUE(QFile::exists(dir.path() + "/glyps/" + f)) << f;
    // Names match without regard to case.
    ASSERT_TRUE(QFile::rename(dir.path() + "/glyps/Insert.bmp", dir.path() + "/glyps/INSERT.BMP"));
    QPushButton b;
    EXPECT_TRUE(LoadGlyphInsert(&b));
    EXPECT_TRUE(LoadGlyphConferma(&b));
    const QImage normal = b.icon().pixmap(16, 16, QIcon::Normal).toImage();
    const QImage disabled = b.icon().pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_EQ(normal.size(), QSize(16, 16));
    EXPECT_NE(normal, disabled);
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

} // namespace
