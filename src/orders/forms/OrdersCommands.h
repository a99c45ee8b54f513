#pragma once

// The menu commands of the order follow-up forms: the backlog of open customer-order lines and
// the open orders, each for all, by article, by customer and by both.

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace quarvo {

class CommandTable;

// The article and customer pick lists of other subsystems: code and description, nullopt when
// the pick is left.
struct OrderListPickers {
    using Pick = std::function<std::optional<std::pair<QString, QString>>(QWidget* parent)>;
    Pick article;
    Pick customer;
    Pick supplier;
};

void RegisterOrdersCommands(CommandTable& commands, QWidget* parent, OrderListPickers pickers);

} // namespace quarvo
