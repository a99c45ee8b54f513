/*
 * Lists transit goods for export by customer and date range, and starts the work on them: new
 * loads, shipping notes and pro-forma invoices. Touching the filters closes the list, the show
 * button reads it again, and updateCommands() derives the visible panels and enabled actions from
 * two flags of the current row. The methods that generate from a row copy its key, hand it to a
 * TransitGoodsExport run together with the callbacks of prompts(), and then reread the list.
 * Existing documents open through the editors held by TransitImportForm.
 */
#include "documents/forms/TransitExportForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/TransitFilters.h"
#include "documents/forms/TransitImportForm.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/PartnerList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

// TFGenDoc.AskGeneration: "DDT+Fattura PRO-FORMA" or "solo DDT Sped."; true for the note alone,
// nothing on "&Annulla".
std::optional<bool> askGeneration(QWidget* parent) {
    QDialog d(parent);
    d.setObjectName(S("FGenDoc"));
    auto* column = new QVBoxLayout(&d);
    auto* group = new QGroupBox(S("  Genera   "), &d);
    auto* g = new QVBoxLayout(group);
    auto* both = new QRadioButton(S("DDT+Fattura PRO-FORMA"), group);
    both->setObjectName(S("cxDdtFattura"));
    auto* only = new QRadioButton(S("solo DDT Sped."), group);
    only->setObjectName(S("cxSoloDdt"));
    // Radio buttons with the same parent exclude each other, so reading `only` at the end is
    // enough. A plain confirm, with this preset untouched, returns false: note and pro-forma
    // together.
    both->setChecked(true);
    g->addWidget(both);
    g->addWidget(only);
    column->addWidget(group);
    AddConfirmCancelBar(&d, column, S("&Conferma"), S("&Annulla"));
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return only->isChecked();
}

// TFFattPro.SelectSourceDocument for a supplier: the outgoing document to value; nothing on
// "&Annulla". "&Conferma" checks number, supplier and type in this order.
std::optional<ProFormaSource> selectSourceDocument(DataModule& dm, QWidget* parent) {
    QDialog d(parent);
    d.setObjectName(S("FFattPro"));
    d.setWindowTitle(S("Seleziona Documento per Fattura Pro-forma"));
    auto* column = new QVBoxLayout(&d);
    auto* form = new QFormLayout;
    auto* date = new DateEdit(Clock::today(), &d);
    date->setObjectName(S("cxData"));
    auto* number = new QLineEdit(&d);
    number->setObjectName(S("cxNumDoc"));
    number->setMaxLength(32);
    auto* type = new QComboBox(&d);
    type->setObjectName(S("cxTipoDoc"));
    // A failed read is reported but does not stop the dialog. With no types in the combo, the type
    // check further down keeps confirm from accepting, which leaves the user only the way out by
    // cancelling.
    try {
        // The label joins description and code while the item data holds the code alone:
        // DESCRIZIONE "Reso" with CODICE "RF" shows as "Reso {RF}" and carries "RF".
        for (const db::Row& r :
             dm.ReadRows(S("select CODICE, DESCRIZIONE from FTIPDOC where CF = 'F' and BOLLE = "
                           "'S' and coalesce(MENU, '') <> 'XX' and USCITA = 'S' order by CODICE")))
            type->addItem(r.text(S("DESCRIZIONE")).trimmed() + S(" {") + r.text(S("CODICE")).trimmed() +
                              S("}"),
                          r.text(S("CODICE")).trimmed());
    } catch (const db::DbError& e) {
        Messages::error(S("Errore in apertura archivio:") + e.message());
    }
    // Qt selects the first item added to an empty combo. Clearing the selection makes the user
    // pick a type, and the check for an index below 0 depends on it.
    type->setCurrentIndex(-1);
    auto* party = new QLineEdit(&d);
    party->setObjectName(S("cxCliente"));
    party->setMaxLength(15);
    auto* partyName = NewDisplayEdit(&d, S("cxTextEdit1"));
    auto* pick = new QPushButton(S("..."), &d);
    pick->setObjectName(S("cxClienteButton"));
    auto* close = new QCheckBox(S("Chiudi  il Documento dopo Fattura PRO-FORMA"), &d);
    close->setObjectName(S("cxDocumenta"));
    auto* partyRow = new QHBoxLayout;
    partyRow->addWidget(party);
    partyRow->addWidget(pick);
    partyRow->addWidget(partyName, 1);
    form->addRow(S("Data Documento"), date);
    form->addRow(S("Num. Documento"), number);
    form->addRow(S("Tipo Doc."), type);
    form->addRow(S("Fornitore"), partyRow);
    form->addRow(QString(), close);
    column->addLayout(form);
    const auto bar = AddConfirmCancelBar(&d, column, S("&Conferma"), S("&Annulla"));
    // The slots capture locals of this function by reference. This holds because exec() runs the
    // dialog to its end before the function returns; a dialog shown without blocking would leave
    // them dangling.
    QObject::connect(pick, &QPushButton::clicked, &d, [&] {
        if (const auto c = SelectFornitore(&d)) {
            party->setText(c->code.trimmed());
            partyName->setText(c->name.trimmed());
        }
    });
    // The name is cleared first, so emptying the code also removes the old name. A code without a
    // match shows the marker text instead; the name is for display, and confirm looks at the code
    // field alone.
    QObject::connect(party, &QLineEdit::editingFinished, &d, [&] {
        QString code = party->text().trimmed();
        partyName->clear();
        if (!code.isEmpty())
            partyName->setText(suppliers::GetRagioneSociale(dm, code).value_or(S("--INESISTENTE---")));
    });
    // The checks before the dialog closes.
    QObject::disconnect(bar.confirm, nullptr, &d, nullptr);
    // The disconnect above drops the button's existing links to the dialog, so this slot decides
    // when a click on it accepts. The first check that fails reports its message, moves the focus
    // to its field and leaves the dialog open with what was typed.
    QObject::connect(bar.confirm, &QPushButton::clicked, &d, [&] {
        if (number->text().trimmed().isEmpty()) {
            Messages::error(S("Numero del Documento richiesto"));
            number->setFocus();
        } else if (party->text().trimmed().isEmpty()) {
            Messages::error(S("Fornitore richiesto"));
            party->setFocus();
        } else if (type->currentIndex() < 0) {
            Messages::error(S("Tipo Documento richiesto"));
            type->setFocus();
        } else {
            d.accept();
        }
    });
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // Acceptance implies a chosen type, so currentData() holds a real code here, not the label
    // shown in the combo.
    return ProFormaSource{type->currentData().toString(), party->text().trimmed(), number->text().trimmed(),
                          date->date(), close->isChecked()};
}

} // namespace

