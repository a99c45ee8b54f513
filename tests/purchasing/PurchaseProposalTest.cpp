// Purchase proposals without widgets: the head checks, the line move, the save with its print
// confirmation, and the supplier order generated from a proposal with its reopening.
#include "purchasing/PurchaseProposalOrders.h"
#include "purchasing/PurchaseProposalSave.h"
#include "purchasing/PurchaseProposalSession.h"

#include "orders/OrderFixture.h"

#include <utility>
#include <vector>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using Lines = std::vector<std::pair<int, QString>>;

// Proposals are driven through one session held by the fixture, while the tables are read back
// over dm to see what was really stored. tdb seeds and alters the database directly, and dm is
// what the purchasing routines run on. The helpers build on one another: newProposal opens a
// session with a checked head, articleLines fills it, save closes it, and savedProposal runs the
// three and hands back only the key, which the order tests start from.
class PurchaseProposalTest : public OrderFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns only from that function, so the macro is what
        // stops this one before it uses tdb.
        ASSERT_NO_FATAL_FAILURE(OrderFixture::SetUp());
        // The starter proposal type as an older database receives it; a plain supplier order type.
        tdb->applyMigration(L("0124_starter_purchase_proposal_type.sql"));
        // RIGACONAI decides whether a save appends the CONAI text lines. It is off for OF, where
        // the order tests expect exactly the two article lines of the proposal.
        tdb->exec(L("update FTIPDOC set TIPOEFF = 'OF', RIGACONAI = 'N' where CODICE = 'OF'"));
        // Several tests look through the messages shown or take the last one, so what the set-up
        // showed must not be among them.
        Messages::clear();
    }
    void TearDown() override {
        // The session was built on *dm, so it goes before the base fixture takes down what it
        // works on.
        session.reset();
        OrderFixture::TearDown();
    }

    // A new proposal of F1, as the editor opens it and the operator types the supplier.
    void newProposal() {
        const auto type = GetTipoDoc(*dm, L("PRA"));
        ASSERT_TRUE(type);
        // The new session is constructed before the assignment destroys the old one. Tests that
        // open several in a row therefore call Close() or reset the pointer first.
        session = std::make_unique<PurchaseProposalSession>(*dm);
        ASSERT_TRUE(session->StartNew(*type));
        // Only the supplier is typed. The payment the head check needs comes from the supplier's
        // own record during ValidateHead, which is why the check passes with no payment entered
        // here.
        session->setField(L("C_CLIFOR"), L("F1"));
        const HeadCheck v = session->ValidateHead(true, false);
        ASSERT_TRUE(v.ok) << v.message.toStdString();
    }
    void textLines(int count) {
        // Descriptions are L1, L2 and so on, matching the line numbers at entry, so after a move
        // each text still tells where its line began. The Latin-1 copy is a temporary that lasts
        // until the whole statement ends, long enough for text() to read the pointer.
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(session->AppendLine(text(QString(L("L%1")).arg(i).toLatin1().constData())));
    }
    // Two article lines: ART1 x 3 at 2, ART2 x 5 at 2.
    void articleLines() {
        // The third argument is the line's amount, not its price: 3 x 2 = 6 here and 5 x 2 = 10
        // below, which makes the 16 expected as TOT_IMPONIBILE after a save.
        ASSERT_TRUE(session->AppendLine(article("ART1", "3", "6")));
        ASSERT_TRUE(session->AppendLine(article("ART2", "5", "10")));
    }
    // Reads number and description of the whole table in line order, with no filter on the
    // proposal. A test that stores more than one proposal has to empty the table in between.
    // Trimming keeps blank padding out of the comparison.
    Lines stored(const char* table = "FDPROPA") const {
        Lines out;
        for (const db::Row& r :
             dm->ReadRows(L("select PROGRESSIVO, DESCART from ") + L(table) + L(" order by PROGRESSIVO")))
            out.emplace_back(static_cast<int>(r.integer(L("PROGRESSIVO"))), r.text(L("DESCART")).trimmed());
        return out;
    }
    // Counts the rows returned, so the queries passed in select a constant per row. A "select
    // count(*)" would give one row, and so 1, whatever the table holds.
    int count(const QString& sql) const { return static_cast<int>(dm->ReadRows(sql).size()); }
    // The answer is set before the save because the question is asked inside it. With empty
    // options there is no confirmPrint, so the save asks through Messages; Yes lets it finish and
    // No leaves the proposal open.
    DocumentSaveResult save(bool confirmed) {
        Messages::setNextAnswer(confirmed ? Messages::Answer::Yes : Messages::Answer::No);
        return SaveProposal(*session, {});
    }
    // A saved proposal of F1 with its two article lines; its key.
    DocumentEditKey savedProposal() {
        newProposal();
        articleLines();
        const DocumentSaveResult r = save(true);
        EXPECT_EQ(r.outcome, DocumentSaveResult::Outcome::Saved)
            << Messages::shownTexts().join(L(" // ")).toStdString();
        // The save replaces the provisional number, so the key has to be read from the stored
        // head. The query has no condition and relies on this being the only proposal in FTPROPA.
        const db::Row head = *dm->ReadOne(L("select * from FTPROPA"));
        // The editing session ends here, so the routines that take the returned key work on a
        // proposal nobody has open.
        session.reset();
        return {L("PRA"), L("N"), L("F1"), head.text(L("N_DOCUMENTO")).trimmed(),
                head.date(L("D_DOCUMENTO"))};
    }

    std::unique_ptr<PurchaseProposalSession> session;
};

