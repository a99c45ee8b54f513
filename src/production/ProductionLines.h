#pragma once

// Assembly lines and work centres (FLINEE): the lookups that the plan, the backlogs and the
// internal production orders call, the defaults and checks of the line card, and its writes. No
// widgets.

#include "app/db/Decimal.h"
#include "app/records/ProductionRecords.h"
#include "app/util/NumberInput.h"

#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

inline const QString AssemblyLineType = QStringLiteral("LM");
inline const QString WorkCentreType = QStringLiteral("CM");

// The row of that code, whatever its kind; nullopt when there is none. Throws db::DbError when
// the table cannot be read.
[[nodiscard]] std::optional<records::TFLINEERecord> GetLine(DataModule& dm, const QString& code);
// The same, only for an assembly line ("LM").
[[nodiscard]] std::optional<records::TFLINEERecord> GetAssemblyLine(DataModule& dm, const QString& code);

// A new row of `type`: code and plant one blank, cadence 0, set-up time 1, plan realigned.
[[nodiscard]] records::TFLINEERecord NewLine(const QString& type);

inline const QString LineCadenceCaption = QStringLiteral("Cadenza (PZ/hh)");
// What the card's cadence box holds: the cadence's bound and decimals, a value below 1 left to
// the card's check.
[[nodiscard]] NumberFormat LineCadenceFormat();

// The fields of the line card, for the focus of a refusal.
enum class ProductionLineField { Code, Plant, Cadence, SetUp, Type };
struct LineFailure {
    QString message;
    ProductionLineField field;
};
// The card's checks of the line's pace: the cadence at least 1 when taken to the nearest whole
// number (" Cadenza Produzione errata !") and within what the planner holds (the field's bound
// stated), the set-up time not below 0 (" Tempo Riallestimento linea errata !"); nullopt when it
// holds.
[[nodiscard]] std::optional<LineFailure> CheckLineCadence(const Decimal& cadence);
[[nodiscard]] std::optional<LineFailure> CheckLineSetUp(const Decimal& setUp);
// Every check in the card's order; the last one failing is reported. On insert a code already
// used (by a line or a centre) is refused too.
[[nodiscard]] std::optional<LineFailure> ValidateLine(DataModule& dm, const records::TFLINEERecord& line,
                                                      bool inserting);

// Writes in the open transaction or a short one of their own: the error text, empty on success.
// A cadence or set-up time the card refuses is refused with its words.
[[nodiscard]] QString InsertLine(DataModule& dm, const records::TFLINEERecord& line);
// Every column the card edits; the code, plant and type stay.
[[nodiscard]] QString UpdateLine(DataModule& dm, const records::TFLINEERecord& line);
// Deletes the line or centre; refused, naming it and its rows, while the production plan still
// holds rows on it. Calendar and machines stay.
[[nodiscard]] QString DeleteLine(DataModule& dm, const QString& code, const QString& type);

} // namespace quarvo
