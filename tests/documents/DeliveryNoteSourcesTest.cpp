/*
 * Checks how delivery note lines are proposed from four sources: stock below its minimum,
 * components a subcontractor still needs, rows read by a barcode terminal, and finished job
 * orders. Each test seeds tables through tdb, calls the functions under test on dm, and compares
 * the returned rows or the lines handed to callbacks. The callbacks stand in for the line editor
 * and the document store, so no delivery note is written. The second fixture builds on the first
 * and adds a customer order for its job orders to point at.
 */
#include "documents/DeliveryNoteSources.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "documents/JobOrderBuffer.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;
using quarvo::test::V;

class DeliveryNoteSourcesTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        // The base must run first because tdb, used by the insert below, is inherited from it. The
        // VAT row must also exist before the tests run: each article seeded here carries code A22,
        // and the rate of 22 is what the resulting lines are expected to show.
        DataModuleTest::SetUp();
        Messages::clear();
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values ('A22', 'AL', 22, "
                    "'IVA 22%')"));
    }

    // Starts from the defaults of NewTipoDocRow, overrides just the given columns and goes through
    // SaveTipoDoc, so a rejected type shows its error text. The ASSERT ends this helper only, not
    // the calling test.
    void docType(const char* code, std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("NUME"), L(code));
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // The stock unit PZ and the purchase unit CF differ, so a test can tell which of the two a
    // line took over.
    void article(const char* code, const char* description, const char* min = "0", const char* max = "0",
                 const char* ownMade = "N") {
        tdb->exec(L("insert into FART2 (CODART, DESCART, UNMISURA, UMACQ, COD_IVA, MINSCORTA, MAXSCORTA, "
                    "PRODUZ_PROPRIA) values (?, ?, 'PZ', 'CF', 'A22', ?, ?, ?)"),
                  {L(code), L(description), V(min), V(max), L(ownMade)});
    }

    void stock(const char* warehouse, const char* type, const char* code, const char* quantity) {
        tdb->exec(
            L("insert into SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC) values (?, ?, ?, "
              "?)"),
            {L(code), L(warehouse), L(type), V(quantity)});
    }

    // Writes the head alone. Lines are added by orderLine, which must repeat the same type, party,
    // number and date to belong to this order.
    void orderHead(const char* type, const char* party, const char* number, QDate date) {
        tdb->exec(
            L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, DATARICHIESTA) "
              "values (?, ?, ?, ?, 'N', ?)"),
            {L(type), L(party), date, L(number), date.addDays(10)});
    }

    // What is still open on a line is qty minus delivered, so 12 with 2 delivered leaves 10. The
    // agent number lands in the first agent slot and defaults to 0, no agent.
    void orderLine(const char* type, const char* party, const char* number, QDate date, int line,
                   const char* code, const char* qty, const char* delivered = "0", int agent = 0) {
        tdb->exec(
            L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
              "CODART, "
              "QTA, QTACONS, DATACONSEGNA, BP_AGENTE1, BP_PERCPR1, BP_TIPOPR1) values (?, ?, ?, ?, ?, 'N', "
              "?, ?, ?, ?, ?, 3, 'P')"),
            {L(type), L(party), date, L(number), line, L(code), V(qty), V(delivered), date.addDays(20),
             agent});
    }
};

// ---- restock ----

