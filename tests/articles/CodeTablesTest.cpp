/*
 * Checks the code tables in their two forms: the simple ones, which share ftbki and are told apart
 * by numtab, and the generic ones, with a header in fttbki and items in fdtbki joined by table
 * number. Lookups return whether the code was found and fill a description passed by reference,
 * and their messages are read back through Messages. The other tests cover the checks made before
 * saving, the numbering of new generic tables, and the starter rows in both a new and an upgraded
 * database.
 */
#include "articles/CodeTables.h"

#include "app/data/Lookups.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using namespace codetables;

// The script that brings the starter rows to a database made before them.
const QString kStarterMigration = QStringLiteral("0015_starter_general_tables.sql");

class CodeTablesTest : public test::DataModuleTest {
protected:
    void row(int table, const QString& code, const QString& description) {
        tdb->exec(QStringLiteral("insert into ftbki (numtab, codtab, descritab) values (?, ?, ?)"),
                  {table, code, description});
    }
};

using Lookup = bool (*)(DataModule&, const QString&, QString&);

// Pairs a lookup with the numtab it must read and the text its error message must begin with. The
// name serves only to identify the failing entry in the trace.
struct NamedLookup {
    const char* name;
    Lookup lookup;
    int table;
    const char* errorPrefix;
};

// A new lookup of the same signature needs only an entry here to be run through both the reading
// test and the missing-table test.
const NamedLookup kLookups[] = {
    {"GetDescrDifetto", GetDescrDifetto, 57, "Tabella difetti :"},
    {"GetDescrMezzo", GetDescrMezzo, 13, "Tabella PER Mezzo:"},
    {"GetDescrUnitaMisura", GetDescrUnitaMisura, 10, "Tabella UNITA DI MISURA :"},
    {"GetDescrBanca", GetDescrBanca, 2, "Tabella BANCHE:"},
    {"GetDescrFaseLavorazione", GetDescrFaseLavorazione, 50, "Tabella FASI LAVORAZIONE :"},
};

// Codes with a double quote and with an apostrophe would break a statement that pasted them in as
// text, whichever of the two it used as delimiter.
TEST_F(CodeTablesTest, EachLookupReadsItsOwnTableAndFindsCodesHoldingQuotes) {
    for (const NamedLookup& l : kLookups) {
        row(l.table, QStringLiteral("Q\"1"), QStringLiteral("CON VIRGOLETTE"));
        row(l.table, QStringLiteral("X'2"), QStringLiteral("CON APOSTROFO"));
    }
    // Table 3 belongs to none of the lookups above, so finding ALT would mean that numtab had been
    // ignored.
    row(3, QStringLiteral("ALT"), QStringLiteral("ALTRA TABELLA"));
    for (const NamedLookup& l : kLookups) {
        SCOPED_TRACE(l.name);
        QString d = QStringLiteral("x");
        EXPECT_TRUE(l.lookup(*dm, QStringLiteral("Q\"1"), d));
        EXPECT_EQ(d, QStringLiteral("CON VIRGOLETTE"));
        EXPECT_TRUE(l.lookup(*dm, QStringLiteral("X'2"), d));
        EXPECT_EQ(d, QStringLiteral("CON APOSTROFO"));
        // A code of another table, an unknown one, one longer than the column: missing.
        for (const char* missing : {"ALT", "NONE", "TROPPOLUNGO"}) {
            // The text is set again before each call, so an empty result proves that the lookup
            // cleared it and did not merely leave it alone.
            d = QStringLiteral("x");
            EXPECT_FALSE(l.lookup(*dm, QString::fromLatin1(missing), d)) << missing;
            EXPECT_EQ(d, QString());
        }
    }
    // A missing code is an ordinary answer, given by the return value alone and without a message.
    EXPECT_TRUE(Messages::shownTexts().isEmpty()) << Messages::lastText().toStdString();
}

TEST_F(CodeTablesTest, AnUnreadableTableGivesTheMarkerAndItsPrefix) {
    // Without the table the query itself fails. That must be told apart from a missing code, which
    // leaves the description empty and says nothing.
    tdb->exec(QStringLiteral("drop table ftbki"));
    for (const NamedLookup& l : kLookups) {
        SCOPED_TRACE(l.name);
        Messages::clear();
        QString d;
        EXPECT_FALSE(l.lookup(*dm, QStringLiteral("PZ"), d));
        EXPECT_EQ(d, QStringLiteral("-!ERR!-"));
        EXPECT_TRUE(Messages::lastText().startsWith(QString::fromLatin1(l.errorPrefix) +
                                                    QStringLiteral(" Archivio Non Disponibile:")))
            << Messages::lastText().toStdString();
    }
    // Cleared so that the message checked below can only come from the currency lookup.
    Messages::clear();
    // A start value other than zero shows that the failed call resets it.
    Decimal value(7);
    EXPECT_FALSE(GetValoreValuta(*dm, QStringLiteral("LT"), value));
    EXPECT_EQ(value, Decimal(0));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Tabella Valute: Archivio Non Disponibile:")));
}

