// Upgrading databases made by earlier builds, and building a new one safely.
#include "app/db/SchemaRunner.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

using namespace quarvo;
using namespace quarvo::db;

namespace {
namespace QUARVO_TEST_FILE {

// Compared whole with the message migrate() throws when the database is above the highest
// migration in the folder, so a new wording in the program has to be repeated here. The other
// migration checks look only for a fragment.
const QString kTooNew = QStringLiteral(
    "Il database è stato aggiornato da una versione più recente del programma: aggiornare il programma.");

// Makes the missing parent folders first, since QFile does not, and truncates, so writing to the
// same path again replaces a script. ASSERT_TRUE needs a void function and leaves only this one:
// after a failed open the test is marked failed but its caller goes on.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
}

// A schema folder of a test's own: the real version table script, plus what the test adds.
class SchemaFolder {
public:
    SchemaFolder() {
        QDir().mkpath(path() + QStringLiteral("/tables"));
        // The folder takes the place of the whole schema, so it carries the script of the version
        // table, which new databases and those that lack the table must end up with.
        QFile::copy(test::sourceSchemaDir() + QStringLiteral("/tables/SCHEMA_VERSION.sql"),
                    path() + QStringLiteral("/tables/SCHEMA_VERSION.sql"));
    }
    QString path() const { return dir_.path() + QStringLiteral("/schema"); }
    void add(const QString& relative, const QByteArray& text) const {
        writeFile(path() + "/" + relative, text);
    }
    // Pads the number to four digits: 7 and "note_author" give migrations/0007_note_author.sql.
    // The same number and name overwrite the earlier script, which the retry after a failed
    // migration relies on.
    void addMigration(int number, const char* what, const QByteArray& text) const {
        add(QStringLiteral("migrations/%1_%2.sql")
                .arg(number, 4, 10, QLatin1Char('0'))
                .arg(QLatin1String(what)),
            text);
    }
    // A new runner on each call, so a setting such as setUseImage(false) on one does not carry
    // over to the next. The folder goes with this object, so a runner must not be used after it.
    SchemaRunner runner() const { return SchemaRunner(path()); }

private:
    QTemporaryDir dir_;
};

// Reads through a connection of the test's own, so it sees what has been committed and not what
// another transaction still holds open. A database without the SCHEMA_VERSION table counts as
// version 0.
int versionOf(const test::TestDatabase& tdb) {
    auto d = tdb.attach();
    return SchemaRunner::schemaVersion(*d);
}

// Firebird pads the names in its system tables with blanks; without the trim,
// contains("FT_AUTORE") would not match. The table name must be in capitals, as unquoted names are
// stored, and an unknown table gives an empty list.
QStringList columnsOf(const test::TestDatabase& tdb, const char* table) {
    QStringList cols;
    for (const auto& r : tdb.query("select trim(rdb$field_name) as N from rdb$relation_fields "
                                   "where rdb$relation_name = ?",
                                   {QString::fromLatin1(table)}))
        cols << r.text("N");
    return cols;
}

void addNote(const test::TestDatabase& tdb, const char* key, const char* kind, const char* text) {
    tdb.exec("insert into FNOTES (FT_KEY, FT_TIPO, FT_DESCRI) values (?, ?, ?)",
             {QString::fromLatin1(key), QString::fromLatin1(kind), QString::fromUtf8(text)});
}

void migrate(const test::TestDatabase& tdb, const SchemaFolder& schema) {
    auto d = tdb.attach();
    schema.runner().migrate(*d);
}

// A database made by this build is at the latest version of the real schema; the next build
// adds its migrations above it.
class SchemaMigration : public test::DbTest {
protected:
    // Test migrations are numbered from here, so adding one to the real schema needs no change in
    // these tests: with current at 7 they become 0008 and 0009. SchemaFolder holds only those, not
    // numbers 1 to 7, so the runner must accept the gap below them.
    const int current = SchemaRunner(test::sourceSchemaDir()).latestVersion();
};

TEST_F(SchemaMigration, OlderDatabaseKeepsItsRowsGainsTheColumnsAndIsNotMigratedTwice) {
    ASSERT_EQ(versionOf(*tdb), current);
    addNote(*tdb, "CLI:000123", "CL", "Consegna solo al mattino");
    addNote(*tdb, "ART:BULL-10", "AR", "Fornitore alternativo: Ferramenta Rossi");
    SchemaFolder schema;
    // A column and the data that needs it: two migrations, both pending at once.
    schema.addMigration(current + 1, "note_author", "ALTER TABLE FNOTES ADD FT_AUTORE VARCHAR(30);\n");
    // Firebird lets a statement use a new column only after the ALTER is committed, so this UPDATE
    // works only if the two migrations run in number order and the first is committed before the
    // second starts.
    schema.addMigration(current + 2, "note_author_filled",
                        "UPDATE FNOTES SET FT_AUTORE = 'ARCHIVIO' WHERE FT_AUTORE IS NULL;\n");

    migrate(*tdb, schema);

    auto rows = tdb->query("select FT_KEY, FT_DESCRI, FT_AUTORE from FNOTES order by FT_KEY");
    ASSERT_EQ(rows.size(), 2u);
    // Rows come in key order, not in the order they were added: "ART:BULL-10" sorts before
    // "CLI:000123", so the second note is row 0.
    EXPECT_EQ(rows[0].text("FT_DESCRI"), QStringLiteral("Fornitore alternativo: Ferramenta Rossi"));
    EXPECT_EQ(rows[1].text("FT_DESCRI"), QStringLiteral("Consegna solo al mattino"));
    for (const auto& r : rows)
        EXPECT_EQ(r.text("FT_AUTORE"), QStringLiteral("ARCHIVIO"));
    EXPECT_EQ(versionOf(*tdb), current + 2);
    EXPECT_EQ(tdb->query("select VERSION from SCHEMA_VERSION where VERSION > ? and APPLIED_ON is not null",
                         {current})
                  .size(),
              2u);

    // The next start applies nothing: the column is not added again, a new note keeps no author.
    addNote(*tdb, "CLI:000124", "CL", "Nuovo cliente");
    EXPECT_NO_THROW(migrate(*tdb, schema));
    EXPECT_EQ(versionOf(*tdb), current + 2);
    EXPECT_TRUE(
        tdb->query("select FT_AUTORE from FNOTES where FT_KEY = ?", {QStringLiteral("CLI:000124")})[0].isNull(
            "FT_AUTORE"));
}

TEST_F(SchemaMigration, DatabaseOfAnEarlierBuildGetsTheVersionTableAndEveryMigration) {
    addNote(*tdb, "CLI:000123", "CL", "Consegna solo al mattino");
    // Without the table the version reads as 0, so migration 1 is pending here, although the
    // fixture's database was made at the latest version.
    tdb->exec("drop table SCHEMA_VERSION");
    ASSERT_EQ(versionOf(*tdb), 0);
    SchemaFolder schema;
    schema.addMigration(1, "note_author", "ALTER TABLE FNOTES ADD FT_AUTORE VARCHAR(30);\n");

    migrate(*tdb, schema);

    EXPECT_EQ(versionOf(*tdb), 1);
    EXPECT_TRUE(columnsOf(*tdb, "FNOTES").contains("FT_AUTORE"));
    EXPECT_EQ(tdb->query("select FT_KEY from FNOTES").size(), 1u);
}

TEST_F(SchemaMigration, FailedMigrationRollsBackWholeAndTheNextStartRetriesIt) {
    struct Case {
        const char* what;
        QByteArray script;
        const char* named; // part of the statement the message shows
    };
    // Each script opens with the same valid ALTER, so FT_AUTORE found in FNOTES afterwards betrays
    // a half-applied migration. In the last one the COMMIT would make that ALTER permanent before
    // the UPDATE ran, hence a script holding one has to be refused.
    const Case cases[] = {
        {"statement fails",
         "ALTER TABLE FNOTES ADD FT_AUTORE VARCHAR(30);\nALTER TABLE FNOTES_ARCHIVIO ADD FT_AUTORE "
         "VARCHAR(30);\n",
         "FNOTES_ARCHIVIO"},
        // A unique index over duplicate rows is refused only when the transaction commits.
        {"commit fails",
         "ALTER TABLE FNOTES ADD FT_AUTORE VARCHAR(30);\nCREATE UNIQUE INDEX UX_FNOTES_TIPO ON FNOTES "
         "(FT_TIPO);\n",
         "alla conferma"},
        {"commit inside",
         "ALTER TABLE FNOTES ADD FT_AUTORE VARCHAR(30);\nCOMMIT;\nUPDATE FNOTES SET FT_AUTORE = "
         "'ARCHIVIO';\n",
         "COMMIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A database for each case: every case ends with FT_AUTORE added and the version at
        // current + 2, so on a shared one the next case would find nothing pending.
        test::TestDatabase db;
        addNote(db, "CLI:000123", "CL", "Consegna solo al mattino");
        // The same kind, CL, as the note above: these are the duplicates that make the unique
        // index on FT_TIPO fail.
        addNote(db, "CLI:000124", "CL", "Chiuso il sabato");
        SchemaFolder schema;
        // Pending together with the failing script but valid, to show that the rollback reaches
        // back only to the start of the migration that failed.
        schema.addMigration(current + 1, "fornitori_mail", "ALTER TABLE FNOTES ADD FT_MAIL VARCHAR(80);\n");
        schema.addMigration(current + 2, "note_author", c.script);
        try {
            migrate(db, schema);
            ADD_FAILURE() << "the migration must fail";
        } catch (const DbError& e) {
            // Only the end of the file name is checked, because the number before it depends on
            // current.
            EXPECT_TRUE(e.message().contains("_note_author.sql")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.named))) << e.message().toStdString();
        }
        // The migration before it stays applied; of the failed one nothing is left.
        EXPECT_EQ(versionOf(db), current + 1);
        const QStringList cols = columnsOf(db, "FNOTES");
        EXPECT_TRUE(cols.contains("FT_MAIL"));
        EXPECT_FALSE(cols.contains("FT_AUTORE"));
        EXPECT_EQ(db.query("select FT_KEY from FNOTES").size(), 2u);

        // Replaces the broken script under the same number. The database stands at current + 1, so
        // only this one is pending; running the FT_MAIL migration again would fail on a column
        // that already exists.
        schema.addMigration(current + 2, "note_author", "ALTER TABLE FNOTES ADD FT_AUTORE VARCHAR(30);\n");
        migrate(db, schema);
        EXPECT_EQ(versionOf(db), current + 2);
        EXPECT_TRUE(columnsOf(db, "FNOTES").contains("FT_AUTORE"));
    }
}

