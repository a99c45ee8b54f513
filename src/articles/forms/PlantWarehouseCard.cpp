/*
 * Runs the life of a one-row card: it shows the row in a mode, lets a viewed row become editable,
 * and closes with OK only after a successful save or deletion. The derived card fills its fields
 * and calls run; from then on the buttons and F9 lead to modify or confirm, which call back into
 * the derived card to check, write, delete or read again. mode_ decides what is enabled and what
 * confirming means, so showMode must follow each change of it.
 */
#include "articles/forms/PlantWarehouseCard.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

PlantWarehouseCard::PlantWarehouseCard(const QString& objectName, const QString& caption,
                                       const QString& modifyCaption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    // Created here and placed in the dialog's layout below, so it is ready when the derived
    // constructor starts adding fields.
    fields_ = new QGridLayout;
    confirmButton = NewBarButton(this, QStringLiteral("confirmButton"), QStringLiteral("&Conferma  (F9)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), modifyCaption);
    exitButton_ = NewBarButton(this, QStringLiteral("exitButton"), QStringLiteral("&Esci (ALT-F4)"));
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    for (QPushButton* b : {confirmButton, modifyButton, exitButton_})
        bar->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields_);
    layout->addStretch();
    layout->addLayout(bar);

    connect(confirmButton, &QPushButton::clicked, this, &PlantWarehouseCard::accept);
    connect(modifyButton, &QPushButton::clicked, this, [this] {
        // An exception must not escape into Qt's event loop, so it ends in a message here. accept
        // has its own guard, for the button and for F9.
        try {
            modify();
        } catch (const std::exception& e) {
            Messages::internalError(QString::fromUtf8(e.what()));
        }
    });
    connect(exitButton_, &QPushButton::clicked, this, &PlantWarehouseCard::reject);
}

bool PlantWarehouseCard::run(CardMode mode) {
    mode_ = mode;
    // Forgets the key of an earlier use, so a card that is left returns none.
    keepKey(false);
    showMode();
    return exec() == QDialog::Accepted;
}

void PlantWarehouseCard::showMode() {
    confirmButton->setText(mode_ == CardMode::Delete ? QStringLiteral("Elimina ![F9]")
                                                     : QStringLiteral("Conferma [F9]"));
    const bool editing = mode_ == CardMode::Insert || mode_ == CardMode::Modify;
    confirmButton->setEnabled(editing || mode_ == CardMode::Delete);
    modifyButton->setEnabled(mode_ == CardMode::View);
    exitButton_->setEnabled(true);
    enableFields(mode_);
    // When there is nothing to type the focus goes to the exit button, so a deletion does not
    // start with the focus on its confirm button. In the editing modes enableFields places the
    // focus.
    if (!editing) exitButton_->setFocus();
}

void PlantWarehouseCard::keyPressEvent(QKeyEvent* e) {
    // The keypad flag is ignored, but F9 with Shift, Ctrl or Alt goes to the base class.
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && e->key() == Qt::Key_F9) {
        e->accept();
        if (mode_ == CardMode::View) {
            if (modifyButton->isEnabled()) modifyButton->click();
        } else if (confirmButton->isEnabled()) {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

// If the row cannot be read again the card stays in view mode with its fields closed.
void PlantWarehouseCard::modify() {
    if (mode_ != CardMode::View) return;
    if (!readAgain()) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return;
    }
    mode_ = CardMode::Modify;
    showMode();
}

void PlantWarehouseCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void PlantWarehouseCard::confirm() {
    if (mode_ == CardMode::Delete) {
        if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return;
        const QString failure = deleteRow();
        if (!failure.isEmpty()) {
            Messages::error(QStringLiteral("Errore in cancellazione :") + failure);
            return;
        }
        // The base version is named explicitly: a plain accept() would come back into confirm and
        // ask again.
        QDialog::accept();
        return;
    }
    if (mode_ != CardMode::Insert && mode_ != CardMode::Modify) return;
    if (const auto failure = check()) {
        Messages::warning(failure->message);
        if (failure->field) failure->field->setFocus();
        return;
    }
    const QString failure = post(mode_ == CardMode::Insert);
    if (!failure.isEmpty()) {
        // Nothing was written: the card stays open with what was typed.
        Messages::error(QStringLiteral("Errore in POST Update/Insert:") + failure);
        return;
    }
    // The key is kept before closing, because the derived card reads it as soon as run returns.
    keepKey(true);
    QDialog::accept();
}

// Also reached with Esc, which QDialog turns into a reject.
void PlantWarehouseCard::reject() {
    keepKey(false);
    QDialog::reject();
}

} // namespace quarvo
