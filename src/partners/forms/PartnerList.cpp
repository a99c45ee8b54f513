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
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

const QString CodeColumn = QStringLiteral("C_CLIFOR");
const QString NameColumn = QStringLiteral("RAGIONESOCIALE");
constexpr int NameColumnIndex = 1;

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

// An entry whose form is not part of the program yet: shown, never active.
QAction* absentEntry(QMenu* menu, const QString& name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setEnabled(false);
    return a;
}

QMenu* absentSubmenu(QMenu* menu, const QString& name, const QString& caption, const QStringList& entries) {
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(name);
    for (const QString& entry : entries)
        sub->addAction(entry)->setEnabled(false);
    sub->menuAction()->setEnabled(false);
    return sub;
}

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

void PartnerList::setOpenItemsBrowser(PartyItemsView browse) {
    openItemsBrowser() = std::move(browse);
}

void PartnerList::setClosedItemsBrowser(ClosedItemsView browse) {
    closedItemsBrowser() = std::move(browse);
}

void PartnerList::setIssuedDocumentsBrowser(PartyDocumentsView browse) {
    issuedDocumentsBrowser() = std::move(browse);
}

void PartnerList::setInvoiceReferencesBrowser(CustomerView browse) {
    invoiceReferencesBrowser() = std::move(browse);
}

void PartnerList::setSuppliedArticlesBrowser(SupplierView browse) {
    suppliedArticlesBrowser() = std::move(browse);
}

void PartnerList::setPurchasedArticlesBrowser(CustomerView browse) {
    purchasedArticlesBrowser() = std::move(browse);
}

PartnerList::PartnerList(PartnerListKind kind, PartnerListMode mode, bool editing, QWidget* parent)
    : QDialog(parent), kind_(kind), mode_(mode), editing_(editing) {
    setObjectName(customers() ? QStringLiteral("TFFANAC") : QStringLiteral("TFFANAF"));
    setWindowTitle(bandCaption(kind_));
    setWindowState(windowState() | Qt::WindowMaximized);

    partnersGrid = new DataGrid(this);
    partnersGrid->setObjectName(QStringLiteral("partnersGrid"));
    partnersGrid->setColumns({{CodeColumn, QStringLiteral("Codice"), 110},
                              {NameColumn, QStringLiteral("Ragione Sociale"), 330},
                              {QStringLiteral("PARTITA_IVA"), QStringLiteral("Partita Iva"), 130},
                              {QStringLiteral("CITTA"), QStringLiteral("Citta"), 200},
                              {QStringLiteral("PROVINCIA"), QStringLiteral("Prov."), 50}});
    partnersGrid->view()->horizontalHeader()->setSectionResizeMode(NameColumnIndex, QHeaderView::Stretch);
    partnersGrid->setGroupBoxVisible(false);
    partnersGrid->setIncrementalSearch(true, Settings().SwRicercaMaiuscolo);

    auto* top = new QHBoxLayout;
    top->addWidget(AddGridButton(this, partnersGrid));
    exitButton =
        AddBarButton(this, top, QStringLiteral("exitButton"),
                     customers() ? QStringLiteral("Esci  (Alt-f4)") : QStringLiteral("&Esci (Alt-f4)"));
    newButton = AddBarButton(this, top, QStringLiteral("newButton"), QStringLiteral("Nuovo (Ins)"));
    modifyButton =
        AddBarButton(this, top, QStringLiteral("modifyButton"), QStringLiteral("Modifica (Invio)"));
    selectButton =
        AddBarButton(this, top, QStringLiteral("selectButton"), QStringLiteral("Seleziona (Invio)"));
    if (customers())
        exemptionsButton = AddBarButton(this, top, QStringLiteral("exemptionsButton"),
                                        QStringLiteral("Esenzioni, sconti e altro (F4)"));
    top->addStretch();
    LoadGlyphEdit(modifyButton);
    LoadGlyphFileNew(newButton);
    LoadGlyphArrow1ur(selectButton);
    LoadGlyphAnnulla(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(partnersGrid, 1);

    buildPopup();

    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { newPartners(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modifyPartner(); }); });
    connect(selectButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { select(); }); });
    if (exemptionsButton)
        connect(exemptionsButton, &QPushButton::clicked, this,
                [this] { RunGuarded([this] { editExemptions(); }); });
    connect(partnersGrid, &DataGrid::activated, this,
            [this](int) { RunGuarded([this] { enterOrDoubleClick(); }); });
    // A clicked header becomes the column that typing searches in.
    connect(partnersGrid, &DataGrid::headerClicked, this,
            [this](int column) { partnersGrid->setFocusedColumn(column); });
}

