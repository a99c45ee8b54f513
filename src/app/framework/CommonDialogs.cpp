#include "app/framework/CommonDialogs.h"

#include "app/data/DataModule.h"

#include <QRegularExpression>

#include <cmath>

namespace quarvo {

void GetMonthBounds(QDate& first, QDate& last) {
    if (!first.isValid()) return;
    first = QDate(first.year(), first.month(), 1);
    for (int day : {31, 30, 29, 28}) {
        QDate d(first.year(), first.month(), day);
        if (d.isValid()) {
            last = d;
            return;
        }
    }
}

QDate ParseDateText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return QDate();
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString CheckDateDialog(const QString& fromText, const QString& toText, bool rangeMode, int& focusTo, QDate& from,
                        QDate& to) {
    const QString f = fromText.trimmed(), t = toText.trimmed();
    focusTo = 0;
    if (f.size() < 10) return QString::fromLatin1(kMsgDateErrate);
    if (rangeMode && t.size() < 10) {
        focusTo = 1;
        return QString::fromLatin1(kMsgDateErrate);
    }
    QDate a = ParseDateText(f);
    QDate b = rangeMode ? ParseDateText(t) : QDate();
    if (!a.isValid() || (rangeMode && !b.isValid())) return QString::fromLatin1(kMsgDateErrate);
    if (rangeMode && b < a) return QString::fromLatin1(kMsgIntervalloDateErrate);
    from = a;
    if (rangeMode) to = b;
    return QString();
}

bool ParseQuantity(const QString& text, double& value) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return false;
    bool ok = false;
    double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

QString QuantityText(double value) { return QString::number(value, 'g', 15); }

QString LoadPrinterNames(QStringList& names) {
    names.clear();
    try {
        TransactionScope scope;
        if (!scope.ok()) return QString::fromLatin1(kMsgTabellaNonDisponibile) + scope.error();
        auto cur = scope.db().open(scope.tx(), QStringLiteral("select * from FPRTS "));
        while (cur->next()) names << cur->row().value(0).toString().trimmed();
        cur.reset();
        scope.commit();
    } catch (const db::DbError& e) {
        names.clear();
        return QString::fromLatin1(kMsgTabellaNonDisponibile) + e.message();
    }
    return QString();
}

} // namespace quarvo