// ---- head checks ----

struct HeadCase {
    const char* name;
    const char* type;        // the proposal's type code
    const char* documentata; // of the stored proposal
    const char* payment;
    const char* nationality;
    const char* message; // the last failure; nullptr: the head passes
};

// The payment rule has a single exception, which needs both conditions: a blank payment passes
// when the proposal is closed and its type is BF. The cases with only one of the two, open BF and
// closed PRA, are refused, and so is a payment code that is filled in but unknown.
TEST_F(PurchaseProposalTest, TheHeadRefusesABlankPaymentUnlessClosedOfTypeBFAndAWrongNationality) {
    // BF is added only for this test and names PRA in NUME, so it comes without a numbering series
    // of its own. The proposals below are inserted with their numbers already given.
    tdb->exec(
        L("insert into FTIPDOC (CODICE, DESCRIZIONE, CF, NUME, DOCUMENTATO, MOVIMAG, MOVISCAD, IVA, PREZZI) "
          "values ('BF', 'PROPOSTA BF', 'F', 'PRA', 'N', 'N', 'N', 'S', 'S')"));
    const std::vector<HeadCase> cases = {
        {"open, with payment", "PRA", "N", "RD", "N", nullptr},
        {"open, blank payment", "PRA", "N", "", "N", "pagamento errato !"},
        {"open BF, blank payment", "BF", "N", "", "N", "pagamento errato !"},
        {"closed BF, blank payment", "BF", "S", "", "N", nullptr},
        {"closed PRA, blank payment", "PRA", "S", "", "N", "pagamento errato !"},
        {"unknown payment", "PRA", "N", "ZZ", "N", "pagamento errato !"},
        {"foreign", "PRA", "N", "RD", "E", nullptr},
        {"nationality neither N nor E", "PRA", "N", "RD", "X", "Nazioanlita Cliente/Fornitore errata !"},
    };
    // Gives the stored proposals the numbers 1 to 8. They share supplier and date, and several
    // share type and state too, so the number is what makes StartExisting open the row of the
    // current case.
    int n = 0;
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QString::number(++n);
        tdb->exec(
            L("insert into FTPROPA (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CO_PAGAMENTO, "
              "NAZIONALITA, RIF_BANCA) values ('") +
            L(c.type) + L("', 'F1', '") + L(c.documentata) + L("', '2026-03-02', '") + number + L("', '") +
            L(c.payment) + L("', '") + L(c.nationality) + L("', 'V')"));
        session = std::make_unique<PurchaseProposalSession>(*dm);
        ASSERT_TRUE(
            session->StartExisting({L(c.type), L(c.documentata), L("F1"), number, QDate(2026, 3, 2)}));
        ASSERT_TRUE(session->headLoaded());
        // The operator leaves the payment and nationality as stored.
        session->setField(L("CO_PAGAMENTO"), L(c.payment));
        session->setField(L("NAZIONALITA"), L(c.nationality));
        const HeadCheck v = session->ValidateHead(false, false);
        if (c.message) {
            EXPECT_FALSE(v.ok);
            EXPECT_EQ(v.message, L(c.message));
        } else {
            EXPECT_TRUE(v.ok) << v.message.toStdString();
        }
        // Converted to QString first, because comparing the two C strings with == would compare
        // their addresses. A nationality outside N and E is shown as question marks as well as
        // being refused.
        if (QString::fromLatin1(c.nationality) == L("X")) {
            EXPECT_EQ(session->display(proposalfield::NationalityText), L("?????????"));
        }
        // Ends the edit before the next round inserts its own proposal and opens another session.
        session->Close();
    }
}

