// Moving quotes, orders and purchase proposals into their archive tables, and copying query rows
// into the print tables over the second connection.
#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/util/Messages.h"

#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Checks that ArchiveDocument moves a document's head and lines to the archive tables whole or not
// at all, and that CopyQueryToPrintTable is just as strict with the rows of a query. The work goes
// through dm, while tdb looks on from outside and sees what has been committed, which is how the
// tests tell a pending move from a finished one. The archive tests seed, archive and then count
// rows in the live and archive tables; the print tests hand over an open cursor and read
// FTORD_PRT. The date is shared because seeding and archiving must name the same document.
const QDate docDate{2024, 6, 3};

// The seeded documents share type, customer, date and flag, so the number alone tells them apart,
// both when archiving and in count().
class ArchiveTest : public DataModuleTest {
protected:
    // A head with the given number and `lines` lines in the live tables of `tables`.
    void seedDocument(const ArchiveTables& t, const QString& number, int lines) {
        // The packages, weight and order date are NULL and VS_RIFERIMENTO is left out, to give the
        // archive step empty values to convert. The double quotes in the texts must arrive
        // unchanged.
        tdb->exec(QStringLiteral("INSERT INTO %1 (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                                 "BANCA_AGENZIA, NOTA1, TOT_DOCUMENTO, N_COLLI, PESO, D_ORDINE) "
                                 "VALUES ('OCL', 'C001', ?, ?, 'N', ?, ?, ?, NULL, NULL, NULL)")
                      .arg(t.fromHead),
                  {docDate, number, QStringLiteral("Agenzia \"Centro\""),
                   QStringLiteral("Consegna \"urgente\""),
                   QVariant::fromValue(Decimal::fromString(QStringLiteral("1234.56")))});
        for (int i = 1; i <= lines; ++i)
            tdb->exec(QStringLiteral("INSERT INTO %1 (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                                     "DOCUMENTATA, CODART, DESCART, DESCR_ESTESA, QTA, IMPORTO, COD_IVA) "
                                     "VALUES ('OCL', 'C001', ?, ?, ?, 'N', ?, NULL, ?, ?, NULL, '22')")
                          .arg(t.fromLines),
                      {docDate, number, i, QStringLiteral("ART%1").arg(i),
                       QStringLiteral("riga %1\nseconda").arg(i), QVariant::fromValue(Decimal(i))});
    }
    // The table name is put into the text because SQL takes no parameter in that place; the number
    // is bound. The query runs through tdb, so rows moved in an open transaction of dm are not
    // counted yet.
    size_t count(const QString& table, const QString& number = QStringLiteral("OC1")) const {
        return tdb->query(QStringLiteral("SELECT TIPO FROM %1 WHERE N_DOCUMENTO = ?").arg(table), {number})
            .size();
    }
    // The fixed arguments repeat the values seedDocument writes; a change there must be made here
    // too, or the document would not be found.
    bool archive(ArchiveKind kind, const QString& number = QStringLiteral("OC1")) {
        return ArchiveDocument(*dm, kind, number, QStringLiteral("N"), QStringLiteral("C001"),
                               QStringLiteral("OCL"), docDate);
    }
    // Called after the seeding and before the archiving. Each signal adds one entry, true for a
    // transaction opened and false for one ended, so the list shows how many there were and in
    // what order.
    void listenToTransactions() {
        dm->MainWindowRegistered = true;
        QObject::connect(dm.get(), &DataModule::transactionStateChanged,
                         [this](bool open) { notices.push_back(open); });
    }
    std::vector<bool> notices;
    // SetArchiveTables returns an empty optional for a kind it does not know. Orders is a known
    // one, so the result is dereferenced directly.
    const ArchiveTables orders = *SetArchiveTables(ArchiveKind::Orders);
};

