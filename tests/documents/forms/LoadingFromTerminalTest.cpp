// Supplier lines of a loading document loaded from the portable barcode terminal: each row on
// the supplier's link of its article (a missing link offered through the link card), its
// quantity into the receipt-line editor; and the whole road from the menu with the terminal
// played on a pseudo-terminal pair, up to the confirmed document and its stock.
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/SchemaRunner.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "program/forms/ProgramAssembly.h"
#include "warehouse/forms/TerminalReadDialog.h"

#include "app/util/Settings.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/SerialPty.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

const QDate Today(2024, 3, 15);

QString S(const char* text) {
    return QString::fromLatin1(text);
}

TerminalRow row(const char* article, int quantity) {
    return {QString(), S(article), S(article), Decimal(quantity), Decimal()};
}

class LoadingFromTerminal : public ProgramWindowTest {
protected:
    void beforeWindow() override {
        Clock::setFixed(QDateTime(Today, QTime(10, 30)));
        for (const char* name : {"STABI_TABMAG_main.sql", "FTIPDOC_loading_types.sql"}) {
            QFile script(sourceSchemaDir() + QStringLiteral("/firststart/") + QLatin1String(name));
            ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << name;
            for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
                tdb->exec(statement);
        }
        tdb->exec(S("insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F001', 'ROSSI SRL')"));
        tdb->exec(
            S("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F001', '10')"));
        for (const char* code : {"VITE", "DADO", "BULLONE", "TONDO"})
            tdb->exec(S("insert into FART2 (CODART, DESCART, UMACQ, CNVACQTEC) values (?, ?, 'PZ', 1)"),
                      {S(code), S(code)});
        tdb->exec(S("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                    "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F001', 'RD-2', 'DADO', 2, 0, 0, 0)"));
        tdb->exec(S("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
                    "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3) values ('F001', 'RV-1', 'VITE', 10, 10, 5, 0)"));
        tdb->exec(S("insert into FBARCOFOR (BF_CODART, BF_CODFOR, BF_BARCO) values ('VITE', 'F001', "
                    "'8001234567890')"));
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
        CompanyCurrency().ValutaDitta = S("EU");
        CompanyCurrency().CurrencyInitialised = true;
        saved = LoadingDocumentEditor::hooks();
        // The simple receipt-line editor: the full one shares the same opening function and has
        // its own road test.
        Settings().SwCaricoEsteso = false;
        Messages::clear();
    }
    void TearDown() override {
        LoadingDocumentEditor::setHooks(saved);
        TerminalReadDialog::setSetupFolder(QString());
        Settings().SwCaricoEsteso = SettingsStartValues().SwCaricoEsteso;
        CompanyCurrency() = CompanyCurrencyValues();
        ProgramWindowTest::TearDown();
    }
    int count(const char* table) {
        return static_cast<int>(
            tdb->query(S("select count(*) as N from ") + QLatin1String(table)).front().integer(S("N")));
    }
    // A supplier's delivery note with its head confirmed.
    void openHead(LoadingDocumentEditor& editor) {
        ASSERT_TRUE(editor.OpenNew(*GetTipoDoc(*dm, S("BCF")), LoadingMode::New));
        part<QLineEdit>(&editor, "editc_clifor")->setText(S("F001"));
        part<QLineEdit>(&editor, "EditN_Documento")->setText(S("DDT 9"));
        editor.HeadOk();
        ASSERT_TRUE(editor.session().inLines()) << Messages::lastText().toStdString();
    }
    // The receipt-line editor of the next row: its quantity checked, then confirmed.
    static void confirmReceipt(const char* quantity) {
        whenModalNamed(S("FCARFO"), [quantity](QDialog* d) {
            EXPECT_EQ(Decimal::fromString(
                          part<QLineEdit>(d, "EQta")->text().replace(QLatin1Char(','), QLatin1Char('.'))),
                      Decimal::fromString(S(quantity)));
            part<QPushButton>(d, "BBConferma")->click();
        });
    }
    std::vector<std::pair<QString, QString>> lines(LoadingDocumentEditor& editor) {
        std::vector<std::pair<QString, QString>> out;
        for (const auto& l : editor.session().lines())
            out.emplace_back(l.text(S("CODART")).trimmed(), l.decimal(S("QTA")).normalized().toString());
        return out;
    }

    LoadingDocumentEditor::Hooks saved;
};

using Lines = std::vector<std::pair<QString, QString>>;

TEST_F(LoadingFromTerminal, ARowWithoutLinkIsOfferedTheLinkCardAndSkippedWhenItIsCancelled) {
    LoadingDocumentEditor::hooks().readTerminal = [](QWidget*) -> std::optional<std::vector<TerminalRow>> {
        return std::vector<TerminalRow>{row("VITE", 3), row("BULLONE", 1), row("TONDO", 2), row("DADO", 4)};
    };
    LoadingDocumentEditor editor(*dm);
    openHead(editor);
    ASSERT_TRUE(part<QAction>(&editor, "CaricaDaTerminale1")->isEnabled());
    confirmReceipt("3");
    // BULLONE: the card is left.
    whenModalNamed(S("TFMFORART"), [](QDialog* card) {
        EXPECT_EQ(part<QLineEdit>(card, "editCodart")->text(), S("BULLONE"));
        part<QPushButton>(card, "BBAnnulla")->click();
    });
    // TONDO: the link is made in the card, and the row goes on to its line.
    whenModalNamed(S("TFMFORART"), [](QDialog* card) {
        EXPECT_EQ(part<QLineEdit>(card, "EditCodFor")->text().trimmed(), S("F001"));
        part<QPushButton>(card, "BBCOnferma")->click();
    });
    confirmReceipt("2");
    confirmReceipt("4");
    part<QAction>(&editor, "CaricaDaTerminale1")->trigger();
    EXPECT_EQ(lines(editor), (Lines{{S("VITE"), S("3")}, {S("TONDO"), S("2")}, {S("DADO"), S("4")}}))
        << Messages::shownTexts().join(S(" / ")).toStdString();
    EXPECT_EQ(Messages::shownTexts(),
              QStringList({S("ERRORE:L'articolo:BULLONE: non ha legame con il fornitore:F001:")}));
    EXPECT_EQ(editor.session().lines()[1].text(S("CODARTFOR")).trimmed(), S("TONDO"));
    editor.session().Close();

    // A customer's load takes no terminal rows.
    tdb->exec(S("insert into FTIPDOC (CODICE, DESCRIZIONE, TIPOFORM, MENU, CF, MOVIMAG, CAUSALE, NIM, "
                "DOCUMENTATO, FATTURA) values ('BCL', 'CARICO DA CLIENTE', 'COE', 'BE', 'C', 'S', 'ACQ', "
                "'0', 'N', 'N')"));
    tdb->exec(S("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C001', 'BIANCHI SPA')"));
    LoadingDocumentEditor customer(*dm);
    ASSERT_TRUE(customer.OpenNew(*GetTipoDoc(*dm, S("BCL")), LoadingMode::New));
    part<QLineEdit>(&customer, "editc_clifor")->setText(S("C001"));
    part<QLineEdit>(&customer, "EditN_Documento")->setText(S("7"));
    customer.HeadOk();
    ASSERT_TRUE(customer.session().inLines());
    EXPECT_FALSE(part<QAction>(&customer, "CaricaDaTerminale1")->isEnabled());
    customer.session().Close();
}

TEST_F(LoadingFromTerminal, CancellingTheReceiptEditorStopsTheRowsLeftAndKeepsThoseAdded) {
    LoadingDocumentEditor::hooks().readTerminal = [](QWidget*) -> std::optional<std::vector<TerminalRow>> {
        return std::vector<TerminalRow>{row("VITE", 1), row("DADO", 2), row("VITE", 3)};
    };
    int opened = 0;
    LoadingDocumentEditor::hooks().receiptLine = [&opened](const ReceiptLineRequest& r, QWidget* parent) {
        ++opened;
        return EditReceiptLine(r, parent);
    };
    LoadingDocumentEditor editor(*dm);
    openHead(editor);
    confirmReceipt("1");
    whenModalNamed(S("FCARFO"), [](QDialog* d) { part<QPushButton>(d, "BBAnnulla")->click(); });
    editor.LoadFromTerminal();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(lines(editor), (Lines{{S("VITE"), S("1")}}));
    // A terminal left without rows adds nothing.
    LoadingDocumentEditor::hooks().readTerminal = [](QWidget*) {
        return std::optional<std::vector<TerminalRow>>();
    };
    editor.LoadFromTerminal();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(editor.session().lines().size(), 1u);
    editor.session().Close();
}

TEST_F(LoadingFromTerminal, ASupplierLoadFromTheMenuTakesTwoTerminalRowsAndMovesTheStock) {
    SerialPty pty;
    ASSERT_TRUE(pty.ok());
    QTemporaryDir folder;
    {
        QFile setup(folder.filePath(TerminalDevice::SetupFileName));
        ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
        setup.write((S("Porta=") + pty.slaveName() + S("\n")).toUtf8());
    }
    TerminalReadDialog::setSetupFolder(folder.path());
    QAction* item = w->findChild<QAction*>(S("Doc_Dafornitore1_BCF"));
    ASSERT_NE(item, nullptr);
    bool seen = false;
    whenModalNamed(S("FDOCCOE"), [this, &seen, &pty](QDialog* d) {
        auto* editor = dynamic_cast<LoadingDocumentEditor*>(d);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(part<QLineEdit>(d, "editc_clifor"), S("F001"));
        QTest::keyClicks(part<QLineEdit>(d, "EditN_Documento"), S("DDT 12"));
        part<QPushButton>(d, "BTtestataok")->click();
        ASSERT_TRUE(editor->session().inLines()) << Messages::lastText().toStdString();
        whenModalNamed(S("frmReadTerminal"), [&pty](QDialog* t) {
            pty.send("01|T1|8001234567890|3|\r\n01|T1|DADO|10|\r\n\x04");
            ASSERT_TRUE(handleEventsUntil([] { return !Messages::shownTexts().isEmpty(); }));
            EXPECT_EQ(Messages::lastText(), S("Lettura completata."))
                << Messages::shownTexts().join(S(" / ")).toStdString();
            QTest::keyClick(t, Qt::Key_F9);
        });
        confirmReceipt("3");
        confirmReceipt("10");
        Messages::clear();
        part<QAction>(d, "CaricaDaTerminale1")->trigger();
        ASSERT_EQ(lines(*editor), (Lines{{S("VITE"), S("3")}, {S("DADO"), S("10")}}))
            << Messages::shownTexts().join(S(" / ")).toStdString();
        part<QPushButton>(d, "BBConferma")->click();
        seen = true;
    });
    // After a confirmed document the next one opens: left at once.
    whenModalNamed(S("FDOCCOE"), [](QDialog* d) {
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(d, "BBannulla1")->click();
    });
    item->trigger();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("FTEST"), 1);
    EXPECT_EQ(count("FDETT"), 2);
    const auto moved = tdb->query(S("select DM_CODICE_ART, DM_QTA from FMOVI order by DM_CODICE_ART"));
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].text(S("DM_CODICE_ART")).trimmed(), S("DADO"));
    EXPECT_EQ(moved[0].decimal(S("DM_QTA")), Decimal(10));
    EXPECT_EQ(moved[1].decimal(S("DM_QTA")), Decimal(3));
    const auto stock = tdb->query(S("select SA_QTA_GIAC from SALDIMAG where SA_CODICE_ART = 'VITE'"));
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_EQ(stock.front().decimal(S("SA_QTA_GIAC")), Decimal(3));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
