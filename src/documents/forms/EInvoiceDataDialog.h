#pragma once

// The e-invoice data of one document (TFMCDEM_FE): the exchange system's document type, the
// customer's recipient code and certified mail, and the document's references for the
// electronic invoice (FTESS_DEXT). It edits only: the invoice editor stores what it returns.

#include "documents/InvoiceSession.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace quarvo {

class DataModule;

class EInvoiceDataDialog : public QDialog {
    Q_OBJECT
public:
    EInvoiceDataDialog(DataModule& dm, const EInvoiceDialogInput& input, QWidget* parent = nullptr);

    // The values as the dialog holds them now: after OK the edited ones (the edit count one
    // higher), after a cancel those it was handed.
    EInvoiceDialogResult result() const;

    // EditDocumentData: runs the dialog modally and answers its values whatever the operator did.
    static EInvoiceDialogResult EditDocumentData(DataModule& dm, const EInvoiceDialogInput& input,
                                                 QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    QLineEdit* addEdit(const QString& name, const QString& text, int maxLength);

    EInvoiceDialogInput input_;
    bool accepted_ = false;
    QComboBox* sdiType_ = nullptr;
    QLineEdit* recipient_ = nullptr;
    QLineEdit* mail_ = nullptr;
    QLineEdit* docType_ = nullptr;
    QLineEdit* lineRef_ = nullptr;
    QLineEdit* docId_ = nullptr;
    QDateEdit* docDate_ = nullptr;
    QLineEdit* item_ = nullptr;
    QLineEdit* agreement_ = nullptr;
    QLineEdit* cig_ = nullptr;
    QLineEdit* cup_ = nullptr;
};

} // namespace quarvo
