/*
 * Drives an invoice editing session against a seeded test database, checking the head fields,
 * buttons, messages and rows it leaves behind. A session is opened with StartNew or StartExisting,
 * given a party, optionally run through the e-invoice dialog, validated, and then closed. Sessions
 * and lookups work through dm, whose open transaction holds their changes, while tdb seeds data
 * and checks what has been committed. Sessions in one test share dm, so an earlier one is closed
 * before the next starts. The last tests cover the listing of open delivery notes and the lookup
 * of SDI types by date.
 */
#include "documents/InvoiceSession.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTypeRows.h"
#include "documents/EInvoiceData.h"
#include "documents/OpenDeliveryNotes.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;
using quarvo::test::V;

const char* const SdiTypesMigration = "0032_einvoice_document_types.sql";

// The fixture seeds two customer types (FAD, NCC), two supplier types (FAF, NCF), two payment
// terms and three tax codes. Expected values in the tests come from these rows: a discount of 2 is
// the PSCONTO of term RD, for example, and the stamp duty text is the CTCI_DESC of code E7. A
// change to a seed value must be followed through the tests that name it.
class InvoiceSessionTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // New documents take their date and transport time from the clock, so it is fixed: the
        // tests expect 2026-03-10 and "0905", and they build captions and lookup keys from the
        // same date.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        // The settings outlive a single test, so a copy is kept here and TearDown puts it back;
        // without it a change made in one test would reach the next.
        saved_ = Settings();
        // Types as the document-type card saves them (the card also creates their series).
        docType("FAD", "C", "FAT",
                {{"REPORT", "FAT"}, {"FATTURA", "S"}, {"DOCUMENTA", "DDT"}, {"COLLEGATO", "DDV"}});
        docType("FAF", "F", "FAT", {{"REPORT", "FAT"}});
        docType("NCC", "C", "NOT", {{"REPORT", "FAT"}, {"MENU", "NO"}});
        docType("NCF", "F", "NOT", {{"REPORT", "FAT"}});
        // The terms differ in discount on purpose: RD gives 2 and R30 gives 0, so a switch between
        // them shows up in SCONTO.
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, "
              "P1, PSCONTO) values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100, 2)"));
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, "
              "P1, PSCONTO) values ('R30', 'RIMESSA 30 GG', 'N', 'S', 1, 30, 100, 0)"));
        const char* codes[][4] = {{"E7", "ES", "0", "ESCLUSO ART. 15"},
                                  {"E3", "ES", "0", "NON IMPONIBILE ART. 41"},
                                  {"A22", "AL", "22", "IVA 22%"}};
        for (const auto& c : codes)
            tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values (?, ?, ?, ?)"),
                      {L(c[0]), L(c[1]), V(c[2]), L(c[3])});
        customer("C1", "ROSSI SRL", "RD");
        // The double quote inside the code checks that a party is matched as a plain value and
        // does not break the query for its notes.
        customer("C\"2", "VIRGOLETTE SNC", "R30");
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, PAGAMENTO) values ('F1', "
                    "'FORNITORE SPA', 'N', 'RD')"));
        // Drops whatever the seeding reported, so that a later lastText() can only be a message
        // from the test itself.
        Messages::clear();
    }

    void TearDown() override {
        Settings() = saved_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // The pairs in values are applied last, so they can override a default set here as well as
    // fill another column. FLGINT1 is set as a number and the pairs are text, which is why a test
    // needing another number updates the row afterwards. A failed save ends only this helper, not
    // the calling test, and the type code is printed to identify it.
    void docType(const char* code, const char* cf, const char* shortKind,
                 std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("TIPOFORM"), L("FAT"));
        row.set(L("TIPOSHORT"), L(shortKind));
        row.set(L("CF"), L(cf));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    void customer(const char* code, const char* name, const char* payment) {
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, SCONTI) values (?, ?, "
              "?, 'N', 'B')"),
            {L(code), L(name), L(payment)});
    }

    // A stored head through the records' writer, as a saved document leaves it.
    void storeHead(const char* tipo, const char* party, const char* number, QDate date,
                   const char* documentata = "N") {
        records::TFTESSRecord h;
        h.TIPO = L(tipo);
        h.C_CLIFOR = L(party);
        h.DOCUMENTATA = L(documentata);
        h.D_DOCUMENTO = QDateTime(date, QTime(0, 0));
        h.N_DOCUMENTO = L(number);
        h.NAZIONALITA = L("N");
        h.RIF_BANCA = L("V");
        h.CO_PAGAMENTO = L("RD");
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        ASSERT_EQ(scope.commit(), QString());
    }

    // A line belongs to a head only through equal type, party, number, date and DOCUMENTATA, so
    // callers repeat the head's values exactly. PROGRESSIVO is stored as given and need not start
    // at 1.
    void storeLine(const char* tipo, const char* party, const char* number, QDate date, int progressive,
                   const char* article, const char* documentata = "N") {
        records::TFDETSRecord d;
        d.TIPO = L(tipo);
        d.C_CLIFOR = L(party);
        d.DOCUMENTATA = L(documentata);
        d.D_DOCUMENTO = QDateTime(date, QTime(0, 0));
        d.N_DOCUMENTO = L(number);
        d.PROGRESSIVO = progressive;
        d.CODART = L(article);
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(d));
        ASSERT_EQ(scope.commit(), QString());
    }

    // The row is read again on every call, so a column changed by an update after docType is seen,
    // provided the update runs before the type is handed to StartNew.
    records::TFTIPDOCRecord type(const char* code) { return GetTipoDoc(*dm, L(code)).value(); }

    // Counts through tdb, which does not see rows still uncommitted in dm's transaction. The query
    // must name its result column N.
    int count(const QString& sql, const db::Params& params = {}) const {
        return static_cast<int>(tdb->query(sql, params).front().integer(L("N")));
    }

    // Does what leaving the party box does: the code is set first, then PartyLeft fills the fields
    // that depend on it. The result is PartyLeft's own.
    bool chooseParty(InvoiceSession& s, const char* code) {
        s.setField(L("C_CLIFOR"), L(code));
        return s.PartyLeft();
    }

    // Plays the user confirming the dialog. The record is copied from the input, so the fields not
    // typed here come back unchanged, and the edit count goes up by one as a confirmed dialog
    // would report it.
    EInvoiceDialogResult dialogAnswer(const EInvoiceDialogInput& in, const char* sdi) {
        EInvoiceDialogResult r;
        r.sdiCode = L(sdi);
        r.edited = in.edited + 1;
        r.record = in.record;
        r.record.codicecig = L("CIG123");
        r.recipientCode = L("ABC1234");
        r.certifiedMail = L("rossi@pec.it");
        return r;
    }

    ProgramSettings saved_;
};

