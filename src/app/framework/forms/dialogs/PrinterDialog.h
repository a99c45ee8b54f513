#pragma once

// "Seleziona stampante": the printers of FPRTS in a drop-down list.

#include <QDialog>

#include <optional>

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
    // The selected name after OK; empty when the list is empty.
    QString selected() const;

    // The chosen name on "&Seleziona"; nullopt on "&Annulla" or when the list is empty.
    static std::optional<QString> SelectPrinter();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* printerCombo;
    QPushButton* selectButton;
    QPushButton* cancelButton;
    bool loaded_ = false;
};

} // namespace quarvo
