/*
 * Shows the staged order rows of one transaction number, lets the operator tick them, change
 * quantities and force settlement, and hands the orders of the ticked rows to the caller's list.
 * Rows are read from FDOCAP into a model that keeps every edit in memory with a changed flag.
 * Changes reach the database in a single transaction, either on confirmation or before a re-sort,
 * since sorting is done by reading the rows again. Code that acts on the rows first closes an open
 * cell editor, so that a value still being typed is counted. On cancel the caller's list is
 * cleared.
 */
#include "documents/forms/OrderLineSelection.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Decimal.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "documents/SelectedDocumentList.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <vector>

namespace quarvo {

namespace {

// The enumerators index kFields and the column widths in the dialog's constructor, so the three
// must keep the same order, with ColumnCount last.
enum Column { Consegna, VsRiferimento, CodArt, QtaRich, Qta, Seleziona, SaldoForzato, DescArt, ColumnCount };

const char* const kFields[ColumnCount] = {"DATACONSEGNA", "VS_RIFERIMENTO", "CODART",       "QTARICH",
                                          "QTA",          "SELEZIONA",      "SALDOFORZATO", "DESCART"};

const QString kTicked = QStringLiteral("S");
const QString kUnticked = QStringLiteral("N");

// Precondition: column lies between 0 and ColumnCount - 1, as the array is read without a check.
QString fieldOf(int column) {
    return QString::fromLatin1(kFields[column]);
}

bool isEditable(int column) {
    return column == Qta || column == Seleziona || column == SaldoForzato;
}

// Each column accepted here other than Consegna needs its own case in orderByOf; without one, its
// title would sort by delivery date.
bool sortsRows(int column) {
    return column == Consegna || column == VsRiferimento || column == CodArt || column == Seleziona;
}

// The order-by of a sort column (the fixed list of the sortable titles); ticked rows first.
QString orderByOf(const QString& sortColumn) {
    // The name only chooses among fixed texts and is not pasted into the SQL. Anything not matched
    // sorts by delivery date, which is also how "DataConsegna" is handled.
    const QString c = sortColumn.toUpper();
    QString first = QStringLiteral("fdord.DATACONSEGNA");
    if (c == QLatin1String("VS_RIFERIMENTO"))
        first = QStringLiteral("ftord.VS_RIFERIMENTO");
    else if (c == QLatin1String("CODART"))
        first = QStringLiteral("fdocap.CODART");
    else if (c == QLatin1String("SELEZIONA"))
        first = QStringLiteral("fdocap.SELEZIONA DESC ");
    // The remaining key columns break ties, so rows with an equal first value stay grouped by
    // order and follow PROGRESSIVO within it. For ticks, DESC puts "S" before "N".
    return QStringLiteral(" order by ") + first +
           QStringLiteral(", fdocap.TIPO, fdocap.C_CLIFOR, fdocap.D_DOCUMENTO, fdocap.N_DOCUMENTO, "
                          "fdocap.PROGRESSIVO");
}

// These are inner joins: a staged row is listed only if its order header, order line, party and
// document type all exist. The three placeholders are filled in this order by LoadStagedRows.
// FDOCAP.* also supplies the key columns that the update needs later.
const QString kSelect =
    QStringLiteral("select fdocap.*, ftord.VS_RIFERIMENTO, ftord.NS_RIFERIMENTO, fdord.DATACONSEGNA, "
                   "fanac.RAGIONESOCIALE, ftipdoc.DESCRIZIONE "
                   "from FDOCAP fdocap "
                   "join FTORD ftord on ftord.TIPO = fdocap.TIPO and ftord.C_CLIFOR = fdocap.C_CLIFOR "
                   "and ftord.N_DOCUMENTO = fdocap.N_DOCUMENTO and ftord.D_DOCUMENTO = fdocap.D_DOCUMENTO "
                   "join FDORD fdord on fdord.TIPO = fdocap.TIPO and fdord.C_CLIFOR = fdocap.C_CLIFOR "
                   "and fdord.N_DOCUMENTO = fdocap.N_DOCUMENTO and fdord.D_DOCUMENTO = fdocap.D_DOCUMENTO "
                   "and fdord.PROGRESSIVO = fdocap.PROGRESSIVO "
                   "join FANAC fanac on fanac.C_CLIFOR = fdocap.C_CLIFOR "
                   "join FTIPDOC ftipdoc on ftipdoc.CODICE = fdocap.TIPO "
                   "where fdocap.TRANSNUM = ? and fdocap.DOCUMENTATA = ? and fdocap.CARICATO = ?");

// Only the three editable columns are written. The first three placeholders take the new values
// and the other seven the key, in the order of kKeyColumns; a change to one must be made in the
// other.
const QString kUpdate =
    QStringLiteral("update FDOCAP set QTA = ?, SELEZIONA = ?, SALDOFORZATO = ? "
                   "where TRANSNUM = ? and TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? "
                   "and DOCUMENTATA = ? and PROGRESSIVO = ?");

const QStringList kKeyColumns = {QStringLiteral("TRANSNUM"),    QStringLiteral("TIPO"),
                                 QStringLiteral("C_CLIFOR"),    QStringLiteral("D_DOCUMENTO"),
                                 QStringLiteral("N_DOCUMENTO"), QStringLiteral("DOCUMENTATA"),
                                 QStringLiteral("PROGRESSIVO")};

} // namespace

// One staged row as read, with what the user made of its three editable columns.
struct StagedRow {
    // Stays as it came from the database, so its key values still find the row when the edits are
    // written.
    db::Row read;
    Decimal qta;
    QString seleziona;
    QString saldoForzato;
    // Set by an edit and reset only after a successful commit, so a failed write is tried again
    // with the next one.
    bool changed = false;
};

// The staged rows of the grid; changes stay here until written.
class StagedRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    QString quantityTitle = QStringLiteral("Qta.Res");
    // Compared without regard to case in markedColumn; it affects only the painting of the titles,
    // while the real order comes from the query.
    QString sortColumn;

