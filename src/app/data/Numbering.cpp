#include "app/data/Numbering.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/records/ProductionRecords.h"
#include "app/util/Messages.h"

#include <QThread>

namespace quarvo {

namespace {

constexpr int DrawAttempts = 6;
constexpr int DrawPauseMs = 1000;

void waitFor(const RetryPause& pause, int ms) {
    if (pause)
        pause(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

QString generationError(const QString& code) {
    return QStringLiteral("Errore in generazione numerazione per:") + code;
}

// The draw on one attachment inside `tx` (left open for its owner); failures are shown.
std::optional<QString> drawNumber(db::Database& db, db::Transaction& tx, const QString& code,
                                  const RetryPause& pause) {
    // One statement reads and advances the counter: the row stays locked by this transaction
    // until it ends, so a second workstation cannot get the same value.
    static const QString draw =
        QStringLiteral("UPDATE FNUMDOC SET ND_PROGRESSIVO = COALESCE(ND_PROGRESSIVO, 0) + 1 "
                       "WHERE ND_CODICE = ? RETURNING ND_PROGRESSIVO, ND_PREFISSO");
    for (int attempt = 1; attempt <= DrawAttempts; ++attempt) {
        try {
            db::Row row;
            const qint64 n = db.execute(tx, draw, {code}, &row);
            if (n == 0) {
                Messages::fatal(QStringLiteral("FATAL:Numerazione assente per:") + code);
                return std::nullopt;
            }
            return row.text(QStringLiteral("ND_PREFISSO")) +
                   row.decimal(QStringLiteral("ND_PROGRESSIVO")).normalized().toString();
        } catch (const db::DbError& e) {
            if (!e.isLockConflict()) {
                Messages::fatal(QStringLiteral("FATAL:Archivio Numer. non disponibile per:") + code +
                                QStringLiteral(":") + e.message());
                return std::nullopt;
            }
            // The row is being changed by another workstation: wait and try again (the pause
            // also follows the last attempt, as the operators are used to).
            waitFor(pause, DrawPauseMs);
        }
    }
    Messages::error(generationError(code));
    return std::nullopt;
}

} // namespace

std::optional<QString> NextDocumentNumber(DataModule& dm, const QString& code, const RetryPause& pause) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::fatal(QStringLiteral("FATAL:Archivio Numer. non disponibile per:") + code +
                        QStringLiteral(":") + scope.error());
        return std::nullopt;
    }
    std::optional<QString> number = drawNumber(scope.db(), scope.tx(), code, pause);
    if (!number) return std::nullopt;
    if (const QString err = scope.commit(); !err.isEmpty()) {
        Messages::error(QStringLiteral("POST ERROR:") + err);
        Messages::error(generationError(code));
        return std::nullopt;
    }
    return number;
}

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
    const QString err = scope.commit();
    if (!err.isEmpty()) {
        Messages::error(orderError);
        return false;
    }
    return true;
}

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
    const std::optional<db::Row> row = dm.ReadOne(
        QStringLiteral("SELECT SUM(PS_QTA - PS_QTA_VERS) AS APERTA FROM FSPRODUZ "
                       "WHERE PS_TIPO = ? AND PS_C_CLIFOR = ? AND PS_D_DOCUMENTO = ? AND PS_N_DOCUMENTO = ? "
                       "AND PS_PROGRESSIVO = ? AND PS_CODART = ? AND PS_SALDATO <> 'S'"),
        {tipo, cliFor, dDocumento, nDocumento, progressivo, codArt});
    // No rows, or a NULL sum, is nothing to produce.
    return row ? row->decimal(QStringLiteral("APERTA")) : Decimal();
}

} // namespace quarvo
