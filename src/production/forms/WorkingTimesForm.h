#pragma once

// The working-time periods of a line's calendar (TFFORLAV): from which day to which day the
// morning and the afternoon work start at which time, typed in the grid. A new period starts the
// day after the last one ends; periods of a line never overlap.

#include "app/framework/forms/gridedit/GridEditForm.h"

namespace quarvo {

// Working-times form (TFFORLAV).
class WorkingTimesForm : public GridEditForm {
    Q_OBJECT
public:
    explicit WorkingTimesForm(const QString& line, QWidget* parent = nullptr);

protected:
    void initNewRow(DataSet& main) override;
    bool validateRow(DataSet& main) override;

private:
    QString line_;
};

// Shows and edits the line's periods.
void ShowWorkingTimes(const QString& line, QWidget* parent = nullptr);

} // namespace quarvo