    void setRows(std::vector<db::Row> rows) {
        beginResetModel();
        rows_.clear();
        for (db::Row& r : rows) {
            StagedRow s;
            s.qta = r.decimal(QStringLiteral("QTA"));
            s.seleziona = r.text(QStringLiteral("SELEZIONA"));
            s.saldoForzato = r.text(QStringLiteral("SALDOFORZATO"));
            // Must come after the three reads above, because the move leaves r without dependable
            // contents.
            s.read = std::move(r);
            rows_.push_back(std::move(s));
        }
        endResetModel();
    }
    void clear() { setRows({}); }

    std::vector<StagedRow>& rows() { return rows_; }
    const StagedRow& at(int r) const { return rows_.at(static_cast<size_t>(r)); }

    // Sets SELEZIONA of a row and repaints it.
    void setSelection(int r, const QString& value) {
        StagedRow& s = rows_.at(static_cast<size_t>(r));
        // An equal value does not mark the row as changed, so "all rows" buttons cause no needless
        // updates.
        if (s.seleziona == value) return;
        s.seleziona = value;
        s.changed = true;
        // The whole row is announced, not one cell, because the tick decides the background of
        // every column.
        emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
    }
    void headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && isEditable(index.column())) f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return QVariant();
        // Qt calls this while painting, and exceptions must not travel through its event handling.
        try {
            return dataOf(index, role);
        } catch (const std::exception&) {
            return QVariant(); // a value that cannot be shown is shown empty
        }
    }

    QVariant dataOf(const QModelIndex& index, int role) const {
        // The editable columns are taken from the working copies and the others from the row as
        // read, so the grid shows edits before they are written.
        const StagedRow& s = at(index.row());
        const int c = index.column();
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            switch (c) {
            case Consegna:
                return DateText(s.read.date(QStringLiteral("DATACONSEGNA")));
            case QtaRich:
                return FloatToDotText(s.read.decimal(QStringLiteral("QTARICH")));
            case Qta:
                return FloatToDotText(s.qta);
            case Seleziona:
                return s.seleziona;
            case SaldoForzato:
                return s.saldoForzato;
            default:
                return s.read.text(fieldOf(c));
            }
        }
        if (role == Qt::TextAlignmentRole && (c == QtaRich || c == Qta))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::BackgroundRole) {
            if (s.seleziona == kTicked) return QColor(0xC0, 0xC0, 0xC0); // silver
            return isEditable(c) ? QColor(0xFF, 0xFF, 0xE1) : QColor(Qt::white);
        }
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Row titles and sections out of range are left to the base class, which numbers the rows.
        if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
            return QAbstractTableModel::headerData(section, orientation, role);
        const bool marked = section == markedColumn();
        switch (role) {
        case Qt::DisplayRole:
            switch (section) {
            case Consegna:
                return QStringLiteral("Consegna");
            case CodArt:
                return QStringLiteral("Cod.Art");
            case QtaRich:
                return quantityTitle;
            case Qta:
                return QStringLiteral("Qta.");
            case DescArt:
                return QStringLiteral("Descrizione");
            case VsRiferimento:
                return QStringLiteral("Rif. Cliente");
            case Seleziona:
                return QStringLiteral("Selezionata");
            case SaldoForzato:
                return QStringLiteral("Saldo forzato");
            default:
                return QString();
            }
        case Qt::FontRole: {
            QFont f = QApplication::font();
            // The underline tells the operator which titles can be clicked to sort.
            f.setUnderline(sortsRows(section));
            return f;
        }
        case Qt::BackgroundRole:
            return marked ? QColor(Qt::darkGreen) : QApplication::palette().button().color();
        case Qt::ForegroundRole:
            return marked ? QColor(Qt::yellow) : QColor(Qt::black);
        default:
            return QVariant();
        }
    }

    // The column painted as the sort column: the one named by it, else the first.
    int markedColumn() const {
        // With sortColumn "DataConsegna" the comparison is made on "DATACONSEGNA" and gives column
        // 0.
        for (int c = 0; c < ColumnCount; ++c)
            if (fieldOf(c) == sortColumn.toUpper()) return c;
        return 0;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid() || !isEditable(index.column())) return false;
        // Stays false if setRow throws, so the view is told that nothing was taken.
        bool changed = false;
        RunGuarded([&] { changed = setRow(index, value); });
        return changed;
    }

