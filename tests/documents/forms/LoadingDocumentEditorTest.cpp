// The loading-document editor as an operator reaches it on a database the program has just
// made: Magazzino > Carico > Da fornitore, a supplier's delivery note with two lines entered on
// the supplier's article links, then cancelled; and the editor's own refusals.
#include "documents/forms/LoadingDocumentEditor.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/SchemaRunner.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/SupplierArticleLinkList.h"
#include "documents/forms/OpenDocumentPicker.h"
#include "program/forms/ProgramAssembly.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Both the fixed clock and the date in the key that reopens a stored document, so the two can't
// drift apart.
const QDate Today(2024, 3, 15);

// Runs the editor inside the program's main window, on tables filled by the program's own
// first-start scripts plus one supplier with two article links. The currency and the settings are
// process-wide, so they are set for a test and put back after it.
class LoadingEditorRoad : public ProgramWindowTest {
protected:
    // Fills the database before the main window is built, so that the window finds the document
    // types in place when it starts.
    void beforeWindow() override {
        Clock::setFixed(QDateTime(Today, QTime(10, 30)));
        // The scripts are split and run statement by statement. A script that can't be opened ends
        // this function and names itself in the failure.
        for (const char* name : {"STABI_TABMAG_main.sql", "FTIPDOC_loading_types.sql"}) {
            QFile script(sourceSchemaDir() + QStringLiteral("/firststart/") + QLatin1String(name));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        // The supplier with two article links, as their cards write them.
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F001', 'ROSSI SRL')"));
        tdb->exec(QStringLiteral("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) "
                                 "values (1, 'F001', '10')"));
        for (const char* code : {"VITE", "DADO"})
            tdb->exec(QStringLiteral(
                          "insert into FART2 (CODART, DESCART, UMACQ, CNVACQTEC) values (?, ?, 'PZ', 1)"),
                      {QString::fromLatin1(code), QString::fromLatin1(code)});
        // DADO costs 2 without discounts; VITE, next, costs 10 less 10% and 5%. In the link list
        // RD-2 stands on row 0 and RV-1 on row 1, and the tests choose by these rows.
        tdb->exec(QStringLiteral(
            "insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
            "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F001', 'RD-2', 'DADO', 2, 0, 0, 0)"));
        tdb->exec(QStringLiteral(
            "insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
            "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F001', 'RV-1', 'VITE', 10, 10, 5, 0)"));
    }
    void SetUp() override {
        // A fatal failure in the base SetUp would end just that function. The wrapper stops here
        // too, so no test goes on without its window.
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        CompanyCurrency().ValutaDitta = QStringLiteral("EU");
        CompanyCurrency().CurrencyInitialised = true;
        Messages::clear();
    }
    // Puts the settings and the currency back to their start values before the base takes the
    // window down. Otherwise the next test in the process would run with whatever this one chose.
    void TearDown() override {
        Settings().SwCaricoEsteso = SettingsStartValues().SwCaricoEsteso;
        Settings().SwInsArticoli = SettingsStartValues().SwInsArticoli;
        CompanyCurrency() = CompanyCurrencyValues();
        ProgramWindowTest::TearDown();
    }
    // Reads through the test's own database handle, which doesn't see rows the editor has written
    // but not committed. A count of 0 during an edit therefore means nothing is stored yet, not
    // that nothing was entered.
    int count(const char* table) {
        return static_cast<int>(
            tdb->query(QStringLiteral("select count(*) as N from ") + QLatin1String(table))
                .front()
                .integer(QStringLiteral("N")));
    }
    // One line: the link picked on row `row` of the supplier's links, its quantity typed.
    static void expectLine(int row, const char* qty) {
        whenModal<SupplierArticleLinkList>([row](SupplierArticleLinkList* l) {
            l->grid()->setCurrentRow(row);
            QTest::keyClick(l->grid()->view(), Qt::Key_Return);
        });
        whenModalNamed(QStringLiteral("FCARFO"), [qty](QDialog* d) {
            auto* q = part<QLineEdit>(d, "EQta");
            // The box may already hold a proposed quantity. Selecting it lets the typed digits
            // replace it and not add to it.
            q->selectAll();
            QTest::keyClicks(q, QString::fromLatin1(qty));
            part<QPushButton>(d, "BBConferma")->click();
        });
    }
};

TEST_F(LoadingEditorRoad, ASupplierLoadWithTwoLinesIsCancelledAndNothingStays) {
    Settings().SwCaricoEsteso = false; // the simple receipt-line editor
    QAction* item = w->findChild<QAction*>(QStringLiteral("Doc_Dafornitore1_BCF"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->text().startsWith(QStringLiteral("Bolla di carico "))) << item->text().toStdString();
    bool seen = false;
    // The menu command opens the editor as a modal dialog and returns when it closes, so the whole
    // session is played inside this handler. It is queued before the trigger.
    whenModalNamed(QStringLiteral("FDOCCOE"), [this, &seen](QDialog* d) {
        auto* editor = dynamic_cast<LoadingDocumentEditor*>(d);
        ASSERT_NE(editor, nullptr);
        auto* party = part<QLineEdit>(d, "editc_clifor");
        party->selectAll();
        QTest::keyClicks(party, QStringLiteral("F001"));
        QTest::keyClicks(part<QLineEdit>(d, "EditN_Documento"), QStringLiteral("DDT 77"));
        part<QPushButton>(d, "BTtestataok")->click();
        ASSERT_TRUE(editor->session().inLines()) << Messages::lastText().toStdString();
        EXPECT_EQ(part<QLineEdit>(d, "EDescC_Clifor")->text(), QStringLiteral("ROSSI SRL"));
        // Queued before any AddLine call and used up by the first one below; the second line is
        // prepared only after the first has been entered.
        expectLine(1, "3"); // RV-1: 10 less 10% and 5%, 8.55 each
        editor->AddLine();
        expectLine(0, "10");
        editor->AddLine();
        const auto& lines = editor->session().lines();
        ASSERT_EQ(lines.size(), 2u) << Messages::lastText().toStdString();
        // 10 less 10% is 9, less 5% is 8.55, and three pieces make 25.65. Adding the percentages
        // to 15% would give 25.50 instead.
        EXPECT_EQ(lines[0].decimal(QStringLiteral("IMPORTO")), Decimal::fromString(QStringLiteral("25.65")));
        EXPECT_EQ(lines[1].text(QStringLiteral("CODARTFOR")).trimmed(), QStringLiteral("RD-2"));
        EXPECT_EQ(count("FDETT"), 0) << "the lines wait in the edit's transaction";
        // The cancel button asks first, so the answer has to be waiting before the click.
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(d, "BBAnnulla2")->click();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Annullare il documento ?"));
        seen = true;
    });
    item->trigger();
    // Checks inside a handler that never ran would pass unnoticed; this flag proves that the
    // editor opened and the session was played to its end.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("FTEST"), 0);
    EXPECT_EQ(count("FDETT"), 0);
    EXPECT_EQ(count("FMOVI"), 0);
    // The links keep their last conditions: the cancel took back what the lines wrote on them.
    EXPECT_EQ(tdb->query(QStringLiteral("select 1 from FART1 where ULTIMO_ACQUISTO is not null")).size(), 0u);
}

TEST_F(LoadingEditorRoad, OrderOnlyTypesRefuseLinesAndAGivenPartyStaysFixed) {
    {
        LoadingDocumentEditor editor(*dm);
        ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, QStringLiteral("EFA")), LoadingMode::New));
        part<QLineEdit>(&editor, "editc_clifor")->setText(QStringLiteral("F001"));
        part<QLineEdit>(&editor, "EditN_Documento")->setText(QStringLiteral("B1"));
        editor.HeadOk();
        ASSERT_TRUE(editor.session().inLines());
        // No dialog answer is queued, because the refusal must come before any line dialog opens.
        // The message and the empty list of lines show that it did.
        editor.AddLine();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Carico solo da Ordini !"));
        EXPECT_TRUE(editor.session().lines().empty());
        editor.session().Close();
    }
    LoadingDocumentEditor editor(*dm);
    // Opened for a given party and date: the party box is filled and locked, and the date is shown
    // as day, month and four-digit year.
    ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, QStringLiteral("BCF")), LoadingMode::NewForParty,
                               QStringLiteral("F001"), QStringLiteral("ROSSI SRL"), QDate(2024, 2, 1)));
    EXPECT_FALSE(part<QLineEdit>(&editor, "editc_clifor")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(&editor, "editc_clifor")->text(), QStringLiteral("F001"));
    EXPECT_EQ(part<QLineEdit>(&editor, "EditD_Documento")->text(), QStringLiteral("01/02/2024"));
    // A date typed short is refused.
    auto* date = part<QLineEdit>(&editor, "EditD_Documento");
    // The same day with a two-digit year. The number is filled in as well, so the date is the one
    // thing left for the head to refuse.
    date->setText(QStringLiteral("01/02/24"));
    part<QLineEdit>(&editor, "EditN_Documento")->setText(QStringLiteral("B2"));
    editor.HeadOk();
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Data documento errata !"));
    EXPECT_FALSE(editor.session().inLines());
    editor.session().Close();
}

