// The backlog of open customer-order lines: what it lists and with which figures (the list's one
// statement, read in chunks, gives what the line-by-line computation gave), the change of a line
// that closes it, the reminder marks, and the assignment of quantity produced by internal
// production orders, which never commits the caller's transaction.
#include "orders/OrderBacklog.h"

#include "BacklogFixture.h"
#include "app/data/Numbering.h"
#include "app/framework/QueryTableModel.h"
#include "orders/OrderSave.h"
#include "orders/OrderSession.h"
#include "support/PaperArithmetic.h"

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

using OrderBacklogTest = BacklogFixture;

TEST_F(OrderBacklogTest, ListsTheTickedTypesOfOpenLinesWithinTheFilters) {
    head("OC", "1");
    line("OC", "1", 1, "ART1", "5", QDate(2026, 5, 1));
    line("OC", "1", 2, "ART2", "3", QDate(2026, 4, 1));
    line("OC", "1", 3, "ART2", "0"); // quantity 0: never
    head("OC", "FSV7");              // provisional: never
    line("OC", "FSV7", 1, "ART1", "2");
    head("OS", "2", "C2");
    line("OS", "2", 1, "ART1", "4", QDate(2026, 6, 1), "C2");
    head("OX", "3");
    line("OX", "3", 1, "ART1", "1", QDate(2026, 7, 1));
    head("MIX", "4");
    line("MIX", "4", 1, "ART1", "9");
    head("OF", "5", "F1"); // a supplier order: another kind
    line("OF", "5", 1, "ART1", "9", QDate(2026, 4, 1), "F1");
    line("OC", "1", 4, "ART1", "7"); // settled: never
    tdb->exec(L("update FDORD set DOCUMENTATA = 'S' where PROGRESSIVO = 4"));

    BacklogFilter all;
    all.allTypes = true;
    BacklogFilter none; // right after opening nothing is ticked
    BacklogFilter os;
    os.types = {L("OS")};
    BacklogFilter ocByArticle;
    ocByArticle.types = {L("OC")};
    ocByArticle.order = BacklogOrder::ByArticle;
    BacklogFilter customer = all;
    customer.customer = L("C2");
    BacklogFilter article = all;
    article.article = L("ART2");
    BacklogFilter range = all;
    range.from = QDate(2026, 4, 15);
    range.to = QDate(2026, 6, 30);
    BacklogFilter outside = all;
    outside.from = QDate(2027, 1, 1);

    const struct {
        const char* name;
        BacklogFilter filter;
        QStringList expected;
    } cases[] = {
        {"nothing ticked", none, {}},
        {"every type but MIX, by delivery date", all, {L("OC/1/2"), L("OC/1/1"), L("OS/2/1"), L("OX/3/1")}},
        {"one type", os, {L("OS/2/1")}},
        {"by article", ocByArticle, {L("OC/1/1"), L("OC/1/2")}},
        {"one customer", customer, {L("OS/2/1")}},
        {"one article", article, {L("OC/1/2")}},
        {"delivery range", range, {L("OC/1/1"), L("OS/2/1")}},
        {"range excluding all", outside, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.filter), c.expected) << c.name;

    // The offered types: orders of the kind shown in the menu, never MIX.
    QStringList offered;
    for (const auto& t : BacklogOrderTypes(*dm, L("C")))
        offered << t.itemText();
    EXPECT_EQ(offered, (QStringList{L("ORDINE OC (OC)"), L("ORDINE SPECIALE (OS)")}));
}

TEST_F(OrderBacklogTest, FiguresAndTotalsOfTheListedLines) {
    head("OC", "1");
    // 10 ordered, 3 made available, 2 delivered, 4 in the line schedule.
    line("OC", "1", 1, "ART1", "10", QDate(2026, 4, 1), "C1", QDate(2026, 3, 1), "3", "2");
    inSchedule("1", 1, "ART1", "4");
    line("OC", "1", 2, "ART2", "2");
    BacklogFilter f;
    f.allTypes = true;
    const auto rows = LoadBacklog(*dm, f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].decimal(L("IN_PROD")), D("4"));
    EXPECT_EQ(rows[0].decimal(L("DA_PRODURRE")), D("3")); // 10 - (3 + 4)
    EXPECT_EQ(rows[0].decimal(L("DA_CONS")), D("8"));
    EXPECT_EQ(rows[0].decimal(L("DISP_CONS")), D("1"));
    EXPECT_EQ(rows[1].decimal(L("DA_PRODURRE")), D("2"));
    // Amounts 90 + 18; the residual prices 3 + 2 to produce at 10 less 10%.
    EXPECT_EQ(BacklogAmountTotal(rows), D("108"));
    EXPECT_EQ(BacklogResidualTotal(rows).value, D("45"));
}

