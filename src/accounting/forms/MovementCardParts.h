#pragma once

// What the cards of one movement (a first-note movement, a schedule item, its collection) show
// alike: their date boxes, the party's name beside its code, the key that modifies or confirms
// and the sub-account list of the chosen account.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace quarvo {

struct SubAccountChoice;

// A date as its box shows it ("dd/MM/yyyy"); the database's empty dates (1899, 1900) show empty.
QString MovementDateText(const QDateTime& date);

// The date typed into a box, at midnight; invalid when the box holds no date.
QDateTime MovementDateOf(const QLineEdit* box);

// The customer's or supplier's name beside its code box; empty for an empty or unknown code.
void ShowPartyName(const QLineEdit* code, QLabel* name, bool customer);

// F9 or INS without Shift runs `modify` on a card shown (`viewing`), `confirm` on a card being
// changed; false for any other key, left to the dialog.
bool RunModifyConfirmKey(const QKeyEvent* e, bool viewing, const std::function<void()>& modify,
                         const std::function<void()>& confirm);

// The sub-account picked from the shared list: bank rows for ContoBanca, cash rows for
// ContoCassa, every row for another account; nothing when the list cannot be had or is left.
std::optional<SubAccountChoice> PickSubAccountOf(const QString& account);

} // namespace quarvo
