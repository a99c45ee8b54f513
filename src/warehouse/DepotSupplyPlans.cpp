/*
 * Creates, reads, edits, shifts and closes the supply plans of depots, each a head in FTESTPM with
 * one FDETTPM row per article and ten weekly slots. A new plan goes from NewDepotPlanHead through
 * SaveNewDepotPlan, which checks it, draws its number, inserts the head and has CreaRighe add zero
 * rows for the article range. The later operations find the plan by its four key columns, and its
 * rows also by the starting week, so head and rows must move to a new week together. Writing
 * functions work in a TransactionScope, and those returning a QString answer with an error text,
 * empty on success.
 */
#include "warehouse/DepotSupplyPlans.h"

#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/records/DocumentHeadRow.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/Warehouses.h"
#include "partners/PartnerLookups.h"
#include "warehouse/DepotPlan.h"

#include <QStringList>

namespace quarvo {

namespace {

// The index counts from 0 and the columns from 1: slot("QTAOUTW", 9) gives QTAOUTW10.
QString slot(const char* column, int i) {
    return S(column) + QString::number(i + 1);
}

// The plan's key columns, for "where" clauses.
const QString PlanKeySql = S("TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

// The values stand in the order of the question marks in PlanKeySql. The week is not among them,
// so the key still finds the plan after a shift.
db::Params planKey(const records::TFTESTPMRecord& h) {
    return {h.Tipo.trimmed(), h.C_CliFor.trimmed(), h.D_Documento.date(), h.N_Documento.trimmed()};
}

// Joins parameter lists from left to right, so a sum must follow the question marks of its
// statement in the same order.
db::Params operator+(db::Params a, const db::Params& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The head on its ACT_WEEK day, whatever its time of day.
const QString HeadOnDaySql = S(" and ACT_WEEK >= ? and ACT_WEEK < ?");
// The upper bound is the start of the next day and is itself excluded, so a head stamped 15:30 on
// the day is found and one stamped at the next midnight is not.
db::Params dayBounds(const QDate& day) {
    return {day.startOfDay(), day.addDays(1).startOfDay()};
}

// The zero row of each article of FART2 from ? to ?, for the plan of the first parameters;
// `missingOnly` leaves out the articles that already have a row in the week.
QString zeroRowsInsertSql(bool missingOnly) {
    // Each slot has three columns, so ten slots give thirty zeros. Columns and zeros are built by
    // loops of the same length, which keeps the insert's two lists equally long.
    QStringList zeros;
    for (int i = 0; i < DepotPlanWeeks; ++i)
        zeros << S("0, 0, 0");
    QStringList columns;
    for (int i = 0; i < DepotPlanWeeks; ++i)
        columns << slot("QTAOUTW", i) << slot("QTARICHW", i) << slot("QTACONSW", i);
    // The casts give the parameters a type, which Firebird cannot take from a column when they
    // stand in a select list. There are ten question marks: the four key values, TRANSNUM, the
    // week, two blank dates and the two ends of the range.
    QString sql =
        S("insert into FDETTPM (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, TRANSNUM, ACT_WEEK, CODART, "
          "DESCART, DOCUMENTATA, DA_DOCUMENTO, NU_DOCUMENTO, TIPORD, NUMORD, DATAORD, RIGORD, "
          "MOVITRANS, ") +
        columns.join(S(", ")) +
        S(") select cast(? as char(3)), cast(? as char(15)), cast(? as date), cast(? as char(32)), "
          "cast(? as char(32)), cast(? as date), A.CODART, A.DESCART, 'N', cast(? as date), ' ', ' ', "
          "' ', cast(? as timestamp), 0, 0, ") +
        zeros.join(S(", ")) + S(" from FART2 A where A.CODART >= ? and A.CODART <= ?");
    // This condition adds five question marks at the end, the plan's key and the week, so the
    // caller has to append those values to zeroRowsParams.
    if (missingOnly)
        sql += S(
            " and not exists (select 1 from FDETTPM D where D.TIPO = ? and D.C_CLIFOR = ? and D.D_DOCUMENTO "
            "= ? and D.N_DOCUMENTO = ? and D.ACT_WEEK = ? and D.CODART = A.CODART and D.DOCUMENTATA = "
            "'N')");
    return sql + S(" order by A.CODART");
}

db::Params zeroRowsParams(const records::TFTESTPMRecord& h) {
    return planKey(h) + db::Params{h.TransNum.trimmed(),     h.act_week.date(),       BlankDate(),
                                   BlankDate().startOfDay(), h.Da_articolo.trimmed(), h.a_articolo.trimmed()};
}

QString errorText(const QString& context, const QString& message) {
    return context + message;
}

} // namespace

records::TFTESTPMRecord DepotPlanHeadOf(const db::Row& row) {
    records::TFTESTPMRecord h;
    records::ReadFTESTPMRecord(row, h);
    // The texts are trimmed once here, so comparing them or joining them into messages does not
    // meet the padding of fixed-length columns.
    for (QString* t : {&h.Tipo, &h.C_CliFor, &h.N_Documento, &h.Da_articolo, &h.a_articolo, &h.deposito,
                       &h.Vs_Riferimento, &h.TransNum, &h.Causale, &h.VALUTA})
        *t = t->trimmed();
    return h;
}

std::optional<records::TFTESTPMRecord> ReadDepotPlanHead(DataModule& dm, const records::TFTESTPMRecord& key) {
    // Neither the week nor DOCUMENTATA is asked for, so a plan is found after another workstation
    // has shifted it. An empty result means that no head has this key, as after CloseDepotPlan.
    const auto row = dm.ReadOne(S("select * from FTESTPM where ") + PlanKeySql, planKey(key));
    if (!row) return std::nullopt;
    return DepotPlanHeadOf(*row);
}

DepotPlanCount GetPianificaDeposito(DataModule& dm, const QString& depot) {
    DepotPlanCount c;
    try {
        const std::vector<db::Row> plans = OpenDepotPlans(dm, depot);
        c.count = static_cast<int>(plans.size());
        // The head is filled in only when there is no choice to make; with several open plans the
        // caller gets just their number.
        if (c.count == 1) c.head = DepotPlanHeadOf(plans.front());
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio Pianifiche non disponibile:") + e.message());
        // Clears what was set before the failure, so an error looks the same to the caller as a
        // depot without plans.
        c = {};
    }
    return c;
}

QDateTime PlanWeekStart(const QDateTime& now) {
    QDateTime d = now;
    // Tuesday to Saturday go back day by day to Monday: a Thursday takes three steps. A Monday or
    // a Sunday stays as it is, and the time of day is kept throughout.
    while (d.date().dayOfWeek() >= Qt::Tuesday && d.date().dayOfWeek() <= Qt::Saturday)
        d = d.addDays(-1);
    return d;
}

std::array<QDate, DepotPlanWeeks> PlanSlotDates(const QDateTime& actWeek) {
    std::array<QDate, DepotPlanWeeks> dates;
    // The slots lie seven days apart, so the tenth starts 63 days after the first.
    for (int i = 0; i < DepotPlanWeeks; ++i)
        dates[static_cast<size_t>(i)] = actWeek.date().addDays(7 * i);
    return dates;
}

records::TFTESTPMRecord NewDepotPlanHead(const records::TFTIPDOCRecord& type, const QDateTime& now,
                                         const QString& currency) {
    records::TFTESTPMRecord h;
    h.Tipo = type.CODICE.trimmed();
    h.C_CliFor = S("0000000");
    h.Documentata = type.DOCUMENTATO.trimmed();
    h.D_Documento = now.date().startOfDay();
    // The starting week keeps the time of day of its creation, whereas the article rows store the
    // date alone. This is why the head is later looked up between two day bounds.
    h.act_week = PlanWeekStart(now);
    h.Causale = type.CAUSALE.trimmed();
    h.VALUTA = currency.trimmed();
    h.Nazionalita = S("N");
    // Dates that a plan does not use get the program's blank date.
    h.D_Ordine = h.DataRichiesta = h.DataEvasione = BlankDate().startOfDay();
    h.D_InizioTras = now;
    h.H_InizioTras = now.toString(S("hh"));
    h.M_InizioTras = now.toString(S("mm"));
    return h;
}

std::optional<DepotPlanRefusal> CheckDepotPlanHead(DataModule& dm, const records::TFTIPDOCRecord& type,
                                                   const records::TFTESTPMRecord& head) {
    // The checks do not stop at the first failure; each one overwrites the refusal before it, so
    // the last that fails is reported. With a wrong party and a reversed article range the
    // operator sees the range message. Reordering the checks changes which message wins.
    std::optional<DepotPlanRefusal> last;
    const auto refuse = [&](const QString& message, DepotPlanField field) {
        last = DepotPlanRefusal{message, field, std::nullopt};
    };
    QString party = head.C_CliFor.trimmed();
    // The document type decides where the party code is looked up: customers for "C", suppliers
    // for any other value.
    const bool customer = type.CF.trimmed() == QLatin1String("C");
    const auto name =
        customer ? customers::GetRagioneSociale(dm, party) : suppliers::GetRagioneSociale(dm, party);
    if (!name || party.isEmpty())
        refuse(customer ? S("Cliente errato") : S("Fornitore errato"), DepotPlanField::Customer);
    const QString depot = head.deposito.trimmed();
    if (depot.isEmpty() || !GetMagazzinoTipo(dm, depot, SupplierWarehouse)) {
        refuse(S("Deposito errato"), DepotPlanField::Depot);
    } else {
        // A depot may have one open plan at a time. The refusal carries the head of the plan
        // found, so the caller has it at hand without another read. A database error here is not
        // caught and goes up to the caller.
        const auto open = OpenDepotPlans(dm, depot);
        if (!open.empty()) {
            const records::TFTESTPMRecord plan = DepotPlanHeadOf(open.front());
            last = DepotPlanRefusal{
                S("Il deposito ") + depot + S(" ha gia' la pianifica aperta N. ") + plan.N_Documento +
                    S(" del ") + plan.D_Documento.date().toString(S("dd/MM/yyyy")) +
                    S(" (settimana di partenza ") + plan.act_week.date().toString(S("dd/MM/yyyy")) +
                    S("): chiuderla prima di generarne una nuova."),
                DepotPlanField::Depot, plan};
        }
    }
    if (head.Da_articolo.trimmed().isEmpty())
        refuse(S("Codice Articolo Da ...Richiesto!"), DepotPlanField::FromArticle);
    if (head.a_articolo.trimmed().isEmpty())
        refuse(S("Codice Articolo A ...Richiesto!"), DepotPlanField::ToArticle);
    // The codes are compared as text, character by character, so "A10" comes before "A9" and a
    // range from A9 to A10 is refused.
    if (head.Da_articolo.trimmed() > head.a_articolo.trimmed())
        refuse(S("Range Articoli non Corretto:Da Articolo > A Articolo!"), DepotPlanField::ToArticle);
    return last;
}

// Shows the number that would come next without reserving it: the prefix "PM" and the progressive
// 41 give "PM42". The text is empty when the series is missing or cannot be read.
QString NextDepotPlanNumber(DataModule& dm, const records::TFTIPDOCRecord& type) {
    try {
        if (const auto series = GetNumerazione(dm, type.NUME.trimmed()))
            return series->ND_PREFISSO.trimmed() + QString::number(series->ND_PROGRESSIVO + 1);
    } catch (const db::DbError&) {
        // Only a hint: the number is drawn when the plan is saved.
    }
    return {};
}

std::optional<records::TFTESTPMRecord> SaveNewDepotPlan(DataModule& dm, const records::TFTIPDOCRecord& type,
                                                        records::TFTESTPMRecord head) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(scope.error());
        return std::nullopt;
    }
    try {
        // Two workstations making a plan for the same depot meet on the depot's row: the second
        // waits for nothing and is told, then finds the first one's plan.
        scope.db().query(scope.tx(),
                         S("select TG_CODICE_MAG from TABMAG where TG_CODICE_MAG = ? and TG_TIPOMAG = ? "
                           "with lock"),
                         {head.deposito.trimmed(), SupplierWarehouse});
        // The check has to follow the lock. Made before it, two workstations could both find the
        // depot free and each save a plan.
        if (const auto refusal = CheckDepotPlanHead(dm, type, head)) {
            Messages::warning(refusal->message);
            return std::nullopt;
        }
    } catch (const db::DbError& e) {
        // A lock held by another workstation passes by itself, so the operator is asked to retry
        // instead of being shown a database error.
        if (e.isLockConflict())
            Messages::warning(S("Il deposito ") + head.deposito.trimmed() +
                              S(" e' in pianificazione su un'altra postazione: riprovare fra poco."));
        else
            Messages::error(S("Archivio Pianifiche non disponibile:") + e.message());
        return std::nullopt;
    }
    // The number is drawn only after the checks have passed, so a refused head uses none. The same
    // text becomes the document number and TRANSNUM, which the article rows take over from the
    // head.
    const auto number = GetDefinitiveNumDoc(dm, type.NUME.trimmed());
    if (!number) return std::nullopt;
    head.N_Documento = head.TransNum = number->trimmed();
    // The plan's head from the blanks: its key, range, depot and week, its transport start, no
    // parcel and no weight unit.
    DocumentHeadRow row(HeadRowTable::DepotPlans);
    // DOCUMENTATA comes from the document type, and OpenDepotPlans finds a head only while it
    // holds "N". ACT_WEEK is stored with its time, the document date without.
    row.set(S("TIPO"), head.Tipo.trimmed())
        .set(S("C_CLIFOR"), head.C_CliFor.trimmed())
        .set(S("D_DOCUMENTO"), head.D_Documento.date())
        .set(S("N_DOCUMENTO"), head.N_Documento.trimmed())
        .set(S("DOCUMENTATA"), head.Documentata.trimmed())
        .set(S("DA_ARTICOLO"), head.Da_articolo.trimmed())
        .set(S("A_ARTICOLO"), head.a_articolo.trimmed())
        .set(S("DEPOSITO"), head.deposito.trimmed())
        .set(S("ACT_WEEK"), head.act_week)
        .set(S("VS_RIFERIMENTO"), head.Vs_Riferimento)
        .set(S("TRANSNUM"), head.TransNum)
        .set(S("CAUSALE"), head.Causale)
        .set(S("VALUTA"), head.VALUTA)
        .set(S("D_INIZIOTRAS"), head.D_InizioTras)
        .set(S("H_INIZIOTRAS"), head.H_InizioTras)
        .set(S("M_INIZIOTRAS"), head.M_InizioTras)
        .set(S("DATARICHIESTA"), head.DataRichiesta.date())
        .set(S("DATAEVASIONE"), head.DataEvasione.date())
        .set(S("D_ORDINE"), head.D_Ordine.date())
        .set(S("RIF_BANCA"), S("V"))
        .set(S("NAZIONALITA"), S("N"))
        .set(S("UM_PESO"), S(" "))
        .set(S("N_COLLI"), 0);
    try {
        InsertHeadRow(scope.db(), scope.tx(), row);
    } catch (const db::DbError& e) {
        Messages::error(S("POST ERROR:") + e.message());
        return std::nullopt;
    }
    // The rows are made before the commit, so when CreaRighe fails the function returns without
    // having committed the head.
    const QString rows = CreaRighe(dm, head);
    if (!rows.isEmpty()) {
        Messages::error(rows);
        Messages::error(S("Errore creazione dettagli per Ordine "));
        return std::nullopt;
    }
    const QString committed = scope.commit();
    if (!committed.isEmpty()) {
        Messages::error(committed);
        return std::nullopt;
    }
    // The caller gets the head with the number it was saved under and should go on with this copy,
    // as the one it passed in has no number yet.
    return head;
}

QString CreaRighe(DataModule& dm, const records::TFTESTPMRecord& head) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        // The number of rows inserted is not looked at, so a range that holds no article counts as
        // success and leaves a plan without rows.
        scope.db().execute(scope.tx(), zeroRowsInsertSql(false), zeroRowsParams(head));
    } catch (const db::DbError& e) {
        return errorText(S("Errore Inserimento Dettaglio :"), e.message());
    }
    return scope.commit();
}