TEST_F(OrderBacklogTest, AChangeRepricesTheLineAndOneDownToTheDeliveredQuantityClosesIt) {
    head("OC", "1");
    line("OC", "1", 1, "ART1", "10", QDate(2026, 4, 1), "C1", QDate(2026, 3, 1), "0", "4");
    ASSERT_EQ(ChangeOrderLine(*dm, key("OC", "1", 1), QDate(2026, 5, 2), D("6")), QString());
    EXPECT_EQ(column("select QTA || '|' || DATACONSEGNA || '|' || IMPORTO from FDORD"),
              QStringList{L("6.0000|2026-05-02|54.000000")});
    EXPECT_FALSE(ChangeClosesLine(D("4"), D("6")));
    EXPECT_TRUE(ChangeClosesLine(D("4"), D("4")));
    ASSERT_EQ(ChangeOrderLine(*dm, key("OC", "1", 1), QDate(2026, 5, 2), D("4")), QString());
    ASSERT_EQ(SettleOrderLine(*dm, key("OC", "1", 1)), QString());
    BacklogFilter f;
    f.allTypes = true;
    EXPECT_TRUE(LoadBacklog(*dm, f).empty());
    EXPECT_EQ(column("select DOCUMENTATA from FTORD"), QStringList{L("N")}); // the head is not touched
    EXPECT_FALSE(dm->InTransaction());
}

// A change reprices the line from its net price less its discounts, the exact product rounded once
// to the six decimals of IMPORTO; the residual total sums the exact values and rounds once to the
// two decimals it shows. A quantity whose amount IMPORTO cannot hold is refused naming the line,
// nothing written; so is a residual total that no number holds.
TEST_F(OrderBacklogTest, AmountsAreTheFormulaRoundedOnceAndOneNoColumnHoldsIsRefusedByItsLine) {
    head("OC", "1");
    const struct {
        const char* price;
        const char* d1;
        const char* d2;
        const char* d3;
        const char* qty;
    } cases[] = {
        {"123.4567", "17.84", "9.42", "49.05", "2000"}, {"0.23619", "51.02", "35.28", "13.43", "628259"},
        {"48.1234", "12.5", "7.25", "3.5", "30000"},    {"7.8912", "22.22", "11.11", "5.55", "20000"},
        {"0.00001", "0", "0", "0", "0.0001"},           {"999.99999", "0.01", "0", "0", "1000000"},
    };
    int n = 0;
    PaperNumber residual;
    for (const auto& c : cases) {
        line("OC", "1", ++n, "ART1", "1");
        tdb->exec(L("update FDORD set LIST_NETTO = ?, SCONTO_P1 = ?, SCONTO_P2 = ?, SCONTO_P3 = ? where "
                    "PROGRESSIVO = ?"),
                  {V(c.price), V(c.d1), V(c.d2), V(c.d3), n});
        ASSERT_EQ(ChangeOrderLine(*dm, key("OC", "1", n), QDate(2026, 5, 2), D(c.qty)), QString());
        const std::vector<Decimal> discounts{D(c.d1), D(c.d2), D(c.d3)};
        EXPECT_EQ(tdb->query(L("select IMPORTO from FDORD where PROGRESSIVO = ?"), {n})
                      .at(0)
                      .decimal(L("IMPORTO"))
                      .toString(6)
                      .toStdString(),
                  PaperLineAmount(D(c.price), discounts, D(c.qty), 6))
            << c.qty << " x " << c.price;
        PaperNumber value = PaperNumber::of(D(c.price)) * PaperNumber::of(D(c.qty));
        for (const Decimal& d : discounts)
            value = value * PaperNumber::lessPercent(d);
        residual = residual + value;
    }
    BacklogFilter all;
    all.allTypes = true;
    const BacklogTotal total = BacklogResidualTotal(LoadBacklog(*dm, all));
    EXPECT_EQ(total.error, QString());
    EXPECT_EQ(total.value.toString(2).toStdString(), PaperText(residual, 2));

    const QString tooBig = L("Importo: numero troppo grande (massimo 999999999999.999999)");
    EXPECT_EQ(ChangedAmountError(*dm, key("OC", "1", 1), D("99999999999999")), tooBig);
    EXPECT_EQ(ChangeOrderLine(*dm, key("OC", "1", 1), QDate(2026, 5, 2), D("99999999999999")),
              L("riga 1 dell'ordine OC 1 del 01/03/2026: ") + tooBig);
    EXPECT_EQ(tdb->query(L("select QTA from FDORD where PROGRESSIVO = 1")).at(0).decimal(L("QTA")),
              D("2000"));
    tdb->exec(L("update FDORD set QTA = 900000000000000, LIST_NETTO = 9000000000000 where PROGRESSIVO = 2"));
    EXPECT_EQ(BacklogResidualTotal(LoadBacklog(*dm, all)).error,
              L("Residuo non calcolabile: riga 2 dell'ordine OC 1 del 01/03/2026 (ART1): ") + tooBig);
}

