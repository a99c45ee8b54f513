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
    DataGrid* grid() const { return DBGrid1; }
    QString currentCode() const;

    // The supervisor's login ("Dati Supervisore"): true only for the supervisor.
    bool CheckSupervisor();
    // The operator's own password on the prompt ("PassWord errata " when wrong).
    bool CheckOwnPassword(const QString& code);

    // The menu entry "&Gestione Operatori ditta".
    static void ShowUsers(QWidget* parent = nullptr);

public slots:
    void BBNuovoClick();
    void BBModificaClick();
    void BBEliminaClick();
    void BBResetPwdClick();
    // Changes a guard password (supervisor or firm) after the current supervisor password.
    void BBGuardPwdClick();

private:
    DataGrid* DBGrid1;
    QPushButton* BBNuovo;
    QPushButton* BBModifica;
    QPushButton* BBElimina;
    QPushButton* BBResetPwd;
    QPushButton* BBGuardPwd;
    QPushButton* BBChiudi;
};

} // namespace quarvo
