#pragma once

// The save of the customer card and of the supplier, carrier and agent card: the three checks,
// the customer's payment-change offer and fixed-discount question, then every write (e-invoice
// address, billing months, party, classification and contacts rows) in the caller's
// transaction, all or nothing. Also the customer e-invoice address update that the issued
// documents call without the card. No widgets here.

#include "partners/PartnerChecks.h"

#include <QString>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;

namespace customers {

// Stores the customer's recipient code and certified address (FANAC_FE): inserts the row when
// there is none, updates it when either value differs from the stored one (trimmed), writes
// nothing when both are equal. False after showing the error ("AggiornaFANAC_FE:" + message).
bool AggiornaFANAC_FE(DataModule& dm, const QString& code, const QString& recipientCode,
                      const QString& certifiedMail);

} // namespace customers

// Whether the customer's first exemption row (FCLI1) carries one of the first three fixed
// discounts. Throws db::DbError.
bool HasFixedDiscounts(DataModule& dm, const QString& customerCode);

// What the payment-change form receives when a modified customer's open documents may follow
// its new payment.
struct PaymentChangeRequest {
    QString customerCode;
    QString customerName;
    QString oldPaymentCode;
    QString oldPaymentDescription;
    QString newPaymentCode;
    QString newPaymentDescription;
};
using PaymentChanger = std::function<void(const PaymentChangeRequest&)>;

// The warning in place of the payment change when exactly one of the two payments is a bank
// transfer.
extern const QString BankTransferPaymentWarning;

enum class CardPage { Main, Classification, Contacts };

struct CardSaveResult {
    bool saved = false;
    QString code; // the party's code once saved
    // Where the operator goes on after a refusal (its message has been shown).
    CardPage page = CardPage::Main;
    std::optional<PartyField> focus;
};

// The save sequence of a card in mode New or Modify. A refusal of a check shows its message and
// answers the page and field; a failing write shows "Errore in inserimento :", "Errore in
// Est.Anag. :" (customers' classification) or "Errore in contatti :" with the error and undoes
// every write of this save, leaving the caller's earlier work in its transaction. Writes run in
// the data module's open transaction, or in one of their own committed at the end.
// `changePayment` is called when a modified customer's open documents may take the new payment.
CardSaveResult SavePartyCard(DataModule& dm, const PartyCardRole& role, CardMode mode, PartyCardData& data,
                             const PaymentChanger& changePayment = {});

} // namespace quarvo