// Called in the constructor's initializer list, before the base class exists, so it must not touch
// members of the form.
RecordListConfig TransitExportForm::listConfig() {
    RecordListConfig c;
    c.objectName = S("FMERTRANS");
    c.caption = S("Merce per esportazione");
    c.table = S("FTRANS");
    c.gridObjectName = S("cxGrid1");
    c.columns = {{S("C_CLIENTE"), S("Cliente"), 90},     {S("RAGIONESOCIALE"), S("Ragione Sociale"), 260},
                 {S("D_DOCUMENTO"), S("Data Doc."), 90}, {S("N_DOCUMENTO"), S("Num.Doc."), 110},
                 {S("DDTSPED"), S("DDT"), 50},           {S("FATTPRO"), S("Fatt."), 50}};
    // The same four fields make up the TransitRowKey of currentRow(). TIPO has no grid column, yet
    // the list query must still return it.
    c.keyColumns = {S("C_CLIENTE"), S("TIPO"), S("D_DOCUMENTO"), S("N_DOCUMENTO")};
    c.gridButton = true;
    // The form arrives as an argument because there is no object to capture yet. The cast is valid
    // because the constructor below passes this configuration to its own base.
    c.currentRowChanged = [](RecordListForm& f) { static_cast<TransitExportForm&>(f).updateCommands(); };
    return c;
}

