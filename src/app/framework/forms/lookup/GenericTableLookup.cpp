#include "app/framework/forms/lookup/GenericTableLookup.h"

#include "app/util/DateHelpers.h"

namespace quarvo {

namespace {

// Both templates read the two tables; the read-back does not join them, but every row it
// returns carries the chosen item's DK_ columns, so the first row serves.
db::SqlFragment bothTables(const QString& text) {
    return ReplaceMarkerBound({text, {}}, QStringLiteral("$TABELLA"), {QStringLiteral("fttbki,fdtbki"), {}});
}

} // namespace

LookupDescription genericTableLookup(const QString& table, const QString& title, const QString& char2,
                                     const QDate& refDate) {
    db::SqlFragment filter;
    if (!table.trimmed().isEmpty()) {
        filter.add(QStringLiteral(" and tk_codalf   = ? "), {table});
        filter.add(QStringLiteral(" and tk_codtab   = dk_codtab"));
    }
    filter.add(EqualsUnlessBlank(QStringLiteral("dk_char2"), char2));
    if (refDate.isValid() && refDate > BlankDate()) {
        filter.add(QStringLiteral(" and dk_date1 <= ? "), {refDate});
        filter.add(QStringLiteral(" and dk_date2 >= ? "), {refDate});
    }
    return {.objectName = QStringLiteral("TFrmZoomCGdtbki"),
            .title = QStringLiteral("TABELLE GENERICHE [") + title.trimmed() + QStringLiteral("]"),
            // The item's number is the table editor's business (a pick hands back the code, and
            // most items are numbered 0), so it is not shown.
            .columns = {{QStringLiteral("DK_CODALF"), QStringLiteral("Codice"), 90},
                        {QStringLiteral("DK_DESCRIZIONE"), QStringLiteral("Descrizione"), 380}},
            .list = bothTables(QStringLiteral(" select  *  from $TABELLA where 1=1  $FILTRO ")),
            .filter = filter,
            .read = bothTables(QStringLiteral(" select * from $TABELLA where 1=1 $KEYS ")),
            .keys = QStringLiteral("dk_codtab;dk_codnum;dk_codalf;"),
            .order = QStringLiteral(" dk_descrizione ")};
}

namespace {

std::optional<LookupChoice> pickItem(LookupDescription description, QWidget* parent) {
    return LookupForm::pickChoice(std::move(description), QStringLiteral("dk_codAlf"),
                                  QStringLiteral("dk_descrizione"), parent);
}

} // namespace

std::optional<LookupChoice> ZoomGenericTable(const QString& table, const QString& title, QWidget* parent) {
    return pickItem(genericTableLookup(table, title), parent);
}

std::optional<LookupChoice> ZoomGenericTableByChar2(const QString& table, const QString& title,
                                                    const QString& char2, QWidget* parent) {
    return pickItem(genericTableLookup(table, title, char2), parent);
}

std::optional<LookupChoice> ZoomGenericTableAtDate(const QString& table, const QString& title,
                                                   const QDate& refDate, QWidget* parent) {
    return pickItem(genericTableLookup(table, title, QString(), refDate), parent);
}

} // namespace quarvo
