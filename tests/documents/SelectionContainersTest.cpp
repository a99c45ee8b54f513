/*
 * Checks two in-memory containers: a list of selected documents that drops repeats, and a job
 * order buffer with a fixed capacity. The list cases add a first document and then a variation of
 * it, and the resulting count tells whether the two were taken as the same. The buffer is filled
 * to its limit and then pushed one entry further. Messages are shared static state, so the fixture
 * clears them around each test to keep one test's text out of another's check.
 */
#include "documents/JobOrderBuffer.h"
#include "documents/SelectedDocumentList.h"

#include "app/util/Messages.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// Holds six of the seven compared values; `add` passes an empty string for the remaining one, so
// no case here varies it.
struct Doc {
    const char* tipo;
    const char* party;
    QDateTime date;
    const char* number;
    const char* vsRif;
    const char* nsRif;
};

void add(SelectedDocumentList& list, const Doc& d) {
    list.AddSelDoc(QString::fromUtf8(d.tipo), QString::fromUtf8(d.party), d.date, QString::fromUtf8(d.number),
                   QString(), QString::fromUtf8(d.vsRif), QString::fromUtf8(d.nsRif));
}

// No database: the containers never touch one.
class SelectionContainersTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::clear(); }
    void TearDown() override { Messages::clear(); }
};

// Letter case and the time of day do not separate documents, but a blank does: "a12" equals "A12",
// while "RIF " and "RIF" are two entries.
TEST_F(SelectionContainersTest, SelectedDocumentsAreListedOnceByTheirSevenValues) {
    const QDateTime morning(QDate(2024, 3, 1), QTime(8, 0));
    const QDateTime evening(QDate(2024, 3, 1), QTime(19, 30));
    const Doc first{"OC", "C1", morning, "A12", "RIF", "NS"};
    struct Case {
        const char* name;
        Doc second;
        int expected;
    };
    const Case cases[] = {
        {"the same values", first, 1},
        {"number in other letter case", {"oc", "c1", morning, "a12", "rif", "ns"}, 1},
        {"another time of the same day", {"OC", "C1", evening, "A12", "RIF", "NS"}, 1},
        {"trailing blank of a reference", {"OC", "C1", morning, "A12", "RIF ", "NS"}, 2},
        {"another day", {"OC", "C1", morning.addDays(1), "A12", "RIF", "NS"}, 2},
        {"another own reference", {"OC", "C1", morning, "A12", "RIF", "NS2"}, 2},
        // Only A to Z are folded.
        {"accented letter in other case", {"OC", "C1", morning, "A12", "RIF", "NSÀ"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectedDocumentList list;
        add(list, first);
        add(list, c.second);
        EXPECT_EQ(list.count(), c.expected);
        // The entry added first stays as it was: after adding "a12" the list still shows "A12".
        EXPECT_EQ(list.at(0).nDocumento, QStringLiteral("A12"));
    }
    SelectedDocumentList accented;
    add(accented, {"OC", "C1", morning, "A12", "RIF", "NSà"});
    // The stored "NSà" is not found as "NSÀ", although "ns" would match "NS", because folding
    // stops at plain letters.
    EXPECT_FALSE(accented.ContainsSelDoc(QStringLiteral("OC"), QStringLiteral("C1"), morning,
                                         QStringLiteral("A12"), QString(), QStringLiteral("RIF"),
                                         QStringLiteral("NSÀ")));
}

TEST_F(SelectionContainersTest, ClearingEmptiesTheListForTheNextPass) {
    SelectedDocumentList list;
    // Clearing a list that is already empty is allowed.
    list.ClearSelDocs();
    EXPECT_TRUE(list.isEmpty());
    const QDateTime day(QDate(2024, 3, 1), QTime(0, 0));
    add(list, {"OC", "C1", day, "1", "", ""});
    add(list, {"OC", "C1", day, "2", "", ""});
    list.ClearSelDocs();
    EXPECT_EQ(list.count(), 0);
    // Document 2 was in the list before the clearing. Its being accepted again shows that the
    // check for repeats forgets cleared entries too.
    add(list, {"OC", "C1", day, "2", "", ""});
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).nDocumento, QStringLiteral("2"));
}

TEST_F(SelectionContainersTest, JobOrderBufferHoldsAHundredEntriesFromOne) {
    JobOrderBuffer buffer;
    EXPECT_EQ(JobOrderBuffer::MaxCount(), 100);
    JobOrderEntry e;
    e.cmNumero = QStringLiteral("CM1");
    e.quantity = Decimal(3);
    ASSERT_TRUE(buffer.Add(e));
    EXPECT_EQ(buffer.count(), 1);
    EXPECT_EQ(buffer.entry(1).cmNumero, QStringLiteral("CM1"));
    // CM1 already takes position 1, so 2 to 100 fills the remaining 99 places and entry i holds
    // CMi.
    for (int i = 2; i <= 100; ++i) {
        e.cmNumero = QStringLiteral("CM%1").arg(i);
        ASSERT_TRUE(buffer.Add(e)) << i;
    }
    EXPECT_TRUE(buffer.isFull());
    // Reaching the limit is not an error; the message comes only with the entry that no longer
    // fits.
    EXPECT_TRUE(Messages::shown().empty());
    e.cmNumero = QStringLiteral("CM101");
    // The 101st entry is refused without disturbing the others: the count stays 100, the last
    // entry is still CM100, and one message is shown.
    EXPECT_FALSE(buffer.Add(e));
    EXPECT_EQ(buffer.count(), 100);
    EXPECT_EQ(buffer.entry(100).cmNumero, QStringLiteral("CM100"));
    EXPECT_EQ(Messages::shownTexts(), QStringList{QStringLiteral("Buffer delle commesse in overflow !")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
