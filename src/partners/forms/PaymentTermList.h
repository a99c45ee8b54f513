#pragma once

// The payment terms list (TFFPAGA): kept from the main menu, or a picker for the cards and
// documents, with a preview of the instalments of the current term on 1000 + 220.

#include "app/framework/forms/list/RecordListForm.h"

#include <optional>

class QLabel;
class QTableWidget;

namespace quarvo {

// Browse: new and modify (main menu). Select: the picker, sorted by description.
enum class PaymentTermListMode { Browse, Select };

struct PaymentChoice {
    QString code;
    QString description;
};

// Payment terms list (TFFPAGA).
class PaymentTermList : public RecordListForm {
    Q_OBJECT
public:
    explicit PaymentTermList(PaymentTermListMode mode, QWidget* parent = nullptr);

    // The term picked; nullopt until one is.
    std::optional<PaymentChoice> choice() const;

private:
    void rebuildPreview();

    QLabel* taxableBox;
    QLabel* vatBox;
    QLabel* dateBox;
    QTableWidget* previewGrid = nullptr;
};

// The main menu command "Tipi &Pagamento".
void BrowsePagamenti(QWidget* parent = nullptr);
// The picker: the chosen term, nullopt when the operator leaves.
std::optional<PaymentChoice> SelectPagamento(QWidget* parent = nullptr);

} // namespace quarvo
