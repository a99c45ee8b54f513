/*
 * Drives the saving of customer and supplier cards and checks the resulting rows with SQL. A card
 * is built by NewPartyCardData or loaded by LoadPartyCardData for a role, changed in memory and
 * handed to SavePartyCard in New or Modify mode; a loaded card passes through BeginModify before
 * it is edited. The role decides which tables are written and with which defaults. Messages holds
 * the texts shown and the prepared answers, and the clock is fixed so that dates and codes can be
 * predicted. Further tests cover the nationality rule, the e-invoice address update and a
 * migration.
 */
#include "partners/PartnerSave.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TaxIdChecks.h"
#include "partners/PartnerLookups.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

class PartnerSaveTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // Expected values below depend on this moment: the proposed code contains 050324 for 5
        // March 2024, and a new classification row becomes valid on that date.
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    }
    void TearDown() override {
        InitGlobalSettings(Settings());
        test::DataModuleTest::TearDown();
    }

    // A new national customer, filled in as an operator would before saving.
    PartyCardData newCustomer(const QString& code) {
        // Starting from NewPartyCardData keeps the role's defaults. NAZIONE "IT" and SCONTI "N"
        // turn up in the stored row although nothing here sets them.
        PartyCardData d = NewPartyCardData(*dm, CustomerCardRole());
        d.party.C_CLIFOR = code;
        d.party.RAGIONESOCIALE = QStringLiteral("ROSSI SRL");
        d.party.INDIRIZZO = QStringLiteral("VIA ROMA 1");
        d.party.CITTA = QStringLiteral("BERGAMO");
        d.party.CAP = QStringLiteral("24100");
        d.party.PROVINCIA = QStringLiteral("BG");
        // The last digit is a valid check digit. The digits in odd places add up to 0+2+4+6+8 =
        // 20; those in even places, doubled and less 9 when above 9, give 2+6+1+5+9 = 23. The sum
        // is 43, and 7 brings it to 50.
        d.party.PARTITA_IVA = QStringLiteral("01234567897");
        d.certifiedMail = QStringLiteral("rossi@pec.it");
        return d;
    }

    // The type picks the kind of supplier, such as carrier or agent, through its role. Address and
    // town are left as the new card has them, and the carrier test saves a card in that state.
    PartyCardData newSupplier(const QString& type, const QString& code) {
        PartyCardData d = NewPartyCardData(*dm, SupplierCardRole(type));
        d.party.C_CLIFOR = code;
        d.party.RAGIONESOCIALE = QStringLiteral("GIALLI TRASPORTI");
        d.party.PARTITA_IVA = QStringLiteral("01112223332");
        return d;
    }

    // Reads through tdb and not through dm, so it sees only what dm has committed. The tests use
    // this to tell pending rows from stored ones.
    size_t count(const char* sql) { return tdb->query(QString::fromLatin1(sql)).size(); }

    // Makes every write to the table fail, as a broken row or a refusing database would.
    void refuseWrites(const char* table) {
        // The exception has a fixed name, so this helper can run only once per database. Its text
        // must later appear in the message shown to the user.
        tdb->exec(QStringLiteral("create exception E_REFUSED 'scrittura rifiutata'"));
        // The trigger covers insert and update only; deletes still go through.
        tdb->exec(QStringLiteral("create trigger REFUSE_%1 for %1 before insert or update as begin "
                                 "exception E_REFUSED; end")
                      .arg(QString::fromLatin1(table)));
    }
};

