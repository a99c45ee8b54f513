// Document maintenance as the office drives it, on a database the program has just made: a
// delivery note entered in its editor and invoiced by the summary run cannot be deleted while
// its invoice stands; once the invoice is deleted (with its warnings and due dates) the note is
// restored and deleted in turn, with its movements. The supervisor's entry changes a key and deletes lines.
#include "documents/forms/DocumentMaintenanceForm.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/PasswordHash.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/Operators.h"
#include "app/shell/StartUp.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentLine.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DocumentLinesForm.h"
#include "documents/forms/KeyChangeDialog.h"
#include "documents/forms/SummaryInvoiceForm.h"
#include "output/forms/PrintConfirmDialog.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Drives the program's real windows over one database and checks both what the forms show and
// which rows remain. The fixture loads the firm, customers and article. enterDeliveryNote then
// saves the note, runSummaryInvoices invoices it, and list filters the maintenance form down to
// one type of document. Each window is modal, so its handler is registered before the key, click
// or menu item that opens it, and answers to questions are set before the click that asks them. A
// handler has to close its window, or the call that opened it would not return.
class DocumentMaintenanceRoad : public ProgramRoadTest {
protected:
    // The note takes its date from this clock: the first test later expects "del 12/03/2024" in
    // the restore question.
    DocumentMaintenanceRoad() : ProgramRoadTest(QDateTime(QDate(2024, 3, 12), QTime(9, 0))) {}

    void SetUp() override {
        // A fatal failure in the base set-up would return from that function alone; the wrapper
        // stops this one too, before it seeds a database that is not ready.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        seed("update FDITT set RAGIONESOCIALE = 'OFFICINE VERDI SRL' where CODDITTA = 1");
        // Has to follow the update of FDITT: values loaded earlier would still carry the old
        // company name.
        LoadFirmAndCurrency(*dm);
        openMainWindow();
        // What the operator entered before: a payment, two customers, an article.
        seed("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
             "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, "
             "'F', 'F')");
        // The customers differ in the last digit of their sub-account: C1 becomes "C1 SRL" with
        // 1400001, C2 becomes "C2 SRL" with 1400002. The key change looks for the second name.
        for (const char* c : {"C1", "C2"})
            seed("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, CONTO, C_SOTTOCONTO) "
                 "values "
                 "(?, ?, 'RD30', 'N', '14', ?)",
                 {L(c), L(c) + L(" SRL"), L("140000") + L(c).right(1)});
        seed("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA) values ('PERNO-8', 'PERNO "
             "D.8', "
             "'C', 'PZ', 'A22')");
        Messages::clear();
    }
    // An empty string from ExecSql means success; otherwise the assertion prints the error text.
    void seed(const char* sql, const db::Params& params = {}) {
        ASSERT_EQ(dm->ExecSql(L("seed"), L(sql), params), QString());
    }
    // The argument is all that follows "from", so it may carry its own condition, as in "FTESS
    // where TIPO = 'DDT'". A count without grouping gives one row even on an empty table, so the
    // result is read without a check.
    qint64 count(const char* sql) {
        return dm->ReadOne(L("select count(*) as N from ") + L(sql))->integer(L("N"));
    }

    // Replaces the text by keystrokes, so that whatever the field does to typed input takes place.
    // The signal is emitted by hand because the keys alone do not leave the field, and slots that
    // wait for the end of editing would not run yet.
    static void type(QWidget* form, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        emit e->editingFinished();
    }
    // Goes through a mouse event rather than a direct call of the slot, so a disabled button does
    // nothing and the expectation after it fails.
    static void click(QWidget* form, const char* name) {
        QTest::mouseClick(part<QPushButton>(form, name), Qt::LeftButton);
    }

