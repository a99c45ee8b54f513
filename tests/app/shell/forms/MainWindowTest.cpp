/*
 * Brings up the main window against a test database and checks what an operator would see: menus,
 * labels, title, questions and closing. The common path runs from rows and settings prepared by
 * the test, through start(), which shows the window and finishes start-up, to labels and menu
 * items looked up by object name. The data module, the settings, the firm record, the fixed clock
 * and the message log are shared with the window, so what start-up reads has to be in place before
 * start(). The tests at the end do without the fixture: one makes a database in an empty folder,
 * and two exercise the guard that lets a later copy of the program wake the running one.
 */
#include "app/shell/forms/MainWindow.h"
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/shell/StartUp.h"
#include "app/shell/forms/MainWindowInstanceGuard.h"
#include "app/shell/forms/ShellCommands.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/forms/PartnersCommands.h"

#include "support/Patience.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quarvo;
using quarvo::test::DataModuleTest;

namespace {
namespace QUARVO_TEST_FILE {

// Holds the window under test on top of the database and data module of DataModuleTest. Most tests
// put their rows in through tdb first and call start() afterwards, since the firm, the document
// types and the deadlines are picked up during start-up.
class MainWindowTest : public DataModuleTest {
protected:
    // The base comes first because it prepares the database. DittaRec() hands out a shared record
    // that outlives a test, so a firm left by an earlier test would otherwise still be there.
    void SetUp() override {
        DataModuleTest::SetUp();
        // Each test is a fresh program: no firm record loaded yet.
        DittaRec() = TFDITTRecord();
    }
    // The window goes before the base takes the data module down. forceClose() is used because a
    // plain close asks for confirmation and nobody is there to answer.
    void TearDown() override {
        if (w) w->forceClose();
        w.reset();
        // The hook and the editors are static and so outlive the window. Those set here capture
        // counters and lists local to a test body, which are gone by now; left in place, they
        // would be called with dangling references in the next test.
        MainWindow::setFirmDataFormHook({});
        for (const char* f : {"FAT", "BOL", "MOR", "ORD", "COE"})
            MainWindow::setDocumentEditor(QString::fromLatin1(f), {});
        DataModuleTest::TearDown();
    }
    // Start-up as the program runs it: shown at once, then finished.
    MainWindow& start() {
        // The new window is built before the assignment destroys the old one. A test that starts
        // twice therefore calls forceClose() and w.reset() first, so that two windows do not share
        // the data module.
        w = std::make_unique<MainWindow>();
        EXPECT_FALSE(w->isEnabled());
        w->show();
        QCoreApplication::processEvents();
        // Events are processed before and after, so the first show is delivered before start-up is
        // finished, and whatever start-up has queued is done before the test looks.
        w->FinishStartUp();
        QCoreApplication::processEvents();
        return *w;
    }
    // The name has to be that of an existing label: the pointer found is used without a check.
    QString text(const char* name) { return w->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    QAction* item(const char* name) { return w->menuItem(QString::fromLatin1(name)); }
    // Adds one document type. Call it before start() or BuildDocumentMenus(), which turn the rows
    // into menu items. `menu` decides the submenu, for instance BU for DDT1 and FU for
    // FatturaDiretta1, and `tipoform` names the editor that setDocumentEditor() registers, such as
    // FAT.
    void docType(const char* code, const char* desc, const char* menu, const char* cf, const char* inconto,
                 const char* tipoeff, const char* tipoform, int menord = 100) {
        tdb->exec(
            QStringLiteral(
                "insert into FTIPDOC (codice, descrizione, menu, cf, inconto, tipoeff, tipoform, menord) "
                "values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QString::fromLatin1(code), QString::fromLatin1(desc), QString::fromLatin1(menu),
             QString::fromLatin1(cf), QString::fromLatin1(inconto), QString::fromLatin1(tipoeff),
             QString::fromLatin1(tipoform), menord});
    }
    // Null until start() or the test itself makes the window, so text() and item() cannot be used
    // earlier.
    std::unique_ptr<MainWindow> w;
};

// Catches what the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    // setUrlHandler() finds this method by the name "open" through the meta-object. It must stay a
    // slot that takes a single QUrl, or the link is not delivered.
    void open(const QUrl& url) { urls << url; }

public:
    QList<QUrl> urls;
};

// Separators come out as "-", so one comparison covers the captions, their order and their
// grouping.
QStringList captions(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST_F(MainWindowTest, StartsWaitingThenBecomesUsable) {
    tdb->exec(
        QStringLiteral("insert into FDITT (codditta, ragionesociale, valuta) values (1, 'ROSSI SRL', 'EU')"));
    // This window is never shown or finished, which keeps it in the waiting state for the checks
    // that follow.
    MainWindow window;
    EXPECT_FALSE(window.isEnabled());
    // isHidden() is asked rather than isVisible(): a child of a window that has not been shown is
    // never visible, whether or not it was hidden on purpose.
    EXPECT_FALSE(window.findChild<QLabel*>(QStringLiteral("waitLabel"))->isHidden());
    // Nothing is connected yet (nor, when the database cannot be opened, ever): no transaction.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("transactionLabel"))->text(),
              QStringLiteral("Database non connesso"));
    // The colour is read from a property. If the property were missing, the value would be an
    // invalid colour and the comparison would fail, not pass by chance.
    EXPECT_EQ(
        window.findChild<QLabel*>(QStringLiteral("transactionLamp"))->property("lampColor").value<QColor>(),
        QColor(Qt::gray));
    w.reset();
    start();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("waitLabel"))->isHidden());
    // The label and the setting carry two different version texts, each checked by itself. The
    // trailing blanks of the label are part of the comparison.
    EXPECT_EQ(text("versionLabel"), QStringLiteral("Vers.PRO+ 8.4.7-eF1.8   "));
    EXPECT_EQ(Settings().VersionNumber, QStringLiteral("1.0.0 EF1.9"));
    EXPECT_EQ(NullDate(), QDate(1900, 1, 1));
    EXPECT_TRUE(item("Uscita1")->isEnabled());
    EXPECT_TRUE(item("Documenti1")->isEnabled());
    EXPECT_TRUE(Messages::shownTexts().isEmpty())
        << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
}

