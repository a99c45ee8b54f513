/*
 * Builds the column and value pairs a new document line starts from, and the setters that change
 * them afterwards. NewLineDefaults extends the six source columns of NewLineSourceColumns with the
 * stock columns and, on order-like tables, two quantities. The other setters go through
 * SetLineColumn, so a column that is already listed is replaced in place, not listed twice.
 */
#include "documents/NewLineDefaults.h"

#include "app/db/Decimal.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"

#include <QDate>
#include <QDateTime>

#include <stdexcept>

namespace quarvo {

namespace {

// Decides which tables receive QTAESE and QTACONS.
bool orderLike(const QString& table) {
    return table == QLatin1String("FDORD") || table == QLatin1String("FDPREVC") ||
           table == QLatin1String("FDPROPA");
}

} // namespace

NewLineColumns NewLineSourceColumns(NoOrderMark mark, EntryTime entered) {
    // The date that stands for "no date", used for DA_DOCUMENTO and, at midnight, for DATAORD.
    const QDate blank = BlankDate();
    const QString unset = QStringLiteral("UNSET");
    return {
        {QStringLiteral("DA_DOCUMENTO"), blank},
        {QStringLiteral("NU_DOCUMENTO"), mark == NoOrderMark::None ? QString() : unset},
        {QStringLiteral("TIPORD"), QString()},
        {QStringLiteral("NUMORD"), mark == NoOrderMark::NumberAndOrder ? unset : QString()},
        {QStringLiteral("DATAORD"), entered == EntryTime::Now ? Clock::now() : blank.startOfDay()},
        {QStringLiteral("RIGORD"), 0},
    };
}

NewLineColumns NewLineDefaults(const QString& table, NoOrderMark mark, EntryTime entered) {
    // Stops a wrong table name here, before a caller can use the columns in a statement.
    if (table != QLatin1String("FDETS") && table != QLatin1String("FDETT") && !orderLike(table))
        throw std::logic_error("no new line defaults for " + table.toStdString());
    // A Decimal inside the variant, not an integer, so the quantity columns carry the type used
    // for quantities elsewhere.
    const QVariant zero = QVariant::fromValue(Decimal());
    NewLineColumns c = NewLineSourceColumns(mark, entered);
    c.insert(c.end(), {{QStringLiteral("CAUSALE"), QString()},
                       {QStringLiteral("MOVITRANS"), zero},
                       {QStringLiteral("TRANSNUM"), QString()}});
    if (orderLike(table)) {
        c.emplace_back(QStringLiteral("QTAESE"), zero);
        c.emplace_back(QStringLiteral("QTACONS"), zero);
    }
    return c;
}

void SetSourceOrder(NewLineColumns& columns, const QString& type, const QString& number,
                    const QDateTime& date, qint64 line) {
    // DA_DOCUMENTO takes just the day; the time of day survives in DATAORD, set by the next call.
    SetSourceDocument(columns, number, date.date());
    SetSourceOrderLine(columns, type, number, date, line);
}

void SetSourceDocument(NewLineColumns& columns, const QString& number, const QDate& date) {
    SetLineColumn(columns, QStringLiteral("DA_DOCUMENTO"), date);
    SetLineColumn(columns, QStringLiteral("NU_DOCUMENTO"), number);
}

void SetSourceOrderLine(NewLineColumns& columns, const QString& type, const QString& number,
                        const QDateTime& date, qint64 line) {
    SetLineColumn(columns, QStringLiteral("TIPORD"), type);
    SetLineColumn(columns, QStringLiteral("NUMORD"), number);
    SetLineColumn(columns, QStringLiteral("DATAORD"), date);
    SetLineColumn(columns, QStringLiteral("RIGORD"), line);
}

void SetLineHead(NewLineColumns& columns, const QVariant& causal, const QVariant& transNum) {
    SetLineColumn(columns, QStringLiteral("CAUSALE"), causal);
    SetLineColumn(columns, QStringLiteral("TRANSNUM"), transNum);
}

// Replaces the first entry of that name and stops. Names are compared exactly, so a different case
// would append a second entry.
void SetLineColumn(NewLineColumns& columns, const QString& column, const QVariant& value) {
    for (auto& [name, v] : columns)
        if (name == column) {
            v = value;
            return;
        }
    columns.emplace_back(column, value);
}

void DropLineColumn(NewLineColumns& columns, const QString& column) {
    // Does nothing when the column is not listed.
    std::erase_if(columns, [&](const auto& c) { return c.first == column; });
}

} // namespace quarvo
