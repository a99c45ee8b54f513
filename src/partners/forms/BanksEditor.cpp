#include "partners/forms/BanksEditor.h"

#include "app/data/DataSetHelpers.h"
#include "app/util/Messages.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

BranchFields branchOf(const DataSet& ds) {
    BranchFields b;
    b.banca = ds.text(QStringLiteral("BANCA"));
    b.agenzia = ds.text(QStringLiteral("AGENZIA"));
    b.abicab = ds.text(QStringLiteral("ABICAB"));
    b.descri = ds.text(QStringLiteral("DESCRI"));
    b.swift = ds.text(QStringLiteral("BANCA_SWIFT"));
    b.iban = ds.text(QStringLiteral("BANCA_IBAN"));
    b.cin = ds.text(QStringLiteral("BANCA_CIN"));
    b.ncc = ds.text(QStringLiteral("BANCA_N_CC"));
    return b;
}

// Writes a text back only when it changed, so that an untouched NULL stays NULL.
void putText(DataSet& ds, const QString& name, const QString& value) {
    if (ds.text(name) != value) ds.setValue(name, value);
}

} // namespace

BanksEditor::BanksEditor(QWidget* parent) : MasterDetailEditForm(parent) {
    setObjectName(QStringLiteral("TfrmBanche"));
    setWindowTitle(QStringLiteral("Banche/Agenzie"));
    BaseSql = QStringLiteral(" select * from ftbki where numtab = 2 ");
    SelectSql = QStringLiteral(" select * from ftbki where 1 = 1 $KEYS ");
    KeyFields = QStringLiteral("numtab;codtab;");
    InGridEdit = true;
    DetailInGridEdit = true;
    DetailTable = QStringLiteral("FBANAGEN");
    DetailKeyFields = QStringLiteral("BANCA;AGENZIA;");
    DetailLinkField = QStringLiteral("BANCA");
    DetailMasterField = QStringLiteral("CODTAB");
    MasterViewKeyFields = QStringLiteral("NUMTAB;CODTAB");
    DetailViewKeyFields = QStringLiteral("BANCA;AGENZIA");
    ActDuplica->setEnabled(false);
    BBduplica->setEnabled(false);

    GridColumn numtab{QStringLiteral("NUMTAB"), QStringLiteral("NUMTAB"), 40};
    numtab.visible = false;
    setMasterColumns({numtab,
                      {QStringLiteral("CODTAB"), QStringLiteral("Cod.Banca"), 80},
                      {QStringLiteral("DESCRITAB"), QStringLiteral("Descrizione Banca"), 280},
                      {QStringLiteral("BASE"), QStringLiteral("Ns.Cod.SIA (Servizi Interbancari Applicativi)"), 260}});
    dbGrid1->setCaption(QStringLiteral("BANCHE"));
    GridColumn banca{QStringLiteral("BANCA"), QStringLiteral("BANCA"), 60};
    banca.visible = false;
    setDetailColumns({banca,
                      {QStringLiteral("AGENZIA"), QStringLiteral("Cod.Agenzia"), 80},
                      {QStringLiteral("ABICAB"), QStringLiteral("AbiCab"), 100},
                      {QStringLiteral("DESCRI"), QStringLiteral("Descrizione Agenzia"), 240},
                      {QStringLiteral("BANCA_SWIFT"), QStringLiteral("Swift"), 110},
                      {QStringLiteral("BANCA_IBAN"), QStringLiteral("Ns.IBAN"), 60},
                      {QStringLiteral("BANCA_CIN"), QStringLiteral("Ns.CIN"), 50},
                      {QStringLiteral("BANCA_N_CC"), QStringLiteral("Ns.C/C"), 110}});
}

void BanksEditor::QrMainAfterOpen() {
    dbGrid1->view()->setFocus();
    dbGrid1->clearSort();
    dbGrid1->sortByColumn(1, Qt::AscendingOrder);
    dbGrid1->setFocusedColumn(1);
    MasterDetailEditForm::QrMainAfterOpen();
}

void BanksEditor::QrMainAfterInsert() {
    MasterDetailEditForm::QrMainAfterInsert();
    QrMain.setValue(QStringLiteral("NUMTAB"), BankTableNumber);
    for (const char* c : {"CODTAB", "DESCRITAB", "BASE"}) QrMain.setValue(QLatin1String(c), QString());
}

