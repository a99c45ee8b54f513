#pragma once

// The ten staging tables of the web data import, in the order the import asks the web data
// service for them, each with its selection code and its column map: the position of a column
// in the map is the position of its field in a row of the service's reply, the first being ID.

#include <QChar>
#include <QString>

#include <vector>

namespace quarvo::webimport {

// One column of a map (tNfMap): its name in upper case and its type letter: 'S' text, 'I' whole
// number, 'D' date received as yyyymmdd, 'F' number with "." or "," as decimal separator.
struct tNfMap {
    QString ColumnName;
    QChar TypeLetter;
};

struct StagingTable {
    QString requestName; // as sent to the service: "um_utenti"
    QString tableName;   // the staging table: "UM_UTENTI"
    int mode = 0;        // selection code sent with it
    std::vector<tNfMap> columns;
};

// The ten tables in the order of a run.
const std::vector<StagingTable>& StagingTables();
// The table whose name, upper-cased, is `name` upper-cased; null for any other name.
const StagingTable* FindStagingTable(const QString& name);

} // namespace quarvo::webimport
