#pragma once

// The operator login dialog: operator, password and its confirmation, checked against FUSERS.

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace quarvo {

// The operator login dialog (TFGetUtente).
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(QWidget* parent = nullptr);

    // Operator, password and confirmation empty; focus on the operator.
    void prepareLogin(const QString& caption);
    // Caption "Password", the operator shown and disabled, focus on the password.
    void prepareOperator(const QString& code);

    QString code() const;
    QString password() const;

    struct Credentials {
        QString code;
        QString password;
    };
    // A confirmed login, code and password as typed, normalised; nullopt when left.
    static std::optional<Credentials> Login(const QString& caption, QWidget* parent = nullptr);
    // The confirmed password of operator `code`; nullopt when left.
    static std::optional<QString> AskOperatorPassword(const QString& code, QWidget* parent = nullptr);

public slots:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* operatorEdit;
    QLineEdit* passwordEdit;
    QLineEdit* confirmEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
