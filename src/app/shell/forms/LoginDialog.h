#pragma once

// The operator login dialog: operator, password and its confirmation, checked against FUSERS.

#include "app/framework/forms/DialogParts.h"

#include <QDialog>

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
    QLineEdit* operatorEdit() const { return EdOperatore; }
    QLineEdit* passwordEdit() const { return EdPassword; }
    QLineEdit* confirmEdit() const { return EdConferma; }

    // True on a confirmed login; code and password as typed, normalised.
    static bool Login(const QString& caption, QString& code, QString& password, QWidget* parent = nullptr);
    static bool AskOperatorPassword(const QString& code, QString& password, QWidget* parent = nullptr);

public slots:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* EdOperatore;
    QLineEdit* EdPassword;
    QLineEdit* EdConferma;
    QPushButton* BBConferma;
    QPushButton* BBAnnulla;
};

} // namespace quarvo
