#pragma once

// The edit cycle of a list whose rows are typed in its grid: new (F8/Ins), modify (F9 while
// browsing), confirm (F9 while editing), cancel (F10, Esc) on the grid in use (an
// EditableGrid). The grid-edit forms and the free-standing editors (the branch list) build on
// it; a form with two grids switches the grid the actions work on.
//
//   cycle_ = new EditCycle(this, *this, {"Nuovo (INS/F8)", "Modifica (F9)", "Conferma (F9)",
//                                        "Annulla (Esc/F10)"}, "Errore in registrazione:\r\n");
//   cycle_->setGrid(rows_);
//   cycle_->runStepsOnActions();
//   auto* b = cycle_->button(cycle_->insertAction(), panel, "newButton");
//
// The form answers the Client calls: default values of a new row, the checks before a post,
// the re-read after it, and the look of browsing or editing (usually through showBrowsing /
// showEditing). A row is written at once by its post; a failed post shows the database
// message and keeps the row in edit.

#include "app/db/Database.h"

#include <QObject>
#include <QString>

#include <initializer_list>

class QAction;
class QKeySequence;
class QPushButton;
class QWidget;

namespace quarvo {

class EditableGrid;

// How a list form was opened: shown plainly, as a list whose double click modifies, as a picker
// that hands back the chosen row, or as a list to maintain.
enum class EditorMode { Plain, Edit, Select, Browse };

// A button of an editor's button bar, with its picture; Enter never presses it by default.
QPushButton* makeBarButton(QWidget* parent, const QString& objectName, const QString& text,
                           const QString& glyph = QString());
// The button runs the action and follows its enabled state.
void bindButton(QPushButton* button, QAction* action);
// An action of the form's action table, its keys active anywhere in the form's window.
QAction* makeFormAction(QWidget* form, const QString& objectName, const QString& caption,
                        std::initializer_list<QKeySequence> keys = {});

class EditCycle : public QObject {
    Q_OBJECT
public:
    class Client {
    public:
        // A new row was started in `g`: its default values.
        virtual void rowInserted(EditableGrid& g) = 0;
        // The typed row of `g` before it is written: show the message and answer false to stop.
        virtual bool rowAccepted(EditableGrid& g) = 0;
        // The row was written: read the rows again and stay on `written`.
        virtual void rowWritten(EditableGrid& g, const db::Row& written) = 0;
        // The grid in use started or ended an edit.
        virtual void editStateChanged() = 0;

    protected:
        ~Client() = default;
    };

    struct Captions {
        QString insert;
        QString modify;
        QString confirm;
        QString cancel;
    };

    // Adds the four actions to `form`. `writeErrorText` goes before the database message of a
    // failed post.
    EditCycle(QWidget* form, Client& client, const Captions& captions, const QString& writeErrorText);

    QAction* insertAction() const { return insert_; }
    QAction* modifyAction() const { return modify_; }
    QAction* confirmAction() const { return confirm_; }
    QAction* cancelAction() const { return cancel_; }
    // A bar button for one of the four actions, with its caption and picture.
    QPushButton* button(QAction* action, QWidget* parent, const QString& objectName) const;

    // The grid the actions work on.
    void setGrid(EditableGrid* grid) { grid_ = grid; }
    EditableGrid* grid() const { return grid_; }
    bool isEditing() const;

    // Browsing: new and modify enabled when `editsAllowed`, F9 modifies. Editing: confirm and
    // cancel enabled, F9 confirms.
    void showBrowsing(bool editsAllowed);
    void showEditing();
    // Either look, with the form's confirm panel shown only while editing and its browse panel
    // only while browsing (edits allowed).
    void showPanels(bool editing, QWidget* confirmPanel, QWidget* browsePanel);

    // The steps. runStepsOnActions() gives them to the actions; a form with rules of its own
    // connects its handlers and calls them.
    void insertRow();
    void modifyRow();
    void confirmRow();
    void cancelRow();
    void runStepsOnActions();

    // While a row is open, closing is refused with the message; true when refused.
    [[nodiscard]] bool refuseWhileEditing() const;

protected:
    // Esc without modifiers cancels the open row, as its caption says.
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    Client& client_;
    QWidget* form_;
    QString writeErrorText_;
    EditableGrid* grid_ = nullptr;
    QAction* insert_;
    QAction* modify_;
    QAction* confirm_;
    QAction* cancel_;
};

} // namespace quarvo
