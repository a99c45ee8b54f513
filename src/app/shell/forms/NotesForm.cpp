/*
 * Shows the note stored under a key and kind and lets the user write, change or delete it, with
 * reading and storing left to session_. open() starts the session and loads the text, which stays
 * read-only until startEdit(). Saving or cancelling passes through leaveEdit(), which reloads from
 * the session. Two flags steer the widgets: editing_ decides what is visible and writable,
 * insertMode_ how the edit button is captioned. Code that changes them has to call updateButtons()
 * or UpdateCaptions() afterwards.
 */
#include "app/shell/forms/NotesForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quarvo {

NotesForm::NotesForm(QWidget* parent) : QDialog(parent), session_(DM1()) {
    setObjectName(QStringLiteral("TFFNOTES"));
    setWindowTitle(QStringLiteral("Visualizzazione Note "));
    resize(600, 400);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Tipo nota"), this));
    kindCombo = new QComboBox(this);
    kindCombo->setObjectName(QStringLiteral("kindCombo"));
    kindCombo->addItem(QStringLiteral("N"));
    kindCombo->setEnabled(false);
    top->addWidget(kindCombo);
    kindLabel = new QLabel(QStringLiteral("NOTA STANDARD"), this);
    kindLabel->setObjectName(QStringLiteral("kindLabel"));
    top->addWidget(kindLabel);
    top->addStretch();
    v->addLayout(top);
    noteEdit = new QPlainTextEdit(this);
    noteEdit->setObjectName(QStringLiteral("noteEdit"));
    noteEdit->setReadOnly(true);
    noteEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The filter sees F4 before the editor handles the key.
    noteEdit->installEventFilter(this);
    v->addWidget(noteEdit, 1);

    auto mk = [this](const QString& name, const QString& caption, QHBoxLayout* bar) {
        return AddBarButton(this, bar, name, caption);
    };
    editPanel = new QWidget(this);
    editPanel->setObjectName(QStringLiteral("editPanel"));
    auto* edit = new QHBoxLayout(editPanel);
    edit->setContentsMargins(0, 0, 0, 0);
    confirmButton = mk(QStringLiteral("confirmButton"), QStringLiteral("&Conferma"), edit);
    cancelEditButton = mk(QStringLiteral("cancelEditButton"), QStringLiteral("&Annulla"), edit);
    dateStampButton = mk(QStringLiteral("dateStampButton"), QStringLiteral("F4- Inserisci Data"), edit);
    // mk passes the form as parent; under editPanel these three show and hide together with it.
    for (QPushButton* b : {confirmButton, cancelEditButton, dateStampButton})
        b->setParent(editPanel);
    edit->addStretch();
    v->addWidget(editPanel);
    auto* bar = new QHBoxLayout;
    editNoteButton = mk(QStringLiteral("editNoteButton"), QStringLiteral("&Inserisci "), bar);
    deleteButton = mk(QStringLiteral("deleteButton"), QStringLiteral("&Elimina"), bar);
    bar->addStretch();
    closeButton = mk(QStringLiteral("closeButton"), QStringLiteral("&Annulla"), bar);
    v->addLayout(bar);
    LoadGlyphConferma(confirmButton);
    LoadGlyphAbort(cancelEditButton);
    LoadGlyphCalendar(dateStampButton);
    LoadGlyphEdit(editNoteButton);
    LoadGlyphErase(deleteButton);
    LoadGlyphAnnulla(closeButton);

    connect(editNoteButton, &QPushButton::clicked, this, &NotesForm::startEdit);
    connect(confirmButton, &QPushButton::clicked, this, &NotesForm::saveNote);
    connect(cancelEditButton, &QPushButton::clicked, this, &NotesForm::cancelEdit);
    connect(dateStampButton, &QPushButton::clicked, this, &NotesForm::InsertDateStamp);
    connect(deleteButton, &QPushButton::clicked, this, &NotesForm::deleteNote);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    editPanel->hide();
}

// After a normal close done() has already called finish(), so finish() has to bear a second call.
NotesForm::~NotesForm() {
    session_.finish();
}

// The order matters: LoadNotes() sets the insertMode_ that UpdateCaptions() reads, and
// updateButtons() asks the session whether a note exists.
void NotesForm::open(const QString& key, const QString& kind, const QString& caption) {
    caption_ = caption;
    if (const QString err = session_.start(key, kind); !err.isEmpty()) Messages::error(err);
    LoadNotes(true);
    UpdateCaptions();
    updateButtons();
}

// `announce` is true on opening and after a deletion, false on the way out of an edit. Only an
// announcing call reports a missing note and turns insert mode on.
void NotesForm::LoadNotes(bool announce) {
    insertMode_ = false;
    QString text, err;
    const bool found = session_.load(text, err);
    noteEdit->setPlainText(text);
    // No note and an empty err means that the key simply has none, as opposed to a failed read.
    if (!found && err.isEmpty()) {
        if (announce) Messages::info(QStringLiteral("Nessuna Registrazione"));
        insertMode_ = announce;
    }
}

