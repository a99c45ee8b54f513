/*
 * Reads, writes and deletes the one note row that a trimmed key and kind identify, and runs the
 * transaction around it. start() must come first: it fixes that pair and records whether the
 * caller already holds a transaction, and the later calls depend on both. Writes and cancels then
 * pass through afterWrite(), which ends and reopens a transaction of the session's own but leaves
 * a caller's alone.
 */
#include "app/shell/Notes.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/Clock.h"

#include <QDateTime>

namespace quarvo {

namespace {
// Midnight of the current day, so the note's dates carry no time of day.
QDateTime todayStamp() {
    return QDateTime(Clock::today(), QTime(0, 0));
}
} // namespace

NotesSession::NotesSession(DataModule& dm) : dm_(dm) {}

NotesSession::~NotesSession() {
    finish();
}

QString NotesSession::start(const QString& key, const QString& kind) {
    key_ = key.trimmed();
    kind_ = kind.trimmed();
    callerHeld_ = dm_.InTransaction();
    started_ = true;
    hasNote_ = false;
    return callerHeld_ ? QString() : dm_.BeginDbTransaction();
}

// False with an empty `error` means there is no such note; false with a text in it means the read
// failed.
bool NotesSession::load(QString& text, QString& error) {
    text.clear();
    error.clear();
    hasNote_ = false;
    try {
        const std::optional<db::Row> row = dm_.ReadOne(
            QStringLiteral("select first 1 ft_descri from fnotes where ft_key = ? and ft_tipo = ?"),
            {key_, kind_});
        if (!row) return false;
        text = row->text(QStringLiteral("FT_DESCRI"));
        hasNote_ = true;
        return true;
    } catch (const db::DbError& e) {
        error = e.message();
        return false;
    }
}

QString NotesSession::afterWrite(bool commit) {
    if (callerHeld_ || !started_) return QString();
    QString err = commit ? dm_.CommitDbTransaction() : dm_.RollbackDbTransaction();
    // A new transaction is begun only once the old one has ended; if a failed commit leaves it
    // open, the session carries on inside it. An error from the commit or rollback takes
    // precedence over one from the new start.
    if (!dm_.InTransaction()) {
        const QString begin = dm_.BeginDbTransaction();
        if (err.isEmpty()) err = begin;
    }
    return err;
}

QString NotesSession::save(const QString& text) {
    const QString fail = QStringLiteral("errore Post:");
    try {
        TransactionScope scope(dm_);
        if (!scope.ok()) return fail + scope.error();
        db::Database& db = scope.db();
        const qint64 changed = db.execute(
            scope.tx(),
            QStringLiteral(
                "update fnotes set ft_descri = ?, ft_data_var = ? where ft_key = ? and ft_tipo = ?"),
            {text, todayStamp(), key_, kind_});
        // No row changed means that the key and kind have no note yet, so the insert follows in
        // the same scope.
        if (changed == 0) {
            db.execute(
                scope.tx(),
                QStringLiteral(
                    "insert into fnotes (ft_key, ft_tipo, ft_descri, ft_flgchr, ft_flgint, ft_flgdate, "
                    "ft_data_ins, ft_data_var) values (?, ?, ?, '', 0, ?, ?, ?)"),
                {key_, kind_, text, todayStamp(), todayStamp(), todayStamp()});
        }
        if (const QString err = scope.commit(); !err.isEmpty()) return fail + err;
    } catch (const db::DbError& e) {
        return fail + e.message();
    }
    hasNote_ = true;
    if (const QString err = afterWrite(true); !err.isEmpty()) return fail + err;
    return QString();
}

void NotesSession::cancel() {
    afterWrite(false);
}

QString NotesSession::remove() {
    const QString fail = QStringLiteral("errore delete:");
    const QString err = dm_.ExecSql(
        QString(), QStringLiteral("delete from fnotes where ft_key = ? and ft_tipo = ?"), {key_, kind_});
    if (!err.isEmpty()) return fail + err.mid(1);
    hasNote_ = false;
    if (const QString e = afterWrite(true); !e.isEmpty()) return fail + e;
    return QString();
}

void NotesSession::finish() {
    if (!started_) return;
    // Cleared first, so the destructor does nothing after an explicit finish().
    started_ = false;
    if (!callerHeld_ && dm_.InTransaction()) dm_.RollbackDbTransaction();
}

DateStamp InsertDateStamp(const QString& text, int caret, const QDate& day) {
    const QString stamp = QLatin1Char(' ') + day.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ');
    if (text.isEmpty()) return {stamp, static_cast<int>(stamp.size())};
    // A caret outside the text is pulled to its nearest end. With "abcd" and caret 2 the result is
    // "ab", the 12-character stamp, "cd", and the caret lands on 14.
    const int at = qBound(0, caret, static_cast<int>(text.size()));
    return {text.left(at) + stamp + text.mid(at), at + static_cast<int>(stamp.size())};
}

} // namespace quarvo
