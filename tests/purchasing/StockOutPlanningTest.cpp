// Orders generated from the planned stock-outs: which groups the planning lists, a supplier
// order net of the link's discounts with the rows left out set aside, production orders for
// "XOP", rows already ordered never taken again, refusals that leave everything as it was, the
// planning report and the client material.
#include "purchasing/StockOutPlanning.h"

#include "orders/OrderFixture.h"
#include "support/PaperArithmetic.h"

#include <gtest/gtest.h>

#include <ostream>

// Lists of texts read back from the database, shown readably when an expectation fails.
static void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '"' << list.join(QStringLiteral("\" \"")).toStdString() << '"';
}

namespace quarvo::test {
namespace {

// Each test fills FSTKOUT with stockOut(), picks a group, runs generate() and reads the tables
// back as joined text through column(), flags() and mrp(). Results are checked in the database
// rather than in the returned objects alone, so an unwanted write shows up as well as a missing
// one.
class StockOutPlanningTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        // ART3 and SEMI must exist as articles, because a planned row whose article is unknown is
        // not listed in a group. An empty text from the insert means success; a failed assertion
        // here ends SetUp() before the rows below are written.
        for (const char* code : {"ART3", "SEMI"}) {
            records::TFART2Record a = NewArticleRow(Clock::now());
            a.CODART = L(code);
            a.DESCART = L("ARTICOLO ") + L(code);
            a.UNMISURA = L("PZ");
            ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        }
        // The XOP counter starts at 0 with the prefix XOP, so the first production number the
        // tests expect is XOP1.
        tdb->exec(L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                    "values ('XOP', 'XOP', 0, 0)"));
        // A known starting status makes a change visible: after a generation mrp() reads "N
        // 2026-03-10", after a refusal still "S 2026-03-01".
        tdb->exec(L("update FMRPSTAT set MR_LASTUPD = '2026-03-01', MR_ALLINEATO = 'S'"));
        // The last purchase of ART1 from F1 carried 10% and 5%.
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_SCONTO_P1, ULTIMO_SCONTO_P2, "
                    "ULTIMO_SCONTO_P3) values ('F1', 'F-ART1', 'ART1', 10, 5, 0)"));
    }

    // Adds one open planned row, not yet documented (N) and not loaded (0), with the same figure
    // in its three quantity columns. An empty supplier leaves the company name null. The origin
    // decides whether the row is a purchase (ACQ, the default) or client material (RMCLI).
    void stockOut(const char* date, const char* article, const char* type, const char* supplier,
                  const char* qta, const char* price = "10", const char* origin = "ACQ") {
        tdb->exec(L("insert into FSTKOUT (STK_DATA_OUT, STK_CODART, STK_DESCART, STK_TIPORD, STK_CLIFOR, "
                    "STK_RAGIONESOCIALE, STK_QTA, STK_QTARICH, STK_QTAROTTURA, STK_QTAOUTPER, STK_LISTNETTO, "
                    "STK_DERIVAZ, STK_DOCUMENTATO, STK_CARICATO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, "
                    "'N', 0)"),
                  {QDateTime(QDate::fromString(L(date), L("yyyy-MM-dd")), QTime(0, 0)), L(article),
                   L("ARTICOLO ") + L(article), L(type), L(supplier),
                   L(supplier).isEmpty() ? QString() : L("RAGIONE ") + L(supplier),
                   QVariant::fromValue(D(qta)), QVariant::fromValue(D(qta)), QVariant::fromValue(D(qta)),
                   QVariant::fromValue(D(price)), L(origin)});
    }

    // Looks the group up through the real listing, so a test can only generate from what the
    // planning offers. When none matches, the failure is recorded without stopping the test and an
    // empty group is returned, so later failures in the same test may just follow from this one.
    PlanningGroup group(const char* supplier, const char* type) {
        for (const PlanningGroup& g : LoadPlanningGroups(*dm))
            if (g.supplier == L(supplier) && g.orderType == L(type)) return g;
        ADD_FAILURE() << "no group " << supplier << "/" << type;
        return {};
    }

    // One text per planned row, in the form article/type/documented/loaded/quantity, such as
    // "ART1/OF/S/1/3.0000" once ordered. The date is the last sort key, which fixes the order of
    // two rows that share article and type.
    QStringList flags() {
        return column(
            "select trim(STK_CODART) || '/' || trim(STK_TIPORD) || '/' || trim(STK_DOCUMENTATO) || '/' "
            "|| STK_CARICATO || '/' || cast(STK_QTA as varchar(20)) from FSTKOUT "
            "order by STK_CODART, STK_TIPORD, STK_DATA_OUT");
    }
    // Reads just the first column of each row, so a query has to join its values into one text.
    // Trimming applies to the ends of that text; padding inside it must be removed in the SQL.
    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.text(r.columnName(0)).trimmed();
        return out;
    }
    QString mrp() { return column("select MR_ALLINEATO || ' ' || MR_LASTUPD from FMRPSTAT").join(L(",")); }

    // Begins, lets `choose` change the offered rows, confirms and generates.
    template <class F> PlanningGeneration::Outcome generate(const PlanningGroup& g, F choose) {
        // The steps have to run in this order, each on the same object: Begin() before the rows
        // can be read, Confirm() before Generate(). A refusal from the first or the second is
        // handed back in the outcome with no order set, so callers test refusal and order the same
        // way wherever it stopped.
        PlanningGeneration gen(*dm, g);
        PlanningGeneration::Outcome out;
        if (auto refusal = gen.Begin()) {
            out.refusal = refusal;
            return out;
        }
        // This is a copy, so what `choose` changes reaches the generation only when the rows are
        // passed to Confirm(). An ASSERT that fails inside `choose` leaves just that lambda, and
        // the generation still goes on.
        auto rows = gen.Rows();
        choose(rows);
        if (auto refusal = gen.Confirm(rows)) {
            out.refusal = refusal;
            return out;
        }
        return gen.Generate();
    }
};

