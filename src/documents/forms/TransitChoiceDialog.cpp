/*
 * Shows three checkboxes in a modal dialog and hands their state back by value. The two static
 * helpers build the dialog on the stack, run it and turn anything but acceptance into an empty
 * optional.
 */
#include "documents/forms/TransitChoiceDialog.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/Literal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace quarvo {

TransitChoiceDialog::TransitChoiceDialog(bool sheetOffered, QWidget* parent) : QDialog(parent) {
    setObjectName(S("Fimpo01"));
    setWindowTitle(S("Generazione documenti"));
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox(S(" Genera "), this);
    auto* g = new QVBoxLayout(group);
    sheet_ = new QCheckBox(S("Foglio di Importazione "), group);
    sheet_->setObjectName(S("cxFoglioImpo"));
    ddt_ = new QCheckBox(S("DDT a Cliente"), group);
    ddt_->setObjectName(S("cxDDT"));
    invoice_ = new QCheckBox(S("FATTURA a Cliente"), group);
    invoice_->setObjectName(S("cxFattura"));
    g->addWidget(sheet_);
    g->addWidget(ddt_);
    g->addWidget(invoice_);
    column->addWidget(group);
    // Passing false greys the sheet box; since it starts unchecked, choice().sheet then stays
    // false for AskInvoice.
    sheet_->setEnabled(sheetOffered);
    AddConfirmCancelBar(this, column, S("&Conferma"), S("&Annulla"));
}

TransitChoiceDialog::Choice TransitChoiceDialog::choice() const {
    return {sheet_->isChecked(), ddt_->isChecked(), invoice_->isChecked()};
}

std::optional<bool> TransitChoiceDialog::AskInvoice(QWidget* parent) {
    TransitChoiceDialog d(false, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // Confirming with the box unticked gives an optional holding false, not an empty one, so
    // callers must test for a value before reading it.
    return d.choice().invoice;
}

std::optional<TransitChoiceDialog::Choice> TransitChoiceDialog::AskDocuments(QWidget* parent) {
    TransitChoiceDialog d(true, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.choice();
}

} // namespace quarvo
