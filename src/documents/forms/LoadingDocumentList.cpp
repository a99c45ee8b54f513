/*
 * Lists stored loading documents filtered by customer or supplier side, checked document types,
 * party and date range, and opens the chosen one in its editor. Choosing a side refills the type
 * list, and changing a date or the party closes the grid, so rows come back only when ShowList
 * runs the query again. Editing a row closes the grid, hands the document's key to the editor,
 * then runs ShowList again and looks for the same document. ShowLoadDocuments builds the form,
 * calls prepare() for the starting state and runs it modally.
 */
#include "documents/forms/LoadingDocumentList.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/LoadingDocumentList.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/StoredDocumentEditors.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/PartnerList.h"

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
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(S(name));
    return d;
}

} // namespace

// Its result is an argument of the base constructor, so no finished form exists yet: the handlers
// capture nothing of the form and receive it when they are called.
RecordListConfig LoadingDocumentList::listConfig() {
    RecordListConfig c;
    c.objectName = S("FDOKOENT");
    c.caption = S("Lista documenti di carico");
    c.table = S("FTEST");
    c.gridObjectName = S("cvCarichi");
    // The order matters beyond display: ShowList sorts by position, and position 2, counted from
    // zero, has to stay D_DOCUMENTO.
    c.columns = {{S("C_CLIFOR"), S("Cliente/Fornitore"), 110},
                 {S("TIPO"), S("Tipo Doc."), 60},
                 {S("D_DOCUMENTO"), S("Data Doc."), 90},
                 {S("N_DOCUMENTO"), S("Num. Doc."), 120},
                 {S("TOT_FATTURA"), S("Tot.Doc."), 100}};
    // These four values together identify a document; ModifyCurrent takes them before an edit to
    // find the row again afterwards.
    c.keyColumns = {S("C_CLIFOR"), S("TIPO"), S("N_DOCUMENTO"), S("D_DOCUMENTO")};
    // "Griglia": export and order of the list (F3).
    c.gridButton = true;
    // The downcast holds because this configuration is handed only to the base of a
    // LoadingDocumentList.
    const auto self = [](RecordListForm& f) -> LoadingDocumentList& {
        return static_cast<LoadingDocumentList&>(f);
    };
    c.actions = {
        {S("BBmodifica"), S("&Modifica"), {}, [self](RecordListForm& f) { self(f).ModifyCurrent(); }}};
    c.activated = [self](RecordListForm& f) { self(f).ModifyCurrent(); };
    c.currentRowChanged = [self](RecordListForm& f) { self(f).showRowParty(); };
    return c;
}

