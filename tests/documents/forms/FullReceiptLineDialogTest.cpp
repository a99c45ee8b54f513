// The full receipt-line editor on one supplier-article link, inside the loading document's
// transaction: its figures (also for a lira firm), the labels queued for a new line only, the
// supplier price list written back only when asked, the refusals of bad input, a held link, a
// failed label insert that takes back everything, the article's prices changed on the spot and
// the supplier barcodes.
#include "documents/forms/FullReceiptLineDialog.h"
#include "documents/forms/ReceiptLineDialog.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"

#include "support/FormDriver.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The two dates differ on purpose: Today is what the fixed clock gives, DocDate is what the
// request carries. A date found in ULTIMO_ACQUISTO therefore shows which of the two was written.
const QDate Today(2024, 3, 15);
const QDate DocDate(2024, 3, 1);

using quarvo::test::D;
using quarvo::test::L;

Decimal D(const QString& text) {
    return Decimal::fromString(text);
}

// How the dialog was closed (its own result() is the confirmed line).
int outcome(const QDialog& d) {
    // QDialog::result() is not virtual, so calling it through a QDialog reference gives the dialog
    // code, although FullReceiptLineDialog hides that name with a result() returning the line.
    return d.result();
}

// Gives every test one article, VITE, linked to supplier F001 as RV-1, and an open transaction on
// dm. The seed rows go in through tdb before that transaction begins, so a test can roll dm back
// and still find them.
class FullReceiptLineDialogTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The time of day matters too: a changed line is expected to date the link at exactly
        // 10:30 on this day.
        Clock::setFixed(QDateTime(Today, QTime(10, 30)));
        CompanyCurrency() = CompanyCurrencyValues();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().CurrencyInitialised = true;
        // These rows have to be in place before any test calls request(), which dereferences the
        // document type BCF without checking that it was found.
        for (const char* name :
             {"STABI_TABMAG_main.sql", "FTIPDOC_loading_types.sql", "FCTCI_vat_codes.sql"}) {
            QFile script(sourceSchemaDir() + L("/firststart/") + QLatin1String(name));
            // A failed assertion here ends SetUp and gtest then skips the test body, but TearDown
            // still runs.
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F001', 'ROSSI SRL')"));
        // The cost 7, the markup 100 and the list price 25 are all different, so the label row
        // shows by its numbers which article column each of its fields came from. COSTOCP is 1 and
        // COSTOLA 0 for the COSTOIN check further down.
        tdb->exec(
            L("insert into FART2 (CODART, DESCART, UMACQ, COD_IVA, PZ_STD, P_RICARICA, COSTOCP, COSTOLA, "
              "PZ_LISTINO, DESCR_ESTESA) values ('VITE', 'VITE M6', 'PZ', 'A1', 7, 100, 1, 0, 25, "
              "'Vite M6 zincata')"));
        // ULTIMO_ACQUISTO is left null. A test that finds it still null knows that the link was
        // not written.
        tdb->exec(L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                    "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F001', 'RV-1', 'VITE', 10, 10, 5, 0)"));
        Messages::clear();
        ASSERT_EQ(dm->BeginDbTransaction(), QString()) << "the loading document's transaction";
    }
    // The rollback comes first, while dm still exists. The opener, the settings and the currency
    // are shared between tests and have to go back to their defaults, or the next test would start
    // with them changed.
    void TearDown() override {
        // A test may have committed already, and SetUp may have stopped before the transaction
        // began, so there is not always one to roll back.
        if (dm->InTransaction()) dm->RollbackDbTransaction();
        // The opener set by the F2 test captures a local variable of that test by reference, so it
        // must not outlive the test.
        FullReceiptLineDialog::setLabelQueueOpener({});
        Settings().BarcodeEnabled = false;
        CompanyCurrency() = CompanyCurrencyValues();
        DataModuleTest::TearDown();
    }

    // The request comes without a quantity. Tests type one into EQta or set r.quantity, and the
    // one that does neither gets the question about a quantity of 0.
    ReceiptLineRequest request(bool newLine, int labels = 0) {
        ReceiptLineRequest r{L("F001"), L("RV-1"), L("VITE"), false, *GetTipoDoc(*dm, L("BCF")), Decimal()};
        r.documentDate = DocDate;
        r.newLine = newLine;
        r.labels = labels;
        return r;
    }
    // Works the box as an operator does: focus, clear, key in, leave with Tab, so that key and
    // focus handling run along with the change of text. The dialog must have been shown active
    // before, because focus events need an active window.
    static void type(QDialog* d, const char* box, const char* text) {
        auto* e = part<QLineEdit>(d, box);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, L(text));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static QString text(QDialog* d, const char* box) { return part<QLineEdit>(d, box)->text(); }
    // Reads through dm, inside its own transaction, so the tests see what the dialog wrote before
    // anything is committed.
    std::vector<db::Row> rows(const char* sql) { return dm->ReadRows(L(sql)); }
    // Reads the row afresh on every call, so it can be used before and after a step. front() needs
    // the RV-1 row to exist, which the seed provides.
    db::Row link() { return rows("select * from FART1 where CODARTFOR = 'RV-1'").front(); }
};

