/*
 * Exercises the card on which customers and carriers are entered, shown and changed, through its
 * real widgets and a test database. The Insert and Show functions open the card and return when it
 * closes, so a test registers the operator's steps with whenModal beforehand; one layout test
 * builds the card directly instead. An Insert function gives back the new code, or an empty string
 * after a cancel, and a Show function tells whether a change was saved. The tests then check the
 * last message and the rows left in FANAC and its companion tables.
 */
#include "partners/forms/PartnerCard.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/TaxIdChecks.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/CustomerCard.h"
#include "partners/forms/SupplierCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::editing;
using test::part;
using test::press;
using test::typeInto;
using test::whenModal;

class PartnerCardTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // A new partner's code carries digits taken from the clock, so the time is frozen to make
        // the whole code predictable.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    }
    // Fetches the rows and counts them, so the statement must be a select of rows; a "select
    // count(*)" would give 1 whatever the table holds.
    size_t count(const char* sql) { return tdb->query(QString::fromLatin1(sql)).size(); }
};

// Works through focus and key events, the deletion included, because QLineEdit emits textEdited
// for user edits but not for setText or clear. Selecting everything first makes the new text
// replace the old instead of being added to it.
void type(QWidget* card, const char* name, const char* text) {
    auto* e = part<QLineEdit>(card, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, QString::fromUtf8(text));
}

// The first page of a national customer, after the name.
void fillCustomer(QWidget* card) {
    // The province is not filled here: the tests that save a national customer supply it
    // themselves, and one types an unknown code to see it refused.
    type(card, "addressEdit", "via roma 1");
    type(card, "townEdit", "bergamo");
    type(card, "postCodeEdit", "24100");
    // The last digit is a valid check digit, which a made-up number would rarely have. Digits in
    // odd places give 0+2+4+6+8 = 20; those in even places, doubled and less 9 when above 9, give
    // 2+6+1+5+9 = 23; the total 43 needs 7 to reach 50.
    type(card, "vatNumberEdit", "01234567897");
    // Typed in capitals, yet the save test looks for it in lower case: the address is converted on
    // its way to FANAC_FE.
    type(card, "certifiedMailEdit", "ROSSI@PEC.IT");
}