void NotesForm::UpdateCaptions() {
    setWindowTitle(caption_.isEmpty() ? QStringLiteral("Visualizzazione Note") : caption_);
    editNoteButton->setText(insertMode_ ? QStringLiteral("Inserisci &Nota")
                                        : QStringLiteral("Modifica &Nota"));
}

// Derives the state of the buttons and the editor from editing_ and hasNote(), so it can be called
// at any time. During an edit the delete and close buttons vanish and the panel appears, leaving
// confirm or cancel as the ways on.
void NotesForm::updateButtons() {
    editPanel->setVisible(editing_);
    editNoteButton->setEnabled(!editing_);
    noteEdit->setReadOnly(!editing_);
    const bool canDelete = !editing_ && session_.hasNote();
    deleteButton->setEnabled(canDelete);
    deleteButton->setVisible(canDelete);
    deleteButton->setFocusPolicy(canDelete ? Qt::StrongFocus : Qt::NoFocus);
    closeButton->setEnabled(!editing_);
    closeButton->setVisible(!editing_);
    closeButton->setFocusPolicy(editing_ ? Qt::NoFocus : Qt::StrongFocus);
}

void NotesForm::startEdit() {
    if (editing_) return;
    if (insertMode_) {
        noteEdit->clear();
    } else {
        // The note as stored now; a key without any note starts a new one.
        QString text, err;
        session_.load(text, err);
        noteEdit->setPlainText(text);
    }
    // Set before updateButtons(), which makes the editor writable on the strength of it.
    editing_ = true;
    updateButtons();
    noteEdit->setFocus();
    // setPlainText() leaves the cursor at the start; typing should continue after the existing
    // text.
    noteEdit->moveCursor(QTextCursor::End);
}

// Common end of a saved and a cancelled edit. The reload replaces whatever was typed with what the
// session returns, so save() or cancel() must already have run.
void NotesForm::leaveEdit() {
    editing_ = false;
    insertMode_ = false;
    LoadNotes(false);
    UpdateCaptions();
    updateButtons();
}

void NotesForm::saveNote() {
    if (!editing_) return;
    // An empty string means success. On an error the return skips leaveEdit(), whose reload would
    // overwrite the typed text, and editing_ stays true.
    if (const QString err = session_.save(noteEdit->toPlainText()); !err.isEmpty()) {
        // The typed text stays in the editor, to correct or to copy.
        Messages::error(err);
        noteEdit->setFocus();
        return;
    }
    leaveEdit();
}

void NotesForm::cancelEdit() {
    if (!editing_) return;
    session_.cancel();
    leaveEdit();
}

// Reached from the button and from F4; outside an edit it does nothing, which keeps the read-only
// text unchanged.
void NotesForm::InsertDateStamp() {
    if (!editing_) return;
    QTextCursor c = noteEdit->textCursor();
    // Drops the selection but keeps the caret position, so selected text is not taken as something
    // to replace.
    c.clearSelection();
    // The qualifier is needed: inside the class the plain name finds this method, not the free
    // function that computes the new text and caret.
    const DateStamp s = quarvo::InsertDateStamp(noteEdit->toPlainText(), c.position(), Clock::today());
    noteEdit->setPlainText(s.text);
    // Replacing the whole text resets the cursor, so the caret is put back from the computed
    // position.
    QTextCursor after = noteEdit->textCursor();
    after.setPosition(s.caret);
    noteEdit->setTextCursor(after);
    noteEdit->setFocus();
}

void NotesForm::deleteNote() {
    if (editing_ || !session_.hasNote()) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione nota ?"), QString(), false)) return;
    if (const QString err = session_.remove(); !err.isEmpty()) Messages::error(err);
    LoadNotes(true);
    // Set from the session after the reload: if the note is still there because the removal
    // failed, the button goes on offering to modify it.
    insertMode_ = !session_.hasNote();
    UpdateCaptions();
    updateButtons();
}

// Esc, the close button and the window's close box all end up here through reject(). Returning
// without QDialog::done() keeps the dialog open, so an edit cannot be lost by closing.
void NotesForm::done(int r) {
    if (editing_) {
        Messages::warning(QStringLiteral("Confermare o Annullare l'operazione in Corso"));
        confirmButton->setFocus();
        return;
    }
    session_.finish();
    QDialog::done(r);
}

bool NotesForm::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == noteEdit && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Requiring no modifier lets combinations such as Alt+F4 through.
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
            InsertDateStamp();
            // Consumes the key even when the form is not editing and no date was inserted.
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// Blocks until the dialog is closed. open() runs before exec(), so its messages appear before the
// window does.
void NotesForm::ShowNotes(const QString& key, const QString& kind, const QString& caption, QWidget* parent) {
    NotesForm dlg(parent);
    dlg.open(key, kind, caption);
    dlg.exec();
}

} // namespace quarvo
