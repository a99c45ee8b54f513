/*
 * Builds and drives the dialog for a document whose lines come from orders, production, finished
 * job orders or articles typed by hand. The document lives in session_, which also decides what is
 * enabled; the commands that add lines first go through headPasses, then store into the session,
 * while refresh and showLines bring the boxes, the taxable total and the buttons back in step.
 * ArchiveDocument settles differing head values, saves, and may save a second time after a
 * question. Two flags guard against re-entry: switching_ while boxes are filled by code,
 * leavingParty_ while the party box is being left.
 */
#include "orders/forms/OrderRowsEditor.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/forms/CodeTableEditor.h"
#include "documents/DeliveryNoteSources.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/forms/DeliveryNoteSourceActions.h"
#include "documents/forms/DeliveryNoteSourceDialog.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/HeaderValueChoiceDialog.h"
#include "documents/forms/OrderLineSelection.h"
#include "documents/forms/PurchasedArticlesList.h"
#include "orders/OrderRowsSave.h"
#include "partners/Destinations.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/SupplierLookup.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

// The base is handed session_ before it is constructed and may only keep the reference. The
// caption is empty here because it depends on the document: afterEntry and refresh take it from
// the session.
OrderRowsEditor::OrderRowsEditor(DataModule& dm, QWidget* parent)
    : DocumentEditorBase(session_, parent), dm_(dm), session_(dm) {
    buildEditor(S("TFDOCMOR"), QString(), {1300, 680}, false);
}

OrderRowsEditor::~OrderRowsEditor() = default;

// ---- layout ----

void OrderRowsEditor::buildHeadPage(QWidget* page) {
    auto* grid = new QGridLayout(page);
    HeadRows rows{page, grid};
    // Shares the helper's counter, which the code below goes on using for the rows it places by
    // hand.
    int& row = rows.row;
    const auto put = [&rows](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        return rows.put(caption, a, b);
    };
    partyLabel_ =
        put(S("Cliente"), addLookup(headbox::Party, S("C_CLIFOR"), 15, [this] { pickPartyByLookup(); }),
            addDisplay(headbox::PartyName));
    partyLabel_->setObjectName(S("partyLabel"));
    auto* number = addEdit(S("EditN_Documento"), S("N_DOCUMENTO"));
    // The number is shown for reading and cannot be typed over in this editor.
    number->setReadOnly(true);
    put(S("Data / Numero"), addDate(this, S("EditD_Documento"), S("D_DOCUMENTO"), S("Data")), number);
    put(S("Sconto %"), addEdit(S("EditSconto"), S("SCONTO"), Kind::Number));
    put(S("Ns. / Vs. riferimento"), addEdit(S("DBNS_RIFERIMENTO"), S("NS_RIFERIMENTO"), Kind::Text, 40),
        addEdit(S("DBVS_RIFERIMENTO"), S("VS_RIFERIMENTO"), Kind::Text, 40));
    put(S("Note"), addEdit(S("note1Edit"), S("NOTA1"), Kind::Text, 80));
    put(QString(), addEdit(S("note2Edit"), S("NOTA2"), Kind::Text, 80));
    put(S("Nazionalita'"), addNationalityBox(page), addDisplay(headbox::NationalityText));

    auto* pay = addPaymentBox(page, headbox::Cin, [this] { pickPayment(); }).grid;
    // Row 5 of the payment box's own grid is filled here with what this editor adds: a caption and
    // two boxes, the IBAN part and the account.
    pay->addWidget(new QLabel(S("Paese+CIN EU / Conto"), paymentPanel_), 5, 0);
    // As wide as the head allows: a web order holds the whole IBAN there.
    pay->addWidget(addEdit(S("EditBanca_IBAN"), S("BANCA_IBAN"), Kind::Text), 5, 1);
    pay->addWidget(addEdit(S("bankAccountEdit"), S("BANCA_N_CC"), Kind::Text, 15), 5, 2);
    // The span of 7 matches the seven rows put above, and columns 4 to 6 lie beside their captions
    // and boxes. A row added to the head needs the span adjusted by hand.
    grid->addWidget(paymentPanel_, 0, 4, 7, 3);

    // The transport in a third column, as the delivery note has it: the whole head in sight on a
    // 1366x768 screen. What this editor adds goes under the head's rows.
    grid->addWidget(addTransportPanel(page), 0, 7, row + 2, 1);
    auto* beside = new QVBoxLayout;
    grid->addLayout(beside, row, 0, 1, 7);
    ++row;

    const ExpenseBox expenses = addExpenseBox(page, S("Spese NO Iva"));
    // Not bound to a column of the head: refresh and showLines write the session's total into it,
    // so a change of lines must end in one of them.
    taxable_ = NewDisplayEdit(expenses.box, S("EditTot_Imponibile"));
    expenses.grid->addWidget(new QLabel(S("Totale Imponibile "), expenses.box), 2, 0);
    expenses.grid->addWidget(taxable_, 2, 1);
    grid->addWidget(expenses.box, row, 0, 1, 7);
    ++row;

    // Caption and boxes share one parent widget, so that afterEntry can show or hide the stamp
    // duty with a single call.
    stampDuty_ = new QWidget(page);
    stampDuty_->setObjectName(S("PanelBolli"));
    auto* st = new QHBoxLayout(stampDuty_);
    st->setContentsMargins(0, 0, 0, 0);
    st->addWidget(new QLabel(S("Bolli (Art.15 DPR 633/72)"), stampDuty_));
    st->addWidget(addEdit(headbox::StampDuty, S("BOLLI"), Kind::Number));
    st->addWidget(addDisplay(headbox::StampDutyText));
    beside->addWidget(stampDuty_);

    grouping_ = new QCheckBox(S("Raggruppa Articoli Uguali"), page);
    grouping_->setObjectName(S("CBRaggruppaItems"));
    connect(grouping_, &QCheckBox::toggled, this, [this](bool on) {
        // afterEntry ticks the box to show the session's value, and that must not be written back
        // as if the operator had chosen it.
        if (switching_) return;
        session_.setGrouping(on);
    });
    beside->addWidget(grouping_);
    beside->addStretch(1);
    grid->addWidget(addPricePrintBox(page), row, 0, 1, 2);
    grid->addWidget(addOperatorPanel(page), row, 2, 1, 3);
}

