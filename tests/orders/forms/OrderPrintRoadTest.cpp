// A customer order printed to its PDF as the operator saves it with F7: the file carries the
// number the order keeps, and the order shows the customer's bank code.
#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The text of a PDF as poppler extracts it.
QString pdfText(const QString& path) {
    // The final "-" sends the text to standard output, where it is read without a temporary file.
    // A program that doesn't start, runs past the wait or ends with an error gives an empty
    // string, which then fails the caller's search. The KC normalization turns compatibility
    // characters into plain ones, for instance an "fi" ligature into the two letters, so that a
    // search isn't defeated by how the PDF encodes its glyphs.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(kPatienceMs) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

class OrderPrintRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        // Checked before the base set-up, so a machine without the tool skips the test before a
        // database or window is prepared.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwOrdiniCliente = true;
        openMainWindow();
        // The opener only notes the path of each file it is handed. The test uses the list to
        // count the files and to find the one to read.
        report::SetPdfOpener([this](const QString& file) { opened << file; });
        // What the operator entered before: a payment by bank receipt, a customer who pays by it
        // from his bank account, and an article.
        seed({"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RI_BA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, P1, PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RB30', 'RIBA 30 GG', 'S', 'S', 'N', 1, 30, "
              "100, 'R', 'R')",
              "insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'BPM', 'BANCO BPM')",
              "insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI) values ('BPM', '001', '0542811101', "
              "'COMO')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO, BANCA_APPOGGIO, "
              "BANCA_AGENZIA_CODICE, BANCA_AGENZIA, BANCA_ABI_CAB, BANCA_CIN, BANCA_IBAN, BANCA_N_CC) values "
              "('C001', 'ROSSI SRL', 'N', 'RB30', 'BPM', '001', 'COMO', '0542811101', 'X', 'IT60', '123456')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('PERNO-8', 'PERNO D.8', 'C', 'PZ', 'A1', 2)"});
    }

    // Looks through the actions of every menu, because the object name is matched by its beginning
    // only; the document type in the action's data, "OC", decides between items that share it.
    // When none fits, it records a failure and returns null, which the caller must check before
    // triggering.
    QAction* customerOrderItem() {
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName().startsWith(L("Doc_Ordini1")) && a->data().toString().trimmed() == L("OC"))
                    return a;
        ADD_FAILURE() << "no customer-order item";
        return nullptr;
    }

    // Paths given to the PDF opener, in the order they came.
    QStringList opened;
};

// Enters an order of 100 PERNO-8 for C001, saves it with F7 and then follows the one PDF handed to
// the opener: its name, its folder and its text. Handlers for the nested windows are set up from
// the outside in, each before the key or action that opens its window.
TEST_F(OrderPrintRoad, TheOrdersPdfIsNamedWithItsNumberAndShowsTheCustomersIban) {
    QAction* item = customerOrderItem();
    ASSERT_TRUE(item);
    whenModal<OrderEditor>([](OrderEditor* f) {
        EXPECT_EQ(f->windowTitle(), L("OC - ORDINE CLIENTE"));
        typeIn(f, "EditC_Clifor", L("C001"));
        part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
        // The first dialog enters the line; the second, which opens after it for a further line,
        // is cancelled.
        ModalSteps<DocumentLineDialog> lines(
            {[](DocumentLineDialog* d) {
                 typeIn(d, "cxCodArt", L("PERNO-8"));
                 typeIn(d, "cxQta", L("100"));
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
             },
             [](DocumentLineDialog* d) {
                 QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
             }});
        QTest::keyClick(f, Qt::Key_Insert);
        ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1) << Messages::lastText().toStdString();
        // F7 leads to this confirmation and then to a new empty order, so both handlers must be
        // waiting before the key is pressed.
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        whenModal<OrderEditor>([](OrderEditor* next) {
            // Leaving the new order can raise a question, so Yes is set before reject() is called.
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        QTest::keyClick(f, Qt::Key_F7);
        // If the order is still open, the save was refused. The messages are reported and the
        // editor is closed, so that trigger() can return and the checks below can run.
        if (f->isVisible()) {
            ADD_FAILURE() << "order not saved: " << Messages::shownTexts().join(L(" // ")).toStdString();
            Messages::setNextAnswer(Messages::Answer::Yes);
            f->reject();
        }
    });
    item->trigger();
    const auto heads = dm->ReadRows(L("select N_DOCUMENTO from FTORD"));
    ASSERT_EQ(heads.size(), 1u);
    // The only order in the database gets number 1, the number that the file name is checked for
    // next.
    EXPECT_EQ(heads[0].text(L("N_DOCUMENTO")).trimmed(), L("1"));
    // Must hold before opened[0] is used, and it also shows that one save hands over one file.
    ASSERT_EQ(opened.size(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
    const QString name = QFileInfo(opened[0]).fileName();
    EXPECT_FALSE(name.contains(L("FSV"))) << name.toStdString();
    EXPECT_TRUE(name.contains(L("_1"))) << name.toStdString();
    // The folder is listed as well, so a second PDF left there under another name would be
    // noticed.
    const QStringList files = QDir(QFileInfo(opened[0]).absolutePath()).entryList({L("*.pdf")}, QDir::Files);
    EXPECT_EQ(files, QStringList{name});
    const QString text = pdfText(opened[0]);
    // The expected code is put together from the customer's seeded bank fields: IT60, then X, then
    // 0542811101, then account 123456 filled with zeros on the left to 12 digits, 000000123456.
    // That makes 4 + 1 + 10 + 12 = 27 characters.
    EXPECT_TRUE(text.contains(L("IT60X0542811101000000123456"))) << text.toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