QString CloseDepotPlan(DataModule& dm, const records::TFTESTPMRecord& head) {
    const QString context = S("Errore saldo Ordine selezionato:");
    TransactionScope scope(dm);
    if (!scope.ok()) return context + scope.error();
    try {
        // Closing a plan deletes it rather than marking it, after which OpenDepotPlans no longer
        // finds it and the depot can get a new one.
        scope.db().execute(scope.tx(),
                           S("delete from FTESTPM where ") + PlanKeySql + S(" and DOCUMENTATA = 'N'"),
                           planKey(head));
        // The week is left out on purpose of the condition, so rows of any week under this key go
        // with the head and none stay behind without one.
        scope.db().execute(scope.tx(), S("delete from FDETTPM where ") + PlanKeySql, planKey(head));
    } catch (const db::DbError& e) {
        return errorText(context, e.message());
    }
    const QString committed = scope.commit();
    return committed.isEmpty() ? QString() : context + committed;
}

DepotPlanRow DepotPlanRowOf(const db::Row& row) {
    DepotPlanRow r;
    r.article = row.text(S("CODART")).trimmed();
    r.description = row.text(S("DESCART")).trimmed();
    for (int i = 0; i < DepotPlanWeeks; ++i) {
        const auto k = static_cast<size_t>(i);
        r.open[k] = row.decimal(slot("QTAOUTW", i));
        r.requested[k] = row.decimal(slot("QTARICHW", i));
        r.delivered[k] = row.decimal(slot("QTACONSW", i));
    }
    return r;
}

