// The daily takings through their forms: a new day proposed for tomorrow, POS credits entered
// from it, the POS warning, the refused cancel, the cash rows, the month's closing.

#include "accounting/forms/DailyTakingsForms.h"
#include "accounting/forms/PosCreditForm.h"

#include "app/data/CurrencyService.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// setText also changes a read-only or disabled box, so a lock has to be checked with isReadOnly or
// isEnabled and cannot be noticed from here.
void set(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr);
    e->setText(L(text));
}

// The click runs everything the button starts before it returns, modal dialogs included. Handlers
// for those dialogs must therefore be registered before this is called.
void click(QWidget* form, const char* name) {
    auto* b = part<QPushButton>(form, name);
    ASSERT_NE(b, nullptr);
    b->click();
}

class DailyTakingsForms : public DataModuleTest {
protected:
    // The dates of the tests hang on this clock: from 27 February the day proposed is the 28th,
    // the last of the month in 2026, and the one after it is 1 March.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 2, 27), QTime(19, 0)));
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // The firm's bank account and cash box, as a new installation starts with.
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', '01', 'BANCA "
                    "PRINCIPALE')"));
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('CASSA', '01', 'CASSA "
                    "CONTANTI')"));
    }
    // The shared currency values, including CurrencyInitialised, go back to their defaults so that
    // the next test does not inherit them.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    int count(const char* sql) { return int(tdb->query(L(sql)).size()); }
};

