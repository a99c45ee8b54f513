/*
 * Presents rows to Qt views as a table that can grow while the user scrolls. The rows come from a
 * query read in chunks through an open cursor, from a feed that delivers parts to appendRows, or
 * from a vector handed over whole. mapColumns ties the shown columns to the result columns and
 * settles their formats, on which display, ordering and searching then rely. A query normally
 * keeps its own read transaction open along with its cursor; inside a shared transaction it is
 * read to the end at once. The flags reading_ and resetting_ hold off nested calls while a read
 * runs or a change is being signalled.
 */
#include "app/framework/QueryTableModel.h"

#include "app/data/DataModule.h"
#include "app/db/CallWaiter.h"
#include "app/db/SqlFragment.h"
#include "app/framework/ShownBeginning.h"

#include <QDateTime>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace quarvo {

namespace {

// Result column types of the client API (ibase.h), enough to choose a display format.
constexpr int kSqlVarying = 448, kSqlText = 452, kSqlDouble = 480, kSqlFloat = 482, kSqlDFloat = 530,
              kSqlLong = 496, kSqlShort = 500, kSqlTimestamp = 510, kSqlInt64 = 580, kSqlTypeTime = 560,
              kSqlTypeDate = 570, kSqlBoolean = 32764;

ColFormat formatOfType(const db::ColumnInfo& ci) {
    // The low bit of the client API's type code only tells whether the column is nullable: 496 and
    // 497 are both kSqlLong.
    switch (ci.sqlType & ~1) {
    case kSqlShort:
    case kSqlLong:
    case kSqlInt64:
        // Fixed-point numbers arrive as integer types with a scale, so scale 2 means Decimal and
        // scale 0 a plain Integer.
        return ci.scale > 0 ? ColFormat::Decimal : ColFormat::Integer;
    case kSqlDouble:
    case kSqlFloat:
    case kSqlDFloat:
        return ColFormat::Decimal;
    case kSqlTypeDate:
        return ColFormat::Date;
    case kSqlTimestamp:
        return ColFormat::DateTime;
    case kSqlTypeTime:
        return ColFormat::Time;
    case kSqlBoolean:
        return ColFormat::Bool;
    case kSqlText:
    case kSqlVarying:
    default:
        return ColFormat::Text;
    }
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

namespace {
// The models alive now, entered by the constructor and removed by the destructor. The set does not
// own them. Being a function-local static, it exists as soon as the first model registers.
std::set<QueryTableModel*>& liveModels() {
    static std::set<QueryTableModel*> s;
    return s;
}
} // namespace

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) {
    liveModels().insert(this);
}

QueryTableModel::~QueryTableModel() {
    // Taken out of the set first, so CloseAllCursors can no longer reach a model that is being
    // destroyed.
    liveModels().erase(this);
    endCursor();
}

// Ends the reading of every list but keeps the rows already shown; the lists just stop growing. A
// model in the middle of a read closes its cursor when that read returns.
void QueryTableModel::CloseAllCursors() {
    for (QueryTableModel* m : liveModels())
        m->endCursor();
}

void QueryTableModel::beginReset() {
    // Raised before the signal, because views may call fetchMore while they handle it, and a read
    // must not insert rows into a reset under way.
    resetting_ = true;
    beginResetModel();
}

void QueryTableModel::endReset() {
    endResetModel();
    // Lowered only after endResetModel has returned, for its listeners may ask for more rows too.
    resetting_ = false;
}

void QueryTableModel::setColumns(GridColumns cols) {
    beginReset();
    cols_ = std::move(cols);
    // An empty column table means the columns are taken from the result, and taken again from each
    // later one.
    autoColumns_ = cols_.empty();
    srcIndex_.clear();
    resolved_.clear();
    scale_.clear();
    sqlType_.clear();
    // Rows on show are mapped to the new columns at once. When the cursor is already closed its
    // column types are gone, and mapColumns judges automatic formats by the values instead.
    if (!rows_.empty()) mapColumns(rows_.front().columns(), cursor_ ? &cursor_->columnInfo() : nullptr);
    endReset();
}

// Gives the position among the shown columns, not in the result, ignoring case; -1 when there is
// none, and the first one when a name occurs twice.
int QueryTableModel::columnIndex(const QString& name) const {
    for (size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

void QueryTableModel::setComputedColumns(ComputedColumns columns) {
    // Rows already held are computed again below, inside a reset. Rows that arrive later pass
    // through computeRow as they are read or appended.
    computed_ = std::move(columns);
    if (rows_.empty()) return;
    beginReset();
    for (db::Row& r : rows_)
        computeRow(r);
    endReset();
}

bool QueryTableModel::isComputed(int column) const {
    if (column < 0 || column >= static_cast<int>(cols_.size())) return false;
    return computed_.contains(cols_[static_cast<size_t>(column)].name);
}

void QueryTableModel::refuseComputed(int column) const {
    // The server has nothing to order or search such a column by: it holds NULL there.
    if (isComputed(column))
        throw db::DbError(QStringLiteral("Colonna calcolata dal programma, non ordinabile dal database: ") +
                          headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
}

// Finds the result column of each shown column and settles its format. The format set on the
// column wins; an automatic one follows the result's column type, then the type of the first
// non-null value, and ends as Text. `info` may be null when only rows are known.
void QueryTableModel::mapColumns(const std::shared_ptr<const db::Columns>& cols,
                                 const std::vector<db::ColumnInfo>* info) {
    if (!cols) return;
    resultCols_ = cols;
    if (autoColumns_ || cols_.empty()) {
        // Also set when the column table was merely empty, so the next result replaces these
        // generated columns instead of being matched against them.
        autoColumns_ = true;
        cols_.clear();
        for (const QString& n : cols->names()) {
            GridColumn c;
            c.name = n;
            cols_.push_back(c);
        }
    }
    const size_t n = cols_.size();
    srcIndex_.assign(n, -1);
    resolved_.assign(n, ColFormat::Text);
    scale_.assign(n, 0);
    sqlType_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // -1 marks a column the result does not have: it shows empty and cannot be ordered or
        // searched by.
        int s = cols->indexOf(cols_[i].name);
        srcIndex_[i] = s;
        ColFormat f = cols_[i].format;
        if (s >= 0 && info && static_cast<size_t>(s) < info->size()) {
            const auto& ci = (*info)[static_cast<size_t>(s)];
            const int t = ci.sqlType & ~1;
            sqlType_[i] = t;
            // Floating columns have no scale of their own: shown with their own decimals.
            scale_[i] = (t == kSqlDouble || t == kSqlFloat || t == kSqlDFloat) ? -1 : ci.scale;
            if (f == ColFormat::Auto) f = formatOfType(ci);
        }
        if (f == ColFormat::Auto) {
            f = ColFormat::Text;
            // Without type information the first non-null value decides, and a column holding only
            // nulls stays Text. A Decimal value also supplies the number of decimals, so a first
            // value of scale 2 gives the whole column two.
            for (const auto& r : rows_) {
                if (s < 0) break;
                const QVariant& v = r.value(s);
                if (!isNull(v)) {
                    f = FormatOfValue(v);
                    if (f == ColFormat::Decimal && v.userType() == qMetaTypeId<Decimal>())
                        scale_[i] = v.value<Decimal>().scale();
                    break;
                }
            }
        }
        // A decimal column given no format reads as what its name says it holds.
        if (cols_[i].format == ColFormat::Auto && f == ColFormat::Decimal) {
            const ColFormat meant = ColumnNameFormat(cols_[i].name);
            if (meant != ColFormat::Auto) f = meant;
        }
        resolved_[i] = f;
    }
}

void QueryTableModel::setRows(std::vector<db::Row> rows) {
    beginReset();
    // The former query is let go before the rows change. With no provider left, refresh() does
    // nothing on rows handed over.
    detachSource();
    sql_.clear();
    params_.clear();
    rows_ = std::move(rows);
    for (db::Row& r : rows_)
        computeRow(r);
    open_ = true;
    // No column types come with the rows, so automatic formats are judged by the values. An empty
    // vector leaves the previous mapping in place.
    if (!rows_.empty()) mapColumns(rows_.front().columns(), nullptr);
    endReset();
    emit reloaded();
}

void QueryTableModel::openDM(DataModule& dm, const QString& sql, const db::Params& params) {
    // A model opened again may change modules: the old watch has to go, or the former module's
    // disconnect would close the new cursor.
    QObject::disconnect(disconnectWatch_);
    disconnectWatch_ = connect(&dm, &DataModule::aboutToDisconnect, this, [this] { endCursor(); });
    DataModule* module = &dm;
    // The module is asked for its transaction on every run, not just now, so a later refresh joins
    // whatever transaction is open at that moment.
    openQuery([module] { return QueryConnection{&module->DB1(), module->transaction()}; }, sql, params);
}

// Returns an empty text on success and the database's message on failure. Exceptions other than
// DbError pass through.
QString QueryTableModel::tryOpenDM(DataModule& dm, const QString& sql, const db::Params& params) {
    try {
        openDM(dm, sql, params);
        return QString();
    } catch (const db::DbError& e) {
        return e.message();
    }
}

void QueryTableModel::open(ConnectionProvider provider, const QString& sql, const db::Params& params) {
    QObject::disconnect(disconnectWatch_);
    openQuery(std::move(provider), sql, params);
}

void QueryTableModel::open(db::Database& dbase, const QString& sql, const db::Params& params) {
    db::Database* fixed = &dbase;
    // No shared transaction is given, so the list begins a read transaction of its own and can be
    // read in chunks.
    open([fixed] { return QueryConnection{fixed, nullptr}; }, sql, params);
}

void QueryTableModel::openQuery(ConnectionProvider provider, const QString& sql, const db::Params& params) {
    provider_ = std::move(provider);
    sql_ = sql;
    params_ = params;
    // A server order belongs to the columns of the former query, so a new one starts unordered and
    // without a start key.
    orderColumn_ = -1;
    start_ = QVariant();
    rerunQuery();
}

QString QueryTableModel::tryOpen(db::Database& dbase, const QString& sql, const db::Params& params) {
    try {
        open(dbase, sql, params);
        return QString();
    } catch (const db::DbError& e) {
        return e.message();
    }
}

void QueryTableModel::rerunQuery() {
    // A running read still uses the cursor and will append to rows_, so the query cannot be
    // replaced under it.
    if (reading_) throw db::busyWithAnotherCallError();
    beginReset();
    try {
        runQuery();
    } catch (...) {
        // The reset is closed on failure too, since views must not be left between its two
        // signals. Listeners hear reloaded before the caller gets the error.
        endReset();
        emit reloaded();
        throw;
    }
    endReset();
    emit reloaded();
}

void QueryTableModel::runQuery() {
    // The former cursor and transaction end before anything new opens. The caller must have begun
    // a reset, as the rows are dropped here without a signal of their own.
    endCursor();
    feedMore_ = nullptr;
    rows_.clear();
    open_ = false;
    readError_.clear();
    readErrorCodes_.clear();
    if (!provider_) return;
    const QueryConnection connection = provider_();
    db_ = connection.db;
    db::Transaction* shared = connection.openTransaction;
    if (!db_) return;
    const bool fromKey = start_.isValid() && orderColumn_ >= 0;
    // orderedSql works with the mapping of the previous run, so an order takes effect only on a
    // list that has been opened before. A start key reads onwards from it: ">=" when ascending,
    // "<=" when descending.
    const QString sql = orderedSql(orderColumn_, order_,
                                   !fromKey                        ? QString()
                                   : order_ == Qt::DescendingOrder ? QStringLiteral("<=")
                                                                   : QStringLiteral(">="),
                                   false);
    db::Params params = params_;
    // orderedSql returns the plain text when the column cannot be ordered by. That text has no "?"
    // for the start key, so binding it would give one parameter too many.
    if (fromKey && sql != sql_) params.push_back(start_);
    if (shared) {
        // Inside the data module's transaction the list must see its uncommitted rows; the
        // cursor cannot outlive that transaction, so the list is read whole at once.
        cursor_ = db_->open(*shared, sql, params);
        open_ = true;
        mapColumns(cursor_->columns(), &cursor_->columnInfo());
        // Not notified, because the caller's reset already covers these rows.
        readChunk(std::numeric_limits<int>::max(), false);
        cursor_.reset();
        failIfBroken();
        return;
    }
    // This transaction stays open after the first chunk: the cursor lives in it until the rows run
    // out or endCursor is called.
    tx_ = db_->begin(true);
    try {
        cursor_ = db_->open(*tx_, sql, params);
    } catch (...) {
        tx_.reset();
        throw;
    }
    open_ = true;
    mapColumns(cursor_->columns(), &cursor_->columnInfo());
    readChunk(chunk_, false);
    failIfBroken();
}

void QueryTableModel::failIfBroken() {
    if (readError_.isEmpty()) return;
    // A first read that breaks is a failed open: no partial list is shown as the result.
    rows_.clear();
    open_ = false;
    throw db::DbError(readError_, readErrorCodes_);
}

// Reads up to n rows into a separate vector and adds them to the list only after the cursor has
// been left. `notify` is false while a query opens, when the reset stands in for the insertion
// signals and the caller reports the error.
void QueryTableModel::readChunk(int n, bool notify) {
    if (!cursor_ || reading_) return;
    std::vector<db::Row> got;
    // Capped because n is the largest int when the whole result is wanted.
    got.reserve(static_cast<size_t>(std::min(n, 4096)));
    bool end = false;
    QString failure;
    std::vector<long> codes;
    // Up only while the cursor is in use: meanwhile another readChunk returns at once, endCursor
    // puts its work off and rerunQuery refuses.
    reading_ = true;
    try {
        // The loop stops at n without looking for a further row. A result of exactly n rows
        // therefore keeps its cursor, and the next call reads nothing and closes it.
        while (static_cast<int>(got.size()) < n) {
            if (!cursor_->next()) {
                end = true;
                break;
            }
            got.push_back(cursor_->takeRow());
            computeRow(got.back());
        }
    } catch (const db::DbError& e) {
        failure = e.message();
        codes = e.codes();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    reading_ = false;
    // Carries out a close that endCursor put off during the read, and clears the request so that
    // it does not end a later read.
    if (std::exchange(endAfterRead_, false)) end = true;
    if (!failure.isEmpty()) end = true; // what was read stays, marked as incomplete
    if (!got.empty()) {
        const int first = static_cast<int>(rows_.size());
        // The earlier value is put back afterwards, since during an opening the flag is already up
        // and must stay so.
        const bool was = resetting_;
        resetting_ = true;
        // Qt takes the first and last new row, both inclusive: 50 rows added to 200 are announced
        // as 200 to 249.
        if (notify) beginInsertRows(QModelIndex(), first, first + static_cast<int>(got.size()) - 1);
        for (auto& r : got)
            rows_.push_back(std::move(r));
        if (notify) endInsertRows();
        resetting_ = was;
    }
    // Closed before the failure is signalled, so a listener finds the list already finished and
    // may open it again.
    if (end) endCursor();
    if (!failure.isEmpty()) {
        readError_ = failure;
        readErrorCodes_ = std::move(codes);
        // While the query opens, the caller hears of it through open()'s error.
        if (notify) emit readFailed(readError_);
    }
}

void QueryTableModel::endCursor() {
    if (reading_) {
        // The cursor cannot be destroyed while a call on it is running, so readChunk closes it
        // once that call is over.
        endAfterRead_ = true;
        return;
    }
    // The cursor goes before the transaction it was opened in.
    cursor_.reset();
    if (tx_) {
        try {
            if (tx_->isActive()) tx_->commit();
        } catch (const db::DbError&) {
            // A read transaction holds nothing to keep: one that cannot commit is dropped below.
        }
        tx_.reset();
    }
}

void QueryTableModel::refresh() {
    // Only a query can run again; a feed or rows handed over have no provider and stay as they
    // are. The current order and start key are kept.
    if (!provider_) return;
    rerunQuery();
}

// Wraps the query as a derived table, so that order and condition apply to its result whatever the
// text contains, a union included. The condition's "?" comes after those of the query, so its
// value must be the last parameter.
QString QueryTableModel::orderedSql(int column, Qt::SortOrder order, const QString& condition,
                                    bool firstOnly) const {
    // The unchanged text is how callers learn that the column has no place in the result; runQuery
    // and readOne compare against it.
    if (column < 0 || column >= static_cast<int>(srcIndex_.size()) || srcIndex_[column] < 0) return sql_;
    refuseComputed(column);
    const int pos = srcIndex_[column];
    QString where;
    if (!condition.isEmpty()) {
        // Only a name the engine gave to the result reaches the text, and only a plain one.
        const QString name =
            resultCols_ && pos < resultCols_->count() ? resultCols_->names().at(pos) : QString();
        if (!db::IsPlainIdentifier(name))
            throw db::DbError(QStringLiteral("Colonna non utilizzabile per la ricerca: ") + name);
        where = QStringLiteral(" where \"") + name + QStringLiteral("\" ") + condition + QStringLiteral(" ?");
    }
    // Ordering goes by position, which counts from 1: result index 2 in descending order gives
    // "order by 3 desc".
    return QStringLiteral("select ") + (firstOnly ? QStringLiteral("first 1 ") : QString()) +
           QStringLiteral("* from (") + sql_ + QStringLiteral(")") + where + QStringLiteral(" order by ") +
           QString::number(pos + 1) + (order == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
}

// Fetches a single row beside the list, leaving its rows and cursor alone. Without a source or a
// usable column it returns nothing.
std::optional<db::Row> QueryTableModel::readOne(int column, const QString& condition,
                                                const QVariant& value) const {
    if (!provider_) return std::nullopt;
    const QString sql = orderedSql(column, Qt::AscendingOrder, condition, true);
    if (sql == sql_) return std::nullopt;
    const QueryConnection connection = provider_();
    if (!connection.db) return std::nullopt;
    db::Params params = params_;
    params.push_back(value);
    // Inside a shared transaction the search must see the same uncommitted rows as the list.
    db::Transaction& tx =
        connection.openTransaction ? *connection.openTransaction : connection.db->readTransaction();
    std::optional<db::Row> row = connection.db->queryOne(tx, sql, params);
    if (row) computeRow(*row);
    return row;
}

// The nearest row at or after the key in ascending order, whatever order the list has: among 10,
// 20 and 30 a key of 15 finds 20, and 35 finds nothing.
std::optional<db::Row> QueryTableModel::firstRowFrom(int column, const QVariant& key) const {
    return readOne(column, QStringLiteral(">="), key);
}

// When several rows hold the value, just one of them is returned, and which one is not determined.
std::optional<db::Row> QueryTableModel::rowWhere(int column, const QVariant& value) const {
    return readOne(column, QStringLiteral("="), value);
}

// Finds the first row, in ascending order of the column, whose displayed text begins with what was
// typed. The server narrows the rows by a condition and the displayed text decides here, because
// formatting happens in the program.
std::optional<db::Row> QueryTableModel::firstRowShownFrom(int column, const QString& typed) const {
    if (!provider_ || column < 0 || column >= static_cast<int>(srcIndex_.size()) || srcIndex_[column] < 0)
        return std::nullopt;
    refuseComputed(column);
    const int pos = srcIndex_[column];
    ShownColumn shown;
    shown.name = resultCols_ && pos < resultCols_->count() ? resultCols_->names().at(pos) : QString();
    shown.sqlType = sqlType_[column];
    shown.scale = scale_[column];
    shown.format = shownFormatOf(column);
    shown.decimals = decimalsOf(column);
    // A column shown with its meaning displays more than the stored value, and the condition has
    // to know that.
    shown.asStored = !cols_[static_cast<size_t>(column)].meaning;
    const std::optional<SqlCondition> condition = ShownBeginningCondition(shown, typed);
    if (!condition) return std::nullopt;
    const QueryConnection connection = provider_();
    if (!connection.db) return std::nullopt;
    // An empty condition leaves the server nothing to narrow by, and the loop below then goes
    // through the whole result if need be.
    const QString sql = QStringLiteral("select * from (") + sql_ + QStringLiteral(")") +
                        (condition->sql.isEmpty() ? QString() : QStringLiteral(" where ") + condition->sql) +
                        QStringLiteral(" order by ") + QString::number(pos + 1);
    db::Params params = params_;
    params.insert(params.end(), condition->params.begin(), condition->params.end());
    db::Transaction& tx =
        connection.openTransaction ? *connection.openTransaction : connection.db->readTransaction();
    // The condition takes every row that may show so, and perhaps a few that do not (a value
    // rounded where it is shown): the first one that does is the row.
    const bool number = IsNumberFormat(formatOf(column));
    // A cursor apart from the list's own, closed on return, so the reading position of the list
    // does not move.
    const std::unique_ptr<db::Cursor> cursor = connection.db->open(tx, sql, params);
    while (cursor->next()) {
        if (ShownBegins(shownText(cursor->row(), column), typed, number)) {
            db::Row row = cursor->takeRow();
            computeRow(row);
            return row;
        }
    }
    return std::nullopt;
}

void QueryTableModel::setServerOrder(int column, Qt::SortOrder order, const QVariant& startKey) {
    // Refused before the list is touched.
    refuseComputed(column);
    // Kept so that a failed run can go back to the order shown before.
    const int old = orderColumn_;
    const Qt::SortOrder oldOrder = order_;
    const QVariant oldStart = start_;
    orderColumn_ = column;
    order_ = order;
    start_ = startKey;
    try {
        refresh();
    } catch (...) {
        orderColumn_ = old;
        order_ = oldOrder;
        start_ = oldStart;
        try {
            // The failed run has already emptied the list, so the old query is run again to bring
            // its rows back.
            refresh();
        } catch (...) {
            // The first failure is the one thrown on; a failed restore leaves the list empty.
        }
        throw;
    }
}

void QueryTableModel::clearServerOrder() {
    // Without an order there is nothing to undo, which saves running the query again.
    if (orderColumn_ < 0) return;
    orderColumn_ = -1;
    start_ = QVariant();
    refresh();
}

// Cuts the list off from its query or feed; afterwards refresh and fetchMore find no source. The
// rows and the open state are left to the caller, which must have begun a reset.
void QueryTableModel::detachSource() {
    endCursor();
    feedMore_ = nullptr;
    readError_.clear();
    readErrorCodes_.clear();
    provider_ = nullptr;
    db_ = nullptr;
    QObject::disconnect(disconnectWatch_);
    orderColumn_ = -1;
    start_ = QVariant();
}

void QueryTableModel::close() {
    beginReset();
    detachSource();
    rows_.clear();
    open_ = false;
    endReset();
    emit reloaded();
}

// Starts an empty list that another reader fills. `more` is called when a view wants rows, and the
// answer comes through appendRows or endFeed.
void QueryTableModel::beginFeed(std::function<void()> more) {
    beginReset();
    detachSource();
    sql_.clear();
    params_.clear();
    rows_.clear();
    open_ = true;
    feedMore_ = std::move(more);
    feedAsked_ = false;
    endReset();
    emit reloaded();
}

void QueryTableModel::appendRows(std::vector<db::Row> rows, const std::vector<db::ColumnInfo>& columns,
                                 bool end) {
    // A part has arrived, so fetchMore may ask for the next one.
    feedAsked_ = false;
    // Done before the test for an empty part, since the last part may bring no rows and must still
    // end the feed.
    if (end) feedMore_ = nullptr;
    if (rows.empty()) return;
    for (db::Row& r : rows)
        computeRow(r);
    if (rows_.empty()) {
        // The first rows tell the columns' formats (and, without a column table, the columns).
        beginReset();
        rows_ = std::move(rows);
        mapColumns(rows_.front().columns(), columns.empty() ? nullptr : &columns);
        endReset();
        return;
    }
    const int first = static_cast<int>(rows_.size());
    // The flag stops a view from asking for the next part while this insertion is being signalled.
    const bool was = resetting_;
    resetting_ = true;
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    for (auto& r : rows)
        rows_.push_back(std::move(r));
    endInsertRows();
    resetting_ = was;
}

// The rows received so far stay on show. A failure is kept and signalled; an empty text is a
// normal end.
void QueryTableModel::endFeed(const QString& failure) {
    feedMore_ = nullptr;
    feedAsked_ = false;
    if (failure.isEmpty()) return;
    readError_ = failure;
    emit readFailed(readError_);
}

void QueryTableModel::fetchAll() {
    // Reads the rest of an open cursor. A feed has none, so its remaining parts are not asked for
    // here.
    if (!cursor_) return;
    readChunk(std::numeric_limits<int>::max(), true);
}

// The stored value by shown column, unformatted; invalid when the row, the column or its place in
// the result is missing.
QVariant QueryTableModel::raw(int r, int c) const {
    if (r < 0 || r >= static_cast<int>(rows_.size()) || c < 0 || c >= static_cast<int>(srcIndex_.size()))
        return QVariant();
    const int s = srcIndex_[static_cast<size_t>(c)];
    if (s < 0) return QVariant();
    return rows_[static_cast<size_t>(r)].value(s);
}

// Looks the name up in the row itself, so it also reaches result columns the grid does not show.
QVariant QueryTableModel::raw(int r, const QString& resultColumn) const {
    if (r < 0 || r >= static_cast<int>(rows_.size())) return QVariant();
    const auto& row = rows_[static_cast<size_t>(r)];
    if (!row.has(resultColumn)) return QVariant();
    return row.value(resultColumn);
}

// The format set on the column comes first, then the one mapColumns settled. Text covers a column
// not mapped yet.
ColFormat QueryTableModel::shownFormatOf(int c) const {
    if (c < 0 || c >= static_cast<int>(cols_.size())) return ColFormat::Text;
    if (cols_[static_cast<size_t>(c)].format != ColFormat::Auto) return cols_[static_cast<size_t>(c)].format;
    if (c < static_cast<int>(resolved_.size())) return resolved_[static_cast<size_t>(c)];
    return ColFormat::Text;
}

ColFormat QueryTableModel::formatOf(int c) const {
    return BaseFormat(shownFormatOf(c));
}

int QueryTableModel::decimalsOf(int c) const {
    if (c < 0 || c >= static_cast<int>(cols_.size())) return 0;
    // A number of decimals set on the column wins. Amounts and prices then follow the common
    // settings, and other columns the scale of the result, where -1 means a floating value shown
    // with its own decimals.
    if (cols_[static_cast<size_t>(c)].decimals >= 0) return cols_[static_cast<size_t>(c)].decimals;
    const ColFormat shown = shownFormatOf(c);
    if (shown == ColFormat::Amount) return ShownAmountDecimals();
    if (shown == ColFormat::Price) return ShownPriceDecimals();
    return c < static_cast<int>(scale_.size()) ? scale_[static_cast<size_t>(c)] : 0;
}

// True when the cell displays the database text itself, neither formatted nor followed by a
// meaning.
bool QueryTableModel::showsStoredText(int c) const {
    if (c < 0 || c >= static_cast<int>(cols_.size()) || shownFormatOf(c) != ColFormat::Text) return false;
    if (cols_[static_cast<size_t>(c)].meaning) return false;
    const int type = c < static_cast<int>(sqlType_.size()) ? sqlType_[static_cast<size_t>(c)] : 0;
    // A type not known (rows handed over) is taken as the text it shows.
    return type == 0 || type == kSqlText || type == kSqlVarying;
}

QString QueryTableModel::text(int r, int c) const {
    if (r < 0 || r >= static_cast<int>(rows_.size())) return QString();
    return shownText(rows_[static_cast<size_t>(r)], c);
}

// Takes a row instead of a row number, so that firstRowShownFrom can test rows the list does not
// hold by the same text a cell would show.
QString QueryTableModel::shownText(const db::Row& row, int c) const {
    if (c < 0 || c >= static_cast<int>(srcIndex_.size())) return QString();
    const int s = srcIndex_[static_cast<size_t>(c)];
    if (s < 0 || s >= row.columnCount()) return QString();
    // A copy, filled with the settled format and decimals, because the column itself may still say
    // Auto.
    GridColumn col = cols_[static_cast<size_t>(c)];
    col.format = shownFormatOf(c);
    col.decimals = decimalsOf(c);
    return formatValue(row.value(s), col);
}

QString QueryTableModel::formatValue(const QVariant& v, const GridColumn& c) {
    // A null shows as nothing at all, without a meaning either.
    if (isNull(v)) return QString();
    const QString shown = ShownValue(v, c.format, c.decimals, c.thousands);
    return c.meaning ? CodeWithMeaning(shown, c.meaning) : shown;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(cols_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return QVariant();
    // Views call this while painting: nothing may escape from here.
    try {
        return dataOf(index, role);
    } catch (...) {
        return QVariant();
    }
}

QVariant QueryTableModel::dataOf(const QModelIndex& index, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::EditRole:
    // Both roles hand out the stored value, so code that computes or compares does not depend on
    // the display format.
    case RawRole:
        return raw(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        if (IsNumberFormat(formatOf(index.column())))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        // Row headers are numbered from 1.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
        return QVariant();
    }
    const GridColumn& c = cols_[static_cast<size_t>(section)];
    if (role == Qt::DisplayRole) return c.caption.isEmpty() ? c.name : c.caption;
    // The result column name, available even when a caption is displayed in its place.
    if (role == Qt::UserRole) return c.name;
    return QVariant();
}

bool QueryTableModel::canFetchMore(const QModelIndex& parent) const {
    // An open cursor or feed counts as more, though it may turn out to have no further row. Only
    // the top level has rows.
    return !parent.isValid() && (cursor_ != nullptr || feedMore_ != nullptr);
}

void QueryTableModel::fetchMore(const QModelIndex& parent) {
    // Listeners of a reset or an insertion may ask for more while it is signalled; they ask again later.
    if (parent.isValid() || resetting_) return;
    if (feedMore_) {
        // One request at a time: views ask repeatedly while scrolling, and the flag stays up until
        // appendRows or endFeed answers.
        if (std::exchange(feedAsked_, true)) return;
        // The reader's answer comes later, as a part; a copy, for the call may end the feed.
        const std::function<void()> more = feedMore_;
        more();
        return;
    }
    readChunk(chunk_, true);
}

} // namespace quarvo
