/*
 * Shows the registry of customers, suppliers, agents or carriers in a grid, for browsing or for
 * picking one, and opens the cards, related lists and prints of the partners. listConfig describes
 * the list to the generic RecordListForm, whose callbacks cast the form back to PartnerList; the
 * constructor then arranges the buttons and builds the popup menu. Views supplied from outside are
 * reached through program-wide slots filled by the static setters. The popup reads these slots
 * while the list is being constructed, so they must be set before a list is opened for their
 * entries to be active. The functions at the end run a list modally and, for a pick, return the
 * choice stored by the picking callback.
 */
#include "partners/forms/PartnerList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/BillingMonths.h"
#include "partners/forms/BillingDataCard.h"
#include "partners/forms/CustomerCard.h"
#include "partners/forms/CustomerPriceList.h"
#include "partners/forms/DestinationList.h"
#include "partners/forms/SupplierCard.h"
#include "partners/forms/SupplierPrint.h"
#include "partners/forms/VatExemptionCard.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <vector>

namespace quarvo {

namespace {

const QString CodeColumn = QStringLiteral("C_CLIFOR");
const QString NameColumn = QStringLiteral("RAGIONESOCIALE");
// Zero-based position of the name in the columns of listConfig. Stretching, sorting and the
// starting search column all use it, so it must change if the columns are reordered.
constexpr int NameColumnIndex = 1;

// The switch names each kind and has no default, so a compiler can warn when a new kind is left
// out; carriers take the return after it.
QString bandCaption(PartnerListKind kind) {
    switch (kind) {
    case PartnerListKind::Customers:
        return QStringLiteral("ANAGRAFICA CLIENTI");
    case PartnerListKind::Suppliers:
        return QStringLiteral("ANAGRAFICA FORNITORI");
    case PartnerListKind::Agents:
        return QStringLiteral("ANAGRAFICA AGENTI");
    case PartnerListKind::Carriers:
        break;
    }
    return QStringLiteral("ANAGRAFICA VETTORI");
}

// The personal type in FCTAN of the registry.
QString personalTypeOf(PartnerListKind kind);

// An entry whose form is not part of the program yet: shown, never active.
QAction* absentEntry(QMenu* menu, const QString& name, const QString& caption) {
    // No handler is connected: an entry that becomes real needs its own connect as well as being
    // enabled.
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setEnabled(false);
    return a;
}

// The title is disabled through the submenu's own action, so the submenu cannot be opened at all.
// It is returned so that the caller can still hide it.
QMenu* absentSubmenu(QMenu* menu, const QString& name, const QString& caption, const QStringList& entries) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(name);
    for (const QString& entry : entries)
        sub->addAction(entry)->setEnabled(false);
    sub->menuAction()->setEnabled(false);
    return sub;
}

// The slot is a local static, created at the first call, so a setter may run during the start of
// the program without depending on the order in which globals are initialised. The reference
// serves both the setter and the popup; an unset slot tests as false.
PartnerList::SupplierView& suppliedArticlesBrowser() {
    static PartnerList::SupplierView browse;
    return browse;
}

PartnerList::CustomerView& purchasedArticlesBrowser() {
    static PartnerList::CustomerView browse;
    return browse;
}

PartnerList::CustomerView& invoiceReferencesBrowser() {
    static PartnerList::CustomerView browse;
    return browse;
}

// Also decides the shape of the popup: buildPopup makes a working quotes submenu only if this is
// set by then.
PartnerList::QuotesView& quotesBrowser() {
    static PartnerList::QuotesView browse;
    return browse;
}

PartnerList::ProposalsView& purchaseProposalsBrowser() {
    static PartnerList::ProposalsView browse;
    return browse;
}

// One slot for both registries: the first argument of the call is true for customers and false for
// suppliers.
PartnerList::PartyDocumentsView& issuedDocumentsBrowser() {
    static PartnerList::PartyDocumentsView browse;
    return browse;
}

} // namespace

PartnerList::PartyItemsView& openItemsBrowser() {
    static PartnerList::PartyItemsView browse;
    return browse;
}

PartnerList::ClosedItemsView& closedItemsBrowser() {
    static PartnerList::ClosedItemsView browse;
    return browse;
}

