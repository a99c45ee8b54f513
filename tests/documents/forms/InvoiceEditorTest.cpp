/*
 * Drives the invoice editor through key presses, clicks and direct session calls against a seeded
 * test database, then checks widgets, the session's head and lines, and stored rows. A modal
 * dialog blocks the call that opens it, so the answer to a dialog is queued with whenModal before
 * the key or click that brings it up, and the answer to a question with setNextAnswer before
 * reject(). The editor's actions are static and shared by its instances: a test installs either
 * counters or the real line actions before it builds the editor. The clock stands at 10 March
 * 2026, which the date checks rely on.
 */
#include "documents/forms/InvoiceEditor.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/InvoiceLineActions.h"
#include "documents/forms/OpenDeliveryNotePick.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentTypeRows.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

using quarvo::test::L;

// Fixture with a customer type, a supplier type, a payment and the customer C1. GoogleTest builds
// a new fixture object for each test, so the counters below start from zero without being reset.
class InvoiceEditorTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Fixed before any document is opened, because a new head takes its date from the clock:
        // the tests expect 10 March 2026 there and in the answer of a cancelled pick.
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        // FAD is a customer type (CF = C) that names DDT in DOCUMENTA, the type storeNote writes.
        // FAF is a supplier type (CF = F) with no such source.
        docType("FAD", "C", {{"DOCUMENTA", "DDT"}});
        docType("FAF", "F", {});
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, "
              "P1) values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        // PAGAMENTO refers to the RD payment inserted just above, so a party looked up in the
        // editor finds its payment terms in place.
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('C1', 'ROSSI "
              "SRL', 'RD', 'N')"));
        InvoiceEditor::setActions({});
        Messages::clear();
    }
    void TearDown() override {
        // The counting actions capture this fixture by pointer. They are dropped before it is
        // destroyed, so an editor in a later test can't call into a dead object; the base teardown
        // comes last because it belongs to the database underneath.
        InvoiceEditor::setActions({});
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Builds a document type in three layers: common form values, then the columns derived from
    // the code, then the caller's pairs. A later set wins, so a pair in values can override what
    // the first two layers wrote.
    void docType(const char* code, const char* cf, std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        for (const auto& [column, value] : std::vector<std::pair<const char*, const char*>>{
                 {"TIPOFORM", "FAT"}, {"TIPOSHORT", "FAT"}, {"REPORT", "FAT"}, {"DOCUMENTATO", "N"}})
            row.set(L(column), L(value));
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("FATTURA ") + L(code));
        row.set(L("CF"), L(cf));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        // SaveTipoDoc answers with an error text, and an empty one means it was stored. A failed
        // ASSERT leaves just this helper, not the SetUp that called it.
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
    }

    // Stores the head of a delivery note of C1 dated 1 March 2026, without lines. documentata
    // decides whether the pick offers it: "N" is still open, "S" is already taken into another
    // document.
    void storeNote(const char* number, const char* documentata) {
        records::TFTESSRecord h;
        h.TIPO = L("DDT");
        h.C_CLIFOR = L("C1");
        h.DOCUMENTATA = L(documentata);
        h.D_DOCUMENTO = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        h.N_DOCUMENTO = L(number);
        // The insert uses the scope's own connection and transaction and is committed here, so the
        // note is already stored when an editor or a pick looks for it.
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        ASSERT_EQ(scope.commit(), QString());
    }

    // Every action present, each counting its calls.
    void setCountingActions() {
        InvoiceEditor::Actions a;
        a.addArticles = [this](InvoiceEditor&) { ++articleCalls; };
        // Answers that the note was taken but writes nothing to the database, so the stored note
        // keeps its DOCUMENTATA of "N".
        a.takeNote = [this](InvoiceEditor&, const PickedNote& n) {
            picked << n.number;
            return true;
        };
        a.modifyLine = [](InvoiceEditor&) {};
        a.deleteLine = [](InvoiceEditor&) {};
        // Counts the call and reports failure, so no document is stored through these actions.
        a.save = [this](InvoiceEditor&, bool) {
            ++saveCalls;
            return false;
        };
        InvoiceEditor::setActions(a);
    }

    // Types as an operator would: the old text is selected so that the keys replace it, and TAB
    // moves the focus on, which is what makes the editor act on the finished field. Keyboard focus
    // needs an active window, so callers run showActive first.
    static void type(QWidget* form, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }

    int articleCalls = 0;
    int saveCalls = 0;
    QStringList picked;
};