// The four rows that must not be listed are dated 1 April, before the valid ones. If the NOART row
// counted, the OF group of F1 would start on 01/04 instead of 02/04, the earlier date of ART1 and
// ART2.
TEST_F(StockOutPlanningTest, ListsOneGroupPerTypeAndSupplierOfOpenPurchaseRows) {
    stockOut("2026-04-10", "ART1", "OF", "F1", "3");
    stockOut("2026-04-02", "ART2", "OF", "F1", "4");
    stockOut("2026-04-05", "SEMI", "XOP", "F1", "8");
    stockOut("2026-04-01", "ART3", "OF", "", "1");                 // no supplier
    stockOut("2026-04-01", "NOART", "OF", "F1", "1");              // article unknown
    stockOut("2026-04-01", "ART3", "OF", "C1", "1", "0", "RMCLI"); // client material
    stockOut("2026-04-01", "ART3", "ZZ", "F1", "1");               // type unknown
    std::vector<QString> listed;
    for (const PlanningGroup& g : LoadPlanningGroups(*dm))
        listed.push_back(g.firstDate.toString(L("dd/MM")) + L(" ") + g.orderType + L(" ") + g.supplier +
                         L(" ") + g.typeDescription);
    EXPECT_EQ(listed,
              (std::vector<QString>{L("02/04 OF F1 ORDINE OF"), L("05/04 XOP F1 ORDINE DI PRODUZIONE")}));

    // The first click on a column sorts it ascending and the second turns it round, so the XOP
    // group of 5 April comes before the OF group of 2 April.
    GridSortState sort;
    sort.clicked(L("DATA"));
    sort.clicked(L("DATA"));
    EXPECT_TRUE(sort.descending);
    EXPECT_EQ(LoadPlanningGroups(*dm, sort).front().orderType, L("XOP"));
}

