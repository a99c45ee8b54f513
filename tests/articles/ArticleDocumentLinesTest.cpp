/*
 * Checks the query that lists one article's document lines for a party over an interval of dates,
 * and the lookup that turns a party's code and kind into its name. The fixture puts one customer
 * and one supplier in the database; each test adds the document types and lines it needs, runs the
 * returned SQL with its own parameters through the data module, and compares what comes back. Sale
 * lines are read from FDETS and loading lines from FDETT, chosen by the LineTable argument.
 */
#include "articles/ArticleDocumentLines.h"

#include "app/data/DataModule.h"
#include "documents/DocumentTypeRows.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QSet>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

class ArticleDocumentLinesTest : public test::DataModuleTest {
protected:
    // The base set-up has to come first, since the inserts go through tdb. C1 exists only among
    // the customers and F1 only among the suppliers; the party test needs this for its crossed
    // lookups.
    void SetUp() override {
        DataModuleTest::SetUp();
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'BIANCHI SPA')"));
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
    }
    // Goes through SaveTipoDoc, starting from NewTipoDocRow, so a test states only what it varies.
    // The fatal assertion leaves this helper alone: the calling test is marked failed but runs on.
    void type(const char* code, const char* shortType, const char* updatesSold, const char* menu) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("TIPO ") + L(code));
        row.set(L("TIPOFORM"), L(shortType));
        row.set(L("TIPOSHORT"), L(shortType));
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L(code));
        row.set(L("REPORT"), L(code));
        row.set(L("AGGIORNAVENDUTO"), L(updatesSold));
        row.set(L("MENU"), L(menu));
        const QString failure = SaveTipoDoc(*dm, row, true);
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    }
    // The customer and the line number are fixed, so lines of the same type and day differ by
    // their document number, which is what the tests look for.
    void sale(const char* type, const char* number, const QDate& day, const char* article = "ART1") {
        tdb->exec(L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                    "CODART, QTA, IMPORTO) values (?, 'C1', 'N', ?, ?, 1, ?, 1, 10)"),
                  {L(type), day, L(number), L(article)});
    }
    // A set drops order and duplicates, so this suits tests of which documents are listed; the
    // order is checked on the rows themselves.
    QSet<QString> numbers(LineTable table, const QString& party, const QDate& from, const QDate& to) {
        const db::SqlFragment q = ArticleDocumentLinesQuery(table, party, L("ART1"), from, to);
        QSet<QString> out;
        for (const db::Row& r : dm->ReadRows(q.sql, q.params))
            out.insert(r.text(L("N_DOCUMENTO")).trimmed());
        return out;
    }
};

// DD1, DD2 and DD3 share the short type BOL, so only the flag or the menu can explain why B/1 is
// listed while B/2 and B/3 are not. F/2 has a good type and day but another article.
TEST_F(ArticleDocumentLinesTest, SaleLinesOfInvoicesAndDeliveryNotesThatUpdateTheSoldOnly) {
    type("FT1", "FAT", "S", "FA");
    type("DD1", "BOL", "S", "BO");
    type("DD2", "BOL", "N", "BO"); // does not update the sold statistics
    type("DD3", "BOL", "S", "XX"); // hidden from the menus
    type("OR1", "ORD", "S", "OR"); // not a sale document
    const QDate day(2024, 5, 10);
    sale("FT1", "F/1", day);
    sale("DD1", "B/1", day);
    sale("DD1", "FSV000001", day); // still provisional
    sale("DD2", "B/2", day);
    sale("DD3", "B/3", day);
    sale("OR1", "O/1", day);
    sale("FT1", "F/2", day, "ART2");
    EXPECT_EQ(numbers(LineTable::Sales, L("C1"), QDate(2024, 1, 1), QDate(2024, 12, 31)),
              (QSet<QString>{L("F/1"), L("B/1")}));
}

// The four sales sit on the limits and on the days next to them: 2024 is a leap year, so 29
// February is the day just before 1 March.
TEST_F(ArticleDocumentLinesTest, BothEndsOfTheIntervalAreIncludedNewestFirst) {
    type("FT1", "FAT", "S", "FA");
    sale("FT1", "BEFORE", QDate(2024, 2, 29));
    sale("FT1", "FIRST", QDate(2024, 3, 1));
    sale("FT1", "LAST", QDate(2024, 3, 31));
    sale("FT1", "AFTER", QDate(2024, 4, 1));
    const db::SqlFragment q = ArticleDocumentLinesQuery(LineTable::Sales, L("C1"), L("ART1"),
                                                        QDate(2024, 3, 1), QDate(2024, 3, 31));
    const auto rows = dm->ReadRows(q.sql, q.params);
    // Fatal, because the lines below index rows 0 and 1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0).text(L("N_DOCUMENTO")).trimmed(), L("LAST"));
    EXPECT_EQ(rows.at(1).text(L("N_DOCUMENTO")).trimmed(), L("FIRST"));
    EXPECT_TRUE(rows.at(0).text(L("CODARTFOR")).trimmed().isEmpty());
}

TEST_F(ArticleDocumentLinesTest, LoadingLinesOfASupplierCarryItsArticleCodeAndSkipProvisionalOnes) {
    // The two rows differ only in their number. FSV9 is shorter than the FSV000001 of the sales
    // test, so the exclusion cannot rest on the number's length.
    for (const char* number : {"C/1", "FSV9"})
        tdb->exec(
            L("insert into FDETT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, CODARTFOR, CODART, "
              "QTA) values ('CAR', 'F1', '2024-01-02', ?, 1, 'XF-1', 'ART1', 3)"),
            {L(number)});
    const db::SqlFragment q = ArticleDocumentLinesQuery(LineTable::Loading, L("F1"), L("ART1"),
                                                        QDate(1900, 1, 1), QDate(2070, 12, 31));
    const auto rows = dm->ReadRows(q.sql, q.params);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).text(L("CODARTFOR")).trimmed(), L("XF-1"));
}

TEST_F(ArticleDocumentLinesTest, PartyMissingFromItsRegistryHasNoNameAndNoCode) {
    struct Case {
        const char* code;
        const char* kind;
        const char* name;
        bool supplier;
    };
    // Each code is looked up under both kinds: F1 as a customer finds nothing although F1 exists
    // as a supplier.
    for (const Case& k : {Case{"C1", "C", "ROSSI SRL", false}, Case{"F1", "F", "BIANCHI SPA", true},
                          Case{"F1", "C", "", false}, Case{"C1", "F", "", true}}) {
        const LinesParty p = ResolveLinesParty(*dm, L(k.code), L(k.kind));
        EXPECT_EQ(p.name, L(k.name)) << k.code << k.kind;
        EXPECT_EQ(p.code, p.name.isEmpty() ? QString() : L(k.code)) << k.code << k.kind;
        // The supplier flag follows the kind asked for, even when no party is found: C1 with kind
        // F still gives true.
        EXPECT_EQ(p.supplier, k.supplier);
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
