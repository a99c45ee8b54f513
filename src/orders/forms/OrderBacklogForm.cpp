/*
 * Lists order lines still to be delivered, of customers (kind "C") or of suppliers, for browsing
 * or for picking one line to plan or schedule. open() resets the filter, order types, dates and
 * buttons for a call, and reloadAt() then copies the controls into filter_ and opens the list from
 * it. Actions that change a line copy what they need from the current row, write through the order
 * functions and read the list again. Three things tie the methods together: filter_, which the
 * prints and the order title also use; listOpen_, without which no row counts as current; and
 * filling_, which silences the controls while code sets them.
 */
#include "orders/forms/OrderBacklogForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/PickDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/NotesForm.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "orders/BacklogPrints.h"
#include "orders/forms/DateQuantityDialog.h"
#include "orders/forms/ProductionQuantityDialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The upper limit is the same day that open() sets as the end of the range. The two must agree,
// since a date edit does not accept a date beyond its maximum.
QDateEdit* dateEdit(QWidget* parent, const char* name, const char* caption) {
    auto* e = new DateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFieldName(S(caption));
    e->setMaximumDate(QDate(4999, 12, 31));
    return e;
}

// Lines marked as reminded stand out in the desktop colour, except the current cell.
class ReminderDelegate : public QStyledItemDelegate {
public:
    // The test receives the row as the view shows it, so the caller has to translate it to a row
    // of the model.
    ReminderDelegate(std::function<bool(int viewRow)> marked, QObject* parent)
        : QStyledItemDelegate(parent), marked_(std::move(marked)) {}

protected:
    // Runs for each cell painted, so the test must stay cheap and must not read further rows.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & (QStyle::State_HasFocus | QStyle::State_Selected)) return;
        if (!marked_(index.row())) return;
        option->backgroundBrush = QColor(0x3A, 0x6E, 0xA5);
        option->palette.setColor(QPalette::Text, Qt::white);
    }

private:
    std::function<bool(int)> marked_;
};

// The title of the column the list is ordered by: green with yellow text.
class OrderTitleStyle : public QProxyStyle {
public:
    // The ordered section is asked for at each paint instead of being stored, so a change of order
    // needs a repaint and no call to this style.
    explicit OrderTitleStyle(std::function<int()> orderedSection)
        : orderedSection_(std::move(orderedSection)) {}

    // A header cell is painted in two steps, background and then label. The background of the
    // ordered title is filled here without the base style, while its label still goes through the
    // base style, which keeps alignment and font.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header || header->section != orderedSection_() ||
            (element != CE_HeaderSection && element != CE_HeaderLabel)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        if (element == CE_HeaderSection) {
            painter->fillRect(header->rect, QColor(Qt::darkGreen));
            return;
        }
        // The option passed in is const, so the colours are changed on a copy. Both text roles are
        // set, whichever of the two the base style draws the label with.
        QStyleOptionHeader title(*header);
        title.palette.setColor(QPalette::ButtonText, Qt::yellow);
        title.palette.setColor(QPalette::WindowText, Qt::yellow);
        QProxyStyle::drawControl(element, &title, painter, widget);
    }

private:
    std::function<int()> orderedSection_;
};

// The captions name the order that the button will switch to, not the present one: while the list
// is by delivery date the button reads "Ordina Per Articolo".
const QString ByArticleCaption = S("Ordina Per Articolo (F3) ");
const QString ByDateCaption = S("Ordina Per Data Consegna (F3) ");

} // namespace

// Replaces the whole set of hooks for all the forms at once. A form already open keeps the state
// of its "In produZ." button until its next opening, because applyModeAndSwitch() works that out.
void OrderBacklogForm::setProductionHooks(ProductionHooks hooks) {
    productionHooks() = std::move(hooks);
}

// The set is made at the first call, so hooks can be registered during program start without
// depending on the order in which static objects are built. Until then the functions in it are
// empty, and callers test them before use.
OrderBacklogForm::ProductionHooks& OrderBacklogForm::productionHooks() {
    static ProductionHooks hooks;
    return hooks;
}