// The two faults are treated differently. A carriage code missing from its table is reported and
// PORTO stays blank, yet the head still passes, since newProposal asserts that it does; an unknown
// supplier refuses the head.
TEST_F(PurchaseProposalTest, TheSupplierBringsItsPaymentAndAnUnknownCarriageIsToldAndLeftBlank) {
    // Has to be changed before newProposal, because the head check there is what copies the
    // supplier's values into the proposal.
    tdb->exec(L("update FANAF set FLAG1 = 'Z' where C_CLIFOR = 'F1'"));
    ASSERT_NO_FATAL_FAILURE(newProposal());
    EXPECT_EQ(session->field(L("CO_PAGAMENTO")), L("RD"));
    EXPECT_TRUE(Messages::shownTexts().contains(L("Valore porto non in anagrafica")));
    EXPECT_EQ(session->field(L("PORTO")), QString());
    EXPECT_EQ(session->partyCaption(), L("Fornitore"));
    EXPECT_EQ(session->caption(), L("Proposta d'acquisto PRA - PROPOSTA D'ACQUISTO"));
    // Typing another supplier alone refuses nothing; the refusal comes from the next ValidateHead.
    session->setField(L("C_CLIFOR"), L("F9"));
    EXPECT_EQ(session->ValidateHead(false, false).message, L("Fornitore errato"));
}

// Zero is refused as well as a negative quantity. The messages are cleared in each round, so the
// text found belongs to that attempt and not to the one before.
TEST_F(PurchaseProposalTest, AQuantityThatIsNotAboveZeroIsRefusedAndNothingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(newProposal());
    for (const char* qty : {"0", "-2"}) {
        SCOPED_TRACE(qty);
        Messages::clear();
        EXPECT_FALSE(session->AppendLine(article("ART1", qty, "0")));
        EXPECT_EQ(Messages::lastText(), L("Quantita' errata !"));
    }
    EXPECT_EQ(count(L("select 1 from FDPROPA")), 0);
}

// ---- line move ----

struct MoveCase {
    // Both are line numbers as stored in PROGRESSIVO, not positions in the grid.
    int from, to;
    Lines after;
};

