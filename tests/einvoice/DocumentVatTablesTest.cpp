/*
 * Checks what rebuilding a document's VAT extensions leaves in FTESS_DIVA, one row per VAT group,
 * and in FTESS_DTOT, the totals. A test writes a head into FTESS and its lines into FDETS, calls
 * the rebuild with the same key and compares the two tables with figures worked out by hand. The
 * newVersion flag of the shared settings picks the layout, so the fixture saves those settings
 * before a test and puts them back after it. The last test compares the rows the call returns with
 * the stored ones instead.
 */
#include "einvoice/DocumentVatTables.h"

#include "app/data/CurrencyService.h"
#include "einvoice/EInvoiceConfig.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;
using quarvo::test::V;

const QDate VatDay(2026, 3, 10);

struct VatLine {
    const char* importo;
    const char* iva;
    const char* code;
};

// Tests fill this by position, so the field order matters: {"EU", "10"} sets currency and discount
// and leaves the stamp at 0 and the nationality at N.
struct VatHead {
    const char* valuta = "EU";
    const char* sconto = "0";
    const char* bolli = "0";
    const char* nazionalita = "N";
};

class DocumentVatTables : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec("insert into FDITT (CODDITTA, RAGIONESOCIALE, VALUTA) values (1, 'DITTA PROVA', 'EU')");
        tdb->exec("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT) values ('FTI', 'FATTURA', 'FAT')");
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('22', 'AL', 'IVA "
                  "22', 22)");
        tdb->exec("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_DESB, CTCI_RIVA) values ('10', 'AL', 'IVA "
                  "10', 10)");
        saved_ = EInvoiceSettings();
    }
    void TearDown() override {
        EInvoiceSettings() = saved_;
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    // Everything goes under the fixed key FTI, C1, S and VatDay plus the given number, the same
    // key that rebuild() asks for. The costs (SPESE_*) are zero here, so VAT rows come from the
    // lines and the stamp alone; the last test sets costs with its own update.
    void document(const char* number, const VatHead& h, const std::vector<VatLine>& lines) {
        tdb->exec("insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, VALUTA, SCONTO, "
                  "BOLLI, "
                  "NAZIONALITA, SPESE_NOIVA, SPESE_IVA, PSPESE_IVA) values ('FTI', 'C1', 'S', ?, ?, ?, ?, ?, "
                  "?, 0, 0, 0)",
                  {VatDay, L(number), L(h.valuta), V(h.sconto), V(h.bolli), L(h.nazionalita)});
        int n = 0;
        for (const VatLine& l : lines)
            tdb->exec(
                "insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                "IMPORTO, IVA, COD_IVA) values ('FTI', 'C1', 'S', ?, ?, ?, ?, ?, ?)",
                {VatDay, L(number), ++n, V(l.importo), V(l.iva), L(l.code)});
    }

    RebuildResult rebuild(const char* number) {
        RebuildRequest q;
        q.party = L("C1");
        q.type = L("FTI");
        q.number = L(number);
        q.date = VatDay;
        return RebuildExtensions(*dm, q);
    }

    // PRG, IMPTMERCE, IMPONIBILE, COD_IVA, PER_IVA, IMPOSTA, TOTALE of the document, as text.
    QStringList divaRows(const char* number) {
        // A blank COD_IVA trims to nothing and leaves two spaces in a row. That is how the old
        // layout's sum over several exemption codes reads in the expected texts.
        QStringList out;
        for (const db::Row& r :
             tdb->query("select * from FTESS_DIVA where N_DOCUMENTO = ? order by PRG", {L(number)}))
            out << QStringList{QString::number(r.integer(L("PRG"))),   r.decimal(L("IMPTMERCE")).toString(2),
                               r.decimal(L("IMPONIBILE")).toString(2), r.text(L("COD_IVA")).trimmed(),
                               r.decimal(L("PER_IVA")).toString(0),    r.decimal(L("IMPOSTA")).toString(2),
                               r.decimal(L("TOTALE")).toString(2)}
                       .join(L(" "));
        return out;
    }

    EInvoiceConfig saved_;
};

