/*
 * Feeds heads and lines held in memory to DocumentTotals and checks the VAT slots, the totals and
 * the messages that come out. The order of calls is fixed: a head initialises the calculator, the
 * lines are added, and the totals are computed before they are read. The firm's currency is global
 * state, set before each test and reset after it. Most tests go through the document() helper;
 * those that need a quote head, a refused currency or no head at all drive the calculator
 * themselves.
 */
#include "documents/DocumentTotals.h"

#include "app/data/CurrencyService.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;

struct TotalsLine {
    const char* importo;
    const char* iva;
};

struct TotalsHead {
    const char* valuta = "EU";
    const char* sconto = "0";
    const char* speseNoIva = "0";
    const char* speseIva = "0";
    const char* pSpeseIva = "0";
    const char* bolli = "0";
};

class DocumentTotalsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        CompanyCurrencyValues& c = CompanyCurrency();
        // Starts from default values, so nothing set by an earlier test remains.
        c = CompanyCurrencyValues();
        c.ValutaDitta = QStringLiteral("EU");
        c.TotalDecimals = 2;
        c.CurrencyInitialised = true;
    }
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    // An issued document's head and lines, totalled.
    DocumentTotals document(const TotalsHead& h, const std::vector<TotalsLine>& lines) {
        records::TFTESSRecord head;
        head.VALUTA = QString::fromLatin1(h.valuta);
        head.SCONTO = D(h.sconto);
        head.SPESE_NOIVA = D(h.speseNoIva);
        head.SPESE_IVA = D(h.speseIva);
        head.PSPESE_IVA = D(h.pSpeseIva);
        head.BOLLI = D(h.bolli);
        DocumentTotals calc(*dm);
        // EXPECT rather than ASSERT, because a googletest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(calc.InitFromTess(head));
        for (const TotalsLine& l : lines) {
            records::TFDETSRecord line;
            line.IMPORTO = D(l.importo);
            line.IVA = D(l.iva);
            calc.AddDettaglio(line);
        }
        calc.ComputeTotals();
        return calc;
    }
};

