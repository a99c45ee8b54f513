/*
 * Finds the rows of other tables that name a document by its type, party, number and date, and
 * rewrites or deletes them along with it. ReferringDocuments lists the later documents whose lines
 * name it, and CarryRefusal tests a new key against that list. Carry does not run that test
 * itself: it collects its updates as SQL and parameters, executes them under one savepoint and
 * then has RenameDocumentMovements move the stock movements. The parameters are bound by position,
 * so placeholders and values must change together.
 */
#include "documents/DocumentReferences.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "warehouse/StockMovements.h"

#include <algorithm>

namespace quarvo {

namespace {

// The lines tables whose rows name the document they came from.
const char* const SourceLineTables[] = {"FDETS", "FDETT", "FDORD"};

// The types that collect a type (a summary invoice's lines name their notes without a type).
const char* const CollectingTypes = "select CODICE from FTIPDOC where DOCUMENTA = ? or COLLEGATO = ? or "
                                    "COLLEGATO1 = ? or COLLEGATO2 = ?";

// One update waiting to run. The table is kept beside the SQL so that the error text can name it.
struct Statement {
    QString table;
    QString sql;
    db::Params params;
};

} // namespace

DocumentReferences::DocumentReferences(DataModule& dm, HeadTable head, const MaintenanceKey& key)
    : dm_(dm), head_(head), key_(key.trimmed()) {}

// A type that cannot be found counts as a customer type, and so does a CF other than F. Only F
// leads to the C_FORNITORE column.
bool DocumentReferences::customerType() {
    const auto type = GetTipoDoc(dm_, key_.tipo);
    return !type || type->CF.trimmed() != QLatin1String("F");
}

std::vector<ReferringDocument> DocumentReferences::ReferringDocuments() {
    std::vector<ReferringDocument> out;
    const QString& t = key_.tipo;
    for (const char* table : SourceLineTables) {
        // Two ways of naming are matched: the source columns TIPORD, NUMORD and DATAORD, or, where
        // TIPORD is empty, a number and date in a line whose type collects this one. The
        // document's own lines are left out. The group by gives one row per document within a
        // table, so a document with lines in two tables appears twice.
        for (const db::Row& r : dm_.ReadRows(
                 S("select TIPO, N_DOCUMENTO, D_DOCUMENTO from ") + S(table) +
                     S(" where C_CLIFOR = ? and not (TIPO = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?)"
                       " and ((TIPORD = ? and NUMORD = ? and cast(DATAORD as date) = ?)"
                       " or (coalesce(TIPORD, '') = '' and NU_DOCUMENTO = ? and DA_DOCUMENTO = ? and TIPO in "
                       "(") +
                     S(CollectingTypes) + S("))) group by 1, 2, 3"),
                 {key_.cliFor, t, key_.number, key_.date, t, key_.number, key_.date, key_.number, key_.date,
                  t, t, t, t}))
            out.push_back(
                {r.text(S("TIPO")).trimmed(), r.text(S("N_DOCUMENTO")).trimmed(), r.date(S("D_DOCUMENTO"))});
    }
    // Numbers are compared as text, so on one date "10" comes before "9".
    std::sort(out.begin(), out.end(), [](const ReferringDocument& a, const ReferringDocument& b) {
        return a.date != b.date ? a.date < b.date : a.number < b.number;
    });
    return out;
}

QString DocumentReferences::CarryRefusal(const MaintenanceKey& to) {
    // key_ was trimmed by the constructor, so the new party is trimmed too, or trailing blanks
    // would pass for a change of party. An equal date is allowed: with a later document of 10
    // March, a move to 10 March passes and one to 11 March is refused.
    const bool partyMoves = to.cliFor.trimmed() != key_.cliFor;
    for (const ReferringDocument& later : ReferringDocuments()) {
        // The later document is the old party's and names the document by its date, which it
        // must not come before.
        if (partyMoves || to.date > later.date)
            return S("Il documento e' riepilogato nel documento n.") + later.tipo + S(" ") + later.number +
                   S(" del ") + DateText(later.date) + S(",\r\nmodifica chiave non possibile!");
    }
    return QString();
}

QString DocumentReferences::Carry(const MaintenanceKey& to) {
    const QString p0 = key_.cliFor, p1 = to.cliFor.trimmed();
    const QString n0 = key_.number, n1 = to.number.trimmed();
    const QDate d0 = key_.date, d1 = to.date;
    const QString& t = key_.tipo;
    const QString partyColumn = customerType() ? S("C_CLIENTE") : S("C_FORNITORE");
    std::vector<Statement> statements;
    // Rows keyed like the document: table, type, party, number and date columns.
    const auto keyed = [&](const char* table, const char* tipo, const QString& party, const char* number,
                           const char* date, bool timestamp, bool documentata) {
        // Timestamp columns are cast to a date, so that a stored time of day does not keep the row
        // from matching.
        const QString dateCondition =
            timestamp ? S("cast(") + S(date) + S(" as date) = ?") : S(date) + S(" = ?");
        Statement s{S(table),
                    S("update ") + S(table) + S(" set ") + party + S(" = ?, ") + S(number) + S(" = ?, ") +
                        S(date) + S(" = ? where ") + S(tipo) + S(" = ? and ") + party + S(" = ? and ") +
                        S(number) + S(" = ? and ") + dateCondition,
                    {p1, n1, timestamp ? QVariant(d1.startOfDay()) : QVariant(d1), t, p0, n0, d0}};
        // The condition goes at the end of the SQL and its value at the end of the parameters,
        // which keeps the two in step. An empty key_.documentata leaves the rows unfiltered.
        if (documentata && !key_.documentata.isEmpty()) {
            s.sql += S(" and DOCUMENTATA = ?");
            s.params.push_back(key_.documentata);
        }
        statements.push_back(s);
    };
    // A head in FTESS queues 16 updates: these 4, the 6 that follow and 2 for each of the 3 lines
    // tables. Another head queues 12.
    if (head_ == HeadTable::FTESS) {
        keyed("FTESS_DEXI", "TIPO", S("C_CLIFOR"), "N_DOCUMENTO", "D_DOCUMENTO", false, false);
        keyed("FTESS_DIVA", "TIPO", S("C_CLIFOR"), "N_DOCUMENTO", "D_DOCUMENTO", false, true);
        keyed("FTESS_DTOT", "TIPO", S("C_CLIFOR"), "N_DOCUMENTO", "D_DOCUMENTO", false, true);
        keyed("FATT_FE", "TIPO", S("C_CLIFOR"), "N_DOCUMENTO", "D_DOCUMENTO", false, true);
    }
    keyed("FIFOCL", "TIPO", S("C_CLIFOR"), "N_DOCUMENTO", "D_DOCUMENTO", true, false);
    keyed("FSCAD", "TIPO", partyColumn, "N_DOCUMENTO", "DATA_DOCUMENTO", false, false);
    keyed("FPNCA", "TIPO", partyColumn, "N_DOCUMENTO", "DATA_DOCUMENTO", true, false);
    keyed("FPNBA", "TIPO", partyColumn, "N_DOCUMENTO", "DATA_DOCUMENTO", true, false);
    keyed("FCOMMESSE", "CM_TIPOORD", S("CM_C_CLIFOR"), "CM_NUMORD", "CM_DATAORD", false, false);
    keyed("FPPRODUZ", "DP_TIPO", S("DP_C_CLIFOR"), "DP_N_DOCUMENTO", "DP_D_DOCUMENTO", false, false);
    // The lines of later documents keep their own party (CarryRefusal stops a party change).
    for (const char* table : SourceLineTables) {
        // NU_DOCUMENTO and DA_DOCUMENTO follow only where both hold the old number and date, so a
        // line that names something else there keeps it.
        statements.push_back(
            {S(table),
             S("update ") + S(table) +
                 S(" set NUMORD = ?, DATAORD = ?,"
                   " NU_DOCUMENTO = case when NU_DOCUMENTO = ? and DA_DOCUMENTO = ? then ? else NU_DOCUMENTO "
                   "end,"
                   " DA_DOCUMENTO = case when NU_DOCUMENTO = ? and DA_DOCUMENTO = ? then ? else DA_DOCUMENTO "
                   "end"
                   " where C_CLIFOR = ? and TIPORD = ? and NUMORD = ? and cast(DATAORD as date) = ?"),
             {n1, d1.startOfDay(), n0, d0, n1, n0, d0, d1, p0, t, n0, d0}});
        // Lines with an empty TIPORD, which the update above cannot match by type, are reached
        // through the collecting types.
        statements.push_back(
            {S(table),
             S("update ") + S(table) +
                 S(" set NU_DOCUMENTO = ?, DA_DOCUMENTO = ? where C_CLIFOR = ? and"
                   " coalesce(TIPORD, '') = '' and NU_DOCUMENTO = ? and DA_DOCUMENTO = ? and TIPO in (") +
                 S(CollectingTypes) + S(")"),
             {n1, d1, p0, n0, d0, t, t, t, t}});
    }

    AllOrNothingScope scope(dm_, S("DOC_KEY_REFERENCES"));
    if (!scope.ok()) return scope.error();
    const auto failed = [&](const QString& table, const QString& message) {
        scope.rollback();
        return S("Errore aggiornamento chiave ") + table + S(":") + message;
    };
    for (const Statement& s : statements) {
        try {
            scope.db().execute(scope.tx(), s.sql, s.params);
        } catch (const db::DbError& e) {
            return failed(s.table, e.message());
        }
    }
    // An error here rolls back the updates already executed. Its text is returned as it is,
    // without the table prefix that `failed` adds.
    if (const QString err = RenameDocumentMovements(dm_, {t, p0, n0, d0}, {t, p1, n1, d1}); !err.isEmpty()) {
        scope.rollback();
        return err;
    }
    return scope.commit();
}

QString DocumentReferences::DeleteMovementsAndSchedule() {
    const QString partyColumn = customerType() ? S("C_CLIENTE") : S("C_FORNITORE");
    AllOrNothingScope scope(dm_, S("DOC_MOVEMENTS_DELETE"));
    if (!scope.ok()) return scope.error();
    // Movements and schedule rows share one savepoint, so a failed delete from FSCAD also undoes
    // the movements deleted before it.
    if (const QString err = DeleteDocumentMovements(dm_, {key_.tipo, key_.cliFor, key_.number, key_.date});
        !err.isEmpty()) {
        scope.rollback();
        return err;
    }
    try {
        scope.db().execute(scope.tx(),
                           S("delete from FSCAD where TIPO = ? and ") + partyColumn +
                               S(" = ? and N_DOCUMENTO = ? and DATA_DOCUMENTO = ?"),
                           {key_.tipo, key_.cliFor, key_.number, key_.date});
    } catch (const db::DbError& e) {
        scope.rollback();
        return S("Errore in cancellazione scadenze: ") + e.message();
    }
    return scope.commit();
}

} // namespace quarvo
