// Supplier orders from the customer order of a confirmed quote, without widgets: the proposals a
// run fills (latest supplier, fifteen "z" for an article never bought, delivered lines at 0),
// the second-run question, the order generated with the dates moved back, the bank by the
// payment, the articles needing no supplier joining, the link back to the customer order, the
// refusals that write nothing, the supplier assignment kept or dropped, and runs kept apart.
#include "purchasing/SupplierOrderProposals.h"

#include "purchasing/SupplierProposalFixture.h"
#include "support/PaperArithmetic.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Texts read back from the database, shown readably when an expectation fails.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class SupplierProposalTest : public SupplierProposalFixture {
protected:
    // The run's proposals as "article:supplier:name:qty:price:selected".
    static QStringList shown(const std::vector<SupplierProposal>& rows) {
        QStringList out;
        for (const SupplierProposal& r : rows)
            out << r.codArt + L(":") + r.supplier + L(":") + r.supplierName + L(":") +
                       r.qta.normalized().toString() + L(":") + r.listNetto.normalized().toString() + L(":") +
                       (r.selected ? L("S") : L("N"));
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
        return column(
            "select trim(CODART) || ':' || DATACONSEGNA || ':' || cast(QTA as numeric(18,2)) || ':' || "
            "cast(LIST_NETTO as numeric(18,2)) || ':' || cast(IMPORTO as numeric(18,2)) || ':' || "
            "trim(TIPORD) || '/' || trim(NUMORD) || '/' || cast(DATAORD as date) || '/' || "
            "trim(NU_DOCUMENTO) from "
            "FDORD where TIPO = 'OF' order by PROGRESSIVO");
    }
    int supplierOrders() const {
        return column("select count(*) from FTORD where TIPO = 'OF'").front().toInt();
    }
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

// The order's lines are priced as the quote's proposals price them: the link's list price less its
// three discounts rounded once to 5 decimals, times the quantity rounded once to 5.
TEST_F(SupplierProposalTest, EachLineIsPricedByTheProposalsFormula) {
    const QuoteKey quote = quoteWithOrder();
    link("F1", "ART2", "2026-02-01", "4", "4", "0");
    tdb->exec(L("update FART1 set ULTIMO_LIST_NETTO = 5.17082, ULTIMO_SCONTO_P1 = 47.24, ULTIMO_SCONTO_P2 = "
                "5.61, ULTIMO_SCONTO_P3 = 11.56 where CODFOR = 'F1' and CODART = 'ART1'"));
    tdb->exec(L("update FART1 set ULTIMO_LIST_NETTO = 123.4567, ULTIMO_SCONTO_P1 = 17.84, ULTIMO_SCONTO_P2 = "
                "9.42, ULTIMO_SCONTO_P3 = 49.05 where CODFOR = 'F1' and CODART = 'ART2'"));
    SupplierProposalRun run(*dm);
    ASSERT_EQ(run.Fill(quote, L("OF")), QString());
    std::vector<SupplierProposal> rows = run.Rows();
    SupplierProposalRun::PreselectFirstSupplier(rows);
    const auto out = generate(run, rows, rowOf(rows, "ART1"));
    ASSERT_FALSE(out.refusal) << out.refusal->message.toStdString();
    const auto formula = [](const char* list, const char* d1, const char* d2, const char* d3,
                            const char* qty) {
        const RandomLine l{D(list), {D(d1), D(d2), D(d3)}, D(qty)};
        return QString::fromStdString(PaperSteppedAmount(l, std::nullopt, std::nullopt, 5, 5));
    };
    QStringList stored;
    for (const db::Row& r : dm->ReadRows(L("select CODART, IMPORTO from FDORD where TIPO = 'OF' order by "
                                           "PROGRESSIVO")))
        stored << r.text(L("CODART")).trimmed() + L(" ") + r.decimal(L("IMPORTO")).toString(5);
    EXPECT_EQ(stored, (QStringList{L("ART1 ") + formula("5.17082", "47.24", "5.61", "11.56", "2"),
                                   L("ART2 ") + formula("123.4567", "17.84", "9.42", "49.05", "5")}));
}

// With the supplier's code in the description switched on, a bought article's line begins with
// the supplier's own code; an article made in house keeps its description.
TEST_F(SupplierProposalTest, TheSupplierCodeLeadsTheDescriptionUnderItsSwitch) {
    Settings().SwCodFornitoreInDescrizione = true;
    const QuoteKey quote = quoteWithOrder();
    SupplierProposalRun run(*dm);
    ASSERT_EQ(run.Fill(quote, L("OF")), QString());
    std::vector<SupplierProposal> rows = run.Rows();
    SupplierProposalRun::PreselectFirstSupplier(rows);
    rows[static_cast<size_t>(rowOf(rows, "SEMI"))].selected = true;
    rows[static_cast<size_t>(rowOf(rows, "SEMI"))].changed = true;
    ASSERT_TRUE(generate(run, rows, rowOf(rows, "ART1")).order);
    EXPECT_EQ(column("select trim(DESCART) from FDORD where TIPO = 'OF' order by PROGRESSIVO"),
              (QStringList{L("F1-ART1_____ARTICOLO ART1"), L("SEMILAVORATO")}));
}

TEST_F(SupplierProposalTest, TheBankFollowsThePaymentOfTheSupplier) {
    struct Case {
        const char* supplier;
        bool destination;
        const char* expected; // bank, ABI CAB, rif_banca, destination, porto, a_mezzo
    };
    const Case cases[] = {
        {"F1", false, "NOS::N:::"},              // direct remittance: the firm's bank for him
        {"F2", true, "SUA:0306909400:V:D1:F:V"}, // bank transfer: his own bank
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
        const db::Row head =
            *dm->ReadOne(L("select * from FTORD where TIPO = 'OF' and C_CLIFOR = ?"), {L(c.supplier)});
        QStringList got;
        for (const char* col :
             {"BANCA_APPOGGIO", "BANCA_ABI_CAB", "RIF_BANCA", "L_DESTINAZIONE", "PORTO", "A_MEZZO"})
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
         [](SupplierProposalRun&, Rows& rows) {
             rows[static_cast<size_t>(rowOf(rows, "ART2"))].selected = true;
         },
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
        EXPECT_EQ(column("select count(*) from FSTKOUT1 where STK1_CARICATO = 1"), QStringList{L("0")})
            << c.name;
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
        for (const db::Row& r : tdb->query(
                 L("select STK1_CLIFOR from FSTKOUT1 where STK1_RUN = ? order by STK1_CODART"), {run.run()}))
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