// The marker counts by being there: the file is created empty. The first start, without it, shows
// that the setting stays off; the second needs a new window, because the marker is read when a
// window is first shown.
TEST_F(MainWindowTest, CaprodBusyMarkerIsReadAtFirstShow) {
    Settings().UseCaprodBusy = false;
    start();
    EXPECT_FALSE(Settings().UseCaprodBusy);
    w->forceClose();
    w.reset();
    // No separator is added here, so the folder text has to end with one for the marker to land
    // inside the folder.
    QFile marker(tdb->programFolder() + QStringLiteral("CPBUSY.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    start();
    EXPECT_TRUE(Settings().UseCaprodBusy);
    // Settings() outlives the window, so the value is put back by hand.
    Settings().UseCaprodBusy = false;
}

TEST_F(MainWindowTest, IndicatorFollowsTheDataModuleTransactions) {
    start();
    EXPECT_EQ(text("transactionLabel"), QStringLiteral("Transazione Chiusa"));
    EXPECT_EQ(
        w->findChild<QLabel*>(QStringLiteral("transactionLabel"))->property("textColor").value<QColor>(),
        QColor(0, 0, 0x80));
    // An empty answer is required from both transaction calls; any other ends the test before a
    // label is read that would then mean nothing.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // Gives the window a turn of the event loop to follow the change before its label and lamp are
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(text("transactionLabel"), QStringLiteral("Transazione Aperta "));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("transactionLamp"))->property("lampColor").value<QColor>(),
              QColor(Qt::red));
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(text("transactionLabel"), QStringLiteral("Transazione Chiusa"));
}

