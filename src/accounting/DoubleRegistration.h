#pragma once

// A double registration: one operation written twice, the second in the opposite direction,
// each into the bank first note, the cash first note or the payment schedule, with one shared
// document header. The checks of what the operator typed, the second registration's proposed
// amounts, and writing both, all or none. No widgets here.

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

enum class RegistrationTarget { None, Bank, Cash, Schedule };

// One registration as typed.
struct Registration {
    RegistrationTarget target = RegistrationTarget::None;
    QString conto; // "BANCA" or "CASSA"
    QString sottoconto;
    QString descrizione;
    QDate movimento, valuta, scadenza;
    QString attivo = QStringLiteral("0.00"), passivo = QStringLiteral("0.00");
    QString abiCab, swift, bban;
};

// The header both registrations share.
struct RegistrationHeader {
    QString cliente, fornitore;
    QString protocollo, documento;
    QDate dataDocumento;
    QString totale = QStringLiteral("0.00");
    QString pagamento;
};

// The second registration's amounts proposed from the first's when its target is chosen.
struct AmountProposal {
    QString attivo, passivo;
    bool attivoEnabled = true, passivoEnabled = true;
};
// nullopt when nothing changes; a first amount that is not a number proposes nothing either.
std::optional<AmountProposal> ProposeSecondAmounts(const Registration& first,
                                                   RegistrationTarget secondTarget);

// A typed amount: empty is 0; a comma is the decimal point. nullopt when it is not a number.
std::optional<QString> AmountText(const QString& typed);

enum class RegistrationField {
    Total,
    FirstDescription,
    SecondDescription,
    FirstSubAccount,
    SecondSubAccount,
    FirstAmounts,
    SecondAmounts
};
struct RegistrationCheck {
    QString error; // empty: the checks passed
    std::optional<RegistrationField> focus;
    // Attivo and passivo of the two do not mirror each other: the operator is asked to go on.
    bool incongruent = false;
};
// The checks of "&Conferma", in order, stopping at the first failure.
RegistrationCheck CheckDoubleRegistration(const RegistrationHeader& h, const Registration& first,
                                          const Registration& second);

// Writes both registrations (one with no target writes nothing): both or neither, under a
// savepoint inside the caller's transaction, so that a confirmation after a failure writes
// each once. The error text, empty on success.
[[nodiscard]] QString WriteDoubleRegistration(DataModule& dm, const RegistrationHeader& h,
                                              const Registration& first, const Registration& second);

} // namespace quarvo