TEST_F(StockOutPlanningTest, SupplierOrderTakesTheLinkDiscountsAndSetsAsideTheRowsLeftOut) {
    stockOut("2026-04-10", "ART1", "OF", "F1", "3");
    stockOut("2026-04-12", "ART2", "OF", "F1", "4", "2.5");
    stockOut("2026-04-15", "ART3", "OF", "F1", "6");
    // Material a client with the same code has to send is not the supplier's.
    stockOut("2026-04-11", "ART2", "OF", "F1", "9", "0", "RMCLI");
    // The offered rows come by date: ART1, ART2, ART3. The size check guards the indexes below and
    // also proves that the RMCLI row of 11 April is not offered, since it would make four.
    const auto out = generate(group("F1", "OF"), [](std::vector<PlannedStockOut>& rows) {
        ASSERT_EQ(rows.size(), 3u);
        rows[1].qta = D("5"); // a changed quantity selects the row
        rows[1].changed = true;
        rows[2].selected = false; // ART3 is set aside
        rows[2].changed = true;
    });
    // The message is evaluated only when the assertion fails, which is when a refusal exists, so
    // reading through it here is sound.
    ASSERT_FALSE(out.refusal) << out.refusal->message.toStdString();
    ASSERT_TRUE(out.order);
    EXPECT_FALSE(out.order->production);
    EXPECT_EQ(out.order->order.tipo, L("OF"));
    // The requested date of the header is the earliest delivery among the ordered rows, 10 April,
    // while the document date is the test's current day, 10 March.
    EXPECT_EQ(column("select trim(TIPO) || '/' || trim(C_CLIFOR) || '/' || trim(CO_PAGAMENTO) || '/' || "
                     "DATARICHIESTA || "
                     "'/' || D_DOCUMENTO || '/' || DOCUMENTATA from FTORD"),
              QStringList{L("OF/F1/RD/2026-04-10/2026-03-10/N")});
    // 10 less 10% less 5% = 8.55 x 3; no link for ART2: no discount, 2.5 x 5.
    EXPECT_EQ(
        column("select PROGRESSIVO || ' ' || trim(CODART) || ' ' || cast(QTA as numeric(18,2)) || ' ' || "
               "cast(SCONTO_P1 as numeric(18,2)) || ' ' || cast(SCONTO_P2 as numeric(18,2)) || ' ' || "
               "cast(SCONTO_P3 as numeric(18,2)) || ' ' || cast(IMPORTO as numeric(18,2)) || ' ' || "
               "DATACONSEGNA || ' ' || trim(NUMORD) from FDORD order by PROGRESSIVO"),
        (QStringList{L("1 ART1 3.00 10.00 5.00 0.00 25.65 2026-04-10 ") + out.order->order.number,
                     L("2 ART2 5.00 0.00 0.00 0.00 12.50 2026-04-12 ") + out.order->order.number}));
    // The two flags tell the outcomes apart: S/1 is a row that went into the order, S/0 one set
    // aside, N/0 one not touched. ART2 has two rows: the client's keeps 9, and the ordered one now
    // stores the changed quantity 5 in place of the planned 4.
    EXPECT_EQ(flags(), (QStringList{L("ART1/OF/S/1/3.0000"), L("ART2/OF/N/0/9.0000"), L("ART2/OF/S/1/5.0000"),
                                    L("ART3/OF/S/0/6.0000")}));
    // Generating an order marks the planning as no longer aligned and stamps the day.
    EXPECT_EQ(mrp(), L("N 2026-03-10"));
    // The set-aside row is no longer planned.
    EXPECT_TRUE(LoadPlanningGroups(*dm).empty());
}