TEST_F(PartnerSaveTest, NewCodesFromTheNameOrNumbered) {
    // The part after the short code is 11 characters long and starts with day, month and year as
    // 050324. With the total of 14 checked next, three characters are left for the short code of
    // the name.
    EXPECT_EQ(ProposeCodeFromName(QStringLiteral("ROSSI SRL"), Clock::now()),
              ShortCodeFromName(QStringLiteral("ROSSI SRL")) + QStringLiteral("05032400709"));
    EXPECT_EQ(ProposeCodeFromName(QStringLiteral("ROSSI SRL"), Clock::now()).size(), 14);
    // Until the mode is changed below, a new card comes without a code and the user has to supply
    // one.
    EXPECT_TRUE(NewPartyCardData(*dm, CustomerCardRole()).party.C_CLIFOR.isEmpty());

    // In this mode a new card gets the next free number, padded with zeros to nine digits and
    // starting at 000000001 in an empty table.
    Settings().CodiceAnagraficaModo = 2;
    const PartyCardRole customers = CustomerCardRole();
    const PartyCardRole suppliers = SupplierCardRole(SupplierPersonalType);
    EXPECT_EQ(NewPartyCardData(*dm, customers).party.C_CLIFOR, QStringLiteral("000000001"));
    tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR) values ('000000041')"));
    tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR) values ('F99')"));
    // The highest number plus one: 41 gives 42. The code F99 is no number either, but customer
    // numbering passes over it.
    EXPECT_EQ(NewPartyCardData(*dm, customers).party.C_CLIFOR, QStringLiteral("000000042"));
    tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR) values ('ROSSI')"));
    // ROSSI is neither a number nor an "F" code, so no next number can be worked out and the code
    // stays empty.
    EXPECT_EQ(NewPartyCardData(*dm, customers).party.C_CLIFOR, QString());
    // Suppliers count every code, "F" ones too.
    tdb->exec(QStringLiteral("insert into FANAF (C_CLIFOR) values ('000000007')"));
    // Suppliers are numbered from FANAF alone: 7 gives 8, although FANAC already holds 41.
    EXPECT_EQ(NewPartyCardData(*dm, suppliers).party.C_CLIFOR, QStringLiteral("000000008"));
    tdb->exec(QStringLiteral("insert into FANAF (C_CLIFOR) values ('F1')"));
    EXPECT_EQ(NewPartyCardData(*dm, suppliers).party.C_CLIFOR, QString());
}

TEST_F(PartnerSaveTest, NewCustomerWritesEveryRowOnceInTheCallersTransaction) {
    // Rows numbered by hand before: the database's numbering steps over them.
    for (int n : {1, 2})
        tdb->exec(QStringLiteral(
                      "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_CLIFOR) values (?, 'OLD', 'C')"),
                  {n});
    // The caller opens the transaction, and SavePartyCard has to work inside it and leave the
    // commit to the caller.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    PartyCardData d = newCustomer(QStringLiteral("C1"));
    const CardSaveResult r = SavePartyCard(*dm, CustomerCardRole(), CardMode::New, d);
    EXPECT_TRUE(r.saved) << Messages::lastText().toStdString();
    EXPECT_EQ(r.code, QStringLiteral("C1"));
    // Nothing is committed before the list commits.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(count("select * from FANAC where C_CLIFOR = 'C1'"), 0u);
    ASSERT_EQ(dm->CommitDbTransaction(), QString());

    // The rows are read only after the commit, since tdb cannot see them earlier. Each table must
    // hold exactly one row for C1.
    const auto party = tdb->query(QStringLiteral("select * from FANAC where C_CLIFOR = 'C1'"));
    ASSERT_EQ(party.size(), 1u);
    EXPECT_EQ(party[0].text(QStringLiteral("NAZIONE")).trimmed(), QStringLiteral("IT"));
    EXPECT_EQ(party[0].text(QStringLiteral("SCONTI")), QStringLiteral("N"));
    EXPECT_EQ(party[0].integer(QStringLiteral("FLAG4")), 0);
    const auto ctan = tdb->query(QStringLiteral("select * from FCTAN where CTAN_CCLIFOR = 'C1'"));
    ASSERT_EQ(ctan.size(), 1u);
    // Numbers 1 and 2 were taken by the rows inserted by hand, so the new row must get 3.
    EXPECT_EQ(ctan[0].integer(QStringLiteral("CTAN_NCLIFOR")), 3);
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_CLIFOR")).trimmed(), QStringLiteral("C"));
    // This and the category and account below are the customer role's defaults; the carrier test
    // expects other values in the same columns.
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_PERSONAL")).trimmed(), QStringLiteral("20"));
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_CATCONTA")).trimmed(), QStringLiteral("20CI"));
    EXPECT_EQ(ctan[0].integer(QStringLiteral("CTAN_CONTO")), 1328);
    EXPECT_EQ(ctan[0].date(QStringLiteral("CTAN_DINI_VAL")), QDate(2024, 3, 5));
    // newCustomer fills in no invoice mail address, yet the contact row is written, with
    // SCONOSCIUTA in that column.
    EXPECT_EQ(count("select * from FCLIMAIL where C_CLIFOR = 'C1' and MAILFAT = 'SCONOSCIUTA'"), 1u);
    EXPECT_EQ(count("select * from FANAC_FE where C_CLIFOR = 'C1' and EMAILPEC = 'rossi@pec.it'"), 1u);
    EXPECT_EQ(count("select * from FANMF where A_C_CLIFOR = 'C1'"), 1u);
}

