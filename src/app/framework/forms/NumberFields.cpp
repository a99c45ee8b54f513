/*
 * Keeps the number rule of a line edit in dynamic properties on the edit itself, so no separate
 * table has to follow its lifetime. SetNumberField writes them and ReadNumberField turns them back
 * into a NumberFormat for ReadTypedNumber. The checks and the value readers all go through
 * ReadNumberField, so they judge a text alike.
 */
#include "app/framework/forms/NumberFields.h"

#include "app/util/Messages.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

namespace quarvo {

namespace {

const char* const CaptionProperty = "numberCaption";
const char* const DecimalsProperty = "numberDecimals";
const char* const LimitProperty = "numberMaxUnits";
const char* const NegativeProperty = "numberNegativeAllowed";

// The caption doubles as the mark: property() gives an invalid QVariant for a name never set.
bool isNumberField(const QLineEdit* edit) {
    return edit->property(CaptionProperty).isValid();
}

} // namespace

void SetNumberField(QLineEdit* edit, const QString& caption, const NumberFormat& format) {
    edit->setProperty(CaptionProperty, caption);
    edit->setProperty(DecimalsProperty, format.decimals);
    edit->setProperty(LimitProperty, static_cast<qlonglong>(format.maxUnits));
    edit->setProperty(NegativeProperty, format.negativeAllowed);
}

TypedNumber ReadNumberField(const QLineEdit* edit) {
    NumberFormat format;
    // An unmarked edit is named by its object name in messages and read with the default
    // NumberFormat.
    QString caption = edit->objectName();
    if (isNumberField(edit)) {
        caption = edit->property(CaptionProperty).toString();
        format.decimals = edit->property(DecimalsProperty).toInt();
        format.maxUnits = edit->property(LimitProperty).toLongLong();
        format.negativeAllowed = edit->property(NegativeProperty).toBool();
    }
    // A box only shown holds the program's display form: its "," groups thousands.
    QString text = edit->text();
    // Matches only full groups of three: "1,234.50" is read as 1234.50, while "12,34" does not
    // match and keeps its comma. An editable box keeps its commas too, whatever their grouping.
    static const QRegularExpression grouped(QStringLiteral("^\\s*-?\\d{1,3}(,\\d{3})+(\\.\\d+)?\\s*$"));
    if (edit->isReadOnly() && grouped.match(text).hasMatch()) text.remove(QLatin1Char(','));
    return ReadTypedNumber(caption, text, format);
}

bool CheckNumberFields(QWidget* form) {
    return CheckNumberFields(form->findChildren<QLineEdit*>());
}

bool CheckNumberFields(const QList<QLineEdit*>& edits) {
    for (QLineEdit* edit : edits) {
        if (!isNumberField(edit)) continue;
        const TypedNumber n = ReadNumberField(edit);
        if (n.ok()) continue;
        Messages::error(n.error);
        edit->setFocus();
        edit->selectAll();
        // Stops at the first refusal, so one message is shown at a time.
        return false;
    }
    return true;
}

bool NumberFieldsValid(const QWidget* form) {
    for (const QLineEdit* edit : form->findChildren<QLineEdit*>())
        if (isNumberField(edit) && !ReadNumberField(edit).ok()) return false;
    return true;
}

Decimal NumberFieldValue(const QLineEdit* edit) {
    const TypedNumber n = ReadNumberField(edit);
    // A refused text also gives 0, so the result alone cannot tell it from a typed zero.
    return n.ok() ? n.value : Decimal(0);
}

QString NumberFieldText(const QLineEdit* edit) {
    return NumberFieldValue(edit).toString();
}

} // namespace quarvo
