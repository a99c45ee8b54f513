// Texts an operator pastes into an order: control characters in the head's note, the line's
// description and its extended description are gone from the boxes at once (the extended
// description keeps its line breaks and tabs) and never reach the stored order; a note longer
// than its column is held to what the column takes; its questions read as written.
#include "app/data/DataModule.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/PrintConfirmDialog.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Ctrl+V into `box`, over what it holds.
void paste(QWidget* box, const QString& text) {
    // The clipboard is filled right before the key press, so a paste always takes this call's text
    // and not what an earlier call left there.
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    // Both box types are selected whole first, so the pasted text replaces what was there. Without
    // this it would go in at the cursor, and the exact comparisons after each paste would also see
    // the old content.
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) memo->selectAll();
    // A real Ctrl+V goes through the box's own paste handling, which setText would bypass.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Puts NUL and BEL between the two parts and ESC at the end, so both an inner and a trailing
// position are tried. They are added as QChar because a NUL inside a C string would end it early.
// For "CONSEGNA" and " AL PIANO" the box must be left with "CONSEGNA AL PIANO".
QString withControls(const char* a, const char* b) {
    return L(a) + QChar(0) + QChar(7) + L(b) + QChar(27);
}

class OrderEditorTexts : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        seedSupplierAndArticle();
    }
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
};

// Checks every text twice: in its box straight after the paste, then in the stored row once the
// order is saved. The handlers for the windows are set up before the action that opens them,
// because the code that opens a modal window doesn't go on until it is closed.
TEST_F(OrderEditorTexts, PastedControlCharactersAreDroppedAndANoteHoldsWhatItsColumnTakes) {
    QAction* item = documentItem("Doc_Ordiniafornitore1", "OF");
    ASSERT_TRUE(item);
    whenModal<OrderEditor>([](OrderEditor* f) {
        typeIn(f, "EditC_Clifor", L("F001"));
        part<QDateEdit>(f, "EditDataRichiesta")->setDate(QDate(2026, 4, 15));
        auto* note2 = part<QLineEdit>(f, "note2Edit");
        // 10000 characters go far past the limit, and exactly 80 must stay in the box. The same 80
        // are looked for in NOTA2 at the end.
        paste(note2, QString(10000, QLatin1Char('N')));
        EXPECT_EQ(note2->text(), QString(80, QLatin1Char('N')));
        auto* note1 = part<QLineEdit>(f, "note1Edit");
        paste(note1, withControls("CONSEGNA", " AL PIANO"));
        EXPECT_EQ(note1->text(), L("CONSEGNA AL PIANO"));
        QTest::keyClick(note1, Qt::Key_Tab);
        // Two line dialogs are expected from one Insert on the order: the first enters the line,
        // and the one that follows it is cancelled.
        ModalSteps<DocumentLineDialog> lines(
            {[](DocumentLineDialog* d) {
                 typeIn(d, "cxCodArt", L("PERNO-8"));
                 auto* description = part<QLineEdit>(d, "cxDescArt");
                 paste(description, withControls("PERNO", " D.8 TEMPRATO"));
                 EXPECT_EQ(description->text(), L("PERNO D.8 TEMPRATO"));
                 auto* memo = part<QPlainTextEdit>(d, "memoArticolo");
                 // Here the second part has a line break and a tab of its own. These must survive
                 // while NUL, BEL and ESC go, so the filter for this box can't simply drop every
                 // character below the space.
                 paste(memo, withControls("ACCIAIO", "\nHRC\t60"));
                 EXPECT_EQ(memo->toPlainText(), L("ACCIAIO\nHRC\t60"));
                 typeIn(d, "cxQta", L("10"));
                 typeIn(d, "cxListNetto", L("2"));
                 // The key goes to the box that has the focus, as it would from the keyboard, and
                 // not to the dialog itself.
                 QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                 // A dialog still visible means the line was not accepted. The failure is recorded
                 // with the last message, and the dialog is then cancelled so that the test can go
                 // on instead of waiting in it.
                 if (d->isVisible()) {
                     ADD_FAILURE() << "line refused: " << Messages::lastText().toStdString();
                     QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                 }
             },
             [](DocumentLineDialog* d) {
                 QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
             }});
        QTest::keyClick(f, Qt::Key_Insert);
        EXPECT_EQ(lines.answered(), 2u);
        // The question before every line's delivery date changes reads as written, accents too.
        Messages::setNextAnswer(Messages::Answer::No);
        // The answer is set before the click, since the question comes up while the click is being
        // handled. Only the start of its text is compared, up to and past the accented word.
        QTest::mouseClick(part<QPushButton>(f, "BDataConsegna"), Qt::LeftButton);
        EXPECT_TRUE(Messages::lastText().startsWith(
            QStringLiteral("ATTENZIONE!La seguente operazione modificherà la data Richiesta")))
            << Messages::lastText().toStdString();
        // Saving brings up this confirmation, so its handler has to be in place before F5 is
        // pressed.
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        // The next new order that opens is left.
        whenModal<OrderEditor>([](OrderEditor* next) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        // F5 saves the order. If the editor is still visible afterwards, the messages shown are
        // reported and it is closed by hand, with Yes ready for any question on the way out.
        QTest::keyClick(f, Qt::Key_F5);
        if (f->isVisible()) {
            ADD_FAILURE() << "the order still open: " << Messages::shownTexts().join(L(" // ")).toStdString();
            Messages::setNextAnswer(Messages::Answer::Yes);
            f->done(QDialog::Rejected);
        }
    });
    item->trigger();
    // Read only after trigger() has returned, when the editor is closed, so these are the stored
    // values and not those of the boxes.
    const auto heads = rows("select NOTA1, NOTA2 from FTORD");
    ASSERT_EQ(heads.size(), 1u) << Messages::shownTexts().join(L(" // ")).toStdString();
    // trimmed() removes only white space at the ends, so a BEL or ESC that got through would still
    // make the comparison fail.
    EXPECT_EQ(heads[0].text(L("NOTA1")).trimmed(), L("CONSEGNA AL PIANO"));
    // Compared without trimming: the stored note must be exactly the 80 characters the box kept.
    EXPECT_EQ(heads[0].text(L("NOTA2")), QString(80, QLatin1Char('N')));
    const auto lines = rows("select DESCART, DESCR_ESTESA from FDORD");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text(L("DESCART")).trimmed(), L("PERNO D.8 TEMPRATO"));
    // Also untrimmed, so the line break and the tab must come back from the database just as they
    // were pasted.
    EXPECT_EQ(lines[0].text(L("DESCR_ESTESA")), L("ACCIAIO\nHRC\t60"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
