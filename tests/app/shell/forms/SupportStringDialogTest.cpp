// The support string dialog driven through its buttons.
#include "app/shell/forms/SupportStringDialog.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The firm record is global, so it is emptied on both sides of a test: before it for a known
// start, after it so that later tests do not find this firm's data.
class SupportStringDialogTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        DittaRec() = TFDITTRecord();
    }
    void TearDown() override {
        DittaRec() = TFDITTRecord();
        DataModuleTest::TearDown();
    }
};

// The same dialog is tried with a number of 10 digits, which is refused, and then with one of 11
// digits, which is copied.
TEST_F(SupportStringDialogTest, CopyIsRefusedForATenDigitVatNumber) {
    DittaRec().RagioneSociale = QStringLiteral("ROSSI SRL");
    DittaRec().PIva = QStringLiteral("1234567890");
    DittaRec().CODICEDESTI = QStringLiteral("ABC1234");
    DittaRec().Telefono = QStringLiteral("071 1");
    // A known text in the clipboard: if it is still there after the click, the refused copy wrote
    // nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("PRIMA"));
    SupportStringDialog s;
    s.prepare(QStringLiteral("Stringa tickets"), QStringLiteral("QUARVOEL-TCK"));
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Stringa tickets"));
    EXPECT_EQ(s.findChild<QLineEdit*>(QStringLiteral("supportStringEdit"))->text(),
              QStringLiteral("QUARVOEL-TCK-1234567890-ABC1234-ROSSI SRL-071 1"));
    QPushButton* copy = s.findChild<QPushButton*>(QStringLiteral("copyButton"));
    copy->click();
    EXPECT_TRUE(Messages::lastText().contains(QStringLiteral(">> Partita iva mancante o errata!")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("PRIMA"));

    DittaRec().PIva = QStringLiteral("12345678903");
    // Prepared again after the record has changed, so that the string is built with the new
    // number: prefix, VAT number, CODICEDESTI, firm name and telephone, joined by hyphens.
    s.prepare(QStringLiteral("Stringa tickets"), QStringLiteral("QUARVOEL-TCK"));
    // Drops the earlier refusal, so an empty list proves that this copy raised no message.
    Messages::clear();
    copy->click();
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("QUARVOEL-TCK-12345678903-ABC1234-ROSSI SRL-071 1"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
