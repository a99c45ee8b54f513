// Key lists and the selection template of the grid-edit forms; bank and branch checks and
// the branch lookups.

#include "app/framework/GridEditKeys.h"
#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "partners/Banks.h"
#include "support/TestDatabase.h"

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

TEST(GridEditKeys, ParsesKeyLists) {
    // The final semicolon is optional, spaces around a name are trimmed and empty pieces are
    // dropped, so ";;numtab;;" gives one name and an empty text gives none. The names keep their
    // case.
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"numtab;codtab;", {"numtab", "codtab"}},
        {"numtab;codtab", {"numtab", "codtab"}},
        {"  numtab ; codtab  ", {"numtab", "codtab"}},
        {";;numtab;;", {"numtab"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseKeyFields(QString::fromLatin1(c.text)), c.names) << c.text;
    // Builds K0 to K24, five names more than the parser keeps. The list is cut at 20 without an
    // error, so K19 is the last and K20 to K24 are dropped.
    QString many;
    for (int i = 0; i < 25; ++i)
        many += QStringLiteral("K%1;").arg(i);
    const QStringList names = ParseKeyFields(many);
    // The size is asserted first because last() on an empty list is not allowed.
    ASSERT_EQ(names.size(), 20);
    EXPECT_EQ(names.last(), "K19");
}

