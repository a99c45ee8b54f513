/*
 * Opens the price dialog for one customer, article and currency and follows typed text down to the
 * stored row. Set-up writes the firm, VAT code, customer, article and price; a test then queues
 * its steps with whenModal and calls EditPrezzoCliente or ShowPrezzoCliente, which run the dialog.
 * Editing gives true after a confirmed write and false when the dialog is cancelled or the row is
 * missing. stored() reads the row again afterwards, so the checks see the table and not the
 * fields.
 */
#include "partners/forms/CustomerPriceDialog.h"

#include "app/data/CurrencyService.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

const QString Customer = QStringLiteral("C1");
const QString Article = QStringLiteral("A1");
const QString Euro = QStringLiteral("EU");

class CustomerPriceDialogTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // The firm's row has to exist before InitCompanyCurrency is called, since it holds the
        // currency.
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        CurrencyService(*dm).InitCompanyCurrency(FirmCode);
        tdb->exec(
            QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA) values ('22', 'AL', 22)"));
        tdb->exec(
            QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL  ')"));
        // The figures agree with one another: a cost of 8 plus 25% is 10, and 10 plus 22% VAT is
        // 12.2.
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, COD_IVA, COSTOIN, P_RICARICA, "
                                 "PZ_RICARICATO, PZ_LISTINO) values ('A1', 'VITE', '22', 8, 25, 10, 12.2)"));
        // 100 less 10% gives the net price 90, and 22% VAT on it gives 109.8, the two figures the
        // dialog shows on opening.
        tdb->exec(QStringLiteral("insert into FART4 (COD_GEN, COD_ART, COD_VAL, PREZZO, SCONTO1, SCONTO2, "
                                 "SCONTO3, SCONTO4, DATA_IN_VAL, DATA_FI_VAL) values ('C1', 'A1', 'EU', 100, "
                                 "10, 0, 0, 0, '2026-01-01', '2026-12-31')"));
        Messages::clear();
    }
    // Dereferences the result unchecked, so it suits the one row made by set-up and not a key that
    // may be missing.
    CustomerPriceRow stored() const { return *ReadCustomerPrice(*dm, Customer, Article, Euro); }
};

void type(QWidget* form, const char* name, const QString& text) {
    // The keys go straight to the field without giving it the focus. A focus check after a refusal
    // therefore sees where the dialog put it.
    auto* e = part<QLineEdit>(form, name);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

void confirm(QWidget* form) {
    QTest::mouseClick(part<QPushButton>(form, "confirmButton"), Qt::LeftButton);
}

TEST_F(CustomerPriceDialogTest, TheRowIsCheckedBeforeItIsWrittenAndTheNetPricesFollowTheTyping) {
    whenModal<CustomerPriceDialog>([](CustomerPriceDialog* dlg) {
        // The name is stored with two blanks at its end, which the title must not show.
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Listino cliente: ROSSI SRL"));
        EXPECT_EQ(part<QLineEdit>(dlg, "articleDescriptionEdit")->text(), QStringLiteral("VITE"));
        EXPECT_EQ(part<QLineEdit>(dlg, "vatRateBox")->text(), QStringLiteral("22"));
        EXPECT_EQ(part<QLineEdit>(dlg, "netPriceBox")->text(), QStringLiteral("90.00000"));
        EXPECT_EQ(part<QLineEdit>(dlg, "grossPriceBox")->text(), QStringLiteral("109.80000"));
        // Text that is no number computes nothing and is refused by name, never taken as 0.
        type(dlg, "priceEdit", QStringLiteral("abc"));
        EXPECT_EQ(part<QLineEdit>(dlg, "netPriceBox")->text(), QString());
        confirm(dlg);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Pz.Imponibile: \"abc\" non è un numero"));
        EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(dlg, "priceEdit"));
        type(dlg, "discount2Edit", QStringLiteral("12,5"));
        // Seven decimals, one more than allowed; the comma is taken as the decimal sign.
        type(dlg, "priceEdit", QStringLiteral("0,0000001"));
        confirm(dlg);
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Pz.Imponibile: al massimo 6 decimali"));

        struct Case {
            const char* edit;
            const char* text;
            bool accepted;
        } cases[] = {
            {"priceEdit", "0", false},          {"priceEdit", "50", true},
            {"discount1Edit", "100.01", false}, {"discount3Edit", "-0.01", false},
            {"discount4Edit", "100.01", false}, {"discount1Edit", "100", true},
            {"discount3Edit", "0", true},
        };
        // The cases build on one another. A refused value is replaced with 0, and 50 makes the
        // price valid before the discounts are tried, so the focus check points at the discount at
        // fault. Accepted values are just typed here; the last confirm below proves them, storing
        // price 50 and first discount 100.
        for (const Case& c : cases) {
            type(dlg, c.edit, QString::fromLatin1(c.text));
            if (c.accepted) continue;
            confirm(dlg);
            EXPECT_TRUE(dlg->isVisible()) << c.edit << " " << c.text;
            EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(dlg, c.edit)) << c.edit;
            type(dlg, c.edit, QStringLiteral("0"));
        }
        // One day of validity passes; a start after the end does not.
        part<QDateEdit>(dlg, "validFromEdit")->setDate(QDate(2027, 1, 1));
        part<QDateEdit>(dlg, "validToEdit")->setDate(QDate(2026, 12, 31));
        confirm(dlg);
        EXPECT_TRUE(dlg->isVisible());
        part<QDateEdit>(dlg, "validToEdit")->setDate(QDate(2027, 1, 1));
        confirm(dlg);
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_TRUE(EditPrezzoCliente(Customer, Article, Euro));
    const CustomerPriceRow row = stored();
    EXPECT_EQ(row.PREZZO, Decimal(50));
    EXPECT_EQ(row.SCONTO1, Decimal(100));
    EXPECT_EQ(row.SCONTO2, Decimal::fromString(QStringLiteral("12.5")));
    EXPECT_EQ(row.DATA_IN_VAL, QDate(2027, 1, 1));
    EXPECT_EQ(row.DATA_FI_VAL, QDate(2027, 1, 1));
}

