/*
 * Asks whether a document printed well and should be archived and, where mail is offered, whether
 * to send it, queue it or leave it. ConfirmPrintAndMail() looks up the party's address, runs the
 * dialog and returns answer(), which turns the buttons and the mail panel into one result.
 */
#include "output/forms/PrintConfirmDialog.h"

#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarvo {

PrintConfirmDialog::PrintConfirmDialog(const records::TFTIPDOCRecord& type, bool mailAllowed,
                                       const QString& email, QWidget* parent)
    : QDialog(parent), type_(type), mailAllowed_(mailAllowed), lookedUp_(email.trimmed()) {
    setObjectName(QStringLiteral("frmYesNoSend"));
    setWindowTitle(QStringLiteral("Conferma stampa"));
    auto* layout = new QVBoxLayout(this);
    auto* question =
        new QLabel(QStringLiteral("Stampa effettuata correttamente ?\nArchiviare documento ?"), this);
    question->setObjectName(QStringLiteral("questionLabel"));
    question->setAlignment(Qt::AlignCenter);
    layout->addWidget(question);

    mailPanel = new QGroupBox(QStringLiteral("E-Mail"), this);
    mailPanel->setObjectName(QStringLiteral("pnlMail"));
    auto* mailLayout = new QVBoxLayout(mailPanel);
    sendRadio = new QRadioButton(QStringLiteral("Invia"), mailPanel);
    sendRadio->setObjectName(QStringLiteral("sendRadio"));
    queueRadio = new QRadioButton(QStringLiteral("Metti in coda"), mailPanel);
    queueRadio->setObjectName(QStringLiteral("queueRadio"));
    dontSendRadio = new QRadioButton(QStringLiteral("Non inviare"), mailPanel);
    dontSendRadio->setObjectName(QStringLiteral("dontSendRadio"));
    // Starts with the address looked up, which the user can change for this document; lookedUp_
    // keeps the original for the case of a "No".
    emailEdit = new QLineEdit(lookedUp_, mailPanel);
    emailEdit->setObjectName(QStringLiteral("edEmail"));
    for (QWidget* w : {static_cast<QWidget*>(sendRadio), static_cast<QWidget*>(queueRadio),
                       static_cast<QWidget*>(dontSendRadio), static_cast<QWidget*>(emailEdit)})
        mailLayout->addWidget(w);
    layout->addWidget(mailPanel);
    // Decided once, from the looked-up address; editing the address later does not show or hide
    // the panel. When mail is not offered, no option is checked and answer() reads that as
    // DontSend.
    const bool offered = MailChoiceOffered(type_, mailAllowed_, lookedUp_);
    mailPanel->setVisible(offered);
    sendRadio->setChecked(offered);

    auto* bar = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("&Si"), this);
    yes->setObjectName(QStringLiteral("yesButton"));
    yes->setDefault(true);
    auto* no = new QPushButton(QStringLiteral("&No"), this);
    no->setObjectName(QStringLiteral("noButton"));
    bar->addStretch();
    bar->addWidget(yes);
    bar->addWidget(no);
    bar->addStretch();
    layout->addLayout(bar);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

// Meant to be called after exec(), since it reads the dialog's result. Without a "Si" the document
// is not confirmed, and the looked-up address is returned, not the edited one.
PrintConfirmResult PrintConfirmDialog::answer() const {
    PrintConfirmResult r;
    if (result() != QDialog::Accepted) {
        r.email = lookedUp_;
        return r;
    }
    r.confirmed = true;
    r.email = emailEdit->text().trimmed();
    const MailChoice choice = sendRadio->isChecked()    ? MailChoice::Send
                              : queueRadio->isChecked() ? MailChoice::Queue
                                                        : MailChoice::DontSend;
    // The mode is worked out from the address as edited and trimmed, so clearing or correcting it
    // counts even though the panel was shown for the original one.
    r.sendMode = SendModeOf(type_, mailAllowed_, r.email, choice);
    return r;
}

// A failed address lookup is reported but does not stop the question; the dialog then opens with
// an empty address.
PrintConfirmResult ConfirmPrintAndMail(DataModule& dm, const records::TFTIPDOCRecord& type, bool mailAllowed,
                                       const QString& party, QWidget* parent) {
    QString email;
    try {
        email = GetPartyDocMail(dm, type, party);
    } catch (const db::DbError& e) {
        // Without the address the document can still be confirmed; it is just not mailed.
        Messages::internalError(e.message());
    }
    PrintConfirmDialog dialog(type, mailAllowed, email, parent);
    // The return value isn't needed, because answer() reads the same outcome from result().
    dialog.exec();
    return dialog.answer();
}

} // namespace quarvo
