/*
 * Works the VAT exemption card of one customer through its widgets and compares the outcome with
 * the stored row. EditEsenzioni opens the card and returns true when it was confirmed and false
 * when it was cancelled, so each test registers its steps with whenModal before that call. The row
 * is read back with GetFcli1 once the card has closed. Together the tests follow the row through
 * its life: created, refused, left unconfirmed, and stripped of its exemption.
 */
#include "partners/forms/VatExemptionCard.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/VatExemptions.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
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

// Customer C1 starts without an exemption row, so the card opens on a new one unless the test
// calls storeExemption first.
class VatExemptionCardTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The proposed period starts today, so the dates expected in the tests hang on this clock.
        Clock::setFixed(QDateTime(QDate(2024, 2, 1), QTime(9, 0)));
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        // The one exemption code the card can decode; its description is what the label must show
        // for E1.
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) "
                                 "values ('E1', 'ES', 0, 'NON IMPONIBILE ART. 8')"));
    }

    // A row as the card leaves it after an exemption was entered.
    void storeExemption() {
        // Goes through the program's own functions, not through SQL, so that fields not set here
        // have the defaults of a new row. An empty text from SaveFcli1 means that it succeeded.
        auto r = NewFcli1Row(QStringLiteral("C1"));
        r.FC_ESENZIONE = exemptionKind::Exempt;
        r.FC_DATA_INI = db::wallClockDateTime(QDate(2024, 1, 1), QTime(0, 0));
        r.FC_DATA_FIN = db::wallClockDateTime(QDate(2024, 12, 31), QTime(0, 0));
        r.COD_IVA = QStringLiteral("E1");
        r.FC_RIGA1 = QStringLiteral("NON IMPONIBILE");
        ASSERT_EQ(SaveFcli1(*dm, r, true), QString());
    }
};

void click(QWidget* card, const char* name) {
    QTest::mouseClick(part<QPushButton>(card, name), Qt::LeftButton);
}

