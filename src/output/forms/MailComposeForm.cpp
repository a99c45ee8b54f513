/*
 * Lets the operator write one e-mail and sends it through a chosen mail connection. The record
 * being edited lives in record_, and fillEdits() and copyEdits() move it to and from the widgets;
 * connection_ holds the server to use, and the send button is enabled only while it is set.
 * EditAndSend() loads the record, picks the first connection and runs the dialog, which send()
 * closes with accept() while a reported error keeps it open. Any code that refills the widgets
 * from record_ must call copyEdits() first, or what was typed is lost.
 */
#include "output/forms/MailComposeForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "output/forms/MailServerList.h"
#include "output/mail/MailPasswords.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QLineEdit* newEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Qt makes push buttons in a dialog auto-default, so Enter in a line edit could press one of them.
// Turning that off means a message is not sent, nor a file dialog opened, by Enter in an address
// field.
QPushButton* newButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Addresses are typed in lower case.
void lowerCaseAsTyped(QLineEdit* edit) {
    // textEdited fires for the user's typing but not for setText(), so the correction below does
    // not call this handler again. For the same reason, addresses put in by fillEdits() keep their
    // case.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString lower = text.toLower();
        if (lower == text) return;
        // setText() moves the cursor to the end. Restoring it lets the user go on typing in the
        // middle: a capital inserted at position 2 leaves the cursor at 3, not after the last
        // character.
        const int cursor = edit->cursorPosition();
        edit->setText(lower);
        edit->setCursorPosition(cursor);
    });
}

QHBoxLayout* withButton(QWidget* edit, QWidget* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(button);
    return row;
}

const QString FileDialogCaption = QStringLiteral("File allegati/File e-mail (Sostituzioni)");

} // namespace

MailComposeForm::MailComposeForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMailSend"));
    setWindowTitle(QStringLiteral("Parametri e-mail"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    connectionLabel = new QLabel(this);
    connectionLabel->setObjectName(QStringLiteral("connectionLabel"));
    connectionButton = newButton(this, "connectionButton", QStringLiteral("..."));
    form->addRow(QStringLiteral("Connessione"), withButton(connectionLabel, connectionButton));
    senderEdit = newEdit(this, "senderEdit");
    toEdit = newEdit(this, "toEdit");
    ccEdit = newEdit(this, "ccEdit");
    for (QLineEdit* e : {senderEdit, toEdit, ccEdit})
        lowerCaseAsTyped(e);
    form->addRow(QStringLiteral("Mittente"), senderEdit);
    form->addRow(QStringLiteral("Destinatario/i"), toEdit);
    form->addRow(QStringLiteral("CC"), ccEdit);
    attachmentEdit = newEdit(this, "attachmentEdit");
    // The path can be changed only through the "..." button or by the record itself, not by
    // typing. The save-as field works the same way.
    attachmentEdit->setReadOnly(true);
    attachmentButton = newButton(this, "attachmentButton", QStringLiteral("..."));
    form->addRow(QStringLiteral("Allegato"), withButton(attachmentEdit, attachmentButton));
    subjectEdit = newEdit(this, "subjectEdit");
    form->addRow(QStringLiteral("OGGETTO"), subjectEdit);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("T E S T O"), this));
    bodyEdit = new QPlainTextEdit(this);
    bodyEdit->setObjectName(QStringLiteral("bodyEdit"));
    layout->addWidget(bodyEdit);
    auto* saveForm = new QFormLayout;
    saveAsEdit = newEdit(this, "saveAsEdit");
    saveAsEdit->setReadOnly(true);
    saveAsButton = newButton(this, "saveAsButton", QStringLiteral("..."));
    saveForm->addRow(QStringLiteral("Salva in . . . "), withButton(saveAsEdit, saveAsButton));
    layout->addLayout(saveForm);

    auto* bar = new QHBoxLayout;
    sendButton = newButton(this, "sendButton", QStringLiteral("Invia"));
    closeButton = newButton(this, "closeButton", QStringLiteral("Annulla"));
    bar->addStretch();
    bar->addWidget(sendButton);
    bar->addWidget(closeButton);
    layout->addLayout(bar);

    connect(connectionButton, &QPushButton::clicked, this, &MailComposeForm::chooseConnection);
    connect(attachmentButton, &QPushButton::clicked, this, &MailComposeForm::chooseAttachment);
    connect(saveAsButton, &QPushButton::clicked, this, &MailComposeForm::chooseSaveAs);
    connect(sendButton, &QPushButton::clicked, this, &MailComposeForm::send);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 520);
}

// Shows the reason in place of a connection name and blocks sending. The edits are left alone, so
// the text already typed survives and can be sent once a connection is chosen.
void MailComposeForm::noConnection(const QString& text) {
    connectionLabel->setText(text);
    connection_.reset();
    sendButton->setEnabled(false);
}