TEST_F(FullReceiptLineDialogTest, ANewLineQueuesItsLabelsAndWritesThePriceListOnTheDocumentDate) {
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    showActive(&d);
    EXPECT_EQ(text(&d, "DESCART"), L("VITE M6"));
    EXPECT_FALSE(part<QLineEdit>(&d, "Edit1")->isVisible()) << "no euro fields for a euro firm";
    type(&d, "EQta", "3");
    type(&d, "ENumEti", "2");
    // 10 less 10 % is 9.00, less 5 % 8.55; three make 25.65. At 100 % markup and 22 % VAT the
    // article would list at 20.862 (unit prices keep five decimals).
    EXPECT_EQ(D(text(&d, "EImpUni")), D("8.55"));
    EXPECT_EQ(D(text(&d, "EImporto")), D("25.65"));
    EXPECT_EQ(D(text(&d, "EListTeorico")), D("20.862"));
    EXPECT_FALSE(text(&d, "EvalIva").isEmpty());
    EXPECT_TRUE(part<QRadioButton>(&d, "RbAggiorna")->isChecked());
    part<QPushButton>(&d, "BBConferma")->click();
    ASSERT_EQ(outcome(d), QDialog::Accepted) << Messages::lastText().toStdString();
    const ReceiptLine& l = d.result();
    EXPECT_EQ(l.importo, D("25.65"));
    EXPECT_EQ(l.listNetto, D("10"));
    EXPECT_EQ(l.qta, D("3"));
    // The label count is part of the confirmed line as well as a row in FLAB1; the caller gets it
    // from here.
    EXPECT_EQ(l.labels, 2);
    EXPECT_EQ(l.iva, D("22"));
    EXPECT_EQ(l.unMisura, L("PZ"));
    EXPECT_TRUE(l.codIva.isEmpty());
    EXPECT_EQ(d.ExtendedDescription(), L("Vite M6 zincata"));
    const auto labels = rows("select * from FLAB1");
    // Two labels make one row whose PEZZI is 2, not two rows.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text(L("CODART")).trimmed(), L("VITE"));
    EXPECT_EQ(labels[0].integer(L("PEZZI")), 2);
    EXPECT_EQ(labels[0].decimal(L("PZ_LISTINO")), D("25"));
    EXPECT_EQ(labels[0].decimal(L("CST_NETTO")), D("7"));
    EXPECT_EQ(labels[0].text(L("UNMISURA")).trimmed(), L("PZ"));
    // The link keeps the discounted unit price, 8.55, not the amount of the line, 25.65.
    EXPECT_EQ(link().decimal(L("ULTIMO_IMPORTO")), D("8.55"));
    EXPECT_EQ(link().dateTime(L("ULTIMO_ACQUISTO")).date(), DocDate);
    // The test stands in for the loading document here and ends the transaction itself. The queued
    // labels must go through with that commit.
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    EXPECT_EQ(rows("select * from FLAB1").size(), 1u);
}

