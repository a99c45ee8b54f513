// What DocumentEditorBase does for every document editor alike beyond its boxes: the building,
// the keys, the line entry, the end of a save, the checks of the columns every head has and
// the picks of the party.

#include "documents/forms/DocumentEditorParts.h"

#include "app/data/DataSet.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/DocumentHeadRules.h"
#include "documents/DocumentOutputHooks.h"
#include "documents/DocumentSession.h"
#include "documents/forms/PurchasedArticlesList.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/SupplierLookup.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

namespace quarvo {

QLabel* HeadRows::put(const QString& caption, QWidget* a, QWidget* b, QWidget* c) {
    auto* label = new QLabel(caption, owner);
    grid->addWidget(label, row, 0);
    grid->addWidget(a, row, 1);
    if (b) grid->addWidget(b, row, 2);
    if (c) grid->addWidget(c, row, 3);
    ++row;
    return label;
}

DocumentEditorBase::~DocumentEditorBase() {
    DisconnectFromChildren(this);
}

// ---- building ----

void DocumentEditorBase::buildEditor(const QString& objectName, const QString& title, const QSize& size,
                                     bool readLinesOnBody) {
    setObjectName(objectName);
    if (!title.isEmpty()) setWindowTitle(title);
    std::function<void()> enteredBody;
    if (readLinesOnBody) enteredBody = [this] { refreshLines(); };
    buildPages([this](QWidget* page) { buildHeadPage(page); }, [this](QWidget* page) { buildBodyPage(page); },
               [this](QBoxLayout* layout) { buildBottom(layout); }, std::move(enteredBody));
    resize(size);
}

void DocumentEditorBase::buildOnePage(const QString& objectName, const QString& title, const QSize& size) {
    setObjectName(objectName);
    if (!title.isEmpty()) setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QWidget(this);
    buildHeadPage(head);
    layout->addWidget(head);
    auto* body = new QWidget(this);
    buildBodyPage(body);
    layout->addWidget(body, 1);
    buildBottom(layout);
    resize(size);
}

QLabel* DocumentEditorBase::addWaitNotice(const QString& text) {
    wait_ = new QLabel(text, this);
    wait_->setObjectName(S("lblWait"));
    wait_->hide();
    return wait_;
}

void DocumentEditorBase::addBottomPanel(QBoxLayout* layout, QHBoxLayout* bar) {
    addWaitNotice();
    bottomPanel_ = new QWidget(this);
    bottomPanel_->setObjectName(S("PanelBottom"));
    bottomPanel_->setLayout(bar);
    layout->addWidget(wait_);
    layout->addWidget(bottomPanel_);
}

// ---- entry ----

bool DocumentEditorBase::enterDocument(bool opened, bool stored) {
    if (!opened) return false;
    LockDocumentKey(stored);
    afterEntry();
    return true;
}

// ---- keys ----

void DocumentEditorBase::keyPressEvent(QKeyEvent* event) {
    if (handleEditorKey(event, keyButtons())) return;
    QDialog::keyPressEvent(event);
}

// ---- lines ----

void DocumentEditorBase::showLines(int current) {
    fillLinesGrid(current);
}

int DocumentEditorBase::currentLine() const {
    const int row = grid_ ? grid_->currentRow() : -1;
    return document_.lines().recordCount() == 0 ? -1 : row;
}

bool DocumentEditorBase::lineStored(bool ok) {
    if (!ok) Messages::error(S("Errore in acquisizione dettaglio !"));
    showLines(document_.lines().recordCount() - 1);
    return ok;
}

bool DocumentEditorBase::enterNewLines(const std::function<std::optional<DocumentLine>()>& next,
                                       const std::function<bool(const DocumentLine&)>& store,
                                       bool stopAtFailure) {
    bool stored = true;
    for (;;) {
        const auto line = next();
        if (!line) break;
        if (store(*line)) continue;
        stored = false;
        if (stopAtFailure) break;
    }
    return stored;
}

bool DocumentEditorBase::enterBodyForLines() {
    syncFocusedEdit();
    if (!EnsureBodyPage()) return false;
    const HeadCheck v = document_.ValidateHead(true, false);
    if (!v.ok) {
        refresh();
        ShowHeadPage();
        showValidation(v);
        return false;
    }
    LockDocumentKey(true);
    grid_->setFocus();
    return true;
}

bool DocumentEditorBase::confirmStockLineChange() {
    return Messages::ask(
               QStringLiteral("Attenzione: \r\n\r\nLa modifica del codice articolo o della quantità   \r\n"
                              "comporta la rettifica manuale delle quantità in    \r\n"
                              "giacenza dell'articolo o degli articoli coinvolti.\r\n\r\n"
                              "Vuoi comunque effettare la modifica ?"),
               false, Messages::Answer::No) == Messages::Answer::Yes;
}

bool DocumentEditorBase::confirmLineDeletion() {
    return Messages::ask(S("Conferma eliminazione riga ?"), false, Messages::Answer::No) ==
           Messages::Answer::Yes;
}

// ---- save ----

bool DocumentEditorBase::closeAfterSave(const DocumentSaveResult& result) {
    switch (result.outcome) {
    case DocumentSaveResult::Outcome::Saved:
        closing_ = true;
        accept();
        closing_ = false;
        return true;
    case DocumentSaveResult::Outcome::Cancelled:
        closeCancelled();
        return true;
    case DocumentSaveResult::Outcome::StaysOpen:
        break;
    }
    return false;
}

void DocumentEditorBase::showSaveNotices(const DocumentSaveResult& result) {
    for (const SaveNotice& n : result.notices) {
        if (n.kind == SaveNotice::Kind::Warning)
            Messages::warning(n.text);
        else if (n.kind == SaveNotice::Kind::Info)
            Messages::info(n.text);
        else
            Messages::error(n.text);
    }
}

void DocumentEditorBase::closeCancelled() {
    closing_ = true;
    document_.Close();
    QDialog::reject();
    closing_ = false;
}

// ---- checks ----

void DocumentEditorBase::runCheck(const QString& column) {
    ColumnCheck check = checkOwnColumn(column);
    DocumentHeadRules& rules = document_.rules();
    DocumentBankControl& bank = document_.bankControl();
    const auto is = [&column](const char* name) { return column == QLatin1String(name); };
    if (check != ColumnCheck::NotOwn) {
        // The editor's own check.
    } else if (is("CO_PAGAMENTO")) {
        rules.CheckPayment();
    } else if (is("BANCA_APPOGGIO")) {
        rules.CheckBank();
    } else if (is("BANCA_AGENZIA")) {
        rules.CheckBankBranch();
    } else if (is("RIF_BANCA")) {
        rules.CheckBankReference();
    } else if (is("NAZIONALITA")) {
        rules.CheckNationality();
    } else if (is("TIP_SPESAN")) {
        rules.CheckExemptExpenseType();
    } else if (is("TIP_SPESAI")) {
        rules.CheckTaxedExpenseType();
    } else if (is("L_DESTINAZIONE")) {
        document_.CheckDestination();
    } else if (is("C_VETTORE")) {
        document_.CheckCarrier();
    } else if (is("A_MEZZO")) {
        document_.CheckTransportMeans();
    } else if (is("PORTO")) {
        document_.CheckPort();
    } else if (is("BOLLI")) {
        QString message;
        if (!rules.StampDutyLeft(message)) Messages::error(message);
    } else if (columnChecks_.bankCodes && is("BANCA_ABI_CAB")) {
        bank.CheckAbiCab();
    } else if (columnChecks_.bankCodes && is("BANCA_CIN")) {
        bank.CheckCin();
    } else if (columnChecks_.bankCodes && is("BANCA_IBAN")) {
        bank.CheckIban();
    } else if (columnChecks_.bankCodes && is("BANCA_N_CC")) {
        bank.CheckNumConto();
    } else if (is("SPESE_NOIVA") || is("SPESE_IVA")) {
        const HeadExpense kind = is("SPESE_NOIVA") ? HeadExpense::Exempt : HeadExpense::Taxed;
        if (rules.ExpenseAmountLeft(kind, columnChecks_.expenseClearsOnOpen)) {
            // The amount asks for its type.
            refresh();
            focusBox(kind == HeadExpense::Exempt ? headbox::ExemptType : headbox::TaxedType);
            check = ColumnCheck::Ended;
        }
    }
    if (check == ColumnCheck::Ended) return;
    if (columnChecks_.tellBankMessages)
        tellBankMessages();
    else
        (void)bank.takeMessages();
    refresh();
}

void DocumentEditorBase::tellBankMessages() {
    for (const auto& m : document_.bankControl().takeMessages())
        Messages::error(m.text);
}

// ---- party ----

void DocumentEditorBase::pickPartyByLookup() {
    const auto c = document_.isCustomerType() ? ZoomFanacCustomer(S("Clienti"), this)
                                              : ZoomFanafSupplier(S("10"), S("ANAGRAFICA FORNITORI"), this);
    if (!c) return;
    setHeadField(S("C_CLIFOR"), c->code.trimmed());
    runCheck(S("C_CLIFOR"));
}

void DocumentEditorBase::showPurchasedArticles(const std::function<bool()>& partyChanged) {
    if (!partyChanged()) {
        Messages::error(S("Cliente errato !"));
        return;
    }
    refresh();
    ShowForCustomer(headField(S("C_CLIFOR")), headDisplay(headbox::PartyName), this);
}

} // namespace quarvo