// Makes the server current and replaces the sender with that connection's address, even when the
// record came with a sender of its own. fillEdits() then rewrites every field from record_, so
// record_ must already hold the current edits.
void MailComposeForm::useConnection(const mail::MailServer& server) {
    connectionLabel->setText(server.FP_CONNESSIONE.trimmed());
    record_.sender = server.FP_EMAIL.trimmed();
    connection_ = server;
    fillEdits();
    sendButton->setEnabled(true);
}

void MailComposeForm::fillEdits() {
    senderEdit->setText(record_.sender);
    toEdit->setText(record_.recipients);
    ccEdit->setText(record_.copyRecipients);
    attachmentEdit->setText(record_.attachment);
    subjectEdit->setText(record_.subject);
    bodyEdit->setPlainText(record_.body.join(QLatin1Char('\n')));
    saveAsEdit->setText(record_.saveAs);
}

// The reverse of fillEdits(). The body becomes one list entry per line and blank lines are kept:
// "a", an empty line and "b" give three entries, while an empty body gives a single empty entry.
void MailComposeForm::copyEdits() {
    record_.sender = senderEdit->text();
    record_.recipients = toEdit->text();
    record_.copyRecipients = ccEdit->text();
    record_.attachment = attachmentEdit->text();
    record_.subject = subjectEdit->text();
    record_.body = bodyEdit->toPlainText().split(QLatin1Char('\n'));
    record_.saveAs = saveAsEdit->text();
}

// Works on a copy in record_, so the caller's record stays untouched when the dialog is cancelled.
// A database error while looking for the first connection is shown, and the form still opens with
// sending disabled.
bool MailComposeForm::EditAndSend(mail::MailRecord& record) {
    record_ = record;
    // Needed for the case without a connection: noConnection() does not fill the fields, while
    // useConnection() fills them again with the new sender.
    fillEdits();
    try {
        if (const auto first = mail::FirstMailServer(DM1()))
            useConnection(*first);
        else
            noConnection(QStringLiteral("NESSUNA CONNESSIONE DEFINITA !"));
    } catch (const db::DbError& e) {
        noConnection(QStringLiteral("NESSUNA CONNESSIONE DEFINITA !"));
        Messages::error(e.message());
    }
    if (exec() != QDialog::Accepted) return false;
    record = record_;
    return true;
}

// Cancelling the list keeps the current connection. A name that can't be found again, or a
// database error, drops it and disables sending until another choice succeeds.
void MailComposeForm::chooseConnection() {
    const auto name = SelectConnection(this);
    if (!name) return;
    try {
        const auto server = mail::FindMailServer(DM1(), *name);
        if (!server) {
            noConnection(QStringLiteral("MAILSEND:ERRORE INTERNO LOCATE 0001!"));
            return;
        }
        // Saves what was typed before useConnection() refills the widgets from record_; without
        // it, changing connection would bring back the older text.
        copyEdits();
        useConnection(*server);
    } catch (const db::DbError& e) {
        noConnection(QStringLiteral("MAILSEND:ERRORE INTERNO LOCATE 0001!"));
        Messages::error(e.message());
    }
}

void MailComposeForm::chooseAttachment() {
    const QString file =
        Messages::openFileName(FileDialogCaption, QString(), QStringLiteral("Tutti i file (*)"));
    if (!file.isEmpty()) attachmentEdit->setText(file);
}

void MailComposeForm::chooseSaveAs() {
    QString file =
        Messages::saveFileName(FileDialogCaption, QString(), QStringLiteral("File e-mail (*.eml)"));
    // An empty name means that nothing was chosen, and the previous path stays. Otherwise a final
    // ".eml" in any case is cut, so "offerta.EML" is shown as "offerta".
    if (file.isEmpty()) return;
    // ".eml" is added when the message is written.
    if (file.endsWith(QStringLiteral(".eml"), Qt::CaseInsensitive)) file.chop(4);
    saveAsEdit->setText(file);
}

void MailComposeForm::send() {
    copyEdits();
    // The attempt runs on a copy, so a failed send leaves record_ as typed; the copy replaces it
    // only just before accept().
    mail::MailRecord sending = record_;
    if (!connection_) return;
    mail::LoginServer login;
    try {
        login = mail::LoginServerOf(DM1(), *connection_);
    } catch (const db::DbError& e) {
        // A database error takes the same path as a login refusal: no server is set, nothing is
        // sent, and the text ends up in the message below.
        login.error = e.message();
    }
    QString cause = login.error;
    if (login.server) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cause = mail::SendMailRecord(*login.server, sending);
        QApplication::restoreOverrideCursor();
        // Called after failed attempts as well as good ones, with the cause telling them apart.
        // The wait cursor is already restored by then.
        mail::AfterSend(*connection_, cause);
    }
    if (!cause.isEmpty()) {
        Messages::error(QStringLiteral("Errore in invio: ") + cause);
        return;
    }
    record_ = sending;
    accept();
}

// The empty record is local and the result is ignored: nothing of the message is handed back to
// the menu.
void ShowMailCompose(QWidget* parent) {
    MailComposeForm form(parent);
    mail::MailRecord record;
    form.EditAndSend(record);
}

} // namespace quarvo
