#include "app/framework/forms/gridedit/MasterDetailEditForm.h"

#include "app/data/DataSetHelpers.h"
#include "app/util/Messages.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QAction>
#include <QEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

bool editingState(const DataSet* ds) {
    return ds && (ds->state() == DataSet::State::Edit || ds->state() == DataSet::State::Insert);
}

} // namespace

MasterDetailEditForm::MasterDetailEditForm(QWidget* parent) : GridEditForm(parent) {
    setObjectName(QStringLiteral("TfrmGrEditMD"));
    PnlDetail->show();
    auto* v = new QVBoxLayout(PnlDetail);
    v->setContentsMargins(0, 0, 0, 0);
    PnlDetailTop = new QWidget(PnlDetail);
    PnlDetailTop->setObjectName(QStringLiteral("PnlDetailTop"));
    PnlDetailClient = new QWidget(PnlDetail);
    PnlDetailClient->setObjectName(QStringLiteral("PnlDetailClient"));
    PnlDetailBottom = new QWidget(PnlDetail);
    PnlDetailBottom->setObjectName(QStringLiteral("PnlDetailBottom"));
    auto* client = new QVBoxLayout(PnlDetailClient);
    client->setContentsMargins(0, 0, 0, 0);
    dbGrid2 = new DataGrid(PnlDetailClient);
    dbGrid2->setObjectName(QStringLiteral("dbGrid2"));
    dbGrid2->view()->setObjectName(QStringLiteral("dbgTvb2"));
    dbEditRow2 = new GridEditRow(PnlDetailClient);
    dbEditRow2->setObjectName(QStringLiteral("dbEditRow2"));
    client->addWidget(dbGrid2);
    client->addWidget(dbEditRow2);
    auto* bottom = new QVBoxLayout(PnlDetailBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    stb1 = new QStatusBar(PnlDetailBottom);
    stb1->setObjectName(QStringLiteral("stb1"));
    stb1->setSizeGripEnabled(false);
    bottom->addWidget(stb1);
    v->addWidget(PnlDetailTop);
    v->addWidget(PnlDetailClient, 1);
    v->addWidget(PnlDetailBottom);

    ActDetailMapIns = new QAction(QStringLiteral("ActDetailMapIns"), this);
    ActDetailMapIns->setObjectName(QStringLiteral("ActDetailMapIns"));
    ActDetailMapEdit = new QAction(QStringLiteral("ActDetailMapEdit"), this);
    ActDetailMapEdit->setObjectName(QStringLiteral("ActDetailMapEdit"));
    connect(ActDetailMapIns, &QAction::triggered, this, [this] { ActDetailMapInsExecute(); });
    connect(ActDetailMapEdit, &QAction::triggered, this, [this] { ActDetailMapEditExecute(); });

    dbGrid1->view()->installEventFilter(this);
    dbGrid2->view()->installEventFilter(this);
    connect(dbGrid2, &DataGrid::currentRowChanged, this, [this](int row) {
        if (syncingDetail_ || !TbDetail.isOpen()) return;
        if (editingState(&TbDetail)) {
            syncingDetail_ = true;
            dbGrid2->setCurrentRow(TbDetail.recNo());
            syncingDetail_ = false;
            return;
        }
        if (row >= 0 && row != TbDetail.recNo()) TbDetail.moveTo(row);
    });
    connect(dbGrid2, &DataGrid::activated, this, [this](int) { DetailActivated(); });
}

MasterDetailEditForm::~MasterDetailEditForm() { TbDetail.close(); }

void MasterDetailEditForm::setDetailColumns(const GridColumns& cols) {
    detailCols_ = cols;
    dbGrid2->setColumns(cols);
}

GridEditRow* MasterDetailEditForm::editRowOf(DataGrid* grid) const {
    return grid == dbGrid2 ? dbEditRow2 : GridEditForm::editRowOf(grid);
}

DataSet* MasterDetailEditForm::dataSetOf(DataGrid* grid) { return grid == dbGrid2 ? &TbDetail : GridEditForm::dataSetOf(grid); }

const GridColumns& MasterDetailEditForm::columnsOf(DataGrid* grid) const {
    return grid == dbGrid2 ? detailCols_ : GridEditForm::columnsOf(grid);
}

bool MasterDetailEditForm::InGridEditing() const { return WorkGrid == dbGrid1 ? InGridEdit : DetailInGridEdit; }

QString MasterDetailEditForm::CurrentKeyFields() const { return WorkGrid == dbGrid1 ? KeyFields : DetailKeyFields; }

void MasterDetailEditForm::OpenDetail() {
    syncingDetail_ = true;
    CloseAndClearSql(TbDetail);
    syncingDetail_ = false;
    const bool linkOk = IsPlainColumnName(DetailTable.trimmed()) && IsPlainColumnName(DetailLinkField.trimmed());
    if (linkOk && QrMain.isOpen() && !IsDataSetEmpty(QrMain) && QrMain.hasField(DetailMasterField)) {
        QString sql = QStringLiteral("select * from ") + DetailTable.trimmed() + QStringLiteral(" where ") +
                      DetailLinkField.trimmed() + QStringLiteral(" = ? ");
        const QStringList keys = ParseKeyFields(DetailKeyFields);
        QStringList order;
        for (const QString& k : keys)
            if (IsPlainColumnName(k)) order << k;
        if (!order.isEmpty()) sql += QStringLiteral(" order by ") + order.join(QLatin1Char(','));
        TbDetail.setSql(sql, {QrMain.value(DetailMasterField)});
        TbDetail.setRequestLive(true);
        TbDetail.setUpdateTable(DetailTable.trimmed());
        try {
            TbDetail.open();
        } catch (const db::DbError& e) {
            Messages::error(QStringLiteral("Errore in Apertura Archivio :") + e.message());
            CloseAndClearSql(TbDetail);
        }
    }
    syncingDetail_ = true;
    showRows(dbGrid2, TbDetail);
    syncingDetail_ = false;
    TbDetailAfterOpen();
}

void MasterDetailEditForm::FormShow() {
    GridEditForm::FormShow();
    if (DetailViewKeyFields.trimmed().isEmpty())
        Messages::warning(QStringLiteral("Attenzione ! Keyfield detail non settato !"));
    if (DetailTable.trimmed().isEmpty()) Messages::warning(QStringLiteral("Tabella di dettaglio non settata !"));
    if (DetailKeyFields.trimmed().isEmpty())
        Messages::warning(QStringLiteral("Chiave della Tabella di dettaglio non settata !"));
    stb1->showMessage(QStringLiteral(" CTRL-A per passare da Testata->Dettagli e viceversa"));
}

void MasterDetailEditForm::QrMainAfterOpen() {
    GridEditForm::QrMainAfterOpen();
    OpenDetail();
}

void MasterDetailEditForm::QrMainBeforeClose() {
    GridEditForm::QrMainBeforeClose();
    CloseAndClearSql(TbDetail);
}

void MasterDetailEditForm::QrMainAfterScroll() {
    GridEditForm::QrMainAfterScroll();
    OpenDetail();
}

void MasterDetailEditForm::AfterInsertOf(DataSet* ds) {
    if (ds == &TbDetail) {
        if (QrMain.hasField(DetailMasterField) && TbDetail.hasField(DetailLinkField))
            TbDetail.setValue(DetailLinkField, QrMain.value(DetailMasterField));
        TbDetailAfterInsert();
    } else {
        GridEditForm::AfterInsertOf(ds);
    }
}

bool MasterDetailEditForm::BeforePostOf(DataSet* ds) {
    return ds == &TbDetail ? TbDetailBeforePost() : GridEditForm::BeforePostOf(ds);
}

void MasterDetailEditForm::AfterPostOf(DataSet* ds, const db::Row& posted) {
    if (ds != &TbDetail) {
        GridEditForm::AfterPostOf(ds, posted);
        return;
    }
    try {
        TbDetail.refresh();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in Apertura Archivio :") + e.message());
    }
    locateRow(TbDetail, ParseKeyFields(DetailKeyFields), posted);
    syncingDetail_ = true;
    showRows(dbGrid2, TbDetail);
    syncingDetail_ = false;
}

void MasterDetailEditForm::DataSourceStateChange(DataSet* ds) {
    if (ds == &TbDetail && !editingState(ds))
        setBrowseState(true);
    else
        GridEditForm::DataSourceStateChange(ds);
}

void MasterDetailEditForm::ActNuovoExecute() {
    if (WorkGrid == dbGrid2 && !DetailInGridEdit) {
        if (ActNuovo->isEnabled()) ActDetailMapIns->trigger();
        return;
    }
    GridEditForm::ActNuovoExecute();
}

void MasterDetailEditForm::ActModificaExecute() {
    if (WorkGrid == dbGrid2 && !DetailInGridEdit) {
        if (ActModifica->isEnabled()) ActDetailMapEdit->trigger();
        return;
    }
    GridEditForm::ActModificaExecute();
}

void MasterDetailEditForm::ActSelGridExecute() {
    if (WorkGrid == dbGrid1)
        dbGrid2->view()->setFocus(Qt::ShortcutFocusReason);
    else
        dbGrid1->view()->setFocus(Qt::ShortcutFocusReason);
    // Without an active window no focus event arrives: apply the entry rules at once.
    if (!isActiveWindow()) {
        if (WorkGrid == dbGrid1)
            enterDetail();
        else
            enterMaster();
    }
}

void MasterDetailEditForm::DetailActivated() {
    if (IsDataSetEmpty(QrMain) || IsDataSetEmpty(TbDetail) || editingState(&TbDetail)) return;
    if (ActSeleziona->isEnabled()) {
        BBselect->setFocus();
        ActSeleziona->trigger();
    } else if (ActModifica->isEnabled()) {
        BBmodifica->setFocus();
        ActModifica->trigger();
    }
}

void MasterDetailEditForm::enterMaster() {
    if (WorkGrid == dbGrid1) return;
    if (editingState(&TbDetail)) {
        dbEditRow2->setFocus();
        Messages::warning(QStringLiteral("Confermare o annullare le modifiche nella griglia inferiore !"));
        return;
    }
    WorkGrid = dbGrid1;
    WorkDataSet = &QrMain;
    BBgriglia->setBGrid(dbGrid1);
}

void MasterDetailEditForm::enterDetail() {
    if (WorkGrid == dbGrid2) return;
    if (editingState(&QrMain)) {
        dbEditRow1->setFocus();
        Messages::warning(QStringLiteral("Confermare o annullare le modifiche nella griglia superiore !"));
        return;
    }
    WorkGrid = dbGrid2;
    WorkDataSet = &TbDetail;
    BBgriglia->setBGrid(dbGrid2);
}

bool MasterDetailEditForm::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
        if (obj == dbGrid1->view()) enterMaster();
        else if (obj == dbGrid2->view()) enterDetail();
    }
    return GridEditForm::eventFilter(obj, ev);
}

} // namespace quarvo
