#pragma once

#include <QString>

namespace quarvo {

// The grid's user-visible texts in Italian. Keys are the English texts of the grid functions
// (filter builder, filter operators, grid captions); any key without a replacement comes back
// unchanged.
QString GridText(const QString& english);
inline QString GridText(const char* english) {
    return GridText(QString::fromLatin1(english));
}

} // namespace quarvo
