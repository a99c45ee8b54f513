#include "app/framework/forms/gridedit/GridEditForm.h"

#include "app/data/DataSetHelpers.h"
#include "app/util/Messages.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

bool editingState(const DataSet* ds) {
    return ds && (ds->state() == DataSet::State::Edit || ds->state() == DataSet::State::Insert);
}

} // namespace

GridEditForm::GridEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmGrEdit"));
    resize(900, 600);

    auto* v = new QVBoxLayout(this);
    PnlTop = new QWidget(this);
    PnlTop->setObjectName(QStringLiteral("PnlTop"));
    auto* top = new QHBoxLayout(PnlTop);
    top->setContentsMargins(0, 0, 0, 0);

    PgcEdit = new QStackedWidget(PnlTop);
    PgcEdit->setObjectName(QStringLiteral("PgcEdit"));
    TbsBrowse = new QWidget(PgcEdit);
    TbsBrowse->setObjectName(QStringLiteral("TbsBrowse"));
    TbsConfirm = new QWidget(PgcEdit);
    TbsConfirm->setObjectName(QStringLiteral("TbsConfirm"));
    PgcEdit->addWidget(TbsBrowse);
    PgcEdit->addWidget(TbsConfirm);
    top->addWidget(PgcEdit);
    top->addStretch();

    PnlCloseGrid = new QWidget(PnlTop);
    PnlCloseGrid->setObjectName(QStringLiteral("PnlCloseGrid"));
    auto* cg = new QHBoxLayout(PnlCloseGrid);
    cg->setContentsMargins(0, 0, 0, 0);
    BBgriglia = new GridControlButton(PnlCloseGrid);
    BBgriglia->setObjectName(QStringLiteral("BBgriglia"));
    BBclose = makeButton(PnlCloseGrid, "BBclose", QStringLiteral("&Chiudi (ALT-F4)"));
    cg->addWidget(BBgriglia);
    cg->addWidget(BBclose);
    top->addWidget(PnlCloseGrid);
    v->addWidget(PnlTop);

    PnlMaster = new QWidget(this);
    PnlMaster->setObjectName(QStringLiteral("PnlMaster"));
    auto* pm = new QVBoxLayout(PnlMaster);
    pm->setContentsMargins(0, 0, 0, 0);
    dbGrid1 = new DataGrid(PnlMaster);
    dbGrid1->setObjectName(QStringLiteral("dbGrid1"));
    dbGrid1->view()->setObjectName(QStringLiteral("dbgTVB1"));
    dbEditRow1 = new GridEditRow(PnlMaster);
    dbEditRow1->setObjectName(QStringLiteral("dbEditRow1"));
    pm->addWidget(dbGrid1);
    pm->addWidget(dbEditRow1);
    v->addWidget(PnlMaster, 3);

    PnlDetail = new QWidget(this);
    PnlDetail->setObjectName(QStringLiteral("PnlDetail"));
    PnlDetail->hide();
    v->addWidget(PnlDetail, 2);

    // The action table: caption with its key, shortcuts, handler.
    ActSeleziona = makeAction("ActSeleziona", QStringLiteral("Seleziona (F5)"), {QKeySequence(Qt::Key_F5)},
                              &GridEditForm::ActSelezionaExecute);
    ActNuovo = makeAction("ActNuovo", QStringLiteral("Nuovo (INS/F8)"),
                          {QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_Insert)}, &GridEditForm::ActNuovoExecute);
    ActModifica = makeAction("ActModifica", QStringLiteral("Modifica (F9)"), {QKeySequence(Qt::Key_F9)},
                             &GridEditForm::ActModificaExecute);
    ActConferma = makeAction("ActConferma", QStringLiteral("Conferma (F9)"), {}, &GridEditForm::ActConfermaExecute);
    ActAnnulla = makeAction("ActAnnulla", QStringLiteral("Annulla (Esc/F10)"), {QKeySequence(Qt::Key_F10)},
                            &GridEditForm::ActAnnullaExecute);
    ActDelete = makeAction("ActDelete", QStringLiteral("Elimina"), {QKeySequence(Qt::SHIFT | Qt::Key_F12)},
                           &GridEditForm::ActDeleteExecute);
    ActDuplica = makeAction("ActDuplica", QStringLiteral("Duplica (ctrl-Ins)"),
                            {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, &GridEditForm::ActDuplicaExecute);
    ActEsporta = makeAction("ActEsporta", QStringLiteral("Esporta"), {}, nullptr);
    ActEspandi = makeAction("ActEspandi", QStringLiteral("Espandi"), {}, nullptr);
    ActContrai = makeAction("ActContrai", QStringLiteral("Contrai"), {}, nullptr);
    ActGroupBy = makeAction("ActGroupBy", QStringLiteral("Raggruppa"), {}, nullptr);
    ActOrderBy = makeAction("ActOrderBy", QStringLiteral("Cambia ordinamento"), {QKeySequence(Qt::Key_F3)}, nullptr);
    ActSelGrid = makeAction("ActSelGrid", QStringLiteral("Seleziona griglia (CTRL-A)"),
                            {QKeySequence(Qt::CTRL | Qt::Key_A)}, &GridEditForm::ActSelGridExecute);
    ActMasterMapIns = makeAction("ActMasterMapIns", QStringLiteral("MasterMapIns"), {},
                                 &GridEditForm::ActMasterMapInsExecute);
    ActMasterMapEdit = makeAction("ActMasterMapEdit", QStringLiteral("ActMasterMapEdit"), {},
                                  &GridEditForm::ActMasterMapEditExecute);

    // The grid button works on the grid in use.
    BBgriglia->setBGrid(dbGrid1);
    BBgriglia->OnExportGrid = [this](GridControlButton*, DataGrid* g) { ExportCurrentGrid(g); };
    connect(ActEsporta, &QAction::triggered, this, [this] { BBgriglia->DoExportGrid(WorkGrid); });
    connect(ActEspandi, &QAction::triggered, this, [this] { BBgriglia->setBGrid(WorkGrid); BBgriglia->Expand(); });
    connect(ActContrai, &QAction::triggered, this, [this] { BBgriglia->setBGrid(WorkGrid); BBgriglia->Collapse(); });
    connect(ActGroupBy, &QAction::triggered, this, [this] { BBgriglia->setBGrid(WorkGrid); BBgriglia->Group(); });
    connect(ActOrderBy, &QAction::triggered, this, [this] {
        BBgriglia->setBGrid(WorkGrid);
        BBgriglia->ChangeOrder();
    });
    Selezionagriglia1 = BBgriglia->popup()->addAction(QStringLiteral("Seleziona griglia "));
    Selezionagriglia1->setObjectName(QStringLiteral("Selezionagriglia1"));
    connect(Selezionagriglia1, &QAction::triggered, ActSelGrid, &QAction::trigger);

    // Buttons take caption and key from their actions.
    auto* br = new QHBoxLayout(TbsBrowse);
    br->setContentsMargins(0, 0, 0, 0);
    BBselect = makeButton(TbsBrowse, "BBselect", ActSeleziona->text());
    BBNuovo = makeButton(TbsBrowse, "BBNuovo", ActNuovo->text());
    BBmodifica = makeButton(TbsBrowse, "BBmodifica", ActModifica->text());
    BBdelete = makeButton(TbsBrowse, "BBdelete", QStringLiteral("Elimina (Sh+F12)"));
    BBduplica = makeButton(TbsBrowse, "BBduplica", ActDuplica->text());
    for (QPushButton* b : {BBselect, BBNuovo, BBmodifica, BBdelete, BBduplica}) br->addWidget(b);
    auto* cr = new QHBoxLayout(TbsConfirm);
    cr->setContentsMargins(0, 0, 0, 0);
    BBconfEdit = makeButton(TbsConfirm, "BBconfEdit", ActConferma->text());
    BBcancelEdit = makeButton(TbsConfirm, "BBcancelEdit", ActAnnulla->text());
    cr->addWidget(BBconfEdit);
    cr->addWidget(BBcancelEdit);
    auto bind = [](QPushButton* b, QAction* a) {
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    };
    bind(BBselect, ActSeleziona);
    bind(BBNuovo, ActNuovo);
    bind(BBmodifica, ActModifica);
    bind(BBdelete, ActDelete);
    bind(BBduplica, ActDuplica);
    bind(BBconfEdit, ActConferma);
    bind(BBcancelEdit, ActAnnulla);
    connect(BBclose, &QPushButton::clicked, this, &GridEditForm::reject);

    LoadGlyph(BBconfEdit, QStringLiteral("conferma.bmp"));
    LoadGlyph(BBcancelEdit, QStringLiteral("abort.bmp"));
    LoadGlyph(BBmodifica, QStringLiteral("edit.bmp"));
    LoadGlyph(BBNuovo, QStringLiteral("fileNew.bmp"));
    LoadGlyph(BBselect, QStringLiteral("arrow1ur.bmp"));
    LoadGlyph(BBclose, QStringLiteral("annulla.bmp"));
    LoadGlyph(BBdelete, QStringLiteral("cut.bmp"));
    LoadGlyph(BBduplica, QStringLiteral("Copy.bmp"));

    PgcEdit->setCurrentWidget(TbsBrowse);
    WorkGrid = dbGrid1;
    WorkDataSet = &QrMain;

    connect(dbGrid1, &DataGrid::currentRowChanged, this, [this](int row) {
        if (syncing_ || !QrMain.isOpen()) return;
        if (editingState(&QrMain)) {
            // The row in edit stays current until it is confirmed or cancelled.
            syncing_ = true;
            dbGrid1->setCurrentRow(QrMain.recNo());
            syncing_ = false;
            return;
        }
        if (row >= 0 && row != QrMain.recNo()) {
            QrMain.moveTo(row);
            QrMainAfterScroll();
        }
    });
    connect(dbGrid1, &DataGrid::activated, this, [this](int) { MasterActivated(); });
    setBrowseState(true);
}

