#pragma once

// The operator card: a new operator, or a new password for an existing one.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// The operator card (TFMFUSERS).
class OperatorCard : public QDialog {
    Q_OBJECT
public:
    explicit OperatorCard(QWidget* parent = nullptr);

    // "Inserimento Nuovo Operatore"; with `supervisor` the card asks for the supervisor's data.
    void prepareNew(bool supervisor);
    // "Modifica Password Operatore" for `code`; false ("Errore di riposizionamento 01" shown)
    // when the operator cannot be read.
    bool prepareChangePassword(const QString& code);

    QString code() const { return code_; }

    // On OK the new code; empty when cancelled.
    static QString NewOperator(bool supervisor, QWidget* parent = nullptr);
    static bool ChangePassword(const QString& code, QWidget* parent = nullptr);

public slots:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* field(const QString& objectName) const;

    bool changing_ = false;
    bool supervisor_ = false;
    QString code_;
    QLabel* warningLabel;
    QLabel* supervisorLabel;
    QLineEdit* operatorEdit;
    QLineEdit* surnameEdit;
    QLineEdit* nameEdit;
    QLineEdit* passwordEdit;
    QLineEdit* confirmEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
