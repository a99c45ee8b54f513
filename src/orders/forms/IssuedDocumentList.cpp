/*
 * Lists the issued documents of the ticked types in a grid read page by page, and lets the
 * operator edit, reprint or label the current one. Filters take effect only in ShowDocuments,
 * which freezes them in shown_; changing one goes through clearView, which empties the grid until
 * the next request. Meanwhile counter_ reads the count and totals of the whole list, and shownRun_
 * ties each result to the list it was asked for. The Browse functions build the window, prepare it
 * and only then run it, since preparing loads the types to tick.
 */
#include "orders/forms/IssuedDocumentList.h"

#include "app/data/BackgroundReader.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/records/DocumentRecords.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentTotals.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/StoredDocumentEditors.h"
#include "documents/forms/TypeChecklists.h"
#include "output/DocumentPrint.h"
#include "output/PackageLabels.h"
#include "output/layouts/EInvoiceReferences.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/PartnerList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

// These object names are also the keys of details_: the constructor makes one label for each, and
// clearDetails and showDetails look labels up by the same text. Renaming one here means renaming
// it there too.
const char* const DetailNames[] = {"StDEscriClifor", "lblCUfficioPA", "lblCodDest",
                                   "lblMailPec",     "lblPrgInvio",   "lblDTdSDI"};
const char* const OfficeCaption = "C.Ufficio PA e/o Split payment";

// The key of a listed document.
DocumentEditKey keyOf(const db::Row& r) {
    // The text parts are trimmed so that padding in a stored column cannot make two keys of the
    // same document differ when locateDocument compares them.
    DocumentEditKey key;
    key.tipo = r.text(S("TIPO")).trimmed();
    key.documentata = r.text(S("DOCUMENTATA")).trimmed();
    key.cliFor = r.text(S("C_CLIFOR")).trimmed();
    key.number = r.text(S("N_DOCUMENTO")).trimmed();
    key.date = r.date(S("D_DOCUMENTO"));
    return key;
}

// The office label: its caption and the customer's office code, when it has one.
QString officeText(const std::optional<QString>& office) {
    return office && !office->isEmpty() ? S(OfficeCaption) + S(" ") + *office : S(OfficeCaption);
}

// Radio buttons under one parent exclude each other, so each set is created inside its own group
// box. With a shared parent, choosing "Italia" would switch off the choice between settled and
// unsettled documents.
QRadioButton* radio(QWidget* parent, QBoxLayout* into, const char* name, const char* caption) {
    auto* r = new QRadioButton(S(caption), parent);
    r->setObjectName(S(name));
    into->addWidget(r);
    return r;
}

} // namespace

// Runs while the base class is being constructed, before any widget of this form exists, so it may
// only describe the list. The callbacks receive the form later, as an argument.
RecordListConfig IssuedDocumentList::listConfig() {
    RecordListConfig c;
    c.objectName = S("TFDOKO");
    c.caption = S("Lista documenti emessi");
    c.gridObjectName = S("DBGrid1");
    // The order matters: ShowDocuments hides or shows VS_RIFERIMENTO by its position, 4 counting
    // from zero. A column inserted before it would make that call act on the wrong one.
    c.columns = {{S("C_CLIFOR"), S("Cli/For"), 80},
                 {S("TIPO"), S("T.Doc."), 45},
                 {S("D_DOCUMENTO"), S("D.Doc."), 80},
                 {S("N_DOCUMENTO"), S("N.Doc."), 80},
                 {S("VS_RIFERIMENTO"), S("Vs.Rif."), 90},
                 {S("DOCUMENTATA"), S("Saldato"), 50, ColFormat::YesNo},
                 {S("TOT_IMPONIBILE"), S("Tot.Impon."), 90, ColFormat::Decimal, 2},
                 {S("TOT_DOCUMENTO"), S("Tot.Doc."), 90, ColFormat::Decimal, 2},
                 {S("CO_PAGAMENTO"), S("C.Pagam."), 60},
                 {S("BANCA_APPOGGIO"), S("Banca"), 60},
                 {S("BANCA_AGENZIA"), S("Agenzia"), 60},
                 {S("BANCA_ABI_CAB"), S("ABI/CAB"), 80},
                 {S("NS_RIFERIMENTO"), S("Ns.Rif."), 90},
                 // The customer's reference once more under the name the filters use: shown once.
                 {S("VS_RIFE"), S("Vs.Rif."), 90, ColFormat::Auto, -1, true, false},
                 {S("L_DESTINAZIONE"), S("L.Dest."), 60},
                 {S("CAUSALE"), S("Causale"), 60},
                 {S("SCONTO"), S("Sconto"), 60},
                 {S("SPESE_NOIVA"), S("Spese Esenti"), 80},
                 {S("SPESE_IVA"), S("Spese"), 80},
                 {S("BOLLI"), S("Bolli"), 60},
                 {S("VALUTA"), S("Valuta"), 50}};
    // The same five columns that keyOf reads: together they identify a document.
    c.keyColumns = {S("C_CLIFOR"), S("TIPO"), S("DOCUMENTATA"), S("N_DOCUMENTO"), S("D_DOCUMENTO")};
    // Wraps a member function without result as a callback on the general form. The cast holds
    // because this configuration is given to IssuedDocumentList alone. ShowDocuments returns bool
    // and does not fit this pointer type, hence its own lambda below.
    const auto command = [](void (IssuedDocumentList::*step)()) {
        return [step](RecordListForm& f) { (static_cast<IssuedDocumentList&>(f).*step)(); };
    };
    c.actions = {
        {S("BVisualizza"),
         S("&Visualizza"),
         {},
         [](RecordListForm& f) { static_cast<IssuedDocumentList&>(f).ShowDocuments(); }},
        {S("BBModifica"), S("&Modifica"), {}, command(&IssuedDocumentList::EditCurrent)},
        {S("BBRistampa"), S("&Ristampa"), {}, command(&IssuedDocumentList::ReprintCurrent)},
        {S("BBStampaLabImballo"),
         S("Stampa etichette imballo"),
         {},
         command(&IssuedDocumentList::PrintLabelsOfCurrent)},
    };
    c.activated = command(&IssuedDocumentList::EditCurrent);
    c.currentRowChanged = [](RecordListForm& f) {
        static_cast<IssuedDocumentList&>(f).showDetails(f.grid()->currentRow());
    };
    return c;
}