// Builds the filters at the top, the command bar, and the foot panel with the details of the
// current row, then connects them. It reads no list; prepare() sets the starting state afterwards.
TransitExportForm::TransitExportForm(DataModule& dm, QWidget* parent)
    : DocumentListForm(listConfig(), S("cxChiudi"), parent), dm_(dm) {
    resize(980, 680);
    filters_ = NewTransitFilters(this, formLayout(), TransitFilters::Party::Customer, S("Data Car."));

    auto* newLoad = NewBarButton(this, S("cxCarica"), S("&Nuovo Carico "));
    auto* generate = NewBarButton(this, S("cxGeneraDDT"), S("&Genera Documenti \r\nper Carico"));
    auto* g = new QMenu(generate);
    makeDdt_ = g->addAction(S("Genera DDT di Spediz."));
    makeDdt_->setObjectName(S("GeneraDDTdiSpediz1"));
    makeProForma_ = g->addAction(S("Genera Fattura PRO-FORMA"));
    makeProForma_->setObjectName(S("GeneraFatturaPROFORMA1"));
    generate->setMenu(g);
    auto* fromDocument =
        NewBarButton(this, S("cxButton3"), S("Genera &Fattura PRO-FORMA da DDT \r\na Fornitore"));
    auto* imports = NewBarButton(this, S("cxButton2"), S("&Passa alle IMPORTAZIONI"));
    // Each insertion at position 0 pushes the earlier ones to the right, so the code runs
    // backwards: on screen the order is new load, generate, from document, imports, all ahead of
    // the buttons already in the bar.
    buttonBar()->insertWidget(0, imports);
    buttonBar()->insertWidget(0, fromDocument);
    buttonBar()->insertWidget(0, generate);
    buttonBar()->insertWidget(0, newLoad);

    // The row's shipping note and pro-forma.
    auto* foot = new QVBoxLayout(footPanel());
    foot->setContentsMargins(0, 0, 0, 0);
    detail_ = new QWidget(footPanel());
    detail_->setObjectName(S("Panel11"));
    auto* dl = new QGridLayout(detail_);
    supplier_ = NewDisplayEdit(detail_, S("EFornitore"));
    supplierName_ = NewDisplayEdit(detail_, S("EDescFornitore"));
    ddtDate_ = NewDisplayEdit(detail_, S("EDataDDT"));
    ddtNumber_ = NewDisplayEdit(detail_, S("ENumeroDDT"));
    dl->addWidget(new QLabel(S("FORNITORE"), detail_), 0, 0);
    dl->addWidget(supplier_, 0, 1);
    dl->addWidget(supplierName_, 0, 2, 1, 3);
    dl->addWidget(new QLabel(S("DDT di SPED.:"), detail_), 1, 0);
    dl->addWidget(new QLabel(S("Data "), detail_), 1, 1);
    dl->addWidget(ddtDate_, 1, 2);
    dl->addWidget(new QLabel(S("Numero"), detail_), 1, 3);
    dl->addWidget(ddtNumber_, 1, 4);
    // This panel sits inside detail_, so it can only be seen while detail_ is visible too;
    // updateCommands() therefore shows detail_ for a row that has just a pro-forma.
    proFormaPanel_ = new QWidget(detail_);
    proFormaPanel_->setObjectName(S("PANFATT"));
    auto* pl = new QHBoxLayout(proFormaPanel_);
    proFormaDate_ = NewDisplayEdit(proFormaPanel_, S("EDataFattura"));
    proFormaNumber_ = NewDisplayEdit(proFormaPanel_, S("ENumeroFattura"));
    pl->addWidget(new QLabel(S("FATT. PRO-FORMA:"), proFormaPanel_));
    pl->addWidget(proFormaDate_);
    pl->addWidget(proFormaNumber_);
    dl->addWidget(proFormaPanel_, 2, 0, 1, 5);
    foot->addWidget(detail_);
    auto* openBar = new QHBoxLayout;
    openDdt_ = NewBarButton(footPanel(), S("cxApriDDT"), S("&Apri DDT"));
    openProForma_ = NewBarButton(footPanel(), S("cxApriFattura"), S("Apri &FATTURA"));
    openBar->addWidget(openDdt_);
    openBar->addWidget(openProForma_);
    openBar->addStretch(1);
    foot->addLayout(openBar);
    footPanel()->setVisible(true);

    // clicked is emitted for a user's click but not for setChecked(), so setting these buttons
    // from code does not come back through setClientFilter().
    connect(filters_.byParty, &QRadioButton::clicked, this, [this] { setClientFilter(true); });
    connect(filters_.all, &QRadioButton::clicked, this, [this] { setClientFilter(false); });
    connect(filters_.partyButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { PickParty(filters_, this); }); });
    connect(filters_.party, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { ShowPartyName(filters_, dm_); }); });
    connect(filters_.show, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { RefreshTransitList(); }); });
    connect(newLoad, &QPushButton::clicked, this, [this] { RunGuarded([this] { NewClientLoads(); }); });
    connect(makeDdt_, &QAction::triggered, this, [this] { RunGuarded([this] { GenerateShippingDdt(); }); });
    connect(makeProForma_, &QAction::triggered, this, [this] { RunGuarded([this] { GenerateProForma(); }); });
    connect(fromDocument, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ProFormaFromDocument(); }); });
    connect(imports, &QPushButton::clicked, this, [this] { ShowImportGoods(this); });
    connect(openDdt_, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenDdt(); }); });
    connect(openProForma_, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenProForma(); }); });
}

