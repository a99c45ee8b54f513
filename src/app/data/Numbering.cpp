/*
 * Draws document numbers from the numbering series, and also edits a series row, settles job
 * orders and sums the quantity still in production. A draw passes from getNumDoc, which asks the
 * operator, through TryGetNumDoc, which shows the errors, and DrawNumDoc, which repeats, to
 * attemptDraw and drawOnce, which call the database procedure. NextDocumentNumber goes to drawOnce
 * directly, with a loop and messages of its own. The counters live in the database, so the shared
 * state is the transaction of the DataModule: the writing functions work through a
 * TransactionScope, which joins an open transaction or owns a short one.
 */
#include "app/data/Numbering.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/records/FirmRecords.h"
#include "app/records/ProductionRecords.h"
#include "app/util/Messages.h"

#include <QThread>

namespace quarvo {

namespace {

// Governs NextDocumentNumber and the TryGetNumDoc cycle; a direct caller of DrawNumDoc passes its
// own count. With the pause after the last attempt, a cycle that draws nothing waits 6 x 1000 ms,
// about six seconds in all.
constexpr int DrawAttempts = 6;
constexpr int DrawPauseMs = 1000;

// The test comes first because calling an empty std::function throws std::bad_function_call. The
// fallback sleep blocks the calling thread.
void waitFor(const RetryPause& pause, int ms) {
    if (pause)
        pause(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

QString generationError(const QString& code) {
    return QStringLiteral("Errore in generazione numerazione per:") + code;
}

QString tableUnavailable(const QString& code, const QString& message) {
    return QStringLiteral("FATAL:Archivio Numer. non disponibile per:") + code + QStringLiteral(":") +
           message;
}

// Asked before a draw so that a series which is not coded is reported as such, instead of being
// tried again like a busy row.
bool seriesExists(db::Database& db, db::Transaction& tx, const QString& code) {
    return db.queryOne(tx, QStringLiteral("SELECT ND_CODICE FROM FNUMDOC WHERE ND_CODICE = ?"), {code})
        .has_value();
}

// Rows are read by column name, so the position is turned into the name first; the draw then
// depends on the order of the procedure's columns and not on what they are called.
qint64 integerAt(const db::Row& row, int column) {
    return row.integer(row.columnName(column));
}

// One call of the series' procedure: the number, or nullopt when it drew none (the row is held
// by another transaction). Throws db::DbError.
std::optional<QString> drawOnce(db::Database& db, db::Transaction& tx, const QString& code,
                                DocNumberKind kind) {
    // Both procedures take the series code as their one parameter and are read alike below; the
    // kind only decides which counter advances and which prefix is used.
    const QString sql = kind == DocNumberKind::Definitive ? QStringLiteral("SELECT * FROM GetNumDocReal(?)")
                                                          : QStringLiteral("SELECT * FROM GetNumDocFalse(?)");
    const std::vector<db::Row> rows = db.query(tx, sql, {code});
    // The draw is the second row: number, prefix, status (-2: nothing drawn).
    if (rows.size() < 2 || rows[1].columnCount() < 3) return std::nullopt;
    const db::Row& draw = rows[1];
    // Only -2 means that nothing was drawn; a row with another status is taken as a number.
    if (integerAt(draw, 2) == -2) return std::nullopt;
    const QString digits = QString::number(integerAt(draw, 0));
    if (kind == DocNumberKind::Provisional) return QStringLiteral("FSV") + digits;
    // The prefix comes from the procedure's row, not from the series code. A second row of 42,
    // "XOP", 0 gives "XOP42" here, while the same 42 drawn as provisional has already left above
    // as "FSV42", its prefix column ignored.
    return draw.text(draw.columnName(1)) + digits;
}

// Both members at their defaults mean "no number this time, try again".
struct Attempt {
    std::optional<QString> number;
    // The caller's transaction went with the connection: no later attempt can draw.
    bool transactionLost = false;
};

// One attempt in its own scope (joined to the open transaction when there is one). Any failure
// (a busy row, a lost connection, a failed commit) is no number: the next attempt, or the
// operator's question, follows.
Attempt attemptDraw(DataModule& dm, const QString& code, DocNumberKind kind) {
    // Kept outside the try block because the scope is already destroyed when the handler runs, and
    // the handler must still know whether the transaction was the caller's.
    bool joined = false;
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) return {};
        joined = !scope.owns();
        std::optional<QString> number = drawOnce(scope.db(), scope.tx(), code, kind);
        // The number is handed out only after the commit has succeeded. One whose commit failed is
        // dropped, since its counter step is not known to be stored and the same number could be
        // drawn again.
        if (number && scope.commit().isEmpty()) return {number};
        return {};
    } catch (const db::DbError& e) {
        // A lost connection is final only for a joined transaction. When the scope owned its
        // transaction, the next attempt opens a new one and may well succeed.
        return {std::nullopt, joined && e.isConnectionLost()};
    }
}

} // namespace

// Unlike DrawNumDoc, this keeps one scope over the series check and all the attempts, so a
// db::DbError during a draw ends the whole call; only a draw that returns no number is repeated.
std::optional<QString> NextDocumentNumber(DataModule& dm, const QString& code, const RetryPause& pause) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::fatal(tableUnavailable(code, scope.error()));
        return std::nullopt;
    }
    try {
        if (!seriesExists(scope.db(), scope.tx(), code)) {
            Messages::fatal(QStringLiteral("FATAL:Numerazione assente per:") + code);
            return std::nullopt;
        }
        for (int attempt = 1; attempt <= DrawAttempts; ++attempt) {
            if (std::optional<QString> number =
                    drawOnce(scope.db(), scope.tx(), code, DocNumberKind::Definitive)) {
                // The number is returned only once its counter step is committed; after a failed
                // commit there is no further attempt, because the scope has been used up.
                if (const QString err = scope.commit(); !err.isEmpty()) {
                    Messages::error(QStringLiteral("POST ERROR:") + err);
                    Messages::error(generationError(code));
                    return std::nullopt;
                }
                return number;
            }
            // The row is being changed by another workstation: wait and try again (the pause
            // also follows the last attempt, as the operators are used to).
            waitFor(pause, DrawPauseMs);
        }
    } catch (const db::DbError& e) {
        Messages::fatal(tableUnavailable(code, e.message()));
        return std::nullopt;
    }
    // Reached only when all six attempts came back without a number; the other failures have
    // returned above with their own message.
    Messages::error(generationError(code));
    return std::nullopt;
}

