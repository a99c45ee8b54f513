/*
 * Drives delivery note sessions against a test database and checks head defaults, party proposals,
 * validation messages, expense charges, exemption rules and transaction ownership. The fixture
 * seeds document types, VAT codes, a payment, a carrier and two customers, and fixes the clock so
 * that dates can be compared literally. A test starts a session from a type or a key, sets head
 * fields, picks a party and reads back fields, display texts and the validation result. What a
 * session writes through the data module is gone after Close unless it was committed first. An
 * answer to a question must be queued before the call that asks it.
 */
#include "documents/DeliveryNoteSession.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/PasswordHash.h"
#include "app/shell/Operators.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTypeRows.h"
#include "partners/VatExemptions.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"
#include "warehouse/StockPosting.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;
using quarvo::test::V;

// The last test deletes the expense types and runs this script, so the script has to bring them
// back by itself.
const char* const ExpenseMigration = "0022_document_expense_types.sql";

class DeliveryNoteSessionTest : public test::DataModuleTest {
protected:
    // The base set-up comes first because the inserts below need its database and data module. The
    // order of the rest follows the data: types and codes, then the customers that refer to them.
    void SetUp() override {
        DataModuleTest::SetUp();
        // The fixed moment reappears in the tests as the document date 10 March 2026 and the
        // transport start "0905".
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        // Settings are global and both the tests and StartNew change them, so a copy is kept for
        // TearDown.
        saved_ = Settings();
        // Types as the document-type card saves them (the card also creates their series).
        docType("DDT", {{"CONTRSOR", "1"}, {"REPORT", "DDT"}, {"MOVIMAG", "S"}, {"CAUSALE", "VE"}});
        // FAC differs from the other two in having CONTRSOR 0, and the transport test expects it
        // to pass with an empty ASPETTOBENI. Its TIPOSHORT replaces the BOL that docType sets for
        // the others.
        docType("FAC", {{"CONTRSOR", "0"}, {"REPORT", "FATTACC"}, {"FATTURA", "S"}, {"TIPOSHORT", "FAT"}});
        docType("DDF", {{"CF", "F"}, {"CONTRSOR", "1"}, {"REPORT", "DDT"}});

        // VE is the cause named by the DDT type above; new DDT heads take it over, and the stock
        // movement in the cancelling test is posted with it.
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VE', 'VENDITA')"));
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('VE', 1, 'SCA', 'GF-CMP')"));
        // Both customers refer to RD. Choosing one of them puts it in CO_PAGAMENTO, which gets a
        // head past the "Pagamento errato !" check.
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        // Rate 22 belongs to A22 alone, while A10 and B10 share rate 10. A lookup by rate can
        // therefore settle on a code for 22 but not for 10. E8 is the one code of kind ES, used
        // wherever an exemption code is needed.
        const char* codes[][4] = {{"E8", "ES", "0", "ESENTE ART. 8"},
                                  {"A22", "AL", "22", "IVA 22%"},
                                  {"A10", "AL", "10", "IVA 10%"},
                                  {"B10", "AL", "10", "IVA 10% BENI"}};
        for (const auto& c : codes)
            tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values (?, ?, ?, ?)"),
                      {L(c[0]), L(c[1]), V(c[2]), L(c[3])});
        // A carrier (the transport means V, VETTORE, is a starter row).
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('V1', 'TRASPORTI "
                    "VELOCI', 'N')"));
        tdb->exec(L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values "
                    "(gen_id(GEN_FCTAN, 1), 'V1', '12')"));

        customer("C1", "ROSSI SRL");
        // C1 carries everything that choosing a party can propose, and C2 carries none of it, so
        // going from C1 to C2 shows whether old proposals are emptied.
        tdb->exec(L("update FANAC set CODDEST = 'D1', VETTORE = 'V1', FLAG1 = 'F', FLAG2 = 'V', SCONTI = 'A' "
                    "where C_CLIFOR = 'C1'"));
        tdb->exec(L("insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CITTA, PROVINCIA, CAP) "
                    "values ('C1', 'D1', 'ROSSI MAGAZZINO', 'VIA PO 1', 'MILANO', 'MI', '20100')"));
        customer("C2", "BIANCHI SNC");
        // Drops the messages of the set-up, so that lastText() reports what the test itself
        // caused.
        Messages::clear();
    }

    // Settings and clock outlive the fixture object and would otherwise carry over into the next
    // test of the same run.
    void TearDown() override {
        Settings() = saved_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Saves a type built in three layers: the defaults of NewTipoDocRow, the common values set
    // here, then the caller's pairs. The pairs are applied last and so win: FAC first gets
    // TIPOSHORT BOL and ends with FAT. NUME is the code itself, which gives each type a number
    // series of its own.
    void docType(const char* code, std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("TIPOFORM"), L("BOL"));
        row.set(L("TIPOSHORT"), L("BOL"));
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        // On failure ASSERT_EQ returns from this helper alone, not from the calling set-up; the
        // streamed code tells which type was refused.
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // Both customers get payment RD and nationality N; the nationality matters later, when an
    // expense type that does not suit it must be refused.
    void customer(const char* code, const char* name) {
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values (?, ?, "
                    "'RD', 'N')"),
                  {L(code), L(name)});
    }

    // The type must have been saved with docType before, since the value is taken without a check.
    records::TFTIPDOCRecord type(const char* code) { return GetTipoDoc(*dm, L(code)).value(); }

    int count(const char* table) const {
        // The table name is joined into the statement because a table cannot be passed as a query
        // parameter; callers pass literals.
        return static_cast<int>(
            tdb->query(L("select count(*) as N from ") + L(table)).front().integer(L("N")));
    }

    // The last provisional number drawn for the delivery notes' series.
    qint64 provisionalCounter() const {
        // The series row must exist, as front() is taken directly. Reading the counter apart from
        // the session shows whether the drawn number outlives a rollback.
        return tdb->query(L("select NF_FITTIZIO from FNUMDOC_FSV where NF_CODICE = 'DDT'"))
            .front()
            .integer(L("NF_FITTIZIO"));
    }

    // The customer chosen in the party box.
    bool chooseParty(DeliveryNoteSession& s, const char* code) {
        // PartyChanged takes no code and works on the one held in the head, so the field has to be
        // set first. The result is false when the party is refused.
        s.setField(L("C_CLIFOR"), L(code));
        return s.PartyChanged();
    }

    ProgramSettings saved_;
};