TEST_F(FullReceiptLineDialogTest, LabelsOnlyForANewLineAndThePriceListOnlyWhenAsked) {
    struct Case {
        bool newLine;
        int labels;
        bool update;
        size_t labelRows;
        // The whole timestamp is compared: midnight of the document date in three cases, the
        // clock's 10:30 in the last.
        QDateTime lastPurchase;
    };
    // The columns are new line, labels, price list asked, expected FLAB1 rows and expected date. A
    // new line takes the document date even when the price list is not asked for. The typed list
    // price 12 reaches the link in all four cases, so the date is what sets the last one apart.
    // Four labels on a new line still make one row.
    const Case cases[] = {
        {true, 0, true, 0, QDateTime(DocDate, QTime(0, 0))},
        {true, 4, false, 1, QDateTime(DocDate, QTime(0, 0))},
        {false, 4, true, 0, QDateTime(DocDate, QTime(0, 0))},
        // A change keeps the conditions typed, dated now, without the price list's date.
        {false, 4, false, 0, QDateTime(Today, QTime(10, 30))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.newLine << " " << c.labels << " " << c.update);
        FullReceiptLineDialog d(*dm);
        ASSERT_TRUE(d.Open(request(c.newLine, c.labels)));
        showActive(&d);
        type(&d, "EQta", "1");
        type(&d, "DBEdit4", "12");
        // One of the two buttons is checked explicitly in every case, so the outcome does not hang
        // on which one Open preselects.
        part<QRadioButton>(&d, c.update ? "RbAggiorna" : "RbNonAgg")->setChecked(true);
        d.accept();
        ASSERT_EQ(outcome(d), QDialog::Accepted) << Messages::lastText().toStdString();
        EXPECT_EQ(d.result().labels, c.labels) << "the count comes back as it went";
        EXPECT_EQ(rows("select * from FLAB1").size(), c.labelRows);
        EXPECT_EQ(link().decimal(L("ULTIMO_LIST_NETTO")), D("12"));
        EXPECT_EQ(link().dateTime(L("ULTIMO_ACQUISTO")), c.lastPurchase);
        // Puts the link back to its list price of 10 and removes the label row, so that the next
        // case starts from the seed. A new transaction has to follow at once because the dialog
        // works inside an open one.
        dm->RollbackDbTransaction();
        ASSERT_EQ(dm->BeginDbTransaction(), QString());
    }
}

TEST_F(FullReceiptLineDialogTest, AFailedLabelInsertCancelsTheLineAndTakesBackTheLink) {
    // The constraint is added over tdb while dm has no transaction open, and the new transaction
    // then starts with it in force. A check of PEZZI < 0 turns away any positive count, such as
    // the 3 typed below.
    dm->RollbackDbTransaction();
    tdb->exec(L("alter table FLAB1 add constraint CK_NO_LABELS check (PEZZI < 0)"));
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    showActive(&d);
    type(&d, "EQta", "2");
    type(&d, "DBEdit4", "12");
    type(&d, "ENumEti", "3");
    d.accept();
    EXPECT_EQ(outcome(d), QDialog::Rejected);
    EXPECT_TRUE(Messages::lastText().startsWith(L("errore in inserimento etichette:")))
        << Messages::lastText().toStdString();
    // The test itself has rolled nothing back at this point, so the old price of 10 and the empty
    // date are the dialog's own doing.
    EXPECT_EQ(link().decimal(L("ULTIMO_LIST_NETTO")), D("10"));
    EXPECT_TRUE(link().isNull(L("ULTIMO_ACQUISTO")));
}

TEST_F(FullReceiptLineDialogTest, AHeldOrMissingLinkIsNotAvailable) {
    auto other = tdb->attach();
    auto tx = other->begin();
    // The update is left uncommitted, so the second connection holds the row. Open has to come
    // back with false instead of waiting for it.
    other->run(*tx, L("update FART1 set ULTIMO_IMPORTO = 1 where CODARTFOR = 'RV-1'"));
    FullReceiptLineDialog d(*dm);
    EXPECT_FALSE(d.Open(request(true)));
    EXPECT_EQ(Messages::lastText(), L("Riga non disponibile !"));
    // Frees the row, so that the second refusal can come from nothing but the unknown supplier
    // article.
    tx->rollback();
    Messages::clear();
    ReceiptLineRequest missing = request(true);
    missing.supplierArticle = L("NONE");
    EXPECT_FALSE(d.Open(missing));
    EXPECT_EQ(Messages::lastText(), L("Riga non disponibile !"));
}