TEST_F(InvoiceEditorTest, ASupplierInvoiceDisablesTheArticleButton) {
    setCountingActions();
    // The same checks run for both types. The article button is enabled for the customer type and
    // disabled for the supplier type, while the e-invoice button stays disabled in both because no
    // party has been given yet.
    for (const auto& [code, label, enabled] :
         {std::tuple{"FAD", "Cliente", true}, std::tuple{"FAF", "Fornitore", false}}) {
        InvoiceEditor editor(*dm);
        ASSERT_TRUE(editor.OpenNew(GetTipoDoc(*dm, L(code)).value()));
        EXPECT_EQ(part<QLabel>(&editor, "partyLabel")->text(), L(label));
        EXPECT_EQ(part<QPushButton>(&editor, "articleButton")->isEnabled(), enabled) << code;
        EXPECT_FALSE(part<QPushButton>(&editor, "BBInfoEFatture")->isEnabled());
        EXPECT_TRUE(part<QWidget>(&editor, "PanBolli")->isVisibleTo(&editor));
        EXPECT_EQ(editor.windowTitle(), L(code) + L(" - FATTURA ") + L(code));
        // Ends the edit through the session instead of reject(), so no answer to a question has to
        // be queued before the next pass opens another document on the same data module.
        editor.session().Close();
    }
}

TEST_F(InvoiceEditorTest, LeavingTheCustomerAsksTheEInvoiceDataAndLocksTheParty) {
    setCountingActions();
    InvoiceEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(GetTipoDoc(*dm, L("FAD")).value()));
    test::showActive(&editor);
    // Waits for the dialog that opens when TAB leaves the customer field in type() below. Queued
    // later, it would come too late, since that call doesn't return while the dialog is open.
    whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
        part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
        auto* types = part<QComboBox>(d, "cbTipoDocumento");
        // The entry is found by its stored code, so the test depends neither on the order of the
        // list nor on its wording. TD01 leaves Bdaproduzione disabled further down; the tests that
        // choose TD24 find it enabled.
        types->setCurrentIndex(types->findData(L("TD01")));
        part<QLineEdit>(d, "editTipoDocRif")->setText(L("OR"));
        part<QLineEdit>(d, "editIdDocumento")->setText(L("ORD-1"));
        part<QLineEdit>(d, "editCodiceCig")->setText(L("CIG9"));
        part<QPushButton>(d, "BBok")->click();
    });
    type(&editor, "EditC_CliFor", L("C1"));
    EXPECT_EQ(part<QLineEdit>(&editor, "EDescC_Clifor")->text(), L("ROSSI SRL"));
    // Confirming the dialog sets RIF_REGF to 1 in the head. The same value is checked again after
    // the dialog is reopened and closed with reject().
    EXPECT_EQ(editor.session().head().integer(L("RIF_REGF")), 1);
    EXPECT_FALSE(part<QLineEdit>(&editor, "EditC_CliFor")->isEnabled());
    EXPECT_TRUE(part<QPushButton>(&editor, "BBInfoEFatture")->isEnabled());
    // An immediate invoice takes no delivery notes.
    EXPECT_FALSE(part<QPushButton>(&editor, "Bdaproduzione")->isEnabled());
    EXPECT_EQ(editor.session().eInvoiceData().codicecig, L("CIG9"));

    // Closing the window confirms what was given; the party stays locked.
    whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) { d->reject(); });
    part<QPushButton>(&editor, "BBInfoEFatture")->click();
    EXPECT_EQ(editor.session().head().integer(L("RIF_REGF")), 1);
    EXPECT_EQ(editor.session().eInvoiceData().codicecig, L("CIG9"));
    EXPECT_FALSE(part<QLineEdit>(&editor, "EditC_CliFor")->isEnabled());

    // F8 enters articles on the lines page.
    QTest::keyClick(&editor, Qt::Key_F8);
    EXPECT_EQ(articleCalls, 1);
    EXPECT_EQ(part<QTabWidget>(&editor, "pages")->currentIndex(), 1);

    // reject() asks before it throws the document away. With Yes queued, the edit ends and the
    // data module's transaction with it, as the next check shows.
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor.reject();
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(InvoiceEditorTest, AYearTypedWrongInTheDateIsRefusedAndNeverSaved) {
    setCountingActions();
    InvoiceEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(GetTipoDoc(*dm, L("FAD")).value()));
    test::showActive(&editor);
    auto* date = part<QDateEdit>(&editor, "EditD_documento");
    date->setFocus();
    date->setDate(QDate(9999, 12, 31));
    // setDate doesn't emit editingFinished, so the signal is sent by hand to set off the check
    // that normally runs when the operator leaves the box.
    emit date->editingFinished();
    EXPECT_EQ(Messages::lastText(), L("Data documento errata !"));
    // Refused: the box shows the head's date again.
    EXPECT_EQ(date->date(), QDate(2026, 3, 10));
    EXPECT_EQ(editor.session().head().date(L("D_DOCUMENTO")), QDate(2026, 3, 10));
    // A head that holds such a date by any other road fails the check every save makes.
    editor.session().setField(L("D_DOCUMENTO"), QDate(1, 1, 1));
    const HeadCheck v = editor.session().ValidateHead(true, false);
    EXPECT_EQ(v.message, L("Data documento errata !"));
    // A failed check also returns the name of the widget that needs mending, so the form can put
    // the focus on it.
    EXPECT_EQ(v.focus, L("EditD_documento"));
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor.reject();
}

