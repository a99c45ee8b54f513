// The quote's edit as the editor drives it, without widgets: a quote left without saving leaves
// nothing, line numbers are never handed out twice, the line move with its commit, and the
// assembly of an article with its bill of materials.
#include "sales/QuoteSession.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ArticleCard.h"
#include "documents/DocumentLineMove.h"

#include "support/PaperArithmetic.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quarvo::test {
namespace {

// Drives QuoteSession directly against a test database and checks what it leaves in the head table
// FTPREVC and the line table FDPREVC. SetUp pins the clock and the company currency and stores a
// customer and a small bill of materials. A test then opens a quote with newQuote or
// StartExisting, changes its lines, and reads the tables back through dm, which also sees the
// session's uncommitted work. Close undoes what was not committed, while a line move commits on
// its way, so several tests compare the rows on both sides of Close.
class QuoteSessionTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The declaration of intent test ends its period on this very day, so another date here
        // would change what that test proves.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        // CompanyCurrency() hands out the shared values by reference. This copy is what TearDown
        // writes back, so the settings below do not reach tests that run later.
        savedCurrency_ = CompanyCurrency();
        CompanyCurrency().ValutaDitta = L("EU");
        // The pricing test counts on five unit decimals: it rounds its expected amounts to 5 and
        // prints the stored ones with 5.
        CompanyCurrency().UnitDecimals = 5;
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        // The starter quote type as an older database receives it.
        tdb->applyMigration(L("0117_starter_quote_type.sql"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, RESPONSABILE) values "
                    "('C1', 'ROSSI SRL', 'N', 'MARIO ROSSI')"));
        // The articles below all carry VAT code 22, so the rate of 22 expected on a component line
        // comes from this row.
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('22', 'AL', "
                    "'IVA 22%', 22)"));
        article("ASM", "GRUPPO MONTATO", "0");
        article("VITE", "VITE M8", "2.50");
        article("DADO", "DADO M8", "0.40");
        article("A100", "STAFFA", "12.50");
        // ASM: 2 screws a piece, each screw with 1 nut.
        tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                    "('ASM', 'VITE', 2)"));
        // The second level hangs under the screw, not under ASM: one ASM explodes to 2 VITE and 2
        // x 1 = 2 DADO.
        tdb->exec(L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values "
                    "('VITE', 'DADO', 1)"));
        Messages::clear();
    }
    void TearDown() override {
        // The session was built on *dm, so it has to go before the base fixture takes its own
        // things down.
        session.reset();
        CompanyCurrency() = savedCurrency_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Goes through the program's own row builder and insert function, where an empty string back
    // means success. The unit NR lets a component line be told from an assembly's header line,
    // which is expected in PZ.
    void article(const char* code, const char* description, const char* price) {
        records::TFART2Record a = NewArticleRow(Clock::now());
        a.CODART = L(code);
        a.DESCART = L(description);
        a.UMACQ = L("NR");
        a.COD_IVA = L("22");
        a.PZ_IMPONIBILE = D(price);
        ASSERT_EQ(InsertArticleRow(*dm, a), QString());
    }

    // A new quote of C1, as the editor opens it and the operator types the customer.
    void newQuote() {
        // A failing ASSERT leaves this helper but not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a session that is
        // null or has no valid head.
        const auto type = GetTipoDoc(*dm, L("PRV"));
        ASSERT_TRUE(type);
        // The new session is built before the assignment destroys the previous one, so tests that
        // open a second quote call Close on the first beforehand.
        session = std::make_unique<QuoteSession>(*dm);
        ASSERT_TRUE(session->StartNew(*type));
        session->setField(L("C_CLIFOR"), L("C1"));
        ASSERT_TRUE(session->ValidateHead(true, false).ok)
            << session->ValidateHead(true, false).message.toStdString();
    }
    static DocumentLine text(const QString& description) {
        DocumentLine l;
        l.IsArticolo = false;
        l.DescArt = description;
        return l;
    }
    // On a new quote the lines take the numbers 1 to count. Text "L3" therefore starts on number
    // 3, and a different number beside it later shows where the line went.
    void textLines(int count) {
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE(session->AppendLine(text(L("L%1").arg(i))));
    }
    // (PROGRESSIVO, DESCART) of the stored lines, by number.
    std::vector<std::pair<int, QString>> stored() const {
        // There is no filter on a document: the whole table is read, so rows kept from an earlier
        // quote would show up here too.
        std::vector<std::pair<int, QString>> out;
        for (const db::Row& r :
             dm->ReadRows(L("select PROGRESSIVO, DESCART from FDPREVC order by PROGRESSIVO")))
            out.emplace_back(static_cast<int>(r.integer(L("PROGRESSIVO"))), r.text(L("DESCART")).trimmed());
        return out;
    }
    int count(const char* table) const {
        return static_cast<int>(dm->ReadRows(L("select 1 from ") + L(table)).size());
    }

    std::unique_ptr<QuoteSession> session;
    CompanyCurrencyValues savedCurrency_;
};