TEST_F(PartnerSaveTest, AFailingWriteUndoesTheWholeSaveAndKeepsTheCallersWork) {
    // Each case names the table that refuses writes, the role of the card and the start of the
    // expected message. A failure on FCTAN is worded differently for a customer and for a carrier,
    // so the role belongs to the case.
    struct Case {
        const char* table;
        PartyCardRole role;
        const char* message;
    } cases[] = {
        {"FCTAN", CustomerCardRole(), "Errore in Est.Anag. :"},
        {"FCLIMAIL", CustomerCardRole(), "Errore in contatti :"},
        {"FCTAN", SupplierCardRole(CarrierType), "Errore in inserimento :"},
        {"FANAF", SupplierCardRole(CarrierType), "Errore in inserimento :"},
    };
    for (const Case& c : cases) {
        // The refusing trigger stays in the database, so every round gets a new one. The
        // DataModule is rebuilt too, because it is opened on the file of that database.
        tdb = std::make_unique<test::TestDatabase>();
        dm = std::make_unique<DataModule>();
        ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
        refuseWrites(c.table);
        Messages::clear();
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
        // The list's own work before the card.
        ASSERT_EQ(
            dm->ExecSql(QString(), QStringLiteral("insert into FLUDE (CODCLI, CODDEST) values ('X', 'D1')")),
            QString());
        PartyCardData d = c.role.isCustomer() ? newCustomer(QStringLiteral("C1"))
                                              : newSupplier(CarrierType, QStringLiteral("C1"));
        const CardSaveResult r = SavePartyCard(*dm, c.role, CardMode::New, d);
        EXPECT_FALSE(r.saved) << c.table;
        EXPECT_TRUE(Messages::lastText().startsWith(QString::fromLatin1(c.message)))
            << Messages::lastText().toStdString();
        EXPECT_TRUE(Messages::lastText().contains(QStringLiteral("scrittura rifiutata")));
        // The commit must still succeed after the failed save. Only the card's writes are undone,
        // back to the point where the save began, so the transaction stays usable for the caller.
        ASSERT_EQ(dm->CommitDbTransaction(), QString());
        // Tables of both roles are checked in every round. Rows the save wrote before reaching the
        // refusing table must be gone as well.
        for (const char* table : {"FANAC", "FANAF"})
            EXPECT_EQ(tdb->query(QStringLiteral("select * from %1").arg(QString::fromLatin1(table))).size(),
                      0u)
                << table;
        for (const char* sql : {"select * from FCTAN", "select * from FCLIMAIL", "select * from FFORMAIL",
                                "select * from FANAC_FE", "select * from FANMF"})
            EXPECT_EQ(count(sql), 0u) << sql << " after " << c.table;
        // This row was written in the same transaction before the card, and it shows that the
        // failed save did not roll back everything.
        EXPECT_EQ(count("select * from FLUDE"), 1u);
    }
}

