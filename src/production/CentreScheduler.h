#pragma once

// The work-centre scheduler (TDMPRO's re-planning of a centre): every open production order of
// a work centre, in priority order, is exploded one level down its bill of materials (an article
// without components but with a work cycle of its own is its own component), and every phase of
// every component is placed on its machine along the centre's calendar, one after the other, with
// a pause row where a machine waits for the previous phase and a re-setup row after a phase.
// The machine rows of the centre are written anew in FPPRODUZ, the orders get the start and end
// of their phases. Any failure ends the run with its message; the caller's transaction is then
// rolled back whole. No widgets.

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarvo {

class DataModule;

inline const QString PauseMarker = QStringLiteral("|PAUSA|");
inline const QString ResetupMarker = QStringLiteral("|RIALLEST.|");
inline const QString PauseRowType = QStringLiteral("P01");

// What a run of the centre did: its error (empty on success) and the orders it left as they
// were because their article has no phases ("XOP3 A200"), for the report.
struct CentreRun {
    QString error;
    QStringList unscheduled;
    bool ok() const { return error.isEmpty(); }
};

// Re-plans the work centre from `start`, in the transaction open on the data module (the plan's
// ReplanLine opens it). The centre's plan is locked for the run.
[[nodiscard]] CentreRun RealignCentre(DataModule& dm, const QString& centre, const QDateTime& start);

// "CM" when the article is in the article master and a component of it (or, without components,
// the article itself) has a work cycle, else "LM". Throws db::DbError.
[[nodiscard]] QString GetLineTipoForArticle(DataModule& dm, const QString& article);
// Whether no FPPRODUZ row stands on that line, centre or machine. Throws db::DbError.
[[nodiscard]] bool IsLinePlanEmpty(DataModule& dm, const QString& code);
// Deletes every FPPRODUZ row of that line, centre or machine. Error text, empty on success.
[[nodiscard]] QString DeleteLineOrders(DataModule& dm, const QString& code);
// The cadence of the phase (pieces an hour); nullopt when the phase is missing. Throws db::DbError.
[[nodiscard]] std::optional<Decimal> GetPhaseCadence(DataModule& dm, const QString& component,
                                                     const QString& machine, int phase);
// Sets the planned start and end of the FPPRODUZ rows of that kind and number. Error text.
[[nodiscard]] QString UpdatePlanOrderDates(DataModule& dm, const QString& number, const QString& kind,
                                           const QDateTime& start, const QDateTime& end);

// Whole minutes a quantity takes at a cadence (pieces an hour): a started minute counts whole,
// so 10 pieces at 60 an hour take 10 minutes and 10.5 pieces 11. The cadence must be above 0.
[[nodiscard]] qint64 WorkMinutes(const Decimal& quantity, const Decimal& cadence);

// Takes the plan's FLINEE row for the run so that two workstations never re-plan it together.
[[nodiscard]] QString LockPlanOf(DataModule& dm, const QString& code);

} // namespace quarvo
