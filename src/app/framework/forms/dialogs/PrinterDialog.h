#pragma once

// "Seleziona stampante": the printers of FPRTS in a drop-down list.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace quarvo {

// The printer choice dialog (TGETPRINTER).
class PrinterDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrinterDialog(QWidget* parent = nullptr);
    // Fills the list from FPRTS ("Tabella non disponibile:" + error when it cannot be read).
    void loadPrinters();
    QComboBox* list() const { return ComboBox1; }
    // The selected name after OK; empty when the list is empty.
    QString selected() const;

    // True on "&Seleziona" with the name; false and an empty name otherwise.
    static bool SelectPrinter(QString& name);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* BitBtn1;
    bool loaded_ = false;
};

} // namespace quarvo
