/*
 * Edits a quote over a QuoteSession, with a head page, a lines page and a bar of commands. The
 * static entries start the session on a new or an existing quote, and afterEntry() brings the
 * boxes and buttons to its state. The line commands take the current grid row, change the session
 * and end in showLines(), which refills the grid and recomputes the buttons. Moving a line is a
 * mode of its own: while moving_ is set, the move panel replaces the command bar and the other
 * line commands do nothing. Save() passes the session to SaveQuote() and then closes the editor or
 * shows the document again.
 */
#include "purchasing/forms/QuoteEditor.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/forms/DocumentLineDialog.h"
#include "purchasing/QuoteSave.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Latin-1 makes one character of each byte, so an accented letter stored as UTF-8 would come out
// as two. The literals of this source are plain ASCII.
QString S(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

// The base receives session_ before that member is constructed, so it may only keep the reference.
// The layout is built in the body, when the session exists and the virtual calls reach this class.
QuoteEditor::QuoteEditor(DataModule& dm, QWidget* parent)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm) {
    buildEditor(S("FDOCPREV"), S("Proposta d'ordine "), {1100, 680}, true);
    columnChecks_.bankCodes = true;
}

QuoteEditor::~QuoteEditor() = default;

// ---- layout ----

void QuoteEditor::buildHeadPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    HeadRows rows{page, grid};
    // A reference, so that it follows the rows as they are added and gives their count below.
    int& row = rows.row;
    const auto put = [&rows](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        return rows.put(caption, a, b);
    };
    addPartyDateAndTotalRows(rows, quotefield::Party);
    put(S("Data cons."), addDate(page, quotefield::RequestedDate, S("DATARICHIESTA"), S("Data cons.")));
    put(S("Responsabile "), addEdit(S("EditNota1"), S("NOTA1"), Kind::Text, 80));
    put(S("Note:"), addEdit(S("EditNota2"), S("NOTA2"), Kind::Text, 80));
    put(S("Nazionalita"), addNationalityBox(page), addDisplay(quotefield::NationalityText));
    put(S("A Mezzo"), addLookup(quotefield::Means, S("A_MEZZO"), 1, [this] { pickMeans(); }),
        addDisplay(quotefield::MeansText));
    put(S("Porto"), addLookup(quotefield::Port, S("PORTO"), 1, [this] { pickPort(); }),
        addDisplay(quotefield::PortText));
    put(S("Sc in %"), addEdit(S("EditSconto"), S("SCONTO"), Kind::Number));

    addPaymentBoxWithAccount(page, quotefield::Cin);
    // Stands to the right of the boxes, from row 0 down over as many rows as have been filled so
    // far.
    grid->addWidget(paymentPanel_, 0, 3, row, 3);

    // The expenses exist on a quote head but the editor does not use them.
    addExpenseBox(page, S("Spese NO Iva")).box->hide();
    // The row below the last one takes the spare height, which keeps the boxes together at the
    // top.
    grid->setRowStretch(row, 1);
}

void QuoteEditor::buildBodyPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    addLinesGridWithDetail(page, v,
                           {S("Cod.Art."), S("Descrizione"), S("U.Mis"), S("Qta"), S("Contropartita")},
                           DatedLineDetailCaptions(S("Cons.")));
    // The grid's action and the bar's button both end in DeleteCurrentLine(), and updateButtons()
    // switches them together.
    deleteAction_ = addGridDeleteAction([this] { DeleteCurrentLine(); });
    moveAction_ = new QAction(S("Sposta riga"), grid_);
    moveAction_->setObjectName(S("moveLineAction"));
    connect(moveAction_, &QAction::triggered, this, [this] { StartMove(); });
    grid_->addAction(moveAction_);
}

