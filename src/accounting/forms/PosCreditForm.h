#pragma once

// "Inserimento POS " (TFFPOS): one POS credit into the bank first note. The caller owns the
// transaction: it commits when a credit comes back and rolls back otherwise.

#include "app/db/Decimal.h"

#include <QDate>
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace quarvo {

class PosCreditForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Menu = 1, Takings = 10 };
    explicit PosCreditForm(QWidget* parent = nullptr);
    ~PosCreditForm() override;

    // A credit of any date; the bank sub-account of the credit written, empty when none.
    QString InsertPosCredit();
    // A credit of `date` (fixed); the sub-account and amount written, empty and 0 when none.
    QString InsertPosCreditForDate(const QDate& date, Decimal& amount);

private:
    QString run();
    void confirm();
    void pickSubAccount();
    void decodeSubAccount();

    Mode mode_ = Mode::Menu;
    QDate date_;
    QString keptSubAccount_;
    Decimal keptAmount_;
    QLineEdit* subAccount_ = nullptr;
    QLabel* subAccountDesc_ = nullptr;
    QDateEdit* dataMov_ = nullptr;
    QDateEdit* dataVal_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QLabel* status_ = nullptr;
};

// The main-menu command: credits one after the other, each in a transaction of its own, until
// the operator cancels.
void InsertPosCredits(QWidget* parent = nullptr);

// The day form's loop: credits of `date` in the transaction open (or each in its own), the sum
// of the amounts written.
Decimal InsertPosCreditsForDate(const QDate& date, QWidget* parent = nullptr);

} // namespace quarvo
