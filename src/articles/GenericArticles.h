#pragma once

// Generic articles (FART2.MOVIMENTA "G") and their specific articles (FGENSPEC): the real
// articles that can take a generic's place, each with a priority, a validity and a reference.
// Reads, writes and checks of the rows; the generic-articles form and its card call these.

#include "app/db/SqlFragment.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// One FGENSPEC row.
struct GenericSpecificRow {
    QString GS_GENERICO;
    QString GS_SPECIFICO;
    int GS_PRIORITA = 0;
    QString GS_RIFE;
    int GS_FLG_INT = 0;
    QString GS_FLG_CHAR;
    QDateTime GS_FLG_DATA;
    QDate GS_DATA_INI_VAL;
    QDate GS_DATA_FIN_VAL;
    int GS_DITTA = 1;
    QString GS_OPERATORE;
};

// What finds a row again: generic, specific, priority and end of validity.
struct GenericSpecificKey {
    QString generic;
    QString specific;
    int priority = 0;
    QDate validTo;
};

// The generic articles (CODART, DESCART) by code: all, or the one of `only` when given.
[[nodiscard]] db::SqlFragment GenericArticlesQuery(const QString& only = QString());
// The specific rows of a generic by priority, with the specific's description (DESCRIZIONE).
[[nodiscard]] db::SqlFragment SpecificArticlesQuery(const QString& generic);

// The last day of validity of a new row, 31/12/4999.
QDate OpenEndedValidity();

// A new row of the generic: no specific yet, reference "GENRIFGEN", priority 0, valid from
// today to 31/12/4999, made now by "USER" for firm 1.
[[nodiscard]] GenericSpecificRow NewSpecificRow(const QString& generic);

// The row of that key; nullopt when there is none. Throws db::DbError.
[[nodiscard]] std::optional<GenericSpecificRow> ReadSpecific(DataModule& dm, const GenericSpecificKey& key);
// How many specific rows the generic has. Throws db::DbError.
[[nodiscard]] int CountSpecifici(DataModule& dm, const QString& generic);
// Whether the generic has specific articles (the bill-of-materials line card asks).
[[nodiscard]] bool HasSpecifici(DataModule& dm, const QString& generic);

// The fields of the card that its checks refuse.
enum class SpecificField { Priority, ValidFrom };

struct SpecificCheck {
    SpecificField field;
    QString message;
};

// The priority as typed: a whole number, else "Errore in Conversione Priorita ".
[[nodiscard]] std::optional<int> ParsePriority(const QString& text);
// The card's checks of a row: its validity must not start after it ends ("Intervallo
// Validita' Codice Specifico NON CORRETTO : Data Ini > Data Fine").
[[nodiscard]] std::optional<SpecificCheck> CheckSpecific(const GenericSpecificRow& row);

// ---- writes (error texts, empty on success; in the open transaction or a short one) ----

// "Errore Inserimento/Modifica :" + the database message on failure (a row of the same key
// is refused).
[[nodiscard]] QString InsertSpecific(DataModule& dm, const GenericSpecificRow& row);
// Writes the row over the one of `key`.
[[nodiscard]] QString UpdateSpecific(DataModule& dm, const GenericSpecificKey& key,
                                     const GenericSpecificRow& row);

// Whether the row may go: not when the generic is a bill-of-materials component and this row
// is its last specific. Throws db::DbError.
[[nodiscard]] bool CanDeleteSpecific(DataModule& dm, const GenericSpecificKey& key);
// Removes the row of the key: " Errore in cancellazione record:" + the message on failure.
[[nodiscard]] QString DeleteSpecific(DataModule& dm, const GenericSpecificKey& key);

} // namespace quarvo
