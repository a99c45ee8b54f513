/*
 * Italian tax numbers, bank codes and short codes made from names are held to exact results, down
 * to the text of each refusal. A check returns its verdict and overwrites the message in both
 * outcomes, so both are compared. The cases sit in tables walked by one loop. A text can break
 * several rules, and the expected message then fixes which check speaks first. ShortCodeFromName
 * works differently: it returns a code even for an empty name.
 */
#include "app/util/TaxIdChecks.h"

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// For an accepted text the message is empty, not ignored: the loops compare it in both outcomes.
struct Case {
    const char* text;
    bool ok;
    const char* message;
};

// The comparison is exact, so spelling, spacing and the blank that ends kPivaCf belong to the
// expected result.
const char* const kPivaLength = "Partita Iva errata: Numero di caratteri non corretto (=11 chr)!";
const char* const kPivaDigits = "Partita Iva errata: Caratteri non ammessi (solo numeri)!";
const char* const kPivaCf = "Partita Iva errata: E' un codice fiscale (carattere iniziale = 8 o 9)! ";
const char* const kPivaCheck = "Partita Iva errata: carattere di controllo non coerente con la p.iva!";
const char* const kPivaEqual = "Partita Iva errata!";

TEST(TaxIdChecks, PartitaIva) {
    // The eleventh digit follows the Luhn scheme. In 0123456789 the digits in odd places add up to
    // 20, those in even places, doubled and less 9 when above 9, to 23; 43 needs 7 to reach 50,
    // hence 01234567897. A first digit 8 or 9 and eleven equal digits have messages of their own,
    // which win over the check digit.
    const Case cases[] = {
        {"01234567897", true, ""},
        {"12345678903", true, ""},
        {"01234567890", false, kPivaCheck}, // last digit changed
        {"0123456789", false, kPivaLength},
        {"012345678970", false, kPivaLength},
        {"", false, kPivaLength},
        {"0123456789A", false, kPivaDigits},
        {"0123 567897", false, kPivaDigits},
        {"80000000000", false, kPivaCf},
        {"91234567890", false, kPivaCf},
        {"00000000000", false, kPivaEqual}, // passes the check digit, still refused
        {"11111111111", false, kPivaEqual}, // fails the check digit, ends with the same
        {"77777777777", false, kPivaEqual},
    };
    for (const auto& c : cases) {
        // The leftover text shows whether an accepted value really clears the message.
        QString message = "old";
        EXPECT_EQ(CheckPartitaIva(c.text, message), c.ok) << c.text;
        EXPECT_EQ(message, QString(c.message)) << c.text;
    }
}