// Takes one head through three states: fresh with the placeholder party, filled from C1, then
// emptied again by C2.
TEST_F(DeliveryNoteSessionTest, ANewHeadStartsWithItsDefaultsAndFailsThePartyCheckUntilAPartyIsChosen) {
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("DDT")));
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_TRUE(s.startNumber().startsWith(L("FSV"))) << s.startNumber().toStdString();
    EXPECT_GT(s.stockTransNum(), 0);
    const DataSet& h = s.head();
    EXPECT_EQ(s.field(L("C_CLIFOR")), L("0000000"));
    EXPECT_EQ(s.field(L("N_DOCUMENTO")), s.startNumber());
    EXPECT_EQ(s.field(L("TRANSNUM")), s.startNumber());
    EXPECT_EQ(h.date(L("D_DOCUMENTO")), QDate(2026, 3, 10));
    EXPECT_EQ(h.date(L("D_ORDINE")), QDate(1900, 1, 1));
    // Hour and minute are separate text fields. Joined they must give "0905", which also proves
    // that both keep their leading zero.
    EXPECT_EQ(s.field(L("H_INIZIOTRAS")) + s.field(L("M_INIZIOTRAS")), L("0905"));
    EXPECT_EQ(s.field(L("UM_PESO")), L("KG"));
    EXPECT_EQ(s.field(L("NAZIONALITA")) + s.field(L("RIF_BANCA")), L("NV"));
    EXPECT_EQ(s.field(L("CAUSALE")), L("VE"));
    EXPECT_FALSE(s.expenses().exemptGroup || s.expenses().taxedGroup);

    // The placeholder party is refused; the validation goes on and keeps its last failure.
    EXPECT_FALSE(s.PartyChanged());
    HeadValidation v = s.ValidateHead(false, false);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.message, L("Pagamento errato !"));
    EXPECT_EQ(v.focus, dnfield::Payment);

    // The customer's destination (confirmed), carrier, means and port are proposed.
    Messages::setNextAnswer(Messages::Answer::Yes);
    ASSERT_TRUE(chooseParty(s, "C1"));
    // The question quotes the FLUDE row of destination D1, with the address followed by the postal
    // code.
    EXPECT_TRUE(
        Messages::lastText().startsWith(L("Utilizzare Destinazione Alternativa :\r\nVIA PO 1 20100")));
    // These values trace back to C1's row: CODDEST D1, VETTORE V1, FLAG2 V for the means, FLAG1 F
    // for the port and, further down, SCONTI A for the discount kind.
    EXPECT_EQ(s.field(L("L_DESTINAZIONE")), L("D1"));
    EXPECT_EQ(s.field(L("C_VETTORE")), L("V1"));
    EXPECT_EQ(s.field(L("A_MEZZO")), L("V"));
    EXPECT_EQ(s.field(L("PORTO")), L("F"));
    EXPECT_EQ(s.field(L("CO_PAGAMENTO")), L("RD"));
    EXPECT_EQ(s.partyDiscountKind(), L("A"));
    EXPECT_EQ(s.display(dnfield::CarrierText), L("TRASPORTI VELOCI"));
    EXPECT_EQ(s.display(dnfield::PortText), L("FRANCO"));
    v = s.ValidateHead(false, false);
    EXPECT_TRUE(v.ok) << v.message.toStdString();
    EXPECT_EQ(s.display(dnfield::PartyName), L("ROSSI SRL"));

    // Another customer empties what the first one proposed.
    ASSERT_TRUE(chooseParty(s, "C2"));
    // Joining the four fields lets one comparison prove that all of them are empty.
    EXPECT_EQ(s.field(L("L_DESTINAZIONE")) + s.field(L("C_VETTORE")) + s.field(L("A_MEZZO")) +
                  s.field(L("PORTO")),
              QString());
}