IssuedDocumentList::IssuedDocumentList(DataModule& dm, QWidget* parent)
    : DocumentListForm(listConfig(), S("BCHiudi"), parent), dm_(dm),
      counter_(new BackgroundReader(dm, this)) {
    resize(1200, 680);
    auto* top = new QHBoxLayout;

    auto* docBox = new QGroupBox(S("DD&T/Fatture"), this);
    docBox->setObjectName(S("GBdocumenti"));
    documents_ = new QListWidget(docBox);
    documents_->setObjectName(S("CLBdocumenti"));
    (new QVBoxLayout(docBox))->addWidget(documents_);
    auto* ordBox = new QGroupBox(S("&Ordini"), this);
    ordBox->setObjectName(S("GBordini"));
    orders_ = new QListWidget(ordBox);
    orders_->setObjectName(S("CLBordini"));
    (new QVBoxLayout(ordBox))->addWidget(orders_);
    top->addWidget(docBox, 2);
    top->addWidget(ordBox, 1);

    auto* filters = new QGridLayout;
    kindBox_ = new QGroupBox(this);
    auto* kl = new QHBoxLayout(kindBox_);
    customer_ = radio(kindBox_, kl, "RBAcliente", "A &Cliente");
    supplier_ = radio(kindBox_, kl, "RBaFornitore", "A &Fornitore");
    customer_->setChecked(true);
    filters->addWidget(kindBox_, 0, 0, 1, 3);
    filters->addWidget(new QLabel(S("Da data doc."), this), 1, 0);
    from_ = new DateEdit(this);
    from_->setObjectName(S("DateTimePickerDA"));
    from_->setFieldName(S("Da data doc."));
    filters->addWidget(from_, 1, 1);
    filters->addWidget(new QLabel(S("A data doc."), this), 1, 2);
    to_ = new DateEdit(this);
    to_->setObjectName(S("DateTimePickerA"));
    to_->setFieldName(S("A data doc."));
    filters->addWidget(to_, 1, 3);
    const QDate today = Clock::today();
    // The period starts as the whole current calendar year, so on 15 March it runs from 1 January
    // to 31 December and takes in documents dated later in the year.
    from_->setDate(QDate(today.year(), 1, 1));
    to_->setDate(QDate(today.year(), 12, 31));
    partyLabel_ = new QLabel(S("Cli&Ente"), this);
    partyLabel_->setObjectName(S("LBclifor"));
    filters->addWidget(partyLabel_, 2, 0);
    party_ = new QLineEdit(this);
    party_->setObjectName(S("Edit1"));
    party_->setMaxLength(15);
    // The filter gives the field its F2 key and the hint in the status line.
    party_->installEventFilter(this);
    partyLabel_->setBuddy(party_);
    auto* pick = new QToolButton(this);
    pick->setText(S("..."));
    // Without focus of its own, the button can be clicked without the operator leaving the party
    // field, so partyLeft does not look up a half-typed code just before the pick list opens.
    pick->setFocusPolicy(Qt::NoFocus);
    auto* pb = new QHBoxLayout;
    pb->addWidget(party_);
    pb->addWidget(pick);
    filters->addLayout(pb, 2, 1);
    partyName_ = NewDisplayEdit(this, S("EDescC_clifor"));
    filters->addWidget(partyName_, 2, 2, 1, 2);
    auto* settledBox = new QGroupBox(this);
    auto* sl = new QHBoxLayout(settledBox);
    open_ = radio(settledBox, sl, "RBaperti", "Non Saldati");
    settled_ = radio(settledBox, sl, "RBchiusi", "Saldati");
    both_ = radio(settledBox, sl, "RBentrambi", "Entrambi");
    open_->setChecked(true);
    filters->addWidget(settledBox, 3, 0, 1, 2);
    auto* nationBox = new QGroupBox(this);
    auto* nl = new QHBoxLayout(nationBox);
    italy_ = radio(nationBox, nl, "RBItalia", "Italia");
    abroad_ = radio(nationBox, nl, "RBEstero", "Estero");
    anyNation_ = radio(nationBox, nl, "RBItaEst", "Italia/Estero");
    anyNation_->setChecked(true);
    filters->addWidget(nationBox, 3, 2, 1, 2);
    onlyPa_ = new QCheckBox(S("solo documenti AMMISTR.PUBBLICA"), this);
    onlyPa_->setObjectName(S("CBSoloDocPA"));
    onlyPa_->setVisible(Settings().SwFatturePA);
    filters->addWidget(onlyPa_, 4, 0, 1, 4);
    top->addLayout(filters, 3);
    formLayout()->insertLayout(0, top);

    // The bar: the commands, then the totals and the count.
    QHBoxLayout* bar = buttonBar();
    actionButton(S("BBStampaLabImballo"))->setVisible(Settings().SwEtichetteImballo);
    // A hidden button keeps its place in the layout, so the totals and the count land right after
    // it whether or not the label command is shown.
    int at = bar->indexOf(actionButton(S("BBStampaLabImballo"))) + 1;
    auto* totals = new QGroupBox(S("Totale documenti visualizzati"), this);
    auto* tl = new QHBoxLayout(totals);
    auto* calc = AddBarButton(this, tl, S("BBCalcola"), S("&Calcola"));
    tl->addWidget(new QLabel(S("Imponibile"), totals));
    taxable_ = NewDisplayEdit(totals, S("TotEuro"));
    tl->addWidget(taxable_);
    tl->addWidget(new QLabel(S("Imposta"), totals));
    tax_ = NewDisplayEdit(totals, S("TotEuroIva"));
    tl->addWidget(tax_);
    bar->insertWidget(at++, totals);
    bar->insertWidget(at++, new QLabel(S("N.Doc.Vis."), this));
    count_ = NewDisplayEdit(this, S("edDocVis"));
    bar->insertWidget(at++, count_);

    // Under the grid: the current document's details, the busy label and the status line.
    auto* foot = new QVBoxLayout(footPanel());
    foot->setContentsMargins(0, 0, 0, 0);
    auto* detailRow = new QHBoxLayout;
    for (const char* name : DetailNames) {
        auto* l = new QLabel(footPanel());
        l->setObjectName(S(name));
        details_.insert(S(name), l);
        detailRow->addWidget(l);
    }
    details_[S("lblCUfficioPA")]->setVisible(Settings().SwFatturePA);
    detailRow->addStretch();
    foot->addLayout(detailRow);
    wait_ = new QLabel(footPanel());
    wait_->setObjectName(S("lblWait"));
    foot->addWidget(wait_);
    status_ = new QLabel(footPanel());
    status_->setObjectName(S("STB1"));
    foot->addWidget(status_);
    footPanel()->setVisible(true);

    // The signals are connected last: the default ticks and dates set above would otherwise reach
    // clearView before the grid's companions, such as count_ and the detail labels, exist.
    connect(calc, &QPushButton::clicked, this, [this] { RunGuarded([this] { ComputeTotals(); }); });
    connect(pick, &QToolButton::clicked, this, [this] { RunGuarded([this] { pickParty(); }); });
    connect(party_, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { partyLeft(); }); });
    connect(documents_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { typeChecked(documents_, documents_->row(item)); });
    connect(orders_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { typeChecked(orders_, orders_->row(item)); });
    // One connection serves both buttons, since choosing the supplier switches the customer off.
    // The types on offer depend on the kind, so they are loaded again.
    connect(customer_, &QRadioButton::toggled, this, [this] {
        partyLabel_->setText(customer_->isChecked() ? S("Cli&Ente") : S("Fornitor&E"));
        RunGuarded([this] { loadTypes(); });
        clearView();
    });
    // The clicked signal fires once for each choice of the operator; toggled would fire twice, for
    // the button going off and for the one coming on, and also for changes made in code.
    for (QRadioButton* r : {open_, settled_, both_, italy_, abroad_, anyNation_})
        connect(r, &QRadioButton::clicked, this, [this] { clearView(); });
    connect(from_, &QDateEdit::dateChanged, this, [this] { clearView(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { clearView(); });
    connect(onlyPa_, &QCheckBox::clicked, this, [this] {
        paintOnlyPa();
        clearView();
    });
}

// Only F2 is consumed. The focus event just sets the hint and goes on to the base class, as the
// field still needs it; partyLeft clears the hint again.
bool IssuedDocumentList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == party_) {
        if (event->type() == QEvent::FocusIn) status_->setText(S(">>>>>F2=LISTA"));
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            RunGuarded([this] { pickParty(); });
            return true;
        }
    }
    return RecordListForm::eventFilter(watched, event);
}

