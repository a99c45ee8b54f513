/*
 * Drives the list of a customer's reference documents and its card through their widgets, against
 * a test database seeded with one customer, one destination and one reference row. A modal dialog
 * holds the call that opens it, so the tests register with whenModal what to do inside it before
 * they call insertRow, deleteRow or SelectRefDocument. Results are read back from the widgets,
 * from the last message and from the number of rows in the table.
 */
#include "einvoice/forms/RefDocumentList.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "einvoice/forms/RefDocumentCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

using quarvo::test::L;

class RefDocumentListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The card proposes this day as start of validity, so a document date of 11/03/2026 is one
        // day too late and 01/03/2026 is accepted.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        tdb->exec("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'COMUNE DI PROVA')");
        tdb->exec(
            "insert into FLUDE (CODCLI, CODDEST, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA) values "
            "('C1', 'D1', 'SCUOLA', 'VIA ROMA 1', '20100', 'MILANO', 'MI')");
        // The blank CODDEST stands for every destination: the list shows it as " >> Tutte le
        // destinazioni <<" and a pick returns it as an empty string.
        tdb->exec("insert into FANAC_DATXDOC (C_CLIFOR, CODDEST, TIPO, DATA_INI_VAL, IDDOCUMENTO, DATA) "
                  "values ('C1', "
                  "' ', 'OR', '2025-01-01', 'VECCHIO', '2024-12-01')");
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }
    long long count() { return tdb->query("select count(*) as N from FANAC_DATXDOC")[0].integer(L("N")); }
};

void fill(QWidget* card, const char* name, const char* text) {
    auto* e = part<QLineEdit>(card, name);
    // QLineEdit::setText clears the modified flag, so it is set again by hand to make the text
    // count as typed by the user.
    e->setText(L(text));
    e->setModified(true);
}

TEST_F(RefDocumentListTest, NewReferencesNewestFirstTheExistingKeyRefusedAndDeletionBehindThePassword) {
    RefDocumentList list(L("C1"), L("COMUNE DI PROVA"), BrowseMode::Browse);
    list.show();
    ASSERT_TRUE(list.hasRows());
    EXPECT_EQ(part<QLineEdit>(&list, "EDDest")->text(), L(" >> Tutte le destinazioni <<"));
    EXPECT_EQ(part<QLineEdit>(&list, "EDTipoDoc")->text(), L("ORDINE DI ACQUISTO"));

    whenModal<RefDocumentCard>([](RefDocumentCard* card) {
        // Validity from today.
        EXPECT_EQ(part<QLineEdit>(card, "DBEDATA_INI_VAL")->text(), L("10/03/2026"));
        fill(card, "DBECODDEST", "D1");
        fill(card, "DBETIPO", "OR");
        fill(card, "DBEIDDOCUMENTO", "ord-77");
        fill(card, "DBEDATA", "11/03/2026");
        // Refused, since 11/03 lies after the validity start of 10/03; the card stays open and the
        // same one is corrected and accepted below.
        card->accept();
        EXPECT_EQ(Messages::lastText(), L("Data del documento di riferimento > della data inizio validità!"));
        fill(card, "DBEDATA", "01/03/2026");
        card->accept();
    });
    list.insertRow();
    EXPECT_EQ(count(), 2);
    const db::Row* first = list.currentRecord();
    ASSERT_TRUE(first);
    // Typed as "ord-77", stored in capitals.
    EXPECT_EQ(first->text(L("IDDOCUMENTO")).trimmed(), L("ORD-77"));
    EXPECT_EQ(part<QLineEdit>(&list, "EDDest")->text(), L("SCUOLA VIA ROMA 1 20100 MILANO MI"));

    // The same key again: refused, nothing inserted, the card left.
    whenModal<RefDocumentCard>([](RefDocumentCard* card) {
        // The validity date is left at the proposed 10/03/2026, so customer, destination, type and
        // date repeat the row just added. Only the document number differs, and that does not make
        // a new key.
        fill(card, "DBECODDEST", "D1");
        fill(card, "DBETIPO", "OR");
        fill(card, "DBEIDDOCUMENTO", "ALTRO");
        card->accept();
        EXPECT_EQ(Messages::lastText(), L("Documento di riferimento esistente!"));
        // The refused accept left the card open; without this insertRow would not return.
        card->reject();
    });
    list.insertRow();
    EXPECT_EQ(count(), 2);

    // A wrong password deletes nothing; the firm's password and a yes delete the row.
    test::whenModalNamed(L("TTFgetPwd"), [](QDialog* d) {
        d->findChild<QLineEdit*>(L("passwordEdit"))->setText(L("ALTRO"));
        d->accept();
    });
    list.deleteRow();
    EXPECT_EQ(count(), 2);
    test::whenModalNamed(L("TTFgetPwd"), [](QDialog* d) {
        d->findChild<QLineEdit*>(L("passwordEdit"))->setText(L("GANVUT"));
        d->accept();
    });
    // Queued before deleteRow because the question is asked inside that call, after the password.
    Messages::setNextAnswer(Messages::Answer::Yes);
    list.deleteRow();
    EXPECT_EQ(count(), 1);
}

TEST_F(RefDocumentListTest, PickingAReferenceGivesItsKey) {
    // Nothing is selected first: pick takes the current row, here the only one.
    whenModal<RefDocumentList>([](RefDocumentList* list) { list->pick(); });
    const auto key = SelectRefDocument(L("C1"), L("COMUNE DI PROVA"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->type, L("OR"));
    EXPECT_EQ(key->validFrom, QDate(2025, 1, 1));
    EXPECT_TRUE(key->destination.isEmpty());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
