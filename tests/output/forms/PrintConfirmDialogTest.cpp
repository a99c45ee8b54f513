/*
 * Drives the print confirmation dialog through its widgets and compares what ConfirmPrintAndMail
 * returns with the choices made in it. The call blocks while the dialog is open, so each scenario
 * first hands whenModal the clicks to make and only then calls it. The mail panel shows when three
 * things hold together: print mode "M", the flag for a new document, and an address on record for
 * the party. The first test varies the choices inside that panel; the second takes away one
 * condition at a time, then answers No.
 */
#include "output/forms/PrintConfirmDialog.h"

#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class PrintConfirmDialogTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // The blanks around the address are deliberate: the dialog must show it trimmed. C1 is the
        // one party given an address here, which lets C9 stand for a party without one.
        tdb->exec(QStringLiteral("insert into FCLIMAIL (C_CLIFOR, ABILITATO, DDTABIL, MAILDDT) "
                                 "values ('C1', 1, 1, ' ddt@cliente.it ')"));
    }
    static records::TFTIPDOCRecord deliveryNote(const char* printMode) {
        records::TFTIPDOCRecord t;
        t.CODICE = QStringLiteral("DDT");
        t.CF = QStringLiteral("C");
        t.BOLLE = QStringLiteral("S");
        t.TIPOSTAMPA = QString::fromLatin1(printMode);
        return t;
    }
};

TEST_F(PrintConfirmDialogTest, MailChoiceOfASiblingPrintedDocument) {
    struct Case {
        const char* radio;   // chosen before "Si"; null: "Invia" as preselected
        const char* address; // typed over the looked-up one; null: left as it is
        SendMode expected;
    } cases[] = {
        {nullptr, nullptr, SendMode::Send},
        {"queueRadio", nullptr, SendMode::Queue},
        {"dontSendRadio", nullptr, SendMode::None},
        {nullptr, "", SendMode::None}, // the operator cleared the address
        {"queueRadio", "altro@cliente.it", SendMode::Queue},
    };
    for (const Case& c : cases) {
        whenModal<PrintConfirmDialog>([&](PrintConfirmDialog* d) {
            EXPECT_TRUE(part<QGroupBox>(d, "pnlMail")->isVisible());
            EXPECT_TRUE(part<QRadioButton>(d, "sendRadio")->isChecked());
            EXPECT_EQ(part<QLineEdit>(d, "edEmail")->text(), QStringLiteral("ddt@cliente.it"));
            if (c.radio) part<QRadioButton>(d, c.radio)->click();
            // Null and "" differ: null skips this block and keeps the looked-up address, while ""
            // enters it, clears the field and types nothing.
            if (c.address) {
                auto* edit = part<QLineEdit>(d, "edEmail");
                edit->clear();
                QTest::keyClicks(edit, QString::fromLatin1(c.address));
            }
            // This click closes the dialog, so the checks and edits on its widgets have to come
            // before it.
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        const PrintConfirmResult r = ConfirmPrintAndMail(*dm, deliveryNote("M"), true, QStringLiteral("C1"));
        EXPECT_TRUE(r.confirmed);
        EXPECT_EQ(r.sendMode, c.expected) << (c.radio ? c.radio : "") << " " << (c.address ? c.address : "");
        EXPECT_EQ(r.email, QString::fromLatin1(c.address ? c.address : "ddt@cliente.it"));
    }
}

TEST_F(PrintConfirmDialogTest, NoMailPanelOutsideTheSiblingPrintAndNoOnNo) {
    // New document and party C1 as in the test above, so the print mode alone hides the panel.
    for (const char* mode : {"G", "P"}) {
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            EXPECT_FALSE(part<QGroupBox>(d, "pnlMail")->isVisible());
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        const PrintConfirmResult r = ConfirmPrintAndMail(*dm, deliveryNote(mode), true, QStringLiteral("C1"));
        EXPECT_TRUE(r.confirmed);
        EXPECT_EQ(r.sendMode, SendMode::None) << mode;
    }
    // Not a new document, or a party without an address: no panel either.
    whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
        EXPECT_FALSE(part<QGroupBox>(d, "pnlMail")->isVisible());
        QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
    });
    EXPECT_EQ(ConfirmPrintAndMail(*dm, deliveryNote("M"), false, QStringLiteral("C1")).sendMode,
              SendMode::None);
    whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
        EXPECT_FALSE(part<QGroupBox>(d, "pnlMail")->isVisible());
        QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
    });
    EXPECT_EQ(ConfirmPrintAndMail(*dm, deliveryNote("M"), true, QStringLiteral("C9")).sendMode,
              SendMode::None);

    whenModal<PrintConfirmDialog>(
        [](PrintConfirmDialog* d) { QTest::mouseClick(part<QPushButton>(d, "noButton"), Qt::LeftButton); });
    // Sending was possible here, so None comes from the No itself. The email is filled in all the
    // same, and a non-empty one does not mean that mail is to go out.
    const PrintConfirmResult no = ConfirmPrintAndMail(*dm, deliveryNote("M"), true, QStringLiteral("C1"));
    EXPECT_FALSE(no.confirmed);
    EXPECT_EQ(no.sendMode, SendMode::None);
    EXPECT_EQ(no.email, QStringLiteral("ddt@cliente.it"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
