/*
 * Reads and deletes the line rows of one document, whose key is fixed when the object is built.
 * The loading query and the delete share one where clause, so what is deleted belongs to the same
 * document as what is shown. Each delete call runs in a transaction scope of its own, and errors
 * come back as text instead of being thrown; loading lets the database error through.
 */
#include "documents/LinesMaintenance.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/SqlFragment.h"
#include "app/util/Literal.h"

namespace quarvo {

LinesMaintenance::LinesMaintenance(DataModule& dm, HeadTable head, const MaintenanceKey& key)
    : dm_(dm), head_(head), key_(key) {}

QString LinesMaintenance::CaptionWord(HeadTable head) {
    switch (head) {
    case HeadTable::FTESS:
        return S("FATTURE");
    case HeadTable::FTORD:
        return S("ORDINI");
    case HeadTable::FTPREVC:
        return S("PREVENTIVO");
    case HeadTable::FTEST:
        return S("DOCUMENTI ENTRATA");
    }
    return QString();
}

QString LinesMaintenance::Caption(HeadTable head, bool supervisor) {
    return (supervisor ? S("Manutenzione dettagli ") : S("Visualizzazione dettagli ")) + CaptionWord(head);
}

namespace {

// A blank DOCUMENTATA in the key adds no condition, so the lines are then matched by the other
// four columns alone.
db::SqlFragment keyWhere(const MaintenanceKey& k) {
    db::SqlFragment q;
    q.add(S(" where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
          {k.tipo.trimmed(), k.cliFor.trimmed(), k.number.trimmed(), k.date});
    if (!k.documentata.trimmed().isEmpty()) q.add(S(" and DOCUMENTATA = ?"), {k.documentata.trimmed()});
    return q;
}

} // namespace

std::vector<db::Row> LinesMaintenance::LoadLines() {
    db::SqlFragment q;
    q.add(S("select * from ") + LinesTableName(head_)).add(keyWhere(key_)).add(S(" order by PROGRESSIVO"));
    return dm_.ReadRows(q.sql, q.params);
}

QString LinesMaintenance::DeleteLine(qint64 progressivo) {
    return DeleteLines({progressivo});
}

QString LinesMaintenance::DeleteLines(const std::vector<qint64>& progressivi) {
    AllOrNothingScope scope(dm_, S("DOC_LINES_DELETE"));
    if (!scope.ok()) return S("Errore in cancellazione dettaglio :") + scope.error();
    db::SqlFragment q;
    q.add(S("delete from ") + LinesTableName(head_)).add(keyWhere(key_)).add(S(" and PROGRESSIVO = ?"));
    for (const qint64 p : progressivi) {
        // The key's parameters are copied afresh for each line; the number goes last, as its
        // placeholder closes the where clause.
        db::Params params = q.params;
        params.push_back(p);
        try {
            scope.db().execute(scope.tx(), q.sql, params);
        } catch (const db::DbError& e) {
            // A failure on the third line also undoes the first two.
            scope.rollback();
            return S("Errore in cancellazione dettaglio :") + e.message();
        }
    }
    if (const QString err = scope.commit(); !err.isEmpty())
        return S("Errore in cancellazione dettaglio :") + err;
    return QString();
}

} // namespace quarvo
