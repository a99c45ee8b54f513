// The delivery-note lines waiting for their invoice by billing group, and the sold-quantities
// search with its print.
#include "documents/DocumentRowsFixture.h"
#include "documents/SoldQuantities.h"
#include "documents/SoldQuantitiesReport.h"
#include "documents/UninvoicedDeliveryNotes.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::D;
using test::DocumentRowsTest;
using test::L;
using test::Line;
using test::March;

using UninvoicedList = DocumentRowsTest;

// Each group becomes one string of customer, invoice type, payment and bank, so a whole result
// compares in one check. A group without a bank ends in a bare bar.
QStringList groupTexts(const std::vector<db::Row>& rows) {
    QStringList out;
    for (const db::Row& r : rows) {
        const UninvoicedGroup g = UninvoicedGroupOf(r);
        out << g.customer + L("|") + g.invoiceTypeText + L("|") + g.payment + L("|") + g.bank;
    }
    return out;
}

// Each line is written as note number and line number, so "1/3" is the third line of note 1.
QStringList lineTexts(const std::vector<db::Row>& rows) {
    QStringList out;
    for (const db::Row& r : rows)
        out << r.text(L("N_DOCUMENTO")).trimmed() + L("/") + QString::number(r.integer(L("PROGRESSIVO")));
    return out;
}

TEST_F(UninvoicedList, GroupsFollowTheBillingKeysAndTheLinesTheirGroup) {
    // The text line has no article code and no amounts. It still takes a number in its note, which
    // is why 1/2 is missing from the lines expected below.
    const Line priced{"ART1", "ARTICOLO 1", "2", "5", "10"};
    const Line text{"", "CONSEGNA AL PIANO", "0", "0", "0"};
    store("DDT", "C1", "1", March, {priced, text, priced});
    store("DDT", "C1", "2", March.addDays(1), {priced});
    // Another bank: a group of its own; only descriptive lines: a group without lines.
    store("DDT", "C1", "3", March, {priced}, [](records::TFTESSRecord& h) { h.BANCA_APPOGGIO = L("01005"); });
    // C2's only note has nothing but text. The group must still be listed, while its lines come
    // back empty.
    store("DDT", "C2", "4", March, {text}, [](records::TFTESSRecord& h) { h.CO_PAGAMENTO = L("RB"); });
    // Out of the period, invoiced already, a provisional number: none is listed.
    store("DDT", "C1", "5", March.addMonths(1), {priced});
    // The last argument marks the note as already invoiced.
    store("DDT", "C1", "6", March, {priced}, {}, "S");
    store("DDT", "C1", "FSV7", March, {priced});
    // An invoice's own lines are no delivery note.
    store("FTI", "C1", "8", March, {priced});

    const auto groups = UninvoicedGroups(*dm, QString(), March, March.addDays(10));
    // The order is checked as well: C2 with payment RB comes before C1 with RD, and C1 without a
    // bank before C1 with one.
    EXPECT_EQ(groupTexts(groups),
              (QStringList{L("C2|FTD ->FATTURA DIFFERITA|RB|"), L("C1|FTD ->FATTURA DIFFERITA|RD|"),
                           L("C1|FTD ->FATTURA DIFFERITA|RD|01005")}));
    ASSERT_EQ(groups.size(), 3u);
    // Notes 1 and 2 share customer, payment and empty bank, so they fall in one group. Note 3
    // names a bank and stays out of it.
    EXPECT_EQ(lineTexts(UninvoicedGroupLines(*dm, UninvoicedGroupOf(groups[1]), March, March.addDays(10))),
              (QStringList{L("1/1"), L("1/3"), L("2/1")}));
    EXPECT_TRUE(UninvoicedGroupLines(*dm, UninvoicedGroupOf(groups[0]), March, March.addDays(10)).empty());
    EXPECT_EQ(groupTexts(UninvoicedGroups(*dm, L("C2"), March, March.addDays(10))),
              QStringList{L("C2|FTD ->FATTURA DIFFERITA|RB|")});
}

