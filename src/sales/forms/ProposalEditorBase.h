#pragma once

// What the editors of customer quotes and of purchase proposals share, over their session: the
// head page (party, date, delivery date, contact and notes, nationality, transport means,
// carriage, head discount, payment and bank), the lines page, the bottom with its line commands
// and the move panel ("Sposta riga"), the entries, the line commands and the end of a save.
// Each editor keeps what is its own: its names and captions (ProposalEditorLook), the line head
// handed to the line editor, its extra commands, the refusal of a line and its save.
//
// The members are defined below, for each editor's session; each editor's source instantiates
// the base for its own session, so that the base knows no editor.

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/forms/DocumentEditorBase.h"
#include "documents/forms/DocumentLineDialog.h"
#include "sales/ProposalSessionBase.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace quarvo {

class DataModule;
struct DocumentEditKey;
struct LineHead;

// Where the two editors' names and captions differ.
struct ProposalEditorLook {
    QString objectName;
    QString title;
    QString articlesButton;  // the object name of "Articoli  (INS)"
    QString discountCaption; // the head discount's caption
    QString deliveryCaption; // the delivery date's caption in the detail strip
    QString cancelCaption;   // "Annulla operazione (ALT-F4)" as the editor writes it
    QString updateCaption;   // "&Aggiorna Senza Stampa  (F4)" as the editor writes it
    bool agentRow = false;   // the agent's code on the head
};

template <class Session> class ProposalEditorBase : public DocumentEditorBase {
public:
    ~ProposalEditorBase() override;

    Session& session() { return session_; }

    // ---- entries ----
    bool OpenNew(const records::TFTIPDOCRecord& type);
    bool OpenExisting(const DocumentEditKey& key);

    // ---- actions ----
    void AddArticles();       // "Articoli  (INS)"
    void ModifyCurrentLine(); // "Modifica dett. (F9)"
    void DeleteCurrentLine(); // "Elimina dett.", Ctrl+Del
    void StartMove();         // "Sposta riga"
    void ConfirmMove();       // "&OK" of the move panel
    void AbortMove();         // "&Annulla" of the move panel
    bool moving() const { return moving_; }

    void refresh() override;
    void refreshLines() override;

protected:
    ProposalEditorBase(DataModule& dm, QWidget* parent, ProposalEditorLook look);
    // Builds the editor; the derived editor's constructor calls it, so that its hooks are its own.
    void build();

    // ---- what each editor adds ----
    // What the line editor is given.
    virtual LineHead editorLineHead() const = 0;
    // Why a new line is refused before it is stored (told, the entry goes on); empty when taken.
    virtual QString lineRefusal(const DocumentLine&) const { return {}; }
    // Commands of the editor's own, after "Modifica dett." on the bottom bar, and their state.
    virtual void addOwnCommands(QWidget*, QHBoxLayout*) {}
    virtual void enableOwnCommands(bool) {}
    // "Stampa  (F7)" (`print` true) and "&Aggiorna Senza Stampa  (F4)" (`print` false).
    virtual void saveAsked(bool print) = 0;
    // After the save: closes the editor when it ended, else shows the document again and what
    // the validation refused.
    void finishSave(const DocumentSaveResult& result);

    void keyPressEvent(QKeyEvent* event) override;
    void showMovePanel(bool shown);
    void updateButtons();
    void showLines(int current) override;

    DataModule& dm_;
    Session session_;
    QWidget* commandPanel_ = nullptr;
    QWidget* movePanel_ = nullptr;
    QPushButton* articlesButton_ = nullptr;
    QPushButton* updateButton_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* moveAction_ = nullptr;
    bool moving_ = false;
    int moveFrom_ = 0;

private:
    void buildHeadPage(QWidget* page) override;
    void buildBodyPage(QWidget* page) override;
    void buildBottom(QBoxLayout* layout) override;
    EditorKeyButtons keyButtons() const override {
        return {nullptr, printButton_, articlesButton_, modifyButton_, deleteButton_};
    }
    void afterEntry() override;
    void LockDocumentKey(bool lock) override;
    ColumnCheck checkOwnColumn(const QString& column) override;
    bool taxedRateLeft(QString& message) override { return session_.rules().TaxedRateLeft(message); }

    ProposalEditorLook look_;
};

// ---- definitions ----

template <class Session>
ProposalEditorBase<Session>::ProposalEditorBase(DataModule& dm, QWidget* parent, ProposalEditorLook look)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm), look_(std::move(look)) {}

template <class Session> ProposalEditorBase<Session>::~ProposalEditorBase() = default;

template <class Session> void ProposalEditorBase<Session>::build() {
    buildEditor(look_.objectName, look_.title, {1100, 680}, true);
    columnChecks_.bankCodes = true;
}

// ---- layout ----

