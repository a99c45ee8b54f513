// Commission rules and commission payments through their forms, on a database made as the
// program makes one.

#include "accounting/forms/CommissionPaymentForm.h"
#include "accounting/forms/CommissionRuleEditor.h"
#include "accounting/forms/CommissionRulesForm.h"
#include "accounting/forms/WebUserCommissionsForm.h"

#include "app/data/CurrencyService.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// setText emits textChanged but neither textEdited nor editingFinished, so only what the form
// hangs on textChanged runs here. A failed ASSERT leaves this helper alone; the test that called
// it goes on.
void set(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr);
    e->setText(L(text));
}

// QPushButton::click does nothing on a disabled button. A check of Messages::lastText after such a
// click would read whatever message came before it.
void click(QWidget* form, const char* name) {
    auto* b = part<QPushButton>(form, name);
    ASSERT_NE(b, nullptr);
    b->click();
}

class CommissionForms : public DataModuleTest {
protected:
    // The base SetUp comes first because the inserts below need tdb. The clock is fixed down to
    // the millisecond, 08:30:01.002 on 4 May 2026, since the payment test compares a protocol
    // number built from it.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 5, 4), QTime(8, 30, 1, 2)));
        CompanyCurrency().ValutaDitta = L("EU");
        // The firm's bank account and cash box, as a new installation starts with.
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('BANCA', '01', 'BANCA "
                    "PRINCIPALE')"));
        tdb->exec(L("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values ('CASSA', '01', 'CASSA "
                    "CONTANTI')"));
        // The agent is spread over two tables joined by the code AG1: the name is in FANAF and the
        // personnel row in FCTAN. The form is expected to open on this agent.
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('AG1', 'Mario Agente')"));
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'AG1', '11')"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
    }
    // CompanyCurrency() hands out one shared object, so it is put back to its default values here;
    // otherwise "EU" would carry over into later tests of the same process.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    int count(const char* sql) { return int(tdb->query(L(sql)).size()); }
};