// The head's amounts are taken as typed with either decimal mark, or refused naming the box:
// the head stays open on it, the text kept to be mended.
TEST_F(LoadingEditorRoad, HeadAmountsAreTakenAsTypedOrRefusedNamingTheBox) {
    LoadingDocumentEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, QStringLiteral("BCF")), LoadingMode::New));
    part<QLineEdit>(&editor, "editc_clifor")->setText(QStringLiteral("F001"));
    part<QLineEdit>(&editor, "EditN_Documento")->setText(QStringLiteral("B1"));
    // The limits at work: 1.23456 and 1,00001 have five decimals where four are kept; 1.234,5
    // mixes both marks, so a thousands separator isn't accepted; 123456789012345 has fifteen
    // digits before the mark where fourteen fit; units and exponents such as 1e3 aren't numbers.
    const struct {
        const char* box;
        const char* typed;
        const char* message;
    } refused[] = {
        {"editBolli", "1.23456", "Bolli: al massimo 4 decimali"},
        {"editBolli", "2 euro", "Bolli: \"2 euro\" non è un numero"},
        {"EditSpese_NoIva", "1,00001", "Spese esenti: al massimo 4 decimali"},
        {"EditSpese_Iva", "1.234,5", "Spese soggette: \"1.234,5\" non è un numero"},
        {"cxTot_imponibile", "123456789012345",
         "Totale imponibile: numero troppo grande (massimo 99999999999999.9999)"},
        {"DBEdit1", "1e3", "Totale documento: \"1e3\" non è un numero"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        auto* box = part<QLineEdit>(&editor, c.box);
        // Read as UTF-8, as the messages are, because the expected texts contain an accented
        // letter.
        box->setText(QString::fromUtf8(c.typed));
        // Emptied before each attempt, so the text checked below comes from this HeadOk and not
        // from the case before.
        Messages::clear();
        editor.HeadOk();
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
        EXPECT_FALSE(editor.session().inLines());
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        // The bad text is removed so that the next case fails on its own box and not again on this
        // one.
        box->clear();
    }
    // The taxed expenses' rate: refused with more decimals than kept, taken with the comma.
    part<QLineEdit>(&editor, "EditSpese_Iva")->setText(QStringLiteral("10"));
    part<QLineEdit>(&editor, "DBTIPO_SPESAI")->setText(QStringLiteral("TR"));
    part<QLineEdit>(&editor, "cxAliq_Iva")->setText(QStringLiteral("22,00001"));
    editor.HeadOk();
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Errore conversione aliquota per spese soggette"));
    EXPECT_FALSE(editor.session().inLines());
    // 22,00001 was refused for its fifth decimal. 22,0 passes with the comma, and the same HeadOk
    // reads 2,5 as 2.5, so the head closes and the lines open.
    part<QLineEdit>(&editor, "cxAliq_Iva")->setText(QStringLiteral("22,0"));
    part<QLineEdit>(&editor, "editBolli")->setText(QStringLiteral("2,5"));
    editor.HeadOk();
    ASSERT_TRUE(editor.session().inLines()) << Messages::lastText().toStdString();
    EXPECT_EQ(editor.session().amount(QStringLiteral("BOLLI")), Decimal::fromString(QStringLiteral("2.5")));
    EXPECT_EQ(editor.session().amount(QStringLiteral("SPESE_IVA")), Decimal(10));
    editor.session().Close();
}