using Lines = std::vector<std::pair<int, QString>>;

// Lines reach FDPREVC as they are appended, inside the session's transaction. The three rows
// counted before Close are thus real rows, and their absence afterwards shows that the transaction
// was rolled back.
TEST_F(QuoteSessionTest, AQuoteLeftWithoutSavingLeavesNothingAndItsCustomerFillsTheHead) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    EXPECT_TRUE(session->startNumber().startsWith(L("FSV")));
    EXPECT_EQ(session->caption(), L("PRV - PREVENTIVO"));
    EXPECT_EQ(session->field(L("NOTA1")), L("MARIO ROSSI"));
    ASSERT_NO_FATAL_FAILURE(textLines(2));
    DocumentLine a;
    a.CodArt = L("A100");
    a.DescArt = L("STAFFA");
    a.Qta = D("2");
    a.ListNetto = D("12.5");
    a.Importo = D("25");
    ASSERT_TRUE(session->AppendLine(a));
    // The two descriptive lines add nothing to the total, which is the article's 2 x 12.5 = 25.
    EXPECT_EQ(session->head().decimal(L("TOT_IMPONIBILE")), D("25"));
    EXPECT_EQ(count("FDPREVC"), 3);
    session->Close();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("FTPREVC"), 0);
    EXPECT_EQ(count("FDPREVC"), 0);
}

// The line deleted is the last one, the case where "highest number plus one" would give 3 a second
// time. The new line has to get 4.
TEST_F(QuoteSessionTest, ALineNumberIsNeverHandedOutTwice) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    ASSERT_NO_FATAL_FAILURE(textLines(3));
    // The argument is a row counted from 0, not a line number: 2 is the third line, L3.
    ASSERT_TRUE(session->DeleteLine(2));
    ASSERT_TRUE(session->AppendLine(text(L("NUOVA"))));
    EXPECT_EQ(stored(), (Lines{{1, L("L1")}, {2, L("L2")}, {4, L("NUOVA")}}));
}

// from and to are line numbers, not rows; after is the whole table expected once the move is done.
struct MoveCase {
    int from, to;
    Lines after;
};

