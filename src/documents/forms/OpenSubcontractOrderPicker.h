#pragma once

// The open work-on-account orders of a subcontractor (TFFORDXFOR), "Ordini C/L inevasi ": the
// supplier, a range of requested delivery dates with "Visualizza", and the orders of that range
// by requested delivery; leaving a date empties the list until "Visualizza" reads it again. The
// delivery-note editor's "Materiali in CL" picks the order whose components it sends.

#include "documents/DeliveryNoteSources.h"
#include "documents/forms/DeliveryNoteSourceDialog.h"

#include <optional>
#include <vector>

class QGroupBox;
class QLineEdit;

namespace quarvo {

class DataModule;
class DateEdit;

class OpenSubcontractOrderPicker : public DeliveryNoteSourceDialog {
    Q_OBJECT
public:
    OpenSubcontractOrderPicker(DataModule& dm, const QString& supplier, const QString& name,
                               QWidget* parent = nullptr);

    // SelectOpenSubcontractOrder: the order picked, nullopt when the operator left.
    static std::optional<SubcontractOrder> SelectOpenSubcontractOrder(DataModule& dm, const QString& supplier,
                                                                      const QString& name,
                                                                      QWidget* parent = nullptr);

    // "Visualizza": the orders of the range read again.
    void ShowOrders();
    // The list emptied (a date was left).
    void clearOrders();
    int orderCount() const { return static_cast<int>(orders_.size()); }
    // The order of the row picked.
    std::optional<SubcontractOrder> picked() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataModule& dm_;
    QString supplier_;
    std::vector<db::Row> orders_;
    bool shown_ = false;
    DateEdit* fromEdit_;
    DateEdit* toEdit_;
};

// The group "Ordine selezionato " of the components form (TFFARTXDDT): supplier code and name,
// the order's type, number and date, read-only.
QGroupBox* NewSelectedOrderBox(const SubcontractOrder& order, const QString& supplierName, QWidget* parent);

} // namespace quarvo