DepotPlanRowsQuery DepotPlanRowsSql(const records::TFTESTPMRecord& head, const QString& from,
                                    const QString& to, const QString& sortColumn) {
    // The column name is compared and never put into the statement, so any text other than DESCART
    // sorts by article code. Equal descriptions fall back on the code, which keeps the order
    // stable between loads.
    const QString order = sortColumn == QLatin1String("DESCART") ? S("DESCART, CODART") : S("CODART");
    return {S("select * from FDETTPM where ") + PlanKeySql +
                S(" and ACT_WEEK = ? and CODART >= ? and CODART <= ? and DOCUMENTATA = 'N' order by ") +
                order,
            planKey(head) + db::Params{head.act_week.date(), from.trimmed(), to.trimmed()}};
}

std::vector<DepotPlanRow> ReadDepotPlanRows(DataModule& dm, const DepotPlanRowsQuery& query) {
    std::vector<DepotPlanRow> rows;
    // The caller's query is run as it stands, so screen and prints can share one selection and
    // order.
    for (const db::Row& r : dm.ReadRows(query.sql, query.params))
        rows.push_back(DepotPlanRowOf(r));
    return rows;
}

QString StoreDepotPlanRow(DataModule& dm, const records::TFTESTPMRecord& head, const QString& article,
                          const std::array<Decimal, DepotPlanWeeks>& open) {
    const auto dates = PlanSlotDates(head.act_week);
    // A negative slot is refused before the transaction opens, and the first one found is named
    // with its date. BookPlanQuantity can leave week 7 below zero; such a row cannot be stored
    // until that slot is raised to zero or more.
    for (int i = 0; i < DepotPlanWeeks; ++i)
        if (open[static_cast<size_t>(i)] < Decimal())
            return S("Settimana ") + QString::number(i + 1) + S(" (") +
                   dates[static_cast<size_t>(i)].toString(S("dd/MM/yyyy")) +
                   S("): la quantita' da consegnare non puo' essere negativa.");
    const QString context = S("Errore in aggiornamento pianifica :");
    TransactionScope scope(dm);
    if (!scope.ok()) return context + scope.error();
    // The starting week is part of the row's key. The same list serves the select and the update,
    // where it follows the twenty slot values.
    const db::Params rowKey = planKey(head) + db::Params{head.act_week.date(), article.trimmed()};
    const QString where =
        S(" where ") + PlanKeySql + S(" and ACT_WEEK = ? and CODART = ? and DOCUMENTATA = 'N'");
    try {
        // What the delivery notes booked meanwhile stands: requested = still to deliver + delivered.
        const auto row =
            scope.db().queryOne(scope.tx(), S("select * from FDETTPM") + where + S(" with lock"), rowKey);
        // The row can be gone because the plan was closed or moved to another week since it was
        // loaded.
        if (!row) return S("Articolo ") + article.trimmed() + S(": riga non piu' presente nella pianifica.");
        QStringList sets;
        db::Params params;
        for (int i = 0; i < DepotPlanWeeks; ++i) {
            const auto k = static_cast<size_t>(i);
            sets << slot("QTAOUTW", i) + S(" = ?") << slot("QTARICHW", i) + S(" = ?");
            params.push_back(QVariant::fromValue(open[k]));
            // The delivered amount comes from the row just locked and not from the caller: with 8
            // still open and 5 delivered, requested becomes 13. QTACONSW itself is not written.
            params.push_back(QVariant::fromValue(open[k] + row->decimal(slot("QTACONSW", i))));
        }
        scope.db().execute(scope.tx(), S("update FDETTPM set ") + sets.join(S(", ")) + where,
                           params + rowKey);
    } catch (const db::DbError& e) {
        return errorText(context, e.message());
    }
    const QString committed = scope.commit();
    return committed.isEmpty() ? QString() : context + committed;
}

