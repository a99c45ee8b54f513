/*
 * Shows commission rules in three linked grids and maintains them through dialogs. Selecting an
 * agent reloads that agent's rules, and selecting a rule reloads its criteria, so control runs
 * from agentChanged to ruleChanged. The actions take the agent, and where needed the rule, under
 * the cursors, pass them to a dialog or a delete function, then call reload to rebuild the grids
 * and restore the position. The second dialog lists the customers excluded from one rule and keeps
 * that agent and rule as members for its queries.
 */
#include "accounting/forms/CommissionRulesForm.h"

#include "accounting/CommissionRules.h"
#include "accounting/forms/AccountingPickers.h"
#include "accounting/forms/AccountingTextPrints.h"
#include "accounting/forms/CommissionRuleEditor.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The object name is the stable handle of the button; the caption carries the & mnemonic and can
// change without touching it. The parent owns the button, the bar just places it.
QPushButton* button(QWidget* parent, QBoxLayout* bar, const char* name, const char* caption) {
    auto* b = new QPushButton(S(caption), parent);
    b->setObjectName(S(name));
    bar->addWidget(b);
    return b;
}

// Criteria columns of the rule's grid and the rule column whose value shows them.
struct CriteriaColumn {
    const char* name;
    const char* caption;
    // Column tested for a value by ruleChanged. It differs from name for joined texts:
    // CUSTOMER_NAME comes from another table, so its visibility follows the customer code stored
    // in the rule.
    const char* shownBy;
};
// The order matters: the constructor adds the grid columns in this sequence and ruleChanged hides
// them by the same index. Columns for the criteria grid therefore belong here, not in a separate
// setColumns call.
const CriteriaColumn criteriaColumns[] = {
    {"RP_TIPO_PERSONAL", "T.Cli.", "RP_TIPO_PERSONAL"},
    {"RP_ZONA", "Zona", "RP_ZONA"},
    {"RP_COD_CLIFOR", "Cliente", "RP_COD_CLIFOR"},
    {"RP_CANALE_VENDITA", "Can.Ven.", "RP_CANALE_VENDITA"},
    {"CUSTOMER_NAME", "Ragione Sociale", "RP_COD_CLIFOR"},
    {"RP_GRUPPO_VENDITA", "Gruppo ven.", "RP_GRUPPO_VENDITA"},
    {"RP_AREA_NIELSEN", "Area N.", "RP_AREA_NIELSEN"},
    {"RP_TIPO_ART", "T.Art.", "RP_TIPO_ART"},
    {"RP_CLASSE_PROD", "ClasseP.", "RP_CLASSE_PROD"},
    {"RP_SCLASSE_PROD", "SClasse", "RP_SCLASSE_PROD"},
    {"RP_CODICE_ART", "Articolo", "RP_CODICE_ART"},
    {"ARTICLE_DESCRIPTION", "Descrizione", "RP_CODICE_ART"},
};

} // namespace

CommissionRulesForm::CommissionRulesForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmRegProvv"));
    setWindowTitle(S("Regole Provvigionali"));
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    agents_ = new DataGrid(this);
    agents_->setObjectName(S("agentsGrid"));
    agents_->setColumns({{S("C_CLIFOR"), S("Agente"), 90}, {S("RAGIONESOCIALE"), S("Ragione Sociale"), 260}});
    rules_ = new DataGrid(this);
    rules_->setObjectName(S("rulesGrid"));
    rules_->setColumns({{S("RP_PROG"), S("Regola"), 60},
                        {S("RP_PERC_PROVV"), S("% Provv."), 80, ColFormat::Decimal, 2},
                        {S("RP_IMP_PROVV"), S("Importo Provv."), 100, ColFormat::Decimal, 2},
                        {S("CLIENTI_ESCLUSI"), S("Clienti Esclusi "), 90}});
    top->addWidget(agents_, 1);
    top->addWidget(rules_, 1);
    layout->addLayout(top, 2);
    criteria_ = new DataGrid(this);
    criteria_->setObjectName(S("criteriaGrid"));
    GridColumns cols;
    for (const CriteriaColumn& c : criteriaColumns)
        cols.push_back({S(c.name), S(c.caption), 90});
    criteria_->setColumns(cols);
    layout->addWidget(criteria_, 1);

    auto* bar = new QHBoxLayout;
    connect(button(this, bar, "newButton", "&Nuova Reg."), &QPushButton::clicked, this,
            &CommissionRulesForm::newRules);
    connect(button(this, bar, "modifyButton", "&Modifica Reg."), &QPushButton::clicked, this,
            &CommissionRulesForm::modifyRule);
    connect(button(this, bar, "deleteButton", "Elimina &Sel."), &QPushButton::clicked, this,
            &CommissionRulesForm::deleteRule);
    connect(button(this, bar, "deleteAllButton", "Elimina &Tutte "), &QPushButton::clicked, this,
            &CommissionRulesForm::deleteAllRules);
    connect(button(this, bar, "excludeButton", "Escludi Clienti "), &QPushButton::clicked, this,
            &CommissionRulesForm::excludeCustomers);
    bar->addStretch();
    connect(button(this, bar, "closeButton", "&Chiudi (ALT-F4)"), &QPushButton::clicked, this,
            &QDialog::accept);
    layout->addLayout(bar);
    // Moving a cursor cascades downwards: a new agent row refreshes the rules, a new rule row the
    // criteria.
    connect(agents_, &DataGrid::currentRowChanged, this, &CommissionRulesForm::agentChanged);
    connect(rules_, &DataGrid::currentRowChanged, this, &CommissionRulesForm::ruleChanged);
}

