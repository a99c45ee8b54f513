#pragma once

// The generic table model of every list, lookup and grid of the program.
//
// A column table (name, caption, width, format) decides what is shown and how, by the program's
// one display format (DisplayFormat.h): amounts, prices, quantities, rates and counts each as
// their kind reads, "," thousands, dates "dd/mm/yyyy", never the system locale. The rows come
// either all at once (setRows) or from a query read in chunks (open): the cursor stays open in a
// read-only transaction of its own and the view pulls the next chunk through fetchMore while it
// scrolls, so a list of 100,000 rows opens at once.
//
// Roles: DisplayRole = formatted text, EditRole/RawRole = the value as read (Decimal, qint64,
// QDate, QString ...; invalid = NULL). Use it with FilterProxyModel (sorting by the raw values and
// the filter conditions of the grid) and GroupModel (grouping).
//
// A read that breaks half-way is never taken for the end of the list: when it breaks while the
// query opens, open() fails and the model stays empty; when it breaks in a later chunk, the rows
// read stay, lastError() holds the cause and readFailed() is emitted. Nothing here throws into a
// view: data() shows any value, however large or odd, as text. While a chunk is read (the window
// waiting for the database), a further read is not started and a new run of the query is
// refused like any database call made meanwhile.

#include "app/db/Database.h"
#include "app/framework/ComputedColumns.h"
#include "app/framework/DisplayFormat.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// Where a query model reads: the attachment and, when the rows must be read inside it, an open
// transaction of its owner (the list is then read whole at once, since a cursor cannot outlive
// that transaction; without one it is read in chunks in a read-only transaction of its own).
struct QueryConnection {
    db::Database* db = nullptr;
    db::Transaction* openTransaction = nullptr;
};
// Asked again at each run of the query. Throws db::DbError when there is no connection.
using ConnectionProvider = std::function<QueryConnection()>;

struct GridColumn {
    QString name;                       // column of the result (any case)
    QString caption;                    // header text; empty = name
    int width = 80;                     // pixels
    ColFormat format = ColFormat::Auto; // Auto = by the result column's type and name
    int decimals = -1;                  // Decimal: fixed decimals; -1 = the kind's or the column's own
    bool thousands = true;              // Decimal: "," between thousands
    bool visible = true;
    CodeMeaning meaning = {}; // a column of codes: each shown with its meaning
};
using GridColumns = std::vector<GridColumn>;