TEST_F(OrderBacklogTest, ReminderMarksShowOnTheLineAndComeOff) {
    head("OC", "1");
    line("OC", "1", 1, "ART1", "5");
    BacklogFilter f;
    f.allTypes = true;
    ASSERT_EQ(MarkReminded(*dm, key("OC", "1", 1)), QString());
    EXPECT_TRUE(IsReminded(*dm, key("OC", "1", 1)));
    EXPECT_EQ(LoadBacklog(*dm, f).front().text(L("SOLLECITATO")), L("S"));
    EXPECT_TRUE(MarkReminded(*dm, key("OC", "1", 1)).startsWith(L("Errore inserimento Ordine Sollecitato:")));
    EXPECT_FALSE(dm->InTransaction());
    ASSERT_EQ(UnmarkReminded(*dm, key("OC", "1", 1)), QString());
    EXPECT_FALSE(IsReminded(*dm, key("OC", "1", 1)));
    EXPECT_EQ(LoadBacklog(*dm, f).front().text(L("SOLLECITATO")), L("N"));
}

// Orders entered through the order session and saved as the editor saves them; the line
// schedule has no service that writes it yet, so its rows are written as the production forms
// will.
class BacklogStatementTest : public OrderBacklogTest {
protected:
    void SetUp() override {
        OrderBacklogTest::SetUp();
        hooks.printLayout = [](const QString&, const DocumentPrintRequest&) { return true; };
        hooks.confirmPrint = [](const records::TFTIPDOCRecord&, bool, const QString&) {
            return PrintConfirmationAnswer{true, 0, QString()};
        };
    }
    void enterOrder(const char* type, const char* party, QDate requested,
                    const std::vector<DocumentLine>& lines) {
        OrderSession s(*dm);
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L(type))));
        s.setField(L("C_CLIFOR"), L(party));
        ASSERT_TRUE(s.PartyChanged());
        s.setField(L("DATARICHIESTA"), requested);
        for (const DocumentLine& l : lines)
            ASSERT_TRUE(s.AppendLineFromRigBol(l)) << Messages::lastText().toStdString();
        ASSERT_EQ(SaveOrder(s, {}, hooks).outcome, OrderSaveResult::Outcome::Saved)
            << Messages::lastText().toStdString();
    }
    void schedule(int id, const OrderLineKey& k, const char* article, const char* qty, const char* delivered,
                  const QVariant& settled) {
        tdb->exec(L("insert into FSPRODUZ (PS_ID, PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, "
                    "PS_PROGRESSIVO, PS_CODART, PS_QTA, PS_QTA_VERS, PS_SALDATO) values (?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?)"),
                  {id, k.tipo, k.cliFor, k.date, k.number, k.line, L(article), QVariant::fromValue(D(qty)),
                   QVariant::fromValue(D(delivered)), settled});
    }
    OrderLineKey keyOf(const char* type, const char* party, const char* article) {
        const auto rows =
            dm->ReadRows(L("select * from FDORD where TIPO = ? and C_CLIFOR = ? and CODART = ?"),
                         {L(type), L(party), L(article)});
        return rows.empty() ? OrderLineKey{} : OrderLineKeyOf(rows.front());
    }

    // Each listed line with its figures, as the list reads them: its one statement in chunks of 2.
    QStringList asListed(const BacklogFilter& f) {
        const db::SqlFragment q = BacklogListStatement(f);
        QueryTableModel m;
        m.setChunkSize(2);
        m.openDM(*dm, q.sql, q.params);
        m.fetchAll();
        EXPECT_FALSE(m.readBroken());
        QStringList out;
        for (const db::Row& r : m.rows())
            out << describe(r, r.decimal(L("IN_PROD")), r.decimal(L("DA_PRODURRE")), r.decimal(L("DA_CONS")),
                            r.decimal(L("DISP_CONS")), r.text(L("SOLLECITATO")));
        return out;
    }
    // The same lines from the print's statement, their figures computed line by line: what is in
    // production read for the line alone, and the reminder mark asked for every line.
    QStringList lineByLine(const BacklogFilter& f) {
        const db::SqlFragment q = BacklogStatement(f);
        QStringList out;
        for (const db::Row& r : dm->ReadRows(q.sql, q.params)) {
            const OrderLineKey k = OrderLineKeyOf(r);
            const bool customer = f.kind == L("C");
            const Decimal inProd = customer ? ReadOrderLineProduction(*dm, k)->inProduction() : Decimal();
            const Decimal qta = r.decimal(L("QTA")), ese = r.decimal(L("QTAESE")),
                          cons = r.decimal(L("QTACONS"));
            out << describe(r, inProd, customer ? qta - (ese + inProd) : qta - cons, qta - cons, ese - cons,
                            IsReminded(*dm, k) ? L("S") : L("N"));
        }
        return out;
    }
    // Every value of the line as shown, then its figures.
    static QString describe(const db::Row& r, const Decimal& inProd, const Decimal& toProduce,
                            const Decimal& toDeliver, const Decimal& available, const QString& reminded) {
        QStringList values;
        for (const char* column :
             {"TIPO", "C_CLIFOR", "D_DOCUMENTO", "N_DOCUMENTO", "PROGRESSIVO", "DATACONSEGNA", "CODART",
              "DESCART", "QTA", "QTAESE", "QTACONS", "LIST_NETTO", "IMPORTO", "DESCR_ESTESA",
              "RAGIONESOCIALE", "DESCRIZIONE", "NS_RIFERIMENTO", "VS_RIFERIMENTO"})
            values << QueryTableModel::formatValue(r.value(L(column)), GridColumn{}).trimmed();
        for (const Decimal& figure : {inProd, toProduce, toDeliver, available})
            values << figure.normalized().toString();
        return values.join(u'|') + u'|' + reminded;
    }

    DocumentOutputHooks hooks;
};