TEST_F(PartnerCardTest, NewCustomerRefusedForACommaThenSavedWithTheCodeFromItsName) {
    // The digits follow the frozen clock: 050324 is 5 March 2024, and the closing 0709 matches 7
    // minutes and 9 seconds.
    const QString expected = ShortCodeFromName(QStringLiteral("ROSSI SRL")) + QStringLiteral("05032400709");
    whenModal<PartnerCard>([&](PartnerCard* card) {
        EXPECT_EQ(card->objectName(), QStringLiteral("TFMFANAC"));
        EXPECT_EQ(part<QComboBox>(card, "nationalityCombo")->currentText(), QStringLiteral("N"));
        EXPECT_EQ(part<QLabel>(card, "nationEditBox")->text(), QStringLiteral("ITALIA"));
        type(card, "nameEdit", "rossi, srl");
        // Leaving the name field is what gives the new customer its code, so the tests press Tab
        // here before going on to the other fields.
        QTest::keyClick(part<QLineEdit>(card, "nameEdit"), Qt::Key_Tab);
        fillCustomer(card);
        // A province code typed (not only picked from its list) is taken and described.
        type(card, "provinceEdit", "bg");
        QTest::keyClick(part<QLineEdit>(card, "provinceEdit"), Qt::Key_Tab);
        EXPECT_EQ(part<QLineEdit>(card, "provinceEdit")->text(), QStringLiteral("BG"));
        EXPECT_EQ(part<QLabel>(card, "provinceEditBox")->text(), QStringLiteral("BERGAMO"));
        // The save key is sent from a field other than the faulty one, so the focus found on the
        // name below must have been put there by the refusal.
        QTest::keyClick(part<QLineEdit>(card, "townEdit"), Qt::Key_F9);
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Attenzione!Descrizione Cliente con carattere non ammesso[,]"));
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(card, "nameEdit"));
        // The code was made from the name with the comma and still equals the one for ROSSI SRL,
        // so the comma plays no part in it; correcting the name afterwards must not change it
        // either.
        EXPECT_EQ(part<QLineEdit>(card, "codeEdit")->text(), expected);
        type(card, "nameEdit", "rossi srl");
        QTest::keyClick(part<QLineEdit>(card, "nameEdit"), Qt::Key_F9);
    });
    EXPECT_EQ(InsertCliente(), expected) << Messages::lastText().toStdString();
    EXPECT_EQ(count("select * from FANAC where RAGIONESOCIALE = 'ROSSI SRL' and CITTA = 'BERGAMO'"), 1u);
    // One save spreads over several tables. The classification row must carry the same code as the
    // one returned, or the customer's data would not join up.
    const auto ctan = tdb->query(QStringLiteral("select CTAN_CCLIFOR from FCTAN"));
    ASSERT_EQ(ctan.size(), 1u);
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_CCLIFOR")).trimmed(), expected);
    EXPECT_EQ(count("select * from FANAC_FE where EMAILPEC = 'rossi@pec.it'"), 1u);
    EXPECT_EQ(count("select * from FANMF"), 1u);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(PartnerCardTest, AnUnknownTypedProvinceIsRefusedAtTheSave) {
    whenModal<PartnerCard>([&](PartnerCard* card) {
        type(card, "nameEdit", "rossi srl");
        QTest::keyClick(part<QLineEdit>(card, "nameEdit"), Qt::Key_Tab);
        fillCustomer(card);
        type(card, "provinceEdit", "zz");
        QTest::keyClick(part<QLineEdit>(card, "provinceEdit"), Qt::Key_Tab);
        // An unknown code is not refused on leaving the field; the empty description is the only
        // sign until the save.
        EXPECT_EQ(part<QLabel>(card, "provinceEditBox")->text(), QString());
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_TRUE(card->isVisible());
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Provincia errata !"));
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(card, "provinceEdit"));
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    // A cancelled card returns an empty code, which is how the caller tells it from a saved one.
    EXPECT_EQ(InsertCliente(), QString());
    EXPECT_EQ(count("select * from FANAC"), 0u);
}

TEST_F(PartnerCardTest, ANumberCodeThatDoesNotReadIsRefusedOnItsPage) {
    // One case for each way a number can fail to read: not a number at all, a number with a
    // fraction, and one above the largest 32-bit integer. Each box has its own caption in the
    // message.
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {"oldCodeEdit", "12-3", "Codice vecchio: \"12-3\" non è un numero"},
        {"invoicingReferenceEdit", "1.5", "Codice Rif.Fatt.: sono ammessi solo numeri interi"},
        {"balanceSectionEdit", "9999999999", "Sezione Bilanci: numero troppo grande (massimo 2147483647)"},
    };
    for (const Case& c : cases) {
        // Registered again for every case, as each one opens and cancels a card of its own.
        whenModal<PartnerCard>([&](PartnerCard* card) {
            type(card, "nameEdit", "rossi srl");
            QTest::keyClick(part<QLineEdit>(card, "nameEdit"), Qt::Key_Tab);
            fillCustomer(card);
            part<QLineEdit>(card, c.box)->setText(QString::fromLatin1(c.typed));
            // Brings the first page to the front, so that finding page 1 current after the refusal
            // proves the save turned to the page of the faulty box. Without that turn the focus
            // would go to a box the operator cannot see.
            part<QTabWidget>(card, "pages")->setCurrentIndex(0);
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
            EXPECT_EQ(part<QTabWidget>(card, "pages")->currentIndex(), 1);
            EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(card, c.box));
            QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
        });
        EXPECT_EQ(InsertCliente(), QString()) << c.typed;
        EXPECT_EQ(count("select * from FANAC"), 0u) << c.typed;
    }
}

