#pragma once

// The master-detail grid-edit form: the base form with a detail grid under the master grid.
// The detail rows are those of the detail table whose link column equals the master row's
// master column; they are read again whenever the master row changes or the master is read
// again. Every action works on the grid in use; Ctrl+A switches grids, which is refused while
// the other grid holds an edit.

#include "app/framework/forms/gridedit/GridEditForm.h"

class QStatusBar;

namespace quarvo {

// What the detail grid of a master-detail form shows and edits.
struct DetailGridConfig {
    QString table;
    // The key of the detail rows: their order, read-only while a row is modified, and how a
    // written row is found again. A form without one is reported when shown.
    QStringList keyColumns;
    // The link: `linkColumn` of the detail equals `masterColumn` of the master row.
    QString linkColumn;
    QString masterColumn;
    GridColumns columns;
    bool inGridEdit = false; // detail rows are typed in the grid
};

// The master-detail grid-edit base form (TfrmGrEditMD).
class MasterDetailEditForm : public GridEditForm {
    Q_OBJECT
public:
    explicit MasterDetailEditForm(QWidget* parent = nullptr);
    ~MasterDetailEditForm() override;

    // The detail rows of the current master row.
    const DataSet& detailQuery() const { return detail_; }
    // Reads the detail rows of the current master row again.
    void openDetail();

protected:
    void configureDetail(const DetailGridConfig& config);
    const DetailGridConfig& detailConfig() const { return detailConfig_; }
    DataGrid* detailGrid() const;
    GridEditRow* detailEditRow() const;

    bool editsInGrid() const override;

    void onShown() override;
    void afterMainOpened() override;
    void beforeMainClosed() override;
    void mainRowChanged() override;
    virtual void afterDetailOpened() {}
    // A new detail row, its link already set: its default values.
    virtual void initNewDetailRow(DataSet& /*detail*/) {}
    // Validation before a detail post: show the message and answer false to stop it.
    virtual bool validateDetailRow(DataSet& /*detail*/) { return true; }
    // The descendant's insert and edit dialogs of a detail that is not typed in the grid.
    virtual void insertDetailWithCard() {}
    virtual void modifyDetailWithCard() {}

    void newRow() override;
    void modifyRow() override;
    void switchGrid() override;
    virtual void detailRowActivated();

    void rowInserted(EditableGrid& g) override;
    bool rowAccepted(EditableGrid& g) override;
    void rowWritten(EditableGrid& g, const db::Row& written) override;
    void editStateChanged() override;

    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    void enterMaster();
    void enterDetail();

    DetailGridConfig detailConfig_;
    DataSet detail_;
    QStatusBar* statusBar_;
    EditableGrid* detailRows_;
    QAction* detailInsertDialogAction_;
    QAction* detailEditDialogAction_;
};

} // namespace quarvo