TEST_F(InvoiceSessionTest, ButtonsFollowTheTypePartyKindAndNoteKind) {
    struct Case {
        const char* type;
        bool article;
        bool deliveryNotes;
    };
    // A supplier invoice has no article entry; a note has one whatever the party, and never
    // takes delivery notes.
    for (const Case& c : {Case{"FAD", true, true}, Case{"FAF", false, true}, Case{"NCC", true, false},
                          Case{"NCF", true, false}}) {
        InvoiceSession s(*dm);
        ASSERT_TRUE(s.StartNew(type(c.type))) << c.type;
        EXPECT_EQ(s.articleButtonEnabled(), c.article) << c.type;
        EXPECT_EQ(s.deliveryNotesButtonEnabled(), c.deliveryNotes) << c.type;
        // No party has been chosen yet, so the button is off even for FAD, which gets it once a
        // customer is set.
        EXPECT_FALSE(s.eInvoiceButtonEnabled()) << c.type;
        // Closing ends the session's transaction, so the next type can start its own on the same
        // dm.
        s.Close();
    }
}

TEST_F(InvoiceSessionTest, ANewInvoiceStartsWithItsDefaultsAndCancellingUndoesWhatTheEditStored) {
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAD")));
    // A new invoice opens its own transaction at once, and everything the edit stores before
    // saving stays inside it.
    EXPECT_TRUE(dm->InTransaction());
    EXPECT_EQ(s.caption(), L("FAD - DOCUMENTO FAD"));
    EXPECT_TRUE(s.startNumber().startsWith(L("FSV"))) << s.startNumber().toStdString();
    EXPECT_EQ(s.field(L("C_CLIFOR")), L("0000000"));
    EXPECT_EQ(s.field(L("N_DOCUMENTO")), s.startNumber());
    EXPECT_EQ(s.field(L("TRANSNUM")), s.startNumber());
    EXPECT_EQ(s.head().date(L("D_DOCUMENTO")), QDate(2026, 3, 10));
    EXPECT_EQ(s.field(L("H_INIZIOTRAS")) + s.field(L("M_INIZIOTRAS")), L("0905"));
    EXPECT_EQ(s.field(L("NAZIONALITA")) + s.field(L("RIF_BANCA")), L("NV"));
    EXPECT_TRUE(s.stampDutyShown());

    // The placeholder party fails, and the head page cannot be left.
    HeadCheck v = s.ValidateHead(true, false);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.message, L("pagamento errato !"));
    // The party is still the placeholder 0000000, which does not count as a change by the user.
    EXPECT_FALSE(s.PartyChanged());

    ASSERT_TRUE(chooseParty(s, "C1"));
    EXPECT_EQ(s.display(headbox::PartyName), L("ROSSI SRL"));
    EXPECT_EQ(s.partyDiscountKind(), L("B"));
    // The discount of the customer's payment.
    EXPECT_EQ(s.head().decimal(L("SCONTO")), Decimal::fromString(L("2")));
    auto in = s.PrepareEInvoiceData();
    ASSERT_TRUE(in);
    s.ApplyEInvoiceData(dialogAnswer(*in, "TD01"));
    // The two reads show the isolation: tdb finds no row while dm, inside the transaction, finds
    // one. After Close both the row and the transaction are gone.
    EXPECT_EQ(count(L("select count(*) as N from FTESS_DEXT")), 0) << "not committed yet";
    EXPECT_EQ(dm->ReadRows(L("select * from FTESS_DEXT")).size(), 1u);

    // The number is copied before Close so that it can be compared with the one the next session
    // draws.
    const QString number = s.startNumber();
    s.Close();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count(L("select count(*) as N from FTESS_DEXT")), 0);
    // The provisional number stays used.
    InvoiceSession next(*dm);
    ASSERT_TRUE(next.StartNew(type("FAD")));
    EXPECT_NE(next.startNumber(), number);
}