// The grids are filled before exec, which blocks until the dialog is closed, and their queries are
// closed afterwards. A failed load has already been reported by reload, and the dialog still
// opens.
void CommissionRulesForm::ShowRules() {
    reload();
    exec();
    agents_->close();
    rules_->close();
    criteria_->close();
}

// Rebuilds from the top down, because the rules query needs the current agent and the criteria
// query the current rule. The dependent grids are closed first, so that a failure on the agents
// does not leave old rules on screen.
bool CommissionRulesForm::reload(const QString& agent, int rule) {
    rules_->close();
    criteria_->close();
    const QString error = agents_->open(S("select trim(F.C_CLIFOR) as C_CLIFOR, F.RAGIONESOCIALE from FANAF "
                                          "F join FCTAN T on T.CTAN_CCLIFOR = F.C_CLIFOR "
                                          "where T.CTAN_TP_PERSONAL = '11' and 1 = 1 order by F.C_CLIFOR"));
    if (!error.isEmpty()) {
        Messages::error(S("Errore apertura  Regole Provvigionali :") + error);
        return false;
    }
    if (!agent.isEmpty()) agents_->locateKey(S("C_CLIFOR"), agent);
    // Called directly so that the rules match the agent just located, without relying on the grid
    // to signal a row change. It also selects the first rule, which is what remains current when
    // no rule number is given.
    agentChanged();
    // Must follow agentChanged, which would otherwise move the cursor back to the first rule. With
    // rule 7 the first rule is selected, then 7 is located, and ruleChanged loads its criteria.
    if (rule > 0) rules_->locateKey(S("RP_PROG"), rule);
    ruleChanged();
    return true;
}

// An empty result means that no agent is current; the actions test for it before doing anything.
// The code is trimmed, as it is in the agents query, so it can be passed back to locateKey.
QString CommissionRulesForm::currentAgent() const {
    return agents_->currentRecord() ? agents_->currentValue(S("C_CLIFOR")).toString().trimmed() : QString();
}

QString CommissionRulesForm::agentName() const {
    return agents_->currentRecord() ? agents_->currentValue(S("RAGIONESOCIALE")).toString().trimmed()
                                    : QString();
}

// Returns 0 when the rules are closed or have no current row. The actions read 0 as "no rule
// selected", so a real rule must have a nonzero number.
int CommissionRulesForm::currentRule() const {
    return rules_->isOpen() && rules_->currentRecord() ? rules_->currentValue(S("RP_PROG")).toInt() : 0;
}

// With no current agent the query runs on an empty code. The X in the excluded column is computed
// by counting the rule's rows in FNOCLIXREG, so it is as fresh as the last time this query was
// opened.
void CommissionRulesForm::agentChanged() {
    const QString agent = currentAgent();
    rules_->setCaption(S(" REGOLE PER: ") + agentName());
    (void)rules_->open(
        S("select R.RP_PROG, R.RP_PERC_PROVV, R.RP_IMP_PROVV, case when (select count(*) from "
          "FNOCLIXREG X where X.RP_COD_AGENTE = R.RP_COD_AGENTE and X.RP_PROG = R.RP_PROG) > 0 "
          "then 'X' else '' end as CLIENTI_ESCLUSI from FREGPROVV R where R.RP_COD_AGENTE = ? "
          "order by R.RP_PROG"),
        {agent});
    rules_->first();
    ruleChanged();
}