// newRules opens one editor after another, so the three handlers are registered beforehand and
// used in that order. The first two each save a rule and the third cancels, which ends the entry.
TEST_F(CommissionForms, RulesAreCreatedUntilCancelledShownByTheirCriteriaAndDeleted) {
    CommissionRulesForm form;
    ASSERT_TRUE(form.reload());
    EXPECT_EQ(form.currentAgent(), L("AG1"));
    // 0 stands for "no rule", which is why the rule numbers start from 1.
    EXPECT_EQ(form.currentRule(), 0);
    form.deleteRule(); // nothing to delete: no question asked
    whenModal<CommissionRuleEditor>([](CommissionRuleEditor* e) {
        EXPECT_EQ(part<QLabel>(e, "agentLabel")->text(), L("MARIO AGENTE"));
        EXPECT_EQ(part<QLabel>(e, "ruleLabel")->text(), L("1"));
        click(e, "confirmButton");
        // A refused confirm keeps the editor open, so one handler can go through several refusals
        // before the confirm that saves.
        EXPECT_EQ(Messages::lastText(), L(" Valorizzare la % Provv. o l'importo Provv. "));
        // A customer code empties and locks the customer's other criteria.
        part<QCheckBox>(e, "check_RP_ZONA")->setChecked(true);
        set(e, "edit_RP_ZONA", "NORD");
        // The zone is ticked and filled first, so that ticking the customer has something to
        // clear. The checks after it look at all three effects: unticked, disabled, text emptied.
        part<QCheckBox>(e, "check_RP_COD_CLIFOR")->setChecked(true);
        EXPECT_FALSE(part<QCheckBox>(e, "check_RP_ZONA")->isChecked());
        EXPECT_FALSE(part<QCheckBox>(e, "check_RP_ZONA")->isEnabled());
        EXPECT_TRUE(part<QLineEdit>(e, "edit_RP_ZONA")->text().isEmpty());
        set(e, "percEdit", "5");
        // The percentage now satisfies the earlier check, so the confirm gets as far as the ticked
        // customer criterion, which still has no code.
        click(e, "confirmButton");
        EXPECT_EQ(Messages::lastText(), L("Codice Cliente Richiesto"));
        set(e, "edit_RP_COD_CLIFOR", "C1");
        click(e, "confirmButton");
    });
    whenModal<CommissionRuleEditor>([](CommissionRuleEditor* e) {
        // The first rule is already stored, so the second editor proposes the next number, 2.
        EXPECT_EQ(part<QLabel>(e, "ruleLabel")->text(), L("2"));
        // An amount is taken as typed (with the Italian comma) or refused, never made 0.
        set(e, "amountEdit", "10 euro");
        click(e, "confirmButton");
        EXPECT_EQ(Messages::lastText(), L("Provvigione Importo: \"10 euro\" non è un numero"));
        set(e, "amountEdit", "10,5");
        click(e, "confirmButton");
    });
    whenModal<CommissionRuleEditor>([](CommissionRuleEditor* e) { click(e, "cancelButton"); });
    // The call returns only when the cancelled third editor has closed, so the counts below see
    // the finished entry: two rows, and none for the cancelled rule.
    form.newRules();
    EXPECT_EQ(count("select 1 from FREGPROVV where RP_COD_AGENTE = 'AG1'"), 2);
    // "10,5" typed with a comma is stored as the number 10.5.
    EXPECT_EQ(count("select 1 from FREGPROVV where RP_PROG = 2 and RP_IMP_PROVV = 10.5"), 1);
    // The zone that was emptied by the customer's tick is stored as null, not as an empty text.
    EXPECT_EQ(count("select 1 from FREGPROVV where RP_PROG = 1 and RP_COD_CLIFOR = 'C1' and RP_ZONA is null"),
              1);
    EXPECT_EQ(form.currentRule(), 2);

    // Rule 1 shows only the customer among its criteria.
    form.reload(L("AG1"), 1);
    // Criteria columns that the current rule leaves empty are hidden, so these checks depend on
    // rule 1 having been made current by the reload just above.
    auto* criteria = part<DataGrid>(&form, "criteriaGrid");
    const auto* model = criteria->model();
    EXPECT_FALSE(criteria->view()->isColumnHidden(model->columnIndex(L("RP_COD_CLIFOR"))));
    EXPECT_FALSE(criteria->view()->isColumnHidden(model->columnIndex(L("CUSTOMER_NAME"))));
    EXPECT_TRUE(criteria->view()->isColumnHidden(model->columnIndex(L("RP_ZONA"))));
    EXPECT_EQ(criteria->currentValue(L("CUSTOMER_NAME")).toString().trimmed(), L("ROSSI SRL"));

    // Changing rule 1: the editor ticks what the rule holds.
    whenModal<CommissionRuleEditor>([](CommissionRuleEditor* e) {
        EXPECT_TRUE(part<QCheckBox>(e, "check_RP_COD_CLIFOR")->isChecked());
        EXPECT_EQ(part<QLabel>(e, "desc_RP_COD_CLIFOR")->text(), L("ROSSI SRL"));
        set(e, "percEdit", "7");
        click(e, "confirmButton");
    });
    // This works on the current rule, still number 1. The new percentage replaces the old 5 in the
    // same row, which is looked up by RP_PROG = 1.
    form.modifyRule();
    EXPECT_EQ(count("select 1 from FREGPROVV where RP_PROG = 1 and RP_PERC_PROVV = 7"), 1);

    // The answer has to be set before the call, because the question is asked inside it. After No
    // both rules are still there; after Yes deleteAllRules removes the two together.
    Messages::setNextAnswer(Messages::Answer::No);
    form.deleteRule();
    EXPECT_EQ(count("select 1 from FREGPROVV"), 2);
    Messages::setNextAnswer(Messages::Answer::Yes);
    form.deleteAllRules();
    EXPECT_EQ(count("select 1 from FREGPROVV"), 0);
}