TEST_F(SchemaMigration, NewerOrBusyDatabaseIsLeftAlone) {
    SchemaFolder schema;
    schema.addMigration(current + 1, "note_author", "ALTER TABLE FNOTES ADD FT_AUTORE VARCHAR(30);\n");

    // Another workstation is applying the same migration right now.
    auto other = tdb->attach();
    auto otherTx = other->begin();
    // Left uncommitted, the row cannot be read by other connections: the database still looks to
    // be at current and the migration still pending. The runner has to notice that the number
    // itself is already claimed.
    other->execute(*otherTx, "insert into SCHEMA_VERSION (VERSION) values (?)", {current + 1});
    try {
        migrate(*tdb, schema);
        ADD_FAILURE() << "a migration in progress elsewhere must not be applied twice";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("un'altra postazione")) << e.message().toStdString();
    }
    EXPECT_FALSE(columnsOf(*tdb, "FNOTES").contains("FT_AUTORE"));
    // Gives the number back, so that the second half meets a newer database and not a busy one.
    otherTx->rollback();

    // Upgraded by a newer program: this one knows no migration that high.
    tdb->exec("insert into SCHEMA_VERSION (VERSION) values (?)", {current + 2});
    try {
        migrate(*tdb, schema);
        ADD_FAILURE() << "a newer database must be refused";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), kTooNew);
    }
    // With current at 7 the database now says 9 and the folder ends at 8. Number 8 has no row in
    // the version table, yet it must not be run: the refusal has to come before any migration.
    EXPECT_FALSE(columnsOf(*tdb, "FNOTES").contains("FT_AUTORE"));
    EXPECT_EQ(versionOf(*tdb), current + 2);
}