GridEditForm::~GridEditForm() {
    QrMain.close();
    QZoom.close();
}

QAction* GridEditForm::makeAction(const char* name, const QString& caption, std::initializer_list<QKeySequence> keys,
                                void (GridEditForm::*handler)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcuts(QList<QKeySequence>(keys));
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    if (handler) connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
}

// ---- entries ----

bool GridEditForm::ExecuteSelectAt(const QString& field, const QString& value) {
    Mode = 5;
    LocateField = field;
    LocateValue = value;
    return exec() == QDialog::Accepted;
}

bool GridEditForm::ExecuteSelect() { return ExecuteSelectAt(QString(), QString()); }

void GridEditForm::ExecuteBrowse() {
    Mode = 7;
    LocateField.clear();
    LocateValue.clear();
    exec();
}

// ---- columns and rows ----

void GridEditForm::setMasterColumns(const GridColumns& cols) {
    masterCols_ = cols;
    dbGrid1->setColumns(cols);
}

GridEditRow* GridEditForm::editRowOf(DataGrid* grid) const { return grid == dbGrid1 ? dbEditRow1 : nullptr; }

DataSet* GridEditForm::dataSetOf(DataGrid* grid) { return grid == dbGrid1 ? &QrMain : nullptr; }

const GridColumns& GridEditForm::columnsOf(DataGrid*) const { return masterCols_; }

