#include "documents/forms/LoadingDocumentList.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Clock.h"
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

QString S(const char* text) {
    return QString::fromLatin1(text);
}

QDateEdit* dateEdit(QWidget* parent, const char* name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(S(name));
    return d;
}

} // namespace

LoadingDocumentList::LoadingDocumentList(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(S("FDOKOENT"));
    setWindowTitle(S("Lista documenti di carico"));
    resize(900, 620);
    auto* v = new QVBoxLayout(this);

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
    v->addLayout(top);

    grid_ = new DataGrid(this);
    grid_->setObjectName(S("cvCarichi"));
    grid_->setColumns({{S("C_CLIFOR"), S("Cliente/Fornitore"), 110},
                       {S("TIPO"), S("Tipo Doc."), 60},
                       {S("D_DOCUMENTO"), S("Data Doc."), 90},
                       {S("N_DOCUMENTO"), S("Num. Doc."), 120},
                       {S("TOT_FATTURA"), S("Tot.Doc."), 100}});
    v->addWidget(grid_, 1);
    auto* below = new QHBoxLayout;
    below->addWidget(new QLabel(S("Ragione Sociale"), this));
    rowName_ = NewDisplayEdit(this, S("ERagioneSociale"));
    below->addWidget(rowName_, 1);
    v->addLayout(below);

    auto* bar = new QHBoxLayout;
    modify_ = AddBarButton(this, bar, S("BBmodifica"), S("&Modifica"));
    LoadGlyphEdit(modify_);
    // "Griglia": export and order of the list (F3).
    bar->addWidget(AddGridButton(this, grid_));
    bar->addStretch();
    auto* quit = AddBarButton(this, bar, S("BChiudi"), S("&Esci (ALT-F4)"));
    LoadGlyphAnnulla(quit);
    v->addLayout(bar);
    status_ = new QLabel(this);
    status_->setObjectName(S("StatusBar1"));
    v->addWidget(status_);

    connect(customers_, &QRadioButton::clicked, this, [this] { FillTypeList(S("C")); });
    connect(suppliers_, &QRadioButton::clicked, this, [this] { FillTypeList(S("F")); });
    connect(types_, &QListWidget::itemClicked, this, [this] { emptyList(); });
    connect(from_, &QDateEdit::dateChanged, this, [this] { emptyList(); });
    connect(to_, &QDateEdit::dateChanged, this, [this] { emptyList(); });
    connect(pick, &QToolButton::clicked, this, [this] { pickParty(); });
    connect(party_, &QLineEdit::editingFinished, this, [this] { partyLeft(); });
    connect(show, &QPushButton::clicked, this, [this] { RunGuarded([this] { ShowList(); }); });
    connect(modify_, &QPushButton::clicked, this, [this] { RunGuarded([this] { ModifyCurrent(); }); });
    connect(grid_, &DataGrid::activated, this, [this](int) { RunGuarded([this] { ModifyCurrent(); }); });
    connect(grid_, &DataGrid::currentRowChanged, this, [this](int) { showRowParty(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void LoadingDocumentList::prepare() {
    FillTypeList(S("C"));
    customers_->setChecked(true);
    party_->clear();
    partyName_->clear();
    rowName_->clear();
    customers_->setFocus();
}

void LoadingDocumentList::emptyList() {
    grid_->close();
    rowName_->clear();
}

void LoadingDocumentList::FillTypeList(const QString& kind) {
    types_->clear();
    kind_ = kind;
    try {
        for (const LoadListType& t : LoadListTypes(dm_, kind)) {
            auto* item = new QListWidgetItem(t.text, types_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    partyLabel_->setText(kind == QLatin1String("C") ? S("Cli&Ente") : S("Fornitor&E"));
    emptyList();
}

bool LoadingDocumentList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == party_) {
        if (event->type() == QEvent::FocusIn) status_->setText(S(">>>>>F2=LISTA"));
        if (event->type() == QEvent::FocusOut) status_->clear();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            pickParty();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LoadingDocumentList::pickParty() {
    const auto c = supplierSide() ? SelectFornitore(this) : SelectCliente(this);
    if (!c) return;
    party_->setText(c->code.trimmed());
    partyName_->setText(c->name.trimmed());
    emptyList();
}

void LoadingDocumentList::partyLeft() {
    QString code = party_->text().trimmed();
    if (code.isEmpty()) {
        partyName_->clear();
    } else {
        std::optional<QString> name;
        try {
            name = supplierSide() ? suppliers::GetRagioneSociale(dm_, code)
                                  : customers::GetRagioneSociale(dm_, code);
        } catch (const db::DbError&) {
        }
        partyName_->setText(name ? name->trimmed() : S("--INESISTENTE---"));
    }
    emptyList();
}

void LoadingDocumentList::showRowParty() {
    const db::Row* row = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    if (!row) return;
    QString code = row->text(S("C_CLIFOR")).trimmed();
    std::optional<QString> name;
    try {
        name = supplierSide() ? suppliers::GetRagioneSociale(dm_, code)
                              : customers::GetRagioneSociale(dm_, code);
    } catch (const db::DbError&) {
    }
    if (name) rowName_->setText(name->trimmed());
}

void LoadingDocumentList::ShowList() {
    rowName_->clear();
    grid_->close();
    shownCodes_.clear();
    for (int i = 0; i < types_->count(); ++i)
        if (types_->item(i)->checkState() == Qt::Checked)
            shownCodes_ << LoadListTypeCode(types_->item(i)->text());
    if (shownCodes_.isEmpty()) {
        Messages::error(S("Nessun documento selezionato !!!"));
        if (types_->count() > 0) types_->setCurrentRow(0);
        types_->setFocus();
        return;
    }
    QString code = party_->text().trimmed();
    if (!code.isEmpty()) {
        const auto name = supplierSide() ? suppliers::GetRagioneSociale(dm_, code)
                                         : customers::GetRagioneSociale(dm_, code);
        if (!name) {
            Messages::error(supplierSide() ? S("Fornitore inesistente !") : S("Cliente inesistente !"));
            return;
        }
    }
    SetWaitCursor(true);
    try {
        grid_->setRows(LoadListDocuments(dm_, shownCodes_, code, from_->date(), to_->date()));
    } catch (const db::DbError& e) {
        SetWaitCursor(false);
        grid_->close();
        Messages::error(S("Archivio non disponibile:") + e.message());
        return;
    }
    SetWaitCursor(false);
    grid_->sortByColumn(2, Qt::AscendingOrder);
    grid_->first();
    showRowParty();
}

void LoadingDocumentList::ModifyCurrent() {
    const db::Row* row = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    if (!row) return;
    DocumentEditKey key;
    key.tipo = row->text(S("TIPO")).trimmed();
    key.cliFor = row->text(S("C_CLIFOR")).trimmed();
    key.number = row->text(S("N_DOCUMENTO")).trimmed();
    key.date = row->date(S("D_DOCUMENTO"));
    // Loading documents carry no such flag: the document editors take the open state.
    key.documentata = S("N");
    const auto type = GetTipoDoc(dm_, key.tipo);
    grid_->close();
    if (type) EditStoredDocument(key, type->TIPOFORM.trimmed(), this);
    // Back on the document.
    ShowList();
    if (!grid_->isOpen()) return;
    const auto* model = grid_->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        const db::Row& r = model->row(i);
        if (r.text(S("C_CLIFOR")).trimmed() == key.cliFor && r.text(S("TIPO")).trimmed() == key.tipo &&
            r.text(S("N_DOCUMENTO")).trimmed() == key.number && r.date(S("D_DOCUMENTO")) == key.date) {
            grid_->setCurrentRow(i);
            showRowParty();
            return;
        }
    }
    Messages::error(S("Errore riposizionamento 001 "));
}

void ShowLoadDocuments(QWidget* parent) {
    std::unique_ptr<LoadingDocumentList> form;
    if (!MakeGuarded(S("FDOKOENT"), [&] { form = std::make_unique<LoadingDocumentList>(DM1(), parent); }))
        return;
    form->prepare();
    form->exec();
}

} // namespace quarvo
