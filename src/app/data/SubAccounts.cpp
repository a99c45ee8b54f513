/*
 * Checks a sub-account's fields before it is written and looks up its description by account and
 * code.
 */
#include "app/data/SubAccounts.h"

#include "app/data/DataModule.h"

namespace quarvo {

std::optional<QString> CheckSottoconto(const QString& conto, const QString& codice,
                                       const QString& descrizione) {
    const QString c = conto.trimmed();
    // The first failing check gives the message, so the account comes before code and description.
    // The comparison is case-sensitive: "banca" is refused, " BANCA " passes after trimming.
    if (c != ContoBanca() && c != ContoCassa()) return QStringLiteral("Conto = BANCA o CASSA !");
    if (codice.trimmed().isEmpty()) return QStringLiteral("Codice SottoConto richiesto !");
    if (descrizione.trimmed().isEmpty()) return QStringLiteral("Descrizione SottoConto richiesta !");
    return std::nullopt;
}

std::optional<QString> GetDSottoconto(DataModule& dm, const QString& conto, const QString& codice) {
    const auto row =
        dm.ReadOne(QStringLiteral("select D_SOTTOCONTO from FCONT where CONTO = ? and C_SOTTOCONTO = ?"),
                   {conto, codice});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("D_SOTTOCONTO"));
}

} // namespace quarvo
