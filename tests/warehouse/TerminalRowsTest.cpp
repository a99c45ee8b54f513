// Rows of the portable barcode terminal: the line framing, the fields of a row and what each
// reader state shows.
#include "warehouse/TerminalRows.h"

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Calls ParseTerminalRow, TerminalLineFeed and ViewOfTerminalState with literal input and compares
// the results with expected values written in the tests; no database or terminal takes part. The
// three tests share nothing. Inside the line feed test one object carries its half row and its
// output flag from call to call, so the order of those calls matters.
TEST(TerminalRows, ARowNeedsFourBarsAndAQuantityWithAPoint) {
    struct Case {
        const char* row;
        const char* barcode; // nullptr: refused
        const char* quantity;
    };
    const Case cases[] = {
        {"01|T1| 8001234567890 |2.5|LOTTO 7", "8001234567890", "2.5"},
        {"||ABC|3|", "ABC", "3"},
        {"a|b|ABC| 12. |x|y|z", "ABC", "12"},
        {"a|b|ABC|3", nullptr, nullptr},    // three bars
        {"ABC", nullptr, nullptr},          // no bars
        {"a|b|ABC|2,5|", nullptr, nullptr}, // decimal comma
        {"a|b|ABC|1,000|", nullptr, nullptr},
        {"a|b|ABC||", nullptr, nullptr}, // no quantity
        {"a|b|ABC|due|", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The barcode is the text between the second and third bar, the quantity the text between
        // the third and fourth, both without surrounding blanks. Bars after the fourth do no harm,
        // and "12." reads as 12.
        const auto r = ParseTerminalRow(QString::fromLatin1(c.row));
        if (!c.barcode) {
            EXPECT_FALSE(r) << c.row;
            continue;
        }
        ASSERT_TRUE(r) << c.row;
        EXPECT_EQ(r->barcode, QString::fromLatin1(c.barcode)) << c.row;
        EXPECT_EQ(r->quantity, Decimal::fromString(QString::fromLatin1(c.quantity))) << c.row;
    }
}

TEST(TerminalRows, TheLineFeedEndsRowsOnCrLfOrBothAndTellsTheEndOfOutput) {
    TerminalLineFeed feed;
    EXPECT_FALSE(feed.inOutput());
    // CR LF must count as one row end, or an empty row would come between the first two. The tail
    // "a|b|3" has no end yet, so it is held back and only two events come out.
    auto events = feed.feed(QByteArray("a|b|1|1|\r\na|b|2|1|\na|b|3"));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].row, QStringLiteral("a|b|1|1|"));
    EXPECT_EQ(events[1].row, QStringLiteral("a|b|2|1|"));
    EXPECT_TRUE(feed.inOutput());
    // The row split across two reads comes out whole; EOT ends the last row too.
    events = feed.feed(QByteArray("|1|\ra|b|4|1|\x04"));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].row, QStringLiteral("a|b|3|1|"));
    EXPECT_EQ(events[1].row, QStringLiteral("a|b|4|1|"));
    EXPECT_TRUE(events[2].endOfOutput);
    EXPECT_FALSE(feed.inOutput());
    // A reset drops the half row.
    feed.feed(QByteArray("a|b|5"));
    // Without the reset the next read would complete the held text to "a|b|5|1|".
    feed.reset();
    events = feed.feed(QByteArray("|1|\n"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].row, QStringLiteral("|1|"));
}

TEST(TerminalRows, EachStateShowsItsTextAndSwitchesAnUnknownOneOnlyItsText) {
    struct Case {
        int state;
        const char* text;
        bool stop, commands, cancel;
        const char* action;
    };
    const Case cases[] = {{1, " Non attivo", false, true, true, "Attesa comando"},
                          {2, " In attesa", true, true, true, "Tentata lettura..."},
                          {3, " Working...", true, false, false, "In lettura..."},
                          {4, " !In Errore!", true, false, true, "In errore."}};
    for (const Case& c : cases) {
        const TerminalStateView v = ViewOfTerminalState(c.state);
        EXPECT_EQ(v.text, QString::fromLatin1(c.text));
        EXPECT_EQ(v.stop, c.stop) << c.state;
        EXPECT_EQ(v.commands, c.commands) << c.state;
        EXPECT_EQ(v.cancel, c.cancel) << c.state;
        EXPECT_EQ(v.action, QString::fromLatin1(c.action));
    }
    const TerminalStateView unknown = ViewOfTerminalState(7);
    EXPECT_EQ(unknown.text, QStringLiteral(" Stato:7 sconosciuto!"));
    // The action is tested for being there at all, not for its text: an unknown state must supply
    // none.
    EXPECT_FALSE(unknown.stop || unknown.commands || unknown.cancel || unknown.action);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
