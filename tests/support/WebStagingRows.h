#pragma once

// Rows of the web data service written by column name: each field goes where the table's
// column map puts it, the others are empty (the last one a date or 0), and the row is not yet
// converted (WB_SINC 0).

#include "webimport/StagingTables.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace quarvo::test {

inline QString WebTableRow(const char* table, int id,
                           std::initializer_list<std::pair<const char*, QString>> fields) {
    const webimport::StagingTable* t = webimport::FindStagingTable(QString::fromLatin1(table));
    QStringList all;
    for (const webimport::tNfMap& c : t->columns)
        all << (c.ColumnName == QLatin1String("ID")        ? QString::number(id)
                : c.ColumnName == QLatin1String("WB_SINC") ? QStringLiteral("0")
                                                           : QString());
    if (all.last().isEmpty())
        all.last() = t->columns.back().TypeLetter == QLatin1Char('D') ? QStringLiteral("20260301")
                                                                      : QStringLiteral("0");
    for (const auto& [name, value] : fields)
        for (int i = 0; i < static_cast<int>(t->columns.size()); ++i)
            if (t->columns[static_cast<size_t>(i)].ColumnName == QLatin1String(name)) all[i] = value;
    return all.join(QLatin1Char('|'));
}

} // namespace quarvo::test