// Builds and connects the widgets without reading from the database. Columns, types, dates and
// button states depend on the call and come from open(), so the form can be opened again for
// another kind or mode.
OrderBacklogForm::OrderBacklogForm(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(S("TFNONEVASI"));
    setWindowTitle(S("Ordini inevasi"));
    auto* root = new QVBoxLayout(this);

    // The filters, the totals and the order.
    auto* header = new QHBoxLayout;
    auto* who = new QGridLayout;
    articleLabel_ = new QLabel(this);
    articleLabel_->setObjectName(S("articleLabel"));
    customerLabel_ = new QLabel(this);
    customerLabel_->setObjectName(S("customerLabel"));
    who->addWidget(new QLabel(S("Articolo"), this), 0, 0);
    who->addWidget(articleLabel_, 0, 1);
    who->addWidget(new QLabel(S("Cliente"), this), 1, 0);
    who->addWidget(customerLabel_, 1, 1);
    fromEdit_ = dateEdit(this, "fromDateEdit", "Da Data Consegna");
    toEdit_ = dateEdit(this, "toDateEdit", "A Data Consegna");
    reloadButton_ = NewBarButton(this, QStringLiteral("reloadButton"), S("&Ricarica"));
    who->addWidget(new QLabel(S("Da Data Consegna "), this), 2, 0);
    who->addWidget(fromEdit_, 2, 1);
    who->addWidget(new QLabel(S("A Data Consegna "), this), 3, 0);
    who->addWidget(toEdit_, 3, 1);
    who->addWidget(reloadButton_, 4, 1);
    header->addLayout(who);

    auto* typesBox = new QGroupBox(S("Tipi Ord."), this);
    auto* typesLayout = new QVBoxLayout(typesBox);
    types_ = new QListWidget(typesBox);
    types_->setObjectName(S("typesList"));
    auto* typeButtons = new QHBoxLayout;
    allButton_ = NewBarButton(typesBox, QStringLiteral("allTypesButton"), S("Tutti"));
    noneButton_ = NewBarButton(typesBox, QStringLiteral("noTypesButton"), S("Nessuno"));
    typeButtons->addWidget(allButton_);
    typeButtons->addWidget(noneButton_);
    typesLayout->addWidget(types_);
    typesLayout->addLayout(typeButtons);
    header->addWidget(typesBox);

    auto* totalsBox = new QGroupBox(S("Valore  Ordini  Visualizzati "), this);
    auto* totals = new QGridLayout(totalsBox);
    amountEdit_ = new QLineEdit(totalsBox);
    amountEdit_->setObjectName(S("amountEdit"));
    amountEdit_->setReadOnly(true);
    residualEdit_ = new QLineEdit(totalsBox);
    residualEdit_->setObjectName(S("residualEdit"));
    residualEdit_->setReadOnly(true);
    amountButton_ = NewBarButton(totalsBox, QStringLiteral("amountButton"), S("&Calcola"));
    residualButton_ = NewBarButton(totalsBox, QStringLiteral("residualButton"), S("R&Esiduo"));
    totals->addWidget(amountButton_, 0, 0);
    totals->addWidget(amountEdit_, 0, 1);
    totals->addWidget(residualButton_, 1, 0);
    totals->addWidget(residualEdit_, 1, 1);
    orderButton_ = NewBarButton(totalsBox, QStringLiteral("orderButton"), ByArticleCaption);
    totals->addWidget(orderButton_, 2, 0, 1, 2);
    header->addWidget(totalsBox);
    root->addLayout(header);

    // The lines and the buttons beside them.
    auto* middle = new QHBoxLayout;
    grid_ = new DataGrid(this);
    grid_->setObjectName(S("linesGrid"));
    middle->addWidget(grid_, 1);
    auto* side = new QVBoxLayout;
    assignButton_ = NewBarButton(this, QStringLiteral("assignButton"), S("Assegna &Da \r\nProd.Interna"));
    modifyButton_ = NewBarButton(this, QStringLiteral("modifyButton"), S("&Modifica"));
    settleButton_ = NewBarButton(this, QStringLiteral("settleButton"), S("&Salda la Riga"));
    printButton_ = NewBarButton(this, QStringLiteral("printButton"), S("S&Tampa"));
    productionHeading_ = new QLabel(S("PRODUZIONE"), this);
    productionHeading_->setObjectName(S("productionHeading"));
    statusButton_ = NewBarButton(this, QStringLiteral("productionStatusButton"), S("Sit.&Prod."));
    toProductionButton_ = NewBarButton(this, QStringLiteral("toProductionButton"), S("In produ&Z."));
    selectButton_ = NewBarButton(this, QStringLiteral("selectButton"), S("Se&Leziona"));
    unloadButton_ = NewBarButton(this, QStringLiteral("unloadButton"), S("Scarico Prod."));
    cancelButton_ = NewBarButton(this, QStringLiteral("cancelButton"), S("&Annulla"));
    // The order of this list is the order on the screen. It differs from the order of creation
    // above, which Qt uses for the Tab key.
    for (QWidget* w : {static_cast<QWidget*>(modifyButton_), static_cast<QWidget*>(settleButton_),
                       static_cast<QWidget*>(printButton_), static_cast<QWidget*>(productionHeading_),
                       static_cast<QWidget*>(assignButton_), static_cast<QWidget*>(statusButton_),
                       static_cast<QWidget*>(toProductionButton_), static_cast<QWidget*>(unloadButton_),
                       static_cast<QWidget*>(selectButton_)})
        side->addWidget(w);
    side->addStretch(1);
    side->addWidget(cancelButton_);
    middle->addLayout(side);
    root->addLayout(middle, 1);

    detailLabel_ = new QLabel(this);
    detailLabel_->setObjectName(S("detailLabel"));
    detailLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    root->addWidget(detailLabel_);

    // The view does not take ownership of its delegate, so the form is given as its parent.
    grid_->view()->setItemDelegate(new ReminderDelegate(
        [this](int viewRow) {
            // The view row is turned into a model row, then checked against the rows loaded so
            // far: the list is read in portions, and a row outside them has no data to look at.
            const int row = grid_->sourceRowAt(viewRow);
            return customerKind() && row >= 0 && row < grid_->model()->rowCountLoaded() &&
                   grid_->model()->row(row).text(S("SOLLECITATO")) == S("S");
        },
        this));
    // A title orders the list by reading it again (below), never by sorting what was read.
    grid_->setHeaderSorting(false);
    // The column is looked up by name because its place depends on the kind: CODART is at index 3
    // in the customer list and at index 2 in the supplier list.
    auto* titles = new OrderTitleStyle([this] {
        return grid_->model()->columnIndex(filter_.order == BacklogOrder::ByArticle ? S("CODART")
                                                                                    : S("DATACONSEGNA"));
    });
    // setStyle() leaves ownership with the caller, so the form becomes the parent and deletes the
    // style.
    titles->setParent(this);
    grid_->view()->horizontalHeader()->setStyle(titles);
    popup_ = new QMenu(this);
    popup_->setObjectName(S("linesPopup"));
    grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_->view(), &QWidget::customContextMenuRequested, this, &OrderBacklogForm::showPopup);

    // The signal comes for each item that changes, also when code changes it. filling_ keeps
    // loadTypes(), tickAll() and tickNone() from starting a reading for each type.
    connect(types_, &QListWidget::itemChanged, this, [this] {
        if (!filling_) reload();
    });
    connect(allButton_, &QPushButton::clicked, this, &OrderBacklogForm::tickAll);
    connect(noneButton_, &QPushButton::clicked, this, &OrderBacklogForm::tickNone);
    connect(fromEdit_, &QDateEdit::dateChanged, this, &OrderBacklogForm::rangeChanged);
    connect(toEdit_, &QDateEdit::dateChanged, this, &OrderBacklogForm::rangeChanged);
    // Leaving a date closes the list as a change does.
    connect(fromEdit_, &QDateEdit::editingFinished, this, &OrderBacklogForm::rangeChanged);
    connect(toEdit_, &QDateEdit::editingFinished, this, &OrderBacklogForm::rangeChanged);
    connect(reloadButton_, &QPushButton::clicked, this, &OrderBacklogForm::reload);
    connect(amountButton_, &QPushButton::clicked, this, &OrderBacklogForm::computeAmount);
    connect(residualButton_, &QPushButton::clicked, this, &OrderBacklogForm::computeResidual);
    connect(orderButton_, &QPushButton::clicked, this, &OrderBacklogForm::toggleOrder);
    connect(assignButton_, &QPushButton::clicked, this, &OrderBacklogForm::assignFromProduction);
    connect(modifyButton_, &QPushButton::clicked, this, &OrderBacklogForm::modifyLine);
    connect(settleButton_, &QPushButton::clicked, this, &OrderBacklogForm::settleLine);
    connect(printButton_, &QPushButton::clicked, this, &OrderBacklogForm::print);
    connect(statusButton_, &QPushButton::clicked, this, &OrderBacklogForm::productionStatus);
    connect(toProductionButton_, &QPushButton::clicked, this, &OrderBacklogForm::sendToProduction);
    connect(selectButton_, &QPushButton::clicked, this, &OrderBacklogForm::pick);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &DataGrid::currentRowChanged, this, [this] { showCurrent(); });
    // Activating a row chooses it in the two picking modes and does nothing while browsing.
    connect(grid_, &DataGrid::activated, this, [this] {
        if (mode_ != Mode::Browse) pick();
    });
    // A click outside the columns gives a negative index and so an empty name. toggleOrder() flips
    // between two orders, so it is called when the clicked title is not the ordered one; otherwise
    // a second click on "Cod.Art." would go back to delivery date. With the list closed, a click
    // does not reopen it.
    connect(grid_, &DataGrid::headerClicked, this, [this](int column) {
        const QString name = column >= 0 ? grid_->model()->column(column).name : QString();
        if (!listOpen_) return;
        if (name == S("DATACONSEGNA") && filter_.order != BacklogOrder::ByDeliveryDate)
            toggleOrder();
        else if (name == S("CODART") && filter_.order != BacklogOrder::ByArticle)
            toggleOrder();
    });
}

