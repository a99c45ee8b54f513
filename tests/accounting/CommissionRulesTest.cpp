// Agents' commission rules: numbering, the editor's checks, deleting one or all rules with
// their excluded customers.

#include "accounting/CommissionRules.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Checks the rules that set an agent's commission, from a new rule's number and dates to the
// deletion of one rule or of all. NewRule proposes the values, CheckRule judges them together with
// the criteria ticked, and SaveRule stores them as an insert or a change. RulesDelete builds on
// this fixture with three stored rules and their excluded customers, to show that a deletion takes
// both tables along, joins a transaction already open and leaves everything in place when it
// fails.
class RuleEditor : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('AG1', 'MARIO AGENTE')"));
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'AG1', '11')"));
        // C1 and C2 are the known customers; the tests use C9 as a code that does not exist.
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C2', 'BIANCHI SPA')"));
    }
    // The array starts all false, so a criterion not listed is unticked, and ticks({}) leaves
    // CheckRule with the amounts and dates alone.
    static std::array<bool, RuleCriterionCount> ticks(std::initializer_list<RuleCriterion> on) {
        std::array<bool, RuleCriterionCount> t{};
        for (RuleCriterion c : on)
            t[static_cast<int>(c)] = true;
        return t;
    }
    int count(const char* sql) { return int(tdb->query(L(sql)).size()); }
};

TEST_F(RuleEditor, NewRulesNumberFromTheHighestOfTheAgentWithTheirStartingValues) {
    CommissionRule r = NewRule(*dm, L("AG1"));
    EXPECT_EQ(r.prog, 1);
    EXPECT_EQ(r.ini, QDate(2026, 3, 10));
    EXPECT_EQ(r.fin, QDate(4999, 12, 31));
    r.perc = Decimal::fromString(L("5"));
    // The last argument tells an insert (true) from a change (false). The second save keeps number
    // 1 and overwrites that row, so a single row is found below.
    ASSERT_EQ(SaveRule(*dm, r, true), QString());
    // A change to rule 1 does not disturb the numbering.
    r.perc = Decimal::fromString(L("6"));
    r[RuleCriterion::Zona] = L("NORD");
    ASSERT_EQ(SaveRule(*dm, r, false), QString());
    EXPECT_EQ(NextRuleNumber(*dm, L("AG1")), 2);
    const auto back = ReadRule(*dm, L("AG1"), 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->perc, Decimal::fromString(L("6")));
    EXPECT_EQ(back->perc.toString(2), L("6.00"));
    EXPECT_EQ((*back)[RuleCriterion::Zona], L("NORD"));
    const auto row = tdb->query(L("select RP_VALUTA, AG_OPINS, RP_SOCIE, RP_COD_CLIFOR from FREGPROVV"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].text(L("RP_VALUTA")).trimmed(), L("EU"));
    EXPECT_EQ(row[0].text(L("AG_OPINS")).trimmed(), L("USER"));
    EXPECT_EQ(row[0].integer(L("RP_SOCIE")), 1);
    // A criterion left empty is stored as NULL, not as an empty code.
    EXPECT_TRUE(row[0].isNull(L("RP_COD_CLIFOR")));
}

TEST_F(RuleEditor, ChecksKeepTheLastFailureAndAcceptOneOfPercentageOrAmount) {
    CommissionRule r = NewRule(*dm, L("AG1"));
    struct Case {
        const char* perc;
        const char* imp;
        bool ok;
        const char* message;
    };
    // Exactly one of percentage and amount must differ from 0: neither and both are refused with
    // their own messages.
    const Case cases[] = {
        {"0", "0", false, " Valorizzare la % Provv. o l'importo Provv. "},
        {"5", "10", false, " Valorizzare o solo la % Provv. o solo l'importo Provv. "},
        {"5", "0", true, ""},
        {"0", "10", true, ""},
    };
    for (const Case& c : cases) {
        r.perc = Decimal::fromString(L(c.perc));
        r.imp = Decimal::fromString(L(c.imp));
        const RuleCheck check = CheckRule(*dm, r, ticks({}));
        EXPECT_EQ(check.ok, c.ok) << c.perc << " " << c.imp;
        EXPECT_EQ(check.message, L(c.message));
    }
    // Same-day validity is fine; a start after the end is flagged apart from the kept message.
    r.perc = Decimal::fromString(L("5"));
    // The loop ended with 0 and 10; going back to 5 and 0 keeps the amounts valid, so that the
    // dates are the one thing judged next.
    r.imp = Decimal(0);
    r.fin = r.ini;
    EXPECT_TRUE(CheckRule(*dm, r, ticks({})).ok);
    r.fin = r.ini.addDays(-1);
    RuleCheck reversed = CheckRule(*dm, r, ticks({}));
    EXPECT_FALSE(reversed.ok);
    EXPECT_TRUE(reversed.datesReversed);
    EXPECT_EQ(reversed.field, RuleField::DataInizio);
    r.fin = r.ini;

    // Ticked criteria: empty ones are "Richiesto", unknown ones "non esistente"; the customer
    // comes after the article side, so it wins.
    r[RuleCriterion::Zona] = L("NOWHERE");
    // All three ticked criteria fail here: the zone is unknown, customer and article are empty.
    // The zone's message is the one kept, so it is checked last; once the zone is valid, the
    // customer's message shows instead of the article's.
    RuleCheck zone =
        CheckRule(*dm, r, ticks({RuleCriterion::Zona, RuleCriterion::Cliente, RuleCriterion::Articolo}));
    EXPECT_FALSE(zone.ok);
    EXPECT_EQ(zone.message, L("Zona Cliente non esistente "));
    EXPECT_EQ(zone.criterion, RuleCriterion::Zona);
    r[RuleCriterion::Zona] = L("NORD");
    RuleCheck customer =
        CheckRule(*dm, r, ticks({RuleCriterion::Zona, RuleCriterion::Cliente, RuleCriterion::Articolo}));
    EXPECT_EQ(customer.message, L("Codice Cliente Richiesto"));
    r[RuleCriterion::Cliente] = L("C9");
    EXPECT_EQ(CheckRule(*dm, r, ticks({RuleCriterion::Cliente})).message, L("Codice Cliente non esistente "));
    r[RuleCriterion::Cliente] = L("C1");
    EXPECT_TRUE(CheckRule(*dm, r, ticks({RuleCriterion::Zona, RuleCriterion::Cliente})).ok);
    EXPECT_EQ(RuleCriterionDescription(*dm, RuleCriterion::Cliente, L("C1")), L("ROSSI SRL"));
    EXPECT_EQ(RuleCriterionDescription(*dm, RuleCriterion::Zona, L("NORD")), L("NORD"));
    EXPECT_EQ(CheckRule(*dm, r, ticks({RuleCriterion::Classe})).message, L("Classe Prodotto Richiesto"));
}

