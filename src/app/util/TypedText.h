#pragma once

// Texts the operator types (or a caller hands in on the operator's behalf) on their way to a
// column: control characters never reach the database, and a text longer than its column is
// refused with the field's name instead of being cut.

#include <QString>

namespace quarvo {

// A character a typed text does not keep: a control character, except line break, carriage
// return and tab in a multi-line text.
[[nodiscard]] bool IsUnwantedControl(QChar c, bool multiLine);
// The text without the characters above.
[[nodiscard]] QString WithoutControlCharacters(const QString& text, bool multiLine);
// The length a CHAR or VARCHAR column keeps: blanks at the end do not count.
[[nodiscard]] int StoredTextLength(const QString& text);
// "<caption>: al massimo N caratteri (ne sono stati scritti M)".
[[nodiscard]] QString TextTooLongMessage(const QString& caption, int maxLength, int length);

} // namespace quarvo