// A head without a currency takes the firm's; one missing from the currency table is refused,
// since its amounts could not be rounded.
TEST_F(DeliveryNoteSessionTest, TheHeadTakesTheFirmsCurrencyAndRefusesAnUnknownOne) {
    // The company currency is global and not part of the settings saved by the fixture. The copy
    // is taken when the object is created, so it must stand before the assignments below, and the
    // destructor puts it back even when an ASSERT leaves the test early.
    struct Restore {
        CompanyCurrencyValues kept = CompanyCurrency();
        ~Restore() { CompanyCurrency() = kept; }
    } restore;
    CompanyCurrency().ValutaDitta = L("EU");
    CompanyCurrency().CurrencyInitialised = true;
    // An empty currency becomes the firm's EU, a known one such as LT is kept although it differs
    // from the firm's, and ZZ is refused but stays in the field as typed.
    struct Case {
        const char* given;
        const char* kept;
        const char* message;
    } cases[] = {
        {"", "EU", ""},
        {"LT", "LT", ""},
        {"ZZ", "ZZ", "La valuta \"ZZ\" non esiste nella tabella delle valute."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        DeliveryNoteSession s(*dm);
        ASSERT_TRUE(s.StartNew(type("DDT")));
        ASSERT_TRUE(chooseParty(s, "C2"));
        s.setField(L("VALUTA"), L(c.given));
        const HeadValidation v = s.ValidateHead(false, false);
        EXPECT_EQ(v.message, L(c.message));
        EXPECT_EQ(v.ok, QByteArray(c.message).isEmpty());
        EXPECT_EQ(s.field(L("VALUTA")), L(c.kept));
        // Ends this case's transaction before the next case starts a session on the same data
        // module.
        s.Close();
    }
}

// Close undoes the rows of the edit but does not move the counter back, so a cancelled document
// leaves a gap in the provisional numbers.
TEST_F(DeliveryNoteSessionTest, CancellingANewDocumentLeavesNoHeadLinesOrMovementsButTheNumberStaysDrawn) {
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("DDT")));
    const qint64 drawn = provisionalCounter();
    EXPECT_EQ(L("FSV") + QString::number(drawn), s.startNumber());
    ASSERT_TRUE(chooseParty(s, "C2"));
    tdb->exec(L("insert into FART2 (CODART, DESCART) values ('ART1', 'ARTICOLO')"));
    // What the edit writes before it is saved: the head, a line and its stock movement.
    s.head().post();
    // The line is written through the data module, hence inside the session's transaction; that is
    // why Close can take it away again.
    ASSERT_EQ(dm->ExecSql(
                  L("line"),
                  L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                    "CODART, QTA) values ('DDT', 'C2', 'N', ?, ?, 1, 'ART1', 5)"),
                  {QDate(2026, 3, 10), s.startNumber()}),
              QString());
    int counter = 1;
    ASSERT_TRUE(PostStockMovement(*dm, s.stockTransNum(), counter, L("DDT"), s.startNumber(),
                                  QDate(2026, 3, 10), 1, L("C2"), L("ART1"), L("VE"),
                                  Decimal::fromString(L("5"))));
    // The line was inserted by plain SQL behind the session's back, so the line set must be read
    // again before it can show the row.
    s.RefreshLines();
    EXPECT_EQ(s.lines().recordCount(), 1);

    s.Close();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("FTESS"), 0);
    EXPECT_EQ(count("FDETS"), 0);
    EXPECT_EQ(count("FMOVI"), 0);
    EXPECT_EQ(provisionalCounter(), drawn);
}