TEST_F(InvoiceSessionTest, ThePaymentPickSetsTheDiscountAndACancelledPickLeavesItAlone) {
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAD")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    // 7.5 matches neither term's discount, so an unwanted reload from RD would show as 2 and a
    // real pick of R30 as 0.
    s.setField(L("SCONTO"), V("7.5"));
    // An empty optional is a cancelled pick: both the term and the typed discount stay as they
    // were.
    s.PaymentPicked(std::nullopt);
    EXPECT_EQ(s.head().decimal(L("SCONTO")), Decimal::fromString(L("7.5")));
    EXPECT_EQ(s.field(L("CO_PAGAMENTO")), L("RD"));
    s.PaymentPicked(L("R30"));
    EXPECT_EQ(s.field(L("CO_PAGAMENTO")), L("R30"));
    EXPECT_TRUE(s.head().decimal(L("SCONTO")).isZero());
    EXPECT_EQ(s.display(headbox::PaymentText), L("RIMESSA 30 GG"));
}

TEST_F(InvoiceSessionTest, TheStampDutyCodeComesFromTheNationality) {
    // The codes hang on a table header (FTTBKI) and its entries (FDTBKI), joined by the table
    // number. The entry follows the nationality: N leads to TVNBOLLI and gives E7, E leads to
    // TVEBOLLI and gives E3. X has no entry, which is the case where the old code is kept.
    tdb->exec(
        L("insert into FTTBKI (TK_CODTAB, TK_CODALF, TK_DESCRIZIONE) values (900, 'FABOLLI', 'BOLLI')"));
    tdb->exec(L("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_CHAR12) values (900, "
                "'TVNBOLLI', 'BOLLI NAZIONALI', 'E7')"));
    tdb->exec(L("insert into FDTBKI (DK_CODTAB, DK_CODALF, DK_DESCRIZIONE, DK_CHAR12) values (900, "
                "'TVEBOLLI', 'BOLLI ESTERO', 'E3')"));
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAD")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    QString message;
    // The code is looked up only for an amount other than zero, so the amount has to be set before
    // StampDutyLeft runs.
    s.setField(L("BOLLI"), V("2"));
    EXPECT_TRUE(s.StampDutyLeft(message));
    EXPECT_EQ(s.field(L("DBOLLI")), L("E7"));
    EXPECT_EQ(s.display(headbox::StampDutyText), L("ESCLUSO ART. 15"));

    s.setField(L("NAZIONALITA"), L("E"));
    EXPECT_TRUE(s.StampDutyLeft(message));
    EXPECT_EQ(s.field(L("DBOLLI")), L("E3"));

    // A nationality without a code leaves the code as it was; a zero amount empties it.
    s.setField(L("NAZIONALITA"), L("X"));
    EXPECT_TRUE(s.StampDutyLeft(message));
    EXPECT_EQ(s.field(L("DBOLLI")), L("E3"));
    s.setField(L("BOLLI"), V("0"));
    EXPECT_TRUE(s.StampDutyLeft(message));
    EXPECT_EQ(s.field(L("DBOLLI")), QString());
    EXPECT_EQ(s.display(headbox::StampDutyText), QString());
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(InvoiceSessionTest, TheEInvoiceDataLockThePartyAndTheSdiTypeGatesTheDeliveryNotes) {
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAD")));
    EXPECT_TRUE(s.partyEditable());
    ASSERT_TRUE(chooseParty(s, "C1"));
    EXPECT_TRUE(s.eInvoiceButtonEnabled());
    auto in = s.PrepareEInvoiceData();
    ASSERT_TRUE(in);
    // The caption is built from party, type, date as dd.MM.yyyy and the provisional number, since
    // the document has no final number yet.
    EXPECT_EQ(in->caption, L("Cliente: C1 Documento: FAD 10.03.2026 ") + s.startNumber());
    EXPECT_EQ(in->partyName, L("ROSSI SRL"));
    EXPECT_TRUE(in->sdiCode.isEmpty());
    // 1900-01-01 is how a date not yet filled in appears in the record.
    EXPECT_EQ(in->record.data.date(), QDate(1900, 1, 1));

    s.ApplyEInvoiceData(dialogAnswer(*in, "TD24"));
    EXPECT_FALSE(s.partyEditable());
    // The head keeps the SDI type as a bare number, so "TD24" becomes 24, with the document date
    // beside it in DAT_REGF. Whether a type is a deferred one is judged for a given date.
    EXPECT_EQ(s.head().integer(L("RIF_REGF")), 24);
    EXPECT_EQ(s.head().date(L("DAT_REGF")), QDate(2026, 3, 10));
    EXPECT_TRUE(s.deliveryNotesButtonEnabled());
    EXPECT_TRUE(s.caption().endsWith(L("  --  TD24 FATTURA DIFFERITA DI CUI ALL'ART.21, COMMA 4, LETT. A)")))
        << s.caption().toStdString();
    // Read through dm because the extension row is still uncommitted. The key includes the date
    // and the provisional number, so both must match the head at this moment.
    const auto stored =
        ReadEInvoiceExtension(*dm, L("FAD"), L("C1"), QDate(2026, 3, 10), s.startNumber(), QString());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->codicecig, L("CIG123"));
    const auto fe = dm->ReadOne(L("select CODDESTI, EMAILPEC from FANAC_FE where C_CLIFOR = 'C1'"));
    ASSERT_TRUE(fe);
    EXPECT_EQ(fe->text(L("CODDESTI")).trimmed(), L("ABC1234"));

    // The dialog again with an immediate invoice: no delivery notes; the dialog's count goes on.
    in = s.PrepareEInvoiceData();
    EXPECT_EQ(in->edited, 1);
    EXPECT_EQ(in->record.codicecig, L("CIG123"));
    s.ApplyEInvoiceData(dialogAnswer(*in, "TD01"));
    EXPECT_FALSE(s.deliveryNotesButtonEnabled());

    // A supplier document never opens the dialog.
    InvoiceSession f(*dm);
    // f has only been constructed so far. s must close before f starts, as both use the
    // transaction of the same dm.
    s.Close();
    ASSERT_TRUE(f.StartNew(type("FAF")));
    f.setField(L("C_CLIFOR"), L("F1"));
    // F1 is a stored supplier, so false from PartyLeft must not be read as "party not found".
    EXPECT_FALSE(f.PartyLeft());
    EXPECT_FALSE(f.PrepareEInvoiceData());
    EXPECT_FALSE(f.eInvoiceButtonEnabled());
}