TEST_F(MainWindowTest, CaptionCarriesDateTimeAndFirmCurrency) {
    tdb->exec(
        QStringLiteral("insert into FDITT (codditta, ragionesociale, valuta) values (1, 'ROSSI SRL', 'EU')"));
    // The clock is fixed before start(), which writes the title. Day, month, hour and minute are
    // padded to two digits, so 5 March at 9:07 reads 05.03.2024 - 09:07, and the EU at the end is
    // the `valuta` of the firm row.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 7)));
    start();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("QUARVO Vers.EL 1.0.0 - SDI Morvi - 05.03.2024 - 09:07  EU"));
}

TEST_F(MainWindowTest, StartValuesOfTheSwitchesHideAndShowTheirMenus) {
    start();
    for (const char* hidden : {"Produzione1",
                               "ListaOrdiniProdIterna1",
                               "FabbisognoMaterialeperCLavoro1",
                               "Statistiche1",
                               "Preventivi1",
                               "Etichette1",
                               "Barcodes1",
                               "GestioneOperatoriditta1",
                               "Propostedacquisto1",
                               "Zoneagenti1",
                               "AnagraficaAgenti1",
                               "CorriSpettivi2",
                               "POS1",
                               "Difetti1",
                               "B1",
                               "Ordini1",
                               "Ordinidacliente1",
                               "MerceinTansitoperCLavoro1",
                               "PianificaMensile1",
                               "ListinoArticoli1",
                               "Tipidocumenti1",
                               "AFornitore2"})
        EXPECT_FALSE(item(hidden)->isVisible()) << hidden;
    // ListinoarticoliM is in this list while ListinoArticoli1 is in the hidden one: the two stand
    // in for each other, depending on SwListinoExport.
    for (const char* shown :
         {"Ordiniafornitore1", "Ordiniafornitore2", "RicevuteBancarie2", "ListinoarticoliM",
          "Fattureriepilogative1", "FattureElettroniche1", "VendutoperarticoloDescrizione1"})
        EXPECT_TRUE(item(shown)->isVisible()) << shown;
    EXPECT_EQ(w->submenu(QStringLiteral("Magazzino1"))->title(), QStringLiteral("Magazzino"));

    // Switches turned on later are applied the same way.
    Settings().SwProduzione = true;
    Settings().SwDepositi = true;
    // Turning this switch off reverses the pair: ListinoArticoli1 appears and ListinoarticoliM
    // goes.
    Settings().SwListinoExport = false;
    // A second call on a window already in use has to be harmless, as it applies the switches
    // again from their present values.
    w->FinishStartUp();
    EXPECT_TRUE(item("Produzione1")->isVisible());
    EXPECT_TRUE(item("Produzione1")->isEnabled());
    EXPECT_TRUE(item("MerceinTansitoperCLavoro1")->isVisible());
    EXPECT_TRUE(item("MerceinTansitoperCLavoro1")->isEnabled());
    // The monthly depot plans show with the depots.
    EXPECT_TRUE(item("PianificaMensile1")->isVisible());
    EXPECT_TRUE(item("ListinoArticoli1")->isVisible());
    EXPECT_FALSE(item("ListinoarticoliM")->isVisible());
    EXPECT_EQ(w->submenu(QStringLiteral("Magazzino1"))->title(), QStringLiteral("Magazzino/Depositi"));
    // A command whose form is not part of this build stays disabled whatever its switch says.
    EXPECT_FALSE(item("ListaOrdiniProdIterna1")->isEnabled());
}

