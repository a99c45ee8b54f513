/*
 * Runs the window for supplier loads in transit: a filtered list of loads above, the client notes
 * and invoices of the current load below. RefreshLoadList reads the loads, showLoad then fills the
 * two lower grids and sets the commands by what it finds, and UpdateDetailButtons shows the open
 * buttons from those grids. Commands copy the current load's key, check the database again, run an
 * editor or a TransitGoodsImport, and return through backOnLoad or a plain refresh. The note and
 * invoice editors are functions installed once for the class with setEditors.
 */
#include "documents/forms/TransitImportForm.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/FirmData.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/TransitImportSheet.h"
#include "documents/forms/DocumentEditorParts.h"
#include "documents/forms/LoadingDocumentEditor.h"
#include "documents/forms/TransitChoiceDialog.h"
#include "documents/forms/TransitFilters.h"
#include "documents/forms/TransitLinesDialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

// Shared by the commands that a load with client notes must refuse: modify, delete and a new
// generation of notes.
const QString ClientDdtsExist =
    QStringLiteral("Operazione non possibile : esistono DDT a Cliente per il carico selezionato");

// The order must match keyColumns in listConfig, because the values carry no column names.
// LoadingKey itself starts with tipo, so copying its field order here would look for the type in
// C_CLIFOR.
db::Params keyOf(const LoadingKey& load) {
    // The list's key columns: C_CLIFOR, TIPO, N_DOCUMENTO, D_DOCUMENTO.
    return {load.cliFor, load.tipo, load.number, load.date};
}

} // namespace

// Replaces the editors for every form of this class, open ones included, since they live in one
// static object.
void TransitImportForm::setEditors(Editors e) {
    editors() = std::move(e);
}

// A function-local static is built on first use, so setEditors may be called at any point of
// start-up. Until then both functions are empty and must be tested before a call.
TransitImportForm::Editors& TransitImportForm::editors() {
    static Editors e;
    return e;
}

// Turns the editor's bool into the outcome the generation run works with. The true passed to the
// editor marks a call from within a run; OpenDdt and OpenInvoice pass false. With no editor
// installed the document counts as saved and the run goes on.
EditOutcome TransitImportForm::EditInRun(const Editor& editor, const DocumentEditKey& key, QWidget* parent) {
    if (!editor) return EditOutcome::Saved;
    return editor(key, true, parent) ? EditOutcome::Saved : EditOutcome::Cancelled;
}

RecordListConfig TransitImportForm::listConfig() {
    RecordListConfig c;
    c.objectName = S("FMERIMPO");
    c.caption = S("Merce da Importazione");
    c.table = S("FTEST");
    c.gridObjectName = S("cxGrid1");
    c.columns = {{S("C_CLIFOR"), S("Fornitore"), 100},
                 {S("D_DOCUMENTO"), S("Data Doc."), 90},
                 {S("N_DOCUMENTO"), S("Num.Doc."), 120},
                 {S("RAGIONESOCIALE"), S("Ragione Sociale"), 300}};
    // TIPO belongs to the key though it is not a visible column, so the query must return it;
    // currentLoad reads it from the row as well.
    c.keyColumns = {S("C_CLIFOR"), S("TIPO"), S("N_DOCUMENTO"), S("D_DOCUMENTO")};
    c.gridButton = true;
    // The cast holds only while this configuration is given to a TransitImportForm and to no other
    // RecordListForm.
    c.currentRowChanged = [](RecordListForm& f) { static_cast<TransitImportForm&>(f).showLoad(); };
    return c;
}