// Loads the full row of the current rule. The left joins keep the rule visible even when its
// customer or article code is blank or has no match in the joined tables.
void CommissionRulesForm::ruleChanged() {
    const int rule = currentRule();
    criteria_->setCaption(S("DESCRIZIONE REGOLA PROVVIGIONALE ") + QString::number(rule) +
                          S(" PER AGENTE :") + agentName());
    (void)criteria_->open(S("select R.*, C.RAGIONESOCIALE as CUSTOMER_NAME, A.DESCART as ARTICLE_DESCRIPTION "
                            "from FREGPROVV R left join FANAC C on C.C_CLIFOR = R.RP_COD_CLIFOR "
                            "left join FART2 A on A.CODART = R.RP_CODICE_ART "
                            "where R.RP_COD_AGENTE = ? and R.RP_PROG = ? order by R.RP_COD_CLIFOR"),
                          {currentAgent(), rule});
    const db::Row* row = criteria_->currentRecord();
    for (int i = 0; i < int(std::size(criteriaColumns)); ++i) {
        // A criterion column is shown only when the rule fills it; null and blank both count as
        // unused. A rule with just a zone shows "Zona", one with a customer code shows both
        // "Cliente" and "Ragione Sociale", and with no row all columns are hidden.
        const bool shown = row && !row->isNull(S(criteriaColumns[i].shownBy)) &&
                           !row->text(S(criteriaColumns[i].shownBy)).trimmed().isEmpty();
        criteria_->view()->setColumnHidden(i, !shown);
    }
}

void CommissionRulesForm::newRules() {
    const QString agent = currentAgent();
    if (agent.isEmpty()) return;
    const QString name = agentName();
    {
        CommissionRuleEditor editor(this);
        // Each confirmed rule opens the editor again for another one, until the user cancels. The
        // same editor object serves the whole series and is destroyed before the lists are
        // reloaded.
        while (editor.NewRule(agent, name)) {
        }
    }
    reload(agent);
    // Puts the cursor on the highest number in use, taken as the one before the next free number:
    // if the next is 8, rule 7 is located. ruleChanged then brings the criteria in line with that
    // row.
    rules_->locateKey(S("RP_PROG"), NextRuleNumber(DM1(), agent) - 1);
    ruleChanged();
}

void CommissionRulesForm::modifyRule() {
    const QString agent = currentAgent();
    const int rule = currentRule();
    if (agent.isEmpty() || rule == 0) return;
    {
        CommissionRuleEditor editor(this);
        // The result is not needed: the reload that follows shows the stored rule again, whether
        // it was changed or left alone.
        editor.EditRule(agent, agentName(), rule);
    }
    reload(agent, rule);
}

void CommissionRulesForm::deleteRule() {
    const QString agent = currentAgent();
    const int rule = currentRule();
    if (agent.isEmpty() || rule == 0) return;
    // Agent and rule were read before this question, so the deletion acts on the values that were
    // current when the button was pressed.
    if (!Messages::confirm(S("Confermare la cancellazione della Regola Selezionata?"))) return;
    const QString error = DeleteRule(DM1(), agent, rule);
    if (!error.isEmpty()) Messages::error(error);
    // Reloads after a failure too, so the grid shows what is really stored. No rule number is
    // passed because the selected one may be gone; the first remaining rule becomes current.
    reload(agent);
}

void CommissionRulesForm::deleteAllRules() {
    const QString agent = currentAgent();
    if (agent.isEmpty()) return;
    if (!Messages::confirm(S("Confermare la cancellazione di tutte le regole per Agente?"))) return;
    const QString error = DeleteAllRules(DM1(), agent);
    if (!error.isEmpty()) Messages::error(error);
    reload(agent);
}

void CommissionRulesForm::excludeCustomers() {
    const QString agent = currentAgent();
    const int rule = currentRule();
    if (agent.isEmpty() || rule == 0) return;
    {
        ExcludedCustomersForm form(this);
        form.ShowExcluded(agent, agentName(), rule);
    }
    // The excluded customers may have changed, so the rules are read again to refresh the X mark,
    // with the cursor returned to the same rule.
    reload(agent, rule);
}