// Exactly one of two results leaves here: a number with failure None, or no number with the
// failure set. The series is checked once, before the loop, and each attempt then has its own
// scope. With `attempts` at 0 the loop does not run and the answer is NotDrawn.
DrawnNumber DrawNumDoc(DataModule& dm, const QString& code, DocNumberKind kind, int attempts,
                       const RetryPause& pause) {
    DrawnNumber draw;
    try {
        const bool exists =
            dm.InReadTransaction([&](db::Transaction& tx) { return seriesExists(dm.DB1(), tx, code); });
        if (!exists) {
            draw.failure = DrawnNumber::Failure::SeriesMissing;
            return draw;
        }
    } catch (const db::DbError& e) {
        draw.failure = DrawnNumber::Failure::TableUnreadable;
        draw.reason = e.message();
        return draw;
    }
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // Waits before each attempt except the first, so six attempts make five pauses and a
        // caller is not held up after the last one.
        if (attempt > 1) waitFor(pause, DrawPauseMs);
        const Attempt a = attemptDraw(dm, code, kind);
        if (a.number) {
            draw.number = a.number;
            return draw;
        }
        // Falls through to NotDrawn, the same answer as when the attempts run out, so the caller
        // cannot tell the two apart from the result.
        if (a.transactionLost) break;
    }
    draw.failure = DrawnNumber::Failure::NotDrawn;
    return draw;
}

std::optional<QString> TryGetNumDoc(DataModule& dm, const QString& code, DocNumberKind kind,
                                    const RetryPause& pause) {
    const DrawnNumber draw = DrawNumDoc(dm, code, kind, DrawAttempts, pause);
    // NotDrawn is the one failure without a message: what to say is left to the caller, which may
    // ask the operator to go on.
    switch (draw.failure) {
    case DrawnNumber::Failure::None:
        return draw.number;
    case DrawnNumber::Failure::SeriesMissing:
        Messages::fatal(QStringLiteral("FATAL:Numerazione per:") + code +
                        QStringLiteral(": non codificata !"));
        break;
    case DrawnNumber::Failure::TableUnreadable:
        Messages::fatal(tableUnavailable(code, draw.reason));
        break;
    case DrawnNumber::Failure::NotDrawn:
        // The pause also follows the last attempt, as the operators are used to.
        waitFor(pause, DrawPauseMs);
        break;
    }
    return std::nullopt;
}

