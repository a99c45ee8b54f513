// Supplier orders from the customer order of a confirmed quote, without widgets: the proposals a
// run fills (latest supplier, fifteen "z" for an article never bought, delivered lines at 0),
// the second-run question, the order generated with the dates moved back, the bank by the
// payment, the articles needing no supplier joining, the link back to the customer order, the
// refusals that write nothing, the supplier assignment kept or dropped, and runs kept apart.
#include "purchasing/SupplierOrderProposals.h"

#include "orders/OrderFixture.h"
#include "purchasing/QuoteConversion.h"

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

// Texts read back from the database, shown readably when an expectation fails.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class SupplierProposalTest : public OrderFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OrderFixture::SetUp());
        tdb->exec(L("update FTIPDOC set ORDINE = 'S', RIGACONAI = 'N' where CODICE in ('OC', 'OF')"));
        // SEMI is made in house from bought parts: it needs no supplier.
        records::TFART2Record a = NewArticleRow(Clock::now());
        a.CODART = L("SEMI");
        a.DESCART = L("SEMILAVORATO");
        a.PRODUZ_PROPRIA = L("D");
        ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        // A supplier paid by bank transfer, with his own bank and the firm's bank for him.
        tdb->exec(L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, "
                    "P1) values ('BB', 'BONIFICO', 'S', 'B', 1, 30, 100)"));
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, BANCA_APPOGGIO, "
                    "BANCA_ABI_CAB, NS_BANCA_APPOGGIO, NS_BANCA_ABI_CAB, FLAG1, FLAG2, CODDEST) values ('F2', "
                    "'FONDERIA VERDI', 'BB', 'N', 'SUA', '0306909400', 'NOS', '0200801600', 'F', 'V', "
                    "'D1')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (2, 'F2', '10')"));
        tdb->exec(L("update FANAF set BANCA_APPOGGIO = 'SUA', NS_BANCA_APPOGGIO = 'NOS' where C_CLIFOR = 'F1'"));
        // ART1 was last bought from F1 at 7 (F2 earlier); F2 also sells SEMI's parts. ART2 was
        // never bought.
        link("F1", "ART1", "2026-01-10", "7", "8", "10");
        link("F2", "ART1", "2025-06-01", "9", "9", "0");
    }

    void link(const char* supplier, const char* article, const char* bought, const char* amount,
              const char* list, const char* discount) {
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                    "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3, ULTIMO_IMPORTO, ULTIMO_ACQUISTO) values (?, ?, ?, ?, ?, "
                    "5, 0, ?, ?)"),
                  {L(supplier), L(supplier) + L("-") + L(article), L(article), QVariant::fromValue(D(list)),
                   QVariant::fromValue(D(discount)), QVariant::fromValue(D(amount)),
                   *bought ? QVariant(QDate::fromString(L(bought), L("yyyy-MM-dd"))) : QVariant()});
    }

    // A quote of C1 for ART1 x 2, ART2 x 5, SEMI x 1 and a descriptive line, made a customer
    // order "OC" by the conversion; then the order's delivery dates as the office set them.
    QuoteKey quoteWithOrder() {
        tdb->exec(L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CO_PAGAMENTO, "
                    "DATARICHIESTA) values ('PRV', 'C1', ?, '000007', 'N', 'RD', ?)"),
                  {quoteDate, QDate(2026, 4, 20)});
        const char* const lines[][2] = {{"ART1", "2"}, {"ART2", "5"}, {"SEMI", "1"}, {"", "0"}};
        int n = 0;
        for (const auto& l : lines)
            tdb->exec(L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                        "CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, QTACONS, LIST_NETTO, SCONTO_P1, SCONTO_P2, "
                        "SCONTO_P3, IMPORTO, COD_IVA, IVA) values ('PRV', 'C1', ?, '000007', ?, 'N', ?, ?, ?, "
                        "'PZ', ?, 0, 10, 0, 0, 0, 0, '22', 22)"),
                      {quoteDate, ++n, *l[0] ? QVariant(L(l[0])) : QVariant(),
                       *l[0] ? L("ARTICOLO ") + L(l[0]) : L("POSA IN OPERA"), QVariant(),
                       QVariant::fromValue(D(l[1]))});
        const QuoteKey key{L("PRV"), L("N"), L("C1"), L("000007"), quoteDate};
        EXPECT_EQ(StageQuoteLines(*dm, 9101, key), QString());
        const QuoteOrderResult g = GenerateOrderFromQuote(*dm, key, {L("OC"), OrderToday, false}, 9101);
        EXPECT_TRUE(g.ok) << g.message.toStdString();
        customerOrder = g.order;
        delivery("ART1", "2026-04-10");
        delivery("ART2", "2026-04-12");
        delivery("SEMI", "2026-04-14");
        QuoteKey confirmed = key;
        confirmed.documentata = L("S");
        return confirmed;
    }
    void delivery(const char* article, const char* date) {
        tdb->exec(L("update FDORD set DATACONSEGNA = ? where TIPO = 'OC' and CODART = ?"),
                  {QDate::fromString(L(date), L("yyyy-MM-dd")), L(article)});
    }

    // The run's proposals as "article:supplier:name:qty:price:selected".
    static QStringList shown(const std::vector<SupplierProposal>& rows) {
        QStringList out;
        for (const SupplierProposal& r : rows)
            out << r.codArt + L(":") + r.supplier + L(":") + r.supplierName + L(":") + r.qta.normalized().toString() +
                       L(":") + r.listNetto.normalized().toString() + L(":") + (r.selected ? L("S") : L("N"));
        return out;
    }
    static int rowOf(const std::vector<SupplierProposal>& rows, const char* article) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].codArt == L(article)) return static_cast<int>(i);
        ADD_FAILURE() << "no proposal for " << article;
        return -1;
    }
    // Checks, then generates the order of the current proposal's supplier on the 11th of March.
    SupplierProposalRun::Outcome generate(SupplierProposalRun& run, std::vector<SupplierProposal>& rows,
                                          int current, bool destination = false) {
        const auto checked = run.Check(rows, current);
        if (checked.refusal) {
            SupplierProposalRun::Outcome out;
            out.refusal = checked.refusal;
            return out;
        }
        return run.Generate({L("OF"), checked.plan->supplier, QDate(2026, 3, 11), 1, destination});
    }
    QStringList supplierLines() const {
        return column("select trim(CODART) || ':' || DATACONSEGNA || ':' || cast(QTA as numeric(18,2)) || ':' || "
                      "cast(LIST_NETTO as numeric(18,2)) || ':' || cast(IMPORTO as numeric(18,2)) || ':' || "
                      "trim(TIPORD) || '/' || trim(NUMORD) || '/' || cast(DATAORD as date) || '/' || trim(NU_DOCUMENTO) from "
                      "FDORD where TIPO = 'OF' order by PROGRESSIVO");
    }
    int supplierOrders() const { return column("select count(*) from FTORD where TIPO = 'OF'").front().toInt(); }

    const QDate quoteDate{2026, 3, 5};
    DocumentEditKey customerOrder;
};