// An item can be used when it has a command and its switch allows it. DatidibasediTta1 lacks just
// the command; GestioneOperatoriditta1 gets its command while its switch is off and must still
// have it when the switch is turned on.
TEST_F(MainWindowTest, WiredCommandsFollowTheirSwitches) {
    start();
    EXPECT_FALSE(item("DatidibasediTta1")->isEnabled());
    int runs = 0;
    w->setMenuCommand(QStringLiteral("firmData"), [&runs] { ++runs; });
    w->setMenuCommand(QStringLiteral("firmOperators"), [&runs] { ++runs; });
    EXPECT_TRUE(item("DatidibasediTta1")->isEnabled());
    item("DatidibasediTta1")->trigger();
    // Both commands raise the same counter, so 1 also shows that giving an item a command does not
    // run it.
    EXPECT_EQ(runs, 1);
    // SwGestioneOperatori is off at start.
    EXPECT_FALSE(item("GestioneOperatoriditta1")->isEnabled());
    Settings().SwGestioneOperatori = true;
    // Assigning the setting does not touch the menu by itself; this call carries the new value
    // over to the items.
    w->ApplyModuleSwitches();
    EXPECT_TRUE(item("GestioneOperatoriditta1")->isEnabled());
    EXPECT_TRUE(item("GestioneOperatoriditta1")->isVisible());
}

TEST_F(MainWindowTest, SubsystemsAddTheirCommandsByName) {
    start();
    // As main.cpp puts the program together: no subsystem names a command the menu lacks.
    RegisterShellCommands(w->commands(), w.get());
    RegisterPartnersCommands(w->commands(), w.get());
    // A command offered under a key the menu does not have is collected in refusedNames(), so a
    // misspelt key shows up here instead of leaving an item silently disabled.
    EXPECT_TRUE(w->commands().refusedNames().isEmpty())
        << w->commands().refusedNames().join(u',').toStdString();
    for (const char* on : {"Stringatickets1", "Comandidiretti1", "Banche1"})
        EXPECT_TRUE(item(on)->isEnabled()) << on;
    // Its switch is off at start.
    EXPECT_FALSE(item("GestioneOperatoriditta1")->isEnabled());
    EXPECT_FALSE(item("GestioneOperatoriditta1")->isVisible());

    // Two items that do the same thing run one command; a failing command leaves the program
    // running.
    int runs = 0;
    EXPECT_FALSE(item("ListinoArticoli2")->isEnabled());
    // The counter goes up before the throw, so the run is counted although the command fails. The
    // exception must be caught around the command and turned into a message made of "ERRORE
    // INTERNO:" and its text.
    w->commands().add(QStringLiteral("articleList"), [&runs] {
        ++runs;
        throw std::runtime_error("guasto");
    });
    EXPECT_TRUE(item("ListinoArticoli2")->isEnabled()); // ListinoArticoli1 is hidden by SwListinoExport
    // Cleared so that the last message can come from this command alone.
    Messages::clear();
    item("ListinoArticoli2")->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("ERRORE INTERNO:guasto"));
    EXPECT_TRUE(w->isVisible());
}

