// Documents made from order rows as an operator reaches them through the main window's menu on a
// database the program has just made: two customer orders taken into a new delivery note, and
// what the editor allows by the document's type and state. The customer, its payment term, the
// articles and the orders are what the operator entered before.
#include "orders/forms/OrderRowsEditor.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/HeaderValueChoiceDialog.h"
#include "documents/forms/OrderLineSelection.h"
#include "documents/forms/StoredDocumentEditors.h"
#include "output/forms/PrintConfirmDialog.h"
#include "program/forms/ProgramAssembly.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestValues.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QGridLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// The same once the window may have lost its activation to a dialog: the box is left by its
// signal.
void fillIn(QWidget* form, const char* name, const QString& text) {
    // A missing box ends only this helper, not the test that called it: the assertion returns from
    // fillIn, the failure names the box, and the caller goes on with its next step.
    auto* e = part<QLineEdit>(form, name);
    ASSERT_TRUE(e) << name;
    e->setText(text);
    // QLineEdit::setText clears the modified flag, so the flag is raised after it. In the other
    // order the box would look untouched to a handler that asks whether the operator changed it.
    e->setModified(true);
    emit e->editingFinished();
}

// The e-invoice data asked when the customer is entered: its certified mail and the SDI type.
void giveEInvoiceData(const char* sdiType) {
    // Must be called before the customer code is typed, because typing it opens the dialog modally
    // and the typing call does not return until the dialog is closed. The tests that enter a
    // customer keep this order.
    whenModal<EInvoiceDataDialog>([sdiType](EInvoiceDataDialog* d) {
        part<QLineEdit>(d, "editEmailPec")->setText(L("rossi@pec.it"));
        auto* types = part<QComboBox>(d, "cbTipoDocumento");
        // findData gives -1 for a type the list does not hold; the box then keeps the choice it
        // opened with.
        const int at = types->findData(L(sdiType));
        if (at >= 0) types->setCurrentIndex(at);
        part<QPushButton>(d, "BBok")->click();
        // A dialog still visible after OK has refused the data. It is closed by force so that its
        // modal loop ends and the test goes on with a recorded failure instead of hanging.
        if (d->isVisible()) {
            ADD_FAILURE() << "e-invoice data refused: " << Messages::lastText().toStdString();
            d->done(QDialog::Rejected);
        }
    });
}