TEST_F(UninvoicedList, AHeadWithoutPaymentOrBankStillShowsItsLines) {
    store("DDT", "C1", "1", March, {{"ART1", "ARTICOLO 1", "1", "5", "5"}},
          [](records::TFTESSRecord& h) { h.CO_PAGAMENTO = QString(); });
    // The columns are forced to null by statement, whatever the store helper wrote. In SQL null
    // equals nothing, so a plain comparison with the group's values would show the group and then
    // find no lines for it.
    tdb->exec(L("update FTESS set CO_PAGAMENTO = null, BANCA_APPOGGIO = null, BANCA_ABI_CAB = null"));
    const auto groups = UninvoicedGroups(*dm, QString(), March, March);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(lineTexts(UninvoicedGroupLines(*dm, UninvoicedGroupOf(groups[0]), March, March)),
              QStringList{L("1/1")});
}

TEST_F(UninvoicedList, ANoteBilledByTwoInvoiceTypesIsUnderEach) {
    // COLLEGATO is a pattern: DD% covers DDT, so the new type bills the same notes that FTD
    // already does.
    docType({{"CODICE", "FDA"},
             {"DESCRIZIONE", "FATTURA ACCOMPAGNATORIA"},
             {"TIPOFORM", "FAT"},
             {"TIPOSHORT", "FAT"},
             {"TIPOEFF", "FV"},
             {"MENU", "FU"},
             {"COLLEGATO", "DD%"}});
    store("DDT", "C1", "1", March, {{"ART1", "ARTICOLO 1", "1", "5", "5"}});
    // The single note is listed twice, once under each type that can bill it.
    EXPECT_EQ(groupTexts(UninvoicedGroups(*dm, QString(), March, March)),
              (QStringList{L("C1|FDA ->FATTURA ACCOMPAGNATORIA|RD|"), L("C1|FTD ->FATTURA DIFFERITA|RD|")}));
}

using SoldQuantities = DocumentRowsTest;

TEST_F(SoldQuantities, LinesHoldingAllWordsOfEitherGroupAreSummed) {
    // Besides plain sales, the document has a line of zero quantity, a negative one and one
    // without an article code. None of these three may count in the sums below.
    store("FTI", "C1", "1", March,
          {{"V6", "VITE INOX M6", "10", "0.5", "5"},
           {"V6Z", "VITE ZINCATA M6", "4", "0.5", "2"},
           {"D6", "DADO INOX M6", "3", "0.5", "1.5"},
           {"D6", "DADO INOX M6", "0", "0.5", "0"},
           {"D6", "DADO INOX M6", "-2", "0.5", "-1"},
           {"", "VITE INOX M6 (RESO)", "1", "0", "0"}});
    store("FTD", "C2", "2", March, {{"V6", "VITE INOX M6 LUNGA", "5", "0.6", "3"}});
    store("DDT", "C1", "3", March, {{"V6", "VITE INOX M6", "7", "0.5", "3.5"}});
    store("FTI", "C1", "FSV4", March, {{"V6", "VITE INOX M6", "7", "0.5", "3.5"}});
    store("FTI", "C1", "5", March.addYears(-1), {{"V6", "VITE INOX M6", "7", "0.5", "3.5"}});
    // The search takes its document types from this list, and DDT is not in it, so the delivery
    // note's 7 pieces stay out. The provisional number and last year's invoice are left out as
    // well.
    const QStringList types = InvoiceTypeCodes(*dm);
    EXPECT_EQ(types, (QStringList{L("FTD"), L("FTI")}));

    struct Case {
        bool byCode;
        QStringList first, second;
        int lines;
        const char* qty;
        const char* amount;
    } cases[] = {
        {false, {L("VITE"), L("INOX")}, {}, 2, "15", "8"},
        {false, {L("VITE"), L("INOX")}, {L("DADO")}, 3, "18", "9.5"},
        {false, {L("ZINCATA")}, {L("LUNGA")}, 2, "9", "5"},
        {true, {L("6Z")}, {}, 1, "4", "2"},
        // Words are values, not statement text.
        {false, {L("D'ANGELO \" or 1=1 --")}, {}, 0, "0", "0"},
    };
    for (const Case& c : cases) {
        SoldSearch s;
        s.byCode = c.byCode;
        s.firstWords = c.first;
        s.secondWords = c.second;
        s.from = QDate(2026, 1, 1);
        s.to = QDate(2026, 3, 20);
        SCOPED_TRACE((c.first.join(L(",")) + L("/") + c.second.join(L(","))).toStdString());
        // An empty refusal means the search may run, so it is asked for before the search itself.
        ASSERT_FALSE(SoldSearchRefusal(s));
        const SoldLines found = SearchSoldLines(*dm, s, types);
        EXPECT_EQ(int(found.rows.size()), c.lines);
        EXPECT_EQ(found.totalQty, D(c.qty));
        EXPECT_EQ(found.totalAmount, D(c.amount));
    }
}