// Replaces the view for the whole program. A list already open calls the new view at its next
// click, but an entry that was built disabled stays disabled in that list.
void PartnerList::setOpenItemsBrowser(PartyItemsView browse) {
    openItemsBrowser() = std::move(browse);
}

void PartnerList::setClosedItemsBrowser(ClosedItemsView browse) {
    closedItemsBrowser() = std::move(browse);
}

// A list built before this call holds the inactive quotes submenu, which has no handlers and does
// not come alive afterwards.
void PartnerList::setQuotesBrowser(QuotesView browse) {
    quotesBrowser() = std::move(browse);
}

// Like the quotes, the proposals submenu is chosen at construction; only a suppliers' list uses
// this slot.
void PartnerList::setPurchaseProposalsBrowser(ProposalsView browse) {
    purchaseProposalsBrowser() = std::move(browse);
}

void PartnerList::setIssuedDocumentsBrowser(PartyDocumentsView browse) {
    issuedDocumentsBrowser() = std::move(browse);
}

// Setting the view is not enough to show its entry: the setting SwDocRifFatture must be on too.
void PartnerList::setInvoiceReferencesBrowser(CustomerView browse) {
    invoiceReferencesBrowser() = std::move(browse);
}

void PartnerList::setSuppliedArticlesBrowser(SupplierView browse) {
    suppliedArticlesBrowser() = std::move(browse);
}

void PartnerList::setPurchasedArticlesBrowser(CustomerView browse) {
    purchasedArticlesBrowser() = std::move(browse);
}