// Gives each test its own database in a temporary folder, a main window with its document menus
// built, and one customer with a payment term and two articles. Tests add orders with
// customerOrder, open an editor through a menu item or directly, and read the outcome back with
// rows. Firm data, settings, clock and messages are shared by the whole program, so SetUp puts
// them in a known state and TearDown restores or clears them.
class OrderRowsEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure anywhere in SetUp skips the test body, but TearDown still runs, so it
        // has to cope with a window that was not made yet.
        ASSERT_TRUE(dir.isValid());
        Messages::clear();
        DittaRec() = TFDITTRecord();
        // Fixed after the dates of the orders used below, 2 and 5 March 2026, so that the new
        // notes are dated later than the orders they take, whatever day the tests run.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        // Copied before the data module starts and written back in TearDown, since the settings
        // outlive the fixture and one test changes the meaning of the INS key.
        savedSettings = Settings();
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(dir.filePath(QStringLiteral("quarvo")), {}));
        ASSERT_NO_THROW(dm->DB1());
        // The window is made with the database already open, then given its commands and its
        // document menus. deliveryNoteItem finds its action among those menus, so a test can use
        // it only after these calls.
        w = std::make_unique<MainWindow>();
        AssembleCommands(*w);
        w->BuildDocumentMenus();
        w->FinishStartUp();
        // RD is the payment of the customer entered next and the one customerOrder writes on each
        // order head, so by default a note and its orders agree on it.
        seed("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
             "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)");
        seed("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('C001', "
             "'ROSSI SRL', 'RD', 'N')");
        // The two article codes, the unit PZ and the VAT code A1 are repeated in the rows
        // customerOrder writes; a change here has to be made there too.
        seed("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA) values ('PERNO-8', "
             "'PERNO D.8', 'C', 'PZ', 'A1')");
        seed("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA) values ('BOCCOLA-4', "
             "'BOCCOLA D.4', 'C', 'PZ', 'A1')");
    }
    void TearDown() override {
        // The window may be null when SetUp stopped early. Otherwise it is closed and destroyed
        // before the data module, the reverse of the order they were made in.
        if (w) w->forceClose();
        w.reset();
        dm.reset();
        Settings() = savedSettings;
        DittaRec() = TFDITTRecord();
        Clock::reset();
        Messages::clear();
    }

    // ExecSql hands back an error text, empty on success, so a failed statement shows its message.
    // The assertion leaves only this helper: the calling test continues without the row.
    void seed(const char* sql, const db::Params& params = {}) {
        ASSERT_EQ(dm->ExecSql(L("seed"), L(sql), params), QString());
    }

    // A customer order of C001 as the order editor stores it: rows of (article, quantity, price).
    void customerOrder(const char* number, const QDate& date,
                       std::vector<std::tuple<const char*, int, int>> rows) {
        // Date and number are the only parts of the order's key that vary. The same pair goes into
        // each row below and ties the rows to this head.
        seed("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CO_PAGAMENTO) values "
             "('OC', 'C001', ?, ?, 'N', 'RD')",
             {date, L(number)});
        // Raised before use, so rows are numbered from 1 in the order given; these are the numbers
        // the note's lines later show in RIGORD. The amount is quantity times price, 10 x 2 = 20
        // for the first PERNO-8 row, and the delivered quantity starts at 0, leaving the whole row
        // to deliver.
        int n = 0;
        for (const auto& [article, qty, price] : rows)
            seed("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                 "CODART, "
                 "DESCART, UNMISURA, QTA, QTACONS, QTAESE, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, "
                 "IMPORTO, "
                 "IVA, COD_IVA) values ('OC', 'C001', ?, ?, ?, 'N', ?, ?, 'PZ', ?, 0, 0, ?, 0, 0, 0, ?, 22, "
                 "'A1')",
                 {date, L(number), ++n, L(article), L(article), qty, price, qty * price});
    }

    // The delivery-note item of the type `code` in "DDT di uscita a CLIENTE".
    QAction* deliveryNoteItem(const char* code) {
        // Searches the menus at any depth below the window. The type code is kept in the action's
        // data and is trimmed before the comparison, while the object name limits the search to
        // this one submenu.
        for (QMenu* m : w->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (a->objectName().startsWith(L("Doc_DDT1")) && a->data().toString().trimmed() == L(code)) {
                    // Triggering a disabled QAction does nothing, so without this check a disabled
                    // item would show up only as an editor that did not open.
                    EXPECT_TRUE(a->isEnabled());
                    return a;
                }
        ADD_FAILURE() << "no delivery-note item " << code;
        return nullptr;
    }

    // An empty value means that no parameter is bound, so it suits only statements without a
    // placeholder. A caller with a placeholder has to make sure its value is not empty.
    std::vector<db::Row> rows(const char* sql, const QString& value = {}) {
        return value.isEmpty() ? dm->ReadRows(L(sql)) : dm->ReadRows(L(sql), {value});
    }

    // Declared first and therefore destroyed last: the folder is removed only after the window and
    // the data module that use the database in it are gone.
    QTemporaryDir dir;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<MainWindow> w;
    ProgramSettings savedSettings;
};