QString UpdateDepotPlanFromMaster(DataModule& dm, const records::TFTESTPMRecord& head) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        // First the articles of the range without an open row in this week get a zero row. Rows
        // that exist keep their quantities, so the update can be repeated.
        scope.db().execute(scope.tx(), zeroRowsInsertSql(true),
                           zeroRowsParams(head) + planKey(head) + db::Params{head.act_week.date()});
    } catch (const db::DbError& e) {
        return S("Errore Aggiornamento Articoli da Anagrafica\n") + e.message();
    }
    const QString failed = S("Errore Aggiornamento Descrizione Articoli da Anagrafica\n");
    try {
        // The left join keeps plan rows whose article has left FART2, and their MASTER is null. An
        // inner join would drop them and hide the case reported below.
        const auto rows = scope.db().query(
            scope.tx(),
            S("select D.CODART, D.DESCART, A.CODART as MASTER, A.DESCART as MASTERDESC from FDETTPM D left "
              "join "
              "FART2 A on A.CODART = D.CODART where D.TIPO = ? and D.C_CLIFOR = ? and D.D_DOCUMENTO = ? and "
              "D.N_DOCUMENTO = ? and D.ACT_WEEK = ? and D.CODART >= ? and D.CODART <= ? and D.DOCUMENTATA = "
              "'N'"),
            planKey(head) +
                db::Params{head.act_week.date(), head.Da_articolo.trimmed(), head.a_articolo.trimmed()});
        for (const db::Row& r : rows) {
            // One missing article ends the whole update before the commit, including the rows
            // inserted above.
            if (r.isNull(S("MASTER")))
                return failed + S("Articolo :") + r.text(S("CODART")).trimmed() +
                       S(": non trovato in anagrafica");
            const QString master = r.text(S("MASTERDESC")).trimmed();
            // Rows whose description already matches are not written, the ones just inserted from
            // FART2 among them.
            if (master == r.text(S("DESCART")).trimmed()) continue;
            scope.db().execute(scope.tx(),
                               S("update FDETTPM set DESCART = ? where ") + PlanKeySql +
                                   S(" and ACT_WEEK = ? and CODART = ? and DOCUMENTATA = 'N'"),
                               db::Params{master} + planKey(head) +
                                   db::Params{head.act_week.date(), r.text(S("CODART")).trimmed()});
        }
    } catch (const db::DbError& e) {
        return failed + S("Errore aggiornamento descrizione:") + e.message();
    }
    return scope.commit();
}

