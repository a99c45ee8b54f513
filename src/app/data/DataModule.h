#pragma once

#include "app/db/Database.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quarvo {

class DataSet;

// The data module (TDM1): created first at start-up, it finds the program folder, checks the output
// folders, reads "qquarvo.ini", gives the program-wide settings their start values and owns
// the two database connections (DB1, the main one; IBDB1, the second one for short
// transactions). Both connect on first use.
class DataModule : public QObject {
    Q_OBJECT
public:
    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // Start-up steps. `programFile` is the full path of the program; `args` the command line
    // without the program name. False when start-up cannot go on ("Errore in avvio 01").
    bool DataModuleCreate(const QString& programFile, const QStringList& args);
    // Closes IBDB1, then DB1, at the end of the program: a server that does not answer is not
    // waited for beyond a moment.
    void DataModuleDestroy();

    void ReadIniFile(const QString& iniPath);
    void SetIniDefaults();

    // The main connection, attached on first use. With the default embedded database and no
    // file yet, the file is created from the schema. Throws db::DbError with an Italian text.
    db::Database& DB1();
    // The second connection, attached on first use.
    db::Database& IBDB1();
    bool isDB1Connected() const { return db1_ && db1_->isAttached(); }
    bool isIBDB1Connected() const { return ibdb1_ && ibdb1_->isAttached(); }

    // Where the schema scripts for a new database are read from.
    void setSchemaDir(const QString& dir) { schemaDir_ = dir; }
    QString schemaDir() const;

    // The default database file of this program folder.
    QString defaultDatabasePath() const;
    // True when DB1() will make the database: the configured one is the default embedded file
    // and it is not there yet (a first start).
    bool WillCreateDatabase() const;

    // ---- transactions on the main connection ----
    // At most one transaction is open on DB1. Begin while one is open, or commit/rollback with
    // none, give an error text (empty on success) instead of failing in the connection layer.
    [[nodiscard]] QString BeginDbTransaction();
    [[nodiscard]] QString CommitDbTransaction();
    // Rolling back is also the way out of a failure; its own error may be left unread.
    QString RollbackDbTransaction();
    bool InTransaction() const { return tx_ && tx_->isActive(); }
    // The open transaction of DB1, or null.
    db::Transaction* transaction() const { return InTransaction() ? tx_.get() : nullptr; }
    // Tells the main window (once registered) whether a transaction is open.
    void PostTransactionState();

    // ---- statements (error texts, empty on success; nothing here shows a message) ----
    // Each runs in the transaction open on DB1, or else in a short transaction of its own
    // (committed at once; rolled back on failure). Values are bound to the "?" of the text.
    //
    // Executes one statement; on failure context + ":" + the database message.
    [[nodiscard]] QString ExecSql(const QString& context, const QString& sql, const db::Params& params = {});
    // ExecSql with the error text handed back; true when it is empty after trimming.
    [[nodiscard]] bool ExecSqlOk(const QString& context, const QString& sql, QString& errorText,
                                 const db::Params& params = {});
    // Whether the select yields a row. errorText is cleared first; on failure it becomes
    // context + ":" + message and the result is false.
    [[nodiscard]] bool SqlHasRows(const QString& context, const QString& sql, QString& errorText,
                                  const db::Params& params = {});
    // Resets the caller's query (ResetQuery: warns when it was still open), sets the text and
    // opens it. On failure LastOpenError becomes "OPENMQ:Dati non accessibili :" + message +
    // "!" + CR LF + the text, the query is closed and cleared and the result is false.
    // LastOpenError is not cleared on success.
    [[nodiscard]] bool OpenMQ(DataSet& query, const QString& sql, const db::Params& params = {});
    // One statement on the second connection IBDB1 in a short transaction of its own: committed
    // on success, rolled back on failure (the error text is then the database message alone).
    // IBDB1 is disconnected afterwards when this call connected it.
    [[nodiscard]] QString ExecIBSql(const QString& sql, const db::Params& params = {});

    // ---- reads on the main connection ----
    // Runs `f(tx)` in the transaction open on DB1, or in a short read-only one of its own that
    // ends with it: a single read must not occupy the module's one transaction, nor send
    // transaction notices to the main window. Throws db::DbError.
    template <class F> auto InReadTransaction(F&& f) -> decltype(f(std::declval<db::Transaction&>()));
    // First row of a select (nullopt when none), and all rows, read as above.
    std::optional<db::Row> ReadOne(const QString& sql, const db::Params& params = {});
    std::vector<db::Row> ReadRows(const QString& sql, const db::Params& params = {});

    QString LastOpenError;
    // Set by the main window when it is first shown; transaction notices wait for it.
    bool MainWindowRegistered = false;

    // The single data module (DM1). Null before creation.
    static DataModule* instance();

signals:
    // True: a transaction is open on DB1. Connect it queued: the notice then arrives from the
    // event loop, after the work that changed the state.
    void transactionStateChanged(bool open);
    // The connections are about to close: whoever reads through them (lists reading in
    // chunks hold transactions of their own) lets go now, or they cannot be closed.
    void aboutToDisconnect();

private:
    void connect(db::Database& db, const char* which);

    std::unique_ptr<db::Database> db1_;
    std::unique_ptr<db::Database> ibdb1_;
    std::unique_ptr<db::Transaction> tx_;
    QString schemaDir_;
};

template <class F>
auto DataModule::InReadTransaction(F&& f) -> decltype(f(std::declval<db::Transaction&>())) {
    db::Database& db = DB1();
    if (db::Transaction* open = transaction()) return f(*open);
    // The connection's long-lived read-only transaction: read committed, so it sees every
    // commit, and it holds no garbage collection back.
    return f(db.readTransaction());
}

// The program's data module.
DataModule& DM1();

// The database password when the configuration file does not give one.
QString DefaultDbPassword();

} // namespace quarvo
