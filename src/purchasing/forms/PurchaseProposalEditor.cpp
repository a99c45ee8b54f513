#include "purchasing/forms/PurchaseProposalEditor.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/forms/DocumentLineDialog.h"
#include "output/DocumentPrint.h"
#include "purchasing/PurchaseProposalSave.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

PurchaseProposalEditor::PurchaseProposalEditor(DataModule& dm, QWidget* parent)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm) {
    buildEditor(S("TFDOCPROPA"), S("Proposta d'acquisto "), {1100, 680}, true);
    columnChecks_.bankCodes = true;
}

PurchaseProposalEditor::~PurchaseProposalEditor() = default;

// ---- layout ----

void PurchaseProposalEditor::buildHeadPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    HeadRows rows{page, grid};
    int& row = rows.row;
    const auto put = [&rows](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        return rows.put(caption, a, b);
    };
    addPartyDateAndTotalRows(rows, proposalfield::Party);
    put(S("Data cons."), addDate(page, proposalfield::RequestedDate, S("DATARICHIESTA"), S("Data cons.")));
    put(S("Responsabile "), addEdit(S("EditNota1"), S("NOTA1"), Kind::Text, 80));
    put(S("Note:"), addEdit(S("EditNota2"), S("NOTA2"), Kind::Text, 80));
    put(S("Nazionalita"), addNationalityBox(page), addDisplay(proposalfield::NationalityText));
    put(S("A Mezzo"), addLookup(proposalfield::Means, S("A_MEZZO"), 1, [this] { pickMeans(); }),
        addDisplay(proposalfield::MeansText));
    put(S("Porto"), addLookup(proposalfield::Port, S("PORTO"), 1, [this] { pickPort(); }),
        addDisplay(proposalfield::PortText));
    put(S("Agente"), addEdit(S("EditC_Agente"), S("C_AGENTE"), Kind::Text, 15));
    put(S("Sconto in %"), addEdit(S("EditSconto"), S("SCONTO"), Kind::Number));

    addPaymentBoxWithAccount(page, proposalfield::Cin);
    grid->addWidget(paymentPanel_, 0, 3, row, 3);
    // The expenses exist on a proposal head but the editor does not use them.
    addExpenseBox(page, S("Spese NO Iva")).box->hide();
    grid->setRowStretch(row, 1);
}

void PurchaseProposalEditor::buildBodyPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    addLinesGridWithDetail(page, v,
                           {S("Cod.Art."), S("Descrizione"), S("U.Mis"), S("Qta"), S("Contropartita")},
                           DatedLineDetailCaptions(S("Data consegna")));
    deleteAction_ = addGridDeleteAction([this] { DeleteCurrentLine(); });
    moveAction_ = new QAction(S("Sposta riga"), grid_);
    moveAction_->setObjectName(S("moveLineAction"));
    connect(moveAction_, &QAction::triggered, this, [this] { StartMove(); });
    grid_->addAction(moveAction_);
}