// Follows a new row from the untouched card to the database, with the defaults checked before
// anything is clicked.
TEST_F(VatExemptionCardTest, ChoosingAnExemptionProposesAYearAndConfirmWritesTheRow) {
    whenModal<VatExemptionCard>([](VatExemptionCard* card) {
        // A new row: no exemption, nothing in the panel editable, lines printed in invoices.
        EXPECT_EQ(part<QLineEdit>(card, "customerNameEdit")->text(), QStringLiteral("ROSSI SRL"));
        EXPECT_FALSE(part<QWidget>(card, "exemptionPanel")->isEnabled());
        EXPECT_FALSE(part<QWidget>(card, "deleteButton")->isVisible());
        EXPECT_TRUE(part<QCheckBox>(card, "invoiceBox")->isChecked());
        EXPECT_FALSE(part<QCheckBox>(card, "ddtBox")->isChecked());
        EXPECT_TRUE(part<QCheckBox>(card, "ddtInvoiceBox")->isChecked());

        // Choosing the exemption is what unlocks the panel and fills in the dates.
        QTest::mouseClick(part<QRadioButton>(card, "exemptionRadio"), Qt::LeftButton);
        EXPECT_TRUE(part<QWidget>(card, "exemptionPanel")->isEnabled());
        EXPECT_EQ(part<QDateEdit>(card, "startDateEdit")->date(), QDate(2024, 2, 1));
        // The period is 364 days long: from 1 February 2024, with 29 February falling inside it,
        // that leads to 30 January 2025.
        EXPECT_EQ(part<QDateEdit>(card, "endDateEdit")->date(), QDate(2025, 1, 30));
        EXPECT_EQ(part<QPushButton>(card, "deleteButton")->text(), QStringLiteral(" &Elimina esenzione iva"));

        auto* code = part<QLineEdit>(card, "exemptionCodeEdit");
        code->setFocus();
        // Typed in small letters on purpose: E1 is what has to be found and stored.
        QTest::keyClicks(code, "e1");
        auto* line = part<QLineEdit>(card, "line1Edit");
        line->setFocus(); // leaving the code decodes it
        EXPECT_EQ(part<QLabel>(card, "exemptionDescriptionLabel")->text(),
                  QStringLiteral("NON IMPONIBILE ART. 8"));
        QTest::keyClicks(line, "non imponibile art. 8");
        click(card, "confirmButton");
    });
    EXPECT_TRUE(EditEsenzioni(QStringLiteral("C1"), QStringLiteral("ROSSI SRL")));
    const auto row = GetFcli1(*dm, QStringLiteral("C1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->FC_ESENZIONE, QStringLiteral("S"));
    // Stored texts are trimmed before comparing, so blanks filling up the column do not matter.
    EXPECT_EQ(row->COD_IVA.trimmed(), QStringLiteral("E1"));
    EXPECT_EQ(row->FC_DATA_FIN.date(), QDate(2025, 1, 30));
    EXPECT_EQ(row->FC_RIGA1.trimmed(), QStringLiteral("NON IMPONIBILE ART. 8"));
    // The print boxes were not touched, so the row holds their opening state: S for the checked
    // one, N for the unchecked one.
    EXPECT_EQ(row->FC_RIIN_FATT, QStringLiteral("S"));
    EXPECT_EQ(row->FC_RIIN_DDT, QStringLiteral("N"));
    // The last day of the period still counts as exempt.
    EXPECT_TRUE(GetEsenzioneAllaData(*dm, QStringLiteral("C1"), QDate(2025, 1, 30)).exempt);
}

// Confirm is pressed three times in one card: the first is stopped by the card's own check, the
// second by the database, and the third goes through.
TEST_F(VatExemptionCardTest, RefusedCheckAndFailedWriteKeepTheCardOpenWithWhatWasTyped) {
    // The database refuses one text (a rule of this test database only).
    tdb->exec(QStringLiteral("create exception E_TEST_REFUSED 'riga rifiutata dal test'"));
    // It acts before an insert, so it meets the new row that the card tries to write, and it lets
    // every other text pass.
    tdb->exec(QStringLiteral("create trigger T_FCLI1_TEST for FCLI1 before insert as begin "
                             "if (new.FC_RIGA1 = 'RIFIUTATA') then exception E_TEST_REFUSED; end"));
    whenModal<VatExemptionCard>([](VatExemptionCard* card) {
        QTest::mouseClick(part<QRadioButton>(card, "exemptionRadio"), Qt::LeftButton);
        click(card, "confirmButton");
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Codice esenzione iva assente !"));
        EXPECT_TRUE(card->isVisible());
        // The focus goes to the field at fault, so the user can type the missing code straight
        // away.
        EXPECT_TRUE(part<QLineEdit>(card, "exemptionCodeEdit")->hasFocus());

        part<QLineEdit>(card, "exemptionCodeEdit")->setText(QStringLiteral("E1"));
        part<QLineEdit>(card, "line1Edit")->setText(QStringLiteral("RIFIUTATA"));
        click(card, "confirmButton");
        // The message joins the card's own prefix with the text of the database, hence one check
        // on the start and one on the content.
        EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in Inserimento:")));
        EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("riga rifiutata dal test")))
            << Messages::lastText().toStdString();
        // An ASSERT, because the rest of the step goes on working with the open card.
        ASSERT_TRUE(card->isVisible());
        EXPECT_EQ(part<QLineEdit>(card, "exemptionCodeEdit")->text(), QStringLiteral("E1"));
        EXPECT_TRUE(part<QRadioButton>(card, "exemptionRadio")->isChecked());

        // Only the refused line is changed; code and choice are still those entered before, and
        // they suffice for the insert.
        part<QLineEdit>(card, "line1Edit")->setText(QStringLiteral("ACCETTATA"));
        click(card, "confirmButton");
    });
    // The result tells how the card ended: earlier refusals do not turn it to false.
    EXPECT_TRUE(EditEsenzioni(QStringLiteral("C1"), QStringLiteral("ROSSI SRL")));
    EXPECT_EQ(GetFcli1(*dm, QStringLiteral("C1"))->FC_RIGA1.trimmed(), QStringLiteral("ACCETTATA"));
}