// A web user is owed 100. One payment of 60 is entered with its first note, which leaves 40 and
// also stops the payment from being changed or deleted afterwards.
TEST_F(CommissionForms, APaymentToTheFirstNoteIsLockedAndShrinksTheResidue) {
    tdb->exec(L("insert into UM_UTENTI (ID, US_RUOLI, US_PERSONA_FISICA, US_COGNOME, US_NOME, US_COD_CONTAB) "
                "values (7, 128, 'S', 'Gialli', 'Eva', 'F007')"));
    // The amount owed is tied to the user by the ID 7 and gives the "Tot.Residuo: 100.00" of the
    // caption.
    tdb->exec(L("insert into UM_PMATU_VIEW (ID, PM_TOT_DA_PAGARE) values (7, 100)"));
    tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, N_RATE, TRAMITE_BANCA, RIMESSA_DIRETTA, "
                "CN_PAGAMENTO) values ('RD', 'RIMESSA DIRETTA', 1, 'N', 'S', 1)"));
    WebUserCommissionsForm form;
    form.reload();
    whenModal<CommissionPaymentForm>([](CommissionPaymentForm* f) {
        EXPECT_EQ(part<QLabel>(f, "captionLine")->text(), L("GIALLI EVA  ||  Tot.Residuo: 100.00"));
        set(f, "amountEdit", "100.01");
        click(f, "confirmButton");
        // 100.01 is one cent over the residue of 100.00, the smallest amount that must be refused.
        // The form stays open for the 60 that follows.
        EXPECT_EQ(Messages::lastText(), L("Importo maggiore del residuo da pagare !"));
        set(f, "amountEdit", "60");
        // With this box ticked the payment is also written to the bank first note, and the
        // reference, sub-account, payment term and totals below belong to that entry.
        part<QCheckBox>(f, "firstNoteCheck")->setChecked(true);
        set(f, "nrifEdit", "FT 3");
        set(f, "subAccountEdit", "01");
        set(f, "paymentEdit", "RD");
        set(f, "documentTotalEdit", "73.20");
        set(f, "toPayEdit", "60");
        click(f, "confirmButton");
    });
    form.newPayment();
    const auto bank = tdb->query(L("select * from FPNBA"));
    ASSERT_EQ(bank.size(), 1u);
    // The number is the fixed clock written as day, month, year, hour, minute, second and
    // milliseconds: 04 05 26 08 30 01 002.
    EXPECT_EQ(bank[0].text(L("N_PROTOCOLLO")).trimmed(), L("040526083001002"));
    EXPECT_EQ(bank[0].text(L("T_INSERIMENTO")), L("P"));
    auto* grid = part<DataGrid>(&form, "commissionsGrid");
    ASSERT_NE(grid->currentRecord(), nullptr);
    // 100 less the 60 paid leaves 40.00; the document total of 73.20 does not enter into it.
    EXPECT_EQ(grid->currentRecord()->decimal(L("TOT_RESIDUO")).toString(2), L("40.00"));
    EXPECT_EQ(part<DataGrid>(&form, "paymentsGrid")->model()->rowCount(), 1);

    // The payment has a first-note row, so it can be neither deleted nor changed. Both calls end
    // in a message, and the single row in UM_PMATU_PAGA must still be there at the end.
    form.deletePayment();
    EXPECT_EQ(Messages::lastText(),
              L("Esiste la scadenza o il movimento di prima nota\r\nCancellazione non possibile !!"));
    form.modifyPayment();
    EXPECT_EQ(Messages::lastText(),
              L("Esiste la scadenza o il movimento di prima nota\r\nModifica non possibile !!"));
    EXPECT_EQ(count("select 1 from UM_PMATU_PAGA"), 1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
