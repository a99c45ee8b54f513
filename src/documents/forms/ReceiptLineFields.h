#pragma once

// The fields both receipt-line editors are made of, and their counter-account.

#include "app/db/Decimal.h"
#include "app/framework/forms/NumberFields.h"

#include <QLineEdit>

#include <functional>

#include <optional>

namespace quarvo {
class DataModule;
struct ReceiptLine;
namespace records {
struct TFART2Record;
struct TFTIPDOCRecord;
} // namespace records
} // namespace quarvo

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QPushButton;

namespace quarvo::receiptfields {

// A named box; a read-only one takes no focus.
inline QLineEdit* box(QWidget* parent, const char* name, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    if (readOnly) e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A typed number as its marked box takes it; an empty box is 0, a refused one nothing.
inline std::optional<Decimal> number(const QLineEdit* e) {
    const TypedNumber n = ReadNumberField(e);
    if (!n.ok()) return std::nullopt;
    return n.value;
}

// Marks the line's boxes by the columns that keep them: the quantity, the supplier's net list
// price and the three discounts.
void markLineNumbers(QLineEdit* quantity, const QString& quantityCaption, QLineEdit* list,
                     QLineEdit* const (&discounts)[3], const QString& discountCaption);

// The counter-account group (PanContropartita): the account box, its "..." and F2 running `pick`,
// its description refreshed by `left` when the box is left.
struct CounterAccountPanel {
    QGroupBox* panel = nullptr;
    QLineEdit* account = nullptr;
    QLineEdit* description = nullptr;
};
CounterAccountPanel addCounterAccountPanel(QWidget* owner, const std::function<void()>& pick,
                                           const std::function<void()>& left);

// The confirm (BBConferma, captioned `confirmCaption`) and cancel (BBAnnulla) buttons added to
// `row`, accepting and rejecting `dialog`; INS runs `insert`.
struct DialogButtons {
    QPushButton* confirm = nullptr;
    QPushButton* cancel = nullptr;
};
DialogButtons addDialogButtons(QDialog* dialog, QHBoxLayout* row, const QString& confirmCaption,
                               const std::function<void()>& insert);

// The counter-account of the line: the article's own one, fixed, when its category gives one;
// else 0 and open to the operator. Then its description.
void proposeCounterAccount(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& supplier,
                           const records::TFART2Record& article, QLineEdit* account, QLineEdit* description);
// The description of the account typed (empty for 0 or no number).
void refreshCounterAccountText(DataModule& dm, const QLineEdit* account, QLineEdit* description);

// The line the editor would hand on, checked by the rule the session applies to it as well
// (RefuseReceiptLine): a refused one has its message shown and its box focused. True when refused.
bool refuseLine(const ReceiptLine& line, QLineEdit* quantity, QLineEdit* description, QLineEdit* list,
                QLineEdit* const (&discounts)[3]);

} // namespace quarvo::receiptfields
