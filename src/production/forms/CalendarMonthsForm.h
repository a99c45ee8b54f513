#pragma once

// The months of one year of a line's calendar (TFMFCALEN, "Generazione Calendario "): the list of
// the months and, for the month chosen, the morning and afternoon hours of each day in rows of
// seven under the weekdays of its first seven days. Opened to view; "&Modifica" opens the boxes.
// A month is checked before the editor leaves it and the changed months are written on
// "&Conferma", in the transaction the caller holds.

#include "production/LineCalendars.h"

#include <QDialog>

#include <array>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quarvo {

// Month editor (TFMFCALEN).
class CalendarMonthsForm : public QDialog {
    Q_OBJECT
public:
    explicit CalendarMonthsForm(QWidget* parent = nullptr);
    ~CalendarMonthsForm() override;

    // Shows the line's months of `year`; true when the form closes with "&Conferma". A calendar
    // that cannot be read shows "Archivio non disponibile :" and the message and gives false.
    bool ShowMonths(const QString& line, int year);

    void accept() override;

private:
    enum class Mode { View, Modify };
    void setMode(Mode mode);
    void showMonth(int index);
    void monthChosen(int row);
    void modify();
    // Takes the boxes into the month shown and checks it: false, the message shown and the
    // focus on the day, when it fails.
    bool takeMonth();
    QLineEdit* box(int day, bool afternoon) const;

    QString line_;
    int year_ = 0;
    std::vector<CalendarMonth> months_;
    std::set<int> changed_;
    int current_ = -1;
    Mode mode_ = Mode::View;

    QLabel* yearLabel;
    QLabel* lineLabel;
    QListWidget* monthList;
    std::array<QLabel*, 7> weekdayLabels{};
    std::array<QWidget*, 31> dayCells{};
    std::array<QLineEdit*, 31> morningBoxes{};
    std::array<QLineEdit*, 31> afternoonBoxes{};
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* modifyButton;
};

} // namespace quarvo
