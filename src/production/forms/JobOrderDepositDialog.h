#pragma once

// The production deposit by job order: the code typed (confirmed with Enter) or scanned from the
// production sheet's barcode, then the quantity produced, the scrap and the date. One job order
// (opened for the current row of a schedule) or any number of them, one after the other.

#include "production/JobOrderDeposit.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DateEdit;

// Deposit by job order dialog (TfrmFSP_VersaByComm).
class JobOrderDepositDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { OneJobOrder = 1, Repeated = 2 };
    enum class State { WaitingForCode = 0, EnteringDeposit = 1 };

    explicit JobOrderDepositDialog(QWidget* parent = nullptr);

    // One job order: the code loses its leading "0" and must be a number (else nothing is shown
    // and nullopt comes back); the job order's line when a deposit was confirmed.
    static std::optional<QString> DepositJobOrder(const QString& code, QWidget* parent = nullptr);
    // Any number of job orders: the lines of those deposited, each followed by "|", in order,
    // when at least one deposit was made.
    static std::optional<QString> DepositRepeated(QWidget* parent = nullptr);

    // Reads the job order whose code is in "Commessa" (Enter in the code field does it).
    bool LoadJobOrder();
    State state() const { return state_; }
    const QString& depositedLines() const { return depositedLines_; }

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyState(State s);
    void clearFields();

    Mode mode_ = Mode::Repeated;
    State state_ = State::WaitingForCode;
    std::optional<JobOrder> order_;
    QString depositedLines_;
    QString lastLine_;

    QLineEdit* codeEdit_;
    QLabel* hintLabel_;
    QLineEdit* lineEdit_;
    QLineEdit* articleEdit_;
    QLineEdit* toProduceEdit_;
    QLineEdit* alreadyDepositedEdit_;
    QLineEdit* residualEdit_;
    DateEdit* dateEdit_;
    QLineEdit* quantityEdit_;
    QLineEdit* scrapEdit_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
};

} // namespace quarvo
