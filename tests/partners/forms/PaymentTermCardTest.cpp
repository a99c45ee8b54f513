/*
 * Drives the card that creates, shows and modifies one payment term, and checks both what the user
 * sees and what lands in FPAGA. NewPagamento and ShowPagamento open the card modally and return
 * the code of the term, so the steps are registered with whenModal first and the stored row is
 * read once the call returns. The helpers enter text by key events, which makes capitals, decimal
 * commas and list selection part of what is tested. The cases cover refused numbers, the fixed
 * choice lists, the F9 key, and the payment kind with its lookup list.
 */
#include "partners/forms/PaymentTermCard.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/ScreenTexts.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class PaymentTermCardTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The tests compare Messages::lastText(), so a text left by an earlier test must not be
        // taken for one of this test.
        Messages::clear();
    }
    // Counts the stored terms; zero after a refused confirmation means that nothing was written.
    int terms() { return static_cast<int>(tdb->query(QStringLiteral("select 1 from FPAGA")).size()); }
};

// Sends real key events after clearing, so the field's own input handling runs, which setText
// would bypass. It does not move the focus; callers that depend on focus set it themselves.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->clear();
    QTest::keyClicks(e, text);
}

// A choice typed as an operator does on a list: the letter picks its item.
void choose(QWidget* form, const char* name, const char* code) {
    // The keys go to the closed list, where Qt's keyboard search compares them with the item
    // texts. Those are the bare codes, so "R" finds the item R even though a longer text is
    // displayed. The check at the end catches a code the list does not hold.
    auto* c = part<QComboBox>(form, name);
    c->setFocus();
    QTest::keyClicks(c, QString::fromLatin1(code));
    EXPECT_EQ(c->currentText(), QString::fromLatin1(code)) << name;
}

// The payment kind typed in its field, which is then left for the next.
void typeAndLeave(QWidget* card, const QString& kind) {
    // Qt moves the keyboard focus only within an active window. Without this step the field would
    // not receive the focus change on which the description is refreshed.
    test::showActive(card);
    part<QLineEdit>(card, "paymentTypeEdit")->setFocus();
    type(card, "paymentTypeEdit", kind);
    part<QLineEdit>(card, "descriptionEdit")->setFocus();
}

// Fills in a term that the card accepts: two instalments at 30 and 60 days, 50 per cent each. The
// discount is left alone, so a test can also see what is stored for an untouched field. The code
// is typed as "r2" and stored as "R2".
void fillTwoInstalments(QWidget* card) {
    type(card, "codeEdit", QStringLiteral("r2"));
    type(card, "descriptionEdit", QStringLiteral("rimessa 30 60"));
    choose(card, "firstTypeCombo", "R");
    choose(card, "laterTypeCombo", "R");
    type(card, "instalmentsEdit", QStringLiteral("2"));
    type(card, "days1Edit", QStringLiteral("30"));
    type(card, "days2Edit", QStringLiteral("60"));
    type(card, "percent1Edit", QStringLiteral("50"));
    // The decimal comma of an Italian keyboard.
    type(card, "percent2Edit", QStringLiteral("50,00"));
}

