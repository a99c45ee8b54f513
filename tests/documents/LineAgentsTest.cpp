/*
 * Checks the commission agents of a document line, from the rules stored in the database to the
 * commission kept on the line. One test works on a single agent in memory; the others share a
 * fixture that seeds a customer and an article and offers helpers to add agents and rules. The
 * search tests load the keys of customer and article and pass them with a day to the rule search.
 * The editor tests open a line, show it, load the article, recompute and confirm. Settings and
 * company currency are global, so the fixture resets them around each test.
 */
#include "documents/LineAgents.h"

#include "app/data/CurrencyService.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentLine.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The migration that brings the commission rules and the wide line amounts.
const QString RulesMigration = QStringLiteral("0020_line_amount_decimals_and_commission_rules.sql");
// The one that puts the wide amounts in place of the narrow ones.
const QString WideAmountsMigration = QStringLiteral("0027_line_amounts_six_decimals_in_place.sql");

using quarvo::test::D;

// The kind follows from the agent's numbers: no agent gives N, a percentage gives P, and an amount
// without percentage gives I.
TEST(LineAgentRules, KindAndCommission) {
    // On a base of 200.00, 5 percent gives 10, while a fixed amount of 7 stays 7 whatever the
    // base. In the last row the agent number is 0, so percentage and amount are ignored and the
    // commission is 0.
    struct Case {
        int number;
        const char* percent;
        const char* amount;
        const char* kind;
        const char* commissionOn200;
    } cases[] = {
        {7, "5", "0", "P", "10"},
        {7, "0", "7", "I", "7"},
        {7, "5", "7", "P", "10"}, // percent typed: the amount is the last commission, recomputed
        {0, "5", "7", "N", "0"},
    };
    for (const auto& c : cases) {
        // Kind and managed flag start out empty, so the two checks that follow prove that the rule
        // fills them in.
        LineAgent a{c.number, D(c.percent), D(c.amount), QString(), QString()};
        ApplyAgentKindRule(a);
        EXPECT_EQ(a.kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(a.managed, c.number ? QStringLiteral("A") : QStringLiteral("N"));
        EXPECT_EQ(AgentCommission(a, D("200.00")), D(c.commissionOn200)) << c.kind;
    }
}

// Fixture with customer C1, article ART1 and VAT code 22 in place. Agents and rules are left to
// each test, so a search finds what that test has added.
class LineAgentsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        // The base class must run first, as the inserts below need its database.
        DataModuleTest::SetUp();
        // A reference to the global values: the whole object is replaced first, so nothing set by
        // an earlier test survives.
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = QStringLiteral("EU");
        c.CurrencyInitialised = true;
        InitGlobalSettings(Settings());
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SPA')"));
        // The customer's classification row, of kind CL. Its zone NORD is what the zone criterion
        // of a rule is compared with.
        tdb->exec(QStringLiteral(
            "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_CAUSALE, CTAN_ZONA) values "
            "(1, 'C1', 'CL', 'NORD')"));
        // The price of 100 and VAT code 22 feed the editor tests: a quantity of 2 makes a line
        // amount of 200.
        tdb->exec(QStringLiteral(
            "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) "
            "values ('ART1', 'VITE', 'C', 'PZ', '22', 100)"));
        tdb->exec(QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                                 "('22', 'AL', 22, 'IVA 22%')"));
    }
    void TearDown() override {
        // The editor tests switch SwAgenti on in the global settings, so these are reset here for
        // whatever test runs next.
        InitGlobalSettings(Settings());
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }
    // An agent takes two rows: the name in FANAF and the number in FCTAN, joined by the code. The
    // default "11" marks an agent; "10" stores a plain supplier, which the search must pass over.
    void agent(int number, const char* code, const char* personal = "11") {
        tdb->exec(QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values (?, ?)"),
                  {QString::fromLatin1(code), QStringLiteral("AGENTE ") + QString::fromLatin1(code)});
        tdb->exec(QStringLiteral(
                      "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_CAUSALE, CTAN_TP_PERSONAL) "
                      "values (?, ?, 'FO', ?)"),
                  {number, QString::fromLatin1(code), QString::fromLatin1(personal)});
    }
    // The defaults describe a rule without criteria, valid through 2026, with neither percentage
    // nor amount. Tests name just the fields they change, and designated initializers must follow
    // the order of declaration, so reordering these fields would break the callers.
    struct Rule {
        const char* agent;
        int prog;
        const char* percent = "0";
        const char* amount = "0";
        const char* zone = nullptr;
        const char* article = nullptr;
        QDate from{2026, 1, 1};
        QDate to{2026, 12, 31};
    };
    void rule(const Rule& r) {
        // A null pointer becomes an invalid QVariant and so NULL in the database, which is how a
        // rule leaves a criterion unset.
        auto text = [](const char* v) { return v ? QVariant(QString::fromLatin1(v)) : QVariant(); };
        // RP_RETE is written as two blanks, not NULL. These rules still match a customer without a
        // sales channel, so blanks count as unset too.
        tdb->exec(QStringLiteral(
                      "insert into FREGPROVV (RP_COD_AGENTE, RP_PROG, RP_PERC_PROVV, RP_IMP_PROVV, RP_ZONA, "
                      "RP_CODICE_ART, RP_RETE, RP_DATA_INI_VAL, RP_DATA_FIN_VAL) values (?, ?, ?, ?, ?, ?, "
                      "'  ', ?, ?)"),
                  {QString::fromLatin1(r.agent), r.prog, QVariant::fromValue(D(r.percent)),
                   QVariant::fromValue(D(r.amount)), text(r.zone), text(r.article), r.from, r.to});
    }
    // Runs the two steps a line needs, keys first and then the search, for C1 and ART1. The
    // default day, 30 June 2026, is the one the validity dates of the rules below are set around.
    CommissionRuleAgents find(const QDate& day = QDate(2026, 6, 30)) {
        CommissionRuleAgents found;
        FindRegProvvAgents(*dm, LoadRegProvvKeys(*dm, QStringLiteral("C1"), QStringLiteral("ART1")), day,
                           found);
        return found;
    }
    // Keeps the order of the agents found, so a test can check that order or sort the numbers
    // first.
    std::vector<int> numbers(const CommissionRuleAgents& f) {
        std::vector<int> n;
        for (const auto& a : f.agents)
            n.push_back(a.number);
        return n;
    }
};

