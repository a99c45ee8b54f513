// The web import and the web users' mail recipients as an operator reaches them: the switch and
// the service's address in "Impostazioni", "Web" > "&Import Dati" against a web data service
// served by a local HTTP server, then "Invio e-mail"; and what the import form refuses.

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/SettingsForm.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "output/forms/MailComposeForm.h"
#include "webimport/forms/WebImportForm.h"
#include "webimport/forms/WebMailRecipientsForm.h"

#include "app/util/SecretStore.h"
#include "webimport/WebPassword.h"

#include "support/FormDriver.h"
#include "support/ProgramRoad.h"
#include "support/SecretService.h"
#include "support/TestHttpServer.h"
#include "support/TestTls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using webimport::WebImportForm;
using webimport::WebMailRecipientsForm;

// Each row is built for the 70 fields the import expects of um_utenti, though only the first 14
// are given here. The ids run from 1 to n and the address, login, surname and street carry the id,
// so a test can tell which user it is looking at. No role is among the values.
QStringList webUsers(int n) {
    QStringList out;
    for (int id = 1; id <= n; ++id)
        out << WebRow(id, 70,
                      {L("utente%1@esempio.it").arg(id),
                       L("pw"),
                       L("login%1").arg(id),
                       L("S"),
                       L("Mario"),
                       L("Rossi %1").arg(id),
                       L("M"),
                       {},
                       {},
                       {},
                       L("Via Roma %1").arg(id),
                       L("24100"),
                       L("Bergamo"),
                       L("BG")});
    return out;
}

// The same for um_articoli, with 44 fields and 7 given. The article code differs from row to row
// (ART1, ART2 and so on), so twelve rows must become twelve articles.
QStringList webArticles(int n) {
    QStringList out;
    for (int id = 1; id <= n; ++id)
        out << WebRow(
            id, 44,
            {L("1"), L("1"), L("ART%1").arg(id), L("F%1").arg(id), L("1"), L("1"), L("Articolo %1").arg(id)});
    return out;
}

// The text of a result box. A box that isn't found gives "?", not an empty string, so the checks
// for a box still empty can't pass on a misspelt name.
QString box(QWidget* form, const char* name) {
    auto* e = part<QLineEdit>(form, name);
    return e ? e->text() : L("?");
}

class WebImportRoad : public ProgramRoadTest {
protected:
    // The hook goes in after the base set-up. From then on a file the program would open with the
    // desktop is only noted in `opened`.
    void SetUp() override {
        ProgramRoadTest::SetUp();
        SetOpenWithShellHook([this](const QString& file) { opened << file; });
    }
    void TearDown() override {
        // The hook holds `this`, so it must go before the fixture does; a later test would
        // otherwise write into a destroyed object.
        SetOpenWithShellHook({});
        ProgramRoadTest::TearDown();
    }
    // Counts by reading one row per record. The table name goes into the SQL as it stands, so pass
    // it a plain literal.
    int count(const char* table) { return int(dm->ReadRows(L("select 1 from ") + L(table)).size()); }
    QStringList opened;
    TestWebService service;
};

