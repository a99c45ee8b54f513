#pragma once

// The password prompt of maintenance commands. The answer is compared with the guard
// passwords kept hashed in FPWDSET (the firm's and the supervisor's); an empty answer never
// unlocks anything.

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// The password prompt (TTFgetPwd).
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    // Shows the prompt, empties and focuses the edit.
    void prepare(const QString& prompt);
    // The typed text in capitals (not trimmed).
    QString answer() const;

    // The typed text upper-cased on "&Conferma"; nullopt otherwise.
    static std::optional<QString> AskPassword(const QString& prompt, QWidget* parent = nullptr);
    // True when the answer is the firm's password or the supervisor password.
    static bool CheckSupervisorPassword(const QString& prompt, QWidget* parent = nullptr);
    // True when the answer is the supervisor password (the menu entries that accept only it).
    // While it is not set, says where to set it and asks nothing.
    static bool CheckFixedSupervisorPassword(const QString& prompt, QWidget* parent = nullptr);
    // Changes the supervisor's or the firm's password, after the current supervisor password
    // (the first supervisor password is set without); the new one is typed twice. Reached from the System
    // menu and from the operators list.
    static void ChangeGuardPassword(QWidget* parent = nullptr);

private:
    QLabel* titleLabel;
    QLabel* promptLabel;
    QLineEdit* passwordEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
