#pragma once

// Commissions of the web users: matured (from the web import's staging tables), paid
// (UM_PMATU_PAGA) and still to pay; a payment written together with its schedule or first-note
// row; the list of users with commissions still to pay. No widgets here.

#include "app/db/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The name of a commission role (us_ruoli), empty for a role that earns none.
QString CommissionRoleName(int role);

// One web user with commissions, as both pages of the list show it.
struct WebUserCommission {
    int id = 0;
    QString codContab;
    QString name; // DClifFor
    QString personaFisica;
    QString codiceFiscale;
    QString partitaIva;
    QString via;
    QString cap;
    QString citta;
    QString provincia;
    QString email;
    QString tipoAccredito; // DTAccredito, upper case
    QString tipoCarta;     // DTCarta
    QString nomeBanca;
    QString swift;
    QString iban;
    QString cartaCredito;
    QString titolareNome;
    QString titolareCf;
    QString role; // DRuolo
    QDate minMese;
    QDate maxMese;
    std::optional<Decimal> matured; // nullopt: nothing matured
    Decimal paid;                   // TOT_PAGATO
    Decimal residue;                // TOT_RESIDUO
};

// Every web user with one of the five commission roles, by id.
[[nodiscard]] std::vector<WebUserCommission> ReadWebUserCommissions(DataModule& dm);
[[nodiscard]] std::optional<WebUserCommission> ReadWebUserCommission(DataModule& dm, int id);

// The list's own query: every column of the users, DTACCREDITO, DTCARTA, DCLIFFOR, DRUOLO,
// PM_MIN_MESE, PM_MAX_MESE, PM_TOT_DA_PAGARE, TOT_PAGATO, TOT_RESIDUO and BTNPAGA ("Nuovo").
QString WebUserCommissionsSql();

// The payment key of a moment: "ddmmyyhhnnsszzz".
QString PaymentKey(const QDateTime& at);

struct CommissionPaymentRow {
    int id = 0;
    QString key;
    Decimal amount;
    QDateTime dataPag;
    QString nrif;
    QDateTime drif;
    QString note;
};
[[nodiscard]] std::vector<CommissionPaymentRow> ReadPayments(DataModule& dm, int id);
[[nodiscard]] std::optional<CommissionPaymentRow> ReadPayment(DataModule& dm, int id, const QString& key);

// Whether the schedule, the cash or the bank first note holds a row of that protocol and kind.
[[nodiscard]] bool EsisteMovimento(DataModule& dm, const QString& key, const QString& kind);

// Where a new payment is also written.
enum class PaymentPosting { None, Schedule, FirstNote };

// The fields a failed check sends the operator to.
enum class PaymentField { Amount, Reference, Conto, SubAccount, Payment, Bank, AbiCab, DocumentTotal, ToPay };

// A payment as the operator typed it.
struct CommissionPaymentInput {
    int id = 0;
    QString key; // empty: a new payment
    QString userName;
    QString codContab;
    Decimal residue;
    QString amount; // as typed
    QDateTime dataPag;
    QString nrif;
    QDateTime drif;
    QString note;
    PaymentPosting posting = PaymentPosting::None;
    QString conto = QStringLiteral("BANCA");
    QString subAccount;
    QString payment;
    QString bank;
    QString abiCab;
    QString swift;
    QString bban;
    QString documentTotal; // as typed
    QString toPay;         // as typed
};

struct PaymentCheckFailure {
    QString message;
    PaymentField field;
};

// The payment term's flags: the bank fields count only for a term through the bank.
[[nodiscard]] bool PaymentThroughBank(DataModule& dm, const QString& payment);

// The checks of a payment (CheckPagamento); the first failure, nullopt when it may be written.
[[nodiscard]] std::optional<PaymentCheckFailure> CheckPagamento(DataModule& dm,
                                                                const CommissionPaymentInput& in);

// Writes the payment and, for a new one, its schedule or first-note row, all or nothing.
// Returns the key written, or the error text in `error`.
struct PaymentSaveResult {
    QString key;
    QString error; // empty on success
};
[[nodiscard]] PaymentSaveResult SavePagamento(DataModule& dm, const CommissionPaymentInput& in);

// Deletes a payment unless an accounting row holds its key. The message to show, empty on success.
[[nodiscard]] QString DeletePagamento(DataModule& dm, int id, const QString& key);

inline const QString MovementExistsText = QStringLiteral("Esiste la scadenza o il movimento di prima nota");

// A line of "Stampa provvigioni da pagare".
struct CommissionToPay {
    int id = 0;
    QString name;
    QString role;
    QString email;
    QString citta;
    QString tipoAccredito;
    QString infoBanca;
    QString infoCarta;
    QDate minMese;
    QDate maxMese;
    Decimal matured;
    Decimal paid;
    Decimal residue;
};
[[nodiscard]] std::vector<CommissionToPay> CommissionsToPay(DataModule& dm);

} // namespace quarvo
