/*
 * Checks how typed text becomes an exact number, first by itself and then as the content of a
 * named field with limits. ParseTypedNumber answers with a value or nothing; ReadTypedNumber adds
 * the field's format and, on refusal, an Italian message that starts with the field's name. Both
 * tests run a table through one loop, so a new rule is one more row. Values are compared as text,
 * which pins the number of decimals as well.
 */
#include "app/util/NumberInput.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

TEST(NumberInput, ATypedNumberIsTakenAsTypedOrRefused) {
    struct Case {
        const char* typed;
        const char* value; // nullptr: refused
    };
    // Comma and point both serve as the decimal mark, but a text may hold only one mark. Outer
    // spaces and a plus sign are dropped, a missing zero before the mark is added, and typed
    // decimals stay: "12,50" gives 12.50, not 12.5.
    const Case cases[] = {
        {"12.50", "12.50"},
        {"12,50", "12.50"},
        {" -0,25 ", "-0.25"},
        {"+7", "7"},
        {"12.", "12"},
        {",5", "0.5"},
        {"0,0000001", "0.0000001"},
        // Which mark groups thousands cannot be told: refused rather than guessed.
        {"1.234,50", nullptr},
        {"1,234.50", nullptr},
        {"1.234.567", nullptr},
        {"1,2,3", nullptr},
        {"NaN", nullptr},
        {"nan", nullptr},
        {"inf", nullptr},
        {"-Infinity", nullptr},
        {"1e5", nullptr},
        {"0x10", nullptr},
        {"12 pz", nullptr},
        {"1 000", nullptr},
        {"€ 5", nullptr},
        {"\u0661\u0662", nullptr}, // digits of another script
        {"-", nullptr},
        {".", nullptr},
        {"", nullptr},
        {"99999999999999999999", nullptr}, // beyond 64 bits
    };
    for (const Case& c : cases) {
        // Read as UTF-8 because some rows hold characters outside ASCII, such as the euro sign.
        const auto got = ParseTypedNumber(QString::fromUtf8(c.typed));
        if (!c.value) {
            EXPECT_FALSE(got.has_value()) << c.typed;
            continue;
        }
        ASSERT_TRUE(got.has_value()) << c.typed;
        EXPECT_EQ(got->toString(), QString::fromLatin1(c.value)) << c.typed;
    }
}

TEST(NumberInput, AFieldRefusesWhatItsColumnCannotHoldAndNamesItself) {
    // Exactly one of value and message is set in each row; the loop takes a row with a message as
    // a refusal.
    struct Case {
        const char* typed;
        NumberFormat format;
        const char* value;   // when taken
        const char* message; // when refused
    };
    // 15 digits in all with 2 after the mark leave 13 before it, so the largest amount is
    // 9999999999999.99 and 10000000000000, with 14 digits, is refused.
    const NumberFormat money = NumberFormat::numeric(15, 2);
    // An empty field counts as 0 here, although the bare parser refuses an empty text. Surplus
    // decimals are refused, never rounded: 12.505 fails, while 12.500000 passes because only zeros
    // are cut. The limits are the same on both sides of zero, so bigint refuses
    // -9223372036854775808. Where negatives are not allowed, the sign is reported before the size,
    // as the long negative number shows; "-0" is still plain 0.
    const Case cases[] = {
        {"", money, "0", nullptr},
        {"12,5", money, "12.5", nullptr},
        {"12.500000", money, "12.50", nullptr}, // zeros past the decimals carry nothing
        {"9999999999999.99", money, "9999999999999.99", nullptr},
        {"-9999999999999.99", money, "-9999999999999.99", nullptr},
        {"0,0000001", money, nullptr, "Prezzo: al massimo 2 decimali"},
        {"12.505", money, nullptr, "Prezzo: al massimo 2 decimali"},
        {"10000000000000", money, nullptr, "Prezzo: numero troppo grande (massimo 9999999999999.99)"},
        {"-10000000000000", money, nullptr, "Prezzo: numero troppo grande (massimo 9999999999999.99)"},
        {"12 pz", money, nullptr, "Prezzo: \"12 pz\" non è un numero"},
        {" NaN ", money, nullptr, "Prezzo: \"NaN\" non è un numero"},
        {"32767", NumberFormat::smallint(), "32767", nullptr},
        {"32768", NumberFormat::smallint(), nullptr, "Prezzo: numero troppo grande (massimo 32767)"},
        {"3,5", NumberFormat::smallint(), nullptr, "Prezzo: sono ammessi solo numeri interi"},
        {"3,0", NumberFormat::smallint(), "3", nullptr},
        {"-9223372036854775808", NumberFormat::bigint(), nullptr,
         "Prezzo: numero troppo grande (massimo 9223372036854775807)"},
        {"-0,01", money.nonNegative(), nullptr, "Prezzo: non sono ammessi valori negativi"},
        {"0", money.nonNegative(), "0", nullptr},
        {"-0", money.nonNegative(), "0", nullptr},
        // Longer than the exact type holds: still a number, refused by the field's own bounds.
        {"123456789012345678901234567890", money, nullptr,
         "Prezzo: numero troppo grande (massimo 9999999999999.99)"},
        {"-123456789012345678901234567890,5", money, nullptr,
         "Prezzo: numero troppo grande (massimo 9999999999999.99)"},
        {"-123456789012345678901234567890", money.nonNegative(), nullptr,
         "Prezzo: non sono ammessi valori negativi"},
        {"0,00000000000000000001", money, nullptr, "Prezzo: al massimo 2 decimali"},
        {"12,5000000000000000000000", money, "12.5", nullptr},
        {"000000000000000000000012,5", money, "12.5", nullptr},
        {"99999999999999999999", NumberFormat::integer(), nullptr,
         "Prezzo: numero troppo grande (massimo 2147483647)"},
        {"1.2.3", money, nullptr, "Prezzo: \"1.2.3\" non è un numero"},
    };
    for (const Case& c : cases) {
        const TypedNumber n = ReadTypedNumber(QStringLiteral("Prezzo"), QString::fromUtf8(c.typed), c.format);
        if (c.message) {
            // The whole message is compared, so the field's name, the quoted text without its
            // outer spaces and the limit are all pinned.
            EXPECT_EQ(n.error, QString::fromUtf8(c.message)) << c.typed;
            continue;
        }
        // Checked before the value, and prints the error, so a row refused by mistake tells its
        // reason.
        EXPECT_TRUE(n.ok()) << c.typed << ": " << n.error.toStdString();
        EXPECT_EQ(n.value.toString(), QString::fromLatin1(c.value)) << c.typed;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