TEST(TaxIdChecks, CodiceFiscale) {
    const QString wrong = "Codice fiscale errato: carattere ";
    // Digits alone are measured against 11 characters, other texts and the empty one against 16. A
    // first digit 8 or 9 is fine here, unlike in CheckPartitaIva. The long s and the sharp s must
    // be caught before the text is put in capitals: they would become S and SS, and the first
    // would then pass as the valid code.
    const Case cases[] = {
        {"RSSMRA85T10A562S", true, ""},
        {"rssmra85t10a562s", true, ""}, // checked in capitals
        {"RSSMRA85T10A562T", false,
         "Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!"},
        // A company's or a body's code: eleven digits with the check digit of a VAT number.
        {"01234567897", true, ""},
        {"91234567898", true, ""},
        {"80012345676", true, ""},
        {"01234567890", false,
         "Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!"},
        {"91234567890", false,
         "Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!"},
        {"00000000000", false,
         "Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!"},
        {"0123456789", false, "Codice fiscale errato: Numero di caratteri non corretto (=11 chr)!"},
        {"91234567890123456789", false, "Codice fiscale errato: Numero di caratteri non corretto (=11 chr)!"},
        {"8ABC", false, "Codice fiscale errato: Numero di caratteri non corretto (=16 chr)!"},
        {"", false, "Codice fiscale errato: Numero di caratteri non corretto (=16 chr)!"},
        {"RSSMRA85T10A562", false, "Codice fiscale errato: Numero di caratteri non corretto (=16 chr)!"},
        {"RSSMRA8XT10A562S", false, "Codice fiscale errato: carattere 8X non numerico!"},
        {"RSSMRA85F10A562S", false, "Codice fiscale errato: carattere F non corretto!"},
        {"RSSMR185T10A562S", false, "Codice fiscale errato: carattere 1 non corretto!"},
        {"RSSMRA85T105562S", false, "Codice fiscale errato: carattere 5 non corretto!"}, // position 12
        {"RSSMRA85T10A5621", false, "Codice fiscale errato: carattere 1 non corretto!"}, // position 16
        {"RSSMRA85T10A56-S", false, "Codice fiscale errato: carattere - non corretto!"},
        {"R\u017FSMRA85T10A562S", false, "Codice fiscale errato: carattere \u017F non corretto!"}, // long s
        {"RSSMRA85T10A562\u00DF", false, "Codice fiscale errato: carattere \u00DF non corretto!"}, // sharp s
        {"RSSMRA85T1LA562S", false,
         "Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!"}, // letters allowed
                                                                                          // at 11
    };
    for (const auto& c : cases) {
        QString message = "old";
        EXPECT_EQ(CheckCodiceFiscale(c.text, message), c.ok) << c.text;
        EXPECT_EQ(message, QString(c.message)) << c.text;
    }
}

// Both bank fields may stay empty. A filled AbiCab needs exactly ten digits, while an account
// number may be shorter than 12 and its refusal names the offending character.
TEST(TaxIdChecks, BankCodes) {
    const char* const abiDigits = "Banca AbiCab errato : ammessi solo nalori Numerici!";
    const char* const abiLength = "Banca AbiCab errato : lunghezza campo = 10 !";
    const Case abi[] = {
        {"", true, ""},
        {"0306901783", true, ""},
        {"1234567890", true, ""},
        {"03069", false, abiLength},
        {"03069017831", false, abiLength},
        {"03069A1783", false, abiDigits},
        {"03069 1783", false, abiDigits},
    };
    for (const auto& c : abi) {
        QString message = "old";
        EXPECT_EQ(CheckAbiCab(c.text, message), c.ok) << c.text;
        EXPECT_EQ(message, QString(c.message)) << c.text;
    }
    const Case conto[] = {
        {"", true, ""},
        {"123456789012", true, ""},
        {"1", true, ""},
        {"1234567890123", false, "Banca Num.Contro Corrente errato : lunghezza max 12! "},
        {"1234A", false, "Banca Num.Contro Corrente errato : A non ammesso!"},
        {"12-34", false, "Banca Num.Contro Corrente errato : - non ammesso!"},
    };
    for (const auto& c : conto) {
        QString message = "old";
        EXPECT_EQ(CheckNumContoCorrente(c.text, message), c.ok) << c.text;
        EXPECT_EQ(message, QString(c.message)) << c.text;
    }
}

TEST(TaxIdChecks, ShortCodeFromName) {
    struct Short {
        QString name;
        const char* code;
    };
    // Punctuation, blanks, signs and the ç drop out, the case stays, and the first three
    // characters left form the code. A shorter rest is filled up from its own start: A.B. leaves
    // AB and gives ABA. With nothing left the code is ZUB.
    const Short cases[] = {
        {"Al.Bo", "AlB"},
        {"A.B.", "ABA"},
        {"X", "XXX"},
        {"...", "ZUB"},
        {"", "ZUB"},
        {"D'Amico & Figli", "DAm"},
        {"  [r]o_ssi@", "ros"},
        {QString::fromUtf8("§°ç|Z9"), "Z9Z"},
        {"Rossi S.p.A.", "Ros"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortCodeFromName(c.name), QString(c.code)) << c.name.toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