TEST_F(PurchaseProposalTest, AMovedLineTakesTheTargetNumberAndTheOthersMoveUp) {
    const std::vector<MoveCase> cases = {
        // 1, 5, 2, 3, 4 become 1 .. 5
        {5, 2, {{1, L("L1")}, {2, L("L5")}, {3, L("L2")}, {4, L("L3")}, {5, L("L4")}}},
        // 1, 3, 2, 4, 5 become 1, 3, 4, 5, 6: 2 stays free
        {2, 4, {{1, L("L1")}, {3, L("L3")}, {4, L("L2")}, {5, L("L4")}, {6, L("L5")}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ASSERT_NO_FATAL_FAILURE(newProposal());
        ASSERT_NO_FATAL_FAILURE(textLines(5));
        // Filled by MoveLine with the position of the moved line among the session's lines. It
        // starts at -1, which is no position, and lineNumberAt turns the result back into a line
        // number for the check.
        int moved = -1;
        const docsteps::StepResult step = session->MoveLine(c.from, c.to, moved);
        ASSERT_TRUE(step.ok) << step.message.toStdString();
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(session->lineNumberAt(moved), c.to);
        // The move kept what was entered: a cancel keeps the lines.
        session->Close();
        EXPECT_EQ(stored(), c.after);
        // Close leaves the lines stored, and stored() reads the whole table, so the next case
        // would otherwise find these five among its own.
        ASSERT_EQ(dm->ExecSql(L("clean"), L("delete from FDPROPA")), QString());
    }
}

// ---- save ----

TEST_F(PurchaseProposalTest, ThePrintConfirmationIsTheOptionsQuestion) {
    tdb->exec(L("update FTIPDOC set RIGACONAI = 'S' where CODICE = 'PRA'"));
    ASSERT_NO_FATAL_FAILURE(newProposal());
    ASSERT_NO_FATAL_FAILURE(articleLines());
    // Taken before the save, which writes the definitive number while it runs. The check after the
    // refusal needs the number the proposal started with.
    const QString provisional = session->startNumber();
    int asked = 0;
    ProposalSaveOptions options;
    // The callback replaces the standard question: its return value decides the save, and the
    // Messages text must not appear as well. It captures by reference, so the counter and the
    // checks act on this test's own variables.
    options.confirmPrint = [&] {
        ++asked;
        // Asked once the number and the CONAI lines are written, in the save's transaction.
        EXPECT_TRUE(dm->InTransaction());
        // Two article lines and the two CONAI lines. The count sees them because it reads over the
        // same dm while the save's transaction is open.
        EXPECT_EQ(count(L("select 1 from FDPROPA")), 4);
        return false;
    };
    Messages::clear();
    const DocumentSaveResult r = SaveProposal(*session, options);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.outcome, DocumentSaveResult::Outcome::StaysOpen);
    EXPECT_FALSE(Messages::shownTexts().contains(L("Stampa effettuata correttamente ?")));
    // Refused: the number and the CONAI lines are given back, the proposal stays as stored.
    EXPECT_EQ(count(L("select 1 from FTPROPA where N_DOCUMENTO = '") + provisional + L("'")), 1);
    EXPECT_EQ(stored(), (Lines{{1, L("ARTICOLO ART1")}, {2, L("ARTICOLO ART2")}}));
}

// A refused print must undo the numbering and the added lines without ending the edit, so that the
// same session can save again. The second save shows this: it gives number 1 and two CONAI lines,
// not four.
TEST_F(PurchaseProposalTest, AnUnconfirmedPrintKeepsTheProvisionalNumberAndTheLinesWithoutConai) {
    tdb->exec(L("update FTIPDOC set RIGACONAI = 'S' where CODICE = 'PRA'"));
    ASSERT_NO_FATAL_FAILURE(newProposal());
    ASSERT_NO_FATAL_FAILURE(articleLines());
    const QString provisional = session->startNumber();
    // The FSV prefix marks a provisional number. The order tests use it too, to tell that a
    // generated order received a definitive one.
    ASSERT_TRUE(provisional.startsWith(L("FSV")));
    DocumentSaveResult r = save(false);
    EXPECT_EQ(r.outcome, DocumentSaveResult::Outcome::StaysOpen);
    EXPECT_TRUE(Messages::shownTexts().contains(L("Stampa effettuata correttamente ?")));
    EXPECT_EQ(Messages::lastText(),
              L("ATTENZIONE Documento non archiviato !\rristampare e convalidare la stampa."));
    EXPECT_EQ(count(L("select 1 from FTPROPA where N_DOCUMENTO = '") + provisional + L("'")), 1);
    EXPECT_EQ(stored(), (Lines{{1, L("ARTICOLO ART1")}, {2, L("ARTICOLO ART2")}})) << "no CONAI line is left";
    EXPECT_TRUE(dm->InTransaction()) << "the editor goes on";

    // Confirmed the second time: the definitive number on head and lines, the CONAI lines after them.
    r = save(true);
    ASSERT_EQ(r.outcome, DocumentSaveResult::Outcome::Saved)
        << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_FALSE(dm->InTransaction());
    const auto heads = dm->ReadRows(L("select N_DOCUMENTO, TRANSNUM, TOT_IMPONIBILE from FTPROPA"));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].text(L("N_DOCUMENTO")).trimmed(), L("1"));
    // The provisional number is not lost when the definitive one replaces it: the head keeps it in
    // TRANSNUM.
    EXPECT_EQ(heads[0].text(L("TRANSNUM")).trimmed(), provisional);
    // 6 + 10 from the two article lines; the CONAI lines are text and add nothing.
    EXPECT_EQ(heads[0].decimal(L("TOT_IMPONIBILE")), D("16"));
    EXPECT_EQ(stored(), (Lines{{1, L("ARTICOLO ART1")},
                               {2, L("ARTICOLO ART2")},
                               {3, L("-- CONTRIBUTO CONAI ASSOLTO --")},
                               {4, L("-- OVE DOVUTO --")}}));
    // The head and its lines are tied by the number, so a line left under the provisional one
    // would no longer belong to the proposal.
    EXPECT_EQ(count(L("select 1 from FDPROPA where N_DOCUMENTO <> '1'")), 0);
}