// Both bars are in the same layout and showMovePanel() shows one of them at a time. The button
// that saves without printing is on the move panel.
void QuoteEditor::buildBottom(QBoxLayout* layout) {
    commandPanel_ = new QWidget(this);
    commandPanel_->setObjectName(S("PanelMod"));
    auto* commands = new QHBoxLayout(commandPanel_);
    articlesButton_ = AddBarButton(commandPanel_, commands, quotefield::ArticlesButton, S("Articoli  (INS)"));
    connect(articlesButton_, &QPushButton::clicked, this, [this] { AddArticles(); });
    deleteButton_ = AddBarButton(commandPanel_, commands, S("BitBtn3"), S("Elimina dett."));
    connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteCurrentLine(); });
    modifyButton_ = AddBarButton(commandPanel_, commands, S("BitBtn4"), S("Modifica dett. (F9)"));
    connect(modifyButton_, &QPushButton::clicked, this, [this] { ModifyCurrentLine(); });
    assemblyButton_ = AddBarButton(commandPanel_, commands, S("BBassieme"), S("Assieme"));
    connect(assemblyButton_, &QPushButton::clicked, this, [this] { AddAssembly(); });
    printButton_ = AddBarButton(commandPanel_, commands, S("BitBtn1"), S("Stampa  (F7)"));
    connect(printButton_, &QPushButton::clicked, this, [this] { Save(true); });
    auto* cancel =
        AddBarButton(commandPanel_, commands, S("cancelButton"), S("Annulla operazione \r\n (ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &QuoteEditor::reject);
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
    updateButton_ = AddBarButton(movePanel_, move, S("BBAggiorna"), S("&Aggiorna\r\n Senza Stampa  (F4)"));
    connect(updateButton_, &QPushButton::clicked, this, [this] { Save(false); });
    move->addStretch(1);
    movePanel_->hide();
    layout->addWidget(movePanel_);
    layout->addWidget(addWaitNotice(S("Attendere stampa in corso....")));
}

// ---- entries ----

bool QuoteEditor::OpenNew(const records::TFTIPDOCRecord& type) {
    // The flag tells a new quote (false) from an existing one (true). When the entry fails the
    // focus is not moved and the caller gets false.
    if (!enterDocument(session_.StartNew(type), false)) return false;
    focusBox(quotefield::Party);
    return true;
}

bool QuoteEditor::OpenExisting(const QuoteKey& key) {
    return enterDocument(session_.StartExisting(key), true);
}

// Runs once the session holds the document. Closing the move panel also clears moving_, so the
// editor starts with its command bar; showLines() comes last and leaves the first line current.
void QuoteEditor::afterEntry() {
    showEntry();
    partyLabel_->setText(session_.partyCaption());
    showMovePanel(false);
    ShowHeadPage();
    refresh();
    showLines(0);
}

bool QuoteEditor::NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent) {
    return OpenAndRunEditor<QuoteEditor>([&](QuoteEditor& e) { return e.OpenNew(type); }, true, parent);
}

bool QuoteEditor::EditDocument(const QuoteKey& key, QWidget* parent) {
    return OpenAndRunEditor<QuoteEditor>([&](QuoteEditor& e) { return e.OpenExisting(key); }, true, parent);
}

// ---- state of the boxes ----

void QuoteEditor::LockDocumentKey(bool lock) {
    lockPartyAndDate(lock);
}

void QuoteEditor::refresh() {
    refreshHead();
    setWindowTitle(session_.caption());
    updateButtons();
}

// Saving needs a loaded head, adding needs editable lines as well, and changing, deleting or
// moving also needs at least one line. A new quote with its head loaded and no line thus offers
// "Articoli" but not "Modifica dett.". The line commands test these enabled states as their own
// guard, so a rule changed here also changes what they accept when called another way.
void QuoteEditor::updateButtons() {
    const bool commands = session_.linesEditable() && session_.headLoaded();
    // isOpen() is tested first, so the count is asked only of an open set of lines.
    const bool lines = commands && session_.lines().isOpen() && session_.lines().recordCount() > 0;
    articlesButton_->setEnabled(commands);
    assemblyButton_->setEnabled(commands);
    modifyButton_->setEnabled(lines);
    deleteButton_->setEnabled(lines);
    deleteAction_->setEnabled(lines);
    moveAction_->setEnabled(lines && !moving_);
    printButton_->setEnabled(session_.headLoaded());
    updateButton_->setEnabled(session_.headLoaded());
}

void QuoteEditor::refreshLines() {
    session_.RefreshLines();
    // The row is read before the grid is refilled, so the operator stays on the same place.
    showLines(grid_->currentRow());
}

void QuoteEditor::showLines(int current) {
    // currentRow() gives -1 when no row is current, and that becomes the first row.
    fillLinesGrid(current < 0 ? 0 : current);
    // The line numbers ("Riga") head the rows: a move is chosen by them.
    QStringList numbers;
    for (int i = 0; i < grid_->rowCount(); ++i)
        numbers << QString::number(session_.lineNumberAt(i));
    grid_->setVerticalHeaderLabels(numbers);
    // The number of lines may have changed: after the last one is deleted, the buttons that need a
    // line must go off.
    refresh();
}

DocumentEditorBase::ColumnCheck QuoteEditor::checkOwnColumn(const QString& column) {
    // Only the party's code is handled here; NotOwn leaves the other columns to the base.
    if (column != QLatin1String("C_CLIFOR")) return ColumnCheck::NotOwn;
    session_.PartyChanged();
    return ColumnCheck::Checked;
}

// ---- keys ----

void QuoteEditor::keyPressEvent(QKeyEvent* event) {
    // The move panel covers the commands: only its own keys work while it is shown.
    if (moving_) {
        if (IsPlainKey(event, Qt::Key_F4)) {
            PressEnabled(updateButton_);
            return;
        }
        // StartMove() puts the focus in the grid, so Enter must confirm the move from there and
        // not only on the OK button.
        if (IsPlainKey(event, Qt::Key_Return) || IsPlainKey(event, Qt::Key_Enter)) {
            ConfirmMove();
            return;
        }
        // Taken before QDialog sees it, since there Escape would reject the whole editor instead
        // of the move.
        if (IsPlainKey(event, Qt::Key_Escape)) {
            AbortMove();
            return;
        }
        // Goes straight to QDialog and passes over DocumentEditorBase, so that its command keys do
        // not act during a move.
        QDialog::keyPressEvent(event);
        return;
    }
    DocumentEditorBase::keyPressEvent(event);
}

