// The backlog prints: the grouped one's ordering, and what the pages show.
#include "orders/BacklogPrints.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// The list's own "order by" is found although in small letters and is cut from that word on. The
// blank before it stays and the new clause brings its own, hence two blanks in the first result
// and one in the second.
TEST(BacklogPrintOrder, TheListsOrderGivesWayToCustomerAndDeliveryDate) {
    const QString grouped = L(" ORDER BY fdord.c_clifor,fdord.dataConsegna");
    EXPECT_EQ(BacklogPrintOrder(L("select * from FDORD where QTA > 0 order by fdord.dataconsegna")),
              L("select * from FDORD where QTA > 0 ") + grouped);
    EXPECT_EQ(BacklogPrintOrder(L("select * from FDORD where QTA > 0")),
              L("select * from FDORD where QTA > 0") + grouped);
}

// Values are matched to the columns by position, so both lists must be changed together. The
// column set is built once and shared by all rows. Each row has 10 ordered and 4 delivered.
db::Row line(const char* customer, QDate delivery, const char* article, int progressive) {
    const QStringList names{L("TIPO"),          L("C_CLIFOR"),     L("D_DOCUMENTO"),    L("N_DOCUMENTO"),
                            L("PROGRESSIVO"),   L("CODART"),       L("DESCART"),        L("QTA"),
                            L("QTACONS"),       L("DATACONSEGNA"), L("RAGIONESOCIALE"), L("NS_RIFERIMENTO"),
                            L("VS_RIFERIMENTO")};
    static const auto cols = std::make_shared<const db::Columns>(names);
    return db::Row(cols, {L("OC"), L(customer), QDate(2026, 3, 1), L("7"), progressive, L(article),
                          L("ARTICOLO ") + L(article), QVariant::fromValue(Decimal(10)),
                          QVariant::fromValue(Decimal(4)), delivery, L("CLIENTE ") + L(customer), L("NS"),
                          L("VS")});
}

// The rows come already sorted by customer and date, as the grouped statement would give them.
// They form three groups: C1 on 1 April with two lines, C1 on 1 May, and C2 on 1 April again, a
// date that must open a new group under the second customer.
TEST(BacklogPrints, GroupsByCustomerAndDateMarkTheRemindedAndEndOnFine) {
    std::vector<db::Row> rows{line("C1", QDate(2026, 4, 1), "A1", 1), line("C1", QDate(2026, 4, 1), "A2", 2),
                              line("C1", QDate(2026, 5, 1), "A3", 3), line("C2", QDate(2026, 4, 1), "A4", 1)};
    // Only the third row is reminded, so exactly one filled box is expected in either layout.
    const QSet<QString> reminded{OpenLinesReport::ReminderKey(rows[2])};
    BacklogHeading h{L("TUTTI"),          L("TUTTI"), QDate(2026, 1, 1),
                     QDate(2026, 12, 31), QString(),  QDate(2026, 3, 20)};
    for (bool byCustomer : {false, true}) {
        const auto doc = OpenLinesReport(rows, reminded, h, byCustomer).build();
        const report::RecordedReport rec = report::RecordReport(doc);
        const QStringList texts = rec.allTexts();
        EXPECT_EQ(rec.pageCount, 1);
        EXPECT_TRUE(texts.contains(L("< FINE >")));
        // Everything fits on one page, so the mark for a continued page must not appear next to
        // the closing one.
        EXPECT_FALSE(texts.contains(L("< Segue..>")));
        EXPECT_TRUE(texts.contains(L("Cliente TUTTI")));
        EXPECT_TRUE(texts.contains(L("6"))); // 10 ordered, 4 delivered
        // Two customers, three delivery dates of theirs.
        EXPECT_EQ(texts.filter(L("Cliente: ")).size(), byCustomer ? 2 : 0);
        // An exact match on whole texts, one for each date group; the customer headings above are
        // matched by part of their text, where the colon keeps the heading "Cliente TUTTI" out of
        // the count.
        EXPECT_EQ(texts.count(L("Data cons.")), byCustomer ? 3 : 0);
        // Counts the boxes with a fill colour in the detail bands, which is how a reminded line is
        // marked.
        int grey = 0;
        for (const auto& band : doc.detail)
            for (const auto& item : band.items)
                if (item.kind == report::ReportItem::Kind::Box && item.fill.isValid()) ++grey;
        EXPECT_EQ(grey, 1);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