// The expenses as the operator goes through them with TAB, each box with its caption before it.
TEST_F(LoadingEditorRoad, TheExpensesKeepTheirTabOrderAndCaptions) {
    LoadingDocumentEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, QStringLiteral("BCF")), LoadingMode::New));
    QStringList order;
    // Walks the focus chain from the first expense box and keeps the named widgets that TAB can
    // reach. The chain is a ring without an end, so the loop stops at thirteen names, the number
    // in the expected list. The local w hides the fixture's window.
    for (QWidget* w = part<QLineEdit>(&editor, "EditSpese_NoIva"); order.size() < 13;
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()) order << w->objectName();
    EXPECT_EQ(order.join(QLatin1Char(' ')),
              QStringLiteral("EditSpese_NoIva DBTIP_SPESAN btnTipSpesaN DBCOD_IVAN btnCodIvaN cxAliq_NoIva "
                             "EditSpese_Iva DBTIPO_SPESAI btnTipSpesaI cxAliq_Iva DBCOD_IVAI btnCodIvaI "
                             "editBolli"));
    QStringList captions;
    // findChildren returns the labels in the order they were added to their parent, so this checks
    // the order of the captions as well as their wording.
    for (QLabel* l : part<QGroupBox>(&editor, "PanSpese")->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_EQ(captions.join(QLatin1Char('|')),
              QStringLiteral("Spese esenti|Tipo spesa|Aliquota=0|Cod./Descrizione esenzione|Spese soggette|"
                             "Tipo spesa|Aliquota|Cod.IVA|Bolli "));
    editor.session().Close();
}

