#include "app/shell/forms/NotesForm.h"

#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"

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
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItem(QStringLiteral("N"));
    cbTipo->setEnabled(false);
    top->addWidget(cbTipo);
    lbTipoDescr = new QLabel(QStringLiteral("NOTA STANDARD"), this);
    lbTipoDescr->setObjectName(QStringLiteral("lbTipoDescr"));
    top->addWidget(lbTipoDescr);
    top->addStretch();
    v->addLayout(top);
    cxDBdescri = new QPlainTextEdit(this);
    cxDBdescri->setObjectName(QStringLiteral("cxDBdescri"));
    cxDBdescri->setReadOnly(true);
    cxDBdescri->setLineWrapMode(QPlainTextEdit::NoWrap);
    cxDBdescri->installEventFilter(this);
    v->addWidget(cxDBdescri, 1);

    auto mk = [this](const QString& name, const QString& caption, QHBoxLayout* bar) {
        return AddBarButton(this, bar, name, caption);
    };
    PanMod = new QWidget(this);
    PanMod->setObjectName(QStringLiteral("PanMod"));
    auto* edit = new QHBoxLayout(PanMod);
    edit->setContentsMargins(0, 0, 0, 0);
    cxButton1 = mk(QStringLiteral("cxButton1"), QStringLiteral("&Conferma"), edit);
    cxButton3 = mk(QStringLiteral("cxButton3"), QStringLiteral("&Annulla"), edit);
    cxButton4 = mk(QStringLiteral("cxButton4"), QStringLiteral("F4- Inserisci Data"), edit);
    for (QPushButton* b : {cxButton1, cxButton3, cxButton4}) b->setParent(PanMod);
    edit->addStretch();
    v->addWidget(PanMod);
    auto* bar = new QHBoxLayout;
    cxModIns = mk(QStringLiteral("cxModIns"), QStringLiteral("&Inserisci "), bar);
    cxElimina = mk(QStringLiteral("cxElimina"), QStringLiteral("&Elimina"), bar);
    bar->addStretch();
    cxButton2 = mk(QStringLiteral("cxButton2"), QStringLiteral("&Annulla"), bar);
    v->addLayout(bar);
    LoadGlyphConferma(cxButton1);
    LoadGlyphAbort(cxButton3);
    LoadGlyphCalendar(cxButton4);
    LoadGlyphEdit(cxModIns);
    LoadGlyphErase(cxElimina);
    LoadGlyphAnnulla(cxButton2);

    connect(cxModIns, &QPushButton::clicked, this, &NotesForm::cxModInsClick);
    connect(cxButton1, &QPushButton::clicked, this, &NotesForm::cxButton1Click);
    connect(cxButton3, &QPushButton::clicked, this, &NotesForm::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &NotesForm::cxButton4Click);
    connect(cxElimina, &QPushButton::clicked, this, &NotesForm::cxEliminaClick);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
    PanMod->hide();
}

NotesForm::~NotesForm() { session_.finish(); }

void NotesForm::open(const QString& key, const QString& kind, const QString& caption) {
    caption_ = caption;
    if (const QString err = session_.start(key, kind); !err.isEmpty()) Messages::error(err);
    LoadNotes(true);
    UpdateCaptions();
    updateButtons();
}

void NotesForm::LoadNotes(bool announce) {
    insertMode_ = false;
    QString text, err;
    const bool found = session_.load(text, err);
    cxDBdescri->setPlainText(text);
    if (!found && err.isEmpty()) {
        if (announce) Messages::info(QStringLiteral("Nessuna Registrazione"));
        insertMode_ = announce;
    }
}

void NotesForm::UpdateCaptions() {
    setWindowTitle(caption_.isEmpty() ? QStringLiteral("Visualizzazione Note") : caption_);
    cxModIns->setText(insertMode_ ? QStringLiteral("Inserisci &Nota") : QStringLiteral("Modifica &Nota"));
}

void NotesForm::updateButtons() {
    PanMod->setVisible(editing_);
    cxModIns->setEnabled(!editing_);
    cxDBdescri->setReadOnly(!editing_);
    const bool canDelete = !editing_ && session_.hasNote();
    cxElimina->setEnabled(canDelete);
    cxElimina->setVisible(canDelete);
    cxElimina->setFocusPolicy(canDelete ? Qt::StrongFocus : Qt::NoFocus);
    cxButton2->setEnabled(!editing_);
    cxButton2->setVisible(!editing_);
    cxButton2->setFocusPolicy(editing_ ? Qt::NoFocus : Qt::StrongFocus);
}

void NotesForm::cxModInsClick() {
    if (editing_) return;
    if (insertMode_) {
        cxDBdescri->clear();
    } else {
        // The note as stored now; a key without any note starts a new one.
        QString text, err;
        session_.load(text, err);
        cxDBdescri->setPlainText(text);
    }
    editing_ = true;
    updateButtons();
    cxDBdescri->setFocus();
    cxDBdescri->moveCursor(QTextCursor::End);
}

void NotesForm::leaveEdit() {
    editing_ = false;
    insertMode_ = false;
    LoadNotes(false);
    UpdateCaptions();
    updateButtons();
}

void NotesForm::cxButton1Click() {
    if (!editing_) return;
    if (const QString err = session_.save(cxDBdescri->toPlainText()); !err.isEmpty()) {
        // The typed text stays in the editor, to correct or to copy.
        Messages::error(err);
        cxDBdescri->setFocus();
        return;
    }
    leaveEdit();
}

void NotesForm::cxButton3Click() {
    if (!editing_) return;
    session_.cancel();
    leaveEdit();
}

void NotesForm::cxButton4Click() { InsertDateStamp(); }

void NotesForm::InsertDateStamp() {
    if (!editing_) return;
    QTextCursor c = cxDBdescri->textCursor();
    c.clearSelection();
    const DateStamp s = quarvo::InsertDateStamp(cxDBdescri->toPlainText(), c.position(), Clock::today());
    cxDBdescri->setPlainText(s.text);
    QTextCursor after = cxDBdescri->textCursor();
    after.setPosition(s.caret);
    cxDBdescri->setTextCursor(after);
    cxDBdescri->setFocus();
}

void NotesForm::cxEliminaClick() {
    if (editing_ || !session_.hasNote()) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione nota ?"), QString(), false)) return;
    if (const QString err = session_.remove(); !err.isEmpty()) Messages::error(err);
    LoadNotes(true);
    insertMode_ = !session_.hasNote();
    UpdateCaptions();
    updateButtons();
}

void NotesForm::done(int r) {
    if (editing_) {
        Messages::warning(QStringLiteral("Confermare o Annullare l'operazione in Corso"));
        cxButton1->setFocus();
        return;
    }
    session_.finish();
    QDialog::done(r);
}

bool NotesForm::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == cxDBdescri && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_F4 && k->modifiers() == Qt::NoModifier) {
            InsertDateStamp();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void NotesForm::ShowNotes(const QString& key, const QString& kind, const QString& caption, QWidget* parent) {
    NotesForm dlg(parent);
    dlg.open(key, kind, caption);
    dlg.exec();
}

} // namespace quarvo