TEST_F(InvoiceEditorTest, ADeferredInvoiceTakesTheNotesPickedOneAfterTheOther) {
    setCountingActions();
    storeNote("1", "N");
    storeNote("2", "N");
    InvoiceEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(GetTipoDoc(*dm, L("FAD")).value()));
    test::showActive(&editor);
    whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
        part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
        auto* types = part<QComboBox>(d, "cbTipoDocumento");
        // TD24 makes this a deferred invoice, which is what enables Bdaproduzione and lets INS
        // open the pick.
        types->setCurrentIndex(types->findData(L("TD24")));
        part<QPushButton>(d, "BBok")->click();
    });
    type(&editor, "EditC_CliFor", L("C1"));
    ASSERT_TRUE(part<QPushButton>(&editor, "Bdaproduzione")->isEnabled());

    // The first note is picked; the list comes back without it and is cancelled.
    whenModal<OpenDeliveryNotePick>([](OpenDeliveryNotePick* d) {
        EXPECT_EQ(part<QTableWidget>(d, "DbGrid1")->rowCount(), 2);
        whenModal<OpenDeliveryNotePick>([](OpenDeliveryNotePick* again) {
            EXPECT_EQ(part<QTableWidget>(again, "DbGrid1")->rowCount(), 1);
            part<QPushButton>(again, "BBcancel")->click();
        });
        part<QPushButton>(d, "BBsel")->click();
    });
    QTest::keyClick(&editor, Qt::Key_Insert);
    EXPECT_EQ(picked, QStringList{L("1")});
    EXPECT_EQ(part<QTabWidget>(&editor, "pages")->currentIndex(), 1);
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor.reject();
}