// Read from the buttons each time, so party lookups, type lists and messages cannot disagree with
// what the operator sees chosen.
QString IssuedDocumentList::kind() const {
    return customer_->isChecked() ? S("C") : S("F");
}

// Opens the list for any party. The types are loaded explicitly because the customer button is
// already ticked by the constructor, and ticking it again sends no signal. The counter is
// connected last, since clearView cancels whatever the reader is doing.
void IssuedDocumentList::prepareAll() {
    mode_ = 6;
    kindBox_->setEnabled(true);
    customer_->setChecked(true);
    party_->setEnabled(true);
    party_->clear();
    partyName_->clear();
    loadTypes();
    clearView();
    connectCounter();
}

// Opens the list locked on one party; a kind other than "F" means customer. The kind comes first
// because loadTypes and partyLeft read it, and partyOffice_ must be set before the final
// clearView, which writes it into the office label. Disabling the field also stops pickParty,
// which tests it.
void IssuedDocumentList::prepareParty(const QString& partyKind, const QString& code) {
    mode_ = 7;
    (partyKind == QLatin1String("F") ? supplier_ : customer_)->setChecked(true);
    kindBox_->setEnabled(false);
    loadTypes();
    party_->setText(code.trimmed());
    partyLeft();
    party_->setEnabled(false);
    partyOffice_.clear();
    // A public administration's list asks for its documents at once; split payment's does not.
    if (Settings().SwFatturePA && kind() == QLatin1String("C")) {
        const auto office = PublicOfficeCode(dm_, code);
        onlyPa_->setChecked(office && *office != QLatin1String("SPLPAY"));
        // A tick set in code sends no clicked signal, so the colour has to be painted here.
        paintOnlyPa();
        partyOffice_ = officeText(office);
    }
    clearView();
    connectCounter();
}

