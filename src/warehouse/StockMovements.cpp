/*
 * Lists the stock movements of FMOVI and changes or deletes them while keeping the SALDIMAG
 * balances in step. The list functions build a statement for the caller to run. A change to a
 * movement reads the stored row, writes the movement, then posts the difference to the balance,
 * all in one scope that takes effect with its commit; returning earlier gives up the whole change.
 * Deleting a document repeats the single deletion for its movements, while renaming one touches
 * neither quantities nor balances.
 */
#include "warehouse/StockMovements.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"

#include <QVariant>

#include <limits>

namespace quarvo {

// The warehouse used for the balance when none is chosen. The printed reports compare with this
// same constant.
const QString MainWarehouseCode = QStringLiteral("GF-CMP");

namespace {

const QString DeleteFailed = QStringLiteral("Errore in cancellazione movimento!");
const QString StockFailed = QStringLiteral("Errore in modifica qta in giacenza!");

// The order of the values must be that of the marks in KeyCondition.
db::Params keyParams(const MovementKey& k) {
    return {k.transaction, k.sequence, k.causalStep};
}

// Begins with a blank because it is appended straight after a table name or a set clause.
const QString KeyCondition =
    QStringLiteral(" where dm_transazione = ? and dm_sequenza = ? and dm_seq_causale = ?");

// Adds `delta` to the balance of the movement's article, warehouse and type; the caller's scope
// holds the movement's own change, so a failure here undoes both.
void moveBalance(AllOrNothingScope& work, const db::Row& movement, const Decimal& delta) {
    // A change of the document number alone comes here with 0: the balance row and its change date
    // stay as they are.
    if (delta.isZero()) return;
    // A null balance counts as 0, since null plus the delta would stay null. The row is found by
    // the values of the stored movement, not by any the caller passed.
    work.db().execute(work.tx(),
                      QStringLiteral("update SALDIMAG set sa_qta_giac = coalesce(sa_qta_giac, 0) + ?,"
                                     " sa_data_var = current_timestamp"
                                     " where sa_codice_art = ? and sa_codice_mag = ? and sa_tipomag = ?"),
                      {QVariant::fromValue(delta), movement.text(QStringLiteral("DM_CODICE_ART")).trimmed(),
                       movement.text(QStringLiteral("DM_CODICE_MAG")).trimmed(),
                       movement.text(QStringLiteral("DM_TIPOMAG")).trimmed()});
}

// Read in the scope's own transaction, the one that then writes, so that the old quantity used for
// the balance belongs to the row being changed.
std::optional<db::Row> readIn(AllOrNothingScope& work, const MovementKey& key) {
    return work.db().queryOne(work.tx(), QStringLiteral("select * from FMOVI") + KeyCondition,
                              keyParams(key));
}

} // namespace

QString BalanceWarehouse(const MovementSelection& s) {
    return s.warehouse.trimmed().isEmpty() ? MainWarehouseCode : s.warehouse.trimmed();
}

db::SqlFragment MovementListQuery(const MovementSelection& s) {
    // The procedure reads the article's movements in the index's order and sums the balance as
    // the rows go out: the first screen never waits for the whole history to be sorted.
    const bool sinceInventory = s.sinceLastInventory;
    // Any other party kind becomes an empty text.
    const QString kind =
        s.partyKind == QLatin1Char('C') || s.partyKind == QLatin1Char('F') ? QString(s.partyKind) : QString();
    // Since the last inventory, the list starts at the inventory's date and transaction and has an
    // end date too far off to matter; for a period the smallest int takes the place of the
    // transaction. The balance warehouse is never empty, while the warehouse filter after it may
    // be: with none chosen they are "GF-CMP" and an empty text.
    return {QStringLiteral("select * from FMOVI_LIST(?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.article.trimmed(), sinceInventory ? s.inventoryDate : s.from,
             sinceInventory ? QDate(9999, 12, 31) : s.to,
             sinceInventory ? s.inventoryTransaction : std::numeric_limits<int>::min(), BalanceWarehouse(s),
             s.warehouse.trimmed(), kind, s.party.trimmed()}};
}

db::SqlFragment SupplierMovementListQuery(const MovementSelection& s) {
    const bool sinceInventory = s.sinceLastInventory;
    // The supplier takes the place of the article, and neither party kind nor party is bound;
    // dates, transaction and warehouses follow the same rules as in MovementListQuery.
    return {QStringLiteral("select * from FMOVI_SUPPLIER_LIST(?, ?, ?, ?, ?, ?)"),
            {s.supplier.trimmed(), sinceInventory ? s.inventoryDate : s.from,
             sinceInventory ? QDate(9999, 12, 31) : s.to,
             sinceInventory ? s.inventoryTransaction : std::numeric_limits<int>::min(), BalanceWarehouse(s),
             s.warehouse.trimmed()}};
}

// With inventory movements of transactions 40 and 57 on the latest date, the answer is that date
// and 57. Movements without a document date are passed over, and without any dated inventory the
// result is nullopt.
std::optional<LastInventory> ReadLastInventory(DataModule& dm) {
    // The latest inventory date and the highest transaction on it: the first entry of the
    // descending index FMOVI_TIPO_DATA_DESC, one row read however long the history.
    const auto r = dm.ReadOne(
        QStringLiteral("select first 1 dm_data_doc, dm_transazione from fmovi where dm_tipo_doc = 'INV'"
                       " and dm_data_doc is not null order by dm_data_doc desc, dm_transazione desc"));
    if (!r) return std::nullopt;
    return LastInventory{r->date(QStringLiteral("DM_DATA_DOC")),
                         static_cast<int>(r->integer(QStringLiteral("DM_TRANSAZIONE")))};
}

// Takes off the quantity at third parties too, unlike getGiacLibera: 10 in stock, 3 committed and
// 2 at third parties give 5. Warehouses without a balance row for the article do not appear.
std::vector<WarehouseAvailability> ReadAvailability(DataModule& dm, const QString& article) {
    std::vector<WarehouseAvailability> out;
    for (const db::Row& r : dm.ReadRows(
             QStringLiteral("select sa_tipomag, sa_codice_mag, sum(coalesce(sa_qta_giac, 0) -"
                            " coalesce(sa_qta_impegnata, 0) - coalesce(sa_qta_terzi, 0)) as giac"
                            " from saldimag where sa_codice_art = ? group by sa_tipomag, sa_codice_mag"
                            " order by sa_tipomag, sa_codice_mag"),
             {article.trimmed()}))
        out.push_back({r.text(QStringLiteral("SA_TIPOMAG")).trimmed(),
                       r.text(QStringLiteral("SA_CODICE_MAG")).trimmed(), r.decimal(QStringLiteral("GIAC"))});
    return out;
}

std::optional<db::Row> ReadMovement(DataModule& dm, const MovementKey& key) {
    return dm.ReadOne(QStringLiteral("select * from FMOVI") + KeyCondition, keyParams(key));
}

QString DeleteMovement(DataModule& dm, const MovementKey& key) {
    AllOrNothingScope work(dm, QStringLiteral("MOVEMENT_DELETE"));
    if (!work.ok()) return DeleteFailed + work.error();
    std::optional<db::Row> movement;
    try {
        // Read before the deletion, because the balance step needs the article, warehouse and
        // quantity of the row that goes.
        movement = readIn(work, key);
        if (!movement) return DeleteFailed + QStringLiteral("Movimento non trovato");
        work.db().execute(work.tx(), QStringLiteral("delete from FMOVI") + KeyCondition, keyParams(key));
    } catch (const db::DbError& e) {
        return DeleteFailed + e.message();
    }
    try {
        // The opposite of the stored quantity undoes the movement: deleting a load of 10 posts
        // -10, deleting an unload of -4 posts +4. It has its own try block so that the error names
        // the balance and not the movement.
        moveBalance(work, *movement, -movement->decimal(QStringLiteral("DM_QTA")));
    } catch (const db::DbError& e) {
        return StockFailed + e.message();
    }
    if (const QString err = work.commit(); !err.isEmpty()) return DeleteFailed + err;
    return {};
}

// `quantity` is the new signed quantity, not a difference, and it replaces the stored one.
QString ChangeMovement(DataModule& dm, const MovementKey& key, const Decimal& quantity,
                       const QString& documentNumber) {
    AllOrNothingScope work(dm, QStringLiteral("MOVEMENT_CHANGE"));
    const QString storeFailed = QStringLiteral("Errore Inserimento/Modifica Record");
    if (!work.ok()) return storeFailed + QLatin1Char(' ') + work.error();
    std::optional<db::Row> movement;
    try {
        movement = readIn(work, key);
        if (!movement) return QStringLiteral("Errore di riposizionamento 01");
        // The marks of the set clause come before those of the condition, so the key values follow
        // the two new ones.
        work.db().execute(
            work.tx(), QStringLiteral("update FMOVI set dm_qta = ?, dm_num_doc = ?") + KeyCondition,
            {QVariant::fromValue(quantity), documentNumber, key.transaction, key.sequence, key.causalStep});
    } catch (const db::DbError& e) {
        return storeFailed + QLatin1Char(' ') + e.message();
    }
    try {
        // `movement` still holds the row as it was before the update: from 10 to 7 posts -3, from
        // -4 to -6 posts -2.
        moveBalance(work, *movement, quantity - movement->decimal(QStringLiteral("DM_QTA")));
    } catch (const db::DbError& e) {
        return StockFailed + e.message();
    }
    if (const QString err = work.commit(); !err.isEmpty()) return storeFailed + QLatin1Char(' ') + err;
    return {};
}

namespace {

const QString DocumentCondition =
    QStringLiteral(" where dm_tipo_doc = ? and dm_codice_clifor = ? and dm_num_doc = ? and dm_data_doc = ?");

// In the order of the marks in DocumentCondition; statements with further marks put their values
// before or after these four.
db::Params documentParams(const MovementDocument& d) {
    return {d.type.trimmed(), d.party.trimmed(), d.number.trimmed(), d.date};
}

} // namespace

QString DeleteDocumentMovements(DataModule& dm, const MovementDocument& doc) {
    AllOrNothingScope work(dm, QStringLiteral("DOCUMENT_MOVEMENTS_DELETE"));
    if (!work.ok()) return DeleteFailed + work.error();
    std::vector<db::Row> movements;
    try {
        // The keys are collected first and the movements deleted afterwards, so the loop does not
        // read a table it is emptying. A document without movements passes through and counts as
        // success.
        movements =
            work.db().query(work.tx(),
                            QStringLiteral("select dm_transazione, dm_sequenza, dm_seq_causale from FMOVI") +
                                DocumentCondition,
                            documentParams(doc));
    } catch (const db::DbError& e) {
        return DeleteFailed + e.message();
    }
    for (const db::Row& m : movements) {
        const MovementKey key{static_cast<int>(m.integer(QStringLiteral("DM_TRANSAZIONE"))),
                              static_cast<int>(m.integer(QStringLiteral("DM_SEQUENZA"))),
                              static_cast<int>(m.integer(QStringLiteral("DM_SEQ_CAUSALE")))};
        // Each deletion also corrects its balance. The outer scope holds them together: when one
        // fails, the movements deleted before it come back with their balances.
        if (const QString err = DeleteMovement(dm, key); !err.isEmpty()) {
            work.rollback();
            return err;
        }
    }
    if (const QString err = work.commit(); !err.isEmpty()) return DeleteFailed + err;
    return {};
}

QString RenameDocumentMovements(DataModule& dm, const MovementDocument& from, const MovementDocument& to) {
    const QString failed = QStringLiteral("Errore aggiornamento chiave FMOVI:");
    AllOrNothingScope work(dm, QStringLiteral("DOCUMENT_MOVEMENTS_RENAME"));
    if (!work.ok()) return failed + work.error();
    try {
        // A movement in a deposit at the party has the party's code as its warehouse too. The
        // update below changes the party but not the warehouse, so such a movement would stay in
        // the old party's deposit under the new party's document. One is enough to refuse; a new
        // number or date alone needs no check.
        if (to.party.trimmed() != from.party.trimmed()) {
            db::Params p = documentParams(from);
            p.push_back(from.party.trimmed());
            if (work.db().queryOne(work.tx(),
                                   QStringLiteral("select first 1 dm_transazione from FMOVI") +
                                       DocumentCondition +
                                       QStringLiteral(" and dm_tipomag in ('C', 'F') and dm_codice_mag = ?"),
                                   p))
                return QStringLiteral("Movimenti di magazzino nel deposito di ") + from.party.trimmed() +
                       QStringLiteral(",\r\nmodifica chiave non possibile!");
        }
        // Values in the order of the marks: three new fields, then the old and new date for the
        // case, then the old document for the condition. The registration date follows where it
        // equalled the old document date: moving a document from 10/03 to 12/03 also moves a
        // registration of 10/03, while one of 11/03 stays. The document type is never changed, so
        // `to.type` is not used.
        db::Params p{to.party.trimmed(), to.number.trimmed(), to.date, from.date, to.date};
        const db::Params where = documentParams(from);
        p.insert(p.end(), where.begin(), where.end());
        work.db().execute(
            work.tx(),
            QStringLiteral("update FMOVI set dm_codice_clifor = ?, dm_num_doc = ?, dm_data_doc = ?,"
                           " dm_data_reg = case when dm_data_reg = ? then ? else dm_data_reg end") +
                DocumentCondition,
            p);
    } catch (const db::DbError& e) {
        return failed + e.message();
    }
    if (const QString err = work.commit(); !err.isEmpty()) return failed + err;
    return {};
}

} // namespace quarvo
