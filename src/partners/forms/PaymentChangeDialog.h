#pragma once

// The customer's open documents with a payment other than its new one (TFCAMBIA, "Documenti non
// chiusi con forma di pagamento diversa da quella aggiornata."): the operator marks some or all
// of them and moves them to the new payment, all or none.

#include "partners/PaymentChange.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPushButton;

namespace quarvo {

class DataGrid;

// Payment change of open documents (TFCAMBIA).
class PaymentChangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PaymentChangeDialog(QWidget* parent = nullptr);

    // Lists the documents and shows the form modally; true when it closed with OK, after an
    // update run (successful or not).
    bool CambiaPagamento(const QString& customerCode, const QString& customerName,
                         const QString& oldPaymentCode, const QString& oldPaymentDescription,
                         const QString& newPaymentCode, const QString& newPaymentDescription);

    // The marked documents, in the order they were marked.
    const std::vector<DocumentKey>& selection() const { return selection_; }
    bool isSelected(const DocumentKey& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadDocuments();
    void toggleCurrent();
    void selectAll();
    void deselectAll();
    void changeSelected();

    QString customerCode_;
    QString newPaymentCode_;
    std::vector<DocumentKey> selection_;

    QLineEdit* customerCodeEdit;
    QLineEdit* customerNameEdit;
    QLineEdit* oldPaymentCodeEdit;
    QLineEdit* oldPaymentDescriptionEdit;
    QLineEdit* newPaymentCodeEdit;
    QLineEdit* newPaymentDescriptionEdit;
    DataGrid* documentsGrid;
    QPushButton* selectAllButton;
    QPushButton* deselectAllButton;
    QPushButton* changeButton;
    QPushButton* cancelButton;
};

bool CambiaPagamento(const QString& customerCode, const QString& customerName, const QString& oldPaymentCode,
                     const QString& oldPaymentDescription, const QString& newPaymentCode,
                     const QString& newPaymentDescription, QWidget* parent = nullptr);

} // namespace quarvo