TEST_F(PaymentTermCardTest, NumbersAreStoredAsTypedOrRefusedWithTheFieldNamed) {
    whenModal<PaymentTermCard>([this](PaymentTermCard* card) {
        fillTwoInstalments(card);
        // One refused entry: the field, the keys typed, and the exact message, which must name the
        // field by its caption.
        struct Bad {
            const char* field;
            const char* typed;
            const char* message;
        };
        // The comma is the decimal sign, so "1.234,50" with its thousands point is no number. Days
        // take whole numbers up to 32767, which rules out both "60,5" and "99999". A discount
        // takes four decimals and "0,00001" has five.
        const Bad bad[] = {
            // What is typed turns to capitals, as in every field of the card.
            {"percent3Edit", "12 pz", "% 3: \"12 PZ\" non è un numero"},
            {"percent2Edit", "1.234,50", "% 2: \"1.234,50\" non è un numero"},
            {"days2Edit", "60,5", "GG2: sono ammessi solo numeri interi"},
            {"days4Edit", "99999", "GG4: numero troppo grande (massimo 32767)"},
            {"discountEdit", "0,00001", "% Sconto: al massimo 4 decimali"},
            {"discountEdit", "NaN", "% Sconto: \"NAN\" non è un numero"},
        };
        for (const Bad& b : bad) {
            auto* edit = part<QLineEdit>(card, b.field);
            // Remembered so that the field can be put back after its case. Otherwise the bad value
            // would remain and the next case could be stopped by the wrong field.
            const QString kept = edit->text();
            type(card, b.field, QString::fromUtf8(b.typed));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            EXPECT_EQ(Messages::lastText(), QString::fromUtf8(b.message));
            EXPECT_TRUE(card->isVisible()) << b.field;
            // type() sets no focus and the click went to the button, so the card itself has to
            // lead the user back to the refused field.
            EXPECT_TRUE(edit->hasFocus()) << b.field;
            EXPECT_EQ(terms(), 0) << b.field;
            edit->setText(kept);
        }
        // With every field restored the same card is now accepted, which shows that earlier
        // refusals leave nothing behind that blocks saving.
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
    });
    PaymentTermCard card;
    EXPECT_EQ(card.NewPagamento(), std::optional<QString>(QStringLiteral("R2")));
    const auto rows =
        tdb->query(QStringLiteral("select P1, P2, GG2, PSCONTO from FPAGA where C_PAGAMENTO = 'R2'"));
    ASSERT_EQ(rows.size(), 1u);
    // "50" and "50,00" must both be stored as 50.
    EXPECT_EQ(rows[0].decimal(QStringLiteral("P1")), Decimal(50));
    EXPECT_EQ(rows[0].decimal(QStringLiteral("P2")), Decimal(50));
    EXPECT_EQ(rows[0].integer(QStringLiteral("GG2")), 60);
    EXPECT_EQ(rows[0].decimal(QStringLiteral("PSCONTO")), Decimal(0));
}

TEST_F(PaymentTermCardTest, ChoicesAreFixedListsAndF9ModifiesThenConfirms) {
    // Inserted directly, not through the card, so that P1 can hold four decimals and the test
    // starts from a known stored term.
    tdb->exec(QStringLiteral(
        "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, PRIMARATA_F_R, SUCCESSIVE_F_R, N_RATE, GG1, P1, "
        "TRAMITE_BANCA, RI_BA, RIMESSA_DIRETTA, SCARICO_IVA, PSCONTO, CN_PAGAMENTO) values "
        "('RD', 'RIMESSA DIRETTA', 'R', 'R', 1, 0, 33.3333, 'N', 'N', 'S', 'N', 0, 1)"));
    whenModal<PaymentTermCard>([](PaymentTermCard* card) {
        for (const char* name : {"firstTypeCombo", "laterTypeCombo", "bankCombo", "bankReceiptCombo",
                                 "remittanceCombo", "vatInFirstCombo"})
            EXPECT_FALSE(part<QComboBox>(card, name)->isEditable()) << name;
        // A percentage with more decimals than two shows them all: saved again, it stays.
        EXPECT_EQ(part<QLineEdit>(card, "percent1Edit")->text(), QStringLiteral("33.3333"));
        EXPECT_EQ(card->mode(), PaymentTermCardMode::View);
        // The first F9 only switches the card from View to Modify; the second, further down, saves
        // and closes it. The mode is asserted in between, since the edits that follow need Modify.
        QTest::keyClick(card, Qt::Key_F9);
        ASSERT_EQ(card->mode(), PaymentTermCardMode::Modify);
        EXPECT_TRUE(part<QLineEdit>(card, "descriptionEdit")->hasFocus());
        // A letter that is no choice of the list leaves the choice as it was.
        auto* vatInFirst = part<QComboBox>(card, "vatInFirstCombo");
        vatInFirst->setFocus();
        QTest::keyClicks(vatInFirst, QStringLiteral("X"));
        EXPECT_EQ(vatInFirst->currentText(), QStringLiteral("N"));
        choose(card, "bankCombo", "S");
        type(card, "descriptionEdit", QStringLiteral("rimessa a vista"));
        QTest::keyClick(card, Qt::Key_F9);
        EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
    });
    PaymentTermCard card;
    EXPECT_EQ(card.ShowPagamento(QStringLiteral("RD")), std::optional<QString>(QStringLiteral("RD")));
    // No condition on the code: a single row proves that the term was updated in place and not
    // added a second time.
    const auto rows = tdb->query(QStringLiteral("select D_PAGAMENTO, TRAMITE_BANCA, P1 from FPAGA"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("D_PAGAMENTO")).trimmed(), QStringLiteral("RIMESSA A VISTA"));
    EXPECT_EQ(rows[0].text(QStringLiteral("TRAMITE_BANCA")).trimmed(), QStringLiteral("S"));
    // P1 was never edited. It survives the save only because the card shows all its decimals; a
    // field reading 33.33 would have cut the stored value.
    EXPECT_EQ(rows[0].decimal(QStringLiteral("P1")), Decimal::fromString(QStringLiteral("33.3333")));
}