// The handlers are nested as the forms are. The day's handler registers those for the POS credits,
// the totals dialog and the following day just before the click that opens them.
TEST_F(DailyTakingsForms, ANewDayWithPosCreditsPostsToBothFirstNotesAndTheMonthCloses) {
    DailyTakingsForm form;
    // OpenMese takes no argument: it opens the month given by setMonth, so the two calls must keep
    // this order.
    form.setMonth(2026, 2);
    form.OpenMese();
    whenModal<DailyTakingsDayForm>([](DailyTakingsDayForm* day) {
        EXPECT_EQ(part<QDateEdit>(day, "CO_DATA")->date(), QDate(2026, 2, 28)); // tomorrow
        EXPECT_FALSE(part<QLineEdit>(day, "CO_POS_IMPORTO")->isEnabled());
        EXPECT_TRUE(part<QLineEdit>(day, "CO_FATT_IMPORTO1")->isReadOnly());
        set(day, "CO_FATT_RANGE_DA", "1");
        set(day, "CO_FATT_RANGE_A", "2");
        set(day, "CO_FATT_IVA1", "22");
        set(day, "CO_FATT_IMPORTO1", "100");
        set(day, "CO_FNP_NUM_RANGE", "7");
        set(day, "CO_FNP_IVA1", "22");
        set(day, "CO_FNP_IMPORTO1", "20");
        set(day, "CO_AUC_NUM_RANGE", "A1");
        set(day, "CO_AUC_IMPORTO", "5");
        // The total is 100 + 20 = 120. The 5 typed in CO_AUC_IMPORTO is not part of it.
        EXPECT_EQ(part<QLabel>(day, "CO_TOTALE")->text(), L("120.00"));
        // Two POS credits of the day, then cancelled.
        whenModal<PosCreditForm>([](PosCreditForm* pos) {
            // The credit takes its date from the day it is entered from, so the date cannot be
            // changed here.
            EXPECT_FALSE(part<QDateEdit>(pos, "DBEdDataMov")->isEnabled());
            set(pos, "DBEDIT2", "01");
            set(pos, "DBEDIT4", "0");
            click(pos, "confirmButton");
            // An amount of 0 is refused and the same form stays open, so the 100 typed next goes
            // into the first credit.
            EXPECT_EQ(Messages::lastText(), L("Importo Documento a 0.00"));
            set(pos, "DBEDIT4", "100");
            click(pos, "confirmButton");
        });
        whenModal<PosCreditForm>([](PosCreditForm* pos) {
            set(pos, "DBEDIT2", "01");
            set(pos, "DBEDIT4", "30");
            click(pos, "confirmButton");
        });
        // The POS button keeps proposing another credit until one is cancelled. The cancelled one
        // adds nothing, so the day shows 100 + 30 = 130.
        whenModal<PosCreditForm>([](PosCreditForm* pos) { click(pos, "cancelButton"); });
        click(day, "posButton");
        EXPECT_EQ(part<QLineEdit>(day, "CO_POS_IMPORTO")->text(), L("130.00"));
        click(day, "confirmButton");
        // POS credits of 130 against takings of 120 cannot be confirmed; the day stays open to be
        // corrected.
        EXPECT_TRUE(
            Messages::lastText().contains(L("Il totale dei POS è > dell'incasso totale giornaliero.")));
        click(day, "cancelButton");
        // The two credits have already been entered, so the day they belong to may not be dropped.
        // Cancel gives a message and leaves the form open.
        EXPECT_TRUE(Messages::lastText().contains(L("SONO STATI EFFETTUATI INSERIMENTI DI ACCREDITI POS")));
        EXPECT_TRUE(day->isVisible());
        // More invoices: 200 + 20 covers the POS.
        set(day, "CO_FATT_IMPORTO1", "200");
        whenModal<TakingsTotalsDialog>([](TakingsTotalsDialog* t) {
            // 200 + 20 = 220 is no longer below the POS total of 130, so the confirm now reaches
            // the totals dialog.
            EXPECT_EQ(part<QLabel>(t, "INCASSO_GIORNALIERO")->text(), L("220.00"));
            set(t, "edConto", "XX");
            click(t, "confirmButton");
            // XX is not among the sub-accounts put in by SetUp, while 01 is; the dialog stays open
            // until a known code is given.
            EXPECT_EQ(Messages::lastText(), L("Conto-sottoconto errato"));
            set(t, "edConto", "01");
            click(t, "confirmButton");
        });
        // The next day is proposed after this one; cancelled, it ends the entry.
        whenModal<DailyTakingsDayForm>([](DailyTakingsDayForm* next) {
            EXPECT_EQ(part<QDateEdit>(next, "CO_DATA")->date(), QDate(2026, 3, 1));
            click(next, "cancelButton");
        });
        click(day, "confirmButton");
    });
    form.newDays();
    // Each credit has its own row in the bank first note, one of 100 and one of 30, both with the
    // document number AC-POS. The cancelled third credit has none.
    EXPECT_EQ(count("select 1 from FPNBA where IMPORTO_ATTIVO in (100, 30) and N_DOCUMENTO = 'AC-POS'"), 2);
    const auto cash = tdb->query(L("select * from FPNCA order by N_PROGRESSIVO"));
    // The rows are read in the order of N_PROGRESSIVO, and the indexes below rely on it: the
    // takings of 220 come in first, and the POS total of 130 goes out in the third row.
    ASSERT_EQ(cash.size(), 4u);
    EXPECT_EQ(cash[0].decimal(L("IMPORTO_ATTIVO")).toString(2), L("220.00"));
    EXPECT_EQ(cash[2].decimal(L("IMPORTO_PASSIVO")).toString(2), L("130.00"));
    // The balance fits the amounts typed: 220 - 130 - 20 - 5 = 65.
    EXPECT_EQ(part<QLabel>(&form, "EdSaldo")->text(), L("65.00"));

    // The cursor is on the 28th, the last day of February 2026: the month closes.
    Messages::setNextAnswer(Messages::Answer::Yes);
    form.closeMonth();
    EXPECT_EQ(count("select 1 from FCORRISP where CO_MESE_CHIUSO = 'S'"), 1);
    form.newDays();
    // No handler is registered for a day form here: a closed month is refused with a message
    // before any form is opened.
    EXPECT_EQ(Messages::lastText(), L("Inserimento Impossibile:Mese chiuso"));
}

