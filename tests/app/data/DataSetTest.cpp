// The editable result set and the dataset helpers that forms share.
#include "app/data/DataSet.h"
#include "app/data/DataModule.h"
#include "app/data/DataSetHelpers.h"
#include "app/data/SqlServices.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Gives the data set tests the fixture's dm and tdb. Results are checked through tdb rather than
// through the data set under test, so a wrong row cannot be hidden by what the data set holds in
// memory.
class DmDataSet : public DataModuleTest {
protected:
    // The table name goes into the statement as it stands and all rows are fetched to be counted,
    // which suits the few rows of these tests.
    size_t count(const QString& table) const {
        return tdb->query(QStringLiteral("select * from ") + table).size();
    }
};

TEST_F(DmDataSet, ResetQueryWarnsOnlyWhenTheQueryWasOpen) {
    DataSet q;
    q.setSql(QStringLiteral("select * from FTESS"));
    q.open();
    EXPECT_TRUE(IsDataSetEmpty(q));
    // False tells that the query was still open, not that the reset failed: text, parameters and
    // result are cleared all the same.
    EXPECT_FALSE(ResetQuery(q));
    EXPECT_EQ(Messages::shownTexts(), QStringList{QStringLiteral("System warning: ResetQuery was open")});
    EXPECT_TRUE(q.sqlLines().isEmpty());
    EXPECT_TRUE(q.params().empty());
    EXPECT_FALSE(q.isOpen());

    // Drops the warning of the first call, so the empty list below speaks for the second call
    // alone.
    Messages::clear();
    q.setSql(QStringLiteral("select * from FTESS"));
    EXPECT_TRUE(ResetQuery(q));
    EXPECT_TRUE(Messages::shown().empty());
    EXPECT_TRUE(q.sqlLines().isEmpty());
}

TEST_F(DmDataSet, OpenTableForInsertOnMissingOrBadTable) {
    // The second text begins with a real table but is more than a name; it must fail in the same
    // way as a table that does not exist.
    for (const QString& table : {QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("FTESS where 1=1; --")}) {
        DataSet q;
        // A text left from earlier use, to show that a failed call empties the statement too.
        q.setSql(QStringLiteral("select * from FTESS"));
        // The old text must be replaced, not extended: the check below wants the new message at
        // the very start.
        QString err = QStringLiteral("old");
        EXPECT_FALSE(OpenTableForInsert(table, q, err));
        const QString prefix = QStringLiteral("Archivio ") + table + QStringLiteral(" non disponibile !");
        EXPECT_TRUE(err.startsWith(prefix)) << err.toStdString();
        EXPECT_GT(err.size(), prefix.size()); // followed by the database's reason
        EXPECT_FALSE(q.isOpen());
        EXPECT_TRUE(q.sqlLines().isEmpty());
    }
    EXPECT_EQ(count(QStringLiteral("FTESS")), 0u);
}

// A new line or head of a document starts from the empty result of its table: on a table of
// years of documents it must not read their rows to find none.
TEST_F(DmDataSet, OpenTableForInsertReadsNoRowOfTheTable) {
    // Stores 300 heads, each a day older than the one before: number 0 is dated 2024-12-31 and
    // number 299 is dated 2024-03-07.
    tdb->exec(
        QStringLiteral("execute block as declare i int = 0; begin while (i < 300) do begin "
                       "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO) values "
                       "('BOL', 'C1', 'S', dateadd(-:i day to date '2024-12-31'), :i); i = i + 1; end end"));
    const auto rowsRead = [&] { return RowsRead(*tdb, *dm, QStringLiteral("FTESS")); };
    // The counter already includes earlier reads, so only the difference before and after the call
    // says anything.
    const qint64 before = rowsRead();
    DataSet q;
    QString err;
    ASSERT_TRUE(OpenTableForInsert(QStringLiteral("FTESS"), q, err)) << err.toStdString();
    EXPECT_EQ(q.state(), DataSet::State::Insert);
    EXPECT_EQ(rowsRead() - before, 0);
}

