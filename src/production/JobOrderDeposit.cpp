/*
 * Records produced pieces and scrap against one FSPRODUZ row and carries the effects on to its
 * requests, the customer order and the stock. A typed or scanned code becomes a number in
 * JobOrderCodeOf, LoadJobOrder reads the row, and CheckJobOrderDeposit turns the typed texts into
 * an entry. PostJobOrderDeposit relies on none of those earlier reads: it locks the row, repeats
 * the value checks on the fresh residual and does all its writes in one scope. Errors travel as
 * text in the results, and a return before the commit leaves the deposit undone.
 */
#include "production/JobOrderDeposit.h"

#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "app/util/NumberInput.h"
#include "production/LineSchedule.h"
#include "warehouse/StockPosting.h"

#include <QRegularExpression>

namespace quarvo {

namespace {

const NumberFormat QuantityFormat = NumberFormat::numeric(18, 4);

// Shared by the plain read and the locked one, so a column that jobOrderOf or depositable reads
// has to be listed here.
const QString JobOrderColumns =
    S("PS_ID, PS_LINEA, PS_TIPOLINEA, PS_TIPORDP, PS_NUMORDP, PS_CODART, PS_CAU_VERS, PS_TIPO, PS_C_CLIFOR, "
      "PS_D_DOCUMENTO, PS_N_DOCUMENTO, PS_PROGRESSIVO, PS_QTA, PS_QTA_VERS, PS_QTA_SCART, PS_SALDATO, "
      "PS_STATO");

// Leaves descArt empty, since the description comes from FART2 and not from this row; LoadJobOrder
// fills it after the call.
JobOrder jobOrderOf(const db::Row& r) {
    JobOrder o;
    o.id = static_cast<int>(r.integer(S("PS_ID")));
    o.line = r.text(S("PS_LINEA")).trimmed();
    o.lineType = r.text(S("PS_TIPOLINEA")).trimmed();
    o.tipOrdP = r.text(S("PS_TIPORDP")).trimmed();
    o.numOrdP = static_cast<int>(r.integer(S("PS_NUMORDP")));
    o.codArt = r.text(S("PS_CODART")).trimmed();
    o.cauVers = r.text(S("PS_CAU_VERS")).trimmed();
    o.tipo = r.text(S("PS_TIPO")).trimmed();
    o.cliFor = r.text(S("PS_C_CLIFOR")).trimmed();
    o.dDocumento = r.date(S("PS_D_DOCUMENTO"));
    o.nDocumento = r.text(S("PS_N_DOCUMENTO")).trimmed();
    o.progressivo = static_cast<int>(r.integer(S("PS_PROGRESSIVO")));
    o.qta = r.decimal(S("PS_QTA"));
    o.qtaVers = r.decimal(S("PS_QTA_VERS"));
    o.qtaScart = r.decimal(S("PS_QTA_SCART"));
    return o;
}

// A settled row takes deposits only as a request closed with its order.
bool depositable(const db::Row& r) {
    return r.text(S("PS_SALDATO")).trimmed() != S("S") || r.text(S("PS_STATO")).trimmed() == S("WV");
}

} // namespace

// Zeros go first, so that the nine-digit limit counts significant digits alone: "000123" gives
// 123, while "000" ends up empty and is refused by the pattern. Nine digits reach 999999999 at
// most, which fits an int, so toInt cannot overflow.
std::optional<int> JobOrderCodeOf(const QString& text) {
    QString code = text.trimmed();
    while (code.startsWith(QLatin1Char('0')))
        code.remove(0, 1);
    static const QRegularExpression digits(S("^[0-9]{1,9}$"));
    if (!digits.match(code).hasMatch()) return std::nullopt;
    const int id = code.toInt();
    return id > 0 ? std::optional<int>(id) : std::nullopt;
}

JobOrderRead LoadJobOrder(DataModule& dm, int id) {
    JobOrderRead out;
    try {
        // The inner join makes a row whose article is absent from FART2 come back as not found,
        // the same as an unknown number.
        const auto row =
            dm.ReadOne(S("select ") + JobOrderColumns +
                           S(", a.DESCART from FSPRODUZ p join FART2 a on a.CODART = p.PS_CODART "
                             "where p.PS_ID = ?"),
                       {id});
        if (!row) {
            out.errorText = JobOrderNotFound;
            return out;
        }
        if (!depositable(*row)) {
            out.errorText = JobOrderClosed;
            return out;
        }
        JobOrder o = jobOrderOf(*row);
        o.descArt = row->text(S("DESCART")).trimmed();
        out.order = o;
    } catch (const db::DbError& e) {
        out.errorText = S("ERRORE LETTURA COMMESSA:\r\n") + e.message();
    }
    return out;
}

// The first refusal found is returned, quantity before scrap before date. With a residual of 10, a
// quantity of 10 passes and 10.5 is refused; with a residual of 0 no quantity gets past the first
// two tests.
std::optional<DepositRefusal> CheckDepositValues(const JobOrderDepositEntry& entry, const Decimal& residual) {
    if (entry.quantity <= Decimal(0))
        return DepositRefusal{S("Qta versata: deve essere maggiore di zero !"), DepositInput::Quantity};
    if (entry.quantity > residual)
        return DepositRefusal{
            S("Qta versata superiore alla qta residua della commessa (") +
                residual.normalized().toString().replace(QLatin1Char('.'), QLatin1Char(',')) + S(") !"),
            DepositInput::Quantity};
    if (entry.scrap < Decimal(0))
        return DepositRefusal{DepositScrapRefused + S(" Qta scartata: non può essere negativa"),
                              DepositInput::Scrap};
    if (!entry.date.isValid() || entry.date.year() < 1900 || entry.date.year() > 2099)
        return DepositRefusal{S("Data versamento non valida !"), DepositInput::Date};
    return std::nullopt;
}

std::optional<DepositRefusal> CheckJobOrderDeposit(const QString& quantityText, const QString& scrapText,
                                                   const QDate& date, const Decimal& residual,
                                                   JobOrderDepositEntry* entry) {
    const TypedNumber qty = ReadTypedNumber(S("Qta versata"), quantityText, QuantityFormat);
    // A blank quantity is refused here whatever ReadTypedNumber makes of it; a blank scrap gets no
    // such test of its own.
    if (!qty.ok() || quantityText.trimmed().isEmpty())
        return DepositRefusal{DepositQuantityRefused, DepositInput::Quantity};
    const TypedNumber scrap = ReadTypedNumber(S("Qta scartata"), scrapText, QuantityFormat);
    if (!scrap.ok()) return DepositRefusal{DepositScrapRefused + S(" ") + scrap.error, DepositInput::Scrap};
    const JobOrderDepositEntry typed{qty.value, scrap.value, date};
    if (auto refusal = CheckDepositValues(typed, residual)) return refusal;
    if (entry) *entry = typed;
    return std::nullopt;
}

// Two updates share out the open children by line type. "Is distinct from" also catches nulls: a
// row without PS_SALDATO counts as open, and one without PS_TIPOLINEA falls to the second update.
// The order's own row is left out by its PS_ID. Nothing is undone here when the second update
// fails, so the caller needs a transaction around both.
QString CloseOpenRequests(DataModule& dm, int orderId) {
    QString err =
        dm.ExecSql(S("Update s-produzione-2"),
                   S("update FSPRODUZ set PS_SALDATO = 'S', PS_STATO = 'WV' where PS_ID_PADRE = ? and "
                     "PS_ID <> ? and PS_SALDATO is distinct from 'S' and PS_TIPOLINEA in ('LI', 'LM')"),
                   {orderId, orderId});
    if (!err.isEmpty()) return err;
    return dm.ExecSql(
        S("Update s-produzione-3"),
        S("update FSPRODUZ set PS_QTA_VERS = PS_QTA, PS_SALDATO = 'S', PS_STATO = 'C' where PS_ID_PADRE = ? "
          "and "
          "PS_ID <> ? and PS_SALDATO is distinct from 'S' and PS_TIPOLINEA is distinct from 'LI' and "
          "PS_TIPOLINEA is distinct from 'LM'"),
        {orderId, orderId});
}

JobOrderDepositResult PostJobOrderDeposit(DataModule& dm, int id, const JobOrderDepositEntry& entry) {
    JobOrderDepositResult out;
    // Inside a transaction the caller holds, a failed deposit undoes its own work alone.
    AllOrNothingScope scope(dm, S("JOB_ORDER_DEPOSIT"));
    if (!scope.ok()) {
        out.errorText = scope.error();
        return out;
    }
    JobOrder o;
    try {
        // Read again under lock: what another workstation deposited meanwhile counts.
        const auto row = scope.db().queryOne(
            scope.tx(), S("select ") + JobOrderColumns + S(" from FSPRODUZ where PS_ID = ? with lock"), {id});
        if (!row) {
            out.errorText = JobOrderNotFound;
            return out;
        }
        if (!depositable(*row)) {
            out.errorText = JobOrderClosed;
            return out;
        }
        o = jobOrderOf(*row);
    } catch (const db::DbError& e) {
        out.errorText = e.isLockConflict()
                            ? S("Commessa in versamento su un'altra postazione: riprovare tra poco.")
                            : S("ERRORE LETTURA COMMESSA:\r\n") + e.message();
        return out;
    }
    out.line = o.line;
    // The dialog's checks, against the residual read now.
    if (const auto refusal = CheckDepositValues(entry, o.residual())) {
        out.errorText = refusal->message;
        return out;
    }
    // With 100 ordered and 60 deposited, 40 more leaves 0 and settles the order, 30 more leaves 10
    // and does not. The check above keeps the sum from passing the ordered quantity.
    const Decimal deposited = o.qtaVers + entry.quantity;
    out.settled = o.qta - deposited <= Decimal(0);
    // A part deposit on a "WV" request puts PS_SALDATO back to 'N' and keeps the "WV"; the last
    // one sets 'S' and 'C', after which depositable refuses the row.
    QString err = dm.ExecSql(S("Update s-produzione-1"),
                             S("update FSPRODUZ set PS_QTA_VERS = ?, PS_QTA_SCART = ?, PS_SALDATO = ?, "
                               "PS_STATO = case when ? = 'S' then 'C' else PS_STATO end where PS_ID = ?"),
                             {QVariant::fromValue(deposited), QVariant::fromValue(o.qtaScart + entry.scrap),
                              out.settled ? S("S") : S("N"), out.settled ? S("S") : S("N"), id});
    if (err.isEmpty() && out.settled) err = CloseOpenRequests(dm, id);
    // Adds this deposit alone, not the running total, since earlier deposits were added in their
    // own turn; without coalesce a null QTAESE would stay null.
    if (err.isEmpty() && o.lineType == ScheduleAssemblyType)
        err =
            dm.ExecSql(S("Update FDORD"),
                       S("update FDORD set QTAESE = coalesce(QTAESE, 0) + ? where TIPO = ? and C_CLIFOR = ? "
                         "and D_DOCUMENTO = ? and N_DOCUMENTO = ? and PROGRESSIVO = ?"),
                       {QVariant::fromValue(entry.quantity), o.tipo, o.cliFor, o.dDocumento, o.nDocumento,
                        o.progressivo});
    if (!err.isEmpty()) {
        out.errorText = err;
        return out;
    }
    const int transNum = GetNextTransNum(dm);
    if (transNum == -1) {
        out.errorText = S("ERRORE in lettura numero transazione:") + LastXtrError();
        return out;
    }
    int rowCounter = 1;
    if (!PostStockMovement(dm, transNum, rowCounter, o.cauVers, QString::number(o.numOrdP), entry.date, 1,
                           o.cliFor, o.codArt, o.cauVers, entry.quantity)) {
        out.errorText = S("Errore in generazione movimenti !");
        return out;
    }
    // Every schedule shows "Da Ricalcolare" from now on; a counter that cannot be raised is
    // only a late warning, never a lost deposit.
    (void)IncDisponCounter(dm);
    // ok turns true only after the commit, while settled may already be true when the commit
    // fails, so a caller has to look at ok first.
    out.errorText = scope.commit();
    if (!out.errorText.isEmpty()) return out;
    out.ok = true;
    return out;
}

} // namespace quarvo