TEST_F(CodeTablesTest, CurrencyValueIsTheDescriptionReadAsAnExactNumber) {
    row(8, QStringLiteral("LT"), QStringLiteral("1936.27"));
    row(8, QStringLiteral("EU"), QStringLiteral(" 1 "));
    // Written with Italian separators, this is not accepted as a number. The point is the decimal
    // sign, as in the LT row, and blanks around the number are ignored, as in the EU row.
    row(8, QStringLiteral("XX"), QStringLiteral("1.936,27"));
    struct Case {
        const char* code;
        bool found;
        const char* value;
        bool message;
    } cases[] = {
        {"LT", true, "1936.27", false},
        {"EU", true, "1", false},
        {"US", false, "0", false}, // missing: no message
        {"XX", false, "0", true},  // not a number: said, and no exception reaches the caller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Messages::clear();
        // Starts at 9, which no case expects, so a value left untouched is noticed.
        Decimal value(9);
        EXPECT_EQ(GetValoreValuta(*dm, QString::fromLatin1(c.code), value), c.found);
        EXPECT_EQ(value, Decimal::fromString(QString::fromLatin1(c.value)));
        EXPECT_EQ(!Messages::shownTexts().isEmpty(), c.message);
    }
    // Messages are cleared at the start of each round only, so the one from the last case is still
    // there. XX has to stay the last case for this check to hold.
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Tabella Valute: valore non numerico per XX: 1.936,27"));
}

TEST_F(CodeTablesTest, RowChecksAndExistenceOfTrimmedCodes) {
    struct Case {
        const char* code;
        const char* description;
        const char* message;
    } cases[] = {
        {"", "PEZZI", "Codice richiesto !"},
        {"  ", "", "Codice richiesto !"}, // the first failing check speaks
        {"PZ", " ", "Descrizione richiesta !"},
        {"PZ", "PEZZI", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckCodeRow(QString::fromLatin1(c.code), QString::fromLatin1(c.description)),
                  QString::fromLatin1(c.message))
            << c.code << "|" << c.description;

    // PZ is a starter row of the units table, so nothing is inserted here. The same code under
    // another table number must not be found.
    EXPECT_TRUE(CodeExists(*dm, CodeTable::Units, QStringLiteral(" PZ")));
    EXPECT_FALSE(CodeExists(*dm, CodeTable::TransportMeans, QStringLiteral("PZ")));
    EXPECT_EQ(CodeExistsText(QStringLiteral(" PZ ")), QStringLiteral("Codice PZ esistente!"));
}

// A header row names the value columns its items use by giving them a caption. A column is visible
// when its caption still has text after trimming, so null, empty and blank captions all hide it.
TEST_F(CodeTablesTest, ValueColumnsFollowTheHeaderCaptions) {
    tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (1, 'NESSUNA')"));
    tdb->exec(QStringLiteral(
        "insert into fttbki (tk_codtab, tk_codalf, tk_date3) values (2, 'DATA3', 'Scadenza')"));
    tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf, tk_integer1, tk_float2, tk_char12, "
                             "tk_char50) values (3, 'MISTA', '  Giorni ', '   ', 'Codice IVA', '')"));
    struct Case {
        const char* table;
        QStringList shown; // column=caption of the visible value columns, in order
    } cases[] = {
        {"NESSUNA", {}},
        {"DATA3", {"DK_DATE3=Scadenza"}},
        {"MISTA", {"DK_INTEGER1=Giorni", "DK_CHAR12=Codice IVA"}}, // blanks only: not used
    };
    for (const Case& c : cases) {
        const auto header = tdb->query(QStringLiteral("select * from fttbki where tk_codalf = ?"),
                                       {QString::fromLatin1(c.table)});
        ASSERT_EQ(header.size(), 1u);
        const auto cols = GenericValueColumns(header.front());
        // All twelve columns are returned whatever the header holds, in a fixed order and with
        // their item names, DK_ where the header has TK_. Hidden ones are only marked as such.
        ASSERT_EQ(cols.size(), 12u);
        EXPECT_EQ(cols.front().column, QStringLiteral("DK_INTEGER1"));
        EXPECT_EQ(cols.back().column, QStringLiteral("DK_CHAR50"));
        QStringList shown;
        for (const GenericValueColumn& v : cols)
            if (v.visible) shown << v.column + QLatin1Char('=') + v.caption;
        EXPECT_EQ(shown, c.shown) << c.table;
    }
}