std::optional<QString> TryGetProvisionalNumDoc(DataModule& dm, const QString& code, const RetryPause& pause) {
    return TryGetNumDoc(dm, code, DocNumberKind::Provisional, pause);
}

std::optional<QString> TryGetDefinitiveNumDoc(DataModule& dm, const QString& code, const RetryPause& pause) {
    return TryGetNumDoc(dm, code, DocNumberKind::Definitive, pause);
}

namespace {

std::optional<QString> getNumDoc(DataModule& dm, const QString& code, DocNumberKind kind,
                                 const RetryPause& pause) {
    // The loop has no limit of its own: it ends with a number, with an open transaction or with
    // the operator's No. InTransaction stands first in the condition, so that the question is not
    // even shown while a transaction is open.
    for (;;) {
        if (std::optional<QString> number = TryGetNumDoc(dm, code, kind, pause)) return number;
        // Never asked inside an open transaction: the operator would keep its rows held while
        // deciding. Its owner ends it before asking.
        if (dm.InTransaction() || !AskNumberingRetry()) return std::nullopt;
    }
}

} // namespace

bool AskNumberingRetry() {
    // No by default: Enter on the question never starts another endless round.
    return Messages::confirm(QStringLiteral("Risorsa Numerazioni in uso da altro utente.\r\nRiprova "
                                            "[YES]\r\nAnnulla [NO]"),
                             QString(), false);
}

std::optional<QString> GetProvisionalNumDoc(DataModule& dm, const QString& code, const RetryPause& pause) {
    return getNumDoc(dm, code, DocNumberKind::Provisional, pause);
}

std::optional<QString> GetDefinitiveNumDoc(DataModule& dm, const QString& code, const RetryPause& pause) {
    return getNumDoc(dm, code, DocNumberKind::Definitive, pause);
}

std::optional<records::TFNUMDOCRecord> GetNumerazione(DataModule& dm, const QString& code) {
    // The left join keeps a series that has no row in FNUMDOC_FSV yet; its provisional counter is
    // then taken from the series row. The alias gives the result the name of the series row's own
    // column in both cases.
    const std::optional<db::Row> row = dm.ReadOne(
        QStringLiteral("SELECT N.ND_CODICE, N.ND_PREFISSO, N.ND_PROGRESSIVO, "
                       "COALESCE(F.NF_FITTIZIO, N.ND_FITTIZIO) AS ND_FITTIZIO FROM FNUMDOC N "
                       "LEFT JOIN FNUMDOC_FSV F ON F.NF_CODICE = N.ND_CODICE WHERE N.ND_CODICE = ?"),
        {code});
    if (!row) return std::nullopt;
    records::TFNUMDOCRecord rec;
    records::ReadFNUMDOCRecord(*row, rec);
    return rec;
}

QString UpdateNumerazione(DataModule& dm, const records::TFNUMDOCRecord& read,
                          const records::TFNUMDOCRecord& changed) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    // The old values stand in the WHERE clause, so check and write are one statement. If the
    // operator read 41 and another workstation has drawn 42 since, the condition on 41 matches no
    // row and n is 0. COALESCE lets a NULL prefix or counter match the empty text or 0. The key is
    // taken from `read`, so a different code in `changed` has no effect.
    try {
        // Only while the row still holds what the operator saw: a counter put back over numbers
        // drawn meanwhile would give them again.
        const qint64 n = scope.db().execute(
            scope.tx(),
            QStringLiteral("UPDATE FNUMDOC SET ND_PREFISSO = ?, ND_PROGRESSIVO = ? WHERE ND_CODICE = ? "
                           "AND COALESCE(ND_PREFISSO, '') = ? AND COALESCE(ND_PROGRESSIVO, 0) = ?"),
            {changed.ND_PREFISSO, changed.ND_PROGRESSIVO, read.ND_CODICE, read.ND_PREFISSO,
             read.ND_PROGRESSIVO});
        if (n == 0)
            return QStringLiteral("Numerazione modificata da un'altra postazione nel frattempo: uscire e "
                                  "riprovare");
    } catch (const db::DbError& e) {
        return e.message();
    }
    return scope.commit();
}

