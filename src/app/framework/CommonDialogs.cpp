/*
 * Turns typed text into dates and quantities, finds the bounds of a month and reads the printer
 * names. Bad input comes back as an invalid date, an empty optional or an error text, and a
 * database error while reading the printers becomes text too.
 */
#include "app/framework/CommonDialogs.h"

#include "app/data/DataModule.h"
#include "app/util/NumberInput.h"

#include <QRegularExpression>

namespace quarvo {

DateRange GetMonthBounds(const QDate& day) {
    if (!day.isValid()) return {};
    DateRange r{QDate(day.year(), day.month(), 1), QDate()};
    // Tried from the longest month down, so the first valid day is the last one: for February
    // 2024, 31 and 30 fail and 29 is taken.
    for (int d : {31, 30, 29, 28}) {
        const QDate last(day.year(), day.month(), d);
        if (last.isValid()) {
            r.to = last;
            break;
        }
    }
    return r;
}

QDate ParseDateText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return QDate();
    // The pattern checks only the shape: "31/02/2024" matches it, and QDate then makes it invalid.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

DateCheck CheckDateDialog(const QString& fromText, const QString& toText, DateDialogMode mode) {
    const bool range = mode == DateDialogMode::Range;
    const QString f = fromText.trimmed(), t = toText.trimmed();
    DateCheck check;
    auto refuse = [&](const char* message, DateField focus) {
        check.error = QString::fromLatin1(message);
        check.focus = focus;
        return check;
    };
    // Asks for the full ten characters, so "1/2/2024", which ParseDateText() would read, is
    // refused.
    if (f.size() < 10) return refuse(kMsgDateErrate, DateField::From);
    if (range && t.size() < 10) return refuse(kMsgDateErrate, DateField::To);
    const QDate a = ParseDateText(f);
    const QDate b = range ? ParseDateText(t) : QDate();
    if (!a.isValid() || (range && !b.isValid())) return refuse(kMsgDateErrate, DateField::From);
    // Equal dates pass, as a range of one day.
    if (range && b < a) return refuse(kMsgIntervalloDateErrate, DateField::From);
    check.dates = {a, b};
    return check;
}

std::optional<Decimal> ParseQuantity(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    const TypedNumber n = ReadTypedNumber(QString(), text, NumberFormat::numeric(18, 4));
    if (!n.ok()) return std::nullopt;
    return n.value;
}

QString QuantityText(const Decimal& value) {
    return value.normalized().toString();
}

PrinterNames LoadPrinterNames(DataModule& dm) {
    PrinterNames result;
    try {
        for (const db::Row& row : dm.ReadRows(QStringLiteral("select * from FPRTS ")))
            result.names << row.value(0).toString().trimmed();
    } catch (const db::DbError& e) {
        // Names gathered before the failure are dropped, so an error never comes with a partial
        // list.
        result.names.clear();
        result.error = QString::fromLatin1(kMsgTabellaNonDisponibile) + e.message();
    }
    return result;
}

} // namespace quarvo
