/*
 * Looks up warehouse causals, their steps and the signs of their movement kinds, and derives from
 * these which warehouse a causal loads or unloads. The single lookups let a database error pass to
 * the caller, while the derived one catches it and answers with no warehouses.
 */
#include "warehouse/StockCausals.h"

#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/util/Messages.h"

namespace quarvo {

std::optional<records::TTECAURecord> GetCausale(DataModule& dm, const QString& code) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("SELECT * FROM TECAU WHERE TE_CODICE_CAUSALE = ?"), {code});
    if (!row) return std::nullopt;
    records::TTECAURecord rec;
    records::ReadTECAURecord(*row, rec);
    return rec;
}

QString GetCausaleComponenti(DataModule& dm, const QString& causal) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("SELECT TE_FLAG4 FROM TECAU WHERE TE_CODICE_CAUSALE = ?"), {causal});
    if (!row) {
        Messages::error(QStringLiteral("Errore estrazione Causale x comp da:") + causal);
        return QString();
    }
    // A new causal holds one blank here: that is no components causal.
    return row->text(QStringLiteral("TE_FLAG4")).trimmed();
}

// The sign comes back untrimmed, so a caller that compares it must trim it first.
QString GetMovimentoSegno(DataModule& dm, const QString& movementCode) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("SELECT TM_SEGNO FROM TBMOV WHERE TM_CODICE_MOV = ?"), {movementCode});
    if (!row) {
        Messages::error(QStringLiteral("Errore estrazione segno per Causale"));
        return QStringLiteral(" ");
    }
    return row->text(QStringLiteral("TM_SEGNO"));
}

CausalWarehouses GetCausaleWarehouses(DataModule& dm, const QString& causal) {
    CausalWarehouses result;
    // A type without a causal posts nothing: there is nothing to look up, nor to complain about.
    if (causal.trimmed().isEmpty()) return result;
    try {
        // A causal missing from TECAU also gives an empty text here, after its message, so its
        // steps are still read.
        if (!GetCausaleComponenti(dm, causal).isEmpty()) return result;
        // Step order, so that "the second step" is the same on every server.
        const std::vector<db::Row> steps = dm.ReadRows(
            QStringLiteral("SELECT TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG, TC_FLAG2, TC_FLAG3 FROM TBCAU "
                           "WHERE TC_CODICE_CAUSALE = ? ORDER BY TC_SEQUENZA"),
            {causal});
        if (steps.empty() || steps.size() > 2) return result;
        // The last step decides: the only one, or the second of two. If that one has "+" and
        // warehouse "A", `load` is "A" and `unload` stays empty. A missing movement kind gives a
        // blank sign and so counts as an unload.
        const db::Row& step = steps.back();
        const QString warehouse = step.text(QStringLiteral("TC_CODICE_MAG")).trimmed();
        if (GetMovimentoSegno(dm, step.text(QStringLiteral("TC_CODICE_MOV"))).trimmed() == QLatin1String("+"))
            result.load = warehouse;
        else
            result.unload = warehouse;
    } catch (const db::DbError&) {
        return CausalWarehouses();
    }
    return result;
}

} // namespace quarvo