// The order carries the supplier's own bank as an order typed for him does: every column, his
// account, and a foreign IBAN whole.
// Each generated line's amount is the net list price less the link's discounts times the
// quantity, the exact product rounded once to the currency's total decimals.
TEST_F(StockOutPlanningTest, EachLineIsPricedByTheFormulaRoundedOnce) {
    // Large quantities make early rounding visible. For ART3, 48.1234 less 12.5%, 7.25% and 3.5%
    // is about 37.688217, and times 30000 gives 1130646.50; a unit price first rounded to 37.69
    // would give 1130700.00.
    const struct {
        const char* article;
        const char* qty;
        const char* price;
        const char* d1;
        const char* d2;
        const char* d3;
    } lines[] = {
        {"ART1", "2000", "123.4567", "17.84", "9.42", "49.05"},
        {"ART2", "628259", "0.23619", "51.02", "35.28", "13.43"},
        {"ART3", "30000", "48.1234", "12.5", "7.25", "3.5"},
        {"SEMI", "20000.0001", "7.89125", "22.22", "11.11", "5.55"},
    };
    // SetUp() already linked ART1 to F1 with 10% and 5%; that link has to go so that ART1 is
    // priced with the discounts of the table above.
    tdb->exec(L("delete from FART1"));
    QStringList expected;
    // Each row gets its own day, from 10 to 13 April, so the order lines follow the sequence of
    // the table and can be compared with `expected` position by position.
    int day = 10;
    for (const auto& l : lines) {
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_SCONTO_P1, ULTIMO_SCONTO_P2, "
                    "ULTIMO_SCONTO_P3) values ('F1', ?, ?, ?, ?, ?)"),
                  {L("F-") + L(l.article), L(l.article), V(l.d1), V(l.d2), V(l.d3)});
        // The temporary byte array behind constData() lives until the end of this statement, long
        // enough for the call. Keeping the pointer in a variable for later use would leave it
        // dangling.
        stockOut(QStringLiteral("2026-04-%1").arg(day++).toLatin1().constData(), l.article, "OF", "F1", l.qty,
                 l.price);
        expected << L(l.article) + L(" ") +
                        QString::fromStdString(
                            PaperLineAmount(D(l.price), {D(l.d1), D(l.d2), D(l.d3)}, D(l.qty), 2));
    }
    // An empty choice takes the rows as offered, which are already selected, so the four lines are
    // ordered without being marked.
    const auto out = generate(group("F1", "OF"), [](auto&) {});
    ASSERT_FALSE(out.refusal) << out.refusal->message.toStdString();
    QStringList stored;
    for (const db::Row& r : dm->ReadRows(L("select CODART, IMPORTO from FDORD order by PROGRESSIVO")))
        stored << r.text(L("CODART")).trimmed() + L(" ") + r.decimal(L("IMPORTO")).toString(2);
    EXPECT_EQ(stored, expected);
}

// Random lines through the amount of a generated line: planning and the quote's proposals, each by
// its formula.
TEST_F(StockOutPlanningTest, RandomLinesArePricedByTheirFormulaRoundedOnce) {
    // Turns a price rule into a function from a random line to its amount as text. The inner
    // lambda copies the rule, because the rules passed in below are temporaries that are gone
    // before it runs. A refusal is returned in place of the amount, so it counts as a mismatch
    // instead of passing unnoticed.
    const auto through = [](const PriceRule& rule) {
        return [rule](const RandomLine& l) {
            SupplierOrderLine line;
            line.CodArt = L("ART1");
            line.Qta = l.quantity;
            line.ListNetto = l.price;
            line.Sconto1 = l.discounts[0];
            line.Sconto2 = l.discounts[1];
            line.Sconto3 = l.discounts[2];
            const QString refusal = PriceGeneratedLine(line, rule);
            return (refusal.isEmpty() ? line.Importo.toString(rule.amount.value_or(0)) : refusal)
                .toStdString();
        };
    };
    // The expected side works the amount out in the test support code, with one rounding to 2
    // decimals, so it does not depend on PriceGeneratedLine().
    const RoadTally planning =
        CheckRoad("planning", 163030, 10000, 3, through(PlannedLineRule(*dm)),
                  [](const RandomLine& l) { return PaperLineAmount(l.price, l.discounts, l.quantity, 2); });
    // Exceptions count as failures along with wrong amounts, and the report is printed when either
    // occurs.
    EXPECT_EQ(planning.mismatches + planning.throws, 0) << planning.report();
    // A supplier order from a quote's proposals: the net price to 5 decimals, then the amount to 5.
    const RoadTally proposals = CheckRoad(
        "supplier orders from proposals", 163031, 10000, 3, through(ProposalOrderRule()),
        [](const RandomLine& l) { return PaperSteppedAmount(l, std::nullopt, std::nullopt, 5, 5); });
    EXPECT_EQ(proposals.mismatches + proposals.throws, 0) << proposals.report();
}

