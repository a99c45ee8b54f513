#pragma once

// How the tests write values: texts as the sources hold them (UTF-8), exact decimals, and
// decimals as a row's field carries them.

#include "app/db/Decimal.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <string>

namespace quarvo::test {

inline QString L(const char* text) {
    return QString::fromUtf8(text);
}

inline Decimal D(const char* text) {
    return Decimal::fromString(L(text));
}

inline QVariant V(const char* text) {
    return QVariant::fromValue(D(text));
}

// The decimal an operation gives, as text, or its error ("DecimalError: ..."): one failing case of
// a table does not hide the others.
inline std::string textOf(const std::function<Decimal()>& op) {
    try {
        return op().toString().toStdString();
    } catch (const DecimalError& e) {
        return std::string("DecimalError: ") + e.what();
    }
}

} // namespace quarvo::test