ExcludedCustomersForm::ExcludedCustomersForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFNOCLIXREG"));
    setWindowTitle(S("Clienti esclusi"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    band_ = new QLabel(this);
    band_->setObjectName(S("bandLabel"));
    layout->addWidget(band_);
    grid_ = new DataGrid(this);
    grid_->setObjectName(S("excludedGrid"));
    grid_->setColumns(
        {{S("RP_C_CLIFOR"), S("Cliente"), 100}, {S("RAGIONESOCIALE"), S("Ragione Sociale"), 300}});
    layout->addWidget(grid_, 1);
    auto* bar = new QHBoxLayout;
    auto* add = button(this, bar, "addButton", "Nuovo Cliente (INS)");
    auto* del = button(this, bar, "deleteButton", "Elimina Cliente (SH+F12)");
    bar->addStretch();
    auto* close = button(this, bar, "closeButton", "&Chiudi (ALT-F4)");
    layout->addLayout(bar);
    connect(add, &QPushButton::clicked, this, &ExcludedCustomersForm::addCustomer);
    connect(del, &QPushButton::clicked, this, &ExcludedCustomersForm::deleteCustomer);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The Insert key and Shift+F12 call the same slots as the two buttons, so both routes share
    // their checks and the confirmation.
    auto* ins = new QAction(this);
    ins->setShortcut(QKeySequence(Qt::Key_Insert));
    addAction(ins);
    connect(ins, &QAction::triggered, this, &ExcludedCustomersForm::addCustomer);
    auto* shF12 = new QAction(this);
    shF12->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F12));
    addAction(shF12);
    connect(shF12, &QAction::triggered, this, &ExcludedCustomersForm::deleteCustomer);
}

// Agent and rule must be stored before reload, which binds them as query parameters; the add and
// delete actions use them too while exec is running.
void ExcludedCustomersForm::ShowExcluded(const QString& agent, const QString& agentName, int rule) {
    agent_ = agent.trimmed();
    rule_ = rule;
    band_->setText(S(" Clienti esclusi per :") + agentName + S(" Regola N.") + QString::number(rule));
    reload();
    exec();
    grid_->close();
}

// The join is an inner one: an exclusion is listed only if its customer code is found in FANAC.
void ExcludedCustomersForm::reload() {
    const QString error =
        grid_->open(S("select X.RP_C_CLIFOR, C.RAGIONESOCIALE from FNOCLIXREG X join FANAC C on "
                      "C.C_CLIFOR = X.RP_C_CLIFOR where X.RP_COD_AGENTE = ? and X.RP_PROG = ? "
                      "order by X.RP_C_CLIFOR"),
                    {agent_, rule_});
    if (!error.isEmpty()) Messages::error(S(" errore apertura archivio:") + error);
}

void ExcludedCustomersForm::addCustomer() {
    AccountingPickers& p = CommissionPickers();
    // The picker is a replaceable function held in the shared object; while none is set, the
    // command does nothing.
    if (!p.customer) return;
    const auto chosen = p.customer(this);
    if (!chosen) return;
    const QString error = AddExcludedCustomer(DM1(), agent_, rule_, chosen->code);
    if (!error.isEmpty()) Messages::error(error);
    reload();
}

void ExcludedCustomersForm::deleteCustomer() {
    if (!grid_->currentRecord()) return;
    if (!Messages::confirm(S(" Conferma cancellazione cliente ?"))) return;
    const QString customer = grid_->currentValue(S("RP_C_CLIFOR")).toString();
    // An empty string means success. On failure a fixed message is shown in place of the returned
    // text, and the list is read again in either case.
    if (!DeleteExcludedCustomer(DM1(), agent_, rule_, customer).isEmpty())
        Messages::error(S("Errore in cancellazione Cliente "));
    reload();
}

// One instance for the whole program, created on the first call and returned by reference, so a
// picker assigned by one caller is seen by the others.
AccountingPickers& CommissionPickers() {
    static AccountingPickers p;
    return p;
}

AccountingTextPrints& TextPrints() {
    static AccountingTextPrints p;
    return p;
}

// The child widgets are deleted later, by the base class destructor, when this class's part is
// already gone. Cutting their connections here keeps signals sent during that teardown from
// reaching its slots.
CommissionRulesForm::~CommissionRulesForm() {
    DisconnectFromChildren(this);
}

ExcludedCustomersForm::~ExcludedCustomersForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