template <class Session> void ProposalEditorBase<Session>::buildHeadPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    HeadRows rows{page, grid};
    int& row = rows.row;
    const auto put = [&rows](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        return rows.put(caption, a, b);
    };
    addPartyDateAndTotalRows(rows, proposalbox::Party);
    put(S("Data cons."), addDate(page, proposalbox::RequestedDate, S("DATARICHIESTA"), S("Data cons.")));
    put(S("Responsabile "), addEdit(S("EditNota1"), S("NOTA1"), Kind::Text, 80));
    put(S("Note:"), addEdit(S("EditNota2"), S("NOTA2"), Kind::Text, 80));
    put(S("Nazionalita"), addNationalityBox(page), addDisplay(headbox::NationalityText));
    put(S("A Mezzo"), addLookup(transportbox::Means, S("A_MEZZO"), 1, [this] { pickMeans(); }),
        addDisplay(transportbox::MeansText));
    put(S("Porto"), addLookup(transportbox::Port, S("PORTO"), 1, [this] { pickPort(); }),
        addDisplay(transportbox::PortText));
    if (look_.agentRow) put(S("Agente"), addEdit(S("EditC_Agente"), S("C_AGENTE"), Kind::Text, 15));
    put(look_.discountCaption, addEdit(S("EditSconto"), S("SCONTO"), Kind::Number));

    addPaymentBoxWithAccount(page, headbox::Cin);
    grid->addWidget(paymentPanel_, 0, 3, row, 3);

    // The expenses exist on the head but the editor does not use them.
    addExpenseBox(page, S("Spese NO Iva")).box->hide();
    grid->setRowStretch(row, 1);
}

template <class Session> void ProposalEditorBase<Session>::buildBodyPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    addLinesGridWithDetail(page, v,
                           {S("Cod.Art."), S("Descrizione"), S("U.Mis"), S("Qta"), S("Contropartita")},
                           DatedLineDetailCaptions(look_.deliveryCaption));
    deleteAction_ = addGridDeleteAction([this] { DeleteCurrentLine(); });
    moveAction_ = new QAction(S("Sposta riga"), grid_);
    moveAction_->setObjectName(S("moveLineAction"));
    this->connect(moveAction_, &QAction::triggered, this, [this] { StartMove(); });
    grid_->addAction(moveAction_);
}

template <class Session> void ProposalEditorBase<Session>::buildBottom(QBoxLayout* layout) {
    commandPanel_ = new QWidget(this);
    commandPanel_->setObjectName(S("PanelMod"));
    auto* commands = new QHBoxLayout(commandPanel_);
    articlesButton_ = AddBarButton(commandPanel_, commands, look_.articlesButton, S("Articoli  (INS)"));
    this->connect(articlesButton_, &QPushButton::clicked, this, [this] { AddArticles(); });
    deleteButton_ = AddBarButton(commandPanel_, commands, S("BitBtn3"), S("Elimina dett."));
    this->connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteCurrentLine(); });
    modifyButton_ = AddBarButton(commandPanel_, commands, S("BitBtn4"), S("Modifica dett. (F9)"));
    this->connect(modifyButton_, &QPushButton::clicked, this, [this] { ModifyCurrentLine(); });
    addOwnCommands(commandPanel_, commands);
    printButton_ = AddBarButton(commandPanel_, commands, S("BitBtn1"), S("Stampa  (F7)"));
    this->connect(printButton_, &QPushButton::clicked, this, [this] { saveAsked(true); });
    auto* cancel = AddBarButton(commandPanel_, commands, S("cancelButton"), look_.cancelCaption);
    this->connect(cancel, &QPushButton::clicked, this, [this] { this->reject(); });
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
    this->connect(ok, &QPushButton::clicked, this, [this] { ConfirmMove(); });
    auto* abort = AddBarButton(movePanel_, move, S("BBmoveAbort"), S("&Annulla"));
    this->connect(abort, &QPushButton::clicked, this, [this] { AbortMove(); });
    updateButton_ = AddBarButton(movePanel_, move, S("BBAggiorna"), look_.updateCaption);
    this->connect(updateButton_, &QPushButton::clicked, this, [this] { saveAsked(false); });
    move->addStretch(1);
    movePanel_->hide();
    layout->addWidget(movePanel_);
    layout->addWidget(addWaitNotice(S("Attendere stampa in corso....")));
}

// ---- entries ----

template <class Session> bool ProposalEditorBase<Session>::OpenNew(const records::TFTIPDOCRecord& type) {
    if (!enterDocument(session_.StartNew(type), false)) return false;
    focusBox(proposalbox::Party);
    return true;
}

template <class Session> bool ProposalEditorBase<Session>::OpenExisting(const DocumentEditKey& key) {
    return enterDocument(session_.StartExisting(key), true);
}

