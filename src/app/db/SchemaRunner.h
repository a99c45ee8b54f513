#pragma once

#include "app/db/Database.h"

#include <QString>
#include <QStringList>

namespace quarvo::db {

// Splits a script into statements at the current terminator, honouring SET TERM,
// quoted literals and comments. COMMIT statements are kept as statements.
QStringList splitSqlScript(const QString& script);

// Creates a new database from the scripts of a schema folder:
//   *.sql at the top, then tables/, views/, procedures/, triggers/, seed/ (each by file name),
//   and firststart/ (the rows a new installation starts with) unless left out.
// Any failure drops the half-made database and throws a DbError naming the file and statement.
class SchemaRunner {
public:
    explicit SchemaRunner(QString schemaDir, bool firstStartRows = true)
        : dir_(std::move(schemaDir)), firstStart_(firstStartRows) {}
    QStringList scriptFiles() const;
    void createDatabase(Database& db, const ConnectionParams& params) const;
    // Runs the scripts on an attached, empty database.
    void run(Database& db) const;

private:
    QString dir_;
    bool firstStart_ = true;
};

// The schema folder beside the program, else the one of the source tree.
QString defaultSchemaDir(const QString& programFolder);

} // namespace quarvo::db