TransitImportForm::TransitImportForm(DataModule& dm, QWidget* parent)
    : DocumentListForm(listConfig(), S("cxChiudi"), parent), dm_(dm) {
    resize(980, 700);
    // The panel installs this form as event filter while it is being built. Until the assignment
    // the pointers in filters_ are null, so eventFilter matches none of them and passes everything
    // to the base class.
    filters_ = NewTransitFilters(this, formLayout(), TransitFilters::Party::Supplier, S("Data Fatt"));

    // The commands over the loads.
    maintenance_ = NewBarButton(this, S("cxCarica"), S("Manutenz. Fattura "));
    auto* m = new QMenu(maintenance_);
    newInvoice_ = m->addAction(S("Nuova Fattura d'Acquisto"));
    newInvoice_->setObjectName(S("NuovaFattura"));
    modifyInvoice_ = m->addAction(S("Modifica Fattura d'acquisto"));
    modifyInvoice_->setObjectName(S("ModificaFattura"));
    deleteInvoice_ = m->addAction(S("Elimina Fattura d'acquisto"));
    deleteInvoice_->setObjectName(S("EliminaFattura"));
    maintenance_->setMenu(m);
    generate_ = NewBarButton(this, S("cxButton2"), S("Genera Documenti"));
    auto* g = new QMenu(generate_);
    sheet_ = g->addAction(S("Genera Foglio di Importazione "));
    sheet_->setObjectName(S("GeneraFoglio"));
    makeDdts_ = g->addAction(S("Genera DDT a Clienti"));
    makeDdts_->setObjectName(S("GeneraDDT"));
    makeInvoices_ = g->addAction(S("Genera Fatture per Clienti"));
    makeInvoices_->setObjectName(S("GeneraFatture"));
    generate_->setMenu(g);
    // Both go in at position 0, so the one inserted last, maintenance_, ends up leftmost.
    buttonBar()->insertWidget(0, generate_);
    buttonBar()->insertWidget(0, maintenance_);

    // The client notes and invoices of the current load.
    auto* below = new QGridLayout(footPanel());
    below->setContentsMargins(0, 0, 0, 0);
    ddts_ = new DataGrid(footPanel());
    ddts_->setObjectName(S("QrTransIM"));
    ddts_->setColumns({{S("C_CLIENTE"), S("Cliente"), 90},
                       {S("D_DOCUMENTO"), S("Data DDT"), 90},
                       {S("N_DOCUMENTO"), S("Num.ddt"), 100},
                       {S("DOCUMENTATA"), S("Fattura"), 60},
                       {S("RAGIONESOCIALE"), S("Ragione Sociale"), 220}});
    invoices_ = new DataGrid(footPanel());
    invoices_->setObjectName(S("Table1"));
    invoices_->setColumns({{S("C_CLIENTE"), S("Cliente"), 90},
                           {S("RAGIONESOCIALE"), S("Ragione Sociale"), 200},
                           {S("D_FATTURA"), S("Data Fattura"), 90},
                           {S("N_FATTURA"), S("Num.Fattura"), 100},
                           {S("D_DOCUMENTO"), S("Data DDT"), 90},
                           {S("N_DOCUMENTO"), S("Num DDT"), 100}});
    openDdt_ = NewBarButton(footPanel(), S("cxApriDDT"), S("Apri DDT"));
    openInvoice_ = NewBarButton(footPanel(), S("cxApriFattura"), S("Apri Fattura"));
    below->addWidget(new QLabel(S("DDT a Cliente"), footPanel()), 0, 0);
    below->addWidget(new QLabel(S("Fatture a Cliente"), footPanel()), 0, 1);
    below->addWidget(ddts_, 1, 0);
    below->addWidget(invoices_, 1, 1);
    below->addWidget(openDdt_, 2, 0);
    below->addWidget(openInvoice_, 2, 1);
    footPanel()->setVisible(true);

    // clicked and not toggled: only the user's own choice empties the list and moves the focus,
    // while the setChecked in ResetTransitFilters stays silent.
    connect(filters_.byParty, &QRadioButton::clicked, this, [this] { setSupplierFilter(true); });
    connect(filters_.all, &QRadioButton::clicked, this, [this] { setSupplierFilter(false); });
    connect(filters_.partyButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { PickParty(filters_, this); }); });
    // editingFinished comes on Enter or when the focus leaves, so the name is searched once per
    // entry and not at each key.
    connect(filters_.party, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { ShowPartyName(filters_, dm_); }); });
    connect(filters_.show, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { RefreshLoadList(); }); });
    connect(newInvoice_, &QAction::triggered, this, [this] { RunGuarded([this] { NewPurchaseInvoice(); }); });
    connect(modifyInvoice_, &QAction::triggered, this,
            [this] { RunGuarded([this] { ModifyPurchaseInvoice(); }); });
    connect(deleteInvoice_, &QAction::triggered, this,
            [this] { RunGuarded([this] { DeletePurchaseInvoice(); }); });
    connect(sheet_, &QAction::triggered, this, [this] { RunGuarded([this] { PrintSheetAndGenerate(); }); });
    connect(makeDdts_, &QAction::triggered, this, [this] { RunGuarded([this] { GenerateDdts(); }); });
    connect(makeInvoices_, &QAction::triggered, this, [this] { RunGuarded([this] { GenerateInvoices(); }); });
    connect(openDdt_, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenDdt(); }); });
    connect(openInvoice_, &QPushButton::clicked, this, [this] { RunGuarded([this] { OpenInvoice(); }); });
}