TEST_F(QuoteSessionTest, AMovedLineGoesBeforeTheChosenOneAndLeavesItsNumberFree) {
    // In each case the lines from the target number up end one higher, and the moved line takes
    // the target number. For 3 -> 2, L2, L4 and L5 go to 3, 5 and 6 while L3 takes 2. Number 4,
    // where L3 would have been pushed, stays free. For 5 -> 2 the free number is 6, past the end,
    // so no gap shows.
    const std::vector<MoveCase> cases = {
        {2, 4, {{1, L("L1")}, {3, L("L3")}, {4, L("L2")}, {5, L("L4")}, {6, L("L5")}}},
        {3, 2, {{1, L("L1")}, {2, L("L3")}, {3, L("L2")}, {5, L("L4")}, {6, L("L5")}}},
        {5, 2, {{1, L("L1")}, {2, L("L5")}, {3, L("L2")}, {4, L("L3")}, {5, L("L4")}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ASSERT_NO_FATAL_FAILURE(newQuote());
        ASSERT_NO_FATAL_FAILURE(textLines(5));
        // MoveLine returns the moved line's new row here, while from and to are numbers. That is
        // why the check below turns the row into a number with lineNumberAt; -1 stands for no row.
        int moved = -1;
        const docsteps::StepResult step = session->MoveLine(c.from, c.to, moved);
        ASSERT_TRUE(step.ok) << step.message.toStdString();
        EXPECT_TRUE(dm->InTransaction()) << "the edit goes on";
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(session->lineNumberAt(moved), c.to);
        EXPECT_EQ(session->lines().recordCount(), 5);
        // The move made what came before it permanent: a cancel keeps it under the FSV number.
        session->Close();
        // The move committed the lines alone: no head has been stored, so the kept rows belong to
        // no quote in FTPREVC.
        EXPECT_EQ(count("FTPREVC"), 0);
        EXPECT_EQ(stored(), c.after);
        for (const db::Row& r : dm->ReadRows(L("select distinct N_DOCUMENTO from FDPREVC")))
            EXPECT_TRUE(r.text(L("N_DOCUMENTO")).startsWith(L("FSV")));
        // The kept lines must go before the next case, since stored() reads the whole table and
        // would mix them with the new quote's lines.
        ASSERT_EQ(dm->ExecSql(L("clean"), L("delete from FDPREVC")), QString());
    }
}

// The move leaves number 2 free, yet the new line gets 7, one past the highest number 6: gaps are
// not filled.
TEST_F(QuoteSessionTest, AfterAMoveTheNextLineTakesTheNumberAfterTheHighest) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    ASSERT_NO_FATAL_FAILURE(textLines(5));
    int moved = -1;
    ASSERT_TRUE(session->MoveLine(2, 4, moved).ok);
    ASSERT_TRUE(session->AppendLine(text(L("NUOVA"))));
    EXPECT_EQ(stored(),
              (Lines{{1, L("L1")}, {3, L("L3")}, {4, L("L2")}, {5, L("L4")}, {6, L("L5")}, {7, L("NUOVA")}}));
    // Only what came after the move is undone by the cancel.
    session->Close();
    EXPECT_EQ(stored().size(), 5u);
}

// The two refusals differ in how the quote is left. The move onto itself is turned down before any
// commit; the missing line is found out later, and the edit then continues in another transaction.
TEST_F(QuoteSessionTest, AMoveOntoItselfOrFromAMissingLineChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    ASSERT_NO_FATAL_FAILURE(textLines(3));
    int moved = -1;
    docsteps::StepResult step = session->MoveLine(2, 2, moved);
    EXPECT_FALSE(step.ok);
    EXPECT_EQ(step.message, L("Impossibile spostare sopra se stesso !!"));
    // Nothing was committed: the cancel takes every line away.
    session->Close();
    EXPECT_EQ(count("FDPREVC"), 0);

    ASSERT_NO_FATAL_FAILURE(newQuote());
    ASSERT_NO_FATAL_FAILURE(textLines(3));
    const Lines before = stored();
    step = MoveDocumentLine(
        *dm, L("FDPREVC"),
        {L("PRV"), L("C1"), session->head().date(L("D_DOCUMENTO")), session->startNumber()}, 9, 1);
    EXPECT_EQ(step.message, L("Errore in spostamento riga 1:Riposizionamento su riga da muovere fallito !"));
    EXPECT_TRUE(dm->InTransaction()) << "the edit goes on in a new transaction";
    EXPECT_EQ(stored(), before);
}

// A move that fails half-way (a line held by another workstation) leaves the lines numbered as
// they were committed before it, none at 0 or below, and the edit going on.
TEST_F(QuoteSessionTest, AFailedMoveLeavesTheCommittedNumbers) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    ASSERT_NO_FATAL_FAILURE(textLines(5));
    int moved = -1;
    // This move succeeds and commits the numbers 1, 3, 4, 5 and 6. The failed move has to come
    // back to these, not to the 1 to 5 first entered.
    ASSERT_TRUE(session->MoveLine(2, 4, moved).ok);
    const Lines committed = stored();
    auto station = tdb->attach();
    auto held = station->begin();
    station->execute(*held, L("update FDPREVC set DESCART = DESCART where PROGRESSIVO = 5"));
    const docsteps::StepResult step = session->MoveLine(6, 1, moved);
    // The hold is released before the checks, so a failing one cannot leave the row locked for the
    // teardown.
    held->rollback();
    EXPECT_TRUE(step.message.startsWith(L("Errore in spostamento riga 2:"))) << step.message.toStdString();
    EXPECT_EQ(moved, -1);
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(stored(), committed);
    EXPECT_EQ(session->lines().recordCount(), 5);
}

