/*
 * Lets the operator choose one staged document of a transNum and, on the way, tick its rows and
 * change their values. Display runs downwards: reload() reads the documents, showRows() the rows
 * of the current document, and showValues() fills the boxes from the current row. Edits run back
 * up: toggleCurrentRow() and saveValues() pass the change to a data call, and showRows() then
 * reads the rows again. Grid rows are matched to documents_ and rows_ by index, so each vector and
 * its grid are refilled together. accept() stores pending typing first and then keeps the key of
 * the current document as the result.
 */
#include "documents/forms/OpenDocumentPicker.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Both grids are read only and select a single whole row, so the current row alone tells which
// record is meant.
QTableWidget* grid(QWidget* parent, const char* name, const QStringList& titles) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(S(name));
    g->setColumnCount(static_cast<int>(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// Each entry holds the object name, the caption and the field of one box. Its index is shared with
// values_ and with the order of the arguments to SaveStagedRow(), and index 1 is the box given 6
// decimals, so entries cannot be reordered on their own.
const char* const kValues[5][3] = {{"eQta", "Qta", "QTA"},
                                   {"eListNetto", "List. Netto", "LIST_NETTO"},
                                   {"eSconto1", "Sconto P1", "SCONTO_P1"},
                                   {"eSconto2", "Sconto P2", "SCONTO_P2"},
                                   {"eSconto3", "Sconto P3", "SCONTO_P3"}};

} // namespace

OpenDocumentPicker::OpenDocumentPicker(DataModule& dm, int transNum, const QString& kind,
                                       const QString& partyName, QWidget* parent)
    : QDialog(parent), dm_(dm), transNum_(transNum) {
    setObjectName(S("FSELDOC"));
    setWindowTitle(S("Selezione ") + kind + S(" di:") + partyName);
    auto* layout = new QVBoxLayout(this);
    documentGrid_ =
        grid(this, "DBGrid1", {S("Documento N."), S("   del"), S("TIPO"), S("Cli/For"), S("Saldato")});
    rowGrid_ = grid(this, "DBGrid2", {S("Cod.Art"), S("Descrizione"), S("Qta Rich.")});
    layout->addWidget(documentGrid_, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(rowGrid_, 2);
    auto* panel = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        panel->addWidget(new QLabel(S(kValues[i][1]), this), i, 0);
        values_[i] = new QLineEdit(this);
        values_[i]->setObjectName(S(kValues[i][0]));
        // The staged row keeps the list price with 6 decimals, quantity and discounts with 4.
        SetNumberField(values_[i], S(kValues[i][1]), NumberFormat::numeric(18, i == 1 ? 6 : 4));
        panel->addWidget(values_[i], i, 1);
        // Leaving any one box, or pressing Enter in it, stores all five values and the check box
        // together.
        connect(values_[i], &QLineEdit::editingFinished, this, [this] { saveValues(); });
    }
    // These boxes take no focus, so Tab passes over them. saveValues() does not send their
    // contents; they change only when showValues() fills them from the row.
    const auto readOnly = [this, panel](const char* name, const char* caption, int row) {
        auto* e = new QLineEdit(this);
        e->setObjectName(S(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        panel->addWidget(new QLabel(S(caption), this), row, 0);
        panel->addWidget(e, row, 1);
        return e;
    };
    vat_ = readOnly("eIva", "Iva", 5);
    amount_ = readOnly("eImporto", "Importo", 6);
    unit_ = readOnly("eUnMisura", "Un.Misura", 7);
    settled_ = new QCheckBox(S("Saldo Forzato"), this);
    settled_->setObjectName(S("cbSaldoForzato"));
    panel->addWidget(settled_, 8, 0, 1, 2);
    // It has to be clicked and not toggled: showValues() sets the box by code, which would emit
    // toggled and save the row just shown.
    connect(settled_, &QCheckBox::clicked, this, [this] { saveValues(); });
    middle->addLayout(panel, 1);
    layout->addLayout(middle, 1);
    auto* buttons = new QHBoxLayout;
    auto* choose = new QPushButton(S("&Selezione e saldo"), this);
    choose->setObjectName(S("btnSeleziona"));
    choose->setDefault(true);
    auto* cancel = new QPushButton(S("&Annulla"), this);
    cancel->setObjectName(S("btnAnnulla"));
    auto* heads = new QPushButton(S("Testate (F3)"), this);
    heads->setObjectName(S("btnTestate"));
    auto* lines = new QPushButton(S("Righe (F4)"), this);
    lines->setObjectName(S("btnRighe"));
    auto* values = new QPushButton(S("Valori (F5)"), this);
    values->setObjectName(S("btnValori"));
    for (QPushButton* b : {choose, cancel, heads, lines, values})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(heads, &QPushButton::clicked, documentGrid_, [this] { documentGrid_->setFocus(); });
    connect(lines, &QPushButton::clicked, rowGrid_, [this] { rowGrid_->setFocus(); });
    connect(values, &QPushButton::clicked, this, [this] { values_[0]->setFocus(); });
    connect(documentGrid_, &QTableWidget::currentCellChanged, this, [this] { showRows(); });
    connect(rowGrid_, &QTableWidget::currentCellChanged, this, [this] { showValues(); });
    connect(rowGrid_, &QTableWidget::cellDoubleClicked, this, [this] { toggleCurrentRow(); });
    // While the grid has the focus it gets the key presses first, so Space must be caught before
    // the grid uses it for its own selection.
    rowGrid_->installEventFilter(this);
    setWindowState(Qt::WindowMaximized);
    // Comes last because it fills the grids, boxes and check box created above.
    reload();
}

void OpenDocumentPicker::reload() {
    try {
        documents_ = StagedDocuments(dm_, transNum_);
    } catch (const db::DbError& e) {
        // Emptying the list here lets the code below clear the grids after a failed read, just as
        // for a list without documents.
        documents_.clear();
        Messages::error(S("ERRORE APERTURA:") + e.message());
    }
    // Without the block, changing the row count could fire currentCellChanged and run showRows()
    // on a half-filled grid.
    documentGrid_->blockSignals(true);
    documentGrid_->setRowCount(static_cast<int>(documents_.size()));
    for (int r = 0; r < static_cast<int>(documents_.size()); ++r) {
        const db::Row& d = documents_[static_cast<size_t>(r)];
        const QString cells[5] = {d.text(S("N_DOCUMENTO")).trimmed(), ShownDate(d.date(S("D_DOCUMENTO"))),
                                  d.text(S("TIPO")).trimmed(), d.text(S("C_CLIFOR")).trimmed(),
                                  d.text(S("DOCUMENTATA")).trimmed()};
        for (int c = 0; c < 5; ++c)
            documentGrid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    documentGrid_->blockSignals(false);
    if (!documents_.empty()) documentGrid_->setCurrentCell(0, 0);
    // Called outright as well, since setCurrentCell() sends no signal when the cell was already
    // current and is skipped for an empty list. In that last case this call clears the rows and
    // the values.
    showRows();
}

// The key is built from the row as read and not from the grid cells, where the date is only
// formatted text.
std::optional<StagedDocumentKey> OpenDocumentPicker::currentDocument() const {
    const int r = documentGrid_->currentRow();
    if (r < 0 || r >= static_cast<int>(documents_.size())) return std::nullopt;
    const db::Row& d = documents_[static_cast<size_t>(r)];
    return StagedDocumentKey{transNum_, d.text(S("TIPO")).trimmed(), d.text(S("C_CLIFOR")).trimmed(),
                             d.date(S("D_DOCUMENTO")), d.text(S("N_DOCUMENTO")).trimmed()};
}

// Returns 0 for "no line", and the callers take 0 as nothing to act on. A row whose PROGRESSIVO is
// 0 could therefore be neither ticked nor saved.
int OpenDocumentPicker::currentLine() const {
    const int r = rowGrid_->currentRow();
    if (r < 0 || r >= static_cast<int>(rows_.size())) return 0;
    return static_cast<int>(rows_[static_cast<size_t>(r)].integer(S("PROGRESSIVO")));
}

void OpenDocumentPicker::showRows() {
    const int keep = currentLine();
    rows_.clear();
    if (const auto d = currentDocument()) {
        try {
            rows_ = StagedRows(dm_, *d);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    rowGrid_->blockSignals(true);
    rowGrid_->setRowCount(static_cast<int>(rows_.size()));
    int current = rows_.empty() ? -1 : 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const db::Row& row = rows_[static_cast<size_t>(r)];
        const QString cells[3] = {row.text(S("CODART")).trimmed(), row.text(S("DESCART")).trimmed(),
                                  ShownQuantity(row.decimal(S("QTARICH")))};
        // The rows ticked for loading stand out.
        const bool ticked = row.text(S("SELEZIONA")).trimmed() == QLatin1String("S");
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (ticked) item->setBackground(QColor(Qt::lightGray));
            item->setData(Qt::UserRole, ticked);
            rowGrid_->setItem(r, c, item);
        }
        if (row.integer(S("PROGRESSIVO")) == keep) current = r;
    }
    rowGrid_->blockSignals(false);
    if (current >= 0) rowGrid_->setCurrentCell(current, 0);
    // Needed for an empty list, where no cell is set, and for a cell that stays the same, where no
    // signal comes although the row's values may have changed.
    showValues();
}

void OpenDocumentPicker::showValues() {
    const int r = rowGrid_->currentRow();
    // A null row stands for no current row: the boxes are blanked and the check box is cleared.
    const db::Row* row =
        r >= 0 && r < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(r)] : nullptr;
    for (int i = 0; i < 5; ++i) {
        values_[i]->setText(row ? row->decimal(S(kValues[i][2])).normalized().toString() : QString());
        // accept() uses this flag to find typing that is not stored yet, so text put in by code
        // must not count as modified.
        values_[i]->setModified(false);
    }
    vat_->setText(row ? RateText(row->decimal(S("IVA"))) : QString());
    amount_->setText(row ? AmountText(row->decimal(S("IMPORTO"))) : QString());
    unit_->setText(row ? row->text(S("UNMISURA")).trimmed() : QString());
    settled_->setChecked(row && row->text(S("SALDOFORZATO")).trimmed() == QLatin1String("S"));
}

// The rows are read again even after an error, so the grid shows what is stored. An answer made
// only of blanks counts as success.
void OpenDocumentPicker::toggleCurrentRow() {
    const auto d = currentDocument();
    const int line = currentLine();
    if (!d || line == 0) return;
    const QString err = ToggleStagedRow(dm_, *d, line);
    if (!err.trimmed().isEmpty()) Messages::error(err);
    showRows();
}

// Done here while rows_ and documents_ still exist. The child widgets are deleted later by the
// base class, and a signal from them could otherwise lead into showRows() or saveValues() on
// destroyed members.
OpenDocumentPicker::~OpenDocumentPicker() {
    DisconnectFromChildren(this);
}

// False means that a box is not valid or the data call refused the values, and accept() then keeps
// the picker open. With no current row there is nothing to store, and that counts as success.
bool OpenDocumentPicker::saveValues() {
    const auto d = currentDocument();
    const int line = currentLine();
    if (!d || line == 0) return true;
    if (!CheckNumberFields({values_[0], values_[1], values_[2], values_[3], values_[4]})) return false;
    // All values are taken out before showRows() runs, since it fills the boxes afresh.
    Decimal v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = NumberFieldValue(values_[i]);
    const QString err = SaveStagedRow(dm_, *d, line, v[0], v[1], v[2], v[3], v[4], settled_->isChecked());
    if (!err.trimmed().isEmpty()) {
        Messages::error(err);
        // A refused quantity stays in its box to be mended.
        if (v[0] < Decimal()) {
            values_[0]->setFocus();
            values_[0]->selectAll();
        }
        // Returning before showRows() keeps the typed values in the boxes.
        return false;
    }
    const int keepFocus = rowGrid_->currentRow();
    showRows();
    // The rows may come back fewer than before, so the old index is used only if it still exists.
    if (keepFocus >= 0 && keepFocus < rowGrid_->rowCount()) rowGrid_->setCurrentCell(keepFocus, 0);
    return true;
}

void OpenDocumentPicker::accept() {
    if (documents_.empty()) return;
    // A value typed and not stored yet goes in first: a refused one keeps the picker open on it.
    for (QLineEdit* e : values_)
        if (e->isModified()) {
            if (!saveValues()) return;
            // One saveValues() call stores all the boxes, so the first modified one is enough.
            break;
        }
    chosen_ = currentDocument();
    if (!chosen_) return;
    QDialog::accept();
}

bool OpenDocumentPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rowGrid_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Space && k->modifiers() == Qt::NoModifier) {
            toggleCurrentRow();
            // Returning true ends the event here, so the grid does not act on the same Space.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The grids and boxes pass on function keys they do not use, so these shortcuts work while one of
// them has the focus.
void OpenDocumentPicker::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F3:
            documentGrid_->setFocus();
            return;
        case Qt::Key_F4:
            rowGrid_->setFocus();
            return;
        case Qt::Key_F5:
            values_[0]->setFocus();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(event);
}

// Cancelling gives nullopt but does not take back ticks and values: they were handed to the data
// calls as they were made, and nothing here reverses them.
std::optional<StagedDocumentKey> SelectOpenDocument(int transNum, const QString& kind,
                                                    const QString& partyName, QWidget* parent) {
    OpenDocumentPicker picker(DM1(), transNum, kind, partyName, parent);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.chosen();
}

} // namespace quarvo