TEST_F(LoadingEditorRoad, LinesFromTheLineEditorRunOnUntilCancelledAndLireShowInEuro) {
    // A customer's load of components: its lines come from the document-line editor.
    tdb->exec(QStringLiteral(
        "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOFORM, MENU, CF, MOVIMAG, CAUSALE, NIM, "
        "DOCUMENTATO, FATTURA) values ('BCL', 'CARICO DA CLIENTE', 'COE', 'BE', 'C', 'S', 'ACQ', "
        "'0', 'N', 'N')"));
    tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C001', 'BIANCHI SPA')"));
    // The firm keeps its accounts in lire here. At the fixed rate of 1936.27 lire to the euro, the
    // lines' total of 193627 shows as 100.00.
    CompanyCurrency().ValutaDitta = QStringLiteral("LT");
    // The hooks are shared by all editors, so a copy is kept to put back. The replacement refers
    // to a local variable of this test and must not outlive it.
    LoadingDocumentEditor::Hooks saved = LoadingDocumentEditor::hooks();
    int asked = 0;
    // Stands in for the document-line editor. It receives the head's party and a blank line, and
    // answers with a filled line or, for a cancel, with nothing.
    LoadingDocumentEditor::hooks().newLine = [&asked](const LineHead& head, const DocumentLine& blank,
                                                      QWidget*) -> std::optional<DocumentLine> {
        EXPECT_EQ(head.party, QStringLiteral("C001"));
        EXPECT_TRUE(blank.IsArticolo);
        if (++asked > 3) return std::nullopt; // the fourth is cancelled
        DocumentLine l = blank;
        l.CodArt = QStringLiteral("VITE");
        l.DescArt = QStringLiteral("VITE");
        l.Qta = Decimal(1);
        // The first line carries the whole 193627 and the other two are zero, so the total stays
        // easy to check.
        l.ListNetto = l.Importo = Decimal(asked == 1 ? 193627 : 0);
        return l;
    };
    LoadingDocumentEditor editor(*dm);
    ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, QStringLiteral("BCL")), LoadingMode::New));
    EXPECT_EQ(part<QLabel>(&editor, "lblParty")->text(), QStringLiteral("Cliente"));
    part<QLineEdit>(&editor, "editc_clifor")->setText(QStringLiteral("C001"));
    part<QLineEdit>(&editor, "EditN_Documento")->setText(QStringLiteral("7"));
    editor.HeadOk();
    ASSERT_TRUE(editor.session().inLines()) << Messages::lastText().toStdString();
    // One call asks for lines until the hook cancels: three lines are accepted and the fourth
    // request ends the run, so asked reaches 4 while three lines are kept, numbered from 1.
    editor.AddLine();
    EXPECT_EQ(asked, 4);
    ASSERT_EQ(editor.session().lines().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(editor.session().lines()[static_cast<size_t>(i)].integer(QStringLiteral("PROGRESSIVO")),
                  i + 1);
    EXPECT_EQ(part<QLabel>(&editor, "lblEuro")->text().trimmed(), QStringLiteral("100.00"));
    LoadingDocumentEditor::setHooks(saved);
    editor.session().Close();
}