void IssuedDocumentList::loadTypes() {
    FillTypeChecklists(documents_, orders_, IssuedDocumentTypes(dm_, kind()));
}

bool IssuedDocumentList::checkType(const QString& code) {
    return CheckTypeIn(documents_, orders_, code);
}

// Keeps the ticks in one list at a time, the rule that filter() builds on. Ticking an order type
// while three invoice types are ticked unticks those three, empties the grid and explains it in
// the status line; when nothing had to be unticked, no text is written.
void IssuedDocumentList::typeChecked(QListWidget* list, int row) {
    const bool orders = list == orders_;
    const int unticked = KeepChecksInOneList(list, row, orders ? documents_ : orders_);
    clearView();
    // One list of types at a time: the ticks taken from the other are said, not found out later.
    if (unticked > 0)
        status_->setText(orders ? S("Tolta la spunta ai tipi di \"DDT/Fatture\": gli ordini si elencano da "
                                    "soli, senza DDT e fatture.")
                                : S("Tolta la spunta ai tipi di \"Ordini\": DDT e fatture si elencano senza "
                                    "gli ordini."));
}

void IssuedDocumentList::clearDetails() {
    for (QLabel* l : details_)
        l->clear();
    // The office of the customer the list is locked on stays.
    details_[S("lblCUfficioPA")]->setText(partyOffice_);
}

// Called whenever a filter changes, so that rows on screen never belong to other filters than
// those shown. It leaves shown_ and summary_ alone: ShowDocuments replaces both, and until then
// the closed grid keeps ComputeTotals from using them.
void IssuedDocumentList::clearView() {
    grid()->close();
    clearDetails();
    count_->clear();
    // The empty list says what fills it.
    grid()->setEmptyText(CheckedTypes(documents_).isEmpty() && CheckedTypes(orders_).isEmpty()
                             ? S("Spuntare i tipi da elencare in \"DDT/Fatture\" oppure in \"Ordini\" (una "
                                 "lista alla volta), poi \"Visualizza\".")
                             : S("Premere \"Visualizza\" per elencare i documenti dei tipi spuntati."));
    // A count still running belongs to the list just dropped, and so does a request for totals
    // waiting on it.
    counter_->cancel();
    totalsAsked_ = false;
}

void IssuedDocumentList::paintOnlyPa() {
    // Green while only the public administration's documents are asked for.
    onlyPa_->setStyleSheet(onlyPa_->isChecked() ? S("background-color: #00C000;") : QString());
}

// Shows the name that goes with the typed code. An unknown code is only marked here and does not
// stop the operator; ShowDocuments is the step that refuses it.
void IssuedDocumentList::partyLeft() {
    QString code = party_->text().trimmed();
    if (!code.isEmpty()) {
        const auto name = kind() == QLatin1String("C") ? customers::GetRagioneSociale(dm_, code)
                                                       : suppliers::GetRagioneSociale(dm_, code);
        // The code is tested again after the lookup, which is handed the variable itself: a code
        // left empty counts as not found even if a name came back.
        partyName_->setText(name && !code.isEmpty() ? name->trimmed() : S("--INESISTENTE---"));
    } else {
        partyName_->clear();
    }
    clearView();
    status_->clear();
}

