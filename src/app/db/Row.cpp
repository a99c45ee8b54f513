#include "app/db/Row.h"

#include "app/db/DbError.h"

#include <QTimeZone>

namespace quarvo::db {

Columns::Columns(QStringList names) : names_(std::move(names)) {
    index_.reserve(names_.size());
    for (int i = 0; i < names_.size(); ++i) {
        const QString upper = names_[i].trimmed().toUpper();
        if (!index_.contains(upper)) index_.insert(upper, i);
    }
}

int Columns::indexOf(const QString& name) const {
    // Names usually come as the engine spells them: an exact match first saves the upper-casing.
    if (const auto it = index_.constFind(name); it != index_.constEnd()) return *it;
    const auto it = index_.constFind(name.trimmed().toUpper());
    return it != index_.constEnd() ? *it : -1;
}

const QVariant& Row::value(const QString& name) const {
    int i = cols_ ? cols_->indexOf(name) : -1;
    if (i < 0) throw MissingColumnError(name);
    return values_[static_cast<size_t>(i)];
}

void Row::set(const QString& name, const QVariant& v) {
    int i = cols_ ? cols_->indexOf(name) : -1;
    if (i < 0) throw MissingColumnError(name);
    values_[static_cast<size_t>(i)] = v;
}

QDate zeroDate() {
    return QDate(1899, 12, 30);
}
QDateTime zeroDateTime() {
    // A local date-time asks the C library for the zone rules each time it is made: this one is
    // read for every empty date of every row.
    static const QDateTime zero(zeroDate(), QTime(0, 0));
    return zero;
}

QDateTime wallClockDateTime(const QDate& date, const QTime& time) {
    // Rows of one read mostly carry the same few dates (a document's own, an order's, the empty
    // ones): the last few made are kept, as making a local date-time consults the zone rules (a
    // file check) every time.
    struct Made {
        QDate date;
        QTime time;
        QDateTime value;
    };
    constexpr int kKept = 8;
    thread_local Made kept[kKept];
    thread_local int next = 0;
    for (const Made& m : kept)
        if (m.date == date && m.time == time && m.value.isValid()) return m.value;
    QDateTime local(date, time);
    if (local.isValid()) {
        kept[next] = {date, time, local};
        next = (next + 1) % kKept;
    }
    if (local.isValid() || !date.isValid() || !time.isValid()) return local;
    // Skipped by local time: the same wall clock at the offset of the day before.
    const QDateTime before = QDateTime(date, time, Qt::UTC).addDays(-1);
    return QDateTime(date, time, Qt::OffsetFromUTC, QTimeZone::systemTimeZone().offsetFromUtc(before));
}

namespace {

// A value of the database that does not convert is the database layer's failure, caught
// where database errors are.
[[noreturn]] void conversionFailed(const QString& column, const QVariant& v, const char* why) {
    throw DbError(QStringLiteral("Valore della colonna %1 non convertibile in numero esatto (%2): %3")
                      .arg(column, v.toString(), QString::fromUtf8(why)));
}

} // namespace

QString Row::text(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return QString();
    if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

qint64 Row::integer(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return 0;
    if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toInt64();
    return v.toLongLong();
}

Decimal Row::decimal(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return Decimal();
    const int id = v.metaType().id();
    if (id == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    try {
        if (id == QMetaType::Double || id == QMetaType::Float)
            return Decimal::fromDouble(v.toDouble(), 6).normalized();
    } catch (const DecimalError& e) {
        conversionFailed(name, v, e.what());
    }
    if (id == QMetaType::QString) return Decimal::parse(v.toString()).value_or(Decimal());
    return Decimal(v.toLongLong());
}

double Row::real(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return 0.0;
    if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toDouble();
    return v.toDouble();
}

QDate Row::date(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return zeroDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

QDateTime Row::dateTime(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return zeroDateTime();
    if (v.metaType().id() == QMetaType::QDate) return wallClockDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

} // namespace quarvo::db