// Follows a document type from its row to its menu item and on to the editor. The captions are
// shortened and lowered: "DDT A CLIENTE" with code BC1 becomes "Ddt   (bc1)", while "FATTURA
// (ACCOMP.)" with code FAC keeps all its words as "Fattura (accomp.)  (fac)".
TEST_F(MainWindowTest, DocumentSubmenusCarryTheTypeCode) {
    docType("BC1", "DDT A CLIENTE", "BU", "C", "NO", "", "BOL", 1);
    docType("BC2", "DDT CLIENTE VISIONE", "BU", "C", "VI", "", "BOL", 2);
    docType("FAC", "FATTURA (ACCOMP.)", "FU", "C", "", "", "FAT");
    docType("OL1", "ORDINE C/LAVORO", "OC", "C", "", "OL", "ORD");
    start();
    QMenu* ddt = w->submenu(QStringLiteral("DDT1"));
    EXPECT_EQ(captions(ddt), (QStringList{QStringLiteral("Ddt   (bc1)"), QStringLiteral("-"),
                                          QStringLiteral("Ddt  visione  (bc2)")}));
    // The item's data keeps the code as stored, in capitals. The caption has it in lower case and
    // cannot serve as a key.
    EXPECT_EQ(ddt->actions().at(0)->data().toString(), QStringLiteral("BC1"));
    // The separator is an action too and takes index 1, so the second type is at index 2.
    EXPECT_FALSE(ddt->actions().at(1)->isEnabled());
    // No editor in this build: the items stay disabled.
    EXPECT_FALSE(ddt->actions().at(0)->isEnabled());
    EXPECT_TRUE(item("Incl1")->isEnabled());
    EXPECT_FALSE(item("Perallestimento1")->isEnabled());

    // With an editor, the command opens it again after every saved document.
    QStringList calls;
    // The answer says whether to open again. The call is noted before the size is tested: after
    // the first and second calls 1 and 2 are below 3 and give true, the third gives false, hence
    // three FAC entries from one trigger.
    MainWindow::setDocumentEditor(QStringLiteral("FAT"), [&calls](const QString& code) {
        calls << code;
        return calls.size() < 3;
    });
    // The editor was registered after start(), when the items had already been made without one.
    // The menus must be built again before the item can be enabled.
    w->BuildDocumentMenus();
    QMenu* inv = w->submenu(QStringLiteral("FatturaDiretta1"));
    // The submenu was already built once at start-up, so a size of 1 also shows that a rebuild
    // replaces the items and does not add to them.
    ASSERT_EQ(inv->actions().size(), 1);
    QAction* fac = inv->actions().at(0);
    EXPECT_EQ(fac->text(), QStringLiteral("Fattura (accomp.)  (fac)"));
    ASSERT_TRUE(fac->isEnabled());
    fac->trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("FAC"), QStringLiteral("FAC"), QStringLiteral("FAC")}));

    // A type deleted since start-up: fatal message, then the usual close request.
    tdb->exec(QStringLiteral("delete from FTIPDOC where codice = 'FAC'"));
    Messages::clear();
    // The answer is set before the trigger, as the question comes up inside it. No keeps the
    // window open for the last check.
    Messages::setNextAnswer(Messages::Answer::No);
    fac->trigger();
    QCoreApplication::processEvents();
    // The item is still in the menu because nothing was rebuilt after the delete; the type is
    // looked up again when the item runs. The order matters: the fatal message is first and the
    // close question last.
    EXPECT_EQ(Messages::shownTexts().value(0), QStringLiteral("FATAL: TipoDoc:FAC non ritrovato !"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Fine lavoro. Conferma ?"));
    EXPECT_TRUE(w->isVisible());
}

// Prepares three separate troubles, a missing column, a document type code TDXX and a discount
// policy of 123, and expects each to be reported while the window still becomes usable.
TEST_F(MainWindowTest, StartWarningsDoNotStopStartUp) {
    tdb->exec(QStringLiteral("alter table FPAGA drop SCARICO_IVA"));
    tdb->exec(QStringLiteral("insert into FTTBKI (tk_codtab, tk_codalf) values (7, 'TPDOCUMENTO')"));
    tdb->exec(QStringLiteral("insert into FDTBKI (dk_codtab, dk_codalf, dk_integer3, dk_date1, dk_date2) "
                             "values (7, 'TDXX', 1, '2000-01-01', '2070-12-31')"));
    Settings().PoliticaScontiOrdine = QStringLiteral("123");
    start();
    const QStringList shown = Messages::shownTexts();
    // filter() matches part of a text and size() 1 means the warning comes once, not once per
    // check; contains() in the next line wants the whole text.
    EXPECT_EQ(shown.filter(QStringLiteral("Versione NON aggiornata")).size(), 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("Politica gestione sconti errata. errore 2")));
    EXPECT_FALSE(text("deadlineErrorLabel").isEmpty());
    EXPECT_TRUE(text("immediateDaysLabel").isEmpty());
    EXPECT_TRUE(w->isEnabled());
}