bool BanksEditor::QrMainBeforePost() {
    if (!MasterDetailEditForm::QrMainBeforePost()) return false;
    if (QrMain.integer(QStringLiteral("NUMTAB")) != BankTableNumber)
        QrMain.setValue(QStringLiteral("NUMTAB"), BankTableNumber);
    QString cod = QrMain.text(QStringLiteral("CODTAB"));
    QString des = QrMain.text(QStringLiteral("DESCRITAB"));
    QString base = QrMain.text(QStringLiteral("BASE"));
    const QString msg = CheckBankFields(cod, des, base);
    putText(QrMain, QStringLiteral("CODTAB"), cod);
    putText(QrMain, QStringLiteral("DESCRITAB"), des);
    putText(QrMain, QStringLiteral("BASE"), base);
    if (!msg.isEmpty()) {
        Messages::warning(msg);
        return false;
    }
    if (QrMain.state() == DataSet::State::Insert && BankExists(cod)) {
        Messages::warning(BankExistsText(cod));
        dbEditRow1->focusColumn(QStringLiteral("CODTAB"));
        return false;
    }
    return true;
}

bool BanksEditor::MayDeleteRow() {
    if (!MasterDetailEditForm::MayDeleteRow()) return false;
    if (WorkGrid == dbGrid1 && BankHasBranches(QrMain.text(QStringLiteral("CODTAB")))) {
        Messages::warning(BankHasBranchesText());
        return false;
    }
    return true;
}

void BanksEditor::TbDetailAfterOpen() {
    MasterDetailEditForm::TbDetailAfterOpen();
    dbGrid2->setCaption(IsDataSetEmpty(QrMain)
                            ? QString()
                            : QStringLiteral("AGENZIE DI: ") + QrMain.text(QStringLiteral("DESCRITAB")));
}

void BanksEditor::TbDetailAfterInsert() {
    MasterDetailEditForm::TbDetailAfterInsert();
    TbDetail.setValue(QStringLiteral("BANCA"), QrMain.text(QStringLiteral("CODTAB")));
    for (const char* c : {"AGENZIA", "ABICAB", "DESCRI", "BANCA_SWIFT", "BANCA_N_CC", "BANCA_CIN", "BANCA_IBAN"})
        TbDetail.setValue(QLatin1String(c), QString());
}

bool BanksEditor::TbDetailBeforePost() {
    if (!MasterDetailEditForm::TbDetailBeforePost()) return false;
    BranchFields b = branchOf(TbDetail);
    const QString msg = CheckBranchFields(b);
    putText(TbDetail, QStringLiteral("DESCRI"), b.descri);
    putText(TbDetail, QStringLiteral("AGENZIA"), b.agenzia);
    putText(TbDetail, QStringLiteral("BANCA_IBAN"), b.iban);
    putText(TbDetail, QStringLiteral("BANCA_CIN"), b.cin);
    putText(TbDetail, QStringLiteral("BANCA_N_CC"), b.ncc);
    if (!msg.isEmpty()) {
        Messages::warning(msg);
        dbEditRow2->setFocus();
        return false;
    }
    if (TbDetail.state() == DataSet::State::Insert && BranchExists(b.banca, b.agenzia)) {
        Messages::warning(BranchExistsText(b.agenzia));
        return false;
    }
    return true;
}

void BrowseBancheAgenzie(QWidget* parent) {
    std::unique_ptr<BanksEditor> frm;
    try {
        frm = std::make_unique<BanksEditor>(parent);
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("errore create..") + QString::fromLocal8Bit(e.what()));
        return;
    }
    frm->ExecuteBrowse();
}

std::optional<BankChoice> SelectBanca(const QString& currentCode, QWidget* parent) {
    BanksEditor frm(parent);
    if (!frm.ExecuteSelectAt(QStringLiteral("codtab"), currentCode)) return std::nullopt;
    BankChoice c;
    c.codTab = frm.QZoom.text(QStringLiteral("CodTab"));
    c.descriTab = frm.QZoom.text(QStringLiteral("DescriTab"));
    if (!IsDataSetEmpty(frm.TbDetail)) c.branch = branchOf(frm.TbDetail);
    return c;
}

} // namespace quarvo