TEST_F(SupplierProposalTest, ProposalsTakeTheLatestSupplierOrFifteenZAndTheRestToDeliver) {
    const QuoteKey quote = quoteWithOrder();
    // ART2 half delivered already, SEMI fully: still proposed, at what is left.
    tdb->exec(L("update FDORD set QTACONS = QTA where TIPO = 'OC' and CODART = 'SEMI'"));
    tdb->exec(L("update FDORD set QTACONS = 2 where TIPO = 'OC' and CODART = 'ART2'"));
    SupplierProposalRun run(*dm);
    ASSERT_EQ(run.Fill(quote, L("OF")), QString());
    ASSERT_TRUE(run.customerOrder());
    EXPECT_EQ(run.customerOrder()->number, customerOrder.number);
    const QString z = UnassignedSupplier();
    EXPECT_EQ(z, QString(15, QLatin1Char('z')));
    // By supplier: F1's ART1 first (at F1's last price), the articles without one after.
    EXPECT_EQ(shown(run.Rows()),
              (QStringList{L("ART1:F1:TORNERIA BIANCHI:2:7:N"), L("ART2:") + z + L(":NON-ASSEGNATO:3:0:N"),
                           L("SEMI:") + z + L(":NON-ASSEGNATO:0:0:N")}));
    EXPECT_EQ(column("select distinct trim(STK1_DERIVAZ) || STK1_TIPORD || STK1_CARICATO from FSTKOUT1"),
              QStringList{L("RACQOF 0")});

    // A quote with no customer order gives no proposals.
    SupplierProposalRun other(*dm);
    ASSERT_EQ(other.Fill({L("PRV"), L("S"), L("C1"), L("000099"), quoteDate}, L("OF")), QString());
    EXPECT_TRUE(other.Rows().empty());
    EXPECT_FALSE(other.customerOrder());
}

