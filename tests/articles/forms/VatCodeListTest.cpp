/*
 * Drives the VAT code list, its card and the password dialog with key presses and clicks, then
 * reads table FCTCI back to see what was stored. Handlers are nested in the order the windows
 * open: one for the list before BrowseAliquote, and inside it one for the card or password dialog
 * just before the key or click that opens it. The list handlers end by closing the list, which
 * lets BrowseAliquote return. Only then do the tests query the table and check that no transaction
 * is left open.
 */
#include "articles/forms/VatCodeList.h"

#include "app/db/SchemaRunner.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Messages.h"
#include "articles/forms/VatCodeCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class VatCodeListTest : public test::DataModuleTest {
protected:
    // The codes of a new installation (test databases are made without them).
    void SetUp() override {
        // The base set-up comes first because the statements below run through its tdb.
        DataModuleTest::SetUp();
        QFile script(test::sourceSchemaDir() + QStringLiteral("/firststart/FCTCI_vat_codes.sql"));
        // A fatal failure in SetUp keeps the test body from running, so a missing script shows up
        // here and not as wrong codes later.
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // Statements run one by one in script order. The codes expected further down, such as E15
        // and A5, depend on what this script inserts.
        for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
            tdb->exec(statement);
    }
    // First column of the first row, trimmed. An empty result means either no row or a blank
    // value, so a test for a deleted row must select a column that is never blank, such as the
    // code.
    QString column(const char* sql) const {
        const auto rows = tdb->query(QString::fromLatin1(sql));
        return rows.empty() ? QString() : rows.front().text(rows.front().columnName(0)).trimmed();
    }
};

// Replaces the content of a field by key strokes, so the form sees the input as typed. The focus
// stays in the field: what the form does on leaving it waits for the next type() or leave().
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    // Offscreen windows are not activated by showing them.
    QApplication::setActiveWindow(form->window());
    e->setFocus();
    e->selectAll();
    // Typing over the selection would already replace it; the separate Delete also clears the
    // field when the text is empty and no key follows.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Leaves a field as the operator does, to the next one.
void leave(QWidget* form, const char* name) {
    QTest::keyClick(part<QLineEdit>(form, name), Qt::Key_Tab);
}

// Trimmed code of the current row, or an empty string when the grid has no current row.
QString currentCode(VatCodeList* list) {
    const db::Row* row = list->grid()->currentRecord();
    return row ? row->text(QStringLiteral("CTCI_EIVA")).trimmed() : QString();
}

// Searches only the rows the model has loaded, so a code further down gives false just like an
// unknown one. Callers assert the result, otherwise the next key or click would act on whichever
// row was current.
bool moveTo(VatCodeList* list, const QString& code) {
    QueryTableModel* m = list->grid()->model();
    for (int r = 0; r < m->rowCountLoaded(); ++r)
        if (m->row(r).text(QStringLiteral("CTCI_EIVA")).trimmed() == code)
            return list->grid()->setCurrentRow(r);
    return false;
}