// Takes two orders in one go and checks the lines copied into the note, then cancels and checks
// that the database kept nothing. The lines are saved inside the editor's handler and compared
// after the editor has closed.
TEST_F(OrderRowsEditorTest, TwoOrdersTakenIntoANewDeliveryNoteCarryTheirReferencesAndQuantities) {
    customerOrder("1", QDate(2026, 3, 2), {{"PERNO-8", 10, 2}, {"BOCCOLA-4", 5, 3}});
    customerOrder("2", QDate(2026, 3, 5), {{"PERNO-8", 4, 2}});
    QAction* item = deliveryNoteItem("DDO");
    ASSERT_TRUE(item);
    std::vector<db::Row> taken;
    // Registered before the menu item is triggered, because the editor runs modally inside that
    // call. The whole conversation with the editor takes place in this handler.
    whenModal<OrderRowsEditor>([&taken](OrderRowsEditor* f) {
        EXPECT_EQ(f->windowTitle(), L("DDO - DDT DA ORDINI CLIENTE"));
        EXPECT_EQ(part<QPushButton>(f, "Bdaproduzione")->text(), L("Ordini  (INS)"));
        EXPECT_FALSE(part<QPushButton>(f, "BBProduzione")->isEnabled());
        giveEInvoiceData("TD01");
        typeIn(f, "EditC_CliFor", L("C001"));
        EXPECT_EQ(part<QLineEdit>(f, "EDescC_Clifor")->text(), L("ROSSI SRL"));
        fillIn(f, "DBCAspettoBeni", L("SCATOLE"));
        fillIn(f, "DBCA_Mezzo", L("V"));

        // INS: both orders are offered and taken at once; the next offer is left.
        whenModal<OrderLineSelection>([](OrderLineSelection* d) {
            EXPECT_EQ(part<QWidget>(d, "rowsGrid")->findChild<QObject*>() != nullptr, true);
            // Confirming the first selection makes the editor offer the orders again, so the
            // handler for the second offer must be in place before the confirm button is clicked.
            whenModal<OrderLineSelection>([](OrderLineSelection* again) {
                QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
            });
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        });
        // Returns once both selection windows are closed, so the checks that follow see the lines
        // already copied.
        QTest::keyClick(f, Qt::Key_Insert);
        EXPECT_EQ(part<QTabWidget>(f, "pages")->currentIndex(), 1) << Messages::lastText().toStdString();
        // Each order brings one reference line and then its rows: 1 + 2 for order 1 and 1 + 1 for
        // order 2, five in all.
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 5) << Messages::lastText().toStdString();
        // The lines are read again and kept in the test's own vector, since the editor and its
        // session are no longer available when they are compared.
        f->session().RefreshLines();
        taken = f->session().lines().rows();
        EXPECT_FALSE(part<QWidget>(f, "EditC_CliFor")->isEnabled()) << "the party is kept once lines exist";

        // The answer is set ahead of the click, because a question asked while cancelling has to
        // be answered before the click returns.
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::mouseClick(part<QPushButton>(f, "cancelButton"), Qt::LeftButton);
        // An editor left open would keep the menu item's trigger from returning, so it is recorded
        // as a failure and closed by force.
        if (f->isVisible()) {
            ADD_FAILURE() << "still open: " << Messages::lastText().toStdString();
            f->done(QDialog::Rejected);
        }
    });
    item->trigger();

    // Fatal, because the checks below index the lines directly.
    ASSERT_EQ(taken.size(), 5u);
    const auto line = [&taken](size_t i, const char* column) { return taken[i].text(L(column)).trimmed(); };
    EXPECT_EQ(line(0, "DESCART"), L(">Rif.Ordine n.1 del 02/03/2026 (OC)"));
    // Article, order number and order row are joined so that one comparison shows which order row
    // the line came from: PERNO-8/1/1 is row 1 of order 1.
    EXPECT_EQ(line(1, "CODART") + L("/") + line(1, "NUMORD") + L("/") + line(1, "RIGORD"), L("PERNO-8/1/1"));
    EXPECT_EQ(taken[1].decimal(L("QTA")), Decimal(10));
    EXPECT_EQ(taken[1].decimal(L("IMPORTO")), Decimal(20));
    EXPECT_EQ(line(2, "CODART") + L("/") + line(2, "NUMORD") + L("/") + line(2, "RIGORD"),
              L("BOCCOLA-4/1/2"));
    EXPECT_EQ(taken[2].decimal(L("QTA")), Decimal(5));
    EXPECT_EQ(line(3, "DESCART"), L(">Rif.Ordine n.2 del 05/03/2026 (OC)"));
    // The last part here is the order's type, not its row number as in the two comparisons above.
    EXPECT_EQ(line(4, "CODART") + L("/") + line(4, "NUMORD") + L("/") + line(4, "TIPORD"), L("PERNO-8/2/OC"));
    EXPECT_EQ(taken[4].decimal(L("QTA")), Decimal(4));
    EXPECT_EQ(taken[4].date(L("DATAORD")), QDate(2026, 3, 5));

    // Cancelled: nothing of the edit stays, staging included.
    EXPECT_FALSE(dm->InTransaction());
    // The note's head, its lines and the order rows staged for selection are each checked, since a
    // cancelled edit must leave none of the three behind.
    EXPECT_TRUE(rows("select * from FTESS").empty());
    EXPECT_TRUE(rows("select * from FDETS").empty());
    EXPECT_TRUE(rows("select * from FDOCAP").empty());
}

