/*
 * Drives the delivery note editor through its real widgets, with key presses, typed text and
 * clicks, and checks the controls, the messages and the database rows that result. The fixture
 * stores the document type DDT and the master rows its head and lines refer to. Some tests run the
 * editor modally, so they register a handler first and then make the call that blocks until the
 * editor closes; others open it on the stack and show it. Edits stay in one open transaction:
 * pending rows are read through dm, and outcomes through tdb after the save or the cancel. Answers
 * to questions are queued before the action that asks.
 */
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/StoredDocumentEditors.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTypeRows.h"
#include "documents/PurchasedArticles.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/PurchasedArticlesList.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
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

// Besides the database, the tests share process-wide state: the clock, the company currency and
// the message log. SetUp puts all three in a known state, and TearDown restores the clock and the
// currency.
class DeliveryNoteEditorTest : public test::DataModuleTest {
protected:
    // The base SetUp has to come first, since the lines below already use the dm and tdb it
    // supplies. The clock is then fixed at 10 March 2026, the date a new document takes and the
    // one storedDocument puts in its key.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        db::Row row = NewTipoDocRow();
        for (const auto& [column, value] :
             std::vector<std::pair<const char*, const char*>>{{"CODICE", "DDT"},
                                                              {"DESCRIZIONE", "DDT A CLIENTE"},
                                                              {"TIPOFORM", "BOL"},
                                                              {"CF", "C"},
                                                              {"NUME", "DDT"},
                                                              {"CONTRSOR", "1"},
                                                              {"REPORT", "DDT"}})
            row.set(L(column), L(value));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        row.set(L("MOVIMAG"), L("S"));
        row.set(L("CAUSALE"), L("VE"));
        // SaveTipoDoc reports failure as text, so an empty string means the type was stored. The
        // check is fatal because the tests look DDT up and dereference the result.
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
        // The type's CAUSALE is VE, and its single movement is SCA on GF-CMP. The save test relies
        // on it to find a row in FMOVI, and the button test relies on it loading no warehouse.
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VE', 'VENDITA')"));
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('VE', 1, 'SCA', 'GF-CMP')"));
        // The reference reaches the shared values themselves. They are first put back to defaults,
        // so nothing an earlier test set can remain in a field not assigned here.
        CompanyCurrencyValues& c = CompanyCurrency();
        c = CompanyCurrencyValues();
        c.ValutaDitta = L("EU");
        c.CurrencyInitialised = true;
        tdb->exec(L("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_DESC) values "
                    "('22', 'AL', 22, 'IVA 22%')"));
        tdb->exec(L("insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) "
                    "values ('ART1', 'VITE M6', 'C', 'PZ', '22', 10)"));
        // Customer C1 below names RD as its payment. Typing C1 in the head is therefore enough to
        // fill the payment box too.
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) "
                    "values ('C1', 'ROSSI SRL', 'RD', 'N')"));
        // Starts the log empty, so a check on the last message sees only what the test itself
        // caused.
        Messages::clear();
    }
    // The shared values go back to their defaults before the base class takes its own setup down.
    void TearDown() override {
        CompanyCurrency() = CompanyCurrencyValues();
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Replaces the text of a box as an operator would: select all, delete, then type. No Enter or
    // change of focus follows, so editingFinished is emitted by hand; it triggers the editor's
    // check of the value and the lookups that depend on it, such as the customer name. The box
    // must be a QLineEdit with the given object name.
    static void type(QWidget* form, const char* name, const QString& text) {
        auto* e = part<QLineEdit>(form, name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        emit e->editingFinished();
    }
};

TEST_F(DeliveryNoteEditorTest, F6LeavesTheHeadOnlyOnceItPassesAndCancellingAsksAndRollsBack) {
    bool saved = true;
    whenModal<DeliveryNoteEditor>([](DeliveryNoteEditor* f) {
        auto* pages = part<QTabWidget>(f, "pages");
        EXPECT_EQ(f->windowTitle(), L("DDT - DDT A CLIENTE"));
        EXPECT_EQ(pages->tabText(1), L(" Corpo del documento (F6) "));
        // A new document starts with this placeholder as its party until a real code is typed, and
        // the head check does not accept it.
        EXPECT_EQ(part<QLineEdit>(f, "EditC_Clifor")->text(), L("0000000"));
        EXPECT_TRUE(part<QWidget>(f, "PanelTrasp")->isVisible());
        EXPECT_TRUE(part<QWidget>(f, "saveButton")->isEnabled());

        // The head fails (placeholder party, no payment, no transport data): the last failure
        // is shown and its box focused.
        QTest::keyClick(f, Qt::Key_F6);
        EXPECT_EQ(pages->currentIndex(), 0);
        EXPECT_EQ(Messages::lastText(), L("Trasporto A Mezzo ... richiesto !"));
        EXPECT_TRUE(part<QWidget>(f, "DBCA_Mezzo")->hasFocus());

        // One code settles two of the failures: the name and the payment RD both come from the C1
        // row. The goods' appearance and the carrier still have to be typed before F6 can leave
        // the head.
        type(f, "EditC_Clifor", L("C1"));
        EXPECT_EQ(part<QLineEdit>(f, "EDescC_Clifor")->text(), L("ROSSI SRL"));
        EXPECT_EQ(part<QLineEdit>(f, "EditCo_Pagamento")->text(), L("RD"));
        type(f, "DBCAspettoBeni", L("SCATOLE"));
        type(f, "DBCA_Mezzo", L("V"));
        EXPECT_EQ(part<QLineEdit>(f, "EDescA_Mezzo")->text(), L("VETTORE"));
        QTest::keyClick(f, Qt::Key_F6);
        EXPECT_EQ(pages->currentIndex(), 1);
        EXPECT_EQ(pages->tabText(0), L(" Testa del documento (F6) "));

        // An expense of 0 keeps its type closed and empty.
        QTest::keyClick(f, Qt::Key_F6);
        // The F6 just pressed went back from the lines to the head, where this box is. An amount
        // of 10 opens the VAT type box and 0 closes it again.
        type(f, "EditSpese_Iva", L("10"));
        EXPECT_TRUE(part<QWidget>(f, "cxAliq_Iva")->isEnabled());
        type(f, "EditSpese_Iva", L("0"));
        EXPECT_FALSE(part<QWidget>(f, "cxAliq_Iva")->isEnabled());

        // The same reject is tried with both answers: No leaves the editor open, Yes closes it and
        // lets NewDocument return.
        Messages::setNextAnswer(Messages::Answer::No);
        f->reject();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Messages::lastText(), L("Conferma annullamento operazione ?"));
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    // The variable started as true, so the check below can pass only if NewDocument really
    // returned false.
    saved = DeliveryNoteEditor::NewDocument(*GetTipoDoc(*dm, L("DDT")));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(dm->InTransaction());
    // The head had been filled in and accepted by F6, yet no row remains, which shows that
    // cancelling undoes the work and not just the window.
    EXPECT_TRUE(tdb->query(L("select * from FTESS")).empty());
}

TEST_F(DeliveryNoteEditorTest, AYearTypedWrongInTheDateIsRefusedOnLeavingTheBoxAndAgainBeforeTheSave) {
    whenModal<DeliveryNoteEditor>([](DeliveryNoteEditor* f) {
        auto* pages = part<QTabWidget>(f, "pages");
        type(f, "EditC_Clifor", L("C1"));
        type(f, "DBCAspettoBeni", L("SCATOLE"));
        type(f, "DBCA_Mezzo", L("V"));
        auto* date = part<QDateEdit>(f, "EditD_Documento");
        // Both dates are valid for the widget, so it is the editor's own check that must refuse
        // them. The log is cleared on each pass; otherwise the message from the first date could
        // satisfy the check for the second.
        for (const QDate& typed : {QDate(9999, 12, 31), QDate(2100, 1, 1)}) {
            Messages::clear();
            date->setFocus();
            date->setDate(typed);
            // setDate does not emit editingFinished, so the signal is sent by hand to stand for
            // leaving the box.
            emit date->editingFinished();
            EXPECT_EQ(Messages::lastText(), L("Data documento errata !"));
            EXPECT_TRUE(date->hasFocus());
            // F6 checks the head as every save does: the head stays.
            QTest::keyClick(f, Qt::Key_F6);
            EXPECT_EQ(pages->currentIndex(), 0);
            EXPECT_EQ(Messages::lastText(), L("Data documento errata !"));
        }
        // The fixed clock's own day is accepted, which shows that the date alone was holding the
        // head back. If F6 still fails, the last message is printed as the reason.
        date->setDate(QDate(2026, 3, 10));
        emit date->editingFinished();
        QTest::keyClick(f, Qt::Key_F6);
        EXPECT_EQ(pages->currentIndex(), 1) << Messages::lastText().toStdString();
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    EXPECT_FALSE(DeliveryNoteEditor::NewDocument(*GetTipoDoc(*dm, L("DDT"))));
    EXPECT_TRUE(tdb->query(L("select * from FTESS")).empty());
}

TEST_F(DeliveryNoteEditorTest, PurchasedArticlesShowTheRegisterOfTheDocumentsCustomerOnly) {
    // Two customers get the same article on the same day, with quantities 3 and 1. Only the party
    // tells the rows apart, so a list that ignored it would show a second row or a different
    // quantity.
    ASSERT_TRUE(
        UpdateVenduto(*dm, L("C1"), L("ART1"), L("VITE M6"), Decimal(10), Decimal(3), QDate(2026, 3, 2)));
    ASSERT_TRUE(
        UpdateVenduto(*dm, L("C2"), L("ART1"), L("VITE M6"), Decimal(10), Decimal(1), QDate(2026, 3, 2)));
    bool shown = false;
    whenModal<DeliveryNoteEditor>([&shown](DeliveryNoteEditor* f) {
        auto* purchased = part<QPushButton>(f, "purchasedButton");
        EXPECT_EQ(purchased->text(), L("Art.Acquistati"));
        // The new document's placeholder is nobody's code.
        purchased->click();
        EXPECT_EQ(Messages::lastText(), L("Cliente errato !"));

        type(f, "EditC_Clifor", L("C1"));
        // This handler is registered inside the editor's handler and before the click, because the
        // click does not return until the list has been closed.
        whenModal<PurchasedArticlesList>([&shown](PurchasedArticlesList* list) {
            EXPECT_EQ(list->grid()->caption(), L("ARTICOLI ACQUISTATI DA: ROSSI SRL ( C1 )"));
            ASSERT_EQ(list->grid()->visibleRowCount(), 1);
            EXPECT_EQ(list->currentRecord()->decimal(L("T_QTA")), Decimal(3));
            // The checks in a handler count only if it runs. The flag is tested at the end, so a
            // list that never opened fails the test.
            shown = true;
            part<QPushButton>(list, "closeButton")->click();
        });
        purchased->click();
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    (void)DeliveryNoteEditor::NewDocument(*GetTipoDoc(*dm, L("DDT")));
    EXPECT_TRUE(shown);
}

TEST_F(DeliveryNoteEditorTest, TheLineSourceButtonsAreShownAndEnabledByTheTypeAndItsCausal) {
    // A causal loading the internal warehouse MAG1; the fixture's VE only unloads.
    tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('RC', 'RESO')"));
    tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                "values ('RC', 1, 'CAR', 'MAG1')"));
    // Stores a further type that differs only in its code, party kind, causal and on-account
    // flags. Code, description and NUME all take the same text.
    const auto addType = [this](const char* code, const char* cf, const char* causal, bool onAccount) {
        db::Row row = NewTipoDocRow();
        for (const auto& [column, value] :
             std::vector<std::pair<const char*, const char*>>{{"CODICE", code},
                                                              {"DESCRIZIONE", code},
                                                              {"TIPOFORM", "BOL"},
                                                              {"CF", cf},
                                                              {"NUME", code},
                                                              {"REPORT", "DDT"},
                                                              {"DOCUMENTATO", "N"},
                                                              {"CAUSALE", causal}})
            row.set(L(column), L(value));
        row.set(L("FLGINT1"), 2);
        // These three flags are set together for a note that sends goods out for work; DCL is the
        // one type here that has them.
        if (onAccount)
            for (const char* column : {"BOLLE", "USCITA", "CLAVORO"})
                row.set(L(column), L("S"));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
    };
    addType("DDR", "C", "RC", false);
    addType("DCL", "F", "", true);

    // Neighbouring rows differ in what is under test: DDT and DDR in their causal, the two DCL
    // rows in the production switch alone. The materials button therefore needs both the
    // on-account type and the switch, while restock follows the causal.
    const struct {
        const char* type;
        bool production;
        bool restock;
        bool materials;
    } cases[] = {
        {"DDT", true, false, false}, // the causal loads no warehouse
        {"DDR", true, true, false},  // a customer's note, the causal loads MAG1
        {"DCL", true, false, true},  // goods sent to a subcontractor
        {"DCL", false, false, false} // the same without the production module
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.production ? " production" : ""));
        // The switch is shared by the whole process and is set before the editor is built, so the
        // editor starts with the value of the current case. The last case leaves it false.
        Settings().SwProduzione = c.production;
        DeliveryNoteEditor f(*dm);
        ASSERT_TRUE(f.OpenNew(*GetTipoDoc(*dm, L(c.type))));
        // A child widget counts as visible only when its window is shown, so without this the
        // visibility checks below would fail.
        f.show();
        for (const auto& [name, caption] :
             std::vector<std::pair<const char*, const char*>>{{"BBreintegro", "Reintegro"},
                                                              {"BBmatCl", "Materiali in CL"},
                                                              {"BBreadTerm", "Da terminale"},
                                                              {"jobOrdersButton", "Commesse"}}) {
            auto* b = part<QPushButton>(&f, name);
            EXPECT_TRUE(b->isVisible()) << name;
            EXPECT_EQ(b->text(), L(caption));
        }
        // All four buttons are visible in each case; what changes is whether restock and materials
        // can be pressed.
        EXPECT_EQ(part<QPushButton>(&f, "BBreintegro")->isEnabled(), c.restock);
        EXPECT_EQ(part<QPushButton>(&f, "BBmatCl")->isEnabled(), c.materials);
        EXPECT_TRUE(part<QPushButton>(&f, "BBreadTerm")->isEnabled());
        EXPECT_TRUE(part<QPushButton>(&f, "jobOrdersButton")->isEnabled());
        // Cancelling ends the transaction that OpenNew began. The next pass needs that, as it
        // opens another editor on the same data module.
        Messages::setNextAnswer(Messages::Answer::Yes);
        f.reject();
        EXPECT_FALSE(dm->InTransaction());
    }
}

// A document as stored by an earlier edit.
DeliveryNoteKey storedDocument(DataModule& dm) {
    // Works on the session directly, without an editor. The party code is set before PartyChanged,
    // which acts on it, and the head is posted before the commit so that the row is part of it.
    DeliveryNoteSession s(dm);
    EXPECT_TRUE(s.StartNew(*GetTipoDoc(dm, L("DDT"))));
    s.setField(L("C_CLIFOR"), L("C1"));
    EXPECT_TRUE(s.PartyChanged());
    s.head().post();
    // The head is committed without the editor's save, so it keeps the number given at the start.
    // The date is not set here either and must match the fixed clock, or the key would not find
    // the row.
    const DeliveryNoteKey key{L("DDT"), L("N"), L("C1"), s.startNumber(), QDate(2026, 3, 10)};
    EXPECT_EQ(dm.CommitDbTransaction(), QString());
    return key;
}

TEST_F(DeliveryNoteEditorTest, AnExistingDocumentKeepsItsKeyLocked) {
    const DeliveryNoteKey key = storedDocument(*dm);
    DeliveryNoteEditor f(*dm);
    ASSERT_TRUE(f.OpenExisting(key, true));
    EXPECT_EQ(f.windowTitle(), L("Modifica DDT - DDT A CLIENTE"));
    // Party and date are both parts of DeliveryNoteKey, the key this document was opened by, so
    // neither may be edited.
    EXPECT_FALSE(part<QWidget>(&f, "EditC_Clifor")->isEnabled());
    EXPECT_FALSE(part<QWidget>(&f, "EditD_Documento")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(&f, "EditN_Documento")->text(), key.number);
    EXPECT_EQ(part<QLineEdit>(&f, "EDescC_Clifor")->text(), L("ROSSI SRL"));
    // Closing the session ends the transaction directly, without the question that reject asks.
    f.session().Close();
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(DeliveryNoteEditorTest, AStoredDocumentOpensInTheEditorOfItsTypesForm) {
    const DeliveryNoteKey key = storedDocument(*dm);
    // Registers the editor under the form code BOL. EditStoredDocument below is given only the key
    // and that code, and has to reach this function through them.
    SetStoredDocumentEditor(L("BOL"), [](const DocumentEditKey& k, QWidget* parent) {
        return DeliveryNoteEditor::EditDocument(k, parent);
    });
    whenModal<DeliveryNoteEditor>([&key](DeliveryNoteEditor* f) {
        EXPECT_EQ(f->windowTitle(), L("Modifica DDT - DDT A CLIENTE"));
        EXPECT_EQ(part<QLineEdit>(f, "EditN_Documento")->text(), key.number);
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    EXPECT_FALSE(EditStoredDocument(key, L("BOL"), nullptr));
    // The registration outlives the test, so an empty function is put in its place.
    SetStoredDocumentEditor(L("BOL"), {});
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(DeliveryNoteEditorTest, HeadNumbersAreTakenAsTypedOrRefusedByName) {
    // One attempt at one head box. The typed text uses a decimal comma, while the expected value
    // is written with a point for Decimal::fromString.
    struct Case {
        const char* box;
        const char* column;
        const char* typed;
        const char* message; // empty: taken
        const char* value;
    };
    // Refusals cover a fraction in a whole-number box, 40000 above the limit of 32767, five
    // decimals where four are allowed, a thousands point and a percent sign. The refused cases for
    // N_COLLI come before the accepted 3, since they expect the column to hold 0.
    const Case cases[] = {
        {"EditN_Colli", "N_COLLI", "2,5", "Colli: sono ammessi solo numeri interi", "0"},
        {"EditN_Colli", "N_COLLI", "40000", "Colli: numero troppo grande (massimo 32767)", "0"},
        {"EditN_Colli", "N_COLLI", "3", "", "3"},
        {"EditSpese_Iva", "SPESE_IVA", "0,00001", "Spese soggette: al massimo 4 decimali", "0"},
        {"EditSpese_Iva", "SPESE_IVA", "1.234,5", "Spese soggette: \"1.234,5\" non è un numero", "0"},
        {"EditSconto", "SCONTO", "5 %", "Sconto %: \"5 %\" non è un numero", "0"},
        {"EditPeso", "PESO", "12,5", "", "12.5"},
    };
    whenModal<DeliveryNoteEditor>([&cases](DeliveryNoteEditor* f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            Messages::clear();
            type(f, c.box, L(c.typed));
            EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
            EXPECT_EQ(f->session().head().decimal(L(c.column)), Decimal::fromString(L(c.value)));
            // The first character of an empty message is the terminating zero, so this branch runs
            // only for refused input. The focus must then be on the box to be corrected.
            if (*c.message) {
                EXPECT_TRUE(part<QWidget>(f, c.box)->hasFocus());
            }
        }
        Messages::setNextAnswer(Messages::Answer::Yes);
        f->reject();
    });
    EXPECT_FALSE(DeliveryNoteEditor::NewDocument(*GetTipoDoc(*dm, L("DDT"))));
}

TEST_F(DeliveryNoteEditorTest, F5SavesTheNoteUnderItsDefinitiveNumberAndClosesTheEditor) {
    QString provisional;
    whenModal<DeliveryNoteEditor>([this, &provisional](DeliveryNoteEditor* f) {
        // The number given at opening is kept for comparison, because saving is expected to
        // replace it.
        provisional = f->session().startNumber();
        // A head that fails keeps the editor open on the failing box.
        QTest::keyClick(f, Qt::Key_F5);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(part<QTabWidget>(f, "pages")->currentIndex(), 0);
        type(f, "EditC_Clifor", L("C1"));
        type(f, "DBCAspettoBeni", L("SCATOLE"));
        type(f, "DBCA_Mezzo", L("V"));
        type(f, "EditN_Colli", L("1"));
        // The line is filled in by hand and handed straight to StoreLine, with no line editor
        // involved. Its amount therefore has to be given already worked out: 4 at 10 makes 40.
        DocumentLine line;
        line.CodArt = L("ART1");
        line.DescArt = L("VITE M6");
        line.UnMisura = L("PZ");
        line.Qta = Decimal(4);
        line.ListNetto = Decimal(10);
        line.Importo = Decimal(40);
        line.CodIva = L("22");
        line.Iva = Decimal(22);
        ASSERT_TRUE(f->StoreLine(line));
        QTest::keyClick(f, Qt::Key_F5);
        // If the save fails the editor stays open and NewDocument would never return. The branch
        // records the reason and cancels, so the test fails instead of hanging.
        if (f->isVisible()) {
            ADD_FAILURE() << Messages::lastText().toStdString();
            Messages::setNextAnswer(Messages::Answer::Yes);
            f->reject();
        }
    });
    EXPECT_TRUE(DeliveryNoteEditor::NewDocument(*GetTipoDoc(*dm, L("DDT"))));
    EXPECT_FALSE(dm->InTransaction());
    const auto heads = tdb->query(L("select N_DOCUMENTO from FTESS"));
    ASSERT_EQ(heads.size(), 1u);
    const QString number = heads.front().text(L("N_DOCUMENTO")).trimmed();
    EXPECT_NE(number, provisional);
    // The stock movement must carry the same number as the stored head. Both sides are trimmed so
    // that padding in the columns does not matter.
    EXPECT_EQ(tdb->query(L("select trim(DM_NUM_DOC) as N from FMOVI")).front().text(L("N")), number);
}

// Answers the line editors that open one after the other, one step each, in order.
using LineEditors = test::ModalSteps<DocumentLineDialog>;

// Leaves the box with Tab instead of emitting a signal, so focus really moves on and the line
// editor does what it does when a box is left. Callers then send the next key to whichever widget
// has the focus.
void typeLine(QWidget* d, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(d, name);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

TEST_F(DeliveryNoteEditorTest, InsEntersLinesUntilTheLineEditorIsClosedAndCtrlDeleteAsksFirst) {
    DeliveryNoteEditor f(*dm);
    ASSERT_TRUE(f.OpenNew(*GetTipoDoc(*dm, L("DDT"))));
    f.show();
    // QApplication::focusWidget returns null unless a window of the application is active, and the
    // steps below send keys to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    type(&f, "EditC_Clifor", L("C1"));
    type(&f, "DBCAspettoBeni", L("SCATOLE"));
    type(&f, "DBCA_Mezzo", L("V"));

    // Builds one step for the line editor: article, quantity, then Insert. Insert stores the line
    // and brings up the next line editor. The quantity is captured as a pointer, which is fine for
    // the string literals passed here.
    const auto article = [](const char* qty) {
        return [qty](DocumentLineDialog* d) {
            typeLine(d, "cxCodArt", L("ART1"));
            typeLine(d, "cxQta", L(qty));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        };
    };
    const auto close = [](DocumentLineDialog* d) {
        QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
    };
    {
        // The steps must be in place before Insert is pressed, because that key press returns only
        // after the third line editor is cancelled. Two lines are stored and the third is dropped.
        LineEditors editors({article("3"), article("2"), close});
        QTest::keyClick(&f, Qt::Key_Insert);
        EXPECT_EQ(editors.answered(), 3u);
    }
    // Insert was pressed on the head and has moved the editor to the lines page. With lines
    // stored, the party can no longer be changed.
    EXPECT_EQ(part<QTabWidget>(&f, "pages")->currentIndex(), 1);
    EXPECT_FALSE(part<QWidget>(&f, "EditC_Clifor")->isEnabled());
    auto* grid = part<QTableWidget>(&f, "linesGrid");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 3)->text(), L("2"));
    // The rows are not committed yet, so they are read through dm, which holds the open
    // transaction.
    const auto rows = dm->ReadRows(L("select PROGRESSIVO, IMPORTO from FDETS order by PROGRESSIVO"));
    ASSERT_EQ(rows.size(), 2u);
    const Decimal total = rows[0].decimal(L("IMPORTO")) + rows[1].decimal(L("IMPORTO"));
    // Guards the next comparison: two lines without a price would give zero on both sides and
    // prove nothing.
    EXPECT_FALSE(total.isZero());
    EXPECT_EQ(part<QLineEdit>(&f, "EditTot_Imponibile")->text(), total.normalized().toString());
    EXPECT_TRUE(dm->ReadRows(L("select * from FMOVI")).empty()) << "a new document moves stock at save";

    // Ctrl+Delete asks; No keeps the line.
    grid->setCurrentCell(0, 0);
    Messages::setNextAnswer(Messages::Answer::No);
    QTest::keyClick(&f, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Messages::lastText(), L("Conferma eliminazione riga ?"));
    EXPECT_EQ(grid->rowCount(), 2);
    Messages::setNextAnswer(Messages::Answer::Yes);
    QTest::keyClick(&f, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(grid->rowCount(), 1);
    // These rows were read before the deletion, so the second one is the line that must be left,
    // and the total must equal its amount alone.
    EXPECT_EQ(part<QLineEdit>(&f, "EditTot_Imponibile")->text(),
              rows[1].decimal(L("IMPORTO")).normalized().toString());

    Messages::setNextAnswer(Messages::Answer::Yes);
    f.reject();
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_TRUE(tdb->query(L("select * from FDETS")).empty());
}

TEST_F(DeliveryNoteEditorTest, F9OnAStoredArticleLineWarnsOfTheStockAndChangesItThroughTheLineEditor) {
    const DeliveryNoteKey key = storedDocument(*dm);
    {
        // A second session adds the line to the document already stored, so its stock movement is
        // written and committed with it. The block ends this session before the editor opens its
        // own.
        DeliveryNoteSession s(*dm);
        ASSERT_TRUE(s.StartExisting(key, true));
        DocumentLine line;
        line.CodArt = L("ART1");
        line.DescArt = L("VITE M6");
        line.DescrEstesa = L("VITE M6 ZINCATA");
        line.Qta = Decimal(4);
        line.UnMisura = L("PZ");
        line.ListNetto = Decimal(10);
        line.Importo = Decimal(40);
        line.CodIva = L("22");
        line.Iva = Decimal(22);
        ASSERT_TRUE(s.StoreNewLine(line));
        ASSERT_EQ(dm->CommitDbTransaction(), QString());
    }
    DeliveryNoteEditor f(*dm);
    ASSERT_TRUE(f.OpenExisting(key, true));
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_EQ(part<QTableWidget>(&f, "linesGrid")->rowCount(), 1);
    // storedDocument never filled these two fields, and F6 would stay on the head without them.
    type(&f, "DBCAspettoBeni", L("SCATOLE"));
    type(&f, "DBCA_Mezzo", L("V"));
    QTest::keyClick(&f, Qt::Key_F6);
    ASSERT_EQ(part<QTabWidget>(&f, "pages")->currentIndex(), 1);
    // F9 asks before it opens the line editor. With No it goes no further, so no handler for that
    // dialog is needed yet.
    Messages::setNextAnswer(Messages::Answer::No);
    QTest::keyClick(&f, Qt::Key_F9);
    EXPECT_TRUE(Messages::lastText().startsWith(L("Attenzione: \r\n\r\nLa modifica del codice articolo")));

    QString memo;
    {
        // The extended description is copied out before anything is typed, to show that the dialog
        // was loaded from the stored line. Insert on an existing line closes the dialog instead of
        // offering another.
        LineEditors editors({[&memo](DocumentLineDialog* d) {
            memo = d->editor().line.DescrEstesa;
            typeLine(d, "cxQta", L("1"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
            EXPECT_FALSE(d->isVisible()) << Messages::lastText().toStdString();
        }});
        Messages::setNextAnswer(Messages::Answer::Yes);
        QTest::keyClick(&f, Qt::Key_F9);
        EXPECT_EQ(editors.answered(), 1u);
    }
    EXPECT_EQ(memo, L("VITE M6 ZINCATA"));
    EXPECT_EQ(part<QTableWidget>(&f, "linesGrid")->item(0, 3)->text(), L("1"));
    // Four went out with the earlier edit; three come back now.
    const auto moved =
        dm->ReadRows(L("select DM_QTA from FMOVI where DM_TRANSAZIONE = ?"), {f.session().stockTransNum()});
    // Selecting by this session's transaction number leaves out the movement of the earlier edit.
    // What remains is a single row for the difference, 4 - 1 = 3, and not a return of 4 followed
    // by a new issue of 1. It is there before any save.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front().decimal(L("DM_QTA")), Decimal(3));
    Messages::setNextAnswer(Messages::Answer::Yes);
    f.reject();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