TEST_F(InvoiceEditorTest, AnEInvoicedDocumentBlocksF8AndTheSave) {
    setCountingActions();
    const QDate date(2026, 2, 1);
    records::TFTESSRecord h;
    h.TIPO = L("FAD");
    h.C_CLIFOR = L("C1");
    h.DOCUMENTATA = L("N");
    h.D_DOCUMENTO = QDateTime(date, QTime(0, 0));
    h.N_DOCUMENTO = L("5");
    h.NAZIONALITA = L("N");
    {
        // The block ends the scope, and with it the seeding transaction, before the editor opens
        // the document on the same data module.
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        ASSERT_EQ(scope.commit(), QString());
    }
    // This row carries the same type, party, DOCUMENTATA, date and number as the head stored
    // above. That match is what marks the invoice as e-invoiced and blocks the editor.
    tdb->exec(
        L("insert into FATT_FE (SDI_PROGRE, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, N_DOCUMENTO) values "
          "('77', 'FAD', 'C1', 'N', ?, '5')"),
        {date});
    InvoiceEditor editor(*dm);
    ASSERT_TRUE(editor.OpenExisting({L("FAD"), L("N"), L("C1"), L("5"), date}, false));
    test::showActive(&editor);
    EXPECT_FALSE(part<QWidget>(&editor, "headPanel")->isEnabled());
    for (const char* name : {"Bdaproduzione", "articleButton", "saveButton", "printButton", "BBInfoEFatture",
                             "modifyLineButton", "deleteLineButton"})
        EXPECT_FALSE(part<QPushButton>(&editor, name)->isEnabled()) << name;
    // A shortcut doesn't go through its button, so disabled buttons alone prove nothing about the
    // keys. F8 and F5 must be refused on their own, which the zero counts confirm.
    QTest::keyClick(&editor, Qt::Key_F8);
    QTest::keyClick(&editor, Qt::Key_F5);
    QTest::keyClick(&editor, Qt::Key_F7);
    EXPECT_EQ(articleCalls, 0);
    EXPECT_EQ(saveCalls, 0);
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor.reject();
}

// The strip under the lines names its boxes in words and shows each value whole, with the
// decimals of its column.
TEST_F(InvoiceEditorTest, TheLineDetailShowsWholeValuesUnderItalianCaptions) {
    InvoiceEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(GetTipoDoc(*dm, L("FAD")).value()));
    test::showActive(&editor);
    whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
        part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
        auto* types = part<QComboBox>(d, "cbTipoDocumento");
        types->setCurrentIndex(types->findData(L("TD24")));
        part<QPushButton>(d, "BBok")->click();
    });
    type(&editor, "EditC_CliFor", L("C1"));
    // 100 pieces at 12.5 give 1250. The strip is expected to show the amount with two decimals,
    // 1,250.00, and the net price with five, 12.50000.
    DocumentLine line;
    line.CodArt = L("ART1");
    line.DescArt = L("ARTICOLO ART1");
    line.Qta = Decimal(100);
    line.ListNetto = Decimal::fromString(L("12.5"));
    line.Importo = Decimal(1250);
    line.CodIva = L("22");
    line.Iva = Decimal(22);
    ASSERT_TRUE(editor.session().AppendLine(line));
    // The line went into the session directly, past the line dialog, so the form has to be told to
    // show it. The pending events are then processed so that the layout settles before the widths
    // are measured.
    editor.refreshLines();
    QApplication::processEvents();

    QStringList captions;
    // Gathers the text of every label in the editor, so a raw column name would be found wherever
    // it stood.
    for (const QLabel* l : editor.findChildren<QLabel*>())
        captions << l->text();
    for (const char* raw : {"LIST_NETTO", "SCONTO_P1", "SCONTO_P2", "SCONTO_P3", "IMPORTO", "COD_IVA"})
        EXPECT_FALSE(captions.contains(L(raw))) << raw;
    EXPECT_TRUE(captions.contains(L("Importo")));
    for (const auto& [name, text] : {std::pair{"Det_IMPORTO", "1,250.00"}, {"Det_LIST_NETTO", "12.50000"}}) {
        auto* box = part<QLineEdit>(&editor, name);
        EXPECT_EQ(box->text(), L(text));
        // The box must be at least as wide as its text in its own font, or part of the number
        // would be cut off.
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->text())) << name;
    }
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor.reject();
}