// Follows one order from the selection to the archived note: the print, the change from the
// provisional number to the final one, the e-invoice data that moves with it, the order marked as
// delivered and the stock movements. Everything after the menu item is triggered reads the
// database, not the editor.
TEST_F(OrderRowsEditorTest, ADeliveryNoteFromACustomerOrderIsArchivedWithF7AndTheOrderShowsWhatLeft) {
    customerOrder("1", QDate(2026, 3, 2), {{"PERNO-8", 10, 2}, {"BOCCOLA-4", 5, 3}});
    // No viewer here: the PDF the print writes is recorded.
    QStringList pdfs;
    report::SetPdfOpener([&pdfs](const QString& file) { pdfs << file; });
    QString provisional;
    bool nextOpened = false;
    whenModal<OrderRowsEditor>([&](OrderRowsEditor* f) {
        // Read at the start, while the note still has the number its session opened with; after
        // archiving it is compared with the number the note was given.
        provisional = f->session().startNumber();
        giveEInvoiceData("TD01");
        typeIn(f, "EditC_CliFor", L("C001"));
        fillIn(f, "DBCAspettoBeni", L("SCATOLE"));
        fillIn(f, "DBCA_Mezzo", L("V"));
        whenModal<OrderLineSelection>([](OrderLineSelection* d) {
            whenModal<OrderLineSelection>([](OrderLineSelection* again) {
                QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
            });
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        });
        QTest::keyClick(f, Qt::Key_Insert);
        // One reference line and the order's two rows.
        EXPECT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 3) << Messages::lastText().toStdString();
        // The starter type prints by its report: F7 only, F5 (a text type's preview) stays off.
        EXPECT_TRUE(part<QPushButton>(f, "printButton")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(f, "saveButton")->isEnabled());
        // F7 prints; the print confirmed, the note is archived and a new one opens.
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        // Archiving opens an empty editor for the next note. It is rejected at once, otherwise the
        // F7 key press would not return; its handler and the print confirmation's are both
        // registered before the key is sent.
        whenModal<OrderRowsEditor>([&nextOpened](OrderRowsEditor* next) {
            nextOpened = true;
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        QTest::keyClick(f, Qt::Key_F7);
        if (f->isVisible()) {
            // The messages shown are joined because the reason for the refusal need not be the
            // last of them.
            ADD_FAILURE() << "not archived: " << Messages::shownTexts().join(u'|').toStdString();
            Messages::setNextAnswer(Messages::Answer::Yes);
            f->done(QDialog::Rejected);
        }
    });
    deliveryNoteItem("DDO")->trigger();
    // The opener holds a reference to this test's list, so it is replaced before the list goes out
    // of scope.
    report::SetPdfOpener({});

    EXPECT_TRUE(nextOpened);
    EXPECT_FALSE(dm->InTransaction());
    const auto notes = rows("select N_DOCUMENTO from FTESS where TIPO = 'DDO'");
    // Exactly one note also proves that the next editor, opened and rejected, left no head of its
    // own.
    ASSERT_EQ(notes.size(), 1u) << Messages::shownTexts().join(u'|').toStdString();
    const QString number = notes[0].text(L("N_DOCUMENTO")).trimmed();
    EXPECT_FALSE(number.startsWith(L("FSV"))) << number.toStdString();
    EXPECT_NE(number, provisional.trimmed());
    // Printed under the number it keeps.
    ASSERT_EQ(pdfs.size(), 1) << pdfs.join(u' ').toStdString();
    // The file name has to end with the final number, for instance _1.pdf for note 1, which shows
    // that the number was assigned before the PDF was written.
    EXPECT_TRUE(pdfs[0].endsWith(L("_") + number + L(".pdf"))) << pdfs[0].toStdString();
    // The e-invoice data entered went with the note to its number.
    const auto extension =
        rows("select N_DOCUMENTO from FTESS_DEXT where TIPO = 'DDO' and C_CLIFOR = 'C001'");
    ASSERT_EQ(extension.size(), 1u);
    EXPECT_EQ(extension[0].text(L("N_DOCUMENTO")).trimmed(), number);
    // Needed for the next query: rows binds nothing for an empty value, and that statement has a
    // placeholder.
    ASSERT_FALSE(provisional.trimmed().isEmpty());
    EXPECT_TRUE(rows("select * from FTESS_DEXT where N_DOCUMENTO = ?", provisional.trimmed()).empty());
    // What was left of the order delivered: each row shows it and is documented, and so is
    // the order.
    const auto orderRows = rows("select CODART, QTACONS, DOCUMENTATA from FDORD order by PROGRESSIVO");
    // Sorted by row number, so the first is PERNO-8 with 10 delivered and the second BOCCOLA-4
    // with 5, the full ordered quantities.
    ASSERT_EQ(orderRows.size(), 2u);
    EXPECT_EQ(orderRows[0].decimal(L("QTACONS")), Decimal(10));
    EXPECT_EQ(orderRows[1].decimal(L("QTACONS")), Decimal(5));
    for (const db::Row& r : orderRows)
        EXPECT_EQ(r.text(L("DOCUMENTATA")).trimmed(), L("S")) << r.text(L("CODART")).toStdString();
    EXPECT_EQ(rows("select DOCUMENTATA from FTORD")[0].text(L("DOCUMENTATA")).trimmed(), L("S"));
    EXPECT_TRUE(rows("select * from FDOCAP").empty());
    // The goods left the warehouse under the note's number.
    EXPECT_EQ(rows("select * from FMOVI where DM_NUM_DOC = ?", number).size(), 2u);
}

// The note starts with the customer's payment RD while its second order asks for R30. F7 is
// pressed twice: the first time the choice is cancelled and the note must stay open and unchanged,
// the second time the order's payment is taken and the note is archived with it.
TEST_F(OrderRowsEditorTest, OrdersThatDisagreeOnThePaymentAreSettledByTheOperatorBeforeTheArchive) {
    seed("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
         "values ('R30', 'RIMESSA 30 GG', 'N', 'S', 1, 30, 100)");
    customerOrder("1", QDate(2026, 3, 2), {{"PERNO-8", 10, 2}});
    customerOrder("2", QDate(2026, 3, 5), {{"BOCCOLA-4", 5, 3}});
    // customerOrder writes RD on each order, so the second one is changed afterwards to create the
    // disagreement.
    seed("update FTORD set CO_PAGAMENTO = 'R30' where N_DOCUMENTO = '2'");
    QStringList offered;
    // The PDF is not examined in this test; an opener that does nothing keeps a viewer from
    // starting.
    report::SetPdfOpener([](const QString&) {});
    whenModal<OrderRowsEditor>([&offered](OrderRowsEditor* f) {
        giveEInvoiceData("TD01");
        typeIn(f, "EditC_CliFor", L("C001"));
        fillIn(f, "DBCAspettoBeni", L("SCATOLE"));
        fillIn(f, "DBCA_Mezzo", L("V"));
        whenModal<OrderLineSelection>([](OrderLineSelection* d) {
            whenModal<OrderLineSelection>([](OrderLineSelection* again) {
                QTest::mouseClick(part<QPushButton>(again, "cancelButton"), Qt::LeftButton);
            });
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        });
        QTest::keyClick(f, Qt::Key_Insert);
        // The head pays by direct remittance, one order at 30 days: asked; cancelled, nothing
        // is archived and the note stays as it was.
        whenModal<HeaderValueChoiceDialog>([&offered](HeaderValueChoiceDialog* d) {
            // The texts are only collected here and checked after the editor has closed, when
            // exactly one alternative is expected: the payment that differs from the head's.
            auto* list = part<QListWidget>(d, "alternativesList");
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
            QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
        });
        // No handler for the print confirmation is registered yet, because cancelling the choice
        // must stop the archive before anything is printed.
        QTest::keyClick(f, Qt::Key_F7);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->session().field(L("CO_PAGAMENTO")), L("RD"));
        // Asked again: the order's payment taken, then the print confirmed.
        whenModal<HeaderValueChoiceDialog>([](HeaderValueChoiceDialog* d) {
            // The first alternative is also the only one, R30, as the list collected in the first
            // round confirms.
            part<QListWidget>(d, "alternativesList")->setCurrentRow(0);
            QTest::mouseClick(part<QPushButton>(d, "selectButton"), Qt::LeftButton);
        });
        whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
            QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
        });
        // The three handlers follow the order in which the windows open: payment choice, print
        // confirmation, then the editor for the next note.
        whenModal<OrderRowsEditor>([](OrderRowsEditor* next) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            next->reject();
        });
        QTest::keyClick(f, Qt::Key_F7);
        if (f->isVisible()) {
            ADD_FAILURE() << "not archived: " << Messages::shownTexts().join(u'|').toStdString();
            Messages::setNextAnswer(Messages::Answer::Yes);
            f->done(QDialog::Rejected);
        }
    });
    deliveryNoteItem("DDO")->trigger();
    report::SetPdfOpener({});
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].contains(L("R30"))) << offered[0].toStdString();
    const auto notes = rows("select CO_PAGAMENTO, N_DOCUMENTO from FTESS where TIPO = 'DDO'");
    ASSERT_EQ(notes.size(), 1u) << Messages::shownTexts().join(u'|').toStdString();
    // The head carries the order's payment instead of the customer's, so the operator's choice
    // reached the archived note.
    EXPECT_EQ(notes[0].text(L("CO_PAGAMENTO")).trimmed(), L("R30"));
    EXPECT_FALSE(notes[0].text(L("N_DOCUMENTO")).startsWith(L("FSV")));
}

