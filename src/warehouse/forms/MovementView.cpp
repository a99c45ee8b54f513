/*
 * Lists the stock movements of one article, or of the articles of one supplier, beside the stock
 * per warehouse, and lets them be changed, deleted, printed or corrected by an adjustment. The
 * caller names the subject with setMovements or setSupplierMovements and then runs exec; showEvent
 * resets the filters, and showList queries with what selection() reads from the widgets. A change
 * of date or warehouse closes the list, so open rows match the filters on screen. stockArticle_
 * names the article of the stock grid and of adjustments; in the supplier scope it follows the
 * current movement.
 */
#include "warehouse/forms/MovementView.h"

#include "app/data/DataModule.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "articles/Warehouses.h"
#include "partners/PartnerLookups.h"
#include "warehouse/MovementPrints.h"
#include "warehouse/StockPosting.h"
#include "warehouse/forms/MovementChangeDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

// Serves both as the text of the first entry and as the mark selection() compares with. Its outer
// spaces keep it apart from warehouse codes, which are added trimmed.
const QString AllWarehouses = QStringLiteral(" Tutti ");

struct Pickers {
    MovementView::PartyPicker customers;
    MovementView::PartyPicker suppliers;
};

// One pair for the whole program. As a local static it is built on first use, so setting the
// pickers does not depend on the order in which other files' globals are initialised.
Pickers& pickers() {
    static Pickers p;
    return p;
}

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The three numbers together identify a movement. They are copied out of the record, so the key
// stays valid after the grid is read again.
MovementKey keyOf(const db::Row& r) {
    return {static_cast<int>(r.integer(QStringLiteral("DM_TRANSAZIONE"))),
            static_cast<int>(r.integer(QStringLiteral("DM_SEQUENZA"))),
            static_cast<int>(r.integer(QStringLiteral("DM_SEQ_CAUSALE")))};
}

} // namespace

// Replaces both pickers together. Until this is called they are empty functions, and an entry that
// needs one returns without showing the view.
void MovementView::setPartyPickers(PartyPicker customers, PartyPicker suppliers) {
    pickers() = {std::move(customers), std::move(suppliers)};
}
const MovementView::PartyPicker& MovementView::customerPicker() {
    return pickers().customers;
}
const MovementView::PartyPicker& MovementView::supplierPicker() {
    return pickers().suppliers;
}

MovementView::MovementView(QWidget* parent) : QDialog(parent) {
    build();
}

// scope_ has to be set before build runs, because build chooses titles, captions and columns by
// it.
MovementView::MovementView(Scope scope, QWidget* parent) : QDialog(parent), scope_(scope) {
    build();
}