TEST_F(ArchiveTest, OrderOfThreeLinesMovesInItsOwnTransaction) {
    seedDocument(orders, QStringLiteral("OC1"), 3);
    seedDocument(orders, QStringLiteral("OC2"), 1);
    listenToTransactions();

    ASSERT_TRUE(archive(ArchiveKind::Orders));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    EXPECT_EQ(notices, (std::vector<bool>{true, false})); // one transaction, committed
    EXPECT_EQ(count(QStringLiteral("FTORD")), 0u);
    EXPECT_EQ(count(QStringLiteral("FDORD")), 0u);
    EXPECT_EQ(count(QStringLiteral("ADORD")), 3u);
    EXPECT_EQ(count(QStringLiteral("FTORD"), QStringLiteral("OC2")), 1u); // the other order stays
    EXPECT_EQ(count(QStringLiteral("FDORD"), QStringLiteral("OC2")), 1u);

    const auto head = tdb->query(QStringLiteral("SELECT * FROM ATORD"));
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].text(QStringLiteral("NOTA1")), QStringLiteral("Consegna \"urgente\""));
    EXPECT_EQ(head[0].text(QStringLiteral("BANCA_AGENZIA")), QStringLiteral("Agenzia \"Centro\""));
    // The amount comes back with four decimals, hence 1234.5600 for the 1234.56 that was seeded.
    EXPECT_EQ(head[0].decimal(QStringLiteral("TOT_DOCUMENTO")).toString(), QStringLiteral("1234.5600"));
    // NULL packages and weight become 0, a NULL date the zero date, a NULL text an empty one.
    EXPECT_FALSE(head[0].isNull(QStringLiteral("N_COLLI")));
    EXPECT_EQ(head[0].integer(QStringLiteral("N_COLLI")), 0);
    EXPECT_FALSE(head[0].isNull(QStringLiteral("PESO")));
    EXPECT_TRUE(head[0].decimal(QStringLiteral("PESO")).isZero());
    EXPECT_EQ(head[0].value(QStringLiteral("D_ORDINE")).toDate(), QDate(1899, 12, 30));
    // This column was never named in the seeding insert, so it was NULL in the live head.
    EXPECT_FALSE(head[0].isNull(QStringLiteral("VS_RIFERIMENTO")));

    const auto lines = tdb->query(QStringLiteral("SELECT * FROM ADORD ORDER BY PROGRESSIVO"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text(QStringLiteral("CODART")), QStringLiteral("ART3"));
    EXPECT_EQ(lines[2].text(QStringLiteral("DESCR_ESTESA")), QStringLiteral("riga 3\nseconda"));
    EXPECT_EQ(lines[2].text(QStringLiteral("COD_IVA")), QStringLiteral("22"));
    // These three were NULL in the live line: two inserted so, the delivery date simply left out.
    EXPECT_FALSE(lines[0].isNull(QStringLiteral("DESCART")));
    EXPECT_FALSE(lines[0].isNull(QStringLiteral("IMPORTO")));
    EXPECT_FALSE(lines[0].isNull(QStringLiteral("DATACONSEGNA")));
}

TEST_F(ArchiveTest, InsideTheCallersTransactionNothingIsCommitted) {
    seedDocument(orders, QStringLiteral("OC1"), 3);
    // With a transaction already open, archive() works inside it and leaves the commit to the
    // caller. Until then the move exists for dm alone.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());

    ASSERT_TRUE(archive(ArchiveKind::Orders));
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(count(QStringLiteral("FDORD")), 3u); // other workstations still see the live order
    EXPECT_EQ(count(QStringLiteral("ADORD")), 0u);

    // The same counts as above now turn round, which shows that the move was complete and was
    // waiting for this commit.
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(count(QStringLiteral("FTORD")), 0u);
    EXPECT_EQ(count(QStringLiteral("ATORD")), 1u);
    EXPECT_EQ(count(QStringLiteral("ADORD")), 3u);
}

