/*
 * Moves one document to a new party, date or number as a single unit. Confirm refuses a wrong or
 * taken key before anything is written, then opens a scope, takes hold of the head and asks
 * DocumentReferences whether the rows naming the document can follow. Only then does UpdateKey
 * rewrite extension, lines and head, and Carry the referring rows. A failure before the commit
 * rolls the scope back, and its text reaches the caller in the Outcome with the field to focus.
 */
#include "documents/KeyChange.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/SqlFragment.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentReferences.h"

namespace quarvo {

namespace {

// The tables whose key holds DOCUMENTATA.
bool keyedByDocumentata(const QString& table) {
    // For a table outside this list UpdateKey matches rows on type, party, number and date alone.
    for (const char* t : {"FDETS", "FTESS", "FDORD", "FTORD"})
        if (table == QLatin1String(t)) return true;
    return false;
}

} // namespace

KeyChange::KeyChange(DataModule& dm, HeadTable head, const MaintenanceKey& oldKey)
    : dm_(dm), head_(head), old_(oldKey.trimmed()) {}

// The document's own head is counted too, so an unchanged key comes back as existing and Confirm
// refuses it.
bool KeyChange::KeyExists(const QString& party, const QDate& date, const QString& number) {
    db::SqlFragment q;
    q.add(S("select count(*) as N from ") + HeadTableName(head_) +
              S(" where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
          {old_.tipo, party.trimmed(), number.trimmed(), date});
    if ((head_ == HeadTable::FTESS || head_ == HeadTable::FTORD) && !old_.documentata.isEmpty())
        q.add(S(" and DOCUMENTATA = ?"), {old_.documentata});
    const auto row = dm_.ReadOne(q.sql, q.params);
    return row && row->integer(S("N")) > 0;
}

// Looks up the numbering series of the type, then searches the whole calendar year over the types
// sharing it: for 10 May 2024 the range is 1 January to 31 December 2024, both included. The
// document being changed is not left out of the count.
bool KeyChange::NumberExists(const QString& tipo, const QString& number, const QDate& date) {
    const auto series = dm_.ReadOne(S("select NUME from FTIPDOC where CODICE = ?"), {tipo.trimmed()});
    const auto row =
        dm_.ReadOne(S("select count(*) as N from ") + HeadTableName(head_) +
                        S(" where TIPO in (select CODICE from FTIPDOC where NUME = ?) and N_DOCUMENTO = ?"
                          " and D_DOCUMENTO between ? and ?"),
                    {series ? series->text(S("NUME")).trimmed() : QString(), number.trimmed(),
                     QDate(date.year(), 1, 1), QDate(date.year(), 12, 31)});
    return row && row->integer(S("N")) > 0;
}

QString KeyChange::UpdateKey(const QString& table, const MaintenanceKey& from, const MaintenanceKey& to) {
    // Only the tables of this document's head reach the statement.
    if (table != HeadTableName(head_) && table != LinesTableName(head_) && table != ExtensionTableName(head_))
        return S("Errore aggiornamento chiave ") + table + S(":tabella non prevista");
    db::SqlFragment q;
    q.add(S("update ") + table + S(" set TIPO = ?, C_CLIFOR = ?, N_DOCUMENTO = ?, D_DOCUMENTO = ?"),
          {to.tipo, to.cliFor, to.number, to.date});
    // Decided on the old key and used in both halves of the statement: with an empty documentata
    // the column is neither set nor compared, and the bound values stay in step with the question
    // marks.
    const bool documentata = keyedByDocumentata(table) && !from.documentata.isEmpty();
    if (documentata) q.add(S(", DOCUMENTATA = ?"), {to.documentata});
    q.add(S(" where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
          {from.tipo, from.cliFor, from.number, from.date});
    if (documentata) q.add(S(" and DOCUMENTATA = ?"), {from.documentata});
    TransactionScope scope(dm_);
    if (!scope.ok()) return S("Errore aggiornamento chiave ") + table + S(":") + scope.error();
    try {
        scope.db().execute(scope.tx(), q.sql, q.params);
    } catch (const db::DbError& e) {
        return S("Errore aggiornamento chiave ") + table + S(":") + e.message();
    }
    if (const QString err = scope.commit(); !err.isEmpty())
        return S("Errore aggiornamento chiave ") + table + S(":") + err;
    return QString();
}

KeyChange::Outcome KeyChange::Confirm(const QString& party, const QDate& date, const QString& number) {
    Outcome out;
    // Starting from the old key keeps type and documentata; only the three fields below change.
    MaintenanceKey to = old_;
    to.cliFor = party.trimmed();
    to.date = date;
    to.number = number.trimmed();
    if (to.cliFor.isEmpty()) return {false, S("Codice Cliente da valorizzare"), Focus::Party, {}};
    if (!IsDocumentDate(to.date)) return {false, DocumentDateWrong, Focus::Date, {}};
    if (KeyExists(to.cliFor, to.date, to.number))
        return {false, QString::fromUtf8("Attenzione ! Chiave già esistente"), Focus::Party, {}};
    // A number moved into another year must be free there too, or the series would hold it twice.
    const bool numberMoves = to.number != old_.number || to.date.year() != old_.date.year();
    // Asked only when number or year changes, because NumberExists would otherwise find this
    // document itself. Moving number 15 from 30 December 2023 to 2 January 2024 is checked; moving
    // it from 1 to 5 March 2024 is not.
    if (numberMoves && NumberExists(old_.tipo, to.number, to.date))
        return {false,
                QString::fromUtf8("Attenzione ! Numerazione già esistente per tipo,anno"),
                Focus::Number,
                {}};

    AllOrNothingScope scope(dm_, S("DOC_KEY_CHANGE"));
    if (!scope.ok()) return {false, scope.error(), Focus::Party, {}};
    // The head is held first: a workstation that would take the document over or change it
    // meets it held until the end, so what is read below is what is then written on.
    const QString headTable = HeadTableName(head_);
    try {
        db::SqlFragment hold;
        hold.add(
            S("update ") + headTable +
                S(" set TIPO = TIPO where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
            {old_.tipo, old_.cliFor, old_.number, old_.date});
        if (keyedByDocumentata(headTable) && !old_.documentata.isEmpty())
            hold.add(S(" and DOCUMENTATA = ?"), {old_.documentata});
        // The update changes no value, but its row count tells whether a head still has the old
        // key; zero means it was changed or removed in the meantime.
        if (scope.db().execute(scope.tx(), hold.sql, hold.params) == 0) {
            scope.rollback();
            return {
                false, S("Documento modificato da altro utente, chiave non aggiornata!"), Focus::Party, {}};
        }
    } catch (const db::DbError& e) {
        scope.rollback();
        return {
            false, S("Errore aggiornamento chiave ") + headTable + S(":") + e.message(), Focus::Party, {}};
    }
    // What names the document: a document taken over by a later one, or stock in the party's
    // own warehouse, may refuse the new key.
    DocumentReferences references(dm_, head_, old_);
    QString refusal;
    try {
        // Asked while every row still has the old key, so a refusal costs no rewriting. A database
        // error becomes the refusal text and leaves through the same rollback.
        refusal = references.CarryRefusal(to);
    } catch (const db::DbError& e) {
        refusal = e.message();
    }
    if (!refusal.isEmpty()) {
        scope.rollback();
        return {false, refusal, Focus::Party, {}};
    }
    QStringList tables;
    if (!ExtensionTableName(head_).isEmpty()) tables << ExtensionTableName(head_);
    tables << LinesTableName(head_) << HeadTableName(head_);
    for (const QString& table : tables) {
        if (const QString err = UpdateKey(table, old_, to); !err.isEmpty()) {
            // Every table written so far goes back to the old key with the savepoint.
            scope.rollback();
            return {false, err, Focus::Party, {}};
        }
    }
    // Comes after the loop, when head and lines already have the new key.
    if (const QString err = references.Carry(to); !err.isEmpty()) {
        scope.rollback();
        return {false, err, Focus::Party, {}};
    }
    if (const QString err = scope.commit(); !err.isEmpty()) return {false, err, Focus::Party, {}};
    // old_ still holds the former key: a further change needs a new KeyChange built from out.key,
    // since the hold above would look for the head under the old one.
    out.ok = true;
    out.key = to;
    return out;
}

} // namespace quarvo