// Needs the table header row, its detail row for TD01 and one open document. The two dates of the
// detail row lie on either side of both the document's date and the fixed day.
TEST_F(MainWindowTest, DeadlinePanelShowsNearDeadlinesInRed) {
    tdb->exec(QStringLiteral("insert into FTTBKI (tk_codtab, tk_codalf) values (7, 'TPDOCUMENTO')"));
    tdb->exec(QStringLiteral("insert into FDTBKI (dk_codtab, dk_codalf, dk_integer3, dk_date1, dk_date2) "
                             "values (7, 'TD01', 1, '2000-01-01', '2070-12-31')"));
    tdb->exec(
        QStringLiteral("insert into FTESS (tipo, c_clifor, documentata, d_documento, n_documento, rif_regf) "
                       "values ('FTI', 'C1', 'N', '2024-03-11', '12', 1)"));
    // Fixed before start(), which fills the panel; with the real date the day count would change
    // from run to run.
    Clock::setFixed(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    start();
    EXPECT_EQ(text("immediateTypeLabel"), QStringLiteral("FTI"));
    EXPECT_EQ(text("immediateDateLabel"), QStringLiteral("11.03.2024"));
    // Not the plain number of days gone by: from 11 to 20 March there are nine, yet the label must
    // read -2.
    EXPECT_EQ(text("immediateDaysLabel"), QStringLiteral("-2"));
    EXPECT_EQ(
        w->findChild<QLabel*>(QStringLiteral("immediateDaysLabel"))->property("fillColor").value<QColor>(),
        QColor(Qt::red));
    // The label beside it keeps its own colour, so the red belongs to the near deadline and is not
    // given to the whole panel.
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("notesDaysLabel"))->property("fillColor").value<QColor>(),
              QColor(0x00, 0x4F, 0x98));
}

TEST_F(MainWindowTest, TheNewsButtonOpensTheShortcutOfTheWorkingFolder) {
    start();
    UrlCatcher catcher;
    // From here on, file links opened through QDesktopServices go to the catcher and not to the
    // desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    auto* news = w->findChild<QToolButton*>(QStringLiteral("whatsNewButton"));
    // Its caption in the operator's language, like every other text on screen.
    EXPECT_EQ(news->text(), QStringLiteral("Novità"));
    QTest::mouseClick(news, Qt::LeftButton);
    // Taken off right after the click, before the ASSERT that may leave the test early, so the
    // handler does not stay behind for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    // The expected path is built from the current directory, not from the program's folder.
    EXPECT_EQ(catcher.urls.at(0).toLocalFile(),
              QDir::current().absoluteFilePath(QStringLiteral("whatsNew.url")));
}

TEST_F(MainWindowTest, ClosingAsksUnlessForced) {
    start();
    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::No);
    // Refusing has to leave both the window and the database connection as they were.
    item("Uscita1")->trigger();
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Fine lavoro. Conferma ?"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dm->isDB1Connected());

    Messages::setNextAnswer(Messages::Answer::Yes);
    w->requestClose();
    EXPECT_FALSE(w->isVisible());
    // Closing the window also closes the database, here after a Yes and below after a forced
    // close.
    EXPECT_FALSE(dm->isDB1Connected());
}

TEST_F(MainWindowTest, ForcedCloseDoesNotAsk) {
    start();
    // Messages from start-up are dropped first, so an empty list proves that the close itself
    // asked nothing.
    Messages::clear();
    w->forceClose();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(Messages::shownTexts().isEmpty());
    EXPECT_FALSE(dm->isDB1Connected());
}

TEST_F(MainWindowTest, EmptyFirmIdentityForcesTheFirmFormAndCancelEndsWithoutAsking) {
    // The name is two blanks, which counts as empty just as '' does. The VAT number is empty too;
    // a row with either of them filled in does not force the form.
    tdb->exec(QStringLiteral(
        "insert into FDITT (codditta, ragionesociale, piva, valuta) values (1, '  ', '', 'EU')"));
    int opened = 0;
    MainWindow::setFirmDataFormHook([&opened]() -> std::optional<bool> {
        ++opened;
        // False stands for a form that was cancelled. The window then has to close by itself,
        // without the usual question.
        return false;
    });
    start();
    // The window's activation opens the form; without a window manager, activate it by hand.
    if (!QTest::qWaitFor([&] { return opened > 0; }, 1000)) w->checkFirmIdentity();
    // Exactly one opening, whether activation or the call by hand brought it about.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000));
    EXPECT_FALSE(Messages::shownTexts().contains(QStringLiteral("Fine lavoro. Conferma ?")));
}

