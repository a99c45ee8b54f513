/*
 * Shows one table row as a column of edit boxes and turns the edits back into a row to save.
 * Descendants register their boxes, which are kept in one list that drives loading, reading back,
 * enabling and focus. setRow keeps the loaded row as the baseline, and rowFromBoxes later writes
 * over a copy of it just the columns whose text differs. Confirming reads the boxes, runs the
 * descendant's checks, then its save, and closes the card only when all three succeed. The mode
 * decides which boxes and buttons are enabled.
 */
#include "app/framework/forms/browse/CodeTableCard.h"

#include "app/db/Decimal.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// Also the first pattern rowFromBoxes tries, so a date shown here can be read back without loss of
// its seconds.
const QString DateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Fixed-width columns come padded; the box shows the text without the padding.
QString unpadded(QString text) {
    // Only trailing spaces go: "AB  " is shown as "AB", while leading spaces stay.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

QString CodeTableCard::shownText(const db::Row& row, const QString& column, BoxKind kind) {
    // A missing column and a NULL both show as an empty box. rowFromBoxes compares against this
    // same text, so an empty box left alone does not turn a NULL into an empty string.
    if (!row.has(column) || row.isNull(column)) return QString();
    switch (kind) {
    case BoxKind::Integer:
        return QString::number(row.integer(column));
    case BoxKind::Decimal:
        return row.decimal(column).toString();
    case BoxKind::DateTime:
        return row.dateTime(column).toString(DateTimeFormat);
    default:
        return unpadded(row.text(column));
    }
}

CodeTableCard::CodeTableCard(QWidget* parent) : QDialog(parent) {
    auto* bar = new QHBoxLayout;
    confirmButton_ =
        AddBarButton(this, bar, QStringLiteral("confirmButton"), QStringLiteral("Conferma [F9]"));
    modifyButton_ = AddBarButton(this, bar, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (F9)"));
    exitButton_ = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("&Esci (ALT-F4)"));
    bar->addStretch();
    // The boxes scroll inside the window; the buttons above them stay in sight on a small screen.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("fieldsPanel"));
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    boxGrid_ = new QGridLayout;
    fieldsLayout->addLayout(boxGrid_);
    fieldsLayout->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    fieldsArea_ = AddScrollingFields(this, layout, fields);

    connect(confirmButton_, &QPushButton::clicked, this, &CodeTableCard::accept);
    connect(modifyButton_, &QPushButton::clicked, this, [this] {
        try {
            modify();
        } catch (const std::exception& e) {
            Messages::internalError(QString::fromUtf8(e.what()));
        }
    });
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
}

CodeTableCard::~CodeTableCard() {
    // Done here, while the card's own members still exist; the child widgets are destroyed later,
    // in the base destructor.
    DisconnectFromChildren(this);
}

// ---- building ----

void CodeTableCard::setBoxColumns(int columns) {
    // Kept at 1 or more because nextForm divides by it.
    boxColumns_ = columns > 0 ? columns : 1;
}

QFormLayout* CodeTableCard::nextForm() {
    // Boxes are dealt out in turn: with two columns, the first three go to columns 0, 1 and 0. A
    // missing form is created on first use.
    const int column = placed_ % boxColumns_;
    ++placed_;
    while (static_cast<int>(forms_.size()) <= column) {
        auto* form = new QFormLayout;
        boxGrid_->addLayout(form, 0, static_cast<int>(forms_.size()));
        forms_.push_back(form);
    }
    return forms_.at(static_cast<size_t>(column));
}

void CodeTableCard::addBox(const QString& column, const QString& label, BoxKind kind, BoxRole role,
                           QWidget* widget, QWidget* shown, QWidget* beside) {
    // The order of registration matters: it decides which box gets the focus in applyMode and
    // which unreadable box is reported first.
    boxes_.push_back({column, label, kind, role, widget, shown});
    QFormLayout* form = nextForm();
    if (!beside) {
        form->addRow(label, shown);
        return;
    }
    auto* pair = new QHBoxLayout;
    pair->addWidget(shown);
    pair->addWidget(beside, 1);
    form->addRow(label, pair);
}

QLineEdit* CodeTableCard::addTextBox(const QString& column, const QString& label, int maxLength, BoxRole role,
                                     QWidget* beside) {
    QLineEdit* edit = NewUpperCaseEdit(this, column, maxLength, false);
    addBox(column, label, BoxKind::Text, role, edit, edit, beside);
    return edit;
}

QPlainTextEdit* CodeTableCard::addMemoBox(const QString& column, const QString& label) {
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(column);
    memo->setTabChangesFocus(true);
    addBox(column, label, BoxKind::Memo, BoxRole::Other, memo, memo, nullptr);
    return memo;
}

QLineEdit* CodeTableCard::addIntegerBox(const QString& column, const QString& label, QWidget* beside) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(column);
    // Nine digits at most, so a typed value fits an int. A lone "-" still passes this pattern and
    // is refused in rowFromBoxes.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), edit));
    addBox(column, label, BoxKind::Integer, BoxRole::Other, edit, edit, beside);
    return edit;
}