// Must run before the form is shown, as ShowImportGoods does: the constructor sets neither the
// dates nor the radio buttons. New invoices stay possible without a list, while the commands that
// change or pass on a load wait for a current row.
void TransitImportForm::prepare() {
    ResetTransitFilters(filters_);
    emptyList();
    maintenance_->setEnabled(true);
    for (QAction* a : {modifyInvoice_, deleteInvoice_, makeDdts_, makeInvoices_})
        a->setEnabled(false);
    openDdt_->setVisible(false);
    openInvoice_->setVisible(false);
}

void TransitImportForm::emptyList() {
    grid()->close();
    ddts_->close();
    invoices_->close();
}

// The rows shown belong to the previous filter, so they go before the filter changes; otherwise a
// command could act on a load outside the new choice.
void TransitImportForm::setSupplierFilter(bool on) {
    emptyList();
    SetPartyFilter(filters_, on);
}

bool TransitImportForm::eventFilter(QObject* watched, QEvent* event) {
    // Only a taken F2 ends here. Focus changes and other keys return false from PartyFieldEvent
    // and still reach the base class below.
    if (watched == filters_.party && PartyFieldEvent(event, filters_.status, [this] {
            RunGuarded([this] { PickParty(filters_, this); });
        }))
        return true;
    // Entering a date means a new list.
    if ((watched == filters_.from || watched == filters_.to) && event->type() == QEvent::FocusIn) emptyList();
    return DocumentListForm::eventFilter(watched, event);
}

// Returns a copy of the key, so callers can keep it while the grid is closed and read again; the
// row pointer must not be kept that way. Empty when the list is closed or has no current row,
// which is how the commands know there is nothing to do.
std::optional<LoadingKey> TransitImportForm::currentLoad() const {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    if (!row) return std::nullopt;
    return LoadingKey{row->text(S("TIPO")).trimmed(), row->text(S("C_CLIFOR")).trimmed(),
                      row->text(S("N_DOCUMENTO")).trimmed(), row->date(S("D_DOCUMENTO"))};
}

QString TransitImportForm::currentSupplierName() const {
    const db::Row* row = grid()->isOpen() ? grid()->currentRecord() : nullptr;
    return row ? row->text(S("RAGIONESOCIALE")).trimmed() : QString();
}

// A missing supplier code stops before emptyList, so the old list stays on screen. After a failed
// read the grid has no current load, and showLoad and UpdateDetailButtons still run to bring the
// commands and buttons into line with that.
void TransitImportForm::RefreshLoadList() {
    const std::optional<QString> supplier = FilteredParty(filters_);
    if (!supplier) return;
    emptyList();
    if (readList(TransitLoadsQuery(*supplier, filters_.from->date(), filters_.to->date()))) {
        grid()->model()->fetchAll();
        grid()->first();
    }
    showLoad();
    UpdateDetailButtons();
}

// Runs on each change of row and again after commands that may have added documents. The lower
// grids are closed first, so with no current load nothing of the previous one remains visible.
void TransitImportForm::showLoad() {
    const auto load = currentLoad();
    ddts_->close();
    invoices_->close();
    for (QAction* a : {modifyInvoice_, deleteInvoice_, makeDdts_, makeInvoices_})
        a->setEnabled(load.has_value());
    sheet_->setEnabled(load.has_value());
    if (!load) return;
    // The flag picks the query: false for the notes, true for the invoices. Inside the loop, grid
    // is the local pointer and hides the method grid() of the list above.
    for (auto [grid, invoiced] : {std::pair{ddts_, false}, std::pair{invoices_, true}}) {
        const db::SqlFragment q = ClientDdtLinksQuery(*load, invoiced);
        if (const QString err = grid->open(dm_, q.sql, q.params); !err.isEmpty()) {
            Messages::error(S("Errore in apertura archivio:") + err);
            return;
        }
        // All rows are fetched before rowCount is read below, as the commands depend on those
        // counts.
        grid->model()->fetchAll();
    }
    // A load passed on is kept as it is; an invoiced one has nothing more to invoice.
    const bool passedOn = ddts_->model()->rowCount() > 0;
    const bool invoiced = invoices_->model()->rowCount() > 0;
    // Example: 3 rows in the note grid and 0 in the invoice grid turn off new notes, modify and
    // delete but leave invoicing on. With 0 and 0 all four stay on, which is why GenerateInvoices
    // checks for notes itself.
    makeDdts_->setEnabled(!passedOn);
    modifyInvoice_->setEnabled(!passedOn);
    deleteInvoice_->setEnabled(!passedOn);
    makeInvoices_->setEnabled(!invoiced);
}