TEST_F(WebImportRoad, TheOperatorImportsTheWebUsersTwiceReadsTheLogAndWritesToThreeOfThem) {
    openMainWindow(true);
    // The web menu starts hidden. Checked here so that its being visible after the settings are
    // confirmed proves that the switch did it, with the main window still open.
    EXPECT_FALSE(w->submenu(L("B1"))->menuAction()->isVisible());
    {
        SettingsForm form;
        part<QCheckBox>(&form, "SwWeb")->setChecked(true);
        part<QLineEdit>(&form, "WebHost")->setText(L("127.0.0.1"));
        // The local service chooses its port when it starts, so the number has to be taken from it
        // and typed in; the form is filled as an operator would fill it.
        part<QLineEdit>(&form, "WebPort")->setText(QString::number(service.port()));
        form.show();
        QTest::mouseClick(part<QPushButton>(&form, "confirmButton"), Qt::LeftButton);
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    }
    ASSERT_TRUE(w->submenu(L("B1"))->menuAction()->isVisible());
    service.setRows(L("um_utenti"), webUsers(41));
    service.setRows(L("um_articoli"), webArticles(12));

    // Two runs in one opening: counts, run, counts, run.
    whenModal<WebImportForm>([](WebImportForm* f) {
        EXPECT_EQ(box(f, "edUmUtentiCnt"), QString());
        EXPECT_TRUE(part<QPushButton>(f, "btnUpdateCnt")->isEnabled());
        EXPECT_FALSE(part<QPushButton>(f, "btnUpdateUtenti")->isEnabled());
        // The value is both the expected count of updated users and the mark of the pass. With "0"
        // the tables are empty: 41 users and 12 articles inserted, none updated. With "41" the
        // same ids come again: 0 inserted, 41 updated.
        for (const char* updated : {"0", "41"}) {
            click(f, "btnUpdateCnt");
            EXPECT_EQ(box(f, "edUmUtentiCnt"), L("41"));
            EXPECT_EQ(box(f, "edUmArticoliCnt"), L("12"));
            EXPECT_EQ(box(f, "edUmPMatuCnt"), L("0"));
            // The two buttons take turns: a good count closes itself and opens the run, and a good
            // run does the reverse. Each run therefore needs fresh counts before it.
            EXPECT_FALSE(part<QPushButton>(f, "btnUpdateCnt")->isEnabled());
            click(f, "btnUpdateUtenti");
            EXPECT_EQ(Messages::lastText(), L("Elaborazione terminata correttamente !"));
            EXPECT_EQ(box(f, "edUmUtentiINSCnt"), L(updated) == L("0") ? L("41") : L("0"));
            EXPECT_EQ(box(f, "edUmUtentiUPDCnt"), L(updated));
            EXPECT_EQ(box(f, "edUmArticoliINSCnt"), L(updated) == L("0") ? L("12") : L("0"));
            EXPECT_TRUE(part<QPushButton>(f, "btnUpdateCnt")->isEnabled());
            EXPECT_FALSE(part<QPushButton>(f, "btnUpdateUtenti")->isEnabled());
        }
        // I:0 and U:41 are the figures of the second pass, so this line can't have come from the
        // first.
        EXPECT_TRUE(
            part<QPlainTextEdit>(f, "Memo1")
                ->toPlainText()
                .contains(L(">> Elaborazione di um_utenti: (41)/(I:0)/(U:41) terminata correttamente !")));
        click(f, "closeButton");
    });
    // The form is modal and lives inside this call, so what is to be done in it had to be prepared
    // above. The checks below run once it is closed.
    w->menuItem(L("ImportDati1"))->trigger();
    // Still 41 after two runs, not 82: the second run found its users by id and updated them.
    EXPECT_EQ(count("UM_UTENTI"), 41);
    EXPECT_EQ(count("UM_ARTICOLI"), 12);
    EXPECT_EQ(count("FART2ID"), 12); // the articles of the first run, before the second came

    // The log of each run, opened for the operator, named by the moment of the run.
    ASSERT_EQ(opened.size(), 2);
    // The moment is written day, month, year, then the time: 10 March 2026 at 09:00:00. The same
    // stamp has to stand in the first line of the log.
    EXPECT_EQ(opened.last(), dir.filePath(L("LOGS/dwnldlog10_03_2026_09_00_00.txt")));
    QFile log(opened.last());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.startsWith(L("QU.A.R.VO. - DOWNLOAD REPORT DEL:10_03_2026_09_00_00\n")));
    // The closing line must already be on disk when the operator is shown the file, so the log has
    // to be finished before it is opened.
    EXPECT_TRUE(text.endsWith(QString(72, QLatin1Char('=')) + L(" FINE REPORT\n")));

    // "Invio e-mail": the users listed, three moved to the recipients, a message to them.
    whenModal<WebMailRecipientsForm>([](WebMailRecipientsForm* f) {
        EXPECT_EQ(f->windowTitle(), L("Invio e-mail"));
        EXPECT_EQ(f->grid()->visibleRowCount(), 41);
        // The name is shown surname first and in capitals: "Mario" and "Rossi 1" give "ROSSI 1
        // MARIO". The role is "***" because webUsers gives none.
        EXPECT_EQ(f->grid()->currentValue(L("DCLIFFOR")).toString(), L("ROSSI 1 MARIO"));
        EXPECT_EQ(f->grid()->currentValue(L("DRUOLO")).toString(), L("***"));
        for (int id : {2, 5, 9}) {
            ASSERT_TRUE(f->locate({id}));
            click(f, "BBInsInDest");
        }
        // Prepared inside the outer form's steps, since the message window opens on top of the
        // recipients while composeButton is being clicked. It is left with reject, so no message
        // is sent.
        whenModal<MailComposeForm>([](MailComposeForm* m) {
            EXPECT_EQ(part<QLineEdit>(m, "toEdit")->text(),
                      L("utente2@esempio.it, utente5@esempio.it, utente9@esempio.it"));
            typeIn(m, "subjectEdit", L("Nuovo catalogo"));
            m->reject();
        });
        click(f, "composeButton");
        f->reject();
    });
    w->menuItem(L("Invioemail1"))->trigger();
}