private:
    // One typed value into its row; false when refused.
    bool setRow(const QModelIndex& index, const QVariant& value) {
        StagedRow& s = rows_.at(static_cast<size_t>(index.row()));
        if (index.column() == Qta) {
            QString text = value.toString().trimmed();
            // A decimal comma is accepted as a point: "1,5" is parsed as "1.5".
            text.replace(QLatin1Char(','), QLatin1Char('.'));
            const auto qta = Decimal::parse(text);
            // At most four decimals are taken: "2.1234" has scale 4 and passes, "2.12345" has
            // scale 5 and is refused, as is "-1". Zero passes. A refusal returns before the row is
            // touched, so the old quantity and tick remain.
            if (!qta || qta->sign() < 0 || qta->scale() > 4) {
                Messages::error(QStringLiteral("Qta errata !"));
                return false;
            }
            s.qta = *qta;
            // A quantity typed in is a quantity wanted: the row is ticked.
            s.seleziona = kTicked;
        } else {
            // Lower case is accepted, so "s" becomes "S"; any other text is refused without a
            // message.
            const QString v = value.toString().trimmed().toUpper();
            if (v != kTicked && v != kUnticked) return false;
            (index.column() == Seleziona ? s.seleziona : s.saldoForzato) = v;
        }
        s.changed = true;
        // Repaints the whole row, since a typed quantity also changes the tick and with it the
        // row's colour.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
        return true;
    }

    std::vector<StagedRow> rows_;
};

namespace {

// "S" / "N" choices for the two flag columns; the quantity takes a plain line edit.
class StagedRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Mutable because createEditor is const in Qt's interface. The QPointer turns null when the
    // editor is deleted, so finishEdit never follows a dangling pointer.
    mutable QPointer<QWidget> openEditor;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = nullptr;
        if (index.column() == Seleziona || index.column() == SaldoForzato) {
            auto* combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("flagEditor"));
            // These are the two texts that the model accepts for a flag.
            combo->addItems({kTicked, kUnticked});
            editor = combo;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            editor->setObjectName(QStringLiteral("quantityEditor"));
        }
        openEditor = editor;
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int i = combo->findText(index.data(Qt::EditRole).toString());
            // A stored flag that is neither "S" nor "N" opens on the first entry, "S".
            combo->setCurrentIndex(i < 0 ? 0 : i);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // Goes through the model's setData, so a choice made here passes the same checks as
            // other input and marks the row as changed.
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

