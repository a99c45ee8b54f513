#pragma once

// The generic table model of every list, lookup and grid of the program.
//
// A column table (name, caption, width, format) decides what is shown and how: Decimal with
// fixed decimals and "," thousands, dates "dd/mm/yyyy", never the system locale. The rows come
// either all at once (setRows) or from a query read in chunks (open): the cursor stays open in a
// read-only transaction of its own and the view pulls the next chunk through fetchMore while it
// scrolls, so a list of 100,000 rows opens at once.
//
// Roles: DisplayRole = formatted text, EditRole/RawRole = the value as read (Decimal, qint64,
// QDate, QString ...; invalid = NULL). Use it with FilterProxyModel (sorting by the raw values and
// the filter conditions of the grid) and GroupModel (grouping).

#include "app/db/Database.h"

#include <QAbstractTableModel>
#include <QString>

#include <memory>
#include <vector>

namespace quarvo {

enum class ColFormat { Auto, Text, Integer, Decimal, Date, DateTime, Time, Bool };

struct GridColumn {
    QString name;            // column of the result (any case)
    QString caption;         // header text; empty = name
    int width = 80;          // pixels
    ColFormat format = ColFormat::Auto; // Auto = by the result column's type
    int decimals = -1;       // Decimal: fixed decimals; -1 = the column's own scale
    bool thousands = true;   // Decimal: "," between thousands
    bool visible = true;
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
    // Position in the column table of a column name (any case), -1 when missing.
    int columnIndex(const QString& name) const;

    // Rows held in memory (closes any open query).
    void setRows(std::vector<db::Row> rows);
    // Runs a select and reads its first chunk; the rest comes through fetchMore. Throws db::DbError.
    void open(db::Database& dbase, const QString& sql, const db::Params& params = {});
    // As open(), but answers the error text (empty on success) and leaves the model empty on error.
    QString tryOpen(db::Database& dbase, const QString& sql, const db::Params& params = {});
    // The usual way for forms: the query runs on the data module's main connection (DB1). While
    // the data module holds a transaction the list is read whole inside it (so it shows rows
    // written and not yet committed); otherwise in chunks in a read-only transaction of its own.
    // Each refresh chooses again.
    void openDM(const QString& sql, const db::Params& params = {});
    QString tryOpenDM(const QString& sql, const db::Params& params = {});
    // Runs the same query again (keeps the server order if one was set).
    void refresh();
    // Re-runs the query ordered by a column on the server: large lists sort without reading
    // every row. Throws db::DbError (e.g. a select the server cannot wrap).
    void setServerOrder(int column, Qt::SortOrder order);
    void clearServerOrder();
    // Closes the cursor and forgets the rows (the column table stays).
    void close();

    bool isOpen() const { return open_; }
    bool isQuery() const { return db_ != nullptr || useDM_; }
    bool allFetched() const { return !cursor_; }
    // Reads every remaining row (filters, grouping and exports need the whole list).
    void fetchAll();
    void setChunkSize(int n) { chunk_ = n > 0 ? n : 1; }
    // Ends the open cursors of every list (the rows read stay, nothing more is read): call it
    // before the database connection is closed.
    static void CloseAllCursors();
    int chunkSize() const { return chunk_; }

    const db::Row& row(int r) const { return rows_.at(static_cast<size_t>(r)); }
    int rowCountLoaded() const { return static_cast<int>(rows_.size()); }
    // Value of a row by column table position or by result column name (NULL = invalid).
    QVariant raw(int r, int c) const;
    QVariant raw(int r, const QString& resultColumn) const;
    QString text(int r, int c) const;

    // The fixed display format of the program.
    static QString formatValue(const QVariant& v, const GridColumn& c);
    // Effective format of a column once the result is known.
    ColFormat formatOf(int c) const;
    int decimalsOf(int c) const;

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

private:
    void openQuery(db::Database* dbase, const QString& sql, const db::Params& params);
    void runQuery(); // throws
    // runQuery inside a model reset; views hear of the reload even when it fails. Throws.
    void rerunQuery();
    void readChunk(int n, bool notify);
    void endCursor();
    void beginReset();
    void endReset();
    void mapColumns(const std::shared_ptr<const db::Columns>& cols, const std::vector<db::ColumnInfo>* info);

    GridColumns cols_;
    bool autoColumns_ = false;
    std::vector<int> srcIndex_;         // result position of each column (-1 missing)
    std::vector<ColFormat> resolved_;   // Auto resolved by the result type
    std::vector<int> scale_;            // result scale of each column
    std::vector<db::Row> rows_;
    bool open_ = false;

    db::Database* db_ = nullptr;
    bool useDM_ = false;
    QString sql_;
    db::Params params_;
    int orderColumn_ = -1;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    std::unique_ptr<db::Transaction> tx_;
    std::unique_ptr<db::Cursor> cursor_;
    int chunk_ = 500;
    bool resetting_ = false;
};

} // namespace quarvo