// Zone and article type come from the rows seeded in the fixture. The customer's row names no
// sales channel, so that key must be empty.
TEST_F(LineAgentsTest, KeysComeFromTheCustomerAndTheArticle) {
    const CommissionRuleKeys k = LoadRegProvvKeys(*dm, QStringLiteral("C1"), QStringLiteral("ART1"));
    EXPECT_EQ(k.zone.trimmed(), QStringLiteral("NORD"));
    EXPECT_EQ(k.articleType.trimmed(), QStringLiteral("C"));
    EXPECT_TRUE(k.salesChannel.isEmpty());
}

// Gives each agent its own reason to match or fail, so that a wrong agent in the result points to
// the condition that broke.
TEST_F(LineAgentsTest, RulesMatchCriteriaValidityAndExclusions) {
    agent(10, "AG1");
    agent(20, "AG2");
    agent(30, "AG3", "10"); // a supplier, not an agent
    agent(40, "AG4");
    agent(50, "AG5");
    rule({.agent = "AG1", .prog = 1, .percent = "5"});                // every line
    rule({.agent = "AG2", .prog = 1, .percent = "3", .zone = "SUD"}); // other zone
    // The first rule of AG2 fails on the zone. This one fits both zone and article, so a failed
    // rule must not rule out the agent's later ones.
    rule({.agent = "AG2", .prog = 2, .amount = "7", .zone = "NORD", .article = "ART1"});
    rule({.agent = "AG3", .prog = 1, .percent = "9"});
    rule({.agent = "AG4", .prog = 1, .percent = "2", .from = QDate(2026, 7, 1)}); // starts tomorrow
    rule({.agent = "AG5", .prog = 1, .percent = "1", .to = QDate(2026, 6, 30)});  // ends today
    rule({.agent = "AG5", .prog = 2, .percent = "4"});
    // The exclusion names agent, rule number and customer, so it removes rule 1 of AG5 for C1 and
    // leaves rule 2, whose 4 percent is expected below.
    tdb->exec(QStringLiteral(
        "insert into FNOCLIXREG (RP_COD_AGENTE, RP_PROG, RP_C_CLIFOR) values ('AG5', 1, 'C1')"));

    CommissionRuleAgents f = find();
    std::vector<int> got = numbers(f);
    // This test is about which agents are found, so the numbers are sorted; their order is checked
    // in CommissionMatching.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{10, 20, 50}));
    EXPECT_FALSE(f.moreThanThree);
    for (const auto& a : f.agents) {
        EXPECT_EQ(a.managed, QStringLiteral("A"));
        if (a.number == 20) {
            EXPECT_EQ(a.kind, QStringLiteral("I"));
            EXPECT_EQ(a.amount, D("7"));
        }
        if (a.number == 50) {
            EXPECT_EQ(a.percent, D("4")); // rule 1 excludes the customer
        }
    }
    // The day after the default end of validity, when none of the rules applies any more.
    EXPECT_EQ(numbers(find(QDate(2027, 1, 1))), std::vector<int>{});
}

