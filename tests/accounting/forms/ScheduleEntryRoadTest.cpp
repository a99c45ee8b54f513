// A schedule row entered by hand and collected, an invoice entered into the schedule, and bank
// receipts passed to the bank, as an operator does it through the main window's menu on a
// database the program has just made. The payment terms and the parties are what the operator
// entered before.
#include "accounting/forms/BankReceiptsForm.h"
#include "accounting/forms/CollectionForm.h"
#include "accounting/forms/DdtCheckForm.h"
#include "accounting/forms/FirstNoteBrowser.h"
#include "accounting/forms/InvoiceEntryForm.h"
#include "accounting/forms/ScheduleBrowserForm.h"
#include "accounting/forms/ScheduleItemForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/forms/PartnerList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;
using quarvo::test::V;

// Drives the dialogs through their own boxes and buttons, then reads the tables to see what was
// stored. SetUp seeds payment terms, one customer and one supplier, and the tests add rows on top
// where they need them. A whenModal handler is set before the click or trigger that opens its
// dialog, because that call comes back after the dialog has closed; so handlers nest as the
// dialogs do. Schedule rows live in FSCAD, and a row collected in cash or passed to the bank turns
// up in FPNCA or FPNBA. Refusals are read from Messages.
class ScheduleEntryRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns from that function alone. The wrapper
        // stops here too, so nothing below uses dm or the window after a failed start.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow(true);
        QCoreApplication::processEvents();
        LoadFirmAndCurrency(*dm);
        // RB30 goes by bank, RD does not, and RDIVA is RD with SCARICO_IVA set, which the invoice
        // test relies on. Supplier F001 has the cash account and RD as its defaults. ExecSql
        // answers with a text that is empty on success, hence the comparison with QString().
        for (const char* sql :
             {"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, P1, "
              "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RB30', 'RI.BA. 30 GG', 'S', 'S', 'N', 1, 30, 100, "
              "'+', '+')",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, P1, "
              "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD', 'RIMESSA DIRETTA', 'N', 'N', 'N', 1, 30, 100, "
              "'+', '+')",
              "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
              "GG1, P1, "
              "PRIMARATA_F_R, SUCCESSIVE_F_R, SCARICO_IVA) values ('RDIVA', 'RIMESSA IVA A PARTE', 'N', 'N', "
              "'N', 1, "
              "30, 100, '+', '+', 'S')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CONTO, C_SOTTOCONTO) values ('C001', 'ROSSI "
              "SRL', "
              "'BANCA', '01')",
              "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, CONTO, C_SOTTOCONTO, PAGAMENTO, NAZIONALITA) "
              "values "
              "('F001', 'BIANCHI SPA', 'CASSA', '01', 'RD', 'N')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')"})
            ASSERT_EQ(dm->ExecSql(L("seed"), L(sql)), QString());
    }

    // Returns a value, so it cannot use the ASSERT macros, which need a void function. It records
    // a failure for a missing, disabled or hidden entry and still returns the pointer; the caller
    // therefore checks it with ASSERT_TRUE before triggering it.
    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isEnabled() && a->isVisible()) << name;
        return a;
    }
};