TEST_F(FullReceiptLineDialogTest, BadInputIsRefusedWithTheFieldToCorrect) {
    struct Case {
        const char* qty;
        const char* labels;
        const char* counter;
        const char* message; // the start of it
        const char* focus;
    };
    // Each row has one bad value and two acceptable ones, so the message can be traced to a single
    // box. A label count of 0 is acceptable, a counter account of 0 is not.
    const Case cases[] = {
        {"", "0", "55", "Quantita' richiesta !", "EQta"},
        {"tre", "0", "55", "Quantità errata :", "EQta"},
        {"-1", "0", "55", "Quantità errata !!", "EQta"},
        {"2", "due", "55", "Numero etichette errata :", "ENumEti"},
        {"2", "0", "0", "Contropartita non settata", "cxContropartita"},
        {"2", "0", "x", "Errore in conversione Contropartita", "cxContropartita"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FullReceiptLineDialog d(*dm);
        ReceiptLineRequest r = request(true);
        // Without this flag the counter account would not be asked for; with it the panel is shown
        // and its box is checked on confirming.
        r.counterAccountWanted = true;
        ASSERT_TRUE(d.Open(r));
        showActive(&d);
        ASSERT_TRUE(part<QWidget>(&d, "PanContropartita")->isVisible());
        EXPECT_EQ(text(&d, "cxContropartita"), L("0")) << "no account found: the operator enters it";
        // The boxes are filled with setText and never left with Tab, so the refusal has to come
        // from the check in accept().
        part<QLineEdit>(&d, "EQta")->setText(L(c.qty));
        part<QLineEdit>(&d, "ENumEti")->setText(L(c.labels));
        part<QLineEdit>(&d, "cxContropartita")->setText(L(c.counter));
        // Cleared after the boxes are filled, so that the text read below was shown by accept().
        Messages::clear();
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(Messages::lastText().startsWith(L(c.message))) << Messages::lastText().toStdString();
        EXPECT_EQ(d.focusWidget(), part<QWidget>(&d, c.focus));
        d.reject();
    }
    // A quantity of 0 asks first: No goes back to it, Yes takes the line.
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    // The answer has to be set beforehand because the question is asked and answered inside
    // accept(). This dialog is never shown, so its result is checked and not its visibility.
    Messages::setNextAnswer(Messages::Answer::No);
    d.accept();
    EXPECT_EQ(Messages::lastText(), L("ATTENZIONE ! Quantità a 0.0 .\nContinuare? "));
    EXPECT_NE(outcome(d), QDialog::Accepted);
    Messages::setNextAnswer(Messages::Answer::Yes);
    d.accept();
    EXPECT_EQ(outcome(d), QDialog::Accepted);
}

TEST_F(FullReceiptLineDialogTest, LineNumbersAreTakenAsTypedOrRefusedByName) {
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
    };
    // A decimal comma or point is read, but a thousands mark, an exponent, a unit or NaN is not.
    // The list price may have six decimals, so 0,0000001 with seven is refused; discounts and
    // quantity may have four, so 2.00001 is refused.
    const Case cases[] = {
        {"DBEdit4", "12 pz", "Listino netto: \"12 pz\" non è un numero"},
        {"DBEdit4", "1.234,50", "Listino netto: \"1.234,50\" non è un numero"},
        {"DBEdit4", "0,0000001", "Listino netto: al massimo 6 decimali"},
        {"Dbedit5", "1e3", "%Sc.1: \"1e3\" non è un numero"},
        {"Dbedit7", "NaN", "%Sc.3: \"NaN\" non è un numero"},
        {"Dbedit6", "2.00001", "%Sc.2: al massimo 4 decimali"},
        {"EQta", "0.00001", "Quantità errata :Qta: al massimo 4 decimali"},
        {"ENumEti", "-2", "Numero etichette errata :Num.etichette: non sono ammessi valori negativi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FullReceiptLineDialog d(*dm);
        ASSERT_TRUE(d.Open(request(true)));
        showActive(&d);
        type(&d, "EQta", "3");
        // In the EQta case this replaces the valid 3 typed just before; in the others the 3 stays,
        // so that the quantity is not what gets refused.
        type(&d, c.box, c.typed);
        Messages::clear();
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(d.focusWidget(), part<QWidget>(&d, c.box));
        EXPECT_EQ(text(&d, c.box), L(c.typed)) << "the text stays as typed, to correct";
        d.reject();
        EXPECT_EQ(link().decimal(L("ULTIMO_LIST_NETTO")), D("10"));
    }
    // Either decimal mark is taken as typed.
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    showActive(&d);
    type(&d, "EQta", "1,5");
    type(&d, "DBEdit4", "12,125");
    d.accept();
    ASSERT_EQ(outcome(d), QDialog::Accepted) << Messages::lastText().toStdString();
    EXPECT_EQ(d.result().qta, D("1.5"));
    EXPECT_EQ(link().decimal(L("ULTIMO_LIST_NETTO")), D("12.125"));
}

TEST_F(FullReceiptLineDialogTest, TheArticlesPricesAreSavedAsTypedOrRefusedByName) {
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
    };
    // The same rules as for the line, with two limits more: no negative cost and at most twelve
    // digits before the decimal mark, which the twenty typed here exceed. Percentages stop at four
    // decimals, costs at six.
    const Case cases[] = {
        {"PZ_STD", "12 pz", "Cst.Netto: \"12 pz\" non è un numero"},
        {"PZ_STD", "NaN", "Cst.Netto: \"NaN\" non è un numero"},
        {"PZ_STD", "1.234,50", "Cst.Netto: \"1.234,50\" non è un numero"},
        {"PZ_STD", "1e3", "Cst.Netto: \"1e3\" non è un numero"},
        {"PZ_STD", "12345678901234567890", "Cst.Netto: numero troppo grande (massimo 999999999999.999999)"},
        {"PZ_STD", "-10", "Cst.Netto: non sono ammessi valori negativi"},
        {"PZ_STD", "0.0000001", "Cst.Netto: al massimo 6 decimali"},
        {"P_RICARICA", "50 %", "% Ricar.: \"50 %\" non è un numero"},
        {"P_RICARICA", "0.00001", "% Ricar.: al massimo 4 decimali"},
        {"C1", "5 pz", "Sconto classe C: \"5 pz\" non è un numero"},
    };
    // One dialog serves all the cases, so this also checks that a refused change can be cancelled
    // and begun again.
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    showActive(&d);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The button has two roles: the first press opens the article for changes, the next one
        // checks and saves them.
        d.ArticleButton();
        ASSERT_TRUE(d.modifyingArticle());
        type(&d, c.box, c.typed);
        Messages::clear();
        d.ArticleButton();
        EXPECT_TRUE(d.modifyingArticle()) << "refused: the article is still being changed";
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(text(&d, c.box), L(c.typed)) << "the text stays as typed, to correct";
        EXPECT_EQ(d.focusWidget(), part<QWidget>(&d, c.box));
        const db::Row a = rows("select * from FART2 where CODART = 'VITE'").front();
        EXPECT_EQ(a.decimal(L("PZ_STD")), D("7"));
        EXPECT_EQ(a.decimal(L("P_RICARICA")), D("100"));
        EXPECT_TRUE(a.decimal(L("C1")).isZero());
        // Ends the change without saving. If it were left open, the press at the start of the next
        // case would try to save instead of starting a change.
        d.CancelArticle();
    }
    // A cost typed with the decimal comma is the cost saved.
    d.ArticleButton();
    type(&d, "PZ_STD", "7,125");
    type(&d, "C1", "2,5");
    d.ArticleButton();
    ASSERT_FALSE(d.modifyingArticle()) << Messages::lastText().toStdString();
    const db::Row a = rows("select * from FART2 where CODART = 'VITE'").front();
    EXPECT_EQ(a.decimal(L("PZ_STD")), D("7.125"));
    EXPECT_EQ(a.decimal(L("C1")), D("2.5"));
    d.reject();
}

