#pragma once

// The master-detail grid-edit form: the base form with a detail grid under the master grid.
// The detail rows are those of DetailTable whose DetailLinkField equals the master's
// DetailMasterField; they are read again whenever the master row changes or the master is
// read again. Every action works on the grid in use; Ctrl+A switches grids, which is
// refused while the other grid holds an edit.

#include "app/framework/forms/gridedit/GridEditForm.h"

class QStatusBar;

namespace quarvo {

// The master-detail grid-edit base form (TfrmGrEditMD).
class MasterDetailEditForm : public GridEditForm {
    Q_OBJECT
public:
    explicit MasterDetailEditForm(QWidget* parent = nullptr);
    ~MasterDetailEditForm() override;

    bool DetailInGridEdit = false;
    QString DetailTable;
    QString DetailKeyFields;
    // The link: DetailLinkField of the detail equals DetailMasterField of the master row.
    QString DetailLinkField;
    QString DetailMasterField;
    // The detail grid's own key field names (of the design); reported when blank.
    QString DetailViewKeyFields;

    DataSet TbDetail;

    QWidget* PnlDetailTop;
    QWidget* PnlDetailClient;
    QWidget* PnlDetailBottom;
    QStatusBar* stb1;
    DataGrid* dbGrid2;
    GridEditRow* dbEditRow2;
    QAction* ActDetailMapIns;
    QAction* ActDetailMapEdit;

    void setDetailColumns(const GridColumns& cols);
    GridEditRow* editRowOf(DataGrid* grid) const override;
    // Reads the detail rows of the current master row again.
    void OpenDetail();

protected:
    bool InGridEditing() const override;
    QString CurrentKeyFields() const override;

    void FormShow() override;
    void QrMainAfterOpen() override;
    void QrMainBeforeClose() override;
    void QrMainAfterScroll() override;
    virtual void TbDetailAfterOpen() {}
    virtual void TbDetailAfterInsert() {}
    virtual bool TbDetailBeforePost() { return true; }
    virtual void ActDetailMapInsExecute() {}
    virtual void ActDetailMapEditExecute() {}

    void ActNuovoExecute() override;
    void ActModificaExecute() override;
    void ActSelGridExecute() override;
    virtual void DetailActivated();

    DataSet* dataSetOf(DataGrid* grid) override;
    void AfterInsertOf(DataSet* ds) override;
    bool BeforePostOf(DataSet* ds) override;
    void AfterPostOf(DataSet* ds, const db::Row& posted) override;
    const GridColumns& columnsOf(DataGrid* grid) const override;
    void DataSourceStateChange(DataSet* ds) override;

    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void enterMaster();
    void enterDetail();

    GridColumns detailCols_;
    bool syncingDetail_ = false;
};

} // namespace quarvo