TEST_F(SupplierProposalTest, TheOrderTakesTheSelectedRowsWithDatesMovedBackAndIsLinkedToTheCustomerOrder) {
    const QuoteKey quote = quoteWithOrder();
    // ART2 is bought from F1 too, delivery the 12th; SEMI joins whoever is ordered from.
    link("F1", "ART2", "2026-02-01", "4", "4", "0");
    EXPECT_EQ(LinkedSupplierOrderLines(*dm, quote), 0);
    SupplierProposalRun run(*dm);
    ASSERT_EQ(run.Fill(quote, L("OF")), QString());
    std::vector<SupplierProposal> rows = run.Rows();
    SupplierProposalRun::PreselectFirstSupplier(rows);
    rows[static_cast<size_t>(rowOf(rows, "SEMI"))].selected = true;
    rows[static_cast<size_t>(rowOf(rows, "SEMI"))].changed = true;
    const auto out = generate(run, rows, rowOf(rows, "ART1"));
    ASSERT_FALSE(out.refusal) << out.refusal->message.toStdString();
    ASSERT_TRUE(out.order);
    const QString link = L("OC/") + customerOrder.number + L("/2026-03-10/") + customerOrder.number;
    // 8 less 10% and 5% = 6.84 a piece; SEMI has no supplier link: price 0.
    EXPECT_EQ(supplierLines(), (QStringList{L("ART1:2026-04-09:2.00:8.00:13.68:") + link,
                                            L("ART2:2026-04-11:5.00:4.00:19.00:") + link,
                                            L("SEMI:2026-04-13:1.00:0.00:0.00:") + link}));
    const db::Row head = *dm->ReadOne(L("select * from FTORD where TIPO = 'OF'"));
    EXPECT_EQ(head.date(L("DATARICHIESTA")), QDate(2026, 4, 9));
    EXPECT_EQ(head.date(L("D_DOCUMENTO")), QDate(2026, 3, 11));
    EXPECT_EQ(head.text(L("C_CLIFOR")).trimmed(), L("F1"));
    // Ordered proposals are not offered again; the customer order is untouched.
    EXPECT_TRUE(run.Rows().empty());
    EXPECT_EQ(column("select count(*) from FDORD where TIPO = 'OC' and TIPORD = 'PRV'"), QStringList{L("4")});
    EXPECT_EQ(LinkedSupplierOrderLines(*dm, quote), 3);

    // The order deleted by the operator gives its proposals back.
    ASSERT_EQ(run.Reopen(out.proposals), QString());
    EXPECT_EQ(run.Rows().size(), 3u);
}

TEST_F(SupplierProposalTest, TheBankFollowsThePaymentOfTheSupplier) {
    struct Case {
        const char* supplier;
        bool destination;
        const char* expected; // bank, ABI CAB, rif_banca, destination, porto, a_mezzo
    };
    const Case cases[] = {
        {"F1", false, "NOS::N:::"},                               // direct remittance: the firm's bank for him
        {"F2", true, "SUA:0306909400:V:D1:F:V"},       // bank transfer: his own bank
    };
    const QuoteKey quote = quoteWithOrder();
    link("F2", "ART2", "2026-02-01", "4", "4", "0");
    for (const Case& c : cases) {
        SupplierProposalRun run(*dm);
        ASSERT_EQ(run.Fill(quote, L("OF")), QString());
        std::vector<SupplierProposal> rows = run.Rows();
        for (SupplierProposal& r : rows) {
            r.selected = r.supplier == L(c.supplier);
            r.changed = true;
        }
        const int current = rowOf(rows, c.supplier == QLatin1String("F1") ? "ART1" : "ART2");
        const auto out = generate(run, rows, current, c.destination);
        ASSERT_TRUE(out.order) << c.supplier << (out.refusal ? out.refusal->message.toStdString() : "");
        const db::Row head = *dm->ReadOne(L("select * from FTORD where TIPO = 'OF' and C_CLIFOR = ?"), {L(c.supplier)});
        QStringList got;
        for (const char* col : {"BANCA_APPOGGIO", "BANCA_ABI_CAB", "RIF_BANCA", "L_DESTINAZIONE", "PORTO", "A_MEZZO"})
            got << head.text(L(col)).trimmed();
        EXPECT_EQ(got.join(L(":")), L(c.expected)) << c.supplier;
    }
}

