/*
 * Shows one alternative destination of a customer or supplier in a modal dialog, for entry,
 * viewing or change. Each public entry point fills the edits, sets the mode and waits in exec();
 * the mode then decides which edits and buttons are live and whether confirming inserts or
 * updates. Confirming reads the edits back into a record, checks it, writes it, and closes the
 * dialog only if the write gave no message. The party kind and the mode must be set before exec(),
 * because the confirm step relies on both.
 */
#include "partners/forms/DestinationCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

// Builds the widgets but leaves their enabled state to setMode(), which each entry point calls
// before the dialog appears.
DestinationCard::DestinationCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFLUDE"));
    setWindowTitle(QStringLiteral("Destinazione alternativa"));
    partyCodeEdit = addEdit(QStringLiteral("partyCodeEdit"), 15);
    partyCodeEdit->setReadOnly(true);
    partyNameEdit = addEdit(QStringLiteral("partyNameEdit"), 60);
    partyNameEdit->setReadOnly(true);
    destinationCodeEdit = addEdit(QStringLiteral("destinationCodeEdit"), 5);
    nameEdit = addEdit(QStringLiteral("nameEdit"), 40);
    addressEdit = addEdit(QStringLiteral("addressEdit"), 30);
    townEdit = addEdit(QStringLiteral("townEdit"), 30);
    provinceEdit = addEdit(QStringLiteral("provinceEdit"), 2);
    postcodeEdit = addEdit(QStringLiteral("postcodeEdit"), 5);
    contactEdit = addEdit(QStringLiteral("contactEdit"), 30);
    phoneEdit = addEdit(QStringLiteral("phoneEdit"), 30);

    auto* grid = new QGridLayout;
    int r = 0;
    // The row counter is captured by reference, so each call fills the next grid row; a second
    // widget goes in the third column.
    auto row = [&](const char* label, QWidget* w, QWidget* beside = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        grid->addWidget(w, r, 1);
        if (beside) grid->addWidget(beside, r, 2);
        ++r;
    };
    row("Cod.Cliente/Fornitore", partyCodeEdit, partyNameEdit);
    row("C.Dest.", destinationCodeEdit);
    row("Ragione Sociale", nameEdit);
    row("Indirizzo", addressEdit);
    row("Citta", townEdit);
    row("PR", provinceEdit);
    row("Cap", postcodeEdit);
    row("Responsabile", contactEdit);
    row("Telefono", phoneEdit);

    confirmButton = NewBarButton(this, QStringLiteral("confirmButton"), QStringLiteral("&Conferma (INS)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (INS)"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla  (ALT-F4)"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {confirmButton, modifyButton, cancelButton})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(confirmButton, &QPushButton::clicked, this, &DestinationCard::accept);
    connect(modifyButton, &QPushButton::clicked, this, [this] {
        // Qt does not support exceptions leaving a slot, so they are caught here and shown as a
        // message.
        try {
            modify();
        } catch (const std::exception& e) {
            Messages::internalError(QString::fromUtf8(e.what()));
        }
    });
    connect(cancelButton, &QPushButton::clicked, this, &DestinationCard::reject);
}

// The modifier test is exact, so Ctrl+Ins or Shift+F9 goes on to QDialog with the other keys,
// Escape among them.
void DestinationCard::keyPressEvent(QKeyEvent* e) {
    // F9 or Ins from an edit or a button: Modifica while viewing, else Conferma.
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F9 || e->key() == Qt::Key_Insert)) {
        confirmKey();
        return;
    }
    QDialog::keyPressEvent(e);
}

QLineEdit* DestinationCard::addEdit(const QString& name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    // What is typed becomes capitals.
    connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        // Text already in capitals is left alone, since setText() would clear the undo history for
        // nothing. The setText() below does not start this handler again: it emits textChanged,
        // not textEdited.
        if (upper == text) return;
        // setText() moves the cursor to the end, so the position is kept and put back; otherwise
        // typing in the middle of a word would jump.
        const int pos = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(pos);
    });
    return e;
}

void DestinationCard::setMode(Mode m) {
    mode_ = m;
    const bool editing = m != Mode::View;
    for (QLineEdit* e : {nameEdit, addressEdit, townEdit, provinceEdit, postcodeEdit, contactEdit, phoneEdit})
        e->setEnabled(editing);
    // The code can be typed only for a new destination. In Modify it stays as read, so the update
    // carries the code of the row that was opened.
    destinationCodeEdit->setEnabled(m == Mode::New);
    destinationCodeEdit->setReadOnly(m != Mode::New);
    confirmButton->setEnabled(editing);
    modifyButton->setEnabled(!editing);
    cancelButton->setEnabled(true);
    // Focus goes to a widget that is enabled in the new mode, as a disabled one cannot take it; in
    // View all the data edits are off, so the cancel button gets it.
    if (m == Mode::New)
        destinationCodeEdit->setFocus();
    else if (m == Mode::View)
        cancelButton->setFocus();
    else
        nameEdit->setFocus();
}