TEST_F(ArchiveTest, FailedLineDeletionKeepsTheDocument) {
    seedDocument(orders, QStringLiteral("OC1"), 3);
    auto other = tdb->attach();
    auto otherTx = other->begin();
    // The update is left uncommitted, so Firebird will not let dm delete that line. It is the
    // second of three, so the document can be neither fully deleted nor left half moved.
    other->execute(*otherTx, QStringLiteral("UPDATE FDORD SET QTAESE = 1 WHERE PROGRESSIVO = 2"));

    // Own transaction: rolled back whole.
    EXPECT_FALSE(archive(ArchiveKind::Orders));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in cancellazione documento:")))
        << Messages::lastText().toStdString();
    EXPECT_FALSE(dm->InTransaction());

    // Caller's transaction: left open for the caller, who rolls back.
    Messages::clear();
    // The other connection still holds its line, so this second attempt fails in the same way, now
    // inside a transaction the test has opened itself.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    EXPECT_FALSE(archive(ArchiveKind::Orders));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in cancellazione documento:")));
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->RollbackDbTransaction(), QString());

    // Ends the blocking update. The counts then show the head and all three lines live and nothing
    // in the archive, after both failed attempts.
    otherTx->rollback();
    EXPECT_EQ(count(QStringLiteral("FTORD")), 1u);
    EXPECT_EQ(count(QStringLiteral("FDORD")), 3u);
    EXPECT_EQ(count(QStringLiteral("ATORD")), 0u);
    EXPECT_EQ(count(QStringLiteral("ADORD")), 0u);
}

TEST_F(ArchiveTest, EachKindUsesItsOwnTablesAndOthersAreRefused) {
    // The number OC1 can be used again for each kind because each has tables of its own. Were two
    // kinds to share an archive table, the counts of one head and two lines would come out too
    // high.
    for (ArchiveKind kind : {ArchiveKind::Quotes, ArchiveKind::Orders, ArchiveKind::PurchaseProposals}) {
        const ArchiveTables t = *SetArchiveTables(kind);
        seedDocument(t, QStringLiteral("OC1"), 2);
        ASSERT_TRUE(archive(kind)) << t.fromHead.toStdString() << Messages::lastText().toStdString();
        EXPECT_EQ(count(t.fromHead) + count(t.fromLines), 0u) << t.fromHead.toStdString();
        EXPECT_EQ(count(t.toHead), 1u) << t.fromHead.toStdString();
        EXPECT_EQ(count(t.toLines), 2u) << t.fromHead.toStdString();
    }

    // A kind number the program does not archive.
    const auto otherKind = static_cast<ArchiveKind>(13);
    seedDocument(orders, QStringLiteral("OC9"), 1);
    EXPECT_FALSE(SetArchiveTables(otherKind).has_value());
    EXPECT_FALSE(archive(otherKind, QStringLiteral("OC9")));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("ERRORE INTERNO")));
    EXPECT_EQ(count(QStringLiteral("FTORD"), QStringLiteral("OC9")), 1u);
    // The refusal leaves no transaction open, and the live order was found untouched just above.
    EXPECT_FALSE(dm->InTransaction());
}

class PrintCopyTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Row 1: empty and NULL texts, NULL number; rows 2 and 3 filled.
        tdb->exec(QStringLiteral("INSERT INTO FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                                 "VS_RIFERIMENTO, NOTA1, PESO, TOT_DOCUMENTO) "
                                 "VALUES ('OCL', 'C001', ?, 'P1', 'N', '', NULL, NULL, 10.5)"),
                  {docDate});
        // The two rows differ in their number alone. TOT_DOCUMENTO is not given, so it is NULL
        // here, while P1 has a total and no weight.
        for (const char* n : {"P2", "P3"})
            tdb->exec(QStringLiteral(
                          "INSERT INTO FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                          "VS_RIFERIMENTO, NOTA1, PESO) VALUES ('OCL', 'C001', ?, ?, 'N', 'rif', 'nota', 2)"),
                      {docDate, QString::fromLatin1(n)});
    }
    // Opens `sql` on the main connection, moves to row `first` (1-based) and copies from there.
    QString copy(const QString& base, const QString& sql, int first = 1) {
        // The cursor belongs to the read transaction, so the copy must run inside this function. A
        // fresh cursor stands before the first row: next() is called once to reach row 1 and twice
        // for row 2. A query too short returns "no row", distinct from the empty text that means
        // success.
        return dm->InReadTransaction([&](db::Transaction& tx) {
            auto cursor = dm->DB1().open(tx, sql);
            for (int i = 0; i < first; ++i)
                if (!cursor->next()) return QStringLiteral("no row");
            return CopyQueryToPrintTable(*dm, base, *cursor);
        });
    }
    // Sorted by number, so the indexes used in the tests follow P1, P2, P3 whatever order the rows
    // were written in.
    std::vector<db::Row> printed() const {
        return tdb->query(QStringLiteral("SELECT N_DOCUMENTO, VS_RIFERIMENTO, NOTA1, PESO, TOT_DOCUMENTO "
                                         "FROM FTORD_PRT ORDER BY N_DOCUMENTO"));
    }
};

