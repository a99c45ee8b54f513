/*
 * Fills a delivery note from sources other than typing: stock shortfalls, an open subcontract
 * order, a barcode terminal and finished job orders. Each of these actions brings up the lines
 * page first, collects rows, lets the operator choose or correct them, and hands the resulting
 * lines to the editor's StoreLine. Beside them, plan_ keeps the depot plan, which is proposed or
 * chosen separately, checked by Restock before it starts and passed on by UpdateMonthlyPlan at
 * save. The planChanged_ callback tells the editor to show the new plan state.
 */
#include "documents/forms/DeliveryNoteSourceActions.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/Warehouses.h"
#include "documents/DeliveryNoteSession.h"
#include "documents/JobOrderBuffer.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DeliveryNoteSourceDialog.h"
#include "documents/forms/DocumentLineDialog.h"
#include "documents/forms/OpenSubcontractOrderPicker.h"
#include "partners/Destinations.h"
#include "warehouse/forms/UnderMinimumPicker.h"

namespace quarvo {

namespace {

QString number(const Decimal& d) {
    return d.normalized().toString();
}

} // namespace

DeliveryNoteSourceActions::DeliveryNoteSourceActions(DeliveryNoteEditor& editor) : editor_(editor) {}

DeliveryNoteSession& DeliveryNoteSourceActions::session() {
    return editor_.session();
}

bool DeliveryNoteSourceActions::validateHead() {
    // The head page comes forward before the message and the focus, because the box named in
    // v.focus cannot take the focus while its page is hidden.
    const HeadValidation v = session().ValidateHead(true, false);
    if (v.ok) return true;
    editor_.ShowHeadPage();
    if (!v.message.isEmpty()) Messages::error(v.message);
    // An empty name would let findChild return an arbitrary child widget, so the focus moves only
    // when the validation named a box.
    if (auto* w = editor_.findChild<QWidget*>(v.focus); w && !v.focus.isEmpty()) w->setFocus();
    return false;
}

// ---- restock ----

void DeliveryNoteSourceActions::Restock() {
    DeliveryNoteSession& s = session();
    // Withdraws the order that an earlier MaterialsOnAccount may have set as the source; restock
    // lines come from stock levels, not from an order.
    s.setSourceOrder(false);
    if (!editor_.EnsureBodyPage()) return;
    // The question comes up only when open plans were counted and none was taken. Any answer but
    // Yes leads back to the head page, before the key is locked or a line is made.
    if (s.planEnabled() && s.planCount() > 0 && !plan_ &&
        Messages::ask(QStringLiteral("ATTENZIONE ! Nessuna delle Pianifiche è stata selezionata !\r\n"
                                     "----------------------------------------------------------\r\n"
                                     "                Continuare comunque ?"),
                      false, Messages::Answer::No) != Messages::Answer::Yes) {
        editor_.ShowHeadPage();
        return;
    }
    // The warehouse, the party code and the discount kind used below belong to the head as it
    // stands now, so its key is locked before they are read. It stays locked when a later return
    // ends the action without a line.
    editor_.LockDocumentKey(true);
    const RestockWarehouse w =
        RestockWarehouseFor(s.causalLoadWarehouse(), s.type().CF, s.field(S("C_CLIFOR")));
    if (w.skip) return;
    DataModule& dm = s.dataModule();
    std::vector<RestockRow> rows;
    bool known = false;
    // An unknown warehouse and a warehouse with nothing to restock both leave rows empty. The
    // known flag tells them apart, so that each gets its own message, and articles are listed only
    // for a warehouse that exists.
    if (!RunGuarded([&] {
            known = GetMagazzinoTipo(dm, w.code, w.type).has_value();
            if (known) rows = ListRestockArticles(dm, w.code, w.type);
        }))
        return;
    if (!known) {
        Messages::warning(S("Attenzione!Magazzino non presente"));
        return;
    }
    if (rows.empty()) {
        Messages::info(S("Nessun Articolo da reintegrare per il magazzino ") + w.code);
        return;
    }
    // The picker shows the rows under the names it knows and answers the chosen article codes.
    const auto columns = std::make_shared<const db::Columns>(QStringList{
        S("CODICEART"), S("DESCART"), S("QTAINGIAC"), S("MINSCORTA"), S("MAXSCORTA"), S("SCOPERTO")});
    // The values are matched to the columns by position: code, description, stock, minimum,
    // maximum, shortfall. A column added above needs its value at the same place here.
    std::vector<db::Row> shown;
    for (const RestockRow& r : rows)
        shown.emplace_back(columns, std::vector<QVariant>{r.code, r.description, QVariant::fromValue(r.stock),
                                                          QVariant::fromValue(r.minimum),
                                                          QVariant::fromValue(r.maximum),
                                                          QVariant::fromValue(r.shortfall)});
    const auto chosen = UnderMinimumPicker::SelectRows(
        S("LISTA ARTICOLI SOTTOSCORTA PER MAGAZZINO ") + w.code, shown, &editor_);
    if (!chosen || chosen->isEmpty()) {
        Messages::info(S("Reintegro Materiale Annullato"));
        return;
    }
    // Going through rows and not through the chosen codes keeps the lines in the order of the
    // list. The codes are compared trimmed and without regard to case, so a row code "ab1 "
    // matches a chosen "AB1".
    for (const RestockRow& row : rows) {
        if (!chosen->contains(row.code.trimmed(), Qt::CaseInsensitive)) continue;
        // An article that gives no line is passed over, and so is one whose line dialog is
        // cancelled; the loop goes on with the next article.
        const auto line = RestockLine(dm, row, s.partyDiscountKind());
        if (!line) continue;
        // The editor stays open when a store fails (StoreLine shows why).
        if (const auto confirmed = EditLine(s.lineHead(), *line, &editor_)) editor_.StoreLine(*confirmed);
    }
}

// ---- materials for a subcontractor ----

void DeliveryNoteSourceActions::MaterialsOnAccount() {
    DeliveryNoteSession& s = session();
    if (!s.materialsEnabled() || !editor_.EnsureBodyPage()) return;
    // The head is validated here whichever page was showing, and before its party is used to look
    // for orders.
    if (!validateHead()) return;
    editor_.LockDocumentKey(true);
    const QString party = s.field(S("C_CLIFOR")).trimmed();
    const QString name = s.display(dnfield::PartyName).trimmed();
    DataModule& dm = s.dataModule();
    const std::optional<SubcontractOrder> picked =
        OpenSubcontractOrderPicker::SelectOpenSubcontractOrder(dm, party, name, &editor_);
    if (!picked) return;
    const SubcontractOrder& order = *picked;
    // The order is made known to the session before its components are listed and their lines
    // stored. Restock withdraws it again.
    s.setSourceOrder(true, order.number, order.date);

    QString message;
    // The note's present lines go into the search together with the order. The message is shown
    // even when components came back, and only an empty list ends the action.
    std::vector<OrderComponent> components =
        ListOrderComponents(dm, order, NoteLineSources(s.lines().rows()), message);
    if (!message.isEmpty()) Messages::info(message);
    if (components.empty()) return;
    DeliveryNoteSourceDialog sendDialog(DeliveryNoteSourceDialog::Mode::Quantities,
                                        S("Ordine ") + order.type + S(" N. ") + order.number + S(" del ") +
                                            DateText(order.date) + S(" - ") + name,
                                        {S("Codice Padre"), S("Qta Res."), S("Codice Figlio "),
                                         S("Descrizione"), S("QtaUtilizzo"), S("QtaMag For"), S("QtaNec")},
                                        &editor_);
    sendDialog.setObjectName(S("FFARTXDDT"));
    sendDialog.setTopPanel(NewSelectedOrderBox(order, name, &sendDialog));
    // Each component fills seven cells, one per caption above, and toSend becomes the starting
    // value of the eighth, editable column.
    for (const OrderComponent& c : components)
        sendDialog.addRow({c.parent, number(c.remaining), c.component, c.description, number(c.usage),
                           number(c.held), number(c.needed)},
                          c.toSend);
    if (sendDialog.exec() != QDialog::Accepted) return;
    // Quantities come back by row, and the rows were added in the order of components, so the same
    // index joins the two.
    const std::vector<Decimal> typed = sendDialog.quantities();
    for (size_t i = 0; i < components.size() && i < typed.size(); ++i)
        components[i].toSend = typed[i];
    // A line that cannot be stored ends the whole edit through reject, whereas Restock leaves the
    // editor open after a failure.
    if (!StoreMaterialLines(dm, components, s.partyDiscountKind(),
                            [this](const DocumentLine& l) { return editor_.StoreLine(l); }))
        editor_.reject();
}

// ---- barcode terminal ----

std::function<std::unique_ptr<TerminalReader>()>& DeliveryNoteSourceActions::defaultTerminalReaderFactory() {
    // Returned by reference so that the program can assign it once for all editors. It starts
    // empty, and an editor without its own factory then reports that no reader is available.
    static std::function<std::unique_ptr<TerminalReader>()> factory;
    return factory;
}

void DeliveryNoteSourceActions::ReadFromTerminal() {
    if (!editor_.EnsureBodyPage()) return;
    std::unique_ptr<TerminalReader> reader;
    // The editor's own factory comes before the shared one. Either may return null, so the test
    // below looks at the reader and not at the factory.
    if (terminal_)
        reader = terminal_();
    else if (defaultTerminalReaderFactory())
        reader = defaultTerminalReaderFactory()();
    if (!reader) {
        Messages::error(S("Errore creazione modulo lettura da terminale:") + S("lettore non disponibile"));
        return;
    }
    DeliveryNoteSession& s = session();
    // The two steps that need the form go in as callbacks: the first opens the line dialog, or
    // confirms by itself when autoConfirm asks for it, and the second stores the line.
    const TerminalOutcome out = TakeTerminalRows(
        *reader, s.partyDiscountKind(),
        [this](const DocumentLine& l, bool autoConfirm) {
            return EditLineFromArticleCode(session().lineHead(), l, autoConfirm, &editor_);
        },
        [this](const DocumentLine& l) { return editor_.StoreLine(l); });
    if (out.storeFailed) editor_.reject();
}

// ---- finished job orders ----

void DeliveryNoteSourceActions::JobOrders() {
    DeliveryNoteSession& s = session();
    if (!editor_.EnsureBodyPage()) return;
    if (!validateHead()) return;
    JobOrderBuffer& buffer = s.jobOrders();
    // Checked before the key is locked and the orders are read, so that a full buffer costs no
    // query and changes nothing in the head.
    if (buffer.count() >= JobOrderBuffer::MaxCount()) {
        Messages::warning(S("Buffer per commesse esaurito. \r\nimpossibile inserire altre commesse !"));
        return;
    }
    editor_.LockDocumentKey(true);
    DataModule& dm = s.dataModule();
    const QString party = s.field(S("C_CLIFOR")).trimmed();
    const QString destination = s.field(S("L_DESTINAZIONE")).trimmed();
    const auto selected =
        PickFinishedJobOrders(dm, party, destination, buffer,
                              S("COMMESSE DISP. PER ") + s.display(dnfield::PartyName).trimmed(), &editor_);
    if (!selected) return;

    JobOrderSteps steps;
    // Answers false when the editor set no writer for the reference line, the same answer as a
    // failed write.
    steps.addReference = [this](const QString& text) { return writeReference_ && writeReference_(text); };
    steps.edit = [this](const DocumentLine& l, bool autoConfirm) {
        return EditLineFromArticleCode(session().lineHead(), l, autoConfirm, &editor_);
    };
    steps.store = [this](const DocumentLine& l) { return editor_.StoreLine(l); };
    steps.lastStoredLine = [this] { return session().lastStoredLine(); };
    // The outcome is read inside the guarded block, so an exception from TakeJobOrders skips the
    // reject below.
    RunGuarded([&] {
        const JobOrderOutcome out =
            TakeJobOrders(dm, *selected, party, s.partyDiscountKind(), s.agentsMode(), buffer, steps);
        if (out.storeFailed) editor_.reject();
    });
}

std::optional<std::vector<db::Row>> PickFinishedJobOrders(DataModule& dm, const QString& party,
                                                          const QString& destination,
                                                          const JobOrderBuffer& buffer,
                                                          const QString& caption, QWidget* parent) {
    std::vector<db::Row> rows;
    try {
        rows = ListFinishedJobOrders(dm, party, destination, &buffer);
    } catch (const db::DbError& e) {
        Messages::error(S("Errore creazione Modulo lettura commesse :") + e.message());
        return std::nullopt;
    }
    if (rows.empty()) {
        Messages::info(S("Nessuna commessa "));
        return std::nullopt;
    }
    QString title = caption;
    // The address is added only when a destination is set and its record is found; otherwise the
    // caption stays as it was given.
    if (!destination.isEmpty()) {
        QString code = destination;
        if (const auto a = GetIndirizzoDestinazioneCliente(dm, party, code))
            title += S("---- Destinazione: ") + a->address.trimmed() + S(" ") + a->place.trimmed();
    }
    DeliveryNoteSourceDialog pick(DeliveryNoteSourceDialog::Mode::Several, title,
                                  {S("Numero "), S("Data"), S("Data Consegna"), S("Codice"), S("Descrizione"),
                                   S("Qta Disp."), S("Tipo"), S("Riga"), S("Data"), S("Numero")},
                                  parent);
    pick.setNothingSelectedMessage(S(" Selezionare almeno una riga di commessa o annullare "));
    for (const db::Row& r : rows)
        pick.addRow({r.text(S("CM_NUMERO")).trimmed(), DateText(r.date(S("CM_DATA"))),
                     DateText(r.date(S("DATACONSEGNA"))), r.text(S("CM_CODART")).trimmed(),
                     r.text(S("DESCART")).trimmed(), number(r.decimal(S("CM_QTA_RICHIESTA"))),
                     r.text(S("CM_TIPOORD")).trimmed(), QString::number(r.integer(S("CM_RIGORD"))),
                     DateText(r.date(S("CM_DATAORD"))), r.text(S("CM_NUMORD")).trimmed()});
    if (pick.exec() != QDialog::Accepted) return std::nullopt;
    std::vector<db::Row> selected;
    // The list was filled with one grid row per entry of rows, in the same order, so a picked row
    // number is also the index here.
    for (const int index : pick.pickedRows())
        selected.push_back(rows[static_cast<size_t>(index)]);
    return selected;
}

// ---- monthly depot plan ----

void DeliveryNoteSourceActions::takePlan(const DepotPlanKey& key) {
    // The plan and the session's plan customer change together here, which is why the proposal and
    // the choice both come through this method. Calling planChanged_ is left to them.
    plan_ = key;
    session().setPlanCustomer(key.cliFor);
}

// Keeps the number of plans found even when none is proposed. With a count of 3 and no plan, the
// panel and the choice button are enabled and Restock asks before going on; with a count of 1 the
// panel is enabled but the choice is not. The callback runs in both cases, since the count alone
// can change the panel.
void DeliveryNoteSourceActions::SuggestMonthlyPlan() {
    DeliveryNoteSession& s = session();
    if (!s.planEnabled() || plan_) return;
    const PlanSuggestion found = SuggestDepotPlan(s.dataModule(), s.field(S("C_CLIFOR")));
    s.setPlanCount(found.count);
    if (found.plan) takePlan(*found.plan);
    if (planChanged_) planChanged_();
}

DeliveryNoteSourceActions::PlanPicker& DeliveryNoteSourceActions::planPicker() {
    static PlanPicker picker;
    return picker;
}

void DeliveryNoteSourceActions::ChoosePlan() {
    DeliveryNoteSession& s = session();
    // When a picker is set, its answer is final: cancelling it keeps the present plan and does not
    // open the plain list below.
    if (planPicker()) {
        if (const auto key = planPicker()(s.field(S("C_CLIFOR")), &editor_)) {
            takePlan(*key);
            if (planChanged_) planChanged_();
        }
        return;
    }
    std::vector<db::Row> plans;
    try {
        plans = OpenDepotPlans(s.dataModule(), s.field(S("C_CLIFOR")));
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio Pianifiche non disponibile:") + e.message());
        return;
    }
    DeliveryNoteSourceDialog pick(DeliveryNoteSourceDialog::Mode::One, S("Pianifiche deposito"),
                                  {S("Cliente"), S("Settimana"), S("Numero"), S("Data"), S("Tipo")},
                                  &editor_);
    for (const db::Row& p : plans)
        pick.addRow({p.text(S("C_CLIFOR")).trimmed(), DateText(p.dateTime(S("ACT_WEEK")).date()),
                     p.text(S("N_DOCUMENTO")).trimmed(), DateText(p.date(S("D_DOCUMENTO"))),
                     p.text(S("TIPO")).trimmed()});
    if (pick.exec() != QDialog::Accepted || pick.pickedRows().empty()) return;
    // In One mode an accepted dialog has exactly one picked row, and its number indexes plans
    // because the rows were added in that order.
    takePlan(DepotPlanKeyOf(plans[static_cast<size_t>(pick.pickedRows().front())]));
    if (planChanged_) planChanged_();
}

bool DeliveryNoteSourceActions::UpdateMonthlyPlan() {
    DeliveryNoteSession& s = session();
    // Without a chosen plan every article is reported as missing.
    return quarvo::UpdateMonthlyPlan(s.dataModule(), s.planCount(), plan_.value_or(DepotPlanKey{}),
                                     PlanLinesOf(s.lines().rows()), s.initialLineCount());
}

QString DeliveryNoteSourceActions::planCustomerText() const {
    return plan_ ? plan_->cliFor : QString();
}

QString DeliveryNoteSourceActions::planWeekText() const {
    return plan_ ? DateText(plan_->actWeek.date()) : QString();
}

bool DeliveryNoteSourceActions::planPanelEnabled() const {
    return editor_.session().planCount() > 0;
}

bool DeliveryNoteSourceActions::planChoiceEnabled() const {
    return editor_.session().planCount() >= 2;
}

} // namespace quarvo