namespace {

// The rows of the plan's range in its current week shifted by `sets`, and the head moved by `days`;
// forward the shifted rows move with it, back every row of the old week follows the head.
QString shiftPlan(DataModule& dm, records::TFTESTPMRecord& head, const QStringList& sets, int days,
                  bool thenMoveEveryRow, const QString& context) {
    // The old day is kept because it still has to find the rows and the head, while the new week
    // is what gets written. The caller's head changes only after the commit, so after an error it
    // still shows the week it had.
    const QDate oldDay = head.act_week.date();
    const QDateTime newWeek = head.act_week.addDays(days);
    TransactionScope scope(dm);
    if (!scope.ok()) return context + scope.error();
    try {
        const db::Params rangeKey =
            planKey(head) + db::Params{oldDay, head.Da_articolo.trimmed(), head.a_articolo.trimmed()};
        const QString rangeWhere =
            S(" where ") + PlanKeySql +
            S(" and ACT_WEEK = ? and CODART >= ? and CODART <= ? and DOCUMENTATA = 'N'");
        // Going back, the quantities are shifted first and the week is left alone, because the
        // condition finds the rows by their old week. The last update of this function then moves
        // them all, those outside the article range too.
        if (thenMoveEveryRow) {
            scope.db().execute(scope.tx(), S("update FDETTPM set ") + sets.join(S(", ")) + rangeWhere,
                               rangeKey);
        } else {
            // Going forward, quantities and week change in one statement. The new week is the
            // first parameter because its question mark stands in the set list, ahead of the
            // condition.
            scope.db().execute(
                scope.tx(), S("update FDETTPM set ") + sets.join(S(", ")) + S(", ACT_WEEK = ?") + rangeWhere,
                db::Params{newWeek.date()} + rangeKey);
        }
        const qint64 heads = scope.db().execute(
            scope.tx(), S("update FTESTPM set ACT_WEEK = ? where ") + PlanKeySql + HeadOnDaySql,
            db::Params{newWeek} + planKey(head) + dayBounds(oldDay));
        // The head is matched on its old day, so when another workstation has already moved the
        // plan no head is updated. Returning here leaves the row changes uncommitted, and the plan
        // is not shifted twice.
        if (heads == 0) return context + S("pianifica non piu' presente o gia' spostata da un altro utente.");
        if (thenMoveEveryRow)
            scope.db().execute(
                scope.tx(), S("update FDETTPM set ACT_WEEK = ? where ") + PlanKeySql + S(" and ACT_WEEK = ?"),
                db::Params{newWeek.date()} + planKey(head) + db::Params{oldDay});
    } catch (const db::DbError& e) {
        return errorText(context, e.message());
    }
    const QString committed = scope.commit();
    if (!committed.isEmpty()) return context + committed;
    head.act_week = newWeek;
    return {};
}

} // namespace