// Cancelling a new row asks for confirmation, while cancelling a stored one drops even a changed
// text without a question.
TEST_F(VatExemptionCardTest, ANewRowLeftUnconfirmedAsksFirstAndAStoredOneDoesNot) {
    whenModal<VatExemptionCard>([](VatExemptionCard* card) {
        // The answer has to be laid ready before the click, since the question is put and answered
        // within it.
        Messages::setNextAnswer(Messages::Answer::No);
        click(card, "cancelButton");
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Annulla operazione ?"));
        EXPECT_TRUE(card->isVisible());
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(card, "cancelButton");
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_FALSE(EditEsenzioni(QStringLiteral("C1"), QStringLiteral("ROSSI SRL")));
    // Nothing was written for the abandoned card.
    EXPECT_FALSE(GetFcli1(*dm, QStringLiteral("C1")));

    storeExemption();
    // Forgets the question of the first half, so that the empty list checked at the end speaks for
    // the second card alone.
    Messages::clear();
    whenModal<VatExemptionCard>([](VatExemptionCard* card) {
        part<QLineEdit>(card, "line1Edit")->setText(QStringLiteral("CAMBIATA"));
        click(card, "cancelButton");
        EXPECT_FALSE(card->isVisible());
    });
    EXPECT_FALSE(EditEsenzioni(QStringLiteral("C1"), QStringLiteral("ROSSI SRL")));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    // CAMBIATA was typed but never confirmed, so the old line stands.
    EXPECT_EQ(GetFcli1(*dm, QStringLiteral("C1"))->FC_RIGA1.trimmed(), QStringLiteral("NON IMPONIBILE"));
}

// Two independent things in one visit to the card: the summary boxes, of which the last one
// clicked wins, and the deletion, which empties the exemption but keeps the row.
TEST_F(VatExemptionCardTest, SummaryGroupingsExcludeEachOtherAndTheDeleteEndsTheExemption) {
    // Set before the card opens, as the summary group is expected to be visible from the start.
    Settings().SwRiepilogoB2B = true;
    storeExemption();
    whenModal<VatExemptionCard>([](VatExemptionCard* card) {
        EXPECT_TRUE(part<QWidget>(card, "summaryGroup")->isVisible());
        auto* destination = part<QCheckBox>(card, "summaryDestinationBox");
        auto* cig = part<QCheckBox>(card, "summaryCigBox");
        QTest::mouseClick(destination, Qt::LeftButton);
        QTest::mouseClick(cig, Qt::LeftButton);
        EXPECT_FALSE(destination->isChecked());
        EXPECT_TRUE(cig->isChecked());
        // Deleting changes only the card: the choice is cleared and the button disappears. The row
        // changes with the confirm that follows.
        click(card, "deleteButton");
        EXPECT_FALSE(part<QRadioButton>(card, "exemptionRadio")->isChecked());
        EXPECT_FALSE(part<QWidget>(card, "deleteButton")->isVisible());
        click(card, "confirmButton");
    });
    // The card writes in the caller's transaction and leaves its end to the caller.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_TRUE(EditEsenzioni(QStringLiteral("C1"), QStringLiteral("ROSSI SRL")));
    // Still open after the card has written, which shows that the card neither commits nor rolls
    // back a transaction begun by its caller.
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    const auto row = GetFcli1(*dm, QStringLiteral("C1"));
    ASSERT_TRUE(row);
    // 2 is the value stored when the cig box is the one left checked.
    EXPECT_EQ(row->FC_FRIEPI_TRIEP0, 2);
    EXPECT_EQ(row->FC_ESENZIONE, QStringLiteral("N"));
    EXPECT_TRUE(row->COD_IVA.trimmed().isEmpty());
    EXPECT_TRUE(row->FC_RIGA1.trimmed().isEmpty());
    // 1 January 1900 takes the place of the start date when there is no exemption.
    EXPECT_EQ(row->FC_DATA_INI.date(), QDate(1900, 1, 1));
    // Asked for the very day now stored as the start, the answer is still not exempt: the N
    // decides, not the dates.
    EXPECT_FALSE(GetEsenzioneAllaData(*dm, QStringLiteral("C1"), QDate(1900, 1, 1)).exempt);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
