#include "documents/DocumentBankControl.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/util/Messages.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <memory>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// ISO 13616: the first four characters moved to the end, letters as 10..35, the number mod 97
// must be 1.
bool ibanPasses(const QString& iban) {
    if (iban.size() < 5) return false;
    const QString moved = iban.mid(4) + iban.left(4);
    int r = 0;
    for (QChar c : moved) {
        if (c.isDigit()) {
            r = (r * 10 + c.digitValue()) % 97;
        } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            r = (r * 100 + (c.unicode() - 'A' + 10)) % 97;
        } else {
            return false;
        }
    }
    return r == 1;
}

// The code passes, and fails with any one of its digits changed.
void expectIban(const QString& code) {
    EXPECT_TRUE(ibanPasses(code)) << code.toStdString();
    for (int i = 0; i < code.size(); ++i) {
        if (!code.at(i).isDigit()) continue;
        QString changed = code;
        changed[i] = QChar(u'0' + (code.at(i).digitValue() + 1) % 10);
        EXPECT_FALSE(ibanPasses(changed)) << changed.toStdString();
    }
}

const QStringList BankColumns = {L("NAZIONALITA"),          L("BANCA_APPOGGIO"), L("BANCA_AGENZIA"),
                                 L("BANCA_AGENZIA_CODICE"), L("BANCA_CIN"),      L("BANCA_IBAN"),
                                 L("BANCA_ABI_CAB"),        L("BANCA_N_CC"),     L("BANCA_SWIFT"),
                                 L("BANCA_CODICE_ISO"),     L("BANCA_COD_BBAN"), L("RIF_BANCA"),
                                 L("CO_PAGAMENTO")};

class DocumentBankControlTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Document types: customer invoice (the recipient pays), supplier order (the firm pays),
        // a proforma without bank handling, and one whose payer was never set.
        const auto docType = [&](const char* code, const char* cf, int payer) {
            tdb->exec(L("insert into FTIPDOC (CODICE, DESCRIZIONE, CF, FLGINT1) values (?, ?, ?, ?)"),
                      {L(code), L("DOCUMENTO ") + L(code), L(cf), payer});
        };
        docType("FTV", "C", 2);
        docType("OFO", "F", 1);
        docType("PRO", "C", 0);
        docType("XXX", "C", 3);

        const auto term = [&](const char* code, const char* name, const char* viaBank,
                              const char* remittance) {
            tdb->exec(
                L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, "
                  "GG1, P1) values (?, ?, ?, ?, 1, 30, 100)"),
                {L(code), L(name), L(viaBank), L(remittance)});
        };
        term("BB30", "BONIFICO BANCARIO 30 GG", "S", "B");
        term("RB30", "RICEVUTA BANCARIA 30 GG", "S", "N");
        term("RD", "RIMESSA DIRETTA", "N", "S");

        const auto bank = [&](const char* code, const char* name) {
            tdb->exec(L("insert into FTBKI (NUMTAB, CODTAB, DESCRITAB) values (2, ?, ?)"),
                      {L(code), L(name)});
        };
        bank("BPM", "BANCO BPM");
        bank("UNI", "UNICREDIT");
        bank("BSM", "BANCA DI SAN MARINO");
        tdb->exec(L("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_SWIFT) values "
                    "('BPM', '001', '0542811101', 'AG. BERGAMO CENTRO', 'BAPPIT21001')"));
        tdb->exec(L("insert into FBANAGEN (BANCA, AGENZIA, ABICAB, DESCRI, BANCA_SWIFT) values "
                    "('BPM', '002', '0542811198', 'AG. SERIATE', 'BAPPIT21002')"));

        // A customer with its own bank and the firm's bank it pays into.
        customer("C1", "ROSSI SRL", "BB30", "N");
        setParty("FANAC", "C1",
                 {{"BANCA_APPOGGIO", "UNI"},
                  {"BANCA_AGENZIA", "FIL. MILANO"},
                  {"BANCA_AGENZIA_CODICE", "010"},
                  {"BANCA_ABI_CAB", "0200801600"},
                  {"BANCA_CIN", "K"},
                  {"BANCA_IBAN", "IT18"},
                  {"BANCA_N_CC", "000100012345"},
                  {"BANCA_SWIFT", "UNCRITMM"},
                  {"BANCA_CODICE_ISO", "IT"},
                  {"NS_BANCA_APPOGGIO", "BPM"},
                  {"NS_BANCA_AGENZIA", "AG. BERGAMO CENTRO"},
                  {"NS_BANCA_AGENZIA_CODICE", "001"},
                  {"NS_BANCA_ABI_CAB", "0542811101"},
                  {"NS_BANCA_CIN", "X"},
                  {"NS_BANCA_IBAN", "IT60"},
                  {"NS_BANCA_N_CC", "123456"},
                  {"NS_BANCA_SWIFT", "BAPPIT21001"},
                  {"NS_BANCA_CODICE_ISO", "IT"}});
        // A customer paying by bank receipt whose card holds the ABI-CAB of its bank only.
        customer("C2", "BIANCHI SNC", "RB30", "N");
        setParty("FANAC", "C2", {{"BANCA_APPOGGIO", "UNI"}, {"BANCA_ABI_CAB", "0200811100"}});
        // A customer whose nationality was never filled in.
        customer("C3", "VERDI SAS", "BB30", "");
        setParty("FANAC", "C3",
                 {{"NS_BANCA_APPOGGIO", "BPM"},
                  {"NS_BANCA_ABI_CAB", "0542811101"},
                  {"NS_BANCA_CIN", "X"},
                  {"NS_BANCA_IBAN", "IT60"},
                  {"NS_BANCA_N_CC", "123456"}});
        // A supplier in San Marino paid by transfer.
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('F1', 'TITANO SPA', 'BB30', 'E')"));
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'F1', '10')"));
        setParty("FANAF", "F1",
                 {{"BANCA_APPOGGIO", "BSM"},
                  {"BANCA_ABI_CAB", "0854009800"},
                  {"BANCA_CIN", "X"},
                  {"BANCA_IBAN", "SM30"},
                  {"BANCA_N_CC", "10110503"},
                  {"BANCA_SWIFT", "BSMASMSM"}});
        Messages::clear();
    }

    void customer(const char* code, const char* name, const char* term, const char* nationality) {
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values (?, ?, ?, ?)"),
            {L(code), L(name), L(term), L(nationality)});
    }

    void setParty(const char* table, const char* code,
                  std::vector<std::pair<const char*, const char*>> values) {
        for (const auto& [column, value] : values)
            tdb->exec(L("update ") + L(table) + L(" set ") + L(column) + L(" = ? where C_CLIFOR = ?"),
                      {L(value), L(code)});
    }

    records::TFTIPDOCRecord docType(const char* code) {
        records::TFTIPDOCRecord rec;
        const auto row = dm->ReadOne(L("select * from FTIPDOC where CODICE = ?"), {L(code)});
        EXPECT_TRUE(row.has_value()) << code;
        if (row) records::ReadFTIPDOCRecord(*row, rec);
        return rec;
    }

    // A new head being entered for the document type, bound to a fresh controller.
    void newDocument(const char* type) {
        head = std::make_unique<DataSet>();
        head->setSql(L("select * from FTESS where 1 = 0"));
        head->setRequestLive(true);
        head->open();
        head->insert();
        head->setValue(L("TIPO"), L(type));
        head->setValue(L("D_DOCUMENTO"), QDate(2024, 3, 15));
        head->setValue(L("N_DOCUMENTO"), L("FSV000001"));
        control = std::make_unique<DocumentBankControl>(*dm);
        control->Bind(docType(type), *head);
    }

    // The operator types a party code.
    DocumentBankControl::Change enterParty(const char* code) {
        head->setValue(L("C_CLIFOR"), L(code));
        return control->CliForChanged();
    }

    DocumentBankControl::Change enterPayment(const char* code) {
        head->setValue(L("CO_PAGAMENTO"), L(code));
        return control->PagamentoChanged();
    }

    QString col(const char* column) const { return head->text(L(column)); }

    QStringList bankColumns() const {
        QStringList out;
        for (const QString& c : BankColumns)
            out << head->text(c);
        return out;
    }

    static QStringList texts(const std::vector<BankMessage>& messages) {
        QStringList out;
        for (const auto& m : messages)
            out << m.text;
        return out;
    }

    std::unique_ptr<DataSet> head;
    std::unique_ptr<DocumentBankControl> control;
};