// ---- lines ----

void QuoteEditor::AddArticles() {
    // enterBodyForLines() is tested last, so a command that is refused anyway does not get as far
    // as entering the lines page.
    if (moving_ || !articlesButton_->isEnabled() || !enterBodyForLines()) return;
    // A line that could not be stored closes the editor once the entry ends, after the question.
    if (!enterNewLines([this] { return NewLine(session_.quoteLineHead(), session_.NewLineRecord(), this); },
                       [&](const DocumentLine& line) { return lineStored(session_.AppendLine(line)); },
                       false))
        reject();
}

void QuoteEditor::ModifyCurrentLine() {
    const int index = currentLine();
    if (moving_ || !modifyButton_->isEnabled() || index < 0) return;
    const auto edited = EditLine(session_.quoteLineHead(), session_.LineRecordAt(index), this);
    // The line editor was left without a result, so the session is not touched.
    if (!edited) return;
    session_.ModifyLine(index, *edited);
    showLines(index);
}

void QuoteEditor::DeleteCurrentLine() {
    const int index = currentLine();
    // The question comes after the other tests, so it is not asked for a deletion that could not
    // take place.
    if (moving_ || !deleteButton_->isEnabled() || index < 0 || !confirmLineDeletion()) return;
    session_.DeleteLine(index);
    // The same index now means the line that followed: with index 2 deleted out of five, the
    // former index 3 becomes current.
    showLines(index);
}

// Asks for a single line, where AddArticles() goes on asking, and leaves it to the session to add
// the assembly from it.
void QuoteEditor::AddAssembly() {
    if (moving_ || !assemblyButton_->isEnabled() || !enterBodyForLines()) return;
    const auto line = NewLine(session_.quoteLineHead(), session_.NewLineRecord(), this);
    if (!line) return;
    const QuoteSession::AssemblyResult r = session_.AddAssembly(*line);
    // Goes to the last line: with four lines the index is 3. With none it is -1, which showLines()
    // turns into 0.
    showLines(session_.lines().recordCount() - 1);
    showStepResult(r.step);
    // Closing comes last, after the lines and the message of the step have been shown.
    if (r.closeCancelled) reject();
}

// ---- line move ----

void QuoteEditor::showMovePanel(bool shown) {
    // Set before updateButtons(), which reads it to switch the move action off during a move.
    moving_ = shown;
    movePanel_->setVisible(shown);
    commandPanel_->setVisible(!shown);
    updateButtons();
}

void QuoteEditor::StartMove() {
    const int index = currentLine();
    if (moving_ || !moveAction_->isEnabled() || index < 0) return;
    // Keeps the line's number and not its grid row, because MoveLine() works by numbers and the
    // current row changes while the target is chosen.
    moveFrom_ = session_.lineNumberAt(index);
    showMovePanel(true);
    grid_->setFocus();
}

void QuoteEditor::AbortMove() {
    if (moving_) showMovePanel(false);
}

void QuoteEditor::ConfirmMove() {
    const int index = currentLine();
    if (!moving_ || index < 0) return;
    const int to = session_.lineNumberAt(index);
    // Both are line numbers, so the line chosen at the start is recognised before the session is
    // asked to move anything.
    if (to == moveFrom_) {
        // The panel stays for another choice.
        Messages::error(S("Impossibile spostare sopra se stesso !!"));
        return;
    }
    // MoveLine() may set this to the line's new row. While it is still -1 the grid goes back to
    // the row chosen as the target.
    int moved = -1;
    const docsteps::StepResult step = session_.MoveLine(moveFrom_, to, moved);
    showMovePanel(false);
    showLines(moved >= 0 ? moved : index);
    // Told last, when the command bar is back and the grid already shows the lines as they are
    // now.
    showStepResult(step);
}

// ---- saving ----

void QuoteEditor::Save(bool printRequested) {
    if (!session_.headLoaded()) return;
    // Must precede SaveQuote(), so that an entry still open in the focused box is saved too.
    syncFocusedEdit();
    QuoteSaveOptions options;
    options.printRequested = printRequested;
    // Called with true it sets the wait cursor, blocks the command bar and shows the notice; a
    // call with false undoes all three, so each true needs its false.
    options.showWait = [this](bool busy, const QString& text) {
        SetWaitCursor(busy);
        if (commandPanel_) commandPanel_->setEnabled(!busy);
        wait_->setText(text);
        wait_->setVisible(busy);
    };
    const QuoteSaveResult r = SaveQuote(session_, options);
    showSaveNotices(r);
    // Past this point the editor stays open: title, buttons and lines are shown again before what
    // the validation refused is told.
    if (closeAfterSave(r)) return;
    refresh();
    showLines(grid_->currentRow());
    showStepResult(docsteps::SaveValidation(r));
}

} // namespace quarvo
