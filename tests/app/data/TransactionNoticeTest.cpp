// Transactions of the data module: the notices a registered main window receives, and the
// rule that a routine joining the caller's transaction ends nothing of its own.
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"

#include "support/TestDatabase.h"

#include <QCoreApplication>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class DmTransactions : public DataModuleTest {
protected:
    int countHeads() const {
        return static_cast<int>(tdb->query(QStringLiteral("select tipo from FTESS")).size());
    }
};

// A routine written the program's way: it joins an open transaction or owns one.
QString SaveTwoHeads(DataModule& dm, const QString& second) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    QString err =
        dm.ExecSql(QStringLiteral("SaveTwoHeads"),
                   QStringLiteral("insert into FTESS (tipo, c_clifor, d_documento, n_documento) "
                                  "values (?, ?, ?, ?)"),
                   {QStringLiteral("BOL"), QStringLiteral("C1"), QDate(2024, 3, 1), QStringLiteral("1")});
    if (err.isEmpty())
        err = dm.ExecSql(QStringLiteral("SaveTwoHeads"),
                         QStringLiteral("insert into FTESS (tipo, c_clifor, d_documento, n_documento) "
                                        "values (?, ?, ?, ?)"),
                         {QStringLiteral("BOL"), QStringLiteral("C1"), QDate(2024, 3, 1), second});
    if (!err.isEmpty()) return err; // an owned transaction is rolled back by the scope
    return scope.commit();
}

TEST_F(DmTransactions, RegisteredListenerSeesEveryStateChangeAndNothingBefore) {
    std::vector<bool> direct;
    QObject::connect(dm.get(), &DataModule::transactionStateChanged,
                     [&](bool open) { direct.push_back(open); });
    QObject receiver;
    std::vector<bool> queued;
    QObject::connect(
        dm.get(), &DataModule::transactionStateChanged, &receiver, [&](bool open) { queued.push_back(open); },
        Qt::QueuedConnection);

    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_TRUE(direct.empty());

    dm->MainWindowRegistered = true;
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_FALSE(dm->BeginDbTransaction().isEmpty()); // refused: one is open
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_FALSE(dm->CommitDbTransaction().isEmpty()); // none open
    EXPECT_FALSE(dm->RollbackDbTransaction().isEmpty());
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    dm->PostTransactionState();

    const std::vector<bool> expected{true, false, true, false, false};
    EXPECT_EQ(direct, expected);
    // Queued: nothing arrives before the event loop runs.
    EXPECT_TRUE(queued.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(queued, expected);
}

TEST_F(DmTransactions, RoutineJoiningTheCallersTransactionCommitsNothingOfItsOwn) {
    dm->MainWindowRegistered = true;
    std::vector<bool> notices;
    QObject::connect(dm.get(), &DataModule::transactionStateChanged,
                     [&](bool open) { notices.push_back(open); });

    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_EQ(SaveTwoHeads(*dm, QStringLiteral("2")), QString());
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(countHeads(), 0); // another attachment sees nothing yet
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(countHeads(), 0);
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));

    // Alone, the same routine owns its transaction and commits it.
    notices.clear();
    EXPECT_EQ(SaveTwoHeads(*dm, QStringLiteral("2")), QString());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(countHeads(), 2);
    EXPECT_EQ(notices, (std::vector<bool>{true, false}));
}

TEST_F(DmTransactions, FailedRoutineRollsBackWholeOnlyWhenItOwnsTheTransaction) {
    // The second insert repeats the key: the owned transaction loses the first one too.
    const QString err = SaveTwoHeads(*dm, QStringLiteral("1"));
    EXPECT_TRUE(err.startsWith(QStringLiteral("SaveTwoHeads:"))) << err.toStdString();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(countHeads(), 0);

    // Inside the caller's transaction the failure is reported and the caller decides.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_FALSE(SaveTwoHeads(*dm, QStringLiteral("1")).isEmpty());
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(countHeads(), 1);
}

// The main connection dropped by the server (another attachment kills it) while a routine has
// written into its own transaction: nothing reports success, the module holds no transaction
// afterwards, and the next routine works on a new attachment.
TEST_F(DmTransactions, LostConnectionIsNeverReportedAsSavedAndTheNextRoutineWorks) {
    const qint64 id = dm->ReadOne(QStringLiteral("select CURRENT_CONNECTION as ID from RDB$DATABASE"))
                          ->integer(QStringLiteral("ID"));
    auto killAttachment = [&] {
        tdb->exec(QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ?"), {id});
    };
    {
        TransactionScope outer(*dm);
        ASSERT_TRUE(outer.ok());
        ASSERT_EQ(dm->ExecSql(QStringLiteral("T"),
                              QStringLiteral("insert into FTESS (tipo, c_clifor, d_documento, n_documento) "
                                             "values ('BOL', 'C1', '2024-03-01', '9')")),
                  QString());
        killAttachment();
        // A routine joining the dead transaction must not report success, nor the owner.
        EXPECT_FALSE(SaveTwoHeads(*dm, QStringLiteral("2")).isEmpty());
        EXPECT_FALSE(outer.commit().isEmpty());
        EXPECT_FALSE(dm->InTransaction());
    }
    EXPECT_EQ(SaveTwoHeads(*dm, QStringLiteral("2")), QString());
    EXPECT_EQ(countHeads(), 2); // the two of the last routine, nothing of the lost one
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