// SwInsArticoli swaps which add command INS runs, and the captions say which one it is.
TEST_F(LoadingEditorRoad, TheInsKeyAddsLinesOrTakesOrdersAsTheFirmChoseAndTheCaptionsSaySo) {
    // Customers' loads, one taking open orders and one not; their lines come from the line editor.
    for (const char* t : {"BCO", "BCL"})
        tdb->exec(QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOFORM, MENU, CF, MOVIMAG, "
                                 "CAUSALE, NIM, DOCUMENTATO, FATTURA, DOCUMENTA) values (?, 'CARICO DA "
                                 "CLIENTE', 'COE', 'BE', 'C', 'S', 'ACQ', '0', 'N', 'N', ?)"),
                  {QString::fromLatin1(t), QString::fromLatin1(t == std::string_view("BCO") ? "OC" : "")});
    tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C001', 'BIANCHI SPA')"));
    const LoadingDocumentEditor::Hooks saved = LoadingDocumentEditor::hooks();
    // Holds the name of the hook that ran last. Both hooks cancel at once, so no pass adds a line
    // or takes an order.
    QString ran;
    LoadingDocumentEditor::hooks().newLine = [&ran](const LineHead&, const DocumentLine&,
                                                    QWidget*) -> std::optional<DocumentLine> {
        ran = QStringLiteral("riga");
        return std::nullopt;
    };
    LoadingDocumentEditor::hooks().selectOpenDocument = [&ran](int, const QString&, const QString&,
                                                               QWidget*) -> std::optional<StagedDocumentKey> {
        ran = QStringLiteral("ordini");
        return std::nullopt;
    };
    // With the setting off INS takes orders, with it on INS adds a line, and the caption of the
    // chosen command carries the "(Ins)". BCL has an empty DOCUMENTA and takes no open orders, so
    // there INS adds a line in both cases.
    const struct {
        const char* type;
        bool insAddsLines;
        const char* orders;
        const char* addRow;
        const char* ins;
    } cases[] = {
        {"BCO", false, "Ordini (Ins)", "Aggiungi &Riga ", "ordini"},
        {"BCO", true, "Ordini ", "Aggiungi &Riga (Ins)", "riga"},
        {"BCL", false, "Ordini/Bolle (Ins)", "Aggiungi &Riga ", "riga"},
        {"BCL", true, "Ordini/Bolle ", "Aggiungi &Riga (Ins)", "riga"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.insAddsLines ? " on" : " off"));
        // Set before the editor is built, because the captions are checked as soon as the document
        // is opened.
        Settings().SwInsArticoli = c.insAddsLines;
        LoadingDocumentEditor editor(*dm);
        ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, QString::fromLatin1(c.type)), LoadingMode::New));
        auto* orders = editor.findChild<QAction*>(QStringLiteral("Ordini1"));
        auto* addRow = editor.findChild<QAction*>(QStringLiteral("AggiungiRiga1"));
        ASSERT_TRUE(orders && addRow);
        EXPECT_EQ(orders->text(), QString::fromLatin1(c.orders));
        EXPECT_EQ(addRow->text(), QString::fromLatin1(c.addRow));
        part<QLineEdit>(&editor, "editc_clifor")->setText(QStringLiteral("C001"));
        part<QLineEdit>(&editor, "EditN_Documento")->setText(QString::number(++number));
        editor.HeadOk();
        ASSERT_TRUE(editor.session().inLines()) << Messages::lastText().toStdString();
        // The captions are checked a second time because passing from the head to the lines must
        // leave them as they were.
        EXPECT_EQ(orders->text(), QString::fromLatin1(c.orders));
        EXPECT_EQ(addRow->text(), QString::fromLatin1(c.addRow));
        ran.clear();
        QTest::keyClick(&editor, Qt::Key_Insert);
        EXPECT_EQ(ran, QString::fromLatin1(c.ins));
        // "Aggiungi &Dettaglio" offers its ways of adding a line; the one chosen runs.
        ran.clear();
        QStringList offered;
        // The popup holds up the click that opens it, so its handler is queued first. It notes
        // what the menu offers, marking disabled entries, then closes the menu and triggers the
        // add command itself.
        whenPopup<QMenu>([&](QMenu* menu) {
            for (QAction* a : menu->actions())
                offered << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (spento)"));
            menu->close();
            addRow->trigger();
        });
        QTest::mouseClick(part<QToolButton>(&editor, "cxButton1"), Qt::LeftButton);
        // The orders entry is enabled for BCO alone, and loading from the terminal is disabled in
        // all four cases. The add command runs whatever INS is set to do.
        EXPECT_EQ(
            offered,
            (QStringList{QString::fromLatin1(c.orders) +
                             (c.type == std::string_view("BCO") ? QString() : QStringLiteral(" (spento)")),
                         QString::fromLatin1(c.addRow), QStringLiteral("Carica da terminale (spento)")}));
        EXPECT_EQ(ran, QStringLiteral("riga"));
        editor.session().Close();
    }
    LoadingDocumentEditor::setHooks(saved);
}

