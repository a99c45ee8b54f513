/*
 * Lists purchase proposals and runs the commands on the current one. listConfig() chooses the
 * query, the title and the buttons by the confirmed flag, and each command turns the current row
 * into a document key before it touches the database. Generating an order stages the lines under a
 * transaction number, lets the operator choose among them and writes the order. The new order's
 * key is kept in generated_, from where BrowseProposals() takes it to open the order once the list
 * is gone.
 */
#include "purchasing/forms/PurchaseProposalList.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/SelectedDocumentList.h"
#include "orders/forms/OrderEditor.h"
#include "output/DocumentPrint.h"
#include "purchasing/PurchaseProposalOrders.h"
#include "purchasing/forms/PurchaseProposalEditor.h"
#include "purchasing/forms/PurchaseProposalSelection.h"
#include "warehouse/StockPosting.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The text columns are trimmed so that padding does not end up in the key.
DocumentEditKey keyOfRow(const db::Row& r) {
    return {r.text(S("TIPO")).trimmed(), r.text(S("DOCUMENTATA")).trimmed(), r.text(S("C_CLIFOR")).trimmed(),
            r.text(S("N_DOCUMENTO")).trimmed(), r.date(S("D_DOCUMENTO"))};
}

// The values must stand in the order of keyColumns in listConfig(), which is not the order of
// keyOfRow(): here the supplier comes first and the type second.
db::Params listKey(const DocumentEditKey& k) {
    return {k.cliFor, k.tipo, k.documentata, k.number, k.date};
}

RecordListConfig listConfig(const QString& supplier, bool confirmed) {
    RecordListConfig c;
    c.objectName = S("TFFPROPACQ");
    c.table = S("FTPROPA");
    c.sql = ProposalListSql(supplier, confirmed);
    c.columns = {{S("C_CLIFOR"), S("FORNITORE"), 90},
                 {S("RAGIONESOCIALE"), S("RAGIONE SOCIALE"), 260},
                 {S("N_DOCUMENTO"), S("NUM.PROP."), 100},
                 {S("D_DOCUMENTO"), S("DATA PROP."), 90, ColFormat::Date},
                 {S("DATARICHIESTA"), S("DATA RICH"), 90, ColFormat::Date}};
    c.keyColumns = {S("C_CLIFOR"), S("TIPO"), S("DOCUMENTATA"), S("N_DOCUMENTO"), S("D_DOCUMENTO")};
    c.defaultSortColumn = S("C_CLIFOR");
    c.movesSortedColumn = false;
    c.movesKeptSortedColumn = false;
    c.hidesUnusedButtons = true;
    c.gridCaption = ProposalListTitle(confirmed);
    c.texts.close = S("&Annulla (ALT-F4)");
    c.texts.modify = S("&Modifica Proposta\r\n");
    c.texts.openFailed = S("Archivio Proposte d'acquistp non disponibile:\r\n");
    c.texts.relocateAfterModifyFailed = S("Errore riposizionamento 001 ");
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        return PurchaseProposalEditor::EditDocument(keyOfRow(row), &list);
    };
    // The outer lambda may hold c by reference because it is used only inside this function. The
    // stored closure outlives the function, so it copies run. The cast holds because this
    // configuration is given only to the constructor of PurchaseProposalList.
    const auto action = [&c](const char* name, const char* caption, auto run) {
        c.actions.push_back({S(name), S(caption), QKeySequence(),
                             [run](RecordListForm& list) { run(static_cast<PurchaseProposalList&>(list)); }});
    };
    action("BBristampa", "&Ristampa Proposta", [](PurchaseProposalList& l) { l.reprint(); });
    if (confirmed) {
        action("BBripristina", "Ri&Pristina Proposta", [](PurchaseProposalList& l) { l.reopenProposal(); });
        action("BBapriOrdine", "APRI \r\nORDINE", [](PurchaseProposalList& l) { l.openOrder(); });
    } else {
        action("BBannullaProposta", "&Annulla Proposta", [](PurchaseProposalList& l) { l.cancelProposal(); });
        action("BBgenera", "GENERA\r\nORDINE", [](PurchaseProposalList& l) { l.generateOrder(); });
    }
    return c;
}

} // namespace

