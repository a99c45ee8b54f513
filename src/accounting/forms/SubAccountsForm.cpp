/*
 * Keeps one shared grid window over table FCONT and opens it either as a list to maintain or as a
 * pick list. AcquireFFCont creates the form for its first user, and ReleaseFFCont destroys it when
 * the last one leaves. The entry methods set account_, the title and the select button before they
 * open the list, because addMainConditions, initNewRow and validateRow read account_ while it
 * runs. An open row governs the rest: editStateChanged switches the status line and the two key
 * actions, while selectRow, reject and showFirstNote hold back until the row is closed.
 */
#include "accounting/forms/SubAccountsForm.h"

#include "accounting/forms/FirstNoteBrowser.h"
#include "app/util/Literal.h"

#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

struct Shared {
    // Null whenever nobody holds the form; FFCont may be called only while it is set.
    std::unique_ptr<SubAccountsForm> form;
    int users = 0;
};

Shared& shared() {
    static Shared s;
    return s;
}

} // namespace

SubAccountsForm::SubAccountsForm(QWidget* parent) : GridEditForm(parent) {
    setObjectName(S("TFFcont"));
    setWindowTitle(S("Tabella sottoconti"));
    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(S("titleLabel"));
    titleLabel_->setAlignment(Qt::AlignCenter);
    QFont f = titleLabel_->font();
    f.setBold(true);
    titleLabel_->setFont(f);
    // The title goes in first, so that index 1 below puts the button row right under it.
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->insertWidget(0, titleLabel_);
    firstNoteButton_ = new QPushButton(S("Movimenti di &prima nota"), this);
    firstNoteButton_->setObjectName(S("BitBtn1"));
    // A dialog presses an auto-default button on Enter, which here has to stay with the grid.
    firstNoteButton_->setAutoDefault(false);
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) {
        auto* row = new QHBoxLayout;
        row->addWidget(firstNoteButton_);
        row->addStretch();
        v->insertLayout(1, row);
    }
    connect(firstNoteButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { showFirstNote(); }); });
    status_ = new QLabel(this);
    status_->setObjectName(S("LabStat"));
    if (auto* v = qobject_cast<QVBoxLayout*>(layout())) v->addWidget(status_);
    confirmAndNewAction_ =
        makeFormAction(this, S("confirmAndNewAction"), QString(), {QKeySequence(Qt::Key_Insert)});
    confirmUpAction_ = makeFormAction(this, S("confirmUpAction"), QString(), {QKeySequence(Qt::Key_Up)});
    // A disabled action does not take its shortcut, so Insert and arrow up keep their usual effect
    // until editStateChanged finds a row open.
    for (QAction* a : {confirmAndNewAction_, confirmUpAction_})
        a->setEnabled(false);
    connect(confirmAndNewAction_, &QAction::triggered, this, [this] {
        cycle().confirmRow();
        // A row still open after confirmRow was not accepted, for example refused by validateRow;
        // no new row is started then.
        if (!isEditing()) cycle().insertRow();
    });
    connect(confirmUpAction_, &QAction::triggered, this, [this] { cycle().confirmRow(); });
    // Esc inside a cell reaches its editor only, which closes dropping the cell's text: the row
    // is cancelled as well, as the status line says.
    connect(masterEditRow()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Qt's delegates send RevertModelCache on Esc; closing a cell with Tab or Enter
                // carries other hints and leaves the row open.
                if (hint != QAbstractItemDelegate::RevertModelCache) return;
                // Once the editor has closed.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        // The call is queued, so the row may have been closed in the meantime.
                        if (isEditing()) cycle().cancelRow();
                    },
                    Qt::QueuedConnection);
            });

    GridEditConfig config;
    // The statement ends in "where 1=1" so that addMainConditions can append " and ..." or go
    // straight to the order.
    config.baseSql.add(S(" select * from FCONT where 1=1 "));
    config.table = S("FCONT");
    config.selectSql = S(" select * from FCONT where 1=1 $KEYS ");
    config.keyColumns = {S("CONTO"), S("C_SOTTOCONTO")};
    config.columns = {{S("CONTO"), S("Conto"), 80},
                      {S("C_SOTTOCONTO"), S("Sottoconto"), 110},
                      {S("D_SOTTOCONTO"), S("Descrizione"), 360}};
    config.caption = S("Tabella sottoconti");
    config.inGridEdit = true;
    config.duplicate = false;
    configure(config);
}

// With account_ set the list is cut to that account, passed as a parameter; with account_ empty
// only the order is added. The order has to come last, after any condition.
void SubAccountsForm::addMainConditions(db::SqlFragment& mainSql) {
    if (!account_.isEmpty()) mainSql.add(S(" and CONTO = ? "), {account_});
    mainSql.add(S(" order by CONTO, C_SOTTOCONTO "));
}

void SubAccountsForm::initNewRow(DataSet& main) {
    if (!account_.isEmpty()) main.setValue(S("CONTO"), account_);
}

// The account is forced before CheckSottoconto runs, so the check sees the value that will be
// stored. A refusal shows its text and returns false.
bool SubAccountsForm::validateRow(DataSet& main) {
    // A bank or cash pick keeps its rows to its own account, whatever was typed in the column.
    if (!account_.isEmpty() && main.text(S("CONTO")) != account_) main.setValue(S("CONTO"), account_);
    const auto refused =
        CheckSottoconto(main.text(S("CONTO")), main.text(S("C_SOTTOCONTO")), main.text(S("D_SOTTOCONTO")));
    if (refused) {
        Messages::warning(*refused);
        return false;
    }
    // CONTO is stored without outer blanks, and only once the row has passed the check.
    main.setValue(S("CONTO"), main.text(S("CONTO")).trimmed());
    return true;
}