// A stored note with an e-invoice record of the same type, customer, date and number opens for
// viewing only: the editing buttons and the head are disabled, and cancel is the one way out.
TEST_F(OrderRowsEditorTest, ADocumentSentAsAnEInvoiceOpensWithOnlyCancel) {
    seed("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CAUSALE, NAZIONALITA, "
         "VALUTA, "
         "CO_PAGAMENTO) values ('DDO', 'C001', 'N', '2026-03-01', '12', 'VEN', 'N', 'EU', 'RD')");
    // Type, customer, DOCUMENTATA, date and number repeat those of the head above; the match is
    // what ties the e-invoice to the note.
    seed("insert into FATT_FE (SDI_PROGRE, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO) values "
         "('00001', 'DDO', 'C001', 'N', '2026-03-01', '12')");
    // Opened from a list of documents, by its type's form.
    bool opened = false;
    // The flag is set inside the handler, so an editor that did not open fails the test instead of
    // silently skipping the checks in it.
    whenModal<OrderRowsEditor>([&opened](OrderRowsEditor* f) {
        opened = true;
        EXPECT_EQ(f->windowTitle(), L("Modifica DDO - DDT DA ORDINI CLIENTE"));
        for (const char* name :
             {"Bdaproduzione", "BBProduzione", "BBArticolo", "BBCommesse", "BArtAcquistati", "BBInfoEFatture",
              "saveButton", "printButton", "modifyLineButton", "deleteLineButton"})
            EXPECT_FALSE(part<QPushButton>(f, name)->isEnabled()) << name;
        EXPECT_TRUE(part<QPushButton>(f, "cancelButton")->isEnabled());
        EXPECT_FALSE(part<QWidget>(f, "TbTesta")->isEnabled());
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::mouseClick(part<QPushButton>(f, "cancelButton"), Qt::LeftButton);
        if (f->isVisible()) f->done(QDialog::Rejected);
    });
    // Type, DOCUMENTATA, customer, number and date must equal the seeded head, and the call
    // returns only when the editor has been closed.
    EditStoredDocument({L("DDO"), L("N"), L("C001"), L("12"), QDate(2026, 3, 1)}, L("MOR"), w.get());
    EXPECT_TRUE(opened) << Messages::lastText().toStdString();
    EXPECT_FALSE(dm->InTransaction());
}