TEST(SchemaMigrationFolder, MisnumberedMigrationsAreRefused) {
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"migrations/0001_first.sql", nullptr},
        {"migrations/2_second.sql", "non valido"},
        {"migrations/0001_same_number.sql", "con il numero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SchemaFolder schema;
        schema.add("migrations/0001_first.sql", "SELECT 1 FROM RDB$DATABASE;\n");
        // In the first case this overwrites the script just written, so the folder holds one valid
        // migration and the latest version is 1. The other two add a second file, one without the
        // four digits and one that uses number 1 again.
        schema.add(QString::fromLatin1(c.file), "SELECT 1 FROM RDB$DATABASE;\n");
        if (!c.expected) {
            EXPECT_EQ(schema.runner().latestVersion(), 1);
            continue;
        }
        try {
            schema.runner().latestVersion();
            ADD_FAILURE() << "must be refused";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.expected))) << e.message().toStdString();
        }
    }
}

// ---- creation ----

const QByteArray kTableA = "CREATE TABLE A (ID INTEGER NOT NULL, X INTEGER);\n";

TEST(SchemaCreation, NewDatabaseIsAtTheLatestMigrationAndAttachedUnderItsName) {
    SchemaFolder schema;
    schema.add("tables/A.sql", kTableA);
    // Applied to the new database these would fail: its scripts already hold column X.
    schema.addMigration(1, "a_x", "ALTER TABLE A ADD X INTEGER;\n");
    schema.addMigration(2, "a_x_filled", "UPDATE A SET X = 0;\n");
    QTemporaryDir dir;
    ConnectionParams p;
    p.path = dir.filePath("IBDB/ODRESTA.GDB");
    p.forcedWrites = false;
    Database d;
    schema.runner().createDatabase(d, p);

    ASSERT_TRUE(d.isAttached());
    EXPECT_EQ(d.params().path, p.path);
    EXPECT_EQ(SchemaRunner::schemaVersion(d), 2);
    // The creation must have recorded both migrations as applied without running them; if either
    // were still pending, the ALTER would throw on the existing column X.
    EXPECT_NO_THROW(schema.runner().migrate(d));
    EXPECT_EQ(SchemaRunner::schemaVersion(d), 2);
    EXPECT_EQ(QDir(dir.filePath("IBDB")).entryList(QDir::Files), QStringList{"ODRESTA.GDB"});
}

