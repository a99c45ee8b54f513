// The quote list's work without widgets: which quotes it lists, the reprint by the type's print
// mode, the cancel into the archive tables and the reopening with the customer order made from
// the quote kept or deleted; what another workstation changed first is refused, nothing written.
#include "sales/QuoteList.h"

#include "orders/OrderFixture.h"

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace test;

// Fixture that pairs the order database of the base class with two quote types and a print hook
// that records calls. Tests store quotes by direct SQL, call the list's functions with a QuoteKey,
// then read the live and archive tables back. The key carries the state the caller believes the
// quote to be in, so a test makes a stale list simply by storing the other state.
class QuoteListTest : public OrderFixture {
protected:
    void SetUp() override {
        OrderFixture::SetUp();
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C2', 'VERDI SNC', 'N')"));
        docType("PRQ", {{"CF", "C"}, {"REPORT", "PREV"}, {"TIPOSTAMPA", "G"}, {"PREVENTIVO", "S"}});
        docType("PPL", {{"CF", "C"}, {"REPORT", "PREV"}, {"TIPOSTAMPA", "G"}, {"PREVENTIVO", "S"}});
        // Returning true tells the caller that the printout succeeded. Each call leaves one
        // string, so the number of entries also shows how often something was printed.
        hooks.printLayout = [this](const QString& layout, const DocumentPrintRequest& r) {
            printed << layout + L("|") + r.cf + L("|") + r.storedNumber + L("|") + r.displayNumber;
            return true;
        };
    }

    // A quote as the editor saves it: two lines.
    void quote(const char* tipo, const char* number, const char* documentata, const char* party = "C1") {
        tdb->exec(
            L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, NOTA1) values "
              "(?, ?, ?, ?, ?, 'MARIO')"),
            {L(tipo), L(party), quoteDate, L(number), L(documentata)});
        // The lines repeat the head's DOCUMENTATA, so tests can check that a change of state
        // reaches both tables.
        for (int line = 1; line <= 2; ++line)
            tdb->exec(
                L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                  "DOCUMENTATA, CODART, DESCART, QTA) values (?, ?, ?, ?, ?, ?, 'ART1', 'ARTICOLO', 2)"),
                {L(tipo), L(party), quoteDate, L(number), line, L(documentata)});
    }
    // The customer order "OC" `number` made from quote PRQ `quoteNumber`, `delivered` of 2 delivered.
    void orderFromQuote(const char* number, const char* quoteNumber, const char* delivered) {
        // The link to the quote is written on the order lines, not on the order head. The update
        // selects by order number alone, so a test needs a different number for each order it
        // makes.
        order("OC", number, {{"ART1", "2", delivered}});
        tdb->exec(
            L("update FDORD set TIPORD = 'PRQ', NUMORD = ?, DATAORD = ?, NU_DOCUMENTO = ?, DA_DOCUMENTO = ? "
              "where N_DOCUMENTO = ?"),
            {L(quoteNumber), QDateTime(quoteDate, QTime(0, 0)), L(quoteNumber), quoteDate, L(number)});
    }
    // The customer is fixed to C1, so a quote stored for another party can't be addressed through
    // this helper.
    QuoteKey key(const char* number, const char* documentata, const char* tipo = "PRQ") const {
        return {L(tipo), L(documentata), L("C1"), L(number), quoteDate};
    }
    QStringList listed(bool confirmed, const char* customer) {
        // The fragment comes without an order by and with its parameters apart. The sort is
        // appended here so that the expected lists don't depend on the order the database returns
        // rows in.
        const db::SqlFragment f = QuoteListSql(confirmed, L(customer));
        QStringList out;
        for (const db::Row& r : dm->ReadRows(f.sql + L(" order by N_DOCUMENTO"), f.params))
            out << r.text(L("N_DOCUMENTO")).trimmed();
        return out;
    }
    // Every row of the quote and order tables, live and archived, to see that nothing moved.
    QStringList everything() const {
        QStringList out;
        // The snapshot holds the number and DOCUMENTATA of the rows, one string per table. A row
        // that is moved, deleted or switched to the other state changes it, while a change in
        // another column does not.
        for (const char* t : {"FTPREVC", "FDPREVC", "ATPREVC", "ADPREVC", "FTORD", "FDORD", "ATORD", "ADORD"})
            out << L(t) + L(":") +
                       column(
                           (std::string("select list(trim(N_DOCUMENTO) || DOCUMENTATA) from ") + t).c_str())
                           .join(L(","));
        return out;
    }

    const QDate quoteDate{2026, 3, 5};
    DocumentOutputHooks hooks;
    QStringList printed;
};

