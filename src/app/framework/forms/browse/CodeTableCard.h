#pragma once

// The card of a code-table row (the TFM forms): one box per column, shown for insertion,
// modification or view, with "Conferma [F9]", "&Modifica (F9)" and "&Esci (ALT-F4)". View
// disables every box and leaves the focus on the exit; modification keeps the key boxes
// disabled and focuses the first other one; insertion focuses the first key box. F9 switches a
// viewed row to modification and confirms otherwise; Esc leaves without saving.
//
// A member adds its boxes in its constructor (addTextBox ...), loads the row (setRow) and
// gives its checks (validate, calling fail(); the last failing check's message is shown and
// its box focused) and its save (an error text, shown after "Errore in POST Update/Insert:"
// with the card left open).
//
// The row is a db::Row of the table's columns: a box writes its column back only when its
// text changed, so that a column nobody touched keeps its NULL.

#include "app/db/Row.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <vector>

class QComboBox;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace quarvo {

// Insertion (1), modification (2), view (4 or 7), insertion into a given parent row (15 of the
// subclasses), deletion (8 of the document types).
enum class CodeTableCardMode { Insert, Modify, View, InsertInto, Delete };

// The code-table card (TFM family).
class CodeTableCard : public QDialog {
    Q_OBJECT
public:
    explicit CodeTableCard(QWidget* parent = nullptr);
    ~CodeTableCard() override;

    CodeTableCardMode mode() const { return mode_; }
    // The row as loaded and, after a confirmation, as saved.
    const db::Row& row() const { return row_; }
    // The boxes' values over the loaded row; nullopt (after fail()) when a number or a date
    // box cannot be read.
    std::optional<db::Row> rowFromBoxes();

    void accept() override;

protected:
    enum class BoxRole { Key, Other };
    enum class BoxKind { Text, Memo, Integer, Decimal, DateTime, Choice };

    // ---- building (in the member's constructor) ----
    // Boxes are laid out in `columns` side-by-side columns of label and box.
    void setBoxColumns(int columns);
    // An upper-case text box; `beside`, when given, is shown right of it (a description).
    QLineEdit* addTextBox(const QString& column, const QString& label, int maxLength,
                          BoxRole role = BoxRole::Other, QWidget* beside = nullptr);
    QPlainTextEdit* addMemoBox(const QString& column, const QString& label);
    QLineEdit* addIntegerBox(const QString& column, const QString& label, QWidget* beside = nullptr);
    QLineEdit* addDecimalBox(const QString& column, const QString& label);
    // "dd/mm/yyyy hh:mm:ss"; empty is NULL.
    QLineEdit* addDateTimeBox(const QString& column, const QString& label);
    // A choice among `choices` (upper case). An editable one also takes a typed text.
    QComboBox* addChoiceBox(const QString& column, const QString& label, const QStringList& choices,
                            bool editable, int maxLength, QWidget* beside = nullptr);
    // A box of the member's own making: `edit` holds the value, `shown` (the edit or a widget
    // holding it, e.g. a LookupField) is laid out and enabled with the mode.
    void addFieldBox(const QString& column, const QString& label, BoxKind kind, BoxRole role, QLineEdit* edit,
                     QWidget* shown);
    // A label for a decoded text beside a box.
    QLabel* newDescription(const QString& objectName);
    QWidget* boxOf(const QString& column) const;

    // ---- the row ----
    // Loads the row into the boxes.
    void setRow(const db::Row& row);
    // The text of a box as the operator sees it.
    QString boxText(const QString& column) const;
    void setBoxText(const QString& column, const QString& text);

    // ---- running ----
    // Applies the mode (buttons, boxes, focus) and shows the card; true when closed with OK.
    bool run(CodeTableCardMode mode);
    void applyMode(CodeTableCardMode mode);

    // ---- the member's part ----
    // Records a failing check; the last one recorded is shown, its box focused.
    void fail(const QString& message, QWidget* box);
    // The member's checks of the row about to be saved (the boxes read without fault).
    virtual void validate(const db::Row& /*changed*/) {}
    // Saves the row; an error text keeps the card open.
    virtual QString save(const db::Row& row) = 0;
    // "&Modifica": the row as it is now, to be changed; nullopt (after a message) when it cannot
    // be read again.
    virtual std::optional<db::Row> rowForModify() { return row_; }
    // After the mode's buttons, boxes and focus are set.
    virtual void modeApplied() {}
    // Another box to take the focus in this mode.
    void setModeFocus(QWidget* box);
    // The text before a save's error.
    virtual QString saveErrorPrefix() const { return QStringLiteral("Errore in POST Update/Insert:"); }
    // Confirmation in the delete mode (the document types').
    virtual void confirmDelete() {}

    void keyPressEvent(QKeyEvent* e) override;
    // The box of the mode takes the focus when the card appears.
    void showEvent(QShowEvent* e) override;

    QPushButton* confirmButton() const { return confirmButton_; }
    QPushButton* modifyButton() const { return modifyButton_; }
    QPushButton* exitButton() const { return exitButton_; }

private:
    struct Box {
        QString column;
        QString label;
        BoxKind kind;
        BoxRole role;
        QWidget* widget; // holds the value, takes the focus
        QWidget* shown;  // laid out, enabled with the mode
    };
    QFormLayout* nextForm();
    void addBox(const QString& column, const QString& label, BoxKind kind, BoxRole role, QWidget* widget,
                QWidget* shown, QWidget* beside);
    const Box* findBox(const QString& column) const;
    static QString shownText(const db::Row& row, const QString& column, BoxKind kind);
    void modify();
    void confirm();

    CodeTableCardMode mode_ = CodeTableCardMode::View;
    db::Row row_;
    std::vector<Box> boxes_;
    QString failure_;
    QPointer<QWidget> failureBox_;
    QPointer<QWidget> modeFocus_;
    int boxColumns_ = 1;
    int placed_ = 0;
    QGridLayout* boxGrid_;
    std::vector<QFormLayout*> forms_;
    QScrollArea* fieldsArea_;
    bool sized_ = false;

    QPushButton* confirmButton_;
    QPushButton* modifyButton_;
    QPushButton* exitButton_;
};

} // namespace quarvo
