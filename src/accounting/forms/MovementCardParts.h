#pragma once

// What the cards of one movement (a first-note movement, a schedule item, its collection) show
// alike: their date boxes and the party's name beside its code.

#include <QDateTime>
#include <QString>

class QLabel;
class QLineEdit;

namespace quarvo {

// A date as its box shows it ("dd/MM/yyyy"); the database's empty dates (1899, 1900) show empty.
QString MovementDateText(const QDateTime& date);

// The date typed into a box, at midnight; invalid when the box holds no date.
QDateTime MovementDateOf(const QLineEdit* box);

// The customer's or supplier's name beside its code box; empty for an empty or unknown code.
void ShowPartyName(const QLineEdit* code, QLabel* name, bool customer);

} // namespace quarvo