TEST(GridEditKeys, PicksTheMarkerAndRepeatsItsParameters) {
    // "$KEY$" wins when "$KEYS" is present too, and "$KEYS" is not mistaken for the shorter "$KEY"
    // that it begins with. Case is ignored in the template, but the marker comes back in capitals;
    // with no marker the result is empty.
    const struct {
        const char* tmpl;
        const char* marker;
    } cases[] = {
        {"select * from t where 1 = 1 $KEY$ and x in (select 1 from u where 1=1 $KEYS)", "$KEY$"},
        {"select * from t where 1 = 1 $KEYS", "$KEYS"},
        {"select * from t where 1 = 1 $keys", "$KEYS"},
        {"select * from t where 1 = 1 $KEY", "$KEY"},
        {"select * from t", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectTemplateMarker(QString::fromLatin1(c.tmpl)), QLatin1String(c.marker)) << c.tmpl;

    // One placeholder with one value, so the number of parameters after the replacement tells how
    // many times the condition was inserted.
    db::SqlFragment cond;
    cond.add(QStringLiteral(" and A = ? "), {QVariant(QStringLiteral("x"))});
    // Both spellings of the marker are replaced in one call. Placeholders are matched to values by
    // position, so the value must be repeated for each copy: two markers, two parameters.
    const auto twice = ReplaceKeyMarker(
        QStringLiteral("select 1 from t where 1=1 $key$ union select 1 from t where 1=1 $KEY$"), cond);
    ASSERT_TRUE(twice.has_value());
    // The double spaces are expected: the condition brings its own blank at each end, next to
    // those of the template.
    EXPECT_EQ(twice->sql,
              "select 1 from t where 1=1  and A = ?  union select 1 from t where 1=1  and A = ? ");
    EXPECT_EQ(twice->params.size(), 2u);
    // Only "$KEY$" goes when both are there: "$KEYS" is left as text.
    EXPECT_TRUE(
        ReplaceKeyMarker(QStringLiteral("x $KEY$ y $KEYS"), cond)->sql.endsWith(QLatin1String(" y $KEYS")));
    // A template without a marker gives no value at all, so the caller can tell that the key
    // condition was not applied.
    EXPECT_FALSE(ReplaceKeyMarker(QStringLiteral("select * from t"), cond).has_value());
}

// A database is used because the condition is judged by the rows it selects, not by its text.
class KeyMatchTest : public test::DbTest {};

TEST_F(KeyMatchTest, EveryKeyColumnMustMatchAndBadNamesAreRefused) {
    tdb->exec("create table TK (A integer, B date, NOTE varchar(20))");
    const char* ins = "insert into TK values (?, ?, ?)";
    // This is the row to find. The next two share only one key column with it, A = 1 or the date,
    // so a condition that left out either column would find two rows.
    tdb->exec(ins, {1, QDate(2024, 1, 31), "chiave"});
    tdb->exec(ins, {1, QDate(2024, 2, 1), "stessa A"});
    tdb->exec(ins, {2, QDate(2024, 1, 31), "stessa B"});
    // A null key needs its own test in SQL, since "B = null" is never true. The row after it has
    // the same A with a date, and must not be picked up.
    tdb->exec(ins, {3, QVariant(), "B nulla"});
    tdb->exec(ins, {3, QDate(2024, 1, 31), "B piena"});
    for (const char* note : {"chiave", "B nulla"}) {
        const auto row = tdb->query("select * from TK where NOTE = ?", {note});
        const KeyMatch m = MatchByKey({"A", "B"}, row.at(0));
        ASSERT_TRUE(m.error.isEmpty()) << m.error.toStdString();
        // The condition begins with its own "and", which is why the query ends in "where 1 = 1".
        const auto found =
            tdb->query("select NOTE from TK where 1 = 1 " + m.condition.sql, m.condition.params);
        ASSERT_EQ(found.size(), 1u) << note;
        EXPECT_EQ(found[0].text("NOTE"), note);
    }
    const auto row = tdb->query("select * from TK where NOTE = 'chiave'").at(0);
    // Column names become part of the SQL text and cannot be bound as parameters, so anything but
    // a plain identifier is refused. Here A is valid each time and the second name alone causes
    // the error, down to a leading digit or "$".
    for (const char* bad : {"1=1 or A", "A;B", "x'", "A B", "9A", "$A"})
        EXPECT_TRUE(MatchByKey({"A", QString::fromLatin1(bad)}, row)
                        .error.startsWith("Nome di colonna chiave non valido"))
            << bad;
    // A well-formed name that the row does not have gets a different message, which names the
    // column.
    EXPECT_EQ(MatchByKey({"A", "MANCA"}, row).error, "Colonna chiave mancante: MANCA");
}

TEST(BankChecks, BankFields) {
    // The code and description are required, and blanks count as empty. The last field may be
    // empty, but if given it must have five characters after trimming: " abcde " passes, while
    // four or six letters fail.
    const struct {
        const char* cod;
        const char* des;
        const char* base;
        const char* msg;
    } cases[] = {
        {" ", "X", "", "Codice banca richiesto"},
        {"b1", " ", "", "Descrizione banca richiesta !"},
        {"b1", "banca", "ABCD", "Lunghezza codice SIA errata (=5 caratteri) !"},
        {"b1", "banca", "abcdef", "Lunghezza codice SIA errata (=5 caratteri) !"},
        {"b1", "banca", "", ""},
        {"b1", "banca", " abcde ", ""},
    };
    for (const auto& c : cases) {
        // The check changes its arguments, so each row works on fresh copies.
        QString cod = c.cod, des = c.des, base = c.base;
        EXPECT_EQ(CheckBankFields(cod, des, base), QLatin1String(c.msg)) << c.cod << c.des << c.base;
    }
    QString cod = "b1", des = "banca", base = "sia12";
    // The message is not looked at here; what matters is that the three fields come back in
    // capitals.
    CheckBankFields(cod, des, base);
    EXPECT_EQ(cod + des + base, "B1BANCASIA12");
}

TEST(BankChecks, BranchFieldsKeepTheLastFailingMessage) {
    const QString trio =
        QStringLiteral("I riferimenti nostra banca errati: Ns.IBAN, Ns.CIN e Ns.C/C tutti richiesti !");
    // The checks go on after a failure and a later message replaces an earlier one: with both the
    // branch code and AbiCab empty the result is "AbiCab richiesto!", and the branch code is
    // reported only when AbiCab is good. The three account fields may all be empty, but one alone,
    // such as the "X", calls for the others.
    const struct {
        BranchFields b;
        QString msg;
    } cases[] = {
        {{"B1", "A1", "0123456789", "SEDE", "", "", "", ""}, ""},
        {{"B1", "A1", "012345678", "", "", "", "", ""}, "AbiCab errato: lunghezza campo = 10 !"},
        {{"B1", "A1", "01234567X9", "SEDE", "", "", "", ""}, "AbiCab errato: ammessi solo valori numerici!"},
        {{"B1", "", "", "SEDE", "", "", "", ""}, "AbiCab richiesto!"},
        {{"B1", "", "0123456789", "SEDE", "", "", "", ""}, "Codice agenzia richiesto!"},
        {{"B1", "A1", "0123456789", "SEDE", "", "", "X", ""}, trio},
        {{"B1", "A1", "0123456789", "SEDE", "", "IT60", "x", "000000123456"}, ""},
        {{"B1", "A1", "0123456789", "SEDE", "", "IT6", "X", "000000123456"},
         "IBAN errato: lunghezza campo = 4 !"},
        {{"B1", "A1", "0123456789", "SEDE", "", "IT60", "X", "00000012345A"},
         "C/C errato: ammessi solo valori numerici!"},
        {{"B1", "A1", "0123456789", "SEDE", "", "IT60", "X", "123"}, "C/C errato: lunghezza campo = 12 !"},
    };
    for (const auto& c : cases) {
        // The table is constant and the check writes into the fields, hence the copy.
        BranchFields b = c.b;
        EXPECT_EQ(CheckBranchFields(b), c.msg) << c.b.abicab.toStdString() << "|" << c.b.cin.toStdString();
    }
    // Lower-case input comes back in capitals in the caller's own structure.
    BranchFields b{"B1", "a1", "0123456789", "sede", "", "it60", "x", "000000123456"};
    CheckBranchFields(b);
    EXPECT_EQ(b.agenzia + b.descri + b.iban + b.cin, "A1SEDEIT60X");
    // The branch list's own checks leave the account data alone.
    EXPECT_EQ(CheckBranchListFields({"B1", "A1", "0123456789", "SEDE", "", "", "X", ""}), "");
    // Here too the last failure is the one returned: the missing branch code gives way to the
    // nine-digit AbiCab.
    EXPECT_EQ(CheckBranchListFields({"B1", "", "012345678", "", "", "", "", ""}),
              "AbiCab errato: lunghezza campo = 10 !");
}

class BankLookupTest : public test::DataModuleTest {};

TEST_F(BankLookupTest, FindsBranchesByCodeAndAbiCabWithQuotesInTheCodes) {
    // The doubled quote is SQL's way to write one, so the stored bank code is B'1. The branch code
    // below holds a double quote, A"1.
    tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'B''1', 'BANCA UNO')");
    tdb->exec("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_SWIFT) values "
              "('B''1', 'A\"1', '0123456789', 'SEDE', 'BICXITMM')");
    QString d, a, bic, ag;
    // The results come back through the last three arguments: description, AbiCab and BIC.
    EXPECT_TRUE(GetAgenzia("B'1", "A\"1", d, a, bic));
    EXPECT_EQ(d + "|" + a + "|" + bic, "SEDE|0123456789|BICXITMM");
    // The same branch found the other way round: AbiCab goes in and the branch code comes out.
    EXPECT_TRUE(GetAgenziaDaAbiCab("B'1", "0123456789", d, ag, bic));
    EXPECT_EQ(ag, "A\"1");
    // The variables still hold the values of the branch found above, so finding them empty shows
    // that a failed lookup clears them.
    EXPECT_FALSE(GetAgenzia("B'1", "ZZ", d, a, bic));
    EXPECT_TRUE(d.isEmpty() && a.isEmpty() && bic.isEmpty());
    // Blanks around the code are ignored, and the next call finds the bank by a lower-case code.
    EXPECT_TRUE(BankExists(" B'1 "));
    EXPECT_TRUE(BankHasBranches("b'1"));
    EXPECT_TRUE(BranchExists("B'1", "A\"1"));
    EXPECT_FALSE(BankHasBranches("B2"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