TEST_F(DeliveryNoteSourcesTest, RestockProposesArticlesUnderTheirMinimumUpToTheirMaximum) {
    article("A1", "BULLONE", "5", "20");
    article("A2", "DADO", "5", "20");        // at its minimum: not proposed
    article("A3", "STAFFA", "5", "20", "O"); // made in house: never proposed
    article("A4", "RONDELLA", "10", "12");   // short only in another warehouse
    stock("MAG1", "I", "A1", "3");
    stock("MAG1", "I", "A2", "5");
    stock("MAG1", "I", "A3", "0");
    stock("MAG2", "I", "A4", "1");
    stock("MAG1", "F", "A4", "1"); // same code, supplier type

    // A4 has no balance at all under MAG1 with type I, and it is still expected to be absent:
    // having no balance there does not count as a stock of zero.
    const auto rows = ListRestockArticles(*dm, L("MAG1"), L("I"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, L("A1"));
    // The shortfall is measured to the minimum: 5 - 3 = 2.
    EXPECT_EQ(rows[0].shortfall, Decimal(2));

    const auto line = RestockLine(*dm, rows[0], L("B"));
    ASSERT_TRUE(line);
    // The quantity proposed fills up to the maximum, not just to the minimum: 20 - 3 = 17.
    EXPECT_EQ(line->Qta, Decimal(17));
    EXPECT_EQ(line->CodArt, L("A1"));
    EXPECT_EQ(line->DescArt, L("BULLONE"));
    EXPECT_EQ(line->UnMisura, L("CF")); // purchase unit
    EXPECT_EQ(line->Iva, Decimal(22));
    // The restock line carries the VAT rate but leaves the code empty, although the article has
    // A22. Material lines for a subcontractor carry both.
    EXPECT_TRUE(line->CodIva.isEmpty());
    EXPECT_EQ(line->ClassePrezzo, L("B"));
    EXPECT_TRUE(line->IsArticolo);
}

TEST_F(DeliveryNoteSourcesTest, RestockWarehouseFollowsTheCausal) {
    struct Case {
        const char* load;
        const char* cf;
        bool skip;
        const char* code;
        const char* type;
    } cases[] = {
        {"EXTF", "C", true, "", ""},       // goods at a supplier on a customer document
        {"EXTF", "F", false, "F1", "F"},   // the supplier's own warehouse
        {"MAG1", "C", false, "MAG1", "I"}, // an ordinary causal: its load warehouse
    };
    for (const Case& c : cases) {
        // The party code is passed with blanks around it; the second case expects plain F1, so it
        // has to be trimmed before it serves as a warehouse code.
        const RestockWarehouse w = RestockWarehouseFor(L(c.load), L(c.cf), L(" F1 "));
        EXPECT_EQ(w.skip, c.skip) << c.load << c.cf;
        // When skip is set there is no warehouse to restock, so code and type have no meaning and
        // are not compared.
        if (!c.skip) {
            EXPECT_EQ(w.code, L(c.code));
            EXPECT_EQ(w.type, L(c.type));
        }
    }
}

// ---- materials for a subcontractor ----

TEST_F(DeliveryNoteSourcesTest, ComponentsProposeWhatTheSubcontractorStillNeedsAndSkipThoseOnTheNote) {
    // Both types are supplier orders; OCL also has CLAVORO and USCITA set, and it is the one
    // expected in the list of subcontract orders.
    docType("OCL", {{"CF", "F"}, {"ORDINE", "S"}, {"CLAVORO", "S"}, {"USCITA", "S"}});
    docType("OFO", {{"CF", "F"}, {"ORDINE", "S"}});
    article("P1", "TELAIO");
    article("C1", "LAMIERA");
    article("C2", "VERNICE");
    // Each string packs a component code and its usage per parent piece. The part before the
    // equals sign is the code, and usage + 3 points just past it, which works only while codes are
    // two characters long.
    for (const char* usage : {"C1=2", "C2=1"})
        tdb->exec(
            L("insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, DB_DISEGNO) values "
              "('P1', ?, ?, 'S')"),
            {L(usage).section(L("="), 0, 0), V(usage + 3)});
    const QDate day(2026, 3, 2);
    orderHead("OCL", "F1", "12", day);
    orderLine("OCL", "F1", "12", day, 1, "P1", "12", "2"); // 10 still open
    orderHead("OFO", "F1", "13", day);                     // not work on account

    // The date range is wide enough that it excludes neither order.
    const auto orders = ListOpenSubcontractOrders(*dm, L("F1"), QDate(1900, 1, 1), QDate(4999, 12, 31));
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].text(L("N_DOCUMENTO")).trimmed(), L("12"));

    stock("F1", "F", "C1", "5");  // 20 needed - 5 held
    stock("F1", "F", "C2", "25"); // more than needed
    const SubcontractOrder order{L("F1"), L("OCL"), L("12"), day};
    QString message;
    auto components = ListOrderComponents(*dm, order, {}, message);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(components[0].component, L("C1"));
    // remaining is the open quantity of the parent P1, not of the component: 12 ordered - 2
    // delivered = 10. C1 is used twice per piece, so 20 are required, and 5 already held leave 15.
    EXPECT_EQ(components[0].remaining, Decimal(10));
    EXPECT_EQ(components[0].needed, Decimal(15));
    EXPECT_EQ(components[0].toSend, Decimal(15));
    // C2 requires 10 x 1 = 10 while 25 are held. The surplus of 15 is cut to zero rather than
    // given as a negative need, and the row stays in the list.
    EXPECT_EQ(components[1].needed, Decimal(0));

    // Only rows with a quantity become lines, with the component's own unit and VAT code.
    std::vector<DocumentLine> stored;
    // toSend decides which rows become lines: C1 has 15 and C2 has nothing, so the callback is
    // reached once.
    ASSERT_TRUE(StoreMaterialLines(*dm, components, L("A"), [&](const DocumentLine& l) {
        stored.push_back(l);
        return true;
    }));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].CodArt, L("C1"));
    EXPECT_EQ(stored[0].Qta, Decimal(15));
    EXPECT_EQ(stored[0].UnMisura, L("PZ"));
    EXPECT_EQ(stored[0].CodIva, L("A22"));
    EXPECT_EQ(stored[0].Iva, Decimal(22));

    // Already on the note for this order and date: not offered again; for another order it is.
    components = ListOrderComponents(*dm, order, {{L("12"), day, L("C1")}, {L("99"), day, L("C2")}}, message);
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].component, L("C2"));

    // A failed store stops at once.
    components = ListOrderComponents(*dm, order, {}, message);
    // Gives the second row a quantity too. With C1 alone there would be one call in either case,
    // and the check below could not tell stopping from running out of rows.
    components[1].toSend = Decimal(1);
    int calls = 0;
    EXPECT_FALSE(
        StoreMaterialLines(*dm, components, L("A"), [&](const DocumentLine&) { return ++calls > 5; }));
    EXPECT_EQ(calls, 1);

    // Everything delivered: nothing to send.
    tdb->exec(L("update FDORD set QTACONS = QTA"));
    // With nothing open on the order the list is empty and the reason comes back through message,
    // the output argument that stayed empty in the first call.
    EXPECT_TRUE(ListOrderComponents(*dm, order, {}, message).empty());
    EXPECT_EQ(message, L("Ordine evaso "));
}

