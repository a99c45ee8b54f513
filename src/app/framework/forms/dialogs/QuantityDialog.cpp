/*
 * Asks for one decimal quantity: setQuantity() fills the edit, accept() parses it into quantity_,
 * and the caller reads that back once the dialog has closed; derived dialogs reuse the layout and
 * the closing step.
 */
#include "app/framework/forms/dialogs/QuantityDialog.h"

#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

QuantityDialog::QuantityDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFGETQTA"));
    setWindowTitle(QStringLiteral("Quantita'"));
    auto* v = new QVBoxLayout(this);
    promptLabel = new QLabel(this);
    promptLabel->setObjectName(QStringLiteral("promptLabel"));
    promptLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    quantityEdit = new QLineEdit(this);
    quantityEdit->setObjectName(QStringLiteral("quantityEdit"));
    v->addWidget(promptLabel);
    v->addWidget(quantityEdit);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
}

void QuantityDialog::setQuantity(const QString& label, const Decimal& quantity) {
    quantity_ = quantity;
    promptLabel->setText(label);
    quantityEdit->setText(QuantityText(quantity));
    quantityEdit->setFocus();
    quantityEdit->selectAll();
}

// Closes only on text that ParseQuantity() can read. Otherwise it warns, puts the focus back and
// leaves both quantity_ and the open dialog as they were.
void QuantityDialog::accept() {
    const std::optional<Decimal> typed = ParseQuantity(quantityEdit->text());
    if (!typed) {
        Messages::warning(QString::fromLatin1(kMsgQtaErrata));
        quantityEdit->setFocus();
        return;
    }
    quantity_ = *typed;
    QDialog::accept();
}

// Relies on the QVBoxLayout set by the constructor. With label 0, edit 1 and bar 2, a row under
// the quantity goes to 3 - 1 = 2 and the next to 4 - 1 = 3; a row above goes to 0 and the next to
// 1, because the label has moved down.
void QuantityDialog::addRow(QLayout* row, bool aboveQuantity) {
    auto* v = static_cast<QVBoxLayout*>(layout());
    // The quantity's label and edit stand at 0 and 1; the bar of buttons is last.
    v->insertLayout(aboveQuantity ? v->indexOf(promptLabel) : v->count() - 1, row);
}

// Names QDialog::accept() outright, so the edit is not parsed again and an overriding accept()
// that ends here is not entered a second time.
void QuantityDialog::acceptQuantity(const Decimal& quantity) {
    quantity_ = quantity;
    QDialog::accept();
}

std::optional<Decimal> QuantityDialog::AskQuantity(const QString& label, const Decimal& quantity) {
    QuantityDialog dlg;
    dlg.setQuantity(label, quantity);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.quantity();
}

} // namespace quarvo
