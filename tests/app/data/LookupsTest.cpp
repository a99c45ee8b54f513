/*
 * Checks the data-module lookups for VAT, accounts, barcodes, parties, documents, stock and
 * planning state against a test database. A test writes rows through tdb, calls a lookup on dm,
 * then compares the returned flag, the output arguments and the texts collected by Messages. Many
 * outputs are preset to values no lookup would give, such as 99, -1 or "x", so an output left
 * untouched on a miss is noticed. Shown messages pile up until Messages::clear(), so a test that
 * counts them after earlier failures has to clear first. The last tests cover state that outlives
 * a single call: the clock, an open LookupMemo and an open transaction.
 */
#include "support/TestDatabase.h"

#include "app/data/BarcodeServices.h"
#include "app/data/LookupMemo.h"
#include "app/data/Lookups.h"
#include "app/records/ArticleRecords.h"
#include "app/records/FirmRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "support/TestValues.h"

#include <QVariant>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::V;

// The helpers insert rows with bound values and name only the columns the lookups under test need;
// other columns keep what the table gives them. They write through tdb while the lookups read
// through dm, so rows must be inserted before the lookup that should see them, or before the first
// asking when a LookupMemo is open.
class LookupsTest : public DataModuleTest {
protected:
    // The type decides which rates a code can answer for: FindVatCodeForRate counts "AL" rows for
    // a rate above zero and "ES" rows for rate 0.
    void vatCode(const QString& code, const QString& type, const char* rate, const QString& descr) {
        tdb->exec(QStringLiteral(
                      "insert into fctci (ctci_eiva, ctci_tico, ctci_riva, ctci_desc) values (?, ?, ?, ?)"),
                  {code, type, V(rate), descr});
    }
    // Writes only the header that ties a table name to its number. The entries go into fdtbki with
    // the same number in dk_codtab, so a test must use one number in both places or the lookup by
    // name finds nothing.
    void genericTable(int number, const QString& name) {
        tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (?, ?)"), {number, name});
    }
    // The kind defaults to "C", which GetOwnProductionArticleDescription refuses; a test that
    // needs an own-production article passes "I".
    void article(const QString& code, const QString& descr, const char* listPrice, const char* netPrice,
                 const QString& vat, const QString& kind = QStringLiteral("C")) {
        tdb->exec(
            QStringLiteral(
                "insert into fart2 (codart, descart, pz_listino, pz_imponibile, cod_iva, produz_propria)"
                " values (?, ?, ?, ?, ?, ?)"),
            {code, descr, V(listPrice), V(netPrice), vat, kind});
    }
    // Nothing is checked here, unlike GetMAxBarcodeInt, so a test can also store texts that are
    // not six-digit numbers.
    void internalBarcode(const QString& article, const QString& barcode) {
        tdb->exec(QStringLiteral("insert into fbarcodes (bc_codart, bc_interno) values (?, ?)"),
                  {article, barcode});
    }
    // Bypasses the one-article rule of InsertSupplierBarcode, which lets a test set up the
    // existing owner of a barcode without the code under test.
    void supplierBarcode(const QString& article, const QString& supplier, const QString& barcode) {
        tdb->exec(QStringLiteral("insert into fbarcofor (bf_codart, bf_codfor, bf_barco) values (?, ?, ?)"),
                  {article, supplier, barcode});
    }
    // The query must name its result column n. front() needs at least one row, which count(*)
    // without grouping delivers even for an empty table, as 0.
    int count(const QString& sql, const db::Params& params = {}) {
        return static_cast<int>(tdb->query(sql, params).front().integer(QStringLiteral("n")));
    }
};

// ---- VAT ----

TEST_F(LookupsTest, VatDepartmentByRate) {
    vatCode("A22", "AL", "22", "IVA 22%");
    vatCode("A10", "AL", "10", "IVA 10%");
    vatCode("A04", "AL", "4", "IVA 4%");
    vatCode("A05", "AL", "5", "IVA 5%");
    // The rate is reported even when no department fits: A05 exists with 5, so the call fails with
    // department 0 but rate 5, and the message carries the value. X99 has no row at all, so the
    // rate is 0 and the message has no value part.
    struct Case {
        QString code;
        bool ok;
        int department;
        const char* rate;
        QString message;
    } cases[] = {
        {"A22", true, 1, "22", {}},
        {"A10", true, 3, "10", {}},
        {"A04", true, 4, "4", {}},
        {"A05", false, 0, "5", "REPARTO PER IVA:A05: VALORE:5 NON TROVATO !"},
        {"X99", false, 0, "0", "REPARTO PER IVA:X99: NON TROVATO !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        Messages::clear();
        // Both outputs start at 99, which appears in no case, so a failing lookup must really
        // write 0 to the department and the rate it found.
        Decimal rate(99);
        int department = 99;
        EXPECT_EQ(GetVatDepartment(*dm, c.code, rate, department), c.ok);
        EXPECT_EQ(department, c.department);
        EXPECT_EQ(rate, Decimal::fromString(QString::fromLatin1(c.rate)));
        // A success must show nothing at all, and a failure exactly one message; comparing the
        // whole list also catches a second message.
        if (c.message.isEmpty())
            EXPECT_TRUE(Messages::shownTexts().isEmpty());
        else
            EXPECT_EQ(Messages::shownTexts(), QStringList{c.message});
    }
}

TEST_F(LookupsTest, VatCodeForRateCountsCodesOfTheRightType) {
    vatCode("A22", "AL", "22", "IVA 22%");
    vatCode("A22B", "AL", "22", "IVA 22% BIS");
    vatCode("A10", "AL", "10", "IVA 10%");
    vatCode("E08", "ES", "0", "ESENTE ART. 8");
    vatCode("A00", "AL", "0", "ALIQUOTA ZERO");
    // This exemption has a rate above zero. A search for 15 looks only among "AL" codes, so the
    // row must not be counted.
    vatCode("E15", "ES", "15", "NON CONTA");
    struct Case {
        const char* rate;
        int count;
        QString code;
        QString descr;
    } cases[] = {
        {"22", 2, "", ""}, // two codes: no code chosen
        {"10", 1, "A10", "IVA 10%"},
        {"0", 1, "E08", "ESENTE ART. 8"}, // rate 0 looks among the exemptions
        {"15", 0, "", ""},                // only an exemption has 15
    };
    // The call returns true for none, one or two matches, so callers must look at the count. Code
    // and description are filled only when it is exactly 1: rate 22 matches A22 and A22B, giving
    // count 2 and two empty texts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        int n = -1;
        QString code = "x", descr = "x";
        EXPECT_TRUE(
            FindVatCodeForRate(*dm, Decimal::fromString(QString::fromLatin1(c.rate)), n, code, descr));
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(descr, c.descr);
    }
}