void PurchaseProposalEditor::buildBottom(QBoxLayout* layout) {
    commandPanel_ = new QWidget(this);
    commandPanel_->setObjectName(S("PanelMod"));
    auto* commands = new QHBoxLayout(commandPanel_);
    articlesButton_ =
        AddBarButton(commandPanel_, commands, proposalfield::ArticlesButton, S("Articoli  (INS)"));
    connect(articlesButton_, &QPushButton::clicked, this, [this] { AddArticles(); });
    deleteButton_ = AddBarButton(commandPanel_, commands, S("BitBtn3"), S("Elimina dett."));
    connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteCurrentLine(); });
    modifyButton_ = AddBarButton(commandPanel_, commands, S("BitBtn4"), S("Modifica dett. (F9)"));
    connect(modifyButton_, &QPushButton::clicked, this, [this] { ModifyCurrentLine(); });
    printButton_ = AddBarButton(commandPanel_, commands, S("BitBtn1"), S("Stampa  (F7)"));
    connect(printButton_, &QPushButton::clicked, this, [this] { Save(false); });
    auto* cancel =
        AddBarButton(commandPanel_, commands, S("cancelButton"), S("Annulla operazione\r\n  (ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &PurchaseProposalEditor::reject);
    commands->addStretch(1);
    layout->addWidget(commandPanel_);

    // In front of the commands while a line is moved.
    movePanel_ = new QWidget(this);
    movePanel_->setObjectName(S("PanelMove"));
    auto* move = new QHBoxLayout(movePanel_);
    move->addWidget(new QLabel(S("Selezionare il punto di inserimento e premere OK - \r\nOppure premere "
                                 "[Annulla]  per annullare l'operazione."),
                               movePanel_));
    auto* ok = AddBarButton(movePanel_, move, S("BBMOVEoK"), S("&OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { ConfirmMove(); });
    auto* abort = AddBarButton(movePanel_, move, S("BBmoveAbort"), S("&Annulla"));
    connect(abort, &QPushButton::clicked, this, [this] { AbortMove(); });
    updateButton_ = AddBarButton(movePanel_, move, S("BBAggiorna"), S("&Aggiorna \r\nSenza Stampa  (F4)"));
    connect(updateButton_, &QPushButton::clicked, this, [this] { Save(true); });
    move->addStretch(1);
    movePanel_->hide();
    layout->addWidget(movePanel_);
    layout->addWidget(addWaitNotice(S("Attendere stampa in corso....")));
}

// ---- entries ----

bool PurchaseProposalEditor::OpenNew(const records::TFTIPDOCRecord& type) {
    if (!enterDocument(session_.StartNew(type), false)) return false;
    focusBox(proposalfield::Party);
    return true;
}

bool PurchaseProposalEditor::OpenExisting(const ProposalKey& key) {
    return enterDocument(session_.StartExisting(key), true);
}

void PurchaseProposalEditor::afterEntry() {
    showEntry();
    partyLabel_->setText(session_.partyCaption());
    showMovePanel(false);
    ShowHeadPage();
    refresh();
    showLines(0);
}

bool PurchaseProposalEditor::NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent) {
    return OpenAndRunEditor<PurchaseProposalEditor>(
        [&](PurchaseProposalEditor& e) { return e.OpenNew(type); }, true, parent);
}

bool PurchaseProposalEditor::EditDocument(const ProposalKey& key, QWidget* parent) {
    return OpenAndRunEditor<PurchaseProposalEditor>(
        [&](PurchaseProposalEditor& e) { return e.OpenExisting(key); }, true, parent);
}

// ---- state of the boxes ----

void PurchaseProposalEditor::LockDocumentKey(bool lock) {
    lockPartyAndDate(lock);
}

void PurchaseProposalEditor::refresh() {
    refreshHead();
    setWindowTitle(session_.caption());
    updateButtons();
}

void PurchaseProposalEditor::updateButtons() {
    const bool commands = session_.linesEditable() && session_.headLoaded();
    const bool lines = commands && session_.lines().isOpen() && session_.lines().recordCount() > 0;
    articlesButton_->setEnabled(commands);
    modifyButton_->setEnabled(lines);
    // A closed proposal keeps its lines: neither the buttons nor the grid's pop-up change them.
    deleteButton_->setEnabled(lines);
    deleteAction_->setEnabled(lines);
    moveAction_->setEnabled(lines && !moving_);
    printButton_->setEnabled(session_.headLoaded());
    updateButton_->setEnabled(session_.headLoaded());
}

void PurchaseProposalEditor::refreshLines() {
    session_.RefreshLines();
    showLines(grid_->currentRow());
}

void PurchaseProposalEditor::showLines(int current) {
    fillLinesGrid(current < 0 ? 0 : current);
    // The line numbers ("Riga") head the rows: a move is chosen by them.
    QStringList numbers;
    for (int i = 0; i < grid_->rowCount(); ++i)
        numbers << QString::number(session_.lineNumberAt(i));
    grid_->setVerticalHeaderLabels(numbers);
    refresh();
}

DocumentEditorBase::ColumnCheck PurchaseProposalEditor::checkOwnColumn(const QString& column) {
    if (column != QLatin1String("C_CLIFOR")) return ColumnCheck::NotOwn;
    session_.PartyChanged();
    return ColumnCheck::Checked;
}

// ---- keys ----

void PurchaseProposalEditor::keyPressEvent(QKeyEvent* event) {
    // The move panel covers the commands: only its own keys work while it is shown.
    if (moving_) {
        if (IsPlainKey(event, Qt::Key_F4)) {
            PressEnabled(updateButton_);
            return;
        }
        if (IsPlainKey(event, Qt::Key_Return) || IsPlainKey(event, Qt::Key_Enter)) {
            ConfirmMove();
            return;
        }
        if (IsPlainKey(event, Qt::Key_Escape)) {
            AbortMove();
            return;
        }
        QDialog::keyPressEvent(event);
        return;
    }
    DocumentEditorBase::keyPressEvent(event);
}

// ---- lines ----

void PurchaseProposalEditor::AddArticles() {
    if (moving_ || !articlesButton_->isEnabled() || !enterBodyForLines()) return;
    // A refused line is told and the entry goes on; a line the database did not take closes the
    // editor once the entry ends, after the question.
    bool failed = false;
    enterNewLines([this] { return NewLine(session_.proposalLineHead(), session_.NewLineRecord(), this); },
                  [&](const DocumentLine& line) {
                      if (const QString refusal = session_.LineRefusal(line); !refusal.isEmpty()) {
                          Messages::warning(refusal);
                          return true;
                      }
                      const bool ok = lineStored(session_.AppendLine(line));
                      failed = failed || !ok;
                      return ok;
                  },
                  false);
    if (failed) reject();
}

void PurchaseProposalEditor::ModifyCurrentLine() {
    const int index = currentLine();
    if (moving_ || !modifyButton_->isEnabled() || index < 0) return;
    const auto edited = EditLine(session_.proposalLineHead(), session_.LineRecordAt(index), this);
    if (!edited) return;
    session_.ModifyLine(index, *edited);
    showLines(index);
}

void PurchaseProposalEditor::DeleteCurrentLine() {
    const int index = currentLine();
    if (moving_ || !deleteButton_->isEnabled() || index < 0 || !confirmLineDeletion()) return;
    session_.DeleteLine(index);
    showLines(index);
}

// ---- line move ----

void PurchaseProposalEditor::showMovePanel(bool shown) {
    moving_ = shown;
    movePanel_->setVisible(shown);
    commandPanel_->setVisible(!shown);
    updateButtons();
}

void PurchaseProposalEditor::StartMove() {
    const int index = currentLine();
    if (moving_ || !moveAction_->isEnabled() || index < 0) return;
    moveFrom_ = session_.lineNumberAt(index);
    showMovePanel(true);
    grid_->setFocus();
}

void PurchaseProposalEditor::AbortMove() {
    if (moving_) showMovePanel(false);
}

void PurchaseProposalEditor::ConfirmMove() {
    const int index = currentLine();
    if (!moving_ || index < 0) return;
    const int to = session_.lineNumberAt(index);
    if (to == moveFrom_) {
        // The panel stays for another choice.
        Messages::error(S("Impossibile spostare sopra se stesso !!"));
        return;
    }
    int moved = -1;
    const docsteps::StepResult step = session_.MoveLine(moveFrom_, to, moved);
    showMovePanel(false);
    showLines(moved >= 0 ? moved : index);
    showStepResult(step);
}

// ---- saving ----

void PurchaseProposalEditor::Save(bool noPrint) {
    if (!session_.headLoaded()) return;
    syncFocusedEdit();
    ProposalSaveOptions options;
    options.noPrint = noPrint;
    options.print = [this](const DocumentPrintRequest& r) {
        return PrintProposal(dm_, r.cf, r.tipo, r.cliFor, r.date, r.storedNumber, r.displayNumber);
    };
    const DocumentSaveResult r = SaveProposal(session_, options);
    if (moving_) showMovePanel(false);
    if (closeAfterSave(r)) return;
    refresh();
    showLines(grid_->currentRow());
    showStepResult(docsteps::SaveValidation(r));
}

} // namespace quarvo
