/*
 * Lists the plans not yet documented and runs the view, close and new commands on them. The mode,
 * customer and depot are first turned into a list configuration (SQL, columns, actions), which the
 * base form uses to load and show the rows. A selected row is converted to a plan head, and that
 * head is what the editor and the closing work on; the list is then read again to show what they
 * changed. The two functions at the end run the list modally, one for browsing and one for picking
 * a plan.
 */
#include "warehouse/forms/DepotPlanList.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "warehouse/DepotSupplyPlans.h"
#include "warehouse/forms/DepotPlanEditor.h"
#include "warehouse/forms/DepotPlanGenerationForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <memory>

namespace quarvo {

namespace {

// The cast down to DepotPlanList holds because this configuration is given to no other form: its
// constructor is the one user of planListConfig. `run` is copied into the action, which outlives
// this call.
template <class F> RecordListAction action(const char* name, const char* caption, QKeySequence key, F run) {
    return {S(name), S(caption), key, [run](RecordListForm& list) { run(static_cast<DepotPlanList&>(list)); },
            false};
}

// A free function, because it runs to produce the base class argument, before any member of
// DepotPlanList exists.
RecordListConfig planListConfig(BrowseMode mode, const QString& customer, const QString& depot) {
    RecordListConfig c;
    c.objectName = S("TFFSHOWPM");
    c.caption = S("Pianifiche mensili approvvigionamento depositi");
    c.table = S("FTESTPM");
    // The warehouse's description by its code (one per code, whichever plant holds it) and the
    // customer's name sit in a derived table, so that filters and sorts name bare columns.
    c.sql = {
        S("select * from (select P.*, (select first 1 T.TG_DESCR from TABMAG T where T.TG_CODICE_MAG = "
          "P.DEPOSITO and T.TG_TIPOMAG = 'F' order by T.TG_STABILIMENTO) as TG_DESCR, C.RAGIONESOCIALE from "
          "FTESTPM P left join FANAC C on C.C_CLIFOR = P.C_CLIFOR) Q where DOCUMENTATA = 'N' "),
        {}};
    // Each filter continues the "where" of the query above, hence the leading "and". Selecting
    // goes by depot, ignores the customer and leaves out numbers starting with FSV; browsing with
    // an empty customer adds no filter.
    if (mode == BrowseMode::Select)
        c.sql.add(S(" and DEPOSITO = ? and N_DOCUMENTO not starting with 'FSV' "), {depot.trimmed()});
    else if (!customer.isEmpty())
        c.sql.add(S(" and C_CLIFOR = ? "), {customer});
    // When browsing one customer the code would be the same on each row, and the head panel shows
    // it already.
    if (customer.isEmpty() || mode == BrowseMode::Select)
        c.columns.push_back({S("C_CLIFOR"), S("Cod.Cli."), 90});
    c.columns.push_back({S("DEPOSITO"), S("Deposito"), 90});
    c.columns.push_back({S("TG_DESCR"), S("Descrizione Deposito"), 220});
    c.columns.push_back({S("ACT_WEEK"), S("Settimana di partenza"), 130, ColFormat::Date});
    c.columns.push_back({S("D_DOCUMENTO"), S("Data Doc."), 90, ColFormat::Date});
    c.columns.push_back({S("N_DOCUMENTO"), S("Num.Doc."), 110});
    c.columns.push_back({S("VS_RIFERIMENTO"), S("Vs.Rif."), 220});
    // TIPO has no grid column but still reaches the row through P.*, so it can be part of the key.
    c.keyColumns = {S("TIPO"), S("C_CLIFOR"), S("D_DOCUMENTO"), S("N_DOCUMENTO")};
    c.mode = mode;
    c.hidesUnusedButtons = true;
    c.texts.select = S("&Sele&ziona");
    c.texts.openFailed = S("Archivio non disponibile:");
    c.activated = [](RecordListForm& list) { static_cast<DepotPlanList&>(list).viewSelected(); };
    c.actions.push_back(
        action("viewButton", "&Visualizza  Selezionata", {}, [](DepotPlanList& l) { l.viewSelected(); }));
    c.actions.push_back(
        action("closePlanButton", "Chiudi &Selezionata", {}, [](DepotPlanList& l) { l.closeSelected(); }));
    c.actions.push_back(action("newPlanButton", "&Nuova Pianifica (INS)", QKeySequence(Qt::Key_Insert),
                               [](DepotPlanList& l) { l.newPlan(); }));
    return c;
}

records::TFTESTPMRecord headOf(const db::Row& row) {
    return DepotPlanHeadOf(row);
}

} // namespace

// The customer code is trimmed, so a code of blanks counts as every customer. Selecting empties
// customer_ whatever was passed, because the rows are then chosen by depot and may belong to
// several customers.
DepotPlanList::DepotPlanList(BrowseMode mode, const QString& customer, const QString& customerName,
                             const QString& depot, QWidget* parent)
    : RecordListForm(planListConfig(mode, customer.trimmed(), depot), nullptr, parent),
      customer_(mode == BrowseMode::Select ? QString() : customer.trimmed()) {
    setMode(mode);
    const bool all = customer_.isEmpty();
    auto* code = new QLineEdit(all ? S("TUTTI") : customer_, headPanel());
    code->setObjectName(S("customerCode"));
    code->setReadOnly(true);
    auto* name = new QLineEdit(all ? S("TUTTI") : customerName.trimmed(), headPanel());
    name->setObjectName(S("customerName"));
    name->setReadOnly(true);
    auto* head = new QHBoxLayout(headPanel());
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(new QLabel(S("Cliente"), headPanel()));
    head->addWidget(code);
    head->addWidget(name, 1);
    headPanel()->setVisible(mode == BrowseMode::Browse);

    rowCustomer = new QLabel(footPanel());
    rowCustomer->setObjectName(S("rowCustomerName"));
    auto* below = new QHBoxLayout(footPanel());
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(new QLabel(S("Cliente"), footPanel()));
    below->addWidget(rowCustomer, 1);
    // The foot names the customer of the current row when the list may mix customers. Browsing
    // "C01" shows the head panel alone, browsing with no code shows both panels, selecting shows
    // the foot alone.
    footPanel()->setVisible(all);
    if (mode == BrowseMode::Select)
        for (const char* b : {"viewButton", "closePlanButton", "newPlanButton"})
            actionButton(S(b))->setVisible(false);
    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { showCustomer(); });
    // A reload can change the record without changing the current row's index, so the name is
    // refreshed after loading too.
    connect(this, &RecordListForm::listLoaded, this, [this] { showCustomer(); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

void DepotPlanList::showCustomer() {
    // With no current row, as in an empty list, the name is cleared.
    const db::Row* row = currentRecord();
    rowCustomer->setText(row ? row->text(S("RAGIONESOCIALE")).trimmed() : QString());
}

void DepotPlanList::showEvent(QShowEvent* e) {
    RecordListForm::showEvent(e);
    // A show event can come more than once in a form's life; the flag limits the automatic opening
    // to the first. Selecting never opens a plan by itself.
    if (opened_ || mode() != BrowseMode::Browse) return;
    // Set whatever the number of rows, so a list that shrinks to one plan later on stays a list.
    // The opening itself is posted with a zero timer: the modal editor would otherwise start its
    // own event loop inside this event, before the list has finished showing.
    opened_ = true;
    // A single plan opens at once, and the list goes with its editor.
    if (hasRows() && grid()->visibleRowCount() == 1)
        QTimer::singleShot(0, this, [this] {
            RunGuarded([this] {
                viewSelected();
                // Reached after the modal editor has closed, so the list disappears together with
                // it.
                reject();
            });
        });
}

void DepotPlanList::viewSelected() {
    const db::Row* row = currentRecord();
    if (!row) return;
    records::TFTESTPMRecord head = headOf(*row);
    // The key is taken before the editor runs and doesn't include the week, so a plan shifted
    // forward or back is still found by reloadAt(), which shows its new starting week.
    const db::Params key = currentKey();
    DepotPlanEditor::ShowPianifica(head, this);
    reloadAt(key);
}

void DepotPlanList::closeSelected() {
    const db::Row* row = currentRecord();
    if (!row) return;
    if (!Messages::confirm(S("Conferma il Saldo dell' Ordine Corrente"))) return;
    // An empty text means the plan was closed. The list is read again in either case, so it shows
    // what the archive now holds.
    const QString error = CloseDepotPlan(*DataModule::instance(), headOf(*row));
    if (!error.isEmpty()) Messages::error(error);
    loadList();
}

void DepotPlanList::newPlan() {
    // The test looks at the rows of this list: browsing one customer, open plans of another don't
    // block a new one; browsing all customers, any open plan does.
    if (hasRows()) {
        Messages::warning(S("Prima di Inserire una nuova Pianifica chiudere quella presente"));
        return;
    }
    std::optional<records::TFTIPDOCRecord> type;
    try {
        type = GetTipoDoc(*DataModule::instance(), DepotPlanType);
    } catch (const db::DbError& e) {
        // A failed read leaves the list open for another try, while a document type that doesn't
        // exist, below, closes it.
        Messages::error(S("Archivio non disponibile:") + e.message());
        return;
    }
    if (!type) {
        Messages::fatal(S("FATAL: TipoDoc:") + DepotPlanType + S(" non ritrovato !"));
        reject();
        return;
    }
    // `created` may also be a plan that was already present and that the operator chose to open.
    // After a plain "&Registra " openEditor is false and the list is just reloaded.
    if (auto created = DepotPlanGenerationForm::CreaPianifica(*type, this); created && created->openEditor)
        DepotPlanEditor::ShowPianifica(created->head, this);
    loadList();
}

void BrowsePianifiche(const QString& customer, const QString& customerName, QWidget* parent) {
    // Held by pointer so that the construction can take place inside MakeGuarded; when that fails
    // there is no list to show.
    std::unique_ptr<DepotPlanList> list;
    if (!MakeGuarded(S("FFSHOWPM"), [&] {
            list = std::make_unique<DepotPlanList>(BrowseMode::Browse, customer, customerName, QString(),
                                                   parent);
        }))
        return;
    list->exec();
}

std::optional<records::TFTESTPMRecord> SelectPianificaDeposito(const QString& depot, QWidget* parent) {
    std::unique_ptr<DepotPlanList> list;
    if (!MakeGuarded(S("FFSHOWPM"), [&] {
            list = std::make_unique<DepotPlanList>(BrowseMode::Select, QString(), QString(), depot, parent);
        }))
        return std::nullopt;
    if (list->exec() != QDialog::Accepted) return std::nullopt;
    // The picked row is read while the list still exists, and the head is returned by value, so it
    // outlives the form.
    return headOf(list->picked());
}

} // namespace quarvo