TEST_F(DmDataSet, OpenTableForInsertWritesOnlyTheColumnsSetAndDefaultsTheRest) {
    DataSet q;
    // Success leaves the caller's text alone, so callers must go by the returned value.
    // PostWithError differs: it empties the text on success, as checked further down.
    QString err = QStringLiteral("untouched");
    ASSERT_TRUE(OpenTableForInsert(QStringLiteral("FTESS"), q, err));
    EXPECT_EQ(err, QStringLiteral("untouched"));
    EXPECT_EQ(q.state(), DataSet::State::Insert);
    // Column types by the dataset type names that exports show.
    for (const auto& [column, type] :
         {std::pair{"TIPO", "String"}, {"D_DOCUMENTO", "Date"}, {"PESO", "BCD"}}) {
        const auto& info = q.columnInfo();
        // The names in columnInfo are compared exactly, hence the upper-case names in the list,
        // while setValue below takes them in either case.
        const auto it = std::find_if(info.begin(), info.end(), [&](const db::ColumnInfo& c) {
            return c.name == QLatin1String(column);
        });
        // Stops the test before the iterator is dereferenced if the column is missing.
        ASSERT_NE(it, info.end()) << column;
        QString name;
        FieldTypeToName(FieldTypeCode(*it), name);
        EXPECT_EQ(name, QLatin1String(type)) << column;
    }
    EXPECT_TRUE(IsDataSetEmpty(q)); // nothing stored yet
    q.setValue(QStringLiteral("tipo"), QStringLiteral("BOL"));
    q.setValue(QStringLiteral("C_CLIFOR"), QStringLiteral("C1"));
    q.setValue(QStringLiteral("d_documento"), QDate(2024, 2, 29));
    q.setValue(QStringLiteral("n_documento"), QStringLiteral("12"));
    // Passed as a Decimal so that all four decimals reach the column; 12.3456 is read back exactly
    // below.
    q.setValue(QStringLiteral("peso"),
               QVariant::fromValue(Decimal::parse(QStringLiteral("12.3456")).value()));
    // An unknown column is refused at once, and the pending insert stays usable: the post that
    // follows succeeds.
    EXPECT_THROW(q.setValue(QStringLiteral("nonexistent"), 1), db::MissingColumnError);
    // Posting sends just the columns set above. DOCUMENTATA is not among them, so the database
    // fills in its default and the data set has to read the row back to know it.
    ASSERT_TRUE(PostWithError(q, err)) << err.toStdString();
    EXPECT_EQ(err, QString());
    EXPECT_FALSE(IsDataSetEmpty(q));
    EXPECT_EQ(q.text(QStringLiteral("documentata")), QStringLiteral("N")); // read back as stored

    const auto rows = tdb->query(QStringLiteral("select * from FTESS"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("documentata")), QStringLiteral("N")); // column default
    EXPECT_EQ(rows[0].decimal(QStringLiteral("peso")).toString(), QStringLiteral("12.3456"));
    EXPECT_EQ(rows[0].date(QStringLiteral("d_documento")), QDate(2024, 2, 29));
}

TEST_F(DmDataSet, OpenHelpersTurnFailuresIntoTexts) {
    DataSet q;
    QString err;
    ASSERT_TRUE(OpenSqlWithError(q, QStringLiteral("select * from FTESS where c_clifor = ?"), err,
                                 {QStringLiteral("X")}));
    EXPECT_EQ(err, QString());
    // Without clearing, the second text goes behind the first: the statement no longer parses.
    q.close();
    // The data set keeps its statement after close(), and this helper adds to it: two select texts
    // now stand one after the other.
    EXPECT_FALSE(OpenSqlWithError(q, QStringLiteral("select * from FTORD"), err));
    EXPECT_TRUE(err.startsWith(QStringLiteral(" Archivio Non Disponibile:"))) << err.toStdString();
    EXPECT_EQ(q.sqlLines().size(), 2);

    // Unlike OpenSqlWithError this helper replaces the statement, so the two lines left by the
    // failed call do no harm.
    ASSERT_TRUE(OpenSqlReadOnly(QStringLiteral("select * from FTESS"), q));
    EXPECT_EQ(q.sqlLines(), QStringList{QStringLiteral("select * from FTESS")});
    EXPECT_THROW(q.insert(), db::DbError); // read-only result
    // A failure here also leaves the statement empty, whereas OpenSqlWithError keeps both lines
    // after its failure.
    EXPECT_FALSE(OpenSqlReadOnly(QStringLiteral("select * from NO_SUCH_TABLE"), q));
    EXPECT_FALSE(q.isOpen());
    EXPECT_TRUE(q.sqlLines().isEmpty());
}