TEST_F(DeliveryNoteSessionTest, TransportDataAreRequiredOnlyForTypesThatShowThem) {
    // A case empties one column of an otherwise complete head, so the expected message can come
    // from that column alone. N_COLLI appears twice because its result depends on the package
    // setting.
    struct Case {
        const char* type;
        const char* column; // emptied
        bool requirePackages;
        const char* message; // empty: passes
        const char* focus;
    } cases[] = {
        {"DDT", "ASPETTOBENI", false, "Aspetto beni richiesto !", "DBCAspettoBeni"},
        {"DDT", "H_INIZIOTRAS", false, "Ora inizio trasporto richiesta !", "EditH_InizioTras"},
        {"DDT", "M_INIZIOTRAS", false, "Minuti inizio trasporto richiesta !", "EditM_InizioTras"},
        {"DDT", "A_MEZZO", false, "Trasporto A Mezzo ... richiesto !", "DBCA_Mezzo"},
        {"DDT", "D_INIZIOTRAS", false, "Data inizio trasporto richiesta !", "EditD_InizioTras"},
        {"DDT", "N_COLLI", false, "", ""},
        {"DDT", "N_COLLI", true, "Numero colli richiesto !", "EditN_Colli"},
        {"FAC", "ASPETTOBENI", true, "", ""},
    };
    for (const Case& c : cases) {
        DeliveryNoteSession s(*dm);
        ASSERT_TRUE(s.StartNew(type(c.type)));
        // Must follow StartNew, which can itself switch this setting off, as the ORC type at the
        // end of the test shows.
        Settings().RequireNumColli = c.requirePackages;
        Messages::setNextAnswer(Messages::Answer::No);
        ASSERT_TRUE(chooseParty(s, "C1"));
        // These two values complete the head; the remaining transport data come from StartNew and
        // from C1. The case's column is emptied last, otherwise one of these steps could fill it
        // again.
        s.setField(L("ASPETTOBENI"), L("SCATOLE"));
        s.setField(L("N_COLLI"), 3);
        s.setField(L(c.column), QVariant());
        // The other tests pass false as the first argument. With it, the DDT head of the first
        // test passed without the test ever setting ASPETTOBENI.
        const HeadValidation v = s.ValidateHead(true, false);
        EXPECT_EQ(v.ok, *c.message == 0) << c.type << " " << c.column;
        EXPECT_EQ(v.message, L(c.message)) << c.type << " " << c.column;
        EXPECT_EQ(v.focus, L(c.focus)) << c.type << " " << c.column;
        s.Close();
    }
    // An accompanying invoice opened as new switches the package requirement off for the run.
    Settings().RequireNumColli = true;
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("DDF")));
    EXPECT_TRUE(Settings().RequireNumColli);
    s.Close();
    // DDF, with report DDT, left the setting on; ORC, with report ORD_C, turns it off. The change
    // is made in the global settings and so lasts after the session is closed.
    docType("ORC", {{"REPORT", "ORD_C"}});
    ASSERT_TRUE(s.StartNew(type("ORC")));
    EXPECT_FALSE(Settings().RequireNumColli);
}

