/*
 * Keeps the FIFOCL queue, whose rows hold a quantity of one customer's article and, in QTARESIDUA,
 * what is left of it. InsertFifoRow adds a row; PlanFifoUnload only reads the queue and writes the
 * draws it proposes, oldest document first, into a FifoPlan; ApplyFifoUnload later takes them from
 * the table. The queue may change between planning and applying, so the unload reads each residual
 * again under lock and looks for any shortfall in the customer's other rows. ScaricaFifoDoc skips
 * the plan and draws on one named row. The last functions correct, delete or empty the queue
 * directly.
 */
#include "warehouse/FifoQueue.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/Cursor.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "warehouse/StockPosting.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>

namespace quarvo {

namespace {

// Cuts or pads to exactly `width` characters, so that the parts of a sort key start at fixed
// positions and plain string comparison orders them part by part.
QString fit(const QString& text, int width) {
    return text.left(width).leftJustified(width, QLatin1Char(' '));
}

} // namespace

// The key compares type first, then date, number, customer and row. Type "DDT", 5 March 2024 and
// row 7 give "DDT 20240305", the number padded to 40, the customer padded to 30, then "0007". The
// zeros put row 9 before row 10, which holds up to row 9999. Texts that differ only beyond their
// width give the same key. The article is not part of it, so callers that match by key must filter
// on the article themselves.
QString FifoPlan::SortKey(const QString& type, const QString& number, const QDate& date,
                          const QString& customer, int row) {
    return fit(type, 4) + date.toString(QStringLiteral("yyyyMMdd")) + fit(number, 40) + fit(customer, 30) +
           QString::number(row).rightJustified(4, QLatin1Char('0'));
}

// Answers 1, 0 or -1 by the same key that orders the plan; 0 means equal keys, not equal entries,
// as article and quantity are not compared.
int FifoPlan::CompareKey(const FifoUnload& a, const FifoUnload& b) {
    const int c = QString::compare(SortKey(a.type, a.number, a.date, a.customer, a.row),
                                   SortKey(b.type, b.number, b.date, b.customer, b.row), Qt::CaseSensitive);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

// Keeps `keys_` and `entries_` parallel: position i of both belongs to the same unload, and both
// must change together. Nothing is merged, so two draws on the same queue row stay two entries.
bool FifoPlan::AddSorted(const QString& article, const QString& type, const Decimal& quantity,
                         const QString& number, const QDate& date, const QString& customer, int row,
                         const Decimal& residual, int line) {
    QString key = SortKey(type, number, date, customer, row);
    // Before the first key that is not smaller: an equal key goes before the one held.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key,
                                     [](const QString& a, const QString& b) { return a < b; });
    // Taken before the insert, which may move the storage of `keys_` and leave `at` invalid.
    const auto offset = at - keys_.begin();
    keys_.insert(at, std::move(key));
    entries_.insert(entries_.begin() + offset,
                    FifoUnload{true, article, quantity, type, number, date, customer, row, residual, line});
    return true;
}

// Adds up entries whether active or not, unlike PlannedOnRow, which skips the inactive ones.
Decimal FifoPlan::SumQtaCliArt(const QString& customer, const QString& article) const {
    Decimal sum;
    for (const FifoUnload& e : entries_)
        if (e.customer == customer && e.article == article) sum = sum + e.quantity;
    return sum;
}

// Compares the fields themselves and not the sort key, so long numbers or customers are matched in
// full and the article counts too.
Decimal FifoPlan::PlannedOnRow(const QString& article, const QString& customer, const QString& type,
                               const QString& number, const QDate& date, int row) const {
    Decimal sum;
    for (const FifoUnload& e : entries_)
        if (e.active && e.article == article && e.customer == customer && e.type == type &&
            e.number == number && e.date == date && e.row == row)
            sum = sum + e.quantity;
    return sum;
}

int FifoPlan::DropLine(int line) {
    int dropped = 0;
    // The index moves on only when nothing was erased: after an erase the next entry has slid into
    // position i and must still be looked at.
    for (size_t i = 0; i < entries_.size();) {
        if (entries_[i].line == line) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
            ++dropped;
        } else {
            ++i;
        }
    }
    return dropped;
}

// Appends without looking for a duplicate; a caller that wants each document once asks HasDoc
// first.
bool SourceDocuments::AddDoc(const QString& code1, const QString& code2, const QDate& date,
                             const QString& code3) {
    docs_.push_back({code1, code2, date, code3});
    return true;
}

// All four values must match exactly, with case and trailing blanks counting as differences.
bool SourceDocuments::HasDoc(const QString& code1, const QString& code2, const QDate& date,
                             const QString& code3) const {
    for (const SourceDocument& d : docs_)
        if (d.code1 == code1 && d.code2 == code2 && d.date == date && d.code3 == code3) return true;
    return false;
}