// The text line has number 1, so the assembly's header gets 2, the screw 3 and the nut 4. Below,
// line(i) takes a row counted from 0, which makes line(1) the header.
TEST_F(QuoteSessionTest, AnAssemblyAddsItsHeaderAndEveryComponentPricedWithTheDiscounts) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    ASSERT_NO_FATAL_FAILURE(textLines(1));
    DocumentLine asm_ = session->NewLineRecord();
    asm_.CodArt = L("ASM");
    asm_.DescArt = L("GRUPPO MONTATO");
    asm_.Qta = D("2");
    asm_.Sconto1 = D("10");
    const QuoteSession::AssemblyResult r = session->AddAssembly(asm_);
    ASSERT_TRUE(r.step.ok) << r.step.message.toStdString();
    EXPECT_FALSE(r.closeCancelled);
    const auto rows =
        dm->ReadRows(L("select PROGRESSIVO, CODART, QTA, UNMISURA, LIST_NETTO, SCONTO_P1, IMPORTO, IVA "
                       "from FDPREVC order by PROGRESSIVO"));
    ASSERT_EQ(rows.size(), 4u);
    const auto line = [&rows](size_t i) { return rows[i]; };
    EXPECT_EQ(line(1).integer(L("PROGRESSIVO")), 2);
    EXPECT_EQ(line(1).text(L("CODART")).trimmed(), L("ASM"));
    // The header keeps neither the quantity 2 typed by the operator nor an amount: the quantity
    // goes into the components, and counting money here as well would charge the group twice.
    EXPECT_EQ(line(1).decimal(L("QTA")), Decimal());
    EXPECT_EQ(line(1).text(L("UNMISURA")).trimmed(), L("PZ"));
    EXPECT_EQ(line(1).decimal(L("IMPORTO")), Decimal());
    // 2 x 2 screws at 2.50 less 10 %: 9.00.
    EXPECT_EQ(line(2).text(L("CODART")).trimmed(), L("VITE"));
    EXPECT_EQ(line(2).decimal(L("QTA")), D("4"));
    EXPECT_EQ(line(2).text(L("UNMISURA")).trimmed(), L("NR"));
    // The list price is stored before the discount, with the 10 % beside it; only the amount is
    // reduced.
    EXPECT_EQ(line(2).decimal(L("LIST_NETTO")), D("2.5"));
    EXPECT_EQ(line(2).decimal(L("SCONTO_P1")), D("10"));
    EXPECT_EQ(line(2).decimal(L("IMPORTO")), D("9"));
    EXPECT_EQ(line(2).decimal(L("IVA")), D("22"));
    // The second level: a nut per screw.
    EXPECT_EQ(line(3).text(L("CODART")).trimmed(), L("DADO"));
    EXPECT_EQ(line(3).decimal(L("QTA")), D("4"));
    // 4 nuts at 0.40 less 10 % are 4 x 0.36 = 1.44, and with the screws' 9.00 they make the head's
    // total of 10.44.
    EXPECT_EQ(line(3).decimal(L("IMPORTO")), D("1.44"));
    EXPECT_EQ(line(3).integer(L("PROGRESSIVO")), 4);
    EXPECT_EQ(session->head().decimal(L("TOT_IMPONIBILE")), D("10.44"));
}

