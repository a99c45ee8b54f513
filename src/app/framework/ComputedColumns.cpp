/*
 * Builds the typed NULL placeholders in the order of declaration; without columns the text is
 * empty, so the caller must not put a comma before it.
 */
#include "app/framework/ComputedColumns.h"

namespace quarvo {

QString ComputedColumns::selectList() const {
    QStringList items;
    for (qsizetype i = 0; i < names_.size(); ++i)
        items << QStringLiteral("cast(null as ") + types_.at(i) + QStringLiteral(") as ") + names_.at(i);
    return items.join(QStringLiteral(", "));
}

} // namespace quarvo