TEST_F(PartnerCardTest, TheCustomerCardFitsTheScreenWithItsButtonsInSight) {
    // Built and shown without the Insert function, so nothing waits for it to close and no modal
    // handler is needed.
    PartnerCard card(CustomerCardRole());
    // A 1366x768 screen, less a taskbar, holds it whole.
    EXPECT_LE(card.minimumSizeHint().width(), 1366);
    // 728 is the 768 of the screen less 40 for the taskbar. The minimum size hint is the limit
    // that matters, since a window's layout does not let it shrink below that.
    EXPECT_LE(card.minimumSizeHint().height(), 728);
    // Shown as it opens (maximized) on the smaller screen of the test platform.
    card.show();
    // The geometry checked below is settled only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    const QRect screen = card.screen()->availableGeometry();
    // A precondition, not a result: on a taller screen the checks below would no longer show that
    // the card copes with a small one.
    ASSERT_LT(screen.height(), 892);
    EXPECT_TRUE(screen.contains(card.frameGeometry())) << card.width() << "x" << card.height();
    for (const char* name : {"confirmButton", "modifyButton", "cancelButton"}) {
        const auto* b = part<QPushButton>(&card, name);
        // Button positions are relative to their own parent, so they are mapped to the card first.
        // The whole rectangle must lie inside, not just its corner.
        EXPECT_TRUE(card.rect().contains(QRect(b->mapTo(&card, QPoint(0, 0)), b->size()))) << name;
    }
    // The e-invoice group, below the other fields, comes into sight by scrolling.
    auto* area = part<QScrollArea>(&card, "fieldsArea");
    auto* recipient = part<QLineEdit>(&card, "recipientCodeEdit");
    // Must hold before the mapping below, because mapTo requires its target to be an ancestor of
    // the widget.
    ASSERT_TRUE(area->isAncestorOf(recipient));
    area->ensureWidgetVisible(recipient);
    // Measured against the viewport after the scroll, so the position is the one the operator
    // sees.
    const QRect shown(recipient->mapTo(area->viewport(), QPoint(0, 0)), recipient->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown));
}

// A 1366x768 screen less the task and title bars: what an operator fills for a new customer is in
// sight without scrolling (the empty bank table's notice too), and no heading of any page is cut.
TEST_F(PartnerCardTest, ANewCustomersFieldsAreInSightAt1366x768WithEveryHeadingWhole) {
    whenModal<PartnerCard>([&](PartnerCard* card) {
        // The card opens maximized; it has to leave that state before it can be given a size of
        // its own.
        card->setWindowState(Qt::WindowNoState);
        card->resize(1366, 680);
        QCoreApplication::processEvents(); // the layouts follow the new size
        // Stops here if the layout forced a larger size, since every check below would then be
        // made on a roomier card than intended.
        ASSERT_EQ(card->size(), QSize(1366, 680));
        auto* area = part<QScrollArea>(card, "fieldsArea");
        const QRect view = area->viewport()->rect();
        for (const char* name :
             {"codeEdit", "nameEdit", "addressEdit", "townEdit", "postCodeEdit", "provinceEdit", "nationEdit",
              "phoneEdit", "fiscalCodeEdit", "vatNumberEdit", "naturalPersonCombo", "paymentEdit",
              "accountCombo", "subAccountEdit", "recipientCodeEdit", "certifiedMailEdit", "bankEdit",
              "bankIbanEdit", "bankEditBox"}) {
            auto* w = part<QWidget>(card, name);
            // No scrolling is done before this, so a field further down maps to a point below the
            // viewport's rectangle and fails the check.
            const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(view.contains(at)) << name << " at " << at.x() << "," << at.y() << " of "
                                           << view.width() << "x" << view.height();
        }
        // The empty bank table's notice is read whole.
        for (const char* box : {"bankEditBox", "firmBankEditBox"})
            EXPECT_GE(part<QLabel>(card, box)->width(), part<QLabel>(card, box)->sizeHint().width()) << box;
        auto* pages = part<QTabWidget>(card, "pages");
        for (int i = 0; i < pages->count(); ++i) {
            // Widgets on a page that is not in front report themselves as not visible and would be
            // skipped below, so each page is brought forward and its layout allowed to settle
            // before measuring.
            pages->setCurrentIndex(i);
            QWidget* page = pages->widget(i);
            QCoreApplication::processEvents();
            // Captions are the labels without a name of their own; the description boxes have one.
            for (const QLabel* l : page->findChildren<QLabel*>()) {
                if (l->isVisible() && l->objectName().isEmpty() && !l->text().isEmpty()) {
                    EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
                }
            }
            for (const QGroupBox* g : page->findChildren<QGroupBox*>()) {
                if (g->isVisible()) {
                    // Compared with the width of the title text alone; the size hint of a group
                    // box also counts its contents and would say nothing definite about the
                    // heading.
                    EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()))
                        << g->title().toStdString();
                }
            }
            for (const QCheckBox* c : page->findChildren<QCheckBox*>()) {
                if (c->isVisible()) {
                    EXPECT_GE(c->width(), c->sizeHint().width()) << c->text().toStdString();
                }
            }
        }
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(InsertCliente(), QString());
}

