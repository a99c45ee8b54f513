#pragma once

#include "app/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <memory>
#include <vector>

namespace quarvo::db {

// Values travel as QVariant: invalid = NULL, qint64/int, quarvo::Decimal, double, QString,
// QDate, QTime, QDateTime, QByteArray (binary blob), bool.
using Params = std::vector<QVariant>;

// The column names of a result, shared by its rows; lookup is case-insensitive.
class Columns {
public:
    explicit Columns(QStringList names);
    const QStringList& names() const { return names_; }
    int indexOf(const QString& name) const; // -1 when missing
    int count() const { return static_cast<int>(names_.size()); }

private:
    QStringList names_;
    // The position of each upper-case name (its first, when two columns share it): a record
    // reads its fields by name, a hundred of them from a row of a wide table.
    QHash<QString, int> index_;
};

// Description of one result column, for grids and exports.
struct ColumnInfo {
    QString name;
    int sqlType = 0; // SQL_TEXT, SQL_VARYING, SQL_LONG ... of the client API
    int subType = 0;
    int scale = 0;  // decimals (positive)
    int length = 0; // bytes
    bool nullable = true;
};

// One fetched row. Read by column name in any case, or by position.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const Columns> cols, std::vector<QVariant> values)
        : cols_(std::move(cols)), values_(std::move(values)) {}

    bool has(const QString& name) const { return cols_ && cols_->indexOf(name) >= 0; }
    // Throws MissingColumnError when the row has no such column.
    const QVariant& value(const QString& name) const;
    const QVariant& value(int index) const { return values_.at(static_cast<size_t>(index)); }
    bool isNull(const QString& name) const { return !value(name).isValid() || value(name).isNull(); }
    void set(const QString& name, const QVariant& v);

    // NULL reads as empty text, 0, or 30/12/1899 (the zero date of the record layouts). A value
    // that does not convert (a DOUBLE too large for an exact decimal) throws DbError naming
    // the column.
    QString text(const QString& name) const;
    qint64 integer(const QString& name) const;
    Decimal decimal(const QString& name) const;
    double real(const QString& name) const;
    QDate date(const QString& name) const;
    QDateTime dateTime(const QString& name) const;

    int columnCount() const { return cols_ ? cols_->count() : 0; }
    QString columnName(int i) const { return cols_->names().at(i); }
    const std::shared_ptr<const Columns>& columns() const { return cols_; }
    const std::vector<QVariant>& values() const { return values_; }

private:
    std::shared_ptr<const Columns> cols_;
    std::vector<QVariant> values_;
};

// The zero date-time of the record layouts (TDateTime 0).
QDate zeroDate();
QDateTime zeroDateTime();

// A TIMESTAMP of the database as a QDateTime. Stored timestamps are wall-clock values without a
// zone: the result has exactly that date and time. It is local time (so it compares with
// QDateTime::currentDateTime()), except for a wall-clock time that local time skips (02:30 on
// the day summer time starts), which keeps the offset in force before the skip.
QDateTime wallClockDateTime(const QDate& date, const QTime& time);

} // namespace quarvo::db
