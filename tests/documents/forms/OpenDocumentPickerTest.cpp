// The open-document picker's values of a staged row: taken as typed, or refused by name with the
// row left as it was.
#include "documents/forms/OpenDocumentPicker.h"

#include "app/data/CurrencyService.h"
#include "app/util/Messages.h"

#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Works on a single staged row under transaction number 7, the number given to the picker.
class OpenDocumentPickerValuesTest : public DataModuleTest {
protected:
    // The company currency is filled in by hand and flagged as initialised before the picker is
    // built.
    void SetUp() override {
        DataModuleTest::SetUp();
        CompanyCurrency().ValutaDitta = QStringLiteral("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // The amounts agree with each other: 6 pieces at 10 make 60, and the 50 percent discount
        // leaves 30.
        tdb->exec(QStringLiteral(
            "insert into FDOCAP (TRANSNUM, TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
            "PROGRESSIVO, CODART, DESCART, QTARICH, QTA, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, "
            "IMPORTO, SELEZIONA, SALDOFORZATO, CARICATO) values (7, 'OFO', 'F001', '2024-03-01', 'ORD-1', "
            "'N', 1, 'VITE', 'VITE M6', 6, 6, 10, 50, 0, 0, 30, 'S', 'N', 0)"));
    }
    // The currency values are shared beyond this fixture, so they go back to their defaults for
    // the tests that follow.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    // Reads the table afresh at each call, so a check sees what is stored and not what the boxes
    // show. It needs at least one row.
    db::Row staged() { return tdb->query(QStringLiteral("select * from FDOCAP")).front(); }
};

TEST_F(OpenDocumentPickerValuesTest, ARowsValuesAreTakenAsTypedOrRefusedByName) {
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
    };
    // Too many decimals: 0.00001 has five where four are allowed, 0,0000001 has seven against six.
    // Not numbers: a trailing unit, a thousands mark beside a decimal one, an exponent.
    const Case cases[] = {
        {"eQta", "0.00001", "Qta: al massimo 4 decimali"},
        {"eQta", "4 pz", "Qta: \"4 pz\" non è un numero"},
        {"eListNetto", "0,0000001", "List. Netto: al massimo 6 decimali"},
        {"eSconto1", "1.234,5", "Sconto P1: \"1.234,5\" non è un numero"},
        {"eSconto3", "1e2", "Sconto P3: \"1e2\" non è un numero"},
    };
    OpenDocumentPicker picker(*dm, 7, QStringLiteral("ordini"), QStringLiteral("ROSSI SRL"));
    showActive(&picker);
    // The row is made current before the boxes are read or changed.
    part<QTableWidget>(&picker, "DBGrid2")->setCurrentCell(0, 0);
    for (const Case& c : cases) {
        auto* box = part<QLineEdit>(&picker, c.box);
        // Kept to be put back after the refusal, so each round has just one bad value and the
        // message can be tied to its box.
        const QString before = box->text();
        box->setText(QString::fromUtf8(c.typed));
        Messages::clear();
        picker.saveValues();
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message)) << c.typed;
        // The focus lands on the refused box, where the operator can correct it.
        EXPECT_EQ(picker.focusWidget(), box) << c.typed;
        // Quantity and price are checked in each round, also when a discount was refused: one bad
        // value must not let the others through.
        EXPECT_EQ(staged().decimal(QStringLiteral("QTA")), Decimal(6)) << c.typed;
        EXPECT_EQ(staged().decimal(QStringLiteral("LIST_NETTO")), Decimal(10)) << c.typed;
        box->setText(before);
    }
    // Either decimal mark.
    part<QLineEdit>(&picker, "eQta")->setText(QStringLiteral("4,5"));
    // The comma is accepted as decimal mark, and 4,5 is stored as 4.5.
    picker.saveValues();
    EXPECT_EQ(staged().decimal(QStringLiteral("QTA")), Decimal::fromString(QStringLiteral("4.5")));
    picker.hide(); // closed as the operator closes it, before it goes
}

// Destroyed while still shown, with a value being typed: its boxes lose the focus as they go,
// and nothing is saved then.
TEST_F(OpenDocumentPickerValuesTest, DestroyedWhileShownWithAValueBeingTypedItSavesNothing) {
    auto picker =
        std::make_unique<OpenDocumentPicker>(*dm, 7, QStringLiteral("ordini"), QStringLiteral("ROSSI SRL"));
    showActive(picker.get());
    part<QTableWidget>(picker.get(), "DBGrid2")->setCurrentCell(0, 0);
    auto* qty = part<QLineEdit>(picker.get(), "eQta");
    qty->setFocus();
    // Without the focus there would be none to lose on destruction, and the test would prove
    // nothing.
    ASSERT_TRUE(qty->hasFocus());
    qty->selectAll();
    // The 4 replaces the selected text but is not confirmed.
    QTest::keyClicks(qty, QStringLiteral("4"));
    Messages::clear();
    // Destroys the picker without hiding it first, unlike the test above.
    picker.reset();
    // Still 6: the 4 was neither stored nor complained about while the boxes went away.
    EXPECT_EQ(staged().decimal(QStringLiteral("QTA")), Decimal(6));
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