// Builds the widgets once; their contents come later from setMovements and showEvent, so one view
// can be shown many times for different subjects. The signals are connected at the end, when the
// widgets the handlers use all exist.
void MovementView::build() {
    const bool twin = scope_ == Scope::SupplierArticles;
    setObjectName(twin ? QStringLiteral("TFSHOWMOVIXARTF") : QStringLiteral("TFSHOWMOVI"));
    setWindowTitle(twin ? QStringLiteral("Movimenti di magazzino (per gli articoli forniti da ...)")
                        : QStringLiteral("Movimenti di magazzino"));
    auto* head = new QGridLayout;
    articleLabel = valueLabel(this, "articleLabel");
    kindLabel = valueLabel(this, "kindLabel");
    partyCaption = valueLabel(this, "partyCaption");
    partyLabel = valueLabel(this, "partyLabel");
    warehouseCombo = new QComboBox(this);
    warehouseCombo->setObjectName(QStringLiteral("warehouseCombo"));
    articleCaption = new QLabel(QStringLiteral("Articolo"), this);
    head->addWidget(articleCaption, 0, 0);
    head->addWidget(articleLabel, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Movimenti"), this), 1, 0);
    head->addWidget(kindLabel, 1, 1);
    head->addWidget(partyCaption, 2, 0);
    head->addWidget(partyLabel, 2, 1);
    head->addWidget(new QLabel(QStringLiteral("Magazzino"), this), 3, 0);
    head->addWidget(warehouseCombo, 3, 1);

    auto* dates = new QGroupBox(this);
    auto* dl = new QGridLayout(dates);
    fromEdit = new DateEdit(dates);
    fromEdit->setObjectName(QStringLiteral("fromEdit"));
    toEdit = new DateEdit(dates);
    toEdit->setObjectName(QStringLiteral("toEdit"));
    inventoryLabel = valueLabel(dates, "inventoryLabel");
    auto* modes = new QButtonGroup(this);
    periodRadio = new QRadioButton(twin ? QStringLiteral("Tutti nel Periodo ( Da / A)")
                                        : QStringLiteral("Tutti nel periodo (Da/A)"),
                                   dates);
    periodRadio->setObjectName(QStringLiteral("periodRadio"));
    inventoryRadio = new QRadioButton(
        twin ? QStringLiteral("Dall'ultimo Inventario") : QStringLiteral("Dall'ultimo inventario"), dates);
    inventoryRadio->setObjectName(QStringLiteral("inventoryRadio"));
    modes->addButton(periodRadio);
    modes->addButton(inventoryRadio);
    dl->addWidget(new QLabel(QStringLiteral("Da"), dates), 0, 0);
    dl->addWidget(fromEdit, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("A"), dates), 0, 2);
    dl->addWidget(toEdit, 0, 3);
    dl->addWidget(new QLabel(QStringLiteral("Ultimo inventario"), dates), 1, 0);
    dl->addWidget(inventoryLabel, 1, 1);
    dl->addWidget(periodRadio, 2, 0, 1, 2);
    dl->addWidget(inventoryRadio, 2, 2, 1, 2);
    head->addWidget(dates, 0, 2, 4, 1);
    auto* hb = new QVBoxLayout;
    showButton = NewBarButton(this, QStringLiteral("showButton"), QStringLiteral("&Visualizza"));
    showButton->setDefault(true);
    printButton = NewBarButton(this, QStringLiteral("printButton"), QStringLiteral("&Stampa"));
    // Kept hidden: no internal movement is generated from here.
    QPushButton* internalButton = NewBarButton(this, QStringLiteral("internalMovementButton"),
                                               QStringLiteral("&Genera Movimento Interno"));
    internalButton->hide();
    QPushButton* closeButton =
        NewBarButton(this, QStringLiteral("closeButton"), QStringLiteral("&Chiudi (ALT-F4)"));
    hb->addWidget(showButton);
    hb->addWidget(printButton);
    hb->addWidget(closeButton);
    hb->addStretch();
    head->addLayout(hb, 0, 3, 4, 1);

    movementGrid = new DataGrid(this);
    movementGrid->setObjectName(QStringLiteral("movementGrid"));
    std::vector<GridColumn> columns{
        {QStringLiteral("DESCRIZIONE"), QStringLiteral("Tipo Documento"), 200},
        {QStringLiteral("DM_NUM_DOC"), QStringLiteral("Numero"), 100},
        {QStringLiteral("DM_DATA_DOC"), QStringLiteral("data doc."), 90},
        {QStringLiteral("DM_CODICE_MAG"), QStringLiteral("Magazzino"), 100},
        {QStringLiteral("DM_QTA"), QStringLiteral("Qta"), 90, ColFormat::Decimal, 2},
        {QStringLiteral("DM_QTA_SCALARE"), QStringLiteral("Saldo"), 90, ColFormat::Decimal, 2}};
    // The supplier list mixes articles, so each row has to name its own.
    if (twin) columns.push_back({QStringLiteral("DESCART"), QStringLiteral("Articolo"), 250});
    movementGrid->setColumns(columns);
    auto* rowBar = new QHBoxLayout;
    rowTypeLabel = valueLabel(this, "rowTypeLabel");
    rowPartyCaption = valueLabel(this, "rowPartyCaption");
    rowPartyLabel = valueLabel(this, "rowPartyLabel");
    rowDateLabel = valueLabel(this, "rowDateLabel");
    rowBar->addWidget(new QLabel(QStringLiteral("Tipo Doc."), this));
    rowBar->addWidget(rowTypeLabel);
    rowBar->addWidget(rowPartyCaption);
    rowBar->addWidget(rowPartyLabel, 1);
    rowBar->addWidget(new QLabel(QStringLiteral("Data Reg."), this));
    rowBar->addWidget(rowDateLabel);
    modifyButton = AddBarButton(this, rowBar, QStringLiteral("modifyButton"),
                                twin ? QStringLiteral("Modifica Movim.") : QStringLiteral("Modifica"));
    deleteButton = AddBarButton(this, rowBar, QStringLiteral("deleteButton"),
                                twin ? QStringLiteral("Elimina Movim.") : QStringLiteral("Elimina"));

    auto* stockBox = new QGroupBox(twin ? QStringLiteral("Giacenze articolo per Magazzino")
                                        : QStringLiteral("Giacenze articolo per magazzino"),
                                   this);
    auto* sl = new QVBoxLayout(stockBox);
    stockGrid_ = new DataGrid(stockBox);
    stockGrid_->setObjectName(QStringLiteral("stockGrid"));
    // The three names must match the columns refreshStock builds by hand, as these rows are handed
    // to the grid and not read by a query of its own.
    stockGrid_->setColumns({{QStringLiteral("SA_TIPOMAG"), QStringLiteral("Tipo Mag."), 110, ColFormat::Text,
                             -1, true, true, WarehouseTypeText},
                            {QStringLiteral("SA_CODICE_MAG"), QStringLiteral("Magazzino"), 110},
                            {QStringLiteral("GIAC"), QStringLiteral("Giacenza"), 90, ColFormat::Decimal, 2}});
    sl->addWidget(stockGrid_, 1);
    totalLabel = valueLabel(stockBox, "totalLabel");
    auto* tl = new QHBoxLayout;
    tl->addWidget(
        new QLabel(twin ? QStringLiteral("Totale Giacenza") : QStringLiteral("Totale giacenza"), stockBox));
    tl->addWidget(totalLabel);
    sl->addLayout(tl);
    adjustButton =
        NewBarButton(stockBox, QStringLiteral("adjustButton"), QStringLiteral("Movimento di rettifica in:"));
    sl->addWidget(adjustButton);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(movementGrid, 1);
    left->addLayout(rowBar);
    body->addLayout(left, 3);
    body->addWidget(stockBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(body, 1);
    resize(1100, 650);
    if (twin) setWindowState(Qt::WindowMaximized);

    // Like the other handlers that reach the database, this one runs inside RunGuarded, because an
    // exception must not escape from a slot into Qt's event loop.
    connect(showButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { (void)showList(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(printButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { (void)printList(); }); });
    // clicked is used because setChecked does not emit it: showEvent can preset a radio without
    // starting a query, while a user's click runs the list at once.
    for (QRadioButton* r : {periodRadio, inventoryRadio})
        connect(r, &QRadioButton::clicked, this, [this] { RunGuarded([this] { (void)showList(); }); });
    // The rows shown belong to the former warehouse, so the list is closed. filling_ tells changes
    // made by the code from those of the user.
    connect(warehouseCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) closeList();
    });
    // dateChanged also fires when setMovements sets a different date, which merely closes a list
    // that showEvent would close anyway.
    for (QDateEdit* d : {fromEdit, toEdit})
        connect(d, &QDateEdit::dateChanged, this, [this] { closeList(); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modifyMovement(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { deleteMovement(); }); });
    connect(adjustButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { adjust(); }); });
    // The connection belongs to this selection model object; if the view were given another model,
    // Qt would create a new selection model and the handler would no longer be called.
    connect(movementGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { RunGuarded([this] { rowChanged(); }); });
    // The button names the warehouse an adjustment would go to, so it has to follow the current
    // stock row.
    connect(stockGrid_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const db::Row* r = stockGrid_->currentRecord();
        adjustButton->setText(QStringLiteral("Movimento di rettifica in:") +
                              (r ? r->text(QStringLiteral("SA_CODICE_MAG")).trimmed() : QString()));
    });
}