TEST_F(StockOutPlanningTest, SupplierOrderCarriesTheSuppliersOwnBank) {
    // Each column gets a different value, so a swapped one would show. The NS_ columns hold
    // another bank, which must not end up in the order in place of the supplier's own.
    tdb->exec(L("update FANAF set NAZIONALITA = 'E', BANCA_APPOGGIO = 'DBK', BANCA_AGENZIA = 'FRANKFURT', "
                "BANCA_SWIFT = 'COBADEFF', BANCA_IBAN = 'DE89', BANCA_N_CC = '0532013000', "
                "BANCA_COD_BBAN = '370400440532013000', NS_BANCA_APPOGGIO = 'BPM', NS_BANCA_IBAN = 'IT60' "
                "where C_CLIFOR = 'F1'"));
    stockOut("2026-04-10", "ART1", "OF", "F1", "3");
    ASSERT_TRUE(generate(group("F1", "OF"), [](auto&) {}).order);
    // The order keeps DE89 in BANCA_IBAN, while its BANCA_COD_BBAN receives the whole code: DE89
    // followed by 370400440532013000 from the supplier's record.
    EXPECT_EQ(
        column("select trim(NAZIONALITA) || '/' || trim(BANCA_APPOGGIO) || '/' || trim(BANCA_AGENZIA) || "
               "'/' || trim(BANCA_SWIFT) || '/' || trim(BANCA_IBAN) || '/' || trim(BANCA_N_CC) || '/' || "
               "trim(BANCA_COD_BBAN) from FTORD"),
        QStringList{L("E/DBK/FRANKFURT/COBADEFF/DE89/0532013000/DE89370400440532013000")});
}

TEST_F(StockOutPlanningTest, RowsAlreadyOrderedAreNeverOrderedAgain) {
    stockOut("2026-04-10", "ART1", "OF", "F1", "3");
    ASSERT_TRUE(generate(group("F1", "OF"), [](auto&) {}).order);
    // The next calculation plans ART2 for the same supplier and type.
    stockOut("2026-04-20", "ART2", "OF", "F1", "7");
    // Puts the documented flag of ART1 back to N while its loaded flag stays 1. The row has to be
    // kept out by the loaded flag alone, so a selection that looked just at STK_DOCUMENTATO would
    // order it twice.
    tdb->exec(L("update FSTKOUT set STK_DOCUMENTATO = 'N' where STK_CODART = 'ART1'"));
    const auto out = generate(group("F1", "OF"), [](std::vector<PlannedStockOut>& rows) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].codArt, L("ART2"));
    });
    ASSERT_TRUE(out.order);
    // The single ART1 line comes from the first order and the single ART2 line from the second,
    // which makes two headers.
    EXPECT_EQ(column("select count(*) from FDORD where CODART = 'ART2'"), QStringList{L("1")});
    EXPECT_EQ(column("select count(*) from FDORD where CODART = 'ART1'"), QStringList{L("1")});
    EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("2")});
}

