/*
 * Helpers for fixed-width fields, line wrapping, number formats, Italian number words and composed
 * keys are held to exact results here, mainly through tables walked by one loop. Where a helper
 * answers through a reference argument, the variable often starts with a stale value, to show that
 * a refusal resets it. NumberToWordsIt also reports through Messages, which is shared state, so
 * its test empties it before each failing call.
 */
#include "app/util/TextHelpers.h"
#include "app/util/Messages.h"

#include <gtest/gtest.h>

#include <Qt>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

struct WidthCase {
    const char* what;
    QString got;
    QString want;
};

TEST(TextHelpers, WidthsAndFilling) {
    // The helpers differ on a text that is too long: FitWidthRight marks the cut with a star,
    // which leaves four letters of ABCDEFG in width 5, FitWidthLeft and CenterText cut silently,
    // and the padding ones keep it whole. CopyFrom counts from 1, so 3 starts at the c, but once
    // the position reaches the length the whole text comes back. IntToZeroPad pads the finished
    // text, so the sign of -5 lands behind the zeros.
    const WidthCase cases[] = {
        {"FitWidthRight too long", FitWidthRight("ABCDEFG", 5), "*ABCD"},
        {"FitWidthRight trims and fills in front", FitWidthRight("  AB ", 5), "   AB"},
        {"FitWidthRight exact", FitWidthRight("ABCDE", 5), "ABCDE"},
        {"FitWidthLeft cuts", FitWidthLeft("ABCDEFG", 5), "ABCDE"},
        {"FitWidthLeft fills behind", FitWidthLeft("AB", 5), "AB   "},
        {"CenterText odd blank left", CenterText("AB", 5), "  AB "},
        {"CenterText even", CenterText("AB", 6), "  AB  "},
        {"CenterText too long", CenterText("ABCDEF", 4), "ABCD"},
        {"CopyFrom below length", CopyFrom("abcdef", 3), "cdef"},
        {"CopyFrom at length", CopyFrom("abc", 3), "abc"},
        {"CopyFrom beyond", CopyFrom("abc", 9), "abc"},
        {"IntToZeroPad negative", IntToZeroPad(-5, 4), "00-5"},
        {"IntToZeroPad", IntToZeroPad(42, 6), "000042"},
        {"IntToSpacePad never cuts", IntToSpacePad(12345, 3), "12345"},
        {"IntToSpacePad", IntToSpacePad(7, 3), "  7"},
        {"PadLeftChar", PadLeftChar("7", 3, QLatin1Char('*')), "**7"},
        {"PadRightChar longer unchanged", PadRightChar("ABCD", 3, QLatin1Char('*')), "ABCD"},
        {"ZeroPadLeft", ZeroPadLeft("12", 5), "00012"},
        {"Spaces zero", Spaces(0), ""},
        {"Spaces negative", Spaces(-3), ""},
        {"Spaces", Spaces(3), "   "},
        {"BlankIfEmpty blanks", BlankIfEmpty("   "), " "},
        {"BlankIfEmpty text", BlankIfEmpty(" x"), " x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(TextHelpers, CutAtBlank) {
    // The call changes both the text and n in place; cut and newN are compared for successful rows
    // alone.
    struct Case {
        QString text;
        int n;
        bool ok;
        QString cut;
        int newN;
    };
    // Leading blanks go first. ABC DEF GHI then has blanks at places 4 and 8, so a width of 9
    // keeps eight characters, the closing blank included. Blank text or a width of 0 fails.
    const Case cases[] = {
        {"  ABC DEF GHI ", 9, true, "ABC DEF ", 8}, // cut after the last blank at or before 9
        {"ABCDEFGH", 4, true, "ABCD", 4},           // no blank: first N characters
        {"ABC", 10, true, "ABC", 3},                // not below the length: whole, N = length
        {"   ", 5, false, "", 5},
        {"ABC", 0, false, "ABC", 0},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        int n = c.n;
        EXPECT_EQ(CutAtBlank(text, n), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(text, c.cut) << c.text.toStdString();
            EXPECT_EQ(n, c.newN) << c.text.toStdString();
        }
    }
}

TEST(TextHelpers, WrapToLines) {
    struct Case {
        QString text;
        int n;
        QStringList lines;
    };
    // Blanks around a break belong to neither line. A word longer than n is split, and its rest
    // shares a line with the next word if both fit: IJ KL needs 5 characters, so with n = 4 they
    // stand apart. Blank text gives an empty list, not one empty line.
    const Case cases[] = {
        {"ABC DEF GHI", 4, {"ABC", "DEF", "GHI"}},
        {"ABCDEFGH", 4, {"ABCD", "EFGH"}},
        {"ABC   DEF", 4, {"ABC", "DEF"}},
        {"  ABCDEFGHIJ KL ", 4, {"ABCD", "EFGH", "IJ", "KL"}},
        {"PAGAMENTO A MEZZO RICEVUTA BANCARIA", 12, {"PAGAMENTO A", "MEZZO", "RICEVUTA", "BANCARIA"}},
        {"ABCD EFGH", 4, {"ABCD", "EFGH"}},
        {"", 4, {}},
        {"   ", 4, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapToLines(c.text, c.n), c.lines) << c.text.toStdString();

    // No character lost: the lines hold every non-blank character once, in order.
    const QString long_ =
        "Lorem ipsum dolor sit amet, consectetur adipiscing elitsedoeiusmodtempor incididunt";
    // The word elitsedoeiusmodtempor has 21 letters, so even n = 20 has to split it and each width
    // meets both kinds of break.
    for (int n = 1; n <= 20; ++n) {
        const QStringList lines = WrapToLines(long_, n);
        for (const auto& l : lines)
            EXPECT_LE(l.size(), n);
        // Blanks are removed on both sides because a break swallows them; a lost, doubled or
        // swapped letter would still show.
        EXPECT_EQ(lines.join("").remove(' '), QString(long_).remove(' ')) << n;
        // No line ends early: the next line's first word would not have fitted behind it.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            EXPECT_GT(lines[i].size() + 1 + lines[i + 1].section(' ', 0, 0).size(), n)
                << n << " " << lines[i].toStdString();
    }
}

TEST(TextHelpers, WrapToLinesKeepsAWordThatEndsAtTheWidth) {
    struct Case {
        QString text;
        int n;
        QStringList lines;
    };
    // In AB CD EF with n = 5 the blank that closes CD is the sixth character. A search limited to
    // the first five would stop at the blank after AB and end the line too early.
    const Case cases[] = {
        {"AB CD EF", 5, {"AB CD", "EF"}},
        {"AB CD EF GH", 5, {"AB CD", "EF GH"}},
        {"AAA BB CCC DD EEE", 6, {"AAA BB", "CCC DD", "EEE"}},
        {"PERU PERU DI MARIO ROSSI & C.", 24, {"PERU PERU DI MARIO ROSSI", "& C."}},
        {"ABCD   EFGH", 4, {"ABCD", "EFGH"}},
        {"ABCDE FGHIJK", 5, {"ABCDE", "FGHIJ", "K"}},
        {"A B C", 1, {"A", "B", "C"}},
        {"AB  C", 1, {"A", "B", "C"}},
        {" A", 1, {"A"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WrapToLines(c.text, c.n), c.lines) << c.text.toStdString() << " / " << c.n;
}

TEST(TextHelpers, QuotingAndSets) {
    EXPECT_EQ(EscapeDoubleQuotes("ab\""), "ab\"\"");
    EXPECT_EQ(EscapeDoubleQuotes("a\"b\"\"c"), "a\"\"b\"\"\"\"c");
    EXPECT_EQ(EscapeDoubleQuotes("O'Brien"), "O'Brien");
    EXPECT_EQ(CharsToQuotedList("ab"), "\"a\",\"b\"");
    EXPECT_EQ(CharsToQuotedList(""), "");
    EXPECT_EQ(SpacesToTildes("A B  C"), "A~~B~~~~C");
    EXPECT_EQ(StripCharsInSet("A-B.C/D", "-./"), "ABCD");
    QChar c;
    // The text is searched in its own order: the dot is found first, although the set lists the
    // dash before it.
    EXPECT_TRUE(FindCharInSet("ABC.D-", "-.", c));
    EXPECT_EQ(c, QLatin1Char('.'));
    EXPECT_FALSE(FindCharInSet("ABC", "-.", c));

    EXPECT_TRUE(IsDigitsOnly("0123"));
    EXPECT_FALSE(IsDigitsOnly(""));
    EXPECT_FALSE(IsDigitsOnly("12 3"));
    EXPECT_TRUE(AllDigitsOrBadChar("987", c));
    EXPECT_FALSE(AllDigitsOrBadChar("98X7Y", c));
    EXPECT_EQ(c, QLatin1Char('X'));
    // Empty text fails too, and with no bad character to name, c becomes a blank.
    EXPECT_FALSE(AllDigitsOrBadChar("", c));
    EXPECT_EQ(c, QLatin1Char(' '));
    EXPECT_TRUE(IsVowel(QLatin1Char('e')));
    EXPECT_TRUE(IsVowel(QLatin1Char('U')));
    EXPECT_FALSE(IsVowel(QLatin1Char('Y')));
    EXPECT_TRUE(IsNavigationKey(Qt::Key_PageDown));
    EXPECT_TRUE(IsNavigationKey(Qt::Key_Left));
    EXPECT_FALSE(IsNavigationKey(Qt::Key_Home));
    EXPECT_FALSE(IsNavigationKey(Qt::Key_A));
}

TEST(TextHelpers, Hex) {
    struct Case {
        QString text;
        QByteArray bytes;
    };
    // Two characters make a byte, the high half first. A missing second one counts as 0, so the
    // lone A gives A0, and so does the G in G1. The lengths are spelled out because a leading 00
    // byte would otherwise end the literal.
    const Case cases[] = {
        {"41A", QByteArray("\x41\xA0", 2)},
        {"00FF7f", QByteArray("\x00\xFF\x70", 3)}, // lower case counts as 0
        {"", QByteArray()},
        {"G1", QByteArray("\x01", 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HexToBytes(c.text), c.bytes) << c.text.toStdString();
    EXPECT_EQ(HexPairToByte("1F"), 0x1F);
}

TEST(TextHelpers, NumbersAsText) {
    // The second argument is a minimum width: 1.234,50 takes eight places and gets two blanks in
    // front, while a longer number runs over its width uncut.
    EXPECT_EQ(FormatNumberIt(Decimal::fromString("1234.5"), 10, 2), "  1.234,50");
    EXPECT_EQ(FormatNumberIt(Decimal::fromString("-1234567.891"), 3, 2), "-1.234.567,89");
    // Rounding comes before grouping, since the carry creates the digit that needs the thousands
    // dot.
    EXPECT_EQ(FormatNumberIt(Decimal::fromString("999.995"), 8, 2), "1.000,00");
    EXPECT_EQ(FormatNumberIt(Decimal(12), 5, 0), "   12");
    EXPECT_EQ(FormatNumberIt(Decimal::fromString("0.5"), 6, 3), " 0,500");
    // Large lire with more decimals asked than 64 bits hold beside them: padded, not refused.
    EXPECT_EQ(FormatNumberIt(Decimal(10000000000000LL), 25, 6), "10.000.000.000.000,000000");
    // Scaled to five decimals this is about 9.88 x 10^18, beyond the 9.22 x 10^18 that a signed
    // 64-bit integer holds.
    EXPECT_EQ(FormatNumberIt(Decimal(-98765432109876LL), 30, 5), "     -98.765.432.109.876,00000");
    EXPECT_EQ(FloatToTextOrZero(Decimal(0)), "0.0");
    EXPECT_EQ(FloatToTextOrZero(0.0), "0.0");
    EXPECT_EQ(FloatToTextOrZero(Decimal::fromString("2.500")), "2.5");
    EXPECT_EQ(FloatToDotText(Decimal::fromString("-12.3400")), "-12.34");
    EXPECT_EQ(FloatToDotText(Decimal::fromString("7.00")), "7");
    EXPECT_EQ(FloatToDotText(0.1), "0.1");
    EXPECT_EQ(FloatToDotText(1234.5), "1234.5");
}

TEST(TextHelpers, NumberToWordsIt) {
    struct Case {
        long long value;
        const char* words;
    };
    // Groups of three digits are spoken from the left and joined without blanks. Tens lose their
    // last vowel before UNO and OTTO, hundreds do not: VENTOTTO, but CENTOOTTO. Just a group of
    // exactly 1 takes the singular, so 1000 is MILLE and 101000 is CENTOUNOMILA. In 2001000000 the
    // groups 2 and 1 give DUEMILIARDI and UNMILIONE, and the two empty ones add nothing.
    const Case cases[] = {
        {0, ""},
        {1, "UNO"},
        {8, "OTTO"},
        {11, "UNDICI"},
        {18, "DICIOTTO"},
        {21, "VENTUNO"},
        {28, "VENTOTTO"},
        {31, "TRENTUNO"},
        {38, "TRENTOTTO"},
        {48, "QUARANTOTTO"},
        {99, "NOVANTANOVE"},
        {101, "CENTOUNO"},
        {108, "CENTOOTTO"},
        {111, "CENTOUNDICI"},
        {180, "CENTOOTTANTA"},
        {500, "CINQUECENTO"},
        {1000, "MILLE"},
        {1001, "MILLEUNO"},
        {1008, "MILLEOTTO"},
        {1800, "MILLEOTTOCENTO"},
        {1234, "MILLEDUECENTOTRENTAQUATTRO"},
        {2000, "DUEMILA"},
        {21000, "VENTUNOMILA"},
        {28000, "VENTOTTOMILA"},
        {31000, "TRENTUNOMILA"},
        {101000, "CENTOUNOMILA"},
        {1000000, "UNMILIONE"},
        {1000001, "UNMILIONEUNO"},
        {2000000, "DUEMILIONI"},
        {21000000, "VENTUNOMILIONI"},
        {1000000000, "UNMILIARDO"},
        {2000000001, "DUEMILIARDIUNO"},
        {2001000000, "DUEMILIARDIUNMILIONE"},
        {999999999999, "NOVECENTONOVANTANOVEMILIARDINOVECENTONOVANTANOVEMILIONI"
                       "NOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE"},
        {-21, "MENOVENTUNO"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberToWordsIt(std::int64_t(c.value)), QString(c.words)) << c.value;
    // Decimals are dropped, not rounded.
    EXPECT_EQ(NumberToWordsIt(Decimal::fromString("1234.99")), "MILLEDUECENTOTRENTAQUATTRO");

    // Thirteen digits are refused, twelve still pass. INT64_MIN is tried as well because its
    // positive value does not fit the type, so negating it before the range test would overflow.
    // Clearing in between keeps the first message from passing for the second.
    Messages::clear();
    EXPECT_EQ(NumberToWordsIt(std::int64_t(1234567890123)), "");
    EXPECT_EQ(Messages::lastText(), ">Errore conversione numerica in lettere !");
    Messages::clear();
    EXPECT_EQ(NumberToWordsIt(std::int64_t(INT64_MIN)), "");
    EXPECT_EQ(Messages::lastText(), ">Errore conversione numerica in lettere !");
}

TEST(TextHelpers, CodeTexts) {
    struct Case {
        const char* code;
        bool ok;
        const char* text;
    };
    // The first character after trimming decides, which is why Ixx counts as I. An unknown code
    // gives a question mark and a blank one no text, and both return false.
    const Case approvv[] = {{"A", true, "ACQUISTO"},   {" E ", true, "PROD. EST. C/LAV"},
                            {"G", true, "GENERICO"},   {"Ixx", true, "DA CLIENTE X C/LAV"},
                            {"P", true, "PRODUZIONE"}, {"Z", false, "?"},
                            {"  ", false, ""}};
    for (const auto& c : approvv) {
        QString t = "old";
        EXPECT_EQ(ApprovvigionamentoText(c.code, t), c.ok) << c.code;
        EXPECT_EQ(t, QString(c.text)) << c.code;
    }
    // T is a valid kind with an empty text, so callers have to go by the return value and not by
    // the text.
    const Case kinds[] = {{"C", true, "CLIENTE"}, {"F", true, "FORNITORE"}, {"I", true, "INTERNO"},
                          {"T", true, ""},        {"X", false, ""},         {"", false, ""}};
    for (const auto& c : kinds) {
        QString t = "old";
        EXPECT_EQ(CliForKindText(c.code, t), c.ok) << c.code;
        EXPECT_EQ(t, QString(c.text)) << c.code;
    }
    // The x shows that a fill replaces what the list held instead of adding to it.
    QStringList l{"x"};
    FillApprovvPAG(l);
    EXPECT_EQ(l, (QStringList{"P", "A", "G"}));
    FillApprovvPA(l);
    EXPECT_EQ(l, (QStringList{"P", "A"}));
    FillApprovvG(l);
    EXPECT_EQ(l, (QStringList{"G"}));
    for (int mode : {1, 2, 3, 5, 6, 7})
        EXPECT_EQ(ListModeAllowsEdit(mode), mode != 3 && mode != 6) << mode;
    EXPECT_EQ(NavigatorHintsIt().size(), 10);
    EXPECT_EQ(NavigatorHintsIt().at(5), "ELIMINA   CTRL+Canc");
}

TEST(TextHelpers, KeysAndSdiCodes) {
    // Zeros fill the parts from the left to 4, 20 and 32 places; the date as ddMMyy and the line
    // number take 6 each, 68 characters in all.
    const QString key = BuildDocLineKey("BC", "C001", "FV123", 7, QDate(2024, 8, 7));
    EXPECT_EQ(key.size(), 68);
    EXPECT_EQ(key, "00BC" + QString(16, '0') + "C001" + QString(27, '0') + "FV123" + "070824" + "000007");
    EXPECT_EQ(BuildFdordNoteKey("BC", "C001", "FV123", 7, QDate(2024, 8, 7)), "FDORD" + key);
    EXPECT_EQ(BuildFpproduzNoteKey("BC", "C001", "FV123", 7, QDate(2024, 8, 7)), "FPPRODUZ" + key);
    // A longer part is not cut.
    EXPECT_EQ(BuildDocLineKey("ABCDE", "C", "N", 1, QDate(2024, 1, 1)).size(), 69);

    // This key trims its parts, fills with underscores to 3, 16 and 10 places and writes the year
    // with four digits, so it is not interchangeable with the one above.
    EXPECT_EQ(PdfDocKey(" FV ", "C001 ", "12", QDate(2024, 8, 7)),
              "_FV" + QString(12, '_') + "C001" + "07082024" + "________12");

    const QString piped =
        BuildPipedKeyValue("A", "B", "C", QDate(2024, 3, 5), 42, "QTA", Decimal::fromString("12.500"));
    EXPECT_EQ(piped, "A|B|C|05/03/2024|42|QTA=12.5");
    PipedKeyValue back;
    // The blanks added behind the text must not end up in the last part.
    ASSERT_TRUE(ParsePipedKeyValue(piped + "  ", back));
    EXPECT_EQ(back.a, "A");
    EXPECT_EQ(back.c, "C");
    EXPECT_EQ(back.date, QDate(2024, 3, 5));
    EXPECT_EQ(back.integer, 42);
    EXPECT_EQ(back.rest, "QTA=12.5");
    // A date that does not exist, a number with a letter in it and too few parts are refused
    // rather than read halfway.
    EXPECT_FALSE(ParsePipedKeyValue("A|B|C|31/02/2024|42|QTA=1", back));
    EXPECT_FALSE(ParsePipedKeyValue("A|B|C|05/03/2024|4x|QTA=1", back));
    EXPECT_FALSE(ParsePipedKeyValue("A|B|C", back));

    struct SdiCase {
        int number;
        bool ok;
        const char* code;
    };
    const SdiCase sdi[] = {
        {1, true, "TD01"}, {3, true, "TD03"}, {24, true, "TD24"}, {0, false, ""}, {-2, false, ""}};
    for (const auto& c : sdi) {
        QString code = "old";
        EXPECT_EQ(SdiTipoDocCode(c.number, code), c.ok) << c.number;
        EXPECT_EQ(code, QString(c.code)) << c.number;
    }
    struct ParseCase {
        const char* code;
        bool ok;
        int number;
    };
    // Reading back takes TD and exactly two digits. The -1 set in the loop shows that a refusal
    // writes 0, which cannot be mistaken for a type because TD00 is refused as well.
    const ParseCase parse[] = {{"TD24", true, 24}, {"TD01", true, 1}, {"TDAB", false, 0},
                               {"TD00", false, 0}, {"TD1", false, 0}, {"TD011", false, 0}};
    for (const auto& c : parse) {
        int n = -1;
        EXPECT_EQ(ParseSdiTipoDocCode(c.code, n), c.ok) << c.code;
        EXPECT_EQ(n, c.number) << c.code;
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
