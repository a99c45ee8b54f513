/*
 * Drives the e-invoice data window against a seeded test database. The tests build an input, set
 * the window's widgets by name, and then compare the fields, the message shown or the result
 * handed back. The fixture has to seed first, because the SDI types on offer depend on the
 * document types and FDTBKI matches it writes. Refusals are read from the shared message list,
 * which confirm() empties before each attempt.
 */
#include "documents/forms/EInvoiceDataDialog.h"

#include "app/util/Messages.h"
#include "documents/EInvoiceData.h"
#include "partners/RefDocuments.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;

using quarvo::test::L;

class DocEInvoiceEditor : public test::DataModuleTest {
protected:
    // The base SetUp comes first because the statements below already use tdb. The messages are
    // cleared last, so nothing raised while seeding can be read as the window's answer.
    void SetUp() override {
        DataModuleTest::SetUp();
        // MENU, TIPOSHORT and TIPOEFF run together must spell the DK_CHAR12 written below: FU +
        // FAT + FV gives FUFATFV for FTI, and NO + NOT + NC gives NONOTNC for NCC. Changing a part
        // on one side only leaves the type without SDI matches.
        tdb->exec(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, MENU, TIPOEFF) values ('FTI', 'FATTURA "
            "IMMEDIATA', 'FAT', 'FU', 'FV')");
        tdb->exec(
            "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, MENU, TIPOEFF) values ('NCC', 'NOTA DI "
            "CREDITO', 'NOT', 'NO', 'NC')");
        // The firm matched the exchange system's types to its own: invoices take TD01 or TD24,
        // credit notes TD04.
        tdb->exec("update FDTBKI set DK_CHAR12 = 'FUFATFV' where DK_CODALF in ('TD01', 'TD24')");
        tdb->exec("update FDTBKI set DK_CHAR12 = 'NONOTNC' where DK_CODALF = 'TD04'");
        Messages::clear();
    }

    EInvoiceDialogInput input(const char* type) {
        // The address and the seven-character code are both acceptable as given, so a test spoils
        // just the field it is about. The sdiCode, edited, editorMode and publicAdministration
        // fields keep their defaults unless a test sets them.
        EInvoiceDialogInput in;
        in.caption = L("Cliente: C1 Documento: ") + L(type);
        in.partyCode = L("C1");
        in.partyName = L("ROSSI SRL");
        in.documentDate = QDate(2026, 3, 10);
        in.record = EmptyEInvoiceExtension();
        in.record.tipo = L(type);
        in.record.c_clifor = L("C1");
        in.certifiedMail = L("rossi@pec.it");
        in.recipientCode = L("ABC1234");
        return in;
    }

    // Confirms and answers what the window said (empty when it closed).
    QString confirm(EInvoiceDataDialog& d) {
        Messages::clear();
        d.accept();
        // An edited count above zero is the sign that the confirmation went through. The null
        // string returned then still equals an expected "", since QString compares null and empty
        // as equal.
        return d.result().edited > 0 ? QString() : Messages::lastText();
    }
};

TEST_F(DocEInvoiceEditor, TheAddressAndTheReferenceAreCheckedBeforeClosing) {
    struct Case {
        const char* what;
        const char* mail;
        const char* code;
        const char* cup;
        const char* message;
    } cases[] = {
        {"a five-character recipient code", "rossi@pec.it", "ABC12", "",
         "eFattura: Cod.Destinatario errato (7 Caratteri) !"},
        {"no PEC, even with a code", "", "ABC1234", "", "eFattura: indirizzo e-mail PEC mancante !"},
        {"a PEC without @", "rossi.pec.it", "", "", "eFattura: indirizzo e-mail PEC errato !"},
        {"a CUP alone", "rossi@pec.it", "ABC1234", "CUP1", "Tipo documento di riferimento richiesto!"},
        {"an empty code with a PEC", "rossi@pec.it", "", "", ""},
    };
    // Each case gets a fresh window, so text typed for one case cannot decide the next.
    for (const Case& c : cases) {
        EInvoiceDataDialog d(*dm, input("NCC"));
        part<QLineEdit>(&d, "editEmailPec")->setText(L(c.mail));
        part<QLineEdit>(&d, "editCodDesti")->setText(L(c.code));
        part<QLineEdit>(&d, "editCodiceCup")->setText(L(c.cup));
        EXPECT_EQ(confirm(d), L(c.message)) << c.what;
    }
    // Closing the window is confirming.
    EInvoiceDataDialog d(*dm, input("NCC"));
    part<QLineEdit>(&d, "editEmailPec")->clear();
    // reject() has to run the same checks as accept(): with the address emptied it complains, and
    // edited stays 0.
    d.reject();
    EXPECT_EQ(Messages::lastText(), L("eFattura: indirizzo e-mail PEC mancante !"));
    EXPECT_EQ(d.result().edited, 0);
}

