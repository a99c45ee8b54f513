#pragma once

// A customer's reference documents for invoices (TFFANAC_DATXDOC, "DOCUMENTI DI RIFERIMENTO PER
// FATTURE"), newest validity first: maintained from the customer list, and picked by the
// document e-invoice data editor when the references come from the customer.

#include "app/framework/forms/list/RecordListForm.h"
#include "partners/RefDocuments.h"

#include <optional>

class QLineEdit;

namespace quarvo {

class RefDocumentList : public RecordListForm {
    Q_OBJECT
public:
    RefDocumentList(const QString& customer, const QString& name, BrowseMode mode, QWidget* parent = nullptr);

private:
    void showCurrent();

    QString customer_;
    QLineEdit* destinationText_;
    QLineEdit* typeText_;
};

// ShowForCustomer: new, modify and delete; no pick.
void ShowRefDocumentsForCustomer(const QString& customer, const QString& name, QWidget* parent = nullptr);
// SelectRefDocument: pick, new, modify and delete; the key of the row picked.
std::optional<RefDocumentKey> SelectRefDocument(const QString& customer, const QString& name,
                                                QWidget* parent = nullptr);

} // namespace quarvo