QLineEdit* CodeTableCard::addDecimalBox(const QString& column, const QString& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(column);
    // Up to 14 digits and 4 decimals, after a point or a comma.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,14}([.,][0-9]{0,4})?")), edit));
    addBox(column, label, BoxKind::Decimal, BoxRole::Other, edit, edit, nullptr);
    return edit;
}

QLineEdit* CodeTableCard::addDateTimeBox(const QString& column, const QString& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(column);
    edit->setPlaceholderText(QStringLiteral("gg/mm/aaaa hh:mm:ss"));
    addBox(column, label, BoxKind::DateTime, BoxRole::Other, edit, edit, nullptr);
    return edit;
}

QComboBox* CodeTableCard::addChoiceBox(const QString& column, const QString& label,
                                       const QStringList& choices, bool editable, int maxLength,
                                       QWidget* beside) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(column);
    // Editable even for a fixed choice, since setEditText needs the line edit to show a stored
    // value that is not among the choices. A fixed choice gets a read-only line edit below
    // instead, and the list can still be opened.
    combo->setEditable(true);
    combo->addItems(choices);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = combo->lineEdit()) {
        if (maxLength > 0) edit->setMaxLength(maxLength);
        ForceUpperCase(edit);
        edit->setReadOnly(!editable);
    }
    addBox(column, label, BoxKind::Choice, BoxRole::Other, combo, combo, beside);
    return combo;
}

void CodeTableCard::addFieldBox(const QString& column, const QString& label, BoxKind kind, BoxRole role,
                                QLineEdit* edit, QWidget* shown) {
    // Without a separate container, the edit itself is laid out and enabled.
    addBox(column, label, kind, role, edit, shown ? shown : edit, nullptr);
}

QLabel* CodeTableCard::newDescription(const QString& objectName) {
    auto* label = new QLabel(this);
    label->setObjectName(objectName);
    label->setMinimumWidth(120);
    return label;
}

const CodeTableCard::Box* CodeTableCard::findBox(const QString& column) const {
    // Column names match in any case, and the first of two equal names wins. The pointer returned
    // goes into boxes_, so it must not be kept while boxes are being added.
    for (const Box& b : boxes_)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

QWidget* CodeTableCard::boxOf(const QString& column) const {
    const Box* b = findBox(column);
    return b ? b->widget : nullptr;
}

// ---- the row ----

QString CodeTableCard::boxText(const QString& column) const {
    const Box* b = findBox(column);
    if (!b) return QString();
    if (auto* edit = qobject_cast<QLineEdit*>(b->widget)) return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(b->widget)) return memo->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(b->widget)) return combo->currentText();
    return QString();
}

void CodeTableCard::setBoxText(const QString& column, const QString& text) {
    const Box* b = findBox(column);
    if (!b) return;
    if (auto* edit = qobject_cast<QLineEdit*>(b->widget))
        edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(b->widget))
        memo->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(b->widget))
        combo->setEditText(text);
}

void CodeTableCard::setRow(const db::Row& row) {
    // The baseline for rowFromBoxes; it has to be the same row the boxes are filled from, or
    // untouched boxes would count as changed.
    row_ = row;
    for (const Box& b : boxes_)
        setBoxText(b.column, shownText(row, b.column, b.kind));
}

std::optional<db::Row> CodeTableCard::rowFromBoxes() {
    // Starting from the loaded row carries along the columns that have no box.
    db::Row row = row_;
    bool readable = true;
    for (const Box& b : boxes_) {
        // A box whose column the row lacks is for display and is never written back.
        if (!row.has(b.column)) continue;
        const QString text = boxText(b.column);
        // An untouched box leaves its column as it was read (a NULL stays NULL).
        if (text == shownText(row_, b.column, b.kind)) continue;
        // Numbers and dates are parsed without outer spaces, whereas the text kinds store what was
        // typed. In the cases below emptiness is tested first, because an empty text also fails to
        // parse but means NULL.
        const QString t = text.trimmed();
        switch (b.kind) {
        case BoxKind::Text:
        case BoxKind::Memo:
        case BoxKind::Choice:
            row.set(b.column, text);
            break;
        case BoxKind::Integer: {
            bool ok = true;
            const qlonglong n = t.toLongLong(&ok);
            if (t.isEmpty())
                row.set(b.column, QVariant());
            else if (ok)
                row.set(b.column, n);
            else
                readable = false;
            break;
        }
        case BoxKind::Decimal: {
            const std::optional<Decimal> d = ParseTypedNumber(t);
            if (t.isEmpty())
                row.set(b.column, QVariant());
            else if (d)
                row.set(b.column, QVariant::fromValue(*d));
            else
                readable = false;
            break;
        }
        case BoxKind::DateTime: {
            QDateTime at;
            // Longest pattern first. "05/03/2024" fails the first two and is read by the third as
            // midnight of that day.
            for (const char* format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "dd/MM/yyyy"}) {
                at = QDateTime::fromString(t, QLatin1String(format));
                if (at.isValid()) break;
            }
            if (t.isEmpty())
                row.set(b.column, QVariant());
            else if (at.isValid())
                row.set(b.column, at);
            else
                readable = false;
            break;
        }
        }
        // Stops at the first unreadable box, so the message names that one.
        if (!readable) {
            fail(QStringLiteral(" ") + b.label + QStringLiteral(" errato !"), b.widget);
            return std::nullopt;
        }
    }
    return row;
}