TEST_F(LookupsTest, UnreadableTablesAreToldWithTheReasonNeverAsMissingRows) {
    // Dropping the tables makes the statements themselves fail, which is a different outcome from
    // a missing row: the marker is "-ERR" here, while a missing row gives "-NON ESISTENTE-".
    tdb->exec("drop table fctdi");
    tdb->exec("drop table fctci");
    tdb->exec("drop table fcdgm");
    // Each answers false with "-ERR" and says which table could not be read and why.
    const struct {
        const char* lookup;
        // Wraps lookups with different signatures into one shape. Only the description is handed
        // back, and the rate some of them also write is dropped inside the lambda.
        std::function<bool(QString&)> read;
        const char* told;
        const char* table;
    } cases[] = {
        {"GetVatRate",
         [&](QString& d) {
             Decimal rate;
             return GetVatRate(*dm, "A22", rate, d);
         },
         "Tabella Codici Iva non disponibile: ", "FCTCI"},
        {"FindVatCode",
         [&](QString& d) {
             Decimal rate;
             return FindVatCode(*dm, "A22", d, rate);
         },
         "Tabella Codici Iva non disponibile: ", "FCTCI"},
        {"FindVatCodeDescription",
         [&](QString& d) { return FindVatCodeDescription(*dm, "AL", "A22", Decimal(22), d); },
         "Tabella Codici Iva non disponibile: ", "FCTCI"},
        {"GetChartAccountDescription", [&](QString& d) { return GetChartAccountDescription(*dm, 1010, d); },
         "Tabella Piano dei Conti non disponibile: ", "FCDGM"},
        {"GetVatDocTypeDescription", [&](QString& d) { return GetVatDocTypeDescription(*dm, 1, d); },
         "Tabella Tipo Doc. Iva non disponibile: ", "FCTDI"},
    };
    // The messages are cleared per case so that the count of one belongs to this lookup alone. The
    // size is asserted before lastText() is read, which stops the test when nothing was shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lookup);
        Messages::clear();
        QString descr;
        EXPECT_FALSE(c.read(descr));
        EXPECT_EQ(descr, "-ERR");
        ASSERT_EQ(Messages::shownTexts().size(), 1);
        EXPECT_TRUE(Messages::lastText().startsWith(QString::fromLatin1(c.told)))
            << Messages::lastText().toStdString();
        // The table name comes from the database's error text, whose letter case is not fixed
        // here, hence the case-insensitive search.
        EXPECT_TRUE(Messages::lastText().contains(QString::fromLatin1(c.table), Qt::CaseInsensitive))
            << Messages::lastText().toStdString();
    }

    // GetVatDepartment has its own wording for an unreadable table and must reset the department
    // from 7 to 0. The messages of the last loop case are still there, so only the last text is
    // compared and not the count.
    Decimal rate;
    int department = 7;
    EXPECT_FALSE(GetVatDepartment(*dm, "A22", rate, department));
    EXPECT_EQ(department, 0);
    EXPECT_TRUE(Messages::lastText().startsWith("Errore apertura Tabella IVA:OPENMQ:Dati non accessibili :"));

    // A failure that is none of a lookup's own cases shows the database's text; nothing escapes.
    Messages::clear();
    // Starts at 9 so that the 0 after the failure is shown to be written by the lookup and not
    // left over.
    qint64 account = 9;
    EXPECT_FALSE(GetMaterialAccount(*dm, "MAT01", account));
    EXPECT_EQ(account, 0);
    ASSERT_EQ(Messages::shownTexts().size(), 1);
    EXPECT_TRUE(Messages::lastText().contains("FCDGM", Qt::CaseInsensitive));

    // A category that cannot be read is told and marked unreadable, not "not there".
    tdb->exec("drop table fctar");
    Messages::clear();
    QString descr;
    EXPECT_FALSE(GetAccountingCategoryDescription(*dm, "CA", "A1", descr));
    EXPECT_EQ(descr, "-ERR");
    ASSERT_EQ(Messages::shownTexts().size(), 1);
    EXPECT_TRUE(Messages::lastText().contains("FCTAR", Qt::CaseInsensitive));
}