TEST(SettaLaBanca, ComposesFromPrefixCinAbiCabAndPaddedAccount) {
    struct Case {
        const char* nationality;
        const char* iban;
        const char* cin;
        const char* abicab;
        const char* account;
        const char* code;  // composed
        const char* fatal; // nullptr: composed
    } cases[] = {
        {"N", "IT52", "X", "0123456789", "1234", "IT52X0123456789000000001234", nullptr},
        {"E", " SM30 ", "X ", "0854009800", "10110503", "SM30X0854009800000010110503", nullptr},
        // Only the first character of the CIN counts; a full account is not padded.
        {"N", "IT60", "XY", "0542811101", "000000123456", "IT60X0542811101000000123456", nullptr},
        {"", "IT52", "X", "0123456789", "1234", "",
         "FATAL ERROR:lctv.SettaLaBanca:Tipo Nazionale::non definito"},
        {"I", "IT52", "X", "0123456789", "1234", "",
         "FATAL ERROR:lctv.SettaLaBanca:Tipo Nazionale:I:non definito"},
    };
    for (const auto& c : cases) {
        BankRecord b;
        b.nazionalita = L(c.nationality);
        b.banca_iban = L(c.iban);
        b.banca_cin = L(c.cin);
        b.banca_abi_cab = L(c.abicab);
        b.banca_N_CC = L(c.account);
        b.banca_cod_bban = L("OLD");
        EXPECT_EQ(SettaLaBanca(b), c.fatal ? L(c.fatal) : QString()) << c.code;
        EXPECT_EQ(b.banca_cod_bban, L(c.code));
        if (!c.fatal) expectIban(b.banca_cod_bban);
    }
}