// The grid: Space toggles the current row, an open editor can be posted from outside.
class StagedRowsView : public QTableView {
public:
    explicit StagedRowsView(QWidget* parent) : QTableView(parent) {
        delegate_ = new StagedRowsDelegate(this);
        setItemDelegate(delegate_);
    }

    // Set by the dialog; while it is empty, Space is swallowed without effect.
    std::function<void()> onToggle;

    // Posts what is typed in an open editor.
    void finishEdit() {
        // A closed editor is hidden at once and deleted later.
        if (state() != QAbstractItemView::EditingState || !delegate_->openEditor ||
            !delegate_->openEditor->isVisible())
            return;
        QWidget* editor = delegate_->openEditor;
        // Commit comes before close: it sends the text through the delegate to the model's
        // setData, whereas closing alone would lose it. If the model refuses the text, the editor
        // still closes and the row keeps its old value.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Taken before the base class sees it, because with the AnyKeyPressed trigger a Space on
        // an editable cell would open its editor. While an editor is open, or with Shift held, the
        // key takes its normal course.
        if (e->key() == Qt::Key_Space && !(e->modifiers() & Qt::ShiftModifier) &&
            state() != QAbstractItemView::EditingState) {
            if (onToggle) onToggle();
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }

private:
    StagedRowsDelegate* delegate_;
};

OrderLineSelection::OrderLineSelection(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFSELDOC1"));
    setWindowTitle(QStringLiteral("Selezione"));

    model_ = new StagedRowsModel(this);
    rowsGrid = new StagedRowsView(this);
    rowsGrid->setObjectName(QStringLiteral("rowsGrid"));
    // The model must be set before the connections below, because setting it gives the view a new
    // selection model and they need that one.
    rowsGrid->setModel(model_);
    rowsGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    rowsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // DoubleClicked is left out of the triggers because a double click toggles the tick instead of
    // opening an editor.
    rowsGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    rowsGrid->horizontalHeader()->setSectionsClickable(true);
    rowsGrid->horizontalHeader()->setHighlightSections(false);
    const int widths[ColumnCount] = {80, 160, 160, 80, 80, 80, 100, 320};
    for (int c = 0; c < ColumnCount; ++c)
        rowsGrid->setColumnWidth(c, widths[c]);
    rowsGrid->horizontalHeader()->setStretchLastSection(true);

    confirmButton =
        NewBarButton(this, QStringLiteral("confirmButton"), QStringLiteral("OK &Selezione e saldo"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla"));
    allRowsButton = NewBarButton(this, QStringLiteral("allRowsButton"), QStringLiteral("&Tutte le righe ^"));
    noRowsButton = NewBarButton(this, QStringLiteral("noRowsButton"), QStringLiteral("&Nessuna riga ^"));
    orderRowsButton = NewBarButton(this, QStringLiteral("orderRowsButton"),
                                   QStringLiteral("V---------- Tutte le righe di questo &Ordine"));
    noOrderRowsButton = NewBarButton(this, QStringLiteral("noOrderRowsButton"),
                                     QStringLiteral("V---------- Nessuna riga di &Questo ordine"));

    // These boxes only mirror the current row, so they take no focus and cannot be typed in.
    auto newDetail = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    orderTypeEdit = newDetail(QStringLiteral("orderTypeEdit"));
    orderNumberEdit = newDetail(QStringLiteral("orderNumberEdit"));
    orderDateEdit = newDetail(QStringLiteral("orderDateEdit"));
    customerEdit = newDetail(QStringLiteral("customerEdit"));
    customerRefEdit = newDetail(QStringLiteral("customerRefEdit"));
    ownRefEdit = newDetail(QStringLiteral("ownRefEdit"));

    auto* details = new QGridLayout;
    details->addWidget(new QLabel(QStringLiteral("Tipo ordine"), this), 0, 0);
    details->addWidget(orderTypeEdit, 0, 1);
    details->addWidget(new QLabel(QStringLiteral("Numero"), this), 0, 2);
    details->addWidget(orderNumberEdit, 0, 3);
    details->addWidget(new QLabel(QStringLiteral("Del"), this), 0, 4);
    details->addWidget(orderDateEdit, 0, 5);
    details->addWidget(new QLabel(QStringLiteral("Cliente"), this), 1, 0);
    details->addWidget(customerEdit, 1, 1, 1, 5);
    details->addWidget(new QLabel(QStringLiteral("Rif. Cliente"), this), 2, 0);
    details->addWidget(customerRefEdit, 2, 1);
    details->addWidget(new QLabel(QStringLiteral("Ns.Rif"), this), 2, 2);
    details->addWidget(ownRefEdit, 2, 3, 1, 3);
    details->setColumnStretch(1, 1);
    details->setColumnStretch(3, 1);

    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(orderRowsButton);
    rowButtons->addWidget(noOrderRowsButton);
    rowButtons->addStretch();
    rowButtons->addWidget(allRowsButton);
    rowButtons->addWidget(noRowsButton);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(confirmButton);
    bar->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rowButtons);
    layout->addWidget(rowsGrid, 1);
    layout->addLayout(details);
    layout->addLayout(bar);

    // Each action runs inside RunGuarded so that an exception does not escape into Qt's event
    // loop.
    rowsGrid->onToggle = [this] { RunGuarded([this] { toggleCurrent(); }); };
    connect(rowsGrid, &QTableView::doubleClicked, this, [this] { RunGuarded([this] { toggleCurrent(); }); });
    connect(rowsGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { RunGuarded([this, section] { titleClicked(section); }); });
    connect(rowsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { RunGuarded([this] { showCurrentDetails(); }); });
    // Needed beside the connection above: a model reset drops the current index without a
    // currentRowChanged signal, and the details would keep showing a row that is gone.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { RunGuarded([this] { showCurrentDetails(); }); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &OrderLineSelection::reject);
    // The first argument is the flag a row must have to be touched, the second the flag it
    // receives; the three buttons below use the same pair.
    connect(allRowsButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { setAllRows(kUnticked, kTicked); }); });
    connect(noRowsButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { setAllRows(kTicked, kUnticked); }); });
    connect(orderRowsButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SetRowsOfOrder(kUnticked, kTicked); }); });
    connect(noOrderRowsButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SetRowsOfOrder(kTicked, kUnticked); }); });
}

