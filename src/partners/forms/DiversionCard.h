#pragma once

// Entry of a new due-date diversion (TFMFDIROSCAD). The caller owns the transaction.

#include "partners/DueDateDiversions.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace quarvo {

// First day and month of a saved rule: its key.
struct DiversionKey {
    int day = 0;
    int month = 0;
};

// Due-date diversion card (TFMFDIROSCAD).
class DiversionCard : public QDialog {
    Q_OBJECT
public:
    explicit DiversionCard(QWidget* parent = nullptr);

    // A new rule, every day and month at 1 and no year increment; its key when saved.
    std::optional<DiversionKey> NewDirottamento();

    void accept() override;

private:
    QLineEdit* addEdit(const QString& name);
    DiversionRule rule() const;
    QLineEdit* editOf(DiversionField f) const;
    void confirm();

    QLineEdit* firstDayEdit;
    QLineEdit* firstMonthEdit;
    QLineEdit* lastDayEdit;
    QLineEdit* lastMonthEdit;
    QLineEdit* substituteDayEdit;
    QLineEdit* substituteMonthEdit;
    QLineEdit* yearIncrementEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