TEST_F(FullReceiptLineDialogTest, TheShortEditorTakesItsNumbersAsTypedOrRefusesThemByName) {
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
    };
    // Box names have to be written exactly as here: the list price is DBedit4 in this editor and
    // DBEdit4 in the full one. A bad quantity gets a fixed text, without the reason that the other
    // boxes give.
    const Case cases[] = {
        {"DBedit4", "0,0000001", "Listino netto: al massimo 6 decimali"},
        {"DBedit4", "1.234,50", "Listino netto: \"1.234,50\" non è un numero"},
        {"DBEdit5", "12 pz", "Sconto 1: \"12 pz\" non è un numero"},
        {"Dbedit7", "0.00001", "Sconto 3: al massimo 4 decimali"},
        {"EQta", "0.00001", "Quantita' errata !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ReceiptLineDialog d(*dm);
        ReceiptLineRequest r = request(true);
        // The quantity comes with the request here, so the cases that fill another box are not
        // stopped by a missing one.
        r.quantity = Decimal(2);
        ASSERT_TRUE(d.Open(r));
        showActive(&d);
        part<QLineEdit>(&d, c.box)->setText(L(c.typed));
        Messages::clear();
        d.accept();
        EXPECT_NE(outcome(d), QDialog::Accepted);
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(d.focusWidget(), part<QWidget>(&d, c.box));
        d.reject();
        EXPECT_EQ(link().decimal(L("ULTIMO_LIST_NETTO")), D("10"));
    }
    ReceiptLineDialog d(*dm);
    ReceiptLineRequest r = request(true);
    r.quantity = Decimal(2);
    ASSERT_TRUE(d.Open(r));
    part<QLineEdit>(&d, "DBedit4")->setText(L("12,125"));
    d.accept();
    ASSERT_EQ(outcome(d), QDialog::Accepted) << Messages::lastText().toStdString();
    EXPECT_EQ(link().decimal(L("ULTIMO_LIST_NETTO")), D("12.125"));
}