// Serves both the button and F2. Leaving the pick list without a choice changes nothing. Setting
// the text in code does not raise editingFinished, so the name and the emptied grid are dealt with
// here instead of in partyLeft.
void IssuedDocumentList::pickParty() {
    if (!party_->isEnabled()) return;
    const auto c = kind() == QLatin1String("C") ? SelectCliente(this) : SelectFornitore(this);
    if (!c) return;
    party_->setText(c->code.trimmed());
    partyName_->setText(c->name.trimmed());
    clearView();
}

// Turns the widgets into the filter of one request. Document types win and order types are looked
// at only when no document type is ticked, so orders is true only with at least one order type.
// With nothing ticked, types stays empty and ShowDocuments refuses.
IssuedDocsFilter IssuedDocumentList::filter() const {
    IssuedDocsFilter f;
    f.types = CheckedTypes(documents_);
    if (f.types.isEmpty()) {
        f.types = CheckedTypes(orders_);
        f.orders = !f.types.isEmpty();
    }
    f.from = from_->date();
    f.to = to_->date();
    f.party = party_->text().trimmed();
    // "Saldati" gives S, "Non Saldati" gives N and "Entrambi" a null string. In the next line N
    // stands for "Italia" and E for "Estero", so the same letter means different things in the two
    // fields.
    f.settled = settled_->isChecked() ? S("S") : open_->isChecked() ? S("N") : QString();
    f.nationality = italy_->isChecked() ? S("N") : abroad_->isChecked() ? S("E") : QString();
    f.onlyPublicAdministration = Settings().SwFatturePA && onlyPa_->isChecked();
    // The customers are read only when the tick asks for them, which spares every other request
    // that query.
    if (f.onlyPublicAdministration) f.publicAdministrations = PublicAdministrationCustomers(dm_);
    return f;
}

// Fills the grid from the current filters. False means a refusal or a failed read; a list that is
// merely empty still gives true, after saying why. EditCurrent relies on this to decide whether
// there is a list to search.
bool IssuedDocumentList::ShowDocuments() {
    clearView();
    taxable_->setText(AmountText(Decimal(0), 2));
    tax_->setText(AmountText(Decimal(0), 2));
    const IssuedDocsFilter f = filter();
    if (f.types.isEmpty()) {
        Messages::warning(S("Nessun documento selezionato !!!"));
        documents_->setFocus();
        if (documents_->count() > 0) documents_->setCurrentRow(0);
        return false;
    }
    if (!f.party.isEmpty()) {
        QString code = f.party;
        const bool customer = kind() == QLatin1String("C");
        const auto name =
            customer ? customers::GetRagioneSociale(dm_, code) : suppliers::GetRagioneSociale(dm_, code);
        if (!name || code.isEmpty()) {
            Messages::warning(customer ? S("Cliente inesistente !") : S("Fornitore inesistente !"));
            return false;
        }
    }
    // From here on the counting, the details and the search for a document use these copies, not
    // the widgets. Raising shownRun_ makes earlier results stale: a count started in run 4 is
    // dropped once the run is 5.
    ordersShown_ = f.orders;
    shown_ = f;
    summary_.reset();
    ++shownRun_;
    // The count and the totals are read on the reader's own connection while the first page is
    // read here; with a transaction open on the main connection, once the first page is on screen.
    const bool counting = !dm_.InTransaction();
    if (counting) countMeanwhile();
    // The first page of the list; the rest is read as the grid scrolls.
    if (!readList(IssuedDocsQuery(f))) {
        counter_->cancel();
        return false;
    }
    // The customer's reference shows for customer orders only.
    grid()->view()->setColumnHidden(4, !(f.orders && kind() == QLatin1String("C")));
    // The count arrives by one of several routes. A list of 12 that fits the first page writes 12
    // from its own rows; a longer one uses the summary if it is already in, waits for the reader
    // if it is still counting, or is counted on the main connection when a transaction is open.
    const bool whole = grid()->model()->allFetched();
    if (whole) {
        // A list of one page counts itself; its totals are read when asked, at once.
        counter_->cancel();
        count_->setText(QString::number(grid()->model()->rowCountLoaded()));
    } else if (summary_)
        showSummary(); // read before the first page was on screen
    else if (!counting)
        countInTransaction();
    grid()->first();
    if (whole && grid()->model()->rowCountLoaded() == 0) {
        // An empty list says why: nothing of those types, or the filters that leave them out.
        QString why;
        // The list itself was read, so a failure while looking for the reason is not a failure of
        // the request: its message simply takes the place of the reason.
        try {
            why = IssuedDocsNoneText(dm_, f, kind() == QLatin1String("C") ? S("Cliente") : S("Fornitore"));
        } catch (const db::DbError& e) {
            why = S("Archivio non disponibile:") + e.message();
        }
        status_->setText(why);
        grid()->setEmptyText(why);
        Messages::info(why);
    }
    return true;
}

