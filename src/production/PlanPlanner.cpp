#include "production/PlanPlanner.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"

namespace quarvo {

namespace {

std::shared_ptr<PlanPlanner>& plannerSlot() {
    static std::shared_ptr<PlanPlanner> planner = std::make_shared<SequencePlanPlanner>();
    return planner;
}

} // namespace

QString SequencePlanPlanner::replan(DataModule& dm, const QString& code, const QString&,
                                    const QDateTime& from, const Decimal& cadence) {
    std::vector<db::Row> rows;
    try {
        rows = dm.ReadRows(QStringLiteral("select DP_TIPORDP, DP_NUMORDP, DP_QTA_RICHIESTA, DP_QTA_ESEGUITA, "
                                          "DP_QTA_SCARTATA, DP_CADENZA from FPPRODUZ where DP_LINEA = ? and "
                                          "DP_SALDATO <> 'S' and DP_PRIORITA > 0 order by DP_PRIORITA"),
                           {code.trimmed()});
    } catch (const db::DbError& e) {
        return QStringLiteral("Archivio oridni di produzione non disponibile:") + e.message();
    }
    QDateTime at = from;
    for (const db::Row& r : rows) {
        const Decimal residual = r.decimal(QStringLiteral("DP_QTA_RICHIESTA")) -
                                 r.decimal(QStringLiteral("DP_QTA_ESEGUITA")) -
                                 r.decimal(QStringLiteral("DP_QTA_SCARTATA"));
        Decimal pace = r.decimal(QStringLiteral("DP_CADENZA"));
        if (pace <= Decimal(0)) pace = cadence;
        const QDateTime start = at;
        if (residual > Decimal(0) && pace > Decimal(0))
            at = at.addSecs((residual * Decimal(3600) / pace).round(0).toInt64());
        const QString err = dm.ExecSql(
            QStringLiteral("Aggiorna produz"),
            QStringLiteral("update FPPRODUZ set DP_DATA_INI = ?, DP_DATA_FIN = ? where DP_TIPORDP = ? and "
                           "DP_NUMORDP = ? and DP_LINEA = ?"),
            {start, at, r.text(QStringLiteral("DP_TIPORDP")), r.text(QStringLiteral("DP_NUMORDP")),
             code.trimmed()});
        if (!err.isEmpty()) return QStringLiteral("Errore Aggiornamento FPPRODUZ:") + err;
    }
    return {};
}

PlanPlanner& CurrentPlanPlanner() {
    return *plannerSlot();
}

void SetPlanPlanner(std::shared_ptr<PlanPlanner> planner) {
    plannerSlot() = planner ? std::move(planner) : std::make_shared<SequencePlanPlanner>();
}

} // namespace quarvo