// The import form alone, on the service's address as the settings give it.
class WebImportRefusals : public WebImportRoad {
protected:
    // Writes the settings directly, without the settings form. The timeout of 2 seconds keeps the
    // waiting cases short and is the figure that the timeout message must quote. Tables given no
    // rows count as 0.
    void SetUp() override {
        WebImportRoad::SetUp();
        Settings().WebHost = L("127.0.0.1");
        Settings().WebPort = service.port();
        Settings().WebTimeout = 2;
        service.setRows(L("um_utenti"), webUsers(3));
    }
};

TEST_F(WebImportRefusals, EachRefusalIsNamedAndWritesNothing) {
    // `serve` prepares the refusal and runs just before the click that meets it. `countsFail` says
    // which click that is: the count, or the run after a good count. In `message`, %1 stands for
    // the service's port.
    const struct {
        const char* what;
        std::function<void(TestWebService&)> serve;
        bool countsFail;
        const char* message;
    } cases[] = {
        {"unreachable host", [](TestWebService&) { Settings().WebPort = 1; }, true,
         "um_utenti () - il server 127.0.0.1:1 ha rifiutato la connessione"},
        {"timeout",
         [](TestWebService& s) {
             // The last value false means that the request is taken but never answered, so only
             // the timeout ends the wait.
             s.replyOnce(L("um_utenti"), L("count"), {200, {}, {}, false});
         },
         true, "um_utenti () - il server 127.0.0.1:%1 non ha risposto entro 2 secondi"},
        {"malformed count",
         [](TestWebService& s) {
             // Two equal signs can't be read as one count. The answer is repeated in the message
             // for the operator to report.
             s.replyOnce(L("um_cat1"), L("count"), {200, "OK=1=2", {}, true});
         },
         true, "um_cat1 (OK=1=2)"},
        {"field count",
         [](TestWebService& s) {
             // Split at the bars this row has 3 fields, the number the message gives, against the
             // 70 expected.
             s.replyOnce(L("um_utenti"), L("select"), {200, "1|a@b.it|x", {}, true});
         },
         false, "Errore cnt mismatch:3 ! (UM_UTENTI, riga ID 1: attesi 70 campi)"},
        {"31 February",
         [](TestWebService& s) {
             // The birth date is the field at index 25, hence a list of 26. The value has the
             // right eight digits, so only a check against the calendar refuses it.
             QStringList f(26);
             f[25] = L("20010231");
             s.replyOnce(L("um_utenti"), L("select"), {200, WebRow(1, 70, f).toUtf8(), {}, true});
         },
         false,
         "Campo US_NASCITA_DATA della riga ID 1 di UM_UTENTI: \"20010231\" non è una data valida (aaaammgg)"},
        {"page lost",
         [](TestWebService& s) {
             s.replyOnce(L("um_utenti"), L("select"), {503, "occupato", {}, true});
         },
         false,
         "Errore 02 comunicazione con il server:il server 127.0.0.1:%1 ha risposto con l'errore HTTP 503"},
    };
    for (const auto& c : cases) {
        Messages::clear();
        // The first case sets the port to 1, so it is put back before each case.
        Settings().WebPort = service.port();
        WebImportForm form;
        form.show();
        // A run can't be clicked before a count has succeeded, so the cases that fail in the run
        // ask a good count first, before their bad answer is prepared.
        if (!c.countsFail) click(&form, "btnUpdateCnt");
        // The form is already open here. In the first case the new port must still take effect, so
        // the form has to read the address when the button is clicked, not when it is built.
        c.serve(service);
        click(&form, c.countsFail ? "btnUpdateCnt" : "btnUpdateUtenti");
        // The messages without %1 pass through `arg` unchanged, so one line serves all the cases.
        EXPECT_EQ(Messages::lastText(), L(c.message).arg(service.port())) << c.what;
        // The cases share one database, so a single row left behind by one of them would also fail
        // those that follow.
        EXPECT_EQ(count("UM_UTENTI"), 0) << c.what;
        // A refused count leaves only the counts to ask; a refused run can start again.
        EXPECT_EQ(part<QPushButton>(&form, "btnUpdateCnt")->isEnabled(), c.countsFail) << c.what;
        EXPECT_EQ(part<QPushButton>(&form, "btnUpdateUtenti")->isEnabled(), !c.countsFail) << c.what;
        EXPECT_TRUE(opened.isEmpty()) << c.what;
        // The categories are asked in order. The answer for um_cat0 came before the bad one and
        // stays in its box; the box of um_cat1 stays empty.
        if (QLatin1String(c.what) == QLatin1String("malformed count")) {
            EXPECT_EQ(box(&form, "edUmCat0Cnt"), L("0"));
            EXPECT_EQ(box(&form, "edUmCat1Cnt"), QString());
        }
    }
}