// A stored line changed in the grid: its price and discounts taken as typed with either decimal
// mark, or refused naming the box, the line left as it was.
TEST_F(LoadingEditorRoad, AStoredLinesPriceChangedInTheGridIsTakenAsTypedOrRefused) {
    tdb->exec(QStringLiteral(
        "insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOFORM, MENU, CF, MOVIMAG, CAUSALE, NIM, "
        "DOCUMENTATO, FATTURA) values ('BCL', 'CARICO DA CLIENTE', 'COE', 'BE', 'C', 'N', 'ACQ', "
        "'0', 'N', 'N')"));
    tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C001', 'BIANCHI SPA')"));
    LoadingDocumentEditor::Hooks saved = LoadingDocumentEditor::hooks();
    int asked = 0;
    LoadingDocumentEditor::hooks().newLine = [&asked](const LineHead&, const DocumentLine& blank,
                                                      QWidget*) -> std::optional<DocumentLine> {
        // One line and then a cancel: 2 pieces at 10, amount 20.
        if (++asked > 1) return std::nullopt;
        DocumentLine l = blank;
        l.CodArt = QStringLiteral("VITE");
        l.DescArt = QStringLiteral("VITE");
        l.Qta = Decimal(2);
        l.ListNetto = Decimal(10);
        l.Importo = Decimal(20);
        return l;
    };
    {
        // The first editor stores the document and is gone before a second one reopens it, so the
        // changes below are made to a line read back from the database.
        LoadingDocumentEditor editor(*dm);
        ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, QStringLiteral("BCL")), LoadingMode::New));
        part<QLineEdit>(&editor, "editc_clifor")->setText(QStringLiteral("C001"));
        part<QLineEdit>(&editor, "EditN_Documento")->setText(QStringLiteral("7"));
        editor.HeadOk();
        ASSERT_TRUE(editor.session().inLines()) << Messages::lastText().toStdString();
        editor.AddLine();
        ASSERT_EQ(editor.session().lines().size(), 1u);
        // Confirming commits the edit, which is why the count below, taken outside the editor's
        // transaction, now finds the line.
        editor.ConfirmDocument();
        ASSERT_EQ(count("FDETT"), 1) << Messages::lastText().toStdString();
        editor.session().Close();
    }
    LoadingDocumentEditor::setHooks(saved);
    LoadingDocumentEditor editor(*dm);
    // The key is type, party, number and date. The document was entered under the fixed clock, so
    // its date is Today.
    ASSERT_TRUE(
        editor.OpenExisting({QStringLiteral("BCL"), QStringLiteral("C001"), QStringLiteral("7"), Today}))
        << Messages::lastText().toStdString();
    editor.HeadOk();
    ASSERT_TRUE(editor.session().inLines()) << Messages::lastText().toStdString();
    // ModifyLine works on the grid's current row, so a row is selected first.
    part<QTableWidget>(&editor, "DBGrid1")->setCurrentCell(0, 0);
    editor.ModifyLine();
    // The net price keeps six decimals and 1,1234567 has seven. The discounts refuse a number with
    // both marks and one followed by a percent sign.
    const struct {
        const char* box;
        const char* typed;
        const char* message;
    } refused[] = {
        {"eListNetto", "1,1234567", "Listino Netto: al massimo 6 decimali"},
        {"eSc1", "1.234,5", "%Sc.1: \"1.234,5\" non è un numero"},
        {"eSc3", "12 %", "%Sc.3: \"12 %\" non è un numero"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        auto* box = part<QLineEdit>(&editor, c.box);
        // The valid text is kept and put back after the refusal, so the next case, and the good
        // price at the end, aren't stopped by this box.
        const QString before = box->text();
        box->setText(QString::fromUtf8(c.typed));
        Messages::clear();
        editor.InlineConfirm();
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message));
        // The session's line still has its price of 10: a refused box must not let part of the
        // change through.
        EXPECT_EQ(editor.session().lines().front().decimal(QStringLiteral("LIST_NETTO")), Decimal(10));
        box->setText(before);
    }
    part<QLineEdit>(&editor, "eListNetto")->setText(QStringLiteral("2,5"));
    editor.InlineConfirm();
    EXPECT_EQ(editor.session().lines().front().decimal(QStringLiteral("LIST_NETTO")),
              Decimal::fromString(QStringLiteral("2.5")))
        << Messages::lastText().toStdString();
    editor.session().Close();
}

