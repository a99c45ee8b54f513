#pragma once

// The base form of the small table editors: one live query in a grid and the actions new,
// modify, confirm, cancel, delete, select, duplicate, export, expand, collapse, group, change
// order and switch grid. Rows are typed in the grid (InGridEdit) or in a dialog of the
// descendant (ActMasterMapIns / ActMasterMapEdit).
//
// A descendant sets BaseSql, SelectSql, KeyFields, InGridEdit (and GridReadOnly) in its
// constructor and its grid columns with setMasterColumns(); callers use ExecuteSelectAt /
// ExecuteSelect (the chosen row is then the current row of QZoom) or ExecuteBrowse.
//
// Every post and delete of the live query is written at once; a failed post shows the
// database message and keeps the row in edit.

#include "app/data/DataSet.h"
#include "app/framework/GridEditKeys.h"
#include "app/framework/QueryTableModel.h"

#include <QDialog>

class QAction;
class QPushButton;
class QStackedWidget;
class QStatusBar;

namespace quarvo {

class GridEditRow;
class GridControlButton;
class DataGrid;

// The grid-edit base form (TfrmGrEdit).
class GridEditForm : public QDialog {
    Q_OBJECT
public:
    explicit GridEditForm(QWidget* parent = nullptr);
    ~GridEditForm() override;

    // ---- entries for callers ----
    bool ExecuteSelectAt(const QString& field, const QString& value);
    bool ExecuteSelect();
    void ExecuteBrowse();

    // ---- state ----
    QString BaseSql;
    db::Params BaseParams;     // parameters of BaseSql (and of what BeforeOpenMain appends)
    QString SelectSql;
    QString MainSql;
    db::Params MainParams;
    bool GridReadOnly = false;
    bool InGridEdit = false;
    QString KeyFields;
    QString LocateField;
    QString LocateValue;
    int Mode = 0;
    // The grid's own key field names (of the design); reported when blank.
    QString MasterViewKeyFields;

    DataGrid* WorkGrid = nullptr;
    DataSet* WorkDataSet = nullptr;

    DataSet QrMain;
    DataSet QZoom;

    // ---- components ----
    QWidget* PnlTop;
    QWidget* PnlCloseGrid;
    QPushButton* BBclose;
    GridControlButton* BBgriglia;
    QStackedWidget* PgcEdit;
    QWidget* TbsBrowse;
    QWidget* TbsConfirm;
    QPushButton* BBselect;
    QPushButton* BBNuovo;
    QPushButton* BBmodifica;
    QPushButton* BBdelete;
    QPushButton* BBduplica;
    QPushButton* BBconfEdit;
    QPushButton* BBcancelEdit;
    QWidget* PnlMaster;
    DataGrid* dbGrid1;
    GridEditRow* dbEditRow1;
    QWidget* PnlDetail;

    QAction* ActSeleziona;
    QAction* ActNuovo;
    QAction* ActModifica;
    QAction* ActConferma;
    QAction* ActAnnulla;
    QAction* ActDelete;
    QAction* ActDuplica;
    QAction* ActEsporta;
    QAction* ActEspandi;
    QAction* ActContrai;
    QAction* ActGroupBy;
    QAction* ActOrderBy;
    QAction* ActSelGrid;
    QAction* ActMasterMapIns;
    QAction* ActMasterMapEdit;
    QAction* Selezionagriglia1;

    // ---- operations ----
    void OpenMain();
    void RefreshLocate(const QString& field, const QString& value);
    // The selection template with the bound conditions of the current row of `q`.
    BoundSql BuildSelectSql(const DataSet& q) const;

    void setMasterColumns(const GridColumns& cols);
    const GridColumns& masterColumns() const { return masterCols_; }
    // The row editor of a grid (null for a grid of no editor).
    virtual GridEditRow* editRowOf(DataGrid* grid) const;
    // True while the dataset in use is in edit or insert.
    bool isEditing() const;

protected:
    // ---- hooks ----
    virtual void BeforeOpenMain() {}
    virtual bool MayDeleteRow() { return true; }
    virtual void ExportCurrentGrid(DataGrid*) {}
    virtual bool InGridEditing() const { return InGridEdit; }
    virtual QString CurrentKeyFields() const { return KeyFields; }

    virtual void FormShow();
    virtual void QrMainAfterOpen();
    virtual void QrMainBeforeClose() {}
    virtual void QrMainAfterInsert() {}
    // Validation before a post: show the message and answer false to stop it.
    virtual bool QrMainBeforePost() { return true; }
    virtual void QrMainAfterScroll() {}

    virtual void ActNuovoExecute();
    virtual void ActModificaExecute();
    virtual void ActConfermaExecute();
    virtual void ActAnnullaExecute();
    virtual void ActDeleteExecute();
    virtual void ActSelezionaExecute();
    virtual void ActDuplicaExecute() {}
    virtual void ActMasterMapInsExecute() {}
    virtual void ActMasterMapEditExecute() {}
    virtual void ActSelGridExecute();
    virtual void MasterActivated();

    // The dataset of a grid, and the hooks run around its posts.
    virtual DataSet* dataSetOf(DataGrid* grid);
    virtual void AfterInsertOf(DataSet* ds);
    virtual bool BeforePostOf(DataSet* ds);
    virtual void AfterPostOf(DataSet* ds, const db::Row& posted);
    virtual const GridColumns& columnsOf(DataGrid* grid) const;

    // Pages, actions and keys after a state change of a dataset.
    virtual void DataSourceStateChange(DataSet* ds);
    void setBrowseState(bool enableEditActions);
    void setEditState();
    // Starts editing `ds` in its grid: every non-JOIN_ column (insert) or every non-key,
    // non-JOIN_ column (edit) takes input.
    void beginInGrid(DataGrid* grid, bool inserting);
    // Shows the rows of a dataset in its grid, on its current row.
    void showRows(DataGrid* grid, const DataSet& ds);
    // Locates the row whose columns `keys` equal those of `row` (after a re-read).
    static void locateRow(DataSet& ds, const QStringList& keys, const db::Row& row);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

public:
    void reject() override;

private:
    QAction* makeAction(const char* name, const QString& caption, std::initializer_list<QKeySequence> keys,
                        void (GridEditForm::*handler)());
    bool refuseWhileEditing();

    GridColumns masterCols_;
    bool syncing_ = false;
};

} // namespace quarvo