// Each component's amount: its list price rounded to the unit decimals, less the assembly's
// discounts, times its exploded quantity, the exact product rounded once to the unit decimals.
TEST_F(QuoteSessionTest, AnAssemblysComponentsArePricedByTheFormulaRoundedOnce) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    // The values are kept as text so that they reach Decimal exactly. In the first case the nut's
    // 0.236194 has one decimal too many and is priced at 0.23619. In the last one the amounts are
    // so small that they round to zero: 0.0002 x 0.01 is 0.000002, stored as 0.00000.
    const struct {
        const char* qty;
        const char* d1;
        const char* d2;
        const char* d3;
        const char* screw;
        const char* nut;
    } cases[] = {
        {"1000", "17.84", "9.42", "49.05", "123.4567", "0.236194"},
        {"21.5", "47.24", "5.61", "11.56", "5.17082", "9246.123"},
        {"0.0001", "0", "0", "0", "0.00001", "0.01"},
    };
    QStringList expected;
    for (const auto& c : cases) {
        // Prices change before each assembly while the quote stays the same, so its six component
        // lines show that a line already written keeps the price of its time.
        tdb->exec(L("update FART2 set PZ_IMPONIBILE = ? where CODART = 'VITE'"), {V(c.screw)});
        tdb->exec(L("update FART2 set PZ_IMPONIBILE = ? where CODART = 'DADO'"), {V(c.nut)});
        DocumentLine a = session->NewLineRecord();
        a.CodArt = L("ASM");
        a.DescArt = L("GRUPPO MONTATO");
        a.Qta = D(c.qty);
        a.Sconto1 = D(c.d1), a.Sconto2 = D(c.d2), a.Sconto3 = D(c.d3);
        const QuoteSession::AssemblyResult r = session->AddAssembly(a);
        ASSERT_TRUE(r.step.ok) << r.step.message.toStdString();
        // Two screws a piece, a nut a screw.
        const Decimal components = D(c.qty) * 2;
        // Screw before nut is the order in which the bill is exploded. The stored amounts are read
        // by line number, so the two lists match item by item.
        for (const char* price : {c.screw, c.nut}) {
            const RandomLine l{D(price), {D(c.d1), D(c.d2), D(c.d3)}, components};
            expected << QString::fromStdString(PaperSteppedAmount(l, 5, std::nullopt, std::nullopt, 5));
        }
    }
    QStringList stored;
    for (const db::Row& r : dm->ReadRows(L("select IMPORTO from FDPREVC where CODART in ('VITE', 'DADO') "
                                           "order by PROGRESSIVO")))
        stored << r.decimal(L("IMPORTO")).toString(5);
    // Both sides are texts with five decimals, so a difference in the last decimal shows up.
    EXPECT_EQ(stored, expected);
}