// The customer is inserted by hand without classification or contact row, and saving the card in
// Modify mode has to create both.
TEST_F(PartnerSaveTest, ModifyAddsTheMissingRowsAndWritesOnlyWhatChanged) {
    tdb->exec(QStringLiteral(
        "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CITTA, CAP, PROVINCIA, NAZIONE, "
        "NAZIONALITA, PARTITA_IVA, SCONTI) values ('C1', 'ROSSI SRL', 'VIA ROMA 1', 'BERGAMO', "
        "'24100', 'BG', 'IT', 'N', '01234567897', 'N')"));
    tdb->exec(QStringLiteral("insert into FANAC_FE values ('C1', '', 'rossi@pec.it')"));
    // An unchanged e-invoice address must not even be written.
    refuseWrites("FANAC_FE");
    auto load = LoadPartyCardData(*dm, CustomerCardRole(), QStringLiteral("C1"));
    ASSERT_TRUE(load.data) << load.error.toStdString();
    PartyCardData d = *load.data;
    // The two flags record whether the rows were found at loading. Both are false here, and the
    // counts after the save show that the rows were then added.
    EXPECT_FALSE(d.storedClassification);
    EXPECT_FALSE(d.storedMail);
    EXPECT_EQ(d.certifiedMail, QStringLiteral("rossi@pec.it"));
    // Called before the edit, as in the other Modify tests; after it, the telephone is the only
    // field the test changes.
    BeginModify(CustomerCardRole(), d);
    d.party.TELEFONO = QStringLiteral("035 123");
    // The caller has opened no transaction here, and the counts below read through tdb, so the
    // save has to commit by itself.
    const CardSaveResult r = SavePartyCard(*dm, CustomerCardRole(), CardMode::Modify, d);
    // The trigger refuses any insert or update on FANAC_FE, so a successful save proves that the
    // unchanged address was left alone.
    EXPECT_TRUE(r.saved) << Messages::lastText().toStdString();
    EXPECT_EQ(count("select * from FANAC where TELEFONO = '035 123' and RAGIONESOCIALE = 'ROSSI SRL'"), 1u);
    EXPECT_EQ(count("select * from FCTAN where CTAN_CCLIFOR = 'C1' and CTAN_TP_CAUSALE = 'CL'"), 1u);
    EXPECT_EQ(count("select * from FCLIMAIL where C_CLIFOR = 'C1'"), 1u);
    // Billing months come with a new customer only.
    EXPECT_EQ(count("select * from FANMF"), 0u);
    // A code without a row is reported as this text in the error member of the result.
    EXPECT_EQ(LoadPartyCardData(*dm, CustomerCardRole(), QStringLiteral("NONE")).error,
              QStringLiteral("Errore di riposizionamento 01"));
}

