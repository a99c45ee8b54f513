// The schedule in text mode and the bank receipts on the bank's pre-printed form, printed to the
// file printer through the main window's menu on a database the program has just made: the first
// day's invoice walked through the windows, and lists of instalments the operator entered before;
// a queue of the spooler that refuses the job is said with its reason.
#include "accounting/forms/BankReceiptsForm.h"
#include "accounting/forms/ReceiptPrintDialog.h"
#include "accounting/forms/ScheduleBrowserForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/Operators.h"
#include "app/shell/StartUp.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextOutput.h"
#include "output/forms/PrintLayoutEditor.h"

#include "app/shell/forms/FirstRoad.h"
#include "partners/forms/PaymentTermCard.h"
#include "partners/forms/PaymentTermList.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestSpooler.h"
#include "support/TestValues.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Prints from the main window's menu and checks either the bytes left in the text printer's file
// or the message shown when the printer refuses. Settings().TextPrinter steers this: a path gives
// a file that can be read back, a queue name sends the job to the spooler. The menu actions open
// modal windows, so the steps for a window are queued with whenModal before the trigger, and those
// for a dialog inside it are queued from within the outer steps. One fixture seeds its instalment
// by SQL, the other gets it by walking through the windows.
class TextListsRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns from that function alone; without this
        // wrapper the code below would go on with a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow(true);
        QCoreApplication::processEvents();
        // Comes before the instalment's insert, which stores ValutaDitta() in its VALUTA column.
        LoadFirmAndCurrency(*dm);
        Settings().TextPrinter = dir.filePath(L("stampante.txt"));
        // The codes tie the three inserts together: the instalment below refers to the term RB30,
        // the customer C001 and the account BANCA 01, so a code changed in one place must be
        // changed in the others.
        for (const char* sql :
             {"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) "
              "values ('RB30', 'RI.BA. 30 GG', 'S', 1)",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, "
              "PARTITA_IVA, CONTO, C_SOTTOCONTO) values ('C001', 'ROSSI SRL', 'VIA PO 1', "
              "'20100', 'MILANO', 'MI', '01234567890', 'BANCA', '01')"})
            ASSERT_EQ(dm->ExecSql(L("seed"), L(sql)), QString());
        // One instalment of 1220, due on 30 April 2026 for a document of 10 March. The due date is
        // the last day of the range the tests ask for, so the upper limit has to be inclusive for
        // it to be printed.
        ASSERT_EQ(
            dm->ExecSql(L("seed"),
                        L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
                          "DESCRIZIONE1, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
                          "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) values "
                          "('BANCA', '01', '2026-04-30', '2026-03-10', '2026-04-30', 'RATA', 'C001', ' ', "
                          "'1', '2026-03-10', 1220, 1220, 0, 'RB30', 'D', ?)"),
                        {ValutaDitta()}),
            QString());
    }
    // A missing, disabled or hidden entry is recorded as a non-fatal failure and the pointer is
    // returned all the same, possibly null. Callers therefore assert it before they trigger it.
    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isEnabled() && a->isVisible()) << name;
        return a;
    }
    // A file that cannot be opened reads as empty, so a print that wrote nothing fails the content
    // checks with a clear difference.
    QByteArray printed() const {
        QFile f(Settings().TextPrinter);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(TextListsRoad, TheReceiptsDuePrintInTextModeAndStopAtAnUnknownCustomer) {
    QAction* print = item("StampaRicevuteBancarie1");
    ASSERT_TRUE(print);
    // Queues the dialog's steps and then triggers the print. It is called twice, and the steps are
    // queued again each time because the second trigger opens a dialog of its own.
    const auto run = [&] {
        whenModal<ReceiptPrintDialog>([](ReceiptPrintDialog* d) {
            part<QCheckBox>(d, "CBTesto")->setChecked(true);
            part<QDateEdit>(d, "MeDaData")->setDate(QDate(2026, 4, 1));
            part<QDateEdit>(d, "MeAData")->setDate(QDate(2026, 4, 30));
            click(d, "BBConferma");
        });
        print->trigger();
    };
    run();
    const QByteArray list = printed();
    // The list is laid out in fixed columns, so the runs of blanks and the CR LF belong to the
    // expected text. The seeded values come out in Italian form: 1220 as 1.220,00 and 2026-04-30
    // as 30/04/2026.
    EXPECT_TRUE(list.contains(" RICEVUTE BANCARIE-01         Pag.  1\r\n")) << list.toStdString();
    EXPECT_TRUE(list.contains(" 30/04/2026 ROSSI SRL")) << list.toStdString();
    EXPECT_TRUE(list.contains("    1.220,00          1 10/03/2026    1.220,00   \r\n")) << list.toStdString();

    // An instalment of a customer no longer in the table stops the list with its message.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("update FSCAD set C_CLIENTE = 'C999'")), QString());
    // Emptied so that the message found below can only come from the second run.
    Messages::clear();
    run();
    EXPECT_TRUE(Messages::shownTexts().contains(L("Errore: Cliente C999 SCONOSCIUTO !!")))
        << Messages::shownTexts().join(L("|")).toStdString();
}

// The text printer is a queue of the spooler that refuses jobs: each text print says so in
// Italian, none reports a print that did not happen.
TEST_F(TextListsRoad, AQueueThatRefusesThePrintIsSaidWithTheSpoolersReason) {
    if (!spoolerAvailable()) GTEST_SKIP() << "no print spooler (CUPS_SERVER)";
    SpoolerQueue queue(L("QUARVO_RICEVUTE"));
    queue.refuse();
    // Replaces the file path from SetUp with the name of the queue, so the same text prints now go
    // to the spooler.
    Settings().TextPrinter = queue.name();
    // The list of shown texts is searched for an entry equal to this whole string, so the error
    // line, the line break and the reason with the queue's name must all match.
    const QString refused =
        L("Errore chiusura stampante\r\nLa coda di stampa \"QUARVO_RICEVUTE\" non accetta stampe");

    // "Stampa Ricevute Bancarie" in text mode, and the schedule in text mode.
    QAction* receipts = item("StampaRicevuteBancarie1");
    ASSERT_TRUE(receipts);
    Messages::clear();
    whenModal<ReceiptPrintDialog>([](ReceiptPrintDialog* d) {
        part<QCheckBox>(d, "CBTesto")->setChecked(true);
        part<QDateEdit>(d, "MeDaData")->setDate(QDate(2026, 4, 1));
        part<QDateEdit>(d, "MeAData")->setDate(QDate(2026, 4, 30));
        click(d, "BBConferma");
    });
    receipts->trigger();
    EXPECT_TRUE(Messages::shownTexts().contains(refused))
        << Messages::shownTexts().join(L(" // ")).toStdString();

    QAction* schedule = item("Scadenzario2");
    ASSERT_TRUE(schedule);
    // Without this the refusal left by the receipts print would satisfy the check on the schedule.
    // The third print clears the messages for the same reason.
    Messages::clear();
    whenModal<ScheduleBrowserForm>([](ScheduleBrowserForm* f) {
        // The print dialog opens from within the schedule window, so its steps are queued here,
        // before the click on BBStampa that shows it. The click comes back when the dialog has
        // closed, and then the schedule itself is rejected.
        whenModal<ReceiptPrintDialog>([](ReceiptPrintDialog* d) {
            part<QCheckBox>(d, "CBTesto")->setChecked(true);
            part<QDateEdit>(d, "MeDaData")->setDate(QDate(2026, 4, 1));
            part<QDateEdit>(d, "MeAData")->setDate(QDate(2026, 4, 30));
            click(d, "BBConferma");
        });
        click(f, "BBStampa");
        f->reject();
    });
    schedule->trigger();
    EXPECT_TRUE(Messages::shownTexts().contains(refused))
        << Messages::shownTexts().join(L(" // ")).toStdString();

    // "Ricevute Bancarie", the bank's total, "Stampa su Modulo banca".
    QAction* bankForms = item("RicevuteBancarie2");
    ASSERT_TRUE(bankForms);
    Messages::clear();
    whenModal<BankReceiptsForm>([](BankReceiptsForm* f) {
        auto* totals = part<QTableWidget>(f, "cxGrid1");
        // The one seeded instalment gives one total for the bank. Its row is made current before
        // the button that prints is clicked.
        ASSERT_EQ(totals->rowCount(), 1);
        totals->setCurrentCell(0, 0);
        click(f, "BBStModulo");
        f->reject();
    });
    bankForms->trigger();
    EXPECT_TRUE(Messages::shownTexts().contains(refused))
        << Messages::shownTexts().join(L(" // ")).toStdString();
}

// Stores a layout row with a page length of 72, then types 0 and 66 over it in two further visits.
// The 0 is refused and 72 stays in the table; the 66 replaces it.
TEST_F(TextListsRoad, ALayoutsPageLengthIsChangedBehindTheSupervisorPassword) {
    // The supervisor chose the password in "Cambio Password" before.
    ASSERT_EQ(SetGuardPassword(*dm, GuardSupervisor, L("TRIVASOKEGN")), QString());
    QAction* layouts = item("Configurazionestame1");
    ASSERT_TRUE(layouts);
    // Queued before each opening of the editor and ahead of the editor's own steps, because the
    // password dialog comes up first.
    const auto password = [] {
        whenModalNamed<QDialog>(L("TTFgetPwd"), [](QDialog* d) {
            d->findChild<QLineEdit*>(L("passwordEdit"))->setText(L("TRIVASOKEGN"));
            d->accept();
        });
    };
    // The delivery notes' page row typed first: 72 lines, 3 at the head, 5 free at the foot.
    password();
    whenModal<PrintLayoutEditor>([](PrintLayoutEditor* e) {
        press(e, Qt::Key_Insert);
        ASSERT_TRUE(editing(*e));
        auto* row = part<GridEditRow>(e, "masterEditRow");
        for (const auto& [column, value] :
             {std::pair{"TIPO", "DDBO"}, std::pair{"POS_Y", "0"}, std::pair{"POS_X", "0"},
              std::pair{"LEN", "0"}, std::pair{"CAMPO_ID", "0"}, std::pair{"MODLEN", "72"},
              std::pair{"TOP", "3"}, std::pair{"BOTTOM", "5"}, std::pair{"DETTAGLI", "20"}})
            typeInto(row, L(column), L(value));
        press(e, Qt::Key_F9);
        EXPECT_FALSE(editing(*e)) << Messages::lastText().toStdString();
        e->reject();
    });
    layouts->trigger();
    // Reads the length from the table rather than from the editor, so it shows what was really
    // stored. It relies on the DDBO row entered above.
    const auto modlen = [this] {
        return dm->ReadRows(L("select MODLEN from FCFST where TIPO = 'DDBO'")).at(0).integer(L("MODLEN"));
    };
    // Pairs of typed and kept length, in an order that matters: the refused 0 must find the 72 of
    // the first visit still there, and 66 is then stored over it.
    for (const auto& [typed, kept] : {std::pair{"0", 72}, std::pair{"66", 66}}) {
        SCOPED_TRACE(typed);
        password();
        whenModal<PrintLayoutEditor>([typed](PrintLayoutEditor* e) {
            press(e, Qt::Key_F9);
            ASSERT_TRUE(editing(*e));
            typeInto(part<GridEditRow>(e, "masterEditRow"), L("MODLEN"), L(typed));
            press(e, Qt::Key_F9);
            // A row still open after F9 means the length was refused. This is the path of the 0;
            // with 66 the row closes and the block is skipped.
            if (editing(*e)) {
                EXPECT_TRUE(Messages::lastText().startsWith(L("Lunghezza pagina (MODLEN) 0")))
                    << Messages::lastText().toStdString();
                press(e, Qt::Key_F10);
            }
            e->reject();
        });
        layouts->trigger();
        EXPECT_EQ(modlen(), kept);
    }
}

// The first day's invoice, walked through the windows, then its instalment printed in text mode.
class FirstDayTextLists : public FirstRoadTest {
protected:
    QByteArray printed() const {
        QFile f(Settings().TextPrinter);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(FirstDayTextLists, TheFirstInvoicesInstalmentGoesToTheTextPrinterAndOnTheBanksForm) {
    // Both calls can fail fatally inside; the wrappers end the test there instead of letting it
    // print from an unfinished invoice.
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(walkFirstDay());
    Settings().TextPrinter = dir.filePath(L("stampante.txt"));

    // "Scadenzario", "Stampa", text mode, April: the instalment of 10 April.
    whenModal<ScheduleBrowserForm>([](ScheduleBrowserForm* f) {
        whenModal<ReceiptPrintDialog>([](ReceiptPrintDialog* d) {
            auto* textMode = part<QCheckBox>(d, "CBTesto");
            // Visibility is checked by itself because setChecked also works on a hidden box, so a
            // missing choice would otherwise go unnoticed.
            EXPECT_TRUE(textMode->isVisible());
            textMode->setChecked(true);
            part<QDateEdit>(d, "MeDaData")->setDate(QDate(2026, 4, 1));
            part<QDateEdit>(d, "MeAData")->setDate(QDate(2026, 4, 30));
            click(d, "BBConferma");
        });
        click(f, "BBStampa");
        f->reject();
    });
    item(L("Scadenzario2"))->trigger();
    const QByteArray list = printed();
    EXPECT_TRUE(list.contains("          SCADENZARIO          01/04/2026-30/04/2026    Pag.   1\r\n"))
        << list.toStdString();
    EXPECT_TRUE(list.contains("       Totale SALDO PRECEDENTE:           0,00\r\n"));
    EXPECT_TRUE(list.contains("10/04/2026 Cli/For: C001      FERRAMENTA ROSSI SNC")) << list.toStdString();
    // The invoice number is right-aligned in ten characters: one of four characters gets six
    // blanks in front, a longer one than ten is not cut.
    const QByteArray reference =
        "           Rif.Doc: " + invoiceNumber.rightJustified(10).toLatin1() + " 10/03/2026       76,25";
    EXPECT_TRUE(list.contains(reference)) << reference.toStdString() << "\n" << list.toStdString();
    EXPECT_TRUE(list.contains("          76,25            0,00           76,25\r\n")) << list.toStdString();
    // The page must end with a form feed. The last bytes are shown in hex on failure because
    // control characters would not be readable.
    EXPECT_TRUE(list.endsWith("\r\n\f")) << list.right(10).toHex().toStdString();

    // The customer now pays R30 by bank receipt: "RiBa" set on the term's card, through
    // "&Modifica" of "Tipi pagamento".
    whenModal<PaymentTermList>([](PaymentTermList* terms) {
        whenModal<PaymentTermCard>([](PaymentTermCard* card) {
            // The card opens to be read: "Modifica" lets it be changed.
            QTest::mouseClick(part<QPushButton>(card, "modifyButton"), Qt::LeftButton);
            choose(part<QComboBox>(card, "bankReceiptCombo"), L("S"));
            QTest::mouseClick(part<QPushButton>(card, "confirmButton"), Qt::LeftButton);
            // If the confirmation were refused, the card would stay open and the list waiting
            // behind it could not go on to its close button.
            leaveIfStillOpen(card, "the payment term");
        });
        // This click opens the card and returns after the card has closed, so the steps for the
        // card are queued above it.
        QTest::mouseClick(part<QPushButton>(terms, "modifyButton"), Qt::LeftButton);
        QTest::mouseClick(part<QPushButton>(terms, "closeButton"), Qt::LeftButton);
    });
    item(L("Tipipagamento1"))->trigger();
    // Stops here if the change did not reach FPAGA, since the receipts window opened next is meant
    // to work with the changed term.
    ASSERT_EQ(rows("select RI_BA from FPAGA where C_PAGAMENTO = 'R30'").at(0).text(L("RI_BA")).trimmed(),
              L("S"));

    // "Ricevute Bancarie", the bank's total, "Stampa su Modulo banca".
    whenModal<BankReceiptsForm>([](BankReceiptsForm* f) {
        auto* totals = part<QTableWidget>(f, "cxGrid1");
        ASSERT_EQ(totals->rowCount(), 1);
        totals->setCurrentCell(0, 0);
        click(f, "BBStModulo");
        // The messages are not cleared between the steps of this test, so errors shown by the
        // schedule print or the term's card would be caught here as well.
        for (const QString& m : Messages::shownTexts())
            EXPECT_FALSE(m.startsWith(L("Errore")) || m.startsWith(L("Archivio"))) << m.toStdString();
        f->reject();
    });
    item(L("RicevuteBancarie2"))->trigger();
    const QByteArray form = printed();
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the C would become part of the escape. Matching at the start also shows that the
    // schedule printed earlier into the same file is not still at its head.
    EXPECT_TRUE(form.startsWith("\x1B"
                                "C\x18\x0F"))
        << form.left(10).toHex().toStdString();
    // The form writes the document date as day, month and year without separators, so 10/03/2026
    // becomes 10032026, followed by a slash and the invoice number.
    EXPECT_TRUE(form.contains(("10032026/" + invoiceNumber).toLatin1())) << form.toStdString();
    EXPECT_TRUE(form.contains("FERRAMENTA ROSSI SNC")) << form.toStdString();
    EXPECT_TRUE(form.contains("76,25")) << form.toStdString();
    // Split for the same reason as the opening bytes, since both C and B are hex digits.
    EXPECT_TRUE(form.endsWith("\x12\x0C\x1B"
                              "CB"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