// The expected messages contain accented letters and the degree sign, which take more than one
// byte in UTF-8 and must be decoded as such.
QString U(const char* text) {
    return QString::fromUtf8(text);
}

TEST_F(QuoteListTest, QuotesUnderAProvisionalNumberAreNeverListed) {
    quote("PRQ", "FSV00001", "N");
    quote("PRQ", "FSV00002", "S");
    quote("PRQ", "1", "N");
    quote("PRQ", "2", "S");
    quote("PRQ", "3", "N", "C2");
    // An empty customer lists all parties, so quote 3 of C2 appears beside quote 1. The FSV
    // numbers are missing from both states although one of each was stored.
    EXPECT_EQ(listed(false, ""), (QStringList{L("1"), L("3")}));
    EXPECT_EQ(listed(true, ""), QStringList{L("2")});
    // Blanks around the customer code are ignored, and the filter leaves out quote 3.
    EXPECT_EQ(listed(false, " C1 "), QStringList{L("1")});
    EXPECT_EQ(listed(true, "C2"), QStringList());
}

TEST_F(QuoteListTest, TheReprintFollowsThePrintModeAndLeavesPplQuotesAlone) {
    quote("PRQ", "4", "S");
    quote("PPL", "5", "N");
    EXPECT_TRUE(ReprintQuote(*dm, key("4", "S"), hooks));
    EXPECT_EQ(printed, QStringList{L("PREV|C|4|4")});
    printed.clear();
    // PPL has the same layout and print mode as PRQ, so the false doesn't come from those
    // settings.
    EXPECT_FALSE(ReprintQuote(*dm, key("5", "N", "PPL"), hooks));
    tdb->exec(L("update FTIPDOC set TIPOSTAMPA = 'T' where CODICE = 'PRQ'"));
    // True doesn't imply a printout: in mode T the call succeeds without reaching the layout hook.
    EXPECT_TRUE(ReprintQuote(*dm, key("4", "S"), hooks));
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << "the reprint asks nothing";
}

TEST_F(QuoteListTest, CancellingMovesTheQuoteIntoTheArchiveOnce) {
    quote("PRQ", "1", "N");
    quote("PRQ", "2", "N");
    // An empty string means success; otherwise the returned text is the refusal to show.
    ASSERT_EQ(CancelQuote(*dm, key("1", "N")), QString());
    EXPECT_EQ(column("select trim(N_DOCUMENTO) from FTPREVC"), QStringList{L("2")});
    EXPECT_EQ(column("select trim(N_DOCUMENTO) || ':' || trim(NOTA1) from ATPREVC"),
              QStringList{L("1:MARIO")});
    EXPECT_EQ(column("select count(*) from ADPREVC where N_DOCUMENTO = '1'"), QStringList{L("2")});
    EXPECT_EQ(column("select count(*) from FDPREVC where N_DOCUMENTO = '1'"), QStringList{L("0")});
    EXPECT_FALSE(dm->InTransaction());

    // Cancelled meanwhile by another workstation, or confirmed meanwhile: refused, nothing moves.
    tdb->exec(L("update FTPREVC set DOCUMENTATA = 'S' where N_DOCUMENTO = '2'"));
    // Taken after the update above, so the snapshot already contains quote 2 as confirmed and any
    // later difference comes from CancelQuote.
    const QStringList before = everything();
    // Quote 1 is gone from the live tables and quote 2 is there with S while the key says N. Both
    // give the same refusal, and the transaction must be closed on that path too.
    for (const char* number : {"1", "2"}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(CancelQuote(*dm, key(number, "N")).contains(U("non è più tra quelli non confermati")));
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(dm->InTransaction());
    }
}

