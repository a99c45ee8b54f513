#pragma once

// "Tabelle gen.manutenibili": the generic tables (FTTBKI headers) over their items (FDTBKI),
// both typed in the grids. The item grid shows the value columns that the current header
// names, each titled with the header's caption; the others stay hidden. New headers are
// numbered after the highest table number in use.

#include "app/framework/forms/gridedit/MasterDetailEditForm.h"

namespace quarvo {

// The maintainable generic tables editor (TfrmFTDBIKI).
class GenericTableEditor : public MasterDetailEditForm {
    Q_OBJECT
public:
    explicit GenericTableEditor(QWidget* parent = nullptr);

protected:
    void afterMainOpened() override;
    void mainRowChanged() override;
    void initNewRow(DataSet& q) override;
    bool validateRow(DataSet& q) override;
    bool mayDeleteRow() override;
    void initNewDetailRow(DataSet& q) override;
    bool validateDetailRow(DataSet& q) override;

private:
    // The item grid's value columns and title for the current header.
    void showHeaderColumns();
};

// The menu command (after the supervisor password, which the menu asks): the editor shown
// modally, then freed.
void ShowGenericTables(QWidget* parent = nullptr);

} // namespace quarvo
