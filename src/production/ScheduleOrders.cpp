/*
 * Carries out the commands on a line's schedule in FSPRODUZ: insert, move, plan, suspend, delete,
 * force closed and shift to working days. Each command opens an AllOrNothingScope, does its writes
 * and ends in finish(), which raises the change counter and commits; a return before that point
 * leaves the scope uncommitted. Commands on an existing order first lock and re-read its row,
 * because the caller's picture of the plan may be old. A planned order has the flag 'S' and
 * requests for its components, while a waiting one has 'N' and the far future date. The checks and
 * questions for the dialogs touch no tables and can be called beforehand.
 */
#include "production/ScheduleOrders.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "production/JobOrderDeposit.h"
#include "production/OrderValues.h"

namespace quarvo {

namespace {

const QString CRLF = S("\r\n");
// Inside a transaction the caller holds, a command that fails undoes its own work alone.
const QString ScheduleSavepoint = S("SCHEDULE_COMMAND");
// Covers both a row that is gone and one whose place or state differs from what the command
// expects, since the user's remedy is the same: read the plan again.
const QString RowChangedElsewhere =
    S("L'ordine e' stato modificato da un'altra postazione: aggiornare il piano e riprovare.");
const QString RowBusyElsewhere = S("Ordine in modifica su un'altra postazione: riprovare tra poco.");

// A schedule row read again under lock inside the command's transaction.
struct LockedRow {
    ScheduleRowPlace place;
    // Trimmed when read, so a line code compared with it must be trimmed too.
    QString line;
    bool settled = false;
    Decimal qta;
    // Quantity already deposited. Any value other than 0 rules out deleting the order.
    Decimal qtaVers;
};

// nullopt with the reason when the row is gone or held by another workstation.
std::optional<LockedRow> lockRow(AllOrNothingScope& scope, int id, QString& error) {
    try {
        // The lock lasts until the transaction ends, so what is checked on this row still holds
        // when the command writes it. Without it another workstation could move or close the order
        // between the check and the update.
        const auto r = scope.db().queryOne(scope.tx(),
                                           S("select PS_ID, PS_PRIO, PS_DATA_START, PS_PIAN_FLAG, "
                                             "PS_TIPORDP, PS_NUMORDP, PS_LINEA, PS_SALDATO, "
                                             "PS_QTA, PS_QTA_VERS from FSPRODUZ where PS_ID = ? with lock"),
                                           {id});
        // No row means the order was deleted after the plan was shown.
        if (!r) {
            error = RowChangedElsewhere;
            return std::nullopt;
        }
        LockedRow out;
        out.place.id = id;
        out.place.prio = static_cast<int>(r->integer(S("PS_PRIO")));
        out.place.start = r->date(S("PS_DATA_START"));
        out.place.planned = r->text(S("PS_PIAN_FLAG")).trimmed() == S("S");
        out.place.tipOrdP = r->text(S("PS_TIPORDP")).trimmed();
        out.place.numOrdP = static_cast<int>(r->integer(S("PS_NUMORDP")));
        out.line = r->text(S("PS_LINEA")).trimmed();
        out.settled = r->text(S("PS_SALDATO")).trimmed() == S("S");
        out.qta = r->decimal(S("PS_QTA"));
        out.qtaVers = r->decimal(S("PS_QTA_VERS"));
        return out;
    } catch (const db::DbError& e) {
        // A lock conflict has its own message because trying again can cure it; other database
        // errors are passed on with their text.
        error = e.isLockConflict() ? RowBusyElsewhere : e.message();
        return std::nullopt;
    }
}

// The row still stands where the schedule showed it.
bool samePlace(const LockedRow& now, const ScheduleRowPlace& shown, const QString& line) {
    // Line, priority, date and planned flag must all agree. A row moved from priority 3 to 4
    // meanwhile fails here, as the command would otherwise make room around a place the user never
    // saw.
    return !now.settled && now.line == line.trimmed() && now.place.prio == shown.prio &&
           now.place.start == shown.start && now.place.planned == shown.planned;
}

// Returning this before finish() is how a command gives up: nothing has been committed, so the
// writes made so far do not stand.
ScheduleCommandResult failed(const QString& text) {
    ScheduleCommandResult out;
    out.errorText = text;
    return out;
}

// The requests of the order `rec` for `qty`, with the line's lead days and order type.
ScheduleCommandResult createChildRequests(DataModule& dm, const ScheduleLine& line,
                                          const records::TFSPRODUZRecord& rec, const Decimal& qty) {
    // Stored before the lines editor checked them, they would date the requests wrong.
    if (const auto refusal = CheckLeadDays(line.leadDays))
        return failed(S("Linea ") + line.code + S(": ") + *refusal);
    // The values come from the stored order, except the lead days, the order type and the
    // quantity: the first two are the line's, the third is the caller's.
    ScheduleCommandResult out;
    ScheduleRequestValues v;
    v.codArt = rec.PS_CODART.trimmed();
    v.startDate = rec.PS_DATA_START.date();
    v.qty = qty;
    v.orderId = rec.PS_ID;
    v.leadDays = line.leadDays;
    v.tipo = rec.PS_TIPO.trimmed();
    v.cliFor = rec.PS_C_CLIFOR.trimmed();
    v.dDocumento = rec.PS_D_DOCUMENTO.date();
    v.nDocumento = rec.PS_N_DOCUMENTO.trimmed();
    v.progressivo = rec.PS_PROGRESSIVO;
    v.dataRich = rec.PS_DATA_RICH.date();
    v.dataEnd = rec.PS_DATA_END.date();
    v.tipOrdP = line.tipOrdP;
    v.numOrdP = rec.PS_NUMORDP;
    const ScheduleCall made = InsFsRichieste(dm, v);
    out.ok = made.ok;
    out.errorText = made.errorText;
    if (out.ok) {
        // This is only a hint for the caller. The requests are already made, so an error while
        // looking is turned into "none waiting" and does not undo the command.
        try {
            out.defaultLineWaiting = HasDefaultLineOrders(dm);
        } catch (const db::DbError&) {
            out.defaultLineWaiting = false;
        }
    }
    return out;
}

// Re-reads the order and raises its requests for what is left to produce.
ScheduleCommandResult requestsForResidual(DataModule& dm, const ScheduleLine& line, int id) {
    // The callers have just written the order in this transaction. Reading it again makes the
    // requests follow the stored start date and quantities, so the write has to come before this
    // call.
    const ScheduleRowRead read = ReadFsProduzById(dm, id);
    if (!read.record) {
        ScheduleCommandResult out;
        out.errorText = read.errorText;
        return out;
    }
    // A quantity stored before the dialog checked it would raise requests below 0.
    if (auto refusal = CheckStoredQuantityToProduce(read.record->PS_QTA))
        return failed(StoredOrderRefusal(
            read.record->PS_TIPORDP.trimmed() + u' ' + QString::number(read.record->PS_NUMORDP), *refusal));
    // Requests cover only what is still to be made: with 100 ordered and 40 deposited they are
    // raised for 60.
    return createChildRequests(dm, line, *read.record, read.record->PS_QTA - read.record->PS_QTA_VERS);
}

// The end of a command: the change counter raised and the own transaction committed.
ScheduleCommandResult finish(DataModule& dm, AllOrNothingScope& scope, ScheduleCommandResult out) {
    // Raised before the commit, so a counter that cannot be raised ends the command with its error
    // and without committing.
    const ScheduleCall counted = IncDisponCounter(dm);
    if (!counted.ok) {
        out.ok = false;
        out.errorText = counted.errorText;
        return out;
    }
    // An empty text from commit() is the success sign, and ok is derived from it. Whatever ok held
    // on entry is overwritten.
    out.errorText = scope.commit();
    out.ok = out.errorText.isEmpty();
    return out;
}

QVariant moment() {
    return Clock::now();
}

} // namespace

// Checks the quantity first and then the date, and stops at the first refusal, naming the field so
// that the dialog can return to it. The choice is written only when everything passes; a caller
// that wants the check alone may pass null.
std::optional<NewOrderRefusal> CheckNewOrder(const QString& quantityText, const Decimal& residual, bool dated,
                                             const QDate& date, bool dateRequired, NewOrderChoice* choice) {
    NewOrderChoice c;
    if (auto refusal = ReadQuantityToProduce(quantityText, residual, &c.quantity))
        return NewOrderRefusal{*refusal, NewOrderField::Quantity};
    // Without a date the order waits: start and end take the far future date, the value
    // InsertScheduleOrder later compares with to decide whether requests are due.
    c.start = c.end = FarFutureDate();
    if (dated) {
        // An invalid date is refused whether or not one is required; dateRequired changes only the
        // wording.
        if (!date.isValid()) {
            return NewOrderRefusal{dateRequired ? S("Data non valorizzata !") : S("Data non valida !"),
                                   NewOrderField::Date};
        }
        // Today is accepted, yesterday is not.
        if (date < Clock::today())
            return NewOrderRefusal{S("La data indicata e' inferiore a oggi !"), NewOrderField::Date};
        c.start = c.end = date;
    }
    if (choice) *choice = c;
    return std::nullopt;
}

// Gives one entry per start date with its lowest priority and number of orders, by date. The test
// "is distinct from 'S'" also keeps rows whose settled mark is null, which a plain <> would lose.
// A line with no planned orders gives an empty list.
std::vector<PlannedGroup> PlannedGroups(DataModule& dm, const QString& line) {
    std::vector<PlannedGroup> out;
    for (const db::Row& r :
         dm.ReadRows(S("select PS_DATA_START, min(PS_PRIO) as FIRST_PRIO, count(*) as ORDERS from FSPRODUZ "
                       "where PS_LINEA = ? and PS_SALDATO is distinct from 'S' and PS_PIAN_FLAG = 'S' "
                       "group by PS_DATA_START order by PS_DATA_START"),
                     {line.trimmed()}))
        out.push_back({r.date(S("PS_DATA_START")), static_cast<int>(r.integer(S("FIRST_PRIO"))),
                       static_cast<int>(r.integer(S("ORDERS")))});
    return out;
}

PlanFill PlanFillOf(DataModule& dm, const QString& line) {
    const auto r =
        dm.ReadOne(S("select count(*) as ROWS_, count(case when PS_PIAN_FLAG = 'S' then 1 end) as PLANNED "
                     "from FSPRODUZ where PS_LINEA = ? and PS_PRIO > 0 and PS_SALDATO is distinct from 'S'"),
                   {line.trimmed()});
    PlanFill f;
    const qint64 rows = r ? r->integer(S("ROWS_")) : 0;
    f.empty = rows == 0;
    // The two flags are never true together: 0 rows set only empty, while 3 rows with none planned
    // set only nothingPlanned. The test on rows comes first, so a missing result row is not read.
    f.nothingPlanned = rows > 0 && r->integer(S("PLANNED")) == 0;
    return f;
}

// Puts a new order at the end of the group that shares its start date, because priorities are
// counted per line and date: after a highest priority of 4 it gets 5. An empty plan, or no highest
// priority obtained, gives 1.
int NewOrderPriority(DataModule& dm, const QString& line, bool planEmpty, const QDate& start) {
    if (planEmpty) return 1;
    const MaxPriority top = GetMaxPrioForSimple(dm, line, start);
    return top.ok ? top.prio + 1 : 1;
}

ScheduleCommandResult InsertScheduleOrder(DataModule& dm, const ScheduleLine& line,
                                          const ScheduleOrderLine& order, const NewOrderChoice& choice,
                                          bool planEmpty) {
    // The dialog's check of the quantity, for every caller.
    if (auto refusal = CheckQuantityToProduce(choice.quantity, order.residual)) return failed(*refusal);
    AllOrNothingScope scope(dm, ScheduleSavepoint);
    if (!scope.ok()) return failed(S("Errore:") + scope.error());
    // The order line under lock until the order is written, as the plans take it.
    if (QString refusal = CheckQtyToProduceUnderLock(dm,
                                                     {order.tipo.trimmed(), order.cliFor.trimmed(),
                                                      order.date, order.number.trimmed(), order.progressivo},
                                                     order.rule, choice.quantity);
        !refusal.isEmpty())
        return failed(refusal);
    ScheduleOrderValues v;
    v.startDate = choice.start;
    v.qty = choice.quantity;
    v.tipOrdP = line.tipOrdP;
    v.line = line.code;
    v.lineType = line.type;
    v.cauVers = line.cauVers;
    // Worked out inside the transaction, after the order line is locked, and for the chosen start
    // date: a waiting order joins the far future group.
    v.prio = NewOrderPriority(dm, line.code, planEmpty, choice.start);
    v.codArt = order.article;
    v.tipo = order.tipo;
    v.cliFor = order.cliFor;
    v.dDocumento = order.date;
    v.nDocumento = order.number;
    v.progressivo = order.progressivo;
    v.dataRich = order.delivery;
    const InsertedScheduleOrder made = InsFsProduz(dm, v);
    if (!made.ok) return failed(S("Errore:") + made.errorText);
    ScheduleCommandResult out;
    out.orderId = made.id;
    // Only a dated order needs its requests now. A waiting one gets them when PlanScheduleOrder or
    // a move gives it a planned date. If they fail, the insertion is given up as well.
    if (choice.start != FarFutureDate()) {
        const ScheduleCommandResult requests = requestsForResidual(dm, line, made.id);
        if (!requests.ok) return failed(S("Errore:") + requests.errorText);
        out.defaultLineWaiting = requests.defaultLineWaiting;
    }
    return finish(dm, scope, out);
}

// The flags compare the two rows alone. A waiting order dropped on a planned one becomes planned,
// the reverse becomes unplanned, and the two cannot both be true. The date is tested apart, since
// two planned orders can still be on different days.
MoveFlags MoveFlagsOf(const ScheduleRowPlace& moving, const ScheduleRowPlace& target) {
    MoveFlags f;
    f.becomesPlanned = !moving.planned && target.planned;
    f.becomesUnplanned = moving.planned && !target.planned;
    f.dateChanges = moving.start != target.start;
    return f;
}

std::optional<QString> MoveRefusal(const ScheduleRowPlace& moving, const ScheduleRowPlace& target,
                                   MovePlace place) {
    // On another date the move always changes something, because each date has its own run of
    // priorities and equal numbers there mean nothing.
    if (moving.start != target.start) return std::nullopt;
    if (target.prio == moving.prio) return S("Ordine sopra se stesso  !");
    // Finds moves that end where they began. For the order at priority 3, above 4 and below 2 are
    // both its present place.
    if ((place == MovePlace::Above && target.prio == moving.prio + 1) ||
        (place == MovePlace::Below && target.prio + 1 == moving.prio))
        return S("L'ordine rimane allo stesso posto !");
    return std::nullopt;
}

QString MoveQuestion(const ScheduleRowPlace& moving, const ScheduleRowPlace& target) {
    const MoveFlags f = MoveFlagsOf(moving, target);
    // An empty text tells the caller that there is nothing to confirm: a move within the same date
    // leaves the planning and the requests as they are.
    if (!f.dateChanges) return QString();
    auto day = [](const QDate& d) { return d.toString(S("dd/MM/yyyy")); };
    QString q = S("Attenzione, l'ordine cambia data da:") + day(moving.start) + S(" a:") + day(target.start);
    if (f.becomesPlanned) q += CRLF + S("L'ordine passa a PIANIFICATO !");
    if (f.becomesUnplanned)
        q += CRLF + S("L'ordine non risulta piu' pianificato") + CRLF +
             S("tutti i suoi discendenti verranno annullati !");
    return q + CRLF + S("Conferma ?");
}

ScheduleCommandResult MoveScheduleOrder(DataModule& dm, const ScheduleLine& line,
                                        const ScheduleRowPlace& moving, const ScheduleRowPlace& target,
                                        MovePlace place) {
    // Checked here as well, so a caller that has not asked MoveRefusal beforehand gets the same
    // answer.
    if (const auto refusal = MoveRefusal(moving, target, place)) return failed(*refusal);
    // Taken from the rows as shown. They stay valid because the command goes on only if both
    // locked rows still match those places.
    const MoveFlags f = MoveFlagsOf(moving, target);
    AllOrNothingScope scope(dm, ScheduleSavepoint);
    if (!scope.ok()) return failed(scope.error());
    QString error;
    const auto movingNow = lockRow(scope, moving.id, error);
    if (!movingNow) return failed(error);
    const auto targetNow = lockRow(scope, target.id, error);
    if (!targetNow) return failed(error);
    // The target matters as much as the moved order: its date and priority decide which rows are
    // shifted and where the order lands.
    if (!samePlace(*movingNow, moving, line.code) || !samePlace(*targetNow, target, line.code))
        return failed(RowChangedElsewhere);
    const QVariant now = moment();

    // Park the moved order alone (by its identifier: two rows sharing its priority stay put), so
    // that making room in the target group leaves it out.
    QString err = dm.ExecSql(S("Upd prio per move"),
                             S("update FSPRODUZ set PS_LINEA = 'APPMOVING' where PS_ID = ?"), {moving.id});
    if (!err.isEmpty()) return failed(S("Errore update APPMOVING:") + err);

    // Make room, from the highest priority down.
    try {
        // Above takes the target's own place, so the target shifts too (>=); below leaves it still
        // (>). In a group of 1 to 5 with target 3, above moves 5, 4, 3 to 6, 5, 4 and the order
        // takes 3, while below moves 5, 4 to 6, 5 and the order takes 4. Going from the top down,
        // each row enters a number already freed, so no two share one on the way.
        const auto rows = scope.db().query(
            scope.tx(),
            place == MovePlace::Above
                ? S("select PS_ID from FSPRODUZ where PS_LINEA = ? and PS_DATA_START = ? and PS_PRIO >= ? "
                    "order by PS_PRIO desc")
                : S("select PS_ID from FSPRODUZ where PS_LINEA = ? and PS_DATA_START = ? and PS_PRIO > ? "
                    "order by PS_PRIO desc"),
            {line.code, target.start, target.prio});
        for (const db::Row& r : rows) {
            err = dm.ExecSql(S("Upd prio"), S("update FSPRODUZ set PS_PRIO = PS_PRIO + 1 where PS_ID = ?"),
                             {r.integer(S("PS_ID"))});
            if (!err.isEmpty()) return failed(S("Errore update progressivi:") + err);
        }
    } catch (const db::DbError& e) {
        return failed(S("Errore update progressivi:") + e.message());
    }

    // Place.
    const int newPrio = place == MovePlace::Above ? target.prio : target.prio + 1;
    // Stays empty when the planned state does not change, leaving flag and status untouched. Flag
    // and status change as a pair: 'N' with 'S', or 'S' with 'P'.
    QString planning;
    if (f.becomesUnplanned) planning = S(", PS_PIAN_FLAG = 'N', PS_STATO = 'S'");
    if (f.becomesPlanned) planning = S(", PS_PIAN_FLAG = 'S', PS_STATO = 'P'");
    // Writing the real line code back also ends the parking, so this must come after the shift
    // above and before the renumbering, which works by line and would not find the order under the
    // mark.
    err = dm.ExecSql(
        S("Upd move"),
        S("update FSPRODUZ set PS_PRIO = ?, PS_LINEA = ?, PS_DATA_START = ?, PS_DATA_START_PADRE = ?, "
          "PS_PLAN_MOD = 'S', PS_PLAN_MOD_DATE = ?") +
            planning + S(" where PS_ID = ?"),
        {newPrio, line.code, target.start, target.start, now, moving.id});
    if (!err.isEmpty()) return failed(S("Errore update :") + err);

    // Renumber the groups joined and left.
    try {
        // Moving 2 below 4 in a group of 1 to 5 leaves 1, 3, 4, 5, 6, with a gap at the old place.
        // With a change of date the gap is in the group left behind, so that one is renumbered
        // too; on the same date it is the same group.
        ScheduleCall renumbered = RenumberPrioForSimple(dm, line.code, target.start);
        if (renumbered.ok && f.dateChanges) renumbered = RenumberPrioForSimple(dm, line.code, moving.start);
        if (!renumbered.ok) return failed(renumbered.errorText);
    } catch (const db::DbError& e) {
        return failed(S("Errore rinumerazione progressivi:") + e.message());
    }

    ScheduleCommandResult out;
    out.orderId = moving.id;
    // The requests depend on the order's date, so a move within the day leaves them alone.
    // Otherwise an order that stops being planned loses them, one that becomes planned has them
    // raised, and one that stays planned has their dates moved. A waiting order that stays waiting
    // has none to adjust.
    if (f.dateChanges) {
        if (f.becomesUnplanned) {
            const ScheduleCall deleted = DelRequestFsProduz(dm, moving.id);
            if (!deleted.ok) return failed(S("Errore in aggiornamento ordini figli:") + deleted.errorText);
        } else if (f.becomesPlanned) {
            const ScheduleCommandResult made = requestsForResidual(dm, line, moving.id);
            if (!made.ok) return failed(S("Errore in pianifica ordini figli:") + made.errorText);
            out.defaultLineWaiting = made.defaultLineWaiting;
        } else if (moving.planned) {
            const ScheduleCall followed =
                ChangeRequestDateFsProduz(dm, moving.id, target.start, Clock::today());
            if (!followed.ok) return failed(S("Errore in aggiornamento ordini figli:") + followed.errorText);
        }
    }
    return finish(dm, scope, out);
}

ScheduleCommandResult PlanScheduleOrder(DataModule& dm, const ScheduleLine& line, int orderId,
                                        const QDate& day) {
    AllOrNothingScope scope(dm, ScheduleSavepoint);
    if (!scope.ok()) return failed(scope.error());
    QString error;
    const auto row = lockRow(scope, orderId, error);
    if (!row) return failed(error);
    // Only an open order that is still waiting can be planned. One found planned already was
    // changed after the plan was shown, and going on would raise its requests a second time.
    if (row->settled || row->place.planned) return failed(RowChangedElsewhere);
    // False is passed for the empty plan because the order itself is already on the line, so its
    // place is looked for behind the orders of that day.
    const int prio = NewOrderPriority(dm, line.code, false, day);
    const QString err = dm.ExecSql(
        S("Upd pianifica"),
        S("update FSPRODUZ set PS_PRIO = ?, PS_DATA_START = ?, PS_DATA_START_PADRE = ?, PS_PIAN_FLAG = 'S', "
          "PS_STATO = 'P', PS_PLAN_MOD = 'S', PS_PLAN_MOD_DATE = ? where PS_ID = ?"),
        {prio, day, day, moment(), orderId});
    if (!err.isEmpty()) return failed(S("Errore update :") + err);
    // Has to follow the update, since the requests are dated from the stored start date. Before it
    // the order would still carry its old one.
    ScheduleCommandResult out = requestsForResidual(dm, line, orderId);
    if (!out.ok) return failed(S("Errore in pianifica ordini figli:") + out.errorText);
    // The result comes from the request step, which does not fill in the order, so the id is added
    // here.
    out.orderId = orderId;
    return finish(dm, scope, out);
}

// The reverse of PlanScheduleOrder: the order goes to the end of the waiting group, its flag and
// status go back to waiting, and its requests are deleted. Both happen in one transaction, so no
// requests are left behind for an order without a date.
ScheduleCommandResult SuspendScheduleOrder(DataModule& dm, const ScheduleLine& line, int orderId) {
    AllOrNothingScope scope(dm, ScheduleSavepoint);
    if (!scope.ok()) return failed(scope.error());
    QString error;
    const auto row = lockRow(scope, orderId, error);
    if (!row) return failed(error);
    // An order that is settled or already waiting has nothing to suspend, which means the plan on
    // screen is old.
    if (row->settled || !row->place.planned) return failed(RowChangedElsewhere);
    const QDate waiting = FarFutureDate();
    const int prio = NewOrderPriority(dm, line.code, false, waiting);
    const QString err = dm.ExecSql(
        S("Upd sospendi"),
        S("update FSPRODUZ set PS_PRIO = ?, PS_DATA_START_PADRE = ?, PS_DATA_START = ?, PS_PIAN_FLAG = 'N', "
          "PS_STATO = 'S', PS_PLAN_MOD = 'S', PS_PLAN_MOD_DATE = ? where PS_ID = ?"),
        {prio, waiting, waiting, moment(), orderId});
    if (!err.isEmpty()) return failed(S("Errore update :") + err);
    const ScheduleCall deleted = DelRequestFsProduz(dm, orderId);
    if (!deleted.ok) return failed(S("Errore in aggiornamento ordini figli:") + deleted.errorText);
    ScheduleCommandResult out;
    out.orderId = orderId;
    return finish(dm, scope, out);
}

// Deletes an open order on which nothing has been deposited, together with what DeleteFsOrder
// removes for it. The conditions are tested on the locked row, so a deposit cannot slip in between
// the test and the deletion. Orders with deposits go through CloseScheduleOrderByForce instead.
ScheduleCommandResult DeleteScheduleOrder(DataModule& dm, int orderId) {
    AllOrNothingScope scope(dm, ScheduleSavepoint);
    if (!scope.ok()) return failed(scope.error());
    QString error;
    const auto row = lockRow(scope, orderId, error);
    if (!row) return failed(error);
    if (row->settled) return failed(OrderAlreadyClosed);
    // A deposit made meanwhile on another workstation: the order can only be closed now.
    if (row->qtaVers != Decimal(0)) return failed(RowChangedElsewhere);
    const ScheduleCall deleted = DeleteFsOrder(dm, orderId);
    if (!deleted.ok) return failed(deleted.errorText);
    ScheduleCommandResult out;
    out.orderId = orderId;
    return finish(dm, scope, out);
}

ScheduleCommandResult CloseScheduleOrderByForce(DataModule& dm, int orderId) {
    AllOrNothingScope scope(dm, ScheduleSavepoint);
    if (!scope.ok()) return failed(scope.error());
    QString error;
    const auto row = lockRow(scope, orderId, error);
    if (!row) return failed(error);
    if (row->settled) return failed(OrderAlreadyClosed);
    // The ordered quantity is brought down to the deposited one, so nothing is left to produce: an
    // order for 100 with 40 deposited is closed as an order for 40. The original quantity is not
    // kept in this row.
    QString err = dm.ExecSql(S("Upd chiusura forzata"),
                             S("update FSPRODUZ set PS_QTA = PS_QTA_VERS, PS_SALDATO = 'S', PS_STATO = 'F', "
                               "PS_PLAN_MOD = 'S', PS_PLAN_MOD_DATE = ? where PS_ID = ?"),
                             {moment(), orderId});
    if (!err.isEmpty()) return failed(S("Errore update :") + err);
    // Requests of a closed order would wait for ever.
    err = CloseOpenRequests(dm, orderId);
    if (!err.isEmpty()) return failed(S("Errore in aggiornamento ordini figli:") + err);
    ScheduleCommandResult out;
    out.orderId = orderId;
    return finish(dm, scope, out);
}

ScheduleCommandResult ReplanScheduleLine(DataModule& dm, const QString& line, const QDate& from) {
    AllOrNothingScope scope(dm, ScheduleSavepoint);
    if (!scope.ok()) return failed(S("ERRORE RIPIANIFICA:") + CRLF + scope.error());
    ScheduleCall shifted;
    // The shift can fail by its result or by an exception. The exception's text is put into the
    // same result, so both leave through one message.
    try {
        shifted = ShiftToWorkingDays(dm, line, kPlantCalendarLine, from);
    } catch (const db::DbError& e) {
        shifted.errorText = e.message();
    }
    if (!shifted.ok) return failed(S("ERRORE RIPIANIFICA:") + CRLF + shifted.errorText);
    // There is no order to report, so an empty result goes in and finish() sets its outcome.
    ScheduleCommandResult out = finish(dm, scope, ScheduleCommandResult{});
    // The counter and the commit give bare texts; the prefix makes their failures read like those
    // of the shift.
    if (!out.ok) out.errorText = S("ERRORE RIPIANIFICA:") + CRLF + out.errorText;
    return out;
}

// Only the text of the question. CloseScheduleOrderByForce does not know whether it was asked, so
// the caller must wait for the answer before calling it.
QString ForcedCloseQuestion() {
    return S("L'ordine e' stato parzialmente versato,") + CRLF +
           S("La eliminazione non e' possibile, si puo'") + CRLF + S("\"CHIUDERE FORZATAMENTE\" l'ordine.") +
           CRLF + S("------ Proseguire con la chiusura ----") + CRLF +
           S("---------  forzata ?   ---------------");
}

// The warning names the child requests because they go with the order. As with the forced closing,
// getting the confirmation is left to the caller.
QString DeleteOrderQuestion() {
    return S("======= ATTENZIONE ==============") + CRLF + S("Sta per essere eliminato l'ordine") + CRLF +
           S("insieme a tutte le sue richieste \"figlie\".") + CRLF +
           S("-----------------------------------------") + CRLF +
           S("---------  Proseguire ?   ---------------");
}

} // namespace quarvo