// Twelve agents have a matching rule, so the search must stop at ten and still report that there
// were more than three.
TEST_F(LineAgentsTest, AtMostTenAgentsAndTheMoreThanThreeFlag) {
    for (int i = 1; i <= 12; ++i) {
        // The rule and agent helpers take plain pointers into this array, so it has to stay alive
        // until both calls are done.
        const QByteArray code = "A" + QByteArray::number(i);
        agent(100 + i, code.constData());
        rule({.agent = code.constData(), .prog = 1, .percent = "1"});
    }
    const CommissionRuleAgents f = find();
    EXPECT_EQ(f.agents.size(), 10u);
    EXPECT_TRUE(f.moreThanThree);
}

// Follows one agent through a new line, a second load of the same article, and a stored line
// opened again for editing.
TEST_F(LineAgentsTest, EditorAssignsAgentsAndRecomputesTheirCommission) {
    // Agents are turned on in two places, here in the settings and below with Gest_age in the
    // document type; agentsActive confirms the outcome once the line is shown.
    Settings().SwAgenti = true;
    agent(10, "AG1");
    rule({.agent = "AG1", .prog = 1, .percent = "5"});
    records::TFTIPDOCRecord type;
    type.CF = QStringLiteral("C");
    type.IVA = QStringLiteral("S");
    type.PREZZI = QStringLiteral("S");
    type.CQ = QStringLiteral("N");
    type.Gest_age = QStringLiteral("S");
    Clock::setFixed(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));

    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine,
                        LineHead{type, QStringLiteral("FAT"), QStringLiteral("C1"), QDate(2026, 6, 30)},
                        DocumentLine{}));
    e.Show();
    ASSERT_TRUE(e.agentsActive());
    // Loading the article brings in the agent whose rule matches and puts it in the first slot,
    // together with its name.
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    EXPECT_EQ(e.line.Agenti[0].number, 10);
    EXPECT_EQ(e.agentNames[0], QStringLiteral("AGENTE AG1"));
    // The texts hold what the user typed; Recompute turns them into values. Here 2 x 100 gives
    // 200, and 5 percent of that is the commission of 10.00.
    e.texts.qty = QStringLiteral("2");
    ASSERT_TRUE(e.Recompute());
    EXPECT_EQ(e.Commission(0), D("10.00"));
    ASSERT_TRUE(e.Confirm()) << Messages::lastText().toStdString();
    // Confirm must leave the computed commission in the line's own agent, along with kind P and
    // managed flag A.
    EXPECT_EQ(e.line.Agenti[0], (LineAgent{10, D("5"), D("10"), QStringLiteral("P"), QStringLiteral("A")}));

    // Loading the same article again leaves the agents alone.
    e.ClearAgent(0);
    // The slot was emptied just before, so a second rule search would bring agent 10 back. Finding
    // 0 proves that the user's change is kept.
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    EXPECT_EQ(e.line.Agenti[0].number, 0);

    // Reopened with its stored commission, the agent follows a change of quantity.
    DocumentLine confirmed;
    // Built by hand as a consistent stored line: 2 x 100 is 200, and 5 percent of it is the stored
    // commission of 10.
    confirmed.CodArt = QStringLiteral("ART1");
    confirmed.DescArt = QStringLiteral("VITE");
    confirmed.UnMisura = QStringLiteral("PZ");
    confirmed.Qta = D("2");
    confirmed.ListNetto = D("100");
    confirmed.Importo = D("200");
    confirmed.CodIva = QStringLiteral("22");
    confirmed.Iva = D("22");
    confirmed.Agenti[0] = LineAgent{10, D("5"), D("10"), QStringLiteral("P"), QStringLiteral("A")};
    DocumentLineEditor r(*dm);
    ASSERT_TRUE(r.Begin(DocumentLineEditor::Entry::EditLine,
                        LineHead{type, QStringLiteral("FAT"), QStringLiteral("C1"), QDate(2026, 6, 30)},
                        confirmed));
    r.Show();
    // Percentage and amount are both filled in, and the percentage must win: 3 x 100 x 5 percent
    // is 15. Taking the stored 10 for a fixed amount would leave it unchanged.
    r.texts.qty = QStringLiteral("3");
    ASSERT_TRUE(r.Recompute());
    EXPECT_EQ(r.Commission(0), D("15"));
    ASSERT_TRUE(r.Confirm());
    EXPECT_EQ(r.line.Agenti[0].amount, D("15"));
}