// Call before each exec. 'C' and 'F' limit the movements to customers or suppliers, and any other
// kind stands for all; an empty party means all parties of that kind. The period runs from the
// given day to today.
void MovementView::setMovements(const QString& article, const QString& description, QChar kind,
                                const QString& party, const QString& partyName, const QDate& from) {
    article_ = article.trimmed();
    articleDescription_ = description.trimmed();
    // Start value for the stock grid. It is empty when no article is given, as the supplier entry
    // does, until rowChanged takes the article from a row.
    stockArticle_ = article_;
    kind_ = kind;
    party_ = party.trimmed();
    partyName_ = partyName.trimmed();
    articleLabel->setText(article_ + QStringLiteral("  ") + description.trimmed());
    if (kind == QLatin1Char('C')) {
        kindLabel->setText(QStringLiteral("RELATIVI A CLIENTI"));
        partyCaption->setText(QStringLiteral("Cliente"));
    } else if (kind == QLatin1Char('F')) {
        kindLabel->setText(QStringLiteral("RELATIVI A FORNITORI"));
        partyCaption->setText(QStringLiteral("Fornitore"));
    } else {
        kindLabel->setText(QStringLiteral("TUTTI I MOVIMENTI"));
        partyCaption->setText(QStringLiteral("Cli/Forn"));
    }
    partyLabel->setText(party_.isEmpty() ? QStringLiteral("TUTTI")
                                         : party_ + QStringLiteral("  ") + partyName.trimmed());
    fromEdit->setDate(from);
    toEdit->setDate(Clock::today());
}