// The generic table model over a query (TQTableModel).
class QueryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { RawRole = Qt::UserRole + 1 };

    explicit QueryTableModel(QObject* parent = nullptr);
    ~QueryTableModel() override;

    // The column table. Without one, every result column is shown under its own name.
    void setColumns(GridColumns cols);
    const GridColumns& columns() const { return cols_; }
    const GridColumn& column(int c) const { return cols_.at(static_cast<size_t>(c)); }
    // Whether the columns come from a column table (false: every result column under its name).
    bool hasColumnTable() const { return !autoColumns_; }
    // Position in the column table of a column name (any case), -1 when missing.
    int columnIndex(const QString& name) const;

    // Result columns the program computes from the other values of each row (ComputedColumns.h),
    // filled in every row the model takes (read, handed over or set); kept until set again. The
    // database neither orders nor searches by such a column: ask isComputed() first (ordering by
    // one throws db::DbError).
    void setComputedColumns(ComputedColumns columns);
    bool isComputed(int column) const;

    // Rows held in memory (closes any open query).
    void setRows(std::vector<db::Row> rows);
    // Runs a select through the provider's connection and reads its first chunk; the rest comes
    // through fetchMore. Throws db::DbError.
    void open(ConnectionProvider provider, const QString& sql, const db::Params& params = {});
    // On one attachment, in chunks.
    void open(db::Database& dbase, const QString& sql, const db::Params& params = {});
    // As open(), but answers the error text (empty on success) and leaves the model empty on error.
    QString tryOpen(db::Database& dbase, const QString& sql, const db::Params& params = {});
    // On the data module's main connection (DB1): while the module holds a transaction the list
    // is read whole inside it (so it shows rows written and not yet committed), otherwise in
    // chunks; each refresh chooses again. The cursor is let go when the module is about to
    // disconnect.
    void openDM(DataModule& dm, const QString& sql, const db::Params& params = {});
    QString tryOpenDM(DataModule& dm, const QString& sql, const db::Params& params = {});
    // Runs the same query again (keeps the server order if one was set).
    void refresh();
    // Re-runs the query ordered by a column on the server: large lists sort without reading
    // every row. With a start key the list begins at the first row whose value is not below it
    // (not above it, descending): a long list is positioned on a key without reading the rows
    // before it. Throws db::DbError (e.g. a select the server cannot wrap).
    void setServerOrder(int column, Qt::SortOrder order, const QVariant& startKey = QVariant());
    void clearServerOrder();
    int serverOrderColumn() const { return orderColumn_; }
    Qt::SortOrder serverOrder() const { return order_; }
    // The start key of the server order; invalid when the list begins at its first row.
    const QVariant& serverStart() const { return start_; }
    // The first row of the query, ordered ascending by `column`, whose value there is not below
    // `key`, read alone (the model is left as it is); nullopt when none. Throws db::DbError.
    std::optional<db::Row> firstRowFrom(int column, const QVariant& key) const;
    // A row of the query whose value in `column` is `value`, read alone; nullopt when none.
    // Throws db::DbError.
    std::optional<db::Row> rowWhere(int column, const QVariant& value) const;
    // The first row of the query, ordered ascending by `column`, whose text there as the list
    // shows it begins with `typed` (ShownBegins: a number's thousands commas may be left out),
    // found by the database and read alone; nullopt when none. Not for a computed column.
    // Throws db::DbError.
    std::optional<db::Row> firstRowShownFrom(int column, const QString& typed) const;
    // Closes the cursor and forgets the rows (the column table stays).
    void close();

    // Rows read elsewhere (by a reader of its own) and handed over as they come: the list starts
    // empty and open; appendRows adds each part, `columns` describing them (with the first part);
    // while rows may follow, the view's fetchMore calls `more` once, until the next part comes.
    // The part marked as the end closes the list.
    void beginFeed(std::function<void()> more);
    void appendRows(std::vector<db::Row> rows, const std::vector<db::ColumnInfo>& columns, bool end);
    // The reader stopped: the rows handed over stay and nothing more is asked for; a failure is
    // kept as lastError() and told by readFailed().
    void endFeed(const QString& failure = QString());

    bool isOpen() const { return open_; }
    bool isQuery() const { return static_cast<bool>(provider_); }
    bool allFetched() const { return !cursor_ && !feedMore_; }
    // The cause of a read that broke after the query opened (empty when the rows read are the
    // whole result, so far). Cleared by each run of the query, setRows and close.
    QString lastError() const { return readError_; }
    bool readBroken() const { return !readError_.isEmpty(); }
    // Reads every remaining row (filters, grouping and exports need the whole list).
    void fetchAll();
    void setChunkSize(int n) { chunk_ = n > 0 ? n : 1; }
    // Ends the open cursors of every list (the rows read stay, nothing more is read): call it
    // before closing an attachment that lists read through. Lists on the data module end theirs
    // by themselves when it is about to disconnect.
    static void CloseAllCursors();
    int chunkSize() const { return chunk_; }

    const db::Row& row(int r) const { return rows_.at(static_cast<size_t>(r)); }
    // The rows read so far, in the model's order.
    const std::vector<db::Row>& rows() const { return rows_; }
    int rowCountLoaded() const { return static_cast<int>(rows_.size()); }
    // Value of a row by column table position or by result column name (NULL = invalid).
    QVariant raw(int r, int c) const;
    QVariant raw(int r, const QString& resultColumn) const;
    QString text(int r, int c) const;
    // The text of a row's value in column c as the list shows it (a row of the query read apart).
    QString shownText(const db::Row& row, int c) const;

    // The fixed display format of the program. Never throws: numbers beyond the exact decimal
    // range show all their digits, or in exponent form from 1E+15 ("1E+20"); NaN and infinities
    // show as "NaN", "Infinity", "-Infinity".
    static QString formatValue(const QVariant& v, const GridColumn& c);
    // Effective format of a column once the result is known, as its values are kept, compared
    // and exported (Decimal for amounts, prices, quantities and rates).
    ColFormat formatOf(int c) const;
    // The format its values are shown in (Amount, Price ... as the column says or its name).
    ColFormat shownFormatOf(int c) const;
    int decimalsOf(int c) const;
    // Whether column c holds text and shows it as it holds it (no meaning added to a code).
    bool showsStoredText(int c) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // After open/refresh/setRows/close.
    void reloaded();
    // A later chunk could not be read: the list holds only the rows before it.
    void readFailed(const QString& message);

