#pragma once

#include "output/mail/MailSending.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

// Compose and send one message with at most one attachment (TfrmMailSend, "Parametri e-mail"),
// through the first mail connection or the one chosen with "...".
class MailComposeForm : public QDialog {
    Q_OBJECT
public:
    explicit MailComposeForm(QWidget* parent = nullptr);

    // Shows the message for editing and sending (EditAndSend): true only when it was sent, and
    // then `record` holds what was sent (its save-as path with ".eml").
    bool EditAndSend(mail::MailRecord& record);

    const mail::MailRecord& record() const { return record_; }

private:
    void useConnection(const mail::MailServer& server);
    void noConnection(const QString& text);
    void fillEdits();
    void copyEdits();
    void chooseConnection();
    void chooseAttachment();
    void chooseSaveAs();
    void send();

    mail::MailRecord record_;
    // The chosen connection; its password comes from the secret store at the send and is never
    // put in a widget.
    std::optional<mail::MailServer> connection_;
    QLabel* connectionLabel = nullptr;
    QPushButton* connectionButton = nullptr;
    QLineEdit* senderEdit = nullptr;
    QLineEdit* toEdit = nullptr;
    QLineEdit* ccEdit = nullptr;
    QLineEdit* attachmentEdit = nullptr;
    QPushButton* attachmentButton = nullptr;
    QLineEdit* subjectEdit = nullptr;
    QPlainTextEdit* bodyEdit = nullptr;
    QLineEdit* saveAsEdit = nullptr;
    QPushButton* saveAsButton = nullptr;
    QPushButton* sendButton = nullptr;
    QPushButton* closeButton = nullptr;
};

// Opens the compose form on an empty message (from the main menu).
void ShowMailCompose(QWidget* parent = nullptr);

} // namespace quarvo