QString ShiftDepotPlanForward(DataModule& dm, records::TFTESTPMRecord& head) {
    QStringList sets;
    // What week 1 still has open is carried over and not lost: 4, 6 and 3 open in weeks 1 to 3
    // become 10 and 3 in weeks 1 and 2. Requested gets the same sum because delivered restarts
    // from zero. The right-hand sides of an SQL update read the values from before it, so the
    // order of the assignments does not matter.
    sets << S("QTAOUTW1 = coalesce(QTAOUTW1, 0) + coalesce(QTAOUTW2, 0)")
         << S("QTARICHW1 = coalesce(QTAOUTW1, 0) + coalesce(QTAOUTW2, 0)");
    // Weeks 2 to 9 take over weeks 3 to 10, and the last week is then emptied since nothing
    // follows it.
    for (int i = 1; i < DepotPlanWeeks - 1; ++i)
        sets << slot("QTAOUTW", i) + S(" = ") + slot("QTAOUTW", i + 1)
             << slot("QTARICHW", i) + S(" = ") + slot("QTARICHW", i + 1);
    sets << S("QTAOUTW10 = 0") << S("QTARICHW10 = 0");
    for (int i = 0; i < DepotPlanWeeks; ++i)
        sets << slot("QTACONSW", i) + S(" = 0");
    return shiftPlan(dm, head, sets, 7, false, S("Errore Aggiornamento dettagli :"));
}