TEST_F(DeliveryNoteSessionTest, AnExpenseAmountOfZeroDisablesAndClearsItsGroupAndSetAmountsNeedTheirCodes) {
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAC")));
    ASSERT_TRUE(chooseParty(s, "C2"));

    // With just the amount given, the group opens and the missing type is what the validation
    // reports.
    s.setField(L("SPESE_IVA"), V("10"));
    EXPECT_TRUE(s.ExpenseAmountLeft(ExpenseKind::Taxed));
    EXPECT_TRUE(s.expenses().taxedGroup);
    HeadValidation v = s.ValidateHead(false, false);
    EXPECT_EQ(v.message, L("Tipo spese soggette richiesto"));
    EXPECT_EQ(v.focus, dnfield::TaxedType);

    s.setField(L("TIP_SPESAI"), L("TRASPORTO"));
    EXPECT_TRUE(s.CheckTaxedExpenseType());
    EXPECT_EQ(s.display(dnfield::TaxedTypeText), L("SPESE DI TRASPORTO"));
    // A rate is taken as typed with either decimal mark, or refused: never guessed nor cut.
    for (const char* refused : {"x", "22.00001", "1.234,5"}) {
        // "x" is no number, "22.00001" has more decimals than can be kept without cutting, and
        // "1.234,5" uses both marks at once.
        s.setTaxedRateText(L(refused));
        EXPECT_EQ(s.ValidateHead(false, false).message, L("Errore conversione aliquota spese soggette"))
            << refused;
    }
    // Zero converts well but is still refused while the taxed amount is set.
    s.setTaxedRateText(L("0"));
    EXPECT_EQ(s.ValidateHead(false, false).message, L("Aliquota spese soggette = 0 "));
    // Two codes of rate 10: the operator must name one of them.
    s.setTaxedRateText(L("10"));
    QString message;
    EXPECT_FALSE(s.TaxedRateLeft(message));
    EXPECT_EQ(message, L("Codice Iva per Aliquota Spese Iva non esistente"));
    EXPECT_EQ(s.ValidateHead(false, false).message, L("Codice spese soggette richiesto"));
    // A22 exists, but its rate is 22 and the typed rate is still 10, so the code is wrong for this
    // rate.
    s.setField(L("COD_IVAI"), L("A22"));
    EXPECT_EQ(s.ValidateHead(false, false).message, L("Codice spese soggette errato"));
    // One code of rate 22: taken at once (typed with the decimal comma too).
    s.setTaxedRateText(L("22,0"));
    EXPECT_TRUE(s.TaxedRateLeft(message));
    EXPECT_EQ(s.field(L("COD_IVAI")), L("A22"));
    // The text "22,0" has reached the head column as the number 22.
    EXPECT_EQ(s.head().decimal(L("PSPESE_IVA")), Decimal::fromString(L("22")));
    v = s.ValidateHead(false, false);
    EXPECT_TRUE(v.ok) << v.message.toStdString();

    // A negative amount changes nothing; zero closes and empties the group.
    s.setField(L("SPESE_IVA"), V("-1"));
    EXPECT_FALSE(s.ExpenseAmountLeft(ExpenseKind::Taxed));
    EXPECT_TRUE(s.expenses().taxedGroup);
    s.setField(L("SPESE_IVA"), V("0"));
    EXPECT_FALSE(s.ExpenseAmountLeft(ExpenseKind::Taxed));
    EXPECT_FALSE(s.expenses().taxedGroup);
    EXPECT_EQ(s.field(L("TIP_SPESAI")) + s.field(L("COD_IVAI")), QString());
    EXPECT_EQ(s.display(dnfield::TaxedTypeText) + s.display(dnfield::TaxedCodeText), QString());

    // The exempt kind: its code must be an exemption code; a type of the other nationality fails.
    s.setField(L("SPESE_NOIVA"), V("5"));
    EXPECT_TRUE(s.ExpenseAmountLeft(ExpenseKind::Exempt));
    // EINCASSO does not suit this customer's nationality N from the start, but that message
    // appears only once the code is right: first the missing code is reported, then A22, which is
    // not an exemption code.
    s.setField(L("TIP_SPESAN"), L("EINCASSO"));
    EXPECT_EQ(s.ValidateHead(false, false).message, L("Codice Iva Spese NO Iva richiesto"));
    s.setField(L("COD_IVAN"), L("A22"));
    EXPECT_EQ(s.ValidateHead(false, false).message, L("Codice Iva Spese-Esenti errato"));
    s.setField(L("COD_IVAN"), L("E8"));
    v = s.ValidateHead(false, false);
    EXPECT_EQ(v.message, L("Tipo spese esenti errato !"));
    EXPECT_EQ(v.focus, dnfield::ExemptType);
    s.setField(L("SPESE_NOIVA"), V("0"));
    EXPECT_FALSE(s.ExpenseAmountLeft(ExpenseKind::Exempt));
    EXPECT_EQ(s.field(L("TIP_SPESAN")) + s.field(L("COD_IVAN")), QString());
    EXPECT_TRUE(s.ValidateHead(false, false).ok);
}