TEST_F(QuoteListTest, ReopeningKeepsOrDeletesTheOrderMadeFromTheQuote) {
    struct Case {
        const char* name;
        bool deleteOrder;
        QStringList orders;
        QStringList archivedOrders;
    };
    for (const Case& c : {Case{"Yes deletes the order", true, {}, {L("10")}},
                          Case{"No keeps the order", false, {L("10")}, {}}}) {
        SCOPED_TRACE(c.name);
        // Both cases reuse quote 7 and order 10, so rows left by the first would spoil the second.
        for (const char* t : {"FTPREVC", "FDPREVC", "FTORD", "FDORD", "ATORD", "ADORD"})
            tdb->exec(L("delete from ") + L(t));
        quote("PRQ", "7", "S");
        orderFromQuote("10", "7", "0");
        const std::optional<QuoteOrder> order = FindOrderFromQuote(*dm, key("7", "S"));
        ASSERT_TRUE(order);
        // The date is the order's own, 2 March, not the quote's 5 March.
        EXPECT_EQ(order->tipo + L("|") + order->number + L("|") + order->date.toString(Qt::ISODate),
                  L("OC|10|2026-03-02"));
        // The question pads the order number with blanks, unlike the refusal for a delivered
        // order, so the text is compared whole.
        EXPECT_EQ(
            ReopenWithOrderQuestion(key("7", "S"), *order),
            U("____________________ATTENZIONE ________________________\r\nPer il Preventivo N° 7 del "
              "05/03/2026\r\nper il Cliente C1\r\n               esiste la conferma d' ordine           "
              "\r\nTipo  OC  Num. 10     del 02/03/2026.\r\nCancellarla ?"));
        // The order is passed only when it is to be deleted; nullopt reopens the quote and leaves
        // the order live.
        ASSERT_EQ(ReopenQuote(*dm, key("7", "S"), c.deleteOrder ? order : std::nullopt), QString());
        // One distinct value proves that no row was left at S; the lines are checked separately
        // from the head.
        EXPECT_EQ(column("select distinct DOCUMENTATA from FTPREVC"), QStringList{L("N")});
        EXPECT_EQ(column("select distinct DOCUMENTATA from FDPREVC"), QStringList{L("N")});
        EXPECT_EQ(column("select trim(N_DOCUMENTO) from FTORD"), c.orders);
        EXPECT_EQ(column("select trim(N_DOCUMENTO) from ATORD"), c.archivedOrders);
        EXPECT_FALSE(dm->InTransaction());
    }
}

TEST_F(QuoteListTest, AQuoteWhoseOrderWasDeliveredOrThatWasReopenedAlreadyIsRefused) {
    quote("PRQ", "7", "S");
    orderFromQuote("10", "7", "2");
    // The two lookups divide the orders: one with 2 of 2 delivered is invisible to the first and
    // found by the second, whereas 0 delivered is found by the first.
    EXPECT_FALSE(FindOrderFromQuote(*dm, key("7", "S")));
    const std::optional<QuoteOrder> delivered = FindDeliveredOrderFromQuote(*dm, key("7", "S"));
    ASSERT_TRUE(delivered);
    quote("PRQ", "8", "N");
    const QStringList before = everything();
    struct Case {
        const char* number;
        QString refusal;
    };
    // Quote 7 is really confirmed but its order is delivered; quote 8 is stored as N while the key
    // claims S. Each reason has its own message.
    for (const Case& c :
         {Case{"7", U("Il Preventivo N° 7 del 05/03/2026 non può essere ripristinato:\r\nl'ordine "
                      "Tipo  OC  Num. 10 del 02/03/2026 fatto dal preventivo è già stato evaso.")},
          Case{"8", U("Il Preventivo N° 8 del 05/03/2026 non è più tra quelli confermati: è stato "
                      "già ripristinato da un'altra postazione.")}}) {
        SCOPED_TRACE(c.number);
        // The caller passes no order, yet quote 7 is still refused, so ReopenQuote looks for the
        // delivered order itself and doesn't rely on the caller having asked.
        EXPECT_EQ(ReopenQuote(*dm, key(c.number, "S"), std::nullopt), c.refusal);
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(dm->InTransaction());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