// The order of the steps matters: job order, then order line, then head. The head's test looks for
// lines still marked 'N', so it must run after this line has been marked 'S', or it would find the
// line itself.
bool SettleJobOrderAndOrderLine(DataModule& dm, const JobOrderSettlement& job) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(QStringLiteral("Errore aggiornamento commessa"));
        return false;
    }
    db::Database& db = scope.db();
    db::Transaction& tx = scope.tx();
    // Owned transaction: a failed step is rolled back by the scope; a joined one keeps what was
    // done for its owner to decide.
    try {
        db.execute(tx,
                   QStringLiteral("UPDATE FCOMMESSE SET CM_QTA_SALDATA = CM_QTA_RICHIESTA "
                                  "WHERE CM_NUMERO = ? AND CM_DATA = ? AND CM_PRIORITA = ?"),
                   {job.cm_numero, job.cm_data, job.cm_priorita});
    } catch (const db::DbError&) {
        Messages::error(QStringLiteral("Errore aggiornamento commessa"));
        return false;
    }
    const QString orderError = QStringLiteral("Errore aggiornamento ordine : saldare l'ordine manualmente");
    // Identifies the whole order, without the line number. The values are bound by position, so
    // their sequence must stay the one used in both head statements below.
    const db::Params order{job.cm_numord, job.cm_dataord, job.cm_c_clifor, job.cm_tipoord};
    try {
        db.execute(tx,
                   QStringLiteral("UPDATE FDORD SET DOCUMENTATA = 'S', QTACONS = QTA "
                                  "WHERE N_DOCUMENTO = ? AND D_DOCUMENTO = ? AND PROGRESSIVO = ? "
                                  "AND C_CLIFOR = ? AND TIPO = ?"),
                   {job.cm_numord, job.cm_dataord, job.cm_rigord, job.cm_c_clifor, job.cm_tipoord});
    } catch (const db::DbError&) {
        Messages::error(orderError);
        return false;
    }
    try {
        // The head is settled with its last open line.
        const bool openLines =
            db.queryOne(tx,
                        QStringLiteral(
                            "SELECT FIRST 1 PROGRESSIVO FROM FDORD WHERE N_DOCUMENTO = ? AND D_DOCUMENTO = ? "
                            "AND C_CLIFOR = ? AND TIPO = ? AND DOCUMENTATA = 'N'"),
                        order)
                .has_value();
        if (!openLines)
            db.execute(
                tx,
                QStringLiteral("UPDATE FTORD SET DOCUMENTATA = 'S' WHERE N_DOCUMENTO = ? AND D_DOCUMENTO = ? "
                               "AND C_CLIFOR = ? AND TIPO = ? AND DOCUMENTATA = 'N'"),
                order);
    } catch (const db::DbError&) {
        Messages::error(orderError);
        return false;
    }
    // Until this succeeds nothing is settled for good, which is why a failed commit is reported
    // like a failed step.
    const QString err = scope.commit();
    if (!err.isEmpty()) {
        Messages::error(orderError);
        return false;
    }
    return true;
}

// The dates lose their time of day here, because the settlement compares them as plain dates.
JobOrderSettlement JobOrderSettlementOf(const records::TFCOMMESSARecord& job) {
    JobOrderSettlement s;
    s.cm_numero = job.cm_numero;
    s.cm_data = job.cm_data.date();
    s.cm_priorita = job.cm_priorita;
    s.cm_tipoord = job.cm_tipoord;
    s.cm_numord = job.cm_numord;
    s.cm_dataord = job.cm_dataord.date();
    s.cm_rigord = job.cm_rigord;
    s.cm_c_clifor = job.cm_c_clifor;
    return s;
}

Decimal GetOpenProductionQty(DataModule& dm, const QString& tipo, const QString& cliFor,
                             const QDate& dDocumento, const QString& nDocumento, int progressivo,
                             const QString& codArt) {
    // A SUM without matching rows still returns one row, holding NULL. Rows of 100 with 30
    // delivered and 50 with 50 delivered give 70 + 0 = 70. A row whose PS_SALDATO is NULL is left
    // out too, since NULL <> 'S' is not true in SQL.
    const std::optional<db::Row> row = dm.ReadOne(
        QStringLiteral("SELECT SUM(PS_QTA - PS_QTA_VERS) AS APERTA FROM FSPRODUZ "
                       "WHERE PS_TIPO = ? AND PS_C_CLIFOR = ? AND PS_D_DOCUMENTO = ? AND PS_N_DOCUMENTO = ? "
                       "AND PS_PROGRESSIVO = ? AND PS_CODART = ? AND PS_SALDATO <> 'S'"),
        {tipo, cliFor, dDocumento, nDocumento, progressivo, codArt});
    // No rows, or a NULL sum, is nothing to produce.
    return row ? row->decimal(QStringLiteral("APERTA")) : Decimal();
}

} // namespace quarvo
