#pragma once

// The date and date-range dialog. Inputs by setRange/setSingle, exec(), results by from()/to();
// "&Conferma" checks the dates and keeps the dialog open with "Date errate !" or
// "Intervallo date errate !".

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// The date and date-range dialog (TF2DATE).
class DateDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateDialog(QWidget* parent = nullptr);

    // Range mode: title shown, both dates.
    void setRange(const QString& caption, const QString& title, const QDate& from, const QDate& to);
    // Single mode: title and to-date hidden.
    void setSingle(const QString& caption, const QDate& date);
    QDate from() const { return from_; }
    QDate to() const { return to_; }
    bool rangeMode() const { return range_; }

    QLineEdit* fromEdit() const { return MEDaData; }
    QLineEdit* toEdit() const { return MeAData; }

    // The routines of the callers: true on "&Conferma" with the dates set; unchanged otherwise.
    static bool AskDateRange(const QString& caption, const QString& title, QDate& from, QDate& to);
    static bool AskDate(const QString& caption, QDate& date);
    // First date -> first day of its month, last date -> last day of that month.
    static void GetMonthBounds(QDate& first, QDate& last);

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* StaticText1;
    QLabel* STTitolo;
    QLineEdit* MEDaData;
    QLineEdit* MeAData;
    QLabel* Label2;
    QPushButton* BbConferma;
    QPushButton* BBAnnulla;
    bool range_ = true;
    QDate from_;
    QDate to_;
};

} // namespace quarvo
