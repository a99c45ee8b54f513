/*
 * Asks for one quantity under two upper limits and hands it back only once it passes. PickQuantity
 * runs the whole exchange: it builds the dialog, setFigures stores and shows the limits, accept
 * checks the typed text, and the result is read from quantity_ after exec returns. The checks use
 * the stored Decimal limits, not the label texts, so setFigures has to come before the dialog is
 * run.
 */
#include "orders/forms/ProductionQuantityDialog.h"

#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Messages.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

ProductionQuantityDialog::ProductionQuantityDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFPICKPROD"));
    setWindowTitle(QStringLiteral("Seleziona Qta"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    };
    articleLabel = label("articleLabel");
    availableLabel = label("availableLabel");
    assignableLabel = label("assignableLabel");
    quantityEdit = new QLineEdit(this);
    quantityEdit->setObjectName(QStringLiteral("quantityEdit"));
    form->addRow(QStringLiteral("Articolo "), articleLabel);
    form->addRow(QStringLiteral("Qta disp. per Cons."), availableLabel);
    form->addRow(QStringLiteral("Qta Assegnabile"), assignableLabel);
    form->addRow(QStringLiteral("Inserisci Qta "), quantityEdit);
    v->addLayout(form);
    const auto bar = AddConfirmCancelBar(this, v, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
}

void ProductionQuantityDialog::setFigures(const QString& article, const QString& description,
                                          const Decimal& available, const Decimal& assignable) {
    available_ = available;
    assignable_ = assignable;
    articleLabel->setText((article + u' ' + description).trimmed());
    availableLabel->setText(QuantityText(available));
    assignableLabel->setText(QuantityText(assignable));
    quantityEdit->setText(QuantityText(available));
    quantityEdit->setFocus();
    // The proposed figure is left selected, so typing replaces it.
    quantityEdit->selectAll();
}

// Checks run in order and the first failure gives the message. With 10 available and 6 assignable,
// 12 fails the first limit, 8 the second, 0 the last test, and 6 passes. The parse test must stay
// first because the later branches dereference qty.
void ProductionQuantityDialog::accept() {
    const std::optional<Decimal> qty = ParseQuantity(quantityEdit->text());
    QString refusal;
    if (!qty)
        refusal = QStringLiteral("Errore in Conversione");
    else if (*qty > available_)
        refusal = QStringLiteral("Attenzione ! Qta inserita  > della Qta disponibile ");
    else if (*qty > assignable_)
        refusal = QStringLiteral("Attenzione ! Qta inserita  > della Qta in Ordine ");
    else if (*qty <= Decimal())
        refusal = QStringLiteral("Nessuna qta !");
    // Returning without QDialog::accept keeps the dialog open with the typed text still there to
    // correct.
    if (!refusal.isEmpty()) {
        Messages::warning(refusal);
        quantityEdit->setFocus();
        return;
    }
    // Stored before the dialog closes, since PickQuantity reads it as soon as exec returns.
    quantity_ = *qty;
    QDialog::accept();
}

std::optional<Decimal> ProductionQuantityDialog::PickQuantity(const QString& article,
                                                              const QString& description,
                                                              const Decimal& available,
                                                              const Decimal& assignable, QWidget* parent) {
    ProductionQuantityDialog dlg(parent);
    dlg.setFigures(article, description, available, assignable);
    // Leaving without confirming gives nullopt, which cannot be confused with a quantity because
    // accept refuses zero.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.quantity();
}

} // namespace quarvo