TEST_F(DocEInvoiceEditor, AReferenceNeedsAKnownTypeAndANumber) {
    EInvoiceDataDialog d(*dm, input("NCC"));
    // The number is missing too, yet the answer is about the type: an unknown type is reported
    // ahead of a missing number. The same window stays usable after each refusal, so the test goes
    // on with it.
    part<QLineEdit>(&d, "editTipoDocRif")->setText(L("ZZ"));
    EXPECT_EQ(confirm(d), L("Tipo documento di riferimento errato!"));
    part<QLineEdit>(&d, "editTipoDocRif")->setText(L("OR"));
    EXPECT_EQ(confirm(d), L("Rif. Numero richiesto!"));
    part<QLineEdit>(&d, "editIdDocumento")->setText(L("ORD-9"));
    part<QLineEdit>(&d, "editCodiceCig")->setText(L("CIG7"));
    EXPECT_EQ(confirm(d), QString());
    const EInvoiceDialogResult r = d.result();
    // Nobody touched the combo: TD04 is the single match for NCC and was taken by itself.
    EXPECT_EQ(r.sdiCode, L("TD04"));
    EXPECT_EQ(r.record.tipodocrif, L("OR"));
    EXPECT_EQ(r.record.iddocumento, L("ORD-9"));
    EXPECT_EQ(r.record.codicecig, L("CIG7"));
    // The recipient code came in as ABC1234 and was not retyped; coddest comes back as one space,
    // neither that code nor an empty string.
    EXPECT_EQ(r.record.coddest, L(" "));
}

// A new public-administration document takes the customer's reference valid at its date before
// its first confirmation; a confirmed one, or one of another customer kind, keeps its own.
TEST_F(DocEInvoiceEditor, ANewPublicDocumentTakesTheCustomersValidReference) {
    // The input's document is dated 10 March 2026, so the reference starting on 1 January applies
    // and the one starting on 1 June does not yet. Both carry the same type and CIG, which leaves
    // the number to tell them apart.
    for (const auto& [from, number] : {std::pair{QDate(2026, 1, 1), "ORD-1"}, {QDate(2026, 6, 1), "ORD-2"}}) {
        records::TFANAC_DATXDOCRecord r = NewRefDocumentRecord(L("C1"), QString(), from);
        r.TIPO = L("OR");
        r.IDDOCUMENTO = L(number);
        r.CODICECIG = L("ZX12");
        // InsertRefDocument answers with an error text, so an empty string means the row went in.
        ASSERT_EQ(InsertRefDocument(*dm, r), QString());
    }
    struct Case {
        const char* what;
        bool publicAdministration;
        int edited;
        const char* number;
    } cases[] = {{"a new public document", true, 0, "ORD-1"},
                 {"a public document already confirmed", true, 1, ""},
                 {"a document of a private customer", false, 0, ""}};
    for (const Case& c : cases) {
        EInvoiceDialogInput in = input("FTI");
        // The mode is the same in all three cases, which leaves publicAdministration and edited to
        // decide the outcome.
        in.editorMode = 1;
        in.publicAdministration = c.publicAdministration;
        in.edited = c.edited;
        EInvoiceDataDialog d(*dm, in);
        EXPECT_EQ(part<QLineEdit>(&d, "editIdDocumento")->text(), L(c.number)) << c.what;
        // An empty expected number starts with the terminating zero, so the type and the CIG are
        // then expected empty as well: the reference is taken whole or not at all.
        EXPECT_EQ(part<QLineEdit>(&d, "editTipoDocRif")->text(), c.number[0] ? L("OR") : QString()) << c.what;
        EXPECT_EQ(part<QLineEdit>(&d, "editCodiceCig")->text(), c.number[0] ? L("ZX12") : QString())
            << c.what;
    }
}

TEST_F(DocEInvoiceEditor, TheSdiTypesOfTheDocumentType) {
    // One type matches: it is chosen already.
    EInvoiceDataDialog note(*dm, input("NCC"));
    auto* types = part<QComboBox>(&note, "cbTipoDocumento");
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->currentIndex(), 0);

    // Two match and none is stored: one must be chosen.
    EInvoiceDataDialog invoice(*dm, input("FTI"));
    types = part<QComboBox>(&invoice, "cbTipoDocumento");
    ASSERT_EQ(types->count(), 2);
    // With TD01 and TD24 both possible the window must not pick one silently, so confirming is
    // refused until the combo has a choice.
    EXPECT_EQ(confirm(invoice), L("Tipo documento SDI richiesto!"));
    // The item is found by its data, the bare code, so the test depends neither on the order of
    // the items nor on their visible text.
    types->setCurrentIndex(types->findData(L("TD24")));
    EXPECT_EQ(confirm(invoice), QString());
    EXPECT_EQ(invoice.result().sdiCode, L("TD24"));

    // Once confirmed, the type is the only one offered.
    EInvoiceDialogInput again = input("FTI");
    again.sdiCode = L("TD24");
    again.edited = 1;
    EInvoiceDataDialog confirmed(*dm, again);
    types = part<QComboBox>(&confirmed, "cbTipoDocumento");
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->currentData().toString(), L("TD24"));

    // A type without matches: the combo is off and the code stays as it came.
    tdb->exec(
        "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOSHORT, MENU, TIPOEFF) values ('FTX', 'ALTRO', 'FAT', "
        "'XX', 'XX')");
    // FTX spells XXFATXX, which no FDTBKI row seeded here carries. Confirming must then succeed
    // without a choice, and TD01 must survive although it was never on offer.
    EInvoiceDialogInput other = input("FTX");
    other.sdiCode = L("TD01");
    EInvoiceDataDialog none(*dm, other);
    EXPECT_FALSE(part<QComboBox>(&none, "cbTipoDocumento")->isEnabled());
    EXPECT_EQ(confirm(none), QString());
    EXPECT_EQ(none.result().sdiCode, L("TD01"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
