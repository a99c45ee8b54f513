#pragma once

// "Cancellazione/Rispristino documenti emessi" (TFMDOCKCHANGEM): the issued documents or the
// orders of one party in a period, deleted for good or restored to documents not yet carried
// into a later one; in supervisor mode their key is changed and their lines deleted. Works on
// the document tables alone: stock, schedule and the e-invoice register are left to the office.

#include "documents/DocMaintenance.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace quarvo {

class DataGrid;
class DataModule;

class DocumentMaintenanceForm : public QDialog {
    Q_OBJECT
public:
    // `supervisor`: opened from the password-protected supervisor command.
    DocumentMaintenanceForm(DataModule& dm, bool supervisor, QWidget* parent = nullptr);
    ~DocumentMaintenanceForm() override;

    // "&Visualizza": false when nothing was listed (the message shown).
    bool ShowList();
    void DeleteCurrent();
    void RestoreCurrent();
    void ChangeKeyOfCurrent();
    void ShowLinesOfCurrent();

    DataGrid* grid() const { return grid_; }
    // Checks the type of that code in whichever list holds it.
    bool checkType(const QString& code);

private:
    void loadTypes();
    void typeChecked(QListWidget* list, int row);
    void closeList();
    void partyLeft();
    void pickParty();
    void rowChanged(int row);
    QString kind() const;
    std::optional<MaintenanceKey> currentKey(int* rifRegf = nullptr) const;
    bool locate(const MaintenanceKey& key);
    bool eventFilter(QObject* watched, QEvent* event) override;

    DataModule& dm_;
    bool supervisor_;
    HeadTable head_ = HeadTable::FTESS;
    QRadioButton* customer_;
    QRadioButton* supplier_;
    QLineEdit* party_;
    QLineEdit* partyName_;
    QDateEdit* from_;
    QDateEdit* to_;
    QListWidget* documents_;
    QListWidget* orders_;
    DataGrid* grid_;
    QPushButton* deleteButton_;
    QPushButton* restoreButton_;
    QPushButton* linesButton_;
    QPushButton* keyButton_;
};

// Opens the form; supervisor mode when the program's maintenance mode is on.
void ShowDocumentMaintenance(QWidget* parent = nullptr);

} // namespace quarvo
