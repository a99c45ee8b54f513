/*
 * Lets the operator mark open documents of one customer and move them to a new payment code in a
 * single call. CambiaPagamento fills the boxes, loads the grid and runs the dialog modally.
 * Marking edits selection_, a list of document keys kept apart from the grid's rows, and the
 * delegate looks each row up in it to choose the background. changeSelected hands the keys to
 * ChangeDocumentsPayment and closes the form. customerCode_ and newPaymentCode_ must be set before
 * loadDocuments, which queries with both; the update uses the latter again.
 */
#include "partners/forms/PaymentChangeDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/BusyCursor.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>

namespace quarvo {

namespace {

// Marked documents on silver, the others on white.
class MarkDelegate : public QStyledItemDelegate {
public:
    using IsMarked = std::function<bool(const QModelIndex&)>;
    // The delegate keeps no marks of its own: it asks the predicate whenever a cell is drawn, so a
    // repaint is enough to show a changed selection.
    MarkDelegate(IsMarked isMarked, QObject* parent)
        : QStyledItemDelegate(parent), isMarked_(std::move(isMarked)) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base call, which fills the option from the model, background included, and
        // would overwrite a brush set earlier.
        option->backgroundBrush = isMarked_(index) ? QColor(192, 192, 192) : QColor(Qt::white);
    }

private:
    IsMarked isMarked_;
};

QLineEdit* newBox(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

// The order is that of the DocumentKey built in the mark delegate: type, party code, date, number,
// DOCUMENTATA. Position 2 is read there as a date and the others as text, so a reordering here
// must be matched there.
const QString KeyColumns[] = {QStringLiteral("TIPO"), QStringLiteral("C_CLIFOR"),
                              QStringLiteral("D_DOCUMENTO"), QStringLiteral("N_DOCUMENTO"),
                              QStringLiteral("DOCUMENTATA")};

} // namespace

PaymentChangeDialog::PaymentChangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFCAMBIA"));
    setWindowTitle(
        QStringLiteral("Documenti non chiusi con forma di pagamento diversa da quella aggiornata."));

    customerCodeEdit = newBox(this, QStringLiteral("customerCodeEdit"));
    customerNameEdit = newBox(this, QStringLiteral("customerNameEdit"));
    oldPaymentCodeEdit = newBox(this, QStringLiteral("oldPaymentCodeEdit"));
    oldPaymentDescriptionEdit = newBox(this, QStringLiteral("oldPaymentDescriptionEdit"));
    newPaymentCodeEdit = newBox(this, QStringLiteral("newPaymentCodeEdit"));
    newPaymentDescriptionEdit = newBox(this, QStringLiteral("newPaymentDescriptionEdit"));
    auto* boxes = new QGridLayout;
    auto addRow = [&](int r, const QString& caption, QLineEdit* code, QLineEdit* description) {
        boxes->addWidget(new QLabel(caption, this), r, 0);
        boxes->addWidget(code, r, 1);
        boxes->addWidget(description, r, 2);
    };
    addRow(0, QStringLiteral("Cliente "), customerCodeEdit, customerNameEdit);
    addRow(1, QStringLiteral("Vecchia forma di Pagamento"), oldPaymentCodeEdit, oldPaymentDescriptionEdit);
    addRow(2, QStringLiteral("Nuova Forma di Pagamento"), newPaymentCodeEdit, newPaymentDescriptionEdit);
    boxes->setColumnStretch(2, 1);

    auto* title =
        new QLabel(QStringLiteral("Selezionare i Documenti  cui cambiare la Forma di Pagamento !"), this);
    title->setObjectName(QStringLiteral("titleLabel"));