TEST_F(DmDataSet, EditCancelDeleteAndRowChangedByAnotherWorkstation) {
    tdb->exec(QStringLiteral("insert into FTORD (tipo, c_clifor, d_documento, n_documento, vs_riferimento) "
                             "values ('OC', 'C1', '2024-01-10', '5', 'rif')"));
    DataSet q;
    // Asks for a result that can be edited, and has to be set before the query is opened.
    q.setRequestLive(true);
    // The helper needs a QString it can write to. The one made here lives until the end of this
    // statement, which is enough because its text is not looked at.
    ASSERT_TRUE(OpenSqlWithError(q,
                                 QStringLiteral("select tipo, c_clifor, d_documento, n_documento, "
                                                "vs_riferimento as rif, documentata from FTORD"),
                                 *std::make_unique<QString>()));
    ASSERT_EQ(q.recordCount(), 1);

    QString err;
    q.edit();
    q.setValue(QStringLiteral("documentata"), QStringLiteral("S"));
    // Cancelling brings back the values as read, so DOCUMENTATA shows N again and nothing is sent
    // to the database.
    ASSERT_TRUE(CancelWithError(q, err));
    EXPECT_EQ(err, QString());
    EXPECT_EQ(q.text(QStringLiteral("documentata")), QStringLiteral("N"));

    // The key may change: the row is found by its key as read.
    q.edit();
    q.setValue(QStringLiteral("n_documento"), QStringLiteral("6"));
    q.setValue(QStringLiteral("rif"), QStringLiteral("ignored")); // an alias is no table column
    ASSERT_TRUE(PostWithError(q, err)) << err.toStdString();
    // The number went from 5 to 6, while the value set under the alias was dropped without an
    // error: the real column still holds its first text.
    auto rows = tdb->query(QStringLiteral("select n_documento, vs_riferimento from FTORD"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("n_documento")), QStringLiteral("6"));
    EXPECT_EQ(rows[0].text(QStringLiteral("vs_riferimento")), QStringLiteral("rif"));

    // Deleted meanwhile by another workstation: the post fails, nothing is written.
    tdb->exec(QStringLiteral("delete from FTORD"));
    // The data set still holds the row in memory, so editing starts normally; only the post finds
    // that the row is gone.
    q.edit();
    q.setValue(QStringLiteral("documentata"), QStringLiteral("S"));
    EXPECT_FALSE(PostWithError(q, err));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Err:Record non trovato")));
    // The failed post leaves the edit pending, and it has to be given up before the row can be
    // deleted.
    q.cancel();

    // Stores a row with the key the data set still holds, number 6 included, so that deleteRow can
    // find it.
    tdb->exec(QStringLiteral("insert into FTORD (tipo, c_clifor, d_documento, n_documento) "
                             "values ('OC', 'C1', '2024-01-10', '6')"));
    q.deleteRow();
    EXPECT_EQ(count(QStringLiteral("FTORD")), 0u);
    EXPECT_TRUE(IsDataSetEmpty(q));
}

TEST_F(DmDataSet, TableWithoutPrimaryKeyIsWrittenByAllItsColumns) {
    // With no primary key, the values of all columns as read must pick out the row. TESTO is null
    // in both rows, and in SQL a comparison with = never matches null, so nulls need a test of
    // their own.
    tdb->exec(QStringLiteral("create table T_NOTE (codice char(10), riga integer, testo varchar(40))"));
    tdb->exec(QStringLiteral("insert into T_NOTE values ('A', 1, null)"));
    tdb->exec(QStringLiteral("insert into T_NOTE values ('A', 2, null)"));
    DataSet q;
    q.setRequestLive(true);
    q.setSql(QStringLiteral("select * from T_NOTE order by riga"));
    q.open();
    // Moves to the row with RIGA 2. Both rows share CODICE, so a match on that column alone would
    // change the first row as well.
    q.next();
    q.edit();
    q.setValue(QStringLiteral("testo"), QStringLiteral("seconda"));
    q.post();
    const auto rows = tdb->query(QStringLiteral("select riga, testo from T_NOTE order by riga"));
    EXPECT_EQ(rows[0].text(QStringLiteral("testo")), QString());
    EXPECT_EQ(rows[1].text(QStringLiteral("testo")), QStringLiteral("seconda"));
}