LoadingDocumentList::LoadingDocumentList(DataModule& dm, QWidget* parent)
    : DocumentListForm(listConfig(), S("BChiudi"), parent), dm_(dm) {
    resize(900, 620);
    auto* top = new QHBoxLayout;
    auto* side = new QGroupBox(this);
    side->setObjectName(S("GBclifor"));
    auto* sl = new QVBoxLayout(side);
    customers_ = new QRadioButton(S("A &Cliente"), side);
    customers_->setObjectName(S("RBAcliente"));
    suppliers_ = new QRadioButton(S("A &Fornitore"), side);
    suppliers_->setObjectName(S("RBaFornitore"));
    sl->addWidget(customers_);
    sl->addWidget(suppliers_);
    top->addWidget(side);
    auto* typeBox = new QVBoxLayout;
    typeBox->addWidget(new QLabel(S("DDT/Fatture"), this));
    types_ = new QListWidget(this);
    types_->setObjectName(S("CLBdocumenti"));
    typeBox->addWidget(types_);
    top->addLayout(typeBox, 1);
    auto* filters = new QGridLayout;
    filters->addWidget(new QLabel(S("Da/A data documento"), this), 0, 0);
    from_ = dateEdit(this, "DateTimePickerDA");
    to_ = dateEdit(this, "DateTimePickerA");
    const QDate today = Clock::today();
    // The starting range is the whole current year: opened on 15 May 2024, it runs from 1 January
    // to 31 December 2024. The dates are set before the signals are connected, so this does not
    // call emptyList.
    from_->setDate(QDate(today.year(), 1, 1));
    to_->setDate(QDate(today.year(), 12, 31));
    filters->addWidget(from_, 0, 1);
    filters->addWidget(to_, 0, 2);
    partyLabel_ = new QLabel(S("Cli&Ente"), this);
    partyLabel_->setObjectName(S("LBclifor"));
    filters->addWidget(partyLabel_, 1, 0);
    party_ = new QLineEdit(this);
    party_->setObjectName(S("Edit1"));
    party_->setMaxLength(15);
    party_->installEventFilter(this);
    partyLabel_->setBuddy(party_);
    auto* pick = new QToolButton(this);
    pick->setObjectName(S("Edit1Button"));
    pick->setText(S("..."));
    // Without focus of its own, the button leaves the focus in the party box when clicked, so
    // partyLeft does not run ahead of the picker.
    pick->setFocusPolicy(Qt::NoFocus);
    auto* partyBox = new QHBoxLayout;
    partyBox->setContentsMargins(0, 0, 0, 0);
    partyBox->addWidget(party_);
    partyBox->addWidget(pick);
    filters->addLayout(partyBox, 1, 1);
    partyName_ = NewDisplayEdit(this, S("EDescC_clifor"));
    filters->addWidget(partyName_, 1, 2);
    auto* show = NewBarButton(this, S("Bvisualizza"), S("&Visualizza"));
    LoadGlyphShow(show);
    filters->addWidget(show, 2, 1);
    top->addLayout(filters, 1);

    // The filters over the grid, the party's name under it, then the bar and the status line.
    auto* below = new QHBoxLayout(footPanel());
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(new QLabel(S("Ragione Sociale"), footPanel()));
    rowName_ = NewDisplayEdit(footPanel(), S("ERagioneSociale"));
    below->addWidget(rowName_, 1);
    footPanel()->setVisible(true);
    QVBoxLayout* column = formLayout();
    column->insertLayout(0, top);
    // A layout that still has a parent cannot be added to another, so the button bar is detached
    // first. Adding it again at the end puts it below the grid and the foot panel, with only the
    // status line after it.
    column->removeItem(buttonBar());
    buttonBar()->setParent(nullptr);
    column->addLayout(buttonBar());
    status_ = new QLabel(this);
    status_->setObjectName(S("StatusBar1"));
    column->addWidget(status_);
    LoadGlyphEdit(actionButton(S("BBmodifica")));
    // "&Esci" at the end of the bar.
    LoadGlyphAnnulla(closeButton());

    // clicked is emitted for the user's action and not for setChecked, which is why prepare()
    // fills the type list itself.
    connect(customers_, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { FillTypeList(S("C")); }); });
    connect(suppliers_, &QRadioButton::clicked, this,
            [this] { RunGuarded([this] { FillTypeList(S("F")); }); });
    connect(types_, &QListWidget::itemClicked, this, [this] { emptyList(); });
    connect(from_, &QDateEdit::dateChanged, this, [this] { emptyList(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { emptyList(); });
    connect(pick, &QToolButton::clicked, this, [this] { RunGuarded([this] { pickParty(); }); });
    connect(party_, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { partyLeft(); }); });
    connect(show, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShowList(); }); });
}

// Call it once after construction and before showing the form; it starts on the customer side with
// no party chosen.
void LoadingDocumentList::prepare() {
    FillTypeList(S("C"));
    customers_->setChecked(true);
    party_->clear();
    partyName_->clear();
    rowName_->clear();
    customers_->setFocus();
}

// With the grid closed, ModifyCurrent and showRowParty find no row and do nothing, so an old
// result cannot be acted on after a filter has changed.
void LoadingDocumentList::emptyList() {
    grid()->close();
    rowName_->clear();
}

// Fills the types of one side, "C" for customers or "F" for suppliers. Every item starts
// unchecked, so at least one must be ticked again before ShowList accepts the request.
void LoadingDocumentList::FillTypeList(const QString& kind) {
    types_->clear();
    kind_ = kind;
    // A failed read is reported here and does not leave the method: the caption still follows the
    // new side and the old rows are still cleared.
    try {
        for (const LoadListType& t : LoadListTypes(dm_, kind)) {
            auto* item = new QListWidgetItem(t.text, types_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    // Both captions mark the letter E, so Alt+E reaches the party box, the label's buddy, on
    // either side.
    partyLabel_->setText(kind == QLatin1String("C") ? S("Cli&Ente") : S("Fornitor&E"));
    emptyList();
}

// F2 is consumed here so that the line edit does not process it too; the focus events only switch
// the hint and go on to the base.
bool LoadingDocumentList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == party_) {
        if (event->type() == QEvent::FocusIn) status_->setText(S(">>>>>F2=LISTA"));
        if (event->type() == QEvent::FocusOut) status_->clear();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            RunGuarded([this] { pickParty(); });
            return true;
        }
    }
    return RecordListForm::eventFilter(watched, event);
}