template <class Session> void ProposalEditorBase<Session>::afterEntry() {
    showEntry();
    partyLabel_->setText(session_.partyCaption());
    showMovePanel(false);
    ShowHeadPage();
    refresh();
    showLines(0);
}

// ---- state of the boxes ----

template <class Session> void ProposalEditorBase<Session>::LockDocumentKey(bool lock) {
    lockPartyAndDate(lock);
}

template <class Session> void ProposalEditorBase<Session>::refresh() {
    refreshHead();
    this->setWindowTitle(session_.caption());
    updateButtons();
}

template <class Session> void ProposalEditorBase<Session>::updateButtons() {
    const bool commands = session_.linesEditable() && session_.headLoaded();
    const bool lines = commands && session_.lines().isOpen() && session_.lines().recordCount() > 0;
    articlesButton_->setEnabled(commands);
    enableOwnCommands(commands);
    // A document that keeps its lines: neither the buttons nor the grid's pop-up change them.
    modifyButton_->setEnabled(lines);
    deleteButton_->setEnabled(lines);
    deleteAction_->setEnabled(lines);
    moveAction_->setEnabled(lines && !moving_);
    printButton_->setEnabled(session_.headLoaded());
    updateButton_->setEnabled(session_.headLoaded());
}

template <class Session> void ProposalEditorBase<Session>::refreshLines() {
    session_.RefreshLines();
    showLines(grid_->currentRow());
}

template <class Session> void ProposalEditorBase<Session>::showLines(int current) {
    // The line numbers ("Riga") head the rows: a move is chosen by them. A line appended adds
    // its own number alone, so that a line costs the same at the first row and at the last.
    const int from = fillLinesGrid(current < 0 ? 0 : current);
    for (int i = from; i < grid_->rowCount(); ++i)
        grid_->setVerticalHeaderItem(i, new QTableWidgetItem(QString::number(session_.lineNumberAt(i))));
    refresh();
}

template <class Session>
DocumentEditorBase::ColumnCheck ProposalEditorBase<Session>::checkOwnColumn(const QString& column) {
    if (column != QLatin1String("C_CLIFOR")) return ColumnCheck::NotOwn;
    session_.PartyChanged();
    return ColumnCheck::Checked;
}

// ---- keys ----

template <class Session> void ProposalEditorBase<Session>::keyPressEvent(QKeyEvent* event) {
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

template <class Session> void ProposalEditorBase<Session>::AddArticles() {
    if (moving_ || !articlesButton_->isEnabled() || !enterBodyForLines()) return;
    // A refused line is told and the entry goes on; a line the database did not take closes the
    // editor once the entry ends, after the question.
    if (!enterNewLines([this] { return NewLine(editorLineHead(), session_.NewLineRecord(), this); },
                       [&](const DocumentLine& line) {
                           if (const QString refusal = lineRefusal(line); !refusal.isEmpty()) {
                               Messages::warning(refusal);
                               return true;
                           }
                           return lineStored(session_.AppendLine(line));
                       },
                       false))
        this->reject();
}

template <class Session> void ProposalEditorBase<Session>::ModifyCurrentLine() {
    const int index = currentLine();
    if (moving_ || !modifyButton_->isEnabled() || index < 0) return;
    const auto edited = EditLine(editorLineHead(), session_.LineRecordAt(index), this);
    if (!edited) return;
    session_.ModifyLine(index, *edited);
    showLines(index);
}

template <class Session> void ProposalEditorBase<Session>::DeleteCurrentLine() {
    const int index = currentLine();
    if (moving_ || !deleteButton_->isEnabled() || index < 0 || !confirmLineDeletion()) return;
    session_.DeleteLine(index);
    showLines(index);
}

// ---- line move ----

template <class Session> void ProposalEditorBase<Session>::showMovePanel(bool shown) {
    moving_ = shown;
    movePanel_->setVisible(shown);
    commandPanel_->setVisible(!shown);
    updateButtons();
}

template <class Session> void ProposalEditorBase<Session>::StartMove() {
    const int index = currentLine();
    if (moving_ || !moveAction_->isEnabled() || index < 0) return;
    moveFrom_ = session_.lineNumberAt(index);
    showMovePanel(true);
    grid_->setFocus();
}

template <class Session> void ProposalEditorBase<Session>::AbortMove() {
    if (moving_) showMovePanel(false);
}

template <class Session> void ProposalEditorBase<Session>::ConfirmMove() {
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

template <class Session> void ProposalEditorBase<Session>::finishSave(const DocumentSaveResult& result) {
    if (closeAfterSave(result)) return;
    refresh();
    showLines(grid_->currentRow());
    showStepResult(docsteps::SaveValidation(result));
}

} // namespace quarvo
