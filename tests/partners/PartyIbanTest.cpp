/*
 * Follows a typed IBAN from raw text into the party record's columns and back. Spaces are removed
 * before the checks; an empty result means accepted, while a refusal is a text that opens with the
 * field's name. An accepted IBAN is split over several columns, from which PartyIban composes it
 * again. A refused one leaves the columns alone and raises a flag, and the card's check then fails
 * on that field. The second test is one sequence on a single record, so each step starts from what
 * the previous one left.
 */
#include "partners/PartyIban.h"

#include "partners/PartnerChecks.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class PartyIbanTest : public test::DataModuleTest {};

TEST(PartyIban, WrongIbansAreRefusedNamingTheField) {
    const QString field = IbanFieldName(false);
    // Spaces and small letters are accepted, a dash is not. Changing IT60 to IT61 keeps length and
    // shape, so only the check digits fail: the remainder modulo 97 becomes 2 instead of 1. The
    // row with a digit in fifth place still has 27 characters, so it is refused for its CIN and
    // not for its length. DE8937040044 has 12 characters, under the minimum of 15.
    const struct {
        const char* typed;
        const char* says; // empty: accepted
    } cases[] = {
        {"IT60 X054 2811 1010 0000 0123 456", ""},
        {"it60x0542811101000000123456", ""},
        {"SM86U0322509800000000270100", ""},
        {"DE89 3704 0044 0532 0130 00", ""},
        {"GB82WEST12345698765432", ""},
        {"IT61X0542811101000000123456", "le cifre di controllo non corrispondono"},
        {"IT60X054281110100000012345", "un IBAN italiano ha 27 caratteri, ne sono stati scritti 26!"},
        {"IT60", "un IBAN italiano ha 27 caratteri, ne sono stati scritti 4!"},
        {"IT60-X0542811101000000123456", "ammesse solo lettere e cifre!"},
        {"X0542811101000000123456", "inizia con la sigla della nazione e due cifre di controllo"},
        {"IT6009542811101000000123456", "CIN (una lettera)"},
        {"DE8937040044", "da 15 a 34 caratteri"},
    };
    for (const auto& c : cases) {
        const QString error = IbanError(CompactIban(QString::fromLatin1(c.typed)), field);
        if (*c.says == 0) {
            EXPECT_EQ(error, QString()) << c.typed;
        } else {
            EXPECT_TRUE(error.startsWith(QStringLiteral("IBAN (DATI VS. BANCA) errato: "))) << c.typed;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.says)))
                << c.typed << " -> " << error.toStdString();
        }
    }
}

TEST_F(PartyIbanTest, TheWholeIbanIsSplitIntoTheColumnsAndComposedBack) {
    tdb->exec("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, 'BPM', 'BANCO BPM')");
    tdb->exec("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_SWIFT) values "
              "('BPM', 'MI1', '0542811101', 'MILANO 1', 'BPMIITMM')");
    // The record starts with another branch and other bank codes, so the values expected below can
    // only come from the typed IBAN and the branch row.
    PartyCardData d;
    d.party.BANCA_APPOGGIO = QStringLiteral("BPM");
    d.party.BANCA_AGENZIA = QStringLiteral("ALTRA AGENZIA");
    d.party.BANCA_ABI_CAB = QStringLiteral("0306901600");

    EXPECT_EQ(TakeTypedIban(d, false, QStringLiteral("IT60 X054 2811 1010 0000 0123 456")), QString());
    // A reference, not a copy: the later checks through it see what each further call writes into
    // the card data.
    const records::TFANACRecord& p = d.party;
    // The 27 characters split as 4 + 1 + 10 + 12: country with check digits, CIN, ABI with CAB,
    // account number.
    EXPECT_EQ(p.BANCA_IBAN + "|" + p.BANCA_CIN + "|" + p.BANCA_ABI_CAB + "|" + p.BANCA_N_CC,
              "IT60|X|0542811101|000000123456");
    // The ABI and CAB changed: the bank's branch with those codes is the one named.
    EXPECT_EQ(p.BANCA_AGENZIA + "|" + p.BANCA_AGENZIA_CODICE + "|" + p.BANCA_SWIFT, "MILANO 1|MI1|BPMIITMM");
    EXPECT_EQ(PartyIban(p, false), "IT60X0542811101000000123456");
    // The second argument picks the set of columns: false reads BANCA_*, true NS_BANCA_*, which
    // nothing has filled yet.
    EXPECT_EQ(PartyIban(p, true), QString());
    EXPECT_FALSE(d.bankIbanTyped);

    // A wrong one changes nothing and waits for the save's check, which names it.
    EXPECT_FALSE(TakeTypedIban(d, false, QStringLiteral("IT61X0542811101000000123456")).isEmpty());
    EXPECT_EQ(PartyIban(p, false), "IT60X0542811101000000123456");
    ASSERT_TRUE(d.bankIbanTyped);
    const CheckResult r = CheckDatiAnagrafici(*dm, CustomerCardRole(), d, true);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->focus, PartyField::BankIban);
    EXPECT_TRUE(r.failure->message.startsWith("IBAN (DATI VS. BANCA) errato: "))
        << r.failure->message.toStdString();

    // A foreign IBAN keeps its country and check digits and the rest; emptied, the IBAN's columns
    // empty while the ABI and CAB of the bank pick stay.
    EXPECT_EQ(TakeTypedIban(d, true, QStringLiteral("DE89370400440532013000")), QString());
    EXPECT_EQ(p.NS_BANCA_IBAN + "|" + p.NS_BANCA_COD_BBAN, "DE89|370400440532013000");
    EXPECT_EQ(PartyIban(p, true), "DE89370400440532013000");
    // Emptying the field is accepted like a valid IBAN, so the flag raised by the refused one must
    // go down again.
    EXPECT_EQ(TakeTypedIban(d, false, QString()), QString());
    EXPECT_EQ(p.BANCA_IBAN + p.BANCA_CIN + p.BANCA_N_CC, QString());
    EXPECT_EQ(p.BANCA_ABI_CAB, "0542811101");
    EXPECT_FALSE(d.bankIbanTyped);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