// Follows one row through its whole life: 300 typed on the card, 100 collected, 200 left on the
// row, then the 200 collected. At the end FSCAD is empty and FPNCA holds the two payments, 100 and
// 200.
TEST_F(ScheduleEntryRoad, ARowEnteredByHandIsCollectedInPartThenWhole) {
    QAction* schedule = item("Scadenzario2");
    ASSERT_TRUE(schedule);
    // This handler runs inside schedule->trigger() further down. The browser stays open through
    // all the steps, so its grid and current record are checked after each inner dialog has
    // closed.
    whenModal<ScheduleBrowserForm>([](ScheduleBrowserForm* f) {
        EXPECT_EQ(f->grid()->model()->rowCount(), 0);
        // A rent to pay in cash, typed by hand; the second card that follows is left.
        whenModal<ScheduleItemForm>([](ScheduleItemForm* card) {
            EXPECT_EQ(card->windowTitle(), L("Inserimento/Modifica scadenza"));
            // Entry 1 of the account box is cash and entry 0 is the bank. The test depends on that
            // order again when it provokes the mismatch between account and payment.
            part<QComboBox>(card, "DBCBConto")->setCurrentIndex(1); // CASSA
            typeIn(card, "EditC_SottoConto", L("01"));
            typeIn(card, "EditDescrizione1", L("affitto marzo"));
            typeIn(card, "EditC_Fornitore", L("F001"));
            EXPECT_EQ(part<QLabel>(card, "supplierName")->text(), L("BIANCHI SPA"));
            typeIn(card, "EditC_Pagamento", L("RD"));
            // Amounts keep the currency's decimals: more are refused, not rounded.
            typeIn(card, "EditImporto_Passivo", L("300,005"));
            // The refusal leaves the card open with its other boxes as typed, so the steps that
            // follow correct one box at a time and confirm again.
            click(card, "BBConferma");
            EXPECT_EQ(Messages::lastText(), L("Importo Passivo: al massimo 2 decimali"));
            typeIn(card, "EditImporto_Passivo", L("300"));
            // The document total is taken as typed or refused, never made 0.
            typeIn(card, "EditT_Documento", L("1.234,50"));
            click(card, "BBConferma");
            EXPECT_EQ(Messages::lastText(), L("Tot.Doc.: \"1.234,50\" non è un numero"));
            // The comma is the decimal mark and no thousands mark is accepted, so this is stored
            // as 1234.5, which the record check below confirms.
            typeIn(card, "EditT_Documento", L("1234,5"));
            // With the bank a payment not by bank is refused.
            part<QComboBox>(card, "DBCBConto")->setCurrentIndex(0);
            click(card, "BBConferma");
            EXPECT_EQ(Messages::lastText(), L("Attenzione! Conto e tipo Pagamento incongruenti "));
            // RD has TRAMITE_BANCA 'N', so it goes with cash but not with the bank. Without this
            // step back the last confirmation would be refused as well and no row would be stored.
            part<QComboBox>(card, "DBCBConto")->setCurrentIndex(1);
            // A confirmed new card is followed by an empty one for the next row. Its handler has
            // to be set before the click that confirms the first, or nobody would close the second
            // card.
            whenModal<ScheduleItemForm>([](ScheduleItemForm* next) { next->reject(); });
            click(card, "BBConferma");
        });
        click(f, "insertButton");
        EXPECT_EQ(f->grid()->model()->rowCount(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
        ASSERT_TRUE(f->currentRecord());
        // The text was typed in small letters and is stored in capitals. It is trimmed before the
        // comparison so that padding in the column does not matter.
        EXPECT_EQ(f->currentRecord()->text(L("DESCRIZIONE1")).trimmed(), L("AFFITTO MARZO"));
        EXPECT_EQ(f->currentRecord()->text(L("T_INSERIMENTO")), L("M"));
        EXPECT_EQ(f->currentRecord()->decimal(L("T_DOCUMENTO")), D("1234.5"));

        // Viewed, then changed after "&Modifica".
        whenModal<ScheduleItemForm>([](ScheduleItemForm* card) {
            // An existing row opens for reading, with its boxes disabled. They take text once
            // BBModifica has been pressed, so that click must come before typeIn.
            EXPECT_EQ(card->mode(), ScheduleItemForm::Mode::View);
            EXPECT_FALSE(part<QLineEdit>(card, "EditDescrizione1")->isEnabled());
            EXPECT_EQ(part<QLabel>(card, "EDescSottoconto")->text(), L("CASSA CONTANTI"));
            click(card, "BBModifica");
            typeIn(card, "EditDescrizione2", L("saldo"));
            click(card, "BBConferma");
        });
        click(f, "modifyButton");
        ASSERT_TRUE(f->currentRecord());
        EXPECT_EQ(f->currentRecord()->text(L("DESCRIZIONE2")).trimmed(), L("SALDO"));

        // A part of it paid: both amounts are refused, then 100 goes.
        whenModal<CollectionForm>([](CollectionForm* c) {
            // The collection form also opens locked and proposes the whole open amount, here
            // 300.00. A partial payment is made by typing a smaller figure over it.
            EXPECT_FALSE(part<QWidget>(c, "PanelIncasso")->isEnabled());
            EXPECT_EQ(part<QLineEdit>(c, "EditImporto_Passivo")->text(), L("300.00"));
            click(c, "BBModifica");
            // Five decimals are one too many here. The limit on this form is four, while the
            // schedule card above stops at two, so the two messages differ in their number.
            typeIn(c, "EditImporto_Passivo", L("99,99999"));
            click(c, "BBConferma");
            EXPECT_EQ(Messages::lastText(), L("Importo Passivo: al massimo 4 decimali"));
            typeIn(c, "EditImporto_Attivo", L("5"));
            typeIn(c, "EditImporto_Passivo", L("100"));
            click(c, "BBConferma");
            EXPECT_EQ(Messages::lastText(), L("Non ci possono essere tutti e due i valori !!!"));
            // A zero counts as no amount, so putting 0 on the incoming side is enough to settle
            // the conflict. The 100 typed on the outgoing side is still there and is what gets
            // collected.
            typeIn(c, "EditImporto_Attivo", L("0"));
            click(c, "BBConferma");
        });
        f->findChild<QAction*>(L("collectAction"))->trigger();
        ASSERT_TRUE(f->currentRecord());
        // 300 less the 100 just paid. The row stays in the schedule with the remainder instead of
        // being closed.
        EXPECT_EQ(f->currentRecord()->decimal(L("IMPORTO_PASSIVO")), Decimal(200));

        // The rest: the row is gone.
        whenModal<CollectionForm>([](CollectionForm* c) {
            // Nothing is typed this time: the proposed amount is the remaining 200, and collecting
            // it in full removes the row from the list.
            click(c, "BBModifica");
            click(c, "BBConferma");
        });
        f->findChild<QAction*>(L("collectAction"))->trigger();
        EXPECT_EQ(f->grid()->model()->rowCount(), 0);
        f->reject();
    });
    schedule->trigger();
    // Each confirmation has to end its own transaction. One left open would show here, once the
    // browser has closed.
    EXPECT_FALSE(dm->InTransaction());
    const auto cash = dm->ReadRows(L("select IMPORTO_PASSIVO, C_FORNITORE, DESCRIZIONE1 from FPNCA "
                                     "order by N_PROGRESSIVO"));
    // The size is asserted before the rows are indexed. Ordering by N_PROGRESSIVO puts the
    // payments in the order they were made, so the first is 100 and the second 200.
    ASSERT_EQ(cash.size(), 2u) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(cash[0].decimal(L("IMPORTO_PASSIVO")), Decimal(100));
    EXPECT_EQ(cash[1].decimal(L("IMPORTO_PASSIVO")), Decimal(200));
    EXPECT_EQ(cash[0].text(L("C_FORNITORE")).trimmed(), L("F001"));
    EXPECT_TRUE(dm->ReadRows(L("select * from FSCAD")).empty());
}

// Enters a supplier invoice from the browser, ties a waiting delivery note to it and checks both
// results: one new row in FSCAD, and the note marked as invoiced. Note B2 must stay untouched,
// since it bears the invoice's own date.
TEST_F(ScheduleEntryRoad, ASupplierInvoiceWithVatApartGoesIntoTheSchedule) {
    QAction* schedule = item("Scadenzario2");
    ASSERT_TRUE(schedule);
    // Two delivery notes of the supplier wait for their invoice; one is dated on the invoice's day.
    for (const auto& [number, day] : {std::pair{"B1", "2026-02-20"}, std::pair{"B2", "2026-03-10"}}) {
        ASSERT_EQ(dm->ExecSql(L("seed"),
                              L("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO) values "
                                "('EFA', 'F001', ?, ?)"),
                              {QDate::fromString(L(day), Qt::ISODate), L(number)}),
                  QString());
        // One line of 100 with 22 percent VAT makes each note worth 122, the figure the check form
        // must show for a single note.
        ASSERT_EQ(dm->ExecSql(L("seed"),
                              L("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                                "IMPORTO, IVA) values ('EFA', 'F001', ?, ?, 1, 100, 22)"),
                              {QDate::fromString(L(day), Qt::ISODate), L(number)}),
                  QString());
    }
    whenModal<ScheduleBrowserForm>([](ScheduleBrowserForm* f) {
        whenModal<InvoiceEntryForm>([](InvoiceEntryForm* e) {
            EXPECT_EQ(part<QLabel>(e, "LabelParty")->text(), L("Fornitore"));
            typeIn(e, "EditCliFor", L("F001"));
            EXPECT_EQ(part<QLabel>(e, "LabelRagioneSociale")->text(), L("BIANCHI SPA"));
            // The delivery note check needs the invoice number, because that number is later
            // written on the notes. Pressed too early it gives a message and no check form opens,
            // so no handler is set for this click.
            click(e, "BBControlloDdt");
            EXPECT_EQ(Messages::lastText(), L("Numero documento mancante!"));
            typeIn(e, "EditNumDoc", L("FT 44"));
            // The notes up to the day before the invoice, all selected at first.
            whenModal<DdtCheckForm>([](DdtCheckForm* d) {
                EXPECT_EQ(d->rowCount(), 1);
                EXPECT_EQ(part<QLabel>(d, "LabelTotale")->text(), L("122.00"));
                click(d, "BtDeselTutte");
                EXPECT_EQ(part<QLabel>(d, "LabelTotale")->text(), L("0.00"));
                click(d, "BtSelTutte");
                // Space on the grid toggles the current note's mark.
                auto* grid = part<QTableWidget>(d, "GridDdt");
                grid->setFocus();
                // One note is listed and selected, so the first Space takes the selection from 1
                // to 0 and the total from 122.00 to 0.00; the second Space brings both back.
                QTest::keyClick(grid, Qt::Key_Space);
                EXPECT_EQ(d->selectedCount(), 0);
                EXPECT_EQ(part<QLabel>(d, "LabelTotale")->text(), L("0.00"));
                QTest::keyClick(grid, Qt::Key_Space);
                EXPECT_EQ(d->selectedCount(), 1);
                EXPECT_EQ(part<QLabel>(d, "LabelTotale")->text(), L("122.00"));
                // The confirmation asks a question while the click is still running, so the answer
                // has to be waiting before the click.
                Messages::setNextAnswer(Messages::Answer::Yes);
                click(d, "BtConferma");
            });
            click(e, "BBControlloDdt");
            typeIn(e, "EditPagamento", L("RDIVA"));
            // The boxes for taxable amount and VAT show for a payment with SCARICO_IVA 'S'. RDIVA
            // has it, so the payment must be typed before these boxes are used.
            EXPECT_TRUE(part<QLineEdit>(e, "EditImponibile")->isVisible());
            typeIn(e, "EditImponibile", L("100"));
            typeIn(e, "EditImposta", L("22"));
            // Moving the focus makes the VAT box lose it, as when an operator tabs on. The
            // document total is then 100 + 22 = 122.00 without having been typed.
            part<QLineEdit>(e, "EditImponibile")->setFocus();
            EXPECT_EQ(part<QLineEdit>(e, "EditTotDoc")->text(), L("122.00"));
            whenModal<InvoiceEntryForm>([](InvoiceEntryForm* next) { next->reject(); });
            click(e, "BBConferma");
        });
        f->findChild<QAction*>(L("supplierInvoiceAction"))->trigger();
        EXPECT_EQ(f->grid()->model()->rowCount(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
        f->reject();
    });
    schedule->trigger();
    const auto rows =
        dm->ReadRows(L("select IMPORTO_PASSIVO, T_DOCUMENTO, T_INSERIMENTO, TIPO, C_FORNITORE from FSCAD"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].decimal(L("T_DOCUMENTO")), Decimal(122));
    EXPECT_EQ(rows[0].text(L("T_INSERIMENTO")), L("M"));
    // A null and an empty QString compare equal, so this holds for a column that is null as well
    // as for one filled with blanks.
    EXPECT_EQ(rows[0].text(L("TIPO")).trimmed(), QString());
    EXPECT_EQ(rows[0].text(L("C_FORNITORE")).trimmed(), L("F001"));
    // DOCUMENTATA 'S' marks a note as invoiced and N_ORDINE carries the invoice number. Finding B1
    // alone proves that B2, dated 2026-03-10, was left waiting.
    const auto closed = dm->ReadRows(L("select N_DOCUMENTO, N_ORDINE from FTEST where DOCUMENTATA = 'S'"));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].text(L("N_DOCUMENTO")).trimmed(), L("B1"));
    EXPECT_EQ(closed[0].text(L("N_ORDINE")).trimmed(), L("FT 44"));
}

// A note whose line, with its VAT, is more than the engine's exact numbers hold is listed with
// the others; each total is the note's exact sum rounded once, as are the selection's.
TEST_F(ScheduleEntryRoad, TheDeliveryNoteCheckListsEveryNoteWhateverItsLinesHold) {
    // B1 with VAT is 76000000 x 1.22 = 92720000. B2 has two lines of 0.004 that would vanish if
    // each were rounded to two decimals, so it tells rounding per line from rounding per note.
    const struct {
        const char* number;
        const char* day;
        int line;
        const char* amount;
        const char* vat;
    } lines[] = {
        {"B1", "2026-02-20", 1, "76000000", "22"},
        {"B2", "2026-02-21", 1, "100", "10"},
        {"B2", "2026-02-21", 2, "0.004", "22"},
        {"B2", "2026-02-21", 3, "0.004", "22"},
    };
    for (const auto& l : lines) {
        const QDate day = QDate::fromString(L(l.day), Qt::ISODate);
        if (l.line == 1) {
            ASSERT_EQ(dm->ExecSql(L("seed"),
                                  L("insert into FTEST (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO) values "
                                    "('EFA', 'F001', ?, ?)"),
                                  {day, L(l.number)}),
                      QString());
        }
        ASSERT_EQ(dm->ExecSql(L("seed"),
                              L("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                                "IMPORTO, IVA) values ('EFA', 'F001', ?, ?, ?, ?, ?)"),
                              {day, L(l.number), l.line, V(l.amount), V(l.vat)}),
                  QString());
    }
    // Emptied so that the last check of the test covers just the messages shown by this call.
    Messages::clear();
    DdtCheckForm form;
    whenModal<DdtCheckForm>([](DdtCheckForm* d) {
        auto* grid = part<QTableWidget>(d, "GridDdt");
        ASSERT_EQ(d->rowCount(), 2) << Messages::shownTexts().join(L(" // ")).toStdString();
        // The cells are gathered row by row into one flat list, five for each of the two notes, so
        // a single comparison covers contents and order.
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                shown << grid->item(r, c)->text();
        // B2 adds up to 100 + 0.004 + 0.004 = 100.008, shown as 100.01. With VAT it is 110 +
        // 0.00488 + 0.00488 = 110.00976, shown as 110.01. Rounding line by line would give 100.00
        // and 110.00.
        EXPECT_EQ(shown, (QStringList{L("EFA"), L("20/02/2026"), L("B1"), L("76000000.00"), L("92720000.00"),
                                      L("EFA"), L("21/02/2026"), L("B2"), L("100.01"), L("110.01")}));
        EXPECT_EQ(part<QLabel>(d, "LabelTotImponibile")->text(), L("76000100.01"));
        EXPECT_EQ(part<QLabel>(d, "LabelTotale")->text(), L("92720110.01"));
        d->reject();
    });
    form.ShowDdtDaControllare(L("F001"), L("FT 44"), L("92720110.01"), QDate(2026, 3, 10), QDate(2026, 3, 9),
                              QDate(2007, 1, 1));
    EXPECT_EQ(Messages::shownTexts(), QStringList());
}

// Three receipts of 500 are due; two are marked and passed. The two must appear in FPNBA and leave
// FSCAD, while the unmarked one stays in both the list and the table.
TEST_F(ScheduleEntryRoad, MarkedBankReceiptsPassToTheBankFirstNote) {
    for (const char* document : {"15", "16", "17"})
        ASSERT_EQ(
            dm->ExecSql(
                L("seed"),
                L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
                  "DESCRIZIONE1, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
                  "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) values ('BANCA', "
                  "'01', '2026-03-31', '2026-03-31', '2026-03-31', 'RATA', 'C001', ' ', ?, '2026-03-01', "
                  "500, 500, 0, 'RB30', 'D', ?)"),
                {L(document), ValutaDitta()}),
            QString());
    QAction* receipts = item("RicevuteBancarie2");
    ASSERT_TRUE(receipts);
    whenModal<BankReceiptsForm>([](BankReceiptsForm* f) {
        EXPECT_EQ(f->windowTitle(), L("RICEVUTE BANCARIE "));
        auto* grid = part<QTableWidget>(f, "DBGrid1");
        ASSERT_EQ(grid->rowCount(), 3);
        // The total covers the three seeded receipts, 3 x 500, before anything is marked.
        EXPECT_EQ(part<QTableWidget>(f, "cxGrid1")->item(0, 1)->text(), L("1500.00"));
        EXPECT_EQ(part<QLineEdit>(f, "DBCliente")->text(), L("ROSSI SRL"));
        // The row's two descriptions side by side, under one caption.
        EXPECT_EQ(part<QLineEdit>(f, "DBDescrizione1")->text(), L("RATA"));
        const auto labels = f->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](const QLabel* l) { return l->text() == L("Descrizioni 1/2"); }));
        // Asked for with no range of due dates chosen, so it ends in a message. BBPassa is
        // disabled as long as nothing is marked.
        click(f, "BBDisco");
        EXPECT_EQ(Messages::lastText(), L("Selezionare Intervallo Date Scadenze"));
        EXPECT_FALSE(part<QPushButton>(f, "BBPassa")->isEnabled());
        // Mark the first two; a mark set twice goes away.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Space);
        QTest::keyClick(grid, Qt::Key_Space);
        // Rows one and two got one Space each. Row three got two, which cancel out, so two marks
        // remain.
        EXPECT_EQ(f->marks().size(), 2);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "BBPassa");
        EXPECT_EQ(grid->rowCount(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
        // Passing the rows clears their marks as well, so the button is disabled again although
        // one receipt is still listed.
        EXPECT_FALSE(part<QPushButton>(f, "BBPassa")->isEnabled());
        f->reject();
    });
    receipts->trigger();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(dm->ReadRows(L("select * from FPNBA where IMPORTO_ATTIVO = 500")).size(), 2u);
    EXPECT_EQ(dm->ReadRows(L("select * from FSCAD")).size(), 1u);
}

