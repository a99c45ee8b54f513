/*
 * Edits banks in a master grid and the branches of the current bank in a detail grid, the bank
 * code linking the two. The constructor only describes tables, keys and columns; the base form
 * calls the overrides when rows are opened, created, checked or deleted. Each override also runs
 * the base step, and a check stops when that one refuses. The free functions at the end run the
 * form either to maintain the tables or to pick a bank with its current branch.
 */
#include "partners/forms/BanksEditor.h"

#include "app/data/DataSetHelpers.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"

#include <QTableView>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// Writes a text back only when it changed, so that an untouched NULL stays NULL.
void putText(DataSet& ds, const QString& name, const QString& value) {
    if (ds.text(name) != value) ds.setValue(name, value);
}

} // namespace

BanksEditor::BanksEditor(QWidget* parent) : MasterDetailEditForm(parent) {
    setObjectName(QStringLiteral("TfrmBanche"));
    setWindowTitle(QStringLiteral("Banche/Agenzie"));
    GridColumn numtab{QStringLiteral("NUMTAB"), QStringLiteral("NUMTAB"), 40};
    // NUMTAB stays among the columns although hidden, because it is half of the row key; it also
    // takes index 0, which afterMainOpened counts on.
    numtab.visible = false;
    GridEditConfig banks;
    // FTBKI holds several numbered tables, so the list is cut to number 2; a row saved with
    // another NUMTAB would drop out of it.
    banks.baseSql.add(QStringLiteral(" select * from ftbki where numtab = 2 "));
    banks.selectSql = QStringLiteral(" select * from ftbki where 1 = 1 $KEYS ");
    banks.keyColumns = {QStringLiteral("NUMTAB"), QStringLiteral("CODTAB")};
    banks.columns = {
        numtab,
        {QStringLiteral("CODTAB"), QStringLiteral("Cod.Banca"), 80},
        {QStringLiteral("DESCRITAB"), QStringLiteral("Descrizione Banca"), 280},
        {QStringLiteral("BASE"), QStringLiteral("Ns.Cod.SIA (Servizi Interbancari Applicativi)"), 260}};
    banks.caption = QStringLiteral("BANCHE");
    banks.inGridEdit = true;
    banks.duplicate = false;
    configure(banks);

    GridColumn banca{QStringLiteral("BANCA"), QStringLiteral("BANCA"), 60};
    banca.visible = false;
    DetailGridConfig branches;
    branches.table = QStringLiteral("FBANAGEN");
    branches.keyColumns = {QStringLiteral("BANCA"), QStringLiteral("AGENZIA")};
    // The branches shown are those whose BANCA equals the CODTAB of the current bank.
    branches.linkColumn = QStringLiteral("BANCA");
    branches.masterColumn = QStringLiteral("CODTAB");
    branches.columns = {banca,
                        {QStringLiteral("AGENZIA"), QStringLiteral("Cod.Agenzia"), 80},
                        {QStringLiteral("ABICAB"), QStringLiteral("ABI/CAB"), 100},
                        {QStringLiteral("DESCRI"), QStringLiteral("Descrizione Agenzia"), 240},
                        {QStringLiteral("BANCA_SWIFT"), QStringLiteral("Swift"), 110},
                        {QStringLiteral("BANCA_IBAN"), QStringLiteral("Ns.IBAN"), 60},
                        {QStringLiteral("BANCA_CIN"), QStringLiteral("Ns.CIN"), 50},
                        {QStringLiteral("BANCA_N_CC"), QStringLiteral("Ns.C/C"), 110}};
    branches.inGridEdit = true;
    configureDetail(branches);
}

void BanksEditor::afterMainOpened() {
    masterGrid()->view()->setFocus();
    masterGrid()->clearSort();
    // Index 1 is CODTAB, since the hidden NUMTAB is column 0. Adding or moving a column in the
    // constructor means changing this number and the one below.
    masterGrid()->sortByColumn(1, Qt::AscendingOrder);
    masterGrid()->setFocusedColumn(1);
    MasterDetailEditForm::afterMainOpened();
}

void BanksEditor::initNewRow(DataSet& q) {
    MasterDetailEditForm::initNewRow(q);
    q.setValue(QStringLiteral("NUMTAB"), BankTableNumber);
    for (const char* c : {"CODTAB", "DESCRITAB", "BASE"})
        q.setValue(QLatin1String(c), QString());
}