// SwInsArticoli gives INS to the article lines instead of the orders, and the captions say so.
TEST_F(OrderRowsEditorTest, TheInsKeyTakesOrdersOrAddsArticleLinesAsTheFirmChose) {
    customerOrder("1", QDate(2026, 3, 2), {{"PERNO-8", 10, 2}});
    // Each case holds the setting, the two captions expected with it and the word recorded by the
    // window that INS should open.
    const struct {
        bool insAddsArticles;
        const char* orders;
        const char* articles;
        const char* opened;
    } cases[] = {
        {false, "Ordini  (INS)", "Ar&Ticoli (F8)", "ordini"},
        {true, "Ordini", "Articoli (INS)", "articolo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        // Set before the editor is built, as the captions are checked right after it is shown.
        // TearDown puts the former setting back.
        Settings().SwInsArticoli = c.insAddsArticles;
        // Shown without a modal loop of its own, so the steps run straight in the test body and
        // only the windows it opens need handlers.
        OrderRowsEditor f(*dm);
        ASSERT_TRUE(f.OpenNew(GetTipoDoc(*dm, L("DDO")).value()));
        showActive(&f);
        EXPECT_EQ(part<QPushButton>(&f, "Bdaproduzione")->text(), L(c.orders));
        EXPECT_EQ(part<QPushButton>(&f, "BBArticolo")->text(), L(c.articles));
        giveEInvoiceData("TD01");
        typeIn(&f, "EditC_CliFor", L("C001"));
        fillIn(&f, "DBCAspettoBeni", L("SCATOLE"));
        fillIn(&f, "DBCA_Mezzo", L("V"));
        // Only the window INS should open is expected: any other fails the case.
        QString opened;
        // Only one of the two handlers is registered per round. It leaves its word in opened,
        // which stays empty if INS opened nothing.
        if (c.insAddsArticles)
            whenModalNamed(L("TFRIGBOL"), [&opened](QDialog* d) {
                opened = L("articolo");
                d->done(QDialog::Rejected);
            });
        else
            whenModal<OrderLineSelection>([&opened](OrderLineSelection* d) {
                opened = L("ordini");
                QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
            });
        QTest::keyClick(&f, Qt::Key_Insert);
        EXPECT_EQ(opened, L(c.opened)) << Messages::lastText().toStdString();
        // The session is closed before the editor is destroyed, so the next round opens its new
        // note on the same data module with no edit still under way.
        f.session().Close();
    }
}

TEST_F(OrderRowsEditorTest, AnInvoiceTakesOrderRowsOnlyAsADeferredInvoice) {
    // Starts from a new type row and fills in only what makes it an invoice made from orders of
    // type OC; the remaining columns keep what NewTipoDocRow gave them.
    db::Row type = NewTipoDocRow();
    for (const auto& [column, value] : {std::pair{"CODICE", "FDO"},
                                        {"DESCRIZIONE", "FATTURA DA ORDINI"},
                                        {"TIPOFORM", "MOR"},
                                        {"TIPOSHORT", "FAT"},
                                        {"REPORT", "FAT"},
                                        {"CF", "C"},
                                        {"NUME", "FATTURE"},
                                        {"DOCUMENTA", "OC"},
                                        {"FATTURA", "S"},
                                        {"MENU", "FU"},
                                        {"TIPOEFF", "FV"},
                                        {"DOCUMENTATO", "S"}})
        type.set(L(column), L(value));
    // Kept out of the list above because that list sets texts and this value is a number.
    type.set(L("FLGINT1"), 2);
    ASSERT_EQ(SaveTipoDoc(*dm, type, true), QString());
    // The same document type is opened twice and only the e-invoice type chosen with the customer
    // differs: TD01, an ordinary invoice, must leave the orders button disabled, and TD24, a
    // deferred one, must enable it.
    for (const auto& [sdi, takesOrders] : {std::pair{"TD01", false}, {"TD24", true}}) {
        OrderRowsEditor f(*dm);
        ASSERT_TRUE(f.OpenNew(GetTipoDoc(*dm, L("FDO")).value()));
        showActive(&f);
        // isVisibleTo asks whether the panel would show when the form does, so the answer does not
        // depend on the window really being on screen.
        EXPECT_TRUE(part<QWidget>(&f, "PanelBolli")->isVisibleTo(&f));
        EXPECT_FALSE(part<QWidget>(&f, "PanelTrasp")->isVisibleTo(&f));
        giveEInvoiceData(sdi);
        typeIn(&f, "EditC_CliFor", L("C001"));
        // Checked after the customer is entered, since the e-invoice type is chosen in the dialog
        // which that step opens.
        EXPECT_EQ(part<QPushButton>(&f, "Bdaproduzione")->isEnabled(), takesOrders) << sdi;
        f.session().Close();
    }
}

// The head's own boxes (stamp duty, grouping) sit beside the transport: the head is no taller
// than a delivery note's and its expenses and taxable total no lower, so that what keeps them in
// sight on a delivery note keeps them in sight here.
TEST_F(OrderRowsEditorTest, TheHeadsOwnBoxesLeaveTheExpensesWhereADeliveryNoteHasThem) {
    // Both editors are only built, not opened on a document or shown; the comparison needs their
    // layouts alone.
    OrderRowsEditor fromOrders(*dm);
    DeliveryNoteEditor note(*dm);
    const auto headHeight = [](QWidget* editor) {
        auto* page = part<QWidget>(editor, "TbTesta");
        // Activating the layout makes it recompute its geometry first, so the size hint reflects
        // the page as it is now and not an earlier state.
        page->layout()->activate();
        return page->sizeHint().height();
    };
    // The head of a note from orders is no taller than a delivery note's but for the one row of
    // its own boxes; the whole of it in sight at 1366x768 is checked with the screen's forms.
    const auto* ownRow = part<QWidget>(&fromOrders, "PanelBolli");
    const auto* headGrid = qobject_cast<QGridLayout*>(part<QWidget>(&fromOrders, "TbTesta")->layout());
    // Fatal, because the grid's spacing is part of the limit computed next.
    ASSERT_NE(headGrid, nullptr);
    // The limit is the delivery note's head plus the taller of the two own boxes plus two row
    // gaps. With a head of 300, boxes of 30 and 24 and a gap of 6, the head from orders may reach
    // 300 + 30 + 12 = 342.
    EXPECT_LE(headHeight(&fromOrders),
              headHeight(&note) +
                  std::max(ownRow->sizeHint().height(),
                           part<QWidget>(&fromOrders, "CBRaggruppaItems")->sizeHint().height()) +
                  2 * headGrid->verticalSpacing());
    auto* page = part<QWidget>(&fromOrders, "TbTesta");
    for (const char* own : {"PanelBolli", "CBRaggruppaItems"})
        EXPECT_TRUE(page->isAncestorOf(part<QWidget>(page, own))) << own;
    // The expenses and the taxable total sit in the strip under the head, as on a delivery note.
    for (QWidget* editor : {static_cast<QWidget*>(&fromOrders), static_cast<QWidget*>(&note)}) {
        // The strip must hold both the expenses and the taxable total, and must itself lie outside
        // the head page, so that a taller head cannot take them along.
        auto* strip = part<QWidget>(editor, "totalsStrip");
        EXPECT_TRUE(strip->isAncestorOf(part<QWidget>(editor, "GBspese")));
        EXPECT_TRUE(strip->isAncestorOf(part<QWidget>(editor, "EditTot_Imponibile")));
        EXPECT_FALSE(page->isAncestorOf(strip));
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