// The supplier travels in party_, from where selection() takes it as the supplier in this scope.
void MovementView::setSupplierMovements(const QString& supplier, const QString& supplierName,
                                        const QString& article, const QString& description,
                                        const QDate& from) {
    // The supplier chooses the articles; the kind and party play no part in the selection.
    setMovements(article, description, QLatin1Char('F'), supplier, supplierName, from);
    // The article and its caption only when one is given.
    articleCaption->setVisible(!article_.isEmpty());
    articleLabel->setVisible(!article_.isEmpty());
}

void MovementView::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Without this test, restoring a minimised window would reset the filters and close the list
    // the user was reading.
    if (e->spontaneous()) return;
    totalLabel->setText(QStringLiteral("0.0"));
    printButton->hide();
    rowPartyCaption->setText(QStringLiteral("Cliente /Fornitore "));
    rowPartyLabel->clear();
    // Clearing and refilling the box emits currentIndexChanged; the flag keeps those signals from
    // being taken for a user's choice. The box starts with the entry for all warehouses, and
    // showList adds the others.
    filling_ = true;
    warehouseCombo->clear();
    warehouseCombo->addItem(AllWarehouses);
    warehouseCombo->setCurrentIndex(0);
    filling_ = false;
    // Read at every showing, so an inventory made since the view was last open is taken into
    // account.
    inventory_ = ReadLastInventory(*DataModule::instance());
    if (inventory_) {
        inventoryLabel->setText(inventory_->date.toString(QStringLiteral("dd/MM/yyyy")));
        inventoryRadio->setEnabled(true);
        inventoryRadio->setChecked(true);
    } else {
        // Display text alone: without an inventory, selection() leaves the inventory fields unset,
        // and the disabled radio leaves the period as the choice.
        inventoryLabel->setText(QStringLiteral("01/01/1900"));
        inventoryRadio->setEnabled(false);
        periodRadio->setChecked(true);
    }
    // The view opens without movements, whose query waits for a button or radio, but with the
    // stock of the article already read.
    closeList();
    refreshStock(stockArticle_);
    showButton->setFocus();
}

// Reads the widgets at the moment of the call. In the supplier scope just the supplier is set, and
// article, kind and party keep their defaults.
MovementSelection MovementView::selection() const {
    MovementSelection s;
    if (scope_ == Scope::SupplierArticles) {
        s.supplier = party_;
    } else {
        s.article = article_;
        s.partyKind = kind_;
        s.party = party_;
    }
    const QString w = warehouseCombo->currentText();
    // An empty warehouse stands for all of them.
    s.warehouse = w == AllWarehouses ? QString() : w.trimmed();
    // Decides whether the inventory or the period counts. The inventory's date and transaction,
    // when there is one, and the two dates are filled in both cases, so whoever uses the selection
    // has to look at this flag first.
    s.sinceLastInventory = inventoryRadio->isChecked() && inventory_.has_value();
    if (inventory_) {
        s.inventoryDate = inventory_->date;
        s.inventoryTransaction = inventory_->transaction;
    }
    s.from = fromEdit->date();
    s.to = toEdit->date();
    return s;
}

// Puts the view in its state without a list: print hidden, change and delete disabled, so none of
// them can act on rows that no longer match the filters. The end of showList reverses it.
void MovementView::closeList() {
    movementGrid->close();
    showButton->show();
    printButton->hide();
    modifyButton->setEnabled(false);
    deleteButton->setEnabled(false);
}