TEST_F(DeliveryNoteSessionTest, TheCollectionChargeGoesToTheExemptColumnForAnExemptCustomer) {
    // The two tests that expect a collection charge are the ones that set BOLLI_SPESE.
    tdb->exec(L("update FANAC set BOLLI_SPESE = 'S' where C_CLIFOR in ('C1', 'C2')"));
    records::TFCLI1Record ex = NewFcli1Row(L("C1"));
    ex.FC_ESENZIONE = exemptionKind::Exempt;
    ex.COD_IVA = L("E8");
    // The period contains the fixed document date, so the exemption applies whatever the real date
    // is.
    ex.FC_DATA_INI = db::wallClockDateTime(QDate(2026, 1, 1), QTime(0, 0));
    ex.FC_DATA_FIN = db::wallClockDateTime(QDate(2026, 12, 31), QTime(0, 0));
    ex.FC_RIGA1 = L("ESENTE ART. 8");
    ASSERT_EQ(SaveFcli1(*dm, ex, true), QString());

    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAC")));
    Messages::setNextAnswer(Messages::Answer::No);
    ASSERT_TRUE(chooseParty(s, "C1"));
    // The same charge of 2 lands in SPESE_NOIVA here and in SPESE_IVA for C2 below. Its code E8
    // comes from the exemption record, not from a rate.
    EXPECT_EQ(s.head().decimal(L("SPESE_NOIVA")), Decimal::fromString(L("2")));
    EXPECT_EQ(s.field(L("TIP_SPESAN")), L("NINCASSO"));
    EXPECT_EQ(s.field(L("COD_IVAN")), L("E8"));
    EXPECT_EQ(s.display(dnfield::ExemptCodeText), L("ESENTE ART. 8"));
    EXPECT_EQ(s.display(dnfield::ExemptTypeText), L("SPESE INCASSO"));
    EXPECT_TRUE(s.head().decimal(L("SPESE_IVA")).isZero());
    EXPECT_EQ(s.field(L("TIP_SPESAI")), QString());
    const ExpenseControls& e = s.expenses();
    EXPECT_FALSE(e.nationality || e.taxedAmount || e.taxedGroup || e.exemptGroup);
    EXPECT_FALSE(e.exemptAmount);
    EXPECT_TRUE(s.ValidateHead(false, false).ok) << s.ValidateHead(false, false).message.toStdString();

    // A customer without exemption: the charge moves to the taxed column at its rate.
    ASSERT_TRUE(chooseParty(s, "C2"));
    EXPECT_TRUE(s.head().decimal(L("SPESE_NOIVA")).isZero());
    EXPECT_EQ(s.field(L("TIP_SPESAN")) + s.field(L("COD_IVAN")), QString());
    EXPECT_EQ(s.head().decimal(L("SPESE_IVA")), Decimal::fromString(L("2")));
    EXPECT_EQ(s.field(L("TIP_SPESAI")), L("NINCASSO"));
    EXPECT_EQ(s.taxedRateText(), L("22"));
    // Rate 22 has a single code, so A22 can be filled in without asking the operator.
    EXPECT_EQ(s.field(L("COD_IVAI")), L("A22"));
    EXPECT_TRUE(s.expenses().exemptAmount);
    EXPECT_FALSE(s.expenses().taxedAmount);
    EXPECT_TRUE(s.ValidateHead(false, false).ok);

    // Lines follow the exemption read at the first line.
    ASSERT_TRUE(chooseParty(s, "C1"));
    DataSet line(dm.get());
    // The condition is never true, which gives an empty set that still has the columns of FDETS.
    // The row inserted below is only edited in memory and never posted.
    line.setSql(L("select * from FDETS where 1 = 0"));
    line.setRequestLive(true);
    line.open();
    line.insert();
    line.setValue(L("COD_IVA"), L("A22"));
    line.setValue(L("IVA"), V("22"));
    line.setValue(L("LIST_NETTO"), V("0"));
    // At a LIST_NETTO of 0 the line loses its VAT data: A22 and 22 become an empty code and 0.
    s.ApplyExemptionToLine(line);
    EXPECT_EQ(line.text(L("COD_IVA")).trimmed(), QString());
    EXPECT_TRUE(line.decimal(L("IVA")).isZero());
    // With a price of 3 the same line, now without a code, receives the exemption code E8.
    line.setValue(L("LIST_NETTO"), V("3"));
    s.ApplyExemptionToLine(line);
    EXPECT_EQ(line.text(L("COD_IVA")).trimmed(), L("E8"));
    EXPECT_TRUE(s.linesExempt());
}