// The first part changes the payment from RD to another code and looks at the offer and the
// warning. The second part goes through the question about fixed discounts, once with No and once
// with Yes.
TEST_F(PartnerSaveTest, PaymentChangeOfferAndFixedDiscountQuestion) {
    tdb->exec(QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RIMESSA_DIRETTA) values "
                             "('RD', 'RIMESSA DIRETTA', 'N')"));
    tdb->exec(QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RIMESSA_DIRETTA) values "
                             "('R60', 'RIMESSA 60 GG', 'N')"));
    // BON differs from the other two payments by "B" in RIMESSA_DIRETTA. It is the one expected to
    // bring up the warning and no offer.
    tdb->exec(QStringLiteral("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, RIMESSA_DIRETTA) values "
                             "('BON', 'BONIFICO', 'B')"));
    tdb->exec(QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE, CF) values ('DDT', 'BOLLA', 'C')"));
    // This document carries RD, the same code the customer has before the change and the one the
    // request must report as the old payment.
    tdb->exec(QStringLiteral(
        "insert into FTESS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, CO_PAGAMENTO) "
        "values ('DDT', 'C1', 'N', '2024-03-01', '12', 'RD')"));
    PartyCardData stored = newCustomer(QStringLiteral("C1"));
    stored.party.PAGAMENTO = QStringLiteral("RD");
    ASSERT_TRUE(SavePartyCard(*dm, CustomerCardRole(), CardMode::New, stored).saved)
        << Messages::lastText().toStdString();

    struct Case {
        const char* payment;
        bool offered;
        bool warned;
    } cases[] = {{"R60", true, false}, {"BON", false, true}};
    for (const Case& c : cases) {
        Messages::clear();
        PartyCardData d = *LoadPartyCardData(*dm, CustomerCardRole(), QStringLiteral("C1")).data;
        EXPECT_EQ(d.paymentDescriptionAtOpen, QStringLiteral("RIMESSA DIRETTA"));
        BeginModify(CustomerCardRole(), d);
        d.party.PAGAMENTO = QString::fromLatin1(c.payment);
        // Stays empty unless the save calls the lambda, so has_value tells whether the change was
        // offered.
        std::optional<PaymentChangeRequest> asked;
        const auto r = SavePartyCard(*dm, CustomerCardRole(), CardMode::Modify, d,
                                     [&](const PaymentChangeRequest& q) { asked = q; });
        EXPECT_TRUE(r.saved) << c.payment;
        EXPECT_EQ(asked.has_value(), c.offered) << c.payment;
        // The search covers all texts shown and not just the last one, so the result does not
        // depend on the order of messages.
        EXPECT_EQ(Messages::shownTexts().contains(BankTransferPaymentWarning), c.warned) << c.payment;
        if (asked) {
            EXPECT_EQ(asked->oldPaymentCode, QStringLiteral("RD"));
            EXPECT_EQ(asked->newPaymentDescription, QStringLiteral("RIMESSA 60 GG"));
            EXPECT_EQ(asked->customerName, QStringLiteral("ROSSI SRL"));
        }
        // Back to the start for the next case.
        tdb->exec(QStringLiteral("update FANAC set PAGAMENTO = 'RD'"));
    }

    // A discount class with fixed discounts asks; No keeps the card on the discount class.
    tdb->exec(QStringLiteral("insert into FCLI1 (FC_C_CLIFOR, FC_SCONTO1) values ('C1', 5)"));
    PartyCardData d = *LoadPartyCardData(*dm, CustomerCardRole(), QStringLiteral("C1")).data;
    BeginModify(CustomerCardRole(), d);
    d.party.SCONTI = QStringLiteral("A");
    // The answer must be prepared before the call, because the question comes up while
    // SavePartyCard is running.
    Messages::setNextAnswer(Messages::Answer::No);
    auto r = SavePartyCard(*dm, CustomerCardRole(), CardMode::Modify, d);
    EXPECT_FALSE(r.saved);
    // After No the result also names the field the user should return to, and the count below
    // confirms that nothing was stored.
    EXPECT_EQ(r.focus, PartyField::DiscountClass);
    EXPECT_EQ(
        Messages::lastText(),
        QStringLiteral("ATTENZIONE!Per il Cliente esistono degli sconti fissi.\r\nConfermare ugualmente?"));
    EXPECT_EQ(count("select * from FANAC where SCONTI = 'A'"), 0u);
    Messages::setNextAnswer(Messages::Answer::Yes);
    // The same card is saved again without reloading or a second BeginModify, so a save stopped by
    // No must leave the card data ready for another try.
    EXPECT_TRUE(SavePartyCard(*dm, CustomerCardRole(), CardMode::Modify, d).saved);
    EXPECT_EQ(count("select * from FANAC where SCONTI = 'A'"), 1u);
}