// Must run between construction and exec(). It leaves the grid closed, so no rows are read until
// the user asks for them or enters new loads.
void TransitExportForm::prepare() {
    ResetTransitFilters(filters_);
    emptyList();
}

// The grid is closed first because updateCommands() takes a closed grid as "no row". In the
// opposite order the panels and actions would still reflect the row just removed.
void TransitExportForm::emptyList() {
    grid()->close();
    updateCommands();
}

// The rows on screen were read under the previous filter, so they are dropped before the filter
// changes.
void TransitExportForm::setClientFilter(bool on) {
    emptyList();
    SetPartyFilter(filters_, on);
}

bool TransitExportForm::eventFilter(QObject* watched, QEvent* event) {
    // When PartyFieldEvent() reports the event as handled, it is swallowed here and the field
    // itself does not see it.
    if (watched == filters_.party && PartyFieldEvent(event, filters_.status, [this] {
            RunGuarded([this] { PickParty(filters_, this); });
        }))
        return true;
    // Entering or leaving a date field is enough to close the list, even if the date stays the
    // same, so that old rows do not stand beside a new range. The event is not consumed: the field
    // still needs it for its own focus handling.
    if ((watched == filters_.from || watched == filters_.to) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        emptyList();
    return DocumentListForm::eventFilter(watched, event);
}

// Gives a trimmed copy of the key, or nothing if the grid is closed or has no current record.
// Being a copy, it stays usable after the list is reread, unlike the row pointer.
std::optional<TransitRowKey> TransitExportForm::currentRow() const {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    if (!row) return std::nullopt;
    return TransitRowKey{row->text(S("C_CLIENTE")).trimmed(), row->text(S("TIPO")).trimmed(),
                         row->text(S("N_DOCUMENTO")).trimmed(), row->date(S("D_DOCUMENTO"))};
}

void TransitExportForm::RefreshTransitList() {
    // An empty optional means there is no usable filter, so the old list is closed and no query
    // runs.
    const std::optional<QString> client = FilteredParty(filters_);
    if (!client) {
        emptyList();
        return;
    }
    if (readList(TransitExportQuery(*client, filters_.from->date(), filters_.to->date()))) {
        grid()->model()->fetchAll();
        grid()->first();
    }
    // Runs after a failed read as well, so the commands match whatever state the grid is in now.
    updateCommands();
}

// Works out the whole state from DDTSPED and FATTPRO, where "S" means done. With DDTSPED "S" and
// FATTPRO blank, the details and the open-note button show, the pro-forma panel and its button
// hide, making a note is disabled and making a pro-forma is enabled. Without a row everything is
// hidden and both actions are disabled.
void TransitExportForm::updateCommands() {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    const bool shipped = row && row->text(S("DDTSPED")).trimmed() == QLatin1String("S");
    const bool valued = row && row->text(S("FATTPRO")).trimmed() == QLatin1String("S");
    detail_->setVisible(shipped || valued);
    proFormaPanel_->setVisible(valued);
    openProForma_->setVisible(valued);
    openDdt_->setVisible(shipped);
    makeDdt_->setEnabled(row && !shipped);
    makeProForma_->setEnabled(row && !valued);
    // The fields keep their old text here, which does not show because detail_ has just been
    // hidden.
    if (!row) return;
    supplier_->setText(row->text(S("C_FORNITORE")).trimmed());
    supplierName_->setText(row->text(S("DESCRIFRONITORE")).trimmed());
    ddtDate_->setText(row->date(S("D_DDTSPED")).toString(S("dd/MM/yyyy")));
    ddtNumber_->setText(row->text(S("N_DDTSPED")).trimmed());
    proFormaDate_->setText(row->date(S("D_FATTPRO")).toString(S("dd/MM/yyyy")));
    proFormaNumber_->setText(row->text(S("N_FATTPRO")).trimmed());
}

// The callbacks capture this form, so they must not outlive it; the runs that receive them are
// locals of the methods below. The edit callbacks put the run's values into a document key, with
// the same fixed "S" in second place that OpenDdt() and OpenProForma() use.
TransitExportPrompts TransitExportForm::prompts() {
    TransitExportPrompts p;
    p.askDdtDate = [](const QDate& proposed) { return DateDialog::AskDate(S("Data DDT"), proposed); };
    p.editDdt = [this](const QString& tipo, const QString& party, const QString& number, const QDate& date) {
        return TransitImportForm::EditInRun(TransitImportForm::editors().deliveryNote,
                                            {tipo, S("S"), party, number, date}, this);
    };
    p.editProForma = [this](const QString& tipo, const QString& party, const QString& number,
                            const QDate& date) {
        return TransitImportForm::EditInRun(TransitImportForm::editors().proForma,
                                            {tipo, S("S"), party, number, date}, this);
    };
    return p;
}

void TransitExportForm::NewClientLoads() {
    // The list is reread only when the entry returns true; otherwise the rows and the current
    // position stay as they were.
    if (EnterTransitLoads(dm_, transit::ClientLoadType, S("Data Carico"), filters_, this))
        RefreshTransitList();
}

// Every question comes before the run is created, so cancelling the generation choice or the
// supplier list leaves without starting it.
void TransitExportForm::GenerateShippingDdt() {
    const auto row = currentRow();
    if (!row) return;
    // updateCommands() already disables the action for such a row. The method also keeps the rule
    // itself, judging by the row as last read into the grid.
    if (grid()->currentRecord()->text(S("DDTSPED")).trimmed() == QLatin1String("S")) {
        Messages::error(
            S("Attenzione ! Il Documento di Spedizione a Fornitore \r\nper il transito selezionato e' "
              "gia' stato emesso"));
        return;
    }
    // Two different exits follow: MakeGuarded() returning false, and an empty ddtOnly after a
    // cancel. The value inside must be read with *ddtOnly, since the optional itself tests true
    // even when it holds false.
    std::optional<bool> ddtOnly;
    if (!MakeGuarded(S("FGENDOC"), [&] { ddtOnly = askGeneration(this); })) return;
    if (!ddtOnly) return;
    const auto supplier = SelectFornitore(this);
    if (!supplier) return;
    TransitGoodsExport run(dm_, prompts());
    (void)run.GenerateShippingDdt(*row, supplier->code.trimmed(), *ddtOnly);
    // The run's result is ignored and the list is reread either way, so the flags come from a new
    // query. A successful reread moves to the first row, so the user's position is lost.
    RefreshTransitList();
}

// On this form the row's FATTPRO flag is tested in updateCommands(), which disables the action
// once it is "S"; here only the presence of a row is checked. The supplier is not asked for
// either, unlike in GenerateShippingDdt().
void TransitExportForm::GenerateProForma() {
    const auto row = currentRow();
    if (!row) return;
    TransitGoodsExport run(dm_, prompts());
    (void)run.GenerateProForma(*row);
    RefreshTransitList();
}

// The source comes from the dialog, not from the grid, so this works with the list closed, and the
// list is not reread afterwards.
void TransitExportForm::ProFormaFromDocument() {
    const auto source = selectSourceDocument(dm_, this);
    if (!source) return;
    TransitGoodsExport run(dm_, prompts());
    (void)run.ProFormaFromDocument(*source);
}

// The document belongs to the supplier, so the key takes C_FORNITORE and the type in TIPO_DDT, not
// the customer and TIPO that identify the transit row.
void TransitExportForm::OpenDdt() {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    // The editor can be unset, so it is tested before the call; without it, or without a row, the
    // click does nothing.
    if (!row || !TransitImportForm::editors().deliveryNote) return;
    (void)TransitImportForm::editors().deliveryNote(
        {row->text(S("TIPO_DDT")).trimmed(), S("S"), row->text(S("C_FORNITORE")).trimmed(),
         row->text(S("N_DDTSPED")).trimmed(), row->date(S("D_DDTSPED"))},
        false, this);
}

void TransitExportForm::OpenProForma() {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    // Without a pro-forma number there is no document to open. The type is the constant
    // ProFormaType, while OpenDdt() reads its type from the row.
    if (!row || row->text(S("N_FATTPRO")).trimmed().isEmpty() || !TransitImportForm::editors().proForma)
        return;
    (void)TransitImportForm::editors().proForma(
        {transit::ProFormaType, S("S"), row->text(S("C_FORNITORE")).trimmed(),
         row->text(S("N_FATTPRO")).trimmed(), row->date(S("D_FATTPRO"))},
        false, this);
}

// The pointer is declared outside the lambda so that the form outlives the guarded construction.
// If that fails, nothing is shown. exec() blocks until the form closes, and the form is then
// destroyed on return, ahead of its parent.
void ShowExportGoods(QWidget* parent) {
    std::unique_ptr<TransitExportForm> form;
    if (!MakeGuarded(S("FMERTrans"), [&] { form = std::make_unique<TransitExportForm>(DM1(), parent); }))
        return;
    form->prepare();
    form->exec();
}

} // namespace quarvo