TEST_F(BacklogStatementTest, TheListsOneStatementGivesWhatTheLineByLineComputationGave) {
    tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                "('C3', 'BIANCHI SNC', 'RD', 'N')"));
    DocumentLine note = text("IMBALLO A PARTE");
    note.Qta = D("5"); // a descriptive line with a quantity: no article
    enterOrder("OC", "C1", QDate(2026, 4, 10),
               {article("ART1", "10", "20"), article("ART2", "3", "6"), note});
    enterOrder("OS", "C2", QDate(2026, 4, 1), {article("ART1", "4", "8"), article("ART2", "7", "14")});
    enterOrder("OC", "C3", QDate(2026, 5, 1), {article("ART2", "2", "4")});
    enterOrder("OF", "F1", QDate(2026, 4, 20), {article("ART1", "6", "12"), article("ART2", "1", "2")});

    // ART1 of the first order is in production: 6 to make of which 2 delivered to stock; a
    // settled row, a row of another article of the line and a row not yet marked either way
    // count nothing. ART2 of C2's order has its whole production delivered.
    const OrderLineKey inProduction = keyOf("OC", "C1", "ART1");
    schedule(1, inProduction, "ART1", "6", "2", L("N"));
    schedule(2, inProduction, "ART1", "9", "1", L("S"));
    schedule(3, inProduction, "ART2", "5", "0", L("N"));
    schedule(4, inProduction, "ART1", "3", "0", QVariant());
    schedule(5, keyOf("OS", "C2", "ART2"), "ART2", "7", "7", L("N"));
    ASSERT_EQ(MarkReminded(*dm, keyOf("OS", "C2", "ART1")), QString());
    ASSERT_EQ(ChangeOrderLine(*dm, keyOf("OC", "C1", "ART2"), QDate(2026, 6, 1), D("2.5")), QString());
    ASSERT_EQ(SettleOrderLine(*dm, keyOf("OC", "C3", "ART2")), QString());

    BacklogFilter all;
    all.allTypes = true;
    BacklogFilter byArticle = all;
    byArticle.order = BacklogOrder::ByArticle;
    BacklogFilter oneCustomer = all;
    oneCustomer.customer = L("C1");
    BacklogFilter someTypes;
    someTypes.types = {L("OS")};
    BacklogFilter suppliers;
    suppliers.kind = L("F");
    suppliers.allTypes = true;
    const struct {
        const char* name;
        BacklogFilter filter;
        int lines;
    } cases[] = {
        {"every type", all, 5},     {"by article", byArticle, 5}, {"one customer", oneCustomer, 3},
        {"one type", someTypes, 2}, {"suppliers", suppliers, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList listed = asListed(c.filter);
        EXPECT_EQ(listed.size(), c.lines);
        EXPECT_EQ(listed, lineByLine(c.filter));
    }
    // The line in production: only its own article's row not settled counts, 6 - 2.
    const QStringList listed = asListed(oneCustomer);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_TRUE(listed.filter(L("|ART1|")).value(0).endsWith(L("|4|6|10|0|N")))
        << listed.join(L("\n")).toStdString();
}

