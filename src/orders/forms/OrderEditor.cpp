/*
 * Builds and drives the dialog in which one customer or supplier order is entered, changed, saved
 * or cancelled. The order itself lives in session_: a command changes the session first and then
 * redraws through showLines, which refills the grid and lets refresh update the head, the title
 * and the buttons. OpenNew and OpenExisting start the session, and afterEntry puts what it loaded
 * into the boxes. A successful save or cancellation closes the dialog; otherwise it stays open,
 * redrawn from the session.
 */
#include "orders/forms/OrderEditor.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/PurchasedArticlesList.h"
#include "orders/OrderSave.h"
#include "orders/forms/MaterialPartsDialog.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/SupplierLookup.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

// The base receives a reference to session_ before that member is constructed, so its constructor
// may keep the reference but must not use the session. The boxes are built in the body instead,
// when session_ exists and virtual calls already reach this class.
OrderEditor::OrderEditor(DataModule& dm, QWidget* parent)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm) {
    buildEditor(S("FDOCORD"), S("Ordine"), {1100, 680}, true);
    // The bank codes are checked when left.
    columnChecks_.bankCodes = true;
}

OrderEditor::~OrderEditor() = default;

// ---- layout ----

void OrderEditor::buildHeadPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    HeadRows rows{page, grid};
    // A reference, not a copy: each put moves the helper's row on, and the panels placed by hand
    // further down advance the same counter.
    int& row = rows.row;
    const auto put = [&rows](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        return rows.put(caption, a, b);
    };
    addPartyDateAndTotalRows(rows, ordfield::Party);
    auto* requested = addDate(page, ordfield::RequestedDate, S("DATARICHIESTA"), S("Data cons.Rich."));
    // The message box takes the focus, which must not tell it again.
    auto telling = std::make_shared<bool>(false);
    // Nothing is checked while switching_ is set or before a head is loaded, when leaving the box
    // says nothing about the order. The flag is shared through a pointer because the lambda holds
    // its captures as constants.
    connect(requested, &QDateEdit::editingFinished, this, [this, requested, telling] {
        if (*telling || switching_ || !session_.headLoaded()) return;
        // An empty text means the date was accepted. The lines are redrawn in both cases, before
        // any message, so that the operator reads the refusal over the current state of the order.
        const QString refused = session_.RequestedDateLeft();
        showLines(grid_->currentRow());
        if (refused.isEmpty()) return;
        *telling = true;
        Messages::error(refused);
        requested->setFocus();
        requested->selectAll();
        *telling = false;
    });
    put(S("Data cons.Rich."), requested);
    put(S("Note"), addEdit(S("note1Edit"), S("NOTA1"), Kind::Text, 80));
    put(QString(), addEdit(S("note2Edit"), S("NOTA2"), Kind::Text, 80));
    put(S("Nazionalita"), addNationalityBox(page), addDisplay(ordfield::NationalityText));
    put(S("Vs. Riferimento"), addEdit(S("DBVS_RIFERIMENTO"), S("VS_RIFERIMENTO"), Kind::Text, 40));
    put(S("Ns. Riferimento"), addEdit(S("DBNS_RIFERIMENTO"), S("NS_RIFERIMENTO"), Kind::Text, 40));

    // Transport.
    transportPanel_ = new QGroupBox(S("Dati trasporto"), page);
    transportPanel_->setObjectName(S("PanelTrasp"));
    auto* tr = new QGridLayout(transportPanel_);
    HeadRows transport{transportPanel_, tr};
    // Follows the helper's counter, so after a trRow call t is the next free row and t - 1 the row
    // just filled.
    const int& t = transport.row;
    const auto trRow = [&transport](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        return transport.put(caption, a, b);
    };
    trRow(S("A Mezzo"), addLookup(ordfield::Means, S("A_MEZZO"), 1, [this] { pickMeans(); }),
          addDisplay(ordfield::MeansText));
    trRow(S("Vettore"), addLookup(ordfield::Carrier, S("C_VETTORE"), 15, [this] { pickCarrier(); }),
          addDisplay(ordfield::CarrierText));
    trRow(S("Porto"), addLookup(ordfield::Port, S("PORTO"), 1, [this] { pickPort(); }),
          addDisplay(ordfield::PortText));
    trRow(S("Destinazione"),
          addLookup(ordfield::Destination, S("L_DESTINAZIONE"), 5, [this] { pickDestination(); }),
          addDisplay(ordfield::DestinationText));
    // Kept on the panel for the head, never shown for an order.
    QList<QWidget*> hidden;
    hidden << trRow(S("Aspetto beni"), addEdit(ordfield::Appearance, S("ASPETTOBENI"), Kind::Text, 30));
    // trRow hands back only the caption, so the box beside it is fetched from the grid, column 1
    // of the row just added. This has to be a statement of its own after the trRow call, when t
    // has already moved on; the rows with two boxes fetch column 2 as well.
    hidden << tr->itemAtPosition(t - 1, 1)->widget();
    hidden << trRow(S("Colli / Peso"), addEdit(ordfield::Packages, S("N_COLLI"), Kind::Integer),
                    addEdit(S("EditPeso"), S("PESO"), Kind::Number));
    hidden << tr->itemAtPosition(t - 1, 1)->widget() << tr->itemAtPosition(t - 1, 2)->widget();
    hidden << trRow(S("Ora / Minuti"), addEdit(ordfield::TransportHour, S("H_INIZIOTRAS"), Kind::Text, 2),
                    addEdit(ordfield::TransportMinute, S("M_INIZIOTRAS"), Kind::Text, 2));
    hidden << tr->itemAtPosition(t - 1, 1)->widget() << tr->itemAtPosition(t - 1, 2)->widget();
    for (QWidget* w : hidden)
        w->hide();
    // The panel takes one row across the three columns of the head's captions and boxes, and the
    // counter moves past it.
    grid->addWidget(transportPanel_, row++, 0, 1, 3);

    // Payment and bank.
    addPaymentBoxWithAccount(page, ordfield::Cin);
    // Placed in the columns to the right, from the top down to the last row used so far. The span
    // is the value of row, so this must come after the transport panel has been counted, or the
    // payment panel would end above it.
    grid->addWidget(paymentPanel_, 0, 3, row, 3);

    // Expenses exist on an order head but are not used.
    auto* expenses = addExpenseBox(page, S("Spese NO Iva")).box;
    expenses->hide();
    // The first row below the content takes the spare height, which keeps the rows above together
    // at the top.
    grid->setRowStretch(row, 1);
}