TEST_F(DeliveryNoteSessionTest, UnderASubstituteRegimeTheSourceRateGivesWayToTheTargetOne) {
    tdb->exec(L("update FANAC set BOLLI_SPESE = 'S' where C_CLIFOR = 'C2'"));
    records::TFCLI1Record sub = NewFcli1Row(L("C2"));
    sub.FC_ESENZIONE = exemptionKind::Substitute;
    // The record holds two pairs: COD_IVA1 with FC_SCONTO4 is the replaced side, A22 at 22, and
    // COD_IVA2 with FC_SCONTO5 the replacing side, A10 at 10.
    sub.COD_IVA1 = L("A22");
    sub.COD_IVA2 = L("A10");
    sub.FC_SCONTO4 = Decimal::fromString(L("22"));
    sub.FC_SCONTO5 = Decimal::fromString(L("10"));
    sub.FC_DATA_INI = db::wallClockDateTime(QDate(2026, 1, 1), QTime(0, 0));
    sub.FC_DATA_FIN = db::wallClockDateTime(QDate(4999, 12, 31), QTime(0, 0));
    ASSERT_EQ(SaveFcli1(*dm, sub, true), QString());

    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAC")));
    ASSERT_TRUE(chooseParty(s, "C2"));
    // The collection charge's rate 22 is the replaced one.
    EXPECT_EQ(s.field(L("TIP_SPESAI")), L("NINCASSO"));
    EXPECT_EQ(s.taxedRateText(), L("10"));
    // Two codes have rate 10, so the rate alone could not decide; A10 is the code named by the
    // regime.
    EXPECT_EQ(s.field(L("COD_IVAI")), L("A10"));
    EXPECT_TRUE(s.ValidateHead(false, false).ok);

    DataSet line(dm.get());
    line.setSql(L("select * from FDETS where 1 = 0"));
    line.setRequestLive(true);
    line.open();
    // A line at A22 and 22 matches the replaced side and becomes A10 and 10. A line at B10 and 10
    // does not match and keeps its own code, although its rate equals the new one.
    struct Case {
        const char* code;
        const char* rate;
        const char* code2;
        const char* rate2;
    } cases[] = {{"A22", "22", "A10", "10"}, {"B10", "10", "B10", "10"}};
    for (const Case& c : cases) {
        line.insert();
        line.setValue(L("COD_IVA"), L(c.code));
        line.setValue(L("IVA"), V(c.rate));
        line.setValue(L("LIST_NETTO"), V("5"));
        s.ApplyExemptionToLine(line);
        EXPECT_EQ(line.text(L("COD_IVA")).trimmed(), L(c.code2)) << c.code;
        EXPECT_EQ(line.decimal(L("IVA")), Decimal::fromString(L(c.rate2))) << c.code;
        // Drops the unposted row so that the next case starts from a new one.
        line.cancel();
    }
    // A substitute regime changes the rate but does not make the lines exempt.
    EXPECT_FALSE(s.linesExempt());
}

TEST_F(DeliveryNoteSessionTest, TheOperatorPasswordOfANewDocumentNamesItsOperator) {
    // Has to come before AddOperator, which stores the hash; the lowest cost keeps the test quick.
    SetPasswordHashCost(PasswordHashCost::Minimum);
    ASSERT_EQ(Operators::AddOperator(*dm, {L("MARIO"), L("ROSSI"), L("MARIO"), L("SEGRETO"), false}),
              QString());
    // Turns the password check on; the other tests leave it alone and validate without a password.
    Settings().SwGestioneOperatori = true;
    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAC")));
    ASSERT_TRUE(chooseParty(s, "C2"));
    // The last case matches SEGRETO, so surrounding blanks and letter case do not count. After a
    // blank or unknown password OPERATORE stays empty.
    struct Case {
        const char* typed;
        const char* message;
        const char* operatorCode;
    } cases[] = {{"", "Password Operatore richiesta", ""},
                 {"ALTRO", "Password Operatore non esistente ", ""},
                 {"  segreto ", "", "MARIO"}};
    for (const Case& c : cases) {
        s.setOperatorPassword(L(c.typed));
        const HeadValidation v = s.ValidateHead(false, false);
        EXPECT_EQ(v.message, L(c.message)) << c.typed;
        EXPECT_EQ(v.focus, *c.message ? dnfield::Password : QString()) << c.typed;
        EXPECT_EQ(s.field(L("OPERATORE")), L(c.operatorCode)) << c.typed;
    }
    // Leaving the box blank is allowed; only the validation requires it.
    s.setOperatorPassword(QString());
    QString message;
    EXPECT_TRUE(s.CheckOperatorPassword(false, message));
}