// Runs many lookups in one go over shared rows and ends by requiring that none of the hits or
// misses showed a message: a plain miss is told by the return value and the output only.
TEST_F(LookupsTest, SmallLookupsFoundAndMissing) {
    vatCode("A22", "AL", "22", "IVA 22%");
    // The trailing blanks are stored on purpose; the description is expected back as "FATTURA".
    tdb->exec("insert into fctdi (ctdi_tdi1, ctdi_desc) values (1, 'FATTURA   ')");
    // This row serves two lookups: by its material code MAT40 it gives account 4010, and by
    // account plus four class values it gives the description. The columns are listed with
    // cdgm_clal10 before cdgm_clal03, so 'X' belongs to the former and 'Y' to the latter.
    tdb->exec("insert into fcdgm (cdgm_conc, cdgm_desc, cdgm_cmat, cdgm_cod1, cdgm_clal01, cdgm_clal10, "
              "cdgm_clal03)"
              " values (4010, 'RICAVI', 'MAT40', 'C', 'R', 'X', 'Y')");
    genericTable(13, "CONTI");
    // The entry does not hold the account but a material code. R1 leads from MAT40 to the chart
    // row 4010; R2 carries 'NONE', which no chart row has, so its lookup fails with account 0.
    tdb->exec("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione, dk_char50) values (13, 'R1', 'R', "
              "'MAT40')");
    tdb->exec("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione, dk_char50) values (13, 'R2', 'R', "
              "'NONE')");
    article("ART1", "PRODOTTO", "1", "1", "A22", "I");
    article("ART2", "COMPRATO", "1", "1", "A22", "C");
    // ART1 is the parent and ART2 the child, so only ART2 counts as a component. ART1 has a bill
    // of its own but is used in none.
    tdb->exec("insert into disbase (db_codice_padre, db_codice_figlio, db_qta_utilizzo) values ('ART1', "
              "'ART2', 2)");
    internalBarcode("ART1", "000003");
    supplierBarcode("ART2", "FOR1", "8003");

    Decimal rate(5);
    QString text = "x";
    // The rate is preset to 5, so the 0 afterwards shows that a missing code still resets the
    // output although the call returns true. A caller cannot tell this from a code whose rate is 0
    // by these two alone.
    EXPECT_TRUE(GetVatRate(*dm, "NOPE", rate, text)); // a missing code is no failure here
    EXPECT_EQ(rate, Decimal(0));
    EXPECT_TRUE(FindVatCodeDescription(*dm, "AL", "A22", Decimal(22), text));
    EXPECT_EQ(text, "IVA 22%");
    // The code and type exist, but the rate is part of the search: A22 is stored with 22, so
    // asking with 10 misses.
    EXPECT_FALSE(FindVatCodeDescription(*dm, "AL", "A22", Decimal(10), text));
    EXPECT_EQ(text, "-NON ESISTENTE-");
    EXPECT_TRUE(GetVatDocTypeDescription(*dm, 1, text));
    EXPECT_EQ(text, "FATTURA");
    EXPECT_FALSE(GetVatDocTypeDescription(*dm, 2, text));
    EXPECT_EQ(text, "-NON ESISTENTE-");

    qint64 account = -1;
    EXPECT_TRUE(GetGenericTableChartAccount(*dm, 13, "R1", account));
    EXPECT_EQ(account, 4010);
    EXPECT_FALSE(GetGenericTableChartAccount(*dm, 13, "R2", account));
    EXPECT_EQ(account, 0);
    EXPECT_TRUE(FindChartAccountDescription(*dm, 4010, "C", "R", "X", "Y", text));
    EXPECT_EQ(text, "RICAVI");
    // The same values with the last two swapped must miss, which proves that each is compared with
    // its own column and not with either.
    EXPECT_FALSE(FindChartAccountDescription(*dm, 4010, "C", "R", "Y", "X", text));

    // The code is passed with blanks around it and still matches, so the lookup trims its input.
    EXPECT_TRUE(GetOwnProductionArticleDescription(*dm, " ART1 ", text));
    EXPECT_EQ(text, "PRODOTTO");
    EXPECT_FALSE(GetOwnProductionArticleDescription(*dm, "ART2", text));
    EXPECT_EQ(text, "-NON ESISTENTE-");
    EXPECT_TRUE(IsBomComponent(*dm, "ART2"));
    EXPECT_FALSE(IsBomComponent(*dm, "ART1"));
    EXPECT_TRUE(GetInternalBarcode(*dm, " ART1 ", text));
    EXPECT_EQ(text, "000003");
    // ART2 has only a supplier barcode, which this lookup does not consider. A miss gives an empty
    // text and not the "-NON ESISTENTE-" marker of the description lookups.
    EXPECT_FALSE(GetInternalBarcode(*dm, "ART2", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(FindArticleBySupplierBarcode(*dm, " 8003 ", text));
    EXPECT_EQ(text, "ART2");
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

// ---- internal and supplier barcodes ----

TEST_F(LookupsTest, NextInternalBarcode) {
    // The next number is one above the highest stored six-digit text, written with leading zeros:
    // 000041 and 000007 give 000042. ART99 and the 13-digit code do not take part. After 999999 no
    // six-digit number is left, so a marker text comes back with a message.
    struct Case {
        const char* name;
        QStringList existing;
        QString next;
        bool overflow;
    } cases[] = {
        {"none yet", {}, "000001", false},
        {"after 41", {"000041", "000007"}, "000042", false},
        {"other texts ignored", {"000041", "ART99", "8001234567890"}, "000042", false},
        {"last number used", {"999999"}, "-???????\?-", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the rows and the sequence must go back to the start, because the next number
        // depends on both. Without the restart, a number handed out in one case would raise the
        // result of the following one.
        tdb->exec("delete from fbarcodes");
        tdb->exec("alter sequence G_BARCODE_INTERNO restart with 0");
        int i = 0;
        // Gives the rows different article codes ART0, ART1 and so on, so several barcodes can
        // stand side by side.
        for (const QString& b : c.existing)
            internalBarcode(QStringLiteral("ART%1").arg(i++), b);
        Messages::clear();
        EXPECT_EQ(GetMAxBarcodeInt(*dm), c.next);
        EXPECT_EQ(Messages::shownTexts(),
                  c.overflow ? QStringList{"GetMAxBarcodeInt:Overflow"} : QStringList{});
    }
    // A number handed out is never handed out again, even when nobody stored it.
    tdb->exec("delete from fbarcodes");
    tdb->exec("alter sequence G_BARCODE_INTERNO restart with 0");
    // Nothing is stored between the two calls, so the rows alone would give 000001 twice. The
    // sequence is what remembers the first number.
    EXPECT_EQ(GetMAxBarcodeInt(*dm), "000001");
    EXPECT_EQ(GetMAxBarcodeInt(*dm), "000002");
}

TEST_F(LookupsTest, SupplierBarcodeBelongsToOneArticleOnly) {
    supplierBarcode("ART1", "FOR1", "8001");
    // The same article may take the barcode from another supplier.
    EXPECT_TRUE(CheckSupplierBarcodeFree(*dm, "ART1  ", "8001"));
    EXPECT_TRUE(InsertSupplierBarcode(*dm, "ART1", "FOR2", "8001"));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    // Another article is refused and nothing is written.
    EXPECT_FALSE(InsertSupplierBarcode(*dm, "ART2", "FOR3", "8001"));
    EXPECT_EQ(Messages::shownTexts(), QStringList{"barcode:8001 gia' assegnato a:ART1"});
    // The two rows are those of FOR1 and FOR2, both for ART1. A third would mean that the refused
    // insert for ART2 had been written.
    EXPECT_EQ(count("select count(*) as n from fbarcofor where bf_barco = '8001'"), 2);
    // The columns without a value of their own read back as an empty text and 1900-01-01, the date
    // these lookups also use for "no date".
    auto row = tdb->query("select * from fbarcofor where bf_codfor = 'FOR2'").front();
    EXPECT_EQ(row.text("bf_flag1"), "");
    EXPECT_EQ(row.date("bf_flag4"), QDate(1900, 1, 1));
    // A new barcode is free for anybody.
    EXPECT_TRUE(InsertSupplierBarcode(*dm, "ART2", "FOR3", "8002"));
}

TEST_F(LookupsTest, ArticleByBarcodeSearchesSupplierThenInternalThenCode) {
    vatCode("A22", "AL", "22", "IVA 22%");
    vatCode("A10", "AL", "10", "IVA 10%");
    article("ART1", "VITE", "10.50", "8.00", "A22");
    article("ART2", "DADO", "2.00", "1.50", "A10");
    article("BAR9", "CODICE COME BARCODE", "3.00", "2.50", "A22");
    supplierBarcode("ART1", "FOR1", "BAR9"); // a supplier barcode wins over an article code
    internalBarcode("ART2", "000005");
    // The net price depends on how the article was found. ART2 reached by its barcode 000005 gives
    // net 1.5, but reached by its code gives 2, its list price. The department follows the
    // article's VAT code: A22 at 22 gives 1, A10 at 10 gives 3. A miss gives -1, not the 0 of
    // GetVatDepartment.
    struct Case {
        QString code;
        bool found;
        QString article;
        const char* list;
        const char* net;
        int department;
    } cases[] = {
        {"bar9", true, "ART1", "10.5", "8", 1},
        {"000005", true, "ART2", "2", "1.5", 3},
        {"art2", true, "ART2", "2", "2", 3}, // code hit: list price in both
        {"NONE", false, "", "0", "0", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        QString art, descr;
        Decimal price;
        int department = 99;
        // Both lookups write to the same price variable, so the list price has to be compared
        // before the net price call overwrites it.
        EXPECT_EQ(FindArticleByBarcode(*dm, c.code, art, descr, price, department), c.found);
        EXPECT_EQ(art, c.article);
        EXPECT_EQ(price, Decimal::fromString(QString::fromLatin1(c.list)));
        EXPECT_EQ(department, c.department);
        EXPECT_EQ(FindArticleByBarcodeNetPrice(*dm, c.code, art, descr, price), c.found);
        EXPECT_EQ(price, Decimal::fromString(QString::fromLatin1(c.net)));
    }
}

// ---- generic tables ----

TEST_F(LookupsTest, ExpenseBandIncludesBothLimits) {
    genericTable(7, "FABOLSPESD");
    // Account 5810 is reached through the material code MAT01, which the first band carries in
    // dk_char50.
    tdb->exec("insert into fcdgm (cdgm_conc, cdgm_desc, cdgm_cmat) values (5810, 'SPESE INCASSO', 'MAT01')");
    // Adds a band for nation IT and payment RIBA. The description doubles as the entry code, and
    // the fixed 22 is the rate expected back from dk_integer3.
    auto band = [&](const char* descr, const char* from, const char* to, const char* charge,
                    const QString& mat) {
        tdb->exec(
            "insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione, dk_char2, dk_char12, dk_float1,"
            " dk_float2, dk_float3, dk_integer3, dk_char50) values (7, ?, ?, 'IT', 'RIBA', ?, ?, ?, 22, ?)",
            {QString::fromLatin1(descr), QString::fromLatin1(descr), V(from), V(to), V(charge), mat});
    };
    band("FINO A 77.47", "0", "77.47", "0", "MAT01");
    // Starts one cent above the previous upper limit, so with two-decimal amounts exactly one band
    // fits: 77.47 falls in the first and 77.48 here. NOMAT has no chart row, which leaves the
    // account at 0.
    band("OLTRE", "77.48", "999999", "2", "NOMAT");
    struct Case {
        const char* amount;
        bool found;
        QString descr;
        const char* charge;
        qint64 account;
    } cases[] = {
        {"0", true, "FINO A 77.47", "0", 5810},
        {"77.47", true, "FINO A 77.47", "0", 5810}, // the upper limit belongs to its band
        {"77.48", true, "OLTRE", "2", 0},           // a band without account is still found
        {"999999", true, "OLTRE", "2", 0},
        {"1000000", false, "", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        QString descr = "x";
        Decimal charge(9);
        int rate = -1;
        qint64 account = -1;
        // When no band fits, all four outputs are reset: 1000000 lies above 999999 and gives an
        // empty text, charge 0, rate 0 and account 0.
        EXPECT_EQ(FindBolliSpeseBand(*dm, "IT", "RIBA", Decimal::fromString(QString::fromLatin1(c.amount)),
                                     descr, charge, rate, account),
                  c.found);
        EXPECT_EQ(descr, c.descr);
        EXPECT_EQ(charge, Decimal::fromString(QString::fromLatin1(c.charge)));
        EXPECT_EQ(rate, c.found ? 22 : 0);
        EXPECT_EQ(account, c.account);
    }
}

TEST_F(LookupsTest, GenericAndCustomTypeDescriptions) {
    genericTable(3, "TPZONA");
    tdb->exec("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (3, 'N', '  NORD  ')");
    // The entry exists but has a null description. GetCustomTypeDescription treats it like the
    // absent code X: false and the marker text.
    tdb->exec("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (3, 'S', null)");
    QString descr;
    EXPECT_TRUE(GetGenericTableDescription(*dm, "TPZONA", "N", descr));
    EXPECT_EQ(descr, "  NORD  "); // as stored
    EXPECT_FALSE(GetGenericTableDescription(*dm, "TPZONA", "X", descr));
    EXPECT_EQ(descr, "");
    // Same entry as above, but this lookup trims the description, and on a miss it writes a marker
    // where GetGenericTableDescription leaves an empty text. The two cannot be swapped without
    // changing what callers see.
    EXPECT_TRUE(GetCustomTypeDescription(*dm, "TPZONA", "N", descr));
    EXPECT_EQ(descr, "NORD");
    for (const char* code : {"S", "X"}) {
        EXPECT_FALSE(GetCustomTypeDescription(*dm, "TPZONA", code, descr));
        EXPECT_EQ(descr, "-NON ESISTENTE-");
    }
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

// Inputs are bound, never pasted into the statement: codes holding quotes are found.
TEST_F(LookupsTest, CodesHoldingQuotesAreFound) {
    genericTable(4, "T\"X");
    tdb->exec("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (4, ?, 'VIRGOLETTE')",
              {"A\"B"});
    // A carrier needs two rows, the name in fanaf and the role in fctan, so the quoted code has to
    // survive the match between both tables.
    tdb->exec("insert into fanaf (c_clifor, ragionesociale) values (?, 'VETTORE \"UNO\"')", {"V\"1"});
    tdb->exec("insert into fctan (ctan_nclifor, ctan_cclifor, ctan_tp_personal) values (1, ?, '12')",
              {"V\"1"});
    tdb->exec("insert into tecau (te_codice_causale, te_descri_causale) values (?, 'RESO')", {"C'1"});
    tdb->exec("insert into fusers (us_codice, us_pwd) values (?, ?)", {"U\"1", "P'W\""});
    article("AR\"1", "ARTICOLO", "1", "1", "A22");
    QString text;
    EXPECT_TRUE(GetGenericTableDescription(*dm, "T\"X", "A\"B", text));
    EXPECT_EQ(text, "VIRGOLETTE");
    EXPECT_TRUE(GetCarrierName(*dm, "V\"1", text));
    EXPECT_EQ(text, "VETTORE \"UNO\"");
    EXPECT_TRUE(GetCausaleDescription(*dm, "C'1", text));
    EXPECT_EQ(text, "RESO");
    EXPECT_TRUE(CheckUserPassword(*dm, "U\"1", "P'W\""));
    // The password is compared with its letter case, unlike article codes and barcodes, where
    // "ar\"1" below finds AR"1.
    EXPECT_FALSE(CheckUserPassword(*dm, "U\"1", "p'w\""));
    // Bound as a value, this text is just another wrong password and matches no stored one.
    EXPECT_FALSE(CheckUserPassword(*dm, "U\"1", "' or '1'='1"));
    Decimal price;
    // Falls through to the search by article code, since no barcode is stored. The call needs no
    // VAT row: none is inserted in this test, and this variant returns no department.
    EXPECT_TRUE(FindArticleByBarcodeNetPrice(*dm, "ar\"1", text, text, price));
}

// ---- parties and causals ----

TEST_F(LookupsTest, CarriersAgentsAndCausals) {
    tdb->exec("insert into fanaf (c_clifor, ragionesociale) values ('V1', 'TRASPORTI SRL  ')");
    tdb->exec("insert into fanaf (c_clifor, ragionesociale) values ('AG1', 'ROSSI MARIO')");
    // The last column tells the roles apart: '12' makes V1 a carrier and '11' makes AG1 an agent.
    // Both names stand in the same table fanaf, so this value alone decides which lookup finds
    // them.
    tdb->exec("insert into fctan (ctan_nclifor, ctan_cclifor, ctan_tp_personal) values (1, 'V1', '12')");
    tdb->exec("insert into fctan (ctan_nclifor, ctan_cclifor, ctan_tp_personal) values (2, 'AG1', '11')");
    QString name, code;
    EXPECT_TRUE(GetCarrierName(*dm, "V1", name));
    EXPECT_EQ(name, "TRASPORTI SRL");
    EXPECT_FALSE(GetCarrierName(*dm, "AG1", name)); // an agent is no carrier
    EXPECT_EQ(name, "-NON ESISTENTE-");
    // Goes from the number in fctan to the party code and from there to the name. Number 1 also
    // exists, but as a carrier, so asking for it below misses and clears the code left by this
    // call.
    EXPECT_TRUE(GetAgentByNumber(*dm, 2, code, name));
    EXPECT_EQ(code, "AG1");
    EXPECT_EQ(name, "ROSSI MARIO");
    records::TFANACRecord carrier;
    EXPECT_TRUE(ReadCarrierRecord(*dm, "V1", carrier));
    EXPECT_EQ(carrier.RAGIONESOCIALE, "TRASPORTI SRL");
    EXPECT_FALSE(ReadCarrierRecord(*dm, "AG1", carrier));
    EXPECT_FALSE(GetAgentByNumber(*dm, 1, code, name));
    EXPECT_EQ(code, "");
    EXPECT_EQ(name, "-NON ESISTENTE-");

    EXPECT_FALSE(GetCausaleDescription(*dm, "NOPE", name));
    // This lookup has a marker of its own, different from "-NON ESISTENTE-"; code that compares
    // the text must know which lookup filled it.
    EXPECT_EQ(name, "-!ERR!-");
    tdb->exec("insert into tbcau (tc_codice_causale, tc_sequenza, tc_codice_mov, tc_codice_mag) values"
              " ('CL', 1, 'SCA', 'EXTF')");
    tdb->exec("insert into tbcau (tc_codice_causale, tc_sequenza, tc_codice_mov, tc_codice_mag) values"
              " ('CL', 2, 'CAR', 'EXTC')");
    tdb->exec("insert into tbcau (tc_codice_causale, tc_sequenza, tc_codice_mov, tc_codice_mag) values"
              " ('CL', 3, 'CAR', 'MAG1')");
    QString kind;
    // The warehouse code gives the kind: EXTF gives F, EXTC gives C, and MAG1 as an ordinary
    // warehouse gives I. Only the first entry names std::tuple; the others take their type from
    // it.
    for (auto [step, mov, expected] : {std::tuple{1, "SCA", "F"}, {2, "CAR", "C"}, {3, "CAR", "I"}}) {
        EXPECT_TRUE(GetCausaleWarehouseKind(*dm, "CL", step, mov, kind));
        EXPECT_EQ(kind, expected);
    }
    Messages::clear();
    // Step 1 exists with SCA but not with CAR, so step and movement must match the same row. The
    // output keeps the "I" of the last loop pass, so a caller must check the result before using
    // it.
    EXPECT_FALSE(GetCausaleWarehouseKind(*dm, "CL", 1, "CAR", kind));
    EXPECT_EQ(kind, "I"); // left as it was
    EXPECT_EQ(Messages::lastText(), "Nessuna causale per:CL");
}

TEST_F(LookupsTest, CounterAccountsBySalesAndNationality) {
    // The eight account numbers over the three rows are different, so a wrong row or column shows
    // up as a wrong number. Per row the order is national sale, foreign sale, national purchase,
    // foreign purchase.
    tdb->exec(
        "insert into fctar (ctar_tipoleg, ctar_codi, ctar_desc, ctar_ctr_iven, ctar_ctr_even, ctar_ctr_iacq,"
        " ctar_ctr_eacq) values ('CV', 'V1', 'VENDITE', 1, 2, 0, 0)");
    tdb->exec(
        "insert into fctar (ctar_tipoleg, ctar_codi, ctar_desc, ctar_ctr_iven, ctar_ctr_even, ctar_ctr_iacq,"
        " ctar_ctr_eacq) values ('CA', 'A1', 'ACQUISTI', 0, 0, 3, 4)");
    tdb->exec(
        "insert into fctar (ctar_tipoleg, ctar_codi, ctar_desc, ctar_ctr_iven, ctar_ctr_even, ctar_ctr_iacq,"
        " ctar_ctr_eacq) values ('TA', 'P', 'PRODOTTI', 5, 6, 7, 8)");
    // The sale flag picks the sales or the purchase category, and nationality picks the column: a
    // foreign purchase under A1 gives 4. When the category in question is blank, the product row
    // 'P' answers instead, so a national sale without category gives 5 and a foreign purchase
    // gives 8.
    struct Case {
        bool national;
        const char* uscita;
        const char* catV;
        const char* catA;
        qint64 account;
    } cases[] = {
        {true, "S", " V1 ", "A1", 1}, {false, "S", "V1", "A1", 2}, {true, "N", "V1", "A1", 3},
        {false, "N", "V1", "A1", 4},  {true, "S", "", "A1", 5},    {false, "N", "V1", "  ", 8},
    };
    for (const Case& c : cases) {
        qint64 account = -1;
        EXPECT_TRUE(GetArticleCounterAccount(*dm, c.national, c.uscita, c.catV, c.catA, "P", account));
        EXPECT_EQ(account, c.account);
    }
    // The party's nationality decides, read from customers or suppliers by the document type.
    tdb->exec("insert into fanac (c_clifor, nazionalita) values ('P1', 'N')");
    tdb->exec("insert into fanaf (c_clifor, nazionalita) values ('P1', 'E')");
    records::TFTIPDOCRecord sale, purchase;
    sale.CF = "C";
    sale.USCITA = "S";
    purchase.CF = "F";
    purchase.USCITA = "N";
    records::TFART2Record art;
    art.CAT_VENDITA = "V1";
    art.CAT_ACQUISTO = "A1";
    qint64 account = -1;
    EXPECT_TRUE(IsNationalCliFor(*dm, sale, "P1"));
    EXPECT_FALSE(IsNationalCliFor(*dm, purchase, "P1"));
    // This overload takes the sale flag and the categories from the records. The national sale
    // under V1 gives 1, and the foreign purchase under A1 gives 4.
    EXPECT_TRUE(GetArticleCounterAccount(*dm, IsNationalCliFor(*dm, sale, "P1"), sale, art, account));
    EXPECT_EQ(account, 1);
    EXPECT_TRUE(GetArticleCounterAccount(*dm, IsNationalCliFor(*dm, purchase, "P1"), purchase, art, account));
    EXPECT_EQ(account, 4);
    EXPECT_FALSE(GetCategoryCounterAccount(*dm, true, sale, "CV", "NOPE", account));
    EXPECT_EQ(account, 0);
    QString descr;
    EXPECT_TRUE(GetAccountingCategoryDescription(*dm, "CA", "A1", descr));
    EXPECT_EQ(descr, "ACQUISTI");
    // A1 exists only under type CA, so asking for it under CV misses: the type is part of the key.
    EXPECT_FALSE(GetAccountingCategoryDescription(*dm, "CV", "A1", descr));
    EXPECT_EQ(descr, "-NON ESISTENTE-");
}

// ---- documents, stock, inventory ----

TEST_F(LookupsTest, CustomerOrderReference) {
    tdb->exec("insert into ftipdoc (codice, tipoform, cf) values ('OC', 'ORD', 'C')");
    tdb->exec("insert into ftipdoc (codice, tipoform, cf) values ('OF', 'ORD', 'F')");
    // The orders share party and date and differ in type, number and reference. The reference is a
    // QVariant so that a null can be stored as well as a blank text.
    auto order = [&](const QString& type, const QString& number, const QVariant& ref) {
        tdb->exec("insert into ftord (tipo, c_clifor, d_documento, n_documento, documentata, vs_riferimento)"
                  " values (?, 'CLI1', '2026-03-02', ?, 'N', ?)",
                  {type, number, ref});
    };
    order("OC", "1", QString("  VS. ORDINE 12  "));
    order("OC", "2", QString("   "));
    order("OC", "3", QVariant());
    order("OF", "4", QString("FORNITORE"));
    // A blank or null reference and a missing order all give "---", so only the return value tells
    // an order without reference from no order. Order 4 exists, but its type OF is refused.
    struct Case {
        QString type, number;
        bool found;
        QString reference;
    } cases[] = {
        {"OC", "1", true, "VS. ORDINE 12"}, {"OC", "2", true, "---"},  // blank reference
        {"OC", "3", true, "---"},           {"OF", "4", false, "---"}, // not a customer order type
        {"OC", "9", false, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        QString ref;
        EXPECT_EQ(GetCustomerOrderReference(*dm, c.type, "CLI1", c.number, QDate(2026, 3, 2), ref), c.found);
        EXPECT_EQ(ref, c.reference);
    }
}

TEST_F(LookupsTest, LastYearInventoryAndLeapDay) {
    // The valuation kinds that count are listed in table 55. FIFO is entered and NOVAL is not, so
    // the June inventory is ignored although its date fits.
    tdb->exec("insert into ftbki (numtab, codtab, descritab) values (55, 'FIFO', 'FIFO')");
    auto inventory = [&](const QDate& d, const char* type, const char* cost) {
        tdb->exec("insert into fappinve (codart, data_inve, tipo_val, costo, qta, flag1) values ('ART1', ?, "
                  "?, ?, 3, 'X')",
                  {d, QString::fromLatin1(type), V(cost)});
    };
    inventory(QDate(2025, 12, 31), "FIFO", "1.25");
    inventory(QDate(2025, 6, 30), "NOVAL", "9");
    inventory(QDate(2023, 2, 28), "FIFO", "4.5");
    // The date asked for is moved back one year and must then match exactly: 2026-12-30 becomes
    // 2025-12-30 and misses the inventory of the 31st. 2024-02-29 has no counterpart in 2023 and
    // becomes 2023-02-28, which is found.
    struct Case {
        QDate asked;
        bool found;
        const char* cost;
        QDate date;
    } cases[] = {
        {QDate(2026, 12, 31), true, "1.25", QDate(2025, 12, 31)},
        {QDate(2026, 6, 30), false, "0", QDate(1900, 1, 1)}, // valuation kind not in table 55
        {QDate(2024, 2, 29), true, "4.5", QDate(2023, 2, 28)},
        {QDate(2026, 12, 30), false, "0", QDate(1900, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.toString(Qt::ISODate).toStdString());
        // Cost and quantity start at 7 to show that a miss resets them to 0, along with the date
        // to 1900-01-01 and the flag to an empty text.
        Decimal cost(7), qty(7);
        QDate when;
        QString flag;
        EXPECT_EQ(GetLastYearInventory(*dm, "ART1", c.asked, cost, qty, when, flag), c.found);
        EXPECT_EQ(cost, Decimal::fromString(QString::fromLatin1(c.cost)));
        EXPECT_EQ(qty, Decimal(c.found ? 3 : 0));
        EXPECT_EQ(when, c.date);
        EXPECT_EQ(flag, c.found ? "X" : "");
    }
}

TEST_F(LookupsTest, SupplierWarehouseStockAndDocumentWeight) {
    // The free quantity is the stock less what is with third parties and what is committed: 10.5 -
    // 2 - 3.25 = 5.25.
    tdb->exec("insert into saldimag (sa_codice_art, sa_codice_mag, sa_tipomag, sa_qta_giac, sa_qta_terzi,"
              " sa_qta_impegnata) values ('ART1', 'FOR1', 'F', 10.5, 2, 3.25)");
    // Same article and warehouse code but type 'I'. Its 100 must not be added, which would give
    // 105.25.
    tdb->exec("insert into saldimag (sa_codice_art, sa_codice_mag, sa_tipomag, sa_qta_giac) values"
              " ('ART1', 'FOR1', 'I', 100)");
    Decimal qty;
    EXPECT_TRUE(GetQtaInFornMag(*dm, " FOR1 ", "ART1", qty));
    EXPECT_EQ(qty, Decimal::fromString("5.25"));
    // A supplier without a stock row is not a failure: the call returns true with quantity 0,
    // overwriting the 5.25 of the call before.
    EXPECT_TRUE(GetQtaInFornMag(*dm, "FOR2", "ART1", qty));
    EXPECT_EQ(qty, Decimal(0));

    tdb->exec("insert into ftess (tipo, c_clifor, d_documento, n_documento, documentata, peso) values"
              " ('BC', 'CLI1', '2026-01-10', 'B12', 'N', 12.3)");
    tdb->exec("insert into ftess (tipo, c_clifor, d_documento, n_documento, documentata, peso) values"
              " ('BC', 'CLI1', '2026-01-10', 'B13', 'N', null)");
    Decimal weight(1);
    EXPECT_TRUE(GetDocumentWeight(*dm, "CLI1", "B12", QDate(2026, 1, 10), weight));
    EXPECT_EQ(weight, Decimal::fromString("12.3"));
    // A null weight counts as 0 and the document as found. A date one day off, as below, finds no
    // document and returns false.
    EXPECT_TRUE(GetDocumentWeight(*dm, "CLI1", "B13", QDate(2026, 1, 10), weight));
    EXPECT_EQ(weight, Decimal(0));
    EXPECT_FALSE(GetDocumentWeight(*dm, "CLI1", "B12", QDate(2026, 1, 11), weight));
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

TEST_F(LookupsTest, CustomerVatExemptionPeriodIncludesBothEnds) {
    tdb->exec("insert into fcli1 (fc_c_clifor, fc_esenzione, fc_data_ini, fc_data_fin) values"
              " ('CLI1', 'S', '2026-01-01', '2026-06-30')");
    // The period covers the date asked for, but the exemption flag is 'N', so the dates alone do
    // not make a customer exempt.
    tdb->exec("insert into fcli1 (fc_c_clifor, fc_esenzione, fc_data_ini, fc_data_fin) values"
              " ('CLI2', 'N', '2026-01-01', '2026-12-31')");
    EXPECT_TRUE(IsCustomerVatExempt(*dm, "CLI1", QDate(2026, 1, 1)));
    EXPECT_TRUE(IsCustomerVatExempt(*dm, "CLI1", QDate(2026, 6, 30)));
    EXPECT_FALSE(IsCustomerVatExempt(*dm, "CLI1", QDate(2026, 7, 1)));
    EXPECT_FALSE(IsCustomerVatExempt(*dm, "CLI2", QDate(2026, 3, 1)));
}

// ---- planning state and transactions ----

TEST_F(LookupsTest, PlanningStateReadAndUpdate) {
    QDate last;
    // With no state stored yet the read returns false and sets the date to 1900-01-01 instead of
    // leaving it invalid.
    EXPECT_FALSE(ReadMrpStatus(*dm, last));
    EXPECT_EQ(last, QDate(1900, 1, 1));
    // The stored planning date comes from Clock, so it must be fixed before UpdateMrpStatus runs;
    // otherwise the date read back would depend on the day of the test.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    QString error = "x";
    // The error text is an output too: it starts as "x" and a success must empty it.
    EXPECT_TRUE(UpdateMrpStatus(*dm, "S", error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(ReadMrpStatus(*dm, last));
    EXPECT_EQ(last, QDate(2026, 12, 13));
}

// ---- lookups of one run ----

TEST_F(LookupsTest, RunMemoAsksEachQuestionOnceAndOnlyOfItsOwnModule) {
    vatCode("22", "AL", "22", "IVA 22%");
    vatCode("10", "AL", "10", "IVA 10%");
    const QString sql = QStringLiteral("select ctci_desc from fctci where ctci_eiva = ?");
    const auto description = [&](const QVariant& code) {
        const auto row = ReadLookup(*dm, sql, {code});
        return row ? row->text(QStringLiteral("ctci_desc")).trimmed() : QStringLiteral("<none>");
    };
    {
        // The memo's lifetime is the run: it takes effect when built on dm and ends at the closing
        // brace. The inner block is therefore needed for the fresh reads checked after it.
        LookupMemo memo(*dm);
        EXPECT_EQ(description(QStringLiteral("22")), "IVA 22%");
        EXPECT_EQ(description(QStringLiteral("99")), "<none>");
        // Changed behind the run's back: the run keeps what it read, missing rows included.
        tdb->exec(QStringLiteral("update fctci set ctci_desc = 'CAMBIATA' where ctci_eiva = '22'"));
        tdb->exec(QStringLiteral("insert into fctci (ctci_eiva, ctci_tico, ctci_riva, ctci_desc) "
                                 "values ('99', 'AL', 99, 'NUOVA')"));
        EXPECT_EQ(description(QStringLiteral("22")), "IVA 22%");
        EXPECT_EQ(description(QStringLiteral("99")), "<none>");
        // Other values are other questions; a null is not an empty text.
        EXPECT_EQ(description(QStringLiteral("10")), "IVA 10%");
        // A null bound to "=" matches no row in SQL, so no description comes back. The variant is
        // typed as text but holds no value.
        EXPECT_EQ(description(QVariant(QMetaType::fromType<QString>())), "<none>");
        EXPECT_EQ(
            ReadLookupRows(*dm, QStringLiteral("select ctci_eiva from fctci where ctci_riva = ?"), {V("10")})
                .size(),
            1u);
        // reads() counts the questions asked, answered from memory or not: 22, 99, 22, 99, 10, the
        // null and the search by rate make 7. The two hits are the repeated 22 and 99, so five
        // questions went to the database.
        EXPECT_EQ(memo.reads(), 7);
        EXPECT_EQ(memo.hits(), 2);
        // A second module on the same database is not the run's.
        DataModule other;
        EXPECT_EQ(LookupMemo::openOn(other), nullptr);
    }
    // Once the run ends every read is fresh.
    EXPECT_EQ(LookupMemo::openOn(*dm), nullptr);
    EXPECT_EQ(description(QStringLiteral("22")), "CAMBIATA");
    EXPECT_EQ(description(QStringLiteral("99")), "NUOVA");
}

TEST_F(LookupsTest, WorkInsideTheOpenTransactionEndsWithIt) {
    // Begin and rollback report failure by a text, so "" means success. The test stops here if no
    // transaction opened, since the next line dereferences it.
    ASSERT_EQ(dm->BeginDbTransaction(), "");
    dm->DB1().execute(*dm->transaction(),
                      "insert into fbarcodes (bc_codart, bc_interno) values ('ART1', '000010')");
    EXPECT_EQ(GetMAxBarcodeInt(*dm), "000011"); // sees the open transaction's own rows
    // With a transaction already open, this insert and the planning update join it and must not
    // commit. That is why it is still open below and why the rollback removes both.
    EXPECT_TRUE(InsertSupplierBarcode(*dm, "ART1", "FOR1", "8009"));
    QString error;
    EXPECT_TRUE(UpdateMrpStatus(*dm, "S", error));
    EXPECT_TRUE(dm->InTransaction());
    ASSERT_EQ(dm->RollbackDbTransaction(), "");
    EXPECT_EQ(count("select count(*) as n from fbarcofor"), 0);
    QDate last;
    EXPECT_FALSE(ReadMrpStatus(*dm, last));
    // The number handed out inside it is not handed out again.
    EXPECT_EQ(GetMAxBarcodeInt(*dm), "000012");
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
