#pragma once

// The production calendar of one line, work centre or of the plant (TFFCALEN): the years it
// holds, the generation of the next year, the regeneration and the month editing of the year
// chosen, and the line's working-time periods.

#include "app/framework/forms/list/RecordListForm.h"

#include <functional>
#include <memory>

namespace quarvo {

// Calendar form (TFFCALEN).
class CalendarYearForm : public RecordListForm {
    Q_OBJECT
public:
    explicit CalendarYearForm(const QString& line, QWidget* parent = nullptr);
    ~CalendarYearForm() override;

    // What the list's commands share with the form.
    struct State {
        QString line;
        int nextYear = 0;
        std::function<void()> refresh;
    };

    const QString& line() const { return state_->line; }
    // The year "Genera Anno " proposes.
    int nextYear() const { return state_->nextYear; }

    // The next year, the captions and the commands the years allow.
    void RefreshYears();

private:
    CalendarYearForm(std::shared_ptr<State> state, QWidget* parent);

    std::shared_ptr<State> state_;
};

// Shows the calendar of the line (a line, a work centre, or PlantCalendarLine for the plant);
// `description` (its plant) is not shown.
void ShowCalendar(const QString& line, const QString& description, QWidget* parent = nullptr);

} // namespace quarvo