// The gap from 2 to 7 is what makes the test tell: a save that renumbered the lines would close it
// and store 2 again. The document number is checked the same way, against the key and against the
// series.
TEST_F(PurchaseProposalTest, SavingAStoredProposalNeverRenumbers) {
    const DocumentEditKey key = savedProposal();
    ASSERT_EQ(dm->ExecSql(L("a gap"), L("update FDPROPA set PROGRESSIVO = 7 where PROGRESSIVO = 2")),
              QString());
    session = std::make_unique<PurchaseProposalSession>(*dm);
    ASSERT_TRUE(session->StartExisting(key));
    EXPECT_EQ(session->caption(), L("Modifica PRA - PROPOSTA D'ACQUISTO"));
    session->setField(L("NOTA2"), L("URGENTE"));
    ASSERT_EQ(save(true).outcome, DocumentSaveResult::Outcome::Saved);
    EXPECT_EQ(stored(), (Lines{{1, L("ARTICOLO ART1")}, {7, L("ARTICOLO ART2")}}));
    const auto head = dm->ReadOne(L("select N_DOCUMENTO, NOTA2 from FTPROPA"));
    EXPECT_EQ(head->text(L("N_DOCUMENTO")).trimmed(), key.number);
    EXPECT_EQ(head->text(L("NOTA2")).trimmed(), L("URGENTE"));
    // The first save drew number 1 and left the series at 1, so a second draw would show here as a
    // higher value.
    EXPECT_EQ(count(L("select 1 from FNUMDOC where ND_CODICE = 'PRA' and ND_PROGRESSIVO = 1")), 1)
        << "no second number was drawn";
}

// ---- the order from a proposal ----

// Stages the proposal's lines and, in the selection, changes ART2 to 4 pieces.
int stageForOrder(DataModule& dm, const DocumentEditKey& key, int transNum = 9001) {
    // The staged lines are filed under transNum, and generation must be given the same number to
    // find them.
    EXPECT_TRUE(StageProposalLines(dm, transNum, key));
    EXPECT_EQ(SaveStagedChoices(dm, transNum, key, {{2, Decimal(4), true}}), QString());
    return transNum;
}

// Follows the link in both directions: each order line carries the type, number, date and line of
// the proposal it came from, and the order is then found again starting from the closed proposal.
TEST_F(PurchaseProposalTest, GenerationWritesTheSupplierOrderAndClosesTheProposal) {
    const DocumentEditKey key = savedProposal();
    const int transNum = stageForOrder(*dm, key);
    const ProposalOrderResult g = GenerateOrderFromProposal(*dm, key, L("OF"), transNum);
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(g.lines, 2);
    EXPECT_EQ(g.order.tipo, L("OF"));
    EXPECT_FALSE(g.order.number.startsWith(L("FSV")));
    const auto heads = dm->ReadRows(L("select * from FTORD"));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].text(L("C_CLIFOR")).trimmed(), L("F1"));
    EXPECT_EQ(heads[0].text(L("CO_PAGAMENTO")).trimmed(), L("RD"));
    EXPECT_EQ(heads[0].text(L("N_DOCUMENTO")).trimmed(), g.order.number);
    EXPECT_EQ(heads[0].text(L("DOCUMENTATA")).trimmed(), L("N"));
    const auto lines = dm->ReadRows(L("select * from FDORD order by PROGRESSIVO"));
    ASSERT_EQ(lines.size(), 2u);
    const char* articles[] = {"ART1", "ART2"};
    const char* quantities[] = {"3", "4"};
    const char* amounts[] = {"6", "8"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text(L("CODART")).trimmed(), L(articles[i]));
        EXPECT_EQ(lines[i].decimal(L("QTA")), D(quantities[i]));
        EXPECT_EQ(lines[i].decimal(L("IMPORTO")), D(amounts[i]));
        EXPECT_EQ(lines[i].text(L("N_DOCUMENTO")).trimmed(), g.order.number);
        EXPECT_EQ(lines[i].text(L("TIPORD")).trimmed(), L("PRA"));
        EXPECT_EQ(lines[i].text(L("NUMORD")).trimmed(), key.number);
        EXPECT_EQ(lines[i].dateTime(L("DATAORD")).date(), key.date);
        // The proposal's line number, counted from 1, where the loop index starts at 0.
        EXPECT_EQ(lines[i].integer(L("RIGORD")), static_cast<qint64>(i + 1));
    }
    // Closed, head and lines; its order is found from it.
    EXPECT_EQ(count(L("select 1 from FTPROPA where DOCUMENTATA = 'S'")), 1);
    EXPECT_EQ(count(L("select 1 from FDPROPA where DOCUMENTATA = 'S'")), 2);
    // DOCUMENTATA is part of the key, so closing the proposal changes it. The old key with N no
    // longer names a stored proposal, and the search for the order needs the one with S.
    DocumentEditKey closed = key;
    closed.documentata = L("S");
    const auto found = FindOrderFromProposal(*dm, closed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->number, g.order.number);
    EXPECT_TRUE(ReopenWithOrderQuestion(closed, *found).endsWith(L("Cancellarlo ?")));
    // Generating again is refused: the proposal is closed.
    EXPECT_FALSE(GenerationRefusal(*dm, key).isEmpty());
    EXPECT_FALSE(GenerateOrderFromProposal(*dm, key, L("OF"), transNum).ok);
    EXPECT_EQ(count(L("select 1 from FTORD")), 1);
}

