/*
 * Checks a typed production deposit and books it on its FPPRODUZ row and on the customer order
 * line in FDORD. CheckDeposit works from the residual its caller passes; DepositOnPlan works it
 * out again from the locked row and repeats the limits, so the first check does not bind the
 * second. Both rows are locked and tested before the first write, and the single commit comes
 * last, after both updates.
 */
#include "production/PlanDeposit.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "app/util/NumberInput.h"
#include "production/ProductionPlan.h"

namespace quarvo {

namespace {

const NumberFormat QuantityFormat = NumberFormat::numeric(18, 4).nonNegative();

} // namespace

std::optional<DepositFailure> CheckDeposit(const QString& quantityText, const QString& scrapText,
                                           bool scrapAsked, const Decimal& residual, DepositEntry* entry) {
    DepositEntry e;
    // Scrap is read before the quantity, so its error is reported first; when it is not asked for,
    // its text is ignored and e.scrap keeps its initial value.
    if (scrapAsked) {
        const TypedNumber scrap = ReadTypedNumber(S("Qta Scartata"), scrapText, QuantityFormat);
        if (!scrap.ok())
            return DepositFailure{S("Valore qta scartata non corretto:") + scrap.error, DepositField::Scrap};
        e.scrap = scrap.value;
    }
    const TypedNumber qty = ReadTypedNumber(S("Qta da Versare"), quantityText, QuantityFormat);
    if (!qty.ok()) return DepositFailure{S("Valore qta non corretto:") + qty.error, DepositField::Quantity};
    // The format refuses negatives but lets 0 through.
    if (qty.value <= Decimal(0))
        return DepositFailure{S("Valore qta non corretto:Qta da Versare deve essere maggiore di 0 !"),
                              DepositField::Quantity};
    e.quantity = qty.value;
    // Scrap uses up the residual too: against 35, a quantity of 30 with 6 scrapped is refused,
    // with 5 it passes.
    if (e.quantity + e.scrap > residual)
        return DepositFailure{DepositAboveResidual, DepositField::Quantity, true};
    if (entry) *entry = e;
    return std::nullopt;
}

DepositOutcome DepositOnPlan(DataModule& dm, const PlanRowKey& key, const DepositEntry& entry) {
    const QString failed = S("Errore in Versamento Produzione:");
    TransactionScope scope(dm);
    if (!scope.ok()) return DepositOutcome::failure(failed + scope.error());
    DepositOutcome out;
    try {
        // Read again under lock: a deposit made meanwhile on another workstation counts.
        const std::vector<db::Row> rows = scope.db().query(
            scope.tx(),
            S("select DP_QTA_RICHIESTA, DP_QTA_ESEGUITA, DP_QTA_SCARTATA, DP_SALDATO, DP_TIPO, DP_C_CLIFOR, "
              "DP_D_DOCUMENTO, DP_N_DOCUMENTO, DP_PROGRESSIVO from FPPRODUZ where DP_TIPORDP = ? and "
              "DP_NUMORDP = ? and DP_LINEA = ? with lock"),
            {key.tipOrdP.trimmed(), key.numOrdP.trimmed(), key.line.trimmed()});
        if (rows.empty()) return DepositOutcome::failure(RowLeftThePlan);
        const db::Row& r = rows.front();
        if (r.text(S("DP_SALDATO")).trimmed() == S("S"))
            return DepositOutcome::failure(
                S("Ordine di produzione già saldato: nessun versamento possibile !"));
        const Decimal executed = r.decimal(S("DP_QTA_ESEGUITA"));
        const Decimal scrapped = r.decimal(S("DP_QTA_SCARTATA"));
        // With 100 requested, 60 executed and 5 scrapped the residual is 35; the lock keeps these
        // figures true until the new totals are written below.
        const Decimal residual = r.decimal(S("DP_QTA_RICHIESTA")) - executed - scrapped;
        if (entry.quantity <= Decimal(0) || entry.scrap < Decimal(0))
            return DepositOutcome::failure(failed + S("quantità non valida"));
        if (entry.quantity + entry.scrap > residual) return DepositOutcome::failure(DepositAboveResidual);
        // Listed in the order of the where clauses of the two FDORD statements, which share it.
        const db::Params order{r.text(S("DP_TIPO")).trimmed(), r.text(S("DP_C_CLIFOR")).trimmed(),
                               r.value(S("DP_D_DOCUMENTO")), r.text(S("DP_N_DOCUMENTO")).trimmed(),
                               r.value(S("DP_PROGRESSIVO"))};
        // Tested before any write because an SQL update that matches no row is no error: the
        // quantity would be missing from the order unnoticed.
        const auto line =
            scope.db().queryOne(scope.tx(),
                                S("select QTAESE from FDORD where TIPO = ? and C_CLIFOR = ? and "
                                  "D_DOCUMENTO = ? and N_DOCUMENTO = ? and PROGRESSIVO = ? with lock"),
                                order);
        if (!line) return DepositOutcome::failure(failed + S("la riga d'ordine cliente non esiste più !"));
        // On a residual of 35, 30 with 5 scrapped leaves 0 and marks the row S; 30 alone leaves 5
        // and N.
        out.settled = residual - entry.quantity - entry.scrap <= Decimal(0);
        if (QString err =
                dm.ExecSql(S("Update FPPRODUZ"),
                           S("update FPPRODUZ set DP_QTA_ESEGUITA = ?, DP_QTA_SCARTATA = ?, DP_SALDATO = ? "
                             "where DP_TIPORDP = ? and DP_NUMORDP = ? and DP_LINEA = ?"),
                           {QVariant::fromValue(executed + entry.quantity),
                            QVariant::fromValue(scrapped + entry.scrap), out.settled ? S("S") : S("N"),
                            key.tipOrdP.trimmed(), key.numOrdP.trimmed(), key.line.trimmed()});
            !err.isEmpty())
            return DepositOutcome::failure(failed + err);
        // The increment fills the first placeholder, ahead of the key. Only the good quantity goes
        // to the customer order, the scrap stays on the plan row; QTAESE is added to, a null
        // counting as 0.
        db::Params params{QVariant::fromValue(entry.quantity)};
        params.insert(params.end(), order.begin(), order.end());
        if (QString err =
                dm.ExecSql(S("Update FDORD"),
                           S("update FDORD set QTAESE = coalesce(QTAESE, 0) + ? where TIPO = ? and "
                             "C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? and PROGRESSIVO = ?"),
                           params);
            !err.isEmpty())
            return DepositOutcome::failure(failed + err);
    } catch (const db::DbError& e) {
        return DepositOutcome::failure(failed + e.message());
    }
    // An error text from this call does not stop the deposit: it becomes a warning, and the commit
    // still follows.
    if (!SetPlanValid(dm, key.line, 1).isEmpty())
        out.warning = S("Attenzione!Riallineamento effettuato ma non registrato");
    // `out` is handed over only once the commit succeeds; otherwise the failure replaces the
    // settled flag and the warning.
    if (QString err = scope.commit(); !err.isEmpty()) return DepositOutcome::failure(failed + err);
    return out;
}

} // namespace quarvo