// As the program starts: the window is shown while the database opens on another thread. It
// reads nothing, forces no form and cannot be closed until the settings are in; then the first
// show's reads are made and the firm check runs.
TEST_F(MainWindowTest, ShownWhileTheDatabaseOpensItWaitsForTheSettings) {
    tdb->exec(QStringLiteral(
        "insert into FDITT (codditta, ragionesociale, piva, valuta) values (1, '  ', '', 'EU')"));
    int opened = 0;
    MainWindow::setFirmDataFormHook([&opened]() -> std::optional<bool> {
        ++opened;
        return true;
    });
    // The second argument makes a window that waits for its settings. No other thread runs in this
    // test: holding back SettingsLoaded() has the same effect on the window.
    w = std::make_unique<MainWindow>(nullptr, true);
    w->showMaximized();
    QCoreApplication::processEvents();
    // Two attempts that must come to nothing: the firm check may not open the form, and close()
    // must be refused, leaving the window on screen.
    w->checkFirmIdentity();
    w->close();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(w->firm().found);
    EXPECT_TRUE(Messages::shownTexts().isEmpty())
        << Messages::shownTexts().join(QLatin1Char('|')).toStdString();

    // Here the firm is read and the title gets its currency. FinishStartUp() comes after it and
    // enables the window.
    w->SettingsLoaded();
    EXPECT_TRUE(w->firm().found);
    EXPECT_EQ(w->firm().valuta, QStringLiteral("EU"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("EU")));
    w->FinishStartUp();
    // The window's activation forces the form; without a window manager, activate it by hand.
    if (!QTest::qWaitFor([&] { return opened > 0; }, 1000)) w->checkFirmIdentity();
    // The early check did not use up the real one: the form opens once, after the settings are in.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w->isEnabled());
}

// Two starts, one with no firm row and one with an empty name but a VAT number. The hook answers
// false, which would close the window, so the window being visible at the end confirms that it was
// not called.
TEST_F(MainWindowTest, FirmWithANameOrNoRowForcesNothing) {
    int opened = 0;
    MainWindow::setFirmDataFormHook([&opened]() -> std::optional<bool> {
        ++opened;
        return false;
    });
    start(); // no firm row at all
    w->checkFirmIdentity();
    tdb->exec(QStringLiteral(
        "insert into FDITT (codditta, ragionesociale, piva, valuta) values (1, '', '01234567890', 'EU')"));
    // The firm is read when a window starts, so the new row needs a fresh window.
    w->forceClose();
    w.reset();
    start();
    w->checkFirmIdentity();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w->isVisible());
}

// A start on a new program folder: the database is created from the schema and the window
// becomes usable.
TEST(MainWindowNewDatabase, FirstStartOnAnEmptyDatabase) {
    // No fixture here, so the message log and the shared firm record are cleared by hand.
    Messages::clear();
    DittaRec() = TFDITTRecord();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"PDFDocs", "Allegati", "Emails"})
        QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    {
        // Declared before the window, so it is destroyed after it. The inner block also ends both
        // before the last Messages::clear().
        DataModule dm;
        dm.setSchemaDir(quarvo::test::sourceSchemaDir());
        ASSERT_TRUE(dm.DataModuleCreate(dir.path() + QStringLiteral("/quarvo"), {}));
        MainWindow w;
        w.show();
        QCoreApplication::processEvents();
        // The test does not open the database itself; the start of the window does, which is when
        // the file checked below gets made.
        w.FinishStartUp();
        QCoreApplication::processEvents();
        EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/IBDB/ODRESTA.GDB")));
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.menuItem(QStringLiteral("Uscita1"))->isEnabled());
        EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("transactionLabel"))->text(),
                  QStringLiteral("Transazione Chiusa"));
        EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("deadlineErrorLabel"))->text().isEmpty());
        const QStringList shown = Messages::shownTexts();
        EXPECT_TRUE(shown.filter(QStringLiteral("TipDoc:")).isEmpty());
        EXPECT_TRUE(shown.filter(QStringLiteral("Versione NON aggiornata")).isEmpty());
        w.forceClose();
        EXPECT_FALSE(dm.isDB1Connected());
    }
    Messages::clear();
}

