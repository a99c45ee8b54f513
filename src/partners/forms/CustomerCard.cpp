/*
 * Opens a partner card in the customer role, built on the stack and gone when the call returns.
 */
#include "partners/forms/CustomerCard.h"

#include "partners/forms/PartnerCard.h"

namespace quarvo {

QString InsertCliente(QWidget* parent) {
    PartnerCard card(CustomerCardRole(), parent);
    return card.InsertParty();
}

bool ShowCliente(const QString& customerCode, QWidget* parent) {
    PartnerCard card(CustomerCardRole(), parent);
    return card.ShowParty(customerCode);
}

} // namespace quarvo
