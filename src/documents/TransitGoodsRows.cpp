#include "documents/TransitGoodsRows.h"

#include "app/data/DataModule.h"
#include "app/db/Decimal.h"

namespace quarvo::transitrows {

void InsertRow(DataModule& dm, const QString& table, const Columns& cols) {
    QString names;
    QString marks;
    db::Params params;
    params.reserve(cols.size());
    for (const auto& [name, value] : cols) {
        if (!names.isEmpty()) {
            names += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        names += name;
        marks += QLatin1Char('?');
        params.push_back(value);
    }
    dm.DB1().execute(*dm.transaction(),
                     QStringLiteral("insert into ") + table + QStringLiteral(" (") + names +
                         QStringLiteral(") values (") + marks + QStringLiteral(")"),
                     params);
}

qint64 Execute(DataModule& dm, const QString& sql, const std::vector<QVariant>& params) {
    return dm.DB1().execute(*dm.transaction(), sql, params);
}

void AddNoCommissions(Columns& c) {
    const QVariant zero = QVariant::fromValue(Decimal());
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        c.push_back({QStringLiteral("BP_PERCPR") + n, zero});
        c.push_back({QStringLiteral("BP_IMPOPR") + n, zero});
        c.push_back({QStringLiteral("BP_TIPOPR") + n, QStringLiteral("N")});
        c.push_back({QStringLiteral("BP_GESTITO") + n, QStringLiteral("N")});
    }
    c.push_back({QStringLiteral("BP_AGENTE2"), 0});
    c.push_back({QStringLiteral("BP_AGENTE3"), 0});
}

QDate UnsetDate() {
    return QDate(1900, 1, 1);
}

QString NumberingBusyText(const QString& series) {
    return QStringLiteral("Numerazione ") + series.trimmed() +
           QStringLiteral(" in uso da un'altra postazione: nessun documento registrato, riprovare.");
}

} // namespace quarvo::transitrows
