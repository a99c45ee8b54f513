/*
 * Tests the checks run on a customer's or supplier's card: the main data, the classification and
 * the mail contacts. Each case starts from a card that passes, changes a few fields and compares
 * the message and the field to focus. Failures are returned in the result and not shown; only a
 * VAT number that someone else has raises a question, answered here in advance through Messages.
 * As a rule the checks go on after a failure and a later one replaces it, so cases with two
 * mistakes fix the order of the steps.
 */
#include "partners/PartnerChecks.h"

#include "app/util/Messages.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class PartnerChecksTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // RI_BA is 'S' for this payment, which makes it a bank receipt; the case about the
        // natural-person flag relies on it.
        tdb->exec(
            QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RI_BA, RIMESSA_DIRETTA) values "
                           "('RB', 'RICEVUTA BANCARIA 30 GG', 'S', 'N')"));
        // The only account pair in the table, so CASSA with 01 passes and CASSA with 99 does not.
        tdb->exec(QStringLiteral("insert into FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) values "
                                 "('CASSA', '01', 'CASSA SEDE')"));
        // Another customer, and a supplier with an agent and a carrier.
        tdb->exec(
            QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CODICE_FISCALE, PARTITA_IVA) values "
                           "('C2', 'Verdi spa', 'VRDGPP70A01F205X', '07654321095')"));
        tdb->exec(QStringLiteral("insert into FANAC_FE values ('C2', '', 'verdi@pec.it')"));
        // A lone "@" stored for C3 lets a case show that entering the same on C1 is not taken for
        // a duplicate.
        tdb->exec(QStringLiteral("insert into FANAC_FE values ('C3', '', '@')"));
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C3', 'BIANCHI')"));
        tdb->exec(QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PARTITA_IVA) values "
                                 "('A1', 'Neri agente', '04445556667')"));
        // Kind 11 makes A1 an agent. It shares FANAF with the plain suppliers, so its VAT number
        // also counts as taken for them.
        tdb->exec(
            QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL, CTAN_CLIFOR) "
                           "values (1, 'A1', '11', 'F')"));
        // This destination belongs to A1, so D1 is a code that exists but is wrong on the card of
        // F1.
        tdb->exec(QStringLiteral("insert into FLUDEF (CODCLI, CODDEST, INDIRIZZO, CITTA) values "
                                 "('A1', 'D1', 'VIA PO 3', 'LECCO')"));
    }

    // A national customer that passes every check.
    static PartyCardData customer() {
        PartyCardData d;
        d.party.C_CLIFOR = QStringLiteral("C1");
        d.party.RAGIONESOCIALE = QStringLiteral("ROSSI SRL");
        d.party.INDIRIZZO = QStringLiteral("VIA ROMA 1");
        d.party.CITTA = QStringLiteral("BERGAMO");
        d.party.CAP = QStringLiteral("24100");
        d.party.PROVINCIA = QStringLiteral("BG");
        d.party.NAZIONE = QStringLiteral("IT");
        d.party.NAZIONALITA = QStringLiteral("N");
        d.party.PERSONA_FISICA = QStringLiteral("N");
        // The last digit is a check digit. In the first ten, the 1st, 3rd, 5th, 7th and 9th add up
        // to 20; the others doubled, less 9 when above 9, give 2+6+1+5+9 = 23. 43 needs 7 to reach
        // the next ten. A case below ends the number in 0 and is refused.
        d.party.PARTITA_IVA = QStringLiteral("01234567897");
        d.party.CODICE_FISCALE = QStringLiteral("01234567897");
        d.certifiedMail = QStringLiteral("rossi@pec.it");
        // Built last, because it takes the code and the nationality from the fields set above.
        // Cases that change the nationality later leave the classification as it was made here.
        d.classification = NewClassification(CustomerCardRole(), d.party.C_CLIFOR, d.party.NAZIONALITA);
        return d;
    }

    // The type picks the role: 10 a supplier, 11 an agent, 12 a carrier. Address, postal code,
    // fiscal code and certified mail stay empty and the card still passes, since a supplier skips
    // the e-invoice checks and one tax identifier is enough.
    static PartyCardData supplier(const QString& type) {
        PartyCardData d;
        d.party.C_CLIFOR = QStringLiteral("F1");
        d.party.RAGIONESOCIALE = QStringLiteral("GIALLI SNC");
        d.party.NAZIONALITA = QStringLiteral("N");
        d.party.PARTITA_IVA = QStringLiteral("01112223332");
        d.classification = NewClassification(SupplierCardRole(type), d.party.C_CLIFOR, d.party.NAZIONALITA);
        return d;
    }
};