// The lines of 50 and 30 at 22% share slot 1: 80 gives 17.60. The zero line at 4% takes no slot,
// so 10% lands in slot 2, and 100 + 19.60 makes 119.60. Slots are counted from 1.
TEST_F(DocumentTotalsTest, RatesShareSlotsAndZeroLinesOpenNone) {
    const DocumentTotals t = document({}, {{"50", "22"}, {"0", "4"}, {"30", "22"}, {"20", "10"}});
    ASSERT_EQ(t.NAliquote(), 2);
    EXPECT_EQ(t.slot(1).Aliquota, D("22"));
    EXPECT_EQ(t.slot(1).Imponibile, D("80"));
    EXPECT_EQ(t.slot(1).Imposta, D("17.60"));
    EXPECT_EQ(t.slot(2).Aliquota, D("10"));
    EXPECT_EQ(t.slot(2).Imposta, D("2.00"));
    EXPECT_EQ(t.TotDocumento(), D("119.60"));
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(DocumentTotalsTest, EuroTotalsTable) {
    struct Case {
        const char* name;
        TotalsHead head;
        std::vector<TotalsLine> lines;
        const char* totLordo;
        const char* totImponibileNetto;
        const char* totImponibile;
        const char* totIva;
        const char* totDocumento;
    };
    // The rounding case shows where rounding happens. Less 3%, the lines give 9.70485 and
    // 32.33301, rounded to 9.70 and 32.33, hence 42.03; discounting the sum 43.338 at once would
    // give 42.04. VAT is taken on the rounded amounts: 2.134 and 3.233 become 2.13 and 3.23, hence
    // 5.36. In the taxed expenses case the net taxable stays 100 while the full taxable is 110,
    // expenses included.
    const std::vector<Case> cases = {
        // TotalsHead discount 10 on 100 at 22: 90 + 19.80 = 109.80, then expenses outside VAT and stamps.
        {"discount", {"EU", "10"}, {{"100.00", "22"}}, "100", "90", "90", "19.80", "109.80"},
        {"discount, expenses and stamps",
         {"EU", "10", "5.00", "0", "0", "2.00"},
         {{"100.00", "22"}},
         "100",
         "90",
         "90",
         "19.80",
         "116.80"},
        // Expenses subject to VAT at a rate no line has open a slot of their own.
        {"taxed expenses",
         {"EU", "0", "0", "10", "22"},
         {{"100", "10"}},
         "100",
         "100",
         "110",
         "12.20",
         "122.20"},
        // Each rate is rounded half up to the currency's two decimals.
        {"rounding",
         {"EU", "3"},
         {{"10.005", "22"}, {"33.333", "10"}},
         "43.34",
         "42.03",
         "42.03",
         "5.36",
         "47.39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentTotals t = document(c.head, c.lines);
        EXPECT_EQ(t.TotLordo(), D(c.totLordo));
        EXPECT_EQ(t.TotImponibileNetto(), D(c.totImponibileNetto));
        EXPECT_EQ(t.TotImponibile(), D(c.totImponibile));
        EXPECT_EQ(t.TotIva(), D(c.totIva));
        EXPECT_EQ(t.TotDocumento(), D(c.totDocumento));
        // The separate euro total stays zero when the document is already in euro.
        EXPECT_EQ(t.TotDocumentoEuro(), D("0"));
    }
    // Repeats the taxed expenses case to look inside its slots: the 10 of expenses sits alone at
    // 22% and yields 2.20.
    const DocumentTotals expenses = document({"EU", "0", "0", "10", "22"}, {{"100", "10"}});
    ASSERT_EQ(expenses.NAliquote(), 2);
    EXPECT_EQ(expenses.slot(2).Aliquota, D("22"));
    EXPECT_EQ(expenses.slot(2).Imponibile, D("10"));
    EXPECT_EQ(expenses.slot(2).Imposta, D("2.20"));
    EXPECT_EQ(expenses.DecimaliTotali(), 2);
    EXPECT_EQ(expenses.DecimaliPrezzi(), 5);
}

// The sum 600.9 rounds to 601 lire. Only the first slot is moved to a whole amount, from 100.3 to
// 101; the other two keep their fractions.
TEST_F(DocumentTotalsTest, LiraRemainderGoesToTheFirstRateWithAFraction) {
    const DocumentTotals t = document({"LT"}, {{"100.3", "4"}, {"200.3", "10"}, {"300.3", "22"}});
    EXPECT_EQ(t.TotImponibileNetto(), D("601"));
    EXPECT_EQ(t.slot(1).Imponibile, D("101"));
    EXPECT_EQ(t.slot(2).Imponibile, D("200.3"));
    EXPECT_EQ(t.slot(3).Imponibile, D("300.3"));
    EXPECT_TRUE(Messages::shown().empty());
}

// 20% of 1001 is 200.2, which goes up to 201 where half-up rounding would give 200. The total adds
// 100 of untaxed expenses and 50 of stamps: 1001 + 201 + 100 + 50 = 1352.
TEST_F(DocumentTotalsTest, LiraVatGoesUpToTheNextLira) {
    const DocumentTotals t = document({"LT", "0", "100", "0", "0", "50"}, {{"1001", "20"}});
    EXPECT_EQ(t.slot(1).Imposta, D("201"));
    EXPECT_EQ(t.TotIva(), D("201"));
    EXPECT_EQ(t.TotDocumento(), D("1352"));
    EXPECT_EQ(t.TotDocumentoEuro(), Decimal::divide(D("1352"), D("1936.27"), 10));
    // A VAT of whole lire stays as it is.
    EXPECT_EQ(document({"LT"}, {{"1000", "20"}}).slot(1).Imposta, D("200"));
}

TEST_F(DocumentTotalsTest, LiraAmountsAtTheColumnsScaleTotalWithoutOverflow) {
    // Amounts and rates as the line and head columns store them (six and four decimals).
    const DocumentTotals t =
        document({"LT", "10.0000"}, {{"1000000.000000", "22.0000"}, {"250000.000000", "22.0000"}});
    // Both lines share the 22% slot: 1250000 less 10% is 1125000, and its VAT is 247500.
    EXPECT_EQ(t.TotImponibileNetto(), D("1125000"));
    EXPECT_EQ(t.TotIva(), D("247500"));
    EXPECT_EQ(t.TotDocumento(), D("1372500"));
    EXPECT_TRUE(Messages::shown().empty());
}

// The first five rates fill the usable slots and 21% is the one too many. From then on each line
// is turned away, and so are the taxed expenses at 23%.
TEST_F(DocumentTotalsTest, SixthRateAndEveryLaterLineAreRefused) {
    std::vector<TotalsLine> lines = {{"100", "4"},  {"100", "5"},  {"100", "10"},
                                     {"100", "20"}, {"100", "22"}, {"100", "21"}};
    for (int i = 0; i < 10; ++i)
        lines.push_back({"100", "19"});
    lines.push_back({"100", "4"}); // a rate already open is refused too
    const DocumentTotals t = document({"EU", "0", "0", "10", "23"}, lines);
    // The count stops at 6 however many lines follow, and slot 6 stays empty. The totals hold just
    // the five accepted lines: 500 taxable and 4 + 5 + 10 + 20 + 22 = 61 of VAT, with the 10 of
    // expenses left out.
    EXPECT_EQ(t.NAliquote(), 6);
    EXPECT_TRUE(t.overLimit());
    EXPECT_EQ(t.slot(6).Aliquota, D("0"));
    EXPECT_EQ(t.slot(6).Imponibile, D("0"));
    EXPECT_EQ(t.TotImponibile(), D("500"));
    EXPECT_EQ(t.TotIva(), D("61.00"));
    EXPECT_EQ(t.TotDocumento(), D("561.00"));
    // The sixth line, the eleven after it and the taxed expenses.
    EXPECT_EQ(Messages::shownTexts(), QStringList(13, QStringLiteral("Troppe aliquote diverse !")));
}

TEST_F(DocumentTotalsTest, QuoteHeadReadsTheSameAndComputingTwiceGivesTheSameTotals) {
    records::TFTPREVCRecord head;
    head.VALUTA = QStringLiteral("EU");
    head.SCONTO = D("10");
    head.BOLLI = D("2");
    DocumentTotals calc(*dm);
    calc.InitFromTprevc(head);
    EXPECT_TRUE(calc.DaPreventivo());
    EXPECT_FALSE(calc.DaTestata());
    // The quote's discount is read back through the same head that an issued document fills.
    EXPECT_EQ(calc.Testata().SCONTO, D("10"));
    records::TFDPREVCRecord line;
    line.IMPORTO = D("100");
    line.IVA = D("22");
    calc.AddDettaglio(line);
    calc.ComputeTotals();
    // A second run must start again from the added lines: applying the discount to its own result
    // would leave 81 instead of 90.
    calc.ComputeTotals();
    EXPECT_EQ(calc.slot(1).Imponibile, D("90"));
    EXPECT_EQ(calc.TotIva(), D("19.80"));
    EXPECT_EQ(calc.TotDocumento(), D("111.80"));

    // A new initialisation starts over.
    calc.InitFromTess(records::TFTESSRecord{});
    // The slot and totals of the quote are gone, and the source flag has switched from quote to
    // issued document.
    EXPECT_EQ(calc.NAliquote(), 0);
    EXPECT_TRUE(calc.DaTestata());
    EXPECT_EQ(calc.TotDocumento(), D("0"));
}

// The totals are rounded in the head's currency, the firm's when the head has none; a currency
// missing from the table is refused rather than rounded to whole units.
TEST_F(DocumentTotalsTest, AHeadWithoutCurrencyTakesTheFirmsAndAnUnknownOneIsRefused) {
    // In euro 10.555 becomes 10.56 and its VAT 2.32, hence 12.88; in lire it becomes 11 plus 3. A
    // currency of one blank counts as none. The refused case has a null total because nothing is
    // computed for it.
    struct Case {
        const char* firm;
        const char* valuta;
        bool ok;
        const char* currency;
        int decimals;
        const char* total; // of one line of 10.555 at 22%
        const char* message;
    } cases[] = {
        {"EU", "", true, "EU", 2, "12.88", ""},
        {"EU", " ", true, "EU", 2, "12.88", ""},
        {"LT", "", true, "LT", 0, "14", ""}, // whole lire, the VAT of 2.42 up to 3
        {"EU", "ZZ", false, "ZZ", 0, nullptr, "La valuta \"ZZ\" non esiste nella tabella delle valute."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.firm) + " '" + c.valuta + "'");
        Messages::clear();
        // Only the firm's currency code changes; TotalDecimals stays 2 from SetUp. The 0 decimals
        // expected for LT therefore cannot come from that field.
        CompanyCurrency().ValutaDitta = QString::fromLatin1(c.firm);
        records::TFTESSRecord head;
        head.VALUTA = QString::fromLatin1(c.valuta);
        DocumentTotals calc(*dm);
        EXPECT_EQ(calc.InitFromTess(head), c.ok);
        EXPECT_EQ(calc.Valuta(), QString::fromLatin1(c.currency));
        EXPECT_EQ(calc.DecimaliTotali(), c.decimals);
        // Joining turns an empty message list into an empty text, so one comparison covers both
        // silent and refused cases.
        EXPECT_EQ(Messages::shownTexts().join(QStringLiteral("|")), QString::fromUtf8(c.message));
        if (!c.total) continue;
        records::TFDETSRecord line;
        line.IMPORTO = D("10.555");
        line.IVA = D("22");
        calc.AddDettaglio(line);
        calc.ComputeTotals();
        EXPECT_EQ(calc.TotDocumento(), D(c.total));
    }
}

// Both kinds of line and the computation itself throw until a head has been read, rather than
// working on empty totals.
TEST_F(DocumentTotalsTest, UseBeforeInitialisationIsAProgrammingError) {
    DocumentTotals calc(*dm);
    EXPECT_THROW(calc.AddDettaglio(records::TFDETSRecord{}), DocumentTotalsError);
    EXPECT_THROW(calc.AddDettaglio(records::TFDPREVCRecord{}), DocumentTotalsError);
    EXPECT_THROW(calc.ComputeTotals(), DocumentTotalsError);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