bool BanksEditor::validateRow(DataSet& q) {
    if (!MasterDetailEditForm::validateRow(q)) return false;
    // The operator cannot see NUMTAB, so it is put right here without a message before the row is
    // saved.
    if (q.integer(QStringLiteral("NUMTAB")) != BankTableNumber)
        q.setValue(QStringLiteral("NUMTAB"), BankTableNumber);
    QString cod = q.text(QStringLiteral("CODTAB"));
    QString des = q.text(QStringLiteral("DESCRITAB"));
    QString base = q.text(QStringLiteral("BASE"));
    // The check works on local copies and may change them. They are written back before the result
    // is looked at, so a refused row also shows the adjusted texts.
    const QString msg = CheckBankFields(cod, des, base);
    putText(q, QStringLiteral("CODTAB"), cod);
    putText(q, QStringLiteral("DESCRITAB"), des);
    putText(q, QStringLiteral("BASE"), base);
    if (!msg.isEmpty()) {
        Messages::warning(msg);
        return false;
    }
    // Only a new row is looked up: one being modified is already in the table and would be found
    // as its own duplicate.
    if (q.state() == DataSet::State::Insert && BankExists(cod)) {
        Messages::warning(BankExistsText(cod));
        masterEditRow()->focusColumn(QStringLiteral("CODTAB"));
        return false;
    }
    return true;
}

bool BanksEditor::mayDeleteRow() {
    if (!MasterDetailEditForm::mayDeleteRow()) return false;
    // The branches are looked up only when masterInUse() holds; a bank that still has some is
    // kept, as its branches would be left without a master row.
    if (masterInUse() && BankHasBranches(mainQuery().text(QStringLiteral("CODTAB")))) {
        Messages::warning(BankHasBranchesText());
        return false;
    }
    return true;
}

void BanksEditor::afterDetailOpened() {
    MasterDetailEditForm::afterDetailOpened();
    // With no bank in the list there is no description to read, so the caption is cleared.
    detailGrid()->setCaption(IsDataSetEmpty(mainQuery()) ? QString()
                                                         : QStringLiteral("AGENZIE DI: ") +
                                                               mainQuery().text(QStringLiteral("DESCRITAB")));
}

void BanksEditor::initNewDetailRow(DataSet& q) {
    MasterDetailEditForm::initNewDetailRow(q);
    // BANCA is hidden in the detail grid, so the link to the current bank has to be filled in
    // here; without it the new branch would not belong to the list being shown.
    q.setValue(QStringLiteral("BANCA"), mainQuery().text(QStringLiteral("CODTAB")));
    for (const char* c :
         {"AGENZIA", "ABICAB", "DESCRI", "BANCA_SWIFT", "BANCA_N_CC", "BANCA_CIN", "BANCA_IBAN"})
        q.setValue(QLatin1String(c), QString());
}

bool BanksEditor::validateDetailRow(DataSet& q) {
    if (!MasterDetailEditForm::validateDetailRow(q)) return false;
    // BranchFields is a copy of the row, so what the check changes in it reaches the data set only
    // through the putText calls below.
    BranchFields b = BranchOf(q.row());
    const QString msg = CheckBranchFields(b);
    putText(q, QStringLiteral("DESCRI"), b.descri);
    putText(q, QStringLiteral("AGENZIA"), b.agenzia);
    putText(q, QStringLiteral("BANCA_IBAN"), b.iban);
    putText(q, QStringLiteral("BANCA_CIN"), b.cin);
    putText(q, QStringLiteral("BANCA_N_CC"), b.ncc);
    if (!msg.isEmpty()) {
        Messages::warning(msg);
        detailEditRow()->setFocus();
        return false;
    }
    // The key of a branch is bank plus agency: the same agency code may exist under two banks, but
    // not twice under one.
    if (q.state() == DataSet::State::Insert && BranchExists(b.banca, b.agenzia)) {
        Messages::warning(BranchExistsText(b.agenzia));
        return false;
    }
    return true;
}

void BrowseBancheAgenzie(QWidget* parent) {
    // Held by pointer so that only the construction sits inside the try block: a failure there is
    // reported and nothing is opened.
    std::unique_ptr<BanksEditor> frm;
    try {
        frm = std::make_unique<BanksEditor>(parent);
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("errore create..") + QString::fromLocal8Bit(e.what()));
        return;
    }
    frm->browse();
}

std::optional<BankChoice> SelectBanca(const QString& currentCode, QWidget* parent) {
    BanksEditor frm(parent);
    if (!frm.pickRowAt(QStringLiteral("codtab"), currentCode)) return std::nullopt;
    BankChoice c;
    c.codTab = frm.selection().text(QStringLiteral("CodTab"));
    c.descriTab = frm.selection().text(QStringLiteral("DescriTab"));
    // The branch is whichever detail row is current when the bank is picked; a bank without
    // branches returns with `branch` empty.
    if (!IsDataSetEmpty(frm.detailQuery())) c.branch = BranchOf(frm.detailQuery().row());
    return c;
}

} // namespace quarvo