class InternalProductionTest : public OrderBacklogTest {
protected:
    void SetUp() override {
        OrderBacklogTest::SetUp();
        head("OC", "1");
        line("OC", "1", 1, "ART1", "20", QDate(2026, 4, 1), "C1", QDate(2026, 3, 1), "2");
        // Two internal orders of ART1, 6 and 8 produced, the older first; one of ART2.
        head("MIX", "M1", "C1", QDate(2026, 1, 10));
        line("MIX", "M1", 1, "ART1", "10", QDate(2026, 2, 1), "C1", QDate(2026, 1, 10), "6");
        head("MIX", "M2", "C1", QDate(2026, 2, 10));
        line("MIX", "M2", 1, "ART1", "12", QDate(2026, 3, 1), "C1", QDate(2026, 2, 10), "8");
        head("MIX", "M3", "C1", QDate(2026, 1, 1));
        line("MIX", "M3", 1, "ART2", "5", QDate(2026, 3, 1), "C1", QDate(2026, 1, 1), "5");
        // Their plan rows: M1 in two rows of 4 and 2 done, M2 in one of 8; a settled one is left.
        plan("P1", "M1", QDate(2026, 1, 10), 1, "6", "4");
        plan("P2", "M1", QDate(2026, 1, 10), 2, "4", "2");
        plan("P3", "M2", QDate(2026, 2, 10), 1, "12", "8");
        plan("P4", "M2", QDate(2026, 2, 10), 2, "5", "5", "S");
    }
    void plan(const char* order, const char* number, QDate date, int priority, const char* asked,
              const char* done, const char* settled = "N") {
        tdb->exec(
            L("insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_QTA_RICHIESTA, DP_QTA_ESEGUITA, "
              "DP_PRIORITA, DP_SALDATO, DP_TIPO, DP_C_CLIFOR, DP_D_DOCUMENTO, DP_N_DOCUMENTO, "
              "DP_PROGRESSIVO) "
              "values ('OP', ?, 'ART1', ?, ?, ?, ?, 'MIX', 'C1', ?, ?, 1)"),
            {L(order), QVariant::fromValue(D(asked)), QVariant::fromValue(D(done)), priority, L(settled),
             date, L(number)});
    }
    QStringList mixLines() {
        return column(
            "select trim(N_DOCUMENTO) || ':' || cast(QTA as integer) || '/' || cast(QTAESE as integer) "
            "from FDORD where TIPO = 'MIX' order by N_DOCUMENTO");
    }
    QStringList planRows() {
        return column("select trim(DP_NUMORDP) || ':' || cast(DP_QTA_RICHIESTA as integer) || '/' || "
                      "cast(DP_QTA_ESEGUITA as integer) from FPPRODUZ order by DP_NUMORDP");
    }
    QString customerEse() {
        return column("select cast(QTAESE as integer) from FDORD where TIPO = 'OC'").value(0);
    }
};

