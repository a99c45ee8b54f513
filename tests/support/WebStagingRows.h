#pragma once

// Rows of the web data service written by column name: each field goes where the table's
// column map puts it, the others are empty (so a row ends with "|", as the rows of a shop that
// never synchronised them do), and the row is not yet converted (WB_SINC 0).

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
    for (const auto& [name, value] : fields)
        for (int i = 0; i < static_cast<int>(t->columns.size()); ++i)
            if (t->columns[static_cast<size_t>(i)].ColumnName == QLatin1String(name)) all[i] = value;
    return all.join(QLatin1Char('|'));
}

} // namespace quarvo::test
