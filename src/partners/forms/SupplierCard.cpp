/*
 * Opens the shared party card in the supplier role for the given personal type, to insert or show
 * a party, and returns its result.
 */
#include "partners/forms/SupplierCard.h"

#include "partners/forms/PartnerCard.h"

namespace quarvo {

QString InsertFornitore(const QString& personalType, QWidget* parent) {
    PartnerCard card(SupplierCardRole(personalType), parent);
    return card.InsertParty();
}

bool ShowFornitore(const QString& personalType, const QString& code, QWidget* parent) {
    PartnerCard card(SupplierCardRole(personalType), parent);
    return card.ShowParty(code);
}

} // namespace quarvo