// A new row starts untouched, with QTA and QTARESIDUA both equal to `quantity`; the unloads here
// lower only QTARESIDUA. The date is stored at midnight because rowParams and ScaricaFifoDoc look
// the row up by equality with midnight.
QString InsertFifoRow(DataModule& dm, const QString& article, const QString& customer, const QDate& date,
                      const QString& number, int row, const QString& type, const Decimal& quantity) {
    return dm.ExecSql(
        QStringLiteral("InsertFifoRow"),
        QStringLiteral("insert into FIFOCL (CODART, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                       "TIPO, QTA, QTARESIDUA) values (?, ?, ?, ?, ?, ?, ?, ?)"),
        {article, customer, QDateTime(date, QTime(0, 0)), number, row, type, QVariant::fromValue(quantity),
         QVariant::fromValue(quantity)});
}

// Spreads `needed` over the customer's rows by date, number and row. With residuals 5 and 8, 2 of
// the first already planned and 10 needed, it plans 3 from the first and 7 from the second,
// leaving 1. The answer is true when some row still had quantity available, even if the rows cover
// only part of `needed`; the caller must compare the planned quantities to learn of a shortage. A
// read error shows a message, answers false and leaves `plan` as it was.
bool PlanFifoUnload(DataModule& dm, const QString& customer, const QString& article, const Decimal& needed,
                    const FifoPlan& alreadyPlanned, FifoPlan& plan) {
    // What the document already takes from each row of this customer's article.
    QHash<QString, Decimal> taken;
    // Done before `plan` is touched, so the draws counted here are those of earlier calls. Several
    // entries on one queue row add up under the same key.
    for (int i = 0; i < alreadyPlanned.count(); ++i) {
        const FifoUnload& e = alreadyPlanned.at(i);
        if (e.active && e.customer == customer && e.article == article)
            taken[FifoPlan::SortKey(e.type, e.number, e.date, e.customer, e.row)] += e.quantity;
    }
    Decimal need = needed;
    bool eligible = false;
    // Added to the plan only once the read went through.
    std::vector<FifoUnload> found;
    try {
        dm.InReadTransaction([&](db::Transaction& tx) {
            const std::unique_ptr<db::Cursor> rows = dm.DB1().open(
                tx,
                QStringLiteral("select TIPO, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, QTARESIDUA from FIFOCL "
                               "where C_CLIFOR = ? and CODART = ? and QTARESIDUA > 0 "
                               "order by D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
                {customer, article});
            while (rows->next()) {
                const db::Row& r = rows->row();
                const QString type = r.text(QStringLiteral("TIPO"));
                const QString number = r.text(QStringLiteral("N_DOCUMENTO"));
                const QDate date = r.dateTime(QStringLiteral("D_DOCUMENTO")).date();
                const int row = static_cast<int>(r.integer(QStringLiteral("PROGRESSIVO")));
                // The table does not know of draws that are only planned; without this subtraction
                // two lines of the same document could both count on the same residual.
                const Decimal available = r.decimal(QStringLiteral("QTARESIDUA")) -
                                          taken.value(FifoPlan::SortKey(type, number, date, customer, row));
                if (!(available > Decimal())) continue;
                // Set before the check on `need`, so that a call with nothing needed still learns
                // whether the queue has quantity available.
                eligible = true;
                // Reached only when `needed` was zero or negative from the start; a need used up
                // by a draw ends the loop below.
                if (!(need > Decimal())) break;
                const Decimal take = available < need ? available : need;
                need = need - take;
                // The residual kept with the entry is what the row would hold after this draw and
                // the earlier planned ones.
                found.push_back(
                    {true, article, take, type, number, date, customer, row, available - take, 0});
                if (!(need > Decimal())) break;
            }
        });
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore lettura fifo:") + e.message());
        return false;
    }
    for (const FifoUnload& u : found)
        plan.AddSorted(u.article, u.type, u.quantity, u.number, u.date, u.customer, u.row, u.residual);
    return eligible;
}

namespace {

const QString UnloadFailed = QStringLiteral("Errore aggiornamento coda FIFO 0002");

// One queue row, as a plan entry names it.
struct QueueRow {
    QString article;
    QString customer;
    QString type;
    QString number;
    QDate date;
    // Compared with PROGRESSIVO, the last part of the row's identity.
    int row = 0;
};

// The placeholders stand in the order of rowParams; change both together. Any parameter of the
// statement before the condition, such as the quantity in takeFromRow, must be passed ahead of
// them.
QString rowCondition() {
    return QStringLiteral(" where CODART = ? and C_CLIFOR = ? and TIPO = ? and D_DOCUMENTO = ? and "
                          "N_DOCUMENTO = ? and PROGRESSIVO = ?");
}

db::Params rowParams(const QueueRow& r) {
    return {r.article, r.customer, r.type, QDateTime(r.date, QTime(0, 0)), r.number, r.row};
}

// The row's residual read under lock, so that nobody changes it before this transaction ends;
// nullopt when the row is gone. A row held by another workstation is tried again; after the last
// attempt the conflict is thrown. Throws db::DbError.
std::optional<Decimal> lockedResidual(db::Database& db, db::Transaction& tx, const QueueRow& r,
                                      const RetryPause& pause) {
    for (int attempt = 1;; ++attempt) {
        try {
            const std::optional<db::Row> found =
                db.queryOne(tx,
                            QStringLiteral("select QTARESIDUA from FIFOCL") + rowCondition() +
                                QStringLiteral(" with lock"),
                            rowParams(r));
            if (!found) return std::nullopt;
            return found->decimal(QStringLiteral("QTARESIDUA"));
        } catch (const db::DbError& e) {
            // Only a lock conflict is worth another attempt; any other database error goes
            // straight to the caller, as does the conflict of attempt number BusyAttempts.
            if (!e.isLockConflict() || attempt == BusyAttempts) throw;
        }
        PauseAfterBusyAttempt(attempt, pause);
    }
}

// Takes up to `wanted` from the row, never below zero; what was taken. Throws db::DbError.
Decimal takeFromRow(db::Database& db, db::Transaction& tx, const QueueRow& r, const Decimal& wanted,
                    const RetryPause& pause) {
    const std::optional<Decimal> residual = lockedResidual(db, tx, r, pause);
    if (!residual || !(*residual > Decimal()) || !(wanted > Decimal())) return Decimal();
    const Decimal take = *residual < wanted ? *residual : wanted;
    // The quantity goes first because its placeholder in "set" comes before those of the
    // condition.
    db::Params params{QVariant::fromValue(take)};
    for (const QVariant& v : rowParams(r))
        params.push_back(v);
    db.run(tx, QStringLiteral("update FIFOCL set QTARESIDUA = QTARESIDUA - ?") + rowCondition(), params);
    return take;
}

// Takes `needed` of the customer's article from its rows, oldest first; what could not be taken.
// Throws db::DbError.
Decimal takeOldestFirst(db::Database& db, db::Transaction& tx, const QString& customer,
                        const QString& article, const Decimal& needed, const RetryPause& pause) {
    Decimal need = needed;
    const std::vector<db::Row> rows = db.query(
        tx,
        QStringLiteral("select TIPO, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO from FIFOCL where C_CLIFOR = ? "
                       "and CODART = ? and QTARESIDUA > 0 order by D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
        {customer, article});
    for (const db::Row& r : rows) {
        if (!(need > Decimal())) break;
        const QueueRow row{article,
                           customer,
                           r.text(QStringLiteral("TIPO")),
                           r.text(QStringLiteral("N_DOCUMENTO")),
                           r.dateTime(QStringLiteral("D_DOCUMENTO")).date(),
                           static_cast<int>(r.integer(QStringLiteral("PROGRESSIVO")))};
        need = need - takeFromRow(db, tx, row, need, pause);
    }
    return need;
}

QString quantityText(const Decimal& q) {
    return q.normalized().toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

QString shortage(const QString& article, const QString& customer, const Decimal& missing) {
    // The three values are filled in by one call, so a "%" sequence inside an article or customer
    // code is not taken for a placeholder.
    return QStringLiteral(
               "coda FIFO insufficiente per l'articolo %1 del cliente %2: quantita' non scaricata %3")
        .arg(article.trimmed(), customer.trimmed(), quantityText(missing));
}

} // namespace

// All or nothing on a single row: unlike ApplyFifoUnload it neither takes a part nor turns to
// other rows. Failures are answered in `error` without showing a message, and each one returns
// before the commit or because the commit failed.
bool ScaricaFifoDoc(DataModule& dm, const QString& type, const QString& number, const QString& customer,
                    const QDate& date, int row, const Decimal& quantity, QString& error,
                    const RetryPause& pause) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        error = UnloadFailed;
        return false;
    }
    try {
        // The row by the five columns of its receiving line: its article is read with it.
        const std::optional<db::Row> found = scope.db().queryOne(
            scope.tx(),
            QStringLiteral(
                "select CODART from FIFOCL where C_CLIFOR = ? and TIPO = ? and D_DOCUMENTO = ? and "
                "N_DOCUMENTO = ? and PROGRESSIVO = ?"),
            {customer, type, QDateTime(date, QTime(0, 0)), number, row});
        if (!found) {
            error = UnloadFailed;
            return false;
        }
        const QueueRow r{found->text(QStringLiteral("CODART")), customer, type, number, date, row};
        const std::optional<Decimal> residual = lockedResidual(scope.db(), scope.tx(), r, pause);
        // A residual equal to the quantity is enough. With 4 left and 6 asked, the text reports 2
        // missing; a row deleted since the first read counts as 0, so the whole quantity is
        // missing.
        if (!residual || *residual < quantity) {
            error = shortage(r.article, customer, quantity - residual.value_or(Decimal()));
            return false;
        }
        (void)takeFromRow(scope.db(), scope.tx(), r, quantity, pause);
    } catch (const db::DbError&) {
        error = UnloadFailed;
        return false;
    }
    if (!scope.commit().isEmpty()) {
        error = UnloadFailed;
        return false;
    }
    return true;
}

// Works in two passes inside one transaction: first every active entry on its own row, then the
// shortfalls on whatever rows still hold quantity. A failed entry or a final shortage shows a
// message but does not stop the rest, and the commit still follows. False therefore does not mean
// that nothing was written: the draws that succeeded may be stored.
bool ApplyFifoUnload(DataModule& dm, const FifoPlan& plan, const RetryPause& pause) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(QStringLiteral("Scarico FIFO, errore:") + UnloadFailed);
        return false;
    }
    bool allApplied = true;
    // What the plan's rows no longer hold, per customer and article, in the order first met.
    std::vector<std::pair<QueueRow, Decimal>> missing;
    for (int i = 0; i < plan.count(); ++i) {
        const FifoUnload& e = plan.at(i);
        if (!e.active) continue;
        const QueueRow r{e.article, e.customer, e.type, e.number, e.date, e.row};
        Decimal taken;
        try {
            taken = takeFromRow(scope.db(), scope.tx(), r, e.quantity, pause);
        } catch (const db::DbError&) {
            // An entry that ends in a database error is reported but not added to `missing`, so
            // the second pass does not look for its quantity elsewhere.
            Messages::error(QStringLiteral("Scarico FIFO, errore:") + UnloadFailed);
            allApplied = false;
            continue;
        }
        // Fully served. Otherwise the difference is collected: entries short by 2 and by 1 for the
        // same customer and article become one search for 3.
        if (!(taken < e.quantity)) continue;
        auto m = std::find_if(missing.begin(), missing.end(), [&](const auto& p) {
            return p.first.customer == e.customer && p.first.article == e.article;
        });
        if (m == missing.end())
            missing.emplace_back(r, e.quantity - taken);
        else
            m->second = m->second + (e.quantity - taken);
    }
    // Planned again over the other rows, each read under lock as above.
    for (const auto& [r, quantity] : missing) {
        try {
            const Decimal left =
                takeOldestFirst(scope.db(), scope.tx(), r.customer, r.article, quantity, pause);
            if (left > Decimal()) {
                Messages::error(QStringLiteral("Scarico FIFO, errore:") +
                                shortage(r.article, r.customer, left));
                allApplied = false;
            }
        } catch (const db::DbError&) {
            Messages::error(QStringLiteral("Scarico FIFO, errore:") + UnloadFailed);
            allApplied = false;
        }
    }
    if (const QString err = scope.commit(); !err.isEmpty()) {
        Messages::error(QStringLiteral("Scarico FIFO, errore:") + err);
        return false;
    }
    return allApplied;
}

