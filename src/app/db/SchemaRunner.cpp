#include "app/db/SchemaRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

void SchemaRunner::run(Database& db) const {
    const QStringList files = scriptFiles();
    if (files.isEmpty()) throw DbError(QStringLiteral("Nessuno script di database in: %1").arg(dir_));
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Script di database non leggibile: %1").arg(file));
        const QStringList statements = splitSqlScript(QString::fromUtf8(f.readAll()));
        const bool seed = file.contains(QLatin1String("/seed/")) || file.contains(QLatin1String("/firststart/"));
        std::unique_ptr<Transaction> tx = db.begin();
        for (const QString& st : statements) {
            if (st.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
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
                throw DbError(QStringLiteral("Errore nello script %1, istruzione: %2 : %3")
                                  .arg(QFileInfo(file).fileName(), st.left(400), e.message()),
                              e.codes());
            }
        }
        tx->commit();
    }
}

void SchemaRunner::createDatabase(Database& db, const ConnectionParams& params) const {
    ConnectionParams building = params;
    building.forcedWrites = false;
    db.create(building);
    try {
        run(db);
        if (params.forcedWrites.value_or(true)) {
            // The finished database keeps its data safe on disk.
            db.detach();
            ConnectionParams finished = params;
            finished.forcedWrites = true;
            db.attach(finished);
        }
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

QString defaultSchemaDir(const QString& programFolder) {
    QDir beside(QDir(programFolder).filePath(QStringLiteral("schema")));
    if (beside.exists()) return beside.absolutePath();
    return QStringLiteral(QUARVO_SOURCE_DIR "/schema");
}

} // namespace quarvo::db
