/*
 * Checks, against a test database, how a document's e-invoice extension row in FTESS_DEXT is
 * written and read back, and how two lookups answer from FTESS_DEXI and FATT_FE. The tests write
 * through AggiornaFTESS_DEXT, which returns an empty string on success and an error text
 * otherwise, then look at the table with plain SQL. The sample record and the row query share
 * document number 7, so the two have to change together.
 */
#include "documents/EInvoiceData.h"

#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

const QDate EInvoiceDay(2026, 3, 10);

class FtessDext : public test::DataModuleTest {
protected:
    records::TFTESS_DEXTRecord ext(const char* dest) {
        records::TFTESS_DEXTRecord r = EmptyEInvoiceExtension();
        r.tipo = L("FTI");
        r.c_clifor = L("C1");
        r.d_documento = QDateTime(EInvoiceDay, QTime(0, 0));
        r.n_documento = L("7");
        r.coddest = L(dest);
        r.tipodocrif = L("OR");
        r.iddocumento = L("ORD-5");
        r.data = QDateTime(QDate(2026, 2, 1), QTime(0, 0));
        return r;
    }
    std::vector<db::Row> rows() { return tdb->query("select * from FTESS_DEXT where N_DOCUMENTO = '7'"); }
};

TEST_F(FtessDext, AnEqualWriteRunsNothingAndANewDestinationUpdatesTheRow) {
    ASSERT_EQ(AggiornaFTESS_DEXT(*dm, ext("D1")), QString());
    // Another workstation holds the row: a statement on it would fail at once.
    auto other = tdb->attach();
    auto lock = other->begin();
    // Setting NUMITEM to itself changes no value, yet it locks the row until the rollback.
    other->execute(*lock, L("update FTESS_DEXT set NUMITEM = NUMITEM where N_DOCUMENTO = '7'"));
    EXPECT_EQ(AggiornaFTESS_DEXT(*dm, ext("D1")), QString());
    // A new destination does need an update, so it meets the lock. This shows the lock was in
    // force for the equal write just before.
    EXPECT_TRUE(AggiornaFTESS_DEXT(*dm, ext("D2")).startsWith(L("Errore:")));
    lock->rollback();

    ASSERT_EQ(AggiornaFTESS_DEXT(*dm, ext("D2")), QString());
    const auto now = rows();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].text(L("CODDEST")).trimmed(), L("D2"));
    EXPECT_EQ(now[0].text(L("IDDOCUMENTO")).trimmed(), L("ORD-5"));
    // The row is read whatever destination the caller names.
    const auto read = ReadEInvoiceExtension(*dm, L("FTI"), L("C1"), EInvoiceDay, L("7"), L("ZZ"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->coddest, L("D2"));
}

TEST_F(FtessDext, ADocumentWithoutReferenceStillGetsItsRow) {
    records::TFTESS_DEXTRecord r = EmptyEInvoiceExtension();
    r.tipo = L("FTI");
    r.c_clifor = L("C1");
    r.d_documento = QDateTime(EInvoiceDay, QTime(0, 0));
    r.n_documento = L("7");
    r.coddest = L(" ");
    r.tipodocrif = L(" ");
    ASSERT_EQ(AggiornaFTESS_DEXT(*dm, r), QString());
    const auto now = rows();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(now[0].text(L("TIPODOCRIF")).trimmed().isEmpty());
    // A reference date the caller left unset reads back as 1 January 1900.
    EXPECT_EQ(now[0].date(L("DATA")), QDate(1900, 1, 1));
}

TEST_F(FtessDext, LookupsOfTheDocumentEInvoiceData) {
    QString error;
    EXPECT_FALSE(GetRitiroMerce(*dm, L("C1"), L("7"), EInvoiceDay, error));
    // The row's type is XXX and the lookup passes none: party, number and date find it, and the
    // text comes back trimmed.
    tdb->exec("insert into FTESS_DEXI (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, RITIROMERCE) values ('XXX', "
              "'C1', ?, "
              "'7', ' RITIRO IN SEDE ')",
              {EInvoiceDay});
    EXPECT_EQ(GetRitiroMerce(*dm, L("C1"), L("7"), EInvoiceDay, error).value_or(QString()),
              L("RITIRO IN SEDE"));

    tdb->exec("insert into FATT_FE (SDI_PROGRE, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO) "
              "values (' ', "
              "'FTI', 'C1', 'S', ?, '7')",
              {EInvoiceDay});
    // Each value asked for matches the row just inserted, yet the answer is no: its SDI_PROGRE is
    // blank.
    EXPECT_FALSE(HasFattFe(*dm, L("FTI"), L("C1"), L("S"), L("7"), EInvoiceDay));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