namespace {

// Here TIPO comes last, unlike in rowCondition, so the parameters of the two conditions cannot be
// exchanged.
const QString keyCondition = QStringLiteral(" where CODART = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and "
                                            "N_DOCUMENTO = ? and PROGRESSIVO = ? and TIPO = ?");

// The key's date is passed as it stands, without being set to midnight as rowParams does, so it
// must equal the stored D_DOCUMENTO.
db::Params keyParams(const FifoRowKey& key) {
    return {key.article, key.customer, key.date, key.number, key.row, key.type};
}

} // namespace

// Overwrites the residual with the given value instead of subtracting from it, and leaves QTA
// alone. The value is not checked against zero or QTA here, so the caller answers for its range.
QString CorrectFifoResidual(DataModule& dm, const FifoRowKey& key, const Decimal& residual) {
    db::Params params{QVariant::fromValue(residual)};
    for (const QVariant& v : keyParams(key))
        params.push_back(v);
    return dm.ExecSql(QStringLiteral("Modifica"),
                      QStringLiteral("update FIFOCL set QTARESIDUA = ?") + keyCondition, params);
}

QString DeleteFifoRow(DataModule& dm, const FifoRowKey& key) {
    return dm.ExecSql(QStringLiteral("Elimina"), QStringLiteral("delete from FIFOCL") + keyCondition,
                      keyParams(key));
}

// Has no condition: the rows of every customer and article go, including those with quantity left.
QString EmptyFifoQueue(DataModule& dm) {
    return dm.ExecSql(QStringLiteral("Svuota"), QStringLiteral("delete from FIFOCL"));
}

} // namespace quarvo