// ---- barcode terminal ----

class StandInTerminal : public TerminalReader {
public:
    bool read = true;
    std::vector<TerminalRow> data;
    bool Execute() override { return read; }
    std::vector<TerminalRow> rows() const override { return data; }
};

TEST_F(DeliveryNoteSourcesTest, TerminalRowsGoThroughTheLineEditorWithAutoConfirm) {
    StandInTerminal terminal;
    // The blank after A1 is deliberate input: the stored text is expected as A1=2, so the code has
    // to be trimmed on its way to the store. A4 stands after the unknown article to show that the
    // walk does not reach it.
    for (const auto& [article, quantity] : std::vector<std::pair<QString, const char*>>{
             {L("A1 "), "2"}, {L("A2"), "3"}, {L("A3"), "1"}, {L("XX"), "1"}, {L("A4"), "1"}}) {
        TerminalRow row;
        row.article = article;
        row.quantity = D(quantity);
        terminal.data.push_back(row);
    }
    std::vector<std::pair<QString, bool>> edited;
    std::vector<QString> stored;
    // The returned line, not the one passed in, is what must reach the store. The price of 10 set
    // here is checked there for that reason.
    const auto edit = [&](const DocumentLine& l, bool autoConfirm) -> std::optional<DocumentLine> {
        edited.emplace_back(l.CodArt, autoConfirm);
        if (l.CodArt == L("XX")) return std::nullopt; // unknown article ends the walk
        DocumentLine priced = l;
        priced.ListNetto = Decimal(10);
        return priced;
    };
    const auto store = [&](const DocumentLine& l) {
        // Unlike the material and job order walks, a refusal here does not end the loop; it is
        // remembered in storeFailed.
        if (l.CodArt == L("A2")) return false; // refused, the walk goes on
        EXPECT_EQ(l.ListNetto, Decimal(10));
        stored.push_back(l.CodArt + L("=") + l.Qta.toString());
        return true;
    };
    // A1 is stored, A2 refused, A3 stored, and XX ends the walk. That gives two stored rows and
    // four edited ones.
    const TerminalOutcome out = TakeTerminalRows(terminal, L("C"), edit, store);
    EXPECT_EQ(out.stored, 2);
    EXPECT_TRUE(out.storeFailed);
    EXPECT_EQ(stored, (std::vector<QString>{L("A1=2"), L("A3=1")}));
    ASSERT_EQ(edited.size(), 4u);
    EXPECT_TRUE(edited[0].second);

    // The terminal still holds its five rows; a false result from Execute alone must keep them
    // from being edited.
    terminal.read = false; // reading cancelled
    edited.clear();
    EXPECT_EQ(TakeTerminalRows(terminal, L("C"), edit, store).stored, 0);
    EXPECT_TRUE(edited.empty());
}