TEST(SchemaCreation, FailedCreationLeavesNoFileBehind) {
    SchemaFolder schema;
    schema.add("tables/A.sql", kTableA);
    // The reference to a table that no script makes fails while the scripts run, when a database
    // file already exists and has to be removed.
    schema.add("tables/B.sql", "CREATE TABLE B (ID INTEGER REFERENCES A_MISSING (ID));\n");
    QTemporaryDir dir;
    ConnectionParams p;
    p.path = dir.filePath("IBDB/ODRESTA.GDB");
    Database d;
    try {
        schema.runner().createDatabase(d, p);
        FAIL() << "creation must fail";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("B.sql")) << e.message().toStdString();
    }
    EXPECT_FALSE(d.isAttached());
    // An IBDB folder that is empty and one that was never made both give an empty list;
    // QDir::Hidden also brings in a leftover whose name starts with a dot.
    EXPECT_EQ(QDir(dir.filePath("IBDB")).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(SchemaCreation, UnwritableFolderIsReportedWithItsCause) {
    QTemporaryDir dir;
    writeFile(dir.filePath("program"), "not a folder");
    QDir().mkpath(dir.filePath("readonly"));
    QFile::setPermissions(dir.filePath("readonly"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const struct {
        QString folder;
        bool rootCanWrite;
    } cases[] = {
        {dir.filePath("program/IBDB"), false}, // its parent is a file: the folder cannot be made
        {dir.filePath("readonly"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Root is not held back by permission bits, so for it the creation in the read-only folder
        // would succeed.
        if (c.rootCanWrite && ::geteuid() == 0) continue;
        SchemaFolder schema;
        schema.add("tables/A.sql", kTableA);
        ConnectionParams p;
        p.path = c.folder + QStringLiteral("/ODRESTA.GDB");
        Database d;
        try {
            schema.runner().createDatabase(d, p);
            ADD_FAILURE() << "creation must fail";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Impossibile creare il database in %1: cartella non scrivibile")
                          .arg(c.folder));
        }
        EXPECT_FALSE(QFileInfo::exists(p.path));
    }
    // Without write permission on the folder, nothing inside it could be deleted when
    // QTemporaryDir clears up.
    QFile::setPermissions(dir.filePath("readonly"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The build leaves the image of a new database beside the scripts; a first start copies it when
// it is the image of the scripts it has, and runs them otherwise.
TEST(SchemaCreation, NewDatabaseIsACopyOfTheImageOfItsScriptsOnly) {
    SchemaFolder schema;
    schema.add("tables/A.sql", kTableA);
    schema.add("firststart/A_rows.sql", "INSERT INTO A (ID, X) VALUES (1, 1);\n");
    QTemporaryDir dir;
    {
        // The image, told apart from what the scripts build by a table of its own.
        SchemaRunner maker = schema.runner();
        maker.setUseImage(false);
        ConnectionParams p;
        p.path = dir.filePath("image.fdb");
        p.forcedWrites = false;
        Database d;
        maker.createDatabase(d, p);
        auto tx = d.begin();
        d.execute(*tx, "CREATE TABLE FROM_IMAGE (ID INTEGER)");
        tx->commit();
        // Detached before the copy, so that the file is complete on disk and no longer in use when
        // it becomes the image.
        d.detach();
        ASSERT_TRUE(QFile::copy(p.path, schema.runner().imageFile()));
    }
    const QString image = schema.runner().imageFile();
    auto made = [&](const SchemaRunner& runner, const QString& name) {
        ConnectionParams p;
        p.path = dir.filePath(name + "/ODRESTA.GDB");
        Database d;
        runner.createDatabase(d, p);
        auto tx = d.begin(true);
        const bool fromImage =
            d.queryOne(*tx, "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = 'FROM_IMAGE'").has_value();
        // One row either way: a copy that also ran firststart/A_rows.sql would hold two, since A
        // has no key to refuse the second.
        EXPECT_EQ(d.query(*tx, "select ID from A").size(), 1u) << name.toStdString();
        tx->commit();
        return fromImage;
    };
    EXPECT_TRUE(made(schema.runner(), "copied"));
    EXPECT_TRUE(QFileInfo::exists(image));
    // A script changed since the image was made: the image is left aside.
    schema.add("firststart/A_rows.sql", "INSERT INTO A (ID, X) VALUES (2, 2);\n");
    // The image's file name follows the content of the scripts, not just their names: only the
    // inserted values changed, and the path is already another one. The old image is therefore not
    // taken for the new scripts.
    EXPECT_NE(schema.runner().imageFile(), image);
    EXPECT_FALSE(made(schema.runner(), "changed"));
}

// The first start is killed while the database is being built: nothing under the database's
// name may be left for the next start to open, and the next start builds it whole.
TEST(SchemaCreation, KilledCreationLeavesNoDatabaseAndTheNextStartBuildsIt) {
    SchemaFolder slow;
    slow.add("tables/A.sql", kTableA);
    // Keeps the creation busy long enough to be killed in the middle. The limit is beyond a 32-bit
    // INTEGER, hence BIGINT, and SET TERM is needed because the block has semicolons inside.
    slow.add("seed/busy.sql",
             "SET TERM ^ ;\n"
             "EXECUTE BLOCK AS DECLARE I BIGINT = 0; BEGIN WHILE (I < 5000000000) DO I = I + 1; END^\n"
             "SET TERM ; ^\n");
    QTemporaryDir dir;
    const QString path = dir.filePath("IBDB/ODRESTA.GDB");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUARVO_CREATION_CHILD", slow.path() + QLatin1Char('\n') + path);
    QDir().mkpath(dir.filePath("child-lock"));
    // Gives the child's Firebird engine a lock folder of its own, so that killing it leaves no
    // lock files in the one this process uses.
    env.insert("FIREBIRD_LOCK", dir.filePath("child-lock"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=SchemaCreation.DISABLED_BuildsForTheTestAbove"});
    ASSERT_TRUE(child.waitForStarted());
    // Killed once the database file is there, under whatever name.
    auto started = [&] { return QFileInfo::exists(path) || QFileInfo::exists(path + ".creating"); };
    // Waits 30 seconds at most, 1500 turns of 20 ms; the pause after it lets the creation go on
    // past the mere making of the file.
    for (int i = 0; i < 1500 && !started(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(started());
    QThread::msleep(250);
    ASSERT_EQ(child.state(), QProcess::Running) << "the creation ended before it could be interrupted";
    child.kill();
    child.waitForFinished();
    EXPECT_FALSE(QFileInfo::exists(path));

    // The same database path without the slow script. The killed child may have left its
    // ".creating" file there; it must not hinder this creation, and the last check wants it gone.
    SchemaFolder schema;
    schema.add("tables/A.sql", kTableA);
    schema.addMigration(1, "a_x", "ALTER TABLE A ADD X INTEGER;\n");
    ConnectionParams p;
    p.path = path;
    p.forcedWrites = false;
    Database d;
    schema.runner().createDatabase(d, p);
    ASSERT_TRUE(d.isAttached());
    EXPECT_EQ(SchemaRunner::schemaVersion(d), 1);
    auto tx = d.begin();
    EXPECT_NO_THROW(d.query(*tx, "select ID, X from A"));
    tx->commit();
    EXPECT_EQ(QDir(dir.filePath("IBDB")).entryList(QDir::Files | QDir::Hidden), QStringList{"ODRESTA.GDB"});
}

// Run only by the test above, in a process of its own that it kills.
TEST(SchemaCreation, DISABLED_BuildsForTheTestAbove) {
    const QStringList args = qEnvironmentVariable("QUARVO_CREATION_CHILD").split(QLatin1Char('\n'));
    // Without the variable the split gives a single element, so running the disabled tests by hand
    // skips this one. Otherwise the first element is the schema folder and the second the database
    // path.
    if (args.size() != 2) GTEST_SKIP();
    ConnectionParams p;
    p.path = args[1];
    p.forcedWrites = false;
    Database d;
    SchemaRunner(args[0]).createDatabase(d, p);
}

} // namespace QUARVO_TEST_FILE
} // namespace