bool GridEditForm::isEditing() const { return editingState(&QrMain) || editingState(WorkDataSet); }

void GridEditForm::showRows(DataGrid* grid, const DataSet& ds) {
    syncing_ = true;
    if (ds.isOpen()) {
        grid->setRows(ds.rows());
        if (ds.recNo() >= 0) grid->setCurrentRow(ds.recNo());
    } else {
        grid->setRows({});
    }
    syncing_ = false;
}

void GridEditForm::locateRow(DataSet& ds, const QStringList& keys, const db::Row& row) {
    if (keys.isEmpty() || !ds.isOpen()) return;
    const auto& rows = ds.rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        bool same = true;
        for (const QString& k : keys) {
            if (!rows[static_cast<size_t>(i)].has(k) || !row.has(k) ||
                rows[static_cast<size_t>(i)].value(k) != row.value(k)) {
                same = false;
                break;
            }
        }
        if (same) {
            ds.moveTo(i);
            return;
        }
    }
}

// ---- opening ----

void GridEditForm::OpenMain() {
    if (QrMain.isOpen()) QrMainBeforeClose();
    CloseAndClearSql(QrMain);
    MainSql = BaseSql;
    MainParams = BaseParams;
    BeforeOpenMain();
    QrMain.setRequestLive(!GridReadOnly);
    QrMain.setSql(MainSql, MainParams);
    try {
        QrMain.open();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in Apertura Archivio :") + e.message());
        CloseAndClearSql(QrMain);
        showRows(dbGrid1, QrMain);
        return;
    }
    if (!LocateField.trimmed().isEmpty()) {
        const auto& rows = QrMain.rows();
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const db::Row& r = rows[static_cast<size_t>(i)];
            if (r.has(LocateField) && r.text(LocateField) == LocateValue) {
                QrMain.moveTo(i);
                break;
            }
        }
    }
    showRows(dbGrid1, QrMain);
    QrMainAfterOpen();
}