TEST_F(WebImportRefusals, NoButtonStartsAnythingWhileARunWaitsForTheService) {
    WebImportForm form;
    form.show();
    click(&form, "btnUpdateCnt");
    std::vector<bool> enabledDuringRequests;
    // Replaces the service's own answers only after the counts, so that the run button is already
    // enabled. From here each request of the run looks at the buttons while the form is still
    // waiting.
    service.http.setHandler([&](const HttpRequest&) {
        for (const char* b : {"btnUpdateCnt", "btnUpdateUtenti", "closeButton"})
            enabledDuringRequests.push_back(part<QPushButton>(&form, b)->isEnabled());
        // The operator tries a second run while this request waits.
        QTest::mouseClick(part<QPushButton>(&form, "btnUpdateUtenti"), Qt::LeftButton);
        HttpResponse out;
        // Zero rows for each table: the run asks its counts and has no page to download, which
        // keeps the number of requests exact.
        out.body = "OK=0";
        return out;
    });
    click(&form, "btnUpdateUtenti");
    EXPECT_EQ(Messages::lastText(), L("Elaborazione terminata correttamente !"));
    // With no request at all the list would be empty and the next check would pass without having
    // looked at anything.
    ASSERT_FALSE(enabledDuringRequests.empty());
    EXPECT_EQ(std::count(enabledDuringRequests.begin(), enabledDuringRequests.end(), true), 0);
    // Ten counts: one run, not two.
    EXPECT_EQ(service.http.requests().size(), 10u + 10u);
}

TEST_F(WebImportRefusals, InterrompiEndsTheDownloadUnderWayAndTheRunCanStartAgain) {
    WebImportForm form;
    form.show();
    click(&form, "btnUpdateCnt");
    ASSERT_TRUE(part<QPushButton>(&form, "btnUpdateUtenti")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(&form, "btnInterrompi")->isEnabled());
    // The first page never comes: the operator gives up waiting.
    service.http.setHandler([&](const HttpRequest& r) {
        // The click is made from inside the request, so it is certain to fall while the download
        // is waiting.
        if (r.field(L("act")) == L("SELECT"))
            QTest::mouseClick(part<QPushButton>(&form, "btnInterrompi"), Qt::LeftButton);
        // The counts must be answered with more than zero, or the run would never ask for a page
        // and there would be nothing to interrupt.
        HttpResponse out{200, "OK=3", {}, true};
        if (r.field(L("act")) == L("SELECT")) out.answer = false;
        return out;
    });
    click(&form, "btnUpdateUtenti");
    // The unanswered page would also end by the timeout of 2 seconds, with other words. This text
    // proves that the button ended it.
    EXPECT_EQ(Messages::lastText(),
              L("Errore 02 comunicazione con il server:scaricamento interrotto dall'operatore"));
    EXPECT_EQ(count("UM_UTENTI"), 0);
    // Unlike a finished run, an interrupted one leaves the run button enabled: the counts needn't
    // be asked again.
    EXPECT_TRUE(part<QPushButton>(&form, "btnUpdateUtenti")->isEnabled());
    EXPECT_FALSE(part<QPushButton>(&form, "btnInterrompi")->isEnabled());
    EXPECT_TRUE(opened.isEmpty());
}

