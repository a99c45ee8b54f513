#pragma once

// Direct database commands for technical support: a text of statements separated by ";" run
// in one transaction on the main connection, all or nothing.

#include <QString>
#include <QtGlobal>

namespace quarvo {

class DataModule;

struct SqlBatchResult {
    enum class Status {
        Empty,   // nothing but blanks (or comments): nothing ran, the message says so
        Refused, // a transaction of the program is open: nothing ran
        Done,    // every statement ran and the batch is committed
        Failed,  // a statement (or the commit) failed: the whole batch is rolled back
    };
    using enum Status;
    Status status = Empty;
    QString message;         // what the form shows
    QString failedStatement; // the statement that failed
    int executed = 0;        // statements that ran before the end or the failure
    qint64 changedRows = 0;  // rows inserted, updated or deleted by the statements that ran
};

// Splits the text into statements at ";" outside quoted literals and comments (SET TERM is
// honoured) and runs them in order in one transaction of DB1, which must not have one open.
// Messages: "Transazione in corso. Impossibile proseguire", DirectCommandProblem's refusal, "Esecuzione
// terminata correttamente ! Righe modificate: " + the rows changed, or "Errore in esecuzione:" + the
// statement + CR LF + the database error.
[[nodiscard]] SqlBatchResult RunSqlBatch(DataModule& dm, const QString& text);

// Empty when the text holds a statement (comments and blanks are none); else the refusal
// "Nessun comando da eseguire: scrivere un'istruzione SQL". Both "Esegui" and "Visualizza" ask
// it before the text reaches the database.
[[nodiscard]] QString DirectCommandProblem(const QString& text);

// The message of a failed "Visualizza": "Errore in esecuzione:" + text + CR LF + error.
QString SelectErrorMessage(const QString& sqlText, const QString& error);

// Reads a text file (UTF-8); error text, empty on success.
[[nodiscard]] QString ReadSqlFile(const QString& path, QString& text);

} // namespace quarvo
