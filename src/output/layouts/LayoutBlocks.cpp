#include "output/layouts/LayoutBlocks.h"

#include "app/util/TextHelpers.h"

namespace quarvo {

PrintLine PrintLineOfRow(const db::Row& row) {
    PrintLine l;
    l.code = row.text(QStringLiteral("CODART")).trimmed();
    l.description = row.text(QStringLiteral("DESCART")).trimmed();
    l.unit = row.text(QStringLiteral("UNMISURA")).trimmed();
    l.quantity = row.decimal(QStringLiteral("QTA"));
    l.price = row.decimal(QStringLiteral("LIST_NETTO"));
    l.amount = row.decimal(QStringLiteral("IMPORTO"));
    l.vatCode = row.text(QStringLiteral("COD_IVA")).trimmed();
    return l;
}

namespace layoutblocks {

QString Amount(const Decimal& value, int decimals) {
    return FormatNumberIt(value, 0, decimals);
}

} // namespace layoutblocks

} // namespace quarvo
