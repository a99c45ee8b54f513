// Barcodes to labels as an operator goes, from the main menu: with the barcodes switched on,
// "Interni" gives an article the next internal barcode, "Per Fornitore" links a supplier's EAN
// to it (the article card lists it), the label queue's "Da terminale" reads that EAN from the
// portable terminal and queues the article, and "Stampa Tutti" sends its labels, with the
// internal barcode, to the printer.
#include "app/data/DataModule.h"
#include "app/data/PasswordHash.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/SettingsForm.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/ArticleCardForm.h"
#include "articles/forms/InternalBarcodeList.h"
#include "articles/forms/SupplierBarcodeCard.h"
#include "articles/forms/SupplierBarcodeList.h"
#include "partners/forms/PartnerList.h"
#include "warehouse/LabelQueue.h"
#include "warehouse/forms/LabelQueueForm.h"
#include "warehouse/forms/TerminalDevice.h"
#include "warehouse/forms/TerminalReadDialog.h"

#include "LabelPty.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/SerialPty.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Runs the whole road in the program's main window. Each step leaves in the database what the next
// one needs, so the order of the steps in the test matters.
class BarcodeLabelRoad : public ProgramWindowTest {
protected:
    // Set before the window is built, so that password hashing costs as little time as possible.
    void beforeWindow() override { SetPasswordHashCost(PasswordHashCost::Minimum); }
    // The setup folder and the label port are held outside the fixture and would carry over to
    // later tests, so both are put back before the base class tears down.
    void TearDown() override {
        TerminalReadDialog::setSetupFolder(QString());
        Settings().LabelPortCom1 = savedPort;
        ProgramWindowTest::TearDown();
    }
    // Types `text` into the named field as the operator does.
    static void type(QWidget* form, const char* field, const char* text) {
        auto* e = part<QLineEdit>(form, field);
        e->setFocus();
        QTest::keyClicks(e, QString::fromLatin1(text));
    }
    // Gives one string per record, with the trimmed cells joined by a slash in the order of the
    // select, such as A100/F1/8001234567895.
    QStringList rows(const char* sql) {
        QStringList out;
        for (const auto& r : tdb->query(sql)) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c)
                cells << r.text(r.columnName(c)).trimmed();
            out << cells.join('/');
        }
        return out;
    }
    // Read when the fixture is constructed, before the test body points the port at its own
    // device.
    QString savedPort = Settings().LabelPortCom1;
};