private:
    void openQuery(ConnectionProvider provider, const QString& sql, const db::Params& params);
    void runQuery(); // throws
    // After the first read of a run: throws its failure, leaving the model empty.
    void failIfBroken();
    QVariant dataOf(const QModelIndex& index, int role) const;
    void computeRow(db::Row& row) const { computed_.complete(row); }
    // Throws db::DbError for a computed column.
    void refuseComputed(int column) const;
    // runQuery inside a model reset; views hear of the reload even when it fails. Throws.
    void rerunQuery();
    // Reads up to n rows; a broken read ends the cursor and is kept in readError_. Never throws.
    void readChunk(int n, bool notify);
    void endCursor();
    // Lets go of where the rows came from: the cursor, a feed, the read's errors, the connection
    // and the server's order. The query itself is kept.
    void detachSource();
    void beginReset();
    void endReset();
    void mapColumns(const std::shared_ptr<const db::Columns>& cols, const std::vector<db::ColumnInfo>* info);
    // The query wrapped in the order of a column and, when `condition` is given (">=", "<=",
    // "="), a condition on that column with one more parameter.
    QString orderedSql(int column, Qt::SortOrder order, const QString& condition, bool firstOnly) const;
    std::optional<db::Row> readOne(int column, const QString& condition, const QVariant& value) const;

    GridColumns cols_;
    bool autoColumns_ = false;
    std::vector<int> srcIndex_;       // result position of each column (-1 missing)
    std::vector<ColFormat> resolved_; // Auto resolved by the result type
    std::vector<int> scale_;          // result scale of each column
    std::vector<int> sqlType_;        // result type of each column (client API, no NULL bit; 0 unknown)
    std::vector<db::Row> rows_;
    bool open_ = false;

    ConnectionProvider provider_; // empty: rows held in memory
    db::Database* db_ = nullptr;  // the attachment of the last run
    QMetaObject::Connection disconnectWatch_;
    QString sql_;
    db::Params params_;
    int orderColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    QVariant start_;
    std::shared_ptr<const db::Columns> resultCols_; // the names of the last result
    ComputedColumns computed_;
    std::unique_ptr<db::Transaction> tx_;
    std::unique_ptr<db::Cursor> cursor_;
    int chunk_ = 500;
    bool resetting_ = false;
    // A chunk is being read: the window's thread may run its events meanwhile (the database's
    // wait), and nothing may end the cursor under the read; an end asked meanwhile comes after it.
    bool reading_ = false;
    bool endAfterRead_ = false;
    QString readError_;
    std::vector<long> readErrorCodes_;
    // Rows handed over by a reader: how to ask for more (empty: no more come), and whether asked.
    std::function<void()> feedMore_;
    bool feedAsked_ = false;
};

} // namespace quarvo
