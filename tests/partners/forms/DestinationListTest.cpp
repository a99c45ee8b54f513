/*
 * Drives the alternative-destination list and its entry card with keys and clicks, as an operator
 * would, against a test database. The call that opens the list returns once it is closed, so a
 * test first registers a handler with whenModal and then makes the call; the card's handler is
 * registered inside the list's handler, ahead of the click that opens it. What the forms did is
 * then read from the call's result, from captured locals and from the FLUDE rows.
 */
#include "partners/forms/DestinationList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "partners/forms/DestinationCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class DestinationListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        tdb->exec(
            QStringLiteral("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CITTA) values "
                           "('C1', 'D1', 'ROSSI SRL', 'VIA PO 3', 'BERGAMO')"));
    }
};

// Clears first because the card can open with a field already filled; the text then goes in as key
// presses, so the field's own input handling runs.
void type(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(text));
}

TEST_F(DestinationListTest, NewDestinationWhilePickingRefusesADuplicateAndIsPicked) {
    QString caption;
    whenModal<DestinationList>([&](DestinationList* list) {
        caption = part<DataGrid>(list, "browseGrid")->caption();
        whenModal<DestinationCard>([](DestinationCard* card) {
            EXPECT_EQ(part<QLineEdit>(card, "nameEdit")->text(), QStringLiteral("ROSSI SRL"));
            // SetUp already stored D1 for C1. Typed in lower case it still collides, because the
            // card takes codes in capitals.
            type(card, "destinationCodeEdit", "d1");
            type(card, "addressEdit", "via roma 1");
            type(card, "townEdit", "milano");
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            // The code is taken: the card stays open with the database's message.
            EXPECT_TRUE(card->isVisible());
            EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in POST :")));
            // The prefix alone is 16 characters, so more than 20 demands that some detail follows
            // it.
            EXPECT_GT(Messages::lastText().size(), 20);
            type(card, "destinationCodeEdit", "d2");
            QTest::keyClick(part<QLineEdit>(card, "townEdit"), Qt::Key_F9);
        });
        QTest::mouseClick(part<QPushButton>(list, "insertButton"), Qt::LeftButton);
        // D1 from SetUp plus the new D2; the refused attempt added no row.
        EXPECT_EQ(part<DataGrid>(list, "browseGrid")->visibleRowCount(), 2);
        // No row is picked by hand: the list must have left its cursor on the new destination for
        // D2 to come back.
        QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
    });
    const auto chosen = SelectDestinazioneCliente(QStringLiteral("C1"));
    EXPECT_EQ(caption, QStringLiteral("DESTINAZIONI ALTERNATIVE PER ROSSI SRL"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, QStringLiteral("D2"));
    EXPECT_EQ(chosen->text, QStringLiteral("VIA ROMA 1 MILANO"));
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FLUDE where CODCLI = 'C1'")).size(), 2u);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(DestinationListTest, LeavingANewDestinationWithAnnullaWritesNothing) {
    whenModal<DestinationList>([&](DestinationList* list) {
        whenModal<DestinationCard>([](DestinationCard* card) {
            type(card, "destinationCodeEdit", "D9");
            QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QPushButton>(list, "insertButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    // Closing the list without a choice gives an empty result.
    EXPECT_FALSE(SelectDestinazioneCliente(QStringLiteral("C1")));
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FLUDE")).size(), 1u);
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
