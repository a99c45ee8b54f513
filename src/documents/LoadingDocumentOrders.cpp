// The loading document's lines from open orders: the party's open order rows staged in FDOCAP
// under the editor's stock transaction number, the ticked rows turned into lines, and at the
// confirmation the loaded quantities written back to the orders. Nothing reaches the orders
// before the confirmation.

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/LinePrice.h"
#include "documents/LoadingDocument.h"
#include "documents/NewLineDefaults.h"
#include "documents/StagedDocuments.h"
#include "warehouse/StockPosting.h"

#include <QHash>

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

namespace {

// The placeholders stand in the order stagedParams fills them; change both together, or values are
// compared with the wrong columns.
const QString kStagedSql =
    QStringLiteral("TRANSNUM = ? and TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");
// The same key without the transaction number, for the orders themselves. It names no table, so it
// serves both the rows (FDORD) and the heads (FTORD), with its values from orderParams.
const QString kOrderSql = QStringLiteral("TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

db::Params stagedParams(const StagedDocumentKey& o) {
    return {o.transNum, o.tipo.trimmed(), o.cliFor.trimmed(), o.date, o.number.trimmed()};
}

db::Params orderParams(const StagedDocumentKey& o) {
    return {o.tipo.trimmed(), o.cliFor.trimmed(), o.date, o.number.trimmed()};
}

// An order row nobody can load: no article, nothing ordered, or a component of a supplier's
// work-on-account order (codes 2 to 8), which the supplier keeps.
bool notLoadable(const std::optional<records::TFTIPDOCRecord>& orderType, const QString& article,
                 const Decimal& qty) {
    // The quantity tested is the one ordered, not what is still open.
    if (article.isEmpty() || qty <= Decimal()) return true;
    if (!orderType || !is(orderType->CF, "F") || !is(orderType->TIPOEFF, "OL")) return false;
    const QChar first = article.at(0);
    return first >= QLatin1Char('2') && first <= QLatin1Char('8');
}

} // namespace

// Copies the party's open order rows into the staging table in one scope: either all of them are
// staged or none. The later steps read the staged copy by transNum_, so this has to succeed before
// rows can be picked.
docsteps::StepResult LoadingDocumentSession::StageOpenOrderRows() {
    // The order types the document takes over, as LIKE patterns.
    QStringList patterns{type_.DOCUMENTA.trimmed()};
    for (const QString& linked : {type_.COLLEGATO, type_.COLLEGATO1, type_.COLLEGATO2})
        if (!linked.trimmed().isEmpty()) patterns << linked.trimmed();
    QString condition;
    db::Params params;
    for (const QString& p : patterns) {
        // The trim is needed because LIKE, unlike an equality, counts the padding of a fixed-width
        // column. The first pattern goes in without "or"; the statement below puts brackets round
        // the whole chain so that the party condition applies to each pattern.
        condition += condition.isEmpty() ? S("trim(TIPO) like ?") : S(" or trim(TIPO) like ?");
        params.push_back(p);
    }
    // Pushed after the patterns because its placeholder follows theirs in the statement.
    params.push_back(field(S("C_CLIFOR")));
    AllOrNothingScope scope(dm_, S("LOADING_STAGING"));
    if (!scope.ok())
        return docsteps::StepFailed(S("Errore in creazione spazio di appoggio !") + scope.error());
    try {
        const std::vector<db::Row> rows =
            dm_.ReadRows(S("select * from FDORD where (") + condition +
                             S(") and C_CLIFOR = ? and DOCUMENTATA = 'N' and N_DOCUMENTO not starting with "
                               "'FSV' order by TIPO, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
                         params);
        // Keeps each type's record after its first lookup, so an order of fifty rows reads its
        // type once.
        QHash<QString, std::optional<records::TFTIPDOCRecord>> orderTypes;
        for (const db::Row& r : rows) {
            const QString tipo = r.text(S("TIPO")).trimmed();
            if (!orderTypes.contains(tipo)) orderTypes.insert(tipo, GetTipoDoc(dm_, tipo));
            // value() returns a copy, and the const reference keeps that copy alive until the end
            // of the iteration.
            const auto& orderType = orderTypes.value(tipo);
            // One row of an unknown type refuses the whole staging, including the rows already
            // written in this scope.
            if (!orderType) {
                scope.rollback();
                return docsteps::StepFailed(S("Tipo Documento non trovato:") + tipo);
            }
            const QString article = r.text(S("CODART")).trimmed();
            // What is left to deliver: 10 ordered and 4 already consumed leave 6.
            const Decimal open = r.decimal(S("QTA")) - r.decimal(S("QTACONS"));
            // A row nobody can load is staged as 'S'. AddStagedRows asks for 'N' and so passes
            // over it, while CloseSelectedDocuments takes the 'S' as a reason to close the order
            // row with quantity 0.
            const QString documentata = notLoadable(orderType, article, r.decimal(S("QTA")))
                                            ? S("S")
                                            : r.text(S("DOCUMENTATA")).trimmed();
            StageOrderRow(scope.db(), scope.tx(), transNum_, tipo, r, article, documentata, open);
        }
    } catch (const db::DbError& e) {
        scope.rollback();
        return docsteps::StepFailed(S("Errore in creazione spazio di appoggio !") + e.message());
    }
    const QString err = scope.commit();
    if (!err.isEmpty()) return docsteps::StepFailed(S("Errore in creazione spazio di appoggio !") + err);
    // Set only after the commit, so a failed staging leaves the flag as it was.
    staged_ = true;
    return {};
}

// Turns the ticked, not yet loaded rows of one staged order into document lines and marks them
// loaded. Returns an empty text on success, otherwise the reason, with the pick undone.
QString LoadingDocumentSession::AddStagedRows(const StagedDocumentKey& order) {
    std::vector<db::Row> rows;
    try {
        rows = dm_.ReadRows(S("select * from FDOCAP where ") + kStagedSql +
                                S(" and CARICATO = 0 and DOCUMENTATA = 'N' and SELEZIONA = 'S' "
                                  "order by PROGRESSIVO"),
                            stagedParams(order));
    } catch (const db::DbError& e) {
        return S("FDOCAP:Archivio non accessibile!") + e.message();
    }
    const bool national = counterAccountWanted() && IsNationalCliFor(dm_, type_, field(S("C_CLIFOR")));
    // The rows of one pick become lines all or none, and are marked loaded with them: a failure
    // half-way leaves neither lines nor marks, so a second try loads each row once.
    AllOrNothingScope scope(dm_, S("LOADING_PICK"));
    if (!scope.ok()) return scope.error();
    // A rollback restores the tables but not this member, so its value before the pick is kept for
    // dropPick.
    const int lineCounter = lineCounter_;
    // The one way out for failures once the scope is open. The rollback comes first, so that the
    // total is recalculated after the pick's lines are gone.
    const auto dropPick = [&](const QString& err) {
        scope.rollback();
        lineCounter_ = lineCounter;
        RecalcLinesTotal();
        return err;
    };
    for (const db::Row& r : rows) {
        const QString article = r.text(S("CODART")).trimmed();
        // Stays 0 when no counter-account is wanted or the article is not found; neither case
        // stops the pick.
        qint64 account = 0;
        if (counterAccountWanted()) {
            if (const auto a = GetArticolo(dm_, article))
                GetArticleCounterAccount(dm_, national, type_, *a, account);
        }
        // The staged row's own line at the net price, unrounded but to the decimals its column
        // keeps, the discounts kept beside it, with the counter-account of its article.
        const OrderRowLine priced =
            LineFromOrderRow(r, r.decimal(S("QTA")), ColumnDecimalsRule(), OrderRowPrice::Net);
        // A single refused row drops the whole pick, including lines already inserted for earlier
        // rows.
        if (!priced.refusal.isEmpty()) return dropPick(priced.refusal);
        DocumentLine line = priced.line;
        line.Contropartita = account;
        line.Cdc = 0;
        // The line names the order row it was staged from.
        LineValues own;
        // The staged date has no time, so DATAORD is written as midnight of that day. RIGORD
        // receives the row's PROGRESSIVO, by which GiveBackToOrder later finds the order row.
        SetSourceOrder(own, r.text(S("TIPO")).trimmed(), r.text(S("N_DOCUMENTO")).trimmed(),
                       r.date(S("D_DOCUMENTO")).startOfDay(), r.integer(S("PROGRESSIVO")));
        SetLineColumn(own, S("TRANSNUM"), field(S("N_DOCUMENTO")));
        const QString err = insertLine(line, own);
        if (!err.isEmpty()) return dropPick(err);
    }
    // Uses the same conditions as the read at the top, so the mark goes to the rows that became
    // lines. With CARICATO at 1 a second call no longer selects them.
    const QString err = dm_.ExecSql(S("FDOCAP"),
                                    S("update FDOCAP set CARICATO = 1 where ") + kStagedSql +
                                        S(" and CARICATO = 0 and DOCUMENTATA = 'N' and SELEZIONA = 'S'"),
                                    stagedParams(order))
                            .trimmed();
    if (!err.isEmpty()) return dropPick(err);
    // A failed commit also goes through dropPick, because the counter and the total have to be put
    // back here too.
    if (const QString c = scope.commit(); !c.isEmpty()) return dropPick(c);
    RefreshLines();
    return QString();
}

// Clears the loaded mark on the staged rows of the whole order, not of one line. SELEZIONA is left
// alone, so rows that were ticked can be taken again by AddStagedRows. Returns the error text,
// empty on success.
QString LoadingDocumentSession::ReleaseStagedRows(const StagedDocumentKey& order) {
    return dm_
        .ExecSql(S("FDOCAP"),
                 S("update FDOCAP set CARICATO = 0 where ") + kStagedSql +
                     S(" and CARICATO = 1 and DOCUMENTATA = 'N'"),
                 stagedParams(order))
        .trimmed();
}

// Rebuilds the staging key of the order a line came from. There is none when the line does not
// exist, when its source document is "UNSET" or when it has no order type; callers must test for
// that.
std::optional<StagedDocumentKey> LoadingDocumentSession::orderOfLine(int progressivo) const {
    const db::Row* row = lineRow(progressivo);
    if (!row || row->text(S("NU_DOCUMENTO")).trimmed() == QLatin1String("UNSET") ||
        row->text(S("TIPORD")).trimmed().isEmpty())
        return std::nullopt;
    // The transaction number is the session's own, so the key points at the rows staged by this
    // edit.
    return StagedDocumentKey{transNum_, row->text(S("TIPORD")).trimmed(), row->text(S("C_CLIFOR")).trimmed(),
                             row->date(S("DATAORD")), row->text(S("NUMORD")).trimmed()};
}

// Given one line, removes all the lines this edit took from the same order and then releases its
// staged rows, since ReleaseStagedRows works on whole orders and cannot free a single row.
docsteps::StepResult LoadingDocumentSession::DeleteOrderLines(int progressivo) {
    const auto order = orderOfLine(progressivo);
    // A line without a source order is refused with an empty message.
    if (!order) return docsteps::StepFailed(QString());
    db::Params params = keyParams();
    params.push_back(firstNewLine_);
    for (const QVariant& v : {QVariant(order->tipo), QVariant(order->number), QVariant(order->date)})
        params.push_back(v);
    // Every line of that order the edit added, whatever the time of its order date.
    const QString err = dm_.ExecSql(S("FDETT"),
                                    S("delete from FDETT where ") + keySql() +
                                        S(" and PROGRESSIVO > ? and TIPORD = ? and NUMORD = ? and "
                                          "cast(DATAORD as date) = ?"),
                                    params);
    // Runs before the error is looked at, so the total is recalculated whether or not the deletion
    // worked.
    RecalcLinesTotal();
    if (!err.trimmed().isEmpty())
        return docsteps::StepFailed(S("Errore in cancellazione dettagli, Annullare operazione !"));
    // The lines are gone: a release that fails is told, the rows then stay loaded.
    const QString released = ReleaseStagedRows(*order);
    return released.isEmpty() ? docsteps::StepResult() : docsteps::StepFailed(released);
}

// Carries the staged result back to the orders: for each order it first updates the rows, then
// closes the head if no row is left open. It opens no scope of its own and returns the first
// error's text, or an empty text when all went well.
QString LoadingDocumentSession::CloseSelectedDocuments() {
    std::vector<db::Row> orders;
    // The grouping gives one result row per order, however many of its rows were staged.
    const QString groupSql =
        S("select TRANSNUM, TIPO, C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO from FDOCAP where TRANSNUM = ? "
          "group by TRANSNUM, TIPO, C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO");
    try {
        orders = dm_.ReadRows(groupSql, {transNum_});
    } catch (const db::DbError& e) {
        return S("ERRORE APERTURA:") + e.message() + S("\r\n:") + groupSql + S(":");
    }
    for (const db::Row& o : orders) {
        const StagedDocumentKey order{transNum_, o.text(S("TIPO")).trimmed(), o.text(S("C_CLIFOR")).trimmed(),
                                      o.date(S("D_DOCUMENTO")), o.text(S("N_DOCUMENTO")).trimmed()};
        std::vector<db::Row> rows;
        try {
            rows = dm_.ReadRows(S("select * from FDOCAP where ") + kStagedSql + S(" order by PROGRESSIVO"),
                                stagedParams(order));
        } catch (const db::DbError& e) {
            return S("FDOCAP:Archivio non accessibile!") + e.message();
        }
        for (const db::Row& r : rows) {
            const bool loaded = r.integer(S("CARICATO")) == 1;
            const bool settled = is(r.text(S("SALDOFORZATO")), "S");
            // Hides the function of the same name. The 'S' was decided when the row was staged and
            // is not worked out again here.
            const bool notLoadable = is(r.text(S("DOCUMENTATA")), "S");
            // A row that was neither loaded, settled nor barred from loading is left untouched,
            // and so keeps its order open.
            if (!loaded && !settled && !notLoadable) continue;
            // Rows that are closed without being loaded consume nothing.
            const Decimal qty = loaded ? r.decimal(S("QTA")) : Decimal();
            // With QTARICH 6, loading 4 adds 4 and leaves the row open, while loading 6 closes it.
            // If SALDOFORZATO is "S", loading 4 closes it as well.
            const bool closes =
                (loaded && r.decimal(S("QTA")) >= r.decimal(S("QTARICH"))) || settled || notLoadable;
            // The quantity comes first because its placeholder stands in the set clause, ahead of
            // the key.
            db::Params params{dec(qty)};
            for (const QVariant& v : orderParams(order))
                params.push_back(v);
            params.push_back(r.integer(S("PROGRESSIVO")));
            // UpdateOrderLine
            const QString sql = S("update FDORD set QTACONS = coalesce(QTACONS, 0) + ?") +
                                (closes ? S(", DOCUMENTATA = 'S'") : QString()) + S(" where ") + kOrderSql +
                                S(" and PROGRESSIVO = ?");
            const QString err = dm_.ExecSql(S("FDORD"), sql, params);
            if (!err.trimmed().isEmpty()) return S("Errore aggiornamento dettaglio:") + err.trimmed();
        }
        // CloseOrderIfDone
        try {
            // Counted after the row updates above, so rows just closed no longer hold the head
            // open.
            const auto open = dm_.ReadOne(S("select count(*) as N from FDORD where ") + kOrderSql +
                                              S(" and DOCUMENTATA = 'N'"),
                                          orderParams(order));
            if (!open || open->integer(S("N")) == 0) {
                const QString err =
                    dm_.ExecSql(S("FTORD"), S("update FTORD set DOCUMENTATA = 'S' where ") + kOrderSql,
                                orderParams(order));
                if (!err.trimmed().isEmpty()) return err.trimmed();
            }
        } catch (const db::DbError& e) {
            return e.message();
        }
    }
    return QString();
}

// The reverse of the posting for one line: takes its quantity off the order row and reopens row
// and head when something is left to deliver. A line with no source order needs nothing and
// returns an empty text, as a success does.
QString LoadingDocumentSession::GiveBackToOrder(const db::Row& line) {
    const QString number = line.text(S("NUMORD")).trimmed();
    const QString tipo = line.text(S("TIPORD")).trimmed();
    if (line.text(S("NU_DOCUMENTO")).trimmed() == QLatin1String("UNSET") || tipo.isEmpty() ||
        number == QLatin1String("UNSET"))
        return QString();
    // DATAORD can carry a time, but the order key compares a date, so the time is dropped.
    const StagedDocumentKey order{transNum_, tipo, line.text(S("C_CLIFOR")).trimmed(),
                                  line.dateTime(S("DATAORD")).date(), number};
    db::Params rowKey = orderParams(order);
    rowKey.push_back(line.integer(S("RIGORD")));
    TransactionScope scope(dm_);
    if (!scope.ok()) return S("Errore aggiornamento dettaglio:") + scope.error();
    try {
        // The order row as it is now, held until the edit ends: another load may have taken
        // from it since this line was posted.
        std::optional<db::Row> row;
        // Tries again while another transaction holds the row, at most BusyAttempts times. Other
        // errors, and the conflict of the last attempt, are rethrown to the outer catch, which
        // turns them into the returned text.
        for (int attempt = 1;; ++attempt) {
            try {
                row = scope.db().queryOne(scope.tx(),
                                          S("select QTA, QTACONS, DOCUMENTATA from FDORD where ") +
                                              kOrderSql + S(" and PROGRESSIVO = ? with lock"),
                                          rowKey);
                break;
            } catch (const db::DbError& e) {
                if (!e.isLockConflict() || attempt == BusyAttempts) throw;
            }
            PauseAfterBusyAttempt(attempt, {});
        }
        // If the order row no longer exists there is nothing to give back, and that counts as
        // success.
        if (!row) return QString();
        // With 10 consumed, a line of 4 leaves 6. With 3 consumed, the same line would give -1,
        // which is raised to 0.
        Decimal consumed = row->decimal(S("QTACONS")) - line.decimal(S("QTA"));
        if (consumed < Decimal()) consumed = Decimal();
        // With 10 ordered, 6 consumed reopens the row. An over-delivered row that falls from 15 to
        // 11 still covers the order and keeps its present state.
        const bool reopens = consumed < row->decimal(S("QTA"));
        db::Params params{dec(consumed), reopens ? S("N") : row->text(S("DOCUMENTATA")).trimmed()};
        for (const QVariant& v : rowKey)
            params.push_back(v);
        // Written in the transaction that holds the lock, so the quantity read above cannot change
        // in between.
        scope.db().run(scope.tx(),
                       S("update FDORD set QTACONS = ?, DOCUMENTATA = ? where ") + kOrderSql +
                           S(" and PROGRESSIVO = ?"),
                       params);
        if (reopens)
            scope.db().run(scope.tx(), S("update FTORD set DOCUMENTATA = 'N' where ") + kOrderSql,
                           orderParams(order));
    } catch (const db::DbError& e) {
        return S("Errore aggiornamento dettaglio:") + e.message();
    }
    return scope.commit();
}

// Deletes all the staged rows of this transaction number, loaded or not. CloseSelectedDocuments
// finds its orders in these rows, so it has to run before this. A failure is shown to the user, as
// there is no return value to carry it.
void LoadingDocumentSession::removeStaging() {
    const QString err = dm_.ExecSql(S("FDOCAP"), S("delete from FDOCAP where TRANSNUM = ?"), {transNum_});
    if (!err.trimmed().isEmpty()) Messages::error(err);
}

} // namespace quarvo