// Runs before the PartnerList exists, as an argument of its base constructor, so it may use only
// its two parameters. The callbacks are called later with the form and cast it to PartnerList,
// which holds because that constructor is the one passing this configuration on.
RecordListConfig PartnerList::listConfig(PartnerListKind kind, PartnerListMode mode) {
    const bool customers = kind == PartnerListKind::Customers;
    RecordListConfig c;
    c.objectName = customers ? QStringLiteral("TFFANAC") : QStringLiteral("TFFANAF");
    c.caption = bandCaption(kind);
    c.gridCaption = bandCaption(kind);
    // Suppliers, agents and carriers share FANAF. What separates them is the personal type of
    // their extension in FCTAN: the agents' list binds "11" and shows the codes joined to an
    // extension of that type, so a party without one does not appear.
    c.table = customers ? QStringLiteral("FANAC") : QStringLiteral("FANAF");
    if (customers)
        c.sql = {QStringLiteral(
                     "select c_clifor,RagioneSociale,Partita_Iva,Citta,Provincia from FANAC  where 1 = 1 "),
                 {}};
    else
        c.sql = {
            QStringLiteral(
                "select c_clifor,RagioneSociale,Partita_Iva,Citta,Provincia from FANAF,FCTAN  where 1 = 1 "
                " and c_clifor = ctan_cclifor  and ctan_tp_personal = ?"),
            {personalTypeOf(kind)}};
    // The second entry must stay the name, since NameColumnIndex is 1.
    c.columns = {{CodeColumn, QStringLiteral("Codice"), 110},
                 {NameColumn, QStringLiteral("Ragione Sociale"), 330},
                 {QStringLiteral("PARTITA_IVA"), QStringLiteral("Partita Iva"), 130},
                 {QStringLiteral("CITTA"), QStringLiteral("Citta"), 200},
                 {QStringLiteral("PROVINCIA"), QStringLiteral("Prov."), 50}};
    c.keyColumns = {CodeColumn};
    // Both picking modes become Select; the finer difference between modes stays in mode_, which
    // the callbacks and enterOrDoubleClick read.
    c.mode = mode == PartnerListMode::Pick || mode == PartnerListMode::PickAndEdit ? BrowseMode::Select
                                                                                   : BrowseMode::Browse;
    c.gridButton = true;
    c.hidesUnusedButtons = true;
    // The generic popup is switched off because contextMenuEvent opens partnersMenu instead.
    c.browsePopup = false;
    c.columnSearchBox = false;
    c.colouredTitles = false;
    c.pagedList = true;
    c.keys = {{QKeySequence(Qt::Key_Insert)}, {}, {}};
    // Customers get no modify key here. Enter works for every kind, but through keyPressEvent,
    // where its meaning depends on the mode.
    if (!customers) c.keys.modify = {QKeySequence(Qt::Key_F9)};
    c.texts.close = customers ? QStringLiteral("Esci  (Alt-f4)") : QStringLiteral("&Esci (Alt-f4)");
    c.texts.insert = QStringLiteral("Nuovo (Ins)");
    c.texts.modify = QStringLiteral("Modifica (Invio)");
    c.texts.select = QStringLiteral("Seleziona (Invio)");
    c.texts.openFailed = customers ? QStringLiteral("Archivio clienti non diponibile:")
                                   : QStringLiteral("Archivio fornitori non diponibile:");
    // While picking, one partner; otherwise one after the other until the card is left unsaved.
    c.insertRepeats = true;
    c.insertWithCard = [](RecordListForm& form) -> std::optional<db::Params> {
        auto& list = static_cast<PartnerList&>(form);
        // Customers and the other kinds have different cards; the supplier one also needs the
        // personal type, so that a new agent is saved as an agent. An empty code means that
        // nothing was saved, and the empty optional passes this on; otherwise the code is the key,
        // in line with keyColumns.
        const QString code =
            (list.customers() ? InsertCliente(&list) : InsertFornitore(list.personalType(), &list)).trimmed();
        if (code.isEmpty()) return std::nullopt;
        return db::Params{code};
    };
    c.modifyWithCard = [](RecordListForm& form, const db::Row& row) {
        auto& list = static_cast<PartnerList&>(form);
        const QString code = row.value(CodeColumn).toString().trimmed();
        return list.customers() ? ShowCliente(code, &list) : ShowFornitore(list.personalType(), code, &list);
    };
    // Enter or a double click while browsing modifies; looking, it does nothing.
    c.activated = [](RecordListForm& form) {
        auto& list = static_cast<PartnerList&>(form);
        if (list.mode_ == PartnerListMode::Browse) list.modifyRow();
    };
    c.picking = [](RecordListForm& form, const db::Row& row) {
        auto& list = static_cast<PartnerList&>(form);
        const QString code = row.value(CodeColumn).toString().trimmed();
        // The months come before the choice is stored: if creating them throws, choice_ keeps its
        // former value. This happens in a read-only pick too.
        if (list.customers()) list.ensureBillingMonths(code);
        list.choice_ = PartnerChoice{code, row.value(NameColumn).toString().trimmed()};
        return true;
    };
    // A clicked title becomes the column that typing searches in (the grid sorts by itself).
    c.titleClicked = [](RecordListForm& form, int column) { form.grid()->setFocusedColumn(column); };
    // The object name is how the constructor finds this button again; for the other kinds the
    // button does not exist and its pointer stays null.
    if (customers)
        c.actions.push_back({QStringLiteral("exemptionsButton"),
                             QStringLiteral("Esenzioni, sconti e altro (F4)"), QKeySequence(Qt::Key_F4),
                             [](RecordListForm& form) { static_cast<PartnerList&>(form).editExemptions(); }});
    return c;
}

