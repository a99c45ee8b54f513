#pragma once

// Reading a portable barcode terminal (TfrmReadTerminal, "Lettura terminale "): the rows the
// terminal sends arrive one by one, each barcode is turned into its article, and on "Conferma
// (F9)" the rows go to the form that opened the dialog. Nothing is written to the database.

#include "warehouse/TerminalRows.h"
#include "warehouse/forms/TerminalDevice.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QEventLoop;
class QLineEdit;
class QTableWidget;

namespace quarvo {

class DataModule;

class TerminalReadDialog : public QDialog {
public:
    // Shows the dialog; true, with the rows read, when it was left with "Conferma (F9)".
    // Otherwise false and no rows.
    static bool Execute(QWidget* parent, DataModule& dm, std::vector<TerminalRow>& rows);

    // The folder of the setup file: the program's folder, or the user's configuration folder
    // when the program's cannot be written. Tests name their own.
    static QString SetupFolder();
    static void setSetupFolder(const QString& folder);
    // Makes the terminal's control of each dialog: the serial terminal unless set otherwise.
    using ControlFactory = std::function<std::unique_ptr<TerminalControl>()>;
    static void setControlFactory(ControlFactory make);

    TerminalReadDialog(DataModule& dm, QWidget* parent = nullptr);

    const std::vector<TerminalRow>& rows() const { return rows_; }
    TerminalControl& device() { return *device_; }
    bool stopped() const { return stop_; }

    // ---- commands ----
    void Stop();
    void ReadSamples(); // "Leggi (F6)": drops the rows read so far, listens to the terminal again
    void Configure();   // "Configura (sh+F1)"
    void ShowState();   // state display; "Stato del lettore"

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyState(const TerminalStateView& view);
    void setAction(const QString& text, bool stopOn);
    void waitWhileWorking();
    void dataArrived();
    void outputComplete();
    void deviceError(int resultCode, int extended);
    void appendRow(const TerminalRow& row);
    void refreshGrid();

    DataModule& dm_;
    std::unique_ptr<TerminalControl> device_;
    std::vector<TerminalRow> rows_;
    bool stop_ = false;
    bool waiting_ = false;
    bool shown_ = false;
    QEventLoop* waitLoop_ = nullptr;

    QTableWidget* grid_;
    QLineEdit* stateEdit_;
    QLineEdit* actionEdit_;
    QAction* stopAct_;
    QAction* readAct_;
    QAction* configAct_;
    QAction* statusAct_;
    QAction* confirmAct_;
    QAction* cancelAct_;
};

} // namespace quarvo
