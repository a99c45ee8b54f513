#pragma once

// The work cycles of the articles (FCICLIXART): the numbered phases of an article, each a work
// phase of the code table done on a machine at a cadence, and the worked article the phase
// produces, proposed from article, machine and phase and created in the article master when it
// is missing. No widgets: the phase card and the schedulers call these.

#include "app/db/Decimal.h"
#include "app/util/NumberInput.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// One FCICLIXART row.
struct WorkPhase {
    QString FC_CODART;
    int FC_FASE = 0;
    QString FC_CODICE;
    QString FC_DESCRI;
    QString FC_MAK;
    Decimal FC_CADENZA;
    QString FC_ART_LAV;
    QString FC_MAK_FASE;
};

// The columns' sizes: a longer text is refused, never cut.
constexpr int ArticleCodeLength = 26;
constexpr int ArticleDescriptionLength = 80;

// The highest phase of the article plus 1; 1 for an article without phases. Throws db::DbError.
[[nodiscard]] int NextPhaseNumber(DataModule& dm, const QString& article);
// Whether the article has that phase (as committed). Throws db::DbError.
[[nodiscard]] bool PhaseNumberExists(DataModule& dm, const QString& article, int phase);
// The phase; nullopt when there is none. Throws db::DbError.
[[nodiscard]] std::optional<WorkPhase> GetPhase(DataModule& dm, const QString& article, int phase);

// The worked article a phase proposes: the article's code, the machine's short code and the
// phase number one after the other (STAFFA10, M03 and 2 give STAFFA10M032), described as the
// article's description, " (", the phase's description and " )".
struct WorkedArticle {
    QString code;
    QString description;
};
[[nodiscard]] WorkedArticle ProposedWorkedArticle(const QString& article, const QString& articleDescription,
                                                  const QString& machineShort, int phase,
                                                  const QString& phaseDescription);

// The fields of the phase card, for the focus of a refusal.
enum class PhaseField { Number, PhaseCode, Description, Machine, Cadence, WorkedArticle, WorkedDescription };
struct PhaseFailure {
    QString message;
    PhaseField field;
};

// What the operator typed in the phase card.
struct PhaseInput {
    QString article;
    QString numberText;
    QString phaseCode;
    QString description;
    QString machine;
};

// The card's checks in order, first failing one reported: the phase code in the work-phase
// table, the machine in the machines (a blank one passes here), the number given and whole, on
// insert not used for the article, the description given, the machine given. Throws db::DbError.
[[nodiscard]] std::optional<PhaseFailure> ValidatePhase(DataModule& dm, const PhaseInput& input,
                                                        bool inserting);

// The phase's cadence on its machine, pieces an hour, as its card captions it: not below 0 (0
// until it is known; the scheduler places no phase without one). The message names the field.
inline const QString PhaseCadenceCaption = QStringLiteral("Cadenza PZ/Ora");
[[nodiscard]] NumberFormat PhaseCadenceFormat();
[[nodiscard]] std::optional<PhaseFailure> CheckPhaseCadence(const Decimal& cadence);

// The checks of the worked article before it is written: at most 26 characters, a description
// that fits the article master, not the worked article of another article's phase. Blank
// passes. Throws db::DbError.
[[nodiscard]] std::optional<PhaseFailure> CheckWorkedArticle(DataModule& dm, const QString& article,
                                                             const WorkedArticle& worked);

// Writes the phase (a new one, or the one of its article and number; a cadence the card refuses
// is refused with its words) and, when `createWorked`,
// first the worked article in the article master when it is missing (type "P", subcontracted
// "S", stock "P", units "NR", conversion 1). All or nothing, in the caller's transaction under a
// savepoint or in one of its own: a failure leaves neither. The error text, empty on success.
[[nodiscard]] QString SavePhase(DataModule& dm, const WorkPhase& phase, bool inserting, bool createWorked,
                                const QString& workedDescription);
// Deletes the phase; the worked article stays in the article master.
[[nodiscard]] QString DeletePhase(DataModule& dm, const QString& article, int phase);

inline const QString PhaseNumberTakenMessage =
    QStringLiteral("ATTENZIONE!Progressivo di Fase per articolo già esistente !");
inline const QString PhaseInUseMessage =
    QStringLiteral("Fase o articolo lavorato in scrittura da un'altra postazione: riprovare !");
inline const QString MissingMachineMessage = QStringLiteral("Macchina per Lavorazione NON ESISTENTE !");

} // namespace quarvo
