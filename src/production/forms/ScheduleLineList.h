#pragma once

// The lines of the line schedule (FSLINEE), "Linee": typed in the grid, never deleted, with
// the commands that open a line's calendar and the plant calendar. From the main menu it keeps
// the lines; the schedule's menu entry uses it to choose the line to show.

#include "app/framework/forms/gridedit/GridEditForm.h"

#include <functional>

class QPushButton;

namespace quarvo {

// Lines of the line schedule editor (TfrmFsLinee).
class ScheduleLineList : public GridEditForm {
    Q_OBJECT
public:
    // `typeFilter`: only the lines of that type, which new lines take (empty: every line).
    explicit ScheduleLineList(const QString& typeFilter = QString(), QWidget* parent = nullptr);

    // Opens the calendar form of a calendar line ("0CALDEFAULT" for the plant) with its
    // description; set by the program where the calendars are built. Unset, the two calendar
    // commands stay disabled.
    using CalendarOpener =
        std::function<void(const QString& calendarLine, const QString& description, QWidget*)>;
    static void setCalendarOpener(CalendarOpener opener);

    // After pickRow(): the chosen line's code.
    QString chosenLine() const;

protected:
    void addMainConditions(db::SqlFragment& mainSql) override;
    void afterMainOpened() override;
    void initNewRow(DataSet& main) override;
    bool validateRow(DataSet& main) override;
    bool mayDeleteRow() override;

private:
    void updateCalendarButtons();
    QString typeFilter_;
    QPushButton* lineCalendarButton_;
    QPushButton* plantCalendarButton_;
};

// The lines from the main menu (Produzione > "Linee Montaggio").
void BrowseScheduleLines(QWidget* parent = nullptr);

} // namespace quarvo
