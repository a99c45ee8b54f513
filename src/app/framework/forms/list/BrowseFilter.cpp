/*
 * Builds the SQL tail that narrows a browse query, and compares conditions so that one filter can
 * be told from another. Each piece begins with " and ", so the query it is added to must already
 * have a where clause.
 */
#include "app/framework/forms/list/BrowseFilter.h"

#include <stdexcept>

namespace quarvo {

QString ComparisonSymbol(BrowseComparison comparison) {
    switch (comparison) {
    case BrowseComparison::Equal:
        return QStringLiteral("= ");
    case BrowseComparison::NotEqual:
        return QStringLiteral("<>");
    case BrowseComparison::Greater:
        return QStringLiteral("> ");
    case BrowseComparison::Less:
        return QStringLiteral("< ");
    }
    // Reached only by a value outside the enum; the switch covers all four comparisons.
    return QString();
}

bool BrowseCondition::operator==(const BrowseCondition& other) const {
    // An invalid value equals only another invalid one; the values themselves are compared only
    // when both are valid.
    return column.compare(other.column, Qt::CaseInsensitive) == 0 && comparison == other.comparison &&
           value.isValid() == other.value.isValid() && (!value.isValid() || value == other.value);
}

db::SqlFragment BrowseFilterSql(const BrowseFilter& filter) {
    db::SqlFragment sql;
    for (const BrowseCondition& c : filter) {
        // The name goes into the SQL text and cannot be bound, so it is checked before it is
        // joined.
        if (!db::IsPlainIdentifier(c.column))
            throw std::invalid_argument("colonna non valida nel filtro: " + c.column.toStdString());
        const QString column = QStringLiteral(" and ") + c.column;
        // NULL is sorted out first, since in SQL "= ?" bound to NULL matches no row.
        const bool null = !c.value.isValid() || c.value.isNull();
        if (null && c.comparison == BrowseComparison::Equal)
            sql.add(column + QStringLiteral(" is null "));
        else if (null && c.comparison == BrowseComparison::NotEqual)
            sql.add(column + QStringLiteral(" is not null "));
        else if (null)
            sql.add(QStringLiteral(" and 1 = 0 "));
        else
            // A text is compared as a long one: a value longer than the column narrows to no
            // row instead of failing as too long for it.
            sql.add(column + QStringLiteral(" ") + ComparisonSymbol(c.comparison).trimmed() +
                        (c.value.metaType().id() == QMetaType::QString
                             ? QStringLiteral(" cast(? as varchar(8191)) ")
                             : QStringLiteral(" ? ")),
                    {c.value});
    }
    return sql;
}

} // namespace quarvo