// Rates and amounts are taken as typed, with either decimal mark, or refused by the field's
// name: an amount with more decimals than the euro's cents or below 0, a rate outside 0-100.
TEST_F(DailyTakingsForms, RatesAndAmountsAreTakenAsTypedOrRefusedByName) {
    // Each case names one box, the text typed into it and the full message expected, which begins
    // with the field's name as the operator knows it.
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {"CO_FATT_IMPORTO1", "100.005", "Fatture: importo 1: al massimo 2 decimali"},
        {"CO_FATT_IMPORTO1", "100 euro", "Fatture: importo 1: \"100 euro\" non è un numero"},
        {"CO_FATT_IMPORTO1", "-100", "Fatture: importo 1: non sono ammessi valori negativi"},
        {"CO_NON_IMPON", "1.234,5", "Operazioni non imponibili: \"1.234,5\" non è un numero"},
        {"CO_ESENTI", "-0,01", "Operazioni esenti: non sono ammessi valori negativi"},
        {"CO_FATT_IVA1", "100,5", "Fatture: % Iva 1: numero troppo grande (massimo 100.00)"},
        {"CO_FATT_IVA1", "-4", "Fatture: % Iva 1: non sono ammessi valori negativi"},
        {"CO_MIF_IVA", "101", "Misuratore fiscale: % Iva: numero troppo grande (massimo 100.00)"},
    };
    DailyTakingsForm form;
    form.setMonth(2026, 2);
    form.OpenMese();
    whenModal<DailyTakingsDayForm>([&cases](DailyTakingsDayForm* day) {
        set(day, "CO_FATT_RANGE_DA", "1");
        set(day, "CO_FATT_RANGE_A", "2");
        // Every pass first puts a valid rate and amount back, so the box under test is the only
        // wrong one. It is set to "0" at the end, so a box such as CO_ESENTI does not spoil the
        // cases after it.
        for (const Case& c : cases) {
            set(day, "CO_FATT_IVA1", "22");
            set(day, "CO_FATT_IMPORTO1", "100");
            set(day, c.box, c.typed);
            // Without this, a confirm that shows nothing could pass on a message left over from
            // the case before.
            Messages::clear();
            click(day, "confirmButton");
            EXPECT_TRUE(day->isVisible()) << c.typed;
            EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
            // The refused text stays in the box exactly as typed, so the operator can correct it;
            // it is neither rounded nor emptied.
            EXPECT_EQ(part<QLineEdit>(day, c.box)->text(), L(c.typed));
            set(day, c.box, "0");
        }
        // A comma is a decimal mark: the day's total reads it, and the day keeps it.
        set(day, "CO_FATT_IVA1", "22,5");
        set(day, "CO_FATT_IMPORTO1", "100,50");
        set(day, "CO_NON_IMPON", "0,5");
        // 100.50 + 0.50 = 101.00. The rate of 22.5 is not added, and the boxes left at "0" count
        // for nothing.
        EXPECT_EQ(part<QLabel>(day, "CO_TOTALE")->text(), L("101.00"));
        whenModal<TakingsTotalsDialog>([](TakingsTotalsDialog* t) {
            set(t, "edConto", "01");
            click(t, "confirmButton");
        });
        whenModal<DailyTakingsDayForm>([](DailyTakingsDayForm* next) { click(next, "cancelButton"); });
        click(day, "confirmButton");
    });
    form.newDays();
    const auto days = tdb->query(L("select * from FCORRISP"));
    // Only the confirmed day is stored; the next one, cancelled when it was proposed, leaves no
    // row.
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].decimal(L("CO_FATT_IVA1")).toString(2), L("22.50"));
    EXPECT_EQ(days[0].decimal(L("CO_FATT_IMPORTO1")).toString(2), L("100.50"));
    EXPECT_EQ(days[0].decimal(L("CO_NON_IMPON")).toString(2), L("0.50"));
    EXPECT_EQ(days[0].decimal(L("CO_TOTALE")).toString(2), L("101.00"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