TEST_F(DocumentBankControlTest, CustomerDocumentTakesTheBankThePaymentTermAsks) {
    newDocument("FTV");
    const auto party = enterParty("C1");
    EXPECT_TRUE(party.found);
    EXPECT_TRUE(party.changed);
    // The customer's transfer goes to the firm's bank named on its card.
    EXPECT_EQ(col("CO_PAGAMENTO"), L("BB30"));
    EXPECT_EQ(col("RIF_BANCA"), L("N"));
    EXPECT_EQ(col("BANCA_APPOGGIO"), L("BPM"));
    EXPECT_EQ(col("BANCA_AGENZIA"), L("AG. BERGAMO CENTRO"));
    EXPECT_EQ(col("BANCA_AGENZIA_CODICE"), L("001"));
    EXPECT_EQ(col("BANCA_SWIFT"), L("BAPPIT21001"));
    EXPECT_EQ(col("NAZIONALITA"), L("N"));
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("IT60X0542811101000000123456"));
    expectIban(col("BANCA_COD_BBAN"));
    const BankDisplays& d = control->displays();
    EXPECT_EQ(d.partyName, L("ROSSI SRL"));
    EXPECT_EQ(d.paymentDescription, L("BONIFICO BANCARIO 30 GG"));
    EXPECT_EQ(d.reference, L("NOSTRA"));
    EXPECT_EQ(d.bankName, L("BANCO BPM"));
    EXPECT_EQ(d.nationality, L("NAZIONALE"));
    EXPECT_TRUE(control->CheckBeforeSave().empty());

    // The same party again changes nothing.
    EXPECT_FALSE(control->CliForChanged().changed);

    // A bank receipt is drawn on the customer's own bank: no account data, no code.
    EXPECT_TRUE(enterPayment("RB30").changed);
    EXPECT_EQ(col("RIF_BANCA"), L("V"));
    EXPECT_EQ(control->displays().reference, L("VOSTRA"));
    EXPECT_EQ(col("BANCA_APPOGGIO"), L("UNI"));
    EXPECT_EQ(col("BANCA_ABI_CAB"), L("0200801600"));
    EXPECT_EQ(col("BANCA_COD_BBAN"), QString());
    EXPECT_EQ(control->displays().bankName, L("UNICREDIT"));

    // A payment outside the bank empties every bank column but the nationality.
    enterPayment("RD");
    EXPECT_EQ(control->displays().paymentDescription, L("RIMESSA DIRETTA"));
    for (const char* c :
         {"BANCA_APPOGGIO", "BANCA_AGENZIA", "BANCA_AGENZIA_CODICE", "BANCA_CIN", "BANCA_IBAN",
          "BANCA_ABI_CAB", "BANCA_N_CC", "BANCA_SWIFT", "BANCA_CODICE_ISO", "BANCA_COD_BBAN"})
        EXPECT_EQ(col(c), QString()) << c;
    EXPECT_EQ(col("NAZIONALITA"), L("N"));
    EXPECT_TRUE(control->CheckBeforeSave().empty());

    // Back to the transfer: saved, the document opens again with the same bank and code.
    enterPayment("BB30");
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("IT60X0542811101000000123456"));
    const QStringList before = bankColumns();
    head->post();
    DataSet reopened;
    reopened.setSql(L("select * from FTESS where TIPO = 'FTV' and C_CLIFOR = 'C1'"));
    reopened.setRequestLive(true);
    reopened.open();
    ASSERT_EQ(reopened.recordCount(), 1);
    reopened.edit();
    DocumentBankControl loaded(*dm);
    loaded.Bind(docType("FTV"), reopened);
    loaded.InitFromHead();
    EXPECT_TRUE(loaded.CheckBeforeSave().empty());
    QStringList after;
    for (const QString& c : BankColumns)
        after << reopened.text(c);
    EXPECT_EQ(after, before);
    EXPECT_EQ(loaded.displays().reference, L("NOSTRA"));
    EXPECT_EQ(loaded.displays().bankName, L("BANCO BPM"));
    EXPECT_EQ(loaded.displays().partyName, L("ROSSI SRL"));
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(DocumentBankControlTest, BankReceiptNeedsTheAbiCabOnly) {
    newDocument("FTV");
    enterParty("C2");
    EXPECT_EQ(col("CO_PAGAMENTO"), L("RB30"));
    EXPECT_EQ(col("RIF_BANCA"), L("V"));
    EXPECT_EQ(col("BANCA_APPOGGIO"), L("UNI"));
    EXPECT_EQ(col("BANCA_ABI_CAB"), L("0200811100"));
    EXPECT_EQ(col("BANCA_COD_BBAN"), QString());
    EXPECT_TRUE(control->CheckBeforeSave().empty());

    head->setValue(L("BANCA_ABI_CAB"), QString());
    const auto messages = control->CheckBeforeSave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L("Banca AbiCab Non Valorizzati"));
    EXPECT_TRUE(messages[0].blocking);
    EXPECT_EQ(messages[0].field, BankField::AbiCab);
    EXPECT_EQ(control->message(), L("Banca AbiCab Non Valorizzati"));
}

