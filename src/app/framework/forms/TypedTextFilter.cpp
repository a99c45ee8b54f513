#include "app/framework/forms/TypedTextFilter.h"

#include "app/util/TypedText.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace quarvo {

namespace {

const char* const FilteredProperty = "quarvoTypedTextFiltered";

void filterLineEdit(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] {
        // The box's text, not the signal's: another handler (capitals) may have changed it.
        const QString text = edit->text();
        if (std::none_of(text.begin(), text.end(), [](QChar c) { return IsUnwantedControl(c, false); }))
            return;
        const int pos = edit->cursorPosition();
        const int before = static_cast<int>(std::count_if(
            text.begin(), text.begin() + pos, [](QChar c) { return IsUnwantedControl(c, false); }));
        edit->setText(WithoutControlCharacters(text, false));
        edit->setCursorPosition(pos - before);
        // Still the operator's change: setText alone would mark the field unchanged.
        edit->setModified(true);
    });
}

// Drops the control characters just put into `document` at [from, from + added) of `box`.
void cleanInsertion(QWidget* box, QTextDocument* document, int from, int added) {
    // A viewer shows what it is given; the removals below change the document again.
    static bool cleaning = false;
    if (added <= 0 || cleaning || box->property("readOnly").toBool()) return;
    cleaning = true;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const int end = std::min(from + added, document->characterCount() - 1);
    // Backwards, so that the positions still to visit do not move.
    for (int at = end - 1; at >= from; --at)
        if (IsUnwantedControl(document->characterAt(at), true)) {
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    cursor.endEditBlock();
    cleaning = false;
}

void filterTextBox(QWidget* box, QTextDocument* document) {
    QObject::connect(
        document, &QTextDocument::contentsChange, box,
        [box, document](int from, int, int added) { cleanInsertion(box, document, from, added); });
}

class TypedTextFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish || watched->property(FilteredProperty).toBool()) return false;
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            watched->setProperty(FilteredProperty, true);
            filterLineEdit(edit);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(watched)) {
            watched->setProperty(FilteredProperty, true);
            filterTextBox(plain, plain->document());
        } else if (auto* rich = qobject_cast<QTextEdit*>(watched)) {
            watched->setProperty(FilteredProperty, true);
            filterTextBox(rich, rich->document());
        }
        return false;
    }
};

} // namespace

void InstallTypedTextFilter(QApplication& app) {
    app.installEventFilter(new TypedTextFilter(&app));
}

} // namespace quarvo