TEST_F(DocumentVatTables, ExemptCodesStandWhereTheZeroRateStandsAndTheOldVersionSumsThem) {
    // The two exempt lines are apart, one on each side of the 10% line. In the result they stand
    // together where the first of them was: E1 and E2 are rows 2 and 3, and the 10% line moves to
    // row 4.
    document("1", {}, {{"100", "22", "22"}, {"30", "0", "E1"}, {"50", "10", "10"}, {"20", "0", "E2"}});
    EInvoiceSettings().newVersion = true;
    ASSERT_TRUE(rebuild("1").ok);
    EXPECT_EQ(divaRows("1"),
              (QStringList{L("1 100.00 100.00 22 22 22.00 122.00"), L("2 30.00 30.00 E1 0 0.00 30.00"),
                           L("3 20.00 20.00 E2 0 0.00 20.00"), L("4 50.00 50.00 10 10 5.00 55.00")}));

    // The same document is rebuilt without clearing the tables, so the four earlier rows must give
    // way to three. E1 and E2 now share one row of 30 + 20 = 50 without a code, and the taxed
    // codes carry a leading #.
    EInvoiceSettings().newVersion = false;
    ASSERT_TRUE(rebuild("1").ok);
    EXPECT_EQ(divaRows("1"),
              (QStringList{L("1 100.00 100.00 #22 22 22.00 122.00"), L("2 50.00 50.00  0 0.00 50.00"),
                           L("3 50.00 50.00 #10 10 5.00 55.00")}));
    const auto tot = tdb->query("select * from FTESS_DTOT where N_DOCUMENTO = '1'");
    ASSERT_EQ(tot.size(), 1u);
    // Goods 100 + 50 + 50 = 200, tax 22 + 0 + 5 = 27, together 227.
    EXPECT_EQ(tot[0].decimal(L("TOT_MERCE")), D("200"));
    EXPECT_EQ(tot[0].decimal(L("TOT_IMPOSTA")), D("27"));
    EXPECT_EQ(tot[0].decimal(L("TOT_DOCUMENTO")), D("227"));
    EXPECT_EQ(tot[0].text(L("VALUTA")).trimmed(), L("EUR"));
    EXPECT_EQ(tot[0].text(L("COD_IVAI")).trimmed(), L("#0"));
}

TEST_F(DocumentVatTables, HeadDiscountCurrencyAndRebuildingAgain) {
    tdb->exec("insert into FTBKX (TX_TABELLA, TX_CODICE, TX_DESCRIZIONE, TX_INTEGER) values ('VALUT', 'US', "
              "'DOLLARO USA', 5)");
    document("2", {"EU", "10"}, {{"60", "0", "E1"}, {"40", "0", "E1"}});
    document("3", {"US"}, {{"10", "22", "22"}});
    ASSERT_TRUE(rebuild("2").ok);
    // Both lines have code E1 and merge into one row: goods 60 + 40 = 100, taxable 90 after the
    // head discount of 10%.
    EXPECT_EQ(divaRows("2"), QStringList{L("1 100.00 90.00 E1 0 0.00 90.00")});
    // A second rebuild has to replace the rows. If it added to them, the amounts would double or a
    // second totals row would turn up in the count below.
    ASSERT_TRUE(rebuild("2").ok);
    EXPECT_EQ(divaRows("2"), QStringList{L("1 100.00 90.00 E1 0 0.00 90.00")});
    EXPECT_EQ(tdb->query("select count(*) as N from FTESS_DTOT where N_DOCUMENTO = '2'")[0].integer(L("N")),
              1);

    ASSERT_TRUE(rebuild("3").ok);
    // A US head leaves VALUTA empty in the totals even though US has its own row under VALUT; an
    // EU head gives EUR in the test above.
    EXPECT_EQ(
        tdb->query("select VALUTA from FTESS_DTOT where N_DOCUMENTO = '3'")[0].text(L("VALUTA")).trimmed(),
        QString());
}

