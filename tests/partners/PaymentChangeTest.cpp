/*
 * Checks the listing of a customer's open documents whose payment differs from a new one, and the
 * run that puts the new payment on the chosen documents. The keys come from the listing and are
 * handed to the run, so the tests can lock or alter a document between the two steps. A run is all
 * or nothing: one document that fails leaves all the chosen ones as they were. With no transaction
 * open the run commits its own; inside a caller's transaction it undoes only its own changes and
 * leaves the ending to the caller.
 */
#include "partners/PaymentChange.h"

#include "app/data/DataModule.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class PaymentChangeTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(
            QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('FAT', 'FATTURA', 'C')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('DDT', 'DOC. TRASPORTO', 'C')"));
        tdb->exec(QStringLiteral(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('FAF', 'FATT. FORNITORE', 'F')"));
        tdb->exec(
            QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO) values ('RB30', 'RIBA 30 GG')"));
        tdb->exec(
            QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO) values ('RD', 'RIMESSA DIRETTA')"));
        tdb->exec(
            QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO) values ('BB60', 'BONIFICO 60 GG')"));
        // With BB60 as the new payment, only this document and the next two qualify for C1. The
        // rows after them each miss the listing for one reason.
        document("FAT", "C1", "N", QDate(2024, 1, 10), "1", "RB30");
        document("DDT", "C1", "N", QDate(2024, 1, 5), "7", "RD");
        document("FAT", "C1", "N", QDate(2024, 2, 1), "3", "XX"); // a payment code without its term
        // Never listed: already on the new payment, carried forward, a supplier type, another customer.
        document("FAT", "C1", "N", QDate(2024, 2, 2), "4", "BB60");
        document("FAT", "C1", "S", QDate(2024, 1, 3), "5", "RD");
        document("FAF", "C1", "N", QDate(2024, 1, 4), "A/9", "RD");
        document("FAT", "C2", "N", QDate(2024, 1, 4), "6", "RD");
    }

    // The carried argument goes into DOCUMENTATA, where "S" keeps a document out of the listing.
    // The total is fixed at 122 because no test looks at it.
    void document(const char* type, const char* customer, const char* carried, QDate date, const char* number,
                  const char* payment) {
        tdb->exec(QStringLiteral("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                                 "CO_PAGAMENTO, TOT_DOCUMENTO) values (?, ?, ?, ?, ?, ?, 122)"),
                  {QString::fromLatin1(type), QString::fromLatin1(customer), QString::fromLatin1(carried),
                   date, QString::fromLatin1(number), QString::fromLatin1(payment)});
    }

    // "type number payment" of every document, as committed.
    QStringList payments() const {
        // Sorted by type, then customer, then number, so FAT 6 of customer C2 comes after C1's FAT
        // 5. Notes and the carried mark are left out, so a test may change those without
        // disturbing a before and after comparison.
        QStringList out;
        for (const db::Row& r : tdb->query(QStringLiteral("select TIPO, N_DOCUMENTO, CO_PAGAMENTO from FTESS "
                                                          "order by TIPO, C_CLIFOR, N_DOCUMENTO")))
            out << r.text("TIPO").trimmed() + " " + r.text("N_DOCUMENTO").trimmed() + " " +
                       r.text("CO_PAGAMENTO").trimmed();
        return out;
    }

    // Must be called before the change under test, because a document already moved to BB60 drops
    // out of the listing.
    std::vector<DocumentKey> listed() {
        std::vector<DocumentKey> keys;
        for (const db::Row& r : ReadOpenDocumentsWithOtherPayment(*dm, "C1", "BB60"))
            keys.push_back(DocumentKeyOf(r));
        return keys;
    }
};

TEST_F(PaymentChangeTest, ListsOnlyTheCustomersOpenDocumentsWithAnotherPayment) {
    const auto rows = ReadOpenDocumentsWithOtherPayment(*dm, "C1", "BB60");
    QStringList shown;
    for (const db::Row& r : rows)
        shown << r.text("DESCRIZIONE").trimmed() + "|" + r.date("D_DOCUMENTO").toString(Qt::ISODate) + "|" +
                     r.text("N_DOCUMENTO").trimmed() + "|" + r.text("D_PAGAMENTO").trimmed();
    // Payment code XX has no row in FPAGA; the document must still be listed, with an empty
    // description.
    EXPECT_EQ(shown, QStringList({"DOC. TRASPORTO|2024-01-05|7|RIMESSA DIRETTA",
                                  "FATTURA|2024-01-10|1|RIBA 30 GG", "FATTURA|2024-02-01|3|"}));
    // A customer whose open documents all have the new payment lists nothing.
    EXPECT_TRUE(ReadOpenDocumentsWithOtherPayment(*dm, "C2", "RD").empty());
}