// The base is built first, from the configuration, and only then are kind_, mode_ and editing_
// set. Code called from the base constructor must not read them.
PartnerList::PartnerList(PartnerListKind kind, PartnerListMode mode, bool editing, QWidget* parent)
    : RecordListForm(listConfig(kind, mode), nullptr, parent), kind_(kind), mode_(mode), editing_(editing) {
    setWindowState(windowState() | Qt::WindowMaximized);
    DataGrid* partnersGrid = grid();
    partnersGrid->setObjectName(QStringLiteral("partnersGrid"));
    // The name takes the width left over by the other columns when the maximised window is wider
    // than their sum.
    partnersGrid->view()->horizontalHeader()->setSectionResizeMode(NameColumnIndex, QHeaderView::Stretch);
    partnersGrid->setGroupBoxVisible(false);
    partnersGrid->setIncrementalSearch(true, Settings().SwRicercaMaiuscolo);
    insertButton()->setObjectName(QStringLiteral("newButton"));
    closeButton()->setObjectName(QStringLiteral("exitButton"));
    exemptionsButton = findChild<QPushButton*>(QStringLiteral("exemptionsButton"));
    // Only the customers' list has the exemptions button: a missing one is no widget to place.
    std::vector<QWidget*> bar{findChild<QWidget*>(QStringLiteral("gridButton")),
                              closeButton(),
                              insertButton(),
                              modifyButton(),
                              selectButton(),
                              exemptionsButton};
    std::erase(bar, nullptr);
    orderBar(bar);
    LoadGlyphEdit(modifyButton());
    LoadGlyphFileNew(insertButton());
    LoadGlyphArrow1ur(selectButton());
    LoadGlyphAnnulla(closeButton());
    // Ordered by name on the server: a long list shows its first rows without being read whole.
    connect(this, &RecordListForm::listLoaded, this, [partnersGrid] {
        // Sorting and the search column are set again after each load, so a reload returns to the
        // order by name even if the user had clicked another title.
        if (!partnersGrid->isOpen()) return;
        partnersGrid->sortByColumn(NameColumnIndex, Qt::AscendingOrder);
        partnersGrid->setFocusedColumn(NameColumnIndex);
    });
    // Needs kind_ and editing_, which are set by now, and the slots as they stand at this moment.
    buildPopup();
}

QString PartnerList::personalType() const {
    return personalTypeOf(kind_);
}

namespace {

// The unnamed namespace reopened here is the same one as above, so this defines the function
// declared there. The result goes both into the query of listConfig and to the supplier card: for
// example "12" for carriers. Customers have no type in this scheme and get an empty string.
QString personalTypeOf(PartnerListKind kind) {
    switch (kind) {
    case PartnerListKind::Suppliers:
        return QStringLiteral("10");
    case PartnerListKind::Agents:
        return QStringLiteral("11");
    case PartnerListKind::Carriers:
        return QStringLiteral("12");
    case PartnerListKind::Customers:
        break;
    }
    return QString();
}

} // namespace