// Each list of codes offers its codes with their meanings; the captions are words.
TEST_F(PaymentTermCardTest, CodesAreOfferedWithTheirMeanings) {
    // Shown without a modal call, because this test only reads the card and saves nothing.
    PaymentTermCard card;
    card.show();
    // Expected texts in list order. The lists differ on purpose: "+" is offered for the first
    // instalment only, and the bank choice has no "(da scegliere)" entry.
    const struct {
        const char* combo;
        QStringList shown;
    } lists[] = {
        {"firstTypeCombo",
         {QStringLiteral("(da scegliere)"), QStringLiteral("F - FINE MESE DATA FATTURA"),
          QStringLiteral("R - RATEALE DATA FATTURA"), QStringLiteral("+ - A INCREMENTO GG"),
          QStringLiteral("G - RATEALE GIORNO FISSO")}},
        {"laterTypeCombo",
         {QStringLiteral("(da scegliere)"), QStringLiteral("F - FINE MESE DATA FATTURA"),
          QStringLiteral("R - RATEALI DATA FATTURA"), QStringLiteral("G - RATEALI GIORNO FISSO")}},
        {"remittanceCombo",
         {QStringLiteral("S - RIMESSA DIRETTA"), QStringLiteral("N - ALTRO"),
          QStringLiteral("B - BONIFICO")}},
        {"bankCombo", {QStringLiteral("S - Si'"), QStringLiteral("N - No")}},
    };
    for (const auto& l : lists) {
        auto* combo = part<QComboBox>(&card, l.combo);
        // The meaning is added by the item delegate at display time, while itemText() stays the
        // bare code. The test therefore asks the delegate for each text, as the open list does.
        auto* delegate = qobject_cast<QStyledItemDelegate*>(combo->itemDelegate());
        ASSERT_NE(delegate, nullptr) << l.combo;
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << delegate->displayText(combo->itemText(i), QLocale());
        EXPECT_EQ(shown, l.shown) << l.combo;
    }
    // The box itself keeps the bare code: what is saved and what a letter picks.
    EXPECT_EQ(part<QComboBox>(&card, "bankCombo")->currentText(), QStringLiteral("S"));
    const QStringList faults = test::ScreenTextFaults(&card);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// "Tipo pagamento" (what the e-invoice's payment mode comes from): F2 or "..." list the kinds by
// code and description, the one taken shows its description beside the field and is saved; a
// term only looked at opens no list until "&Modifica".
TEST_F(PaymentTermCardTest, ThePaymentKindIsPickedFromItsListAndShowsItsDescription) {
    // Prepares the answer to the next LookupForm, so it must be called before the click that opens
    // the list. It moves to the row with the given DK_CODALF and triggers the select action. The
    // code is captured by value because the inner callback runs after pick() has returned.
    const auto pick = [](const char* code) {
        whenModal<LookupForm>([code](LookupForm* list) {
            auto* grid = list->findChild<DataGrid*>(QStringLiteral("grid"));
            ASSERT_TRUE(grid->locateWhere([code](const db::Row& r) {
                return r.text(QStringLiteral("DK_CODALF")).trimmed() == QString::fromLatin1(code);
            }));
            list->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
        });
    };
    whenModal<PaymentTermCard>([&pick](PaymentTermCard* card) {
        fillTwoInstalments(card);
        auto* typeEdit = part<QLineEdit>(card, "paymentTypeEdit");
        auto* button = part<QToolButton>(card, "paymentTypeButton");
        auto* description = part<QLabel>(card, "paymentTypeLabel");
        EXPECT_TRUE(button->isVisible() && button->isEnabled());
        EXPECT_TRUE(description->isVisible());
        typeEdit->setFocus();
        QStringList shown;
        QString title;
        // This first list is only inspected. The locals captured by reference are filled while the
        // key press below is being handled, so they can be compared right after it.
        whenModal<LookupForm>([&](LookupForm* list) {
            title = list->windowTitle();
            auto* grid = list->findChild<DataGrid*>(QStringLiteral("grid"));
            const QAbstractItemModel* m = grid->view()->model();
            // Hidden columns are skipped: the user must see just the code and the description.
            for (int c = 0; c < m->columnCount(); ++c)
                if (!grid->view()->isColumnHidden(c)) shown << m->headerData(c, Qt::Horizontal).toString();
            // Closed without a choice, so the later RIBA can only come from the list opened by the
            // button.
            list->reject();
        });
        QTest::keyClick(typeEdit, Qt::Key_F2);
        EXPECT_EQ(title, QStringLiteral("TABELLE GENERICHE [PAGAMENTI]"));
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Codice"), QStringLiteral("Descrizione")}));
        pick("RIBA");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(typeEdit->text(), QStringLiteral("RIBA"));
        EXPECT_EQ(description->text(), QStringLiteral("RICEVUTA BANCARIA"));
        // A code typed shows its description when the field is left.
        typeAndLeave(card, QStringLiteral("bonifico"));
        EXPECT_EQ(description->text(), QStringLiteral("BONIFICO"));
        typeAndLeave(card, QStringLiteral("riba"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
    });
    PaymentTermCard card;
    // The second half reopens this term by its code, so the test stops here if it was not saved.
    ASSERT_EQ(card.NewPagamento(), std::optional<QString>(QStringLiteral("R2")));
    const auto rows = tdb->query(QStringLiteral("select T_PAGAMENTO from FPAGA where C_PAGAMENTO = 'R2'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("T_PAGAMENTO")).trimmed(), QStringLiteral("RIBA"));

    // Second pass over the stored term: the description must appear as soon as the card opens,
    // before anything is typed.
    whenModal<PaymentTermCard>([&pick](PaymentTermCard* card) {
        auto* button = part<QToolButton>(card, "paymentTypeButton");
        EXPECT_EQ(part<QLabel>(card, "paymentTypeLabel")->text(), QStringLiteral("RICEVUTA BANCARIA"));
        // The card opens for viewing, so the list cannot be reached yet; modifyButton unlocks it.
        EXPECT_FALSE(button->isEnabled());
        QTest::mouseClick(part<QPushButton>(card, "modifyButton"), Qt::LeftButton);
        ASSERT_TRUE(button->isEnabled());
        pick("CONTANTI");
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(part<QLabel>(card, "paymentTypeLabel")->text(), QStringLiteral("CONTANTI"));
        // A kind the table does not hold shows no description and is saved all the same (the
        // e-invoice run names it).
        typeAndLeave(card, QStringLiteral("zz9"));
        EXPECT_EQ(part<QLabel>(card, "paymentTypeLabel")->text(), QString());
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_FALSE(card->isVisible()) << Messages::lastText().toStdString();
    });
    PaymentTermCard again;
    EXPECT_EQ(again.ShowPagamento(QStringLiteral("R2")), std::optional<QString>(QStringLiteral("R2")));
    // Taking the first row is enough, as R2 is the only term in the table. "zz9" comes back in
    // capitals, like the other typed fields.
    EXPECT_EQ(tdb->query(QStringLiteral("select T_PAGAMENTO from FPAGA"))[0]
                  .text(QStringLiteral("T_PAGAMENTO"))
                  .trimmed(),
              QStringLiteral("ZZ9"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