// A quantity chosen whose amount IMPORTO does not hold refuses the order naming the proposal's
// line: nothing is written and the proposal stays open for another try.
TEST_F(PurchaseProposalTest, AChosenQuantityWhoseAmountDoesNotFitRefusesTheOrderNamingTheLine) {
    const DocumentEditKey key = savedProposal();
    const QString refusal = L("Ordine a fornitore non generato: riga 2 della proposta %1 del %2: Importo: "
                              "numero troppo grande (massimo 999999999999.999999)")
                                .arg(key.number, key.date.toString(L("dd/MM/yyyy")));
    // Raised before each use, so the three attempts are staged under 9101, 9102 and 9103 and a
    // refused choice cannot mix with the next one.
    int transNum = 9100;
    // Past the column (ART2 costs 2); past every exact decimal.
    for (const char* qty : {"600000000000", "99999999999999.9999"}) {
        // For the first quantity the amount is 600000000000 x 2 = 1200000000000, above the
        // 999999999999.999999 that the message gives as the limit. The quantity itself is accepted
        // when the choice is saved; the refusal comes at generation, where the amount is worked
        // out.
        ASSERT_TRUE(StageProposalLines(*dm, ++transNum, key));
        ASSERT_EQ(SaveStagedChoices(*dm, transNum, key, {{2, D(qty), true}}), QString());
        const ProposalOrderResult g = GenerateOrderFromProposal(*dm, key, L("OF"), transNum);
        EXPECT_FALSE(g.ok) << qty;
        EXPECT_EQ(g.message, refusal) << qty;
        EXPECT_EQ(count(L("select 1 from FTORD")), 0) << qty;
        EXPECT_EQ(count(L("select 1 from FTPROPA where DOCUMENTATA = 'N'")), 1) << qty;
    }
    // The same proposal gives its order once the quantity is back to 4, so the two refusals left
    // nothing behind that blocks it.
    EXPECT_TRUE(GenerateOrderFromProposal(*dm, key, L("OF"), stageForOrder(*dm, key, ++transNum)).ok);
}

// Reopening puts head and lines back to N whichever answer was given. The answer decides only
// about the order: with Yes it leaves FTORD and is found in the archive table ATORD, with No it
// stays where it is.
TEST_F(PurchaseProposalTest, ReopeningAsksWhetherTheOrderGoesAndDoesWhatWasAnswered) {
    for (const bool deleteOrder : {false, true}) {
        SCOPED_TRACE(deleteOrder ? "Yes: the order goes" : "No: the order stays");
        const DocumentEditKey key = savedProposal();
        const ProposalOrderResult g = GenerateOrderFromProposal(*dm, key, L("OF"), stageForOrder(*dm, key));
        ASSERT_TRUE(g.ok) << g.message.toStdString();
        DocumentEditKey closed = key;
        closed.documentata = L("S");
        const auto order = FindOrderFromProposal(*dm, closed);
        ASSERT_TRUE(order);
        // The order is passed only when it is to go; an empty optional means that the proposal is
        // reopened and the order left alone.
        ASSERT_TRUE(ReopenProposal(*dm, closed, deleteOrder ? order : std::nullopt));
        EXPECT_EQ(count(L("select 1 from FTPROPA where DOCUMENTATA = 'N'")), 1);
        EXPECT_EQ(count(L("select 1 from FDPROPA where DOCUMENTATA = 'N'")), 2);
        EXPECT_EQ(count(L("select 1 from FTORD")), deleteOrder ? 0 : 1);
        EXPECT_EQ(count(L("select 1 from ATORD")), deleteOrder ? 1 : 0);
        // The second round stages under the same default number and its counts cover whole tables,
        // so both the live and the archive tables are emptied first.
        for (const char* table : {"FDORD", "FTORD", "ADORD", "ATORD", "FDPROPA", "FTPROPA", "FDOCAP"})
            ASSERT_EQ(dm->ExecSql(L("clean"), L("delete from ") + L(table)), QString());
    }
}

