/*
 * Runs the dialog that CambiaPagamento opens against a seeded test database and checks which
 * documents end up with the new payment code. The fixture seeds one customer with three documents,
 * all on RB30; run() asks to replace RB30 with BB60. Each test gives its user steps to whenModal
 * before calling run(), because the dialog opens inside that call. Small helpers press keys and
 * click in the grid and read back the marked documents. payments() then reads the table itself, so
 * the outcome is judged on stored rows as well as on the message shown.
 */
#include "partners/forms/PaymentChangeDialog.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class PaymentChangeDialogTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(
            QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('FAT', 'FATTURA', 'C')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('DDT', 'DOC. TRASPORTO', 'C')"));
        tdb->exec(
            QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO) values ('RB30', 'RIBA 30 GG')"));
        tdb->exec(
            QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO) values ('BB60', 'BONIFICO 60 GG')"));
        // Columns are type, date, number and payment code. The grid lists the documents in this
        // order, so rows 0, 1 and 2 carry numbers 7, 1 and 3; the tests rely on a row index never
        // matching its number.
        const char* docs[][4] = {{"DDT", "2024-01-05", "7", "RB30"},
                                 {"FAT", "2024-01-10", "1", "RB30"},
                                 {"FAT", "2024-02-01", "3", "RB30"}};
        for (const auto& d : docs)
            tdb->exec(
                QStringLiteral("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                               "CO_PAGAMENTO) values (?, 'C1', 'N', ?, ?, ?)"),
                {QString::fromLatin1(d[0]), QDate::fromString(QString::fromLatin1(d[1]), Qt::ISODate),
                 QString::fromLatin1(d[2]), QString::fromLatin1(d[3])});
    }

    // One "TYPE NUMBER PAYMENT" string per document, trimmed so that padding cannot break a
    // comparison, and sorted in the query so that the expected lists have a fixed order.
    QStringList payments() const {
        QStringList out;
        for (const db::Row& r : tdb->query(QStringLiteral(
                 "select TIPO, N_DOCUMENTO, CO_PAGAMENTO from FTESS order by TIPO, N_DOCUMENTO")))
            out << r.text("TIPO").trimmed() + " " + r.text("N_DOCUMENTO").trimmed() + " " +
                       r.text("CO_PAGAMENTO").trimmed();
        return out;
    }

    bool run() { return CambiaPagamento("C1", "ROSSI SRL", "RB30", "RIBA 30 GG", "BB60", "BONIFICO 60 GG"); }
};

DataGrid* gridOf(PaymentChangeDialog* f) {
    return part<DataGrid>(f, "documentsGrid");
}

// The current row is set first because the key carries no position: Space acts on whichever row is
// current.
void pressSpaceOn(PaymentChangeDialog* f, int row) {
    DataGrid* g = gridOf(f);
    g->setCurrentRow(row);
    QTest::keyClick(g->view(), Qt::Key_Space);
}

void doubleClickOn(PaymentChangeDialog* f, int row) {
    QTableView* v = gridOf(f)->view();
    // visualRect answers in viewport coordinates, so the mouse events must go to the viewport and
    // not to the view.
    const QRect cell = v->visualRect(v->model()->index(row, 0));
    // A double click follows the press of its first click.
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
}

// Keeps the order of selection(), which lets the tests check the order of marking as well as the
// marked set.
QStringList numbers(const PaymentChangeDialog* f) {
    QStringList out;
    for (const DocumentKey& k : f->selection())
        out << k.nDocumento.trimmed();
    return out;
}

TEST_F(PaymentChangeDialogTest, MarksByDoubleClickOrSpaceAndChangesTheMarkedInOneCommit) {
    whenModal<PaymentChangeDialog>([](PaymentChangeDialog* f) {
        EXPECT_EQ(part<QLineEdit>(f, "newPaymentDescriptionEdit")->text(), QStringLiteral("BONIFICO 60 GG"));
        ASSERT_EQ(gridOf(f)->visibleRowCount(), 3);
        // Nothing marked: the change does nothing and the form stays.
        QTest::mouseClick(part<QPushButton>(f, "changeButton"), Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());

        doubleClickOn(f, 0);
        EXPECT_EQ(numbers(f), QStringList({"7"}));
        pressSpaceOn(f, 0); // a second time takes it away
        EXPECT_TRUE(f->selection().empty());
        // Row 2 is marked before row 0, by a different gesture each time. The expected "3", "7"
        // shows that both gestures feed one selection and that it keeps the order of marking, not
        // that of the grid.
        pressSpaceOn(f, 2);
        doubleClickOn(f, 0);
        EXPECT_EQ(numbers(f), QStringList({"3", "7"}));
        // Shift+Space is not a toggle.
        gridOf(f)->setCurrentRow(1);
        QTest::keyClick(gridOf(f)->view(), Qt::Key_Space, Qt::ShiftModifier);
        EXPECT_EQ(numbers(f), QStringList({"3", "7"}));

        QTest::mouseClick(part<QPushButton>(f, "selectAllButton"), Qt::LeftButton);
        EXPECT_EQ(numbers(f), QStringList({"7", "1", "3"}));
        QTest::mouseClick(part<QPushButton>(f, "deselectAllButton"), Qt::LeftButton);
        EXPECT_TRUE(f->selection().empty());

        // Row 1 stays unmarked on purpose: FAT 1 must keep RB30 at the end, which proves that only
        // marked documents are touched.
        pressSpaceOn(f, 0);
        pressSpaceOn(f, 2);
        QTest::mouseClick(part<QPushButton>(f, "changeButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(run());
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Aggiornamento Concluso Correttamente"));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(payments(), QStringList({"DDT 7 BB60", "FAT 1 RB30", "FAT 3 BB60"}));
}

TEST_F(PaymentChangeDialogTest, AFailingDocumentShowsTheDatabaseMessageAndChangesNothing) {
    // Another workstation holds the last document.
    auto other = tdb->attach();
    // This transaction stays open while run() works, so its uncommitted update keeps document 3
    // locked. Ending it earlier would let the change go through.
    auto hold = other->begin();
    other->execute(*hold, QStringLiteral("update FTESS set NOTA1 = 'IN MODIFICA' where N_DOCUMENTO = '3'"));
    whenModal<PaymentChangeDialog>([](PaymentChangeDialog* f) {
        QTest::mouseClick(part<QPushButton>(f, "selectAllButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(f, "changeButton"), Qt::LeftButton);
    });
    // True here as well, so the result does not tell whether the update succeeded; the message
    // does.
    EXPECT_TRUE(run());
    const QString shown = Messages::lastText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Aggiornamento Concluso Con errori\n")))
        << shown.toStdString();
    // Something must follow the heading. Its wording comes from the database, so only the length
    // is compared.
    EXPECT_GT(shown.size(), QStringLiteral("Aggiornamento Concluso Con errori\n").size());
    hold->rollback();
    // Documents 7 and 1 were free to be updated and still show RB30: one failing document undoes
    // the whole change.
    EXPECT_EQ(payments(), QStringList({"DDT 7 RB30", "FAT 1 RB30", "FAT 3 RB30"}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