void MovementView::addWarehouse(const QString& code) {
    // showList runs again after each change and finds the same warehouses, so codes already in the
    // box are skipped.
    if (code.isEmpty() || warehouseCombo->findText(code) >= 0) return;
    filling_ = true;
    warehouseCombo->addItem(code);
    filling_ = false;
}

// Runs the query for the current filters and moves the view to its state with a list. False means
// the query failed and its message was shown; the box, buttons and stock are then left untouched.
bool MovementView::showList() {
    const bool twin = scope_ == Scope::SupplierArticles;
    const MovementSelection s = selection();
    const db::SqlFragment q = twin ? SupplierMovementListQuery(s) : MovementListQuery(s);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = movementGrid->open(q.sql, q.params);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore di sistema ") +
                        (twin ? QStringLiteral("SHOWMOVIXARTF02") : QStringLiteral("SHOWMOVI02")) +
                        QStringLiteral("\r\n- Uscire da visualizza movimenti -\r\n") + failure);
        return false;
    }
    // The warehouses the article moved in, for the box: each stock row's warehouse asked for one
    // movement through the index by article and warehouse (FMOVI_ART_MAG), not the whole history
    // read for its distinct warehouses.
    const QString articles =
        twin ? QStringLiteral(
                   "s.sa_codice_art in (select codart from fart1 where codfor = ? union select o.codart "
                   "from fart1 o where o.codartfor <> '' and o.codartfor in (select f.codartfor from "
                   "fart1 f where f.codfor = ?))")
             : QStringLiteral("s.sa_codice_art = ?");
    // The parameters must match the placeholders of the condition chosen above: two for the
    // supplier, one for the article. The supplier's condition also takes articles of others that
    // share a non-empty codartfor: if article A of this supplier and article B of another both
    // carry X, the warehouses of both are offered. A warehouse with nothing but INV movements is
    // left out.
    for (const db::Row& r : DataModule::instance()->ReadRows(
             QStringLiteral("select distinct s.sa_codice_mag as dm_codice_mag from saldimag s where ") +
                 articles +
                 QStringLiteral(
                     " and exists (select 1 from fmovi m where m.dm_codice_art = "
                     "s.sa_codice_art and m.dm_codice_mag = s.sa_codice_mag and m.dm_tipo_doc <> 'INV')"),
             twin ? db::Params{party_, party_} : db::Params{article_}))
        addWarehouse(r.text(QStringLiteral("DM_CODICE_MAG")).trimmed());
    showButton->hide();
    printButton->show();
    modifyButton->setEnabled(true);
    deleteButton->setEnabled(true);
    // Needed although rowChanged follows: in the supplier scope rowChanged reads the stock again
    // when the article differs, and otherwise not at all, so after an adjustment of the same
    // article the old figures would remain.
    refreshStock(stockArticle_);
    // Called directly so that the details below the grid are filled even if opening the list sent
    // no change of row.
    rowChanged();
    movementGrid->view()->setFocus();
    return true;
}

