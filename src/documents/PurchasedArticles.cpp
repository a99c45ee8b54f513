#include "documents/PurchasedArticles.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <QThread>

#include <ibase.h>

#include <iterator>

namespace quarvo {

namespace {

const QString Failed = QStringLiteral("Errore aggiornamento venduto :");

// The pauses after each busy attempt (milliseconds): short at first, about three seconds in all,
// enough for another workstation to end the save that holds the row.
constexpr int Pauses[] = {10, 20, 30, 50, 70, 100, 150, 200, 300, 400, 500, 600, 700};

// Another transaction holds the row, or made it first between our look and our insert.
bool busy(const db::DbError& e) {
    return e.isLockConflict() || e.hasCode(isc_unique_key_violation) || e.hasCode(isc_no_dup);
}

} // namespace

bool UpdateVenduto(DataModule& dm, const QString& party, const QString& article, const QString& description,
                   const Decimal& unitPrice, const Decimal& quantity, const QDate& date,
                   const RetryPause& pause) {
    // One statement that reads and writes the row: what another workstation committed meanwhile
    // is added to, never overwritten.
    const QString sql = QStringLiteral(
        "merge into FCLAR t using (select cast(? as char(15)) as C, cast(? as char(26)) as A, "
        "cast(? as char(80)) as D, cast(? as numeric(18,6)) as P, cast(? as numeric(18,4)) as Q, "
        "cast(? as numeric(18,6)) as S, cast(? as date) as DT, cast(? as char(2)) as V from RDB$DATABASE) s "
        "on t.C_CLIFOR = s.C and t.CODART = s.A and t.DESCART = s.D "
        "when matched then update set U_NETTO = s.P, U_QTA = s.Q, U_DATA = s.DT, "
        "T_SPESA = coalesce(t.T_SPESA, 0) + s.S, T_QTA = coalesce(t.T_QTA, 0) + s.Q, VALUTA = s.V "
        "when not matched then insert (C_CLIFOR, CODART, DESCART, U_NETTO, U_QTA, U_DATA, D_PRIMO_ACQ, "
        "T_SPESA, T_QTA, VALUTA) values (s.C, s.A, s.D, s.P, s.Q, s.DT, s.DT, s.S, s.Q, s.V)");
    const db::Params params{party,
                            article,
                            description.left(80),
                            QVariant::fromValue(unitPrice.round(6)),
                            QVariant::fromValue(quantity.round(4)),
                            QVariant::fromValue((quantity * unitPrice).round(6)),
                            date.isValid() ? QVariant(date) : QVariant(),
                            ValutaDitta()};
    for (size_t attempt = 0;; ++attempt) {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(Failed + scope.error());
            return false;
        }
        try {
            scope.db().execute(scope.tx(), sql, params);
        } catch (const db::DbError& e) {
            // A failed statement leaves nothing behind, also in the caller's transaction.
            if (!busy(e) || attempt == std::size(Pauses)) {
                Messages::error(Failed + e.message());
                return false;
            }
            scope.rollback();
            if (pause)
                pause(Pauses[attempt]);
            else
                QThread::msleep(static_cast<unsigned long>(Pauses[attempt]));
            continue;
        }
        if (const QString err = scope.commit(); !err.isEmpty()) {
            Messages::error(Failed + err);
            return false;
        }
        return true;
    }
}

} // namespace quarvo