// Writes all the record's edits, so nothing from an earlier use of the card remains. Trimming
// comes before setText(), which cuts text at the edit's maximum length: a province "RM   " fits
// the two characters as "RM".
void DestinationCard::fill(const records::TFLUDERecord& d) {
    partyCodeEdit->setText(d.CODCLI.trimmed());
    destinationCodeEdit->setText(d.CODDEST.trimmed());
    nameEdit->setText(d.RAGIONESOCIALE.trimmed());
    addressEdit->setText(d.INDIRIZZO.trimmed());
    townEdit->setText(d.CITTA.trimmed());
    provinceEdit->setText(d.PROVINCIA.trimmed());
    postcodeEdit->setText(d.CAP.trimmed());
    contactEdit->setText(d.RESPONSABILE.trimmed());
    phoneEdit->setText(d.TELEFONO.trimmed());
}

// Disabled and read-only edits are read too, so the party code and a fixed destination code are in
// the record in every mode. The party name is display only and is left out.
records::TFLUDERecord DestinationCard::record() const {
    records::TFLUDERecord d;
    d.CODCLI = partyCodeEdit->text();
    d.CODDEST = destinationCodeEdit->text().trimmed();
    d.RAGIONESOCIALE = nameEdit->text();
    d.INDIRIZZO = addressEdit->text();
    d.CITTA = townEdit->text();
    d.PROVINCIA = provinceEdit->text();
    d.CAP = postcodeEdit->text();
    d.RESPONSABILE = contactEdit->text();
    d.TELEFONO = phoneEdit->text();
    return d;
}

QString DestinationCard::InsertDestinazione(PartyKind kind, const QString& partyCode,
                                            const QString& partyName) {
    kind_ = kind;
    newCode_.clear();
    // The party's own name is proposed as the destination's name, cut to 40 characters by that
    // edit, while the read-only party name holds up to 60.
    records::TFLUDERecord d;
    d.CODCLI = partyCode;
    d.RAGIONESOCIALE = partyName;
    fill(d);
    partyNameEdit->setText(partyName.trimmed());
    setMode(Mode::New);
    if (exec() != QDialog::Accepted) return QString();
    return newCode_;
}

bool DestinationCard::ShowDestinazione(PartyKind kind, const QString& partyCode, const QString& destCode,
                                       const QString& partyName) {
    kind_ = kind;
    newCode_.clear();
    std::optional<records::TFLUDERecord> d;
    try {
        DataModule& dm = *DataModule::instance();
        d = kind == PartyKind::Customer ? GetDestinazioneCliente(dm, partyCode, destCode)
                                        : GetDestinazioneFornitore(dm, partyCode, destCode);
    } catch (const std::exception&) {
        d.reset();
    }
    // A missing row and a failed read end alike: one message and false, without the dialog ever
    // opening.
    if (!d) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*d);
    partyNameEdit->setText(partyName.trimmed());
    setMode(Mode::View);
    // True means a change was written: confirm() does nothing in View, so the dialog can be
    // accepted only after Modifica and a successful update.
    return exec() == QDialog::Accepted;
}

void DestinationCard::modify() {
    if (mode_ != Mode::View) return;
    setMode(Mode::Modify);
}

void DestinationCard::confirmKey() {
    if (mode_ == Mode::View) {
        // click() sends the key through the button's own slot, so it gets the same exception
        // handling as the mouse.
        if (modifyButton->isEnabled()) modifyButton->click();
    } else if (confirmButton->isEnabled()) {
        accept();
    }
}

// Replaces the direct close of QDialog: only confirm() calls QDialog::accept(), so an error or an
// exception leaves the card open with what was typed.
void DestinationCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void DestinationCard::confirm() {
    if (mode_ == Mode::View) return;
    const records::TFLUDERecord d = record();
    if (const auto error = CheckDestination(d)) {
        Messages::warning(error->message);
        // The focus moves to the field that failed the check, with the address as the fallback for
        // anything but code or name.
        QLineEdit* focus = error->focus == DestinationField::Code   ? destinationCodeEdit
                           : error->focus == DestinationField::Name ? nameEdit
                                                                    : addressEdit;
        focus->setFocus();
        return;
    }
    DataModule& dm = *DataModule::instance();
    const QString failure =
        mode_ == Mode::New ? InsertDestination(dm, kind_, d) : UpdateDestination(dm, kind_, d);
    if (!failure.isEmpty()) {
        // Nothing was written: the card stays open with the database's message.
        Messages::error(failure);
        return;
    }
    // Set only after a successful write and before the dialog closes, because InsertDestinazione()
    // returns it once exec() ends.
    newCode_ = d.CODDEST;
    QDialog::accept();
}

void DestinationCard::reject() {
    newCode_.clear();
    QDialog::reject();
}

} // namespace quarvo