TEST_F(InvoiceSessionTest, TheExtensionRowMovesWithTheDateOnlyOnceTheDialogRan) {
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAD")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    // Reads through dm, so the uncommitted extension row is included; tdb would show nothing at
    // any point of this test.
    const auto rows = [this] { return dm->ReadRows(L("select D_DOCUMENTO from FTESS_DEXT")); };
    s.DateChanged(QDate(2026, 3, 11));
    EXPECT_TRUE(rows().empty()) << "nothing stored before the dialog";
    EXPECT_EQ(s.head().date(L("D_DOCUMENTO")), QDate(2026, 3, 11));

    s.ApplyEInvoiceData(dialogAnswer(*s.PrepareEInvoiceData(), "TD24"));
    // The date is part of the extension row's key, so a date change has to move the row. One row
    // afterwards, dated the 12th, proves it was moved and not copied, and the CIG typed in the
    // dialog survives the move.
    s.DateChanged(QDate(2026, 3, 12));
    const auto after = rows();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().date(L("D_DOCUMENTO")), QDate(2026, 3, 12));
    EXPECT_EQ(s.head().date(L("DAT_REGF")), QDate(2026, 3, 12));
    EXPECT_EQ(s.eInvoiceData().d_documento.date(), QDate(2026, 3, 12));
    EXPECT_EQ(s.eInvoiceData().codicecig, L("CIG123"));
}

