/*
 * Holds the result of a select entirely in memory and writes single-row changes back to the table
 * it came from. open() fetches the rows and enters Browse; edit() and insert() fill a separate
 * buffer, which setValue() changes and post() turns into an update or insert built from the
 * database's own catalogue. The in-memory rows change only after the statement has succeeded, so
 * cancel() merely drops the buffer. Moving to another row posts a pending change first, whereas
 * open(), refresh() and close() discard it. Database work joins the data module's open transaction
 * when there is one.
 */
#include "app/data/DataSet.h"

#include "app/data/DataModule.h"

#include <QRegularExpression>

#include <ibase.h>

#include <type_traits>

namespace quarvo {

namespace {

// Quotes a name read from the metadata, so that any stored spelling is kept exactly.
QString quoteIdent(const QString& name) {
    // A quote inside the name is doubled, as SQL asks: A"B becomes "A""B".
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The stored form of a table name as written in SQL: unquoted names are upper case.
QString storedName(const QString& written) {
    // Undoes what quoteIdent() does: "Clienti" in quotes stays Clienti, while a bare Clienti
    // becomes CLIENTI, the spelling the catalogue queries must be given.
    const QString w = written.trimmed();
    if (w.size() >= 2 && w.startsWith(QLatin1Char('"')) && w.endsWith(QLatin1Char('"')))
        return w.mid(1, w.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return w.toUpper();
}

// Runs `work(db, tx)` in the data module's open transaction, or in a short one of its own that
// is committed on success and rolled back (by the transaction's destructor) on failure.
template <typename F> auto runInTransaction(DataModule& dm, bool readOnly, F&& work) {
    // DB1() comes first because it connects on first use.
    db::Database& db = dm.DB1();
    // The caller's transaction is neither committed nor rolled back here, and readOnly has no
    // effect on it. The work sees what the caller has written but not yet committed.
    if (db::Transaction* open = dm.transaction()) return work(db, *open);
    auto tx = db.begin(readOnly);
    // A void result cannot be kept in a variable, hence the two branches. In both, the commit
    // comes after the work, so an exception skips it and the destructor of tx rolls back.
    if constexpr (std::is_void_v<decltype(work(db, *tx))>) {
        work(db, *tx);
        tx->commit();
    } else {
        auto result = work(db, *tx);
        tx->commit();
        return result;
    }
}

// Decides whether a column changed and whether locate() has a match. Two NULLs are equal here,
// unlike in SQL, and NULL differs from an empty but non-null string. Values of different types are
// compared as text, so the integer 5 equals the string "5" and a value typed into a form does not
// count as a change.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb) return na == nb;
    if (a.metaType() == b.metaType()) return a == b;
    return a.toString() == b.toString();
}

const db::Row& emptyRow() {
    // Static because row() returns a reference, which must outlive the call.
    static const db::Row r;
    return r;
}

} // namespace

// What a write needs to know about the target table, worked out by loadTableMeta() at the first
// write and kept until the SQL text changes or the data set closes. The int lists hold positions
// in the result row, not in the table.
struct DataSet::TableMeta {
    QString table;                 // stored name
    std::vector<int> writable;     // result column indexes that are table columns
    std::vector<QString> names;    // their stored names, parallel to writable
    // Either the full primary key or, when the result lacks part of it, the comparable table
    // columns together. byPrimaryKey tells which, and with it whether one match is guaranteed.
    std::vector<int> key;          // result column indexes of the key
    std::vector<QString> keyNames; // their stored names
    bool byPrimaryKey = false;     // the key is the table's primary key
    // The writable columns read back after a write (a blob is not: it keeps what was written,
    // which on a server spares the round trips of reading it), parallel to `returned`, and the
    // clause that reads them.
    std::vector<int> returned;
    // Starts with a space so that it can be appended to a finished statement; empty when there is
    // nothing to read back.
    QString returning;
};

DataSet::DataSet(DataModule* dm) : dm_(dm) {}

DataSet::~DataSet() = default;

DataModule& DataSet::dm() const {
    // Without a module of its own the data set uses the program's one, looked up at each call.
    // DM1() throws when that does not exist yet.
    return dm_ ? *dm_ : DM1();
}

QString DataSet::sqlText() const {
    return sql_.join(QLatin1Char('\n'));
}

void DataSet::setSql(const QString& text, const db::Params& params) {
    sql_ = QStringList{text};
    params_ = params;
    meta_.reset();
}

void DataSet::addSql(const QString& line, const db::Params& params) {
    sql_ << line;
    // Values are bound by position, so lines must be added in the order of their "?": a first line
    // with value 1 and a second with value 2 give the parameters 1, 2.
    params_.insert(params_.end(), params.begin(), params.end());
    meta_.reset();
}

void DataSet::clearSql() {
    sql_.clear();
    params_.clear();
    meta_.reset();
}

void DataSet::open() {
    // Closing first means that a failed query leaves the data set Inactive instead of showing the
    // old rows as if they were current.
    close();
    const QString text = sqlText();
    if (text.trimmed().isEmpty()) throw db::DbError(QStringLiteral("Testo SQL vuoto"));
    runInTransaction(dm(), true, [&](db::Database& db, db::Transaction& tx) {
        auto c = db.open(tx, text, params_);
        // Rows are gathered in a local list and handed over only when the fetch is complete, so an
        // error halfway leaves no partial result.
        std::vector<db::Row> rows;
        while (c->next())
            rows.push_back(c->row());
        info_ = c->columnInfo();
        cols_ = c->columns();
        rows_ = std::move(rows);
    });
    // One NULL per column, for row() to return when the select found nothing.
    blank_ = db::Row(cols_, std::vector<QVariant>(static_cast<size_t>(cols_->count())));
    state_ = State::Browse;
    // setPosition() clears both end flags, so they have to be set after it.
    setPosition(rows_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = rows_.empty();
}

void DataSet::close() {
    // The metadata refers to column positions of this result and cannot outlive it. The SQL text
    // and its parameters stay, which lets refresh() open again.
    meta_.reset();
    insertColumns_.clear();
    insertSql_.clear();
    state_ = State::Inactive;
    rows_.clear();
    info_.clear();
    cols_.reset();
    blank_ = db::Row();
    buffer_ = db::Row();
    assigned_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
}

void DataSet::refresh() {
    // The position is kept by index, not by key: if rows were added or removed, another record may
    // be current. Index 7 in a result that now has 5 rows lands on 4, through the clamp in
    // setPosition().
    const int at = cur_;
    open();
    if (at > 0 && !rows_.empty()) setPosition(at);
}

bool DataSet::locate(const QStringList& names, const db::Params& values) {
    // Posting comes before the search, so a pending change is written even when nothing is found,
    // and the comparison sees its new values.
    if (state_ == State::Edit || state_ == State::Insert) post();
    if (!cols_ || names.size() != static_cast<int>(values.size())) return false;
    std::vector<int> idx;
    for (const QString& n : names) {
        const int i = cols_->indexOf(n);
        // An unknown column is an error, while a differing number of names and values just gives
        // false.
        if (i < 0) throw db::MissingColumnError(n);
        idx.push_back(i);
    }
    // CHAR columns come padded with blanks, so trailing spaces are removed on both sides: "AB   "
    // matches "AB". Upper and lower case still count as different.
    auto normal = [](const QVariant& v) {
        if (v.metaType().id() == QMetaType::QString)
            return QVariant(v.toString().remove(QRegularExpression(QStringLiteral(" +$"))));
        return v;
    };
    for (int r = 0; r < recordCount(); ++r) {
        const db::Row& row = rows_[static_cast<size_t>(r)];
        bool all = true;
        for (size_t k = 0; k < idx.size() && all; ++k)
            all = sameValue(normal(row.value(idx[k])), normal(values[k]));
        if (all) {
            setPosition(r);
            return true;
        }
    }
    // Without a match the current row stays where it was.
    return false;
}

void DataSet::setPosition(int index) {
    // -1 stands for no current row and occurs only with an empty result; any other index is pulled
    // into range.
    cur_ = rows_.empty() ? -1 : std::clamp(index, 0, recordCount() - 1);
    bof_ = false;
    eof_ = false;
}

void DataSet::first() {
    if (state_ == State::Edit || state_ == State::Insert) post();
    setPosition(0);
    bof_ = true;
    eof_ = rows_.empty();
}

void DataSet::last() {
    if (state_ == State::Edit || state_ == State::Insert) post();
    // With no rows this passes -1, which setPosition() accepts.
    setPosition(recordCount() - 1);
    eof_ = true;
    bof_ = rows_.empty();
}

bool DataSet::next() {
    if (state_ == State::Edit || state_ == State::Insert) post();
    // Reaching the last row does not set eof_; only a further next() does, and the position then
    // stays. With 3 rows the calls go 0 to 1, 1 to 2, then return false with row 2 still current,
    // so a loop on eof_ handles the last row too.
    if (cur_ < 0 || cur_ >= recordCount() - 1) {
        eof_ = true;
        return false;
    }
    setPosition(cur_ + 1);
    return true;
}

bool DataSet::prior() {
    if (state_ == State::Edit || state_ == State::Insert) post();
    // Mirror of next(): bof_ is set by the attempt to go before row 0, not by arriving there.
    if (cur_ <= 0) {
        bof_ = true;
        return false;
    }
    setPosition(cur_ - 1);
    return true;
}

void DataSet::moveTo(int index) {
    if (state_ == State::Edit || state_ == State::Insert) post();
    setPosition(index);
}

QStringList DataSet::fieldNames() const {
    return cols_ ? cols_->names() : QStringList();
}

bool DataSet::hasField(const QString& name) const {
    return cols_ && cols_->indexOf(name) >= 0;
}

const db::Row& DataSet::row() const {
    // During an edit or insert, readers see the unsaved values. The reference is valid only until
    // the data set next moves, posts or closes.
    if (state_ == State::Edit || state_ == State::Insert) return buffer_;
    if (cur_ >= 0 && cur_ < recordCount()) return rows_[static_cast<size_t>(cur_)];
    // An open dataset without rows still knows its columns: reads give NULL values.
    if (cols_) return blank_;
    return emptyRow();
}

void DataSet::setValue(const QString& name, const QVariant& value) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw db::DbError(QStringLiteral("Dataset non in modifica o inserimento"));
    const int i = cols_ ? cols_->indexOf(name) : -1;
    if (i < 0) throw db::MissingColumnError(name);
    buffer_.set(name, value);
    // Marks the column as given even when the value is NULL. An insert then sends that NULL,
    // whereas a column never set is left out and gets the table's default.
    assigned_[static_cast<size_t>(i)] = true;
}

void DataSet::requireLive(const char* what) const {
    if (state_ == State::Inactive) throw db::DbError(QStringLiteral("Dataset chiuso"));
    if (!live_)
        throw db::DbError(
            QStringLiteral("Dataset in sola lettura: %1 non consentito").arg(QString::fromLatin1(what)));
}

void DataSet::edit() {
    // A second edit() must not copy the row again, or values already set would be lost. A row
    // being inserted likewise keeps its buffer.
    if (state_ == State::Edit) return;
    requireLive("modifica");
    if (state_ == State::Insert) return;
    if (cur_ < 0) throw db::DbError(QStringLiteral("Nessuna riga da modificare"));
    buffer_ = rows_[static_cast<size_t>(cur_)];
    assigned_.assign(static_cast<size_t>(cols_->count()), false);
    state_ = State::Edit;
}

// cur_ is left alone: cancel() thereby returns to the row that was current, and post() places the
// new row just after it.
void DataSet::insert() {
    requireLive("inserimento");
    if (state_ == State::Edit || state_ == State::Insert) post();
    buffer_ = db::Row(cols_, std::vector<QVariant>(static_cast<size_t>(cols_->count())));
    assigned_.assign(static_cast<size_t>(cols_->count()), false);
    state_ = State::Insert;
}

void DataSet::cancel() {
    if (state_ != State::Edit && state_ != State::Insert) return;
    buffer_ = db::Row();
    assigned_.clear();
    state_ = State::Browse;
}

DataSet::TableMeta DataSet::loadTableMeta(db::Database& db, db::Transaction& tx) const {
    TableMeta m;
    // An explicitly given table wins. Otherwise the first FROM of the text decides: "select A from
    // Clienti C" yields Clienti, then CLIENTI.
    QString written = updateTable_;
    if (written.isEmpty()) {
        static const QRegularExpression from(
            QStringLiteral("\\bfrom\\s+(\"(?:[^\"]|\"\")+\"|[A-Za-z_][A-Za-z0-9_$]*)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto match = from.match(sqlText());
        if (!match.hasMatch()) throw db::DbError(QStringLiteral("Tabella da aggiornare non individuata"));
        written = match.captured(1);
    }
    m.table = storedName(written);

    // Columns of the table (computed ones cannot be written).
    const auto fields =
        db.queryCatalogue(tx,
                          QStringLiteral("select trim(rf.rdb$field_name) from rdb$relation_fields rf "
                                         "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                         "where rf.rdb$relation_name = ? and f.rdb$computed_blr is null"),
                          {m.table});
    if (fields.empty()) throw db::DbError(QStringLiteral("Tabella %1 non trovata").arg(m.table));
    // Result names are matched without regard to case, but the stored spelling is kept, since the
    // statements quote it.
    QHash<QString, QString> byUpper;
    for (const auto& f : fields) {
        const QString n = f.value(0).toString();
        byUpper.insert(n.toUpper(), n);
    }
    for (int i = 0; i < cols_->count(); ++i) {
        const auto it = byUpper.constFind(cols_->names().at(i).toUpper());
        // Result columns the table does not have, such as calculated ones, stay readable but are
        // never written.
        if (it == byUpper.constEnd()) continue;
        m.writable.push_back(i);
        m.names.push_back(*it);
    }
    if (m.writable.empty())
        throw db::DbError(QStringLiteral("Nessuna colonna della tabella %1 nel risultato").arg(m.table));

    // The key's index segments list its columns in key order.
    const auto pk =
        db.queryCatalogue(tx,
                          QStringLiteral("select trim(s.rdb$field_name) from rdb$relation_constraints c "
                                         "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                                         "where c.rdb$relation_name = ? and c.rdb$constraint_type = ? "
                                         "order by s.rdb$field_position"),
                          {m.table, QStringLiteral("PRIMARY KEY")});
    bool pkComplete = !pk.empty();
    for (const auto& k : pk) {
        const QString n = k.value(0).toString();
        const int i = cols_->indexOf(n);
        if (i < 0) {
            // Part of a key could match several rows, so one missing column rules out the whole
            // key.
            pkComplete = false;
            break;
        }
        m.key.push_back(i);
        m.keyNames.push_back(n);
    }
    m.byPrimaryKey = pkComplete;
    QStringList returned;
    for (size_t j = 0; j < m.writable.size(); ++j) {
        // The lowest bit of a Firebird type code only says that the column may be NULL. Masking it
        // lets one test cover both forms: 521 and 520 are both SQL_BLOB.
        if ((info_[static_cast<size_t>(m.writable[j])].sqlType & ~1) == SQL_BLOB) continue;
        m.returned.push_back(m.writable[j]);
        returned << quoteIdent(m.names[j]);
    }
    if (!returned.isEmpty())
        m.returning = QStringLiteral(" returning ") + returned.join(QStringLiteral(", "));
    if (!pkComplete) {
        // No usable primary key: the row is found by all its comparable columns.
        m.key.clear();
        m.keyNames.clear();
        for (size_t j = 0; j < m.writable.size(); ++j) {
            const int t = info_[static_cast<size_t>(m.writable[j])].sqlType & ~1;
            if (t == SQL_BLOB || t == SQL_ARRAY) continue;
            m.key.push_back(m.writable[j]);
            m.keyNames.push_back(m.names[j]);
        }
    }
    return m;
}

namespace {

// " where "K1" is not distinct from ? and ..." with the original key values.
QString keyCondition(const std::vector<QString>& keyNames, const std::vector<int>& key,
                     const db::Row& original, db::Params& params) {
    QString w = QStringLiteral(" where ");
    for (size_t j = 0; j < key.size(); ++j) {
        if (j) w += QStringLiteral(" and ");
        // "=" would never find a row whose value is NULL; "is not distinct from" treats two NULLs
        // as equal.
        w += quoteIdent(keyNames[j]) + QStringLiteral(" is not distinct from ?");
        // Appended behind the values already in params, because the WHERE follows the SET: one
        // changed column and a two-column key give three parameters, the changed value first.
        params.push_back(original.value(key[j]));
    }
    return w;
}

const QString kNotFound = QStringLiteral("Record non trovato: modificato o cancellato da un altro utente");

// Runs an update or delete that must touch exactly the row it was written for (a key of every
// column may match identical rows). Touching several rolls its effect back: in a transaction of
// the data set's own the throw does it; inside the caller's transaction a savepoint does, so
// that the caller's earlier work stays. `action` names it in the message ("modifica").
void runOnOneRow(db::Database& db, db::Transaction& tx, bool callersTransaction, const QString& sql,
                 const db::Params& params, db::Row* returning, const QString& action) {
    static const QString savepoint = QStringLiteral("savepoint DATASET_ROW");
    static const QString release = QStringLiteral("release savepoint DATASET_ROW only");
    if (callersTransaction) db.run(tx, savepoint);
    qint64 n = 0;
    try {
        n = db.execute(tx, sql, params, returning);
        // Rolling back to a savepoint undoes the work but leaves the savepoint standing, so the
        // release after it is needed in this case as well.
        if (n > 1 && callersTransaction) db.run(tx, QStringLiteral("rollback to savepoint DATASET_ROW"));
        if (callersTransaction) db.run(tx, release);
    } catch (...) {
        // A failed statement undoes itself; only the savepoint is left to go.
        if (callersTransaction) {
            try {
                db.run(tx, release);
            } catch (const db::DbError&) {
                // The statement's failure is thrown on; a savepoint left goes with the transaction.
            }
        }
        throw;
    }
    // Both checks come after the savepoint is gone, so the exception reaches the caller with its
    // transaction still usable.
    if (n == 0) throw db::DbError(kNotFound);
    if (n > 1)
        throw db::DbError(
            QStringLiteral("La %1 riguarda %2 righe invece di una: annullata.").arg(action).arg(n));
}

} // namespace

const DataSet::TableMeta& DataSet::tableMeta(db::Database& db, db::Transaction& tx) const {
    // Loaded once and shared by later writes, which spares two catalogue queries for each of them.
    if (!meta_) meta_ = std::make_shared<const TableMeta>(loadTableMeta(db, tx));
    return *meta_;
}

const QString& DataSet::insertSql(const TableMeta& m) {
    // The text depends on which columns were set, so it is reused while successive inserts fill
    // the same ones.
    if (!insertSql_.isEmpty() && insertColumns_ == assigned_) return insertSql_;
    QStringList names;
    QStringList marks;
    // post() collects the values by walking the same list with the same test; the two orders must
    // stay equal. With A, B and C writable and A and C set, the text names A and C with two marks
    // and two values are bound.
    for (size_t j = 0; j < m.writable.size(); ++j) {
        if (!assigned_[static_cast<size_t>(m.writable[j])]) continue;
        names << quoteIdent(m.names[j]);
        marks << QStringLiteral("?");
    }
    QString sql = QStringLiteral("insert into ") + quoteIdent(m.table);
    if (names.isEmpty())
        sql += QStringLiteral(" default values");
    else
        sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
               marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    insertSql_ = sql + m.returning;
    insertColumns_ = assigned_;
    return insertSql_;
}

// The values as stored (defaults, triggers) of the columns read back.
void DataSet::takeStored(const TableMeta& m, const db::Row& stored) {
    // If the row read back does not have the expected columns, the buffer keeps the values as
    // entered.
    if (m.returning.isEmpty() || stored.columnCount() != static_cast<int>(m.returned.size())) return;
    std::vector<QVariant> values = buffer_.values();
    for (size_t j = 0; j < m.returned.size(); ++j)
        values[static_cast<size_t>(m.returned[j])] = stored.value(static_cast<int>(j));
    buffer_ = db::Row(cols_, std::move(values));
}

void DataSet::post() {
    if (state_ != State::Edit && state_ != State::Insert)
        throw db::DbError(QStringLiteral("Dataset non in modifica o inserimento"));
    requireLive("aggiornamento");

    if (state_ == State::Insert) {
        // If anything here throws, the state and the buffer remain, so the user can correct the
        // values and post again, or cancel.
        runInTransaction(dm(), false, [&](db::Database& db, db::Transaction& tx) {
            const TableMeta& m = tableMeta(db, tx);
            db::Params params;
            for (const int i : m.writable)
                if (assigned_[static_cast<size_t>(i)]) params.push_back(buffer_.value(i));
            db::Row stored;
            db.execute(tx, insertSql(m), params, &stored);
            takeStored(m, stored);
        });
        // The row goes after the current one, or to 0 in an empty result, whatever the select's
        // order or condition. Only refresh() shows its true place.
        const int at = cur_ < 0 ? 0 : cur_ + 1;
        rows_.insert(rows_.begin() + at, buffer_);
        state_ = State::Browse;
        buffer_ = db::Row();
        setPosition(at);
        return;
    }

    // The values as read find the row, so even a changed key column is updated correctly.
    const db::Row& original = rows_[static_cast<size_t>(cur_)];
    runInTransaction(dm(), false, [&](db::Database& db, db::Transaction& tx) {
        const TableMeta& m = tableMeta(db, tx);
        QStringList sets;
        db::Params params;
        for (size_t j = 0; j < m.writable.size(); ++j) {
            const int i = m.writable[j];
            // Only real differences are sent, so with a primary key another user's changes to
            // other columns survive. Setting a column to its old value counts as no change.
            if (sameValue(buffer_.value(i), original.value(i))) continue;
            sets << quoteIdent(m.names[j]) + QStringLiteral(" = ?");
            params.push_back(buffer_.value(i));
        }
        // Nothing differs, so no statement is sent; post() still ends the edit normally.
        if (sets.isEmpty()) return;
        QString sql = QStringLiteral("update ") + quoteIdent(m.table) + QStringLiteral(" set ") +
                      sets.join(QStringLiteral(", ")) + keyCondition(m.keyNames, m.key, original, params);
        // Read the stored values back only when the key names one row (RETURNING allows no more).
        db::Row stored;
        if (m.byPrimaryKey) {
            sql += m.returning;
            if (db.execute(tx, sql, params, &stored) == 0) throw db::DbError(kNotFound);
            takeStored(m, stored);
        } else {
            // The address comparison tells whose transaction this is: one begun by
            // runInTransaction() is not the module's, so it needs no savepoint. Without a primary
            // key the WHERE holds the old values, and a row changed meanwhile is reported as not
            // found.
            runOnOneRow(db, tx, dm().transaction() == &tx, sql, params, nullptr, QStringLiteral("modifica"));
        }
    });
    rows_[static_cast<size_t>(cur_)] = buffer_;
    buffer_ = db::Row();
    state_ = State::Browse;
}

void DataSet::deleteRow() {
    requireLive("cancellazione");
    if (state_ == State::Insert) {
        // A new row was never stored, so dropping the buffer is all there is to delete.
        cancel();
        return;
    }
    // Unsaved changes are dropped, not posted, before the stored row is deleted.
    if (state_ == State::Edit) cancel();
    if (cur_ < 0) throw db::DbError(QStringLiteral("Nessuna riga da cancellare"));
    const db::Row& original = rows_[static_cast<size_t>(cur_)];
    runInTransaction(dm(), false, [&](db::Database& db, db::Transaction& tx) {
        const TableMeta& m = tableMeta(db, tx);
        db::Params params;
        const QString sql = QStringLiteral("delete from ") + quoteIdent(m.table) +
                            keyCondition(m.keyNames, m.key, original, params);
        if (m.byPrimaryKey) {
            if (db.execute(tx, sql, params) == 0) throw db::DbError(kNotFound);
        } else {
            runOnOneRow(db, tx, dm().transaction() == &tx, sql, params, nullptr,
                        QStringLiteral("cancellazione"));
        }
    });
    // Erased only after the statement succeeded; until then `original` refers to this element.
    rows_.erase(rows_.begin() + cur_);
    // The following row becomes current, or the previous one if the last was deleted: removing
    // index 2 of 3 leaves index 1.
    setPosition(cur_);
    if (rows_.empty()) bof_ = eof_ = true;
}

int FieldTypeCode(const db::ColumnInfo& c) {
    // The nullable bit is masked off, as in loadTableMeta().
    switch (c.sqlType & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return 1; // String
    case SQL_SHORT:
        // Decimals decide the code: a SQL_SHORT or SQL_LONG with scale 2 gives 8, while with scale
        // 0 they give 2 and 3. SQL_INT64 gives 8 either way.
        return c.scale > 0 ? 8 : 2; // BCD / SmallInt
    case SQL_LONG:
        return c.scale > 0 ? 8 : 3; // BCD / Integer
    case SQL_INT64:
        return 8; // BCD (NUMERIC(18,x)) or large integer
    case SQL_BOOLEAN:
        return 5; // Boolean
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return 6; // Float
    case SQL_TYPE_DATE:
        return 9; // Date
    case SQL_TYPE_TIME:
        return 10; // Time
    case SQL_TIMESTAMP:
        return 11; // DateTime
    case SQL_BLOB:
        // Subtype 1 is Firebird's text blob; other subtypes are treated as binary.
        return c.subType == 1 ? 16 : 15; // Memo / Blob
    default:
        return 0; // Unknown
    }
}

} // namespace quarvo