// ---- finished job orders ----

class JobOrdersTest : public DeliveryNoteSourcesTest {
protected:
    // Order 50 has two lines with different agents, 7 and 8. A job order names its line by number,
    // so the agent found on a note line shows which order line was looked up.
    void SetUp() override {
        DeliveryNoteSourcesTest::SetUp();
        docType("OCC", {{"CF", "C"}, {"ORDINE", "S"}});
        article("P1", "TELAIO");
        article("P2", "RUOTA");
        orderHead("OCC", "C1", "50", day);
        orderLine("OCC", "C1", "50", day, 1, "P1", "4", "0", 7);
        orderLine("OCC", "C1", "50", day, 2, "P2", "6", "0", 8);
    }

    // The requested quantity is fixed at 4, so made at 4 means finished, 3 means not finished, and
    // settled at 4 means nothing is left to deliver. Each job order belongs to order 50 of C1.
    void jobOrder(const char* number, int priority, const char* code, int line, const char* made,
                  const char* orderRef, const char* jobRef, const char* destination = "",
                  const char* settled = "0") {
        tdb->exec(
            L("insert into FCOMMESSE (CM_NUMERO, CM_DATA, CM_PRIORITA, CM_QTA_RICHIESTA, CM_QTA_ESEGUITA, "
              "CM_QTA_SALDATA, CM_TIPOORD, CM_DATAORD, CM_NUMORD, CM_RIGORD, CM_C_CLIFOR, CM_CODART, "
              "DESTINAZIONE, CM_ORDINECLI, CM_COMMESSACLI) values (?, ?, ?, 4, ?, ?, 'OCC', ?, '50', ?, "
              "'C1', "
              "?, ?, ?, ?)"),
            {L(number), day, priority, V(made), V(settled), day, line, L(code), L(destination), L(orderRef),
             L(jobRef)});
    }

    QStringList numbers(const std::vector<db::Row>& rows) {
        QStringList out;
        for (const db::Row& r : rows)
            out << r.text(L("CM_NUMERO")).trimmed();
        return out;
    }

    const QDate day{2026, 2, 10};
};

TEST_F(JobOrdersTest, OnlyFinishedUnsettledJobOrdersOfTheDestinationAreListedAndTheBufferHidesTaken) {
    jobOrder("J1", 1, "P1", 1, "4", "", "");
    jobOrder("J2", 1, "P1", 1, "3", "", "");          // not finished
    jobOrder("J3", 1, "P1", 1, "4", "", "", "", "4"); // settled
    jobOrder("J4", 1, "P1", 1, "4", "", "", "D2");    // another destination
    jobOrder("J5", 1, "P2", 2, "4", "", "");
    // An empty destination selects job orders that have none, rather than those of any
    // destination, so J4 is missing. A null buffer hides nothing.
    EXPECT_EQ(numbers(ListFinishedJobOrders(*dm, L("C1"), QString(), nullptr)),
              (QStringList{L("J1"), L("J5")}));
    EXPECT_EQ(numbers(ListFinishedJobOrders(*dm, L("C1"), L("D2"), nullptr)), QStringList{L("J4")});

    // Taken in this edit (the buffer keeps a time of day): not offered again.
    JobOrderBuffer buffer;
    JobOrderEntry e;
    e.cmNumero = L("J1");
    e.cmData = QDateTime(day, QTime(15, 30));
    e.cmPriorita = 1;
    ASSERT_TRUE(buffer.Add(e));
    e.cmNumero = L("J5");
    e.cmPriorita = 2; // another priority: a different job order
    ASSERT_TRUE(buffer.Add(e));
    // J1 matches the buffer on number, day and priority and disappears. J5 is buffered with
    // priority 2 while the table has 1, so it is still offered.
    EXPECT_EQ(numbers(ListFinishedJobOrders(*dm, L("C1"), QString(), &buffer)), QStringList{L("J5")});
}

