#pragma once

// Pieces shared by the small entry dialogs: the confirm/cancel and close bars at the foot and
// the line edits that take capitals only.

#include <QString>

#include <functional>
#include <initializer_list>

class QBoxLayout;
class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRect;
class QScrollArea;
class QWidget;

namespace quarvo {

// The fields of a large form scroll inside its window while the bars of buttons around them stay
// in sight on a small screen: `content` goes into a frameless scroll area ("fieldsArea") added to
// `layout` with all its stretch.
QScrollArea* AddScrollingFields(QWidget* parent, QBoxLayout* layout, QWidget* content);

// Sizes a form that holds scrolling fields: everything in sight where the screen allows it,
// never larger than what a 1366x768 screen leaves between its panels and the title bar.
void FitToScreen(QWidget* form, QScrollArea* fields);
// The same on a screen whose free area (less its panels) is `available`.
void FitToScreen(QWidget* form, QScrollArea* fields, const QRect& available);

// Forces capitals in a line edit as the operator types.
void ForceUpperCase(QLineEdit* edit);

// A named line edit; a maxLength of 0 leaves the length free, `upperCase` forces capitals as typed.
QLineEdit* NewNamedEdit(QWidget* parent, const QString& objectName, int maxLength = 0,
                        bool upperCase = false);

// F2 in `edit` runs `pick` (the list to choose the box's code from), for as long as `owner` lives.
void OnF2(QLineEdit* edit, QObject* owner, std::function<void()> pick);

// A named empty label at least `minimumWidth` wide, for the text decoded beside a code.
QLabel* NewNamedLabel(QWidget* parent, const QString& objectName, int minimumWidth);

// Adds to `form` a row of `widgets` side by side under `caption`.
void AddFormRow(QFormLayout* form, const QString& caption, std::initializer_list<QWidget*> widgets);

// Adds to `form` a row of `widgets` side by side beside the `caption` widget.
void AddFormRow(QFormLayout* form, QWidget* caption, std::initializer_list<QWidget*> widgets);

// A line edit in capitals only; a maxLength of 0 leaves the length free, `secret` hides the
// typing as a password.
QLineEdit* NewUpperCaseEdit(QWidget* parent, const QString& objectName, int maxLength, bool secret);

// A button that never becomes the default one, so Enter in the form's fields does not press it.
QPushButton* NewBarButton(QWidget* parent, const QString& objectName, const QString& caption);

// A button appended to a bar of buttons; it never becomes the default one, so Enter in the
// form's fields does not press it.
QPushButton* AddBarButton(QWidget* parent, QBoxLayout* bar, const QString& objectName,
                          const QString& caption);

struct ConfirmCancelButtons {
    QPushButton* confirm;
    QPushButton* cancel;
};

// Adds the right-aligned bar of the confirm button (the default one, accepts the dialog) and the
// cancel button (rejects it), with their pictures, at the foot of `layout`.
ConfirmCancelButtons AddConfirmCancelBar(QDialog* dialog, QBoxLayout* layout, const QString& confirmText,
                                         const QString& cancelText,
                                         const QString& confirmName = QStringLiteral("confirmButton"),
                                         const QString& cancelName = QStringLiteral("cancelButton"));

// Adds the right-aligned "&Chiudi" bar (button "closeButton", accepts the dialog) at the foot of
// `layout`.
QPushButton* AddCloseBar(QDialog* dialog, QBoxLayout* layout);

} // namespace quarvo
