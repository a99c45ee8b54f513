#pragma once

// The shop's daily takings (FCORRISP): one row per day, its checks and total, its posting to
// the cash first note, the month's totals and the closing of a month. No widgets here.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// One day as its FCORRISP columns.
struct TakingsDay {
    QDate data;
    std::map<QString, QString> text; // the character columns, trimmed
    std::map<QString, Decimal> num;  // the rates and amounts

    QString t(const char* column) const;
    Decimal n(const char* column) const;
    void setT(const char* column, const QString& value) { text[QString::fromLatin1(column)] = value; }
    void setN(const char* column, const Decimal& value) { num[QString::fromLatin1(column)] = value; }
};

// The character and numeric columns a day is read and written with (CO_DATA and the year,
// month and day apart).
const QStringList& TakingsTextColumns();
const QStringList& TakingsNumericColumns();

// The name a rate or amount of the day gives in its messages.
QString TakingsCaption(const QString& column);
// What a rate or amount column of the day takes: a VAT rate 0 to 100, an amount in the firm's
// currency never below 0.
[[nodiscard]] NumberFormat TakingsNumberFormat(DataModule& dm, const QString& column);

// A new day on `date`, with the starting values of the entry form.
TakingsDay NewTakingsDay(const QDate& date);

// The date a new day is proposed on: the day after the latest one, or tomorrow when none.
[[nodiscard]] QDate ProposedTakingsDate(DataModule& dm);

// The day's total: invoices, receipts, till, non-taxable, exempt and unpaid invoices
// (self-consumption and POS apart).
Decimal ComputeTotale(const TakingsDay& day);
// The three unpaid invoice amounts summed.
Decimal UnpaidAmount(const TakingsDay& day);

struct TakingsCheckFailure {
    QString message;
    QString column; // the column whose control takes the focus
};

// The checks of a day (CheckGiorno), the first failure; nullopt when it may be confirmed.
[[nodiscard]] std::optional<TakingsCheckFailure> CheckGiorno(const TakingsDay& day);

// The first rate or amount of the day its column does not take, named; nullopt when none.
[[nodiscard]] std::optional<TakingsCheckFailure> CheckTakingsNumbers(DataModule& dm, const TakingsDay& day);

// Whether range "to" lies below "from": as numbers when both are whole numbers, else as text.
bool RangeReversed(const QString& from, const QString& to);

// The POS amount above the day's total.
inline const QString PosAboveTotalText =
    QStringLiteral("______________________ ATTENZIONE _____________________   \r\n"
                   "Il totale dei POS è > dell'incasso totale giornaliero.   \r\n"
                   "Se sono stati inseriti dei nuovi accrediti POS correggerne\r\n"
                   "gli importi sulle Prime Note Banca ");
inline const QString MonthClosedText = QStringLiteral("Inserimento Impossibile:Mese chiuso");
inline const QString MonthIncompleteText = QStringLiteral("Chiusura Non Possibile : Mese incompleto ");

// Writes the day's cash first-note rows (PassaInNotaCassa): the takings in, then
// self-consumption, POS and unpaid invoices out when above 0. Error text, empty on success.
[[nodiscard]] QString PassaInNotaCassa(DataModule& dm, const TakingsDay& day, const QString& subAccount);

// Saves a day, all or nothing; a rate or amount its column does not take is refused first. A
// new day (originalDate invalid) refuses a closed month and writes its cash rows with it; a
// changed day is rewritten where it stood (originalDate) and posts nothing to the first notes.
// Error text, empty on success.
[[nodiscard]] QString SaveTakingsDay(DataModule& dm, TakingsDay day, const QDate& originalDate,
                                     const QString& subAccount);

[[nodiscard]] std::optional<TakingsDay> ReadTakingsDay(DataModule& dm, const QDate& date);
[[nodiscard]] std::vector<TakingsDay> ReadTakingsMonth(DataModule& dm, int year, int month);
[[nodiscard]] bool TakingsMonthClosed(DataModule& dm, int year, int month);

struct TakingsMonthTotals {
    Decimal attivo;
    Decimal passivo;
    Decimal saldo;
};
[[nodiscard]] TakingsMonthTotals TotaliMese(DataModule& dm, int year, int month);

int DaysOfMonth(int year, int month);

// Whether the month may close with `currentDay` as the day under the cursor: nullopt when yes,
// else the message.
[[nodiscard]] std::optional<QString> CheckCloseMonth(int year, int month, int currentDay);
// Marks every day of the month closed. Error text, empty on success.
[[nodiscard]] QString CloseTakingsMonth(DataModule& dm, int year, int month);

} // namespace quarvo