    // A delivery note to C1 entered in its editor and saved with F5.
    void enterDeliveryNote() {
        whenModal<DeliveryNoteEditor>([](DeliveryNoteEditor* f) {
            type(f, "EditC_Clifor", L("C1"));
            type(f, "DBCAspettoBeni", L("SCATOLE"));
            type(f, "DBCA_Mezzo", L("V"));
            type(f, "EditN_Colli", L("1"));
            // The line is handed to the editor ready made, without its entry window. The amounts
            // must agree with each other: 10 pieces at 2 make 20, with VAT at 22.
            DocumentLine line;
            line.CodArt = L("PERNO-8");
            line.DescArt = L("PERNO D.8");
            line.UnMisura = L("PZ");
            line.Qta = Decimal(10);
            line.ListNetto = Decimal(2);
            line.Importo = Decimal(20);
            line.CodIva = L("A22");
            line.Iva = Decimal(22);
            ASSERT_TRUE(f->StoreLine(line));
            // F7 prints and, confirmed, saves.
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            QTest::keyClick(f, Qt::Key_F7);
            // An editor still open after F7 means that the note was not saved. The messages are
            // reported and the editor is closed, with a Yes ready should it ask, so that the test
            // fails instead of waiting for ever.
            if (f->isVisible()) {
                ADD_FAILURE() << Messages::shownTexts().join(L(" // ")).toStdString();
                Messages::setNextAnswer(Messages::Answer::Yes);
                f->reject();
            }
        });
        // Runs the handler above and returns once the editor is closed. The DDT type must already
        // be in the database, and the count after it stops the test if no note was stored.
        DeliveryNoteEditor::NewDocument(*GetTipoDoc(*dm, L("DDT")));
        ASSERT_EQ(count("FTESS where TIPO = 'DDT'"), 1)
            << Messages::shownTexts().join(L(" // ")).toStdString();
    }
    // The summary run of the month before, from the menu, confirmed and printed.
    void runSummaryInvoices() {
        whenModal<SummaryInvoiceForm>([](SummaryInvoiceForm* f) {
            part<QRadioButton>(f, "RBReale")->click();
            // Two answers are set because the questions come up inside the clicks below, where the
            // test cannot step in.
            Messages::setNextAnswer(Messages::Answer::Yes);
            Messages::setNextAnswer(Messages::Answer::Yes);
            QTest::mouseClick(part<QPushButton>(f, "BitBtn1"), Qt::LeftButton);
            QTest::mouseClick(part<QPushButton>(f, "Button2"), Qt::LeftButton);
            if (f->isVisible()) f->done(QDialog::Rejected);
        });
        w->menuItem(L("Fattureriepilogative1"))->trigger();
    }

    // Lists the party's documents of the checked type, March and April.
    static void list(DocumentMaintenanceForm* f, const char* party, const char* tipo) {
        type(f, "EDCliFor", L(party));
        // The range takes in both documents of the first test: the note of 12 March and the
        // invoice of 2 April.
        part<QDateEdit>(f, "DateTimePicker2")->setDate(QDate(2024, 3, 1));
        part<QDateEdit>(f, "datetimePicker1")->setDate(QDate(2024, 4, 30));
        // The same form is listed several times with different types. Without clearing both boxes,
        // DDT would stay ticked when FTD is asked for, and the row counts would cover two types.
        for (const char* name : {"CLBdocumenti", "CLBordini"}) {
            auto* l = part<QListWidget>(f, name);
            for (int i = 0; i < l->count(); ++i)
                l->item(i)->setCheckState(Qt::Unchecked);
        }
        ASSERT_TRUE(f->checkType(L(tipo))) << tipo;
        click(f, "cxShow");
        ASSERT_TRUE(f->grid()->isOpen()) << Messages::lastText().toStdString();
    }

    CompanyCurrencyValues savedCurrency;
};

