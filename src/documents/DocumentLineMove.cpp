#include "documents/DocumentLineMove.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "documents/DocumentSession.h"

namespace quarvo {

namespace {

const QString KeySql = QStringLiteral("TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

// The key's values followed by `more`.
db::Params keyParams(const DocumentLinesKey& key, std::initializer_list<QVariant> more = {}) {
    db::Params p{key.tipo, key.cliFor, key.date, key.number};
    p.insert(p.end(), more.begin(), more.end());
    return p;
}

} // namespace

docsteps::StepResult MoveDocumentLine(DataModule& dm, const QString& table, const DocumentLinesKey& key,
                                      int from, int to) {
    using docsteps::StepFailed;
    if (from == to) return StepFailed(S("Impossibile spostare sopra se stesso !!"));
    // What was edited so far becomes permanent; the move runs on its own.
    const bool wasOpen = dm.InTransaction();
    if (wasOpen) {
        if (const QString err = dm.CommitDbTransaction(); !err.isEmpty()) return StepFailed(err);
    }
    if (const QString err = dm.BeginDbTransaction(); !err.isEmpty()) return StepFailed(err);
    const auto failed = [&](const QString& message) {
        // Back to what was committed: no line left at 0 or at a negative number.
        dm.RollbackDbTransaction();
        // The edit goes on in a transaction of its own again; one that cannot begin is told too.
        if (wasOpen)
            if (const QString err = dm.BeginDbTransaction(); !err.isEmpty())
                return StepFailed(message + S("\r\n") + err);
        return StepFailed(message);
    };
    const QString where = S(" where ") + KeySql;
    // The line to move is set aside at 0.
    try {
        if (!dm.ReadOne(S("select PROGRESSIVO from ") + table + where + S(" and PROGRESSIVO = ?"),
                        keyParams(key, {from})))
            return failed(S("Errore in spostamento riga 1:Riposizionamento su riga da muovere fallito !"));
    } catch (const db::DbError& e) {
        return failed(S("Errore in spostamento riga 1:") + e.message());
    }
    QString err =
        dm.ExecSql(S("Errore in spostamento riga 1"),
                   S("update ") + table + S(" set PROGRESSIVO = 0") + where + S(" and PROGRESSIVO = ?"),
                   keyParams(key, {from}));
    if (!err.isEmpty()) return failed(err);
    // Every line from the target up marked by its number raised by one, negated, so that no two
    // lines ever share a number ...
    err = dm.ExecSql(S("Errore in spostamento riga 2"),
                     S("update ") + table + S(" set PROGRESSIVO = -(PROGRESSIVO + 1)") + where +
                         S(" and PROGRESSIVO >= ?"),
                     keyParams(key, {to}));
    if (!err.isEmpty()) return failed(err);
    // ... the moved line at the target ...
    err = dm.ExecSql(S("Errore in spostamento riga 3"),
                     S("update ") + table + S(" set PROGRESSIVO = ?") + where + S(" and PROGRESSIVO = 0"),
                     db::Params{to, key.tipo, key.cliFor, key.date, key.number});
    if (!err.isEmpty()) return failed(err);
    // ... and the marked lines at their raised numbers.
    err = dm.ExecSql(S("Errore in spostamento riga 4"),
                     S("update ") + table + S(" set PROGRESSIVO = -PROGRESSIVO") + where +
                         S(" and PROGRESSIVO < 0"),
                     keyParams(key));
    if (!err.isEmpty()) return failed(err);
    if (err = dm.CommitDbTransaction(); !err.isEmpty()) return failed(err);
    if (wasOpen) {
        if (err = dm.BeginDbTransaction(); !err.isEmpty()) return StepFailed(err);
    }
    return {};
}

docsteps::StepResult MoveSessionLine(DocumentSession& session, int from, int to, int& movedIndex) {
    movedIndex = -1;
    const DocumentLinesKey key{session.field(S("TIPO")), session.field(S("C_CLIFOR")),
                               session.head().date(S("D_DOCUMENTO")), session.field(S("N_DOCUMENTO"))};
    const docsteps::StepResult step =
        MoveDocumentLine(session.dataModule(), session.lineTable(), key, from, to);
    if (!step.ok && from == to) return step;
    const int index = session.takeLinesAfterMove(to);
    if (step.ok) movedIndex = index;
    return step;
}

} // namespace quarvo
