/*
 * Takes one grid row at a time from browsing into edit and back by post or cancel. Whether a row
 * is open is not stored here: it is read from the grid's data set, so the steps and the look
 * cannot disagree with it. Each step checks that state, works on the data set, then on the row
 * editor, and then tells the client, which sets the look and reads the rows again. F9 passes
 * between modify and confirm as the look changes.
 */
#include "app/framework/forms/gridedit/EditCycle.h"

#include "app/data/DataSet.h"
#include "app/data/DataSetHelpers.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/EditableGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

namespace quarvo {

QPushButton* makeBarButton(QWidget* parent, const QString& objectName, const QString& text,
                           const QString& glyph) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Inside a QDialog push buttons are auto-default unless told otherwise, and Enter typed in a
    // field could click one.
    b->setAutoDefault(false);
    if (!glyph.isEmpty()) LoadGlyph(b, glyph);
    return b;
}

// The enabled state is copied when the action changes, not at the bind, so bind first and set the
// action's state afterwards.
void bindButton(QPushButton* button, QAction* action) {
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
}

QAction* makeFormAction(QWidget* form, const QString& objectName, const QString& caption,
                        std::initializer_list<QKeySequence> keys) {
    auto* a = new QAction(caption, form);
    a->setObjectName(objectName);
    a->setShortcuts(QList<QKeySequence>(keys));
    a->setShortcutContext(Qt::WindowShortcut);
    // A window shortcut works only for an action that has been added to a widget of that window.
    form->addAction(a);
    return a;
}

EditCycle::EditCycle(QWidget* form, Client& client, const Captions& captions, const QString& writeErrorText)
    : QObject(form), client_(client), form_(form), writeErrorText_(writeErrorText) {
    insert_ = makeFormAction(form, QStringLiteral("newAction"), captions.insert,
                             {QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_Insert)});
    modify_ =
        makeFormAction(form, QStringLiteral("modifyAction"), captions.modify, {QKeySequence(Qt::Key_F9)});
    // Confirm starts without a key; showEditing() gives it F9 while a row is open.
    confirm_ = makeFormAction(form, QStringLiteral("confirmAction"), captions.confirm);
    cancel_ =
        makeFormAction(form, QStringLiteral("cancelAction"), captions.cancel, {QKeySequence(Qt::Key_F10)});
    form->installEventFilter(this);
}

// The picture is chosen by comparing action pointers; an action that is not one of the four gets a
// button without one.
QPushButton* EditCycle::button(QAction* action, QWidget* parent, const QString& objectName) const {
    QString glyph;
    if (action == insert_)
        glyph = QStringLiteral("fileNew.bmp");
    else if (action == modify_)
        glyph = QStringLiteral("edit.bmp");
    else if (action == confirm_)
        glyph = QStringLiteral("conferma.bmp");
    else if (action == cancel_)
        glyph = QStringLiteral("abort.bmp");
    QPushButton* b = makeBarButton(parent, objectName, action->text(), glyph);
    bindButton(b, action);
    return b;
}

bool EditCycle::isEditing() const {
    return grid_ && grid_->isEditing();
}

void EditCycle::showBrowsing(bool editsAllowed) {
    insert_->setEnabled(editsAllowed);
    modify_->setEnabled(editsAllowed);
    // Clear confirm's F9 before modify takes it, so the key is never claimed twice.
    confirm_->setShortcuts({});
    modify_->setShortcut(QKeySequence(Qt::Key_F9));
    confirm_->setEnabled(false);
    cancel_->setEnabled(false);
}

void EditCycle::showEditing() {
    insert_->setEnabled(false);
    modify_->setEnabled(false);
    // Modify gives up F9 before confirm takes it, the mirror of showBrowsing(): Qt finds a key
    // held by two active actions ambiguous and triggers neither.
    modify_->setShortcuts({});
    confirm_->setEnabled(true);
    cancel_->setEnabled(true);
    confirm_->setShortcut(QKeySequence(Qt::Key_F9));
}

