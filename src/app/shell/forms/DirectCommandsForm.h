#pragma once

// "Comandi diretti DB": statements typed or loaded from a file, run together in one
// transaction ("&Esegui"), or one select shown in a grid ("&Visualizza").

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

// Direct database commands (TFDBMAN).
class DirectCommandsForm : public QDialog {
    Q_OBJECT
public:
    explicit DirectCommandsForm(QWidget* parent = nullptr);

    // The menu entries open it after the supervisor password.
    static void ShowDbCommands(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private slots:
    void openFile();        // "?": load a file
    void clearStatements(); // "C&Lear"
    void runStatements();   // "&Esegui"
    void showQuery();       // "&Visualizza"

private:
    QLabel* warningLabel;
    QLineEdit* fileEdit;
    QPushButton* openFileButton;
    QPlainTextEdit* statementsEdit;
    DataGrid* resultGrid;
    QPushButton* clearButton;
    QPushButton* runButton;
    QPushButton* showButton;
    QPushButton* closeButton;
};

} // namespace quarvo