TEST_F(InvoiceEditorTest, ThePickListsOnlyOpenDefinitiveNotesAndACancelEmptiesTheAnswer) {
    // Of the three notes one is left: the second is already taken (S), and the third has a number
    // beginning with FSV, which the pick treats as not definitive.
    storeNote("1", "N");
    storeNote("2", "S");
    storeNote("FSV000000003", "N");
    OpenNotesQuery q;
    q.party = L("C1");
    q.sourceTypes = {L("DDT")};
    // Hides the fixture's list of the same name. It is passed on to the second call while it still
    // holds note 1, so the emptied fields after the cancel prove that they were cleared and not
    // merely never filled.
    PickedNote picked;
    whenModal<OpenDeliveryNotePick>([](OpenDeliveryNotePick* d) {
        auto* grid = part<QTableWidget>(d, "DbGrid1");
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 0)->text(), L("1"));
        EXPECT_EQ(part<QLabel>(d, "lblBand")->text(), L("Selezione bolle di:ROSSI SRL"));
        QTest::keyClick(grid, Qt::Key_Return);
    });
    ASSERT_TRUE(OpenDeliveryNotePick::SelectDeliveryNote(*dm, q, L("ROSSI SRL"), L("bolle"), picked));
    EXPECT_EQ(picked.number, L("1"));
    EXPECT_EQ(picked.date, QDate(2026, 3, 1));

    whenModal<OpenDeliveryNotePick>(
        [](OpenDeliveryNotePick* d) { part<QPushButton>(d, "BBcancel")->click(); });
    EXPECT_FALSE(OpenDeliveryNotePick::SelectDeliveryNote(*dm, q, L("ROSSI SRL"), L("bolle"), picked));
    EXPECT_TRUE(picked.number.isEmpty() && picked.tipo.isEmpty() && picked.party.isEmpty());
    // The date of a cancelled pick is the clock's day, not an invalid date.
    EXPECT_EQ(picked.date, QDate(2026, 3, 10));
}

TEST_F(InvoiceEditorTest, F8InANewInvoiceAsksForLinesUntilTheLineEditorIsCancelled) {
    // Installs the real line actions instead of the counters, so F8 opens the line dialog and
    // stores what is confirmed there.
    InvoiceEditor::setActions(InvoiceLineActions({}));
    InvoiceEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(GetTipoDoc(*dm, L("FAD")).value()));
    test::showActive(&editor);
    whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
        part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
        auto* types = part<QComboBox>(d, "cbTipoDocumento");
        types->setCurrentIndex(types->findData(L("TD01")));
        part<QPushButton>(d, "BBok")->click();
    });
    type(&editor, "EditC_CliFor", L("C1"));
    int dialogs = 0;
    // Makes a handler that enters a description line. The radio button is clicked first because it
    // switches the dialog to the text box the keys are meant for.
    const auto describe = [&dialogs](const char* text) {
        return [&dialogs, text](DocumentLineDialog* d) {
            ++dialogs;
            QTest::mouseClick(part<QRadioButton>(d, "rbDescrizione"), Qt::LeftButton);
            auto* memo = part<QPlainTextEdit>(d, "memodescri");
            memo->setFocus();
            QTest::keyClicks(memo, L(text));
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        };
    };
    // Each confirmed line makes the editor ask for the next one, so every handler queues its
    // successor before it confirms. Two dialogs are confirmed and the third is cancelled: three
    // dialogs, two rows.
    whenModal<DocumentLineDialog>([&](DocumentLineDialog* d) {
        whenModal<DocumentLineDialog>([&](DocumentLineDialog* second) {
            whenModal<DocumentLineDialog>([&](DocumentLineDialog* third) {
                ++dialogs;
                QTest::mouseClick(part<QPushButton>(third, "cancelButton"), Qt::LeftButton);
            });
            describe("SECONDA RIGA")(second);
        });
        describe("PRIMA RIGA")(d);
    });
    QTest::keyClick(&editor, Qt::Key_F8);
    EXPECT_EQ(dialogs, 3);
    ASSERT_EQ(part<QTableWidget>(&editor, "linesGrid")->rowCount(), 2);
    EXPECT_EQ(editor.session().lines().rows().at(1).text(L("DESCR_ESTESA")), L("SECONDA RIGA"));
    EXPECT_TRUE(part<QPushButton>(&editor, "modifyLineButton")->isEnabled());
    EXPECT_FALSE(part<QLineEdit>(&editor, "EditC_CliFor")->isEnabled());
    Messages::setNextAnswer(Messages::Answer::Yes);
    editor.reject();
    EXPECT_FALSE(dm->InTransaction());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// F5 archives the invoice of the notes taken and closes the editor.
