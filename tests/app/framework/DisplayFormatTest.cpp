// Values read the same on every window: amounts with the currency's decimals, prices with the
// unit-price decimals, quantities and rates without trailing zeros, counts without decimals,
// dates dd/mm/yyyy and the program's empty dates as nothing; a list column given no format reads
// as what its name says it holds.

#include "app/framework/DisplayFormat.h"
#include "app/data/CurrencyService.h"
#include "app/framework/QueryTableModel.h"
#include "support/TestDatabase.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The number is passed as text, so a case such as 0.005 reaches the formatter with the digits
// written here and not as the nearest binary fraction, which could round the other way.
QVariant dec(const char* text) {
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

// CompanyCurrency() hands out one shared set of values by reference, so whatever a test writes
// there would stay for the tests that follow. The fixture keeps a copy and puts it back.
class DisplayFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copy has to be taken before the first assignment below, or TearDown would restore
        // the test's own values.
        saved_ = CompanyCurrency();
        // The euro of a new installation: 5 decimals for unit prices, 2 for totals.
        CompanyCurrency().ValutaDitta = QStringLiteral("EU");
        CompanyCurrency().UnitDecimals = 5;
        // Totals and unit prices follow separate settings: with these, 62.5 reads 62.50 as an
        // Amount, while 0.1 reads 0.10000 as a Price.
        CompanyCurrency().TotalDecimals = 2;
        // Without this flag the two decimal counts above are ignored and the defaults are used, as
        // the end of the first test shows.
        CompanyCurrency().CurrencyInitialised = true;
    }
    // The framework calls this after a failed assertion too, so the shared values come back in
    // either case.
    void TearDown() override { CompanyCurrency() = saved_; }

private:
    CompanyCurrencyValues saved_;
};

TEST_F(DisplayFormatTest, EachKindReadsItsOwnWay) {
    // Each row pairs a value with the text expected for one format. The edge cases are a half
    // rounding up (0.005 gives 0.01), a negative that rounds to zero and loses its sign (-0.004
    // gives 0.00), the dates 1900-01-01 and 1899-12-30 and a null value giving an empty text, and
    // an unknown yes/no code shown as it is.
    struct Case {
        QVariant value;
        ColFormat format;
        const char* shown;
    } cases[] = {
        {dec("1250.000000"), ColFormat::Amount, "1,250.00"},
        {dec("62.5"), ColFormat::Amount, "62.50"},
        {dec("-105"), ColFormat::Amount, "-105.00"},
        {dec("0.005"), ColFormat::Amount, "0.01"},
        {dec("-0.004"), ColFormat::Amount, "0.00"},
        {dec("0.100000"), ColFormat::Price, "0.10000"},
        {dec("12.123456"), ColFormat::Price, "12.12346"},
        {dec("1234.5"), ColFormat::Price, "1,234.50000"},
        {dec("10.0000"), ColFormat::Quantity, "10"},
        {dec("1250.5000"), ColFormat::Quantity, "1,250.5"},
        {dec("-105.0000"), ColFormat::Quantity, "-105"},
        {dec("22.0000"), ColFormat::Rate, "22"},
        {dec("10.5000"), ColFormat::Rate, "10.5"},
        {QVariant(qlonglong(3)), ColFormat::Integer, "3"},
        {dec("1.00"), ColFormat::Integer, "1"},
        {QVariant(QDate(2026, 12, 22)), ColFormat::Date, "22/12/2026"},
        {QVariant(QDate(1900, 1, 1)), ColFormat::Date, ""},
        {QVariant(QDate(1899, 12, 30)), ColFormat::Date, ""},
        {QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0))), ColFormat::DateTime, ""},
        {QVariant(QDate(2026, 12, 22)), ColFormat::Auto, "22/12/2026"},
        {QVariant(QStringLiteral("S")), ColFormat::YesNo, "Si'"},
        {QVariant(QStringLiteral("N")), ColFormat::YesNo, "No"},
        {QVariant(qlonglong(1)), ColFormat::YesNo, "Si'"},
        {QVariant(qlonglong(0)), ColFormat::YesNo, "No"},
        {QVariant(QStringLiteral("?")), ColFormat::YesNo, "?"},
        {QVariant(), ColFormat::Amount, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownValue(c.value, c.format), QString::fromLatin1(c.shown)) << c.shown;

    // Lire: totals without decimals.
    CompanyCurrency().TotalDecimals = 0;
    // With no decimals the point goes as well, and the thousands separators stay: 1234567.4 gives
    // 1,234,567.
    EXPECT_EQ(AmountText(Decimal::fromString(QStringLiteral("1234567.4"))), QStringLiteral("1,234,567"));
    // Before the firm's currency is read: the euro's decimals.
    CompanyCurrency().CurrencyInitialised = false;
    // TotalDecimals is still 0 from the step above, so 7.00 can come only from the default and
    // shows that the stored count is not used while the flag is false.
    EXPECT_EQ(AmountText(Decimal(7)), QStringLiteral("7.00"));
    EXPECT_EQ(PriceText(Decimal(7)), QStringLiteral("7.00000"));
}

