/*
 * Gives each test its own Firebird database file without running the schema scripts every time. A
 * template database, named after a hash of those scripts, is built under a lock when it is not in
 * the cache yet, and TestDatabase copies it into a temporary folder laid out like the program's.
 * Its helpers open a fresh attachment per call, so they work beside whatever the code under test
 * holds open. The fixtures build on this in order: database first, then the data module on it, and
 * the reverse at the end.
 */
#include "support/TestDatabase.h"

#include "app/db/DbError.h"
#include "app/db/SchemaRunner.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace quarvo::test {

QString sourceDir() {
    return QStringLiteral(QUARVO_SOURCE_DIR);
}

QString sourceSchemaDir() {
    return sourceDir() + QStringLiteral("/schema");
}

namespace {

// Path of a database built from the current schema scripts; made on first need.
QString templateDatabase() {
    // Tests seed the rows they need: no first-start rows.
    db::SchemaRunner runner(sourceSchemaDir(), false);
    // Path and content of the scripts both go into the key, so a script edited, added or renamed
    // leads to a new template, and the older ones are simply no longer looked up.
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& f : runner.scriptFiles() + runner.migrationFiles()) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) {
            h.addData(f.toUtf8());
            h.addData(file.readAll());
        }
    }
    QString cacheDir = qEnvironmentVariable("QUARVO_TEST_CACHE");
    if (cacheDir.isEmpty()) cacheDir = QDir::tempPath() + QStringLiteral("/quarvo-test-cache");
    QDir().mkpath(cacheDir);
    const QString key = QString::fromLatin1(h.result().toHex().left(16));
    const QString path = cacheDir + QStringLiteral("/schema-") + key + QStringLiteral(".fdb");
    // Test processes running side by side share this cache. The first one in builds; the others
    // wait in lock() and then find the file, which is why its existence is checked under the lock.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(120000);
    lock.lock();
    if (!QFileInfo::exists(path)) {
        // Built under another name and renamed when complete: a build that breaks off leaves a
        // ".new" file for the next one to remove, not a half-made template.
        const QString building = path + QStringLiteral(".new");
        QFile::remove(building);
        db::Database dbase;
        db::ConnectionParams p;
        p.path = building;
        p.forcedWrites = false;
        runner.createDatabase(dbase, p);
        dbase.detach();
        QFile::rename(building, path);
    }
    lock.unlock();
    return path;
}

} // namespace

// The module's connection reports its own number, and a second attachment looks up the figures of
// that number. They add up from the start of the connection, so a cost is a difference: 40 before
// and 65 after means 25 rows read. The table name must be spelled as Firebird stores it, in
// capitals unless it was created quoted.
qint64 RowsRead(const TestDatabase& db, DataModule& dm, const QString& table) {
    const auto attachment = dm.ReadOne(QStringLiteral("select current_connection as ID from rdb$database"));
    if (!attachment) throw db::DbError(QStringLiteral("no attachment"));
    // A new attachment sees the figures of the moment; one transaction keeps its first snapshot.
    return db
        .query(
            QStringLiteral("select coalesce(sum(r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS), 0) as N "
                           "from MON$ATTACHMENTS a join MON$TABLE_STATS t on t.MON$STAT_ID = a.MON$STAT_ID "
                           "join MON$RECORD_STATS r on r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                           "where a.MON$ATTACHMENT_ID = ? and t.MON$TABLE_NAME = ?"),
            {attachment->value(QStringLiteral("ID")), table})
        .front()
        .integer(QStringLiteral("N"));
}

TestDatabase::TestDatabase() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    QDir d(dir_.path());
    for (const char* sub : {"IBDB", "PDFDocs", "Allegati", "Emails"})
        d.mkpath(QString::fromLatin1(sub));
    const QString tpl = templateDatabase();
    if (!QFile::copy(tpl, path())) throw std::runtime_error("cannot copy the template database");
    // QFile::copy hands on the template's permissions; the tests need to write to their copy.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::programFolder() const {
    return dir_.path() + QStringLiteral("/");
}
QString TestDatabase::programFile() const {
    return programFolder() + QStringLiteral("quarvo");
}
QString TestDatabase::path() const {
    return programFolder() + QStringLiteral("IBDB/ODRESTA.GDB");
}

db::ConnectionParams TestDatabase::params() const {
    db::ConnectionParams p;
    p.path = path();
    return p;
}

std::unique_ptr<db::Database> TestDatabase::attach() const {
    auto d = std::make_unique<db::Database>();
    d->attach(params());
    return d;
}

void TestDatabase::exec(const QString& sql, const db::Params& params) const {
    auto d = attach();
    auto tx = d->begin();
    d->execute(*tx, sql, params);
    tx->commit();
}

void TestDatabase::applyMigration(const QString& fileName) const {
    QFile script(sourceSchemaDir() + QStringLiteral("/migrations/") + fileName);
    if (!script.open(QIODevice::ReadOnly)) throw db::DbError(QStringLiteral("missing migration ") + fileName);
    auto d = attach();
    auto tx = d->begin();
    for (const QString& statement : db::splitSqlScript(QString::fromUtf8(script.readAll())))
        d->execute(*tx, statement);
    tx->commit();
}

// Being a separate attachment, it sees what others have committed, not the pending changes of the
// module under test.
std::vector<db::Row> TestDatabase::query(const QString& sql, const db::Params& params) const {
    auto d = attach();
    auto tx = d->begin(true);
    auto rows = d->query(*tx, sql, params);
    tx->commit();
    return rows;
}

void DbTest::SetUp() {
    Messages::clear();
    Clock::reset();
    tdb = std::make_unique<TestDatabase>();
}

void DbTest::TearDown() {
    tdb.reset();
    Clock::reset();
    Messages::clear();
}

void DataModuleTest::SetUp() {
    DbTest::SetUp();
    dm = std::make_unique<DataModule>();
    ASSERT_TRUE(dm->DataModuleCreate(tdb->programFile(), {}));
    // Drops what start-up itself reported, so a test finds just its own messages. A failed
    // assertion above returns first and leaves them.
    Messages::clear();
}

void DataModuleTest::TearDown() {
    // The module goes before the database: it is attached to a file in the folder that the base
    // TearDown deletes.
    dm.reset();
    DbTest::TearDown();
}

} // namespace quarvo::test