TEST_F(PrintCopyTest, EmptyTextBecomesABlankAndNullNumberStaysNull) {
    // The table name is given in lower case here and in upper case in the other tests; both must
    // be accepted.
    EXPECT_EQ(copy(QStringLiteral("ftord"), QStringLiteral("SELECT * FROM FTORD ORDER BY N_DOCUMENTO")),
              QString());
    const auto rows = printed();
    ASSERT_EQ(rows.size(), 3u);
    // Empty and NULL texts are stored as a blank (never NULL); the NULL weight stays NULL.
    EXPECT_FALSE(rows[0].isNull(QStringLiteral("VS_RIFERIMENTO")));
    EXPECT_FALSE(rows[0].isNull(QStringLiteral("NOTA1")));
    EXPECT_TRUE(rows[0].isNull(QStringLiteral("PESO")));
    EXPECT_EQ(rows[0].decimal(QStringLiteral("TOT_DOCUMENTO")).toString(), QStringLiteral("10.5000"));
    EXPECT_EQ(rows[1].text(QStringLiteral("VS_RIFERIMENTO")), QStringLiteral("rif"));
    EXPECT_EQ(rows[1].decimal(QStringLiteral("PESO")).toString(), QStringLiteral("2.0000"));
    EXPECT_TRUE(rows[1].isNull(QStringLiteral("TOT_DOCUMENTO")));
    // Nobody had connected the second connection before, so the copy has to disconnect it again
    // when it is done.
    EXPECT_FALSE(dm->isIBDB1Connected());
}

TEST_F(PrintCopyTest, CopiesFromTheCurrentRowToTheEnd) {
    dm->IBDB1(); // connected by another user: it stays connected
    EXPECT_EQ(copy(QStringLiteral("FTORD"), QStringLiteral("SELECT * FROM FTORD ORDER BY N_DOCUMENTO"), 2),
              QString());
    const auto rows = printed();
    // The copy starts with the row the cursor stands on: begun at row 2 of 3, it includes P2 and
    // goes on to P3, and P1 is left out.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("N_DOCUMENTO")), QStringLiteral("P2"));
    EXPECT_EQ(rows[1].text(QStringLiteral("N_DOCUMENTO")), QStringLiteral("P3"));
    EXPECT_TRUE(dm->isIBDB1Connected());
}

TEST_F(PrintCopyTest, FailureCommitsNothingAndUnknownTablesAreRefused) {
    // The second row does not fit the print table: the first is not kept either.
    const QString err =
        copy(QStringLiteral("FTORD"),
             QStringLiteral("SELECT 'OCL' AS TIPO, 'C001' AS C_CLIFOR, DATE '2024-06-03' AS D_DOCUMENTO, "
                            "'X1' AS N_DOCUMENTO FROM RDB$DATABASE UNION ALL "
                            "SELECT 'TOO LONG', 'C001', DATE '2024-06-03', 'X2' FROM RDB$DATABASE"));
    // The columns take their names from the first select. X1 fits and comes first, X2 fails on its
    // TIPO, so an empty print table shows that X1 was undone as well.
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(printed().empty());
    EXPECT_FALSE(dm->isIBDB1Connected());

    // The query itself is valid; the refusal is for FANAC as a target.
    EXPECT_FALSE(copy(QStringLiteral("FANAC"), QStringLiteral("SELECT * FROM FTORD")).isEmpty());
    // Here the table is accepted, but the query yields a column the print table does not have,
    // which must come back as an error text.
    EXPECT_FALSE(
        copy(QStringLiteral("FTORD"), QStringLiteral("SELECT TIPO AS NO_SUCH_COLUMN FROM FTORD")).isEmpty());
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(Messages::shownTexts().isEmpty()); // the caller shows the text
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