TEST_F(DisplayFormatTest, AColumnNameSaysWhatItsDecimalsHold) {
    // The whole name counts, not one word in it: IVA alone is a rate but SPESE_IVA an amount, and
    // IMPORTO is an amount but ULTIMO_IMPORTO a price. Lower case works too, as pz_listino shows.
    // A name that tells nothing, such as CADENZA, gives Auto.
    const std::pair<const char*, ColFormat> names[] = {
        {"IMPORTO", ColFormat::Amount},
        {"TOT_IMPONIBILE", ColFormat::Amount},
        {"CO_FATT_IMPORTO1", ColFormat::Amount},
        {"IMPORTO_ATTIVO", ColFormat::Amount},
        {"SPESE_IVA", ColFormat::Amount},
        {"LIST_NETTO", ColFormat::Price},
        {"ULTIMO_IMPORTO", ColFormat::Price},
        {"pz_listino", ColFormat::Price},
        {"QTA", ColFormat::Quantity},
        {"SA_QTA_GIAC", ColFormat::Quantity},
        {"QTARICH", ColFormat::Quantity},
        {"SCONTO_P1", ColFormat::Rate},
        {"IVA", ColFormat::Rate},
        {"RP_PERC_PROVV", ColFormat::Rate},
        {"CADENZA", ColFormat::Auto},
        {"TX_FLOAT", ColFormat::Auto},
    };
    for (const auto& [name, format] : names)
        EXPECT_EQ(ColumnNameFormat(QString::fromLatin1(name)), format) << name;
    // A whole-number column keeps its digits whatever its name.
    EXPECT_EQ(ShownColumnValue(QVariant(qlonglong(22)), QStringLiteral("IVA")), QStringLiteral("22"));
    // For a decimal value the name decides: the six decimals of 1250.000000 become the two of a
    // total.
    EXPECT_EQ(ShownColumnValue(dec("1250.000000"), QStringLiteral("IMPORTO")), QStringLiteral("1,250.00"));
    EXPECT_EQ(ShownColumnValue(QVariant(QDate(2026, 12, 22)), QStringLiteral("DATACONSEGNA")),
              QStringLiteral("22/12/2026"));
}

// These tests need a real connection, because the type and scale of each column come from the
// result of a query.
class DisplayFormatListTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        saved_ = CompanyCurrency();
        CompanyCurrency().UnitDecimals = 5;
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        // The connection is opened on the test database, so the base SetUp has to run first.
        dbase = tdb->attach();
    }
    void TearDown() override {
        // Teardown goes in the opposite order to SetUp: the connection is closed before the base
        // fixture ends its work on the database.
        dbase.reset();
        CompanyCurrency() = saved_;
        DbTest::TearDown();
    }
    std::unique_ptr<db::Database> dbase;

private:
    CompanyCurrencyValues saved_;
};

// A list's columns read by their meaning though the list gave them no format, and stay numbers
// and dates for sorting, filtering and export.
TEST_F(DisplayFormatListTest, AListReadsItsColumnsByTheirMeaning) {
    // The model is local to the test body, so it is destroyed before TearDown closes the
    // connection it reads from.
    QueryTableModel m;
    // The first seven columns name no format and depend on their name or value type. INVIATA must
    // ask for YesNo, since its value is a plain 1 that would otherwise read as a number.
    m.setColumns({{QStringLiteral("IMPORTO"), QStringLiteral("Importo")},
                  {QStringLiteral("LIST_NETTO"), QStringLiteral("Netto")},
                  {QStringLiteral("QTA"), QStringLiteral("Qta")},
                  {QStringLiteral("SCONTO_P1"), QStringLiteral("Sconto")},
                  {QStringLiteral("CADENZA"), QStringLiteral("Cadenza")},
                  {QStringLiteral("DATACONSEGNA"), QStringLiteral("Consegna")},
                  {QStringLiteral("EMAIL_DATAIN"), QStringLiteral("Data e-mail")},
                  {QStringLiteral("INVIATA"), QStringLiteral("Inviata"), 40, ColFormat::YesNo},
                  {QStringLiteral("TIPOMAG"), QStringLiteral("Tipo"), 80, ColFormat::Text, -1, true, true,
                   [](const QString& code) {
                       return code == QLatin1String("I") ? QStringLiteral("INTERNO") : QString();
                   }}});
    // The casts fix the scale each column arrives with, so the shown decimals can be told apart
    // from the stored ones: IMPORTO comes with six and must show two. CADENZA comes with four and
    // keeps them as 1.5000, because its name gives no meaning.
    m.open(*dbase, "select cast(1250 as numeric(18,6)) as IMPORTO, cast(0.1 as numeric(18,6)) as LIST_NETTO,"
                   " cast(10 as numeric(18,4)) as QTA, cast(5 as numeric(18,4)) as SCONTO_P1,"
                   " cast(1.5 as numeric(18,4)) as CADENZA, date '2026-12-22' as DATACONSEGNA,"
                   " date '1900-01-01' as EMAIL_DATAIN, 1 as INVIATA, 'I' as TIPOMAG from rdb$database");
    // Stops here if the row is missing, since the loop below reads row 0.
    ASSERT_EQ(m.rowCount(), 1);
    QStringList shown;
    for (int c = 0; c < m.columnCount(); ++c)
        shown << m.data(m.index(0, c)).toString();
    EXPECT_EQ(shown, (QStringList{"1,250.00", "0.10000", "10", "5", "1.5000", "22/12/2026", "", "Si'",
                                  "I - INTERNO"}));
    // The model reports the general Decimal format and not Amount; what the name added is in the
    // number of decimals, 2 from TotalDecimals here and 5 from UnitDecimals for LIST_NETTO.
    EXPECT_EQ(m.formatOf(0), ColFormat::Decimal);
    EXPECT_EQ(m.decimalsOf(0), 2);
    EXPECT_EQ(m.decimalsOf(1), 5);
    // Column 5 is DATACONSEGNA, declared without a format and resolved to a date.
    EXPECT_EQ(m.formatOf(5), ColFormat::Date);
    // The alignment may carry a vertical flag as well, so only the right-hand bit is compared.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