// The change is applied to a card that passes, so the message can only come from the fields it
// touches. The focus is compared only when a message is expected.
struct Case {
    const char* what;
    std::function<void(PartyCardData&)> change;
    const char* message; // nullptr: passes
    PartyField focus;
};

void expectCheck(const CheckResult& r, const Case& c) {
    if (!c.message) {
        EXPECT_TRUE(r.ok()) << c.what << ": " << (r.failure ? r.failure->message.toStdString() : "");
        return;
    }
    // The ASSERT leaves this helper when the check passed by mistake, which keeps the lines below
    // from reading a failure that is not there. The caller's loop then goes on with its next case.
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.failure->message.toStdString(), c.message) << c.what;
    EXPECT_EQ(r.failure->focus, c.focus) << c.what;
}

TEST_F(PartnerChecksTest, CustomerFirstPageGivesTheLastFailingStep) {
    const Case cases[] = {
        {"valid", [](PartyCardData&) {}, nullptr, PartyField::Code},
        {"comma in the name ends the check at once",
         [](PartyCardData& d) {
             // The town is cleared as well: had the checks gone on after the comma, the later
             // message about the town would have replaced this one.
             d.party.RAGIONESOCIALE = QStringLiteral("ROSSI, SRL");
             d.party.CITTA.clear();
         },
         "Attenzione!Descrizione Cliente con carattere non ammesso[,]", PartyField::Name},
        {"quote in the code", [](PartyCardData& d) { d.party.C_CLIFOR = QStringLiteral("C\"1"); },
         "Attenzione!Codice Cliente con carattere non ammesso[\"]", PartyField::Code},
        {"town and address missing: the address, checked later, wins",
         [](PartyCardData& d) {
             // Both fields are missing and blanks count as empty. The town is checked first, so
             // its message is overwritten by the one for the address.
             d.party.CITTA.clear();
             d.party.INDIRIZZO = QStringLiteral("  ");
         },
         "e-Fattura: Indirizzo richiesto !", PartyField::Address},
        {"foreign customer with 00000",
         [](PartyCardData& d) {
             // A foreign customer needs no province, and FR123 passes although it could not
             // satisfy the national check digit. The postal code has to be 00000, the very value
             // that is refused for a national customer.
             d.party.NAZIONALITA = QStringLiteral("E");
             d.party.NAZIONE = QStringLiteral("FR");
             d.party.PROVINCIA.clear();
             d.party.CAP = QStringLiteral("00000");
             d.party.PARTITA_IVA = QStringLiteral("FR123");
         },
         nullptr, PartyField::Code},
        {"foreign customer with a postal code",
         [](PartyCardData& d) {
             // Only nationality and postal code change here, so the failure comes from their not
             // fitting together.
             d.party.NAZIONALITA = QStringLiteral("E");
             d.party.CAP = QStringLiteral("12345");
         },
         "e-Fattura: Cliente Estero, Cap errato (Cap corretto = 00000)!", PartyField::PostCode},
        {"national customer with 00000", [](PartyCardData& d) { d.party.CAP = QStringLiteral("00000"); },
         "e-Fattura: Cliente Nazionale, Cap a zero errato!", PartyField::PostCode},
        {"national postal code with a letter",
         [](PartyCardData& d) { d.party.CAP = QStringLiteral("2410A"); },
         "e_Fattura: Cliente Nazionale, Cap errato (solo numerico)!", PartyField::PostCode},
        {"certified address \"@\" is nobody's",
         [](PartyCardData& d) { d.certifiedMail = QStringLiteral("@"); }, nullptr, PartyField::Code},
        {"certified address of another customer",
         [](PartyCardData& d) { d.certifiedMail = QStringLiteral("verdi@pec.it"); },
         "Indirizzo e-mail PEC già assegnata a: VERDI SPA cod: C2", PartyField::CertifiedMail},
        {"recipient code of six characters",
         [](PartyCardData& d) { d.recipientCode = QStringLiteral("ABC123"); },
         "eFattura: Cod.Destinatario errato (7 Caratteri) !", PartyField::RecipientCode},
        {"no e-invoice data at all", [](PartyCardData& d) { d.certifiedMail.clear(); },
         "Informazioni e-Fatture mancanti !", PartyField::RecipientCode},
        {"recipient code without certified address",
         [](PartyCardData& d) {
             // Seven characters make the code itself valid, so what is left to report is the
             // missing certified address.
             d.certifiedMail.clear();
             d.recipientCode = QStringLiteral("ABC1234");
         },
         "eFattura: indirizzo e-mail PEC mancante !", PartyField::CertifiedMail},
        {"account and sub-account not in the table",
         [](PartyCardData& d) {
             // The account exists, but not with this sub-account: the two are looked up as a pair
             // and the sub-account gets the focus.
             d.party.CONTO = QStringLiteral("CASSA");
             d.party.C_SOTTOCONTO = QStringLiteral("99");
         },
         "Conto-sottoconto errato", PartyField::SubAccount},
        {"a stored sub-account",
         [](PartyCardData& d) {
             d.party.CONTO = QStringLiteral("CASSA");
             d.party.C_SOTTOCONTO = QStringLiteral("01");
         },
         nullptr, PartyField::Code},
        {"fiscal code of another customer",
         [](PartyCardData& d) { d.party.CODICE_FISCALE = QStringLiteral("VRDGPP70A01F205X"); },
         "Cod.fiscale gia assegnato a: VERDI SPA (C2)", PartyField::FiscalCode},
        {"wrong VAT number", [](PartyCardData& d) { d.party.PARTITA_IVA = QStringLiteral("01234567890"); },
         "Partita Iva errata: carattere di controllo non coerente con la p.iva!", PartyField::VatNumber},
        {"bank receipts need the natural-person flag",
         [](PartyCardData& d) {
             // An empty flag is refused here because the payment is a bank receipt.
             d.party.PAGAMENTO = QStringLiteral("RB");
             d.party.PERSONA_FISICA.clear();
         },
         "persona fisica errata !", PartyField::NaturalPerson},
        {"VAT group without VAT number",
         [](PartyCardData& d) {
             // Group membership makes the VAT number itself compulsory: the fiscal code is still
             // filled in but does not replace it.
             d.vatGroup = true;
             d.party.PARTITA_IVA.clear();
         },
         "C.F. e P.Iva di gruppo: Partita IVA del gruppo richiesta!", PartyField::VatNumber},
        {"unknown province and carrier: the province comes later",
         [](PartyCardData& d) {
             // Neither code is stored. The carrier is looked at first, so the province has the
             // last word.
             d.party.VETTORE = QStringLiteral("V9");
             d.party.PROVINCIA = QStringLiteral("XX");
         },
         "Provincia errata !", PartyField::Province},
        {"unknown nationality", [](PartyCardData& d) { d.party.NAZIONALITA = QStringLiteral("X"); },
         "Nazionalita' errata ", PartyField::Nationality},
    };
    const PartyCardRole role = CustomerCardRole();
    for (const Case& c : cases) {
        // A fresh card for each case, so changes do not pile up.
        PartyCardData d = customer();
        c.change(d);
        // The last argument, true, lets the check put questions to the user; with false it only
        // fills the descriptions.
        expectCheck(CheckDatiAnagrafici(*dm, role, d, true), c);
    }
    // Holds for the whole table: failures travel in the result and no case has a taken VAT number,
    // so nothing may have been shown.
    EXPECT_TRUE(Messages::shown().empty()) << Messages::lastText().toStdString();
}

