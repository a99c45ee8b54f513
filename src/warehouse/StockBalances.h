#pragma once

// The stock balances of SALDIMAG (one row per article, warehouse code and warehouse type): the
// free stock of an article in one warehouse, for the order editor and the stock forms. No
// widgets.

#include "app/db/Decimal.h"

#include <QString>

namespace quarvo {

class DataModule;

// Free stock of `article` in the warehouse `warehouse` of type `type` ("I" internal, "F" at a
// supplier, "C" at a customer; at a party the warehouse code is the party's code): stock less
// committed quantity, summed over the rows of the three values; the quantity at third parties is
// not taken off. No row gives 0; a negative result is answered as it is. A failed read shows
// "Error in open getGiacLibera:" + the statement and answers 0.
Decimal getGiacLibera(DataModule& dm, const QString& warehouse, const QString& type, const QString& article);

} // namespace quarvo
