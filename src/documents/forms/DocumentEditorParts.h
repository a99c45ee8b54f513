#pragma once

// The parts the document editors share: the head and body pages with their F6 guard, the status
// bar, the payment/bank and expense groups, the lines grid with its detail strip, the keys of the
// bottom buttons, the wait cursor and the entries. The editors' base class over them is
// DocumentEditorBase (DocumentEditorBase.h).

#include "app/data/DataModule.h"
#include "app/records/FirmRecords.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QHBoxLayout;

class QBoxLayout;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace quarvo {

class DataSet;

// The rows of a head page or of a group in it: a caption and its boxes a row.
struct HeadRows {
    QWidget* owner = nullptr;
    QGridLayout* grid = nullptr;
    int row = 0;
    // The caption's label, put before the boxes of the next row.
    QLabel* put(const QString& caption, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr);
    // A row of more boxes (a caption among them is a label).
    QLabel* put(const QString& caption, const QList<QWidget*>& boxes);
};

// How a head box reads its text.
enum class BoxKind { Text, Number, Integer };

// The editor's own box makers: a box bound to a head column, a lookup field (its code box
// bound to the column, `pick` run by its button and F2) and a display box.
struct HeadBoxMaker {
    std::function<QLineEdit*(const QString& name, const QString& column, BoxKind kind, int maxLength)> edit;
    std::function<QWidget*(const QString& name, const QString& column, int maxLength,
                           std::function<void()> pick)>
        lookup;
    std::function<QLineEdit*(const QString& name)> display;
};

// The payment and bank group (PanPaga), rows 0-4: payment, bank reference (`referenceChosen`
// after a choice), bank, branch, ABI+CAB and CIN (`cinName`). The caller adds the rest.
struct PaymentBox {
    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    QComboBox* bankReference = nullptr;
};
struct PaymentPicks {
    std::function<void()> payment, bank, branch, referenceChosen;
};
PaymentBox BuildPaymentBox(QWidget* parent, const HeadBoxMaker& make, const QString& cinName,
                           const PaymentPicks& picks);
// Enables the bank rows of the payment box; its first row, the payment term, stays enabled.
void SetBankFieldsEnabled(QWidget* paymentBox, bool enabled);

// The expenses group: the exempt row and the taxed row, each with its amount, its expense type
// (the maker's lookup), its rate and its VAT code, picked by a button. The taxed rate is typed:
// its check is the caller's. `shape` tells where a head's group differs from the common one.
struct ExpenseBoxShape {
    QString name = QStringLiteral("GBspese");
    QString exemptAmount = QStringLiteral("Editspese_NoIva");
    QString exemptCaption{};
    // The captions before the type, the rate and the code of each row (none by default).
    QStringList exemptCaptions{}, taxedCaptions{};
    // The VAT codes' descriptions beside them.
    bool codeTexts = true;
    // The VAT code's pick button beside the code, not beside the rate, and its names.
    bool pickBesideCode = false;
    QString exemptPick = QStringLiteral("BHAliq_NoIva");
    QString taxedPick = QStringLiteral("BHAliq_Iva");
};
struct ExpenseBox {
    QGroupBox* box = nullptr;
    QGridLayout* grid = nullptr;
    QLineEdit* exemptRate = nullptr;
    QLineEdit* taxedRate = nullptr;
};
struct ExpensePicks {
    std::function<void()> exemptType, taxedType, exemptCode, taxedCode;
};
ExpenseBox BuildExpenseBox(QWidget* parent, const HeadBoxMaker& make, const ExpenseBoxShape& shape,
                           const ExpensePicks& picks);

struct EditorPages {
    QTabWidget* pages = nullptr;
    QWidget* head = nullptr;
    QWidget* body = nullptr;
};

// pages with the head (TbTesta) and body (TbCorpo) pages, added to `layout`.
EditorPages AddEditorPages(QWidget* owner, QBoxLayout* layout);

// The read-only status bar (statusBar) under the pages.
QLineEdit* AddEditorStatusBar(QWidget* owner, QBoxLayout* layout);

// Switching to the body page goes through `canLeaveHead`; `enteredBody` runs once the body is
// current, `captions` after every switch. `switching` is the editor's own re-entry flag.
void GuardHeadPage(QWidget* owner, QTabWidget* pages, bool& switching, std::function<bool()> canLeaveHead,
                   std::function<void()> enteredBody, std::function<void()> captions);

// The page captions name F6 on the page it leads to.
void SetEditorPageCaptions(QTabWidget* pages);

// A box that only shows a value: read-only, never focused.
QLineEdit* NewDisplayEdit(QWidget* parent, const QString& name);

// The lines grid (linesGrid): whole read-only rows, one at a time.
QTableWidget* AddLinesGrid(QWidget* page, QBoxLayout* layout, const QStringList& headers);

// The detail strip under the grid: a Det_<column> box for every (column, caption).
using LineDetailColumns = std::vector<std::pair<QString, QString>>;
// The strip of both editors: net price, three discounts, amount, VAT rate and code.
const LineDetailColumns& LineDetailCaptions();
// The strip of the orders and quotes: net price, three discounts, amount ("Imp."), VAT rate, the
// delivery date captioned `dateCaption`, VAT code.
LineDetailColumns DatedLineDetailCaptions(const QString& dateCaption);
void AddLineDetail(QWidget* page, QBoxLayout* layout, const LineDetailColumns& columns);
// Shows row `row` of `lines` in the strip; empties it when `has` is false.
void ShowLineDetail(QWidget* page, const DataSet& lines, int row, bool has, const LineDetailColumns& columns);
// Shows `text` in a display box from its start, the box widened to show all of it.
void ShowWhole(QLineEdit* box, const QString& text);

// The bottom buttons pressed by a key, any of them may be null.
struct EditorKeyButtons {
    QPushButton* save = nullptr;    // F5
    QPushButton* print = nullptr;   // F7
    QPushButton* insert = nullptr;  // INS
    QPushButton* modify = nullptr;  // F9
    QPushButton* remove = nullptr;  // Ctrl+Del
    QPushButton* article = nullptr; // F8
};
// The button `event` stands for, or null.
QPushButton* KeyButton(const QKeyEvent* event, const EditorKeyButtons& buttons);
// True for `key` without Shift, Alt or Ctrl.
bool IsPlainKey(const QKeyEvent* event, int key);
// Focuses and clicks the button when it can be used; false when it is disabled.
bool PressEnabled(QPushButton* button);

// The wait cursor of a long save.
void SetWaitCursor(bool busy);

// Runs an opened editor modally; true when the document was saved. A cancelled edit closes
// the session (`closeSession`).
bool RunDocumentEditor(QDialog& editor, bool ownTransaction, DataModule& dm,
                       const std::function<void()>& closeSession);

// The entries: a new editor on the main data module, opened by `open` and run.
template <class Editor, class Open> bool OpenAndRunEditor(Open open, bool ownTransaction, QWidget* parent) {
    Editor editor(DM1(), parent);
    if (!open(editor)) return false;
    return RunDocumentEditor(editor, ownTransaction, DM1(), [&editor] { editor.session().Close(); });
}

// The entries of an editor whose OpenNew(type) and OpenExisting(key, ownTransaction) prepare it:
// a new document of the type, a stored one in a transaction of its own or in the caller's
// (which it neither commits nor rolls back). True when the document was saved.
template <class Editor, class Key> struct DocumentEditorEntries {
    static bool NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr) {
        return OpenAndRunEditor<Editor>([&](Editor& e) { return e.OpenNew(type); }, true, parent);
    }
    static bool EditDocument(const Key& key, QWidget* parent = nullptr) { return edit(key, true, parent); }
    static bool EditDocumentInCallerTransaction(const Key& key, QWidget* parent = nullptr) {
        return edit(key, false, parent);
    }

private:
    static bool edit(const Key& key, bool ownTransaction, QWidget* parent) {
        return OpenAndRunEditor<Editor>([&](Editor& e) { return e.OpenExisting(key, ownTransaction); },
                                        ownTransaction, parent);
    }
};

// The document type of the main menu's new-document routines; none (after its message) when
// it cannot be read or does not exist.
std::optional<records::TFTIPDOCRecord> DocumentTypeForNew(const QString& code);

// The main menu's new-document routine of an editor: Editor::NewDocument on the type `code`.
template <class Editor> bool NewDocumentOfType(const QString& code, QWidget* parent) {
    const auto type = DocumentTypeForNew(code);
    return type && Editor::NewDocument(*type, parent);
}

} // namespace quarvo