OrderLineSelection::~OrderLineSelection() {
    // The child widgets are deleted by the base class, after this class's own members are gone. A
    // signal sent during that time must not reach the handlers connected in the constructor.
    DisconnectFromChildren(this);
}

// Runs the whole dialog: it stores the caller's data, loads the rows, waits for the operator and
// returns true only on confirmation. The caller's list must outlive the call; list_ points to it
// only while this method runs.
bool OrderLineSelection::SelectStagedRows(QuantityTitle title, int transNum, const QString& partyCode,
                                          const QString& partyName, const QString& whatText,
                                          SelectedDocumentList& list) {
    Q_UNUSED(partyCode); // every row of the transaction number is shown
    transNum_ = transNum;
    list_ = &list;
    setWindowTitle(QStringLiteral("Selezione ") + whatText + QStringLiteral(" di:") + partyName);
    model_->quantityTitle =
        title == QuantityTitle::Available ? QStringLiteral("Qta.Disp") : QStringLiteral("Qta.Res");
    sortColumn_ = QStringLiteral("DataConsegna");
    // Loaded before exec(), so the dialog opens already filled. If the read fails, it opens with
    // an empty grid, and confirm() does nothing until there are rows.
    RunGuarded([this] { LoadStagedRows(); });
    rowsGrid->setFocus();
    setWindowState(windowState() | Qt::WindowMaximized);

    const bool accepted = exec() == QDialog::Accepted;
    // By now confirm() has written the changes and filled the list, so the rows are no longer
    // needed.
    model_->clear();
    list_ = nullptr;
    // A cancelled dialog also empties what the list held before the call, not just entries added
    // here.
    if (!accepted) list.ClearSelDocs();
    return accepted;
}