TEST_F(InvoiceEditorTest, F5ArchivesTheInvoiceAndMarksTheNoteTaken) {
    InvoiceEditor::setActions(InvoiceLineActions({}));
    storeNote("1", "N");
    {
        // The line repeats the note's type, party, DOCUMENTATA, date and number, which tie it to
        // the head. One piece at 100 gives the amount of 100.
        records::TFDETSRecord d;
        d.TIPO = L("DDT");
        d.C_CLIFOR = L("C1");
        d.DOCUMENTATA = L("N");
        d.D_DOCUMENTO = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        d.N_DOCUMENTO = L("1");
        d.PROGRESSIVO = 1;
        d.DESCART = L("MONTAGGIO");
        d.QTA = Decimal::fromString(L("1"));
        d.LIST_NETTO = d.IMPORTO = Decimal::fromString(L("100"));
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(d));
        ASSERT_EQ(scope.commit(), QString());
    }
    InvoiceEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(GetTipoDoc(*dm, L("FAD")).value()));
    test::showActive(&editor);
    whenModal<EInvoiceDataDialog>([](EInvoiceDataDialog* d) {
        part<QLineEdit>(d, "editEmailPec")->setText(L("cliente@pec.it"));
        auto* types = part<QComboBox>(d, "cbTipoDocumento");
        types->setCurrentIndex(types->findData(L("TD24")));
        part<QPushButton>(d, "BBok")->click();
    });
    type(&editor, "EditC_CliFor", L("C1"));
    whenModal<OpenDeliveryNotePick>([](OpenDeliveryNotePick* d) {
        whenModal<OpenDeliveryNotePick>(
            [](OpenDeliveryNotePick* again) { part<QPushButton>(again, "BBcancel")->click(); });
        part<QPushButton>(d, "BBsel")->click();
    });
    QTest::keyClick(&editor, Qt::Key_Insert);
    // Read before F5, because archiving gives the invoice its definitive number. Both numbers are
    // trimmed for the comparison so that padding alone can't make them differ.
    const QString provisional = editor.session().startNumber();
    ASSERT_TRUE(part<QPushButton>(&editor, "saveButton")->isEnabled())
        << Messages::shownTexts().join(L("|")).toStdString();
    QTest::keyClick(&editor, Qt::Key_F5);
    EXPECT_EQ(editor.result(), QDialog::Accepted) << Messages::shownTexts().join(L("|")).toStdString();
    // Archiving also marks the note as taken, S instead of N, so a later pick no longer offers it.
    EXPECT_EQ(
        tdb->query(L("select DOCUMENTATA from FTESS where TIPO = 'DDT'")).front().text(L("DOCUMENTATA")),
        L("S"));
    const auto head = tdb->query(L("select N_DOCUMENTO from FTESS where TIPO = 'FAD'"));
    ASSERT_EQ(head.size(), 1u);
    EXPECT_NE(head.front().text(L("N_DOCUMENTO")).trimmed(), provisional.trimmed());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