TEST_F(SupplierProposalTest, RefusedGenerationsWriteNothing) {
    const QuoteKey quote = quoteWithOrder();
    using Rows = std::vector<SupplierProposal>;
    struct Case {
        const char* name;
        const char* current;
        std::function<void(SupplierProposalRun&, Rows&)> choose;
        const char* message;
    };
    const Case cases[] = {
        // F1's ART1 comes preselected; ART2 given to F2 but not selected.
        {"second supplier with nothing selected", "ART2",
         [](SupplierProposalRun& run, Rows& rows) {
             ASSERT_EQ(run.AssignSupplier(rows[static_cast<size_t>(rowOf(rows, "ART2"))], L("F2"), D("4")),
                       QString());
         },
         "Nessuna riga da riportare in ordine !!"},
        {"a selected row without supplier", "ART1",
         [](SupplierProposalRun&, Rows& rows) { rows[static_cast<size_t>(rowOf(rows, "ART2"))].selected = true; },
         "Fornitore non asseganto !"},
        {"the current row without supplier", "ART2", [](SupplierProposalRun&, Rows&) {},
         "Attenzione!Fornitore selezionato non asseganto !"},
    };
    for (const Case& c : cases) {
        SupplierProposalRun run(*dm);
        ASSERT_EQ(run.Fill(quote, L("OF")), QString());
        Rows rows = run.Rows();
        SupplierProposalRun::PreselectFirstSupplier(rows);
        c.choose(run, rows);
        const auto out = generate(run, rows, rowOf(rows, c.current));
        ASSERT_TRUE(out.refusal) << c.name;
        EXPECT_EQ(out.refusal->message, L(c.message)) << c.name;
        EXPECT_FALSE(out.order) << c.name;
        EXPECT_EQ(supplierOrders(), 0) << c.name;
        EXPECT_EQ(column("select count(*) from FSTKOUT1 where STK1_CARICATO = 1"), QStringList{L("0")}) << c.name;
    }
}

TEST_F(SupplierProposalTest, AssigningSuppliersKeepsOnlyWhatTheOperatorDidNotAbandon) {
    const QuoteKey quote = quoteWithOrder();
    tdb->exec(L("update FART2 set PRODUZ_PROPRIA = 'N' where CODART = 'SEMI'"));
    const QString z = UnassignedSupplier();
    struct Case {
        const char* name;
        std::vector<SupplierPick::Outcome> answers; // for ART2, then SEMI
        QStringList suppliers;                      // ART1, ART2, SEMI afterwards (by article)
    };
    using O = SupplierPick::Outcome;
    const Case cases[] = {
        {"both chosen", {O::Chosen, O::Chosen}, {L("F1"), L("F2"), L("F2")}},
        {"ended after one", {O::Chosen, O::Ended}, {L("F1"), L("F2"), z}},
        {"left after one", {O::Chosen, O::Left}, {L("F1"), z, z}},
    };
    for (const Case& c : cases) {
        SupplierProposalRun run(*dm);
        ASSERT_EQ(run.Fill(quote, L("OF")), QString());
        std::vector<SupplierProposal> rows = run.Rows();
        size_t asked = 0;
        ASSERT_EQ(run.AssignSuppliers(rows,
                                      [&](const SupplierProposal&) {
                                          SupplierPick p;
                                          p.outcome = c.answers.at(asked++);
                                          p.supplier = L("F2");
                                          p.listPrice = D("4.5");
                                          return p;
                                      }),
                  QString());
        QStringList stored;
        for (const db::Row& r :
             tdb->query(L("select STK1_CLIFOR from FSTKOUT1 where STK1_RUN = ? order by STK1_CODART"), {run.run()}))
            stored << r.value(0).toString().trimmed();
        EXPECT_EQ(stored, c.suppliers) << c.name;
    }
}

TEST_F(SupplierProposalTest, EachRunKeepsItsOwnProposalsAndRemovesThemAtTheEnd) {
    const QuoteKey quote = quoteWithOrder();
    auto first = std::make_unique<SupplierProposalRun>(*dm);
    ASSERT_EQ(first->Fill(quote, L("OF")), QString());
    {
        SupplierProposalRun second(*dm);
        ASSERT_NE(second.run(), first->run());
        ASSERT_EQ(second.Fill(quote, L("OF")), QString());
        // A second fill of the same run replaces its own rows only.
        ASSERT_EQ(second.Fill(quote, L("OF")), QString());
        EXPECT_EQ(first->Rows().size(), 3u);
        EXPECT_EQ(second.Rows().size(), 3u);
    }
    EXPECT_EQ(first->Rows().size(), 3u);
    first.reset();
    EXPECT_EQ(column("select count(*) from FSTKOUT1"), QStringList{L("0")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
