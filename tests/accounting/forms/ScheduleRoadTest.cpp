// The schedule browser, the bank first note and the double registration as an operator uses
// them through the main window's menu on a database the program has just made. The payment
// terms, the customer and the schedule rows are what the operator entered before.
#include "accounting/forms/DoubleRegistrationForm.h"
#include "accounting/forms/FirstNoteBrowser.h"
#include "accounting/forms/FirstNoteEntryForm.h"
#include "accounting/forms/FirstNoteTotalsForm.h"
#include "accounting/forms/ScheduleBrowserForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/shell/StartUp.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Works through the schedule browser, the cash and bank first notes and the double registration,
// and compares what the screens show with what the tables hold. ScheduleRoad seeds one customer
// row and one supplier row and replaces the print preview with a counter. Dialog handlers are set
// before the action that opens the dialog, and the menu trigger that starts them comes last;
// database checks follow it. The helpers here find actions and rows by name or content, so the
// tests do not depend on positions in a toolbar or list.
void trigger(QWidget* form, const char* action) {
    auto* a = form->findChild<QAction*>(L(action));
    ASSERT_TRUE(a) << action;
    a->trigger();
}

// Moves the list to the row whose column holds the text.
bool goTo(RecordListForm* f, const char* column, const QString& text) {
    // Looks at the current row first and then moves down, so rows above the starting point are not
    // visited. The limit of 50 steps ends the search when the text is absent, and the caller gets
    // false.
    for (int i = 0; i < 50; ++i) {
        const db::Row* r = f->currentRecord();
        if (r && r->text(L(column)).trimmed() == text) return true;
        QTest::keyClick(f->grid(), Qt::Key_Down);
    }
    return false;
}

// Gives the tests a customer paying by bank receipt and a supplier paid by transfer, both on bank
// account 01. That difference in payment decides whether passing a row to the bank asks a
// question.
class ScheduleRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        openMainWindow();
        // Stands in for the preview window: a report that reaches it raises the count and opens
        // nothing, so a test can tell a print that produced a document from one that did not.
        report::SetReportPreviewer([this](const report::ReportDocument&) { ++previews; });
        LoadFirmAndCurrency(*dm);
        const QString valuta = ValutaDitta();
        for (const char* sql : {"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) "
                                "values ('RB30', 'RI.BA. 30 GG', 'S', 1)",
                                "insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, N_RATE) "
                                "values ('BB30', 'BONIFICO 30 GG', 'N', 1)",
                                "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CONTO, C_SOTTOCONTO) "
                                "values ('C001', 'ROSSI SRL', 'BANCA', '01')",
                                "insert into FANAF (C_CLIFOR, RAGIONESOCIALE, CONTO, C_SOTTOCONTO) "
                                "values ('F001', 'BIANCHI SPA', 'BANCA', '01')",
                                "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) "
                                "values (1, 'F001', '10')"})
            ASSERT_EQ(dm->ExecSql(L("seed"), L(sql)), QString());
        // The customer owes 600 due on 31 March and the supplier is owed 250 due on 15 April. The
        // due date also fills the movement and value dates, which is why the value date can be
        // checked after the row has moved.
        for (const auto& [cliente, fornitore, due, attivo, passivo, payment, document] :
             {std::tuple{"C001", " ", QDate(2026, 3, 31), "600", "0", "RB30", "15"},
              std::tuple{" ", "F001", QDate(2026, 4, 15), "0", "250", "BB30", "A7"}})
            ASSERT_EQ(
                dm->ExecSql(
                    L("seed"),
                    L("insert into FSCAD (CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, "
                      "DESCRIZIONE1, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, "
                      "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA) values "
                      "('BANCA', '01', ?, ?, ?, 'RATA', ?, ?, ?, '2026-03-01', 1000, ?, ?, ?, 'D', ?)"),
                    {due, due, due, L(cliente), L(fornitore), L(document),
                     QVariant::fromValue(Decimal::fromString(L(attivo))),
                     QVariant::fromValue(Decimal::fromString(L(passivo))), L(payment), valuta}),
                QString());
    }

    // Reports an unusable entry without stopping, since the ASSERT macros cannot be used in a
    // function that returns a value. Callers assert the pointer themselves.
    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isEnabled() && a->isVisible()) << name;
        return a;
    }

    int previews = 0;
};