// No rule is stored here, so loading the article assigns no agent and the second slot is filled by
// hand. Slots count from 0 in the code and from 1 in the messages, hence "agente2" for slot 1.
TEST_F(LineAgentsTest, PercentAndAmountAreExclusiveAndAnEmptyAgentBlocks) {
    Settings().SwAgenti = true;
    agent(10, "AG1");
    records::TFTIPDOCRecord type;
    type.CF = QStringLiteral("C");
    type.IVA = QStringLiteral("N");
    type.PREZZI = QStringLiteral("S");
    type.CQ = QStringLiteral("N");
    type.Gest_age = QStringLiteral("S");
    DocumentLineEditor e(*dm);
    ASSERT_TRUE(e.Begin(DocumentLineEditor::Entry::NewLine,
                        LineHead{type, QStringLiteral("FAT"), QStringLiteral("C1"), QDate(2026, 6, 30)},
                        DocumentLine{}));
    e.Show();
    ASSERT_TRUE(e.LoadArticle(QStringLiteral("ART1")));
    e.texts.qty = QStringLiteral("1");
    e.SetAgent(1, 10, QStringLiteral("AGENTE AG1"));
    // An agent with neither percentage nor amount must stop the confirmation.
    EXPECT_FALSE(e.Confirm());
    EXPECT_EQ(Messages::lastText(), QStringLiteral(" Informazioni provvigione agente2 mancanti"));

    // Stands for leaving the amount field. A value in one field locks the other, and a zero frees
    // it again, which lets the percentage be typed next.
    ASSERT_TRUE(e.AgentAmountLeft(1, QStringLiteral("7")));
    EXPECT_FALSE(e.agentPercentEnabled(1));
    ASSERT_TRUE(e.AgentAmountLeft(1, QStringLiteral("0")));
    EXPECT_TRUE(e.agentPercentEnabled(1));
    ASSERT_TRUE(e.AgentPercentLeft(1, QStringLiteral("4")));
    EXPECT_FALSE(e.agentAmountEnabled(1));
    EXPECT_FALSE(e.AgentPercentLeft(1, QStringLiteral("x")));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Valore perc.provv. agente 2 non corretto"));
    // More decimals than the line keeps, or too large: refused naming the field, nothing taken.
    const struct {
        bool percent;
        const char* text;
        const char* message;
    } refused[] = {
        {true, "4.12345", "Perc.provv. agente 2: al massimo 4 decimali"},
        {true, "123456789012345", "Perc.provv. agente 2: numero troppo grande (massimo 99999999999999.9999)"},
        {false, "1,1234567", "Importo provv. agente 2: al massimo 6 decimali"},
        {false, "1234567890123",
         "Importo provv. agente 2: numero troppo grande (massimo 999999999999.999999)"},
    };
    for (const auto& r : refused) {
        const QString text = QString::fromLatin1(r.text);
        EXPECT_FALSE(r.percent ? e.AgentPercentLeft(1, text) : e.AgentAmountLeft(1, text)) << r.text;
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(r.message));
        // The 4 accepted earlier must survive each refusal, in both fields: a rejected text may
        // not leave a partial value behind.
        EXPECT_EQ(e.line.Agenti[1].percent, D("4")) << r.text;
        EXPECT_TRUE(e.line.Agenti[1].amount.isZero()) << r.text;
    }
    // Exactly four decimals is still within the limit, and the value equals the 4 already held.
    ASSERT_TRUE(e.AgentPercentLeft(1, QStringLiteral("4,0000")));
    e.texts.price = QStringLiteral("50");
    e.Recompute();
    ASSERT_TRUE(e.Confirm()) << Messages::lastText().toStdString();
    // 1 x 50 at 4 percent gives the commission of 2; the first slot stays out of it.
    EXPECT_EQ(e.line.Agenti[1], (LineAgent{10, D("4"), D("2"), QStringLiteral("P"), QStringLiteral("A")}));
}

