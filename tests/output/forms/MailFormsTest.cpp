/*
 * Drives the mail compose form and the list of mail servers as a user would, with typed keys and
 * mouse clicks, and checks what is shown, sent and stored. Both open as modal windows that block
 * their caller, so each test first registers a callback with whenModal and only then opens the
 * form; the callback has to close it, or the call would not return. Connections come from FPOPS
 * rows or are typed into the list, and an SmtpSink receives the mail. Several checks make sure
 * that a password is not shown on the form or in a message.
 */
#include "output/forms/MailComposeForm.h"
#include "output/forms/MailServerList.h"

#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "output/mail/MailPasswords.h"
#include "support/FormDriver.h"
#include "support/SecretService.h"
#include "support/TestDatabase.h"

#include "output/mail/SmtpSink.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// Sends real key events after clearing the field, so whatever the form does while the user types
// takes effect. Tests that need to imitate a paste, such as one with a line break, call setText
// instead.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->clear();
    QTest::keyClicks(e, text);
}

void click(QWidget* form, const char* name) {
    QTest::mouseClick(part<QPushButton>(form, name), Qt::LeftButton);
}

// No widget of the form holds the password, masked or not.
void expectNoPasswordShown(QWidget* form, const QString& password) {
    // text() returns the real content even when the field masks it, so a password hidden behind
    // dots would be found too. The search covers children at any depth.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        EXPECT_FALSE(e->text().contains(password)) << e->objectName().toStdString();
    for (QLabel* l : form->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(password)) << l->objectName().toStdString();
}

class MailFormsTest : public test::DataModuleTest {
protected:
    // The secret service is private to the tests, so passwords saved through the forms do not land
    // in the user's keyring. Without one the test is skipped before the database is set up.
    void SetUp() override {
        QString why;
        if (!test::UsePrivateSecretService(&why)) GTEST_SKIP() << why.toStdString();
        test::DataModuleTest::SetUp();
    }
    void TearDown() override {
        Settings().MailSmtpPort = 25;
        test::DataModuleTest::TearDown();
    }
    void connection(const char* name, const char* email, const char* password) {
        tdb->exec(
            QStringLiteral("insert into FPOPS (FP_CONNESSIONE, FP_USERNAME, FP_PWD, FP_OUTSERVER, FP_EMAIL) "
                           "values (?, 'utente', ?, ' 127.0.0.1 ', ?)"),
            {QString::fromLatin1(name), QString::fromLatin1(password), QString::fromLatin1(email)});
    }
};

TEST_F(MailFormsTest, WithoutAConnectionNothingCanBeSent) {
    whenModal<MailComposeForm>([](MailComposeForm* f) {
        EXPECT_EQ(part<QLabel>(f, "connectionLabel")->text(),
                  QStringLiteral("NESSUNA CONNESSIONE DEFINITA !"));
        EXPECT_FALSE(part<QPushButton>(f, "sendButton")->isEnabled());
        click(f, "closeButton");
    });
    // A recipient is filled in, so the disabled send button can be put down to the missing
    // connection and not to an empty address.
    mail::MailRecord r;
    r.recipients = QStringLiteral("a@b.it");
    MailComposeForm form;
    EXPECT_FALSE(form.EditAndSend(r));
}