// Needs the database but no main window, so it builds on the plain data-module fixture and has a
// suite name of its own.
class OpenDocumentPickerTest : public DataModuleTest {};

TEST_F(OpenDocumentPickerTest, TickedRowsAreChosenAndAChangedQuantityIsRepriced) {
    CompanyCurrency().ValutaDitta = QStringLiteral("EU");
    CompanyCurrency().CurrencyInitialised = true;
    // Two staged rows, both ticked (S): 6 pieces at 10 less 50% make 30. They are stored under
    // number 7, the one the picker is opened with.
    for (int line : {1, 2})
        tdb->exec(
            QStringLiteral(
                "insert into FDOCAP (TRANSNUM, TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, "
                "PROGRESSIVO, CODART, DESCART, QTARICH, QTA, LIST_NETTO, SCONTO_P1, SCONTO_P2, "
                "SCONTO_P3, IMPORTO, SELEZIONA, SALDOFORZATO, CARICATO) values (7, 'OFO', 'F001', "
                "'2024-03-01', 'ORD-1', 'N', ?, 'VITE', 'VITE M6', 6, 6, 10, 50, 0, 0, 30, 'S', 'N', 0)"),
            {line});
    OpenDocumentPicker picker(*dm, 7, QStringLiteral("ordini"), QStringLiteral("ROSSI SRL"));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Selezione ordini di:ROSSI SRL"));
    auto* rows = part<QTableWidget>(&picker, "DBGrid2");
    ASSERT_EQ(rows->rowCount(), 2);
    rows->setCurrentCell(1, 0);
    // The space bar switches the tick of the current row. It was on from the start, so one press
    // takes the second row out of the choice.
    QTest::keyClick(rows, Qt::Key_Space);
    EXPECT_FALSE(rows->item(1, 0)->data(Qt::UserRole).toBool());
    rows->setCurrentCell(0, 0);
    auto* qty = part<QLineEdit>(&picker, "eQta");
    qty->setText(QStringLiteral("4"));
    // Storing the changed quantity also works out the amount again: 4 pieces at 10 less 50% make
    // 20.
    picker.saveValues();
    EXPECT_EQ(part<QLineEdit>(&picker, "eImporto")->text(), QStringLiteral("20"));
    picker.accept();
    ASSERT_TRUE(picker.chosen().has_value());
    EXPECT_EQ(picker.chosen()->number, QStringLiteral("ORD-1"));
    // The currency is process-wide and this fixture has no teardown of its own, so the test puts
    // the start values back itself.
    CompanyCurrency() = CompanyCurrencyValues();
}

