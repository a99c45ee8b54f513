#pragma once

// The date and date-range dialog. Inputs by setRange/setSingle, exec(), results by from()/to();
// "&Conferma" checks the dates and keeps the dialog open with "Date errate !" or
// "Intervallo date errate !".

#include "app/framework/CommonDialogs.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// The date and date-range dialog (TF2DATE).
class DateDialog : public QDialog {
    Q_OBJECT
public:
    using Mode = DateDialogMode;

    explicit DateDialog(QWidget* parent = nullptr);

    // Range mode: title shown, both dates.
    void setRange(const QString& caption, const QString& title, const QDate& from, const QDate& to);
    // Single mode: title and to-date hidden.
    void setSingle(const QString& caption, const QDate& date);
    QDate from() const { return from_; }
    QDate to() const { return to_; }
    Mode mode() const { return mode_; }

    // The routines of the callers: the dates on "&Conferma", nullopt on "&Annulla".
    static std::optional<DateRange> AskDateRange(const QString& caption, const QString& title,
                                                 const QDate& from, const QDate& to);
    static std::optional<QDate> AskDate(const QString& caption, const QDate& date);
    // The first and the last day of the month of `day`, to preset a range.
    static DateRange GetMonthBounds(const QDate& day);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* titleLabel;
    QFrame* datesPanel;
    QLabel* promptLabel;
    QLineEdit* fromEdit;
    QLineEdit* toEdit;
    QLabel* noteLabel;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    Mode mode_ = Mode::Range;
    QDate from_;
    QDate to_;
};

} // namespace quarvo