TEST_F(PaymentChangeTest, ChangesEveryChosenDocumentInOneCommittedTransaction) {
    const auto keys = listed();
    ASSERT_EQ(keys.size(), 3u);
    // The listing gives DDT 7, FAT 1, FAT 3. Skipping the middle key shows that only the chosen
    // documents change: FAT 1 keeps RB30.
    EXPECT_EQ(ChangeDocumentsPayment(*dm, {keys[0], keys[2]}, "BB60"), QString());
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(payments(), QStringList({"DDT 7 BB60", "FAF A/9 RD", "FAT 1 RB30", "FAT 3 BB60", "FAT 4 BB60",
                                       "FAT 5 RD", "FAT 6 RD"}));
}

TEST_F(PaymentChangeTest, ALockedDocumentLeavesEveryDocumentAsItWas) {
    const QStringList before = payments();
    const auto keys = listed();
    // Another workstation holds the last document.
    auto other = tdb->attach();
    // The update stays uncommitted, so its transaction keeps the row locked until the rollback
    // below.
    auto hold = other->begin();
    other->execute(*hold, QStringLiteral("update FTESS set NOTA1 = 'IN MODIFICA' where TIPO = 'FAT' and "
                                         "N_DOCUMENTO = '3'"));
    const QString error = ChangeDocumentsPayment(*dm, keys, "BB60");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(dm->InTransaction());
    hold->rollback();
    // DDT 7 and FAT 1 were not locked, so this shows that the one failure also kept their payments
    // unchanged.
    EXPECT_EQ(payments(), before);
}

TEST_F(PaymentChangeTest, ADocumentCarriedForwardMeanwhileFailsTheRun) {
    const QStringList before = payments();
    const auto keys = listed();
    // Done after the keys were read, so the run gets a key that was valid when listed and no
    // longer is. The error has to name the document by type and number.
    tdb->exec(QStringLiteral("update FTESS set DOCUMENTATA = 'S' where TIPO = 'FAT' and N_DOCUMENTO = '3'"));
    const QString error = ChangeDocumentsPayment(*dm, keys, "BB60");
    EXPECT_TRUE(error.contains("FAT 3")) << error.toStdString();
    EXPECT_EQ(payments(), before);
}

TEST_F(PaymentChangeTest, InTheCallersTransactionAFailureUndoesOnlyThisRun) {
    const auto keys = listed();
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // Written on a document that is also in the run, so undoing the run must bring back its
    // payment without losing this note.
    ASSERT_EQ(dm->ExecSql("test", "update FTESS set NOTA1 = 'PRIMA' where TIPO = 'DDT'"), QString());
    auto other = tdb->attach();
    auto hold = other->begin();
    other->execute(*hold,
                   QStringLiteral("update FTESS set NOTA1 = 'X' where TIPO = 'FAT' and N_DOCUMENTO = '3'"));
    EXPECT_FALSE(ChangeDocumentsPayment(*dm, keys, "BB60").isEmpty());
    // Frees FAT 3; otherwise the second run below would meet the same lock and fail too.
    hold->rollback();
    ASSERT_TRUE(dm->InTransaction());
    // The caller's own work is still there, none of the run's.
    const auto ddt = dm->ReadOne("select NOTA1, CO_PAGAMENTO from FTESS where TIPO = 'DDT'");
    EXPECT_EQ(ddt->text("NOTA1").trimmed(), QStringLiteral("PRIMA"));
    EXPECT_EQ(ddt->text("CO_PAGAMENTO").trimmed(), QStringLiteral("RD"));

    // A successful run stays in the caller's transaction until it ends it.
    EXPECT_EQ(ChangeDocumentsPayment(*dm, keys, "BB60"), QString());
    EXPECT_TRUE(dm->InTransaction());
    // The successful run set DDT 7 to BB60 only inside this transaction. Had it committed by
    // itself, the rollback would come too late and RD would not be back.
    dm->RollbackDbTransaction();
    EXPECT_TRUE(payments().contains("DDT 7 RD"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