// A quantity below zero would turn the receipt into an unload and raise what the order offers:
// refused as the receipt-line editors refuse it, the row left as it was and the picker open on
// the quantity until it is mended.
TEST_F(OpenDocumentPickerTest, AQuantityBelowZeroIsRefusedAndThePickerStaysOnIt) {
    CompanyCurrency().ValutaDitta = QStringLiteral("EU");
    CompanyCurrency().CurrencyInitialised = true;
    tdb->exec(QStringLiteral(
        "insert into FDOCAP (TRANSNUM, TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, PROGRESSIVO, "
        "CODART, DESCART, QTARICH, QTA, LIST_NETTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, IMPORTO, SELEZIONA, "
        "SALDOFORZATO, CARICATO) values (7, 'OFO', 'F001', '2024-03-01', 'ORD-1', 'N', 1, 'VITE', "
        "'VITE M6', 6, 6, 10, 0, 0, 0, 60, 'S', 'N', 0)"));
    // Reads the quantity from the table and not from the picker, so a refused value that had been
    // written anyway would show up here.
    const auto storedQuantity = [this] {
        return tdb->query(QStringLiteral("select QTA from FDOCAP")).front().decimal(QStringLiteral("QTA"));
    };
    OpenDocumentPicker picker(*dm, 7, QStringLiteral("ordini"), QStringLiteral("ROSSI SRL"));
    // Shown without exec(), so the test keeps control and can call accept() itself while the
    // picker is on screen.
    picker.show();
    auto* qty = part<QLineEdit>(&picker, "eQta");
    // A whole number and a fraction with the decimal comma, so a value just below zero is tried as
    // well.
    for (const char* typed : {"-4", "-0,5"}) {
        SCOPED_TRACE(typed);
        Messages::clear();
        qty->setFocus();
        qty->selectAll();
        QTest::keyClicks(qty, QString::fromLatin1(typed));
        // Straight to "Selezione e saldo": refused, nothing stored, the picker still open.
        picker.accept();
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Quantita' errata !"));
        EXPECT_FALSE(picker.chosen().has_value());
        // 0 is the result a dialog holds until it is accepted, so accept() must have stopped
        // before closing the picker.
        EXPECT_EQ(picker.result(), 0);
        EXPECT_EQ(storedQuantity(), Decimal(6));
        EXPECT_EQ(qty->text(), QString::fromLatin1(typed)) << "kept to be mended";
    }
    // The same picker takes the mended quantity: the earlier refusals must leave nothing behind
    // that blocks a good value.
    qty->selectAll();
    QTest::keyClicks(qty, QStringLiteral("4"));
    picker.accept();
    ASSERT_TRUE(picker.chosen().has_value());
    EXPECT_EQ(storedQuantity(), Decimal(4));
    CompanyCurrency() = CompanyCurrencyValues();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