TEST_F(JobOrdersTest, TakenJobOrdersGetReferenceLinesTheirOrderLineAgentsAndEnterTheBuffer) {
    jobOrder("J1", 1, "P1", 1, "4", "ORD-A", "C-7");
    jobOrder("J2", 1, "P2", 2, "4", "ORD-A", "C-7");
    jobOrder("J3", 1, "P1", 1, "4", "ORD-B", "C-7");
    const auto rows = ListFinishedJobOrders(*dm, L("C1"), QString(), nullptr);
    ASSERT_EQ(rows.size(), 3u);

    QStringList written;
    int line = 0;
    JobOrderSteps steps;
    // A reference line takes a place in the document too, so it advances the same counter as an
    // article line. Otherwise the positions kept in the buffer would be too low.
    steps.addReference = [&](const QString& text) {
        ++line;
        written << text;
        return true;
    };
    steps.edit = [&](const DocumentLine& l, bool autoConfirm) -> std::optional<DocumentLine> {
        EXPECT_FALSE(autoConfirm);
        return l;
    };
    steps.store = [&](const DocumentLine& l) {
        ++line;
        written << l.CodArt + L(":") + QString::number(l.Agenti[0].number);
        return true;
    };
    steps.lastStoredLine = [&] { return line; };
    JobOrderBuffer buffer;
    // Positions run: reference 1, J1 at 2, J2 at 3, reference 4, J3 at 5. J1 and J2 share both
    // references and get one heading; J3 has another order reference and gets a new one.
    const JobOrderOutcome out = TakeJobOrders(*dm, rows, L("C1"), L("A"), L("S"), buffer, steps);
    EXPECT_EQ(out.stored, 3);
    EXPECT_EQ(written, (QStringList{L("   (Rif.Vs.Ord.N.ORD-A- Comm. N.C-7)"), L("P1:7"), L("P2:8"),
                                    L("   (Rif.Vs.Ord.N.ORD-B- Comm. N.C-7)"), L("P1:7")}));
    ASSERT_EQ(buffer.count(), 3);
    EXPECT_EQ(buffer.entry(2).cmNumero.trimmed(), L("J2"));
    EXPECT_EQ(buffer.entry(2).documentLine, 3);
    EXPECT_EQ(buffer.entry(2).orderLine, 2);
    EXPECT_EQ(buffer.entry(2).cClifor, L("C1"));
    EXPECT_TRUE(ListFinishedJobOrders(*dm, L("C1"), QString(), &buffer).empty());

    // Without agents handling nothing is read; a failed store ends the walk.
    JobOrderBuffer other;
    written.clear();
    steps.store = [&](const DocumentLine& l) {
        written << l.CodArt + L(":") + QString::number(l.Agenti[0].number);
        return false;
    };
    // With N the agent stays 0 although the order line has 7. The first store is refused, and the
    // buffer must stay empty: a job order counts as taken only once its line is stored.
    const JobOrderOutcome failed = TakeJobOrders(*dm, rows, L("C1"), L("A"), L("N"), other, steps);
    EXPECT_TRUE(failed.storeFailed);
    EXPECT_EQ(other.count(), 0);
    EXPECT_EQ(written.last(), L("P1:0"));
}

TEST_F(JobOrdersTest, JobOrdersWithoutReferencesGetNoReferenceLine) {
    jobOrder("J1", 1, "P1", 1, "4", "", "");
    int references = 0;
    JobOrderSteps steps;
    // The comma operator counts the call and then returns true, so an unexpected reference would
    // show in the counter instead of stopping the walk.
    steps.addReference = [&](const QString&) { return ++references, true; };
    steps.edit = [](const DocumentLine& l, bool) -> std::optional<DocumentLine> { return l; };
    steps.store = [](const DocumentLine&) { return true; };
    steps.lastStoredLine = [] { return 1; };
    JobOrderBuffer buffer;
    EXPECT_EQ(TakeJobOrders(*dm, ListFinishedJobOrders(*dm, L("C1"), QString(), nullptr), L("C1"), L("A"),
                            L("S"), buffer, steps)
                  .stored,
              1);
    EXPECT_EQ(references, 0);
    // Blanks count as no reference, just like an empty text.
    EXPECT_TRUE(JobOrderReferenceText(L(" "), L("")).isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
