#pragma once

#include "app/data/DataModule.h"
#include "app/db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {

// A fresh embedded database made from schema/ in a temporary program folder:
//   <dir>/IBDB/ODRESTA.GDB, with PDFDocs, Allegati and Emails beside it.
// The schema is built once per schema version and copied for each test.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();

    QString programFolder() const; // ends with "/"
    QString programFile() const;   // programFolder() + "quarvo"
    QString path() const;          // the database file
    db::ConnectionParams params() const;

    // A new attachment of its own.
    std::unique_ptr<db::Database> attach() const;
    // Runs statements in one committed transaction (seeding).
    void exec(const QString& sql, const db::Params& params = {}) const;
    std::vector<db::Row> query(const QString& sql, const db::Params& params = {}) const;
    // Runs one script of schema/migrations/ in one committed transaction, as an upgrade of a
    // database made before it would (the test first takes away what the script adds).
    void applyMigration(const QString& fileName) const;

private:
    QTemporaryDir dir_;
};

// The source tree, and its schema folder.
QString sourceDir();
QString sourceSchemaDir();

// The rows of `table` that the data module's attachment has read so far, through an index or in
// table order, as Firebird's monitoring tables count them: what a service's reads cost on a
// table of years, without timing them.
qint64 RowsRead(const TestDatabase& db, DataModule& dm, const QString& table);

// Base fixture: a fresh database per test, messages recorded, the clock released.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<TestDatabase> tdb;
};

// A data module started on the test database (no ini: the default embedded path, which is
// the test database), as the program starts it. DM1() is this module during the test.
class DataModuleTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<DataModule> dm;
};

} // namespace quarvo::test