PurchaseProposalList::PurchaseProposalList(const QString& supplier, bool confirmed, QWidget* parent)
    : RecordListForm(listConfig(supplier, confirmed), nullptr, parent), confirmed_(confirmed) {
    setWindowTitle(QString());
    // The order types of the generation beside the list, of open proposals only.
    auto* side = new QVBoxLayout(sidePanel());
    side->addWidget(new QLabel(S("GENERA ORDINE DA PROPOSTA : SELEZIONA IL TIPO ORDINE "), sidePanel()));
    types_ = new QListWidget(sidePanel());
    types_->setObjectName(S("orderTypes"));
    try {
        for (const ProposalOrderType& t : ProposalOrderTypes(DM1())) {
            auto* item = new QListWidgetItem(t.caption(), types_);
            // generateOrder() reads the code from here; the caption is for display only.
            item->setData(Qt::UserRole, t.code);
            // The check boxes are independent of each other, so several can be ticked;
            // generateOrder() counts them.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::DbError& e) {
        // A failed read is told and the list still opens; generateOrder() then finds no type
        // checked and stops.
        Messages::error(e.message());
    }
    side->addWidget(types_, 1);
    // The panel is filled in both modes and only hidden for closed proposals, so types_ is set in
    // either case.
    sidePanel()->setVisible(!confirmed);
}

// Returns a copy of the key, which stays valid when the list is reloaded; nullopt when there is no
// current row.
std::optional<DocumentEditKey> PurchaseProposalList::currentProposal() const {
    const db::Row* row = currentRecord();
    if (!row) return std::nullopt;
    return keyOfRow(*row);
}

// Tries to come back to the same proposal and loads the whole list when the base does not manage
// it. This method hides the base's one of the same name, hence the qualified call.
void PurchaseProposalList::reloadAt(const DocumentEditKey& key) {
    if (!RecordListForm::reloadAt(listKey(key))) loadList();
}

// The row's number is passed both as the stored and as the displayed one. The outcome of the print
// is not looked at and the list is not reloaded.
void PurchaseProposalList::reprint() {
    const auto p = currentProposal();
    if (!p) return;
    (void)PrintProposal(DM1(), S("F"), p->tipo, p->cliFor, p->date, p->number, p->number);
}

void PurchaseProposalList::cancelProposal() {
    const auto p = currentProposal();
    // The button exists only in the list of open proposals, but the method is public, so the rule
    // is checked here too.
    if (!p || confirmed_) return;
    // Two questions in a row: a No to the first skips the second, and a No to either leaves the
    // proposal as it is.
    if (!Messages::confirm(S(" Conferma CANCELLAZIONE Proposta ?")) ||
        !Messages::confirm(S(" La Proposta N° ") + p->number + S(" del ") +
                           p->date.toString(S("dd.MM.yyyy")) + S(" sta  per essere annullato!!!") +
                           S("\r\n") + S("Confermare l'annullamento del documento.")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = CancelProposal(DM1(), *p);
    QApplication::restoreOverrideCursor();
    // After a cancellation the row has left the open proposals, so there is nothing to come back
    // to; after a failure the list returns to it.
    if (done) {
        Messages::info(S("Operazione di Annullamento proposta avvenuta correttamente"));
        loadList();
    } else {
        Messages::error(S("Operazione di Annullamento proposta  non avvenuta"));
        reloadAt(*p);
    }
}

void PurchaseProposalList::reopenProposal() {
    const auto p = currentProposal();
    if (!p || !confirmed_) return;
    const std::optional<DocumentEditKey> order = FindOrderFromProposal(DM1(), *p);
    // Stays empty unless an order was found and the operator agrees to delete it. Only when no
    // order was found does a No end the command.
    std::optional<DocumentEditKey> toDelete;
    if (order) {
        // Yes reopens and deletes the order, No reopens and keeps it.
        if (Messages::confirm(ReopenWithOrderQuestion(*p, *order))) toDelete = order;
    } else if (!Messages::confirm(S("Conferma ripristino proposta ?"))) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    (void)ReopenProposal(DM1(), *p, toDelete);
    QApplication::restoreOverrideCursor();
    // Loaded again whatever the outcome, so that the rows follow the database; a reopened proposal
    // belongs to the other list.
    loadList();
}

void PurchaseProposalList::openOrder() {
    const auto p = currentProposal();
    if (!p || !confirmed_) return;
    const std::optional<DocumentEditKey> order = FindOrderFromProposal(DM1(), *p);
    if (!order) {
        Messages::info(S("Nessun Ordine a Fornitore per la Proposta d'acquisto selezionata"));
        return;
    }
    OrderEditor::EditDocument(*order, this);
}

// The checks that write nothing come first: one order type, a current proposal, no refusal. Then
// come the transaction number, the staging, the operator's choice and the writing of the order.
// Each early return leaves the list open; only the end of the method closes it with OK.
void PurchaseProposalList::generateOrder() {
    if (confirmed_) return;
    QString orderType;
    int checked = 0;
    for (int i = 0; i < types_->count(); ++i)
        if (types_->item(i)->checkState() == Qt::Checked) {
            ++checked;
            orderType = types_->item(i)->data(Qt::UserRole).toString();
        }
    // With no box ticked the count is 0 and the missing type is told. With two ticked it is 2 and
    // orderType holds the lower one, which is not used because the command stops here.
    if (checked != 1) {
        Messages::warning(checked > 1 ? S("Selezionare UN SOLO TIPO ORDINE")
                                      : S("Nessun Tipo Ordine a Fornitore Selezionato"));
        types_->setFocus();
        return;
    }
    const auto p = currentProposal();
    if (!p) return;
    try {
        // The text is the reason for the refusal, and empty when the order may be generated.
        if (const QString refusal = GenerationRefusal(DM1(), *p); !refusal.isEmpty()) {
            Messages::warning(refusal);
            return;
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    // The number ties the steps together: staging, selection and generation must all get the same
    // one. -1 means that it could not be read.
    const int transNum = GetNextTransNum(DM1());
    if (transNum == -1) {
        Messages::error(S("ERRORE Lettura n. transazione:") + LastXtrError());
        return;
    }
    if (!StageProposalLines(DM1(), transNum, *p)) {
        Messages::error(S("PROPACQ:ERRORE creazione tabella appoggio !"));
        return;
    }
    SelectedDocumentList chosen;
    PurchaseProposalSelection selection(DM1(), this);
    // Leaving the selection ends the command before an order is written. The operator's choices
    // reach the generation through the staging table under transNum, not through the list of
    // documents.
    if (!selection.SelectStagedRows(transNum, *p, chosen)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ProposalOrderResult g = GenerateOrderFromProposal(DM1(), *p, orderType, transNum);
    QApplication::restoreOverrideCursor();
    if (!g.ok) {
        Messages::error(g.message);
        reloadAt(*p);
        return;
    }
    // The generation can succeed without an order number; the list then closes with OK but
    // generated_ stays empty and no editor opens.
    if (!g.order.number.isEmpty()) generated_ = g.order;
    accept();
}

// The inner block destroys the list before the order editor opens. The key is copied out first,
// because orderGenerated() returns a reference into the list.
void BrowseProposals(const QString& supplier, bool confirmed, QWidget* parent) {
    std::optional<DocumentEditKey> order;
    {
        PurchaseProposalList list(supplier, confirmed, parent);
        if (list.exec() != QDialog::Accepted) return;
        order = list.orderGenerated();
    }
    if (order) OrderEditor::EditDocument(*order, parent);
}

} // namespace quarvo
