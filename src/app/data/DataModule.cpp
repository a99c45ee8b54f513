#include "app/data/DataModule.h"

#include "app/data/NewDatabasePasswords.h"
#include "app/db/SchemaRunner.h"
#include "app/util/IniFile.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/SettingsCatalog.h"

#include <QDir>
#include <QFileInfo>

namespace quarvo {

namespace {

DataModule* g_instance = nullptr;

// How long the end of the program waits for a server's answer to each of its last calls (the
// rollback, the detaches): a few round trips of a slow network. A server that does not answer
// has its connection closed on the program's side and rolls back what it held.
constexpr int kEndWaitMs = 1000;

} // namespace

QString DefaultDbPassword() {
    return QStringLiteral("quillbark");
}

DataModule::DataModule(QObject* parent) : QObject(parent) {
    if (!g_instance) g_instance = this;
}

DataModule::~DataModule() {
    DataModuleDestroy();
    if (g_instance == this) g_instance = nullptr;
}

DataModule* DataModule::instance() {
    return g_instance;
}

DataModule& DM1() {
    if (!g_instance) throw db::DbError(QStringLiteral("ERRORE INTERNO: modulo dati non creato"));
    return *g_instance;
}

bool DataModule::DataModuleCreate(const QString& programFile, const QStringList& args) {
    ProgramSettings& s = Settings();
    MainWindowRegistered = false;

    QString folder = programFile.isEmpty() ? QString() : QFileInfo(programFile).absolutePath();
    if (folder.isEmpty()) {
        Messages::error(QStringLiteral("Errore in avvio 01, chiudere l'applicazione !"));
        return false;
    }
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    s.ProgramFolder = folder;
    s.PdfFolder = folder + QStringLiteral("PDFDocs/");
    s.AttachmentsFolder = folder + QStringLiteral("Allegati/");
    s.EmailsFolder = folder + QStringLiteral("Emails/");
    const QString ini = folder + QStringLiteral("qquarvo.ini");
    s.IniFound = QFileInfo::exists(ini);
    InitGlobalSettings(s);
    LastOpenError.clear();
    if (isDB1Connected()) {
        emit aboutToDisconnect();
        db1_->detach();
    }

    // The file first: it may name this workstation's PDF folder.
    if (s.IniFound)
        ReadIniFile(ini);
    else
        SetIniDefaults();

    const QString tail = QStringLiteral("\r\nContattare la Vortan Software.");
    if (!QDir(s.PdfFolder).exists())
        Messages::warning(QStringLiteral("ATTENZIONE!La cartella:") + s.PdfFolder +
                          QStringLiteral(":per la stampa PDF non esiste.") + tail);
    if (!QDir(s.AttachmentsFolder).exists())
        Messages::warning(QStringLiteral("ATTENZIONE!La cartella:") + s.AttachmentsFolder +
                          QStringLiteral(":per il salvataggio degli allegati non esiste.") + tail);
    if (!QDir(s.EmailsFolder).exists())
        Messages::warning(QStringLiteral("ATTENZIONE!La cartella:") + s.EmailsFolder +
                          QStringLiteral(":per il salvataggio delle e-mails non esiste.") + tail);

    // Without the file there is no client path to choose: every command line opens the
    // default database.
    const bool client = s.IniFound && !args.isEmpty() && args.first().toUpper() == QLatin1String("C");
    s.DbPath = client ? s.ClientPath : s.ServerPath;
    return true;
}

void DataModule::ReadIniFile(const QString& iniPath) {
    ProgramSettings& s = Settings();
    IniFile ini = IniFile::load(iniPath).value_or(IniFile());
    s.ServerPath = ini.value(QStringLiteral("SERVERPATH"), QString());
    s.ClientPath = ini.value(QStringLiteral("CLIENTPATH"), QString());
    s.DbPassword = ini.value(QStringLiteral("PASSWORD")).value_or(DefaultDbPassword());
    // This workstation's printers, folders and sibling program.
    for (const QString& problem : ApplyWorkstationSettings(ini, s))
        Messages::warning(QStringLiteral("qquarvo.ini: ") + problem);
}

void DataModule::SetIniDefaults() {
    ProgramSettings& s = Settings();
    s.ServerPath = defaultDatabasePath();
    s.ClientPath.clear();
    s.DbPassword = DefaultDbPassword();
}

QString DataModule::defaultDatabasePath() const {
    return Settings().ProgramFolder + QStringLiteral("IBDB/ODRESTA.GDB");
}

bool DataModule::WillCreateDatabase() const {
    const QString path = Settings().DbPath;
    if (path.trimmed().isEmpty() || db::Database::isRemotePath(path) || QFileInfo::exists(path)) return false;
    return QFileInfo(path).absoluteFilePath() == QFileInfo(defaultDatabasePath()).absoluteFilePath();
}

QString DataModule::schemaDir() const {
    return schemaDir_.isEmpty() ? db::defaultSchemaDir(Settings().ProgramFolder) : schemaDir_;
}

void DataModule::DataModuleDestroy() {
    emit aboutToDisconnect();
    for (db::Database* connection : {ibdb1_.get(), db1_.get()})
        if (connection) connection->giveUpCallsAfter(kEndWaitMs);
    if (tx_ && tx_->isActive()) {
        try {
            tx_->rollback();
        } catch (...) {
            // Closing down: the server rolls back what the detach below leaves open.
        }
    }
    tx_.reset();
    // A connection that cannot be closed now (a call still waited for) is let go by the server.
    for (db::Database* connection : {ibdb1_.get(), db1_.get()}) {
        if (!connection) continue;
        try {
            connection->detach();
        } catch (const db::DbError&) {
        }
    }
}

void DataModule::connect(db::Database& db, const char* which) {
    const ProgramSettings& s = Settings();
    db::ConnectionParams p;
    p.path = s.DbPath;
    p.user = QStringLiteral("SYSDBA");
    p.password = s.DbPassword;
    p.answerTimeout = s.DbAnswerTimeout;
    if (p.path.trimmed().isEmpty())
        throw db::DbError(QStringLiteral("Percorso del database non configurato (qquarvo.ini)"));
    const bool local = !db::Database::isRemotePath(p.path);
    if (local && !QFileInfo::exists(p.path)) {
        // Only the default embedded database is made on first start; a configured path that
        // is missing is an error, not an invitation to create an empty database there.
        if (!WillCreateDatabase()) throw db::DbError(QStringLiteral("Database non trovato: %1").arg(p.path));
        QDir().mkpath(QFileInfo(p.path).absolutePath());
        // Its own hash of the firm's start value is worked out while the schema is made.
        NewDatabasePasswords ownPasswords(s.DefaultFirmPassword);
        try {
            db::SchemaRunner(schemaDir()).createDatabase(db, p);
            ownPasswords.Store(db);
        } catch (const db::DbError& e) {
            throw db::DbError(QStringLiteral("Creazione del database non riuscita: ") + e.message(),
                              e.codes());
        }
        return;
    }
    try {
        db.attach(p);
    } catch (const db::DbError& e) {
        // A server given up at the time limit, or by the operator, is told by its own message.
        if (e.isStoppedCall()) throw;
        throw db::DbError(QStringLiteral("Connessione al database non riuscita (%1): %2")
                              .arg(QString::fromLatin1(which), e.message()),
                          e.codes());
    }
}

db::Database& DataModule::DB1() {
    if (!db1_) db1_ = std::make_unique<db::Database>();
    if (!db1_->isAttached()) {
        connect(*db1_, "DB1");
        try {
            // Brought up to this build's schema before anything reads it or a second
            // connection holds its tables.
            db::SchemaRunner(schemaDir()).migrate(*db1_);
        } catch (...) {
            db1_->detach(); // left attached, the next DB1() would skip the upgrade
            throw;
        }
    }
    return *db1_;
}

db::Database& DataModule::IBDB1() {
    if (!ibdb1_) ibdb1_ = std::make_unique<db::Database>();
    if (!ibdb1_->isAttached()) {
        // The main connection creates a missing default database first.
        DB1();
        connect(*ibdb1_, "IBDB1");
    }
    return *ibdb1_;
}

std::optional<db::Row> DataModule::ReadOne(const QString& sql, const db::Params& params) {
    return InReadTransaction([&](db::Transaction& tx) { return DB1().queryOne(tx, sql, params); });
}

std::vector<db::Row> DataModule::ReadRows(const QString& sql, const db::Params& params) {
    return InReadTransaction([&](db::Transaction& tx) { return DB1().query(tx, sql, params); });
}

QString DataModule::BeginDbTransaction() {
    if (InTransaction()) return QStringLiteral("Transazione gia' aperta");
    try {
        tx_ = DB1().begin();
    } catch (const db::DbError& e) {
        PostTransactionState();
        return e.message();
    }
    PostTransactionState();
    return QString();
}

QString DataModule::CommitDbTransaction() {
    if (!InTransaction()) return QStringLiteral("Nessuna transazione aperta");
    QString err;
    try {
        tx_->commit();
    } catch (const db::DbError& e) {
        err = e.message();
    }
    // A failed commit has ended the transaction as well (rolled back or lost with the
    // connection): the module holds none either way.
    tx_.reset();
    PostTransactionState();
    return err;
}

QString DataModule::RollbackDbTransaction() {
    if (!InTransaction()) {
        // Ended under its owner (a lost connection, a stopped call): the window learns it now.
        if (tx_) {
            tx_.reset();
            PostTransactionState();
        }
        return QStringLiteral("Nessuna transazione aperta");
    }
    QString err;
    try {
        tx_->rollback();
    } catch (const db::DbError& e) {
        err = e.message();
    }
    tx_.reset();
    PostTransactionState();
    return err;
}

void DataModule::PostTransactionState() {
    if (!MainWindowRegistered) return;
    emit transactionStateChanged(InTransaction());
}

} // namespace quarvo