TEST_F(PartnerChecksTest, DuplicateVatNumberAsksAndGoesOnOnYes) {
    PartyCardData d = customer();
    d.party.PARTITA_IVA = QStringLiteral("07654321095");
    // The answer has to be set before the call, as the question comes up in the middle of the
    // check. No turns the duplicate into a failure, Yes accepts it.
    Messages::setNextAnswer(Messages::Answer::No);
    auto r = CheckDatiAnagrafici(*dm, CustomerCardRole(), d, true);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->message, QStringLiteral("Correggere la Partita Iva del Cliente"));
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("Partita iva gia assegnata a: VERDI SPA (C2).\r\nContinuare comunque ?"));
    Messages::setNextAnswer(Messages::Answer::Yes);
    EXPECT_TRUE(CheckDatiAnagrafici(*dm, CustomerCardRole(), d, true).ok());
    // Filling the boxes asks nothing.
    Messages::clear();
    // The same duplicate number as above, this time without questions: it passes silently and the
    // descriptions are still filled.
    const auto boxes = CheckDatiAnagrafici(*dm, CustomerCardRole(), d, false);
    EXPECT_TRUE(boxes.ok());
    EXPECT_TRUE(Messages::shown().empty());
    // at() throws when a field has no entry, so this also checks that the description was
    // provided.
    EXPECT_EQ(boxes.descriptions.at(PartyField::Province), QStringLiteral("BERGAMO"));
    EXPECT_EQ(boxes.descriptions.at(PartyField::Nationality), QStringLiteral("NAZIONALE"));
}