TEST_F(FullReceiptLineDialogTest, ALiraFirmSeesTheEuroPriceAndAmount) {
    // Set before the dialog is built and opened, so that it comes up with the euro boxes visible.
    CompanyCurrency().ValutaDitta = L("LT");
    // At the fixed rate of 1936.27 lire to the euro, 193627 lire are exactly 100 euro. The
    // discounts are cleared so that the unit price equals the list price, and two pieces make
    // 387254 lire or 200 euro.
    tdb->exec(L("update FART1 set ULTIMO_LIST_NETTO = 193627, ULTIMO_SCONTO_P1 = 0, ULTIMO_SCONTO_P2 = 0 "
                "where CODARTFOR = 'RV-1'"));
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    showActive(&d);
    ASSERT_TRUE(part<QLineEdit>(&d, "Edit1")->isVisible());
    EXPECT_EQ(text(&d, "Edit1"), L("100"));
    type(&d, "EQta", "2");
    EXPECT_EQ(text(&d, "EImporto"), L("387254"));
    EXPECT_EQ(text(&d, "Edit2"), L("200.00000"));
    // A euro price given for an empty list price makes the lire.
    type(&d, "DBEdit4", "0");
    type(&d, "Edit1", "50");
    // 50 euro make 96813.5 lire, rounded up to a whole 96814.
    EXPECT_EQ(text(&d, "DBEdit4"), L("96814"));
}