// A carrier is first saved as a new card, and the same party is then opened under the agent role,
// where it has no classification yet.
TEST_F(PartnerSaveTest, CarrierCardDefaultsAndAnotherTypesRow) {
    PartyCardData carrier = newSupplier(CarrierType, QStringLiteral("V1"));
    // The supplier role sets no default for nation or discount class, whereas a new customer ends
    // up with "IT" and "N".
    EXPECT_TRUE(carrier.party.NAZIONE.isEmpty());
    EXPECT_TRUE(carrier.party.SCONTI.isEmpty());
    ASSERT_TRUE(SavePartyCard(*dm, SupplierCardRole(CarrierType), CardMode::New, carrier).saved)
        << Messages::lastText().toStdString();
    const auto ctan = tdb->query(QStringLiteral("select * from FCTAN where CTAN_CCLIFOR = 'V1'"));
    ASSERT_EQ(ctan.size(), 1u);
    // The carrier type shows in this column as 12, while the category below is 10FI. The two codes
    // are separate and do not share a prefix.
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_PERSONAL")).trimmed(), QStringLiteral("12"));
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_CLIFOR")).trimmed(), QStringLiteral("F"));
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_CAUSALE")).trimmed(), QStringLiteral("FO"));
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_CONTO")).trimmed(), QStringLiteral("P"));
    EXPECT_EQ(ctan[0].text(QStringLiteral("CTAN_TP_CATCONTA")).trimmed(), QStringLiteral("10FI"));
    EXPECT_EQ(ctan[0].integer(QStringLiteral("CTAN_CONTO")), 2318);
    // A supplier's contact row goes to FFORMAIL, where a customer's goes to FCLIMAIL. Billing
    // months and e-invoice address belong to customers, so those tables stay empty.
    EXPECT_EQ(count("select * from FFORMAIL where C_CLIFOR = 'V1'"), 1u);
    EXPECT_EQ(count("select * from FANMF"), 0u);
    EXPECT_EQ(count("select * from FANAC_FE"), 0u);

    // The carrier shown on the agents' card has no agent row yet: "Modifica" appends one.
    const PartyCardRole agents = SupplierCardRole(AgentType);
    PartyCardData d = *LoadPartyCardData(*dm, agents, QStringLiteral("V1")).data;
    // The classification is looked up for the role's type, so the carrier's row does not count for
    // an agent. The contact row does not depend on the type and is found.
    EXPECT_FALSE(d.storedClassification);
    EXPECT_TRUE(d.storedMail);
    BeginModify(agents, d);
    ASSERT_TRUE(SavePartyCard(*dm, agents, CardMode::Modify, d).saved) << Messages::lastText().toStdString();
    // The agent row is added beside the carrier row. Overwriting the type 12 with 11 would leave
    // one row and take the party off the carriers.
    EXPECT_EQ(count("select * from FCTAN where CTAN_CCLIFOR = 'V1'"), 2u);
    EXPECT_EQ(count("select * from FCTAN where CTAN_CCLIFOR = 'V1' and CTAN_TP_PERSONAL = '11'"), 1u);
}

TEST_F(PartnerSaveTest, NationalityMovesTheCategoryAndTheCustomersNation) {
    PartyCardData d = newCustomer(QStringLiteral("C1"));
    d.party.NAZIONALITA = QStringLiteral("E");
    // For a customer, "E" turns the category from 20CI into 20CE and empties the nation, and the
    // call returns true. Going back to "N" restores IT and 20CI, and the call returns false.
    EXPECT_TRUE(ApplyNationality(CustomerCardRole(), CardMode::New, d));
    EXPECT_EQ(d.classification.CTAN_TP_CATCONTA, QStringLiteral("20CE"));
    EXPECT_TRUE(d.party.NAZIONE.isEmpty());
    d.party.NAZIONALITA = QStringLiteral("N");
    EXPECT_FALSE(ApplyNationality(CustomerCardRole(), CardMode::New, d));
    EXPECT_EQ(d.party.NAZIONE, QStringLiteral("IT"));
    EXPECT_EQ(d.classification.CTAN_TP_CATCONTA, QStringLiteral("20CI"));

    PartyCardData s = newSupplier(SupplierPersonalType, QStringLiteral("F1"));
    // The nation is set beforehand to show the difference between the roles: a supplier's category
    // follows the nationality, but DE stays as entered.
    s.party.NAZIONE = QStringLiteral("DE");
    s.party.NAZIONALITA = QStringLiteral("E");
    ApplyNationality(SupplierCardRole(SupplierPersonalType), CardMode::New, s);
    EXPECT_EQ(s.classification.CTAN_TP_CATCONTA, QStringLiteral("10FE"));
    EXPECT_EQ(s.party.NAZIONE, QStringLiteral("DE"));
}

