#pragma once

// Number fields of the cards: a line edit marked with the field's name and what its column
// holds. A card checks its marked fields before it takes any value from them, so a number typed
// is either taken as typed or refused with a message naming the field (the rule of
// NumberInput.h).

#include "app/util/NumberInput.h"

#include <QList>

class QLineEdit;
class QWidget;

namespace quarvo {

// Marks `edit` as the number field `caption` holding `format`.
void SetNumberField(QLineEdit* edit, const QString& caption, const NumberFormat& format);

// The text of a marked field read by the rule (an unmarked edit reads with 4 decimals).
[[nodiscard]] TypedNumber ReadNumberField(const QLineEdit* edit);

// Checks the marked number fields among the descendants of `form`: the first refused one has its
// message shown, gets the focus and its text selected, and the answer is false.
[[nodiscard]] bool CheckNumberFields(QWidget* form);
// The same for the given fields only, in their order (a form whose other fields are not the
// operator's to correct at that step).
[[nodiscard]] bool CheckNumberFields(const QList<QLineEdit*>& edits);

// The value of a marked field: 0 when empty (and when refused: read only after a check).
[[nodiscard]] Decimal NumberFieldValue(const QLineEdit* edit);

// The value of a marked field as the services read a number ("1234.5"), for those that take
// the text of a box: read only after a check.
[[nodiscard]] QString NumberFieldText(const QLineEdit* edit);

// True when every marked field under `form` holds a number it takes (nothing shown).
[[nodiscard]] bool NumberFieldsValid(const QWidget* form);

} // namespace quarvo