TEST_F(DocumentMaintenanceRoad, AnInvoicedNoteIsProtectedUntilItsInvoiceGoesThenRestoredAndDeleted) {
    enterDeliveryNote();
    // The number is read back rather than assumed, and trimmed so that it can be set into the
    // expected message.
    const QString note =
        dm->ReadOne(L("select N_DOCUMENTO from FTESS where TIPO = 'DDT'"))->text(L("N_DOCUMENTO")).trimmed();
    // Moved on only after the note is saved: the summary run works on the month before, so in
    // April it picks up the March note and dates its invoice 02/04/2024.
    Clock::setFixed(QDateTime(QDate(2024, 4, 2), QTime(9, 0)));
    w->show();
    QCoreApplication::processEvents();
    runSummaryInvoices();
    ASSERT_EQ(count("FTESS where TIPO = 'FTD'"), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
    ASSERT_EQ(count("FTESS where TIPO = 'DDT' and DOCUMENTATA = 'S'"), 1);
    // Taken while both documents exist. The checks at the end need them above zero, otherwise
    // empty tables would prove nothing about the deletions.
    const qint64 stockMoves = count("FMOVI");
    const qint64 dueDates = count("FSCAD");

    Messages::clear();
    whenModal<DocumentMaintenanceForm>([&](DocumentMaintenanceForm* f) {
        // The ordinary entry offers no key change, shows the details for reading, and keeps
        // deletion disabled until something is listed.
        EXPECT_FALSE(part<QPushButton>(f, "BBModifica")->isVisible());
        EXPECT_EQ(part<QPushButton>(f, "BBDettagli")->text(), L("Visualizza &Dettagli"));
        EXPECT_FALSE(part<QPushButton>(f, "cxElimina")->isEnabled());

        // The note: its invoice stands.
        list(f, "C1", "DDT");
        ASSERT_EQ(f->grid()->model()->rowCount(), 1);
        EXPECT_TRUE(part<QPushButton>(f, "cxRipristina")->isEnabled());
        // No answer is set here: the refusal is a plain message, and the same one stops the
        // restore below.
        click(f, "cxElimina");
        EXPECT_EQ(Messages::lastText(),
                  L("Il documento e' riepilogato nel documento n.FTD 1 del 02/04/2024,\r\n"
                    "cancellazione/ripristino non possibile!"));
        click(f, "cxRipristina");
        EXPECT_TRUE(Messages::lastText().startsWith(L("Il documento e' riepilogato")));

        // The invoice: its due dates go with it, the goods were moved by the note.
        list(f, "C1", "FTD");
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "cxElimina");
        const QString asked = Messages::shown().at(Messages::shown().size() - 1).text;
        EXPECT_TRUE(asked.contains(L(" Cancellazione del documento FTD 1 del 02/04/2024")));
        EXPECT_TRUE(asked.contains(L("Le scadenze vengono eliminate")));
        EXPECT_FALSE(asked.contains(L("giacenze")));
        EXPECT_EQ(f->grid()->model()->rowCount(), 0);

        // The note again: restored, then deleted with its movements.
        list(f, "C1", "DDT");
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "cxRipristina");
        EXPECT_TRUE(
            Messages::lastText().contains(L(" Ripristino del documento DDT ") + note + L(" del 12/03/2024")));
        ASSERT_EQ(f->grid()->model()->rowCount(), 1);
        EXPECT_EQ(f->grid()->currentRecord()->text(L("DOCUMENTATA")), L("N"));
        EXPECT_FALSE(part<QPushButton>(f, "cxRipristina")->isEnabled());
        // Refused first, to show that the question comes before any change: the row is still
        // listed. The warning speaks of stock movements but not of due dates, which went with the
        // invoice.
        Messages::setNextAnswer(Messages::Answer::No);
        click(f, "cxElimina");
        EXPECT_TRUE(Messages::lastText().contains(L(" (!) I movimenti di magazzino vengono eliminati")));
        EXPECT_FALSE(Messages::lastText().contains(L("scadenzario")));
        EXPECT_EQ(f->grid()->model()->rowCount(), 1);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "cxElimina");
        EXPECT_EQ(f->grid()->model()->rowCount(), 0);
        click(f, "BBClose");
    });
    // Answers a question that comes up on the way in, so it is set before the menu item is
    // triggered.
    Messages::setNextAnswer(Messages::Answer::Yes);
    w->menuItem(L("Mandocumentiemessi1"))->trigger();
    EXPECT_FALSE(dm->InTransaction());
    // Counts cannot be negative, so a sum of zero means that each of the three tables is empty.
    EXPECT_EQ(count("FTESS") + count("FDETS") + count("FTESS_DEXT"), 0);
    // The movements and due dates went with their documents, the stock is back.
    EXPECT_GT(stockMoves, 0);
    EXPECT_GT(dueDates, 0);
    EXPECT_EQ(count("FMOVI") + count("FSCAD"), 0);
    EXPECT_EQ(count("SALDIMAG where SA_QTA_GIAC <> 0"), 0);
}

