#pragma once

// The planning status shown on the planning forms: "FABBISOGNO CALCOLATO AL:" with the date of
// the last change of the planning and a status box, white when the planning is aligned with
// the data and red when a recalculation is due.

#include <QWidget>

class QLineEdit;

namespace quarvo {

class PlanningStatusPanel : public QWidget {
    Q_OBJECT
public:
    explicit PlanningStatusPanel(QWidget* parent = nullptr);
    // Reads FMRPSTAT and shows it; a failure leaves the date 01.01.1900.
    void refresh();
    // Empties the status box only (the later openings of the planning).
    void clearStatus();
    bool aligned() const { return aligned_; }

private:
    QLineEdit* dateEdit_ = nullptr;
    QLineEdit* statusEdit_ = nullptr;
    bool aligned_ = false;
};

} // namespace quarvo
