#pragma once

// The checks and data behind the common dialogs (date range, quantity, printer choice): kept
// apart from the windows so that other services can use them without a screen.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

class DataModule;

// Messages of the common dialogs.
inline const char* const kMsgDateErrate = "Date errate !";
inline const char* const kMsgIntervalloDateErrate = "Intervallo date errate !";
inline const char* const kMsgQtaErrata = "Qta errata !";
inline const char* const kMsgTabellaNonDisponibile = "Tabella non disponibile:";

struct DateRange {
    QDate from;
    QDate to;
};

// The date dialog asks a range (from-date and to-date) or a single date (the from-date only).
enum class DateDialogMode { Range, Single };
// The date edit that gets the focus after a refused "&Conferma".
enum class DateField { From, To };

// First and last day of the month of `day`; both invalid when `day` is.
DateRange GetMonthBounds(const QDate& day);

// A date as the program writes it: "dd/mm/yyyy". Invalid when the text is not a real date.
// (DateText of app/util/DateHelpers.h writes it.)
QDate ParseDateText(const QString& text);

// The outcome of "&Conferma" in the date dialog: the dates when `error` is empty; otherwise the
// message and the edit that gets the focus.
struct DateCheck {
    QString error;
    DateField focus = DateField::From;
    DateRange dates; // `to` stays invalid in single mode
    bool ok() const { return error.isEmpty(); }
};
// Check of "&Conferma" in the date dialog, in the dialog's order.
[[nodiscard]] DateCheck CheckDateDialog(const QString& fromText, const QString& toText, DateDialogMode mode);

// A quantity typed by the rule of typed numbers (NumberInput.h), kept as quantities are stored,
// with at most 4 decimals; nullopt when empty, not such a number, or with more decimals.
std::optional<Decimal> ParseQuantity(const QString& text);
// The quantity as the dialog shows it, without trailing zero decimals.
QString QuantityText(const Decimal& value);

// Names of the printers of FPRTS (first column of every row, in the order read), or the error
// "Tabella non disponibile:" + the database message (and no names) when the table cannot be read.
struct PrinterNames {
    QStringList names;
    QString error;
};
[[nodiscard]] PrinterNames LoadPrinterNames(DataModule& dm);

} // namespace quarvo
