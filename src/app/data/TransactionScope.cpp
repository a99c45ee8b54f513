#include "app/data/TransactionScope.h"

namespace quarvo {

TransactionScope::TransactionScope(DataModule& dm) : dm_(dm) {
    if (dm_.InTransaction()) return;
    error_ = dm_.BeginDbTransaction();
    owns_ = error_.isEmpty();
}

TransactionScope::~TransactionScope() {
    if (owns_ && !done_) rollback();
}

db::Transaction& TransactionScope::tx() const {
    db::Transaction* t = dm_.transaction();
    if (!t) throw db::DbError(error_.isEmpty() ? QStringLiteral("Nessuna transazione aperta") : error_);
    return *t;
}

QString TransactionScope::commit() {
    if (done_) return QString();
    if (!owns_) {
        // The owner commits; but a transaction lost under the joined work must not look saved.
        return dm_.InTransaction() ? QString() : QStringLiteral("La transazione in corso è stata interrotta");
    }
    const QString err = dm_.CommitDbTransaction();
    if (err.isEmpty()) done_ = true;
    return err;
}

void TransactionScope::rollback() {
    if (!owns_ || done_) return;
    done_ = true;
    dm_.RollbackDbTransaction();
}

} // namespace quarvo
