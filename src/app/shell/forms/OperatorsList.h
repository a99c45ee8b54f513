#pragma once

// The operators list: the first operator becomes the supervisor; adding, resetting a
// password and deleting need the supervisor's login; changing one's own password needs it.

#include <QDialog>

class QPushButton;

namespace quarvo {

class DataGrid;

// The operators list (TFFUSERS).
class OperatorsList : public QDialog {
    Q_OBJECT
public:
    explicit OperatorsList(QWidget* parent = nullptr);

    // Hashes any password still in clear and reads the list, positioned on `code` when given.
    void loadList(const QString& code = QString());
    QString currentCode() const;

    // The supervisor's login ("Dati Supervisore"): true only for the supervisor.
    bool CheckSupervisor();
    // The operator's own password on the prompt ("PassWord errata " when wrong).
    bool CheckOwnPassword(const QString& code);

    // The menu entry "&Gestione Operatori ditta".
    static void ShowUsers(QWidget* parent = nullptr);

private slots:
    void addOperators();      // "Nuovo Utente (F8)"
    void changeOwnPassword(); // "Modifica (F9)"
    void deleteOperator();    // "Elimina (S+F12)"
    void resetPassword();     // "Reimposta &Password"
    // "Password di sis&tema": a guard password (supervisor or firm) after the current
    // supervisor password.
    void changeGuardPassword();

private:
    DataGrid* operatorsGrid;
    QPushButton* newButton;
    QPushButton* modifyButton;
    QPushButton* deleteButton;
    QPushButton* resetPasswordButton;
    QPushButton* guardPasswordButton;
    QPushButton* closeButton;
};

} // namespace quarvo
