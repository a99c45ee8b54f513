#pragma once

#include "app/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

// An editable result set on the main connection: the live query behind the edit forms. It
// holds an SQL text (a list of lines) with its bound parameters, fetches the whole result into
// memory when opened, and writes single rows back to one table by key.
//
//   DataSet q;
//   q.setSql("select * from FTESS where tipo = ? and c_clifor = ?", {tipo, cliente});
//   q.setRequestLive(true);
//   q.open();                       // throws db::DbError
//   if (!q.isEmpty()) {
//       q.edit();
//       q.setValue("CO_PAGAMENTO", pagamento);
//       q.post();                   // UPDATE ... WHERE <key> = ?, throws db::DbError
//   }
//
// Transactions: open(), post() and deleteRow() run in the transaction open on DM1() when
// there is one; otherwise each runs in a short transaction of its own (committed at once,
// rolled back on failure). The data module's one-transaction rule is therefore kept.
//
// Writing back (only with setRequestLive(true)):
//  - the table is setUpdateTable(), else the first name after "from" in the SQL text; it must
//    exist in the database metadata;
//  - the columns written are the result columns that are columns of that table (computed
//    columns excluded); names come from the metadata, values are always bound;
//  - a row is found again by the table's primary key when the result holds all its columns,
//    otherwise by every non-blob column of the row as it was read;
//  - an UPDATE writes only the columns changed since edit(); an INSERT writes the columns set
//    since insert() (so that column defaults apply to the others);
//  - an UPDATE or DELETE that finds no row fails ("Record non trovato ..."); a row held by
//    another transaction fails at once with the server's lock-conflict message;
//  - an UPDATE or DELETE by the all-columns key that matches several (identical) rows is
//    undone and fails ("La modifica riguarda N righe invece di una: annullata."): inside the
//    data module's transaction through a savepoint, so that the work before it stays.
// After post() the row holds the values as stored (read back with RETURNING, so column
// defaults and before-triggers show), except after an update found by the all-columns key:
// there the row is kept as written. Other rows are not refreshed: reopen for that.
//
// A failed post() leaves the dataset in its edit or insert state, so that the caller may
// correct and post again, or cancel(). The all-columns key cannot tell identical rows apart, so
// such rows cannot be changed one at a time: tables edited this way should have a primary key.
//
// The whole result is held in memory: fine for edit forms, heads and lookups; long lists
// use the table model that reads in chunks. The shared routines built on this class
// (IsDataSetEmpty, ResetQuery, OpenTableForInsert, PostWithError ...) are in DataSetHelpers.h.
class DataSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    // `dm` null: the program's data module DM1() at the time of each call.
    explicit DataSet(DataModule* dm = nullptr);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // ---- SQL text and parameters ----
    // The lines of the SQL text, joined by a line break when run.
    const QStringList& sqlLines() const { return sql_; }
    QString sqlText() const;
    const db::Params& params() const { return params_; }
    // Replaces text and parameters.
    void setSql(const QString& text, const db::Params& params = {});
    // Adds one more line and its parameters after the ones already there.
    void addSql(const QString& line, const db::Params& params = {});
    // Empties text and parameters (the dataset must be closed to be reopened with new text).
    void clearSql();

    // A live result can be edited and posted; a read-only one refuses edit/insert/delete.
    void setRequestLive(bool live) { live_ = live; }
    bool requestLive() const { return live_; }
    // The table that post() writes; empty = the first table named after "from".
    void setUpdateTable(const QString& table) {
        updateTable_ = table;
        meta_.reset();
    }
    QString updateTable() const { return updateTable_; }

    // ---- open and close ----
    // Runs the SQL and fetches every row; positions on the first one. Throws db::DbError.
    void open();
    // Drops rows and any pending edit; the SQL stays.
    void close();
    // Runs the query again and stays at the same position (clamped to the new row count).
    void refresh();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // ---- rows ----
    int recordCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty() && state_ != State::Insert; }
    // Position of the current row (0-based); -1 when there is none.
    int recNo() const { return cur_; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    void first();
    void last();
    // Moving while a row is being edited or inserted posts it first (and throws if that fails).
    // Moves on; at the last row sets eof() and stays there. Returns false at the end.
    bool next();
    bool prior();
    void moveTo(int index);
    // Moves to the first row whose columns equal the values (texts compared without trailing
    // blanks); false, and the position unchanged, when there is none.
    bool locate(const QStringList& names, const db::Params& values);
    bool locate(const QString& name, const QVariant& value) { return locate(QStringList{name}, {value}); }
    const std::vector<db::Row>& rows() const { return rows_; }

    // ---- fields (the current row, or the edit/insert buffer) ----
    // Result columns, as the server names them (aliases included).
    QStringList fieldNames() const;
    const std::vector<db::ColumnInfo>& columnInfo() const { return info_; }
    bool hasField(const QString& name) const;
    // The current row; an empty row when there is none. Readers throw MissingColumnError
    // for unknown names; NULL reads as "", 0 or 30/12/1899 (see db::Row).
    const db::Row& row() const;
    QVariant value(const QString& name) const { return row().value(name); }
    QString text(const QString& name) const { return row().text(name); }
    qint64 integer(const QString& name) const { return row().integer(name); }
    Decimal decimal(const QString& name) const { return row().decimal(name); }
    QDate date(const QString& name) const { return row().date(name); }
    bool isNull(const QString& name) const { return row().isNull(name); }
    // Sets a field of the buffer; only in Edit or Insert state (else throws db::DbError).
    // An invalid QVariant stores NULL.
    void setValue(const QString& name, const QVariant& value);

    // ---- editing ----
    // Starts changing the current row (throws when there is none or the result is read-only).
    void edit();
    // Starts a new row (all NULL); post() inserts it after the current row.
    void insert();
    // Writes the pending edit or insertion. Throws db::DbError; the state is then unchanged.
    void post();
    // Drops the pending edit or insertion.
    void cancel();
    // Deletes the current row from the table and from the result. Throws db::DbError.
    void deleteRow();

private:
    // The write target, read from the metadata at the first write after the data set opens.
    struct TableMeta;
    DataModule& dm() const;
    void requireLive(const char* what) const;
    const TableMeta& tableMeta(db::Database& db, db::Transaction& tx) const;
    TableMeta loadTableMeta(db::Database& db, db::Transaction& tx) const;
    // The insert of the columns set since insert(), the statement of the same ones kept.
    const QString& insertSql(const TableMeta& m);
    void setPosition(int index);
    void takeStored(const TableMeta& m, const db::Row& stored);

    DataModule* dm_;
    QStringList sql_;
    db::Params params_;
    bool live_ = false;
    QString updateTable_;

    State state_ = State::Inactive;
    std::shared_ptr<const db::Columns> cols_;
    std::vector<db::ColumnInfo> info_;
    std::vector<db::Row> rows_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    db::Row blank_;              // all NULL, read when there is no current row
    db::Row buffer_;             // the row being edited or inserted
    std::vector<bool> assigned_; // columns set since insert()

    mutable std::shared_ptr<const TableMeta> meta_;
    std::vector<bool> insertColumns_; // the columns of insertSql_
    QString insertSql_;
};

// The dataset field-type code of a result column, as FieldTypeToName names them: 1 String,
// 3 Integer, 8 BCD, 9 Date ... (0 Unknown for anything else).
int FieldTypeCode(const db::ColumnInfo& column);

} // namespace quarvo