// ---- running ----

void CodeTableCard::applyMode(CodeTableCardMode mode) {
    mode_ = mode;
    failure_.clear();
    failureBox_ = nullptr;
    confirmButton_->setText(mode == CodeTableCardMode::Delete ? QStringLiteral("Elimina ![F9]")
                                                              : QStringLiteral("Conferma [F9]"));
    exitButton_->setText(QStringLiteral("&Esci (ALT-F4)"));
    const bool view = mode == CodeTableCardMode::View;
    confirmButton_->setEnabled(!view);
    modifyButton_->setEnabled(view);
    QWidget* focus = nullptr;
    for (const Box& b : boxes_) {
        bool enabled = true;
        if (view || mode == CodeTableCardMode::Delete) enabled = false;
        if (mode == CodeTableCardMode::Modify && b.role == BoxRole::Key) enabled = false;
        b.shown->setEnabled(enabled);
        // The first suitable box keeps the focus. The scan still runs to the end, as the remaining
        // boxes need enabling or disabling.
        if (focus || !enabled) continue;
        const bool insertion = mode == CodeTableCardMode::Insert || mode == CodeTableCardMode::InsertInto;
        if ((insertion && b.role == BoxRole::Key) ||
            (mode == CodeTableCardMode::Modify && b.role == BoxRole::Other))
            focus = b.widget;
    }
    // Also the fallback when no box suits, such as an insertion on a card without a key box.
    if (view || mode == CodeTableCardMode::Delete || !focus) focus = exitButton_;
    // Remembered because the card may not be visible yet; showEvent gives the focus again.
    modeFocus_ = focus;
    focus->setFocus();
    // Called last, so that a descendant can still change the boxes or move the focus with
    // setModeFocus.
    modeApplied();
}

bool CodeTableCard::run(CodeTableCardMode mode) {
    applyMode(mode);
    return exec() == QDialog::Accepted;
}

void CodeTableCard::fail(const QString& message, QWidget* box) {
    failure_ = message;
    failureBox_ = box;
}

void CodeTableCard::modify() {
    // F9 gets here without a click on the button, so the button's state is checked as well.
    if (mode_ != CodeTableCardMode::View || !modifyButton_->isEnabled()) return;
    const std::optional<db::Row> now = rowForModify();
    if (!now) return;
    // The row goes in before the mode changes, so that the edits are compared with the row just
    // read and not with the one first shown.
    setRow(*now);
    applyMode(CodeTableCardMode::Modify);
}

void CodeTableCard::accept() {
    // Reached from both the button and F9. Exceptions from the checks or the save are reported
    // here, as they must not escape into Qt's event loop.
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void CodeTableCard::confirm() {
    // Guards the F9 path, which does not pass through the button.
    if (!confirmButton_->isEnabled() || mode_ == CodeTableCardMode::View) return;
    if (mode_ == CodeTableCardMode::Delete) {
        confirmDelete();
        return;
    }
    failure_.clear();
    failureBox_ = nullptr;
    const std::optional<db::Row> changed = rowFromBoxes();
    // The descendant's checks see only a row whose boxes could all be read.
    if (changed) validate(*changed);
    // An unreadable box has already recorded its message through fail(), so failure_ has a text in
    // both cases.
    if (!failure_.isEmpty() || !changed) {
        Messages::warning(failure_);
        if (failureBox_) failureBox_->setFocus();
        return;
    }
    const QString error = save(*changed);
    if (!error.isEmpty()) {
        Messages::error(saveErrorPrefix() + error);
        return;
    }
    // Replaced only after a successful save. After an error the old baseline stays, and a second
    // attempt still finds the same changes.
    row_ = *changed;
    // The base version is named because the card's own accept() would start the confirmation
    // again.
    QDialog::accept();
}

void CodeTableCard::setModeFocus(QWidget* box) {
    modeFocus_ = box;
    if (box) box->setFocus();
}

void CodeTableCard::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Sized once its boxes are all there: the descendants add them after this base is built.
    if (!e->spontaneous() && !sized_) {
        sized_ = true;
        FitToScreen(this, fieldsArea_);
    }
    // Spontaneous events come from the window system, for example on restoring a minimized window,
    // and leave the focus where the operator had it. modeFocus_ becomes null by itself if its
    // widget is deleted.
    if (!e->spontaneous() && modeFocus_ && modeFocus_->isEnabled()) modeFocus_->setFocus();
}

void CodeTableCard::keyPressEvent(QKeyEvent* e) {
    // Handled keys return before the base class sees them; the others, Esc among them, go on to
    // QDialog.
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier) {
        if (mode_ == CodeTableCardMode::View) {
            try {
                modify();
            } catch (const std::exception& ex) {
                Messages::internalError(QString::fromUtf8(ex.what()));
            }
        } else {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace quarvo
