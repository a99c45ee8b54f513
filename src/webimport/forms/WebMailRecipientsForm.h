#pragma once

// Web-user mail recipients form (TFFMAILSD), "Invio e-mail": the web users of the staging table
// UM_UTENTI with their names, places, roles and e-mail addresses, all of them or those of one
// role; the operator moves users to the recipients (">" and "<", "Seleziona tutti",
// "Deseleziona tutti") and writes them a message in the mail form.

#include "app/framework/forms/list/RecordListForm.h"

class QComboBox;
class QListWidget;
class QRadioButton;

namespace quarvo::webimport {

// The roles of a web user as the list names them: "INCARICATO" for 32 ... "***" for the others.
QString WebUserRoleName(int roles);

class WebMailRecipientsForm : public RecordListForm {
    Q_OBJECT
public:
    explicit WebMailRecipientsForm(QWidget* parent = nullptr);

    // The recipients chosen, as the mail form's "A" box takes them.
    QStringList recipients() const;
    // ">": the user of the current row; "Seleziona tutti": every user listed.
    void addCurrent();
    void addAll();
    // "<": the recipient selected in the panel; "Deseleziona tutti": every one.
    void removeSelected();
    void removeAll();
    // Opens the mail form addressed to the recipients.
    void composeMail();

private:
    void addRow(const db::Row& row);
    void applyRoleChoice();

    QRadioButton* allButton = nullptr;
    QRadioButton* roleButton = nullptr;
    QComboBox* roleBox = nullptr;
    QListWidget* recipientList = nullptr;
};

// The menu command.
void ShowWebMailRecipients(QWidget* parent);

} // namespace quarvo::webimport