// While picking, a row that is still open cannot be chosen, since its values are not confirmed
// yet.
void SubAccountsForm::selectRow() {
    if (mode() == EditorMode::Select && isEditing()) {
        Messages::warning(S("Prima chiudere la modifica in corso !"));
        return;
    }
    GridEditForm::selectRow();
}

void SubAccountsForm::onShown() {
    // The same instance can be shown again for another user, so text from the previous showing is
    // dropped.
    status_->clear();
    GridEditForm::onShown();
}

void SubAccountsForm::editStateChanged() {
    GridEditForm::editStateChanged();
    const DataSet::State state = mainQuery().state();
    if (state == DataSet::State::Insert)
        status_->setText(S("NUOVO: [ESC] annulla [INS] conferma e re-ins. [FrecciaSu] Conferma"));
    else if (state == DataSet::State::Edit)
        status_->setText(S("MODIFICA:[ESC] annulla [INS] conferma e re-ins. [FrecciaSu] Conferma"));
    else
        status_->clear();
    const bool editing = isEditing();
    for (QAction* a : {confirmAndNewAction_, confirmUpAction_})
        a->setEnabled(editing);
}

void SubAccountsForm::reject() {
    if (isEditing()) {
        Messages::warning(S("Confermare o annullare le operazioni in corso "));
        return;
    }
    GridEditForm::reject();
}

// Does nothing on an empty list or with a row open. The flag passed on is true for the bank
// account and false for the cash account; any other account ends in the error message.
void SubAccountsForm::showFirstNote() {
    if (mainQuery().isEmpty() || isEditing()) return;
    const QString conto = mainQuery().text(S("CONTO")).trimmed();
    const QString code = mainQuery().text(S("C_SOTTOCONTO")).trimmed();
    if (conto == ContoBanca())
        FirstNoteBrowser::ShowPrimaNotaSottoconto(true, code, this);
    else if (conto == ContoCassa())
        FirstNoteBrowser::ShowPrimaNotaSottoconto(false, code, this);
    else
        Messages::error(S("FCONT errore interno 0001"));
}

void SubAccountsForm::ShowSottoconti() {
    // An earlier pick may have left an account here, which would narrow the full list.
    account_.clear();
    titleLabel_->setText(S("TABELLA SOTTOCONTI"));
    selectButton()->hide();
    browse();
}

std::optional<SubAccountChoice> SubAccountsForm::pick(const QString& account, const QString& title) {
    account_ = account;
    titleLabel_->setText(title);
    // Undoes the hide() of ShowSottoconti on a form that is still alive.
    selectButton()->show();
    if (!pickRow()) return std::nullopt;
    // The texts are copied out of the selected row, so the choice stays valid after the form is
    // released.
    const DataSet& row = selection();
    return SubAccountChoice{row.text(S("CONTO")), row.text(S("C_SOTTOCONTO")), row.text(S("D_SOTTOCONTO"))};
}

std::optional<SubAccountChoice> SubAccountsForm::SelectContoSottoconto() {
    return pick(QString(), S("TABELLA CONTI SOTTOCONTI"));
}

std::optional<SubAccountChoice> SubAccountsForm::SelectSottocontoBanca() {
    return pick(ContoBanca(), S("TABELLA SOTTOCONTI BANCA"));
}

std::optional<SubAccountChoice> SubAccountsForm::SelectSottocontoCassa() {
    return pick(ContoCassa(), S("TABELLA SOTTOCONTI CASSA"));
}

std::optional<QString> SubAccountsForm::GetDSottoconto(const QString& conto, const QString& codice) {
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    return quarvo::GetDSottoconto(DM1(), conto, codice);
}

bool AcquireFFCont() {
    Shared& s = shared();
    ++s.users;
    if (s.form) return true;
    if (!MakeGuarded(QStringLiteral("FFCONT REPORT"),
                     [&] { s.form = std::make_unique<SubAccountsForm>(); })) {
        // Without a form there is nothing to give back: callers that get false leave without
        // ReleaseFFCont.
        s.users = 0;
        return false;
    }
    return true;
}

// After two acquisitions the first release only lowers the count from 2 to 1; the second destroys
// the form. A surplus call leaves the count at 0.
void ReleaseFFCont() {
    Shared& s = shared();
    if (s.users <= 1) {
        s.users = 0;
        s.form.reset();
    } else {
        --s.users;
    }
}

SubAccountsForm& FFCont() {
    return *shared().form;
}

void ShowTabellaConti() {
    if (!AcquireFFCont()) return;
    FFCont().ShowSottoconti();
    ReleaseFFCont();
}

std::optional<SubAccountChoice> PickSottoconto(const QString& account) {
    if (!AcquireFFCont()) return std::nullopt;
    // Trimmed so that a padded account still matches the bank or cash one; anything else, an empty
    // text included, picks from all rows.
    const QString a = account.trimmed();
    std::optional<SubAccountChoice> choice = a == ContoBanca()   ? FFCont().SelectSottocontoBanca()
                                             : a == ContoCassa() ? FFCont().SelectSottocontoCassa()
                                                                 : FFCont().SelectContoSottoconto();
    ReleaseFFCont();
    return choice;
}

} // namespace quarvo