// Filters the list, passes the customer's row to the bank and then finds it in the bank first
// note. Of the seeded 600 and 250, the 250 is what the schedule's totals must still show
// afterwards.
TEST_F(ScheduleRoad, TheScheduleFiltersPassesARowToTheBankAndShowsItsTotals) {
    QAction* schedule = item("Scadenzario2");
    ASSERT_TRUE(schedule);
    whenModal<ScheduleBrowserForm>([this](ScheduleBrowserForm* f) {
        EXPECT_EQ(f->windowTitle(), L("SCADENZARIO"));
        EXPECT_EQ(f->grid()->model()->rowCount(), 2);
        // The sums follow the first screen.
        EXPECT_TRUE(QTest::qWaitFor([f] { return part<QLabel>(f, "sumPassivo")->text() == L("250.00"); }))
            << part<QLabel>(f, "sumPassivo")->text().toStdString();
        part<QComboBox>(f, "cxCliofor")->setCurrentIndex(1); // FORNITORI
        EXPECT_EQ(f->grid()->model()->rowCount(), 1);
        // Takes the party filter off again. The count of 2 after the wide date range below depends
        // on both filters being open.
        part<QComboBox>(f, "cxCliofor")->setCurrentIndex(2);
        // A range the wrong way round.
        part<QDateEdit>(f, "MEDADATADOC")->setDate(QDate(2026, 5, 1));
        // The range now runs from 1 May back to 1 April, which is refused with a message when the
        // list is read again.
        part<QDateEdit>(f, "MEADATADOC")->setDate(QDate(2026, 4, 1));
        click(f, "BBRetray1");
        EXPECT_EQ(Messages::lastText(), L(" Date Incongruenti  !"));
        part<QDateEdit>(f, "MEDADATADOC")->setDate(QDate(1900, 1, 1));
        part<QDateEdit>(f, "MEADATADOC")->setDate(QDate(4999, 12, 31));
        click(f, "BBRetray1");
        EXPECT_EQ(f->grid()->model()->rowCount(), 2);

        // The customer's row is by bank receipt: it goes to the bank note with no question; the
        // cash note refuses a bank row.
        ASSERT_TRUE(goTo(f, "N_DOCUMENTO", L("15")));
        trigger(f, "passCashAction");
        EXPECT_EQ(Messages::lastText(), L("Conto incongruente !"));
        trigger(f, "passBankAction");
        EXPECT_EQ(f->grid()->model()->rowCount(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();

        whenModal<FirstNoteTotalsForm>([](FirstNoteTotalsForm* t) {
            auto* grid = part<QTableWidget>(t, "StringGrid1");
            EXPECT_EQ(grid->rowCount(), 1);
            // The row count is checked without stopping the handler, so this condition keeps
            // item(0, 5) from being used on an empty grid. The expected text is padded on the left
            // to 12 characters.
            if (grid->rowCount() == 1) {
                EXPECT_EQ(grid->item(0, 5)->text(), L("      250.00"));
            }
            click(t, "BBEsci");
        });
        trigger(f, "generalTotalsAction");
        f->reject();
    });
    schedule->trigger();
    const auto moved = dm->ReadRows(L("select N_DOCUMENTO, DATA_VALUTA from FPNBA"));
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].text(L("N_DOCUMENTO")).trimmed(), L("15"));
    EXPECT_EQ(moved[0].date(L("DATA_VALUTA")), QDate(2026, 3, 31));
    EXPECT_FALSE(dm->InTransaction());

    // The bank note lists the row; a print of a range without rows says so.
    QAction* bank = item("PrimaNotaBanca2");
    ASSERT_TRUE(bank);
    whenModal<FirstNoteBrowser>([this](FirstNoteBrowser* f) {
        EXPECT_EQ(f->windowTitle(), L("Prima nota BANCA"));
        EXPECT_EQ(f->grid()->model()->rowCount(), 1);
        EXPECT_EQ(part<QLabel>(f, "partyName")->text(), L("C001  ROSSI SRL"));
        // The seeded movement has its value date in 2026, so a range covering 2025 finds nothing
        // and the print ends in a message.
        whenModal<DateDialog>([](DateDialog* d) {
            d->setRange(L("Stampa P.Nota BANCA"), L("DATA VALUTA"), QDate(2025, 1, 1), QDate(2025, 12, 31));
            d->accept();
        });
        click(f, "printButton");
        EXPECT_EQ(Messages::lastText(), L("Movimenti inesistenti per la selezione richiesta !"));
        // Accepted with the dates the dialog proposes, which include the movement. A count of
        // exactly 1 also proves that the empty print before it produced no report.
        whenModal<DateDialog>([](DateDialog* d) { d->accept(); });
        click(f, "printButton");
        EXPECT_EQ(previews, 1);
        f->reject();
    });
    bank->trigger();
}