TEST_F(DocumentBankControlTest, SupplierDocumentPaysIntoTheSuppliersBank) {
    newDocument("OFO");
    EXPECT_TRUE(enterParty("F1").found);
    EXPECT_EQ(col("RIF_BANCA"), L("V"));
    EXPECT_EQ(col("NAZIONALITA"), L("E"));
    EXPECT_EQ(control->displays().nationality, L("ESTERO"));
    EXPECT_EQ(control->displays().bankName, L("BANCA DI SAN MARINO"));
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("SM30X0854009800000010110503"));
    expectIban(col("BANCA_COD_BBAN"));

    // A foreign bank needs its IBAN; the check alone leaves the code as it was.
    head->setValue(L("BANCA_IBAN"), QString());
    EXPECT_FALSE(control->CheckIban());
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("SM30X0854009800000010110503"));
    control->takeMessages();
    const auto messages = control->CheckBeforeSave();
    ASSERT_EQ(texts(messages), QStringList{L("Banca Iban Non Valorizzato")});
    EXPECT_EQ(messages[0].field, BankField::Iban);

    // A customer code on a supplier document is no party.
    const auto missing = enterParty("C1");
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.changed);
    EXPECT_EQ(control->displays().partyName, QString());
}

TEST_F(DocumentBankControlTest, BadBankDataIsRefusedWithItsMessage) {
    struct Case {
        const char* column;
        const char* value;
        const char* message;
        BankField field;
    } cases[] = {
        {"BANCA_CIN", "XY", "Banca Cin Non Corretto", BankField::Cin},
        {"BANCA_CIN", "", "Banca Cin Non Corretto", BankField::Cin},
        {"BANCA_N_CC", "1234567890123", "Banca Num.Conto Corrente errato : lunghezza max 12! ",
         BankField::NumConto},
        {"BANCA_N_CC", "12A4", "Banca Num.Conto Corrente errato : A non ammesso!", BankField::NumConto},
        {"BANCA_N_CC", "", "Banca Numero Conto Corrente Non Valorizzato", BankField::NumConto},
        {"BANCA_ABI_CAB", "05428A1101", "Banca AbiCab errato : ammessi solo nalori Numerici!",
         BankField::AbiCab},
        {"BANCA_ABI_CAB", "054281110", "Banca AbiCab errato : lunghezza campo = 10 !", BankField::AbiCab},
    };
    newDocument("FTV");
    enterParty("C1");
    for (const auto& c : cases) {
        const QString good = col(c.column);
        head->setValue(L(c.column), L(c.value));
        const auto messages = control->CheckBeforeSave();
        ASSERT_EQ(messages.size(), 1u) << c.message;
        EXPECT_EQ(messages[0].text, L(c.message));
        EXPECT_TRUE(messages[0].blocking);
        EXPECT_EQ(messages[0].field, c.field);
        EXPECT_EQ(col("BANCA_COD_BBAN"), QString()) << c.message;
        // The composition names what stopped it.
        EXPECT_FALSE(control->UpdateBban());
        EXPECT_EQ(control->message(),
                  L(" Informazioni costruzione BBAN non corrette:") + QLatin1Char('\n') + L(c.message));
        control->takeMessages();

        head->setValue(L(c.column), good);
        EXPECT_TRUE(control->CheckBeforeSave().empty()) << c.message;
        EXPECT_EQ(col("BANCA_COD_BBAN"), L("IT60X0542811101000000123456"));
    }
}

TEST_F(DocumentBankControlTest, EmptyNationalityIsReportedAndWorkGoesOn) {
    newDocument("FTV");
    EXPECT_TRUE(enterParty("C3").found);
    const QString fatal = L("FATAL ERROR:lctv.SettaLaBanca:Tipo Nazionale::non definito");
    auto messages = control->takeMessages();
    ASSERT_EQ(texts(messages), QStringList{fatal});
    EXPECT_EQ(messages[0].severity, BankMessage::Severity::Fatal);
    EXPECT_TRUE(messages[0].blocking);
    EXPECT_EQ(col("BANCA_COD_BBAN"), QString());
    // Saving is refused with the same reason.
    messages = control->CheckBeforeSave();
    ASSERT_EQ(texts(messages), QStringList{fatal});
    EXPECT_EQ(control->message(), fatal);
    EXPECT_TRUE(Messages::shown().empty());

    // The editor carries on: another customer is handled as usual.
    enterParty("C1");
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("IT60X0542811101000000123456"));
    EXPECT_TRUE(control->CheckBeforeSave().empty());
}