TEST_F(DmDataSet, EditMatchingSeveralRowsOfATableWithoutKeyIsUndone) {
    // Two identical production rows: the all-columns key of one matches both.
    const QString ins = QStringLiteral(
        "insert into FPPRODUZ (DP_TIPORDP, DP_NUMORDP, DP_CODART, DP_PRIORITA) values ('ODP', ?, 'ART1', ?)");
    // Runs edit and delete, each with and without a transaction opened by the caller, because the
    // undo has to work differently in the two situations.
    struct Case {
        bool remove;
        bool inCallersTransaction;
        const char* message;
    } cases[] = {
        {false, false, "La modifica riguarda 2 righe invece di una: annullata."},
        {true, false, "La cancellazione riguarda 2 righe invece di una: annullata."},
        {false, true, "La modifica riguarda 2 righe invece di una: annullata."},
        {true, true, "La cancellazione riguarda 2 righe invece di una: annullata."},
    };
    for (const Case& c : cases) {
        tdb->exec(QStringLiteral("delete from FPPRODUZ"));
        // Rows at the start of each case: two equal ones with number 1 and priority 5, and one
        // with number 2 that must not be touched.
        for (int i = 0; i < 2; ++i)
            tdb->exec(ins, {QStringLiteral("1"), 5});
        tdb->exec(ins, {QStringLiteral("2"), 5});
        // This row belongs to the caller's transaction. Undoing the refused change must not take
        // it away, so a rollback of the whole transaction would be wrong.
        if (c.inCallersTransaction) {
            ASSERT_EQ(dm->BeginDbTransaction(), QString());
            dm->DB1().execute(*dm->transaction(), ins, {QStringLiteral("3"), 1}); // the caller's own work
        }
        DataSet q;
        q.setRequestLive(true);
        q.setSql(QStringLiteral("select * from FPPRODUZ where DP_NUMORDP = '1'"));
        q.open();
        try {
            if (c.remove) {
                q.deleteRow();
            } else {
                q.edit();
                q.setValue(QStringLiteral("DP_PRIORITA"), 9);
                q.post();
            }
            // Reached only if the change was accepted. The failure is recorded and the loop goes
            // on to the remaining cases.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // A refused delete must not drop the row from the result in memory either.
        EXPECT_EQ(q.recordCount(), 2);
        if (c.inCallersTransaction) {
            // The caller's transaction must still be usable after the refusal, and its commit must
            // succeed.
            ASSERT_EQ(dm->CommitDbTransaction(), QString());
        }
        const auto rows =
            tdb->query(QStringLiteral("select DP_NUMORDP, DP_PRIORITA from FPPRODUZ order by 1, 2"));
        // Three rows are the two equal ones and the neighbour; the fourth is the caller's row,
        // which the commit has kept.
        ASSERT_EQ(rows.size(), c.inCallersTransaction ? 4u : 3u) << c.message;
        // 9 is the priority the refused edit tried to write, so finding it would mean that part of
        // the edit had stayed.
        for (const auto& r : rows)
            EXPECT_NE(r.integer(QStringLiteral("DP_PRIORITA")), 9) << c.message;
        // Sorted by number, the last row is the caller's number 3 where there was one, otherwise
        // the neighbour with number 2.
        EXPECT_EQ(rows.back().text(QStringLiteral("DP_NUMORDP")).trimmed(),
                  c.inCallersTransaction ? QStringLiteral("3") : QStringLiteral("2"));
    }
    // The data set must not leave a transaction of its own open after a refusal.
    EXPECT_FALSE(dm->InTransaction());

    // A row that is one of a kind is changed as before, whatever its trigger writes elsewhere.
    tdb->exec(QStringLiteral("create table T_LOG (n integer)"));
    tdb->exec(QStringLiteral("insert into T_LOG values (1)"));
    tdb->exec(QStringLiteral("insert into T_LOG values (2)"));
    // One update of FPPRODUZ now also changes both rows of T_LOG. Counting every row touched would
    // give 3 instead of 1 and refuse a correct edit.
    tdb->exec(QStringLiteral("create trigger T_FPPRODUZ_LOG for FPPRODUZ after update as begin "
                             "update T_LOG set n = n + 1; end"));
    DataSet q;
    q.setRequestLive(true);
    q.setSql(QStringLiteral("select * from FPPRODUZ where DP_NUMORDP = '2'"));
    q.open();
    q.edit();
    q.setValue(QStringLiteral("DP_PRIORITA"), 7);
    ASSERT_NO_THROW(q.post());
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FPPRODUZ where DP_PRIORITA = 7")).size(), 1u);
    // The log starts as 1 and 2 and becomes 2 and 3 when the trigger runs once. With no run, or
    // with two, only one row would match.
    EXPECT_EQ(tdb->query(QStringLiteral("select * from T_LOG where n in (2, 3)")).size(), 2u);
}

// Ties a head table to the helper that posts and reopens it. The flag marks the table for which
// the test also sets DOCUMENTATA.
struct HeadCase {
    const char* table;
    bool documentata;
    std::function<PostReopen(DataSet&)> postAndReopen;
};

TEST_F(DmDataSet, PostAndReopenFindsHeadsWhoseKeysHoldDoubleQuotes) {
    const HeadCase cases[] = {
        {"FTEST", false, PostAndReopenFtest},     {"FTORD", false, PostAndReopenFtord},
        {"FTPREVC", false, PostAndReopenFtprevc}, {"FTPROPA", false, PostAndReopenFtpropa},
        {"FTESS", true, PostAndReopenFtess},
    };
    for (const HeadCase& c : cases) {
        const QString table = QString::fromLatin1(c.table);
        // A neighbour with the same key but for the quote must not be found instead.
        tdb->exec(
            QStringLiteral("insert into ") + table +
            QStringLiteral(
                " (tipo, c_clifor, d_documento, n_documento) values ('F\"1', 'AB', '2024-06-30', '1')"));
        // If a quote ended a key value early, AB"C would be read as AB and 1"2 as 1, which is
        // exactly the neighbour's key. The checks on the reopened row therefore compare the full
        // values.
        DataSet q;
        QString err;
        ASSERT_TRUE(OpenTableForInsert(table, q, err)) << err.toStdString();
        q.setValue(QStringLiteral("tipo"), QStringLiteral("F\"1"));
        q.setValue(QStringLiteral("c_clifor"), QStringLiteral("AB\"C"));
        q.setValue(QStringLiteral("d_documento"), QDate(2024, 6, 30));
        q.setValue(QStringLiteral("n_documento"), QStringLiteral("1\"2"));
        if (c.documentata) q.setValue(QStringLiteral("documentata"), QStringLiteral("N"));

        ASSERT_EQ(c.postAndReopen(q), PostReopen::Ok) << c.table;
        // Exactly one row: none would mean the stored key was not found again, two that the
        // neighbour matched as well.
        ASSERT_EQ(q.recordCount(), 1) << c.table;
        EXPECT_EQ(q.text(QStringLiteral("c_clifor")), QStringLiteral("AB\"C"));
        EXPECT_EQ(q.text(QStringLiteral("n_documento")), QStringLiteral("1\"2"));
        EXPECT_EQ(q.text(QStringLiteral("tipo")), QStringLiteral("F\"1"));
        // The editor goes on working on the stored row.
        q.edit();
        q.setValue(QStringLiteral("n_documento"), QStringLiteral("2"));
        EXPECT_TRUE(PostWithError(q, err)) << err.toStdString();
        // The edit must reach the new row alone. If it had changed the neighbour too, two heads
        // would now carry number 2.
        EXPECT_EQ(
            tdb->query(QStringLiteral("select * from ") + table + QStringLiteral(" where n_documento = '2'"))
                .size(),
            1u);
    }
    // Checked once after the loop, so a message shown for one of the tables is enough to fail.
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(DmDataSet, PostAndReopenOfADuplicateHeadAnswers255) {
    // Takes the key first, so that the insert below breaks the primary key.
    tdb->exec(QStringLiteral("insert into FTESS (tipo, c_clifor, documentata, d_documento, n_documento) "
                             "values ('BOL', 'C1', 'N', '2024-06-30', '1')"));
    DataSet q;
    QString err;
    ASSERT_TRUE(OpenTableForInsert(QStringLiteral("FTESS"), q, err));
    q.setValue(QStringLiteral("tipo"), QStringLiteral("BOL"));
    q.setValue(QStringLiteral("c_clifor"), QStringLiteral("C1"));
    q.setValue(QStringLiteral("documentata"), QStringLiteral("N"));
    q.setValue(QStringLiteral("d_documento"), QDate(2024, 6, 30));
    q.setValue(QStringLiteral("n_documento"), QStringLiteral("1"));
    EXPECT_EQ(PostAndReopenFtess(q), PostReopen::PostFailed);
    // The values typed so far are still there, and the user can correct the key and post again.
    EXPECT_EQ(q.state(), DataSet::State::Insert); // as the failed post left it
    const QStringList shown = Messages::shownTexts();
    // Two messages are expected, in this order: the post error and then the helper's own text,
    // which carries the database's reason with the name of the broken key.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("POST ERROR:")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Errore POST:Err:")));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("PK_FTESS")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

TEST_F(DmDataSet, NavigationLocateAndRefreshInTheCallersTransaction) {
    // Three heads that differ only in their number, which is also the sort order, so row positions
    // can be foretold.
    for (const char* n : {"1", "2", "3"})
        tdb->exec(QStringLiteral(
                      "insert into FTEST (tipo, c_clifor, d_documento, n_documento) values (?, ?, ?, ?)"),
                  {QStringLiteral("EFT"), QStringLiteral("F1"), QDate(2024, 1, 1), QString::fromLatin1(n)});
    DataSet q;
    q.setRequestLive(true);
    q.setSql(QStringLiteral("select * from FTEST where c_clifor = ? order by n_documento"),
             {QStringLiteral("F1")});
    q.open();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.text(QStringLiteral("n_documento")), QStringLiteral("1"));
    int seen = 0;
    // The loop visits each row once: eof() turns true only when next() is called on the last row.
    for (q.first(); !q.eof(); q.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    // The column name is found whatever its case. Positions count from 0, so number 2 stands at
    // position 1.
    ASSERT_TRUE(q.locate(QStringLiteral("N_DOCUMENTO"), QStringLiteral("2")));
    EXPECT_EQ(q.recNo(), 1);
    // A search without a match must leave the current row where it was.
    EXPECT_FALSE(q.locate(QStringLiteral("n_documento"), QStringLiteral("9")));
    EXPECT_EQ(q.recNo(), 1);

    // Inside a transaction the result sees that transaction's own uncommitted rows.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // Runs in the transaction just begun and is not yet committed, so the data set can see this
    // row only by reading in the same transaction.
    ASSERT_EQ(
        dm->ExecSql(QStringLiteral("Ins"),
                    QStringLiteral(
                        "insert into FTEST (tipo, c_clifor, d_documento, n_documento) values (?, ?, ?, ?)"),
                    {QStringLiteral("EFT"), QStringLiteral("F1"), QDate(2024, 1, 1), QStringLiteral("4")}),
        QString());
    // Runs the query again with the parameter given earlier. The row inserted above makes four,
    // and the position stays at 1, the row with number 2.
    q.refresh();
    EXPECT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q.recNo(), 1);
    q.edit();
    q.setValue(QStringLiteral("n_documento"), QStringLiteral("2b"));
    q.last(); // moving on posts the pending edit
    // Back in Browse state, so the edit to 2b has been sent and is no longer pending.
    EXPECT_EQ(q.state(), DataSet::State::Browse);
    // Takes back both the inserted row 4 and the edit to 2b. Had the data set posted in a
    // transaction of its own, 2b would still be stored.
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FTEST where n_documento in ('2b', '4')")).size(), 0u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