TEST_F(PartnerSaveTest, EInvoiceAddressIsInsertedOrUpdated) {
    EXPECT_TRUE(
        customers::AggiornaFANAC_FE(*dm, QStringLiteral("C\"1"), QStringLiteral("ABC1234"), QString()));
    EXPECT_EQ(count("select * from FANAC_FE where C_CLIFOR = 'C\"1' and CODDESTI = 'ABC1234'"), 1u);
    // The row exists by now, so this second call has to update it. The code contains a double
    // quote, which must reach the SQL as part of the value.
    EXPECT_TRUE(customers::AggiornaFANAC_FE(*dm, QStringLiteral("C\"1"), QStringLiteral("ABC1234"),
                                            QStringLiteral(" a@pec.it ")));
    const auto fe = customers::GetFanacFe(*dm, QStringLiteral("C\"1"));
    ASSERT_TRUE(fe);
    EXPECT_EQ(fe->recipientCode, QStringLiteral("ABC1234"));
    // The address was passed with blanks around it. GetFanacFe trims what it reads, so this check
    // does not tell whether the blanks were stored.
    EXPECT_EQ(fe->certifiedMail, QStringLiteral("a@pec.it"));
}

TEST_F(PartnerSaveTest, UnchangedEInvoiceAddressIsNotWrittenAndAFailureIsShown) {
    tdb->exec(QStringLiteral("insert into FANAC_FE values ('C1', 'ABC1234', 'a@pec.it')"));
    refuseWrites("FANAC_FE");
    // Writes to the table are refused, so true without any message means that equal values were
    // recognised and no write was tried.
    EXPECT_TRUE(customers::AggiornaFANAC_FE(*dm, QStringLiteral("C1"), QStringLiteral("ABC1234"),
                                            QStringLiteral("a@pec.it")));
    EXPECT_TRUE(Messages::shown().empty());
    // Only the recipient code differs from the stored row, which is enough to cause a write. The
    // trigger refuses it, and the call returns false and shows a message that starts with its own
    // name.
    EXPECT_FALSE(
        customers::AggiornaFANAC_FE(*dm, QStringLiteral("C1"), QString(), QStringLiteral("a@pec.it")));
    EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("AggiornaFANAC_FE")))
        << Messages::lastText().toStdString();
}

TEST(PartyCardsSchema, EarlierDatabaseNumbersClassificationRowsPastTheOldOnes) {
    test::TestDatabase tdb;
    // Removing the trigger, the FCONT table and the four code tables takes the database back to
    // the state before the migration.
    tdb.exec(QStringLiteral("drop trigger FCTAN_BI"));
    tdb.exec(QStringLiteral("drop table FCONT"));
    // The detail rows must go first: they are found through their header rows in FTTBKI, which the
    // next statement deletes.
    tdb.exec(QStringLiteral(
        "delete from FDTBKI where DK_CODTAB in (select TK_CODTAB from FTTBKI where TK_CODALF in "
        "('TPCAUSALE', 'TPPERSANA', 'TIPOLCONTO', 'SEZIOCONT'))"));
    tdb.exec(QStringLiteral(
        "delete from FTTBKI where TK_CODALF in ('TPCAUSALE', 'TPPERSANA', 'TIPOLCONTO', 'SEZIOCONT')"));
    // The trigger is gone at this point, so the number is given by hand. It stands for a row that
    // was there before the migration.
    tdb.exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR) values (77, 'OLD')"));
    tdb.applyMigration(QStringLiteral("0013_party_cards.sql"));
    // No number is given, so the trigger brought back by the migration has to supply it. It must
    // continue after the highest old one: 77 gives 78, not 1.
    tdb.exec(QStringLiteral("insert into FCTAN (CTAN_CCLIFOR) values ('NEW')"));
    const auto rows = tdb.query(QStringLiteral("select CTAN_NCLIFOR from FCTAN where CTAN_CCLIFOR = 'NEW'"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer(QStringLiteral("CTAN_NCLIFOR")), 78);
    EXPECT_EQ(tdb.query(QStringLiteral("select * from FDTBKI d join FTTBKI t on t.TK_CODTAB = d.DK_CODTAB "
                                       "where t.TK_CODALF = 'TPPERSANA'"))
                  .size(),
              4u);
    // The insert needs FCONT to exist again with three columns.
    tdb.exec(QStringLiteral("insert into FCONT values ('CASSA', '01', 'CASSA')"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