TEST_F(DocumentBankControlTest, PayerComesFromTheDocumentType) {
    const QString notDefined = L("Errore interno : Nessun PAYER definito x tipodoc ");
    const QString assumed =
        L("ATTENZIONE ERRORE INTERNO MODULO CPB-BBAN?Payer non settato. Assunto destinatario!");
    struct Case {
        const char* type;
        Payer payer;
        QStringList atBind;
        QStringList atFirstUse;
        const char* term; // written into the head by the party change, whatever the payer
        const char* rif;
    } cases[] = {
        {"PRO", Payer::NoBank, {}, {}, "BB30", "V"},
        {"OFO", Payer::Sender, {}, {}, "BB30", "V"},
        {"FTV", Payer::Recipient, {}, {}, "BB30", "N"},
        {"XXX", Payer::Recipient, {notDefined}, {assumed}, "BB30", "N"},
    };
    for (const auto& c : cases) {
        newDocument(c.type);
        EXPECT_EQ(texts(control->takeMessages()), c.atBind) << c.type;
        enterParty(c.payer == Payer::Sender ? "F1" : "C1");
        const auto used = control->takeMessages();
        EXPECT_EQ(texts(used), c.atFirstUse) << c.type;
        for (const auto& m : used)
            EXPECT_FALSE(m.blocking);
        EXPECT_EQ(control->GetPayer(), c.payer);
        EXPECT_TRUE(control->takeMessages().empty()) << "the payer message is shown once";
        EXPECT_EQ(col("CO_PAGAMENTO"), L(c.term)) << c.type;
        EXPECT_EQ(col("RIF_BANCA"), L(c.rif)) << c.type;
    }
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(DocumentBankControlTest, BranchChangeIsLookedUpOnce) {
    newDocument("FTV");
    enterParty("C1");

    // The branch typed by code alone.
    head->setValue(L("BANCA_AGENZIA_CODICE"), L("002"));
    head->setValue(L("BANCA_AGENZIA"), QString());
    const auto first = control->AgenziaChanged();
    EXPECT_TRUE(first.found);
    EXPECT_TRUE(first.changed);
    EXPECT_EQ(col("BANCA_AGENZIA"), L("AG. SERIATE"));
    EXPECT_EQ(col("BANCA_ABI_CAB"), L("0542811198"));
    EXPECT_EQ(col("BANCA_SWIFT"), L("BAPPIT21002"));
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("IT60X0542811198000000123456"));
    expectIban(col("BANCA_COD_BBAN"));
    const QStringList row = bankColumns();

    // Leaving the field again reads nothing: a renamed branch does not show.
    tdb->exec(L("update FBANAGEN set DESCRI = 'AG. SERIATE NUOVA' where BANCA = 'BPM' and AGENZIA = '002'"));
    const auto second = control->AgenziaChanged();
    EXPECT_TRUE(second.found);
    EXPECT_FALSE(second.changed);
    EXPECT_EQ(bankColumns(), row);

    // An unknown branch is cleared with the code built on it.
    head->setValue(L("BANCA_AGENZIA_CODICE"), L("999"));
    EXPECT_FALSE(control->AgenziaChanged().found);
    for (const char* c :
         {"BANCA_AGENZIA", "BANCA_AGENZIA_CODICE", "BANCA_ABI_CAB", "BANCA_SWIFT", "BANCA_COD_BBAN"})
        EXPECT_EQ(col(c), QString()) << c;
    EXPECT_EQ(col("BANCA_APPOGGIO"), L("BPM"));
}

