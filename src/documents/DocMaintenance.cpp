/*
 * Guards and carries out two irreversible operations on a stored document: deleting it, and
 * setting it back from documented to not documented. The work has two steps. PrepareDelete or
 * PrepareRestore runs the protections and answers with a refusal or a question; Delete or Restore
 * then writes without running those protections again, so the caller has to prepare first and go
 * on only after a yes. Both steps take the same MaintenanceKey, whose text parts are trimmed
 * before they reach the SQL. The writes run inside an AllOrNothingScope, so that lines and head
 * change together or not at all.
 */
#include "documents/DocMaintenance.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "documents/DocumentReferences.h"

namespace quarvo {

namespace {

const QString CrLf = S("\r\n");

// The condition on a document's key columns, documentata left out.
const char* const KeyWhere = " where TIPO = ? and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?";

// The values stand in the order of the four placeholders of KeyWhere, so the two have to change
// together. A statement that also filters on DOCUMENTATA by a placeholder appends that value after
// these, which is why its extra condition follows KeyWhere in the text.
db::Params keyParams(const MaintenanceKey& k) {
    return {k.tipo.trimmed(), k.cliFor.trimmed(), k.number.trimmed(), k.date};
}

// The tables whose key holds DOCUMENTATA: a document may stand there in two versions.
bool keyedByDocumentata(const QString& table) {
    // The match is exact and case-sensitive. For a table not listed here, the deletes and the
    // version count leave DOCUMENTATA out and go by the four key columns alone.
    for (const char* t : {"FDETS", "FTESS", "FDORD", "FTORD"})
        if (table == QLatin1String(t)) return true;
    return false;
}

QString describe(const MaintenanceKey& k) {
    return k.tipo.trimmed() + S(" ") + k.number.trimmed() + S(" del ") + DateText(k.date);
}

// The type's kind as the restore refusal names it.
QString restoreKindWord(const records::TFTIPDOCRecord& t) {
    // The first flag set to S wins, so a type flagged both ORDINE and BOLLE is named as an order.
    // With none of the three the word is empty and the refusal goes without it.
    if (t.ORDINE.trimmed() == QLatin1String("S")) return S("(ORDINE)");
    if (t.BOLLE.trimmed() == QLatin1String("S")) return S("(DDT)");
    if (t.FATTURA.trimmed() == QLatin1String("S")) return S("(FATTURA)");
    return QString();
}

} // namespace

// The kind is trimmed once here because CheckFollowUp compares it exactly with C and F. With
// another value that check finds no table to search and lets the document pass.
DocMaintenance::DocMaintenance(DataModule& dm, const QString& kind, bool supervisor)
    : dm_(dm), kind_(kind.trimmed()), supervisor_(supervisor) {}

IssuedDocTypes DocMaintenance::LoadDocumentTypes(DataModule& dm, const QString& kind) {
    IssuedDocTypes out;
    // One pass over rows sorted by DESCRIZIONE fills both lists, so both keep that order. A type
    // whose MENU fits neither test below is left out, and so is an order type whose PREVENTIVO is
    // anything but N, an empty value included.
    for (const db::Row& r : dm.ReadRows(
             S("select CODICE, MENU, DESCRIZIONE, PREVENTIVO from FTIPDOC where CF = ? order by DESCRIZIONE"),
             {kind.trimmed()})) {
        const QString menu = r.text(S("MENU")).trimmed();
        IssuedDocType t{r.text(S("CODICE")).trimmed(), r.text(S("DESCRIZIONE")).trimmed(), menu};
        if (menu == QLatin1String("BU") || menu == QLatin1String("NO") || menu == QLatin1String("FU"))
            out.documents.push_back(t);
        else if (menu.startsWith(u'O') && r.text(S("PREVENTIVO")).trimmed() == QLatin1String("N"))
            out.orders.push_back(t);
    }
    return out;
}

// Text and values grow side by side, so the values must be added in the order of their
// placeholders: party, first date, last date, then the types. Both dates belong to the period. The
// join to FTIPDOC adds no columns; it drops heads whose TIPO has no row there.
db::SqlFragment DocMaintenance::DocumentsQuery(HeadTable head, const QStringList& types, const QString& party,
                                               const QDate& from, const QDate& to) {
    const QString t = HeadTableName(head);
    db::SqlFragment q;
    q.add(S("select ") + t + S(".* from ") + t + S(", FTIPDOC where ") + t +
              S(".N_DOCUMENTO not starting with 'FSV' and ") + t + S(".C_CLIFOR = ? and FTIPDOC.CODICE = ") +
              t + S(".TIPO and ") + t + S(".D_DOCUMENTO between ? and ? and ") + t + S(".TIPO in ("),
          {party.trimmed(), from, to});
    // Two types give "?, ?" and then the closing bracket. With no types the list becomes "in
    // (null)", which is valid SQL and matches no row, where an empty pair of brackets would be a
    // syntax error.
    for (int i = 0; i < types.size(); ++i)
        q.add(i ? S(", ?") : S("?"), {types.at(i)});
    q.add(types.isEmpty() ? S("null)") : S(")"));
    q.add(S(" order by ") + t + S(".D_DOCUMENTO, ") + t + S(".N_DOCUMENTO"));
    return q;
}

QString DocMaintenance::EInvoiceProgressive(const MaintenanceKey& key) {
    // A min without a group by gives one row even when nothing matches, with a null in it. Both a
    // missing row and an empty text therefore mean that the register holds no progressive.
    const auto row =
        dm_.ReadOne(S("select min(SDI_PROGRE) as SDI_PROGRE from FATT_FE where TIPO = ? and C_CLIFOR = ?"
                      " and DOCUMENTATA = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
                    {key.tipo.trimmed(), key.cliFor.trimmed(), key.documentata.trimmed(),
                     key.number.trimmed(), key.date});
    return row ? row->text(S("SDI_PROGRE")).trimmed() : QString();
}

MaintCheck DocMaintenance::CheckEInvoice(HeadTable head, int rifRegf, const MaintenanceKey& key,
                                         MaintOperation op) {
    // The tests on the arguments come first, so the register is read just for an FTESS head with a
    // positive RIF_REGF.
    if (head != HeadTable::FTESS || rifRegf <= 0) return {};
    const QString progressive = EInvoiceProgressive(key);
    if (progressive.isEmpty()) return {};
    MaintCheck c;
    // Looking at the lines is never stopped; the other operations always are.
    c.stop = op != MaintOperation::Lines;
    // Supervisor mode changes the wording, not the outcome: a delete is stopped there too. For
    // Lines a supervisor gets the notice and goes on, while another operator goes on with an empty
    // message.
    if (supervisor_)
        c.message = S("Attenzione: Esiste la fattura elettronica con Prg.SDI ") + progressive + S("!");
    else if (op != MaintOperation::Lines)
        c.message = S("Fattura elettronica generata con Prg.SDI ") + progressive + S(", ") + CrLf + CrLf +
                    S("Ripristino/Cancellazione non possibile!");
    return c;
}

std::optional<FollowUpDocument> DocMaintenance::FindFollowUpDocument(const QString& linesTable,
                                                                     const MaintenanceKey& key) {
    // Only the two lines tables that carry the source of a line. Lines taken over with their
    // source name it in TIPORD, NUMORD and DATAORD; the summary invoices name their notes in
    // NU_DOCUMENTO and DA_DOCUMENTO alone.
    const QString table = linesTable.compare(S("FDETT"), Qt::CaseInsensitive) == 0 ? S("FDETT") : S("FDETS");
    const QString tipo = key.tipo.trimmed();
    // The eleven values fill the placeholders by position: the type four times for the linking
    // columns, the date as lower bound, the party, then type, number and date for the source
    // columns, and number and date again for the note reference. That reference counts just where
    // TIPORD is empty, so a line that names its source is judged by it. Grouping folds the lines
    // of one document into one row, and a single such document is enough to refuse.
    const auto row = dm_.ReadOne(
        S("select TIPO, N_DOCUMENTO, D_DOCUMENTO from ") + table +
            S(" where TIPO in (select CODICE from FTIPDOC where (DOCUMENTA = ? or COLLEGATO = ? or "
              "COLLEGATO1 = ?"
              " or COLLEGATO2 = ?) and coalesce(MENU, '') <> 'XX')"
              " and DOCUMENTATA = 'S' and D_DOCUMENTO >= ? and N_DOCUMENTO not starting with 'FSV'"
              " and C_CLIFOR = ? and ((TIPORD = ? and NUMORD = ? and cast(DATAORD as date) = ?)"
              " or (coalesce(TIPORD, '') = '' and NU_DOCUMENTO = ? and DA_DOCUMENTO = ?))"
              " group by 1, 2, 3"),
        {tipo, tipo, tipo, tipo, key.date, key.cliFor.trimmed(), tipo, key.number.trimmed(), key.date,
         key.number.trimmed(), key.date});
    if (!row) return std::nullopt;
    return FollowUpDocument{row->text(S("TIPO")).trimmed(), row->text(S("N_DOCUMENTO")).trimmed(),
                            row->date(S("D_DOCUMENTO"))};
}

MaintCheck DocMaintenance::CheckFollowUp(const records::TFTIPDOCRecord& type, const MaintenanceKey& key) {
    // The search is made for a document at S whose type has DOCUMENTATO N; other combinations pass
    // without touching the database.
    if (type.DOCUMENTATO.trimmed() != QLatin1String("N") || key.documentata.trimmed() != QLatin1String("S"))
        return {};
    const bool bolle = type.BOLLE.trimmed() == QLatin1String("S");
    const bool ordine = type.ORDINE.trimmed() == QLatin1String("S");
    QString lines;
    // Customer delivery notes and orders are looked for in FDETS, supplier orders not flagged
    // BOLLE in FDETT. Other types, such as a customer invoice with neither flag, leave the name
    // empty and pass.
    if (kind_ == QLatin1String("C") && (bolle || ordine))
        lines = S("FDETS");
    else if (kind_ == QLatin1String("F") && ordine && !bolle)
        lines = S("FDETT");
    if (lines.isEmpty()) return {};
    const auto later = FindFollowUpDocument(lines, key);
    if (!later) return {};
    return {true, S("Il documento e' riepilogato nel documento n.") + later->tipo + S(" ") + later->number +
                      S(" del ") + DateText(later->date) + S(",") + CrLf +
                      S("cancellazione/ripristino non possibile!")};
}

MaintPlan DocMaintenance::PrepareDelete(HeadTable head, int rifRegf, const MaintenanceKey& key) {
    // An answer that does not stop can be dropped here, because for Delete a message comes only
    // together with stop.
    if (const MaintCheck c = CheckEInvoice(head, rifRegf, key, MaintOperation::Delete); c.stop)
        return {c.message, QString()};
    const auto type = GetTipoDoc(dm_, key.tipo.trimmed());
    if (!type) return {S("Tipo documento da cancellare non trovato:") + key.tipo.trimmed(), QString()};
    QString text = S(">>>> Attenzione") + CrLf + CrLf + S(" Cancellazione del documento ") + describe(key) +
                   CrLf + CrLf + S(" Questa operazione oltre ad essere irreversibile:") + CrLf + CrLf +
                   S(" (!) Crea un buco nella numerazione progressiva per") + CrLf +
                   S(" il tipo documento ") + key.tipo.trimmed() + CrLf + CrLf;
    // Movements and schedule rows go with the last version of the document; another version
    // keeps them, and the work is then left to the office.
    const bool last = !OtherVersionExists(head, key);
    // The two flags are read differently: the stock text needs MOVIMAG to be S, while the schedule
    // text appears for any MOVISCAD but N, so an empty MOVISCAD is still announced.
    if (type->MOVIMAG.trimmed() == QLatin1String("S"))
        text += last ? S(" (!) I movimenti di magazzino vengono eliminati") + CrLf +
                           S(" e le giacenze rettificate") + CrLf + CrLf
                     : S(" (!) Le giacenze di magazzino dovranno") + CrLf +
                           S(" essere rettificate manualmente") + CrLf + CrLf;
    if (type->MOVISCAD.trimmed() != QLatin1String("N"))
        text += last ? S(" (!) Le scadenze vengono eliminate, i movimenti") + CrLf +
                           S(" di prima nota dovranno essere eliminati manualmente") + CrLf + CrLf
                     : S(" (!) I movimenti di scadenzario e/o di prima nota") + CrLf +
                           S(" dovranno essere eliminati manualmente") + CrLf + CrLf;
    if (const MaintCheck c = CheckFollowUp(*type, key); c.stop) return {c.message, QString()};
    return {QString(), text + CrLf + S(" Confermi ? ")};
}

// Without DOCUMENTATA in the table's key or in the given one, versions cannot be told apart and
// the document counts as the last, so that Delete takes its extension and movements too. With rows
// at N and at S in FTESS and a key at N, the count is 1 and the answer is true.
bool DocMaintenance::OtherVersionExists(HeadTable head, const MaintenanceKey& key) {
    const QString table = HeadTableName(head);
    if (!keyedByDocumentata(table) || key.documentata.trimmed().isEmpty()) return false;
    db::Params p = keyParams(key);
    p.push_back(key.documentata.trimmed());
    const auto row =
        dm_.ReadOne(S("select count(*) as N from ") + table + S(KeyWhere) + S(" and DOCUMENTATA <> ?"), p);
    return row && row->integer(S("N")) > 0;
}

QStringList DocMaintenance::Delete(HeadTable head, const MaintenanceKey& key) {
    QStringList errors;
    AllOrNothingScope scope(dm_, S("DOC_MAINT_DELETE"));
    if (!scope.ok()) return {scope.error()};
    bool last = true;
    try {
        // Asked before the first delete, since the answer governs both the extension and the
        // movements, and asked anew because the rows may have changed since the question was put
        // to the operator.
        last = !OtherVersionExists(head, key);
    } catch (const db::DbError& e) {
        return {e.message()};
    }
    // A failure is added to the error list and answered with false instead of being thrown, so the
    // steps below can choose whether to go on. A delete that finds no row is not a failure.
    const auto run = [&](const QString& table, const QString& context) {
        // Only the version chosen: the same key with the other DOCUMENTATA stays.
        db::Params p = keyParams(key);
        QString sql = S("delete from ") + table + S(KeyWhere);
        if (keyedByDocumentata(table) && !key.documentata.trimmed().isEmpty()) {
            sql += S(" and DOCUMENTATA = ?");
            p.push_back(key.documentata.trimmed());
        }
        try {
            scope.db().execute(scope.tx(), sql, p);
            return true;
        } catch (const db::DbError& e) {
            errors << context + e.message();
            return false;
        }
    };
    bool ok = run(LinesTableName(head), S("Errore in cancellazione dettagli: "));
    // The extension goes even when the lines failed, so that both errors are told at once; it
    // belongs to every version, so it stays with another one.
    if (last && !ExtensionTableName(head).isEmpty())
        ok = run(ExtensionTableName(head), S("Errore in cancellazione inform.estese :")) && ok;
    // The head goes after its lines and extension, and stays untouched once one of them has
    // failed, as the work will be rolled back anyway.
    if (ok) ok = run(HeadTableName(head), S("Errore in cancellazione testata: "));
    // Another version under the same four key columns still needs the movements and schedule rows,
    // so they go just with the last one. An error text from here also undoes the deletes above.
    if (ok && last) {
        if (const QString err = DocumentReferences(dm_, head, key).DeleteMovementsAndSchedule();
            !err.isEmpty()) {
            errors << err;
            ok = false;
        }
    }
    // Each path that clears the flag has added a text first, so a rollback is reported with at
    // least one error and an empty list means that the commit went through.
    if (!ok) {
        scope.rollback();
        return errors;
    }
    if (const QString err = scope.commit(); !err.isEmpty()) errors << err;
    return errors;
}

MaintPlan DocMaintenance::PrepareRestore(HeadTable head, int rifRegf, const MaintenanceKey& key) {
    if (const MaintCheck c = CheckEInvoice(head, rifRegf, key, MaintOperation::Restore); c.stop)
        return {c.message, QString()};
    const auto type = GetTipoDoc(dm_, key.tipo.trimmed());
    if (!type) return {S("Tipo documento da ripristinare non trovato:") + key.tipo.trimmed(), QString()};
    const QString documentato = type->DOCUMENTATO.trimmed();
    // There must be a step to take back. With a type at N, a document at S goes on and one already
    // at N is refused; a type at S is refused whatever the document holds.
    if (documentato == QLatin1String("S") || documentato == key.documentata.trimmed())
        return {S(" Il documento ") + restoreKindWord(*type) + S(" selezionato non prevede il ripristino! "),
                QString()};
    if (const MaintCheck c = CheckFollowUp(*type, key); c.stop) return {c.message, QString()};
    return {QString(), S(">>>> Attenzione") + CrLf + CrLf + S(" Ripristino del documento ") + describe(key) +
                           CrLf + CrLf + S(" Questa operazione e' una operazione irreversibile") + CrLf +
                           CrLf + S(" Confermi ? ")};
}

// Unlike Delete, which gathers the errors of lines and extension, this stops at the first failing
// statement, undoes the other and answers with that one text.
QStringList DocMaintenance::Restore(HeadTable head, const MaintenanceKey& key) {
    AllOrNothingScope scope(dm_, S("DOC_MAINT_RESTORE"));
    if (!scope.ok()) return {scope.error()};
    const db::Params p = keyParams(key);
    const std::pair<QString, QString> steps[] = {
        {LinesTableName(head), S("Errore in ripristino dettagli: ")},
        {HeadTableName(head), S("Errore in ripristino testata: ")},
    };
    for (const auto& [table, context] : steps) {
        try {
            // DOCUMENTATA is compared with a literal, so the four values of the key suffice for
            // both tables. Rows already at N are left alone, and an update that matches no row
            // counts as success.
            scope.db().execute(scope.tx(),
                               S("update ") + table + S(" set DOCUMENTATA = 'N'") + S(KeyWhere) +
                                   S(" and DOCUMENTATA = 'S'"),
                               p);
        } catch (const db::DbError& e) {
            scope.rollback();
            return {context + e.message()};
        }
    }
    if (const QString err = scope.commit(); !err.isEmpty()) return {err};
    return {};
}

} // namespace quarvo