TEST_F(CodeTablesTest, NewHeaderNumberPassesEveryNumberInUse) {
    // The highest number is read from the database rather than written here, so starter tables can
    // be added without changing the test.
    const qint64 top =
        tdb->query(QStringLiteral("select max(tk_codtab) as n from fttbki")).front().integer("N");
    EXPECT_EQ(NextGenericTableNumber(*dm), top + 1);
    // Items left behind by a deleted header keep their number taken.
    tdb->exec(QStringLiteral("insert into fdtbki (dk_codtab, dk_codalf) values (?, 'ORFANO')"), {top + 50});
    EXPECT_EQ(NextGenericTableNumber(*dm), top + 51);
    tdb->exec(QStringLiteral("delete from fdtbki"));
    tdb->exec(QStringLiteral("delete from fttbki"));
    // With both tables empty there is no maximum to add to, and numbering begins at 1.
    EXPECT_EQ(NextGenericTableNumber(*dm), 1);
}

TEST_F(CodeTablesTest, GenericItemChecks) {
    // A null number together with a blank text is refused, but the number 0 counts as a code. One
    // of the two is enough.
    EXPECT_EQ(CheckGenericItem(QVariant(), QStringLiteral("  ")),
              QStringLiteral(" Valorizzare codice numerico o Codice Alfanumerico"));
    EXPECT_EQ(CheckGenericItem(QVariant(0), QStringLiteral(" ")), QString()); // a new item passes
    EXPECT_EQ(CheckGenericItem(QVariant(), QStringLiteral("A")), QString());

    tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (1, 'UNO')"));
    tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (2, 'DUE')"));
    tdb->exec(QStringLiteral("insert into fdtbki (dk_codtab, dk_codnum, dk_codalf) values (1, 5, 'A\"B')"));
    // This item has no number at all, which the database keeps apart from 0.
    tdb->exec(QStringLiteral("insert into fdtbki (dk_codtab, dk_codnum, dk_codalf) values (1, null, 'N')"));
    EXPECT_TRUE(GenericItemExists(*dm, 1, 5, QStringLiteral("A\"B")));
    EXPECT_FALSE(GenericItemExists(*dm, 1, 6, QStringLiteral("A\"B")));
    EXPECT_FALSE(GenericItemExists(*dm, 2, 5, QStringLiteral("A\"B")));
    // An equals comparison with null is never true in SQL, so an item without a number is found
    // only if null is handled separately. Asking for 0 must not find it.
    EXPECT_TRUE(GenericItemExists(*dm, 1, QVariant(), QStringLiteral("N")));
    EXPECT_FALSE(GenericItemExists(*dm, 1, 0, QStringLiteral("N")));

    // The last argument is the number of the header being edited, which is left out of the search.
    // UNO is taken when asked for table 2, but table 1 may keep its own name. Blanks around the
    // name do not count.
    EXPECT_TRUE(GenericTableNameExists(*dm, QStringLiteral(" UNO "), 2));
    EXPECT_FALSE(GenericTableNameExists(*dm, QStringLiteral("UNO"), 1)); // its own name
    EXPECT_TRUE(GenericTableHasItems(*dm, 1));
    EXPECT_FALSE(GenericTableHasItems(*dm, 2));
}