// Fills the details under the grid from the current movement, or clears them when there is none,
// as in an empty list. In the supplier scope it also moves the stock grid to the article of that
// row.
void MovementView::rowChanged() {
    const db::Row* r = movementGrid->currentRecord();
    if (!r) {
        rowTypeLabel->clear();
        rowPartyLabel->clear();
        rowDateLabel->clear();
        return;
    }
    if (scope_ == Scope::SupplierArticles) {
        const QString article = r->text(QStringLiteral("DM_CODICE_ART")).trimmed();
        // Moving between rows of the same article costs no new stock read.
        if (article != stockArticle_) {
            stockArticle_ = article;
            refreshStock(article);
        }
    }
    rowTypeLabel->setText(r->text(QStringLiteral("DM_TIPO_DOC")).trimmed());
    rowDateLabel->setText(r->date(QStringLiteral("DM_DATA_REG")).toString(QStringLiteral("dd/MM/yyyy")));
    QString code = r->text(QStringLiteral("DM_CODICE_CLIFOR")).trimmed();
    // Without a CF value it is not known whether the code belongs to a customer or a supplier, so
    // it is shown without a name.
    if (r->isNull(QStringLiteral("CF"))) {
        rowPartyLabel->setText(code);
        return;
    }
    const bool customer = r->text(QStringLiteral("CF")).trimmed() == QLatin1String("C");
    rowPartyCaption->setText(customer ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"));
    DataModule& dm = *DataModule::instance();
    // The look-up gets its own copy, so the code shown is the one from the row whatever happens to
    // the argument.
    QString lookup = code;
    const std::optional<QString> name =
        customer ? customers::GetRagioneSociale(dm, lookup) : suppliers::GetRagioneSociale(dm, lookup);
    rowPartyLabel->setText(code + QStringLiteral("  ") + (name ? name->trimmed() : QString()));
}

// Reads the stock of one article per warehouse, fills the grid and adds up the total. An empty
// article returns at once and changes nothing.
void MovementView::refreshStock(const QString& article) {
    if (article.isEmpty()) return;
    std::vector<db::Row> rows;
    Decimal total;
    // The column names are created once and shared by the rows of all calls.
    static const auto columns = std::make_shared<const db::Columns>(
        QStringList{QStringLiteral("SA_TIPOMAG"), QStringLiteral("SA_CODICE_MAG"), QStringLiteral("GIAC")});
    for (const WarehouseAvailability& a : ReadAvailability(*DataModule::instance(), article)) {
        rows.emplace_back(columns,
                          std::vector<QVariant>{a.type, a.warehouse, QVariant::fromValue(a.available)});
        // Negative stock counts against the rest: 5 in one warehouse and -2 in another give a
        // total of 3.
        total += a.available;
    }
    // Noted before the rows are moved into the grid, since the vector's content can no longer be
    // relied on afterwards.
    const bool any = !rows.empty();
    stockGrid_->setRows(std::move(rows));
    totalLabel->setText(DecimalText(total, 2));
    // Without a stock row there is no warehouse to post to, so the button disappears. Otherwise
    // the first row becomes current, which also gives the button its warehouse.
    adjustButton->setVisible(any);
    if (any) stockGrid_->setCurrentRow(0);
}

// Posts an adjustment for stockArticle_ in the warehouse of the current stock row. It needs no
// open movement list, since the stock is read at showing; after a successful posting showList
// opens or renews the list and the stock.
void MovementView::adjust() {
    const db::Row* r = stockGrid_->currentRecord();
    if (!r) return;
    // Warehouse and type are copied out of the record, which belongs to the grid and is replaced
    // when the stock is read again.
    const QString warehouse = r->text(QStringLiteral("SA_CODICE_MAG")).trimmed();
    const QString type = r->text(QStringLiteral("SA_TIPOMAG")).trimmed();
    const std::optional<Decimal> qty =
        QuantityDialog::AskQuantity(QStringLiteral("Movimento di rettifica in ") + warehouse +
                                        QStringLiteral(" per ") + stockArticle_ + QStringLiteral(":"),
                                    r->decimal(QStringLiteral("GIAC")));
    if (!qty) return;
    const QString error =
        PostStockAdjustmentQty(*DataModule::instance(), stockArticle_, warehouse, type, *qty);
    // A refused posting ends here with its message, and the list and stock on screen stay as they
    // were.
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    (void)showList();
}

// Opens the change dialog on the current movement, reads the list again and returns to the same
// movement. The result of the dialog is not used, so the list is read again even after a cancel.
void MovementView::modifyMovement() {
    const db::Row* r = movementGrid->currentRecord();
    if (!movementGrid->isOpen() || !r) return;
    // Taken before showList, because reopening the grid replaces the records and r would point to
    // a row that is gone.
    const MovementKey key = keyOf(*r);
    {
        MovementChangeDialog dialog(this);
        (void)dialog.EditMovement(key.transaction, key.sequence, key.causalStep);
    }
    if (!showList()) return;
    QueryTableModel* m = movementGrid->model();
    // Rows are loaded in blocks, so the search fetches more when it reaches the end of those
    // loaded. With 100 rows loaded and the movement at index 130, i reaches 100, further rows are
    // fetched and the search goes on. If a fetch brings nothing, the second test ends the loop,
    // which could otherwise run forever. A movement that no longer fits the filters is not found,
    // and the current row stays where showList left it.
    for (int i = 0;; ++i) {
        if (i >= m->rowCountLoaded()) {
            if (!m->canFetchMore(QModelIndex())) break;
            m->fetchMore(QModelIndex());
            if (i >= m->rowCountLoaded()) break;
        }
        const MovementKey k = keyOf(m->row(i));
        if (k.transaction == key.transaction && k.sequence == key.sequence &&
            k.causalStep == key.causalStep) {
            movementGrid->setCurrentRow(i);
            break;
        }
    }
}

// Deletes the current movement after a question. On an error the list stays as it is; on success
// showList reads movements and stock again, as the deleted row must not remain selectable.
void MovementView::deleteMovement() {
    const db::Row* r = movementGrid->currentRecord();
    if (!movementGrid->isOpen() || !r) return;
    const MovementKey key = keyOf(*r);
    if (!Messages::confirm(QStringLiteral("Eliminare il Movimento selezionato?"), QString(), false)) return;
    const QString error = DeleteMovement(*DataModule::instance(), key);
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    (void)showList();
}

bool MovementView::printList() {
    // False without a message when the list is closed or empty, as there is nothing to print.
    if (!movementGrid->isOpen() || !movementGrid->currentRecord()) return false;
    // The filters are read again and not remembered from showList. They still agree with the open
    // list because a new date or warehouse closes it and a click on a radio runs it again.
    const MovementSelection s = selection();
    MovementReportHeading h;
    h.article = article_;
    h.description = articleDescription_;
    h.party = party_;
    h.partyName = partyName_;
    h.kindText = kindLabel->text();
    h.warehouse = s.warehouse;
    h.sinceLastInventory = s.sinceLastInventory;
    h.inventoryDate = s.inventoryDate;
    h.from = s.from;
    h.to = s.to;
    // The scope decides first, then the party. An article with one chosen customer prints ByParty;
    // the same article for all customers has an empty party and prints ByWarehouse, with the limit
    // to customers given in kindText.
    const MovementReportKind kind = scope_ == Scope::SupplierArticles ? MovementReportKind::SupplierArticles
                                    : party_.isEmpty()                ? MovementReportKind::ByWarehouse
                                                                      : MovementReportKind::ByParty;
    return PrintMovements(*DataModule::instance(), kind, s, h);
}

// Asks for an article, and for a party if wanted, shows the movements, and asks again after the
// view is closed. Cancelling either choice ends the loop. The same view is reused, which works
// because setMovements and showEvent set its filters anew each time.
void ShowMovimentiArticolo(QChar kind, bool pickParty, QWidget* parent) {
    RunGuarded([&] {
        MovementView view(parent);
        // The period starts on 1 January of the current year: opened on 15 May, it covers 1
        // January to 15 May.
        const QDate yearStart(Clock::today().year(), 1, 1);
        for (;;) {
            const std::optional<LookupChoice> article =
                ZoomFart2Article(QString(), QStringLiteral("Articoli"), parent);
            if (!article) return;
            QString party;
            QString partyName;
            if (pickParty) {
                const MovementView::PartyPicker& pick = kind == QLatin1Char('C')
                                                            ? MovementView::customerPicker()
                                                            : MovementView::supplierPicker();
                // Calling an empty std::function would throw, so the entry ends quietly when no
                // picker was set.
                if (!pick) return;
                const auto chosen = pick(parent);
                if (!chosen) return;
                party = chosen->first;
                partyName = chosen->second;
            }
            view.setMovements(article->code, article->description, kind, party, partyName, yearStart);
            view.exec();
        }
    });
}

// The same loop with the supplier as the only choice. No article is passed, so the article line is
// hidden and the stock grid waits for a movement row. The period starts on the first day of the
// current month, not of the year.
void ShowMovimentiArticoliFornitore(QWidget* parent) {
    RunGuarded([&] {
        MovementView view(MovementView::Scope::SupplierArticles, parent);
        const QDate today = Clock::today();
        for (;;) {
            const MovementView::PartyPicker& pick = MovementView::supplierPicker();
            if (!pick) return;
            const auto chosen = pick(parent);
            if (!chosen) return;
            view.setSupplierMovements(chosen->first, chosen->second, QString(), QString(),
                                      QDate(today.year(), today.month(), 1));
            view.exec();
        }
    });
}

// The child widgets are deleted by the base class destructor, after this class's members are gone.
// A grid or date field that sends a signal while being destroyed would otherwise reach handlers
// that still use those members.
MovementView::~MovementView() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
