// The bank a document head takes from a party: the side it names, and the IBAN in the form the
// documents read.
#include "app/records/DocumentHeadRow.h"
#include "app/records/PartnerRecords.h"

#include <gtest/gtest.h>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

QString L(const char* text) {
    return QString::fromLatin1(text);
}

// A party whose two banks differ in every column.
records::TFANACRecord twoBanks() {
    records::TFANACRecord p;
    p.NAZIONALITA = L("E");
    p.BANCA_APPOGGIO = L("UNI");
    p.BANCA_AGENZIA = L("FIL. MILANO");
    p.BANCA_AGENZIA_CODICE = L("010");
    p.BANCA_ABI_CAB = L("0200801600");
    p.BANCA_CIN = L("K");
    p.BANCA_IBAN = L("IT18");
    p.BANCA_N_CC = L("000100012345");
    p.BANCA_SWIFT = L("UNCRITMM");
    p.BANCA_CODICE_ISO = L("ITA");
    p.NS_BANCA_APPOGGIO = L("BPM");
    p.NS_BANCA_AGENZIA = L("AG. BERGAMO CENTRO");
    p.NS_BANCA_AGENZIA_CODICE = L("001");
    p.NS_BANCA_ABI_CAB = L("0542811101");
    p.NS_BANCA_CIN = L("X");
    p.NS_BANCA_IBAN = L("IT60");
    p.NS_BANCA_N_CC = L("000000123456");
    p.NS_BANCA_SWIFT = L("BAPPIT21001");
    p.NS_BANCA_CODICE_ISO = L("IT");
    return p;
}

TEST(HeadBank, TheHeadTakesTheSideItNamesWithTheNationality) {
    const records::TFANACRecord p = twoBanks();
    const auto columns = [](const DocumentHeadRow& h) {
        QStringList out;
        for (const char* c :
             {"NAZIONALITA", "BANCA_APPOGGIO", "BANCA_AGENZIA", "BANCA_AGENZIA_CODICE", "BANCA_ABI_CAB",
              "BANCA_CIN", "BANCA_IBAN", "BANCA_N_CC", "BANCA_SWIFT", "BANCA_CODICE_ISO", "RIF_BANCA"})
            out << h.text(L(c));
        return out.join(u'|');
    };
    DocumentHeadRow own(HeadRowTable::Documents), firms(HeadRowTable::Orders);
    SetHeadBank(own, p, PartyBankSide::Party);
    SetHeadBank(firms, p, PartyBankSide::Firm);
    // Whose bank it is stays the caller's: the blank of the table.
    EXPECT_EQ(columns(own), L("E|UNI|FIL. MILANO|010|0200801600|K|IT18|000100012345|UNCRITMM|ITA|"));
    EXPECT_EQ(columns(firms),
              L("E|BPM|AG. BERGAMO CENTRO|001|0542811101|X|IT60|000000123456|BAPPIT21001|IT|"));
}

TEST(HeadBank, AForeignIbanReachesTheHeadWhole) {
    struct Case {
        const char* prefix; // BANCA_IBAN of the party
        const char* code;   // BANCA_COD_BBAN of the party
        const char* head;   // BANCA_COD_BBAN of the head
    } cases[] = {
        // An Italian IBAN typed on the card: the columns, no code (the editor composes it).
        {"IT60", "", ""},
        // The web import keeps every IBAN whole in the code.
        {"IT60", "IT60X0542811101000000123456", "IT60X0542811101000000123456"},
        {"", "DE89370400440532013000", "DE89370400440532013000"},
        // A foreign IBAN typed on the card: its country and check digits with the rest.
        {"DE89", "370400440532013000", "DE89370400440532013000"},
        {"DE89", " 370400440532013000 ", "DE89370400440532013000"},
        // Already whole (a head's code carried on, as the month-end invoices carry the notes').
        {"DE89", "DE89370400440532013000", "DE89370400440532013000"},
        {"DE89", "", ""},
    };
    for (const Case& c : cases) {
        for (const PartyBankSide side : {PartyBankSide::Party, PartyBankSide::Firm}) {
            records::TFANACRecord p;
            (side == PartyBankSide::Firm ? p.NS_BANCA_IBAN : p.BANCA_IBAN) = L(c.prefix);
            (side == PartyBankSide::Firm ? p.NS_BANCA_COD_BBAN : p.BANCA_COD_BBAN) = L(c.code);
            const BankRecord bank = PartyBank(p, side);
            EXPECT_EQ(bank.banca_cod_bban.trimmed(), L(c.head)) << c.prefix << "/" << c.code;
            EXPECT_EQ(bank.banca_iban, L(c.prefix));

            // An order head that keeps the IBAN whole takes the code in BANCA_IBAN too.
            DocumentHeadRow order(HeadRowTable::Orders);
            SetHeadBank(order, p, side, HeadIban::Whole);
            EXPECT_EQ(order.text(L("BANCA_IBAN")), L(c.head)) << c.prefix << "/" << c.code;
            EXPECT_EQ(order.text(L("BANCA_COD_BBAN")), L(c.head));
        }
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
