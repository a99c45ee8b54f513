/*
 * Shows the open or the confirmed quotes and runs the commands on the current row. The confirmed
 * flag, fixed at construction, chooses the query, the buttons and which order types are offered.
 * Each command first copies the key of the current row, because the list may be read again before
 * it ends. For an open quote GenerateOrder stages the lines, lets the operator choose among them,
 * writes the order and accepts the dialog; BrowsePreventivi then opens that order. Supplier orders
 * run through functions registered from outside and shared by all instances of the form.
 */
#include "sales/forms/QuoteListForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/BusyCursor.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/SelectedDocumentList.h"
#include "orders/forms/OrderEditor.h"
#include "partners/PartnerLookups.h"
#include "sales/QuoteConversion.h"
#include "sales/forms/QuoteEditor.h"
#include "sales/forms/QuoteOrderDialog.h"
#include "warehouse/StockPosting.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace quarvo {

namespace {

// A function-local static is built on first use, so setSupplierOrders can be called at any point
// of the start-up, even before other globals of this source exist.
QuoteListForm::SupplierOrders& supplierOrders() {
    static QuoteListForm::SupplierOrders orders;
    return orders;
}

// The order types as unchecked items "description {code}", the code kept as the item's data.
QListWidget* newOrderTypeList(QWidget* parent, const std::function<std::vector<QuoteOrderType>()>& read) {
    // If the read throws, the message is shown and the empty list is still returned: the form
    // opens, and GenerateOrder then answers that no type is selected.
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("orderTypes"));
    try {
        for (const QuoteOrderType& t : read()) {
            auto* item = new QListWidgetItem(
                t.description + QStringLiteral(" {") + t.code + QStringLiteral("}"), list);
            // GenerateOrder reads the code back from this role, so the visible text can change
            // without affecting it.
            item->setData(Qt::UserRole, t.code);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An item shows a check box only once it has a check state, so the flag above is not
            // enough by itself.
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    return list;
}

const QString ListCaption = S("LISTA PROPOSTE D'ORDINE ");

} // namespace

// Static because its result is an argument of the base constructor, when no member of the form
// exists yet. A customer of blanks only counts as no customer for the caption. With code "C12 "
// and name "XY " the caption ends in "PER CLIENTE:XY (C12)".
RecordListConfig QuoteListForm::listConfig(bool confirmed, const QString& customer,
                                           const QString& customerName) {
    RecordListConfig c;
    c.objectName = S("FFPREVXCLI");
    c.caption = customer.trimmed().isEmpty()
                    ? ListCaption
                    : S("LISTA PROPOSTE D'ORDINE PER CLIENTE:") + customerName.trimmed() + S(" (") +
                          customer.trimmed() + S(")");
    c.gridCaption = c.caption;
    c.table = S("FTPREVC");
    c.gridObjectName = S("DBGrid1");
    c.sql = QuoteListSql(confirmed, customer);
    c.columns = {{S("C_CLIFOR"), S("Cliente"), 100},
                 {S("D_DOCUMENTO"), S("Data Doc."), 80},
                 {S("N_DOCUMENTO"), S("Num.Docum."), 90},
                 {S("NOTA1"), S("Responsabile"), 220},
                 {S("DOCUMENTATA"), S("Confer."), 50, ColFormat::YesNo},
                 {S("TIPO"), S("Tipo"), 40, ColFormat::Auto, -1, true, false}};
    // relocateOn passes its values to reloadAt in this same order: type, customer, date, number.
    // Change both together.
    c.keyColumns = {S("TIPO"), S("C_CLIFOR"), S("D_DOCUMENTO"), S("N_DOCUMENTO")};
    c.defaultSortColumn = S("C_CLIFOR");
    c.gridButton = true;
    c.hidesUnusedButtons = true;
    c.texts.close = S("&Annulla (ALT-F4)");
    c.texts.openFailed = S("Archivio Proposte d'ordine non disponibile:\r\n");
    // Turns a member function into the callback the base expects, which receives a RecordListForm.
    // The downcast holds because this private configuration is used only by the constructor of
    // QuoteListForm.
    const auto command = [](void (QuoteListForm::*step)()) {
        return [step](RecordListForm& f) { (static_cast<QuoteListForm&>(f).*step)(); };
    };
    // Cancelling applies to open quotes and reopening to confirmed ones. Both modes offer the
    // order button with the same method, which looks at confirmed_ itself to pick customer or
    // supplier orders.
    if (confirmed) {
        c.actions.push_back(
            {S("BBRipristina"), S("Ri&Pristina\r\nPreventivo"), {}, command(&QuoteListForm::ReopenCurrent)});
        c.actions.push_back(
            {S("BBGENORF"), S("&Genera Ordine "), {}, command(&QuoteListForm::GenerateOrder)});
    } else {
        c.actions.push_back(
            {S("BBAnnullaPrev"), S("&Annulla\r\n Preventivo"), {}, command(&QuoteListForm::CancelCurrent)});
        c.actions.push_back(
            {S("BBGEneraOrd"), S("&Genera Ordine "), {}, command(&QuoteListForm::GenerateOrder)});
    }
    c.actions.push_back({S("BBModifica"), S("&Modifica"), {}, command(&QuoteListForm::ModifyCurrent)});
    c.actions.push_back({S("BBRistampa"), S("&Ristampa"), {}, command(&QuoteListForm::ReprintCurrent)});
    c.activated = command(&QuoteListForm::ModifyCurrent);
    c.currentRowChanged = [](RecordListForm& f) { static_cast<QuoteListForm&>(f).showCurrent(); };
    return c;
}

QuoteListForm::QuoteListForm(DataModule& dm, bool confirmed, const QString& customer,
                             const QString& customerName, QWidget* parent)
    : RecordListForm(listConfig(confirmed, customer, customerName), nullptr, parent), dm_(dm),
      confirmed_(confirmed), customer_(customer.trimmed()), customerName_(customerName.trimmed()) {
    setWindowTitle(config().caption);
    resize(900, 600);
    auto* foot = footPanel();
    auto* form = new QFormLayout(foot);
    nameLabel_ = new QLabel(foot);
    nameLabel_->setObjectName(S("EditRagioneSociale"));
    notesLabel_ = new QLabel(foot);
    notesLabel_->setObjectName(S("EditNota2"));
    form->addRow(S("Cliente "), nameLabel_);
    form->addRow(S("Note"), notesLabel_);
    foot->show();
    // In a list of one customer the name comes from the caller and is not looked up; showCurrent
    // keeps to the same rule.
    if (!customer_.isEmpty()) nameLabel_->setText(customerName_);
    if (!confirmed_) {
        // The customer-order types "&Genera Ordine " offers, beside the open quotes.
        auto* side = new QVBoxLayout(sidePanel());
        side->addWidget(new QLabel(S("GENERA ORDINE DA PREVENTIVO: SELEZIONA IL TIPO ORDINE"), sidePanel()));
        orderTypes_ = newOrderTypeList(sidePanel(), [this] { return QuoteOrderTypes(dm_); });
        side->addWidget(orderTypes_, 1);
        sidePanel()->show();
    } else {
        // The supplier-order types below the confirmed quotes, in two columns.
        auto* box = new QGroupBox(S(" ORDINE A FORNITORE  : SELEZIONA IL TIPO ORDINE "), foot);
        auto* boxLayout = new QVBoxLayout(box);
        orderTypes_ = newOrderTypeList(box, [this] {
            // With no registered function the list is simply empty, and the button then reports
            // that no type is selected.
            return supplierOrders().types ? supplierOrders().types(dm_) : std::vector<QuoteOrderType>{};
        });
        // Items run downwards and, when the limited height below is used up, continue in a further
        // column.
        orderTypes_->setFlow(QListView::TopToBottom);
        orderTypes_->setWrapping(true);
        orderTypes_->setResizeMode(QListView::Adjust);
        orderTypes_->setMaximumHeight(90);
        boxLayout->addWidget(orderTypes_);
        form->addRow(box);
    }
}

void QuoteListForm::BrowsePreventivi(const QString& customer, const QString& customerName, bool confirmed,
                                     QWidget* parent) {
    // Declared outside the block so that the key outlives the list: the form is destroyed at the
    // end of the block, and the order editor opens only after it is gone.
    std::optional<DocumentEditKey> order;
    {
        QuoteListForm list(DM1(), confirmed, customer, customerName, parent);
        // Of the commands here only GenerateOrder accepts the dialog, and it does so for open
        // quotes alone; closing the list in another way opens no order.
        if (list.exec() != QDialog::Accepted) return;
        order = list.orderGenerated();
    }
    if (order) OrderEditor::EditDocument(*order, parent);
}

// Returns a key of its own, not a reference into the row, so callers can keep it across a reload.
// It is empty when there is no current row, which each command must test first.
std::optional<QuoteKey> QuoteListForm::currentQuote() const {
    const db::Row* row = currentRecord();
    if (!row) return std::nullopt;
    return QuoteKeyOfRow(*row);
}

// Runs on each change of the current row, so it must cope with an empty list: the notes are then
// blank, and so is the name unless the list belongs to one customer.
void QuoteListForm::showCurrent() {
    const db::Row* row = currentRecord();
    notesLabel_->setText(row ? row->text(S("NOTA2")).trimmed() : QString());
    if (!customer_.isEmpty()) {
        nameLabel_->setText(customerName_);
        return;
    }
    if (!row) {
        nameLabel_->clear();
        return;
    }
    const QString code = row->text(S("C_CLIFOR")).trimmed();
    // The lookup gets a copy, because its argument is tested again afterwards while the original
    // code is still needed for the fallback text.
    QString found = code;
    std::optional<QString> name;
    try {
        name = customers::GetRagioneSociale(dm_, found);
    } catch (const db::DbError&) {
        // A failed read is treated like an unknown customer, so that moving through the rows does
        // not raise a message at each step.
        name.reset();
    }
    // Both a name and a code still filled in are required. Otherwise code "C12" is shown as
    // "C12:Cliente non in Anagrafica".
    nameLabel_->setText(name && !found.isEmpty() ? name->trimmed() : code + S(":Cliente non in Anagrafica"));
}

void QuoteListForm::relocateOn(const QuoteKey& quote) {
    if (!reloadAt({quote.tipo, quote.cliFor, quote.date, quote.number}))
        Messages::error(S("Errore riposizionamento 001 "));
}

void QuoteListForm::ModifyCurrent() {
    const std::optional<QuoteKey> quote = currentQuote();
    // Quotes of a type kept from editing are passed over without a message, also when the row is
    // activated instead of the button pressed.
    if (!quote || QuoteKeptFromEditing(quote->tipo)) return;
    QuoteEditor::EditDocument(*quote, this);
    // Done whether or not the editor saved: its result is not looked at, and the list is read
    // again in both cases.
    relocateOn(*quote);
}

void QuoteListForm::ReprintCurrent() {
    const std::optional<QuoteKey> quote = currentQuote();
    if (!quote) return;
    BusyCursor busy;
    (void)ReprintQuote(dm_, *quote);
}

// Takes two separate confirmations, and an answer other than Yes to either leaves the quote as it
// is. The mode is tested here too, since the method is public and can be called without its
// button.
void QuoteListForm::CancelCurrent() {
    const std::optional<QuoteKey> quote = currentQuote();
    if (confirmed_ || !quote) return;
    if (Messages::ask(S(" Conferma CANCELLAZIONE Preventivo ?")) != Messages::Answer::Yes) return;
    const QString question = QStringLiteral(" Il Preventivo N° ") + quote->number + S(" del ") +
                             quote->date.toString(S("dd.MM.yyyy")) + S(" sta  per essere annullato!!!") +
                             S("\r\n") + S("Confermare l'annullamento del documento.");
    if (Messages::ask(question) != Messages::Answer::Yes) return;
    // The inner block ends the busy cursor before a message box opens; the other commands that
    // write use the same pattern.
    QString err;
    {
        BusyCursor busy;
        err = CancelQuote(dm_, *quote);
    }
    // An empty text means success. The cancelled quote has left the open ones, so the list is just
    // reloaded; after a failure it is still expected there and is looked up again.
    if (err.isEmpty()) {
        Messages::info(S("Operazione di Annullamento preventivo avvenuta correttamente"));
        loadList();
        return;
    }
    Messages::error(err);
    relocateOn(*quote);
}

// Reopens a confirmed quote, taking into account an order already made from it. A delivered order
// blocks the step, an order still present leads to a three-way question, and with neither a plain
// confirmation is enough.
void QuoteListForm::ReopenCurrent() {
    const std::optional<QuoteKey> quote = currentQuote();
    if (!confirmed_ || !quote) return;
    std::optional<QuoteOrder> order;
    std::optional<QuoteOrder> delivered;
    try {
        order = FindOrderFromQuote(dm_, *quote);
        // Delivered orders are searched only when no current order was found, so at most one of
        // the two results is set.
        if (!order) delivered = FindDeliveredOrderFromQuote(dm_, *quote);
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio Ordini non disponibile:") + e.message());
    }
    if (delivered) {
        Messages::error(DeliveredOrderRefusal(*quote, *delivered));
        return;
    }
    bool deleteOrder = false;
    if (order) {
        // A Yes/No question whose default is Cancel offers Cancel too.
        const Messages::Answer a =
            Messages::ask(ReopenWithOrderQuestion(*quote, *order), false, Messages::Answer::Cancel);
        // Yes deletes the order and reopens the quote, No reopens it and keeps the order, and
        // another answer abandons the whole step.
        if (a != Messages::Answer::Yes && a != Messages::Answer::No) return;
        deleteOrder = a == Messages::Answer::Yes;
    } else if (Messages::ask(S("Conferma ripristino preventivo ?")) != Messages::Answer::Yes) {
        return;
    }
    QString err;
    {
        BusyCursor busy;
        // The order is passed on only when it is to be deleted; an empty value stands for No as
        // well as for a quote without an order.
        err = ReopenQuote(dm_, *quote, deleteOrder ? order : std::nullopt);
    }
    if (!err.isEmpty()) Messages::error(err);
    // Reloaded after a failure too, so the list shows what is stored and not what was intended.
    loadList();
}

// Starts an order from the current quote, of the single type checked. For an open quote each step
// can end the run: refusal check, transaction number, staging, choice of lines, date. Only after
// all of them is the order generated, so a cancelled selection or date creates none.
void QuoteListForm::GenerateOrder() {
    if (!orderTypes_) return;
    QString orderType;
    int checked = 0;
    // The loop goes through all the types, so orderType ends as the last one checked and means
    // something only if the count is 1. With two types checked the count is 2 and the warning asks
    // for a single one.
    for (int i = 0; i < orderTypes_->count(); ++i)
        if (orderTypes_->item(i)->checkState() == Qt::Checked) {
            ++checked;
            orderType = orderTypes_->item(i)->data(Qt::UserRole).toString();
        }
    if (checked != 1) {
        Messages::warning(checked > 1 ? S("Selezionare UN SOLO TIPO ORDINE")
                                      : S("Nessun Tipo Ordine Selezionato"));
        orderTypes_->setFocus();
        return;
    }
    if (confirmed_) {
        GenerateSupplierOrders(orderType);
        return;
    }
    const std::optional<QuoteKey> quote = currentQuote();
    if (!quote) return;
    QString destination;
    try {
        // An empty refusal lets the run go on. This check and the destination are read first, so a
        // quote that cannot be ordered takes no transaction number and stages no lines.
        if (const QString refusal = QuoteOrderRefusal(dm_, *quote); !refusal.isEmpty()) {
            Messages::warning(refusal);
            return;
        }
        destination = CustomerAlternativeDestination(dm_, quote->cliFor);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    // The number identifies this run's staged lines: staging, the selection dialog and the
    // generation must all receive the same one. -1 signals a failure, whose text is in
    // LastXtrError.
    const int transNum = GetNextTransNum(dm_);
    if (transNum == -1) {
        Messages::error(S("ERRORE Lettura n. transazione:") + LastXtrError());
        return;
    }
    if (const QString err = StageQuoteLines(dm_, transNum, *quote); !err.isEmpty()) {
        Messages::error(err);
        Messages::error(S("PREVCLI:ERRORE creazione tabella appoggio !"));
        return;
    }
    // The dialog needs a list to fill, but the generation below is given transNum instead: the
    // ticks and quantities were written back to the staged lines under that number before the
    // dialog was accepted.
    SelectedDocumentList chosen;
    {
        QuoteOrderDialog selection(dm_, this);
        if (!selection.SelectStagedRows(transNum, *quote, nameLabel_->text(), chosen)) return;
    }
    const std::optional<QDate> date = DateDialog::AskDate(S("Data ordine"), Clock::today());
    if (!date) return;
    QuoteOrderRequest request{orderType, *date, false};
    // Asked only if the customer has an alternative destination; otherwise the request keeps
    // false.
    if (!destination.isEmpty())
        request.takeDestination =
            Messages::ask(
                S("Generazione Ordine Da Cliente:\r\nPrendere Destinazione Alternativa da Anagrafica?")) ==
            Messages::Answer::Yes;
    QuoteOrderResult g;
    {
        BusyCursor busy;
        g = GenerateOrderFromQuote(dm_, *quote, request, transNum);
    }
    // On failure the list stays open on the same quote, so the operator can try again.
    if (!g.ok) {
        Messages::error(g.message);
        relocateOn(*quote);
        return;
    }
    // Set before accept, because BrowsePreventivi reads it as soon as exec returns Accepted.
    generated_ = g.order;
    accept();
}

// Hands the run to the registered function with this form as parent. It does nothing on open
// quotes, without a current row or when no function is registered, and unlike a customer order it
// does not close the list.
void QuoteListForm::GenerateSupplierOrders(const QString& orderType) {
    const std::optional<QuoteKey> quote = currentQuote();
    if (!confirmed_ || !quote || !supplierOrders().generate) return;
    supplierOrders().generate(dm_, *quote, orderType, this);
}

// Replaces both functions for the whole program. A form already open keeps the types it read when
// it was built, but uses the new generate at its next run.
void QuoteListForm::setSupplierOrders(SupplierOrders orders) {
    supplierOrders() = std::move(orders);
}

} // namespace quarvo
