#pragma once

// The fields both receipt-line editors are made of, and their counter-account.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QLineEdit>

#include <optional>

namespace quarvo {
class DataModule;
namespace records {
struct TFART2Record;
struct TFTIPDOCRecord;
} // namespace records
} // namespace quarvo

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

// The counter-account of the line: the article's own one, fixed, when its category gives one;
// else 0 and open to the operator. Then its description.
void proposeCounterAccount(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& supplier,
                           const records::TFART2Record& article, QLineEdit* account, QLineEdit* description);
// The description of the account typed (empty for 0 or no number).
void refreshCounterAccountText(DataModule& dm, const QLineEdit* account, QLineEdit* description);

} // namespace quarvo::receiptfields