// Kinds other than exactly "C" are handled as supplier orders throughout the form.
bool OrderBacklogForm::customerKind() const {
    return filter_.kind == S("C");
}

// The steps depend on each other: the filter's kind must be set before the columns and loadTypes()
// use it, and types and dates must be in place before reload() copies them into the filter.
void OrderBacklogForm::open(Mode mode, const QString& kind, const QString& article,
                            const QString& articleDescription, const QString& customer,
                            const QString& customerName) {
    mode_ = mode;
    picked_.reset();
    // A fresh filter drops the order, types and range left by an earlier opening of the same form.
    filter_ = BacklogFilter{};
    filter_.kind = kind;
    filter_.article = article.trimmed();
    filter_.customer = customer.trimmed();
    articleDescription_ = articleDescription;
    customerName_ = customerName;
    articleLabel_->setText(filter_.article.isEmpty() ? S("TUTTI")
                                                     : filter_.article + u' ' + articleDescription);
    customerLabel_->setText(filter_.customer.isEmpty() ? S("TUTTI") : filter_.customer + u' ' + customerName);
    // This caption goes with the order by delivery date, as in toggleOrder(), so it has to stay in
    // step with the order a new BacklogFilter starts with.
    orderButton_->setText(ByArticleCaption);
    const bool production = Settings().SwProduzione;
    // The supplier orders' lines are a list of their own: "Ordini a Fornitore Inevasi".
    setObjectName(customerKind() ? S("TFNONEVASI") : S("TFNONEVASIF"));
    setWindowTitle(customerKind() ? S("Ordini inevasi") : S("Ordini a Fornitore Inevasi"));
    // Both sets of columns hold DATACONSEGNA and CODART, the two names that the title clicks and
    // the coloured title look for. Renaming them here breaks both.
    if (!customerKind())
        grid_->setColumns({{S("PROGRESSIVO"), S("Riga"), 40, ColFormat::Integer},
                           {S("DATACONSEGNA"), S("Data Cons."), 80, ColFormat::Date},
                           {S("CODART"), S("Cod. Art."), 130},
                           {S("DESCART"), S("Descrizione"), 260},
                           {S("QTA"), S("Ordinata"), 70, ColFormat::Decimal, 2},
                           {S("QTACONS"), S("Conseg."), 70, ColFormat::Decimal, 2},
                           {S("DA_CONS"), S("Residua"), 70, ColFormat::Decimal, 2}});
    else
        grid_->setColumns(
            {{S("PROGRESSIVO"), S("Riga"), 40, ColFormat::Integer},
             {S("DATACONSEGNA"), S("Data cons."), 80, ColFormat::Date},
             {S("VS_RIFERIMENTO"), S("Rif.Cliente"), 120},
             {S("CODART"), S("Cod.Art."), 130},
             {S("QTA"), S("Ordinata"), 70, ColFormat::Decimal, 2},
             {S("QTACONS"), S(" Cons."), 70, ColFormat::Decimal, 2},
             {S("DA_CONS"), S("Da Cons."), 70, ColFormat::Decimal, 2},
             {S("DA_PRODURRE"), S("Da produrre"), 70, ColFormat::Decimal, 2, true, production},
             {S("DISP_CONS"), S("Disp. per cons."), 70, ColFormat::Decimal, 2, true, production},
             {S("IN_PROD"), S("In Prod."), 70, ColFormat::Decimal, 2, true, production}});
    // Open on the whole screen: its columns need the width (a list, as the other lists).
    setWindowState(windowState() | Qt::WindowMaximized);
    loadTypes();
    // Setting the dates emits dateChanged, which would go through rangeChanged() and close the
    // list. With filling_ set, the single reload() at the end does the work.
    filling_ = true;
    fromEdit_->setDate(BlankDate());
    toEdit_->setDate(QDate(4999, 12, 31));
    filling_ = false;
    // The totals are worked out on request, so figures from an earlier opening would otherwise
    // stand beside a different list.
    amountEdit_->clear();
    residualEdit_->clear();
    applyModeAndSwitch();
    reload();
}

