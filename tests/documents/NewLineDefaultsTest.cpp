/*
 * Checks the default columns of a new document line by storing them in the real line tables and
 * reading the row back, rather than by looking at the column list alone. A test builds the columns
 * with NewLineDefaults, may change them with the setters, and passes them to storeAndRead, which
 * adds a fixed document key and inserts through InsertMappedLine. A column that a table lacks
 * therefore shows up as a failed insert.
 */
#include "documents/NewLineDefaults.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/util/Clock.h"
#include "documents/DocumentLineRow.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class NewLineDefaultsTest : public test::DataModuleTest {
protected:
    // Writes line `n` of a document in `table` with the key and `columns`, and reads it back.
    db::Row storeAndRead(const QString& table, int n, const NewLineColumns& columns) {
        // The document key is the same in every call, so `n` alone separates the lines within one
        // table.
        NewLineColumns own{{L("TIPO"), L("ORC")},          {L("C_CLIFOR"), L("C1")},
                           {L("DOCUMENTATA"), L("N")},     {L("D_DOCUMENTO"), QDate(2026, 3, 10)},
                           {L("N_DOCUMENTO"), L("00001")}, {L("PROGRESSIVO"), n}};
        own.insert(own.end(), columns.begin(), columns.end());
        db::Database& d = dm->DB1();
        auto tx = d.begin();
        InsertMappedLine(d, *tx, table, DocumentLine{}, {}, own);
        tx->commit();
        const auto rows = tdb->query(
            L("select * from ") + table + L(" where N_DOCUMENTO = '00001' and PROGRESSIVO = ?"), {n});
        EXPECT_EQ(rows.size(), 1u);
        // The size check above does not stop the helper, so an empty result must not reach
        // `front()`; the caller gets an empty row and its own checks fail.
        return rows.empty() ? db::Row() : rows.front();
    }
};

// Every line table takes its new line's columns as they are, with each road's mark.
TEST_F(NewLineDefaultsTest, EveryLineTableStoresItsDefaults) {
    // With the clock fixed, the entry time can be compared exactly instead of within a tolerance.
    const QDateTime typedAt(QDate(2026, 3, 10), QTime(9, 30));
    Clock::setFixed(typedAt);
    struct Case {
        const char* table;
        NoOrderMark mark;
        EntryTime entered;
        const char* nuDocumento;
        const char* numOrd;
        bool quantities; // QTAESE and QTACONS
    } cases[] = {
        {"FDETS", NoOrderMark::None, EntryTime::None, "", "", false},
        {"FDETS", NoOrderMark::Number, EntryTime::Now, "UNSET", "", false},
        {"FDETT", NoOrderMark::NumberAndOrder, EntryTime::None, "UNSET", "UNSET", false},
        {"FDORD", NoOrderMark::NumberAndOrder, EntryTime::Now, "UNSET", "UNSET", true},
        {"FDPREVC", NoOrderMark::Number, EntryTime::Now, "UNSET", "", true},
        {"FDPROPA", NoOrderMark::Number, EntryTime::None, "UNSET", "", true},
    };
    // Counts across all cases, because FDETS appears twice: its rows get PROGRESSIVO 1 and 2 and
    // are read back separately.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const db::Row row = storeAndRead(L(c.table), ++n, NewLineDefaults(L(c.table), c.mark, c.entered));
        EXPECT_EQ(row.date(L("DA_DOCUMENTO")), QDate(1900, 1, 1));
        EXPECT_EQ(row.text(L("NU_DOCUMENTO")).trimmed(), L(c.nuDocumento));
        EXPECT_EQ(row.text(L("NUMORD")).trimmed(), L(c.numOrd));
        // DATAORD is filled either way: 10 March 2026 9:30 with EntryTime::Now, otherwise midnight
        // of 1 January 1900, never null.
        EXPECT_EQ(row.dateTime(L("DATAORD")),
                  c.entered == EntryTime::Now ? typedAt : QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
        EXPECT_FALSE(row.isNull(L("MOVITRANS")));
        // `has` comes first because a table may not have the column at all; a missing column and a
        // null one both count as no quantity.
        EXPECT_EQ(row.has(L("QTAESE")) && !row.isNull(L("QTAESE")), c.quantities);
    }
    // FTESS holds heads, not lines, and is refused with an exception instead of returning an empty
    // list.
    EXPECT_THROW((void)NewLineDefaults(L("FTESS")), std::logic_error);
}

// A line taken from an order names it; the columns set last win.
TEST_F(NewLineDefaultsTest, SourceOrderReplacesTheBlanks) {
    NewLineColumns c = NewLineDefaults(L("FDORD"));
    // One call fills both sets of order columns: 0042 lands in NU_DOCUMENTO and NUMORD, and the
    // order's date in DA_DOCUMENTO.
    SetSourceOrder(c, L("OF"), L("0042"), QDateTime(QDate(2026, 2, 1), QTime(0, 0)), 3);
    SetLineHead(c, L("CL"), L("0099"));
    const db::Row row = storeAndRead(L("FDORD"), 1, c);
    EXPECT_EQ(row.date(L("DA_DOCUMENTO")), QDate(2026, 2, 1));
    EXPECT_EQ(row.text(L("NU_DOCUMENTO")).trimmed(), L("0042"));
    EXPECT_EQ(row.text(L("TIPORD")).trimmed(), L("OF"));
    EXPECT_EQ(row.text(L("NUMORD")).trimmed(), L("0042"));
    EXPECT_EQ(row.integer(L("RIGORD")), 3);
    EXPECT_EQ(row.text(L("CAUSALE")).trimmed(), L("CL"));
    EXPECT_EQ(row.text(L("TRANSNUM")).trimmed(), L("0099"));
    // The setters overwrite entries already in the list. If they appended instead, the size would
    // grow and the insert would name a column twice.
    EXPECT_EQ(c.size(), NewLineDefaults(L("FDORD")).size());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