// Takes the rule tables away and lets the migrations bring them back, then follows the wide amount
// columns through both steps.
TEST_F(LineAgentsTest, MigrationAddsTheRulesTables) {
    tdb->exec(QStringLiteral("drop table FNOCLIXREG"));
    tdb->exec(QStringLiteral("drop table FREGPROVV"));
    tdb->applyMigration(RulesMigration);
    // Adding and finding a rule through the usual helpers proves that the recreated tables have
    // the columns the search reads.
    agent(10, "AG1");
    rule({.agent = "AG1", .prog = 1, .percent = "5"});
    EXPECT_EQ(find().agents.size(), 1u);
    const auto wide = tdb->query(QStringLiteral("select count(*) as N from RDB$RELATION_FIELDS where "
                                                "RDB$FIELD_NAME = 'IMPORTO_W6' and RDB$RELATION_NAME in "
                                                "('FDETS', 'FDETS_PRT', 'FDORD', 'FDORD_PRT', 'ADORD', "
                                                "'FDPREVC', 'FDPREVC_PRT', 'ADPREVC', 'FDPROPA', "
                                                "'ADPROPA', 'FDETT', 'FDOCAP')"));
    // One wide column in each of the twelve tables listed; a smaller count means that the
    // migration missed one.
    EXPECT_EQ(wide[0].integer(QStringLiteral("N")), 12);

    tdb->applyMigration(WideAmountsMigration);
    // In LIKE an underscore matches any character, so it is escaped to find names that really end
    // in _W6. None may remain once the wide amounts have taken the place of the narrow ones.
    const auto left = tdb->query(QStringLiteral("select count(*) as N from RDB$RELATION_FIELDS where "
                                                "RDB$FIELD_NAME like '%\\_W6' escape '\\'"));
    EXPECT_EQ(left[0].integer(QStringLiteral("N")), 0);
    const auto scale =
        tdb->query(QStringLiteral("select f.RDB$FIELD_SCALE as S from RDB$RELATION_FIELDS r join "
                                  "RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where "
                                  "r.RDB$RELATION_NAME = 'FDETS' and r.RDB$FIELD_NAME = 'IMPORTO'"));
    // Firebird stores the scale as a negative number, so -6 means six decimals.
    EXPECT_EQ(scale.at(0).integer(QStringLiteral("S")), -6);
}