// What the line editor refuses is refused by the session alike, with the editor's message, and
// nothing is written.
TEST_F(QuoteSessionTest, ALineIsRefusedAsTheLineEditorRefusesItAndNothingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    // Each change spoils one thing in an otherwise acceptable line of 3 x 12.5 = 37.5, so the
    // message expected can come from that change alone.
    const struct {
        const char* what;
        std::function<void(DocumentLine&)> change;
        QString message;
    } cases[] = {
        {"delivery 01/01/0001", [](DocumentLine& l) { l.DataConsegna = QDate(1, 1, 1); },
         L("Data consegna errata !")},
        {"delivery 31/12/9999", [](DocumentLine& l) { l.DataConsegna = QDate(9999, 12, 31); },
         L("Data consegna errata !")},
        {"discount 150 %", [](DocumentLine& l) { l.Sconto3 = D("150"); },
         L("Sconto3 errato: deve essere tra 0 e 100 !")},
        {"discount -20 %", [](DocumentLine& l) { l.Sconto1 = D("-20"); },
         L("Sconto1 errato: deve essere tra 0 e 100 !")},
        {"quantity 99,999,999,999,999",
         [](DocumentLine& l) {
             l.Qta = D("99999999999999");
             // The amount is worked out again because it is the amount that must be refused:
             // 99999999999999 x 12.5 = 1249999999999987.5, above the maximum in the message.
             l.Importo = l.Qta * l.ListNetto;
         },
         L("Importo: numero troppo grande (massimo 999999999999.999999)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Messages::clear();
        DocumentLine l = session->NewLineRecord();
        l.CodArt = L("A100");
        l.DescArt = L("STAFFA");
        l.UnMisura = L("NR");
        l.Qta = D("3");
        l.ListNetto = D("12.5");
        l.Importo = D("37.5");
        c.change(l);
        EXPECT_FALSE(session->AppendLine(l));
        // The whole list is compared, so a second message would fail the case as well. This needs
        // the clear at the start of each case.
        EXPECT_EQ(Messages::shownTexts(), QStringList{c.message});
        EXPECT_TRUE(dm->ReadRows(L("select * from FDPREVC")).empty());
    }
}

// A component's VAT code that cannot be read stops the assembly with the reason, never as a
// VAT code that is not there.
TEST_F(QuoteSessionTest, AnAssemblyWhoseVatCannotBeReadSaysTheReadFailed) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    // With the table gone the read itself fails, which is different from a read that finds no row
    // for code 22.
    tdb->exec(L("drop table FCTCI"));
    DocumentLine asm_ = session->NewLineRecord();
    asm_.CodArt = L("ASM");
    asm_.DescArt = L("GRUPPO MONTATO");
    asm_.Qta = D("2");
    const QuoteSession::AssemblyResult r = session->AddAssembly(asm_);
    EXPECT_FALSE(r.step.ok);
    EXPECT_TRUE(r.closeCancelled);
    EXPECT_TRUE(r.step.message.startsWith(L("Lettura del codice Iva 22 non riuscita: ")))
        << r.step.message.toStdString();
    EXPECT_TRUE(r.step.message.contains(L("FCTCI"), Qt::CaseInsensitive)) << r.step.message.toStdString();
}

// The missing bill is reported through the step's message, but the header line is written all the
// same, with quantity 0 in place of the 3 entered and PZ in place of the article's NR.
TEST_F(QuoteSessionTest, AnArticleWithoutABillKeepsItsHeaderLineAlone) {
    ASSERT_NO_FATAL_FAILURE(newQuote());
    DocumentLine a = session->NewLineRecord();
    a.CodArt = L("A100");
    a.DescArt = L("STAFFA");
    a.Qta = D("3");
    const QuoteSession::AssemblyResult r = session->AddAssembly(a);
    EXPECT_EQ(r.step.message, L("Articolo senza distinta !"));
    EXPECT_FALSE(r.closeCancelled) << "the editor stays open";
    const auto rows = dm->ReadRows(L("select CODART, QTA, UNMISURA from FDPREVC"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(L("CODART")).trimmed(), L("A100"));
    EXPECT_EQ(rows[0].decimal(L("QTA")), Decimal());
    EXPECT_EQ(rows[0].text(L("UNMISURA")).trimmed(), L("PZ"));
}

TEST_F(QuoteSessionTest, AConfirmedQuoteKeepsItsLines) {
    tdb->exec(
        L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, TRANSNUM) values "
          "('PRV', 'C1', '2026-03-02', '7', 'S', 'FSV3')"));
    tdb->exec(
        L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, DESCART) "
          "values ('PRV', 'C1', '2026-03-02', '7', 5, 'S', 'RIGA')"));
    session = std::make_unique<QuoteSession>(*dm);
    // The key is type, DOCUMENTATA, customer, number and date. The 'S' is what closes the lines:
    // the stock test further down opens a quote with 'N' and may edit them.
    ASSERT_TRUE(session->StartExisting({L("PRV"), L("S"), L("C1"), L("7"), QDate(2026, 3, 2)}));
    EXPECT_TRUE(session->headLoaded());
    EXPECT_FALSE(session->linesEditable());
    EXPECT_EQ(session->caption(), L("Modifica PRV - PREVENTIVO"));
    EXPECT_EQ(session->lines().recordCount(), 1);
    // The head stays editable; an open one offers its lines.
    session->setField(L("NOTA2"), L("VISTO"));
    EXPECT_EQ(session->field(L("NOTA2")), L("VISTO"));
}

TEST_F(QuoteSessionTest, AQuoteThatCannotBeFoundSaysSoAndOpensEmpty) {
    session = std::make_unique<QuoteSession>(*dm);
    // A missing quote still returns true here. The caller learns of it from headLoaded() and
    // headError().
    ASSERT_TRUE(session->StartExisting({L("PRV"), L("N"), L("C1"), L("99"), QDate(2026, 3, 2)}));
    EXPECT_FALSE(session->headLoaded());
    EXPECT_TRUE(session->headError().startsWith(L("!!! ERRORE IN RICERCA PREVENTIVO !!!!")))
        << session->headError().toStdString();
    EXPECT_TRUE(session->headError().endsWith(L("!!!  ANNULLARE L'OPERAZIONE !!!!")));
}

