/*
 * Lists a supplier's delivery notes between two dates, lets the operator mark some of them, and
 * closes the marked ones against one supplier invoice. ShowDdtDaControllare stores the invoice
 * data, fills the list through openList and runs the dialog modally. The loaded notes sit in
 * rows_, in grid order, and the marks in selected_, as text keys. Marking is separate from the
 * grid's own current row, and whatever changes either container must end in showSelection so that
 * colours and totals follow. Changing a date empties both containers until the list is opened
 * again.
 */
#include "accounting/forms/DdtCheckForm.h"

#include "accounting/forms/AccountingFormParts.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace quarvo {

namespace {

// A total as the form shows it: rounded once to two decimals; one beyond every decimal shows
// nothing.
QString shownTotal(const ExactFraction& total) {
    const std::optional<Decimal> shown = total.rounded(2);
    return shown ? shown->toString(2) : QString();
}

} // namespace

DdtCheckForm::DdtCheckForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmCtrlBf01"));
    setWindowTitle(S("Controllo Fatture/DDT da fornitore"));
    auto* v = new QVBoxLayout(this);
    header_ = new QLabel(this);
    header_->setObjectName(S("LabelFattura"));
    v->addWidget(header_);
    auto* dates = new QHBoxLayout;
    from_ = NewAccountingDateEdit(this, "DtDal");
    to_ = NewAccountingDateEdit(this, "DtAl");
    openButton_ = new QPushButton(S("Apri DDT"), this);
    openButton_->setObjectName(S("BtApriDdt"));
    // QDialog makes its push buttons auto-default, so Enter in a date field could otherwise press
    // one of them.
    openButton_->setAutoDefault(false);
    dates->addWidget(new QLabel(S("Dal"), this));
    dates->addWidget(from_);
    dates->addWidget(new QLabel(S("Al"), this));
    dates->addWidget(to_);
    dates->addWidget(openButton_);
    dates->addStretch();
    v->addLayout(dates);
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(S("GridDdt"));
    grid_->setHorizontalHeaderLabels(
        {S("Tipo"), S("Data Doc."), S("N.Documento"), S("Tot.Impon."), S("Totale")});
    // Double click marks a row here, so it must not open a cell editor.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    grid_->installEventFilter(this);
    v->addWidget(grid_);
    auto* selection = new QHBoxLayout;
    allButton_ = new QPushButton(S("Seleziona tutte"), this);
    allButton_->setObjectName(S("BtSelTutte"));
    noneButton_ = new QPushButton(S("Deseleziona tutte"), this);
    noneButton_->setObjectName(S("BtDeselTutte"));
    selection->addWidget(allButton_);
    selection->addWidget(noneButton_);
    selection->addStretch();
    v->addLayout(selection);
    auto* totals = new QHBoxLayout;
    taxableTotal_ = new QLabel(S("0.00"), this);
    taxableTotal_->setObjectName(S("LabelTotImponibile"));
    total_ = new QLabel(S("0.00"), this);
    total_->setObjectName(S("LabelTotale"));
    invoiceTotal_ = new QLabel(this);
    invoiceTotal_->setObjectName(S("LabelTotFattura"));
    totals->addWidget(new QLabel(S("Totale imponibile da DDT"), this));
    totals->addWidget(taxableTotal_);
    totals->addWidget(new QLabel(S("Totale da DDT"), this));
    totals->addWidget(total_);
    totals->addWidget(new QLabel(S("Totale in fattura fornitore"), this));
    totals->addWidget(invoiceTotal_);
    v->addLayout(totals);
    auto* buttons = new QHBoxLayout;
    confirmButton_ = new QPushButton(S("Conferma"), this);
    confirmButton_->setObjectName(S("BtConferma"));
    closeButton_ = new QPushButton(S("Chiudi"), this);
    closeButton_->setObjectName(S("BtChiudi"));
    for (QPushButton* b : {allButton_, noneButton_, confirmButton_, closeButton_})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(confirmButton_);
    buttons->addWidget(closeButton_);
    v->addLayout(buttons);

    connect(openButton_, &QPushButton::clicked, this, [this] { openList(); });
    connect(allButton_, &QPushButton::clicked, this, [this] { selectAll(true); });
    connect(noneButton_, &QPushButton::clicked, this, [this] { selectAll(false); });
    connect(confirmButton_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { toggleCurrent(); });
    connect(from_, &QDateEdit::dateChanged, this, [this] { datesChanged(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { datesChanged(); });
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Both actions take their date from the current row, so without one there is no menu.
        if (grid_->currentRow() < 0) return;
        QMenu menu(this);
        menu.addAction(S("Da questa data"), this, [this] { takeDate(true); });
        menu.addAction(S("A questa data"), this, [this] { takeDate(false); });
        // The requested position is relative to the viewport, not to the whole grid with its
        // header.
        menu.exec(grid_->viewport()->mapToGlobal(pos));
    });
    resize(700, 450);
}

// Identifies a note in selected_: number " 125 " of 3 February 2024 gives "125|03/02/2024". The
// type is not part of the key, so rows with the same number and date are marked and unmarked
// together.
QString DdtCheckForm::keyOf(const Row& r) {
    return r.key.numero.trimmed() + S("|") + r.key.data.toString(S("dd/MM/yyyy"));
}

