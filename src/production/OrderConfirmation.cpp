/*
 * Turns the two texts of the dialog into a ConfirmEntry and moves the cadence between FCADXART and
 * its caller through DataModule. The reading rules come from OrderValues; what is added here is
 * the box each refusal belongs to. Nothing is kept between calls.
 */
#include "production/OrderConfirmation.h"

#include "app/data/DataModule.h"
#include "app/util/Literal.h"
#include "production/OrderValues.h"

namespace quarvo {

std::optional<Decimal> GetArticleCadence(DataModule& dm, const QString& article, const QString& line) {
    const auto row = dm.ReadOne(S("select CA_CADENZA from FCADXART where CA_CODART = ? and CA_LINEA = ?"),
                                {article.trimmed(), line.trimmed()});
    // A row with a null cadence counts as no cadence, while a stored 0 is returned as a value.
    if (!row || row->isNull(S("CA_CADENZA"))) return std::nullopt;
    return row->decimal(S("CA_CADENZA"));
}

QString StoreArticleCadence(DataModule& dm, const QString& article, const QString& line,
                            const Decimal& cadence, bool stored) {
    // The table is not looked at first, so `stored` must tell whether the row is there.
    if (stored) {
        const QString err = dm.ExecSql(
            S("Upd cadenza"), S("update FCADXART set CA_CADENZA = ? where CA_CODART = ? and CA_LINEA = ?"),
            {QVariant::fromValue(cadence), article.trimmed(), line.trimmed()});
        return err.isEmpty() ? QString() : S("Errore Aggiornamento cadenza per Articolo/Linea: ") + err;
    }
    const QString err = dm.ExecSql(
        S("Ins cadenza"), S("insert into FCADXART (CA_CODART, CA_LINEA, CA_CADENZA) values (?, ?, ?)"),
        {article.trimmed(), line.trimmed(), QVariant::fromValue(cadence)});
    return err.isEmpty() ? QString() : S("Errore inserimento cadenza per Articolo/Linea: ") + err;
}

std::optional<ConfirmFailure> CheckConfirmation(const QString& quantityText, const QString& cadenceText,
                                                const Decimal& residual, ConfirmEntry* entry) {
    // Filled aside, so `entry` stays untouched unless both boxes pass; with both wrong, only the
    // quantity is reported.
    ConfirmEntry typed;
    if (auto refusal = ReadQuantityToProduce(quantityText, residual, &typed.quantity))
        return ConfirmFailure{*refusal, ConfirmField::Quantity};
    if (auto refusal = ReadOrderCadence(cadenceText, &typed.cadence))
        return ConfirmFailure{*refusal, ConfirmField::Cadence};
    if (entry) *entry = typed;
    return std::nullopt;
}

} // namespace quarvo
