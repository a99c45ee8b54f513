/*
 * Draws numbers from the XTR counter and posts stock movements through a database procedure,
 * repeating the work while a needed row is busy. drawXtr and callPosting turn the returned rows
 * into small results, from which the public functions decide to finish, refuse or try again. A
 * caller with several movements takes one number from GetNextTransNum and passes it to
 * PostStockMovement, while PostStockAdjustment draws its own. The reason of a failed draw stays in
 * one text shared by the whole process; posting errors are shown through Messages.
 */
#include "warehouse/StockPosting.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace quarvo {

namespace {

const QString XtrMissing = QStringLiteral("FATAL ERROR manca numerazione XTR !");
const QString XtrBusy = QStringLiteral("Risorsa Numerazioni in uso da altro utente.");
// PostStockAdjustment shows the exact error itself and then returns this general text, so a caller
// that displays the result puts up a second message.
const QString AdjustmentFailed = QStringLiteral("Errore in carico/scarico operazione annullata");
const QString MovementDateWrong = QStringLiteral("Data movimento errata !");
const QString NoAnswer =
    QStringLiteral("Errore in carico/scarico: nessun esito dalla procedura di magazzino");
// The procedure's answer for a stock level held by another transaction.
constexpr qint64 StockLevelBusy = 20;

// Written by GetNextTransNum and by PostStockAdjustment and not cleared by a successful draw, so
// it is meaningful only right after a failure.
QString& lastXtrError() {
    static QString text;
    return text;
}

QVariant dateParam(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

void pauseAfter(int attempt, const RetryPause& pause) {
    PauseAfterBusyAttempt(attempt, pause);
}

// One draw of the XTR counter in `tx`. Throws db::DbError.
struct XtrDraw {
    // Busy is worth another attempt, Missing is not; number holds a drawn value only with Drawn.
    enum class State { Drawn, Busy, Missing } state;
    int number = 0;
};

XtrDraw drawXtr(db::Database& db, db::Transaction& tx) {
    const std::vector<db::Row> rows =
        db.query(tx, QStringLiteral("SELECT NUMERO, STATO FROM GETNUMDOCREAL('XTR')"));
    // The first row tells whether the counter can be used at all, the second whether it was taken
    // and with which number. Two rows with STATO 0 give the second one's NUMERO, a single row with
    // STATO 0 counts as busy, and no row counts as missing.
    if (rows.empty() || rows.front().integer(QStringLiteral("STATO")) != 0) return {XtrDraw::State::Missing};
    if (rows.size() < 2 || rows[1].integer(QStringLiteral("STATO")) != 0) return {XtrDraw::State::Busy};
    return {XtrDraw::State::Drawn, static_cast<int>(rows[1].integer(QStringLiteral("NUMERO")))};
}

// Code 0 is an accepted movement and StockLevelBusy may be tried again; for other codes the
// message is what the user sees.
struct PostingAnswer {
    qint64 code = 0;
    QString message;
    int counter = 0;
};

// One call of the procedure in `tx`; nullopt when it answered no row. Throws db::DbError.
std::optional<PostingAnswer> callPosting(db::Database& db, db::Transaction& tx, int transNum, int rowCounter,
                                         const QString& docType, const QString& docNumber,
                                         const QDate& docDate, int lineNumber,
                                         const QString& partyOrWarehouse, const QString& article,
                                         const QString& causal, const Decimal& quantity) {
    // The eleventh argument, a free reference, is left empty; the registration date is the
    // document's.
    const std::optional<db::Row> result = db.queryOne(
        tx,
        QStringLiteral("SELECT ERRORE, MESSAGGIO, SEQUENZA FROM SP_DOCARICASCARICA("
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {transNum, rowCounter, docType, docNumber, dateParam(docDate), lineNumber, partyOrWarehouse, article,
         causal, QVariant::fromValue(quantity), QString(), dateParam(docDate)});
    // No row must stay distinct from code 0: an answer left at its defaults would pass for an
    // accepted movement.
    if (!result) return std::nullopt;
    return PostingAnswer{result->integer(QStringLiteral("ERRORE")),
                         result->text(QStringLiteral("MESSAGGIO")).trimmed(),
                         static_cast<int>(result->integer(QStringLiteral("SEQUENZA")))};
}

} // namespace

void PauseAfterBusyAttempt(int attempt, const RetryPause& pause) {
    // Short and growing, about a second in all, each with some chance in it so that workstations
    // that met once do not meet again at the same instant.
    static constexpr int base[BusyAttempts - 1] = {10, 20, 30, 50, 70, 100, 140, 200, 300};
    // The clamp keeps the index inside the table: attempt 0 waits like 1, attempt 12 like 9.
    // Raising BusyAttempts without adding entries would leave zeros at the table's end.
    const int b = base[std::clamp(attempt, 1, BusyAttempts - 1) - 1];
    // Half the base plus a random part below the base: attempt 1 waits 5 to 14 ms, attempt 9 waits
    // 150 to 449 ms.
    const int ms = b / 2 + static_cast<int>(QRandomGenerator::global()->bounded(b));
    if (pause)
        pause(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

// The reference is to the shared text, which a later failed draw overwrites; copy it to keep it.
const QString& LastXtrError() {
    return lastXtrError();
}

int GetNextTransNum(DataModule& dm, const RetryPause& pause) {
    try {
        // The series' own draw, in a transaction of its own beside any the caller holds: the
        // counter row is held only for the instant of the draw.
        db::Database& db = dm.DB1();
        for (int attempt = 1;; ++attempt) {
            std::unique_ptr<db::Transaction> tx = db.begin();
            const XtrDraw draw = drawXtr(db, *tx);
            if (draw.state == XtrDraw::State::Drawn) {
                tx->commit();
                return draw.number;
            }
            // Undone before the pause, so that the wait does not itself hold the counter.
            tx->rollback();
            if (draw.state == XtrDraw::State::Missing) {
                lastXtrError() = XtrMissing;
                Messages::fatal(XtrMissing);
                return -1;
            }
            if (attempt == BusyAttempts) {
                lastXtrError() = XtrBusy;
                return -1;
            }
            pauseAfter(attempt, pause);
        }
    } catch (const db::DbError& e) {
        // A database error ends the draw at once, with no further attempt.
        lastXtrError() = e.message();
        return -1;
    }
}

bool PostStockMovement(DataModule& dm, int transNum, int& rowCounter, const QString& docType,
                       const QString& docNumber, const QDate& docDate, int lineNumber,
                       const QString& partyOrWarehouse, const QString& article, const QString& causal,
                       const Decimal& quantity, const RetryPause& pause) {
    if (!IsDocumentDate(docDate)) {
        Messages::error(MovementDateWrong);
        return false;
    }
    try {
        for (int attempt = 1;; ++attempt) {
            TransactionScope scope(dm);
            if (!scope.ok()) {
                Messages::error(scope.error());
                return false;
            }
            const std::optional<PostingAnswer> answer =
                callPosting(scope.db(), scope.tx(), transNum, rowCounter, docType, docNumber, docDate,
                            lineNumber, partyOrWarehouse, article, causal, quantity);
            if (!answer) {
                Messages::error(NoAnswer);
                return false;
            }
            // Stored before the code is looked at, so a repeated attempt sends the counter the
            // refused one answered, not the caller's first value.
            rowCounter = answer->counter;
            // A refused movement wrote nothing: the next attempt starts clean.
            if (answer->code == StockLevelBusy && attempt < BusyAttempts) {
                scope.rollback();
                pauseAfter(attempt, pause);
                continue;
            }
            // On the last attempt a busy stock level lands here too, and its message is shown like
            // that of any other refusal.
            if (answer->code != 0) {
                Messages::error(answer->message);
                return false;
            }
            if (const QString err = scope.commit(); !err.isEmpty()) {
                Messages::error(err);
                return false;
            }
            return true;
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
}

// Surrounding blanks are ignored but case counts: " F " with a decrease gives IFN, "f" gives an
// empty text.
QString AdjustmentCausal(const QString& warehouseType, bool increase) {
    const QString type = warehouseType.trimmed();
    if (type == QLatin1String("I")) return increase ? QStringLiteral("IRP") : QStringLiteral("IRN");
    if (type == QLatin1String("F")) return increase ? QStringLiteral("IFP") : QStringLiteral("IFN");
    if (type == QLatin1String("C")) return increase ? QStringLiteral("ICP") : QStringLiteral("ICN");
    return QString();
}

QString PostStockAdjustment(DataModule& dm, const QString& article, const QString& warehouse,
                            const QString& warehouseType, const Decimal& oldQuantity,
                            const Decimal& newQuantity, const RetryPause& pause) {
    // The sign picks the causal and the size is posted as a positive quantity: going from 10 to 7
    // in a type "I" warehouse, the difference -3 becomes causal IRN with quantity 3. Sending -3
    // with IRN would book the reversal of a decrease.
    const Decimal difference = newQuantity - oldQuantity;
    if (difference.isZero()) return QStringLiteral("Nessuna rettifica !");
    // The type is checked before a transaction number is spent on it.
    const QString causal = AdjustmentCausal(warehouseType, difference.sign() > 0);
    if (causal.isEmpty())
        return QStringLiteral("ERRORE !! Tipo magazzino:") + warehouseType + QStringLiteral(": Sconosciuto") +
               QStringLiteral("\r\nANNULLARE L'OPERAZIONE !!!");
    const QString numberError = QStringLiteral("Errore in lettura numero transazione:");
    // Tells the catch block which step threw: while true, the returned text blames the number,
    // afterwards the posting. Each attempt sets it again because a busy stock level leaves it
    // false.
    bool drawing = true;
    try {
        db::Database& db = dm.DB1();
        for (int attempt = 1;; ++attempt) {
            // The number is drawn in a transaction of its own, committed only once the movement
            // is accepted: a refused adjustment gives it back, and the counter row is held no
            // longer than the posting itself.
            drawing = true;
            std::unique_ptr<db::Transaction> numberTx = db.begin();
            const XtrDraw draw = drawXtr(db, *numberTx);
            if (draw.state != XtrDraw::State::Drawn) {
                numberTx->rollback();
                if (draw.state == XtrDraw::State::Missing) {
                    lastXtrError() = XtrMissing;
                    Messages::fatal(XtrMissing);
                    return numberError + XtrMissing;
                }
                // Busy draws and busy stock levels count against the same limit of attempts.
                if (attempt == BusyAttempts) {
                    lastXtrError() = XtrBusy;
                    return numberError + XtrBusy;
                }
                pauseAfter(attempt, pause);
                continue;
            }
            drawing = false;
            AllOrNothingScope work(dm, QStringLiteral("STOCK_ADJUSTMENT"));
            if (!work.ok()) {
                Messages::error(work.error());
                return AdjustmentFailed;
            }
            const std::optional<PostingAnswer> answer =
                callPosting(work.db(), work.tx(), draw.number, 1, QStringLiteral("IVR"), QStringLiteral("1"),
                            Clock::today(), 1, warehouse, article, causal, difference.abs());
            if (!answer) {
                Messages::error(NoAnswer);
                return AdjustmentFailed;
            }
            if (answer->code == StockLevelBusy && attempt < BusyAttempts) {
                // Both are undone before the pause, so neither the counter nor the stock level
                // stays held while waiting; the next attempt draws again.
                work.rollback();
                numberTx->rollback();
                pauseAfter(attempt, pause);
                continue;
            }
            if (answer->code != 0) {
                Messages::error(answer->message);
                return AdjustmentFailed;
            }
            // The number is committed first: in the other order, a failure between the two commits
            // could leave a movement under a number the counter would hand out again. This way a
            // failure costs only a gap.
            numberTx->commit();
            if (const QString err = work.commit(); !err.isEmpty()) {
                Messages::error(err);
                return AdjustmentFailed;
            }
            return QString();
        }
    } catch (const db::DbError& e) {
        if (drawing) {
            lastXtrError() = e.message();
            return numberError + e.message();
        }
        Messages::error(e.message());
        return AdjustmentFailed;
    }
}

QString PostStockAdjustmentQty(DataModule& dm, const QString& article, const QString& warehouse,
                               const QString& warehouseType, const Decimal& quantity,
                               const RetryPause& pause) {
    // A quantity of -4 posts 4 with the decrease causal; 0 returns "Nessuna rettifica !".
    return PostStockAdjustment(dm, article, warehouse, warehouseType, Decimal(), quantity, pause);
}

} // namespace quarvo
