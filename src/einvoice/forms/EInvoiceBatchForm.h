#pragma once

// "Fatture elettroniche" (TFFATTELDAG): the invoices and notes of the last two months still to
// convert, the anomalies that block the conversion, and the run that converts them all.

#include "einvoice/EInvoiceBatch.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;

class EInvoiceBatchForm : public QDialog {
    Q_OBJECT
public:
    explicit EInvoiceBatchForm(QWidget* parent = nullptr);
    // Loads the pending list and shows the form modally; refuses to open while another routine
    // holds the main connection's transaction.
    void ShowPending();

    // The conversion button; the anomalies button.
    void convert();
    void showAnomalies();

private:
    void prepare();
    // The run's log in a window of its own, as the run ends.
    void showLog(const QString& path);
    int loadPending();

    EInvoicePeriod period_;
    QLabel* dateLabel = nullptr;
    QLabel* vatLabel = nullptr;
    QLabel* nameLabel = nullptr;
    DataGrid* pendingGrid = nullptr;
    QPushButton* convertButton = nullptr;
    QPushButton* anomaliesButton = nullptr;
    QPushButton* closeButton = nullptr;
};

// "Anomalie >> Documenti con tipologia documento SDI mancante o errato" (TFFDOCNOTDOCSDI).
class EInvoiceAnomaliesDialog : public QDialog {
    Q_OBJECT
public:
    EInvoiceAnomaliesDialog(const EInvoicePeriod& period, QWidget* parent = nullptr);

private:
    DataGrid* grid = nullptr;
};

} // namespace quarvo