TEST_F(PartnerChecksTest, SupplierFirstPageUsesTheRoleWordAndSkipsTheEInvoice) {
    // The question is answered with Yes unless a case says otherwise, so No appears only where the
    // answer matters.
    struct SupplierCase {
        const char* type;
        Case c;
        Messages::Answer answer = Messages::Answer::Yes;
    };
    const SupplierCase cases[] = {
        {"12",
         {"carrier without code", [](PartyCardData& d) { d.party.C_CLIFOR.clear(); },
          "Codice Vettore Richiesto !", PartyField::Code}},
        {"11",
         {"comma in an agent's name",
          [](PartyCardData& d) { d.party.RAGIONESOCIALE = QStringLiteral("A,B"); },
          "Attenzione: Descrizione Agente con carattere non ammesso[,]", PartyField::Name}},
        {"10",
         {"VAT number of an agent, refused",
          [](PartyCardData& d) { d.party.PARTITA_IVA = QStringLiteral("04445556667"); },
          "Correggere la Partita Iva del  Fornitore", PartyField::VatNumber},
         Messages::Answer::No},
        {"10",
         {"foreign supplier: tax identifiers unchecked",
          [](PartyCardData& d) {
              // The VAT number is A1's and the fiscal code is malformed, yet the card passes. With
              // No as the answer a question would have made it fail, so none was asked.
              d.party.NAZIONALITA = QStringLiteral("E");
              d.party.PARTITA_IVA = QStringLiteral("04445556667");
              d.party.CODICE_FISCALE = QStringLiteral("X");
          },
          nullptr, PartyField::Code},
         Messages::Answer::No},
        {"10",
         {"foreign supplier still needs one of them",
          [](PartyCardData& d) {
              // The supplier card has no fiscal code to begin with, so clearing the VAT number
              // leaves neither. Foreign parties are spared the checks on the identifiers but not
              // the need for one.
              d.party.NAZIONALITA = QStringLiteral("E");
              d.party.PARTITA_IVA.clear();
          },
          "Mancano sia C.F. che P.IVA !", PartyField::FiscalCode}},
        {"10",
         {"another supplier's destination", [](PartyCardData& d) { d.party.CODDEST = QStringLiteral("D1"); },
          "Destinazione Alternativa errato", PartyField::Destination}},
        {"10",
         {"firm's bank unknown", [](PartyCardData& d) { d.party.NS_BANCA_APPOGGIO = QStringLiteral("ZZ"); },
          "NS.Banca errata", PartyField::FirmBank}},
    };
    for (const SupplierCase& s : cases) {
        Messages::clear();
        Messages::setNextAnswer(s.answer);
        PartyCardData d = supplier(QString::fromLatin1(s.type));
        s.c.change(d);
        expectCheck(CheckDatiAnagrafici(*dm, SupplierCardRole(QString::fromLatin1(s.type)), d, true), s.c);
    }
    // The agent's VAT number asked the supplier's question.
    PartyCardData d = supplier(QStringLiteral("10"));
    // Asked again with the answer Yes to compare the text of the question, whose spacing around
    // the colon differs from the customer's. The name appears in capitals although it is stored in
    // mixed case.
    d.party.PARTITA_IVA = QStringLiteral("04445556667");
    Messages::clear();
    EXPECT_TRUE(CheckDatiAnagrafici(*dm, SupplierCardRole(QStringLiteral("10")), d, true).ok());
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("Partita iva gia assegnata a :NERI AGENTE (A1).\r\nContinuare comunque ?"));
}