// Both handlers are empty on purpose: nothing is shown for this read, and a real count reports its
// own failure through countMeanwhile.
void IssuedDocumentList::connectCounter() {
    // The reader attaches its connection at its first read: a read of nothing now, while the
    // operator sets the filters, spares the first count the wait.
    counter_->start<bool>([](db::Database&, db::Transaction&) { return true; }, [](const bool&) {},
                          [](const QString&) {});
}

void IssuedDocumentList::countMeanwhile() {
    // Counting a long list reads every document of it, the totals taken in the same reading: on
    // the reader's own connection while the window goes on. A result that comes while the first
    // page is still being read is kept for it.
    const int run = shownRun_;
    // The filter is copied into the lambda, because shown_ may be replaced by a new request while
    // the reader is still working.
    counter_->start<IssuedDocsSummary>(
        [f = shown_](db::Database& d, db::Transaction& tx) { return SummarizeIssuedDocs(d, tx, f); },
        [this, run](const IssuedDocsSummary& s) {
            // Dropped when a newer list has been asked for, or when the totals were meanwhile read
            // on the main connection. Otherwise the result is stored first and shown only if the
            // grid is open; if not, ShowDocuments finds it in summary_ after the first page.
            if (run != shownRun_ || summary_) return;
            summary_ = s;
            if (grid()->isOpen()) RunGuarded([this] { showSummary(); });
        },
        [this, run](const QString& error) {
            // An error of a superseded list is not worth a message. For the current one the
            // pending request for totals is dropped, and pressing "Calcola" again can read them
            // through summarize.
            if (run != shownRun_) return;
            totalsAsked_ = false;
            Messages::error(S("Archivio non disponibile:") + error);
        });
}

void IssuedDocumentList::countInTransaction() {
    // The main connection's changes are seen by no other connection yet: the list is counted
    // there, once the first page is on screen.
    const int run = shownRun_;
    // A timer of zero runs after control returns to the event loop, which lets the first page be
    // painted before this read blocks the window. By then the list may have been closed, replaced
    // or already summed, hence the checks.
    QTimer::singleShot(0, this, [this, run] {
        if (run != shownRun_ || !grid()->isOpen() || summary_) return;
        RunGuarded([this] {
            if (summarize()) showSummary();
        });
    });
}

// Needs summary_ to be filled. Besides the count, it completes a "Calcola" pressed too early:
// ComputeTotals left totalsAsked_ set, so the totals are written now and the request is cleared,
// which keeps them from appearing unasked for a later list.
void IssuedDocumentList::showSummary() {
    count_->setText(QString::number(summary_->count));
    if (!totalsAsked_) return;
    totalsAsked_ = false;
    showTotals();
}

// Reads count and totals on the main connection, with the window waiting. On a database error
// summary_ stays as it was, empty for the callers here, so a later attempt reads again.
bool IssuedDocumentList::summarize() {
    try {
        summary_ = SummarizeIssuedDocs(dm_, shown_);
        return true;
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non disponibile:") + e.message());
        return false;
    }
}

// Follows the current row and stops as soon as nothing more applies: a supplier has only a name,
// an order adds at most the office, and only types whose short kind is FAT or NOT go on to the
// e-invoice data. The labels are cleared first so that none keeps the text of the previous row.
void IssuedDocumentList::showDetails(int row) {
    clearDetails();
    if (!grid()->isOpen() || row < 0 || row >= grid()->model()->rowCount()) return;
    const db::Row& r = grid()->model()->row(row);
    QString code = r.text(S("C_CLIFOR")).trimmed();
    if (kind() == QLatin1String("F")) {
        if (const auto name = suppliers::GetRagioneSociale(dm_, code))
            details_[S("StDEscriClifor")]->setText(*name);
        return;
    }
    if (const auto c = customers::GetCliente(dm_, code))
        details_[S("StDEscriClifor")]->setText(c->RAGIONESOCIALE.trimmed());
    if (Settings().SwFatturePA)
        details_[S("lblCUfficioPA")]->setText(officeText(PublicOfficeCode(dm_, code)));
    if (ordersShown_) return;
    const auto type = GetTipoDoc(dm_, r.text(S("TIPO")).trimmed());
    if (!type) return;
    const QString shortKind = type->TIPOSHORT.trimmed();
    if (shortKind != QLatin1String("FAT") && shortKind != QLatin1String("NOT")) return;
    if (const auto fe = customers::GetFanacFe(dm_, code)) {
        details_[S("lblCodDest")]->setText(S("C.Dest. ") + fe->recipientCode.trimmed());
        details_[S("lblMailPec")]->setText(S("e-mail PEC ") + fe->certifiedMail.trimmed());
    }
    details_[S("lblPrgInvio")]->setText(S("Prg.Invio ") +
                                        GetSdiProgre(dm_, code, r.text(S("TIPO")), r.text(S("N_DOCUMENTO")),
                                                     r.date(S("D_DOCUMENTO")), r.text(S("DOCUMENTATA"))));
    // The description is looked up with the document's own date, not today's.
    if (const auto sdi = GetTpDocumento(dm_, IssuedDocSdiType(dm_, keyOf(r)), r.date(S("D_DOCUMENTO"))))
        details_[S("lblDTdSDI")]->setText(S("Tipo documento SDI ") + sdi->code + S(" ") + sdi->description);
}

