/*
 * Runs a support operator's SQL text as one batch and turns each outcome into a status and a
 * message for the form. RunSqlBatch makes its checks in order: no open transaction, some statement
 * to run, no transaction commands. Only then does it open its own transaction, run the statements
 * and commit. Any database error on the way rolls everything back.
 */
#include "app/shell/DbCommands.h"

#include "app/util/FileErrors.h"

#include "app/data/DataModule.h"
#include "app/db/SchemaRunner.h"

#include <QFile>
#include <QRegularExpression>

namespace quarvo {

namespace {
const QString kRunError = QStringLiteral("Errore in esecuzione:");

// COMMIT, ROLLBACK (but not ROLLBACK TO a savepoint) and SET TRANSACTION would end or replace
// the one transaction the batch runs in, under the data module's feet.
bool isTransactionControl(const QString& statement) {
    // The words are compared in upper case with any blanks between them: "rollback to sp1" gives
    // ROLLBACK and TO and is let through, "rollback work" is not, and "set generator" passes
    // because its second word is not TRANSACTION.
    static const QRegularExpression word(QStringLiteral("\\s+"));
    const QStringList w = statement.trimmed().toUpper().split(word, Qt::SkipEmptyParts);
    if (w.isEmpty()) return false;
    if (w[0] == QLatin1String("COMMIT")) return true;
    if (w[0] == QLatin1String("ROLLBACK")) return !(w.size() > 1 && w[1] == QLatin1String("TO"));
    return w[0] == QLatin1String("SET") && w.size() > 1 && w[1] == QLatin1String("TRANSACTION");
}

// A select changes nothing, though the engine counts the rows it read.
bool isQuery(const QString& statement) {
    static const QRegularExpression first(QStringLiteral("^\\s*(\\w+)"));
    const QString word = first.match(statement).captured(1).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH");
}
} // namespace

SqlBatchResult RunSqlBatch(DataModule& dm, const QString& text) {
    SqlBatchResult res;
    // The batch ends with its own commit or rollback, which would also settle the unfinished work
    // of a transaction already open.
    if (dm.InTransaction()) {
        res.status = SqlBatchResult::Refused;
        res.message = QStringLiteral("Transazione in corso. Impossibile proseguire");
        return res;
    }
    const QStringList statements = db::splitSqlScript(text.trimmed());
    if (const QString problem = DirectCommandProblem(text); !problem.isEmpty()) {
        // The status is left at its initial value, Empty.
        res.message = problem;
        return res;
    }
    // All statements are checked before the first one runs, so a COMMIT in last place stops the
    // batch before anything has changed.
    for (const QString& st : statements) {
        if (isTransactionControl(st)) {
            res.status = SqlBatchResult::Failed;
            res.failedStatement = st;
            res.message = kRunError + st +
                          QStringLiteral("\r\nComandi di transazione non ammessi: "
                                         "le istruzioni sono eseguite in un'unica transazione");
            return res;
        }
    }

    if (const QString err = dm.BeginDbTransaction(); !err.isEmpty()) {
        res.status = SqlBatchResult::Failed;
        res.message = kRunError + QStringLiteral("\r\n") + err;
        return res;
    }
    for (const QString& st : statements) {
        try {
            // An UPDATE that matches nothing succeeds: only the count tells the operator.
            db::Transaction* tx = dm.transaction();
            if (!tx) throw db::DbError(QStringLiteral("Nessuna transazione aperta"));
            const qint64 changed = dm.DB1().execute(*tx, st);
            // The counts are not taken back on failure: if the third of five statements fails,
            // executed stays 2 and changedRows keeps the rows of the first two, though the
            // rollback has undone them.
            if (!isQuery(st)) res.changedRows += changed;
        } catch (const db::DbError& e) {
            dm.RollbackDbTransaction();
            res.status = SqlBatchResult::Failed;
            res.failedStatement = st;
            res.message = kRunError + st + QStringLiteral("\r\n") + e.message();
            return res;
        }
        ++res.executed;
    }
    if (const QString err = dm.CommitDbTransaction(); !err.isEmpty()) {
        // A failed commit may leave the transaction open, and the next batch would then be
        // refused. No single statement is to blame, so failedStatement stays empty.
        if (dm.InTransaction()) dm.RollbackDbTransaction();
        res.status = SqlBatchResult::Failed;
        res.message = kRunError + QStringLiteral("COMMIT\r\n") + err;
        return res;
    }
    res.status = SqlBatchResult::Done;
    res.message = QStringLiteral("Esecuzione terminata correttamente !") +
                  QStringLiteral(" Righe modificate: ") + QString::number(res.changedRows);
    return res;
}

QString DirectCommandProblem(const QString& text) {
    // The engine would answer an empty text with its own English syntax error.
    if (!db::splitSqlScript(text.trimmed()).isEmpty()) return {};
    return QStringLiteral("Nessun comando da eseguire: scrivere un'istruzione SQL");
}

QString SelectErrorMessage(const QString& sqlText, const QString& error) {
    return kRunError + sqlText + QStringLiteral("\r\n") + error;
}

QString ReadSqlFile(const QString& path, QString& text) {
    QFile f(path);
    // When the file cannot be opened, the caller's text stays as it was.
    if (!f.open(QIODevice::ReadOnly)) return FileErrorText(f);
    text = QString::fromUtf8(f.readAll());
    return QString();
}

} // namespace quarvo
