#pragma once

// The checks of the customer card and of the supplier, carrier and agent card: the first page
// (names, decodes of every code, tax identifiers, e-invoice data, bank codes), the
// classification page and the contacts page. A check never shows its message: it answers the
// failing message with the field to focus, and the descriptions of the codes for the boxes
// beside them. The only thing a check asks is the duplicate-VAT question, through Messages.
// No widgets here.

#include "partners/PartnerCardData.h"

#include <QString>

#include <map>
#include <optional>

namespace quarvo {

class DataModule;

// The fields of the cards, for the focus after a failed check and for the description boxes.
enum class PartyField {
    // "Dati Anagrafici"
    Code,
    Name,
    Address,
    Town,
    PostCode,
    Province,
    Nation,
    FiscalCode,
    VatNumber,
    NaturalPerson,
    Nationality,
    Payment,
    DiscountClass,
    Account,
    SubAccount,
    Destination,
    Carrier,
    Carriage,  // "Porto"
    Transport, // "Mezzo"
    Bank,
    BankAbiCab,
    BankAccount,
    BankIban,
    FirmBank,
    FirmBankAbiCab,
    FirmBankAccount,
    FirmBankIban,
    RecipientCode,
    CertifiedMail,
    // "Estensione Anagrafica"
    ClassKind, // CTAN_CLIFOR
    Causal,
    PersonalType,
    BalanceType,
    BalanceSection,
    AccountCategory, // CTAN_TP_CATCONTA
    Aggregation,
    Activity,
    Category,
    NielsenArea,
    ProfessionalType,
    Inspector,
    SalesGroup,
    SalesChannel,
    Network,
    Municipality,
    Zone,
    // "Contatti / E-mail"
    InvoicesByMail,
    InvoicesMail,
    DeliveryNotesMail,
    OrdersMail,
    QuotesMail,
};

// The texts of the description boxes, by field.
using FieldDescriptions = std::map<PartyField, QString>;

struct CheckFailure {
    QString message;
    PartyField focus;
};

struct CheckResult {
    std::optional<CheckFailure> failure; // the last failing step, or the one that ended the check
    FieldDescriptions descriptions;
    bool ok() const { return !failure; }
};

// ---- the single decodes, also used by the card when a field is left ----

// "NAZIONALE", "ESTERO" or "??????????".
QString NationalityText(const QString& nationality);
// The box of "Tipo ": "CLIENTE", "FORNITORE", "BANCA" (and for the supplier card "VETTORE",
// "AGENTE"), else "??????????".
QString PartyKindText(const PartyCardRole& role, const QString& kind);
// The box of "Tipo Categoria", from the nationality.
QString AccountCategoryText(const PartyCardRole& role, const QString& nationality);

// Means of transport (general table 13) and bank (general table 2): the description, nullopt
// when missing.
std::optional<QString> GetDescrMezzo(DataModule& dm, const QString& code);
std::optional<QString> GetDescrBanca(DataModule& dm, const QString& code);

// One coded field of a card: its description (or the lookup's marker for a missing code) and
// whether the code is valid. An empty code is valid with an empty description.
struct Decode {
    QString description;
    bool valid = true;
};
Decode DecodeField(DataModule& dm, const PartyCardRole& role, const PartyCardData& data, PartyField field);

// ---- the three checks of a save, in this order ----

// The first page. With `full` false only the character test and the decodes run (to fill the
// boxes); with `full` the duplicate VAT number asks "Continuare comunque ?".
CheckResult CheckDatiAnagrafici(DataModule& dm, const PartyCardRole& role, const PartyCardData& data,
                                bool full);
// The classification page: every step runs and the last failure wins.
CheckResult CheckEstensione(DataModule& dm, const PartyCardRole& role, const PartyCardData& data);
// The contacts page; the address of a document kind not sent by mail becomes "SCONOSCIUTA".
CheckResult CheckContatti(PartyCardData& data);

} // namespace quarvo