void OrderLineSelection::LoadStagedRows() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Emptied first, so a failed read leaves no rows sorted the old way under the new title mark.
    // It also drops unwritten edits, which is why titleClicked writes them beforehand.
    model_->clear();
    const QString sql = kSelect + orderByOf(sortColumn_);
    try {
        // The values fill TRANSNUM, DOCUMENTATA and CARICATO in that order; kUnticked serves here
        // simply as the text "N", not as a tick.
        model_->setRows(DataModule::instance()->ReadRows(sql, {transNum_, kUnticked, 0}));
    } catch (const db::DbError& e) {
        // The cursor is restored before the message box, so the operator does not face a wait
        // cursor while having to answer it.
        QApplication::restoreOverrideCursor();
        Messages::error(QStringLiteral("ERRORE APERTURA:") + e.message() + QStringLiteral("\r\n:") + sql +
                        QStringLiteral(":"));
        MarkSortColumn();
        return;
    }
    QApplication::restoreOverrideCursor();
    MarkSortColumn();
    // Making the first row current also fills the order details, through the selection model's
    // signal. It gives the row actions a row to work on as well.
    if (model_->rowCount() > 0) rowsGrid->setCurrentIndex(model_->index(0, 0));
}

void OrderLineSelection::MarkSortColumn() {
    model_->sortColumn = sortColumn_;
    model_->headerChanged();
}

// Writes the changed rows in one transaction and returns an empty text on success or the reason
// for failure. With no changed row it returns at once and opens no transaction. Any failure
// returns before the changed flags are reset, so the same rows are pending again at the next call.
QString OrderLineSelection::writePendingChanges() {
    DataModule& dm = *DataModule::instance();
    // The pointers refer to elements of the model's vector, so rows must not be added, removed or
    // reloaded until this method ends.
    std::vector<StagedRow*> pending;
    for (StagedRow& s : model_->rows())
        if (s.changed) pending.push_back(&s);
    if (pending.empty()) return QString();
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        for (StagedRow* s : pending) {
            // The order must match the placeholders of kUpdate: three new values, then the seven
            // key columns as they were read.
            db::Params params{QVariant::fromValue(s->qta), s->seleziona, s->saldoForzato};
            for (const QString& key : kKeyColumns)
                params.push_back(s->read.value(key));
            // Exactly one row must be hit. Zero means the staged row is no longer there under its
            // key; returning here skips the commit for the rows already updated in this loop as
            // well.
            if (scope.db().execute(scope.tx(), kUpdate, params) != 1)
                return QStringLiteral("riga ") + s->read.text(QStringLiteral("PROGRESSIVO")) +
                       QStringLiteral(" dell'ordine ") + s->read.text(QStringLiteral("N_DOCUMENTO")) +
                       QStringLiteral(" non presente in FDOCAP");
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    const QString failure = scope.commit();
    if (!failure.isEmpty()) return failure;
    // Only after the commit are the values known to be stored; resetting the flags earlier would
    // lose edits if it failed.
    for (StagedRow* s : pending)
        s->changed = false;
    return QString();
}

void OrderLineSelection::toggleCurrent() {
    const QModelIndex current = rowsGrid->currentIndex();
    if (!current.isValid()) return;
    // The typed quantity is posted first, so that the toggle below starts from the tick as it
    // stands after that edit.
    rowsGrid->finishEdit();
    const int r = current.row();
    // Any flag other than "S" becomes "S", so a blank one is ticked by the first toggle.
    model_->setSelection(r, model_->at(r).seleziona == kTicked ? kUnticked : kTicked);
}

void OrderLineSelection::setAllRows(const QString& from, const QString& to) {
    // Posting a typed quantity ticks its row, so it has to happen before the loop: "Nessuna riga"
    // then unticks that row too.
    rowsGrid->finishEdit();
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->at(r).seleziona == from) model_->setSelection(r, to);
    // Goes back to the first row but keeps the column. Without a current cell column() is -1,
    // which max turns into 0.
    if (model_->rowCount() > 0)
        rowsGrid->setCurrentIndex(model_->index(0, std::max(0, rowsGrid->currentIndex().column())));
    rowsGrid->setFocus();
}

// Does the same as setAllRows, but only for rows of the order to which the current row belongs,
// and leaves the current cell where it was.
void OrderLineSelection::SetRowsOfOrder(const QString& from, const QString& to) {
    const QModelIndex current = rowsGrid->currentIndex();
    if (!current.isValid()) return;
    rowsGrid->finishEdit();
    // The reference stays valid through the loop because setSelection changes flags only and does
    // not add or move rows.
    const db::Row& mine = model_->at(current.row()).read;
    auto sameOrder = [&mine](const db::Row& other) {
        // The same four columns join a staged row to its order header in kSelect. The number alone
        // is not enough: number 12 of one type and number 12 of another are treated as two orders.
        for (const char* key : {"TIPO", "C_CLIFOR", "N_DOCUMENTO", "D_DOCUMENTO"})
            if (other.value(QString::fromLatin1(key)) != mine.value(QString::fromLatin1(key))) return false;
        return true;
    };
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->at(r).seleziona == from && sameOrder(model_->at(r).read)) model_->setSelection(r, to);
    rowsGrid->setCurrentIndex(current);
    rowsGrid->setFocus();
}