void GridEditForm::QrMainAfterOpen() {}

void GridEditForm::RefreshLocate(const QString& field, const QString& value) {
    LocateField = field;
    LocateValue = value;
    OpenMain();
    LocateField.clear();
    LocateValue.clear();
}

BoundSql GridEditForm::BuildSelectSql(const DataSet& q) const {
    return ReplaceKeyMarker(SelectSql, BuildKeyCondition(ParseKeyFields(KeyFields), q.row()));
}

// ---- showing ----

void GridEditForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        FormShow();
    }
}

void GridEditForm::FormShow() {
    if (MasterViewKeyFields.trimmed().isEmpty()) Messages::warning(QStringLiteral("Attenzione ! Keyfield non settato !"));
    WorkGrid = dbGrid1;
    WorkDataSet = &QrMain;
    OpenMain();
    setBrowseState(!GridReadOnly);
    dbGrid1->view()->setFocus();
}

// ---- states ----

void GridEditForm::setBrowseState(bool enableEditActions) {
    PgcEdit->setCurrentWidget(TbsBrowse);
    ActNuovo->setEnabled(enableEditActions);
    ActDelete->setEnabled(enableEditActions);
    ActModifica->setEnabled(enableEditActions);
    ActConferma->setShortcuts({});
    ActModifica->setShortcut(QKeySequence(Qt::Key_F9));
    ActConferma->setEnabled(false);
    ActAnnulla->setEnabled(false);
    BBgriglia->setEnabled(true);
    ActSeleziona->setEnabled(Mode == 5);
    BBselect->setVisible(Mode == 5);
    BBselect->setEnabled(Mode == 5);
}

void GridEditForm::setEditState() {
    PgcEdit->setCurrentWidget(TbsConfirm);
    ActNuovo->setEnabled(false);
    ActDelete->setEnabled(false);
    ActModifica->setEnabled(false);
    ActModifica->setShortcuts({});
    ActConferma->setEnabled(true);
    ActAnnulla->setEnabled(true);
    ActConferma->setShortcut(QKeySequence(Qt::Key_F9));
    BBgriglia->setEnabled(false);
}

void GridEditForm::DataSourceStateChange(DataSet* ds) {
    if (editingState(ds))
        setEditState();
    else
        setBrowseState(!GridReadOnly);
}

void GridEditForm::beginInGrid(DataGrid* grid, bool inserting) {
    GridEditRow* er = editRowOf(grid);
    DataSet* ds = dataSetOf(grid);
    if (!er || !ds) return;
    const QStringList keys = ParseKeyFields(CurrentKeyFields());
    er->begin(columnsOf(grid), *ds, [inserting, keys](const QString& upperName) {
        if (upperName.startsWith(QLatin1String("JOIN_"))) return false;
        if (inserting) return true;
        for (const QString& k : keys)
            if (k.compare(upperName, Qt::CaseInsensitive) == 0) return false;
        return true;
    });
}

// ---- hooks around posts ----

void GridEditForm::AfterInsertOf(DataSet* ds) {
    if (ds == &QrMain) QrMainAfterInsert();
}

bool GridEditForm::BeforePostOf(DataSet* ds) { return ds == &QrMain ? QrMainBeforePost() : true; }

void GridEditForm::AfterPostOf(DataSet* ds, const db::Row& posted) {
    if (ds != &QrMain) return;
    OpenMain();
    // Stay on the row just written.
    locateRow(QrMain, ParseKeyFields(KeyFields), posted);
    showRows(dbGrid1, QrMain);
    QrMainAfterScroll();
}

// ---- actions ----

void GridEditForm::ActNuovoExecute() {
    if (!ActNuovo->isEnabled()) return;
    DataSet* ds = WorkDataSet;
    if (InGridEditing()) {
        if (!ds || !ds->isOpen()) return;
        try {
            ds->insert();
        } catch (const db::DbError& e) {
            Messages::error(QStringLiteral("Errore insert:") + e.message());
            return;
        }
        AfterInsertOf(ds);
        beginInGrid(WorkGrid, true);
        DataSourceStateChange(ds);
    } else if (WorkGrid == dbGrid1) {
        ActMasterMapIns->trigger();
    }
}

