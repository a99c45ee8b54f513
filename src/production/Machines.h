#pragma once

// The firm's machines (FMAKKINE) and the numbered machines of each work centre (FCLMAK): the
// lookups, proposals, checks and writes of their cards. No widgets.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

struct Machine {
    QString MK_CODICE;
    QString MK_DESCRI;
    Decimal MK_T_PAUSA;
    Decimal MK_T_RIALL;
    Decimal MK_MAX_LAV;
    Decimal MK_GG_MANUT;
    QString MK_ATTIVO;
    QString MK_SHORT;
};

// The short code after the highest of `shortCodes` ("M01" when none is "M" and digits; M09
// gives M10); codes of any other shape are left out. nullopt after M99: the column holds three
// characters.
[[nodiscard]] std::optional<QString> NextShortCode(const QStringList& shortCodes);
// The same over every machine of the table.
[[nodiscard]] std::optional<QString> NextShortCode(DataModule& dm);
// Shown when no short code is left.
inline const QString NoShortCodeLeft = QStringLiteral("Codici brevi macchina esauriti (l'ultimo è M99) !");

// A new machine: active, maximum working 1, the other times 0, the short code proposed.
[[nodiscard]] Machine NewMachine(const QString& shortCode);

// The machine of that code; nullopt when there is none. Throws db::DbError.
[[nodiscard]] std::optional<Machine> GetMachine(DataModule& dm, const QString& code);

enum class MachineField { Code, Description, Active, Short, Pause, SetUp, MaxWork, Maintenance };
struct MachineFailure {
    QString message;
    MachineField field;
};

// The machine's times and figures as its card captions them, with what each holds. None takes a
// value below 0; the set-up time, which the scheduler books after every phase on the machine,
// no more than the scheduler's minutes hold.
struct MachineValueField {
    MachineField field;
    QString caption;
    Decimal Machine::*value;
    NumberFormat format;
};
[[nodiscard]] const std::vector<MachineValueField>& MachineValueFields();
// The checks of the four figures, in the card's order, each message naming its field.
[[nodiscard]] std::optional<MachineFailure> CheckMachineValues(const Machine& m);
// The check of the set-up time alone, as the scheduler applies it to a machine it reads.
[[nodiscard]] std::optional<MachineFailure> CheckMachineSetUp(const Decimal& setUp);

// The card's checks in order; the first failing one is reported.
[[nodiscard]] std::optional<MachineFailure> ValidateMachine(DataModule& dm, const Machine& m, bool inserting);

// Writes in the open transaction or a short one of their own: the error text, empty on success.
// Figures the card refuses are refused with its words.
[[nodiscard]] QString InsertMachine(DataModule& dm, const Machine& m);
// Every column but code and description.
[[nodiscard]] QString UpdateMachine(DataModule& dm, const Machine& m);
// Refused, naming the centres, while the machine stands in a work centre.
[[nodiscard]] QString DeleteMachine(DataModule& dm, const QString& code);

// ---- machines of a work centre ----

// The highest number of the centre plus 1; 1 for a centre without machines.
[[nodiscard]] int NextMachineNumber(DataModule& dm, const QString& centre);
[[nodiscard]] bool NumberExists(DataModule& dm, const QString& centre, int number);

enum class CentreMachineField { Machine, Centre, Number };
struct CentreMachineFailure {
    QString message;
    CentreMachineField field;
};
// The card's checks in order, the first failing one reported: the machine must exist (a blank
// one passes this first check), the centre be given, the number be a whole number not used in
// the centre (on insert), the machine be given.
[[nodiscard]] std::optional<CentreMachineFailure> ValidateCentreMachine(DataModule& dm, const QString& centre,
                                                                        const QString& numberText,
                                                                        const QString& machine,
                                                                        bool inserting);

// Adds the machine to the centre under `number`; refused when the number was taken meanwhile
// or the machine is gone. Error text, empty on success.
[[nodiscard]] QString InsertCentreMachine(DataModule& dm, const QString& centre, int number,
                                          const QString& machine);
// The machine standing under that number.
[[nodiscard]] QString UpdateCentreMachine(DataModule& dm, const QString& centre, int number,
                                          const QString& machine);
[[nodiscard]] QString DeleteCentreMachine(DataModule& dm, const QString& centre, int number);

inline const QString NumberTakenMessage =
    QStringLiteral("ATTENZIONE!Numero MAcchina per Centro già esistente !");
inline const QString NumberInUseMessage =
    QStringLiteral("Numero o macchina in uso da un'altra postazione: riprovare !");

} // namespace quarvo