// Blocks until the dialog is closed, then empties the list, so lines() has nothing to offer
// afterwards.
void OrderBacklogForm::BrowseOpenLines(const QString& kind, const QString& article,
                                       const QString& articleDescription, const QString& customer,
                                       const QString& customerName) {
    open(Mode::Browse, kind, article, articleDescription, customer, customerName);
    exec();
    clearList();
}

std::optional<BacklogOrderLine> OrderBacklogForm::PickOrderLine(Mode mode, const QString& article,
                                                                const QString& articleDescription,
                                                                const QString& customer,
                                                                const QString& customerName) {
    // Browse would hide the select button and make pick() refuse, so a caller asking for it gets
    // PickForPlan. The kind is fixed to "C": supplier lines cannot be picked.
    open(mode == Mode::Browse ? Mode::PickForPlan : mode, S("C"), article, articleDescription, customer,
         customerName);
    const bool chosen = exec() == QDialog::Accepted;
    // Emptying the list does not touch picked_, which pick() filled with its own copies before
    // accepting.
    clearList();
    if (!chosen) return std::nullopt;
    return picked_;
}

// The types come in unticked. When reading them fails, the error is shown and the form still
// opens, with the types added so far or none.
void OrderBacklogForm::loadTypes() {
    filling_ = true;
    types_->clear();
    try {
        for (const BacklogOrderType& t : BacklogOrderTypes(dm_, filter_.kind)) {
            // Given the list as parent, the item adds itself to it at once, so the settings that
            // follow already emit itemChanged; hence filling_ around the loop.
            auto* item = new QListWidgetItem(t.itemText(), types_);
            // The shown text is for the user alone; the filter is built from the code kept here.
            item->setData(Qt::UserRole, t.code);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    filling_ = false;
}

// The production switch decides what is visible, while mode and kind decide what is enabled. The
// action methods test the enabled state again, so the rules set here also hold when they are not
// called by a click.
void OrderBacklogForm::applyModeAndSwitch() {
    const bool production = Settings().SwProduzione;
    for (QWidget* b : {static_cast<QWidget*>(assignButton_), static_cast<QWidget*>(statusButton_),
                       static_cast<QWidget*>(toProductionButton_), static_cast<QWidget*>(unloadButton_),
                       static_cast<QWidget*>(productionHeading_)})
        b->setVisible(production);
    const bool browseCustomers = production && mode_ == Mode::Browse && customerKind();
    const ProductionHooks& hooks = productionHooks();
    assignButton_->setEnabled(browseCustomers);
    enableStatus();
    toProductionButton_->setEnabled(browseCustomers && hooks.sendToPlan);
    unloadButton_->setEnabled(false);
    selectButton_->setVisible(mode_ != Mode::Browse);
    selectButton_->setEnabled(mode_ != Mode::Browse);
    // Picking for the schedule turns off change, print and settling. A supplier list outside that
    // mode still allows settling, though not change or print.
    const bool schedule = mode_ == Mode::PickForSchedule;
    modifyButton_->setEnabled(!schedule && customerKind());
    printButton_->setEnabled(!schedule && customerKind());
    settleButton_->setEnabled(!schedule);
}

// The list is read before the dialog is shown, so the number of rows is already known. With no
// rows the focus goes to the cancel button instead of an empty grid.
void OrderBacklogForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (grid_->visibleRowCount() > 0)
        grid_->view()->setFocus();
    else
        cancelButton_->setFocus();
}

// Reached when the focused widget leaves the key unhandled. F3 with a modifier such as Shift is
// passed on to the dialog.
void OrderBacklogForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
        toggleOrder();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Closes the list without touching filter_, which keeps the old range until reloadAt() copies the
// edits. Ticking a type or changing the order also goes through there, so these apply the new
// dates as well as "&Ricarica" does.
void OrderBacklogForm::rangeChanged() {
    if (filling_) return;
    // A new range shows nothing until "&Ricarica".
    clearList();
    grid_->setEmptyText(S("Date di consegna cambiate: \"Ricarica\" mostra le righe da consegnare in "
                          "quel periodo."));
}

// Holds the rows read so far, which can be fewer than the statement yields. Sums over it need
// readWholeList() first.
const std::vector<db::Row>& OrderBacklogForm::lines() const {
    return grid_->model()->rows();
}

// listOpen_ must be false before showCurrent() runs: current() then gives null, which empties the
// detail line and disables the production status button.
void OrderBacklogForm::clearList() {
    grid_->setRows({});
    listOpen_ = false;
    showCurrent();
}

void OrderBacklogForm::reload() {
    reloadAt(std::nullopt);
}

// Every reading of the list passes here. The filter is rebuilt from the controls each time, while
// kind, article, customer and order stay as open() and toggleOrder() left them.
void OrderBacklogForm::reloadAt(const std::optional<OrderLineKey>& key) {
    filter_.from = fromEdit_->date();
    filter_.to = toEdit_->date();
    filter_.types.clear();
    int ticked = 0;
    for (int i = 0; i < types_->count(); ++i)
        if (types_->item(i)->checkState() == Qt::Checked) {
            ++ticked;
            filter_.types << types_->item(i)->data(Qt::UserRole).toString();
        }
    // With 4 types listed, 4 ticks set this and 3 do not. With no types listed, 0 equals 0 and it
    // is set too.
    filter_.allTypes = ticked == types_->count();
    // The empty list says what fills it.
    grid_->setEmptyText(
        ticked == 0 && types_->count() > 0
            ? S("Nessun tipo di ordine spuntato: spuntare i tipi in \"Tipi Ord.\" o premere "
                "\"Tutti\" per vedere le righe ancora da consegnare.")
            : S("Nessuna riga da consegnare per i tipi di ordine e le date di consegna scelti."));
    // One statement, read a screen at a time: the first rows show before the rest is read.
    const db::SqlFragment q = BacklogListStatement(filter_);
    // An empty text means success. On failure the list is closed, so the row actions find no
    // current line to work on.
    if (const QString err = grid_->open(dm_, q.sql, q.params); !err.isEmpty()) {
        clearList();
        Messages::error(err);
        return;
    }
    // Set before the search for the line, because moving the current row can call showCurrent(),
    // which sees no row while this is false.
    listOpen_ = true;
    // The same line again, however far down: the list is read on only as far as it.
    if (key) grid_->locateWhere([&key](const db::Row& r) { return OrderLineKeyOf(r) == *key; });
    showCurrent();
}

// Ticking 5 types one by one would start up to 5 readings through itemChanged. The guard holds
// them back and one reading follows.
void OrderBacklogForm::tickAll() {
    filling_ = true;
    for (int i = 0; i < types_->count(); ++i)
        types_->item(i)->setCheckState(Qt::Checked);
    filling_ = false;
    reload();
}

void OrderBacklogForm::tickNone() {
    filling_ = true;
    for (int i = 0; i < types_->count(); ++i)
        types_->item(i)->setCheckState(Qt::Unchecked);
    filling_ = false;
    reload();
}

// byArticle is the new order, not the old one: from delivery date it becomes true, and the button
// then offers the way back to delivery date. The reading is done without a key, so the current
// line is not looked for again.
void OrderBacklogForm::toggleOrder() {
    const bool byArticle = filter_.order == BacklogOrder::ByDeliveryDate;
    filter_.order = byArticle ? BacklogOrder::ByArticle : BacklogOrder::ByDeliveryDate;
    orderButton_->setText(byArticle ? ByDateCaption : ByArticleCaption);
    // The title style asks for the order while painting, and changing the filter alone does not
    // cause a repaint.
    grid_->view()->horizontalHeader()->viewport()->update();
    reload();
}

// Reads the remaining rows and tells whether the list is complete. The state before reading must
// be taken first: afterwards an old break, reported here, could not be told from a new one.
bool OrderBacklogForm::readWholeList() {
    QueryTableModel* model = grid_->model();
    const bool brokenBefore = model->readBroken();
    model->fetchAll();
    if (!model->readBroken()) return true;
    // A sum over part of the list is never shown as its total. A break while reading now is told
    // by the grid itself.
    if (brokenBefore) Messages::error(model->lastError());
    return false;
}

// Shows the sum with two decimals if the whole list could be read. The grid returns to its first
// row in either case, since the full reading may have gone far down.
void OrderBacklogForm::computeAmount() {
    if (readWholeList()) amountEdit_->setText(BacklogAmountTotal(lines()).toString(2));
    grid_->first();
}

void OrderBacklogForm::computeResidual() {
    if (readWholeList()) {
        // The sum can fail by itself even when all rows were read; its error is then shown and no
        // figure is written.
        const BacklogTotal total = BacklogResidualTotal(lines());
        if (total.error.isEmpty())
            residualEdit_->setText(total.value.toString(2));
        else
            Messages::error(total.error);
    }
    grid_->first();
}

// The row belongs to the list being shown, so callers must take what they need from it before they
// reload. The result is null when the list is closed or no row is current.
const db::Row* OrderBacklogForm::current() const {
    return listOpen_ ? grid_->currentRecord() : nullptr;
}

std::optional<OrderLineKey> OrderBacklogForm::currentKey() const {
    const db::Row* r = current();
    if (!r) return std::nullopt;
    return OrderLineKeyOf(*r);
}

// Copies the row into a line that stays usable after the list is gone. toProduce is the list's
// figure, possibly old, and both pick() and SendLineToProduction() overwrite it with a fresh one.
// The rule is not set here and keeps its default.
BacklogOrderLine OrderBacklogForm::orderLineOf(const db::Row& r) const {
    BacklogOrderLine l;
    const OrderLineKey k = OrderLineKeyOf(r);
    l.tipo = k.tipo;
    l.cliFor = k.cliFor;
    l.number = k.number;
    l.date = k.date;
    l.line = k.line;
    l.delivery = r.date(S("DATACONSEGNA"));
    l.article = r.text(S("CODART")).trimmed();
    l.typeDescription = r.text(S("DESCRIZIONE")).trimmed();
    l.customerName = r.text(S("RAGIONESOCIALE")).trimmed();
    l.articleDescription = r.text(S("DESCART")).trimmed();
    l.customerReference = r.text(S("VS_RIFERIMENTO")).trimmed();
    l.toProduce = r.decimal(S("DA_PRODURRE"));
    return l;
}

// Depends on the current line, so it runs at each change of row and not just at opening. A line
// with 0 in IN_PROD leaves the button off, one with 12.50 turns it on if the other conditions
// hold. The test on r must come before its use.
void OrderBacklogForm::enableStatus() {
    const db::Row* r = current();
    statusButton_->setEnabled(Settings().SwProduzione && mode_ == Mode::Browse && customerKind() &&
                              productionHooks().showPlanStatus && r && !r->decimal(S("IN_PROD")).isZero());
}

// The one place that follows the current line, called on a change of row, after a reading and
// after the list is closed.
void OrderBacklogForm::showCurrent() {
    enableStatus();
    const db::Row* r = current();
    if (!r) {
        detailLabel_->clear();
        return;
    }
    detailLabel_->setText(
        r->text(S("TIPO")).trimmed() + u' ' + r->text(S("DESCRIZIONE")).trimmed() + S("   ") +
        DateText(r->date(S("D_DOCUMENTO"))) + S("  N. ") + r->text(S("N_DOCUMENTO")).trimmed() + S("   ") +
        r->text(S("C_CLIFOR")).trimmed() + u' ' + r->text(S("RAGIONESOCIALE")).trimmed() + S("\nNs.Rif ") +
        r->text(S("NS_RIFERIMENTO")).trimmed() + S("   Rif. Cliente ") +
        r->text(S("VS_RIFERIMENTO")).trimmed() + S("   ") + r->text(S("DESCART")).trimmed());
}

void OrderBacklogForm::modifyLine() {
    const db::Row* r = current();
    if (!r || !modifyButton_->isEnabled()) return;
    // Key and delivered quantity are copied before the dialog opens, so the later steps do not
    // depend on the row.
    const OrderLineKey key = OrderLineKeyOf(*r);
    const Decimal delivered = r->decimal(S("QTACONS"));
    // A quantity whose amount the line cannot hold is refused in the dialog.
    const auto v = DateQuantityDialog::EditDateQty(
        S("Modifica riga ordine"), r->date(S("DATACONSEGNA")), r->decimal(S("QTA")), this,
        [this, key](const Decimal& qty) { return ChangedAmountError(dm_, key, qty); });
    if (!v) return;
    // Asked before anything is written, so answering no leaves the line and the totals as they
    // were.
    const bool closes = ChangeClosesLine(delivered, v->qty);
    if (closes && !Messages::confirm(S("La riga ordine verra' chiusa, conferma ?"))) return;
    // Emptied before the write, so figures computed from the old quantity go away even if the
    // change fails.
    amountEdit_->clear();
    residualEdit_->clear();
    // The returned text serves as a success flag and a fixed message is shown in its place.
    // Reading the list again brings back the stored values.
    if (!ChangeOrderLine(dm_, key, v->date, v->qty).isEmpty()) {
        Messages::error(S("Errore in modifica !"));
        reloadAt(key);
        return;
    }
    // Settling runs after the change has succeeded. The list is then read without a key, as a
    // closed line is expected to have left it.
    if (closes) {
        if (const QString e = SettleOrderLine(dm_, key); !e.isEmpty()) Messages::error(e);
        reload();
        return;
    }
    reloadAt(key);
}

void OrderBacklogForm::settleLine() {
    const db::Row* r = current();
    if (!r || !settleButton_->isEnabled()) return;
    // A line with a quantity in production is refused before the question is put, so the user is
    // not asked to confirm something that cannot be done.
    if (!r->decimal(S("IN_PROD")).isZero()) {
        Messages::warning(ProductionExistsMessage());
        return;
    }
    if (!Messages::confirm(S("Conferma saldo forzato riga ordine ?"))) return;
    if (const QString e = SettleOrderLine(dm_, OrderLineKeyOf(*r)); !e.isEmpty()) Messages::error(e);
    reload();
}

// The menu is about the current line; the position just places it. It is rebuilt each time because
// its first entry depends on whether that line is marked.
void OrderBacklogForm::showPopup(const QPoint& pos) {
    const db::Row* r = current();
    if (!r || !customerKind()) return;
    popup_->clear();
    if (r->text(S("SOLLECITATO")) == S("S"))
        popup_->addAction(S("Non piu' sollecitato"), this, &OrderBacklogForm::unmarkReminded);
    else
        popup_->addAction(S("Marca come sollecitato"), this, &OrderBacklogForm::markReminded);
    popup_->addAction(S("Visualizza Note "), this, &OrderBacklogForm::showNotes);
    // The position from a scrolling view is relative to its viewport, so it is the viewport that
    // maps it to the screen. popup() returns at once, which is why the menu is a member and not a
    // local object.
    popup_->popup(grid_->view()->viewport()->mapToGlobal(pos));
}

// The list is read again even after an error, so the colour and the menu follow what is stored.
// unmarkReminded() works the same way.
void OrderBacklogForm::markReminded() {
    const auto key = currentKey();
    if (!key) return;
    const QString err = MarkReminded(dm_, *key);
    if (!err.isEmpty()) Messages::error(err);
    reloadAt(key);
}

void OrderBacklogForm::unmarkReminded() {
    const auto key = currentKey();
    if (!key) return;
    const QString err = UnmarkReminded(dm_, *key);
    if (!err.isEmpty()) Messages::error(err);
    reloadAt(key);
}

void OrderBacklogForm::showNotes() {
    const auto key = currentKey();
    if (!key) return;
    // The parts are passed with number and line before the date, while the order line key has the
    // date before them. Take care when copying the arguments from one to the other.
    NotesForm::ShowNotes(
        BuildFdordNoteKey(key->tipo, key->cliFor, key->number, key->line, key->date).trimmed(), S("N"),
        QString(), this);
}

// The print runs its own statement from filter_ and does not use the grid's rows, so it does not
// depend on how far the user has scrolled. Heading and statement share the filter of the last
// reading, so the printed dates are those of the list shown.
void OrderBacklogForm::print() {
    if (!current() || !customerKind() || !printButton_->isEnabled()) return;
    // An answer other than Yes does not cancel: it chooses the other print.
    const bool byCustomer = Messages::ask(S("Ordina per data/cliente")) == Messages::Answer::Yes;
    BacklogHeading h;
    h.customerText = filter_.customer.isEmpty() ? S("TUTTI") : filter_.customer + u' ' + customerName_;
    h.articleText = filter_.article.isEmpty() ? S("TUTTI") : filter_.article + u' ' + articleDescription_;
    h.from = filter_.from;
    h.to = filter_.to;
    h.versionText = Settings().VersionText;
    h.printed = Clock::today();
    try {
        if (byCustomer)
            PrintOpenLinesByCustomer(dm_, h, BacklogStatement(filter_));
        else
            PrintOpenLines(dm_, h, BacklogStatement(filter_));
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
}

void OrderBacklogForm::assignFromProduction() {
    const db::Row* r = current();
    if (!r || !assignButton_->isEnabled()) return;
    const OrderLineKey key = OrderLineKeyOf(*r);
    const QString article = r->text(S("CODART")).trimmed();
    // The line can take what was ordered less QTAESE: with QTA 100 and QTAESE 30, up to 70 is
    // offered. The available quantity is a separate limit, read at this moment, and the dialog
    // receives both.
    const Decimal assignable = r->decimal(S("QTA")) - r->decimal(S("QTAESE"));
    Decimal available;
    try {
        available = InternalProductionAvailable(dm_, article);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (available.isZero()) {
        Messages::info(S("Quantita' disponibile per Consegna a 0 "));
        return;
    }
    const auto qty = ProductionQuantityDialog::PickQuantity(article, QString(), available, assignable, this);
    if (!qty) return;
    const QString err = AssignFromInternalProduction(dm_, key, article, *qty);
    if (!err.isEmpty()) Messages::error(err);
    reloadAt(key);
}

// False means that a reading failed and the error was shown. True covers the rest, including a
// line in no plan and a choice abandoned by the user. The caller must make sure that the
// showPlanStatus hook is set, as it is called here without a test.
bool OrderBacklogForm::PickPlanStatus(DataModule& dm, const OrderLineKey& key, QWidget* parent) {
    QueryTableModel model;
    model.setColumns({{S("DP_LINEA"), S("Linea"), 120}, {S("QTA"), S("Qta"), 90, ColFormat::Decimal, 2}});
    const db::SqlFragment q = ProductionByLineStatement(key);
    const QString err = model.tryOpenDM(dm, q.sql, q.params);
    if (!err.isEmpty()) {
        Messages::error(err);
        return false;
    }
    if (model.rowCount() == 0) {
        // In no plan: where it is in the line schedule, if anywhere.
        std::vector<ProductionPlace> where;
        try {
            where = WhereInProduction(dm, key);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return false;
        }
        QStringList lines;
        for (const ProductionPlace& p : where)
            lines << p.text();
        Messages::info(lines.isEmpty()
                           ? S("La riga ordine non è in produzione.")
                           : S("La riga ordine non è in nessun piano di produzione; è nel programma di "
                               "linea:\n") +
                                 lines.join(u'\n'));
        return true;
    }
    if (const auto row = PickDialog::PickRow(&model))
        productionHooks().showPlanStatus(model.row(*row).text(S("DP_LINEA")).trimmed(), parent);
    return true;
}

// The line is taken by value so that its quantity can be replaced without touching the caller's.
// False comes back when no hook is set, when the reading refuses the line, or when the hook itself
// says so.
bool OrderBacklogForm::SendLineToProduction(DataModule& dm, BacklogOrderLine line, QWidget* parent) {
    const ProductionHooks& hooks = productionHooks();
    if (!hooks.sendToPlan) return false;
    // The list may be old: what is left is read again, and the plan checks it once more under
    // lock when it writes the order.
    const ProductionRest rest =
        ReadProductionRest(dm, {line.tipo, line.cliFor, line.date, line.number, line.line}, line.rule);
    if (!rest.ok()) {
        Messages::warning(rest.refusal);
        return false;
    }
    // If the list showed 50 and the new reading gives 30, the plan is offered 30.
    line.toProduce = rest.rest;
    return hooks.sendToPlan(line, parent);
}

void OrderBacklogForm::productionStatus() {
    const db::Row* r = current();
    const ProductionHooks& hooks = productionHooks();
    if (!r || !statusButton_->isEnabled() || !hooks.showPlanStatus) return;
    const OrderLineKey key = OrderLineKeyOf(*r);
    // After a failed reading the list stays as it is. Otherwise it is read again, since production
    // may have changed while the plan was open.
    if (!PickPlanStatus(dm_, key, this)) return;
    reloadAt(key);
}

void OrderBacklogForm::sendToProduction() {
    const db::Row* r = current();
    const ProductionHooks& hooks = productionHooks();
    if (!r || !toProductionButton_->isEnabled() || !hooks.sendToPlan) return;
    const OrderLineKey key = OrderLineKeyOf(*r);
    // The result is not needed: the list is read again in either case, because a refusal can also
    // mean that its figures were old.
    SendLineToProduction(dm_, orderLineOf(*r), this);
    reloadAt(key);
}

void OrderBacklogForm::pick() {
    const db::Row* r = current();
    if (!r || mode_ == Mode::Browse) return;
    // What is left is read again: a line planned meanwhile is told where it is.
    const ProductionRest rest = ReadProductionRest(dm_, OrderLineKeyOf(*r), BacklogToProduceRule);
    if (!rest.ok()) {
        // The refusal is recognised by comparing texts, so the general message becomes a shorter
        // one here; other refusals are shown as they come.
        Messages::warning(rest.refusal == NothingToProduce ? S("Nessuna qta !") : rest.refusal);
        return;
    }
    // Must be filled before accept(), because PickOrderLine() returns it as soon as exec() ends.
    // The fresh quantity then replaces the one copied from the list.
    picked_ = orderLineOf(*r);
    picked_->toProduce = rest.rest;
    accept();
}

// The child widgets are deleted by the base class after this class's own members are gone. A
// signal sent by a child at that point must not reach the slots and lambdas here, which use those
// members.
OrderBacklogForm::~OrderBacklogForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
