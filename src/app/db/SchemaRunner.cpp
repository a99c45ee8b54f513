#include "app/db/SchemaRunner.h"

#include "app/db/CallWaiter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>

#include <ibase.h>

#include <unistd.h>

namespace quarvo::db {

QStringList splitSqlScript(const QString& script) {
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = static_cast<int>(script.size());
    int i = 0;
    auto flush = [&]() {
        QString st = cur.trimmed();
        cur.clear();
        if (st.isEmpty()) return;
        // SET TERM changes the terminator; it is a client command, not a statement.
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        auto m = setTerm.match(st);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out << st;
    };
    while (i < n) {
        QChar c = script[i];
        if (c == '\'' || c == '"') {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += script.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            int j = script.indexOf('\n', i);
            if (j < 0) j = n;
            i = j;
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            int j = script.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            i = j;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            // "SET TERM ^ ;" ends with the old terminator; anything else ends a statement.
            flush();
            i += static_cast<int>(term.size());
            continue;
        }
        cur += c;
        ++i;
    }
    flush();
    return out;
}

namespace {

const QString kVersionTable = QStringLiteral("SCHEMA_VERSION");

// How long a second program waits for another one that is building the same database.
constexpr int kOtherBuilderWaitMs = 120000;

bool tableExists(Database& db, Transaction& tx, const QString& table) {
    return db.queryOne(tx, QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = ?"), {table})
        .has_value();
}

bool versionTableExists(Database& db) {
    auto tx = db.begin(true);
    const bool found = tableExists(db, *tx, kVersionTable);
    tx->commit();
    return found;
}

QStringList readStatements(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Script di database non leggibile: %1").arg(file));
    return splitSqlScript(QString::fromUtf8(f.readAll()));
}

bool isCommit(const QString& statement) {
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return commit.match(statement).hasMatch();
}

DbError statementError(const QString& what, const QString& file, const QString& statement, const DbError& e) {
    return DbError(QStringLiteral("Errore nello %1 %2, istruzione: %3 : %4")
                       .arg(what, QFileInfo(file).fileName(), statement.left(400), e.message()),
                   e.codes());
}

// Makes the database file's contents durable before it gets its final name.
void syncToDisk(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        throw DbError(QStringLiteral("Impossibile scrivere su disco il database %1").arg(file));
}

} // namespace

QStringList SchemaRunner::scriptFiles() const {
    QStringList files;
    QDir root(dir_);
    for (const auto& f : root.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << root.filePath(f);
    for (const char* sub : {"tables", "views", "procedures", "triggers", "seed", "firststart"}) {
        if (!firstStart_ && qstrcmp(sub, "firststart") == 0) continue;
        QDir d(root.filePath(QString::fromLatin1(sub)));
        if (!d.exists()) continue;
        for (const auto& f : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            files << d.filePath(f);
    }
    return files;
}

std::vector<Migration> SchemaRunner::migrations() const {
    std::vector<Migration> out;
    QDir d(QDir(dir_).filePath(QStringLiteral("migrations")));
    if (!d.exists()) return out;
    static const QRegularExpression name(QStringLiteral("^(\\d{4,})_.+\\.sql$"));
    for (const QString& f : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        const auto m = name.match(f);
        const int version = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (version <= 0)
            throw DbError(
                QStringLiteral("Nome dello script di migrazione non valido: %1 (atteso NNNN_descrizione.sql)")
                    .arg(d.filePath(f)));
        out.push_back({version, d.filePath(f)});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Migration& a, const Migration& b) { return a.version < b.version; });
    for (size_t i = 1; i < out.size(); ++i) {
        // Two branches that picked the same number: their order would be a guess.
        if (out[i].version == out[i - 1].version)
            throw DbError(QStringLiteral("Due script di migrazione con il numero %1: %2, %3")
                              .arg(out[i].version)
                              .arg(QFileInfo(out[i - 1].file).fileName(), QFileInfo(out[i].file).fileName()));
    }
    return out;
}

QStringList SchemaRunner::migrationFiles() const {
    QStringList files;
    for (const Migration& m : migrations())
        files << m.file;
    return files;
}

int SchemaRunner::latestVersion() const {
    const auto list = migrations();
    return list.empty() ? 0 : list.back().version;
}

QString SchemaRunner::imageFile() const {
    QCryptographicHash h(QCryptographicHash::Sha1);
    const QDir root(dir_);
    for (const QString& f : scriptFiles() + migrationFiles()) {
        QFile file(f);
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Script di database non leggibile: %1").arg(f));
        h.addData(root.relativeFilePath(f).toUtf8());
        h.addData(file.readAll());
    }
    return root.filePath(
        QStringLiteral("new-database-%1.fdb").arg(QString::fromLatin1(h.result().toHex().left(16))));
}

bool SchemaRunner::copyImage(const QString& to) const {
    if (!useImage_ || !firstStart_) return false;
    const QString image = imageFile();
    if (!QFileInfo::exists(image)) return false;
    if (!QFile::copy(image, to)) {
        QFile::remove(to);
        return false;
    }
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString SchemaRunner::versionTableScript() const {
    return QDir(dir_).filePath(QStringLiteral("tables/SCHEMA_VERSION.sql"));
}

void SchemaRunner::runScript(Database& db, const QString& file) const {
    const QStringList statements = readStatements(file);
    const bool seed = file.contains(QLatin1String("/seed/")) || file.contains(QLatin1String("/firststart/"));
    std::unique_ptr<Transaction> tx = db.begin();
    for (const QString& st : statements) {
        if (isCommit(st)) {
            tx->commit();
            tx = db.begin();
            continue;
        }
        try {
            db.execute(*tx, st);
            // Metadata must be committed before later scripts use it.
            if (!seed) {
                tx->commit();
                tx = db.begin();
            }
        } catch (const DbError& e) {
            throw statementError(QStringLiteral("script"), file, st, e);
        }
    }
    tx->commit();
}

void SchemaRunner::run(Database& db) const {
    const QStringList files = scriptFiles();
    if (files.isEmpty()) throw DbError(QStringLiteral("Nessuno script di database in: %1").arg(dir_));
    // A misnamed migration stops the creation before any work.
    const int version = latestVersion();
    for (const QString& file : files)
        runScript(db, file);
    ensureVersionTable(db);
    auto tx = db.begin();
    db.execute(*tx, QStringLiteral("insert into SCHEMA_VERSION (VERSION) values (?)"), {version});
    tx->commit();
}

void SchemaRunner::build(Database& db, const ConnectionParams& params) const {
    db.create(params);
    try {
        run(db);
    } catch (...) {
        // Leave no half-made database behind.
        try {
            db.dropDatabase();
        } catch (...) {
            db.detach();
            if (!Database::isRemotePath(params.path)) QFile::remove(params.path);
        }
        throw;
    }
}

void SchemaRunner::createDatabase(Database& db, const ConnectionParams& params) const {
    ConnectionParams finished = params;
    finished.forcedWrites = params.forcedWrites.value_or(true);
    ConnectionParams building = params;
    building.forcedWrites = false;

    if (Database::isRemotePath(params.path)) {
        // A server's file cannot be renamed from here: it is built in place.
        build(db, building);
        db.detach();
        db.attach(finished);
        return;
    }

    const QString folder = QFileInfo(params.path).absolutePath();
    const QString notWritable =
        QStringLiteral("Impossibile creare il database in %1: cartella non scrivibile")
            .arg(QDir::toNativeSeparators(folder));
    if (!QDir().mkpath(folder)) throw DbError(notWritable);
    building.path = params.path + QStringLiteral(".creating");

    // One builder at a time: a second program started meanwhile waits, then opens what the
    // first one made. A builder that died is told by its process id, not by the lock's age.
    QLockFile lock(building.path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kOtherBuilderWaitMs)) {
        if (lock.error() == QLockFile::LockFailedError)
            throw DbError(
                QStringLiteral("Il database %1 è in creazione da un altro programma: riprovare fra poco.")
                    .arg(QDir::toNativeSeparators(params.path)));
        throw DbError(notWritable);
    }
    if (QFileInfo::exists(params.path)) {
        db.attach(finished);
        return;
    }
    // What an interrupted creation left is never used: it is built again from the start.
    if (QFileInfo::exists(building.path) && !QFile::remove(building.path))
        throw DbError(QStringLiteral("Impossibile rimuovere %1, lasciato da una creazione interrotta")
                          .arg(QDir::toNativeSeparators(building.path)));

    // The image, when there is one, is what the scripts would build, with its writes forced.
    const bool copied = copyImage(building.path);
    if (!copied) build(db, building);
    try {
        db.detach();
        if (copied && *finished.forcedWrites) {
            syncToDisk(building.path);
        } else if (*finished.forcedWrites) {
            // The finished database keeps its data safe on disk, and has all of it there
            // before it can be found under its name.
            ConnectionParams safe = building;
            safe.forcedWrites = true;
            db.attach(safe);
            db.detach();
            syncToDisk(building.path);
        }
        if (!QFile::rename(building.path, params.path))
            throw DbError(
                QStringLiteral("Impossibile rinominare %1 in %2")
                    .arg(QDir::toNativeSeparators(building.path), QDir::toNativeSeparators(params.path)));
    } catch (...) {
        db.detach();
        QFile::remove(building.path);
        throw;
    }
    db.attach(finished);
}

void SchemaRunner::ensureVersionTable(Database& db) const {
    if (versionTableExists(db)) return;
    const QString script = versionTableScript();
    if (!QFileInfo::exists(script))
        throw DbError(QStringLiteral("Script della tabella delle versioni mancante: %1").arg(script));
    try {
        runScript(db, script);
    } catch (const DbError&) {
        // Another workstation may have made it at the same moment.
        if (!versionTableExists(db)) throw;
    }
}

int SchemaRunner::schemaVersion(Database& db) {
    auto tx = db.begin(true);
    int version = 0;
    if (tableExists(db, *tx, kVersionTable)) {
        auto row = db.queryOne(*tx, QStringLiteral("select max(VERSION) as V from SCHEMA_VERSION"));
        if (row) version = static_cast<int>(row->integer(QStringLiteral("V")));
    }
    tx->commit();
    return version;
}

void SchemaRunner::migrate(Database& db) const {
    const std::vector<Migration> list = migrations();
    const int latest = list.empty() ? 0 : list.back().version;
    ensureVersionTable(db);
    const int current = schemaVersion(db);
    if (current > latest)
        throw DbError(QStringLiteral("Il database è stato aggiornato da una versione più recente del "
                                     "programma: aggiornare il programma."));
    if (current == latest) return;
    // Filling a column of a large table may take minutes: the operator is told so, once, for
    // the whole upgrade rather than for each of its long statements, and may stop it.
    auto work = std::make_shared<LongWork>(
        QStringLiteral("Aggiornamento del database in corso: può richiedere alcuni minuti."),
        QStringLiteral("Interrompendo, la parte dell'aggiornamento in corso sarà annullata e l'aggiornamento "
                       "riprenderà alla prossima apertura del database."));
    work->onStop([&db] { db.interruptCall(); });
    LongWorkScope upgrading(work);
    // An upgrade of a large table may take minutes on a server: it is not given up at the answer
    // limit, and the operator, who sees the wait, may still stop it (rolled back whole).
    struct Lifted {
        Database& db;
        explicit Lifted(Database& d) : db(d) { db.liftTimeLimit(true); }
        ~Lifted() { db.liftTimeLimit(false); }
        Lifted(const Lifted&) = delete;
        Lifted& operator=(const Lifted&) = delete;
    } lifted(db);
    for (const Migration& m : list)
        if (m.version > current) applyMigration(db, m, *work);
}

namespace {

DbError upgradeStopped(const QString& name) {
    return DbError(QStringLiteral("Aggiornamento del database interrotto dall'operatore: la migrazione %1 è "
                                  "stata annullata e sarà applicata alla prossima apertura del database.")
                       .arg(name),
                   {isc_cancelled});
}

} // namespace

void SchemaRunner::applyMigration(Database& db, const Migration& m, const LongWork& work) const {
    const QString name = QFileInfo(m.file).fileName();
    const QStringList statements = readStatements(m.file);
    // A COMMIT would split the migration from its version row: a failure after it would leave
    // a database that is neither the old version nor the new one.
    for (const QString& st : statements)
        if (isCommit(st))
            throw DbError(
                QStringLiteral("Lo script di migrazione %1 contiene COMMIT: ogni migrazione si applica "
                               "in una sola transazione")
                    .arg(name));
    if (work.stopAsked()) throw upgradeStopped(name);

    auto tx = db.begin();
    // The version row first: a second workstation migrating at the same moment stops here,
    // before any change of its own.
    try {
        db.execute(*tx, QStringLiteral("insert into SCHEMA_VERSION (VERSION) values (?)"), {m.version});
    } catch (const DbError& e) {
        tx.reset();
        if (work.stopAsked()) throw upgradeStopped(name);
        if (schemaVersion(db) >= m.version) return; // applied by the other workstation
        // Its version row, not yet committed, holds the key.
        if (e.isLockConflict() || e.hasCode(isc_unique_key_violation) || e.hasCode(isc_no_dup))
            throw DbError(
                QStringLiteral(
                    "Il database è in aggiornamento da un'altra postazione (%1): riprovare fra poco.")
                    .arg(name),
                e.codes());
        throw DbError(QStringLiteral("Errore nello script di migrazione %1: %2").arg(name, e.message()),
                      e.codes());
    }
    for (const QString& st : statements) {
        try {
            // Stopped between two statements: the transaction is rolled back here.
            if (work.stopAsked()) throw upgradeStopped(name);
            db.execute(*tx, st);
        } catch (const DbError& e) {
            tx.reset();
            if (work.stopAsked()) throw upgradeStopped(name);
            throw statementError(QStringLiteral("script di migrazione"), m.file, st, e);
        }
    }
    try {
        if (work.stopAsked()) throw upgradeStopped(name);
        tx->commit();
    } catch (const DbError& e) {
        // Metadata changes are checked at commit (a unique index over duplicate rows).
        tx.reset();
        if (work.stopAsked()) throw upgradeStopped(name);
        throw DbError(
            QStringLiteral("Errore nello script di migrazione %1, alla conferma: %2").arg(name, e.message()),
            e.codes());
    }
}

QString defaultSchemaDir(const QString& programFolder) {
    QDir beside(QDir(programFolder).filePath(QStringLiteral("schema")));
    if (beside.exists()) return beside.absolutePath();
    return QStringLiteral(QUARVO_SOURCE_DIR "/schema");
}

} // namespace quarvo::db