// SEMI is inserted first but is due later, so the lines must be numbered by date: ART3 is 1 and
// SEMI is 2.
TEST_F(StockOutPlanningTest, XopRowsBecomeProductionOrdersAndNoSupplierOrder) {
    stockOut("2026-04-08", "SEMI", "XOP", "F1", "8");
    stockOut("2026-04-05", "ART3", "XOP", "F1", "2");
    const auto out = generate(group("F1", "XOP"), [](auto&) {});
    ASSERT_TRUE(out.order);
    EXPECT_TRUE(out.order->production);
    EXPECT_EQ(out.order->rows, 2);
    // Both rows share the number XOP1, the priority and the earlier requested date, so SEMI shows
    // 5 April although it was planned for the 8th. The brackets make the blanks stored in DP_LINEA
    // visible, as that column is deliberately compared untrimmed.
    EXPECT_EQ(
        column("select DP_TIPORDP || '/' || DP_TIPO || '/' || trim(DP_NUMORDP) || '/' || trim(DP_CODART) || "
               "'/' || cast(DP_QTA_RICHIESTA as numeric(18,2)) || '/' || DP_DATARICH || '/[' || DP_LINEA || "
               "']/' || DP_PRIORITA || '/' || trim(DP_SALDATO) || '/' || trim(DP_C_CLIFOR) || '/' || "
               "DP_PROGRESSIVO "
               "from FPPRODUZ order by DP_PROGRESSIVO"),
        (QStringList{L("XOP/XOP/XOP1/ART3/2.00/2026-04-05/[                ]/2026031001/N/F1/1"),
                     L("XOP/XOP/XOP1/SEMI/8.00/2026-04-05/[                ]/2026031001/N/F1/2")}));
    EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(flags(), (QStringList{L("ART3/XOP/S/1/2.0000"), L("SEMI/XOP/S/1/8.0000")}));
    EXPECT_EQ(mrp(), L("N 2026-03-10"));
}

// Each refusal names its field and leaves the planned rows, the orders, the numbering and the
// planning status as they were.
TEST_F(StockOutPlanningTest, RefusalsWriteNothing) {
    // `prepare` alters the database before the generation starts, and `choose` alters the rows
    // between Begin() and Confirm(). `message` need only be a part of the refusal's text.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void(std::vector<PlannedStockOut>&)> choose;
        const char* field;
        const char* message;
    };
    const Case cases[] = {
        {"nothing selected", [] {},
         [](std::vector<PlannedStockOut>& rows) {
             for (auto& r : rows) {
                 r.selected = false;
                 r.changed = true;
             }
         },
         "Seleziona", "Nessuna riga da riportare in ordine !!"},
        {"row already loaded",
         [this] { tdb->exec(L("update FSTKOUT set STK_CARICATO = 1 where STK_CODART = 'ART2'")); },
         [](std::vector<PlannedStockOut>& rows) {
             // As the selection read it before another generation loaded it.
             PlannedStockOut loaded = rows.front();
             // The database now offers ART1 alone, so a copy of it is given the article and date
             // of the loaded ART2 row. The refusal therefore has to come from checking the stored
             // row again, not from trusting the list handed in.
             loaded.codArt = L("ART2");
             loaded.dataOut = QDateTime(QDate(2026, 4, 12), QTime(0, 0));
             rows.push_back(loaded);
         },
         "Seleziona", "già caricata"},
        {"supplier without payment term",
         [this] { tdb->exec(L("update FANAF set PAGAMENTO = NULL where C_CLIFOR = 'F1'")); }, [](auto&) {},
         "Pagamento", "non ha un codice di pagamento"},
        {"zero quantity", [] {},
         [](std::vector<PlannedStockOut>& rows) {
             rows.front().qta = Decimal(0);
             rows.front().changed = true;
         },
         "Qta", "maggiore di zero"},
        {"an amount no order line holds", [] {},
         [](std::vector<PlannedStockOut>& rows) {
             // With the ART1 link the net price is 8.55, so the amount would be
             // 854999999999991.45, far above the twelve whole digits the column takes. The refusal
             // has to name the line by article and delivery date.
             rows.front().qta = D("99999999999999");
             rows.front().changed = true;
         },
         "Qta",
         "Riga dell'articolo ART1 con consegna 10/04/2026: Importo: numero troppo grande (massimo "
         "999999999999.999999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the planned rows and the payment term are restored on
        // each pass; otherwise the missing term of one case would decide the refusal of those
        // after it.
        tdb->exec(L("delete from FSTKOUT"));
        tdb->exec(L("update FANAF set PAGAMENTO = 'RD'"));
        stockOut("2026-04-10", "ART1", "OF", "F1", "3");
        stockOut("2026-04-12", "ART2", "OF", "F1", "4");
        c.prepare();
        // Taken after `prepare`, so the case's own change belongs to the starting state and any
        // difference found later comes from the generation.
        const QStringList before = flags();
        const QString numbering =
            column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'").join(L(","));
        const auto out = generate(group("F1", "OF"), c.choose);
        // A missing refusal ends the whole test here, not just this case, because the checks below
        // read through it.
        ASSERT_TRUE(out.refusal);
        EXPECT_FALSE(out.order);
        EXPECT_EQ(out.refusal->field, L(c.field));
        EXPECT_TRUE(out.refusal->message.contains(L(c.message))) << out.refusal->message.toStdString();
        EXPECT_EQ(flags(), before);
        EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("0")});
        EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("0")});
        EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OF'").join(L(",")),
                  numbering);
        // The status is not reset between cases, so this still holds the value from SetUp() only
        // if no earlier case wrote it either.
        EXPECT_EQ(mrp(), L("S 2026-03-01"));
        // A refusal must also close whatever transaction was begun, or the next case would run
        // inside it.
        EXPECT_FALSE(dm->InTransaction());
    }
}