// Looks the code up on the side now chosen; an empty result means no such party. The lookup works
// on a copy, so the caller's code stays as it was.
std::optional<QString> LoadingDocumentList::partyName(const QString& code) const {
    QString c = code;
    return supplierSide() ? suppliers::GetRagioneSociale(dm_, c) : customers::GetRagioneSociale(dm_, c);
}

// setText does not emit editingFinished, so partyLeft does not follow: the name is filled and the
// list emptied here. Leaving the picker without a choice changes nothing.
void LoadingDocumentList::pickParty() {
    const auto c = supplierSide() ? SelectFornitore(this) : SelectCliente(this);
    if (!c) return;
    party_->setText(c->code.trimmed());
    partyName_->setText(c->name.trimmed());
    emptyList();
}

// An empty code is valid and means no party, so it gets no name and no lookup. An unknown code
// stays in the box with a marker as its name, and ShowList later refuses it.
void LoadingDocumentList::partyLeft() {
    const QString code = party_->text().trimmed();
    // A name that cannot be read is no name: the error is shown and the list emptied all the same.
    partyName_->clear();
    emptyList();
    if (code.isEmpty()) return;
    const auto name = partyName(code);
    partyName_->setText(name ? name->trimmed() : S("--INESISTENTE---"));
}

// The row's code is looked up on the side currently chosen. That fits the rows shown because
// changing side empties the list through FillTypeList.
void LoadingDocumentList::showRowParty() {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    if (!row) return;
    if (const auto name = partyName(row->text(S("C_CLIFOR")).trimmed())) rowName_->setText(name->trimmed());
}

// The old result is dropped before the checks, so a refused request leaves the grid closed instead
// of showing rows that do not match the filters.
void LoadingDocumentList::ShowList() {
    rowName_->clear();
    grid()->close();
    shownCodes_.clear();
    // The code is taken back from the item's text, so the texts LoadListTypes supplies must stay
    // readable by LoadListTypeCode.
    for (int i = 0; i < types_->count(); ++i)
        if (types_->item(i)->checkState() == Qt::Checked)
            shownCodes_ << LoadListTypeCode(types_->item(i)->text());
    if (shownCodes_.isEmpty()) {
        Messages::error(S("Nessun documento selezionato !!!"));
        if (types_->count() > 0) types_->setCurrentRow(0);
        types_->setFocus();
        return;
    }
    const QString code = party_->text().trimmed();
    if (!code.isEmpty() && !partyName(code)) {
        Messages::error(supplierSide() ? S("Fornitore inesistente !") : S("Cliente inesistente !"));
        return;
    }
    if (!readList(LoadListQuery(shownCodes_, code, from_->date(), to_->date()))) return;
    // Read whole, and shown by date.
    grid()->model()->fetchAll();
    grid()->sortByColumn(2, Qt::AscendingOrder);
    grid()->first();
    showRowParty();
}

// Everything needed from the row is copied before the grid closes, since the row pointer belongs
// to the grid and must not be used after that.
void LoadingDocumentList::ModifyCurrent() {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    if (!row) return;
    const db::Params listed = currentKey();
    DocumentEditKey key;
    key.tipo = row->text(S("TIPO")).trimmed();
    key.cliFor = row->text(S("C_CLIFOR")).trimmed();
    key.number = row->text(S("N_DOCUMENTO")).trimmed();
    key.date = row->date(S("D_DOCUMENTO"));
    // Loading documents carry no such flag: the document editors take the open state.
    key.documentata = S("N");
    // The type record names the editor form to open. When the type is not found no editor opens,
    // and the list is simply read again.
    const auto type = GetTipoDoc(dm_, key.tipo);
    grid()->close();
    if (type) EditStoredDocument(key, type->TIPOFORM.trimmed(), this);
    // Back on the document.
    ShowList();
    if (!grid()->isOpen()) return;
    // The search uses the key as it was before the edit, so a document that no longer has those
    // values, or no longer passes the filters, brings up the message.
    if (!locate(listed)) Messages::error(S("Errore riposizionamento 001 "));
}

// The form is destroyed on return, after the modal loop ends. If construction fails, nothing is
// shown and the function returns.
void ShowLoadDocuments(QWidget* parent) {
    std::unique_ptr<LoadingDocumentList> form;
    if (!MakeGuarded(S("FDOKOENT"), [&] { form = std::make_unique<LoadingDocumentList>(DM1(), parent); }))
        return;
    form->prepare();
    form->exec();
}

} // namespace quarvo
