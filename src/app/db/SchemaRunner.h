#pragma once

#include "app/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo::db {

class LongWork;

// Splits a script into statements at the current terminator, honouring SET TERM,
// quoted literals and comments. COMMIT statements are kept as statements.
QStringList splitSqlScript(const QString& script);

// One numbered schema change for databases made by earlier builds: migrations/NNNN_what.sql.
struct Migration {
    int version = 0;
    QString file;
};

// Creates a new database from the scripts of a schema folder, and brings databases made by
// earlier builds up to date.
//
// Creation runs *.sql at the top, then tables/, views/, procedures/, triggers/, seed/ (each by
// file name), and firststart/ (the rows a new installation starts with) unless left out. The
// scripts hold the whole current schema, so a new database records the highest migration
// present as its version (table SCHEMA_VERSION, from tables/SCHEMA_VERSION.sql).
//
// Migrations apply in number order, each in one transaction together with its version row:
// Firebird cannot use a table or column in the transaction that creates it, so a migration
// that adds a column and the one that fills it must be committed one after the other. A failed
// migration rolls back whole and leaves the database at the last migration that completed.
class SchemaRunner {
public:
    explicit SchemaRunner(QString schemaDir, bool firstStartRows = true)
        : dir_(std::move(schemaDir)), firstStart_(firstStartRows) {}

    QStringList scriptFiles() const;
    // In number order. Throws DbError on a misnamed script or two scripts with one number.
    std::vector<Migration> migrations() const;
    QStringList migrationFiles() const;
    // The highest migration number present (0 when there is none).
    int latestVersion() const;

    // The image of a new database made from these scripts, first-start rows included: named
    // after the scripts' contents, so that an image of other scripts is never taken.
    QString imageFile() const;
    // Creation runs the scripts even when the image is there (the build makes the image so).
    void setUseImage(bool use) { useImage_ = use; }

    // Builds the database under a temporary name beside `params.path` and gives it its final
    // name only when complete; on return `db` is attached to the final file. A leftover of an
    // interrupted creation is removed and built anew. On failure no file is left behind and a
    // DbError names the file and statement (or the folder that cannot be written).
    void createDatabase(Database& db, const ConnectionParams& params) const;
    // Runs the scripts on an attached, empty database and records its version.
    void run(Database& db) const;

    // Applies the pending migrations to an attached database. Throws DbError when one fails
    // (naming the file and statement), when the operator stops the upgrade, or when the database
    // is newer than this program. The program's waiter tells the upgrade as a long work.
    void migrate(Database& db) const;
    // The highest migration applied; 0 for a database made before versions were recorded.
    static int schemaVersion(Database& db);

private:
    QString versionTableScript() const;
    void runScript(Database& db, const QString& file) const;
    void ensureVersionTable(Database& db) const;
    void applyMigration(Database& db, const Migration& m, const LongWork& work) const;
    void build(Database& db, const ConnectionParams& params) const;
    bool copyImage(const QString& to) const;

    QString dir_;
    bool firstStart_ = true;
    bool useImage_ = true;
};

// The schema folder beside the program, else the one of the source tree.
QString defaultSchemaDir(const QString& programFolder);

} // namespace quarvo::db