    documentsGrid = new DataGrid(this);
    documentsGrid->setObjectName(QStringLiteral("documentsGrid"));
    // The three columns without a caption carry parts of the document key. The mark delegate looks
    // them up by name, together with D_DOCUMENTO and N_DOCUMENTO.
    documentsGrid->setColumns(
        {{QStringLiteral("DESCRIZIONE"), QStringLiteral("Documento"), 200},
         {QStringLiteral("D_DOCUMENTO"), QStringLiteral("DataDoc"), 80, ColFormat::Date},
         {QStringLiteral("N_DOCUMENTO"), QStringLiteral("N.Doc."), 90},
         {QStringLiteral("D_PAGAMENTO"), QStringLiteral("Descr.Pagam."), 220},
         {QStringLiteral("TIPO"), QString(), 40, ColFormat::Auto, -1, true, false},
         {QStringLiteral("C_CLIFOR"), QString(), 90, ColFormat::Auto, -1, true, false},
         {QStringLiteral("DOCUMENTATA"), QString(), 20, ColFormat::Auto, -1, true, false}});
    // A view does not take ownership of its item delegate, so the delegate gets the view as its
    // parent and is destroyed with it. The lambda captures this dialog, which owns the grid as a
    // child.
    documentsGrid->view()->setItemDelegate(new MarkDelegate(
        [this](const QModelIndex& index) {
            // The document of the shown row, read from its key columns through the view's model.
            const QueryTableModel* model = documentsGrid->model();
            QVariant values[5];
            for (int i = 0; i < 5; ++i) {
                const int c = model->columnIndex(KeyColumns[i]);
                if (c < 0) return false;
                // Going through sibling() keeps to the row as the view shows it, whatever its
                // position in the underlying data. The raw value is compared, not the displayed
                // text, because a formatted date would not serve as a key. A key column that is
                // not found, or a value that is not valid, leaves the row drawn as unmarked.
                values[i] = index.sibling(index.row(), c).data(QueryTableModel::RawRole);
                if (!values[i].isValid()) return false;
            }
            return isSelected({values[0].toString(), values[1].toString(), values[2].toDate(),
                               values[3].toString(), values[4].toString()});
        },
        documentsGrid->view()));
    // The key press goes to the view that has the focus, not to the dialog, so the space bar has
    // to be caught by a filter on the view.
    documentsGrid->view()->installEventFilter(this);