// The end of the desktop session while a count waits for the service: every loop of the program
// ends (as MainWindow::endSession ends them), the wait with them, and the form says what
// happened; nothing more is asked.
TEST_F(WebImportRefusals, TheEndOfTheSessionDuringARequestIsToldInWords) {
    WebImportForm form;
    form.show();
    // Ends the loops while the first count is waiting, and never answers it, so the wait can end
    // only through the exit or the timeout.
    service.http.setHandler([](const HttpRequest&) {
        QCoreApplication::exit(0);
        return HttpResponse{200, {}, {}, false};
    });
    // Put off until the loop below is running: an exit called before `exec` would have nothing to
    // end.
    QTimer::singleShot(0, &form, [&form] { click(&form, "btnUpdateCnt"); });
    // The program's own loop, as the session finds it (a minute's watchdog ends it with 1).
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(60000);
    // Closing a last window would otherwise end the loop with 0 as well, and the check on the next
    // line couldn't tell the two apart. The setting belongs to the whole program, so it is put
    // back afterwards.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QGuiApplication::setQuitOnLastWindowClosed(true);
    EXPECT_EQ(
        Messages::lastText(),
        L("um_utenti () - la richiesta al server 127.0.0.1:%1 è stata interrotta perché il programma si "
          "sta chiudendo (fine della sessione di lavoro o spegnimento del computer)")
            .arg(service.port()));
    // A count normally makes ten requests. One means that the form stopped at the first and didn't
    // go on to the other tables.
    EXPECT_EQ(service.http.requests().size(), 1u);
    EXPECT_EQ(box(&form, "edUmUtentiCnt"), QString());
}

// The service's login: refused over plain http before anything is asked; a password the server
// refuses is forgotten, asked again at the next attempt; "Cambia password" replaces or forgets it.
TEST_F(WebImportRefusals, ARefusedPasswordIsForgottenAndTheOperatorChangesIt) {
    QString why;
    if (!UsePrivateSecretService(&why)) GTEST_SKIP() << why.toStdString();
    // Reads the store itself, not the form. The password is kept under server and user without the
    // port, so this finds it although the https shop below listens on another port.
    const auto kept = [] {
        return LookupSecret(L("it.vortan.quarvo.WebPassword"),
                            {{L("server"), L("127.0.0.1")}, {L("user"), L("mario")}})
            .secret.value_or(L("<nessuna>"));
    };
    Settings().WebUser = L("mario");
    {
        WebImportForm form;
        form.show();
        click(&form, "btnUpdateCnt");
        EXPECT_EQ(Messages::lastText(),
                  L("la password dell'utente mario si manda solo in https: scrivere l'indirizzo come "
                    "https://127.0.0.1 in \"Server dei dati web\" (\"Sistema\" > \"Impostazioni\")"));
        EXPECT_TRUE(service.http.requests().empty());
    }

    // Must last as long as the test. Without it the https count would stop at the certificate, as
    // in the test of the shop with its own certificate, and never reach the login.
    TrustTestCertificate trusted;
    TestWebService shop(true);
    shop.setRows(L("um_utenti"), webUsers(3));
    shop.requireLogin(L("mario"), L("giusta"));
    Settings().WebHost = L("https://127.0.0.1:%1").arg(shop.port());
    // The wrong password is stored beforehand, so the first count uses it without asking. It comes
    // after the address and user are set, because it is stored for the service the settings then
    // name. An empty result means stored.
    ASSERT_EQ(webimport::StoreWebPassword(webimport::WebServiceFromSettings(), L("sbagliata")), QString());
    WebImportForm form;
    form.show();
    click(&form, "btnUpdateCnt");
    EXPECT_TRUE(Messages::lastText().contains(L("rifiutato utente e password")))
        << Messages::lastText().toStdString();
    EXPECT_TRUE(
        Messages::lastText().endsWith(L("La password memorizzata è stata dimenticata: sarà chiesta di "
                                        "nuovo.")));
    EXPECT_EQ(kept(), L("<nessuna>"));
    // The answer has to be ready before the click, since the form asks for the password while it
    // handles it. Once accepted, it is kept for the next time.
    Messages::setNextInput(L("giusta"));
    click(&form, "btnUpdateCnt");
    EXPECT_EQ(box(&form, "edUmUtentiCnt"), L("3"));
    EXPECT_EQ(kept(), L("giusta"));

    // The shop still wants "giusta". That "nuova" is stored all the same shows that the button
    // replaces the password without trying it on the server.
    Messages::setNextInput(L("nuova"));
    click(&form, "btnPassword");
    EXPECT_EQ(Messages::lastText(), L("Password memorizzata."));
    EXPECT_EQ(kept(), L("nuova"));
    // An empty answer means forget: the entry goes, and no empty password is stored in its place.
    Messages::setNextInput(QString());
    click(&form, "btnPassword");
    EXPECT_EQ(Messages::lastText(), L("Password dimenticata: sarà chiesta al prossimo collegamento."));
    EXPECT_EQ(kept(), L("<nessuna>"));
}