// Called once, by the constructor. Visibility and enabling are decided here and not refreshed when
// the menu opens, so a later change of a setting or slot shows only in a new list.
void PartnerList::buildPopup() {
    partnersMenu = new QMenu(this);
    partnersMenu->setObjectName(QStringLiteral("partnersMenu"));
    QMenu* m = partnersMenu;
    // Connects an entry that needs a current row. The code and name are read at the click, not
    // when the menu is built, and on an empty list nothing happens. The handler is copied into the
    // connection, because this helper and its arguments are gone once buildPopup returns.
    auto onCurrent = [this](QAction* a, std::function<void(const QString&, const QString&)> act) {
        connect(a, &QAction::triggered, this, [this, act] {
            RunGuarded([this, act] {
                if (!empty()) act(currentCode(), currentName());
            });
        });
    };
    QAction* openItems = m->addAction(QStringLiteral("&Partite aperte"));
    openItems->setObjectName(QStringLiteral("openItemsAction"));
    openItems->setEnabled(static_cast<bool>(openItemsBrowser()));
    onCurrent(openItems, [this](const QString& code, const QString& name) {
        // The slot is tested again at the click, since it can be replaced while the list is open
        // and calling an empty one would throw.
        if (openItemsBrowser()) openItemsBrowser()(customers(), code, name, this);
    });
    QMenu* closedItems = m->addMenu(QStringLiteral("Part&ite chiuse"));
    closedItems->setObjectName(QStringLiteral("closedItemsMenu"));
    closedItems->menuAction()->setEnabled(static_cast<bool>(closedItemsBrowser()));
    // Makes the bank entry, then the cash entry. The flag is captured by value, as the loop
    // variable does not outlive its turn.
    for (const bool bank : {true, false}) {
        QAction* a = closedItems->addAction(bank ? QStringLiteral("&Banca") : QStringLiteral("&Cassa"));
        a->setObjectName(bank ? QStringLiteral("closedItemsBankAction")
                              : QStringLiteral("closedItemsCashAction"));
        onCurrent(a, [this, bank](const QString& code, const QString&) {
            if (closedItemsBrowser()) closedItemsBrowser()(bank, customers(), code, this);
        });
    }
    if (customers()) {
        QAction* exemptions = m->addAction(QStringLiteral("Esen&Zioni e sconti"));
        exemptions->setObjectName(QStringLiteral("exemptionsAction"));
        exemptions->setShortcut(QKeySequence(Qt::Key_F4));
        // The key is printed beside the entry but belongs to the menu alone. With a window-wide
        // context it would clash with the F4 of the exemptions button, and Qt triggers neither of
        // two ambiguous shortcuts.
        exemptions->setShortcutContext(Qt::WidgetShortcut);
        exemptions->setVisible(editing_);
        // Does not go through onCurrent because editExemptions checks the row itself, also for the
        // button that calls it.
        connect(exemptions, &QAction::triggered, this, [this] { RunGuarded([this] { editExemptions(); }); });
        // Hidden in the old program; shown here, since it is the only road to a customer's
        // billing months.
        QAction* billing = m->addAction(QStringLiteral("Calendario &Fatturazioni"));
        billing->setObjectName(QStringLiteral("billingCalendarAction"));
        onCurrent(billing, [this](const QString& code, const QString&) {
            // The months are created first, if missing, so that the card finds them.
            ensureBillingMonths(code);
            ShowDatiFatturazione(code, this);
        });
        QAction* destinations = m->addAction(QStringLiteral("&Destinazioni alternative"));
        destinations->setObjectName(QStringLiteral("destinationsAction"));
        onCurrent(destinations,
                  [this](const QString& code, const QString&) { BrowseDestinazioniCliente(code, this); });
        QAction* references = m->addAction(QStringLiteral("D&Ocumenti di riferimento per fatture"));
        references->setObjectName(QStringLiteral("invoiceReferencesAction"));
        references->setVisible(Settings().SwDocRifFatture);
        // Visible by the setting alone, active only if the view is set as well.
        references->setEnabled(Settings().SwDocRifFatture && static_cast<bool>(invoiceReferencesBrowser()));
        onCurrent(references, [this](const QString& code, const QString& name) {
            if (invoiceReferencesBrowser()) invoiceReferencesBrowser()(code, name, this);
        });
        QAction* issued = m->addAction(QStringLiteral("Documenti eme&Ssi"));
        issued->setObjectName(QStringLiteral("issuedDocumentsAction"));
        issued->setEnabled(static_cast<bool>(issuedDocumentsBrowser()));
        onCurrent(issued, [this](const QString& code, const QString&) {
            if (issuedDocumentsBrowser()) issuedDocumentsBrowser()(true, code, this);
        });
        // Both branches give the submenu the same object name and tie its visibility to
        // SwPreventivi; they differ in whether the entries do anything.
        if (quotesBrowser()) {
            QMenu* quotes = m->addMenu(QStringLiteral("Pre&ventivi"));
            quotes->setObjectName(QStringLiteral("quotesMenu"));
            quotes->menuAction()->setVisible(Settings().SwPreventivi);
            for (const bool confirmed : {true, false}) {
                QAction* a = quotes->addAction(confirmed ? QStringLiteral("Confer&mati")
                                                         : QStringLiteral("&Non Confermati"));
                a->setObjectName(confirmed ? QStringLiteral("confirmedQuotesAction")
                                           : QStringLiteral("openQuotesAction"));
                onCurrent(a, [this, confirmed](const QString& code, const QString& name) {
                    // The code, the name and the wanted state go to the view: true for the
                    // confirmed quotes, false for the open ones.
                    if (quotesBrowser()) quotesBrowser()(code, name, confirmed, this);
                });
            }
        } else {
            absentSubmenu(m, QStringLiteral("quotesMenu"), QStringLiteral("Pre&ventivi"),
                          {QStringLiteral("Confer&mati"), QStringLiteral("&Non Confermati")})
                ->menuAction()
                ->setVisible(Settings().SwPreventivi);
        }
        QAction* purchased = m->addAction(QStringLiteral("&Articoli aquistati"));
        purchased->setObjectName(QStringLiteral("purchasedArticlesAction"));
        purchased->setEnabled(static_cast<bool>(purchasedArticlesBrowser()));
        onCurrent(purchased, [this](const QString& code, const QString& name) {
            if (purchasedArticlesBrowser()) purchasedArticlesBrowser()(code, name, this);
        });
        QAction* prices = m->addAction(QStringLiteral("Gestione &Listino"));
        prices->setObjectName(QStringLiteral("priceListAction"));
        onCurrent(prices,
                  [this](const QString& code, const QString& name) { ShowListinoCliente(code, name, this); });
        absentEntry(m, QStringLiteral("articlesPerCustomerAction"), QStringLiteral("Ar&Ticoli per cliente"))
            ->setVisible(false);
    } else {
        // Agents and carriers share this branch. Entries meant for suppliers are still created for
        // them, but hidden, so a lookup by object name finds them in each of these lists.
        const bool suppliers = kind_ == PartnerListKind::Suppliers;
        QAction* supplied = m->addAction(QStringLiteral("&Articoli forniti"));
        supplied->setObjectName(QStringLiteral("suppliedArticlesAction"));
        supplied->setVisible(suppliers);
        supplied->setEnabled(static_cast<bool>(suppliedArticlesBrowser()));
        onCurrent(supplied, [this](const QString& code, const QString&) {
            if (suppliedArticlesBrowser()) suppliedArticlesBrowser()(code, this);
        });
        QAction* destinations = m->addAction(QStringLiteral("&Destinazioni Alternative"));
        destinations->setObjectName(QStringLiteral("destinationsAction"));
        destinations->setVisible(suppliers);
        // The destinations of the current code, an empty one on an empty list.
        connect(destinations, &QAction::triggered, this,
                [this] { RunGuarded([this] { BrowseDestinazioniFornitore(currentCode(), this); }); });
        QAction* issued = m->addAction(QStringLiteral("Documeni eme&Ssi"));
        issued->setObjectName(QStringLiteral("issuedDocumentsAction"));
        issued->setVisible(suppliers);
        // The slot may well be filled for the customers' sake, so the kind is tested too.
        issued->setEnabled(suppliers && static_cast<bool>(issuedDocumentsBrowser()));
        onCurrent(issued, [this](const QString& code, const QString&) {
            if (issuedDocumentsBrowser()) issuedDocumentsBrowser()(false, code, this);
        });
        // A proposal is made to a supplier: for agents and carriers the entries stay off.
        if (suppliers && purchaseProposalsBrowser()) {
            QMenu* proposals = m->addMenu(QStringLiteral("Proposte d' Acquisto"));
            proposals->setObjectName(QStringLiteral("purchaseProposalsMenu"));
            proposals->menuAction()->setVisible(Settings().SwProposteAcquisto);
            for (const bool confirmed : {true, false}) {
                QAction* a = proposals->addAction(confirmed ? QStringLiteral("Confermate")
                                                            : QStringLiteral("Non Confermate"));
                a->setObjectName(confirmed ? QStringLiteral("confirmedProposalsAction")
                                           : QStringLiteral("openProposalsAction"));
                onCurrent(a, [this, confirmed](const QString& code, const QString&) {
                    if (purchaseProposalsBrowser()) purchaseProposalsBrowser()(code, confirmed, this);
                });
            }
        } else {
            // Reached for agents and carriers, and for suppliers when no view is set. The
            // visibility still follows SwProposteAcquisto, so with the setting on the submenu
            // appears greyed.
            absentSubmenu(m, QStringLiteral("purchaseProposalsMenu"), QStringLiteral("Proposte d' Acquisto"),
                          {QStringLiteral("Confermate"), QStringLiteral("Non Confermate")})
                ->menuAction()
                ->setVisible(Settings().SwProposteAcquisto);
        }
        // The print covers the registry, not the current row: its entries skip onCurrent and also
        // work on an empty list.
        if (suppliers) {
            QMenu* print = m->addMenu(QStringLiteral("S&tampa fornitori"));
            print->setObjectName(QStringLiteral("printMenu"));
            QAction* byName = print->addAction(QStringLiteral("Per &Ragione Sociale"));
            byName->setObjectName(QStringLiteral("printByNameAction"));
            QAction* byCode = print->addAction(QStringLiteral("Per &Codice"));
            byCode->setObjectName(QStringLiteral("printByCodeAction"));
            connect(byName, &QAction::triggered, this,
                    [this] { RunGuarded([this] { PreviewFornitori(this, SupplierPrintOrder::ByName); }); });
            connect(byCode, &QAction::triggered, this,
                    [this] { RunGuarded([this] { PreviewFornitori(this, SupplierPrintOrder::ByCode); }); });
        }
    }
    newAction = m->addAction(customers() ? QStringLiteral("&Nuovo") : QStringLiteral("Nuovo"));
    newAction->setObjectName(QStringLiteral("newAction"));
    newAction->setShortcut(QKeySequence(Qt::Key_Insert));
    // As with F4, the key is only displayed here; Insert itself is handled by the keys given in
    // listConfig, and a wider context would make it ambiguous.
    newAction->setShortcutContext(Qt::WidgetShortcut);
    modifyAction =
        m->addAction(customers() ? QStringLiteral("&Modifica (Invio)") : QStringLiteral("Modifica"));
    modifyAction->setObjectName(QStringLiteral("modifyAction"));
    // Customers have no F9 in listConfig, so none is shown for them.
    if (!customers()) {
        modifyAction->setShortcut(QKeySequence(Qt::Key_F9));
        modifyAction->setShortcutContext(Qt::WidgetShortcut);
    }
    closeAction = m->addAction(customers() ? QStringLiteral("&Chiudi (ALT-F4)")
                                           : QStringLiteral("Chiudi      (ALT-F4)"));
    closeAction->setObjectName(QStringLiteral("closeAction"));
    if (customers()) {
        newAction->setVisible(editing_);
        modifyAction->setVisible(editing_);
    }
    // These handlers call the overrides below, so the checks on editing apply to the menu as they
    // do to the keys.
    connect(newAction, &QAction::triggered, this, [this] { RunGuarded([this] { insertRow(); }); });
    connect(modifyAction, &QAction::triggered, this, [this] { RunGuarded([this] { modifyRow(); }); });
    // Takes the same way out as Escape, through done(), which closes the grid.
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
}