TEST_F(DocumentBankControlTest, BankChangeNamesTheBankAndKeepsItsCode) {
    newDocument("FTV");
    enterParty("C1");
    head->setValue(L("BANCA_APPOGGIO"), L("UNI"));
    auto c = control->BancaChanged();
    EXPECT_TRUE(c.found);
    EXPECT_TRUE(c.changed);
    EXPECT_EQ(control->displays().bankName, L("UNICREDIT"));
    EXPECT_EQ(col("BANCA_APPOGGIO"), L("UNI"));
    EXPECT_EQ(col("BANCA_ABI_CAB"), QString());
    EXPECT_EQ(col("NAZIONALITA"), L("N"));
    EXPECT_FALSE(control->BancaChanged().changed);

    head->setValue(L("BANCA_APPOGGIO"), L("ZZZ"));
    c = control->BancaChanged();
    EXPECT_FALSE(c.found);
    EXPECT_EQ(control->displays().bankName, QString());
    EXPECT_EQ(col("BANCA_APPOGGIO"), L("ZZZ"));
}

// A party whose IBAN is typed on its card and whose bank is not on file (no bank or branch of
// the firm's table): the documents take the IBAN's coordinates as they are, and a foreign IBAN
// whole, as the code they print.
TEST_F(DocumentBankControlTest, TheIbanOnTheCardWithoutABankOnFileReachesTheHead) {
    customer("C4", "GIALLI SRL", "RB30", "N");
    setParty("FANAC", "C4",
             {{"BANCA_ABI_CAB", "0542811101"},
              {"BANCA_CIN", "X"},
              {"BANCA_IBAN", "IT60"},
              {"BANCA_N_CC", "000000123456"}});
    tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                "('F2', 'MUELLER GMBH', 'BB30', 'E')"));
    tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                "(gen_id(GEN_FCTAN, 1), 'F2', '10')"));
    setParty("FANAF", "F2", {{"BANCA_IBAN", "DE89"}, {"BANCA_COD_BBAN", "370400440532013000"}});

    // What every editor's head check asks, in its order: bank, branch, ABI-CAB, the code.
    const auto headChecks = [this] {
        QStringList failed;
        if (!control->BancaChanged().found) failed << L("Banca errata !");
        if (!control->AgenziaChanged().found) failed << L("Banca/agenzia errata !");
        if (!control->CheckAbiCab()) failed << L("Abicab errato !");
        if (!control->UpdateBban()) failed << control->message();
        control->takeMessages();
        return failed;
    };

    // A bank receipt drawn on the customer's bank, known by the IBAN's ABI and CAB.
    newDocument("FTV");
    enterParty("C4");
    EXPECT_EQ(col("RIF_BANCA"), L("V"));
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(headChecks(), QStringList()) << again;
        EXPECT_EQ(col("BANCA_APPOGGIO") + u'|' + col("BANCA_ABI_CAB") + u'|' + col("BANCA_CIN") + u'|' +
                      col("BANCA_IBAN") + u'|' + col("BANCA_N_CC"),
                  L("|0542811101|X|IT60|000000123456"));
    }
    EXPECT_TRUE(control->CheckBeforeSave().empty());

    // The bank and the branch of those codes picked in the head keep the card's account.
    head->setValue(L("BANCA_APPOGGIO"), L("BPM"));
    EXPECT_TRUE(control->BancaChanged().found);
    EXPECT_EQ(col("BANCA_CIN"), QString());
    head->setValue(L("BANCA_AGENZIA_CODICE"), L("001"));
    EXPECT_TRUE(control->AgenziaChanged().found);
    EXPECT_EQ(col("BANCA_AGENZIA") + u'|' + col("BANCA_ABI_CAB") + u'|' + col("BANCA_CIN") + u'|' +
                  col("BANCA_IBAN") + u'|' + col("BANCA_N_CC"),
              L("AG. BERGAMO CENTRO|0542811101|X|IT60|000000123456"));
    // Another branch is another account: the card's is not taken.
    head->setValue(L("BANCA_APPOGGIO"), L("UNI"));
    control->BancaChanged();
    head->setValue(L("BANCA_APPOGGIO"), L("BPM"));
    control->BancaChanged();
    head->setValue(L("BANCA_AGENZIA_CODICE"), L("002"));
    EXPECT_TRUE(control->AgenziaChanged().found);
    EXPECT_EQ(col("BANCA_ABI_CAB") + u'|' + col("BANCA_CIN") + u'|' + col("BANCA_N_CC"), L("0542811198||"));

    // A customer with neither bank nor IBAN is still refused.
    customer("C5", "NERI SNC", "RB30", "N");
    newDocument("FTV");
    enterParty("C5");
    EXPECT_EQ(headChecks(),
              QStringList({L("Banca errata !"), L("Banca/agenzia errata !"), L("Abicab errato !")}));

    // A foreign supplier paid by transfer: its IBAN whole is the document's code.
    newDocument("OFO");
    enterParty("F2");
    EXPECT_EQ(col("RIF_BANCA"), L("V"));
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(headChecks(), QStringList()) << again;
        EXPECT_EQ(col("BANCA_COD_BBAN"), L("DE89370400440532013000"));
    }
    EXPECT_TRUE(control->CheckBeforeSave().empty());
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("DE89370400440532013000"));
    expectIban(col("BANCA_COD_BBAN"));
    EXPECT_TRUE(ForeignIbanCode(col("BANCA_IBAN"), col("BANCA_COD_BBAN")));
    EXPECT_FALSE(ForeignIbanCode(L("IT60"), L("IT60X0542811101000000123456")));
    // A payment outside the bank leaves no code behind.
    enterPayment("RD");
    EXPECT_EQ(col("BANCA_COD_BBAN"), QString());
    EXPECT_TRUE(Messages::shown().empty());
}