TEST_F(MailFormsTest, FirstConnectionSendsAfterAFailureAndTheSavedFileKeepsTheMessage) {
    // ZETA is inserted before BETA, so finding BETA in the form proves that the choice follows the
    // key and not the order of insertion.
    connection("ZETA", "zeta@ditta.it", "pw-zeta");
    connection("BETA", "beta@ditta.it", "pw-beta");
    // The sink is closed at the end of the block, which leaves a port with no listener for the
    // server-down step.
    int downPort = 0;
    {
        test::SmtpSink gone;
        downPort = gone.port();
    }
    test::SmtpSink sink;
    QTemporaryDir dir;
    mail::MailRecord r;
    r.sender = QStringLiteral("chiamante@ditta.it");
    r.recipients = QStringLiteral("cliente@cliente.it");
    r.subject = QStringLiteral("Preventivo");
    r.body = {QStringLiteral("Buongiorno,"), QStringLiteral("saluti")};
    r.saveAs = dir.filePath(QStringLiteral("preventivo"));

    whenModal<MailComposeForm>([&](MailComposeForm* f) {
        // The first connection in key order, whose address replaces the caller's sender.
        EXPECT_EQ(part<QLabel>(f, "connectionLabel")->text(), QStringLiteral("BETA"));
        EXPECT_EQ(part<QLineEdit>(f, "senderEdit")->text(), QStringLiteral("beta@ditta.it"));
        EXPECT_TRUE(part<QLineEdit>(f, "attachmentEdit")->isReadOnly());
        expectNoPasswordShown(f, QStringLiteral("pw-beta"));
        // Addresses are typed in lower case.
        type(f, "ccEdit", QStringLiteral("Copia@Ditta.IT"));
        EXPECT_EQ(part<QLineEdit>(f, "ccEdit")->text(), QStringLiteral("copia@ditta.it"));

        // A line break pasted into the subject is refused.
        part<QLineEdit>(f, "subjectEdit")->setText(QStringLiteral("Preventivo\r\nBcc: x@y.it"));
        // The port points to a working sink during the bad subject, so the failure must come from
        // the check of the subject. The sink is still empty after both failed attempts, which
        // covers this one as well.
        Settings().MailSmtpPort = sink.port();
        click(f, "sendButton");
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(Messages::lastText().startsWith(QStringLiteral("Errore in invio:")));
        part<QLineEdit>(f, "subjectEdit")->setText(QStringLiteral("Preventivo n. 5"));

        // Server down: the cause is shown and the form stays open.
        Settings().MailSmtpPort = downPort;
        click(f, "sendButton");
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Errore in invio: server non raggiungibile (127.0.0.1:%1)").arg(downPort));
        EXPECT_TRUE(sink.messages().isEmpty());

        // The same open form is used for the retry, with the text already entered. This time the
        // send succeeds and the form closes itself, which ends the modal call without a click on
        // the close button.
        Settings().MailSmtpPort = sink.port();
        click(f, "sendButton");
    });
    MailComposeForm form;
    ASSERT_TRUE(form.EditAndSend(r)) << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    // The caller's record is updated with what was really used: ".eml" is added to the file name,
    // the sender is the connection's address and the copy address is in lower case.
    EXPECT_EQ(r.saveAs, dir.filePath(QStringLiteral("preventivo.eml")));
    EXPECT_EQ(r.sender, QStringLiteral("beta@ditta.it"));
    EXPECT_EQ(r.copyRecipients, QStringLiteral("copia@ditta.it"));
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_EQ(sink.loginUser(), QStringLiteral("utente"));
    EXPECT_EQ(sink.loginPassword(), QStringLiteral("pw-beta"));
    QFile saved(r.saveAs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file equals the transmitted message byte for byte, so it can serve as a record of
    // what the server received.
    EXPECT_EQ(saved.readAll(), sink.messages().front());
    EXPECT_TRUE(sink.messages().front().contains("Subject: Preventivo n. 5\r\n"));
    for (const QString& shown : Messages::shownTexts())
        EXPECT_FALSE(shown.contains(QStringLiteral("pw-beta")));
}

TEST_F(MailFormsTest, AnotherConnectionIsChosenFromTheServersList) {
    connection("BETA", "beta@ditta.it", "pw-beta");
    connection("ZETA", "zeta@ditta.it", "pw-zeta");
    test::SmtpSink sink;
    Settings().MailSmtpPort = sink.port();
    whenModal<MailComposeForm>([&](MailComposeForm* f) {
        type(f, "toEdit", QStringLiteral("cliente@cliente.it"));
        // The inner callback must be registered before the click on connectionButton, because that
        // click does not return until the list is closed. Row 1 is the second row, ZETA.
        whenModal<MailServerList>([](MailServerList* list) {
            EXPECT_TRUE(part<QPushButton>(list, "selectButton")->isVisible());
            part<QTableWidget>(list, "serversGrid")->selectRow(1);
            click(list, "selectButton");
        });
        click(f, "connectionButton");
        EXPECT_EQ(part<QLabel>(f, "connectionLabel")->text(), QStringLiteral("ZETA"));
        EXPECT_EQ(part<QLineEdit>(f, "senderEdit")->text(), QStringLiteral("zeta@ditta.it"));
        // What was typed before the choice is kept.
        EXPECT_EQ(part<QLineEdit>(f, "toEdit")->text(), QStringLiteral("cliente@cliente.it"));
        click(f, "sendButton");
    });
    mail::MailRecord r;
    MailComposeForm form;
    ASSERT_TRUE(form.EditAndSend(r));
    EXPECT_EQ(sink.loginPassword(), QStringLiteral("pw-zeta"));
}

TEST_F(MailFormsTest, ServersListChecksPostsAndKeepsThePasswordHidden) {
    whenModal<MailServerList>([](MailServerList* list) {
        // Opened for browsing, the list hides the select button that it shows when called to
        // choose a connection. With no rows there is nothing to edit, so that button is disabled.
        EXPECT_FALSE(part<QPushButton>(list, "selectButton")->isVisible());
        EXPECT_FALSE(part<QGroupBox>(list, "editPanel")->isVisible());
        EXPECT_FALSE(part<QPushButton>(list, "editButton")->isEnabled());
        click(list, "newButton");
        EXPECT_TRUE(part<QGroupBox>(list, "editPanel")->isVisible());
        EXPECT_FALSE(part<QPushButton>(list, "newButton")->isEnabled());
        EXPECT_EQ(part<QLineEdit>(list, "passwordEdit")->echoMode(), QLineEdit::Password);

        // Nothing typed: the last failing check speaks.
        click(list, "okButton");
        // The checks do not stop at the first error, so with all fields empty the message and the
        // focus belong to the last one that fails, the outgoing server.
        EXPECT_EQ(Messages::lastText(), QStringLiteral("errore: server POP posta in uscita non definito !"));
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(list, "outServerEdit"));

        // The trailing spaces must be removed on saving, as the grid and the table are later
        // compared with plain "ARUBA". The address "ufficio@ditta" below is refused, and adding
        // ".it" is the only correction needed to pass.
        type(list, "nameEdit", QStringLiteral("ARUBA   "));
        type(list, "userEdit", QStringLiteral("utente"));
        type(list, "passwordEdit", QStringLiteral("segreta"));
        type(list, "outServerEdit", QStringLiteral("smtp.aruba.it"));
        type(list, "emailEdit", QStringLiteral("ufficio@ditta"));
        click(list, "okButton");
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("errore: indirizzo E-MAIL presso il provider definito erroneamente!"));
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(list, "emailEdit"));

        // Closing in the middle of an edit is refused.
        list->close();
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(Messages::lastText(), QStringLiteral("Confermare o annullare la modifica in corso !"));

        type(list, "emailEdit", QStringLiteral("ufficio@ditta.it"));
        click(list, "okButton");
        EXPECT_FALSE(part<QGroupBox>(list, "editPanel")->isVisible());
        auto* grid = part<QTableWidget>(list, "serversGrid");
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("ARUBA"));

        // Editing: the name is fixed, the password is not shown back and stays when left empty.
        click(list, "editButton");
        EXPECT_TRUE(part<QLineEdit>(list, "nameEdit")->isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), part<QLineEdit>(list, "userEdit"));
        EXPECT_EQ(part<QLineEdit>(list, "passwordEdit")->text(), QString());
        // The server is changed while the password field stays empty. The stored password must
        // then carry over to the changed connection, which is checked after the list has closed.
        type(list, "outServerEdit", QStringLiteral("smtps.aruba.it"));
        click(list, "okButton");
        EXPECT_FALSE(part<QLineEdit>(list, "nameEdit")->isReadOnly());
        click(list, "closeButton");
    });
    BrowseMailServers();
    const auto rows = tdb->query(QStringLiteral("select FP_CONNESSIONE, FP_PWD, FP_OUTSERVER from FPOPS"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("FP_CONNESSIONE")), QStringLiteral("ARUBA"));
    EXPECT_EQ(rows[0].text(QStringLiteral("FP_OUTSERVER")), QStringLiteral("smtps.aruba.it"));
    // The password went to this workstation's keyring, not to the table, and followed the
    // changed server.
    EXPECT_EQ(rows[0].text(QStringLiteral("FP_PWD")), QString());
    const auto saved = mail::FindMailServer(*dm, QStringLiteral("ARUBA"));
    ASSERT_TRUE(saved);
    // The lookup uses the connection as saved, with the new server, and still yields the password
    // typed before the change, while FP_PWD in the table is empty.
    EXPECT_EQ(mail::MailLoginPassword(*dm, *saved).password,
              std::optional<QString>(QStringLiteral("segreta")));

    // No row is clicked first, so the select button must work on the row that is current when the
    // list opens.
    whenModal<MailServerList>([](MailServerList* list) { click(list, "selectButton"); });
    EXPECT_EQ(SelectConnection(), std::optional<QString>(QStringLiteral("ARUBA")));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
