/*
 * Builds the recurring pieces of entry dialogs, from line edits and labels to form rows and button
 * bars, and sizes forms whose fields scroll. Widgets are created with a parent, which owns and
 * deletes them, so the pointers returned are only borrowed. The simpler builders feed the fuller
 * ones: NewUpperCaseEdit goes through NewNamedEdit to ForceUpperCase, and AddBarButton through
 * NewBarButton. FitToScreen works on the area that AddScrollingFields returns and needs the fields
 * already inside it, because it measures both.
 */
#include "app/framework/forms/DialogParts.h"

#include "app/framework/forms/ButtonGlyphs.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quarvo {

namespace {

// 768 pixels less a taskbar and the title bar.
constexpr int MaxDefaultHeight = 680;

// The widgets side by side, for one row of a form.
QHBoxLayout* RowOf(std::initializer_list<QWidget*> widgets) {
    // The layout has no parent yet; addRow of the form layout takes it over and gives its widgets
    // their place in the form.
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets)
        h->addWidget(w);
    return h;
}

} // namespace

QScrollArea* AddScrollingFields(QWidget* parent, QBoxLayout* layout, QWidget* content) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("fieldsArea"));
    // The content follows the size of the area; without this it would keep its own size when the
    // window grows.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    return scroll;
}

void FitToScreen(QWidget* form, QScrollArea* fields) {
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    // With no screen known, a free area of 1366x728 is assumed, which is 768 less 40 pixels for a
    // panel.
    FitToScreen(form, fields, screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728));
}

void FitToScreen(QWidget* form, QScrollArea* fields, const QRect& avail) {
    // Measured with the layouts laid out as they will be shown.
    if (fields->widget() && fields->widget()->layout()) fields->widget()->layout()->activate();
    if (form->layout()) form->layout()->activate();
    const QSize content = fields->widget() ? fields->widget()->sizeHint() : QSize();
    const QSize whole = form->sizeHint();
    const QSize area = fields->sizeHint();
    const QMargins margins = form->layout() ? form->layout()->contentsMargins() : QMargins();
    // Room for the vertical scroll bar is counted even when everything fits, so that the bar, when
    // it appears, does not take width from the fields and force sideways scrolling.
    const int width =
        std::max(whole.width(), content.width() + fields->verticalScrollBar()->sizeHint().width() +
                                    margins.left() + margins.right());
    // The hint of the area is swapped for the full height of its content: a form hinting 500 with
    // an area of 200 and a content of 600 asks for 500 - 200 + 600 = 900.
    const int height = whole.height() - area.height() + content.height();
    // On a free area of 1366x728 a height of 900 becomes 680, the least of 900, 688 and 680, and
    // the width stops at 1326.
    form->resize(std::min(width, avail.width() - 40),
                 std::min({height, avail.height() - 40, MaxDefaultHeight}));
}

void ForceUpperCase(QLineEdit* edit) {
    // textEdited comes only from the user's edits, so the setText below does not call this again,
    // and text set by the program keeps its case.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
        // Text already in capitals is left alone: setText would drop the undo history.
        if (t == t.toUpper()) return;
        // setText moves the cursor to the end; without the saved position, a letter typed in the
        // middle of a word would send the cursor there.
        const int pos = edit->cursorPosition();
        edit->setText(t.toUpper());
        edit->setCursorPosition(pos);
        // Still the operator's change: setText alone would mark the field unchanged.
        edit->setModified(true);
    });
}

QLineEdit* NewNamedEdit(QWidget* parent, const QString& objectName, int maxLength, bool upperCase) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (upperCase) ForceUpperCase(e);
    return e;
}

void OnF2(QLineEdit* edit, QObject* owner, std::function<void()> pick) {
    auto* f2 = new QAction(edit);
    f2->setShortcut(QKeySequence(Qt::Key_F2));
    // The key works only while this edit has the focus, so several edits of one form can each have
    // their own F2.
    f2->setShortcutContext(Qt::WidgetShortcut);
    edit->addAction(f2);
    QObject::connect(f2, &QAction::triggered, owner, std::move(pick));
}

QLabel* NewNamedLabel(QWidget* parent, const QString& objectName, int minimumWidth) {
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setMinimumWidth(minimumWidth);
    return l;
}

void AddFormRow(QFormLayout* form, const QString& caption, std::initializer_list<QWidget*> widgets) {
    form->addRow(caption, RowOf(widgets));
}

void AddFormRow(QFormLayout* form, QWidget* caption, std::initializer_list<QWidget*> widgets) {
    form->addRow(caption, RowOf(widgets));
}

QLineEdit* NewUpperCaseEdit(QWidget* parent, const QString& objectName, int maxLength, bool secret) {
    QLineEdit* e = NewNamedEdit(parent, objectName, maxLength, true);
    // Password mode changes only what is drawn; text() still returns the characters, already in
    // capitals.
    if (secret) e->setEchoMode(QLineEdit::Password);
    return e;
}

QPushButton* NewBarButton(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QPushButton* AddBarButton(QWidget* parent, QBoxLayout* bar, const QString& objectName,
                          const QString& caption) {
    QPushButton* b = NewBarButton(parent, objectName, caption);
    bar->addWidget(b);
    return b;
}

ConfirmCancelButtons AddConfirmCancelBar(QDialog* dialog, QBoxLayout* layout, const QString& confirmText,
                                         const QString& cancelText, const QString& confirmName,
                                         const QString& cancelName) {
    auto* bar = new QHBoxLayout;
    auto* confirm = new QPushButton(confirmText, dialog);
    confirm->setObjectName(confirmName);
    confirm->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(cancelName);
    LoadGlyphConferma(confirm);
    LoadGlyphAbort(cancel);
    // The stretch goes in first and takes the spare width, which pushes the buttons to the right.
    bar->addStretch();
    bar->addWidget(confirm);
    bar->addWidget(cancel);
    layout->addLayout(bar);
    // accept/reject are virtual: a dialog's own override still runs.
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {confirm, cancel};
}

QPushButton* AddCloseBar(QDialog* dialog, QBoxLayout* layout) {
    auto* bar = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("&Chiudi"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    LoadGlyphAbort(close);
    bar->addStretch();
    bar->addWidget(close);
    layout->addLayout(bar);
    // The button ends the dialog as accepted, so exec() returns Accepted here, while Esc goes
    // through reject.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    return close;
}

} // namespace quarvo