void GridEditForm::ActModificaExecute() {
    if (!ActModifica->isEnabled()) return;
    DataSet* ds = WorkDataSet;
    if (InGridEditing()) {
        if (!ds || IsDataSetEmpty(*ds)) return;
        try {
            ds->edit();
        } catch (const db::DbError& e) {
            Messages::error(e.message());
            return;
        }
        beginInGrid(WorkGrid, false);
        DataSourceStateChange(ds);
    } else if (WorkGrid == dbGrid1) {
        ActMasterMapEdit->trigger();
    }
}

void GridEditForm::ActConfermaExecute() {
    DataSet* ds = WorkDataSet;
    if (!InGridEditing() || !editingState(ds)) return;
    GridEditRow* er = editRowOf(WorkGrid);
    if (!er) return;
    QString err;
    if (!er->writeTo(*ds, err)) {
        Messages::error(err);
        return;
    }
    if (!BeforePostOf(ds)) {
        er->reload(*ds);
        return;
    }
    er->reload(*ds);
    try {
        ds->post();
    } catch (const db::DbError& e) {
        // Nothing was written; the row stays in edit for the operator to correct or cancel.
        Messages::error(QStringLiteral("Errore in registrazione:\r\n") + e.message());
        return;
    }
    const db::Row posted = ds->row();
    // The focus goes back to the grid of the edit before its row editor hides.
    DataGrid* grid = WorkGrid;
    grid->view()->setFocus();
    er->end();
    DataSourceStateChange(ds);
    AfterPostOf(ds, posted);
}

void GridEditForm::ActAnnullaExecute() {
    DataSet* ds = WorkDataSet;
    if (!InGridEditing() || !editingState(ds)) return;
    ds->cancel();
    WorkGrid->view()->setFocus();
    if (GridEditRow* er = editRowOf(WorkGrid)) er->end();
    DataSourceStateChange(ds);
}

void GridEditForm::ActDeleteExecute() {
    if (!ActDelete->isEnabled()) return;
    DataSet* ds = WorkDataSet;
    if (!ds || IsDataSetEmpty(*ds)) return;
    if (!MayDeleteRow()) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione riga ?"))) return;
    try {
        ds->deleteRow();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in cancellazione:\r\n") + e.message());
    }
    showRows(WorkGrid, *ds);
    if (ds == &QrMain) QrMainAfterScroll();
}

void GridEditForm::ActSelezionaExecute() {
    if (Mode != 5 || !ActSeleziona->isEnabled() || IsDataSetEmpty(QrMain) || isEditing()) return;
    const BoundSql b = BuildSelectSql(QrMain);
    if (!b.ok) {
        Messages::error(KeyMarkerMissingText());
        return;
    }
    CloseAndClearSql(QZoom);
    QZoom.setSql(b.sql, b.params);
    try {
        QZoom.open();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in Apertura Archivio :") + e.message());
        return;
    }
    accept();
}

void GridEditForm::ActSelGridExecute() {
    dbGrid1->view()->setFocus();
}

void GridEditForm::MasterActivated() {
    if (IsDataSetEmpty(QrMain) || editingState(&QrMain)) return;
    if (Mode == 5 && ActSeleziona->isEnabled()) {
        BBselect->setFocus();
        ActSeleziona->trigger();
    } else if (Mode == 2 && ActModifica->isEnabled()) {
        BBmodifica->setFocus();
        ActModifica->trigger();
    }
}

// ---- closing ----

bool GridEditForm::refuseWhileEditing() {
    if (!isEditing()) return false;
    Messages::warning(QStringLiteral("Confermare/Annullare la modifica in corso !"));
    return true;
}

void GridEditForm::reject() {
    if (refuseWhileEditing()) return;
    QDialog::reject();
}

void GridEditForm::closeEvent(QCloseEvent* e) {
    if (refuseWhileEditing()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void GridEditForm::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && isEditing()) {
        // Esc cancels the edit, as its caption says; closing waits for browse state.
        ActAnnulla->trigger();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace quarvo
