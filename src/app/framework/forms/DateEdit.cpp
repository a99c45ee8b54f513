#include "app/framework/forms/DateEdit.h"

#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace quarvo {

namespace {

constexpr int SectionStart[3] = {0, 3, 6};
constexpr int SectionSize[3] = {2, 2, 4};

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-');
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(BlankDate());
    // The empty date shows empty (the text must not be empty to be special).
    setSpecialValueText(QStringLiteral(" "));
    // The date is taken once typed whole, not at every digit.
    setKeyboardTracking(false);
}

DateEdit::DateEdit(QDate date, QWidget* parent) : DateEdit(parent) {
    setDate(date);
}

QString DateEdit::RefusedText(const QString& field, const QString& typed) {
    const QString shown = typed.trimmed();
    if (field.isEmpty()) return QStringLiteral("Data errata: ") + shown;
    return QStringLiteral("Data errata in \"") + field + QStringLiteral("\": ") + shown;
}

void DateEdit::startTyping() {
    const QLineEdit* edit = lineEdit();
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    t_ = Typing{};
    if (isEmptyDate()) {
        // Nothing to keep: the date is typed from its day.
        t_.section = 0;
    } else {
        const QDate d = date();
        t_.parts[0] = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
        t_.parts[1] = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
        t_.parts[2] = QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
        t_.section = at < SectionStart[1] ? 0 : at < SectionStart[2] ? 1 : 2;
    }
    typing_ = true;
}

void DateEdit::typeDigit(QChar digit) {
    if (t_.section > 2) return; // the mask is full
    t_.justFilled = false;
    t_.typed += digit;
    t_.parts[t_.section] = t_.typed;
    if (t_.typed.size() == SectionSize[t_.section]) {
        ++t_.section;
        t_.typed.clear();
        t_.justFilled = true;
    }
    showTyping();
}

void DateEdit::typeSeparator() {
    if (t_.justFilled) {
        // "22/": the day filled itself, the separator is the one after it.
        t_.justFilled = false;
        return;
    }
    if (t_.section >= 2) return; // the year has no separator after it
    closeSection();
    showTyping();
}

void DateEdit::closeSection() {
    if (t_.typed.size() == 1) t_.parts[t_.section] = QLatin1Char('0') + t_.typed;
    ++t_.section;
    t_.typed.clear();
}

QString DateEdit::typingText() const {
    QString text;
    for (int s = 0; s < 3; ++s) {
        if (s) text += QLatin1Char('/');
        text += t_.parts[s].leftJustified(SectionSize[s], QLatin1Char(' '));
    }
    return text;
}

void DateEdit::showTyping() {
    QLineEdit* edit = lineEdit();
    // Kept from the box's own reading until the date is typed whole.
    const bool blocked = edit->blockSignals(true);
    edit->setText(typingText());
    const int s = std::min(t_.section, 2);
    edit->setCursorPosition(t_.section > 2 ? 10 : SectionStart[s] + static_cast<int>(t_.typed.size()));
    edit->blockSignals(blocked);
}

bool DateEdit::takeTypedDate() {
    if (!typing_) return true;
    typing_ = false;
    const QString typed = typingText();
    if (t_.parts[0].isEmpty() && t_.parts[1].isEmpty() && t_.parts[2].isEmpty()) {
        setDate(minimumDate());
        return true;
    }
    bool dayOk = false, monthOk = false, yearOk = false;
    const int day = t_.parts[0].toInt(&dayOk);
    const int month = t_.parts[1].toInt(&monthOk);
    const int year = t_.parts[2].toInt(&yearOk);
    const QDate typedDate =
        dayOk && monthOk && yearOk && t_.parts[2].size() == 4 ? QDate(year, month, day) : QDate();
    if (!typedDate.isValid() || typedDate < minimumDate() || typedDate > maximumDate()) {
        refuse(typed);
        return false;
    }
    showCurrentDate();
    setDate(typedDate);
    return true;
}

void DateEdit::showCurrentDate() {
    QLineEdit* edit = lineEdit();
    const bool blocked = edit->blockSignals(true);
    edit->setText(isEmptyDate() ? specialValueText() : textFromDateTime(dateTime()));
    edit->blockSignals(blocked);
}

QString DateEdit::caption() const {
    if (!fieldName_.isEmpty()) return fieldName_;
    // The label the form shows for the box: its row of a form layout, or a label naming it as buddy.
    const QLabel* label = nullptr;
    for (const QWidget* w = parentWidget(); w && !label; w = w->parentWidget())
        if (auto* form = qobject_cast<QFormLayout*>(w->layout())) {
            auto* rowLabel = qobject_cast<QLabel*>(form->labelForField(const_cast<DateEdit*>(this)));
            if (rowLabel && !rowLabel->text().trimmed().isEmpty()) label = rowLabel;
        }
    if (!label && window()) {
        for (const QLabel* l : window()->findChildren<QLabel*>())
            if (l->buddy() == this) label = l;
    }
    if (!label) return QString();
    QString text = label->text().remove(QLatin1Char('&')).trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

void DateEdit::refuse(const QString& typed) {
    // The date shown before stays.
    showCurrentDate();
    if (refusing_) return;
    refusing_ = true;
    Messages::error(RefusedText(caption(), typed));
    setFocus();
    selectAll();
    refusing_ = false;
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const QString text = event->text();
    if (!isReadOnly() && mods == Qt::NoModifier && text.size() == 1 &&
        (text.at(0).isDigit() || isSeparator(text.at(0)))) {
        if (!typing_) startTyping();
        if (text.at(0).isDigit())
            typeDigit(text.at(0));
        else
            typeSeparator();
        event->accept();
        return;
    }
    const int key = event->key();
    if (!isReadOnly() && (key == Qt::Key_Backspace || key == Qt::Key_Delete) &&
        (lineEdit()->selectedText().size() >= lineEdit()->text().trimmed().size())) {
        // The whole text cleared: the empty date.
        typing_ = false;
        setDate(minimumDate());
        showCurrentDate();
        event->accept();
        return;
    }
    if (typing_ && !takeTypedDate()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool DateEdit::focusNextPrevChild(bool next) {
    if (typing_ && !takeTypedDate()) return true;
    // Tab leaves the box as it leaves a masked one, never stepping through its sections.
    return QWidget::focusNextPrevChild(next);
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    typing_ = false;
    // Typing replaces the whole date; a click then places the cursor in a section.
    if (event->reason() != Qt::MouseFocusReason) selectAll();
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    if (typing_) (void)takeTypedDate();
    QDateEdit::focusOutEvent(event);
}

} // namespace quarvo