// Nothing is inserted here; the rows read are those a new database already contains.
TEST_F(CodeTablesTest, NewDatabaseStartsWithTheStarterRows) {
    struct General {
        Lookup lookup;
        const char* code;
        const char* description;
    } general[] = {
        {GetDescrUnitaMisura, "N.", "NUMERO"}, // the unit of a new article
        {GetDescrUnitaMisura, "PZ", "PEZZI"},
        {GetDescrUnitaMisura, "KG", "CHILOGRAMMI"},
        {GetDescrMezzo, "V", "VETTORE"},
    };
    for (const General& g : general) {
        QString d;
        EXPECT_TRUE(g.lookup(*dm, QString::fromLatin1(g.code), d)) << g.code;
        EXPECT_EQ(d, QString::fromLatin1(g.description));
    }
    struct Generic {
        const char* table;
        const char* code;
        const char* description;
    } generic[] = {
        {"TPPORTO", "F", "FRANCO"},
        {"TPPORTO", "A", "ASSEGNATO"},
        {"TPPAGAMENTO", "BONIFICO", "BONIFICO"},
        {"TPZONA", "NORD", "NORD"},
        {"TPARTICOLI", "C", "COMMERCIALE"}, // the type of a new article
    };
    // Generic tables are addressed by the name in their header, not by number, so the number a
    // database gave them does not matter.
    for (const Generic& g : generic) {
        QString d;
        EXPECT_TRUE(
            GetGenericTableDescription(*dm, QString::fromLatin1(g.table), QString::fromLatin1(g.code), d))
            << g.table << " " << g.code;
        EXPECT_EQ(d, QString::fromLatin1(g.description));
    }
    // The payment kinds carry the e-invoice payment mode, under the caption of their header.
    const auto mode =
        tdb->query(QStringLiteral("select d.dk_char50, t.tk_char50 from fdtbki d join fttbki t on "
                                  "t.tk_codtab = d.dk_codtab where t.tk_codalf = 'TPPAGAMENTO' "
                                  "and d.dk_codalf = 'RIBA'"));
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(mode[0].text("DK_CHAR50"), QStringLiteral("MP12"));
    EXPECT_FALSE(mode[0].text("TK_CHAR50").isEmpty());
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
}

// A database made before the starter rows: empty tables get them, tables the firm keeps stay
// as they are, and a new table never takes a number in use.
TEST(CodeTablesUpgrade, OlderDatabaseGetsTheStarterRowsOfItsEmptyTablesOnly) {
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("delete from ftbki"));
    // The test database is created with the starter rows, so they are taken out first to imitate
    // an older one. Items go before headers, because the subquery finds their table numbers
    // through the headers.
    tdb.exec(
        QStringLiteral("delete from fdtbki where dk_codtab in (select tk_codtab from fttbki where tk_codalf "
                       "in ('TPPORTO', 'TPPAGAMENTO', 'TPZONA', 'TPARTICOLI'))"));
    tdb.exec(QStringLiteral(
        "delete from fttbki where tk_codalf in ('TPPORTO', 'TPPAGAMENTO', 'TPZONA', 'TPARTICOLI')"));
    // Table 13 now holds a row of the firm's own, so the migration must add nothing to it, while
    // table 10 stays empty and must be filled.
    tdb.exec(QStringLiteral("insert into ftbki (numtab, codtab, descritab) values (13, 'X', 'CORRIERE')"));
    // TPZONA exists already under a high number with an item of its own, so it must keep both and
    // not receive the starter zones.
    tdb.exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (20000, 'TPZONA')"));
    tdb.exec(QStringLiteral("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (20000, 'LOM', "
                            "'LOMBARDIA')"));
    tdb.applyMigration(kStarterMigration);

    // Reads the first column of each row as text, which also lets a numeric table number be
    // compared with a string list.
    auto codes = [&](const QString& sql) {
        QStringList out;
        for (const db::Row& r : tdb.query(sql))
            out << r.text(r.columnName(0));
        return out;
    };
    EXPECT_EQ(codes(QStringLiteral("select codtab from ftbki where numtab = 13 order by codtab")),
              QStringList{QStringLiteral("X")});
    EXPECT_TRUE(
        codes(QStringLiteral("select codtab from ftbki where numtab = 10")).contains(QStringLiteral("N.")));
    EXPECT_EQ(
        codes(QStringLiteral("select d.dk_codalf from fdtbki d join fttbki t on t.tk_codtab = d.dk_codtab "
                             "where t.tk_codalf = 'TPZONA'")),
        QStringList{QStringLiteral("LOM")});
    EXPECT_EQ(
        codes(QStringLiteral("select d.dk_codalf from fdtbki d join fttbki t on t.tk_codtab = d.dk_codtab "
                             "where t.tk_codalf = 'TPPORTO' order by 1")),
        (QStringList{QStringLiteral("A"), QStringLiteral("F")}));
    // The highest number in use was 20000, taken by the firm's TPZONA, so the header created for
    // TPPORTO gets 20001.
    EXPECT_EQ(codes(QStringLiteral("select tk_codtab from fttbki where tk_codalf = 'TPPORTO'")),
              QStringList{QStringLiteral("20001")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