void OrderLineSelection::titleClicked(int column) {
    if (model_->rowCount() == 0 || !sortsRows(column)) return;
    const QString field = fieldOf(column);
    // The tick column may be sorted again at once, since ticks change between clicks and a new
    // read brings the newly ticked rows to the top.
    if (field == sortColumn_ && field != QLatin1String("SELEZIONA")) return;
    rowsGrid->finishEdit();
    // The new order comes from a fresh read, so edits must be in the database first or the reload
    // would lose them. On failure the rows, their edits and the old sorting stay as they are.
    const QString failure = writePendingChanges();
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in aggiornamento :") + failure);
        return;
    }
    sortColumn_ = field;
    LoadStagedRows();
}

// Posts the open editor, writes the changes, then fills the caller's list and closes. When the
// write fails, the dialog stays open with the edits kept and the list untouched.
void OrderLineSelection::confirm() {
    if (model_->rowCount() == 0) return;
    rowsGrid->finishEdit();
    const QString failure = writePendingChanges();
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in aggiornamento !:") + failure);
        return;
    }
    // AddSelDoc is called once per ticked row, not once per order: three ticked rows of one order
    // give three calls with the same key. Rows follow the order shown in the grid.
    for (int r = 0; r < model_->rowCount(); ++r) {
        const StagedRow& s = model_->at(r);
        if (s.seleziona != kTicked) continue;
        list_->AddSelDoc(s.read.text(QStringLiteral("TIPO")), s.read.text(QStringLiteral("C_CLIFOR")),
                         s.read.dateTime(QStringLiteral("D_DOCUMENTO")),
                         s.read.text(QStringLiteral("N_DOCUMENTO")), QString(),
                         s.read.text(QStringLiteral("VS_RIFERIMENTO")),
                         s.read.text(QStringLiteral("NS_RIFERIMENTO")));
    }
    accept();
}

void OrderLineSelection::reject() {
    // The changes not yet written are dropped with the rows.
    model_->clear();
    QDialog::reject();
}

void OrderLineSelection::showCurrentDetails() {
    const QModelIndex current = rowsGrid->currentIndex();
    // The second test covers a current index that points past the rows now in the model, which
    // at() would answer with an exception.
    if (!current.isValid() || current.row() >= model_->rowCount()) {
        for (QLineEdit* e :
             {orderTypeEdit, orderNumberEdit, orderDateEdit, customerEdit, customerRefEdit, ownRefEdit})
            e->clear();
        return;
    }
    // Details come from the row as read; none of them is editable, so they cannot differ from the
    // grid.
    const db::Row& r = model_->at(current.row()).read;
    orderTypeEdit->setText(r.text(QStringLiteral("TIPO")) + QLatin1Char(' ') +
                           r.text(QStringLiteral("DESCRIZIONE")));
    orderNumberEdit->setText(r.text(QStringLiteral("N_DOCUMENTO")));
    orderDateEdit->setText(DateText(r.date(QStringLiteral("D_DOCUMENTO"))));
    customerEdit->setText(r.text(QStringLiteral("C_CLIFOR")) + QLatin1Char(' ') +
                          r.text(QStringLiteral("RAGIONESOCIALE")));
    customerRefEdit->setText(r.text(QStringLiteral("VS_RIFERIMENTO")));
    ownRefEdit->setText(r.text(QStringLiteral("NS_RIFERIMENTO")));
}

bool SelectStagedRows(QuantityTitle title, int transNum, const QString& partyCode, const QString& partyName,
                      const QString& whatText, SelectedDocumentList& list, QWidget* parent) {
    // The dialog lives only for this call, so each selection starts with fresh rows and the
    // default sorting.
    OrderLineSelection dialog(parent);
    return dialog.SelectStagedRows(title, transNum, partyCode, partyName, whatText, list);
}

} // namespace quarvo