TEST_F(CustomerPriceDialogTest, AWriteThatFailsKeepsTheDialogOpenAndGivesFalse) {
    // The exception is created first because the trigger refers to it. The trigger fires on
    // updates, so the row inserted by set-up stays as it was and the dialog's own write is what
    // fails.
    tdb->exec(QStringLiteral("create exception E_REFUSED 'riga bloccata'"));
    tdb->exec(QStringLiteral(
        "create trigger FART4_REFUSE for FART4 before update as begin exception E_REFUSED; end"));
    whenModal<CustomerPriceDialog>([](CustomerPriceDialog* dlg) {
        type(dlg, "priceEdit", QStringLiteral("70"));
        confirm(dlg);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in scrittura:")));
        QTest::mouseClick(part<QPushButton>(dlg, "cancelButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(EditPrezzoCliente(Customer, Article, Euro));
    EXPECT_EQ(stored().PREZZO, Decimal(100));
}

TEST_F(CustomerPriceDialogTest, ShowingCannotConfirmAndAMissingRowIsTold) {
    // No modal step is queued for these two calls: with the row missing they must answer without
    // opening a dialog, each with its own message.
    EXPECT_FALSE(ShowPrezzoCliente(Customer, QStringLiteral("A2"), Euro));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Listino assente !"));
    EXPECT_FALSE(EditPrezzoCliente(Customer, QStringLiteral("A2"), Euro));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore di riposizionamento 01"));

    whenModal<CustomerPriceDialog>([](CustomerPriceDialog* dlg) {
        EXPECT_FALSE(part<QPushButton>(dlg, "confirmButton")->isEnabled());
        EXPECT_TRUE(part<QLineEdit>(dlg, "priceEdit")->isReadOnly());
        // Return would press a dialog's default button, so it must do nothing here while the
        // confirm button is disabled.
        QTest::keyClick(dlg, Qt::Key_Return);
        EXPECT_TRUE(dlg->isVisible());
        dlg->reject();
    });
    // The currency comes with blanks at its end and must still find the row; otherwise the dialog
    // steps above would have nothing to answer.
    EXPECT_FALSE(ShowPrezzoCliente(Customer, Article, QStringLiteral("EU   ")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