// A second copy of the program brings the running one to the front and ends silently.
TEST(MainWindowSingleInstance, SecondCopyRaisesTheFirstAndExits) {
    // The program is expected one folder above the test binary; without it the test is skipped,
    // not failed.
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../quarvo"));
    if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "program not built";
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("LOGNAME");
    // Must come out equal to the key the started program works out for itself, hence the program's
    // own folder and the user taken from USER or, if that is empty, LOGNAME.
    const QString key = SingleInstanceKey(QFileInfo(program).absolutePath(), user);

    MainWindowInstanceGuard guard(key);
    // Asked before listening: a copy already at work would take the second one's call, and the
    // counter here would stay at 0.
    ASSERT_FALSE(guard.notifyRunningCopy(200)) << "another copy of the program is running";
    ASSERT_TRUE(guard.listen());
    // A plain widget plays the main window. The guard just signals; bringing the window back is up
    // to whoever is connected.
    QWidget first;
    first.setObjectName(QStringLiteral("FirstCopy"));
    first.showMinimized();
    int raised = 0;
    QObject::connect(&guard, &MainWindowInstanceGuard::activationRequested, &first, [&] {
        ++raised;
        first.setWindowState(first.windowState() & ~Qt::WindowMinimized);
        first.raise();
    });

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUARVO_EXIT_AFTER_START"), QStringLiteral("1"));
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted(test::kPatienceMs));
    // Polled with qWaitFor() because the guard answers from this thread's event loop. A blocking
    // waitForFinished() would keep the child waiting for an answer that could not be given.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, test::kPatienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised > 0; }, 5000));
    // Checked along with the exit code, which means nothing after a crash.
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(first.isMinimized());
}

// Two guards on one key in this process: a stale socket left by a copy that did not end cleanly
// is taken over, the later guard reaches the running one, and the socket goes with its guard.
TEST(MainWindowSingleInstance, ALaterGuardReachesTheRunningOneAndAStaleSocketIsTakenOver) {
    // The process id keeps test runs going on at the same time away from each other's socket.
    const QString key = QStringLiteral("quarvo-guard-test-%1").arg(QCoreApplication::applicationPid());
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QLatin1Char('/') + key);
    {
        // The socket of a copy that ended without removing it: nobody listens on it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zeroed at the start, which supplies the ending null that the memcpy below does not copy.
        // The path has to be shorter than sun_path.
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, path.constData(), static_cast<size_t>(path.size()));
        ::unlink(path.constData());
        // bind() creates the socket file, and closing the descriptor does not remove it. Without a
        // listen() in between, this leaves just what a dead copy would.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(path)));
    }
    auto first = std::make_unique<MainWindowInstanceGuard>(key);
    // The file alone must not pass for a running copy; listen() then has to succeed in spite of
    // it.
    EXPECT_FALSE(first->notifyRunningCopy(200));
    ASSERT_TRUE(first->listen());
    struct stat st {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "reachable by this user only";
    int raised = 0;
    QObject::connect(first.get(), &MainWindowInstanceGuard::activationRequested, [&] { ++raised; });

    MainWindowInstanceGuard second(key);
    // A failed listen() has already called the running copy, which accounts for the first count;
    // the explicit notifyRunningCopy() below makes the second.
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(second.otherCopyNotified());
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 5000));
    EXPECT_TRUE(second.notifyRunningCopy(200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 2; }, 5000));

    // Destroying the guard must remove its socket file, after which the other guard finds nobody
    // to notify.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(path)));
    EXPECT_FALSE(second.notifyRunningCopy(200));
}

#include "MainWindowTest.moc"

} // namespace QUARVO_TEST_FILE
} // namespace