void EditCycle::showPanels(bool editing, QWidget* confirmPanel, QWidget* browsePanel) {
    confirmPanel->setVisible(editing);
    confirmPanel->setEnabled(editing);
    browsePanel->setVisible(!editing);
    browsePanel->setEnabled(!editing);
    if (editing)
        showEditing();
    else
        showBrowsing(true);
}

void EditCycle::insertRow() {
    // The enabled state is checked here too, because a form may call the step directly and not
    // through the action.
    if (!grid_ || !insert_->isEnabled() || isEditing()) return;
    DataSet& ds = grid_->data();
    if (!ds.isOpen()) return;
    try {
        ds.insert();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore insert:") + e.message());
        return;
    }
    // The client fills in its default values before the row editor is begun on the data set, so
    // the operator finds them already there.
    client_.rowInserted(*grid_);
    grid_->beginEdit(true);
    client_.editStateChanged();
}

void EditCycle::modifyRow() {
    if (!grid_ || !modify_->isEnabled() || isEditing()) return;
    DataSet& ds = grid_->data();
    if (IsDataSetEmpty(ds)) return;
    try {
        ds.edit();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    grid_->beginEdit(false);
    client_.editStateChanged();
}

void EditCycle::confirmRow() {
    if (!isEditing()) return;
    EditableGrid& g = *grid_;
    DataSet& ds = g.data();
    // A non-empty text means the typed values could not be taken over; the row editor stays open
    // and the data set stays in edit.
    if (const QString err = g.editRow()->writeTo(ds); !err.isEmpty()) {
        Messages::error(err);
        return;
    }
    const bool accepted = client_.rowAccepted(g);
    // The checks may have changed the texts (upper case): show them as they will be written.
    g.editRow()->reload(ds);
    // A refused row stays open; the client has already shown its message.
    if (!accepted) return;
    try {
        ds.post();
    } catch (const db::DbError& e) {
        // Nothing was written; the row stays in edit for the operator to correct or cancel.
        Messages::error(writeErrorText_ + e.message());
        return;
    }
    // A copy, because rowWritten() may close and reopen the data set, as GridEditForm does, and
    // still needs the key values to find the row.
    const db::Row written = ds.row();
    // The focus goes back to the grid before its row editor hides.
    g.grid()->view()->setFocus();
    g.editRow()->end();
    // The look is settled before the client reads the rows again in rowWritten().
    client_.editStateChanged();
    client_.rowWritten(g, written);
}

void EditCycle::cancelRow() {
    if (!isEditing()) return;
    // The data set drops its changes first, so isEditing() is already false when the client asks
    // for it in editStateChanged().
    grid_->data().cancel();
    grid_->grid()->view()->setFocus();
    grid_->editRow()->end();
    client_.editStateChanged();
}

// For forms without rules of their own. GridEditForm connects its own handlers instead and calls
// the steps from them.
void EditCycle::runStepsOnActions() {
    connect(insert_, &QAction::triggered, this, &EditCycle::insertRow);
    connect(modify_, &QAction::triggered, this, &EditCycle::modifyRow);
    connect(confirm_, &QAction::triggered, this, &EditCycle::confirmRow);
    connect(cancel_, &QAction::triggered, this, &EditCycle::cancelRow);
}

bool EditCycle::refuseWhileEditing() const {
    if (!isEditing()) return false;
    Messages::warning(QStringLiteral("Confermare/Annullare la modifica in corso !"));
    return true;
}

bool EditCycle::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == form_ && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // QDialog answers Esc by rejecting. The filter sees the key before the form does and
        // returns true, so with a row open Esc cancels the row and the dialog stays; with none
        // open the key goes on to the form. Triggering the action, not cancelRow(), runs the
        // form's own handler.
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier && isEditing()) {
            cancel_->trigger();
            k->accept();
            return true;
        }
    }
    return QObject::eventFilter(obj, ev);
}

} // namespace quarvo