// Totals already read are shown at once. If the reader is still at work the request is only noted
// and showSummary finishes it; if it is idle, as after a one-page list, they are read here.
void IssuedDocumentList::ComputeTotals() {
    if (!grid()->isOpen()) return;
    // Every listed document, not only the pages read so far: shown as soon as the count being
    // read brings them.
    if (!summary_ && counter_->busy()) {
        totalsAsked_ = true;
        grid()->first();
        return;
    }
    if (!summary_ && !summarize()) return;
    showTotals();
    grid()->first();
}

// Needs summary_ to be filled, which both callers see to.
void IssuedDocumentList::showTotals() {
    CurrencyService currency(dm_);
    // Totals in euro: two decimals.
    taxable_->setText(AmountText(currency.RoundCurrency(S("EU"), S("T"), summary_->taxable), 2));
    tax_->setText(AmountText(currency.RoundCurrency(S("EU"), S("T"), summary_->tax), 2));
}

// Edits the current document, then reads the list again and returns to the same row. The warning
// appears when the edit has taken the document out of the list, for instance by changing a part of
// its key.
void IssuedDocumentList::EditCurrent() {
    const db::Row* r = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    if (!r) return;
    // The key is copied out before the grid closes, since r points to a record of the grid. The
    // type is also checked before closing, so an unknown type leaves the list on screen.
    const DocumentEditKey key = keyOf(*r);
    const auto type = GetTipoDoc(dm_, key.tipo);
    if (!type) return;
    grid()->close();
    EditStoredDocument(key, type->TIPOFORM.trimmed(), this);
    if (!ShowDocuments()) return;
    if (!locateDocument(key)) Messages::warning(S("Errore riposizionamento 001 "));
}

// Looks through the loaded rows first, which costs no query, and reads further pages only if
// needed. True means the row was found and the grid accepted it as current.
bool IssuedDocumentList::locateDocument(const DocumentEditKey& key) {
    QueryTableModel* model = grid()->model();
    // All five parts must match, because a number alone can recur under another type, party or
    // date.
    const auto at = [&](int i) {
        const DocumentEditKey k = keyOf(model->row(i));
        return k.cliFor == key.cliFor && k.tipo == key.tipo && k.documentata == key.documentata &&
               k.number == key.number && k.date == key.date;
    };
    for (int i = 0; i < model->rowCountLoaded(); ++i)
        if (at(i)) return grid()->setCurrentRow(i);
    // Further down: the pages up to it are read only when the document is still listed.
    if (model->allFetched() || !IsIssuedDocListed(dm_, shown_, key)) return false;
    // Walks on from the first row not yet loaded, fetching a page each time the index reaches the
    // end. With pages of 100 rows, for example, a document at index 250 needs the pages starting
    // at 100 and 200.
    for (int i = model->rowCountLoaded();; ++i) {
        if (i >= model->rowCountLoaded()) {
            if (model->allFetched()) return false;
            model->fetchMore(QModelIndex());
            // A fetch that brings no row ends the search; without this test the next step would
            // read past the loaded rows.
            if (i >= model->rowCountLoaded()) return false;
        }
        if (at(i)) return grid()->setCurrentRow(i);
    }
}