TEST_F(InternalProductionTest, TakesFromTheOlderOrdersAndTheirPlanRowsFirst) {
    EXPECT_EQ(InternalProductionAvailable(*dm, L("ART1")), D("14"));
    EXPECT_EQ(InternalProductionAvailable(*dm, L("ART9")), D("0"));
    ASSERT_EQ(AssignFromInternalProduction(*dm, key("OC", "1", 1), L("ART1"), D("10")), QString());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(customerEse(), L("12"));
    // The older gives its 6 (quantity reduced by 6), the newer 4 of its 8.
    EXPECT_EQ(mixLines(), (QStringList{L("M1:4/0"), L("M2:8/4"), L("M3:5/5")}));
    // M1's rows give 4 and 2; M2's open row gives 4; the settled row keeps its figures.
    EXPECT_EQ(planRows(), (QStringList{L("P1:2/0"), L("P2:2/0"), L("P3:8/4"), L("P4:5/5")}));
}

TEST_F(InternalProductionTest, AssigningAllThatIsAvailableEmptiesEveryInternalOrder) {
    ASSERT_EQ(AssignFromInternalProduction(*dm, key("OC", "1", 1), L("ART1"), D("14")), QString());
    EXPECT_EQ(mixLines(), (QStringList{L("M1:4/0"), L("M2:4/0"), L("M3:5/5")}));
    EXPECT_EQ(InternalProductionAvailable(*dm, L("ART1")), D("0"));
}

TEST_F(InternalProductionTest, InsideTheCallersTransactionNothingIsCommitted) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(AssignFromInternalProduction(*dm, key("OC", "1", 1), L("ART1"), D("10")), QString());
    ASSERT_TRUE(dm->InTransaction());
    dm->RollbackDbTransaction();
    EXPECT_EQ(customerEse(), L("2"));
    EXPECT_EQ(mixLines(), (QStringList{L("M1:10/6"), L("M2:12/8"), L("M3:5/5")}));
    EXPECT_EQ(planRows(), (QStringList{L("P1:6/4"), L("P2:4/2"), L("P3:12/8"), L("P4:5/5")}));
}

TEST_F(InternalProductionTest, AFailureUndoesEveryStepAndLeavesTheCallersWorkStanding) {
    // The caller's own work, then an assignment whose last plan update is refused by the
    // database: the assignment's steps go, the caller's stay.
    tdb->exec(L("alter table FPPRODUZ add constraint CK_TEST_RICHIESTA check (DP_QTA_RICHIESTA <> 8)"));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(MarkReminded(*dm, key("OC", "1", 1)), QString());
    const QString err = AssignFromInternalProduction(*dm, key("OC", "1", 1), L("ART1"), D("10"));
    EXPECT_EQ(err, L("Errore in aggiornamento Qta di Produzione !\r\nErrore in aggiornamento Qta ordini "
                     "prod.Interna !"));
    ASSERT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(customerEse(), L("2"));
    EXPECT_EQ(mixLines(), (QStringList{L("M1:10/6"), L("M2:12/8"), L("M3:5/5")}));
    EXPECT_EQ(column("select count(*) from FORSOL"), QStringList{L("1")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