// Opens the schedule and the first note from a customer and from a sub-account instead of the
// menu. The window titles and row counts show that the lists arrive already narrowed to the chosen
// party or account.
TEST_F(ScheduleEntryRoad, TheCustomerListAndTheSubAccountsOpenTheirScheduleAndFirstNote) {
    // One row belongs to the customer and one to the supplier, on the same account and date. The
    // customer's schedule must show 1 of the 2, which would fail if the party were ignored.
    for (const auto& [cliente, fornitore] : {std::pair{"C001", " "}, std::pair{" ", "F001"}})
        ASSERT_EQ(
            dm->ExecSql(L("seed"),
                        L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DESCRIZIONE1, C_CLIENTE, "
                          "C_FORNITORE, IMPORTO_ATTIVO, IMPORTO_PASSIVO, VALUTA) values ('BANCA', '01', "
                          "'2026-03-31', 'RATA', ?, ?, 100, 0, ?)"),
                        {L(cliente), L(fornitore), ValutaDitta()}),
            QString());
    ASSERT_EQ(dm->ExecSql(L("seed"),
                          L("insert into FPNBA (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, "
                            "DESCRIZIONE1, C_CLIENTE, IMPORTO_ATTIVO, VALUTA) values ('BANCA', '01', "
                            "'2026-03-01', '2026-03-01', 'INCASSO', 'C001', 50, ?)"),
                          {ValutaDitta()}),
              QString());
    QAction* customers = item("AnagraficaClienti1");
    ASSERT_TRUE(customers);
    whenModal<PartnerList>([](PartnerList* list) {
        whenModal<ScheduleBrowserForm>([](ScheduleBrowserForm* f) {
            EXPECT_EQ(f->windowTitle(), L("SCADENZARIO DI:  ROSSI SRL"));
            EXPECT_EQ(f->grid()->model()->rowCount(), 1);
            f->reject();
        });
        part<QAction>(list, "openItemsAction")->trigger();
        whenModal<FirstNoteBrowser>([](FirstNoteBrowser* f) {
            EXPECT_EQ(f->windowTitle(), L("Prima nota BANCA: ROSSI SRL"));
            EXPECT_EQ(f->grid()->model()->rowCount(), 1);
            f->reject();
        });
        part<QAction>(list, "closedItemsBankAction")->trigger();
        list->reject();
    });
    customers->trigger();

    QAction* accounts = item("TabellaConti2");
    ASSERT_TRUE(accounts);
    whenModal<SubAccountsForm>([](SubAccountsForm* f) {
        whenModal<FirstNoteBrowser>([](FirstNoteBrowser* b) {
            // The same bank movement is reached through its account here, so the title names the
            // sub-account where the customer's list named ROSSI SRL.
            EXPECT_EQ(b->windowTitle(), L("Prima nota BANCA: BANCA PRINCIPALE"));
            EXPECT_EQ(b->grid()->model()->rowCount(), 1);
            b->reject();
        });
        click(f, "BitBtn1");
        f->reject();
    });
    accounts->trigger();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
