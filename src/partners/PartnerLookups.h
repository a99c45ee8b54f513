#pragma once

// Lookups of customers (FANAC) and suppliers (FANAF) by code, used by documents, orders and
// prints. No widgets, no messages: a missing party gives nullopt (and empties the caller's code
// where the lookup takes it in-out); a database error throws to the caller.
//
// Supplier lookups find only parties classified as suppliers (FCTAN personal type "10"):
// carriers and agents live in FANAF too and are never found here.

#include "app/records/PartnerRecords.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// Name, street address and "postal code town province" of a party.
struct PartyAddress {
    QString name;
    QString address; // trimmed
    QString place;   // each part trimmed, joined by one blank
};

// The commercial and bank data of a party, as stored (not trimmed).
struct CommercialData {
    QString RagioneSociale;
    QString Pagamento;
    QString Banca_Appoggio;
    QString Banca_Agenzia;
    QString Banca_abi_cab;
    QString Banca_CIN;
    QString Banca_IBAN;
    QString Banca_SWIFT;
    QString Banca_Codice_iso;
    QString Nazionalita;
    QString Sconti;
    QString Bolli_spese;
    QString CodDest;
    QString Vettore;
    QString Flag1;
    QString Flag2;
};

// A customer's e-invoice address, trimmed.
struct EInvoiceAddress {
    QString recipientCode; // CODDESTI
    QString certifiedMail; // EMAILPEC
};

struct NationalityStamps {
    QString NAZIONALITA;
    QString BOLLI_SPESE;
};

namespace customers {

// The customer's name; a missing customer empties `code`.
[[nodiscard]] std::optional<QString> GetRagioneSociale(DataModule& dm, QString& code);
// The whole FANAC row.
[[nodiscard]] std::optional<records::TFANACRecord> GetCliente(DataModule& dm, const QString& code);
// The FANAC_FE row; the caller's own values stand when there is none.
[[nodiscard]] std::optional<EInvoiceAddress> GetFanacFe(DataModule& dm, const QString& code);
[[nodiscard]] std::optional<PartyAddress> GetIndirizzo(DataModule& dm, const QString& code);
// A missing customer empties `code`.
[[nodiscard]] std::optional<CommercialData> GetDatiCommerciali(DataModule& dm, QString& code);
// A missing customer empties `code`.
[[nodiscard]] std::optional<NationalityStamps> GetNazionalitaBolli(DataModule& dm, QString& code);

} // namespace customers

namespace suppliers {

// The supplier's name; a missing supplier empties `code`.
[[nodiscard]] std::optional<QString> GetRagioneSociale(DataModule& dm, QString& code);
// Reads the FANAF row into `rec`, true when found. A missing supplier clears the fields from
// C_CLIFOR to FLAG2 (FIDO to 0) except NAZIONE, CODZO, CODSOZO, PREFTEL, WEB and EMAIL; the
// fields after FLAG2 keep their values (callers fill the record in steps and rely on that).
[[nodiscard]] bool GetFornitore(DataModule& dm, const QString& code, records::TFANACRecord& rec);
[[nodiscard]] std::optional<PartyAddress> GetIndirizzo(DataModule& dm, const QString& code);
// A missing supplier empties `code`.
[[nodiscard]] std::optional<CommercialData> GetDatiCommerciali(DataModule& dm, QString& code);

} // namespace suppliers

} // namespace quarvo