class RulesDelete : public RuleEditor {
protected:
    void SetUp() override {
        RuleEditor::SetUp();
        // NewRule counts from the stored rules, so each must be saved before the next is asked
        // for; this gives numbers 1, 2 and 3.
        for (int i = 0; i < 3; ++i) {
            CommissionRule r = NewRule(*dm, L("AG1"));
            r.perc = Decimal::fromString(L("3"));
            ASSERT_EQ(SaveRule(*dm, r, true), QString());
        }
        ASSERT_EQ(AddExcludedCustomer(*dm, L("AG1"), 2, L("C1")), QString());
        ASSERT_EQ(AddExcludedCustomer(*dm, L("AG1"), 2, L("C2")), QString());
        ASSERT_EQ(AddExcludedCustomer(*dm, L("AG1"), 3, L("C1")), QString());
    }
};

TEST_F(RulesDelete, OneRuleGoesWithItsExcludedCustomersAndItsNumberStartsClean) {
    const auto excluded = ExcludedCustomers(*dm, L("AG1"), 2);
    ASSERT_EQ(excluded.size(), 2u);
    // C2 comes second although BIANCHI sorts before ROSSI, so the list does not follow the names.
    EXPECT_EQ(excluded[1].name, L("BIANCHI SPA"));
    ASSERT_EQ(DeleteRule(*dm, L("AG1"), 2), QString());
    EXPECT_EQ(count("select 1 from FREGPROVV"), 2);
    EXPECT_EQ(count("select 1 from FNOCLIXREG where RP_PROG = 2"), 0);
    EXPECT_EQ(count("select 1 from FNOCLIXREG where RP_PROG = 3"), 1);
    // A transaction the caller holds is neither rolled back nor ended by the delete.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(dm->ExecSql(L("t"), L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C3', 'X')")),
              QString());
    // The delete runs inside the caller's transaction: C3, inserted before it, must still be
    // pending afterwards and be stored by the caller's commit.
    ASSERT_EQ(DeleteRule(*dm, L("AG1"), 3), QString());
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(count("select 1 from FANAC where C_CLIFOR = 'C3'"), 1);
    EXPECT_EQ(count("select 1 from FNOCLIXREG"), 0);
    // Rule 1 is left, so number 2 is given out again. Excluded customers left behind by the old
    // rule 2 would otherwise attach to the new one.
    EXPECT_EQ(NextRuleNumber(*dm, L("AG1")), 2);
}

TEST_F(RulesDelete, AllRulesOfTheAgentGoTogetherOrNotAtAll) {
    // A second attachment locks rule 3: nothing of the agent may go.
    auto other = tdb->attach();
    auto tx = other->begin();
    // The uncommitted change holds rule 3, so the delete from the main connection fails on it.
    other->execute(*tx, L("update FREGPROVV set RP_PERC_PROVV = 4 where RP_PROG = 3"));
    const QString refused = DeleteAllRules(*dm, L("AG1"));
    EXPECT_TRUE(refused.startsWith(L("Errore in cancellazione regole per Agente"))) << refused.toStdString();
    // The lock must go before the second attempt. The counts that follow show rules 1 and 2 still
    // there, though nothing was locking them.
    tx->rollback();
    EXPECT_EQ(count("select 1 from FREGPROVV"), 3);
    EXPECT_EQ(count("select 1 from FNOCLIXREG"), 3);
    ASSERT_EQ(DeleteAllRules(*dm, L("AG1")), QString());
    EXPECT_EQ(count("select 1 from FREGPROVV"), 0);
    EXPECT_EQ(count("select 1 from FNOCLIXREG"), 0);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