TEST_F(PartnerChecksTest, ClassificationLastFailureWinsAndNamesTheRole) {
    PartyCardData d = customer();
    EXPECT_TRUE(CheckEstensione(*dm, CustomerCardRole(), d).ok());
    // Two wrong values at once: the municipality is checked after the causal, so its message is
    // the one returned.
    d.classification.CTAN_TP_CAUSALE = QStringLiteral("XX");
    d.classification.CTAN_COMUNE = QStringLiteral("NOWHERE");
    d.classification.CTAN_ZONA = QStringLiteral("NOZONE"); // described, never checked
    auto r = CheckEstensione(*dm, CustomerCardRole(), d);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->message, QStringLiteral("COMUNE Cliente non corretto"));
    EXPECT_EQ(r.failure->focus, PartyField::Municipality);
    // An unknown code still gets an entry with an empty description, and the other descriptions
    // come back although the check failed.
    EXPECT_EQ(r.descriptions.at(PartyField::Causal), QString());
    EXPECT_EQ(r.descriptions.at(PartyField::AccountCategory), QStringLiteral("CLIENTE NAZIONALE"));

    PartyCardData carrier = supplier(QStringLiteral("12"));
    // V is a valid kind on a carrier's card, so only the causal fails here and the message carries
    // the word for the carrier. The customer's card further down refuses the same V.
    carrier.classification.CTAN_CLIFOR = QStringLiteral("V");
    carrier.classification.CTAN_TP_CAUSALE = QStringLiteral("XX");
    r = CheckEstensione(*dm, SupplierCardRole(QStringLiteral("12")), carrier);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->message, QStringLiteral("Tipo Causale Vettore  non corretto"));
    EXPECT_EQ(r.descriptions.at(PartyField::ClassKind), QStringLiteral("VETTORE"));
    EXPECT_EQ(r.descriptions.at(PartyField::AccountCategory), QStringLiteral("VETTORE NAZIONALE"));
    // "V" is not a customer's kind.
    d = customer();
    d.classification.CTAN_CLIFOR = QStringLiteral("V");
    r = CheckEstensione(*dm, CustomerCardRole(), d);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->message, QStringLiteral("Tipo Cliente non corretto"));
}

TEST_F(PartnerChecksTest, ContactsNeedAnAddressForEachDocumentSentByMail) {
    PartyCardData d = customer();
    // Sending by mail is switched on but no document is chosen, which is refused with the focus on
    // the first choice, the invoices.
    d.mail.ABILITATO = 1;
    auto r = CheckContatti(d);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->message, QStringLiteral("Nessun documento abilitato !"));
    EXPECT_EQ(r.failure->focus, PartyField::InvoicesByMail);

    d.mail.FATABIL = 1;
    // Shows how far the check of an address goes: one that ends in a dot after the domain is
    // accepted, one with nothing after the "@" is not. The failure therefore belongs to the
    // delivery notes.
    d.mail.MAILFAT = QStringLiteral("fatture@rossi.");
    d.mail.DDTABIL = 1;
    d.mail.MAILDDT = QStringLiteral("bolle@");
    r = CheckContatti(d);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure->message, QStringLiteral("Indirizzo e-mail errato o mancante !"));
    EXPECT_EQ(r.failure->focus, PartyField::DeliveryNotesMail);

    d.mail.MAILDDT = QStringLiteral("bolle@rossi.it");
    // Orders are not enabled for mail, so this address is not kept: the check writes to the card
    // it is given.
    d.mail.MAILORD = QStringLiteral("ordini@rossi.it");
    EXPECT_TRUE(CheckContatti(d).ok());
    // Documents that are not enabled get this fixed word as their address, whether one was typed,
    // as for orders, or none, as for MAILPRV. The address of the enabled invoices stays as
    // entered.
    EXPECT_EQ(d.mail.MAILORD, QStringLiteral("SCONOSCIUTA"));
    EXPECT_EQ(d.mail.MAILPRV, QStringLiteral("SCONOSCIUTA"));
    EXPECT_EQ(d.mail.MAILFAT, QStringLiteral("fatture@rossi."));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