// Words in the second group do not make up for an empty first one, and a word of blanks counts as
// none. The message depends on whether the search is by code or by description.
TEST_F(SoldQuantities, NothingIsSearchedWithoutAWordInTheFirstGroup) {
    SoldSearch s;
    s.secondWords = {L("VITE")};
    EXPECT_EQ(SoldSearchRefusal(s), L("Nessuna descrizione da cercare !"));
    s.byCode = true;
    s.firstWords = {L("  ")};
    EXPECT_EQ(SoldSearchRefusal(s), L("Nessuna codice da cercare !"));
}

TEST_F(SoldQuantities, ThePrintSubtotalsTypeWithinCustomerThenCustomerThenAll) {
    store("FTI", "C1", "1", March,
          {{"V6", "VITE INOX", "10", "0.5", "5"}, {"V8", "VITE INOX 8", "2", "1", "2"}});
    store("FTD", "C1", "2", March, {{"V6", "VITE INOX", "4", "0.5", "2"}});
    store("FTI", "C2", "3", March, {{"V6", "VITE INOX", "1000", "1.5", "1500"}});
    SoldSearch s;
    s.firstWords = {L("VITE")};
    // No stored line contains this word, so the figures rest on VITE alone. The printed
    // alternative comes from the heading, which is filled separately below.
    s.secondWords = {L("BULLONE")};
    s.from = QDate(2026, 1, 1);
    s.to = QDate(2026, 3, 20);
    SoldQuantitiesReport::Heading h;
    h.firstWords = L("VITE ");
    h.secondWords = L("BULLONE ");
    h.from = s.from;
    h.to = s.to;
    h.printedAt = Clock::now();
    const auto doc = SoldQuantitiesReport(SoldReportLines(*dm, s, InvoiceTypeCodes(*dm)), h).build();
    const report::RecordedReport rec = report::RecordReport(doc);
    // contains() on this list matches whole texts, so "16" must be printed by itself and is not
    // satisfied by "1016".
    const QStringList texts = rec.allTexts();
    // C1: FTD 4 / 2,00 then FTI 12 / 7,00; C1 16 / 9,00; C2 1000 / 1.500,00; all 1016 / 1.509,00.
    for (const char* t :
         {"CLIENTE: C1  ROSSI SRL", "Totali doc. :", "Totali  cliente:    ", "Tot.Gen.", "1.509,00",
          "1.500,00", "9,00", "7,00", "2,00", "1016", "16", "12", "Oppure contiene: BULLONE ", "< FINE >"})
        EXPECT_TRUE(texts.contains(L(t))) << t;
    const int fdt = int(texts.indexOf(L("FATTURA DIFFERITA")));
    const int fti = int(texts.indexOf(L("FATTURA IMMEDIATA")));
    // indexOf gives -1 for a missing text, so the first position is checked too; otherwise a
    // missing FATTURA DIFFERITA would pass as coming earlier.
    EXPECT_TRUE(fdt >= 0 && fti > fdt);
    // The few lines fit without a break, so no continuation mark may appear.
    EXPECT_FALSE(texts.contains(L("< Segue..>")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