TEST_F(PurchaseProposalTest, AFailedOrderWriteLeavesTheProposalOpenAndNoOrder) {
    // A supplier order type whose numbering series does not exist: the order gets no number.
    docType("OX", {{"CF", "F"}, {"REPORT", "ORD_F"}});
    // Removing the series leaves a valid order type that cannot be numbered, so the failure comes
    // from the generation itself and not from an unknown type.
    ASSERT_EQ(dm->ExecSql(L("no series"), L("delete from FNUMDOC where ND_CODICE = 'OX'")), QString());
    const DocumentEditKey key = savedProposal();
    const ProposalOrderResult g = GenerateOrderFromProposal(*dm, key, L("OX"), stageForOrder(*dm, key));
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.message.startsWith(L("Ordine a fornitore non generato: "))) << g.message.toStdString();
    EXPECT_EQ(count(L("select 1 from FTORD")), 0);
    EXPECT_EQ(count(L("select 1 from FDORD")), 0);
    EXPECT_EQ(count(L("select 1 from FTPROPA where DOCUMENTATA = 'N'")), 1);
    EXPECT_EQ(count(L("select 1 from FDPROPA where DOCUMENTATA = 'N'")), 2);
    EXPECT_FALSE(dm->InTransaction());
}

// The database refuses the proposal's lines' closing once the supplier order is written: the
// order goes with it (none stored, none archived, no number spent), the proposal stays open and
// the message names its lines' closing.
TEST_F(PurchaseProposalTest, ARefusedClosingLeavesNoOrderNoNumberSpentAndNamesTheLines) {
    // Staged and saved before the trigger exists, because the save itself updates the lines when
    // it gives them their definitive number.
    const DocumentEditKey key = savedProposal();
    const int transNum = stageForOrder(*dm, key);
    const QStringList series = column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'");
    tdb->exec(L("create exception REFUSED 'rifiutato'"));
    // Refuses any update of the proposal's lines but leaves the head table alone, so the error met
    // is the one of the lines' closing. The exception's own text must reach the operator inside
    // the message.
    tdb->exec(L("create trigger FDPROPA_REFUSE for FDPROPA before update as begin exception REFUSED; end"));
    const ProposalOrderResult g = GenerateOrderFromProposal(*dm, key, L("OF"), transNum);
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(
        g.message.startsWith(L("Ordine a fornitore non generato: Errore chiusura Proposta Dettagli:")))
        << g.message.toStdString();
    EXPECT_TRUE(g.message.contains(L("rifiutato"))) << g.message.toStdString();
    for (const char* table : {"FTORD", "FDORD", "ATORD", "ADORD"})
        EXPECT_EQ(count(L("select 1 from ") + L(table)), 0) << table;
    // Compared with the value read before the attempt, so the check holds whatever number the
    // series had reached.
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'"), series)
        << "no number spent";
    EXPECT_EQ(count(L("select 1 from FTPROPA where DOCUMENTATA = 'N'")), 1);
    EXPECT_EQ(count(L("select 1 from FDOCAP where CARICATO = 1")), 0);
    EXPECT_FALSE(dm->InTransaction());
}

// A supplier order line takes the counter-account of the article's purchase category when the
// order type asks for one, as the order editor gives it.
TEST_F(PurchaseProposalTest, TheOrderLinesTakeTheCounterAccountTheOrderTypeAsksFor) {
    tdb->exec(L("update FTIPDOC set CONTROPARTITA = 'S' where CODICE = 'OF'"));
    tdb->exec(L("update FART2 set CAT_ACQUISTO = 'MECC' where CODART = 'ART1'"));
    // The two accounts differ so that the result tells which column was used: the line for F1
    // takes 6010, from CTAR_CTR_IACQ. ART2 is given no category here and ends with 0 instead of
    // refusing the order.
    tdb->exec(L("insert into FCTAR (CTAR_TIPOLEG, CTAR_CODI, CTAR_DESC, CTAR_CTR_IACQ, CTAR_CTR_EACQ) values "
                "('CA', 'MECC', 'MECCANICA', 6010, 6020)"));
    const DocumentEditKey key = savedProposal();
    const ProposalOrderResult g = GenerateOrderFromProposal(*dm, key, L("OF"), stageForOrder(*dm, key));
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(column("select trim(CODART) || ':' || CONTROPARTITA from FDORD order by PROGRESSIVO"),
              (QStringList{L("ART1:6010"), L("ART2:0")}));
}