// Sets what the list offers from two separate conditions: editing_, given by whoever opened the
// list, and editAllowed(), asked of the base form.
void PartnerList::setButtonsByMode() {
    QPushButton* newButton = insertButton();
    QPushButton* modify = modifyButton();
    modify->setText(customers() ? QStringLiteral("Modifica (Invio)") : QStringLiteral("Modifica (INVIO)"));
    // Here Enter picks the row, so the caption must not promise that it modifies.
    if (mode_ == PartnerListMode::PickAndEdit) modify->setText(QStringLiteral("Modifica"));
    const bool edits = editing_ && editAllowed();
    for (QPushButton* b : {newButton, modify}) {
        b->setVisible(edits);
        b->setEnabled(edits);
    }
    // Follows editing_ alone, unlike the two buttons above; the pointer is null in the lists other
    // than the customers'.
    if (exemptionsButton) {
        exemptionsButton->setVisible(editing_);
        exemptionsButton->setEnabled(editing_);
    }
}

// The base goes first, so that the texts and visibility set here have the last word. A spontaneous
// event comes from the window system, such as a restore after minimising, and needs no new setup.
void PartnerList::showEvent(QShowEvent* e) {
    RecordListForm::showEvent(e);
    if (!e->spontaneous()) setButtonsByMode();
}

