#pragma once

#include "app/db/Decimal.h"

#include <QVariant>

namespace quarvo {

// An exact amount as the value a statement binds and a row holds.
inline QVariant dec(const Decimal& d) {
    return QVariant::fromValue(d);
}

} // namespace quarvo
