#pragma once

// The new order of a line schedule: the quantity to produce for the picked customer-order line
// and where it enters the plan, at the end waiting or on a production day (after a planned
// group, chosen by a double click).

#include "production/ScheduleOrders.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace quarvo {

class DateEdit;

// New schedule order dialog (TCONFORDPS).
class NewScheduleOrderDialog : public QDialog {
    Q_OBJECT
public:
    // `planEmpty`: the plan has no row; `nothingPlanned`: it has rows and none is planned.
    NewScheduleOrderDialog(const QString& line, bool planEmpty, bool nothingPlanned,
                           const ScheduleOrderLine& order, QWidget* parent = nullptr);
    ~NewScheduleOrderDialog() override;

    // The quantity and the dates on "&Conferma", nullopt on "&Annulla".
    static std::optional<NewOrderChoice> ConfirmScheduleOrder(const QString& line, bool planEmpty,
                                                              bool nothingPlanned,
                                                              const ScheduleOrderLine& order,
                                                              QWidget* parent = nullptr);
    const NewOrderChoice& choice() const { return choice_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillGroups(const QString& line);
    void placeChanged();

    bool simplePage_;
    ScheduleOrderLine order_;
    NewOrderChoice choice_;
    QLineEdit* quantityEdit_;
    QRadioButton* waitingChoice_;
    QRadioButton* datedChoice_;
    DateEdit* dateEdit_;
    QTableWidget* groups_ = nullptr;
};

} // namespace quarvo
