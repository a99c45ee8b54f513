#pragma once

// Where a list read differs from the one expected, said in a line a failure can show.

#include <QStringList>

#include <string>

namespace quarvo::test {

// Empty when the lists are the same; else their lengths and the first row where they part.
inline std::string ListDifference(const QStringList& got, const QStringList& expected) {
    if (got == expected) return {};
    qsizetype i = 0;
    while (i < got.size() && i < expected.size() && got[i] == expected[i])
        ++i;
    return QStringLiteral("%1 rows listed, %2 expected; at row %3: %4, expected %5")
        .arg(got.size())
        .arg(expected.size())
        .arg(i + 1)
        .arg(got.value(i, QStringLiteral("none")), expected.value(i, QStringLiteral("none")))
        .toStdString();
}

} // namespace quarvo::test