TEST_F(BarcodeLabelRoad, AnEanReadByTheTerminalQueuesAndPrintsTheArticlesLabels) {
    LabelPty printer;
    ASSERT_TRUE(printer.ok());
    // Labels go to the pseudo-terminal, where the test can read back what was sent.
    Settings().LabelPortCom1 = printer.slavePath();
    SerialPty terminal;
    ASSERT_TRUE(terminal.ok());
    QTemporaryDir setup;
    ASSERT_TRUE(setup.isValid());
    {
        // The inner block closes the file, and so flushes it, before the form comes to read it.
        QFile f(setup.filePath(TerminalDevice::SetupFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Porta=" + terminal.slaveName().toUtf8() + "\r\nBaud=9600\r\n");
    }
    TerminalReadDialog::setSetupFolder(setup.path());

    // What the operator entered before: a supplier and an article.
    tdb->exec("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'FERRAMENTA SPA')");
    tdb->exec("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')");
    tdb->exec("insert into FART2 (CODART, DESCART, PZ_LISTINO, PZ_STD) values ('A100', 'VITE M6 ZINCATA', "
              "0.35, 0.1)");

    // The supervisor turns barcodes and labels on.
    EXPECT_FALSE(w->submenu(QStringLiteral("Barcodes1"))->menuAction()->isVisible());
    {
        SettingsForm form;
        auto* barcodes = part<QComboBox>(&form, "SwBarcode");
        // Chosen by the item's data and not by its text or position, so the wording and order of
        // the list may change.
        barcodes->setCurrentIndex(barcodes->findData(QStringLiteral("1")));
        part<QCheckBox>(&form, "SwEtichette")->setChecked(true);
        form.show();
        QTest::mouseClick(part<QPushButton>(&form, "confirmButton"), Qt::LeftButton);
        ASSERT_EQ(form.result(), QDialog::Accepted) << Messages::shownTexts().join('|').toStdString();
    }
    EXPECT_TRUE(w->submenu(QStringLiteral("Barcodes1"))->menuAction()->isVisible());

    // "Interni": A100 takes the next internal barcode.
    bool seen = false;
    // The handler is registered before the menu item is triggered, because trigger() does not
    // return until the modal list is closed. The card's handler is set inside it, before the
    // insert button, for the same reason.
    whenModal<InternalBarcodeList>([&](InternalBarcodeList* list) {
        seen = true;
        EXPECT_EQ(list->grid()->visibleRowCount(), 0);
        whenModal<InternalBarcodeCard>([](InternalBarcodeCard* card) {
            // Typed in small letters; the article is A100, and the link stored further on from the
            // same kind of typing reads A100.
            type(card, "BC_CODART", "a100");
            part<QPushButton>(card, "confirmButton")->click();
        });
        part<QPushButton>(list, "insertButton")->click();
        ASSERT_EQ(list->grid()->visibleRowCount(), 1);
        // The list was empty, so numbering starts at 000001. The article card and the printed
        // label are checked against this value later.
        EXPECT_EQ(list->currentRecord()->text(QStringLiteral("BC_INTERNO")).trimmed(),
                  QStringLiteral("000001"));
        part<QPushButton>(list, "closeButton")->click();
    });
    w->menuItem(QStringLiteral("Interni1"))->trigger();
    // A handler that never ran would check nothing, so the flag proves that the list did open. It
    // is reset before each later step.
    EXPECT_TRUE(seen);

    // "Per Fornitore": F1's EAN linked to A100.
    seen = false;
    // Before the links are listed the supplier must be picked. FANAF holds one record, so row 0 is
    // F1.
    whenModal<PartnerList>([](PartnerList* list) {
        auto* grid = part<DataGrid>(list, "partnersGrid");
        ASSERT_EQ(grid->model()->rowCountLoaded(), 1);
        grid->setCurrentRow(0);
        QTest::keyClick(grid->view(), Qt::Key_Return);
    });
    whenModal<SupplierBarcodeList>([&](SupplierBarcodeList* list) {
        seen = true;
        whenModal<SupplierBarcodeCard>([](SupplierBarcodeCard* card) {
            // The supplier comes from the list just picked, so the card shows F1 and does not let
            // it be changed.
            EXPECT_FALSE(part<QLineEdit>(card, "BF_CODFOR")->isEnabled());
            EXPECT_EQ(part<QLineEdit>(card, "BF_CODFOR")->text(), QStringLiteral("F1"));
            type(card, "BF_CODART", "a100");
            type(card, "BF_BARCO", "8001234567895");
            part<QPushButton>(card, "confirmButton")->click();
        });
        part<QPushButton>(list, "insertButton")->click();
        ASSERT_EQ(list->grid()->visibleRowCount(), 1);
        EXPECT_EQ(list->currentRecord()->text(QStringLiteral("BF_BARCO")).trimmed(),
                  QStringLiteral("8001234567895"));
        part<QPushButton>(list, "closeButton")->click();
    });
    w->menuItem(QStringLiteral("PerFornitore1"))->trigger();
    EXPECT_TRUE(seen);
    // Read from the table, to show that the link was stored and not only displayed.
    EXPECT_EQ(rows("select BF_CODART, BF_CODFOR, BF_BARCO from FBARCOFOR"),
              QStringList({"A100/F1/8001234567895"}));

    // The article card's "Barcode EAN" lists the article's links.
    seen = false;
    whenModal<ArticleCardForm>([&](ArticleCardForm* card) {
        // The card is put into modification before the EAN list is opened from it.
        QTest::mouseClick(part<QPushButton>(card, "modifyButton"), Qt::LeftButton);
        whenModal<SupplierBarcodeList>([&](SupplierBarcodeList* list) {
            seen = true;
            // The same list form as in the step before, now limited to one article instead of one
            // supplier; it also carries the internal barcode given in the first step.
            EXPECT_EQ(list->scope(), BarcodeListScope::Article);
            EXPECT_EQ(list->internalBarcode(), QStringLiteral("000001"));
            EXPECT_EQ(list->grid()->visibleRowCount(), 1);
            part<QPushButton>(list, "closeButton")->click();
        });
        QTest::mouseClick(part<QPushButton>(card, "barcodeEanButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    ModificaArticolo(QStringLiteral("A100"), w.get());
    EXPECT_TRUE(seen);

    // The label queue: the terminal reads the EAN, A100 is queued and printed.
    QByteArray sent;
    seen = false;
    whenModal<LabelQueueForm>([&](LabelQueueForm* f) {
        seen = true;
        // Registered before the terminal button is pressed, since the dialog is modal; this one is
        // awaited by its name.
        whenModalNamed(QStringLiteral("frmReadTerminal"), [&terminal](QDialog* d) {
            // The third field is the EAN linked to A100 above. The terminal knows nothing of the
            // article code, so the queue can only find A100 through that link.
            terminal.send("01|T1|8001234567895|2|\r\n\x04");
            // Events are handled while waiting, so the dialog can go on reading. F9 comes only
            // after the reading is reported complete.
            ASSERT_TRUE(handleEventsUntil(
                [] { return Messages::lastText() == QStringLiteral("Lettura completata."); }));
            QTest::keyClick(d, Qt::Key_F9);
        });
        part<QPushButton>(f, "terminalButton")->click();
        ASSERT_EQ(f->grid()->visibleRowCount(), 1);
        EXPECT_EQ(f->currentRecord()->text(QStringLiteral("CODART")).trimmed(), QStringLiteral("A100"));
        part<QLineEdit>(f, "delayEdit")->setText(QStringLiteral("0"));
        // The answer is set beforehand because the question comes up inside the click.
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(f, "printAllButton")->click();
        sent = printer.readCommands(1);
        // Printing everything empties the queue on screen; the last check of the test finds it
        // empty in the database as well.
        EXPECT_EQ(f->grid()->visibleRowCount(), 0);
        part<QPushButton>(f, "closeButton")->click();
    });
    w->menuItem(QStringLiteral("marcaPosto1"))->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(sent.contains("\rQ0002\r")) << sent.toStdString();
    // Ends with 000001, the internal barcode, and not with the EAN that the terminal read.
    EXPECT_TRUE(sent.contains("\r1a2103000460008000001\r"));
    // The article code is padded with blanks to 12 characters.
    EXPECT_TRUE(sent.contains("\r1911A0600290006A100        \r"));
    EXPECT_TRUE(ReadLabelQueue(*dm).empty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