// The rule search as a document line asks it: criteria, validity, exclusions, the agent kind,
// consecutive rules of one agent and the order of the agents taken.
TEST_F(LineAgentsTest, CommissionMatching) {
    agent(10, "AG1");
    agent(20, "AG2");
    agent(30, "AG3");
    agent(40, "AG4");
    // Stored before rule 1 on purpose: if the search followed the order of insertion, AG2 would
    // get 8 percent instead of 3.
    rule({.agent = "AG2", .prog = 2, .percent = "8"});
    rule({.agent = "AG2", .prog = 1, .percent = "3"}); // the first rule of the agent counts
    rule({.agent = "AG1", .prog = 1});                 // neither percent nor amount
    // With both values set the kind is P, yet the amount of 9 is carried along unchanged.
    rule({.agent = "AG3", .prog = 1, .percent = "2", .amount = "9"});
    rule({.agent = "AG4", .prog = 1, .amount = "4"});
    const CommissionRuleAgents f = find();
    // Not sorted: AG2 was stored first, yet the agents must come out as 10, 20, 30, 40. Being an
    // assertion, it also protects the indexing in the loop below. Four is the smallest number that
    // sets the flag.
    ASSERT_EQ(numbers(f), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_TRUE(f.moreThanThree);
    struct Expected {
        const char* kind;
        const char* percent;
        const char* amount;
    } expected[] = {{"N", "0", "0"}, {"P", "3", "0"}, {"P", "2", "9"}, {"I", "0", "4"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(f.agents[i].kind, QString::fromLatin1(expected[i].kind)) << i;
        EXPECT_EQ(f.agents[i].percent, D(expected[i].percent)) << i;
        EXPECT_EQ(f.agents[i].amount, D(expected[i].amount)) << i;
    }

    // A customer without a classification row, or an article not in the registry, matches only
    // the rules whose criteria on them are unset.
    tdb->exec(QStringLiteral("delete from FREGPROVV"));
    // One rule asks for a zone, one for an article and one for nothing, so the agents found tell
    // which of the keys were known.
    rule({.agent = "AG1", .prog = 1, .percent = "5", .zone = "NORD"});
    rule({.agent = "AG2", .prog = 1, .percent = "5", .article = "ART1"});
    rule({.agent = "AG3", .prog = 1, .percent = "5"});
    CommissionRuleAgents g;
    // Neither code exists, so zone and article stay unmatched and AG3 alone remains.
    FindRegProvvAgents(*dm, LoadRegProvvKeys(*dm, QStringLiteral("NOCL"), QStringLiteral("NOART")),
                       QDate(2026, 6, 30), g);
    EXPECT_EQ(numbers(g), std::vector<int>{30});
    // C1 brings back the zone NORD and with it AG1, while the unknown article still shuts out AG2.
    // The same result object is passed again, so the expected 10 and 30 also show that a search
    // replaces what it held.
    FindRegProvvAgents(*dm, LoadRegProvvKeys(*dm, QStringLiteral("C1"), QStringLiteral("NOART")),
                       QDate(2026, 6, 30), g);
    EXPECT_EQ(numbers(g), (std::vector<int>{10, 30}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
