/*
 * Builds the list query of the internal orders and carries out the changes to their lines. Each
 * change passes through onLockedLine, which opens the scope, has lockLine read and lock the line,
 * and then runs the change's own checks and writes. A QString carries the outcome all the way:
 * empty means go on and commit, a text means roll back and show it. The checks therefore come
 * after the lock and before the first write.
 */
#include "orders/InternalOrders.h"

#include "app/data/DataModule.h"
#include "app/data/OrderLineProduction.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/db/Transaction.h"
#include "app/util/Literal.h"

#include <optional>

namespace quarvo {

namespace {

db::Params keyParams(const OrderLineKey& k) {
    return {k.tipo, k.cliFor, k.date, k.number, k.line};
}

// Its five marks are filled by position from keyParams: a column moved here must move there too.
const char* const LineByKey =
    " WHERE TIPO = ? AND C_CLIFOR = ? AND D_DOCUMENTO = ? AND N_DOCUMENTO = ? AND PROGRESSIVO = ?";

// The line as it is now, locked for the rest of the transaction, with what of it is still in
// production (line schedule and plans); nullopt (and the message in `refusal`) when it is gone or
// already settled.
struct LockedLine {
    Decimal qta;
    Decimal delivered;
    Decimal available;
    Decimal inProduction;
};
std::optional<LockedLine> lockLine(DataModule& dm, const OrderLineKey& key, QString& refusal) {
    const auto now = LockOrderLineProduction(dm, key);
    if (!now) {
        refusal = OrderLineGone;
        return std::nullopt;
    }
    if (now->settled) {
        refusal = OrderLineClosed;
        return std::nullopt;
    }
    LockedLine l;
    l.qta = now->ordered;
    l.delivered = now->delivered;
    l.available = now->available;
    l.inProduction = now->inProduction();
    return l;
}

// Runs `work` on the locked line in a transaction of its own (or the caller's): its message, or
// the one of a failing database; rolled back unless it said nothing.
template <class F>
QString onLockedLine(DataModule& dm, const OrderLineKey& key, const QString& failure, F&& work) {
    TransactionScope scope(dm);
    if (!scope.ok()) return failure;
    QString message;
    try {
        // A refused line leaves its reason in `message`, and `work` is not run.
        if (const auto line = lockLine(dm, key, message)) message = work(*line);
    } catch (const db::DbError& e) {
        // A lock conflict gets its own wording; another database error is shown after the action's
        // prefix.
        message = e.isLockConflict() ? OrderLineInUse : failure + e.message();
    }
    if (!message.isEmpty()) {
        scope.rollback();
        return message;
    }
    // The commit's own text is dropped for the action's general one.
    return scope.commit().isEmpty() ? QString() : failure;
}

} // namespace

db::SqlFragment InternalOrdersStatement(const QString& customer) {
    db::SqlFragment q;
    // The type is bound first and the customer after it, in the order their marks stand in the
    // text.
    q.add(
        S("SELECT ftord.TIPO, ftord.C_CLIFOR, fanac.RAGIONESOCIALE, ftord.D_DOCUMENTO, ftord.N_DOCUMENTO, "
          "ftord.VS_RIFERIMENTO, ftord.DOCUMENTATA, ftord.CAUSALE, ftord.DATARICHIESTA, ftipdoc.DESCRIZIONE "
          "FROM FTORD ftord "
          "JOIN FTIPDOC ftipdoc ON ftipdoc.CODICE = ftord.TIPO "
          "JOIN FANAC fanac ON fanac.C_CLIFOR = ftord.C_CLIFOR "
          "WHERE ftord.DOCUMENTATA = 'N' AND ftipdoc.APERTO = 'S' AND ftipdoc.CODICE = ? "
          "AND ftord.N_DOCUMENTO NOT STARTING WITH 'FSV' "),
        {S(InternalOrderType)});
    if (!customer.isEmpty()) q.add(S("AND ftord.C_CLIFOR = ? "), {customer});
    q.add(S("ORDER BY ftord.C_CLIFOR, ftord.D_DOCUMENTO, ftord.N_DOCUMENTO"));
    return q;
}

QString QuantityBelowProducedMessage(const Decimal& produced) {
    return QStringLiteral("Qta: la quantità non può essere inferiore a quella già prodotta (") +
           produced.normalized().toString() + S(").");
}

QString DeleteInternalOrderLine(DataModule& dm, const OrderLineKey& key) {
    const QString failure = S("Annullamento non possibile :");
    return onLockedLine(dm, key, failure, [&](const LockedLine& l) -> QString {
        if (!l.inProduction.isZero()) return ProductionExistsMessage();
        const QString err = dm.ExecSql(S("FDORD"), S("DELETE FROM FDORD") + S(LineByKey), keyParams(key));
        return err.isEmpty() ? QString() : failure + err;
    });
}

QString SettleInternalOrderLine(DataModule& dm, const OrderLineKey& key) {
    return onLockedLine(dm, key, S("Errore in aggiornamento !"), [&](const LockedLine& l) -> QString {
        if (!l.inProduction.isZero()) return ProductionExistsMessage();
        // SettleOrderLine opens a scope of its own inside this one and reads the mark again; a
        // message from it keeps this scope from committing too.
        return SettleOrderLine(dm, key);
    });
}

QString ChangeInternalOrderLine(DataModule& dm, const OrderLineKey& key, const QDate& delivery,
                                const Decimal& qty, bool close) {
    const QString failure = S("Errore in modifica Riga di dettaglio Ordine !");
    return onLockedLine(dm, key, failure, [&](const LockedLine& l) -> QString {
        // With 30 delivered and 20 available the floor is 50: a quantity of 50 is accepted, 49
        // refused.
        const Decimal produced = l.delivered + l.available;
        if (qty < produced) return QuantityBelowProducedMessage(produced);
        if (!delivery.isValid()) return S("Data Cons.: indicare la data di consegna.");
        if (!ChangeOrderLine(dm, key, delivery, qty).isEmpty()) return failure;
        // The new date and quantity are already written here; a settling that fails returns its
        // message, so onLockedLine does not commit them either.
        return close ? SettleOrderLine(dm, key) : QString();
    });
}

} // namespace quarvo
