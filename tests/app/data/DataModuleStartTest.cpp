/*
 * Starts a DataModule against throw-away program folders and checks the database path, password,
 * warnings and settings that come out. DataModuleCreate takes a program path and the arguments and
 * puts its results into the object that Settings() returns; the database is opened, or created,
 * only when DB1() is first used. Settings and Messages outlive a single test, so tests that depend
 * on them clear or reset them. The last tests use a newly created database to check its firm row
 * and its password hashes.
 */
#include "app/data/DataModule.h"
#include "app/data/PasswordHash.h"
#include "app/framework/QueryTableModel.h"
#include "app/shell/Operators.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

using namespace quarvo;

namespace {
namespace QUARVO_TEST_FILE {

// A program folder with or without an ini file and output folders.
struct ProgramFolder {
    // The directory is deleted with this object, so a ProgramFolder is declared before the
    // DataModule that uses it and is destroyed after it.
    QTemporaryDir dir;
    // A null ini means that no file is written at all, which is a different start from an ini that
    // lacks some keys.
    explicit ProgramFolder(const QByteArray* ini, bool folders = true) {
        if (folders)
            for (const char* f : {"PDFDocs", "Allegati", "Emails"})
                QDir(dir.path()).mkpath(f);
        if (ini) {
            // The file closes at the end of this block, so its contents are on disk before a
            // DataModule reads them.
            QFile f(dir.filePath("qquarvo.ini"));
            f.open(QIODevice::WriteOnly);
            f.write(*ini);
        }
    }
    // Ends with a slash because the tests append names directly, as in folder() +
    // "IBDB/ODRESTA.GDB".
    QString folder() const { return dir.path() + "/"; }
    // No such program file is created: start-up needs only the path, from which it takes the
    // folder.
    QString program() const { return dir.filePath("quarvo"); }
};

TEST(DataModuleStart, ConfigurationFileAndFirstArgumentChooseTheDatabase) {
    // Keys come in upper, mixed and lower case, one line has no equals sign, and the client path
    // holds a semicolon and a comma that must survive as part of the value.
    const QByteArray full = "SERVERPATH=srv:/data/ODRESTA.GDB\r\nClientPath=C:\\Q\\IBDB\\ODRESTA.GDB;x,y\r\n"
                            "password=segreta\r\nnot a setting line\r\n";
    // Has no path key. Its row below does not expect the default path: the program's IBDB file is
    // the choice when there is no ini, not when an ini leaves the path out.
    const QByteArray pwdOnly = "PASSWORD=\r\n";
    struct Case {
        const char* name;
        const QByteArray* ini;
        QStringList args;
        QString expectPath; // "<default>" = the program's IBDB file
        QString expectPassword;
    } cases[] = {
        {"no ini, no argument", nullptr, {}, "<default>", "quillbark"},
        {"no ini, C", nullptr, {"C"}, "<default>", "quillbark"},
        {"no ini, S", nullptr, {"S"}, "<default>", "quillbark"},
        {"ini, no argument", &full, {}, "srv:/data/ODRESTA.GDB", "segreta"},
        {"ini, lower-case c", &full, {"c"}, "C:\\Q\\IBDB\\ODRESTA.GDB;x,y", "segreta"},
        {"ini, C", &full, {"C"}, "C:\\Q\\IBDB\\ODRESTA.GDB;x,y", "segreta"},
        {"ini, S", &full, {"S"}, "srv:/data/ODRESTA.GDB", "segreta"},
        {"ini, X", &full, {"X"}, "srv:/data/ODRESTA.GDB", "segreta"},
        {"ini with PASSWORD only", &pwdOnly, {}, "", ""},
    };
    for (const auto& c : cases) {
        // A new folder for each row keeps the ini of one case from reaching the next.
        ProgramFolder pf(c.ini);
        DataModule dm;
        ASSERT_TRUE(dm.DataModuleCreate(pf.program(), c.args)) << c.name;
        const ProgramSettings& s = Settings();
        // The default path depends on the temporary directory, known only at run time, so the
        // table holds a marker that is replaced here.
        const QString expect = c.expectPath == "<default>" ? pf.folder() + "IBDB/ODRESTA.GDB" : c.expectPath;
        EXPECT_EQ(s.DbPath, expect) << c.name;
        EXPECT_EQ(s.DbPassword, c.expectPassword) << c.name;
        EXPECT_EQ(s.ProgramFolder, pf.folder()) << c.name;
        EXPECT_FALSE(dm.isDB1Connected()) << c.name << ": the connection opens on first use";
    }
}

TEST(DataModuleStart, MissingFoldersAreWarnedInOrderAndNotCreated) {
    // Messages pile up across tests; without this the count of three below could include older
    // ones.
    Messages::clear();
    ProgramFolder pf(nullptr, false);
    DataModule dm;
    // Missing output folders are only warned about, so the start still succeeds.
    ASSERT_TRUE(dm.DataModuleCreate(pf.program(), {}));
    const QStringList shown = Messages::shownTexts();
    ASSERT_EQ(shown.size(), 3);
    const QString tail = "\r\nContattare la Vortan Software.";
    EXPECT_EQ(shown[0],
              "ATTENZIONE!La cartella:" + pf.folder() + "PDFDocs/:per la stampa PDF non esiste." + tail);
    EXPECT_EQ(shown[1], "ATTENZIONE!La cartella:" + pf.folder() +
                            "Allegati/:per il salvataggio degli allegati non esiste." + tail);
    EXPECT_EQ(shown[2], "ATTENZIONE!La cartella:" + pf.folder() +
                            "Emails/:per il salvataggio delle e-mails non esiste." + tail);
    EXPECT_FALSE(QDir(pf.folder() + "PDFDocs").exists());
    Messages::clear();
}

TEST(DataModuleStart, NoProgramFolderEndsStartUp) {
    Messages::clear();
    DataModule dm;
    // With an empty program path there is no folder to work from, so the start is refused and a
    // message tells the user.
    EXPECT_FALSE(dm.DataModuleCreate(QString(), {}));
    EXPECT_EQ(Messages::lastText(), "Errore in avvio 01, chiudere l'applicazione !");
    Messages::clear();
}

TEST(DataModuleStart, StartResetsTheStartValuesAndKeepsWhatTheProgramLearnt) {
    // A reference to the shared settings, so the values set here are the ones DataModuleCreate
    // finds.
    ProgramSettings& s = Settings();
    // Start values changed since the last start ...
    s.SwProduzione = true;
    s.InstallVariant = 3;
    s.ClientCode = "CHANGED";
    s.RequireNumColli = true;
    // ... values held from program load, and what the main window set.
    s.SwDocRifFatture = true;
    s.PanelColor = Rgb{1, 2, 3};
    s.NullDate = QDate(1900, 1, 1);
    s.SupervisorMaintMode = true;
    ProgramFolder pf(nullptr);
    DataModule dm;
    ASSERT_TRUE(dm.DataModuleCreate(pf.program(), {}));

    // Only the start-value part is compared. The whole object would differ, because the values
    // from program load and from the main window must survive the start.
    const SettingsStartValues& start = s;
    EXPECT_TRUE(start == SettingsStartValues{}) << "every start value is given again";
    EXPECT_FALSE(s.SwProduzione);
    EXPECT_EQ(s.ClientCode, "DAVOVIRU");
    EXPECT_TRUE(s.SwDocRifFatture);
    EXPECT_EQ(s.PanelColor, (Rgb{1, 2, 3}));
    EXPECT_EQ(s.NullDate, QDate(1900, 1, 1));
    EXPECT_TRUE(s.SupervisorMaintMode);
    EXPECT_EQ(s.ProgramFolder, pf.folder());

    // Leave the settings as a fresh program has them.
    static_cast<SettingsLoadValues&>(s) = SettingsLoadValues{};
    // Assigning through a base reference replaces just that part. The start values need no reset
    // here, as DataModuleCreate gives them again.
    static_cast<SettingsRuntimeState&>(s) = SettingsRuntimeState{};
}

TEST(DataModuleStart, DocumentFromOrdersModeOtherThanTheGridIsAnError) {
    // A local object, so the shared settings stay as they are. Its default mode gives no error;
    // mode 1 has a fixed text, while mode 3 is named in its text.
    ProgramSettings s;
    EXPECT_EQ(SelDocModoError(s), QString());
    s.SelDocModo = 1;
    EXPECT_EQ(SelDocModoError(s), "Errore interno SELDOCMODO 01");
    s.SelDocModo = 3;
    EXPECT_EQ(SelDocModoError(s), "ERRORE CONFIGURAZIONE SELDOCMODO=3");
}

class DataModuleConnection : public test::DataModuleTest {};

TEST_F(DataModuleConnection, ConnectsOnFirstUseAndBothConnectionsSeeTheSameData) {
    EXPECT_FALSE(dm->isDB1Connected());
    tdb->exec("create table T_DM (ID integer)");
    // This is the first use that needs the connection. The transaction calls answer with an empty
    // string on success and an error text otherwise.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    dm->DB1().execute(*dm->transaction(), "insert into T_DM values (7)");
    ASSERT_EQ(dm->CommitDbTransaction(), QString());
    // Reads through the other connection in a transaction of its own, so the row must have been
    // committed above to be seen.
    auto tx = dm->IBDB1().begin(true);
    EXPECT_EQ(dm->IBDB1().query(*tx, "select ID from T_DM").size(), 1u);
}

TEST_F(DataModuleConnection, ListsReadingInChunksLetGoBeforeTheConnectionCloses) {
    tdb->exec("create table T_LIST (ID integer)");
    // Writes 30 rows, 0 to 29. With chunks of 10 the first read leaves 20 rows unread and the
    // list's transaction open.
    tdb->exec("execute block as declare i int = 0; begin while (i < 30) do begin "
              "insert into T_LIST values (:i); i = i + 1; end end");
    QueryTableModel list;
    list.setChunkSize(10);
    list.openDM(*dm, "select ID from T_LIST order by ID");
    ASSERT_FALSE(list.allFetched()); // its own read transaction is open
    // The list is still alive here and must give up its transaction first, or it would hold on to
    // a connection that is gone.
    dm->DataModuleDestroy();
    EXPECT_FALSE(dm->isDB1Connected());
    // True although only 10 of the 30 rows were read: it means that nothing more can be fetched,
    // not that the list is complete.
    EXPECT_TRUE(list.allFetched());
    EXPECT_EQ(list.rowCount(), 10); // the rows read stay
}

TEST(DataModuleConnectionErrors, DamagedOrMissingDatabaseGivesAMessageNotACrash) {
    ProgramFolder pf(nullptr);
    QDir(pf.folder()).mkpath("IBDB");
    QFile damaged(pf.folder() + "IBDB/ODRESTA.GDB");
    damaged.open(QIODevice::WriteOnly);
    // The file exists, so the program must try to open it rather than create a new database in its
    // place.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    DataModule dm;
    // The start succeeds even with a damaged file, since nothing is opened before DB1().
    ASSERT_TRUE(dm.DataModuleCreate(pf.program(), {}));
    try {
        dm.DB1();
        FAIL() << "a damaged file must not open";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith("Connessione al database non riuscita"))
            << e.message().toStdString();
    }
    // A configured path that does not exist is reported, never created.
    const QByteArray ini = "SERVERPATH=" + pf.folder().toUtf8() + "nowhere/X.FDB\r\n";
    // This ini names a path inside the first folder, so pf has to stay alive until the last check.
    ProgramFolder pf2(&ini);
    DataModule dm2;
    ASSERT_TRUE(dm2.DataModuleCreate(pf2.program(), {}));
    EXPECT_THROW(dm2.DB1(), db::DbError);
    EXPECT_FALSE(QFile::exists(pf.folder() + "nowhere/X.FDB"));
}

TEST(DataModuleConnectionErrors, DefaultDatabaseIsCreatedOnFirstStart) {
    ProgramFolder pf(nullptr);
    DataModule dm;
    // Must come before DB1(), which builds the missing database from the scripts in this folder.
    dm.setSchemaDir(test::sourceSchemaDir());
    ASSERT_TRUE(dm.DataModuleCreate(pf.program(), {}));
    db::Database& d = dm.DB1();
    EXPECT_TRUE(QFile::exists(pf.folder() + "IBDB/ODRESTA.GDB"));
    // A new installation has an empty firm row (to be filled at first start) and its currency.
    auto tx = d.begin(true);
    auto firm = d.query(*tx, "select RAGIONESOCIALE, PIVA, VALUTA from FDITT where CODDITTA = 1");
    ASSERT_EQ(firm.size(), 1u);
    EXPECT_EQ(firm[0].text("RAGIONESOCIALE"), QString());
    EXPECT_EQ(firm[0].text("PIVA"), QString());
    EXPECT_EQ(firm[0].text("VALUTA"), "EU");
}

TEST(DataModuleNewDatabase, GuardPasswordsAreHashedWithSaltsOfItsOwn) {
    // Three databases are created below, each hashing its passwords; the lowest cost keeps that
    // quick. VerifyPasswordHash is given only hash and password, so these hashes still verify
    // after the cost is put back.
    SetPasswordHashCost(PasswordHashCost::Minimum);
    // The guard passwords of a database the program has just created, by name.
    auto created = [](const QString& firmPassword) {
        ProgramFolder pf(nullptr);
        DataModule dm;
        dm.setSchemaDir(test::sourceSchemaDir());
        EXPECT_TRUE(dm.DataModuleCreate(pf.program(), {}));
        // Set between the two calls on purpose: DataModuleCreate gives the settings their start
        // values again, and DB1() creates the database with whatever the setting then holds.
        if (!firmPassword.isEmpty()) Settings().DefaultFirmPassword = firmPassword;
        dm.DB1();
        std::map<QString, QString> hashes;
        for (const auto& r : dm.ReadRows("select PW_NOME, PW_HASH from FPWDSET"))
            hashes[r.text("PW_NOME").trimmed()] = r.text("PW_HASH");
        return hashes;
    };
    auto first = created(QString());
    auto second = created(QString());
    // Given in lower case and verified in upper case below, so the case of the setting's value
    // does not matter.
    auto other = created("altra");
    SetPasswordHashCost(PasswordHashCost::Interactive);
    for (auto* db : {&first, &second}) {
        // The supervisor's password has no start value: the supervisor sets it.
        EXPECT_EQ(db->count("SUPERVISORE"), 0u);
        EXPECT_TRUE(VerifyPasswordHash((*db)["DITTA"], "GANVUT"));
        EXPECT_FALSE(VerifyPasswordHash((*db)["DITTA"], "TRIVASOKEGN"));
    }
    // Both databases start with the same firm password, so only a salt of their own can make the
    // hashes differ.
    EXPECT_NE(first["DITTA"], second["DITTA"]);
    // The start value is the setting's.
    EXPECT_TRUE(VerifyPasswordHash(other["DITTA"], "ALTRA"));
    EXPECT_FALSE(VerifyPasswordHash(other["DITTA"], "GANVUT"));
}

// A new database's firm password has its own hash before the program first uses the database:
// the operator's change right after the start is kept, then and at the next start.
TEST(DataModuleNewDatabase, APasswordChangedRightAfterTheStartIsKept) {
    // At full cost, as the program hashes.
    ProgramFolder pf(nullptr);
    // The lambda ends the script-built database before the program's own one is created; only the
    // hash is kept.
    const QString schemaHash = [] {
        // What a database built from the scripts alone holds.
        const test::TestDatabase built;
        return built.query("select PW_HASH from FPWDSET where PW_NOME = 'DITTA'").at(0).text("PW_HASH");
    }();
    const auto firmHash = [](DataModule& dm) {
        return dm.ReadOne("select PW_HASH from FPWDSET where PW_NOME = ?", {GuardFirm})->text("PW_HASH");
    };
    QString own;
    {
        // The block ends this DataModule before the second start opens the same file.
        DataModule dm;
        dm.setSchemaDir(test::sourceSchemaDir());
        ASSERT_TRUE(dm.DataModuleCreate(pf.program(), {}));
        dm.DB1();
        own = firmHash(dm);
        // A hash equal to the scripts' one would mean that creation had not yet replaced it when
        // DB1() returned.
        EXPECT_NE(own, schemaHash);
        EXPECT_TRUE(VerifyPasswordHash(own, "GANVUT"));
        EXPECT_EQ(SetGuardPassword(dm, GuardFirm, "nuova"), "");
    }
    DataModule again;
    again.setSchemaDir(test::sourceSchemaDir());
    ASSERT_TRUE(again.DataModuleCreate(pf.program(), {}));
    // Two checks are needed: a differing hash alone could also come from a start that hashed the
    // default password anew, so the new password must match as well.
    EXPECT_NE(firmHash(again), own);
    EXPECT_TRUE(GuardPasswordMatches(again, GuardFirm, "nuova"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