void OrderRowsEditor::buildBodyPage(QWidget* page) {
    addLinesPage(page,
                 {.headers = {S("Articolo"), S("Descrizione"), S("U.M."), S("Quantita'"), S("Contropartita")},
                  .deleteCaption = S("Elimina  (Ctrl+Canc)"),
                  .remove = [this] { DeleteCurrentLine(); },
                  .modify = [this] { ModifyCurrentLine(); }});
}

void OrderRowsEditor::buildBottom(QBoxLayout* layout) {
    auto* bar = new QHBoxLayout;
    ordersButton_ = AddBarButton(this, bar, morfield::OrdersButton, S("Ordini  (INS)"));
    productionButton_ = AddBarButton(this, bar, S("BBProduzione"), S("Produ&Zione"));
    articleButton_ = AddBarButton(this, bar, morfield::ArticleButton, S("Ar&Ticoli (F8)"));
    jobOrdersButton_ = AddBarButton(this, bar, S("BBCommesse"), S("&Commesse"));
    purchasedButton_ = AddBarButton(this, bar, S("BArtAcquistati"), S("Art. Acquistati"));
    eInvoiceButton_ = AddBarButton(this, bar, S("BBInfoEFatture"), S("info e-Fatture"));
    bar->addStretch(1);
    saveButton_ = AddBarButton(this, bar, S("saveButton"), S("&Aggiorna\nSenza Stampa  (F5)"));
    printButton_ = AddBarButton(this, bar, S("printButton"), S("Stampa  (F7)"));
    auto* cancel = AddBarButton(this, bar, S("cancelButton"), S("Annulla operazione\n  (ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &OrderRowsEditor::reject);
    // Both buttons run the same routine; the flag selects production rows instead of order rows.
    connect(ordersButton_, &QPushButton::clicked, this, [this] { TakeStagedRows(false); });
    connect(productionButton_, &QPushButton::clicked, this, [this] { TakeStagedRows(true); });
    connect(articleButton_, &QPushButton::clicked, this, [this] { AddArticleLines(); });
    connect(jobOrdersButton_, &QPushButton::clicked, this, [this] { TakeJobOrders(); });
    connect(purchasedButton_, &QPushButton::clicked, this, [this] { ShowPurchasedArticles(); });
    connect(eInvoiceButton_, &QPushButton::clicked, this, [this] { EditEInvoiceData(); });
    // True asks for no text print, false for the print of the other button; the save itself is the
    // same routine.
    connect(saveButton_, &QPushButton::clicked, this, [this] { ArchiveDocument(true); });
    connect(printButton_, &QPushButton::clicked, this, [this] { ArchiveDocument(false); });
    addBottomPanel(layout, bar);
}

// ---- entries ----

bool OrderRowsEditor::OpenNew(const records::TFTIPDOCRecord& type) {
    if (!enterDocument(session_.StartNew(type), false)) return false;
    // Where operators are managed, the password is asked for first; otherwise typing begins with
    // the party.
    focusBox(Settings().SwGestioneOperatori ? morfield::Password : headbox::Party);
    return true;
}

bool OrderRowsEditor::OpenExisting(const DocumentEditKey& key, bool ownTransaction) {
    return enterDocument(session_.StartExisting(key, ownTransaction), true);
}

// Runs once the session has a document. The panels are shown or hidden according to its type
// before the page is refreshed, and the grid is filled last, from the first line.
void OrderRowsEditor::afterEntry() {
    showEntry();
    setWindowTitle(session_.caption());
    const bool transport = session_.transportShown();
    showTransportPanel(transport);
    stampDuty_->setVisible(session_.stampDutyShown());
    showPricePrintAndOperator(session_.pricePrintChoice());
    // Keeps the toggled handler from storing the value while the tick is set from the session.
    switching_ = true;
    grouping_->setChecked(session_.grouping());
    switching_ = false;
    // The choice needs both conditions: the session must offer it, and it must still accept
    // commands.
    grouping_->setEnabled(session_.groupingChoiceEnabled() && session_.commandsEnabled());
    ordersButton_->setVisible(session_.ordersShown());
    // The caption with "(INS)" names the command the INS key runs.
    const bool insAddsArticles = Settings().SwInsArticoli;
    ordersButton_->setText(insAddsArticles ? S("Ordini") : S("Ordini  (INS)"));
    articleButton_->setText(insAddsArticles ? S("Articoli (INS)") : S("Ar&Ticoli (F8)"));
    ShowHeadPage();
    refresh();
    showLines(0);
}

EditorKeyButtons OrderRowsEditor::keyButtons() const {
    // Must follow the same setting as the captions set in afterEntry, or INS would run a command
    // other than the one that shows it. The article button is also the last entry in either case,
    // so its own key keeps working when INS is given to the orders.
    QPushButton* insert = Settings().SwInsArticoli ? articleButton_ : ordersButton_;
    return {saveButton_, printButton_, insert, modifyButton_, deleteButton_, articleButton_};
}

bool NewOrderRowsDocument(const QString& code, QWidget* parent) {
    return NewDocumentOfType<OrderRowsEditor>(code, parent);
}

// ---- state of the commands ----

void OrderRowsEditor::updateCommands() {
    // The general switch covers the head page, printing, and changing or deleting lines. Orders,
    // production, articles and e-invoice data have their own conditions in the session, and job
    // orders share the one of production.
    const bool on = session_.commandsEnabled();
    headPage_->setEnabled(on);
    ordersButton_->setEnabled(session_.ordersEnabled());
    productionButton_->setEnabled(session_.productionEnabled());
    articleButton_->setEnabled(session_.articleEnabled());
    articleButton_->setFocusPolicy(session_.articleEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    jobOrdersButton_->setEnabled(session_.productionEnabled());
    // F5 previews by the report what a text-mode type would print as text.
    saveButton_->setEnabled(on && session_.type().TIPOSTAMPA.trimmed() == QLatin1String("T"));
    printButton_->setEnabled(on);
    purchasedButton_->setEnabled(on && session_.isCustomerType());
    eInvoiceButton_->setEnabled(session_.eInvoiceEnabled());
    modifyButton_->setEnabled(on);
    deleteButton_->setEnabled(on);
    // Comes at the end because whether the party may be edited can change with the lines; each
    // update of the buttons therefore weighs the lock again.
    applyKeyLock();
}

void OrderRowsEditor::LockDocumentKey(bool lock) {
    // The request is remembered and not just applied, since the boxes also depend on the session:
    // applyKeyLock combines the two now and at each later update.
    keyLocked_ = lock;
    applyKeyLock();
}

void OrderRowsEditor::applyKeyLock() {
    // The party and the date stay while nothing depends on them yet.
    const bool open = !keyLocked_ && session_.partyEditable();
    for (const QString& name : {headbox::Party, S("EditD_Documento")}) {
        // The boxes are found by object name, and one that is absent is passed over. Taking the
        // focus policy away with the enabling keeps the tab key from stopping there.
        if (auto* w = findChild<QWidget*>(name)) {
            w->setEnabled(open);
            w->setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
        }
    }
    // The lookup field of the party is a separate object from the box, so it has to be switched
    // too.
    if (auto* f = lookups_.value(S("C_CLIFOR"))) f->setEnabled(open);
}

// ---- fields ----

void OrderRowsEditor::lookupLeftUnchanged(const Bound& b) {
    // Leaving the party without changing it still runs the full step, since that step may ask for
    // e-invoice data.
    if (b.column == QLatin1String("C_CLIFOR")) partyLeft();
}

void OrderRowsEditor::partyLeft() {
    // The party box loses the focus to the e-invoice data dialog it opens: once is enough.
    if (leavingParty_) return;
    leavingParty_ = true;
    // A true result asks for the e-invoice data at once. The guard is still up during that dialog,
    // and comes down before the bank messages are told and the boxes redrawn.
    if (session_.PartyLeft()) EditEInvoiceData();
    leavingParty_ = false;
    tellBankMessages();
    refresh();
}

// Ended tells the caller that this editor has finished the matter, redraw included; Checked lets
// the caller carry on as after an accepted value; NotOwn leaves the column to it.
DocumentEditorBase::ColumnCheck OrderRowsEditor::checkOwnColumn(const QString& column) {
    if (column == QLatin1String("C_CLIFOR")) {
        partyLeft();
        return ColumnCheck::Ended;
    }
    if (column == QLatin1String("L_DESTINAZIONE")) {
        QString message;
        if (session_.DestinationLeft(message)) return ColumnCheck::Checked;
        // After a refusal the boxes are redrawn first and the focus is set last, so that the
        // operator ends up in the destination box.
        Messages::error(message);
        refresh();
        focusBox(morfield::Destination);
        return ColumnCheck::Ended;
    }
    return ColumnCheck::NotOwn;
}

void OrderRowsEditor::refresh() {
    refreshHead();
    setWindowTitle(session_.caption());
    taxable_->setText(AmountText(session_.taxableTotal()));
    updateCommands();
}

void OrderRowsEditor::refreshLines() {
    session_.RefreshLines();
    showLines(0);
}

// Lighter than refresh: the head's boxes are left as they are, while the total and the buttons,
// which depend on the lines, are brought up to date.
void OrderRowsEditor::showLines(int current) {
    fillLinesGrid(current);
    taxable_->setText(AmountText(session_.taxableTotal()));
    updateCommands();
}

// ---- commands ----

bool OrderRowsEditor::headPasses() {
    // The gate for orders, production, job orders and articles alike. The session prepares the
    // invoice lines only after the head has passed, and the redraw shows what that changed before
    // the command goes on.
    if (!enterBodyForLines()) return false;
    session_.PrepareCustomerInvoiceLines();
    refresh();
    return true;
}

void OrderRowsEditor::TakeStagedRows(bool production) {
    if (!headPasses()) return;
    const StagingKind kind = production ? StagingKind::Production : StagingKind::Orders;
    // Staging must succeed first: the transaction number read below is the one belonging to the
    // kind just staged, and the selection shows the rows under that number.
    if (!session_.StageRows(kind)) return;
    if (const QString err = SelDocModoError(Settings()); !err.isEmpty()) {
        Messages::error(err);
        return;
    }
    const int transNum = session_.transNumOf(kind);
    SelectedDocumentList list;
    // The selection opens again after each round and ends when it is closed without a choice, so
    // several groups of orders can be taken in one go.
    while (SelectStagedRows(production ? QuantityTitle::Available : QuantityTitle::Residual, transNum,
                            session_.field(S("C_CLIFOR")), session_.display(headbox::PartyName), S("ordini"),
                            list, this)) {
        for (const SelectedDocument& order : list.items()) {
            // The first order that cannot be stored ends the whole command, and the ones after it
            // in the list are not tried.
            if (!lineStored(session_.CopyOrderRows(transNum, order))) return;
        }
        // The same list object serves the next round; left filled, it would have the orders
        // already copied taken again.
        list.ClearSelDocs();
        // Makes the newest line current: with 5 lines that is index 4.
        showLines(session_.lines().recordCount() - 1);
    }
    showLines(session_.lines().recordCount() - 1);
}

void OrderRowsEditor::TakeJobOrders() {
    if (!session_.productionEnabled() || !headPasses()) return;
    JobOrderBuffer& buffer = session_.jobOrders();
    // Asked before the selection opens, so that the operator does not pick job orders for which
    // there is no room.
    if (buffer.isFull()) {
        Messages::warning(S("Buffer per commesse esaurito. \r\nimpossibile inserire altre commesse !"));
        return;
    }
    const auto selected = PickFinishedJobOrders(
        dm_, session_.field(S("C_CLIFOR")), session_.field(S("L_DESTINAZIONE")), buffer,
        S("Seleziona righe commesse ") + session_.display(headbox::PartyName).trimmed(), this);
    if (!selected) return;
    const OrderRowsSession::JobOrderOutcome out = session_.TakeJobOrders(*selected);
    // lineStored expects true for success, hence the negation; a failed store closes the editor as
    // a cancelled operation.
    if (!lineStored(!out.storeFailed)) reject();
}

void OrderRowsEditor::AddArticleLines() {
    if (!session_.articleEnabled() || !headPasses()) return;
    if (session_.mode() == OrderRowsSession::Mode::Modify) {
        Messages::warning(
            S(" >> Modifica documento \r\n\r\n == Non vengono effettuati movimenti di magazzino\r\n"
              " == E' consigliato aggiungere solo righe descrittive!!"));
        DocumentLine blank = session_.BlankLine();
        // On a stored document the new line starts as a descriptive one, in keeping with the
        // warning that no stock movement is made. One line is entered per call here, while a new
        // document goes on asking for lines.
        blank.IsArticolo = false;
        const auto line = EditLine(session_.lineHead(), blank, this);
        // Closing the line editor without a line counts as success, and the short circuit then
        // skips the append. Only a line that was given and could not be stored closes the
        // document.
        if (!lineStored(!line || session_.AppendLine(*line))) reject();
        return;
    }
    if (!enterNewLines([this] { return NewLine(session_.lineHead(), session_.BlankLine(), this); },
                       [this](const DocumentLine& line) { return lineStored(session_.AppendLine(line)); },
                       true))
        reject();
}

void OrderRowsEditor::ModifyCurrentLine() {
    const int index = currentLine();
    if (index < 0 || !session_.commandsEnabled()) return;
    // The question comes up just for stock lines of a document already stored; a refusal leaves
    // the line unchanged.
    if (session_.StockLineOfStoredDocument(index) && !confirmStockLineChange()) return;
    // A line with this progressive number is refused in both modes, before the line editor opens.
    // The index is known not to be negative here, which the cast relies on.
    if (session_.lines().rows().at(static_cast<size_t>(index)).integer(S("PROGRESSIVO")) == 32000) {
        Messages::error(S("Descrizione nota non modificabile !"));
        return;
    }
    const auto edited = EditLine(session_.lineHead(), session_.LineRecordAt(index), this);
    if (!edited) return;
    session_.ModifyLine(index, *edited);
    showLines(index);
}

void OrderRowsEditor::DeleteCurrentLine() {
    const int index = currentLine();
    if (index < 0 || !session_.commandsEnabled()) return;
    // Three cases follow. In a stored document a stock line is refused and other lines go one at a
    // time; in a new document a line taken from an order removes that order's lines together, and
    // any other line goes alone.
    if (session_.mode() == OrderRowsSession::Mode::Modify) {
        if (session_.StockLineOfStoredDocument(index)) {
            Messages::warning(
                S(" >> Modifica documento \r\n\r\n E' possibile eliminare solo righe descrittive!!"));
            return;
        }
        if (!Messages::confirm(S("Conferma eliminazione riga ?"))) return;
        session_.DeleteLine(index);
    } else if (session_.isOrderLine(index)) {
        const db::Row& line = session_.lines().rows().at(static_cast<size_t>(index));
        // The question names the order by number and date, because the answer concerns more than
        // the line under the cursor.
        if (!Messages::confirm(S("Conferma eliminazione righe dell'ordine:\r\n") +
                               line.text(S("NU_DOCUMENTO")).trimmed() + S(" del ") +
                               line.date(S("DA_DOCUMENTO")).toString(S("dd/MM/yyyy")) + S(" ?")))
            return;
        session_.DeleteOrderLines(index);
    } else {
        if (!Messages::confirm(S("Conferma eliminazione riga ?"))) return;
        session_.DeleteLine(index);
    }
    // Keeps the position but not past the end: deleting index 2 of 3 lines leaves 2, and min(2, 1)
    // selects index 1. When an order took several lines away, the same rule falls back to the last
    // one left.
    showLines(std::min(index, session_.lines().recordCount() - 1));
}

void OrderRowsEditor::ShowWait(bool busy, const QString& text) {
    wait_->setText(text);
    // A busy state without a text still blocks the bottom panel and changes the cursor, but shows
    // no empty notice.
    wait_->setVisible(busy && !text.isEmpty());
    bottomPanel_->setEnabled(!busy);
    // Once per change, so that a save ended by a failure never leaves the cursor waiting.
    if (busy != busy_) SetWaitCursor(busy);
    busy_ = busy;
    repaint();
}

bool OrderRowsEditor::ResolveHeaderConflicts() {
    OrderHeaderValues& lists = session_.headerValues();
    // The head's present values go into the dialog, and a selected value comes back in the same
    // structure, from which the switch below copies it into the session. False means the operator
    // cancelled, and the caller then gives up the save.
    HeaderValues head;
    head.paymentCode = session_.field(S("CO_PAGAMENTO"));
    head.paymentDescription = session_.display(headbox::PaymentText);
    head.bankCode = session_.field(S("BANCA_APPOGGIO"));
    head.bankDescription = session_.display(headbox::BankName);
    head.agencyCode = session_.field(S("BANCA_AGENZIA_CODICE"));
    head.agencyDescription = session_.field(S("BANCA_AGENZIA"));
    head.discount = session_.head().decimal(S("SCONTO"));
    head.portCode = session_.field(S("PORTO"));
    head.portDescription = session_.display(morfield::PortText);
    head.destinationCode = session_.field(S("L_DESTINAZIONE"));
    head.destinationDescription = session_.display(morfield::DestinationText);
    HeaderValueChoiceDialog choice(this);
    const std::pair<HeaderItem, QStringList*> items[] = {
        {HeaderItem::Payment, &lists.payments}, {HeaderItem::Bank, &lists.banks},
        {HeaderItem::Agency, &lists.agencies},  {HeaderItem::Discount, &lists.discounts},
        {HeaderItem::Port, &lists.ports},       {HeaderItem::Destination, &lists.destinations}};
    for (const auto& [item, list] : items) {
        // No values were collected for this item, so there is nothing to choose.
        if (list->isEmpty()) continue;
        const ChoiceAnswer a = choice.ChooseHeaderValue(ChoiceSources::Orders, item, *list, head);
        if (!a.accepted || a.outcome == ChoiceOutcome::Cancel) return false;
        if (a.outcome == ChoiceOutcome::Selected) {
            switch (item) {
            case HeaderItem::Payment:
                // A value set by code does not pass through a box being left, so the check of that
                // field is called here after each such change. The code must be set first, as the
                // check works on what the session holds.
                session_.setField(S("CO_PAGAMENTO"), head.paymentCode);
                session_.rules().CheckPayment();
                break;
            case HeaderItem::Bank:
                session_.setField(S("BANCA_APPOGGIO"), head.bankCode);
                session_.rules().CheckBank();
                break;
            case HeaderItem::Agency:
                session_.setField(S("BANCA_AGENZIA_CODICE"), head.agencyCode);
                session_.setField(S("BANCA_AGENZIA"), head.agencyDescription);
                break;
            case HeaderItem::Discount:
                session_.setField(S("SCONTO"), QVariant::fromValue(head.discount));
                break;
            case HeaderItem::Port:
                // The port is held as a single character, so a longer code is cut: "AB" would be
                // stored as "A".
                session_.setField(S("PORTO"), head.portCode.left(1));
                session_.CheckPort();
                break;
            case HeaderItem::Destination:
                session_.setField(S("L_DESTINAZIONE"), head.destinationCode);
                session_.CheckDestination();
                break;
            }
        }
        // Keeping the head's values answers for the remaining items too. Given at the discount,
        // for example, it means port and destination are no longer asked, while choices made
        // before it stand.
        if (a.outcome == ChoiceOutcome::KeepHeadValues) break;
    }
    (void)session_.bankControl().takeMessages();
    refresh();
    return true;
}

void OrderRowsEditor::ArchiveDocument(bool noTextPrint) {
    if (!session_.commandsEnabled()) return;
    syncFocusedEdit();
    // The orders' head values are weighed once, before the first successful validation.
    if (session_.mode() == OrderRowsSession::Mode::New && !session_.headValuesFixed()) {
        // The document's own values join those of the orders before they are compared. A cancelled
        // choice ends the command here, before the save has begun.
        session_.CollectOwnHeaderValues();
        refresh();
        if (!ResolveHeaderConflicts()) return;
    }
    OrderRowsSaveOptions options;
    options.noTextPrint = noTextPrint;
    const auto* prices = findChild<QRadioButton*>(S("RBstampaPrezzi"));
    // Prices are left out in just one case: the choice is offered, the button exists and it is not
    // ticked. Where the type offers no choice, the state of the button does not count.
    options.printPrices = !session_.pricePrintChoice() || !prices || prices->isChecked();
    options.showWait = [this](bool busy, const QString& text) { ShowWait(busy, text); };
    // The save catches what the database throws and hands back what it has to tell.
    OrderRowsSaveResult r = SaveOrderRowsDocument(session_, options);
    // Called after each save whatever its outcome; ShowWait compares with busy_, so a second call
    // for the same state leaves the cursor alone.
    ShowWait(false, QString());
    showSaveNotices(r);
    if (!r.reduceQuestion.isEmpty()) {
        // Asked with the save undone, so that no order row stays held while the operator reads;
        // agreed, the save reads the rows again under lock and takes what is left then.
        if (Messages::ask(r.reduceQuestion, false, Messages::Answer::No) == Messages::Answer::Yes) {
            // The second result replaces the first, so closing and validation below are judged by
            // the repeated save. After a refusal the first result stays and the flow goes on with
            // it.
            r = SaveOrderRowsDocument(session_, AnsweredAgain(options, r));
            ShowWait(false, QString());
            showSaveNotices(r);
        } else {
            Messages::error(r.reduceRefusal);
        }
    }
    if (closeAfterSave(r)) return;
    // Reached when the document stays open. The validation result is shown after the redraw, so
    // that the redraw cannot disturb the place it points to.
    refresh();
    showLines(0);
    showStepResult(docsteps::SaveValidation(r));
}

void OrderRowsEditor::EditEInvoiceData() {
    syncFocusedEdit();
    // No value means that there is nothing to edit for this document, and neither the lock nor the
    // boxes are touched.
    auto input = session_.PrepareEInvoiceData();
    if (!input) return;
    session_.ApplyEInvoiceData(EInvoiceDataDialog::EditDocumentData(dm_, *input, this));
    // Party and date are locked once the dialog has been shown, because the data just handled
    // belongs to that party.
    LockDocumentKey(true);
    refresh();
}

void OrderRowsEditor::ShowPurchasedArticles() {
    if (!session_.isCustomerType()) return;
    // The list is given the session's party step to run, as a callback, so this editor need not
    // know when it is wanted.
    showPurchasedArticles([this] { return session_.PartyChanged(); });
}

} // namespace quarvo