    auto* hint = new QLabel(
        QStringLiteral("Per selezionare o\ndeselezionare\nuna riga:\nDoppio click \no\nBarra di spazio"),
        this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    selectAllButton =
        NewBarButton(this, QStringLiteral("selectAllButton"), QStringLiteral("&Seleziona Tutti"));
    deselectAllButton =
        NewBarButton(this, QStringLiteral("deselectAllButton"), QStringLiteral("&Deseleziona Tutti"));
    auto* side = new QVBoxLayout;
    side->addWidget(hint);
    side->addWidget(selectAllButton);
    side->addWidget(deselectAllButton);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(documentsGrid, 1);
    middle->addLayout(side);

    changeButton = NewBarButton(this, QStringLiteral("changeButton"), QStringLiteral("&Cambia Selezionati"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(changeButton);
    bottom->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(title);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // A double click works on the current row, which the mouse press has already moved to the
    // clicked one. It therefore shares toggleCurrent with the space bar.
    connect(documentsGrid->view(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { RunGuarded([this] { toggleCurrent(); }); });
    connect(selectAllButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { selectAll(); }); });
    connect(deselectAllButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { deselectAll(); }); });
    connect(changeButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { changeSelected(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// A linear search, run for each cell drawn: its cost grows with the number of marked documents.
bool PaymentChangeDialog::isSelected(const DocumentKey& key) const {
    return std::find(selection_.begin(), selection_.end(), key) != selection_.end();
}

bool PaymentChangeDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == documentsGrid->view() && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Only Shift, Ctrl and Alt count, so other modifier flags do not stop the toggle.
        // Shift+Space, for example, leaves mods non-empty and goes on to the view.
        const auto mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (ke->key() == Qt::Key_Space && mods == Qt::NoModifier) {
            RunGuarded([this] { toggleCurrent(); });
            // Consumes the key, so that the view does not also apply its own handling of the space
            // bar to the current cell.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// On a database error the grid is emptied and the message shown, but nothing is thrown on: the
// dialog still opens, with no documents to mark.
void PaymentChangeDialog::loadDocuments() {
    BusyCursor wait;
    try {
        documentsGrid->setRows(
            ReadOpenDocumentsWithOtherPayment(*DataModule::instance(), customerCode_, newPaymentCode_));
    } catch (const db::DbError& e) {
        documentsGrid->setRows({});
        Messages::error(e.message());
    }
    documentsGrid->first();
}

// Adds the current document's key at the end, or removes it when already there. With A, B and C
// marked, toggling B leaves A, C; toggling it again gives A, C, B. Without a current row nothing
// changes.
void PaymentChangeDialog::toggleCurrent() {
    const db::Row* row = documentsGrid->currentRecord();
    if (!row) return;
    const DocumentKey key = DocumentKeyOf(*row);
    const auto it = std::find(selection_.begin(), selection_.end(), key);
    if (it == selection_.end())
        selection_.push_back(key);
    else
        selection_.erase(it);
    // The marks are not part of the model, so no model signal announces the change and the view
    // must be told to redraw.
    documentsGrid->view()->viewport()->update();
}

// Rebuilds the list from the loaded rows instead of adding to it, so documents already marked are
// not entered twice and the order becomes that of the grid.
void PaymentChangeDialog::selectAll() {
    const QueryTableModel* model = documentsGrid->model();
    if (model->rowCountLoaded() == 0) return;
    selection_.clear();
    for (int r = 0; r < model->rowCountLoaded(); ++r)
        selection_.push_back(DocumentKeyOf(model->row(r)));
    documentsGrid->first();
    documentsGrid->view()->viewport()->update();
}

void PaymentChangeDialog::deselectAll() {
    if (documentsGrid->model()->rowCountLoaded() == 0) return;
    selection_.clear();
    documentsGrid->view()->viewport()->update();
}

// With nothing marked the call returns at once and the dialog stays open.
void PaymentChangeDialog::changeSelected() {
    if (selection_.empty()) return;
    // Declared outside the block so that the result outlives the busy cursor, which ends with the
    // block, before the message box waits for the operator.
    QString error;
    {
        BusyCursor wait;
        error = ChangeDocumentsPayment(*DataModule::instance(), selection_, newPaymentCode_);
    }
    if (error.isEmpty())
        Messages::info(QStringLiteral("Aggiornamento Concluso Correttamente"));
    else
        Messages::error(QStringLiteral("Aggiornamento Concluso Con errori\n") + error);
    // A reported error closes the form too: another attempt means opening it again, with the
    // documents read afresh.
    accept();
}

bool PaymentChangeDialog::CambiaPagamento(const QString& customerCode, const QString& customerName,
                                          const QString& oldPaymentCode, const QString& oldPaymentDescription,
                                          const QString& newPaymentCode,
                                          const QString& newPaymentDescription) {
    // All state of a previous call is replaced here, before the query, so one dialog object can be
    // run more than once.
    customerCode_ = customerCode;
    newPaymentCode_ = newPaymentCode;
    selection_.clear();
    customerCodeEdit->setText(customerCode);
    customerNameEdit->setText(customerName);
    oldPaymentCodeEdit->setText(oldPaymentCode);
    oldPaymentDescriptionEdit->setText(oldPaymentDescription);
    newPaymentCodeEdit->setText(newPaymentCode);
    newPaymentDescriptionEdit->setText(newPaymentDescription);
    loadDocuments();
    documentsGrid->view()->setFocus();
    const bool ok = exec() == QDialog::Accepted;
    // The marks last only while the dialog is open: selection() is empty once this call has
    // returned.
    selection_.clear();
    documentsGrid->close();
    return ok;
}

// Builds a dialog for this one call; being on the stack, it is destroyed on return, when its modal
// loop has already ended.
bool CambiaPagamento(const QString& customerCode, const QString& customerName, const QString& oldPaymentCode,
                     const QString& oldPaymentDescription, const QString& newPaymentCode,
                     const QString& newPaymentDescription, QWidget* parent) {
    PaymentChangeDialog dialog(parent);
    return dialog.CambiaPagamento(customerCode, customerName, oldPaymentCode, oldPaymentDescription,
                                  newPaymentCode, newPaymentDescription);
}

} // namespace quarvo