TEST_F(InvoiceSessionTest, AnEInvoicedDocumentIsReadOnlyThroughEveryEntry) {
    const QDate date(2026, 2, 1);
    storeHead("FAD", "C1", "12", date);
    storeLine("FAD", "C1", "12", date, 3, "ART1");
    // A filled SDI_PROGRE is what marks the document as e-invoiced. The row's other columns repeat
    // the head's key.
    tdb->exec(L("insert into FATT_FE (SDI_PROGRE, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO) "
                "values ('00001', 'FAD', 'C1', 'N', ?, '12')"),
              {date});
    // The lock must hold whether the session owns the transaction or works in the caller's.
    for (const bool own : {true, false}) {
        InvoiceSession s(*dm);
        ASSERT_TRUE(s.StartExisting({L("FAD"), L("N"), L("C1"), L("12"), date}, own));
        EXPECT_TRUE(s.hasEInvoice());
        // The counter continues from the stored PROGRESSIVO, not from the number of lines: a
        // single line numbered 3 gives 3, so new lines do not reuse its number.
        EXPECT_EQ(s.lineCounter(), 3);
        EXPECT_FALSE(s.articleButtonEnabled());
        EXPECT_FALSE(s.deliveryNotesButtonEnabled());
        EXPECT_FALSE(s.saveEnabled());
        EXPECT_FALSE(s.headEnabled());
        EXPECT_FALSE(s.eInvoiceButtonEnabled());
        // On a locked document setField is ignored without an error, so the note still reads
        // empty.
        s.setField(L("NOTA1"), L("CAMBIATA"));
        EXPECT_EQ(s.field(L("NOTA1")), QString());
        s.Close();
    }
    // Without a progressive the same document can be changed.
    tdb->exec(L("update FATT_FE set SDI_PROGRE = ' '"));
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("FAD"), L("N"), L("C1"), L("12"), date}, true));
    EXPECT_FALSE(s.hasEInvoice());
    EXPECT_TRUE(s.eInvoiceButtonEnabled());
    // The "Modifica" prefix appears on an existing document without an SDI type; once a type is
    // set, the caption starts with the document type and ends with the SDI type instead.
    EXPECT_EQ(s.caption(), L("Modifica FAD - DOCUMENTO FAD"));
}

