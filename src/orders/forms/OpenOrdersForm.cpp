/*
 * Shows a customer's open orders, or everyone's, in one grid and the lines of the current order in
 * a second, and works on the current line or order. Moving in the first grid reloads the second,
 * and moving in the second refreshes the text below it and the status button. The edit actions
 * copy the keys they need, ask for confirmation or input, write through the order functions, and
 * then reload from the database through reloadAt, which restores the position. One flag switches
 * the form to internal production orders, with their own statement and their own write functions.
 */
#include "orders/forms/OpenOrdersForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/PickDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/InternalOrders.h"
#include "orders/forms/DateQuantityDialog.h"
#include "orders/forms/OrderBacklogForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Type, party, date and number are compared together, since reloadAt uses this to find the same
// order again among freshly read rows, where the old row index may no longer fit.
bool sameHead(const OpenOrderHead& a, const OpenOrderHead& b) {
    return a.tipo == b.tipo && a.cliFor == b.cliFor && a.date == b.date && a.number == b.number;
}

} // namespace

OpenOrdersForm::OpenOrdersForm(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(S("TFORDAPERTI"));
    setWindowTitle(S("Ordini Aperti "));
    auto* root = new QVBoxLayout(this);
    customerLabel_ = new QLabel(this);
    customerLabel_->setObjectName(S("customerLabel"));
    root->addWidget(customerLabel_);

    auto* top = new QHBoxLayout;
    orders_ = new DataGrid(this);
    orders_->setObjectName(S("ordersGrid"));
    orders_->setColumns({{S("TIPO"), S("Tipo"), 40},
                         {S("C_CLIFOR"), S("Cliente"), 80},
                         {S("RAGIONESOCIALE"), S("Ragione Sociale"), 220},
                         {S("D_DOCUMENTO"), S("Data Doc."), 80, ColFormat::Date},
                         {S("N_DOCUMENTO"), S("Num.Doc."), 90},
                         {S("VS_RIFERIMENTO"), S("Vs. Rif."), 160}});
    top->addWidget(orders_, 1);
    closeOrderButton_ = NewBarButton(this, QStringLiteral("closeOrderButton"), S("Chi&udi Ordine"));
    LoadGlyphLockshut(closeOrderButton_);
    top->addWidget(closeOrderButton_, 0, Qt::AlignTop);
    root->addLayout(top, 1);

    auto* headings = new QHBoxLayout;
    orderHeading_ = new QLabel(this);
    orderHeading_->setObjectName(S("orderHeading"));
    orderHeading_->setVisible(false);
    headings->addWidget(orderHeading_);
    productionHeading_ = new QLabel(S("PRODUZIONE"), this);
    productionHeading_->setObjectName(S("productionHeading"));
    headings->addWidget(productionHeading_, 1);
    root->addLayout(headings);
    auto* bottom = new QHBoxLayout;
    auto* linesColumn = new QVBoxLayout;
    lines_ = new DataGrid(this);
    lines_->setObjectName(S("linesGrid"));
    linesColumn->addWidget(lines_, 1);
    lineLabel_ = new QLabel(this);
    lineLabel_->setObjectName(S("lineLabel"));
    lineLabel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    linesColumn->addWidget(lineLabel_);
    bottom->addLayout(linesColumn, 1);
    auto* side = new QVBoxLayout;
    newButton_ = NewBarButton(this, QStringLiteral("newButton"), S("&Nuovo"));
    LoadGlyphFileNew(newButton_);
    modifyButton_ = NewBarButton(this, QStringLiteral("modifyButton"), S("&Modifica"));
    LoadGlyphEdit(modifyButton_);
    deleteButton_ = NewBarButton(this, QStringLiteral("deleteButton"), S("Eli&Mina"));
    LoadGlyphCut(deleteButton_);
    settleButton_ = NewBarButton(this, QStringLiteral("settleButton"), S("&Salda la Riga"));
    LoadGlyphLockshut(settleButton_);
    statusButton_ = NewBarButton(this, QStringLiteral("productionStatusButton"), S("Sit.&Prod."));
    LoadGlyphShow(statusButton_);
    toProductionButton_ = NewBarButton(this, QStringLiteral("toProductionButton"), S("In produ&Z."));
    LoadGlyphGears(toProductionButton_);
    unloadButton_ = NewBarButton(this, QStringLiteral("unloadButton"), S("Scarico Prod."));
    exitButton_ = NewBarButton(this, QStringLiteral("exitButton"), S("&Esci"));
    LoadGlyphAnnulla(exitButton_);
    for (QPushButton* b : {newButton_, modifyButton_, deleteButton_, settleButton_, statusButton_,
                           toProductionButton_, unloadButton_})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(exitButton_);
    bottom->addLayout(side);
    root->addLayout(bottom, 1);

    // The two grids are chained: a new current order reloads the lines, and a new current line
    // refreshes the label and the status button. Both handlers touch widgets built above, so the
    // connections come last.
    connect(orders_, &DataGrid::currentRowChanged, this, [this] { loadLines(); });
    connect(lines_, &DataGrid::currentRowChanged, this, [this] { showLine(); });
    connect(newButton_, &QPushButton::clicked, this, &OpenOrdersForm::newLines);
    connect(modifyButton_, &QPushButton::clicked, this, &OpenOrdersForm::modifyLine);
    connect(deleteButton_, &QPushButton::clicked, this, &OpenOrdersForm::deleteLine);
    connect(settleButton_, &QPushButton::clicked, this, &OpenOrdersForm::settleLine);
    connect(closeOrderButton_, &QPushButton::clicked, this, &OpenOrdersForm::closeOrder);
    connect(statusButton_, &QPushButton::clicked, this, &OpenOrdersForm::productionStatus);
    connect(toProductionButton_, &QPushButton::clicked, this, &OpenOrdersForm::sendToProduction);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs one whole session of the form. The kind and customer are stored first because applySwitch
// and the order statement depend on them. An empty customer, also one made of blanks only, gives
// the title for all customers. The call returns when the dialog closes, and both grids are then
// emptied.
void OpenOrdersForm::BrowseOrdiniAperti(const QString& kind, const QString& article,
                                        const QString& articleDescription, const QString& customer,
                                        const QString& customerName) {
    Q_UNUSED(article);
    Q_UNUSED(articleDescription);
    kind_ = kind;
    customer_ = customer.trimmed();
    customerLabel_->setText(customer_.isEmpty() ? S("Cliente TUTTI")
                                                : S("Cliente ") + customer_ + u' ' + customerName);
    applySwitch();
    exitButton_->setFocus();
    loadOrders();
    exec();
    orders_->setRows({});
    lines_->setRows({});
}

// The internal flag is set before BrowseOrdiniAperti because the first load already chooses its
// statement by it. The kind is fixed to "C", which also keeps line changes enabled.
void OpenOrdersForm::ShowInternalOrders(const QString& customer, const QString& customerName) {
    internal_ = true;
    setObjectName(S("TFORDPRODINT"));
    setWindowTitle(S("Ordini produzione interna "));
    orderHeading_->setText(S("        SITUAZIONE ORDINE"));
    orderHeading_->setVisible(true);
    productionHeading_->setText(S("         PRODUZIONE "));
    BrowseOrdiniAperti(S("C"), {}, {}, customer, customerName);
}

// Fits the buttons and line columns to the kind of party and the production setting. The
// production buttons show only for kind "C" with that setting on, and sending to the plan also
// needs its hook to be installed.
void OpenOrdersForm::applySwitch() {
    const bool production = Settings().SwProduzione && kind_ == S("C");
    const auto& hooks = OrderBacklogForm::productionHooks();
    for (QPushButton* b : {statusButton_, toProductionButton_, unloadButton_})
        b->setVisible(production);
    enableStatus();
    toProductionButton_->setEnabled(production && hooks.sendToPlan);
    unloadButton_->setEnabled(false);
    modifyButton_->setEnabled(kind_ == S("C"));
    // The last three columns take the production flag as their final value, so they follow the
    // same switch as the production buttons.
    lines_->setColumns({{S("PROGRESSIVO"), S("Riga"), 40, ColFormat::Integer},
                        {S("CODART"), S("Articolo"), 130},
                        {S("DATACONSEGNA"), S("Data Cons."), 80, ColFormat::Date},
                        {S("QTA"), S("Qta Ordin."), 70, ColFormat::Decimal, 2},
                        {S("QTACONS"), S("Consegnata"), 70, ColFormat::Decimal, 2},
                        {S("DA_CONSEGNARE"), S("Da Consegnare"), 80, ColFormat::Decimal, 2},
                        {S("DA_PRODURRE"), S("Da Produrre"), 80, ColFormat::Decimal, 2, true, production},
                        {S("QTAESE"), S("Disp.xCons."), 80, ColFormat::Decimal, 2, true, production},
                        {S("IN_PRODUZ"), S("In Produz."), 80, ColFormat::Decimal, 2, true, production}});
}

void OpenOrdersForm::loadOrders() {
    reloadAt(std::nullopt);
}

// Reads the orders again, returns to the given order and, when line is above zero, to the line
// with that number. The line is sought by PROGRESSIVO and not by row: with 3, the row numbered 3
// becomes current even if it now stands second. When the orders cannot be read, both grids stay
// empty and the message is shown.
void OpenOrdersForm::reloadAt(const std::optional<OpenOrderHead>& head, int line, bool reportMissingLine) {
    // The old lines go first, so a failed read of the orders does not leave lines of an earlier
    // order on screen.
    lineRows_.clear();
    lines_->setRows({});
    try {
        const db::SqlFragment q =
            internal_ ? InternalOrdersStatement(customer_) : OpenOrdersStatement(customer_);
        orderRows_ = dm_.ReadRows(q.sql, q.params);
    } catch (const db::DbError& e) {
        orderRows_.clear();
        orders_->setRows({});
        Messages::error(e.message());
        return;
    }
    orders_->setRows(orderRows_);
    if (head) {
        for (size_t i = 0; i < orderRows_.size(); ++i)
            if (sameHead(OpenOrderHeadOf(orderRows_[i]), *head)) {
                orders_->setCurrentRow(static_cast<int>(i));
                break;
            }
    }
    // Called directly so that lineRows_ belongs to the order now current before a line is looked
    // for, even if selecting the order did not change the row.
    loadLines();
    if (line <= 0) return;
    for (size_t i = 0; i < lineRows_.size(); ++i)
        if (lineRows_[i].integer(S("PROGRESSIVO")) == line) {
            lines_->setCurrentRow(static_cast<int>(i));
            return;
        }
    if (reportMissingLine) Messages::error(S("Errore riposizionamento 001 "));
}

// Without a current order, or when the read fails, the line grid ends up empty. Otherwise the
// first line becomes current, which is where reloadAt leaves it when no line is asked for.
void OpenOrdersForm::loadLines() {
    const auto head = currentHead();
    lineRows_.clear();
    if (head) {
        try {
            lineRows_ = LoadOpenOrderLines(dm_, *head);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    lines_->setRows(lineRows_);
    if (!lineRows_.empty()) lines_->first();
    showLine();
}

std::optional<OpenOrderHead> OpenOrdersForm::currentHead() const {
    const db::Row* r = orders_->currentRecord();
    if (!r) return std::nullopt;
    return OpenOrderHeadOf(*r);
}

const db::Row* OpenOrdersForm::currentLine() const {
    return lines_->currentRecord();
}

std::optional<OrderLineKey> OpenOrdersForm::currentLineKey() const {
    const db::Row* r = currentLine();
    if (!r) return std::nullopt;
    return OrderLineKeyOf(*r);
}

// The status can be opened only for a line with a quantity in production: IN_PRODUZ 0 disables the
// button, 5 enables it if the setting, the kind and the hook allow it too.
void OpenOrdersForm::enableStatus() {
    const db::Row* r = currentLine();
    statusButton_->setEnabled(Settings().SwProduzione && kind_ == S("C") &&
                              OrderBacklogForm::productionHooks().showPlanStatus && r &&
                              !r->decimal(S("IN_PRODUZ")).isZero());
}

// The status button is refreshed before the early return, so it is also disabled when no line is
// current.
void OpenOrdersForm::showLine() {
    enableStatus();
    const db::Row* r = currentLine();
    if (!r) {
        lineLabel_->clear();
        return;
    }
    const auto n = [r](const char* column) { return ShownColumnValue(*r, S(column)); };
    lineLabel_->setText(r->text(S("DESCART")).trimmed() + S("\nListino Netto ") + n("LIST_NETTO") +
                        S("   Sc1 ") + n("SCONTO_P1") + S("   Sc2 ") + n("SCONTO_P2") + S("   Sc3 ") +
                        n("SCONTO_P3") + S("   Importo  ") + n("IMPORTO"));
}

// AddOrderLines calls back into the line dialog for its input, and the grids are reloaded whether
// or not a line was added. The added line is then found by article and quantity. The search runs
// to the end without stopping, so if rows 1 and 4 both match, row 4 stays current.
void OpenOrdersForm::newLines() {
    const auto head = currentHead();
    if (!head) return;
    const auto last = AddOrderLines(
        dm_, *head, [this](const LineHead& h, const DocumentLine& blank) { return NewLine(h, blank, this); });
    reloadAt(head);
    if (!last) return;
    // The line added last.
    for (size_t i = 0; i < lineRows_.size(); ++i)
        if (lineRows_[i].text(S("CODART")).trimmed() == last->article &&
            lineRows_[i].decimal(S("QTA")) == last->qty)
            lines_->setCurrentRow(static_cast<int>(i));
}

void OpenOrdersForm::modifyLine() {
    const db::Row* r = currentLine();
    if (!r || kind_ != S("C")) return;
    // The key, the order and the quantities are copied now, because reloadAt replaces the rows
    // that r was read from.
    const OrderLineKey key = OrderLineKeyOf(*r);
    const auto head = currentHead();
    const Decimal delivered = r->decimal(S("QTACONS"));
    // Delivered plus available for delivery counts as produced. With 30 delivered and 20 available
    // the floor is 50: an internal order refuses 49, while 50 goes on to the amount check.
    const Decimal produced = delivered + r->decimal(S("QTAESE"));
    // A quantity whose amount the line cannot hold is refused in the dialog, as one below what
    // was produced for an internal order.
    const std::function<QString(const Decimal&)> check = [this, key, produced](const Decimal& qty) {
        if (internal_ && qty < produced) return QuantityBelowProducedMessage(produced);
        return ChangedAmountError(dm_, key, qty);
    };
    const auto v = DateQuantityDialog::EditDateQty(S("Modifica riga ordine"), r->date(S("DATACONSEGNA")),
                                                   r->decimal(S("QTA")), this, check);
    if (!v) return;
    // Asked before anything is written, so declining leaves the order line as it was.
    const bool closes = ChangeClosesLine(delivered, v->qty);
    if (closes && !Messages::confirm(S("La riga ordine verra' chiusa, conferma ?"))) return;
    if (internal_) {
        // The change and the closing it brings are written together or not at all.
        if (const QString e = ChangeInternalOrderLine(dm_, key, v->date, v->qty, closes); !e.isEmpty()) {
            Messages::error(e);
            reloadAt(head, key.line);
            return;
        }
        // A line just closed is not sought again: 0 leaves the first line of the order current.
        reloadAt(head, closes ? 0 : key.line);
        return;
    }
    // Outside internal orders the change and the settling are separate calls, and the line is
    // settled only after the change has succeeded.
    if (!ChangeOrderLine(dm_, key, v->date, v->qty).isEmpty()) {
        Messages::error(S("Errore in modifica Riga di dettaglio Ordine !"));
        reloadAt(head, key.line);
        return;
    }
    if (closes) {
        if (const QString e = SettleOrderLine(dm_, key); !e.isEmpty()) Messages::error(e);
        reloadAt(head);
        return;
    }
    reloadAt(head, key.line);
}

// A line with a quantity in production is refused before the user is asked to confirm. After a
// deletion the form stays on the same order, at its first line.
void OpenOrdersForm::deleteLine() {
    const db::Row* r = currentLine();
    if (!r) return;
    if (!r->decimal(S("IN_PRODUZ")).isZero()) {
        Messages::warning(ProductionExistsMessage());
        return;
    }
    if (!Messages::confirm(S("Conferma eliminazione riga ?"))) return;
    const OrderLineKey key = OrderLineKeyOf(*r);
    const QString err = internal_ ? DeleteInternalOrderLine(dm_, key) : DeleteOrderLine(dm_, key);
    if (!err.isEmpty()) {
        Messages::error(err);
        // Here the line is expected to be still present, so the reload also reports when it cannot
        // be found again.
        reloadAt(currentHead(), key.line, true);
        return;
    }
    reloadAt(currentHead());
}

// Settles the line by force, under the same production condition as a deletion. The reload follows
// a failure too, so the grid shows what the database holds.
void OpenOrdersForm::settleLine() {
    const db::Row* r = currentLine();
    if (!r) return;
    if (!r->decimal(S("IN_PRODUZ")).isZero()) {
        Messages::warning(ProductionExistsMessage());
        return;
    }
    if (!Messages::confirm(S("Conferma saldo forzato riga ordine aperto?"))) return;
    const OrderLineKey key = OrderLineKeyOf(*r);
    if (const QString e = internal_ ? SettleInternalOrderLine(dm_, key) : SettleOrderLine(dm_, key);
        !e.isEmpty())
        Messages::error(e);
    reloadAt(currentHead());
}

// An order can be closed only once its line grid is empty, so its lines have to be settled or
// deleted first. After a success the list is loaded without looking for the closed order; after a
// failure the form returns to it.
void OpenOrdersForm::closeOrder() {
    const auto head = currentHead();
    if (!head) return;
    if (!lineRows_.empty()) {
        Messages::warning(S("Prima chiudere le righe dell'ordine !!"));
        return;
    }
    if (!Messages::confirm(S("Conferma saldo forzato ordine aperto?"))) return;
    const QString err = CloseOpenOrder(dm_, *head);
    if (!err.isEmpty()) {
        Messages::error(err);
        reloadAt(head);
        return;
    }
    loadOrders();
}

// The button state is checked again along with the hook, since the handler relies on both. The
// reload is skipped when PickPlanStatus returns false.
void OpenOrdersForm::productionStatus() {
    const db::Row* r = currentLine();
    const auto& hooks = OrderBacklogForm::productionHooks();
    if (!r || !statusButton_->isEnabled() || !hooks.showPlanStatus) return;
    const OrderLineKey key = OrderLineKeyOf(*r);
    if (!OrderBacklogForm::PickPlanStatus(dm_, key, this)) return;
    reloadAt(currentHead(), key.line);
}

// Needs both current rows: the line supplies the key, delivery date and article, and the order
// supplies the customer name, reference and type description.
void OpenOrdersForm::sendToProduction() {
    const db::Row* r = currentLine();
    const db::Row* h = orders_->currentRecord();
    const auto& hooks = OrderBacklogForm::productionHooks();
    if (!r || !h || !toProductionButton_->isEnabled() || !hooks.sendToPlan) return;
    const OrderLineKey key = OrderLineKeyOf(*r);
    BacklogOrderLine l;
    l.tipo = key.tipo;
    l.cliFor = key.cliFor;
    l.number = key.number;
    l.date = key.date;
    l.line = key.line;
    l.delivery = r->date(S("DATACONSEGNA"));
    l.article = r->text(S("CODART")).trimmed();
    l.typeDescription = h->text(S("DESCRIZIONE")).trimmed();
    l.customerName = h->text(S("RAGIONESOCIALE")).trimmed();
    l.articleDescription = r->text(S("DESCART")).trimmed();
    l.customerReference = h->text(S("VS_RIFERIMENTO")).trimmed();
    l.rule = OpenOrdersToProduceRule;
    OrderBacklogForm::SendLineToProduction(dm_, l, this);
    // The lines are read again whatever the outcome of the sending, and the same line is made
    // current if it is still listed.
    reloadAt(currentHead(), key.line);
}

// Qt deletes the child widgets in the base class destructor, after the members of this class are
// gone. A row change signalled by a grid at that point would run loadLines or showLine on
// destroyed members, so the connections are cut here first.
OpenOrdersForm::~OpenOrdersForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