// Tries three bad amounts on one cash movement and then good ones. The single row in FPNCA at the
// end shows that none of the refused attempts was stored.
TEST_F(ScheduleRoad, ACashMovementTakesItsAmountsAsTypedOrRefusesThem) {
    QAction* cash = item("PrimaNotaCassa1");
    ASSERT_TRUE(cash);
    whenModal<FirstNoteBrowser>([](FirstNoteBrowser* f) {
        whenModal<FirstNoteEntryForm>([](FirstNoteEntryForm* m) {
            typeIn(m, "EditC_SottoConto", L("01"));
            typeIn(m, "EditDescrizione", L("spese postali"));
            // A box that holds no number of its column is refused by name, and nothing is stored.
            for (const auto& [box, text, message] :
                 {std::tuple{"EditT_Documento", "1.234,50", "Tot.Doc.: \"1.234,50\" non è un numero"},
                  std::tuple{"EditImporto_Passivo", "12,34567", "Importo Passivo: al massimo 4 decimali"},
                  std::tuple{"EditImporto_Passivo", "12 euro",
                             "Importo Passivo: \"12 euro\" non è un numero"}}) {
                // Each case spoils one box, expects the message naming that box and finds the form
                // still open. The box is emptied afterwards so that the next message can come from
                // the next case alone.
                typeIn(m, box, L(text));
                click(m, "BBCOnferma");
                EXPECT_EQ(Messages::lastText(), L(message)) << box;
                EXPECT_TRUE(m->isVisible()) << box;
                typeIn(m, box, QString());
            }
            // As Italians type them.
            typeIn(m, "EditT_Documento", L("1234,5"));
            typeIn(m, "EditImporto_Passivo", L("12,35"));
            click(m, "BBCOnferma");
        });
        click(f, "insertButton");
        f->reject();
    });
    cash->trigger();
    const auto rows = dm->ReadRows(L("select T_DOCUMENTO, IMPORTO_ATTIVO, IMPORTO_PASSIVO from FPNCA"));
    ASSERT_EQ(rows.size(), 1u) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(rows[0].decimal(L("T_DOCUMENTO")), D("1234.5"));
    // The incoming amount was never typed; an empty box is stored as 0, not refused.
    EXPECT_EQ(rows[0].decimal(L("IMPORTO_ATTIVO")), D("0"));
    EXPECT_EQ(rows[0].decimal(L("IMPORTO_PASSIVO")), D("12.35"));
}

// Takes 100 out of cash and puts it in the bank in one registration. Both halves must be stored,
// the outgoing one in FPNCA and the incoming one in FPNBA, with no transaction left open.
TEST_F(ScheduleRoad, ADoubleRegistrationMovesCashToTheBank) {
    QAction* dbl = item("RegistazioneDoppia1");
    ASSERT_TRUE(dbl);
    whenModal<DoubleRegistrationForm>([](DoubleRegistrationForm* f) {
        // The first half is locked until BBInsert is pressed, so that click has to precede any
        // typing.
        EXPECT_FALSE(part<QWidget>(f, "PanInsPrimo")->isEnabled());
        click(f, "BBInsert");
        // Cash out 100 ...
        QTest::mouseClick(part<QRadioButton>(f, "RbCassaPr"), Qt::LeftButton);
        typeIn(f, "EdSottoContoPr", L("01"));
        EXPECT_EQ(part<QLineEdit>(f, "EdDSottoContoPr")->text(), L("CASSA CONTANTI"));
        typeIn(f, "EdDescrizionePr", L("VERSAMENTO"));
        typeIn(f, "EdImpPasspr", L("100"));
        // ... bank in 100, proposed.
        QTest::mouseClick(part<QRadioButton>(f, "RbBancaSec"), Qt::LeftButton);
        // Choosing the bank for the second half proposes the first half's amount on the opposite
        // side: 100 out gives 100 in. The outgoing box is disabled, so the two halves cannot both
        // go the same way.
        EXPECT_EQ(part<QLineEdit>(f, "EdImpAttSec")->text(), L("100"));
        EXPECT_FALSE(part<QLineEdit>(f, "EdImpPassSec")->isEnabled());
        typeIn(f, "EdSottoContoSec", L("01"));
        typeIn(f, "EdDescrizioneSec", L("VERSAMENTO"));
        // The next registration opens empty and is left.
        whenModal<DoubleRegistrationForm>([](DoubleRegistrationForm* next) { next->reject(); });
        // Confirming stores both halves and opens a fresh form within this same click, which is
        // why the handler that leaves it is set just above.
        click(f, "BBConferma");
    });
    dbl->trigger();
    EXPECT_FALSE(dm->InTransaction());
    const auto cash = dm->ReadRows(L("select CONTO, IMPORTO_PASSIVO, TIPO from FPNCA"));
    ASSERT_EQ(cash.size(), 1u) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(cash[0].decimal(L("IMPORTO_PASSIVO")), Decimal(100));
    EXPECT_EQ(cash[0].text(L("TIPO")).trimmed(), L("000"));
    const auto bank = dm->ReadRows(L("select CONTO, IMPORTO_ATTIVO from FPNBA"));
    ASSERT_EQ(bank.size(), 1u);
    EXPECT_EQ(bank[0].decimal(L("IMPORTO_ATTIVO")), Decimal(100));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
