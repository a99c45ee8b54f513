#pragma once

// Internal production orders ("MIX"): orders the firm places on itself to produce goods for a
// customer, kept in FTORD/FDORD as the open orders are. Their list shows the open heads of the
// type with the open lines and their figures (orders/OpenOrders.h); here are what differs: the
// heads of the type alone, and the line changes that a line still in production refuses. Each
// change reads the line again under lock, with what is in production and what is produced, in
// the one transaction that writes it.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "orders/OrderBacklog.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

inline constexpr const char* InternalOrderType = "MIX";

// The heads not closed of the type "MIX" (open for use), never provisional ("FSV..."), with the
// type's DESCRIZIONE and the customer's RAGIONESOCIALE; of one customer when given; by customer.
db::SqlFragment InternalOrdersStatement(const QString& customer);

// "Eli&Mina": deletes the line unless some of it is still in production (line schedule or plan).
// The message to show (the refusal or the error), empty when deleted.
[[nodiscard]] QString DeleteInternalOrderLine(DataModule& dm, const OrderLineKey& key);
// "&Salda la Riga": settles the line by force unless some of it is still in production.
[[nodiscard]] QString SettleInternalOrderLine(DataModule& dm, const OrderLineKey& key);

// The refusal of a quantity below what is produced, naming the field.
QString QuantityBelowProducedMessage(const Decimal& produced);

// "&Modifica": the new delivery date and quantity, and, when `close`, the line settled too, all in
// one transaction. A quantity below what is produced (delivered + available for delivery) is
// refused naming the field. The message to show, empty when done.
[[nodiscard]] QString ChangeInternalOrderLine(DataModule& dm, const OrderLineKey& key, const QDate& delivery,
                                              const Decimal& qty, bool close);

} // namespace quarvo
