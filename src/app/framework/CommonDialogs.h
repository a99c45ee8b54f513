#pragma once

// The checks and data behind the common dialogs (date range, quantity, printer choice): kept
// apart from the windows so that other services can use them without a screen.

#include <QDate>
#include <QString>
#include <QStringList>

namespace quarvo {

// Messages of the common dialogs.
inline const char* const kMsgDateErrate = "Date errate !";
inline const char* const kMsgIntervalloDateErrate = "Intervallo date errate !";
inline const char* const kMsgQtaErrata = "Qta errata !";
inline const char* const kMsgTabellaNonDisponibile = "Tabella non disponibile:";

// First and last day of the month of `first` (first becomes day 1).
void GetMonthBounds(QDate& first, QDate& last);

// A date as the program writes it: "dd/mm/yyyy". Invalid when the text is not a real date.
// (DateText of app/DateHelpers.h writes it.)
QDate ParseDateText(const QString& text);

// Check of "&Conferma" in the date dialog, in the dialog's order. Empty when the dates are good;
// otherwise the message, and `focusTo` tells which edit gets the focus (0 from-date, 1 to-date).
QString CheckDateDialog(const QString& fromText, const QString& toText, bool rangeMode, int& focusTo,
                        QDate& from, QDate& to);

// A quantity typed as a floating-point number with "." as decimal separator ("1,5" is refused).
bool ParseQuantity(const QString& text, double& value);
// The quantity as the dialog shows it.
QString QuantityText(double value);

// Names of the printers of FPRTS (first column of every row, in the order read). Answers an
// empty text, or "Tabella non disponibile:" + the error when the table cannot be read.
QString LoadPrinterNames(QStringList& names);

} // namespace quarvo
