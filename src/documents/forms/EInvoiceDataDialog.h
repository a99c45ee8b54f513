#pragma once

// The e-invoice data of one document (TFMCDEM_FE, "e-Fatture - Informazioni obbligatorie,
// Altro"): the exchange system's document type, the customer's recipient code and certified
// mail, and the document's reference to the customer's order, contract or convention
// (FTESS_DEXT). It edits only: the invoice editor stores what it returns. The window cannot be
// left until its checks pass, except on a document whose e-invoice exists (read only).

#include "app/records/PartnerRecords.h"
#include "documents/InvoiceSession.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DataModule;

class EInvoiceDataDialog : public QDialog {
    Q_OBJECT
public:
    EInvoiceDataDialog(DataModule& dm, const EInvoiceDialogInput& input, QWidget* parent = nullptr);
    ~EInvoiceDataDialog() override;

    // The values as the dialog holds them now: after OK the edited ones (the edit count one
    // higher), after a cancel those it was handed.
    EInvoiceDialogResult result() const;

    // EditDocumentData: runs the dialog modally and answers its values whatever the operator did.
    static EInvoiceDialogResult EditDocumentData(DataModule& dm, const EInvoiceDialogInput& input,
                                                 QWidget* parent = nullptr);

    // The pick of one of the customer's reference documents (with SwDocRifFatture on): given by
    // the program's assembly, since the list belongs to the e-invoice forms.
    using RefDocumentPicker = std::function<std::optional<records::TFANAC_DATXDOCRecord>(
        const QString& customer, const QString& name, QWidget* parent)>;
    static void setRefDocumentPicker(RefDocumentPicker picker);

    // ShowRefDocType: the reference type's description in the panel title; an empty type clears
    // the reference. True when the type is known (or empty).
    bool ShowRefDocType();
    // Picks the reference type (FATDOCRIF) or, with SwDocRifFatture, a customer reference document.
    void PickRefDocType();

public slots:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* addEdit(const QString& name, const QString& text, int maxLength);
    void loadSdiTypes();
    void ShowDestination();
    void clearReference();
    void takeReference(const records::TFANAC_DATXDOCRecord& r);
    bool checksPass();

    DataModule& dm_;
    EInvoiceDialogInput input_;
    QString sdiCode_;
    bool accepted_ = false;
    QComboBox* sdiType_ = nullptr;
    QLineEdit* recipient_ = nullptr;
    QLineEdit* mail_ = nullptr;
    QLabel* refTitle_ = nullptr;
    QLabel* refDestCode_ = nullptr;
    QLabel* refDestText_ = nullptr;
    QLineEdit* docType_ = nullptr;
    QPushButton* docTypePick_ = nullptr;
    QLineEdit* docId_ = nullptr;
    QDateEdit* docDate_ = nullptr;
    QLineEdit* item_ = nullptr;
    QLineEdit* agreement_ = nullptr;
    QLineEdit* cig_ = nullptr;
    QLineEdit* cup_ = nullptr;
    QPushButton* confirm_ = nullptr;
};

} // namespace quarvo
