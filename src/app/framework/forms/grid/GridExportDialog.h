#pragma once

// "Esporta ": the shared export dialog of the grids (EXCEL .xlsx, TESTO, HTML; "Salva" or
// "Salva ed esegui", which opens the file with the desktop's program). Shared by a use count:
// AcquireFGRID2EXL creates it for the first user, ReleaseFGRID2EXL frees it with the last.

#include "app/framework/GridExport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace quarvo {

class DataGrid;

// The grid export dialog (TFGRID2EXL).
class GridExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit GridExportDialog(QWidget* parent = nullptr);

    // Stores the grid and shows the dialog modally.
    int RunExport(DataGrid* grid, bool allowExpand);
    // Prepares the dialog for a grid without showing it (what RunExport does before exec()).
    void prepare(DataGrid* grid, bool allowExpand);

    DataGrid* SourceGrid() const { return grid_; }
    bool AllowExpand() const { return allowExpand_; }
    ExportFormat exportFormat() const;
    void setExportFormat(ExportFormat f);

    // "Salva" / "Salva ed esegui": asks the file name and exports; false when the name was not
    // given (the dialog stays) or the export failed (message shown).
    bool save(bool execute);
    // The file written last.
    QString lastFile() const { return lastFile_; }

private:
    DataGrid* grid_ = nullptr;
    bool allowExpand_ = false;
    QString lastFile_;
    QRadioButton* excelRadio;
    QRadioButton* textRadio;
    QRadioButton* htmlRadio;
    QCheckBox* expandCheck;
    QPushButton* saveButton;
    QPushButton* saveAndOpenButton;
    QPushButton* cancelButton;
};

// The shared instance (null when no user holds it) and its use count.
GridExportDialog* FGRID2EXL();
int FGRID2EXLUseCount();
bool AcquireFGRID2EXL();
void ReleaseFGRID2EXL();

// Where the save dialog of the export opens: the folder of the last export of this session,
// else the user's home.
QString ExportStartFolder();

// Opens a file with the desktop's default program for its type (tests can catch the call).
void OpenWithShell(const QString& file);
void SetOpenWithShellHook(std::function<void(const QString&)> hook);

} // namespace quarvo
