/*
 * Joins a code edit, a button and a description label into one input field. F2 and the button both
 * trigger one action, which runs the picker callback and writes its choice into the edit. A typed
 * code takes another path: when editing finishes, the describer callback turns it into the label's
 * text. Both callbacks are optional and set after construction; without a picker the lookup does
 * nothing.
 */
#include "app/framework/forms/lookup/LookupField.h"

#include "app/db/DbError.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace quarvo {

LookupField::LookupField(QWidget* parent) : QWidget(parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    codeEdit_ = new QLineEdit(this);
    codeEdit_->setObjectName(QStringLiteral("codeEdit"));
    lookupButton_ = new QToolButton(this);
    lookupButton_->setObjectName(QStringLiteral("lookupButton"));
    lookupButton_->setText(QStringLiteral("..."));
    // Without focus on click, the button leaves the cursor in the edit, so pressing it does not
    // end the editing and set off a describer read before the lookup opens.
    lookupButton_->setFocusPolicy(Qt::NoFocus);
    descriptionLabel_ = new QLabel(this);
    descriptionLabel_->setObjectName(QStringLiteral("descriptionLabel"));
    descriptionLabel_->setMinimumWidth(180);
    descriptionLabel_->setVisible(false);
    h->addWidget(codeEdit_);
    h->addWidget(lookupButton_);
    h->addWidget(descriptionLabel_, 1);

    lookupAction_ = new QAction(QStringLiteral("F2"), this);
    lookupAction_->setObjectName(QStringLiteral("lookupAction"));
    connect(lookupAction_, &QAction::triggered, this, &LookupField::openLookup);
    connect(lookupButton_, &QToolButton::clicked, lookupAction_, &QAction::trigger);
    // F2 is the edit's own key, not a window shortcut: it works on the focused field of a card
    // whatever else the window binds.
    codeEdit_->installEventFilter(this);
    connect(codeEdit_, &QLineEdit::editingFinished, this, [this] {
        if (describer_) refreshDescription();
    });
}

LookupField::~LookupField() = default;

void LookupField::setObjectNames(const QString& codeEdit, const QString& button, const QString& description) {
    codeEdit_->setObjectName(codeEdit);
    lookupButton_->setObjectName(button);
    descriptionLabel_->setObjectName(description);
}

void LookupField::setPicker(Picker picker) {
    picker_ = std::move(picker);
}

// Switches the label on or off but does not fill it: a caller that sets the describer after the
// code calls refreshDescription() itself.
void LookupField::setDescriber(Describer describer) {
    describer_ = std::move(describer);
    descriptionLabel_->setVisible(static_cast<bool>(describer_));
}

void LookupField::refreshDescription() {
    const QString code = codeEdit_->text().trimmed();
    QString description;
    if (!code.isEmpty() && describer_) {
        // A read that fails is told, never shown as an unknown code.
        try {
            description = describer_(code).trimmed();
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    descriptionLabel_->setText(description);
}

void LookupField::openLookup() {
    if (!picker_ || codeEdit_->isReadOnly()) return;
    std::optional<LookupChoice> choice;
    try {
        choice = picker_();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (!choice) return;
    codeEdit_->setText(choice->code.trimmed());
    // setText() does not emit editingFinished, so the label is filled here from the choice, which
    // also spares a describer read.
    if (describer_) descriptionLabel_->setText(choice->description.trimmed());
    emit chosen(*choice);
}

bool LookupField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == codeEdit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        lookupAction_->trigger();
        // Returning true consumes the key, so the edit does not handle F2 as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quarvo
