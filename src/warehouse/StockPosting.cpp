#include "warehouse/StockPosting.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <memory>
#include <optional>
#include <vector>

namespace quarvo {

namespace {

QString& lastXtrError() {
    static QString text;
    return text;
}

QVariant dateParam(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

} // namespace

const QString& LastXtrError() {
    return lastXtrError();
}

int GetNextTransNum(DataModule& dm) {
    static const QString missing = QStringLiteral("FATAL ERROR manca numerazione XTR !");
    try {
        // The series' own draw, in a transaction of its own beside any the caller holds: the
        // counter row is held only for the instant of the draw.
        db::Database& db = dm.DB1();
        std::unique_ptr<db::Transaction> tx = db.begin();
        const std::vector<db::Row> rows =
            db.query(*tx, QStringLiteral("SELECT NUMERO, STATO FROM GETNUMDOCREAL('XTR')"));
        if (rows.empty() || rows.front().integer(QStringLiteral("STATO")) != 0) {
            tx->rollback();
            lastXtrError() = missing;
            Messages::fatal(missing);
            return -1;
        }
        if (rows.size() < 2 || rows[1].integer(QStringLiteral("STATO")) != 0) {
            tx->rollback();
            lastXtrError() = QStringLiteral("Risorsa Numerazioni in uso da altro utente.");
            return -1;
        }
        const int number = static_cast<int>(rows[1].integer(QStringLiteral("NUMERO")));
        tx->commit();
        return number;
    } catch (const db::DbError& e) {
        lastXtrError() = e.message();
        return -1;
    }
}

bool PostStockMovement(DataModule& dm, int transNum, int& rowCounter, const QString& docType,
                       const QString& docNumber, const QDate& docDate, int lineNumber,
                       const QString& partyOrWarehouse, const QString& article, const QString& causal,
                       const Decimal& quantity) {
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            return false;
        }
        // The eleventh argument, a free reference, is left empty; the registration date is
        // the document's.
        const std::optional<db::Row> result = scope.db().queryOne(
            scope.tx(),
            QStringLiteral("SELECT ERRORE, MESSAGGIO, SEQUENZA FROM SP_DOCARICASCARICA("
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {transNum, rowCounter, docType, docNumber, dateParam(docDate), lineNumber, partyOrWarehouse,
             article, causal, QVariant::fromValue(quantity), QString(), dateParam(docDate)});
        if (!result) {
            Messages::error(
                QStringLiteral("Errore in carico/scarico: nessun esito dalla procedura di magazzino"));
            return false;
        }
        rowCounter = static_cast<int>(result->integer(QStringLiteral("SEQUENZA")));
        if (result->integer(QStringLiteral("ERRORE")) != 0) {
            Messages::error(result->text(QStringLiteral("MESSAGGIO")).trimmed());
            return false;
        }
        if (const QString err = scope.commit(); !err.isEmpty()) {
            Messages::error(err);
            return false;
        }
        return true;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
}

QString AdjustmentCausal(const QString& warehouseType, bool increase) {
    const QString type = warehouseType.trimmed();
    if (type == QLatin1String("I")) return increase ? QStringLiteral("IRP") : QStringLiteral("IRN");
    if (type == QLatin1String("F")) return increase ? QStringLiteral("IFP") : QStringLiteral("IFN");
    if (type == QLatin1String("C")) return increase ? QStringLiteral("ICP") : QStringLiteral("ICN");
    return QString();
}

QString PostStockAdjustment(DataModule& dm, const QString& article, const QString& warehouse,
                            const QString& warehouseType, const Decimal& oldQuantity,
                            const Decimal& newQuantity) {
    const Decimal difference = newQuantity - oldQuantity;
    if (difference.isZero()) return QStringLiteral("Nessuna rettifica !");
    // The type is checked before a transaction number is spent on it.
    const QString causal = AdjustmentCausal(warehouseType, difference.sign() > 0);
    if (causal.isEmpty())
        return QStringLiteral("ERRORE !! Tipo magazzino:") + warehouseType + QStringLiteral(": Sconosciuto") +
               QStringLiteral("\r\nANNULLARE L'OPERAZIONE !!!");
    const int transNum = GetNextTransNum(dm);
    if (transNum == -1) return QStringLiteral("Errore in lettura numero transazione:") + LastXtrError();
    int rowCounter = 1;
    if (!PostStockMovement(dm, transNum, rowCounter, QStringLiteral("IVR"), QStringLiteral("1"),
                           Clock::today(), 1, warehouse, article, causal, difference.abs()))
        return QStringLiteral("Errore in carico/scarico operazione annullata");
    return QString();
}

QString PostStockAdjustmentQty(DataModule& dm, const QString& article, const QString& warehouse,
                               const QString& warehouseType, const Decimal& quantity) {
    return PostStockAdjustment(dm, article, warehouse, warehouseType, Decimal(), quantity);
}

} // namespace quarvo