// Reads the lower grids as they stand, so showLoad must have filled them first. isOpen is tested
// before the model is asked for its rows, and a hidden button also loses its focus policy and so
// leaves the tab order.
void TransitImportForm::UpdateDetailButtons() {
    maintenance_->setEnabled(true);
    const bool invoices = invoices_->isOpen() && invoices_->model()->rowCount() > 0;
    const bool ddts = ddts_->isOpen() && ddts_->model()->rowCount() > 0;
    openInvoice_->setVisible(invoices);
    openInvoice_->setEnabled(invoices);
    openInvoice_->setFocusPolicy(invoices ? Qt::StrongFocus : Qt::NoFocus);
    openDdt_->setVisible(ddts);
    openDdt_->setEnabled(ddts);
    openDdt_->setFocusPolicy(ddts ? Qt::StrongFocus : Qt::NoFocus);
}

// Reading the list again loses the position, so the row is sought by key. The load may be gone
// from the list, for instance when its date falls outside the filter; then the message appears and
// showLoad works on whatever row is current.
void TransitImportForm::backOnLoad(const LoadingKey& load) {
    RefreshLoadList();
    if (!grid()->isOpen()) return;
    if (!locate(keyOf(load))) Messages::error(S("Errore riposizionamento 001 "));
    showLoad();
    UpdateDetailButtons();
}

void TransitImportForm::NewPurchaseInvoice() {
    // With "Tutti" several loads may have been entered in one go, so there is no single row to
    // return to and the list is simply read again.
    if (EnterTransitLoads(dm_, transit::LoadType, S("Data Fattura"), filters_, this)) RefreshLoadList();
}

void TransitImportForm::ModifyPurchaseInvoice() {
    const auto load = currentLoad();
    if (!load) return;
    // The menu state dates from when the row was shown. Notes may have been issued since, so the
    // database is asked again before the editor opens.
    if (LoadHasClientDdts(dm_, *load)) {
        Messages::error(ClientDdtsExist);
        return;
    }
    (void)LoadingDocumentEditor::EditDocument(*load, this);
    // Done whether or not the edit was confirmed, with the key from before the edit.
    backOnLoad(*load);
}

// Checks run from refusal to question: client notes forbid the deletion, a missing document type
// ends it, and only then is the user asked to confirm if the type moves stock.
void TransitImportForm::DeletePurchaseInvoice() {
    const auto load = currentLoad();
    if (!load) return;
    if (LoadHasClientDdts(dm_, *load)) {
        Messages::error(ClientDdtsExist);
        return;
    }
    const auto type = GetTipoDoc(dm_, load->tipo);
    if (!type) {
        Messages::error(S("FATAL:DDT di spedizione a Fornitore non codificato !"));
        return;
    }
    // Only types with MOVIMAG "S" bring the warning that stock and movements must be put right by
    // hand. Any answer but Yes leaves the load in place.
    if (type->MOVIMAG.trimmed() == QLatin1String("S") &&
        Messages::ask(
            S("ATTENZIONE! Le giacenze degli articoli nel documento che si sta per eliminare non verranno "
              "aggiornate  e e i relativi movimenti non verranno cancellati.\r\nProvvedere "
              "manualmente.Continuare ?")) != Messages::Answer::Yes)
        return;
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // free function that deletes the load. A failure is reported as text, and the list is read
    // again in both cases.
    if (const QString err = quarvo::DeletePurchaseInvoice(dm_, *load); !err.isEmpty()) Messages::error(err);
    RefreshLoadList();
}

// The dialogs a generation run needs, handed over as functions so that the run itself knows no
// widgets. They capture this, so the run must not outlive the form; both users keep it as a local
// variable.
TransitImportPrompts TransitImportForm::prompts() {
    TransitImportPrompts p;
    p.askDdtDate = [](const QDate& proposed) { return DateDialog::AskDate(S("Data DDT"), proposed); };
    p.selectLines = [this](const ClientLinesRequest& r, std::vector<ClientLoadLine>& lines) {
        return TransitLinesDialog::SelectLoadLines(r, lines, this);
    };
    p.editDdt = [this](const QString& tipo, const QString& client, const QString& number, const QDate& date) {
        // The second part of the key is "N" for a note and "S" for an invoice; OpenDdt takes it
        // from the row's DOCUMENTATA instead.
        return EditInRun(editors().deliveryNote, {tipo, S("N"), client, number, date}, this);
    };
    p.editInvoice = [this](const QString& tipo, const QString& client, const QString& number,
                           const QDate& date) {
        return EditInRun(editors().invoice, {tipo, S("S"), client, number, date}, this);
    };
    return p;
}