// An https shop with a certificate of its own: refused until the supervisor names its
// fingerprint in "Impostazioni", which refuses one of the wrong length; then imported.
TEST_F(WebImportRoad, AnHttpsShopWithItsOwnCertificateIsImportedOnceTheFirmNamesIt) {
    TestWebService shop(true);
    shop.setRows(L("um_utenti"), webUsers(3));
    // Fills in and confirms a new settings form each time, and tells whether it was accepted. On a
    // refusal the reason is left in the last message.
    const auto settle = [](const QString& host, const QString& certificate) {
        SettingsForm form;
        part<QLineEdit>(&form, "WebHost")->setText(host);
        part<QLineEdit>(&form, "WebCertificato")->setText(certificate);
        form.show();
        QTest::mouseClick(part<QPushButton>(&form, "confirmButton"), Qt::LeftButton);
        return form.result() == QDialog::Accepted;
    };
    const QString host = L("https://127.0.0.1:%1").arg(shop.port());
    ASSERT_TRUE(settle(host, QString()));
    {
        WebImportForm form;
        form.show();
        click(&form, "btnUpdateCnt");
        // The message shows the fingerprint so that it can be compared and copied. A9:E9:2A are
        // its first three bytes, the same that open the full value below.
        EXPECT_TRUE(Messages::lastText().startsWith(
            L("um_utenti () - collegamento https con 127.0.0.1:%1 non riuscito: il certificato del server "
              "non "
              "è valido (nessuna autorità riconosciuta lo garantisce; impronta SHA-256: A9:E9:2A:")
                .arg(shop.port())))
            << Messages::lastText().toStdString();
        EXPECT_EQ(box(&form, "edUmUtentiCnt"), QString());
    }
    // Three bytes make 6 hexadecimal digits where 64 are needed. The beginning of the right
    // fingerprint isn't enough.
    EXPECT_FALSE(settle(host, L("A9:E9:2A")));
    EXPECT_TRUE(Messages::lastText().startsWith(L(
        "Impostazione \"Certificato del server dei dati web\": l'impronta SHA-256 ha 64 cifre esadecimali")))
        << Messages::lastText().toStdString();
    // The whole fingerprint of the test certificate, here in small letters and without colons. If
    // that certificate is replaced, this value and the A9:E9:2A above must change with it.
    const QString fingerprint = L("a9e92ab6e808f724ff2256cd2ef4fbabdaeaf0ba0837fa8936824ac8b69b6d67");
    ASSERT_TRUE(settle(host, fingerprint));
    EXPECT_EQ(
        dm->ReadRows(L("select VALORE from FIMPOST where NOME = 'WebCertificato'")).front().text(L("VALORE")),
        fingerprint);
    WebImportForm form;
    form.show();
    click(&form, "btnUpdateCnt");
    EXPECT_EQ(box(&form, "edUmUtentiCnt"), L("3")) << Messages::lastText().toStdString();
    click(&form, "btnUpdateUtenti");
    EXPECT_EQ(Messages::lastText(), L("Elaborazione terminata correttamente !"));
    EXPECT_EQ(count("UM_UTENTI"), 3);
}