// A batch writes a party's head with the bank the editor takes for it: the same side, the same
// columns, a foreign IBAN whole. Only the code of an Italian IBAN is the editor's own: it composes
// it from the columns for a transfer, where a batch carries the code the party keeps.
TEST_F(DocumentBankControlTest, BatchesTakeThePartysBankAsTheEditorDoes) {
    tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                "('F2', 'MUELLER GMBH', 'BB30', 'E')"));
    tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                "(gen_id(GEN_FCTAN, 1), 'F2', '10')"));
    setParty("FANAF", "F2",
             {{"BANCA_IBAN", "DE89"}, {"BANCA_COD_BBAN", "370400440532013000"}, {"BANCA_SWIFT", "COBADEFF"}});
    struct Case {
        const char* type;
        const char* party;
        const char* rif;
        bool codeComposed;
    } cases[] = {
        {"FTV", "C1", "N", true},  // the customer pays by transfer into the firm's bank
        {"OFO", "F1", "V", true},  // the firm pays the supplier's own bank, in San Marino
        {"OFO", "F2", "V", false}, // and a foreign one, whose IBAN the card keeps whole
    };
    for (const Case& c : cases) {
        newDocument(c.type);
        enterParty(c.party);
        ASSERT_EQ(col("RIF_BANCA"), L(c.rif)) << c.party;
        const bool supplier = L(c.type) == L("OFO");
        records::TFANACRecord party;
        const auto row =
            dm->ReadOne(L("select * from ") + (supplier ? L("FANAF") : L("FANAC")) + L(" where C_CLIFOR = ?"),
                        {L(c.party)});
        ASSERT_TRUE(row.has_value());
        if (supplier)
            records::ReadFANACRecordFromFANAF(*row, party);
        else
            records::ReadFANACRecord(*row, party);
        DocumentHeadRow batch(HeadRowTable::Documents);
        SetHeadBank(batch, party, L(c.rif) == L("N") ? PartyBankSide::Firm : PartyBankSide::Party);
        for (const QString& column : BankColumns) {
            if (column == L("RIF_BANCA") || column == L("CO_PAGAMENTO") ||
                (c.codeComposed && column == L("BANCA_COD_BBAN")))
                continue;
            EXPECT_EQ(head->text(column).trimmed(), batch.text(column))
                << c.party << " " << column.toStdString();
        }
    }
    EXPECT_EQ(col("BANCA_COD_BBAN"), L("DE89370400440532013000"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