// Accepting and rejecting both end here, so the grid is closed in either case. A picked partner is
// already copied into choice_ and does not depend on the grid any more.
void PartnerList::done(int result) {
    grid()->close();
    RecordListForm::done(result);
}

// Trimmed because a code read from a fixed-width column may carry trailing blanks, while the cards
// and services get it as a key.
QString PartnerList::currentCode() const {
    return grid()->currentValue(CodeColumn).toString().trimmed();
}

QString PartnerList::currentName() const {
    return grid()->currentValue(NameColumn).toString().trimmed();
}

// Tests for a current record rather than counting rows, which is what the actions on the current
// row need.
bool PartnerList::empty() const {
    return currentRecord() == nullptr;
}

// Months that exist are left as they are, so this can be called before each use; here it is called
// on picking, on modifying and on opening the billing calendar.
void PartnerList::ensureBillingMonths(const QString& code) {
    DataModule& dm = *DataModule::instance();
    if (!ExistsFanmf(dm, code)) EnsureFanmf(dm, code);
}

// One gesture, two meanings: it picks in the picking modes and modifies while browsing. In a mode
// that is neither, and on an empty list, it does nothing.
void PartnerList::enterOrDoubleClick() {
    if (empty()) return;
    if (mode_ == PartnerListMode::Pick || mode_ == PartnerListMode::PickAndEdit)
        pick();
    else if (mode_ == PartnerListMode::Browse)
        modifyRow();
}

