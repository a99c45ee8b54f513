#pragma once

// The month-end summary invoice run (TFRIEPI): the invoice date, the delivery-note range, the
// customer (empty for all), the invoice and SDI types, the kind, the mode (test or real) and
// the print option; the run's progress below.

#include "documents/SummaryInvoiceBuilder.h"

#include <QDialog>

#include <functional>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableWidget;
class QGroupBox;

namespace quarvo {

class SummaryInvoiceRun;

class SummaryInvoiceForm : public QDialog {
    Q_OBJECT
public:
    explicit SummaryInvoiceForm(QWidget* parent = nullptr);
    ~SummaryInvoiceForm() override;

    // CreateFRIEPI, shown modally, ReleaseFRIEPI.
    static void ShowFRIEPI(QWidget* parent);

    // The outputs the run prints through (tests may set their own).
    void setOutput(SummaryInvoiceOutput output) { output_ = std::move(output); }
    // Where every run prints and queues its invoices (the invoice layouts, the text print, the
    // mail queue): given by the program where it is put together, since printing lies above.
    static void setOutputs(std::function<SummaryInvoiceOutput(DataModule&)> make);
    // Whether a run is going on.
    bool running() const { return run_ != nullptr; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void reset();
    void typeChanged();
    void loadSdiTypes();
    void modeChanged();
    void kindClicked(SummaryKind kind);
    void groupedClicked();
    void pickCustomer();
    void customerLeft();
    void generate();
    void interrupt();
    void showSummary();
    void leave();
    SummaryKind kind() const;
    void focusField(int field);
    void fitScreen();
    void showTotals();

    SummaryInvoiceOutput output_;
    records::TFTIPDOCRecord type_;
    std::unique_ptr<SummaryInvoiceRun> run_;
    QString logPath_;

    QWidget* panel1_ = nullptr;
    QLineEdit* invoiceDateEdit_ = nullptr;
    QLineEdit* fromDateEdit_ = nullptr;
    QLineEdit* toDateEdit_ = nullptr;
    QLineEdit* customerEdit_ = nullptr;
    QLineEdit* customerNameEdit_ = nullptr;
    QComboBox* typeCombo_ = nullptr;
    QComboBox* sdiCombo_ = nullptr;
    QCheckBox* groupedCheck_ = nullptr;
    QRadioButton* testRadio_ = nullptr;
    QRadioButton* realRadio_ = nullptr;
    QRadioButton* noPrintRadio_ = nullptr;
    QRadioButton* printRadio_ = nullptr;
    QRadioButton* previewRadio_ = nullptr;
    QCheckBox* windowsDefaultCheck_ = nullptr;
    QComboBox* printerCombo_ = nullptr;
    QGroupBox* kindBox0_ = nullptr;
    QGroupBox* kindBox1_ = nullptr;
    QRadioButton* kindRadio_[4] = {};
    QPushButton* cancelButton_ = nullptr;
    QPushButton* generateButton_ = nullptr;

    QTableWidget* groupsGrid_ = nullptr;
    QTableWidget* notesGrid_ = nullptr;
    QLineEdit* currentCustomerEdit_ = nullptr;
    QLabel* totalsLabel_ = nullptr;
    QProgressBar* groupsBar_ = nullptr;
    QProgressBar* notesBar_ = nullptr;
    QPushButton* interruptButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QPushButton* summaryButton_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
};

} // namespace quarvo