// Another workstation holds the proposal when its order is to be written: the proposal cannot be
// claimed, so nothing is written (no order, no archived copy, no number drawn) and it stays open.
TEST_F(PurchaseProposalTest, AProposalHeldElsewhereIsRefusedBeforeAnOrderIsWritten) {
    const DocumentEditKey key = savedProposal();
    const int transNum = stageForOrder(*dm, key);
    const QStringList series = column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'");
    auto station = tdb->attach();
    auto held = station->begin();
    // The update is left uncommitted on a second connection, which keeps the row locked in
    // Firebird as another operator's edit would.
    station->execute(*held, L("update FTPROPA set NOTA2 = 'IN USO' where N_DOCUMENTO = ?"), {key.number});
    const ProposalOrderResult g = GenerateOrderFromProposal(*dm, key, L("OF"), transNum);
    // Rolled back before the checks, so the proposal is free and unchanged for the second attempt
    // at the end of the test.
    held->rollback();
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.message, L("Ordine a fornitore non generato: la proposta e' in uso su un'altra postazione "
                           "(ordine in generazione o proposta in modifica): riprovare fra poco."));
    for (const char* table : {"FTORD", "FDORD", "ATORD", "ADORD"})
        EXPECT_EQ(count(L("select 1 from ") + L(table)), 0) << table;
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'"), series)
        << "no number drawn";
    EXPECT_EQ(count(L("select 1 from FTPROPA where DOCUMENTATA = 'N'")), 1);
    EXPECT_EQ(count(L("select 1 from FDPROPA where DOCUMENTATA = 'N'")), 2);
    EXPECT_FALSE(dm->InTransaction());
    // Once free, the proposal gives its order from the same choice.
    EXPECT_TRUE(GenerateOrderFromProposal(*dm, key, L("OF"), transNum).ok);
    EXPECT_EQ(count(L("select 1 from FTORD")), 1);
    EXPECT_EQ(count(L("select 1 from FTPROPA where DOCUMENTATA = 'S'")), 1);
}

// An unconfirmed save leaves the proposal stored under its provisional number. It can be named by
// a key, but generation refuses it and the list query does not return it.
TEST_F(PurchaseProposalTest, AProposalUnderItsProvisionalNumberGivesNoOrderAndIsNeverListed) {
    ASSERT_NO_FATAL_FAILURE(newProposal());
    ASSERT_NO_FATAL_FAILURE(articleLines());
    ASSERT_EQ(save(false).outcome, DocumentSaveResult::Outcome::StaysOpen);
    const QString provisional = session->startNumber();
    session.reset();
    const DocumentEditKey key{L("PRA"), L("N"), L("F1"), provisional, OrderToday};
    EXPECT_TRUE(GenerationRefusal(*dm, key).startsWith(L("Proposta non confermata")));
    EXPECT_FALSE(GenerateOrderFromProposal(*dm, key, L("OF"), 1).ok);
    // The query comes as text with its parameters apart, and both have to be passed on together.
    const db::SqlFragment list = ProposalListSql(QString(), false);
    EXPECT_TRUE(dm->ReadRows(list.sql, list.params).empty());
    EXPECT_EQ(count(L("select 1 from FTORD")), 0);
}

// Cancelling moves the proposal rather than erasing it: one head in ATPROPA and its two lines in
// ADPROPA.
TEST_F(PurchaseProposalTest, ACancelledProposalGoesIntoTheArchive) {
    const DocumentEditKey key = savedProposal();
    ASSERT_TRUE(CancelProposal(*dm, key));
    EXPECT_EQ(count(L("select 1 from FTPROPA")), 0);
    EXPECT_EQ(count(L("select 1 from ATPROPA")), 1);
    EXPECT_EQ(count(L("select 1 from ADPROPA")), 2);
}

// Runs on a bare database of its own, without the fixture that has already applied the migration.
// Applying it twice must neither fail nor add a second type or a second series.
TEST(StarterProposalType, AnOlderDatabaseGetsTheProposalTypeAndItsSeriesOnce) {
    TestDatabase db;
    db.applyMigration(L("0124_starter_purchase_proposal_type.sql"));
    db.applyMigration(L("0124_starter_purchase_proposal_type.sql"));
    const auto types = db.query(L("select CF, NUME, REPORT, MOVIMAG from FTIPDOC where CODICE = 'PRA'"));
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].text(L("CF")).trimmed(), L("F"));
    EXPECT_EQ(types[0].text(L("NUME")).trimmed(), L("PRA"));
    EXPECT_EQ(types[0].text(L("REPORT")).trimmed(), L("PREV"));
    EXPECT_EQ(db.query(L("select * from FNUMDOC where ND_CODICE = 'PRA'")).size(), 1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
