#pragma once

// The machines list (TFFMAKKINE): maintenance from the menu (new machines in series, modify,
// delete of a machine no centre holds) and the pick of a machine for a work centre.

#include "app/framework/forms/list/RecordListForm.h"

#include <optional>

namespace quarvo {

// Machines list (TFFMAKKINE).
class MachineList : public RecordListForm {
    Q_OBJECT
public:
    explicit MachineList(BrowseMode mode, QWidget* parent = nullptr);
};

struct PickedMachine {
    QString code;
    QString description;
    QString shortCode;
};

void ShowMachines(QWidget* parent = nullptr);
// The machine the operator picks, or nullopt when the list is left.
std::optional<PickedMachine> SelectMachine(QWidget* parent = nullptr);
// The same, the list standing on `start` (on the first row when it is empty).
std::optional<PickedMachine> SelectMachineFrom(const QString& start, QWidget* parent = nullptr);

} // namespace quarvo