TEST_F(VatCodeListTest, NewExemptionNeedsItsNatureAndFollowsTheLastExemption) {
    QString listed;
    whenModal<VatCodeList>([&](VatCodeList* list) {
        whenModal<VatCodeCard>([](VatCodeCard* card) {
            // A rate is entered first so that choosing the exemption has something to reset to
            // 0.00.
            type(card, "rateEdit", QStringLiteral("22"));
            QTest::mouseClick(part<QRadioButton>(card, "exemptionRadio"), Qt::LeftButton);
            EXPECT_EQ(part<QLineEdit>(card, "rateEdit")->text(), QStringLiteral("0.00"));
            EXPECT_TRUE(part<QLineEdit>(card, "natureCodeEdit")->isEnabled());
            // Only the legal reference is typed; leaving it must fill the documents reference with
            // the same text in capitals.
            type(card, "legalReferenceEdit", QStringLiteral("art.10"));
            leave(card, "legalReferenceEdit");
            EXPECT_EQ(part<QLineEdit>(card, "documentsReferenceEdit")->text(), QStringLiteral("ART.10"));
            type(card, "descriptionEdit", QStringLiteral("esente art. 10"));
            // First attempt to save, with the nature still empty: the card has to refuse and stay
            // open for the correction.
            QTest::keyClick(part<QLineEdit>(card, "descriptionEdit"), Qt::Key_F9);
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(Messages::lastText(), QStringLiteral(" Natura esenzione richiesta !"));
            type(card, "natureCodeEdit", QStringLiteral("n4"));
            leave(card, "natureCodeEdit");
            EXPECT_EQ(part<QLabel>(card, "natureDescriptionLabel")->text(), QStringLiteral("ESENTI"));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
        });
        QTest::keyClick(list->grid()->view(), Qt::Key_Insert);
        // The Insert key returns only once the card is closed, so the current row is now the new
        // one. Its code is kept in a variable outside the handler for the check after the list has
        // closed.
        listed = currentCode(list);
        // This field belongs to the list, not the card, and shows the nature of the current row:
        // the typed n4 has become N4.
        EXPECT_EQ(part<QLineEdit>(list, "natureCodeEdit")->text(), QStringLiteral("N4"));
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    BrowseAliquote();
    // The starter exemptions run from E1 to E14.
    EXPECT_EQ(listed, QStringLiteral("E15"));
    // The condition on kind ES is part of the check: a row saved under another kind would give an
    // empty string.
    EXPECT_EQ(column("select ctci_clat06 from fctci where ctci_eiva = 'E15' and ctci_tico = 'ES'"),
              QStringLiteral("N4"));
    EXPECT_FALSE(dm->InTransaction());
}

// Uniqueness is on the pair of percentages, not on the rate alone: 22 with 0 is refused as
// existing, 22 with 40 is accepted.
TEST_F(VatCodeListTest, ARateMayNotRepeatAnotherRatesPercentages) {
    whenModal<VatCodeList>([&](VatCodeList* list) {
        whenModal<VatCodeCard>([](VatCodeCard* card) {
            // Goes to exemption and back with a nature typed in between, to show that returning to
            // a rate empties and disables the nature.
            QTest::mouseClick(part<QRadioButton>(card, "exemptionRadio"), Qt::LeftButton);
            type(card, "natureCodeEdit", QStringLiteral("N4"));
            QTest::mouseClick(part<QRadioButton>(card, "rateRadio"), Qt::LeftButton);
            EXPECT_TRUE(part<QLineEdit>(card, "natureCodeEdit")->text().isEmpty());
            EXPECT_FALSE(part<QLineEdit>(card, "natureCodeEdit")->isEnabled());
            type(card, "rateEdit", QStringLiteral("22"));
            // Text that is no number is replaced by 0 on leaving the field, which also sets up the
            // pair 22 and 0 refused below.
            type(card, "nonDeductibleEdit", QStringLiteral("abc"));
            leave(card, "nonDeductibleEdit");
            EXPECT_EQ(Messages::lastText(), QStringLiteral("Valore di: % Indetraibilità errato, assunto 0"));
            EXPECT_EQ(part<QLineEdit>(card, "nonDeductibleEdit")->text(), QStringLiteral("0.00"));
            type(card, "legalReferenceEdit", QStringLiteral("IVA 22% AUTO"));
            type(card, "documentsReferenceEdit", QStringLiteral("IVA 22% INDETRAIBILE 40%"));
            type(card, "descriptionEdit", QStringLiteral("IVA 22% AUTOVETTURE"));
            QTest::keyClick(part<QLineEdit>(card, "descriptionEdit"), Qt::Key_F9);
            EXPECT_TRUE(card->isVisible());
            EXPECT_EQ(Messages::lastText(), QStringLiteral("% Iva/Indetraibilità esistente!"));
            // F9 is pressed in the field just typed, so the save must take its value although the
            // field was never left.
            type(card, "nonDeductibleEdit", QStringLiteral("40"));
            QTest::keyClick(part<QLineEdit>(card, "nonDeductibleEdit"), Qt::Key_F9);
        });
        QTest::mouseClick(part<QPushButton>(list, "insertButton"), Qt::LeftButton);
        EXPECT_EQ(currentCode(list), QStringLiteral("A5"));
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    BrowseAliquote();
    // The column reads back with four decimals, while the card shows two.
    EXPECT_EQ(column("select ctci_rind from fctci where ctci_eiva = 'A5'"), QStringLiteral("40.0000"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(VatCodeListTest, ChangedCodeKeepsItsPercentagesAndDeletingNeedsTheSupervisor) {
    tdb->exec(
        QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESC) values ('X9', 'NO', 'NON IVA')"));
    // All rows but X9, the one just added with kind NO. This holds as long as the starter script
    // itself brings no row of that kind.
    const int listable = static_cast<int>(tdb->query(QStringLiteral("select * from FCTCI")).size()) - 1;
    whenModal<VatCodeList>([&](VatCodeList* list) {
        EXPECT_EQ(list->grid()->visibleRowCount(), listable); // kind "NO" is not listed
        ASSERT_TRUE(moveTo(list, QStringLiteral("A2")));
        whenModal<VatCodeCard>([](VatCodeCard* card) {
            // The card opens for viewing, with confirm disabled. The first F9 switches it to
            // editing, where rate and code stay locked; the second F9, from the description,
            // saves.
            EXPECT_FALSE(part<QPushButton>(card, "confirmButton")->isEnabled());
            QTest::keyClick(part<QPushButton>(card, "exitButton"), Qt::Key_F9);
            EXPECT_FALSE(part<QLineEdit>(card, "rateEdit")->isEnabled());
            EXPECT_FALSE(part<QLineEdit>(card, "codeEdit")->isEnabled());
            type(card, "descriptionEdit", QStringLiteral("IVA 10% RIDOTTA"));
            QTest::keyClick(part<QLineEdit>(card, "descriptionEdit"), Qt::Key_F9);
        });
        QTest::keyClick(list->grid()->view(), Qt::Key_Return);
        EXPECT_EQ(currentCode(list), QStringLiteral("A2"));

        ASSERT_TRUE(moveTo(list, QStringLiteral("A4")));
        // A wrong password must end the deletion before anything is removed, so no answer to a
        // question is prepared and the row count stays the same.
        whenModal<PasswordDialog>([](PasswordDialog* d) {
            QTest::keyClicks(part<QLineEdit>(d, "passwordEdit"), QStringLiteral("sbagliata"));
            d->accept();
        });
        QTest::mouseClick(part<QPushButton>(list, "deleteButton"), Qt::LeftButton);
        EXPECT_EQ(list->grid()->visibleRowCount(), listable);
        whenModal<PasswordDialog>([](PasswordDialog* d) {
            QTest::keyClicks(part<QLineEdit>(d, "passwordEdit"),
                             QStringLiteral("ganvut")); // the firm's password
            d->accept();
        });
        // The answer is set before the click because the question is asked while the click is
        // still being handled.
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::mouseClick(part<QPushButton>(list, "deleteButton"), Qt::LeftButton);
        EXPECT_EQ(list->grid()->visibleRowCount(), listable - 1);
        QTest::mouseClick(part<QPushButton>(list, "closeButton"), Qt::LeftButton);
    });
    BrowseAliquote();
    EXPECT_EQ(column("select ctci_desc from fctci where ctci_eiva = 'A2'"),
              QStringLiteral("IVA 10% RIDOTTA"));
    // The rate was disabled on the card during the change; saving must write the description
    // without losing the 10.
    EXPECT_EQ(column("select ctci_riva from fctci where ctci_eiva = 'A2'"), QStringLiteral("10.0000"));
    EXPECT_TRUE(column("select ctci_eiva from fctci where ctci_eiva = 'A4'").isEmpty());
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
