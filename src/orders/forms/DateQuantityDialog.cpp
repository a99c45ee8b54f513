/*
 * Lets the operator change one date and one quantity in a modal dialog. EditDateQty runs the whole
 * round: it builds the dialog, fills the fields, installs the optional extra check, and hands back
 * the pair only when accept has validated both texts and stored them in values_.
 */
#include "orders/forms/DateQuantityDialog.h"

#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

DateQuantityDialog::DateQuantityDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFDATAQTA"));
    setWindowTitle(QStringLiteral("Modifica dati ordine"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dateEdit = new QLineEdit(this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    dateEdit->setInputMask(QStringLiteral("99/99/9999"));
    quantityEdit = new QLineEdit(this);
    quantityEdit->setObjectName(QStringLiteral("quantityEdit"));
    form->addRow(QStringLiteral("Data"), dateEdit);
    form->addRow(QStringLiteral("Quantita"), quantityEdit);
    v->addLayout(form);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
}

// Keeps the starting pair in values_ as well as in the fields, so values() returns the caller's
// own figures until a confirmation succeeds. An empty caption leaves the constructor's title.
void DateQuantityDialog::setValues(const QString& caption, const QDate& date, const Decimal& qty) {
    if (!caption.isEmpty()) setWindowTitle(caption);
    values_ = {date, qty};
    dateEdit->setText(DateText(date));
    quantityEdit->setText(QuantityText(qty));
    dateEdit->setFocus();
}

void DateQuantityDialog::accept() {
    // The mask only puts digits in place, so 31/02/2024 can be typed and is caught here as no real
    // date; a blank field fails the same way.
    const QDate date = QDate::fromString(dateEdit->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) {
        Messages::warning(QStringLiteral("data errata !"));
        dateEdit->setFocus();
        return;
    }
    const std::optional<Decimal> qty = ParseQuantity(quantityEdit->text());
    if (!qty) {
        Messages::warning(QStringLiteral("Quantita' errata !"));
        quantityEdit->setFocus();
        return;
    }
    // The caller's check sees only a quantity that parsed. Its refusal keeps the dialog open, with
    // the focus on the quantity.
    if (quantityCheck_) {
        if (const QString refusal = quantityCheck_(*qty); !refusal.isEmpty()) {
            Messages::warning(refusal);
            quantityEdit->setFocus();
            return;
        }
    }
    values_ = {date, *qty};
    QDialog::accept();
}

std::optional<DateQuantity>
DateQuantityDialog::EditDateQty(const QString& caption, const QDate& date, const Decimal& qty,
                                QWidget* parent, std::function<QString(const Decimal&)> quantityCheck) {
    DateQuantityDialog dlg(parent);
    dlg.setValues(caption, date, qty);
    dlg.setQuantityCheck(std::move(quantityCheck));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.values();
}

} // namespace quarvo