TEST_F(DocumentVatTables, TheStampTakesTheExemptionOfItsNationalityOrStopsTheRebuild) {
    // There is a stamp of 2 but no table row that gives it an exemption code yet, so the rebuild
    // fails.
    document("4", {"EU", "0", "2", "N"}, {{"100", "0", "E1"}});
    const RebuildResult missing = rebuild("4");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error,
              L("(4.0) Errore (bolli in testa): codice esenzione iva mancante (FABOLLI/TENBOLLI) !"));

    tdb->exec("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) values (7001, 'FABOLLI', 'BOLLI')");
    tdb->exec("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_CHAR12) values (7001, 'TVNBOLLI', 'E7')");
    // With E7 entered under TVNBOLLI the stamp becomes a row of its own after the goods, at rate
    // 0. The failure before does not block the same document from being rebuilt.
    ASSERT_TRUE(rebuild("4").ok);
    EXPECT_EQ(divaRows("4"),
              (QStringList{L("1 100.00 100.00 E1 0 0.00 100.00"), L("2 2.00 2.00 E7 0 0.00 2.00")}));

    RebuildRequest none;
    none.party = L("C1");
    EXPECT_EQ(RebuildExtensions(*dm, none).error,
              L("Generazione xCliDoc: c_clifor, tipo, n_documento, d_documento richiesti!"));
}

// The e-invoice build takes the rows a one-document rebuild hands back instead of reading the
// tables: they must be what a read gives, column by column, in both layouts.
TEST_F(DocumentVatTables, AOneDocumentRebuildHandsBackTheRowsItWrote) {
    tdb->exec("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) values (7001, 'FABOLLI', 'BOLLI')");
    tdb->exec("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_CHAR12) values (7001, 'TVNBOLLI', 'E7')");
    // These figures leave decimals to round: 100.333 less 7.5% is 92.808025. A returned row that
    // kept more digits than its column could differ from the stored one.
    document("5", {"EU", "7.5", "2"},
             {{"100.333", "22", "22"}, {"30", "0", "E1"}, {"50.27", "10", "10"}, {"20", "0", "E2"}});
    tdb->exec("update FTESS set SPESE_NOIVA = 3.5, COD_IVAN = 'E1', TIP_SPESAN = 'TRASP', SPESE_IVA = 12, "
              "PSPESE_IVA = 22, COD_IVAI = '22', TIP_SPESAI = 'IMBALLO', DSPESE_NOIVA = 'SPESE ES.' where "
              "N_DOCUMENTO = '5'");
    // A failed ASSERT in this lambda leaves the lambda and not the test, so the remaining rows are
    // still compared. The trace names the column that differs.
    const auto compare = [&](const db::Row& held, const db::Row& read) {
        ASSERT_EQ(held.columnCount(), read.columnCount());
        for (int i = 0; i < read.columnCount(); ++i) {
            const QString name = read.columnName(i);
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(held.has(name));
            EXPECT_EQ(held.text(name), read.text(name));
        }
    };
    for (const bool newVersion : {true, false}) {
        SCOPED_TRACE(newVersion ? "new layout" : "old layout");
        EInvoiceSettings().newVersion = newVersion;
        const auto head = tdb->query("select * from FTESS where N_DOCUMENTO = '5'");
        const auto lines = tdb->query("select * from FDETS where N_DOCUMENTO = '5' order by PROGRESSIVO");
        ASSERT_EQ(head.size(), 1u);
        RebuildRequest q;
        q.party = L("C1");
        q.type = L("FTI");
        q.number = L("5");
        q.date = VatDay;
        // The head is passed by address, so the query result has to outlive the call, and its size
        // is asserted before it is indexed.
        const RebuildResult r = RebuildDocumentExtensions(*dm, q, L("S"), &head[0], lines);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const auto totals = tdb->query("select * from FTESS_DTOT where N_DOCUMENTO = '5'");
        ASSERT_EQ(totals.size(), 1u);
        ASSERT_TRUE(r.totals.has_value());
        compare(*r.totals, totals[0]);
        const auto vat = tdb->query("select * from FTESS_DIVA where N_DOCUMENTO = '5' order by PRG");
        ASSERT_EQ(r.vatRows.size(), vat.size());
        // Keeps the comparison from passing on an empty or nearly empty table.
        EXPECT_GE(vat.size(), 4u);
        for (size_t i = 0; i < vat.size(); ++i)
            compare(r.vatRows[i], vat[i]);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