TEST_F(DeliveryNoteSessionTest, AnExistingDocumentIsEditedInItsOwnOrTheCallersTransaction) {
    // A document saved earlier.
    DeliveryNoteKey key;
    {
        DeliveryNoteSession s(*dm);
        ASSERT_TRUE(s.StartNew(type("DDT")));
        Messages::setNextAnswer(Messages::Answer::No);
        ASSERT_TRUE(chooseParty(s, "C1"));
        s.head().post();
        key = {L("DDT"), L("N"), L("C1"), s.startNumber(), QDate(2026, 3, 10)};
        // Numbers 1 and 4 leave a gap on purpose: the counter must follow the highest number, 4,
        // while the record count is 2.
        for (int line : {1, 4})
            ASSERT_EQ(
                dm->ExecSql(L("line"),
                            L("insert into FDETS (TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO, "
                              "PROGRESSIVO, CODART) values ('DDT', 'C1', 'N', ?, ?, ?, 'ART')"),
                            {key.date, key.number, line}),
                QString());
        // The commit makes the head and lines permanent; without it they would go with the
        // session's transaction.
        ASSERT_EQ(dm->CommitDbTransaction(), QString());
    }

    DeliveryNoteSession s(*dm);
    ASSERT_TRUE(s.StartExisting(key, true));
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(s.mode(), DeliveryNoteSession::Mode::Modify);
    EXPECT_TRUE(s.headLoaded());
    EXPECT_EQ(s.lineCounter(), 4);
    EXPECT_EQ(s.initialLineCount(), 4);
    EXPECT_EQ(s.lines().recordCount(), 2);
    EXPECT_EQ(s.display(dnfield::PartyName), L("ROSSI SRL"));
    EXPECT_EQ(s.display(dnfield::CarrierText), L("TRASPORTI VELOCI"));
    EXPECT_FALSE(s.expenses().nationality);
    EXPECT_GT(s.stockTransNum(), 0);
    // A change of party in modification keeps the transport data.
    ASSERT_TRUE(chooseParty(s, "C2"));
    // C2 has no carrier, so a new document would have emptied this field; an existing one keeps
    // V1.
    EXPECT_EQ(s.field(L("C_VETTORE")), L("V1"));
    // The change to C2 was not committed and is undone here, so the key with C1 still finds the
    // document below.
    s.Close();
    EXPECT_FALSE(dm->InTransaction());

    // Inside the caller's transaction: nothing is ended here.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // With false the session joins the transaction already open, and Close leaves it for the
    // caller to end.
    ASSERT_TRUE(s.StartExisting(key, false));
    EXPECT_TRUE(s.headLoaded());
    s.Close();
    EXPECT_TRUE(dm->InTransaction());
    dm->RollbackDbTransaction();

    // A document or type that is not there.
    key.number = L("NONE");
    // A missing head still counts as a started session: the result is true, headLoaded() must be
    // asked, and Close is still due. A missing type, tried below, gives false and leaves no
    // transaction open.
    ASSERT_TRUE(s.StartExisting(key, true));
    EXPECT_FALSE(s.headLoaded());
    EXPECT_TRUE(s.headError().startsWith(L("!!! ERRORE IN RICERCA BOLLA !!!!")))
        << s.headError().toStdString();
    s.Close();
    key.tipo = L("XYZ");
    EXPECT_FALSE(s.StartExisting(key, true));
    EXPECT_EQ(Messages::lastText(), L("Tipo documento da aggiornare non trovato:XYZ"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(DeliveryNoteSessionTest, TheExpenseTypesReachAnOlderDatabaseByMigration) {
    // The detail rows go first, because this statement finds their group through the FTTBKI row
    // that the next one deletes.
    tdb->exec(L(
        "delete from FDTBKI where DK_CODTAB = (select TK_CODTAB from FTTBKI where TK_CODALF = 'FABOLSPES')"));
    tdb->exec(L("delete from FTTBKI where TK_CODALF = 'FABOLSPES'"));
    tdb->applyMigration(L(ExpenseMigration));
    const auto rows =
        tdb->query(L("select d.DK_CODALF, d.DK_CHAR2, d.DK_FLOAT1, d.DK_FLOAT2 from FDTBKI d join FTTBKI t "
                     "on t.TK_CODTAB = d.DK_CODTAB where t.TK_CODALF = 'FABOLSPES' and d.DK_CODALF = "
                     "'NINCASSO'"));
    // Exactly one row shows that the script restored the type without doubling it.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().text(L("DK_CHAR2")).trimmed(), L("N"));
    // This is the rate 22 that the collection charge test sees for C2.
    EXPECT_EQ(rows.front().decimal(L("DK_FLOAT2")), Decimal::fromString(L("22")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
