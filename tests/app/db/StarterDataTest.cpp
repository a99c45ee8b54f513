#include "support/TestDatabase.h"

#include "app/data/Lookups.h"
#include "app/shell/FirmDataEdit.h"
#include "app/util/Messages.h"

namespace quarvo::test {
namespace {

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

} // namespace
} // namespace quarvo::test