TEST_F(InvoiceSessionTest, ANewInvoiceOffersTheSdiTypeItsDocumentTypeNames) {
    docType("FTD", "C", "FAT", {{"REPORT", "FAT"}, {"DOCUMENTA", "DDT"}});
    // The type row names its SDI type as a number: 24 is offered in the dialog as TD24. The update
    // comes before StartNew because the session works with the type record passed to it there.
    tdb->exec(L("update FTIPDOC set TIPDOC_IVA = 24 where CODICE = 'FTD'"));
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FTD")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    auto in = s.PrepareEInvoiceData();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->sdiCode, L("TD24"));
    // Confirmed as offered, the invoice is a deferred one and may take delivery notes.
    s.ApplyEInvoiceData(dialogAnswer(*in, "TD24"));
    EXPECT_TRUE(s.deliveryNotesButtonEnabled());
    // Once chosen, the invoice's own type is offered again, not the document type's.
    s.ApplyEInvoiceData(dialogAnswer(*s.PrepareEInvoiceData(), "TD01"));
    EXPECT_EQ(s.PrepareEInvoiceData()->sdiCode, L("TD01"));
    s.Close();
}

TEST_F(InvoiceSessionTest, AModificationShowsItsSdiTypeAndTheMissingTypeIsRefused) {
    const QDate date(2026, 2, 1);
    storeHead("FAD", "C1", "12", date);
    // Puts the head in the state a confirmed TD24 dialog leaves, without running the dialog, so
    // the type has to be recovered from these two columns.
    tdb->exec(L("update FTESS set RIF_REGF = 24, DAT_REGF = ?"), {date});
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartExisting({L("FAD"), L("N"), L("C1"), L("12"), date}, true));
    EXPECT_TRUE(s.caption().startsWith(L("FAD - DOCUMENTO FAD  --  TD24 "))) << s.caption().toStdString();
    EXPECT_TRUE(s.deliveryNotesButtonEnabled());
    // With an SDI type already stored, the party is locked from the start, as it is after the
    // dialog in a new invoice.
    EXPECT_FALSE(s.partyEditable());
    EXPECT_EQ(s.PrepareEInvoiceData()->sdiCode, L("TD24"));
    s.Close();

    // A session can be started again after Close. A refused start reports its message and must
    // leave no transaction open, or later work on dm would run inside it.
    EXPECT_FALSE(s.StartExisting({L("XYZ"), L("N"), L("C1"), L("12"), date}, true));
    EXPECT_EQ(Messages::lastText(), L("Tipo documento da aggiornare non trovato:XYZ"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(InvoiceSessionTest, AnEditInTheCallersTransactionNeverEndsIt) {
    const QDate date(2026, 2, 1);
    storeHead("FAD", "C1", "12", date);
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    {
        InvoiceSession s(*dm);
        // Passing false makes the session join the transaction already open on dm instead of
        // starting its own.
        ASSERT_TRUE(s.StartExisting({L("FAD"), L("N"), L("C1"), L("12"), date}, false));
        EXPECT_FALSE(s.ownTransaction());
        s.setField(L("NOTA1"), L("NOTA"));
        s.Close();
        EXPECT_TRUE(dm->InTransaction());
    }
    // Checked again after the block, because the session's destructor must not end the caller's
    // transaction either. The rollback that follows succeeds only if it is still there.
    EXPECT_TRUE(dm->InTransaction()) << "the caller ends it";
    EXPECT_EQ(dm->RollbackDbTransaction(), QString());
}

TEST_F(InvoiceSessionTest, AFailingExemptExpenseEndsTheValidationBeforeTheOtherChecks) {
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAD")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    EXPECT_TRUE(s.ValidateHead(true, false).ok);
    // Two faults are set together: an exempt expense of 5 without its type, and a wrong bank
    // reference. Only the first is reported, with the focus on its box, which fixes the order of
    // the checks.
    s.setField(L("SPESE_NOIVA"), V("5"));
    s.setField(L("RIF_BANCA"), L("X"));
    HeadCheck v = s.ValidateHead(true, false);
    EXPECT_EQ(v.message, L("Tipo Spesa esente richiesto"));
    EXPECT_EQ(v.focus, headbox::ExemptType);
    s.setField(L("SPESE_NOIVA"), V("0"));
    // The second argument asks for the invoice to have lines. This one has none, so the head
    // passes with false and fails with true.
    v = s.ValidateHead(true, true);
    EXPECT_EQ(v.message, L("Nessun dettaglio !!!"));
    EXPECT_EQ(v.focus, L("Bdaproduzione"));
    s.setField(L("RIF_BANCA"), L("X"));
    v = s.ValidateHead(true, false);
    EXPECT_EQ(v.message, L("Riferimento banca errato!"));
}

// A type whose payer is "NESSUNO" carries no bank coordinates, but its documents still take the
// customer's payment term: it gives the due dates and the print's payment conditions.
TEST_F(InvoiceSessionTest, ATypeWithoutBankCoordinatesStillTakesTheCustomersPaymentTerm) {
    docType("FNB", "C", "FAT", {{"REPORT", "FAT"}});
    // docType stores 2 in FLGINT1, so the value is replaced here, before type() reads the row.
    tdb->exec(L("update FTIPDOC set FLGINT1 = 0 where CODICE = 'FNB'"));
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FNB")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    EXPECT_FALSE(s.bankFieldsEnabled());
    EXPECT_EQ(s.field(L("CO_PAGAMENTO")).trimmed(), L("RD"));
    EXPECT_EQ(s.display(headbox::PaymentText).trimmed(), L("RIMESSA DIRETTA"));
    EXPECT_TRUE(s.ValidateHead(true, false).ok);
    // Another term is taken, an unknown one refused, none at all accepted.
    struct Case {
        const char* term;
        bool ok;
        const char* text;
    } cases[] = {{"R30", true, "RIMESSA 30 GG"}, {"XX", false, ""}, {"", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        s.setField(L("CO_PAGAMENTO"), L(c.term));
        const HeadCheck v = s.ValidateHead(true, false);
        EXPECT_EQ(v.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(v.message, L("pagamento errato !"));
        }
        EXPECT_EQ(s.display(headbox::PaymentText).trimmed(), L(c.text));
    }
    EXPECT_TRUE(s.field(L("BANCA_APPOGGIO")).trimmed().isEmpty());
}

// ---- the open delivery notes ----

// TIPO is three characters wide: a two-letter source type is stored with a trailing blank.
TEST_F(InvoiceSessionTest, ATwoLetterSourceTypeFindsItsNotes) {
    docType("FBC", "C", "FAT", {{"REPORT", "FAT"}, {"DOCUMENTA", "BC"}});
    storeHead("BC", "C1", "5", QDate(2026, 2, 1));
    // BCX begins with the same two letters and must stay out, so the source type has to match as a
    // whole and not as a prefix.
    storeHead("BCX", "C1", "6", QDate(2026, 2, 1));
    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FBC")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    const auto rows = ListOpenDeliveryNotes(*dm, s.OpenNotes());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(L("N_DOCUMENTO")).trimmed(), L("5"));
}

TEST_F(InvoiceSessionTest, OnlyTheOpenDefinitiveNotesOfTheSourceTypesAreListed) {
    const QDate d1(2026, 1, 10);
    const QDate d2(2026, 1, 5);
    // Each head except the first two fails exactly one condition, so an extra row in the list
    // points to the condition that was lost. The DDV note is stored second but dated five days
    // earlier, which lets the test tell date order from insertion order.
    storeHead("DDT", "C1", "7", d1);
    storeHead("DDV", "C1", "3", d2);
    storeHead("DDT", "C1", "FSV000000012", d1); // provisional number
    storeHead("DDT", "C1", "8", d1, "S");       // already invoiced
    storeHead("DDX", "C1", "9", d1);            // not a source type
    storeHead("DDT", "C\"2", "1", d1);          // another party
    storeLine("DDT", "C1", "7", d1, 1, "ART1");
    // The second line of note 7 is already invoiced, so only ART1 may be offered although its note
    // is still open.
    storeLine("DDT", "C1", "7", d1, 2, "ART2", "S");
    // The extension row shares the key of note 7, and its CIG must appear in that note's entry in
    // the list.
    tdb->exec(
        L("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, CODICECIG) values "
          "('DDT', 'C1', ?, '7', '', 'CIG7')"),
        {d1});

    InvoiceSession s(*dm);
    ASSERT_TRUE(s.StartNew(type("FAD")));
    ASSERT_TRUE(chooseParty(s, "C1"));
    OpenNotesQuery q = s.OpenNotes();
    // The source types are read from the FAD type row: DOCUMENTA gives DDT and COLLEGATO gives
    // DDV.
    EXPECT_EQ(q.sourceTypes, (QStringList{L("DDT"), L("DDV")}));
    auto rows = ListOpenDeliveryNotes(*dm, q);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(L("N_DOCUMENTO")).trimmed(), L("3")) << "oldest first";
    EXPECT_EQ(rows[1].text(L("CODICECIG")).trimmed(), L("CIG7"));
    EXPECT_EQ(rows[1].text(L("DEST_DESCRI")), L(" "));
    const auto lines = ListOpenNoteLines(*dm, q, rows[1]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().text(L("CODART")).trimmed(), L("ART1"));
    const PickedNote picked = PickedNoteOf(rows[1]);
    EXPECT_EQ(picked.tipo + picked.number, L("DDT7"));
    EXPECT_EQ(picked.date, d1);

    // A note taken is not listed again; a party with a double quote finds its notes.
    s.AddSourceNote({L("DDT"), L("7"), d1});
    rows = ListOpenDeliveryNotes(*dm, s.OpenNotes());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(L("TIPO")).trimmed(), L("DDV"));
    // q is reused with only its party changed, so the source types stay DDT and DDV, and the
    // single note of this customer is found.
    q.party = L("C\"2");
    EXPECT_EQ(ListOpenDeliveryNotes(*dm, q).size(), 1u);

    // A table name is never taken as SQL.
    q.headTable = L("FTESS x; delete from FTESS");
    EXPECT_THROW(ListOpenDeliveryNotes(*dm, q), db::DbError);
}

TEST_F(InvoiceSessionTest, TheSdiTypesReachAnOlderDatabaseByMigration) {
    // The entries go before their header, because the subselect needs the header to find the table
    // number.
    tdb->exec(L("delete from FDTBKI where DK_CODTAB = (select TK_CODTAB from FTTBKI where TK_CODALF = "
                "'TPDOCUMENTO')"));
    tdb->exec(L("delete from FTTBKI where TK_CODALF = 'TPDOCUMENTO'"));
    // Without the table the answer is simply false, not an error, so a database that has not been
    // migrated treats no type as deferred.
    EXPECT_FALSE(IsDeferredTpDocumento(*dm, 24, QDate(2026, 3, 10)));
    tdb->applyMigration(L(SdiTypesMigration));
    EXPECT_TRUE(IsDeferredTpDocumento(*dm, 24, QDate(2026, 3, 10)));
    EXPECT_TRUE(IsDeferredTpDocumentoCode(*dm, L("TD24"), QDate(2026, 3, 10)));
    EXPECT_FALSE(IsDeferredTpDocumento(*dm, 1, QDate(2026, 3, 10)));
    // The answer depends on the document date too: 24 counts as deferred in March 2026 but not in
    // March 2020.
    EXPECT_FALSE(IsDeferredTpDocumento(*dm, 24, QDate(2020, 3, 10)));
    EXPECT_EQ(FindEInvoiceDocType(*dm, 4, QDate(2026, 3, 10))->description, L("NOTA DI CREDITO"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
