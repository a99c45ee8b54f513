#pragma once

// "Modifica dettagli documento" (TFMDOCDETTAGLIM): the lines of one document chosen in document
// maintenance; in supervisor mode one line or all of them can be deleted. Only the lines table
// is touched, as the confirmations say.

#include "documents/LinesMaintenance.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;
class DataModule;

class DocumentLinesForm : public QDialog {
    Q_OBJECT
public:
    DocumentLinesForm(DataModule& dm, const QString& kind, HeadTable head, const MaintenanceKey& key,
                      bool supervisor, QWidget* parent = nullptr);
    ~DocumentLinesForm() override;

    // Shows the form modally.
    static void ShowLines(DataModule& dm, const QString& kind, HeadTable head, const MaintenanceKey& key,
                          bool supervisor, QWidget* parent = nullptr);

    // Reads the lines again and stands on the line of that PROGRESSIVO (the first when gone).
    void LoadLines(qint64 progressivo = -1);
    void DeleteSelected();
    void DeleteAll();
    DataGrid* grid() const { return grid_; }

private:
    void showCurrent(int row);

    DataModule& dm_;
    QString kind_;
    MaintenanceKey key_;
    bool supervisor_;
    LinesMaintenance lines_;
    DataGrid* grid_;
    QLineEdit* tipo_;
    QLineEdit* party_;
    QLineEdit* documentata_;
    QLineEdit* date_;
    QLineEdit* number_;
    QLineEdit* partyName_;
};

} // namespace quarvo