TEST_F(StockOutPlanningTest, ReportListsAssignedAndUnassignedRowsNotYetOrdered) {
    stockOut("2026-04-10", "ART1", "OF", "F1", "3");
    stockOut("2026-04-11", "ART3", "OF", "", "2");
    stockOut("2026-04-12", "ART2", "OF", "F1", "1");
    tdb->exec(L("update FSTKOUT set STK_CARICATO = 1 where STK_CODART = 'ART2'"));
    // ART2 has a supplier but is already loaded, so ART1 is the one assigned row left.
    const auto assigned = LoadPlanningReport(*dm, true);
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned[0].codArt, L("ART1"));
    EXPECT_EQ(assigned[0].qtaRich, D("3"));
    const auto unassigned = LoadPlanningReport(*dm, false);
    ASSERT_EQ(unassigned.size(), 1u);
    // A row without supplier carries this fixed text, outer spaces included, and its requested
    // quantity is reported as 0 although 2 was stored.
    EXPECT_EQ(unassigned[0].supplier, L(" -- NON ASSEGNAT0 -- "));
    EXPECT_EQ(unassigned[0].qtaRich, Decimal(0));
}

TEST_F(StockOutPlanningTest, ClientMaterialListsOpenRowsOfOneClientOrAllByArticle) {
    stockOut("2026-04-10", "ART2", "OF", "C1", "3", "0", "RMCLI");
    stockOut("2026-04-11", "ART1", "OF", "C2", "2", "0", "RMCLI");
    stockOut("2026-04-12", "ART3", "OF", "", "5", "0", "RMCLI"); // no client: never listed
    stockOut("2026-04-12", "ART3", "OF", "C1", "5", "0", "ACQ"); // a purchase, not client material
    const auto codes = [this](const char* client) {
        QStringList out;
        for (const ClientMaterialRow& r : LoadClientMaterial(*dm, L(client)))
            out << r.client + L("/") + r.codArt;
        return out;
    };
    // An empty client means all clients, sorted by article: ART1 comes first although its date is
    // a day later than that of ART2.
    EXPECT_EQ(codes(""), (QStringList{L("C2/ART1"), L("C1/ART2")}));
    // The blanks around the code must be ignored, so " C1 " finds the rows of C1.
    EXPECT_EQ(codes(" C1 "), QStringList{L("C1/ART2")});
}

} // namespace
} // namespace quarvo::test
