#pragma once

// Alternative destinations of customers (FLUDE) and suppliers (FLUDEF): other addresses where
// goods are delivered or collected, each with a short code of its own within its party. The
// lookups, writes and checks here serve the destination list and card, the partner cards, the
// document editors and the prints. No widgets.

#include "app/records/PartnerRecords.h"

#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

enum class PartyKind { Customer, Supplier }; // kind letter "C" / "F"

// "FLUDE" or "FLUDEF".
QString destinationTable(PartyKind kind);

struct DestinationAddress {
    QString address; // INDIRIZZO as stored
    QString name;    // RAGIONESOCIALE as stored
    QString place;   // CAP + " " + CITTA + " " + PROVINCIA, as stored
};

// A missing destination empties `destCode`.
[[nodiscard]] std::optional<DestinationAddress>
GetIndirizzoDestinazioneCliente(DataModule& dm, const QString& partyCode, QString& destCode);
[[nodiscard]] std::optional<DestinationAddress>
GetIndirizzoDestinazioneFornitore(DataModule& dm, const QString& partyCode, QString& destCode);
[[nodiscard]] std::optional<records::TFLUDERecord>
GetDestinazioneCliente(DataModule& dm, const QString& partyCode, const QString& destCode);
[[nodiscard]] std::optional<records::TFLUDERecord>
GetDestinazioneFornitore(DataModule& dm, const QString& partyCode, const QString& destCode);

// The party's destinations by code (rows of the table, for lists); every destination of the
// table when partyCode is empty.
[[nodiscard]] std::vector<db::Row> ListDestinations(DataModule& dm, PartyKind kind, const QString& partyCode);

// The text a picker hands back: street address, one blank, town.
QString DestinationPickText(const records::TFLUDERecord& dest);

enum class DestinationField { Code, Name, Address };

struct DestinationError {
    QString message;
    DestinationField focus;
};

// The card's checks in order: code, name, street address; the first failure or nullopt.
[[nodiscard]] std::optional<DestinationError> CheckDestination(const records::TFLUDERecord& dest);

// Write in the open transaction or a short one of their own; the database message, empty on
// success. A code already used by the party is refused by the table's key.
[[nodiscard]] QString InsertDestination(DataModule& dm, PartyKind kind, const records::TFLUDERecord& dest);
[[nodiscard]] QString UpdateDestination(DataModule& dm, PartyKind kind, const records::TFLUDERecord& dest);
[[nodiscard]] QString DeleteDestination(DataModule& dm, PartyKind kind, const QString& partyCode,
                                        const QString& destCode);

} // namespace quarvo
