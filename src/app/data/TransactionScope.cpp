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
    if (!owns_ || done_) return QString();
    done_ = true;
    return dm_.CommitDbTransaction();
}

void TransactionScope::rollback() {
    if (!owns_ || done_) return;
    done_ = true;
    dm_.RollbackDbTransaction();
}

} // namespace quarvo
