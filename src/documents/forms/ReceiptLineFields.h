#pragma once

// The fields both receipt-line editors are made of, and their counter-account.

#include "app/db/Decimal.h"
#include "app/framework/forms/NumberFields.h"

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

// A typed number as its marked box takes it; an empty box is 0, a refused one nothing.
inline std::optional<Decimal> number(const QLineEdit* e) {
    const TypedNumber n = ReadNumberField(e);
    if (!n.ok()) return std::nullopt;
    return n.value;
}

// Marks the line's boxes by the columns that keep them: the quantity, the supplier's net list
// price and the three discounts.
void markLineNumbers(QLineEdit* quantity, const QString& quantityCaption, QLineEdit* list,
                     QLineEdit* const (&discounts)[3], const QString& discountCaption);

// The counter-account of the line: the article's own one, fixed, when its category gives one;
// else 0 and open to the operator. Then its description.
void proposeCounterAccount(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& supplier,
                           const records::TFART2Record& article, QLineEdit* account, QLineEdit* description);
// The description of the account typed (empty for 0 or no number).
void refreshCounterAccountText(DataModule& dm, const QLineEdit* account, QLineEdit* description);

} // namespace quarvo::receiptfields