void PartnerList::insertRow() {
    // A read-only pick adds nothing, whatever key is pressed.
    if (!editing_ || !editAllowed()) return;
    // The base opens the card through insertWithCard and, as insertRepeats is set, offers another
    // until one is left unsaved.
    RecordListForm::insertRow();
}

void PartnerList::modifyRow() {
    // Tested before anything else, so that a read-only list does not create billing months as a
    // side effect.
    if (!editing_) return;
    // The customer's billing months exist from here on, whatever the card does.
    if (customers() && !empty()) ensureBillingMonths(currentCode());
    // Comes after the months on purpose of order: they are created even when editing is then
    // refused here. Moving this test up would change that.
    if (!editAllowed() || empty()) return;
    RecordListForm::modifyRow();
}

void PartnerList::editExemptions() {
    // Repeats the conditions that hide the button and the menu entry, because the F4 key and the
    // menu both end here and the row can be missing.
    if (!customers() || !editing_ || empty()) return;
    const QString code = currentCode();
    const QString name = currentName();
    (void)RunCardTransaction([this, &code, &name] { return EditEsenzioni(code, name, this); });
}

void PartnerList::keyPressEvent(QKeyEvent* e) {
    // Enter is taken before the base sees it, because QDialog would otherwise press its default
    // button. With a modifier held, the key goes on to the base like any other.
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        RunGuarded([this] { enterOrDoubleClick(); });
        return;
    }
    RecordListForm::keyPressEvent(e);
}

void PartnerList::contextMenuEvent(QContextMenuEvent* e) {
    // A read-only pick has no popup menu.
    e->accept();
    // exec returns only when the menu closes, and the chosen action has run by then. The event was
    // accepted either way, so it does not travel on to the parent widget.
    if (editing_) partnersMenu->exec(e->globalPos());
}

namespace {

// The list lives on the stack: exec blocks until it is closed, and the window is destroyed on
// return.
void browse(PartnerListKind kind, QWidget* parent) {
    PartnerList list(kind, PartnerListMode::Browse, true, parent);
    list.exec();
}

// The mode is PickAndEdit even for a read-only pick. What makes it read-only is editing: false
// hides the buttons for new, modify and exemptions, suppresses the popup and stops insertRow and
// modifyRow, while Enter still picks.
std::optional<PartnerChoice> pick(PartnerListKind kind, bool editing, QWidget* parent) {
    PartnerList list(kind, PartnerListMode::PickAndEdit, editing, parent);
    // Closing without picking gives an empty optional, so a caller never receives a blank code as
    // if it were a choice.
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.choice();
}

} // namespace

void BrowseClienti(QWidget* parent) {
    browse(PartnerListKind::Customers, parent);
}

std::optional<PartnerChoice> SelectCliente(QWidget* parent) {
    return pick(PartnerListKind::Customers, true, parent);
}

// Picks without offering changes to the registry, though picking a customer still creates billing
// months that are missing.
std::optional<PartnerChoice> SelectClienteReadOnly(QWidget* parent) {
    return pick(PartnerListKind::Customers, false, parent);
}

void BrowseFornitori(QWidget* parent) {
    browse(PartnerListKind::Suppliers, parent);
}

// Carriers are read from the suppliers' table, limited to personal type "12".
void BrowseVettori(QWidget* parent) {
    browse(PartnerListKind::Carriers, parent);
}

void BrowseAgenti(QWidget* parent) {
    browse(PartnerListKind::Agents, parent);
}

// Picks among parties of personal type "10" only, so agents and carriers without such an extension
// are not offered.
std::optional<PartnerChoice> SelectFornitore(QWidget* parent) {
    return pick(PartnerListKind::Suppliers, true, parent);
}

} // namespace quarvo
