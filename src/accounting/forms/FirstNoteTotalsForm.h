#pragma once

// The totals per year, account, sub-account and currency of a first note or of the schedule
// over a range of dates (TFTOTPN), in a fixed-pitch grid.

#include "app/db/SqlFragment.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace quarvo {

class FirstNoteTotalsForm : public QDialog {
    Q_OBJECT
public:
    explicit FirstNoteTotalsForm(QWidget* parent = nullptr);

    // Reads `totals` (its first two parameters are the range) and shows the grid modally.
    void ShowTotals(const db::SqlFragment& totals, const QString& title, const QDate& from, const QDate& to);
    // Reads and fills the grid without showing it. False when the read failed (shown).
    bool fill(const db::SqlFragment& totals, const QDate& from, const QDate& to);

private:
    QLabel* title_;
    QLineEdit* from_;
    QLineEdit* to_;
    QTableWidget* grid_;
};

// "Passaggio in P.Nota BANCA/CASSA": the movement and value dates of a schedule row passed to a
// first note (TFNewDate).
class MovementDatesDialog : public QDialog {
    Q_OBJECT
public:
    explicit MovementDatesDialog(QWidget* parent = nullptr);

    struct Shown {
        QString description, document;
        QDate documentDate, dueDate;
        QString total;
    };
    // True with the dates on "&Conferma"; false leaves them as given.
    bool AskDates(const QString& caption, const Shown& shown, QDate& movimento, QDate& valuta);
};

} // namespace quarvo