TEST_F(QuoteSessionTest, ACustomerWithADeclarationOfIntentInForceTakesTheVatOff) {
    // The period ends on the day the clock is pinned to, so the last day still counts as in force.
    // The row has to exist before newQuote, which is where the customer is typed and checked.
    tdb->exec(L("insert into FANMF (A_C_CLIFOR, A_LETT_INTENTO, A_D_INIZ_L_INTENTO, A_D_FINE_L_INTENTO) "
                "values ('C1', 1, '2026-01-01', '2026-03-10')"));
    ASSERT_NO_FATAL_FAILURE(newQuote());
    EXPECT_TRUE(session->currentDocNoIva());
    // The VAT is switched off in the type handed to the lines, while session->type() goes on
    // saying S.
    EXPECT_EQ(session->quoteLineHead().type.IVA, L("N"));
    EXPECT_EQ(session->type().IVA.trimmed(), L("S")) << "the type itself keeps its VAT";
}

// A line deleted from a stored quote of a stock-moving type gives its quantity back to the
// article, in the same work as the deletion.
TEST_F(QuoteSessionTest, ALineDeletedFromAStoredStockMovingQuoteGivesItsQuantityBack) {
    // The starter type comes with MOVIMAG 'N', under which a deletion would not be expected to
    // touch the stock.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("update FTIPDOC set MOVIMAG = 'S' where CODICE = 'PRV'")), QString());
    ASSERT_EQ(dm->ExecSql(L("seed"), L("update FART2 set ESISTENZA = 10 where CODART = 'A100'")), QString());
    tdb->exec(L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) values "
                "('PRV', 'C1', '2026-03-02', '8', 'N')"));
    for (const char* line : {"1, 'A100', 'STAFFA', 3", "2, '', 'NOTA', 0"})
        tdb->exec(
            L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO, "
              "CODART, DESCART, QTA) values ('PRV', 'C1', '2026-03-02', '8', 'N', ") +
            L(line) + L(")"));
    session = std::make_unique<QuoteSession>(*dm);
    ASSERT_TRUE(session->StartExisting({L("PRV"), L("N"), L("C1"), L("8"), QDate(2026, 3, 2)}));
    ASSERT_TRUE(session->linesEditable());
    // Row 1 is the note without an article, which has no stock to give back. Removing it first
    // leaves the article's line on row 0.
    ASSERT_TRUE(session->DeleteLine(1));
    ASSERT_TRUE(session->DeleteLine(0));
    const auto stock = [this] {
        return dm->ReadOne(L("select ESISTENZA from FART2 where CODART = 'A100'"))->decimal(L("ESISTENZA"));
    };
    // 10 in stock plus the 3 of the deleted line. The read goes through dm and so sees the
    // session's uncommitted update.
    EXPECT_EQ(stock(), D("13"));
    // Left without saving, both go back.
    session->Close();
    EXPECT_EQ(stock(), D("10"));
    EXPECT_EQ(count("FDPREVC"), 2);
}

// Running the migration twice must leave one type and one number series. The type's NUME is PREV,
// the code under which the series is looked up in FNUMDOC.
TEST(StarterQuoteType, AnOlderDatabaseGetsTheQuoteTypeAndItsSeriesOnce) {
    TestDatabase db;
    db.applyMigration(L("0117_starter_quote_type.sql"));
    db.applyMigration(L("0117_starter_quote_type.sql"));
    const auto types =
        db.query(L("select CF, NUME, TIPOFORM, PREVENTIVO, MOVIMAG from FTIPDOC where CODICE = 'PRV'"));
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].text(L("CF")).trimmed(), L("C"));
    EXPECT_EQ(types[0].text(L("NUME")).trimmed(), L("PREV"));
    EXPECT_EQ(types[0].text(L("MOVIMAG")).trimmed(), L("N"));
    EXPECT_EQ(db.query(L("select * from FNUMDOC where ND_CODICE = 'PREV'")).size(), 1u);
}

} // namespace
} // namespace quarvo::test