// Note the parameter order: the end date comes before the start date. The result is true only when
// confirm() reaches accept(); closing the dialog any other way gives false.
bool DdtCheckForm::ShowDdtDaControllare(const QString& supplier, const QString& invoiceNumber,
                                        const QString& invoiceTotal, const QDate& invoiceDate,
                                        const QDate& to, const QDate& from) {
    supplier_ = supplier.trimmed();
    invoiceNumber_ = invoiceNumber.trimmed();
    invoiceDate_ = invoiceDate;
    header_->setText(S("Fattura ") + invoiceNumber_ + S(" del ") + invoiceDate.toString(S("dd/MM/yyyy")));
    invoiceTotal_->setText(invoiceTotal.trimmed());
    {
        // Blocked so that datesChanged does not run after each date; openList below reads the list
        // once, with both dates in place.
        const QSignalBlocker a(from_), b(to_);
        from_->setDate(from);
        to_->setDate(to);
    }
    openList();
    return exec() == QDialog::Accepted;
}

void DdtCheckForm::openList() {
    // Emptied before the query: if it throws, the message is shown and the form goes on with an
    // empty list.
    rows_.clear();
    selected_.clear();
    try {
        rows_ = DdtDaControllare(DM1(), supplier_, from_->date(), to_->date());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
    }
    // Every note starts out marked, so the operator takes away those the invoice does not cover.
    for (const Row& r : rows_)
        selected_.insert(keyOf(r));
    grid_->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const Row& r = rows_[size_t(i)];
        const QStringList cells = {r.key.tipo.trimmed(), r.key.data.toString(S("dd/MM/yyyy")),
                                   r.key.numero.trimmed(), shownTotal(r.totale), shownTotal(r.totIvato)};
        for (int c = 0; c < cells.size(); ++c)
            grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // Gives Space and the context menu a row to act on straight away.
    if (!rows_.empty()) grid_->setCurrentCell(0, 0);
    allButton_->setEnabled(!rows_.empty());
    noneButton_->setEnabled(!rows_.empty());
    // The button is hidden while the list belongs to the dates shown; datesChanged brings it back.
    openButton_->setVisible(false);
    grid_->setEnabled(true);
    showSelection();
}

// Drops the old rows at once, so notes from the previous range cannot be confirmed under the new
// dates: with selected_ empty, confirm() returns immediately.
void DdtCheckForm::datesChanged() {
    rows_.clear();
    selected_.clear();
    grid_->setRowCount(0);
    openButton_->setVisible(true);
    showSelection();
}

void DdtCheckForm::takeDate(bool from) {
    const int i = grid_->currentRow();
    if (i < 0 || i >= int(rows_.size())) return;
    // Without the blockers the date change would run datesChanged, which empties rows_, the very
    // source of the date being set.
    const QSignalBlocker a(from_), b(to_);
    (from ? from_ : to_)->setDate(rows_[size_t(i)].key.data);
    openList();
}

void DdtCheckForm::toggleCurrent() {
    const int i = grid_->currentRow();
    if (i < 0 || i >= int(rows_.size())) return;
    const QString key = keyOf(rows_[size_t(i)]);
    // erase returns the number of keys removed, so 0 means the note was not marked and has to be
    // added.
    if (!selected_.erase(key)) selected_.insert(key);
    showSelection();
}

void DdtCheckForm::selectAll(bool on) {
    selected_.clear();
    if (on)
        for (const Row& r : rows_)
            selected_.insert(keyOf(r));
    showSelection();
}

// Recomputes colours and both totals from rows_ and selected_ on each call, with no running sums
// to keep in step.
void DdtCheckForm::showSelection() {
    ExactFraction taxable, total;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const Row& r = rows_[size_t(i)];
        const bool on = selected_.count(keyOf(r)) > 0;
        if (on) {
            // The sums stay exact and are rounded only for display: three notes of 1.004 show 1.00
            // each, but their total of 3.012 shows 3.01.
            taxable += r.totale;
            total += r.totIvato;
        }
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (QTableWidgetItem* item = grid_->item(i, c))
                item->setBackground(on ? QColor(Qt::lightGray) : QBrush());
    }
    taxableTotal_->setText(shownTotal(taxable));
    total_->setText(shownTotal(total));
}

// The grid takes Space for its own selection before the form sees it: caught on the grid.
bool DdtCheckForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Space, and Space on an empty list, go on to the grid as usual.
        if (key->key() == Qt::Key_Space && !(key->modifiers() & Qt::ShiftModifier) && !rows_.empty()) {
            toggleCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DdtCheckForm::confirm() {
    if (selected_.empty()) return;
    if (!Messages::confirm(S("Attenzione, le DDT selezionate verranno considerate controllate, ") +
                           S("\r\n") + S("quindi chiuse e legate alla fattura fornitore.") + S("\r\n") +
                           S("-----  Conferma ? ---------")))
        return;
    // The set holds only text keys, so the full DdtKey values are collected again from rows_, in
    // list order.
    std::vector<DdtKey> keys;
    for (const Row& r : rows_)
        if (selected_.count(keyOf(r))) keys.push_back(r.key);
    const QString error = ChiudiDdtSelezionati(DM1(), supplier_, keys, invoiceNumber_, invoiceDate_);
    if (!error.isEmpty()) Messages::error(error);
    // Reloads after success and failure alike. On failure the dialog stays open with the list read
    // again and all its notes marked, so earlier choices are lost.
    openList();
    if (error.isEmpty()) accept();
}

DdtCheckForm::~DdtCheckForm() {
    // Done while the members still exist: the child widgets are deleted later, by the base class
    // destructor, when rows_ and selected_ are already gone and a late signal would reach them
    // through the lambdas.
    DisconnectFromChildren(this);
}

} // namespace quarvo