void OrderEditor::buildBodyPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    addLinesGridWithDetail(page, v,
                           {S("Cod.Art."), S("Descrizione"), S("U.Mis"), S("Qta"), S("Contropartita")},
                           DatedLineDetailCaptions(S("Scad.")));
    addGridDeleteAction([this] { DeleteCurrentLine(); });
    auto* bar = new QHBoxLayout;
    modifyButton_ = AddBarButton(page, bar, S("modifyLineButton"), S("Modifica dett. (F9)"));
    deleteButton_ = AddBarButton(page, bar, S("deleteLineButton"), S("Elimina dett."));
    connect(modifyButton_, &QPushButton::clicked, this, [this] { ModifyCurrentLine(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { DeleteCurrentLine(); });
    bar->addStretch(1);
    v->addLayout(bar);
}

void OrderEditor::buildBottom(QBoxLayout* layout) {
    auto* commands = new QHBoxLayout;
    commands->setObjectName(S("PanelComandi"));
    articlesButton_ = AddBarButton(this, commands, ordfield::ArticlesButton, S("Articoli  (INS)"));
    connect(articlesButton_, &QPushButton::clicked, this, [this] { AddArticles(); });
    purchasedButton_ = AddBarButton(this, commands, S("BArtAcquistati"), S("Art. Acquistati"));
    connect(purchasedButton_, &QPushButton::clicked, this, [this] { ShowPurchasedArticles(); });
    cancelOrderButton_ = AddBarButton(this, commands, S("BAnnullaOrdine"), S("&Annulla ordine "));
    connect(cancelOrderButton_, &QPushButton::clicked, this, [this] { CancelOrder(); });
    linesDateButton_ = AddBarButton(this, commands, S("BDataConsegna"), S("Modifica data cons.dettagli al"));
    connect(linesDateButton_, &QPushButton::clicked, this, [this] { SetLinesDeliveryDate(); });
    linesDate_ = new DateEdit(this);
    linesDate_->setObjectName(S("EditDataConsegnaDettagli"));
    linesDate_->setFieldName(S("Modifica data cons.dettagli al"));
    commands->addWidget(linesDate_);
    commands->addStretch(1);
    layout->addLayout(commands);

    auto* bar = new QHBoxLayout;
    bar->setObjectName(S("PanelBottom"));
    printButton_ = AddBarButton(this, bar, S("printButton"), S("Stampa  (F7)"));
    // The argument tells which button asked: false here for the one that saves and prints, true
    // for the one that saves without printing.
    connect(printButton_, &QPushButton::clicked, this, [this] { Save(false); });
    auto* cancel = AddBarButton(this, bar, S("cancelButton"), S("Annulla operazione  \r\n(ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &OrderEditor::reject);
    saveButton_ = AddBarButton(this, bar, S("saveButton"), S("&Aggiorna\r\n Senza Stampa(F5)"));
    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(true); });
    bar->addWidget(addWaitNotice(S("Attendere stampa in corso....")));
    bar->addStretch(1);
    layout->addLayout(bar);
}

// ---- entries ----

bool OrderEditor::OpenNew(const records::TFTIPDOCRecord& type) {
    // When the session refuses to start, the result goes straight back and the focus is left
    // alone; on success typing begins in the party box.
    if (!enterDocument(session_.StartNew(type), false)) return false;
    focusBox(ordfield::Party);
    return true;
}

bool OrderEditor::OpenExisting(const OrderKey& key) {
    return enterDocument(session_.StartExisting(key), true);
}

// Entry and transport panel are set up first, because they depend on the document just loaded;
// then the head page is shown and the lines are filled from the first one.
void OrderEditor::afterEntry() {
    showEntry();
    showTransportPanel(session_.transportShown());
    ShowHeadPage();
    refresh();
    showLines(0);
    // The date offered for all the lines starts as the head's requested date. It is set on entry
    // and not by refresh, so a date the operator has typed there survives later redraws.
    if (session_.headLoaded()) linesDate_->setDate(session_.head().date(S("DATARICHIESTA")));
}

bool OrderEditor::NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent) {
    return OpenAndRunEditor<OrderEditor>([&](OrderEditor& e) { return e.OpenNew(type); }, true, parent);
}