TEST_F(DocumentMaintenanceRoad, TheSupervisorChangesTheKeyAndDeletesALine) {
    SetPasswordHashCost(PasswordHashCost::Minimum);
    // The password is set in capitals and typed below as "capo", so the entry must accept it
    // whatever the case.
    ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, L("CAPO")), QString());
    enterDeliveryNote();
    // Adds a second line by copying the key from the header, which works without a condition
    // because FTESS holds a single document. Its number 99 marks it for the check at the end, and
    // it has no stock movement of its own.
    seed(
        "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODART, "
        "DESCART, QTA)"
        " select TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, 99, 'PERNO-8', 'NOTA', 1 from FTESS");
    w->show();
    QCoreApplication::processEvents();
    Messages::clear();
    whenModalNamed<QDialog>(L("TTFgetPwd"), [](QDialog* d) {
        d->findChild<QLineEdit*>(L("passwordEdit"))->setText(L("capo"));
        d->accept();
    });
    whenModal<DocumentMaintenanceForm>([&](DocumentMaintenanceForm* f) {
        EXPECT_TRUE(part<QPushButton>(f, "BBModifica")->isVisible());
        list(f, "C1", "DDT");
        whenModal<KeyChangeDialog>([](KeyChangeDialog* d) {
            EXPECT_EQ(d->windowTitle(), L("Tabella FTESS:Aggiornamento chiave"));
            type(d, "edit5", L("C2"));
            EXPECT_EQ(part<QLineEdit>(d, "EDescC_Clifor")->text(), L("C2 SRL"));
            // The blanks around the number are deliberate: the document must be stored under "77",
            // as the counts at the end confirm.
            type(d, "Edit2", L(" 77 "));
            click(d, "BBConferma");
            if (d->isVisible()) {
                ADD_FAILURE() << Messages::lastText().toStdString();
                d->reject();
            }
        });
        click(f, "BBModifica");
        // Moved to another customer: no longer in this list.
        EXPECT_EQ(f->grid()->model()->rowCount(), 0);
        list(f, "C2", "DDT");
        ASSERT_EQ(f->grid()->model()->rowCount(), 1);
        EXPECT_EQ(f->grid()->currentRecord()->text(L("N_DOCUMENTO")).trimmed(), L("77"));

        whenModal<DocumentLinesForm>([](DocumentLinesForm* d) {
            EXPECT_EQ(d->windowTitle(), L("Manutenzione dettagli FATTURE"));
            ASSERT_EQ(d->grid()->model()->rowCount(), 2);
            // Rows count from zero, so this is the second line, the one numbered 99.
            d->grid()->setCurrentRow(1);
            Messages::setNextAnswer(Messages::Answer::Yes);
            click(d, "deleteLineButton");
            EXPECT_TRUE(Messages::lastText().contains(L("NON aggiorna Movimenti/Giacenze")));
            EXPECT_EQ(d->grid()->model()->rowCount(), 1);
            click(d, "BBClose");
        });
        click(f, "BBDettagli");
        click(f, "BBClose");
    });
    w->menuItem(L("SUManDocumenti1"))->trigger();
    EXPECT_FALSE(Settings().SupervisorMaintMode);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("FTESS where C_CLIFOR = 'C2' and N_DOCUMENTO = '77'"), 1);
    EXPECT_EQ(count("FDETS where C_CLIFOR = 'C2' and N_DOCUMENTO = '77'"), 1);
    // The note's movement names it by its new key.
    EXPECT_EQ(count("FMOVI where DM_CODICE_CLIFOR = 'C2' and DM_NUM_DOC = '77'"), 1);
    // Still one movement: deleting the line left the stock untouched, as its warning says.
    EXPECT_EQ(count("FMOVI"), 1);
    EXPECT_EQ(count("FDETS where PROGRESSIVO = 99"), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
