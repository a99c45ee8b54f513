#pragma once

// The menu commands of the supply planning: the generation of orders from the planned
// stock-outs and the material to request from clients, for all or for one client; and the
// supplier orders the confirmed quotes' list offers.

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace quarvo {

class CommandTable;

// The customer pick of the partners' forms: code and name, nullopt when left.
using PlanningCustomerPicker = std::function<std::optional<std::pair<QString, QString>>(QWidget* parent)>;

void RegisterPlanningCommands(CommandTable& commands, QWidget* parent, PlanningCustomerPicker customerPicker);

} // namespace quarvo