bool OrderEditor::EditDocument(const OrderKey& key, QWidget* parent) {
    return OpenAndRunEditor<OrderEditor>([&](OrderEditor& e) { return e.OpenExisting(key); }, true, parent);
}

bool NewOrder(const QString& code, QWidget* parent) {
    return NewDocumentOfType<OrderEditor>(code, parent);
}

// ---- state of the boxes ----

void OrderEditor::LockDocumentKey(bool lock) {
    lockPartyAndDate(lock);
}

void OrderEditor::refresh() {
    refreshHead();
    setWindowTitle(session_.caption());
    updateButtons();
}

// Three levels are kept apart. Adding articles needs a loaded head and a session that accepts
// commands; changing or deleting needs at least one line besides, so an order with 0 lines offers
// the first but not the others. Saving and printing need just the loaded head, and cancelling
// follows the session's own flag.
void OrderEditor::updateButtons() {
    const bool commands = session_.commandsEnabled() && session_.headLoaded();
    const bool lines = commands && session_.lines().isOpen() && session_.lines().recordCount() > 0;
    articlesButton_->setEnabled(commands);
    purchasedButton_->setEnabled(commands && session_.purchasedArticlesOffered());
    // The button also leaves the tab order while it is disabled, and returns to it with the same
    // test.
    purchasedButton_->setFocusPolicy(purchasedButton_->isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    cancelOrderButton_->setEnabled(session_.cancelEnabled() && session_.headLoaded());
    linesDateButton_->setEnabled(commands);
    modifyButton_->setEnabled(lines);
    deleteButton_->setEnabled(lines);
    saveButton_->setEnabled(session_.headLoaded());
    printButton_->setEnabled(session_.headLoaded());
}

void OrderEditor::refreshLines() {
    session_.RefreshLines();
    showLines(grid_->currentRow());
}

// A grid without a current row reports -1, which is turned into the first line. The refresh comes
// after the grid is filled, so that the buttons are judged on the lines now in the session.
void OrderEditor::showLines(int current) {
    fillLinesGrid(current < 0 ? 0 : current);
    refresh();
}

// The party is the one column this editor checks for itself; NotOwn hands any other back to the
// caller.
DocumentEditorBase::ColumnCheck OrderEditor::checkOwnColumn(const QString& column) {
    if (column != QLatin1String("C_CLIFOR")) return ColumnCheck::NotOwn;
    session_.PartyChanged();
    return ColumnCheck::Checked;
}

// ---- lines ----

void OrderEditor::AddArticles() {
    // The button's state is tested here too, since the method is public and can be reached without
    // a click. The head must then pass its checks before a line can be entered.
    if (!articlesButton_->isEnabled() || !enterBodyForLines()) return;
    // Handed down to the session, which can so have the operator choose the parts of a line while
    // the dialog itself stays on this side.
    const PartsSelector select = [this](BomComponents& entries) {
        return MaterialPartsDialog::SelectParts(dm_, entries, this);
    };
    // A line that could not be stored closes the editor once the entry ends.
    if (!enterNewLines(
            [this] { return NewLine(session_.orderLineHead(), session_.NewLineRecord(), this); },
            [&](const DocumentLine& line) { return lineStored(session_.AppendLineFromRigBol(line, select)); },
            false))
        closeCancelled();
}

void OrderEditor::ModifyCurrentLine() {
    const int index = currentLine();
    if (!modifyButton_->isEnabled() || index < 0) return;
    // The line editor works on a record taken from the session and hands back a value only when
    // confirmed; closed otherwise, the stored line is not touched.
    const auto edited = EditLine(session_.orderLineHead(), session_.LineRecordAt(index), this);
    if (!edited) return;
    session_.ModifyLine(index, *edited);
    showLines(index);
}

void OrderEditor::DeleteCurrentLine() {
    const int index = currentLine();
    // The tests run from left to right, so the question appears only when the command is enabled
    // and a line is current.
    if (!deleteButton_->isEnabled() || index < 0 || !confirmLineDeletion()) return;
    session_.DeleteLine(index);
    showLines(index);
}

void OrderEditor::SetLinesDeliveryDate() {
    if (!session_.lines().isOpen() || session_.lines().recordCount() == 0) return;
    // No is the default answer, because one date replaces the delivery date of each line and the
    // separate dates are not kept here.
    if (Messages::ask(
            QStringLiteral(
                "ATTENZIONE!La seguente operazione modificherà la data Richiesta su tutti i dettagli "
                "dell'ordine. \r\nContinuare ?"),
            false, Messages::Answer::No) != Messages::Answer::Yes)
        return;
    session_.SetDeliveryDateOnAllLines(linesDate_->date());
    showLines(0);
}

void OrderEditor::ShowPurchasedArticles() {
    // Brings a value still being typed into the session before the list is opened for the party.
    syncFocusedEdit();
    showPurchasedArticles([this] { return session_.PartyChanged(); });
}

// ---- saving and cancelling ----

void OrderEditor::Save(bool fromUpdateButton) {
    // A shortcut key does not take the focus from the box being edited, so its text has to be
    // stored before the save reads the session.
    syncFocusedEdit();
    OrderSaveOptions options;
    options.fromUpdateButton = fromUpdateButton;
    options.showWait = [this](bool busy, const QString& text) { ShowWait(busy, text); };
    const OrderSaveResult r = SaveOrder(session_, options);
    showSaveNotices(r);
    // The notices have been shown by now, whether or not the dialog closes. If it stays open, the
    // redraw comes first and the validation result last, so that the redraw cannot undo what
    // showing that result does to page or focus.
    if (closeAfterSave(r)) return;
    refresh();
    showLines(grid_->currentRow());
    showStepResult(docsteps::SaveValidation(r));
}

void OrderEditor::CancelOrder() {
    if (!cancelOrderButton_->isEnabled()) return;
    syncFocusedEdit();
    const QString question = S("Confermi la cancellazione \r\ndell'ordine n.") +
                             session_.field(S("N_DOCUMENTO")) + S(" del ") +
                             DateText(session_.head().date(S("D_DOCUMENTO"))) + S(" ?");
    if (Messages::ask(question, false, Messages::Answer::No) != Messages::Answer::Yes) return;
    // The wait cursor covers just the session's work: it is removed before the dialog closes or is
    // redrawn.
    SetWaitCursor(true);
    const bool done = session_.CancelOrder();
    SetWaitCursor(false);
    if (done) {
        accept();
        return;
    }
    refresh();
    showLines(0);
}

void OrderEditor::ShowWait(bool shown, const QString& text) {
    SetWaitCursor(shown);
    wait_->setText(text);
    wait_->setVisible(shown);
    for (QPushButton* b : {saveButton_, printButton_})
        b->setEnabled(!shown);
    // Paints at once. The save runs inside the click handler, so an ordinary update would wait for
    // the event loop and the notice would appear too late.
    repaint();
}

} // namespace quarvo
