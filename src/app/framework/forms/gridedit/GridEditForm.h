#pragma once

// The base form of the small table editors: one live query in a grid and the actions new,
// modify, confirm, cancel, delete, select, duplicate, export, expand, collapse, group, change
// order and switch grid. Rows are typed in the grid (GridEditConfig::inGridEdit, through the
// form's EditCycle) or in a dialog of the descendant (insertWithCard / modifyWithCard).
//
// A descendant passes its GridEditConfig to configure() in its constructor; callers use
// pickRowAt / pickRow (the chosen row is then selection()) or browse.
//
// Every post and delete of the live query is written at once; a failed post shows the
// database message and keeps the row in edit.

#include "app/data/DataSet.h"
#include "app/db/SqlFragment.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/gridedit/EditCycle.h"

#include <QDialog>

#include <optional>

class QAction;
class QPushButton;
class QStackedWidget;

namespace quarvo {

class DataGrid;
class EditableGrid;
class GridControlButton;
class GridEditRow;

// What a grid-edit form shows and edits.
struct GridEditConfig {
    // The main query, as a rule ending in a condition list ("where numtab = 2") so that
    // addMainConditions can append conditions.
    db::SqlFragment baseSql;
    // The table the rows are written to; empty: the first one named after "from".
    QString table;
    // The selection template: its marker ($KEY$, $KEYS or $KEY) takes the key conditions of
    // the chosen row.
    QString selectSql;
    // The key of the rows: it reads the chosen row back, stays read-only while a row is
    // modified and finds a written row again. A form without one is reported when shown.
    QStringList keyColumns;
    GridColumns columns;
    QString caption;         // the heading of the grid and of its exports
    bool inGridEdit = false; // rows are typed in the grid
    bool readOnly = false;   // the query is not live; new, modify and delete stay off
    bool duplicate = true;   // false: the form offers no duplicate
};

// The grid-edit base form (TfrmGrEdit).
class GridEditForm : public QDialog, protected EditCycle::Client {
    Q_OBJECT
public:
    explicit GridEditForm(QWidget* parent = nullptr);
    ~GridEditForm() override;

    // ---- entries for callers ----
    bool pickRowAt(const QString& field, const QString& value);
    bool pickRow();
    void browse();

    EditorMode mode() const { return mode_; }
    // The entries set it; a descendant sets EditorMode::Edit in its show handler.
    void setMode(EditorMode mode) { mode_ = mode; }
    const GridEditConfig& config() const { return config_; }

    const DataSet& mainQuery() const { return main_; }
    // After pickRow: the chosen row, read again through the selection template.
    const DataSet& selection() const { return zoom_; }
    // The grid the actions work on.
    DataGrid* workGrid() const;
    // True while the dataset in use is in edit or insert.
    bool isEditing() const;

    // ---- operations ----
    void openMain();
    void reopenAt(const QString& field, const QString& value);
    // The selection template with the bound conditions of the current row of `q`; nothing when
    // the template holds no marker or a key column cannot be read.
    [[nodiscard]] std::optional<db::SqlFragment> selectionSql(const DataSet& q) const;

    void reject() override;

protected:
    void configure(const GridEditConfig& config);

    // ---- hooks ----
    // Before the main query opens: conditions appended to `mainSql`, a copy of baseSql.
    virtual void addMainConditions(db::SqlFragment& /*mainSql*/) {}
    virtual bool mayDeleteRow() { return true; }
    // "Esporta" of the grid menu: the export dialog on the grid in use.
    virtual void exportGrid(DataGrid* grid);
    virtual bool editsInGrid() const { return config_.inGridEdit; }

    virtual void onShown();
    virtual void afterMainOpened() {}
    virtual void beforeMainClosed() {}
    // A new main row: its default values.
    virtual void initNewRow(DataSet& /*main*/) {}
    // Validation before a post: show the message and answer false to stop it.
    virtual bool validateRow(DataSet& /*main*/) { return true; }
    virtual void mainRowChanged() {}

    virtual void newRow();
    virtual void modifyRow();
    virtual void confirmRow();
    virtual void cancelRow();
    virtual void deleteRow();
    virtual void selectRow();
    virtual void duplicateRow() {}
    // The descendant's insert and edit dialogs of a master that is not typed in the grid.
    virtual void insertWithCard() {}
    virtual void modifyWithCard() {}
    virtual void switchGrid();
    virtual void masterRowActivated();

    // ---- the edit cycle's calls, per grid ----
    void rowInserted(EditableGrid& g) override;
    bool rowAccepted(EditableGrid& g) override;
    void rowWritten(EditableGrid& g, const db::Row& written) override;
    // Pages, actions and keys after a state change of the grid in use.
    void editStateChanged() override;
    void setBrowseState(bool enableEditActions);
    void setEditState();

    // ---- for descendants ----
    EditCycle& cycle() const { return *cycle_; }
    EditableGrid& master() const { return *master_; }
    DataGrid* masterGrid() const;
    GridEditRow* masterEditRow() const;
    bool masterInUse() const;
    QAction* selectAction() const { return selectAction_; }
    QPushButton* selectButton() const { return selectButton_; }
    QPushButton* modifyButton() const { return modifyButton_; }
    GridControlButton* gridButton() const { return gridButton_; }
    // The panel under the master grid, where the master-detail form puts its detail grid.
    QWidget* detailPanel() const { return detailPanel_; }

    void showEvent(QShowEvent* e) override;

private:
    GridEditConfig config_;
    EditorMode mode_ = EditorMode::Plain;
    QString locateField_;
    QString locateValue_;

    DataSet main_;
    DataSet zoom_;

    QStackedWidget* editPages_;
    QWidget* browsePage_;
    QWidget* confirmPage_;
    GridControlButton* gridButton_;
    QPushButton* selectButton_;
    QPushButton* modifyButton_;
    QWidget* detailPanel_;

    EditableGrid* master_;
    EditCycle* cycle_;
    QAction* selectAction_;
    QAction* deleteAction_;
    QAction* duplicateAction_;
    QAction* masterInsertDialogAction_;
    QAction* masterEditDialogAction_;
};

} // namespace quarvo