// Prints the current document again as its type prescribes. The rule may instead give a message or
// nothing at all, and both cases return before anything is read or printed.
void IssuedDocumentList::ReprintCurrent() {
    const db::Row* r = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    if (!r) return;
    const QString tipo = r->text(S("TIPO")).trimmed();
    const auto type = GetTipoDoc(dm_, tipo);
    if (!type) return;
    const ReprintRule rule = ReprintRuleFor(*type, tipo);
    if (rule.kind == ReprintKind::Message) {
        Messages::warning(rule.message);
        return;
    }
    if (rule.kind == ReprintKind::Nothing) return;
    const QString cf = type->CF.trimmed();
    const QString cliFor = r->text(S("C_CLIFOR")).trimmed();
    const QString documentata = r->text(S("DOCUMENTATA")).trimmed();
    const QString number = r->text(S("N_DOCUMENTO")).trimmed();
    const QDate date = r->date(S("D_DOCUMENTO"));
    const bool toPrinter = type->TIPOSTAMPA.trimmed() == QLatin1String("P");
    // The invoice's totals are rebuilt from its stored head and lines.
    DocumentTotals calc(dm_);
    // Only these three prints take the totals; delivery notes and orders skip the reading of head
    // and lines.
    if (rule.kind == ReprintKind::Invoice || rule.kind == ReprintKind::ProForma ||
        rule.kind == ReprintKind::AccompanyingInvoice) {
        // The values follow the order of the placeholders, and both queries below use the same
        // list: a change of order in one statement must be made in the other and here.
        const db::Params key{tipo, cliFor, documentata, number, date};
        const auto lines =
            dm_.ReadRows(S("select * from FDETS where TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = ?"
                           " and N_DOCUMENTO = ? and D_DOCUMENTO = ? order by PROGRESSIVO"),
                         key);
        if (lines.empty()) {
            Messages::error(rule.kind == ReprintKind::AccompanyingInvoice
                                ? S("Errore interno ricerca dettagli documento:002")
                                : S("Errore interno ricerca dettagli documento:001"));
            return;
        }
        const auto head =
            dm_.ReadOne(S("select * from FTESS where TIPO = ? and C_CLIFOR = ? and DOCUMENTATA = ?"
                          " and N_DOCUMENTO = ? and D_DOCUMENTO = ?"),
                        key);
        if (!head) return;
        records::TFTESSRecord h;
        ReadFTESSRecord(*head, h);
        // The order counts: the head opens the calculation, each line is added in its stored
        // sequence, and the totals are computed only once all lines are in.
        calc.InitFromTess(h);
        for (const db::Row& row : lines) {
            records::TFDETSRecord d;
            ReadFDETSRecord(row, d);
            calc.AddDettaglio(d);
        }
        calc.ComputeTotals();
    }
    // Set only after the last early return, so a refused reprint leaves neither the wait cursor
    // nor the label behind.
    wait_->setText(S("Stampa ..."));
    SetWaitCursor(true);
    switch (rule.kind) {
    case ReprintKind::Ddt:
        PrintDdt(dm_, cf, tipo, cliFor, documentata, date, number, number, toPrinter);
        break;
    case ReprintKind::Invoice:
        PrintInvoice(dm_, cf, tipo, cliFor, documentata, date, number, number, calc, true, toPrinter, false);
        break;
    case ReprintKind::ProForma:
        PrintProForma(dm_, cf, tipo, cliFor, documentata, date, number, number, calc);
        break;
    case ReprintKind::AccompanyingInvoice:
        PrintFattAcc(dm_, cf, tipo, cliFor, documentata, date, number, number, calc, toPrinter);
        break;
    case ReprintKind::CustomerOrder:
        PrintCustomerOrder(dm_, cf, tipo, cliFor, date, number, number, toPrinter);
        break;
    case ReprintKind::SupplierOrder:
        PrintSupplierOrder(dm_, cf, tipo, cliFor, date, number, number, toPrinter);
        break;
    // Message and Nothing have already returned above.
    default:
        break;
    }
    SetWaitCursor(false);
    wait_->clear();
}

// Uses ordersShown_, fixed when the list was filled, to say which kind of document the key belongs
// to; the ticks could not tell for a single row.
void IssuedDocumentList::PrintLabelsOfCurrent() {
    const db::Row* r = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    if (!r) return;
    // The packages are not among the list's columns: read from the document's head.
    const int packages = IssuedDocPackages(dm_, ordersShown_, keyOf(*r));
    PrintDocumentPackageLabels(dm_, r->text(S("C_CLIFOR")), r->text(S("TIPO")), r->text(S("N_DOCUMENTO")),
                               r->date(S("D_DOCUMENTO")), packages, r->text(S("L_DESTINAZIONE")).trimmed());
}

namespace {

// Builds and prepares the window inside the guard, so if either step fails it is never shown. The
// call returns when the operator closes the window, and the form is destroyed with the pointer,
// not left to the parent.
void browse(const std::function<void(IssuedDocumentList&)>& prepare, QWidget* parent) {
    std::unique_ptr<IssuedDocumentList> form;
    if (!MakeGuarded(S("FDOKO"), [&] {
            form = std::make_unique<IssuedDocumentList>(DM1(), parent);
            prepare(*form);
        }))
        return;
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
    form->exec();
}

} // namespace

void BrowseDocumenti(QWidget* parent) {
    browse([](IssuedDocumentList& f) { f.prepareAll(); }, parent);
}

// The lambda may hold the code by reference because browse calls it before returning, while the
// argument is still alive.
void BrowseDocumentiCliente(const QString& code, QWidget* parent) {
    browse([&code](IssuedDocumentList& f) { f.prepareParty(S("C"), code); }, parent);
}

void BrowseDocumentiFornitore(const QString& code, QWidget* parent) {
    browse([&code](IssuedDocumentList& f) { f.prepareParty(S("F"), code); }, parent);
}

} // namespace quarvo