TEST_F(FullReceiptLineDialogTest, TheArticlesPricesChangeOnTheSpotAndStayWhenTheLineIsCancelled) {
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    showActive(&d);
    EXPECT_FALSE(part<QLineEdit>(&d, "PZ_STD")->isEnabled());
    d.ArticleButton();
    ASSERT_TRUE(d.modifyingArticle());
    // The line cannot be confirmed while the article is being changed; the change has to be saved
    // or cancelled first.
    EXPECT_FALSE(part<QPushButton>(&d, "BBConferma")->isEnabled());
    type(&d, "PZ_STD", "10");
    type(&d, "P_RICARICA", "50");
    // 10 + 50 % is 15.00, with VAT 18.30: the old 25 list price changed.
    EXPECT_EQ(Messages::lastText(), L("Listino modificato !"));
    EXPECT_EQ(text(&d, "PZ_LISTINO"), L("18.3"));
    // The theoretical price follows the new markup: 8.55 + 50 % = 12.825, with VAT 15.6465.
    EXPECT_EQ(D(text(&d, "EListTeorico")), D("15.6465"));
    d.reject();
    EXPECT_EQ(Messages::lastText(), L("Annullare le Operazioni di Modifica prima di uscire "));
    EXPECT_TRUE(d.isVisible());
    d.ArticleButton();
    ASSERT_FALSE(d.modifyingArticle()) << Messages::lastText().toStdString();
    // With the article saved, the same call that was refused above now closes the dialog. The
    // article's new prices stay although the line is dropped.
    d.reject();
    const db::Row a = rows("select * from FART2 where CODART = 'VITE'").front();
    EXPECT_EQ(a.decimal(L("PZ_LISTINO")), D("18.3"));
    EXPECT_EQ(a.decimal(L("PZ_RICARICATO")), D("15"));
    // The new cost 10 plus the seeded COSTOCP of 1 and COSTOLA of 0. The marked-up price of 15 is
    // reckoned on the 10 alone.
    EXPECT_EQ(a.decimal(L("COSTOIN")), D("11"));
    EXPECT_TRUE(link().isNull(L("ULTIMO_ACQUISTO"))) << "the cancelled line left the link as it was";
}

TEST_F(FullReceiptLineDialogTest, SupplierBarcodesAreKeptOnlyWithTheLine) {
    Settings().BarcodeEnabled = true;
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true)));
    showActive(&d);
    auto* entry = part<QLineEdit>(&d, "EBarcode");
    auto* grid = part<QTableWidget>(&d, "GridBarcode");
    d.AssignBarcode();
    EXPECT_EQ(Messages::lastText(), L("Barcode da valorizzare "));
    entry->setFocus();
    QTest::keyClicks(entry, L("8001abc"));
    // Letters are turned into capitals while they are typed, before the barcode is assigned.
    EXPECT_EQ(entry->text(), L("8001ABC"));
    d.AssignBarcode();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), L("ROSSI SRL"));
    // Another supplier's barcode of the article is not this line's to delete.
    ASSERT_EQ(dm->ExecSql(L("seed"), L("insert into FBARCOFOR (BF_CODART, BF_CODFOR, BF_BARCO) values "
                                       "('VITE', 'F002', '999')")),
              QString());
    entry->setText(L("999"));
    // A Yes is ready should the deletion ask, so the row of F002 does not survive merely because
    // of a No.
    Messages::setNextAnswer(Messages::Answer::Yes);
    d.DeleteBarcode();
    EXPECT_EQ(rows("select * from FBARCOFOR").size(), 2u);
    // Leaving without the line asks, and No stays.
    Messages::setNextAnswer(Messages::Answer::No);
    d.reject();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(Messages::lastText().startsWith(L("Attenzione,  non confermando")));
    Messages::setNextAnswer(Messages::Answer::Yes);
    d.reject();
    EXPECT_FALSE(d.isVisible());
    // The barcode had already been written to the table when it was assigned, as the count of two
    // above shows, so leaving has to remove it again.
    EXPECT_TRUE(rows("select * from FBARCOFOR where BF_CODFOR = 'F001'").empty());
}

TEST_F(FullReceiptLineDialogTest, F2OnTheLabelCountOpensTheQueueOnTheArticle) {
    QString seen;
    // The test puts its own function in the place of the label queue window and records what it is
    // handed.
    FullReceiptLineDialog::setLabelQueueOpener(
        [&seen](const QString& article, const QString& description, int count, QWidget*) {
            seen = article + L("|") + description + L("|") + QString::number(count);
        });
    FullReceiptLineDialog d(*dm);
    ASSERT_TRUE(d.Open(request(true, 6)));
    showActive(&d);
    auto* labels = part<QLineEdit>(&d, "ENumEti");
    // The hint in the status bar belongs to this box and appears when it gets the focus.
    labels->setFocus();
    EXPECT_EQ(part<QLabel>(&d, "StatusBar")->text(), L(">>>>>F2=LISTA"));
    QTest::keyClick(labels, Qt::Key_F2);
    // The 6 came in with the request and is passed on from the label box; the description is the
    // article's own.
    EXPECT_EQ(seen, L("VITE|VITE M6|6"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
