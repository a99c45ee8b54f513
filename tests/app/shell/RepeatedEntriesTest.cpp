// The repeated entries of the menu (POS receipts, double registrations) and their transactions.
#include "app/data/DataModule.h"
#include "app/shell/MainMenuModel.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace quarvo;
using quarvo::test::DataModuleTest;

namespace {
namespace QUARVO_TEST_FILE {

class RepeatedEntriesTest : public DataModuleTest {
protected:
    // An entry that saves a receipt row and answers its text, until the operator stops at the
    // `stopAt`-th entry (which has written a row all the same).
    std::function<QString()> receipts(int stopAt) {
        return [this, stopAt] {
            ++entries;
            EXPECT_TRUE(dm->InTransaction());
            const QString code = QStringLiteral("R%1").arg(entries);
            EXPECT_EQ(dm->ExecSql(QString(),
                                  QStringLiteral("insert into FART3 (CODART, COMPONENTE) values (?, 'POS')"),
                                  {code}),
                      QString());
            return entries == stopAt ? QString() : code;
        };
    }
    QStringList savedElsewhere() {
        QStringList out;
        for (const db::Row& r : tdb->query(QStringLiteral("select CODART from FART3 order by CODART")))
            out << r.text(QStringLiteral("CODART")).trimmed();
        return out;
    }
    int entries = 0;
};

TEST_F(RepeatedEntriesTest, EachSavedEntryIsCommittedInATransactionOfItsOwn) {
    RunPosEntries(*dm, receipts(3));
    EXPECT_EQ(entries, 3);
    // The third entry was not saved: its transaction was rolled back.
    EXPECT_EQ(savedElsewhere(), (QStringList{"R1", "R2"}));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(RepeatedEntriesTest, InsideAnOpenTransactionNothingIsCommittedOrRolledBack) {
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    RunPosEntries(*dm, receipts(3));
    EXPECT_EQ(entries, 3);
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_TRUE(savedElsewhere().isEmpty());
    // Everything, the last entry included, belongs to the transaction that was open.
    EXPECT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(savedElsewhere(), (QStringList{"R1", "R2", "R3"}));
}

TEST_F(RepeatedEntriesTest, AnEntryThatThrowsLeavesNoTransactionBehind) {
    int calls = 0;
    EXPECT_THROW(
        RepeatEntries(*dm,
                      [&] {
                          ++calls;
                          EXPECT_EQ(dm->ExecSql(QString(), QStringLiteral("insert into FART3 (CODART, "
                                                                          "COMPONENTE) values ('X', 'Y')")),
                                    QString());
                          if (calls == 2) throw db::DbError(QStringLiteral("guasto"));
                          return true;
                      }),
        db::DbError);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(savedElsewhere(), QStringList{"X"});
}

} // namespace QUARVO_TEST_FILE
} // namespace
