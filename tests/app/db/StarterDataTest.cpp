#include "support/TestDatabase.h"

#include "app/data/Lookups.h"
#include "app/shell/FirmDataEdit.h"
#include "app/util/Messages.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// A database made from schema/ with nothing typed in: the code tables of the firm-data form
// are already there.
class StarterDataTest : public DataModuleTest {};

TEST_F(StarterDataTest, FirmFormCodesAreFoundThroughTheFormsLookup) {
    struct Case {
        QString table;
        const char* code;
        const char* description; // nullptr: not in the table
    };
    const std::vector<Case> cases = {
        {FirmCountryTable, "IT", "ITALIA"},
        {FirmCountryTable, "DE", "GERMANIA"},
        {FirmProvinceTable, "MI", "MILANO"},
        {FirmProvinceTable, "RM", "ROMA"},
        {FirmProvinceTable, "SU", "SUD SARDEGNA"},
        {FirmProvinceTable, "AO", "AOSTA"},  // no ISO subdivision, still a sigla
        {FirmProvinceTable, "25", nullptr},  // ISO's code of a region, not a province
        {FirmCurrencyTable, "EU", "EURO"},   // the firm's default currency
        {FirmCurrencyTable, "EUR", nullptr}, // one euro only, under the program's code
        {FirmCurrencyTable, "USD", "DOLLARO USA"},
        {FirmRegimeTable, "RF01", "REGIME ORDINARIO"},
        {FirmRegimeTable, "RF19", "REGIME FORFETTARIO"},
        {FirmRegimeTable, "RF03", nullptr}, // abolished, not in the e-invoice schema
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString() + " " + c.code);
        QString description;
        const bool found = GetGenericTableDescription(*dm, c.table, QString::fromLatin1(c.code), description);
        EXPECT_EQ(found, c.description != nullptr);
        EXPECT_EQ(description, c.description ? QString::fromUtf8(c.description) : QString());
    }
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(StarterDataTest, NewFirmWithItsDefaultsPassesTheChecks) {
    TFDITTRecord firm = NewFirmDefaults();
    firm.RagioneSociale = QStringLiteral("ROSSI SRL");
    firm.Indirizzo = QStringLiteral("VIA ROMA 1");
    firm.Cap = QStringLiteral("20121");
    firm.Localita = QStringLiteral("MILANO");
    firm.Provincia = QStringLiteral("MI");
    firm.CFiscale = QStringLiteral("RSSMRA80A01H501U");
    firm.PIva = QStringLiteral("12345678903");
    firm.REGIMEFISCALE = QStringLiteral("RF19");
    firm.CCIAANO = QStringLiteral("123456");
    firm.CCIAAPR = QStringLiteral("SU");
    firm.REANO = QStringLiteral("654321");
    firm.REAPR = QStringLiteral("RM");
    firm.CODICEDESTI = QStringLiteral("ABC1234");
    QString decimalsU = QStringLiteral("5");
    QString decimalsT = QStringLiteral("2");

    const FirmCheckResult result = CheckFirmData(*dm, firm, decimalsU, decimalsT);
    EXPECT_TRUE(result.ok) << result.message.toStdString() << " " << result.field.toStdString();
}

// A database made before the starter rows shipped (empty tables but one row the firm
// typed itself) gets what it lacks on upgrade, and keeps what it has.
TEST(StarterDataUpgrade, OlderDatabaseGetsTheMissingRowsAndKeepsItsOwn) {
    TestDatabase tdb;
    tdb.exec(QStringLiteral("delete from fdtbki"));
    tdb.exec(QStringLiteral("delete from fttbki"));
    tdb.exec(QStringLiteral(
        "insert into fttbki (tk_codtab, tk_codalf, tk_descrizione) values (7, 'ISOPRV', 'Province')"));
    tdb.exec(QStringLiteral("insert into fdtbki (dk_codtab, dk_codnum, dk_codalf, dk_descrizione) "
                            "values (7, 0, 'MI', 'Milano (sede)')"));
    tdb.applyMigration(QStringLiteral("0001_starter_code_tables.sql"));
    auto description = [&](const char* table, const char* code) {
        const auto rows =
            tdb.query(QStringLiteral("select d.dk_descrizione from fdtbki d join fttbki t on "
                                     "t.tk_codtab = d.dk_codtab where t.tk_codalf = ? and d.dk_codalf = ?"),
                      {QString::fromLatin1(table), QString::fromLatin1(code)});
        return rows.size() == 1 ? rows.front().text(QStringLiteral("DK_DESCRIZIONE"))
                                : QStringLiteral("<%1 rows>").arg(rows.size());
    };
    EXPECT_EQ(description("ISOPRV", "MI"), QStringLiteral("Milano (sede)"));
    EXPECT_EQ(description("ISOPRV", "RM"), QStringLiteral("ROMA"));
    EXPECT_EQ(description("ISONAZ", "IT"), QStringLiteral("ITALIA"));
    EXPECT_EQ(description("ISOVAL", "EU"), QStringLiteral("EURO"));
    EXPECT_EQ(description("REGIMIFISC", "RF01"), QStringLiteral("REGIME ORDINARIO"));
    EXPECT_EQ(tdb.query(QStringLiteral("select count(*) as n from fttbki where tk_codalf = 'ISOPRV'"))
                  .front()
                  .integer(QStringLiteral("n")),
              1);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