TEST_F(PartnerCardTest, AFailingSaveKeepsTheCardAndCancelLeavesNothing) {
    // The exception has to exist before the trigger that raises it. With both in place any insert
    // into FCTAN fails, which breaks the save at one of its several tables.
    tdb->exec(QStringLiteral("create exception E_REFUSED 'scrittura rifiutata'"));
    tdb->exec(QStringLiteral(
        "create trigger REFUSE_FCTAN for FCTAN before insert as begin exception E_REFUSED; end"));
    // With a transaction already open the card cannot simply roll everything back: it must undo
    // its own writes and leave the caller's transaction running, as checked after the cancel.
    ASSERT_EQ(dm->BeginDbTransaction(), QString()); // the list's transaction
    whenModal<PartnerCard>([&](PartnerCard* card) {
        type(card, "nameEdit", "rossi srl");
        QTest::keyClick(part<QLineEdit>(card, "nameEdit"), Qt::Key_Tab);
        fillCustomer(card);
        part<QLineEdit>(card, "provinceEdit")->setText(QStringLiteral("BG"));
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_TRUE(card->isVisible());
        // Only the start is compared, as the rest of the message comes from the failure itself.
        EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in Est.Anag. :")))
            << Messages::lastText().toStdString();
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(InsertCliente(), QString());
    // The transaction opened above still belongs to the caller, which alone may end it.
    EXPECT_TRUE(dm->InTransaction());
    // Even committed, the failed save left nothing behind.
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    for (const char* sql :
         {"select * from FANAC", "select * from FANAC_FE", "select * from FANMF", "select * from FCLIMAIL"})
        EXPECT_EQ(count(sql), 0u) << sql;
}

TEST_F(PartnerCardTest, ShownCustomerIsModifiedWithF9) {
    // Only the main row and the e-invoice row are put in; the classification and contacts rows are
    // left out so that the save has to create them.
    tdb->exec(QStringLiteral(
        "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CITTA, CAP, PROVINCIA, NAZIONE, "
        "NAZIONALITA, PARTITA_IVA, SCONTI) values ('C1', 'ROSSI SRL', 'VIA ROMA 1', 'BERGAMO', "
        "'24100', 'BG', 'IT', 'N', '01234567897', 'N')"));
    tdb->exec(QStringLiteral("insert into FANAC_FE values ('C1', 'ABC1234', '@')"));
    whenModal<PartnerCard>([&](PartnerCard* card) {
        EXPECT_FALSE(part<QWidget>(card, "mainPanel")->isEnabled());
        EXPECT_EQ(part<QLineEdit>(card, "certifiedMailEdit")->text(), QStringLiteral("@"));
        EXPECT_EQ(part<QLabel>(card, "nationalityBox")->text(), QStringLiteral("NAZIONALE"));
        // While the customer is only shown, the main panel is disabled and its fields cannot take
        // keys, so the key goes to a button. In this state F9 starts the change instead of saving.
        QTest::keyClick(part<QPushButton>(card, "cancelButton"), Qt::Key_F9);
        EXPECT_TRUE(part<QWidget>(card, "mainPanel")->isEnabled());
        // The nationality and the code are settled when the customer is created and stay locked
        // even though the panel around them is now enabled.
        EXPECT_FALSE(part<QComboBox>(card, "nationalityCombo")->isEnabled());
        EXPECT_FALSE(part<QLineEdit>(card, "codeEdit")->isEnabled());
        type(card, "phoneEdit", "035 123");
        // Insert saves and closes the card just as F9 does on a new one.
        QTest::keyClick(part<QLineEdit>(card, "phoneEdit"), Qt::Key_Insert);
    });
    EXPECT_TRUE(ShowCliente(QStringLiteral("C1"))) << Messages::lastText().toStdString();
    EXPECT_EQ(count("select * from FANAC where TELEFONO = '035 123'"), 1u);
    // The missing classification and contacts rows came with the save.
    EXPECT_EQ(count("select * from FCTAN where CTAN_CCLIFOR = 'C1' and CTAN_CLIFOR = 'C'"), 1u);
    EXPECT_EQ(count("select * from FCLIMAIL where C_CLIFOR = 'C1'"), 1u);
    // No handler is registered for this call: a code that is not found gives a message and false
    // without opening a card.
    EXPECT_FALSE(ShowCliente(QStringLiteral("NONE")));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento 01"));
}

TEST_F(PartnerCardTest, CarrierCardNamesItsRoleAndLocksTheNationalityOnModify) {
    whenModal<PartnerCard>([&](PartnerCard* card) {
        EXPECT_EQ(card->objectName(), QStringLiteral("TFMFANAF"));
        EXPECT_EQ(card->windowTitle(), QStringLiteral("ANAGRAFICA VETTORI"));
        type(card, "nameEdit", "gialli trasporti");
        QTest::keyClick(part<QLineEdit>(card, "nameEdit"), Qt::Key_Tab);
        // The choice of nationality has to carry over into the accounting category, which is read
        // back here and again from the saved row.
        part<QComboBox>(card, "nationalityCombo")->setCurrentText(QStringLiteral("E"));
        EXPECT_EQ(part<QLineEdit>(card, "accountCategoryEdit")->text(), QStringLiteral("10FE"));
        // With nationality E a number that lacks the Italian eleven-digit form is accepted.
        type(card, "vatNumberEdit", "DE123");
        QTest::keyClick(part<QLineEdit>(card, "vatNumberEdit"), Qt::Key_F9);
    });
    const QString code = InsertFornitore(QStringLiteral("12"));
    // The code is the key for the query and for reopening the card below, so without one the rest
    // of the test has no meaning.
    ASSERT_FALSE(code.isEmpty()) << Messages::lastText().toStdString();
    const auto ctan = tdb->query(QStringLiteral("select * from FCTAN where CTAN_CCLIFOR = ?"), {code});
    ASSERT_EQ(ctan.size(), 1u);
    // The role given to InsertFornitore ends up in the classification row, next to the F that
    // marks the record as a supplier.
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_PERSONAL")).trimmed(), QStringLiteral("12"));
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_CLIFOR")).trimmed(), QStringLiteral("F"));
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_CATCONTA")).trimmed(), QStringLiteral("10FE"));

    whenModal<PartnerCard>([&](PartnerCard* card) {
        QTest::mouseClick(part<QPushButton>(card, "modifyButton"), Qt::LeftButton);
        EXPECT_FALSE(part<QComboBox>(card, "nationalityCombo")->isEnabled());
        EXPECT_EQ(part<QComboBox>(card, "nationalityCombo")->currentText(), QStringLiteral("E"));
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    // False because the change was begun but cancelled; true is kept for a saved one.
    EXPECT_FALSE(ShowFornitore(QStringLiteral("12"), code));
}

TEST_F(PartnerCardTest, TheWholeIbanIsTakenAndFillsTheFieldsThatAreNotTyped) {
    whenModal<PartnerCard>([&](PartnerCard* card) {
        type(card, "nameEdit", "rossi srl");
        QTest::keyClick(part<QLineEdit>(card, "nameEdit"), Qt::Key_Tab);
        fillCustomer(card);
        part<QLineEdit>(card, "provinceEdit")->setText(QStringLiteral("BG"));
        // The fields the bank pick and the IBAN fill look read-only and say where they come from.
        const QColor typedBase = part<QLineEdit>(card, "nameEdit")->palette().color(QPalette::Base);
        for (const char* name :
             {"bankEdit", "bankBranchEdit", "bankAbiCabEdit", "bankCinEdit", "bankAccountEdit",
              "firmBankBranchEdit", "firmBankAbiCabEdit", "subAccountEdit"}) {
            auto* e = part<QLineEdit>(card, name);
            EXPECT_TRUE(e->isReadOnly()) << name;
            EXPECT_NE(e->palette().color(QPalette::Base), typedBase) << name;
            EXPECT_FALSE(e->toolTip().isEmpty()) << name;
        }
        QTest::mouseClick(part<QLineEdit>(card, "bankAbiCabEdit"), Qt::LeftButton);
        EXPECT_TRUE(part<QLabel>(card, "secondHintLabel")->text().contains(QStringLiteral("IBAN")));

        // A wrong IBAN is kept as typed and refused by the save, naming the field.
        type(card, "bankIbanEdit", "IT61 X054 2811 1010 0000 0123 456");
        QTest::keyClick(part<QLineEdit>(card, "bankIbanEdit"), Qt::Key_Tab);
        EXPECT_EQ(part<QLineEdit>(card, "bankIbanEdit")->text(),
                  QStringLiteral("IT61 X054 2811 1010 0000 0123 456"));
        // Nothing is split out of a wrong IBAN, so the fields it would fill stay empty.
        EXPECT_EQ(part<QLineEdit>(card, "bankCinEdit")->text(), QString());
        QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        EXPECT_TRUE(card->isVisible());
        EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("IBAN (DATI VS. BANCA) errato: ")))
            << Messages::lastText().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(card, "bankIbanEdit"));

        // The right one, all 27 characters of it, is taken and split.
        type(card, "bankIbanEdit", "it60 x054 2811 1010 0000 0123 456");
        QTest::keyClick(part<QLineEdit>(card, "bankIbanEdit"), Qt::Key_Tab);
        EXPECT_EQ(part<QLineEdit>(card, "bankIbanEdit")->text(),
                  QStringLiteral("IT60X0542811101000000123456"));
        // The 27 characters divide as IT60, X, 0542811101 and 000000123456, that is 4 + 1 + 10 +
        // 12.
        EXPECT_EQ(part<QLineEdit>(card, "bankCinEdit")->text(), QStringLiteral("X"));
        EXPECT_EQ(part<QLineEdit>(card, "bankAbiCabEdit")->text(), QStringLiteral("0542811101"));
        EXPECT_EQ(part<QLineEdit>(card, "bankAccountEdit")->text(), QStringLiteral("000000123456"));
        QTest::keyClick(part<QLineEdit>(card, "bankIbanEdit"), Qt::Key_F9);
    });
    ASSERT_FALSE(InsertCliente().isEmpty()) << Messages::lastText().toStdString();
    // The IBAN column keeps just the first four characters; the rest is stored in the other three
    // columns, so the whole is had by joining them in order.
    EXPECT_EQ(count("select * from FANAC where BANCA_IBAN = 'IT60' and BANCA_CIN = 'X' and "
                    "BANCA_ABI_CAB = '0542811101' and BANCA_N_CC = '000000123456'"),
              1u);
}

TEST_F(PartnerCardTest, WithoutBanksTheCardSaysHowOneIsAddedAndThatRoadGivesTheBranch) {
    whenModal<PartnerCard>([&](PartnerCard* card) {
        for (const char* box : {"bankEditBox", "firmBankEditBox"})
            EXPECT_TRUE(part<QLabel>(card, box)->text().contains(QStringLiteral("si aggiunge con \"...\"")))
                << box << " " << part<QLabel>(card, box)->text().toStdString();
        // Registered from within the card's handler because the banks form opens on top of the
        // card, at the click on the "..." button below.
        whenModal<BanksEditor>([](BanksEditor* b) {
            // F8 opens a new row and F9 saves it. The bank is saved before its branch is entered,
            // and a row still in editing after F9 means the save was refused, so the steps stop
            // there.
            press(b, Qt::Key_F8);
            typeInto(part<GridEditRow>(b, "masterEditRow"), QStringLiteral("CODTAB"), QStringLiteral("bpm"));
            typeInto(part<GridEditRow>(b, "masterEditRow"), QStringLiteral("DESCRITAB"),
                     QStringLiteral("banco bpm"));
            press(b, Qt::Key_F9);
            ASSERT_FALSE(editing(*b)) << Messages::lastText().toStdString();
            // Moves the work from the banks to the branches of the current bank: the next F8 opens
            // a row in the detail grid and not in the master.
            press(b, Qt::Key_A, Qt::ControlModifier);
            press(b, Qt::Key_F8);
            auto* branch = part<GridEditRow>(b, "detailEditRow");
            typeInto(branch, QStringLiteral("AGENZIA"), QStringLiteral("mi1"));
            typeInto(branch, QStringLiteral("ABICAB"), QStringLiteral("0503401600"));
            typeInto(branch, QStringLiteral("DESCRI"), QStringLiteral("milano centro"));
            press(b, Qt::Key_F9);
            ASSERT_FALSE(editing(*b)) << Messages::lastText().toStdString();
            QTest::mouseClick(part<QPushButton>(b, "selectButton"), Qt::LeftButton);
        });
        QTest::mouseClick(part<QToolButton>(card, "bankEditButton"), Qt::LeftButton);
        // The selection hands back both levels at once: code and description from the bank, name
        // and ABI/CAB from the branch, with the letters typed small now in capitals.
        EXPECT_EQ(part<QLineEdit>(card, "bankEdit")->text(), QStringLiteral("BPM"));
        EXPECT_EQ(part<QLabel>(card, "bankEditBox")->text(), QStringLiteral("BANCO BPM"));
        EXPECT_EQ(part<QLineEdit>(card, "bankBranchEdit")->text(), QStringLiteral("MILANO CENTRO"));
        EXPECT_EQ(part<QLineEdit>(card, "bankAbiCabEdit")->text(), QStringLiteral("0503401600"));
        QTest::mouseClick(part<QPushButton>(card, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(InsertCliente(), QString());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
