#pragma once

// The fields both receipt-line editors are made of.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QLineEdit>

#include <optional>

namespace quarvo::receiptfields {

// A named box; a read-only one takes no focus.
inline QLineEdit* box(QWidget* parent, const char* name, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    if (readOnly) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A typed number; an empty box is 0.
inline std::optional<Decimal> number(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return Decimal();
    return ParseTypedNumber(t);
}

} // namespace quarvo::receiptfields