QString PartnerList::personalType() const {
    switch (kind_) {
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

void PartnerList::buildPopup() {
    partnersMenu = new QMenu(this);
    partnersMenu->setObjectName(QStringLiteral("partnersMenu"));
    QMenu* m = partnersMenu;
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
        if (openItemsBrowser()) openItemsBrowser()(customers(), code, name, this);
    });
    QMenu* closedItems = m->addMenu(QStringLiteral("Part&ite chiuse"));
    closedItems->setObjectName(QStringLiteral("closedItemsMenu"));
    closedItems->menuAction()->setEnabled(static_cast<bool>(closedItemsBrowser()));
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
        exemptions->setShortcutContext(Qt::WidgetShortcut);
        exemptions->setVisible(editing_);
        connect(exemptions, &QAction::triggered, this, [this] { RunGuarded([this] { editExemptions(); }); });
        // Hidden in the old program; shown here, since it is the only road to a customer's
        // billing months.
        QAction* billing = m->addAction(QStringLiteral("Calendario &Fatturazioni"));
        billing->setObjectName(QStringLiteral("billingCalendarAction"));
        onCurrent(billing, [this](const QString& code, const QString&) {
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
        absentSubmenu(m, QStringLiteral("quotesMenu"), QStringLiteral("Pre&ventivi"),
                      {QStringLiteral("Confer&mati"), QStringLiteral("&Non Confermati")})
            ->menuAction()
            ->setVisible(Settings().SwPreventivi);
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
        issued->setEnabled(suppliers && static_cast<bool>(issuedDocumentsBrowser()));
        onCurrent(issued, [this](const QString& code, const QString&) {
            if (issuedDocumentsBrowser()) issuedDocumentsBrowser()(false, code, this);
        });
        absentSubmenu(m, QStringLiteral("purchaseProposalsMenu"), QStringLiteral("Proposte d' Acquisto"),
                      {QStringLiteral("Confermate"), QStringLiteral("Non Confermate")})
            ->menuAction()
            ->setVisible(Settings().SwProposteAcquisto);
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
    newAction->setShortcutContext(Qt::WidgetShortcut);
    modifyAction =
        m->addAction(customers() ? QStringLiteral("&Modifica (Invio)") : QStringLiteral("Modifica"));
    modifyAction->setObjectName(QStringLiteral("modifyAction"));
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
    connect(newAction, &QAction::triggered, this, [this] { RunGuarded([this] { newPartners(); }); });
    connect(modifyAction, &QAction::triggered, this, [this] { RunGuarded([this] { modifyPartner(); }); });
    connect(closeAction, &QAction::triggered, this, &QDialog::reject);
}

void PartnerList::setButtonsByMode() {
    modifyButton->setText(customers() ? QStringLiteral("Modifica (Invio)")
                                      : QStringLiteral("Modifica (INVIO)"));
    exitButton->setVisible(true);
    exitButton->setEnabled(true);
    if (exemptionsButton) {
        exemptionsButton->setVisible(true);
        exemptionsButton->setEnabled(true);
    }
    auto set = [](QPushButton* b, bool on) {
        b->setVisible(on);
        b->setEnabled(on);
    };
    switch (mode_) {
    case PartnerListMode::Pick:
        set(newButton, false);
        set(modifyButton, false);
        set(selectButton, true);
        break;
    case PartnerListMode::PickAndEdit:
        modifyButton->setText(QStringLiteral("Modifica"));
        set(newButton, true);
        set(modifyButton, true);
        set(selectButton, true);
        break;
    case PartnerListMode::Look:
        set(newButton, false);
        set(modifyButton, false);
        set(selectButton, false);
        break;
    case PartnerListMode::Browse:
        set(newButton, true);
        set(modifyButton, true);
        set(selectButton, false);
        break;
    }
    selectButton->setDefault(mode_ == PartnerListMode::Pick || mode_ == PartnerListMode::PickAndEdit);
    if (!editing_) {
        set(newButton, false);
        set(modifyButton, false);
        if (exemptionsButton) set(exemptionsButton, false);
    }
}

void PartnerList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (opened_) return;
    opened_ = true;
    RunGuarded([this] {
        partnersGrid->setCaption(bandCaption(kind_));
        setButtonsByMode();
        openList();
    });
}

void PartnerList::done(int result) {
    partnersGrid->close();
    QDialog::done(result);
}

QString PartnerList::listSql() const {
    if (customers())
        return QStringLiteral(
            "select c_clifor,RagioneSociale,Partita_Iva,Citta,Provincia from FANAC  where 1 = 1 ");
    return QStringLiteral(
        "select c_clifor,RagioneSociale,Partita_Iva,Citta,Provincia from FANAF,FCTAN  where 1 = 1 "
        " and c_clifor = ctan_cclifor  and ctan_tp_personal = ?");
}

bool PartnerList::openList() {
    const db::Params params = customers() ? db::Params{} : db::Params{personalType()};
    const QString error = partnersGrid->open(listSql(), params);
    if (error.isEmpty()) {
        // Ordered by name on the server: a long list shows its first rows without being read whole.
        partnersGrid->sortByColumn(NameColumnIndex, Qt::AscendingOrder);
        partnersGrid->setFocusedColumn(NameColumnIndex);
    } else {
        partnersGrid->close();
        Messages::error((customers() ? QStringLiteral("Archivio clienti non diponibile:")
                                     : QStringLiteral("Archivio fornitori non diponibile:")) +
                        error);
    }
    partnersGrid->view()->setFocus();
    return error.isEmpty();
}

void PartnerList::reopenOn(const QString& code) {
    if (!partnersGrid->isOpen()) {
        if (openList() && !code.isEmpty()) partnersGrid->locateKey(CodeColumn, code);
        return;
    }
    QueryTableModel* model = partnersGrid->model();
    const int seen = model->rowCountLoaded();
    const QString error = partnersGrid->refresh();
    if (!error.isEmpty()) {
        partnersGrid->close();
        Messages::error((customers() ? QStringLiteral("Archivio clienti non diponibile:")
                                     : QStringLiteral("Archivio fornitori non diponibile:")) +
                        error);
        return;
    }
    // The rows the operator had already scrolled through come back, so the list looks as it did.
    while (model->rowCountLoaded() < seen && !model->allFetched())
        model->fetchMore(QModelIndex());
    if (code.isEmpty() || !partnersGrid->locateKey(CodeColumn, code)) partnersGrid->first();
}

QString PartnerList::currentCode() const {
    return partnersGrid->currentValue(CodeColumn).toString().trimmed();
}

QString PartnerList::currentName() const {
    return partnersGrid->currentValue(NameColumn).toString().trimmed();
}

bool PartnerList::empty() const {
    return partnersGrid->currentRecord() == nullptr;
}

void PartnerList::ensureBillingMonths(const QString& code) {
    DataModule& dm = *DataModule::instance();
    if (!ExistsFanmf(dm, code)) EnsureFanmf(dm, code);
}

void PartnerList::select() {
    if (empty()) return;
    const QString code = currentCode();
    const QString name = currentName();
    if (customers()) ensureBillingMonths(code);
    choice_ = PartnerChoice{code, name};
    accept();
}

void PartnerList::enterOrDoubleClick() {
    if (empty()) return;
    if (mode_ == PartnerListMode::Pick || mode_ == PartnerListMode::PickAndEdit)
        select();
    else if (mode_ == PartnerListMode::Browse)
        modifyPartner();
}

void PartnerList::newPartners() {
    // A read-only pick adds nothing, whatever key is pressed.
    if (!editing_ || !editAllowed()) return;
    const QString bookmark = currentCode();
    QString last;
    // While picking, one partner; otherwise one after the other until the card is left unsaved.
    do {
        QString code;
        const bool saved = RunCardTransaction([this, &code] {
            code = (customers() ? InsertCliente(this) : InsertFornitore(personalType(), this)).trimmed();
            return !code.isEmpty();
        });
        if (!saved) break;
        last = code;
    } while (mode_ != PartnerListMode::PickAndEdit);
    reopenOn(last.isEmpty() ? bookmark : last);
}

void PartnerList::modifyPartner() {
    if (!editing_) return;
    // The customer's billing months exist from here on, whatever the card does.
    if (customers() && !empty()) ensureBillingMonths(currentCode());
    if (!editAllowed() || empty()) return;
    const QString code = currentCode();
    (void)RunCardTransaction([this, &code] {
        return customers() ? ShowCliente(code, this) : ShowFornitore(personalType(), code, this);
    });
    reopenOn(code);
}

void PartnerList::editExemptions() {
    if (!customers() || !editing_ || empty()) return;
    const QString code = currentCode();
    const QString name = currentName();
    (void)RunCardTransaction([this, &code, &name] { return EditEsenzioni(code, name, this); });
}

void PartnerList::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Insert:
            RunGuarded([this] { newPartners(); });
            return;
        case Qt::Key_F4:
            if (customers()) {
                RunGuarded([this] { editExemptions(); });
                return;
            }
            break;
        case Qt::Key_F9:
            if (!customers()) {
                RunGuarded([this] { modifyPartner(); });
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RunGuarded([this] { enterOrDoubleClick(); });
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(e);
}

void PartnerList::contextMenuEvent(QContextMenuEvent* e) {
    // A read-only pick has no popup menu.
    e->accept();
    if (editing_) partnersMenu->exec(e->globalPos());
}

namespace {

void browse(PartnerListKind kind, QWidget* parent) {
    PartnerList list(kind, PartnerListMode::Browse, true, parent);
    list.exec();
}

std::optional<PartnerChoice> pick(PartnerListKind kind, bool editing, QWidget* parent) {
    PartnerList list(kind, PartnerListMode::PickAndEdit, editing, parent);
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

std::optional<PartnerChoice> SelectClienteReadOnly(QWidget* parent) {
    return pick(PartnerListKind::Customers, false, parent);
}

void BrowseFornitori(QWidget* parent) {
    browse(PartnerListKind::Suppliers, parent);
}

void BrowseVettori(QWidget* parent) {
    browse(PartnerListKind::Carriers, parent);
}

void BrowseAgenti(QWidget* parent) {
    browse(PartnerListKind::Agents, parent);
}

std::optional<PartnerChoice> SelectFornitore(QWidget* parent) {
    return pick(PartnerListKind::Suppliers, true, parent);
}

} // namespace quarvo