// The load must still be the current row, because the supplier's name is read from the grid and
// not from the key. A run that never started changes nothing on screen, so the list is left alone.
void TransitImportForm::generateDdts(const LoadingKey& load, bool invoiceToo) {
    TransitGoodsImport run(dm_, prompts());
    const ClientDdtRun done = run.GenerateClientDdts(load, currentSupplierName(), invoiceToo);
    if (done.started) backOnLoad(load);
}

void TransitImportForm::GenerateDdts() {
    const auto load = currentLoad();
    if (!load) return;
    if (LoadHasClientDdts(dm_, *load)) {
        Messages::error(ClientDdtsExist);
        return;
    }
    std::optional<bool> invoiceToo;
    if (!MakeGuarded(S("FImpo01"), [&] { invoiceToo = TransitChoiceDialog::AskInvoice(this); })) return;
    // Tests whether an answer was given, not which one: a closed dialog leaves the optional empty
    // and ends here, while an answer of false goes on and issues the notes without invoices.
    if (!invoiceToo) return;
    generateDdts(*load, *invoiceToo);
}

void TransitImportForm::GenerateInvoices() {
    const auto load = currentLoad();
    if (!load) return;
    // The reverse of the test in GenerateDdts: the invoices are made from client notes, so at
    // least one must exist.
    if (!LoadHasClientDdts(dm_, *load)) {
        Messages::error(S("NON esistono DDT a Cliente per il carico selezionato"));
        return;
    }
    TransitGoodsImport run(dm_, prompts());
    (void)run.GenerateClientInvoices(*load);
    // The list is read again whatever the run returned, since it may have stopped after issuing
    // some of the invoices.
    backOnLoad(*load);
}

// The sheet comes before the documents and works as a gate: if the user does not confirm the
// print, no note is issued and the command can be repeated. Without the sheet the choice goes
// straight to the notes.
void TransitImportForm::PrintSheetAndGenerate() {
    const auto load = currentLoad();
    if (!load) return;
    std::optional<TransitChoiceDialog::Choice> choice;
    if (!MakeGuarded(S("FImpo01"), [&] { choice = TransitChoiceDialog::AskDocuments(this); })) return;
    if (!choice) return;
    if (choice->sheet) {
        std::vector<ImportSheetRow> rows;
        // The rows are read in full before the preview opens, so a failed read ends the command
        // with no sheet shown and no documents made.
        if (!MakeGuarded(S("QrImpoMerce REPORT"), [&] { rows = ReadImportSheet(dm_, *load); })) return;
        report::PreviewReport(BuildImportSheet(rows, *load, currentSupplierName(), FirmData().HeadingLines));
        if (Messages::ask(S("Stampa Effettuata Correttamente ?")) != Messages::Answer::Yes) return;
    }
    // The invoice choice counts only together with the notes; with ddt off it is not looked at.
    if (choice->ddt) generateDdts(*load, choice->invoice);
    UpdateDetailButtons();
}

// The key is copied from the row before the editor runs, and showLoad then reads both lower grids
// again in case the document was changed or deleted there.
void TransitImportForm::OpenDdt() {
    const db::Row* row = ddts_->isOpen() ? ddts_->currentRecord() : nullptr;
    if (!row || !editors().deliveryNote) return;
    const auto load = currentLoad();
    (void)editors().deliveryNote({transit::ClientDdtType, row->text(S("DOCUMENTATA")).left(1),
                                  row->text(S("C_CLIENTE")).trimmed(), row->text(S("N_DOCUMENTO")).trimmed(),
                                  row->date(S("D_DOCUMENTO"))},
                                 false, this);
    if (load) showLoad();
}

void TransitImportForm::OpenInvoice() {
    const db::Row* row = invoices_->isOpen() ? invoices_->currentRecord() : nullptr;
    // Nothing happens without a current invoice row or an installed editor; calling an empty
    // std::function would throw.
    if (!row || !editors().invoice) return;
    (void)editors().invoice({transit::ClientInvoiceType, S("S"), row->text(S("C_CLIENTE")).trimmed(),
                             row->text(S("N_FATTURA")).trimmed(), row->date(S("D_FATTURA"))},
                            false, this);
    showLoad();
}

// Construction is guarded on its own, so if it fails no half-built form is prepared or shown. exec
// blocks until the window closes, and the unique_ptr then destroys the form even though it has a
// parent.
void ShowImportGoods(QWidget* parent) {
    std::unique_ptr<TransitImportForm> form;
    if (!MakeGuarded(S("FMERIMPO"), [&] { form = std::make_unique<TransitImportForm>(DM1(), parent); }))
        return;
    form->prepare();
    form->exec();
}

} // namespace quarvo