QString ShiftDepotPlanBack(DataModule& dm, records::TFTESTPMRecord& head) {
    QStringList sets;
    for (const char* column : {"QTAOUTW", "QTARICHW", "QTACONSW"}) {
        // Each week takes the values of the one before and week 1 starts empty, so 10 and 3 become
        // 0, 10 and 3. A sum made by the forward shift is not split again, and the old contents of
        // week 10 are dropped.
        for (int i = DepotPlanWeeks - 1; i > 0; --i)
            sets << slot(column, i) + S(" = ") + slot(column, i - 1);
        sets << slot(column, 0) + S(" = 0");
    }
    return shiftPlan(dm, head, sets, -7, true, S("Errore Generazione nuovo Mese:"));
}

// Tells beforehand whether ShiftDepotPlanBack would drop something, as it overwrites week 10. One
// row of the range with an open, requested or delivered quantity there is enough, and nulls count
// as zero. A read error is not caught here and reaches the caller.
bool DepotPlanLastWeekHoldsQuantities(DataModule& dm, const records::TFTESTPMRecord& head) {
    return dm
        .ReadOne(S("select first 1 CODART from FDETTPM where ") + PlanKeySql +
                     S(" and ACT_WEEK = ? and CODART >= ? and CODART <= ? and DOCUMENTATA = 'N' and "
                       "(coalesce(QTAOUTW10, 0) <> 0 or coalesce(QTARICHW10, 0) <> 0 or "
                       "coalesce(QTACONSW10, 0) <> 0)"),
                 planKey(head) +
                     db::Params{head.act_week.date(), head.Da_articolo.trimmed(), head.a_articolo.trimmed()})
        .has_value();
}

} // namespace quarvo