TEST_F(WebImportRefusals, TheRecipientsAreTheUsersOfTheRoleChosen) {
    // Three users as the web shop holds them: a person with a role each, and one without a name.
    QStringList users;
    // Id, name and sum of roles. 96 is 32 + 64, a pair without a name of its own, so the third
    // user is expected as "***".
    for (const auto& [id, name, roles] :
         {std::tuple{1, "Mario", "32"}, std::tuple{2, "Anna", "64"}, std::tuple{3, "", "96"}}) {
        // 44 places, because the roles stand at index 43. The 70 fields of the row are reached by
        // WebRow.
        QStringList f(44);
        f[0] = L("u%1@esempio.it").arg(id);
        f[3] = L("S");
        f[4] = L(name);
        f[5] = L("Rossi");
        f[43] = L(roles);
        users << WebRow(id, 70, f);
    }
    service.setRows(L("um_utenti"), users);
    {
        WebImportForm form;
        form.show();
        click(&form, "btnUpdateCnt");
        click(&form, "btnUpdateUtenti");
        ASSERT_EQ(Messages::lastText(), L("Elaborazione terminata correttamente !"));
    }
    WebMailRecipientsForm list;
    list.show();
    ASSERT_EQ(list.grid()->visibleRowCount(), 3);
    for (const auto& [id, name, role] :
         {std::tuple{1, "ROSSI MARIO", "INCARICATO"}, std::tuple{2, "ROSSI ANNA", "AFFILIATO"},
          std::tuple{3, "", "***"}}) {
        // The third user has the surname "Rossi" but no first name, and the whole name is expected
        // empty, not "ROSSI".
        ASSERT_TRUE(list.locate({id}));
        EXPECT_EQ(list.grid()->currentValue(L("DCLIFFOR")).toString(), L(name)) << id;
        EXPECT_EQ(list.grid()->currentValue(L("DRUOLO")).toString(), L(role)) << id;
    }
    // The list of roles can be used only while the choice by role is on; going back to all the
    // users disables it again.
    auto* roles = part<QComboBox>(&list, "CBRuoli");
    EXPECT_FALSE(roles->isEnabled());
    part<QRadioButton>(&list, "RBRuoli")->click();
    EXPECT_TRUE(roles->isEnabled());
    roles->setCurrentIndex(roles->findText(L("AFFILIATO")));
    EXPECT_EQ(list.grid()->visibleRowCount(), 1);
    // Selects what the grid is showing, not all the users: with AFFILIATO chosen that is Anna
    // alone, so u2 is the only recipient.
    click(&list, "bbSeleziona");
    EXPECT_EQ(list.recipients(), QStringList{L("u2@esempio.it")});
    click(&list, "bbDeseleziona");
    EXPECT_TRUE(list.recipients().isEmpty());
    part<QRadioButton>(&list, "RBTutti")->click();
    EXPECT_FALSE(roles->isEnabled());
    // With all the users shown again the same button takes three, the one with role "***"
    // included.
    click(&list, "bbSeleziona");
    EXPECT_EQ(list.recipients().size(), 3);
}

TEST(WebUserRoles, NamedByTheirSumOfRoles) {
    // The name goes by the exact sum, not by each role in it: 160 is 32 + 128 and gives INC/COORD,
    // while 224 is 32 + 64 + 128 and gives AFF/COORD with no mention of the 32. A sum without a
    // name, such as 96, gives "***".
    for (const auto& [roles, name] :
         {std::pair{32, "INCARICATO"}, std::pair{64, "AFFILIATO"}, std::pair{128, "COORDINATORE"},
          std::pair{160, "INC/COORD"}, std::pair{224, "AFF/COORD"}, std::pair{96, "***"}})
        EXPECT_EQ(webimport::WebUserRoleName(roles), L(name));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
