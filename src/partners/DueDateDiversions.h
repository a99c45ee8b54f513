#pragma once

// Due-date diversions (FDIROSCAD): the mapping of a due date through the rules and the checks
// of a new rule. No widgets here.
//
// A day and month compare as month x 100 + day. Where several rules cover a due date (rules
// stored before overlaps were refused), the one whose stretch starts latest applies, and of
// those the one that ends first: the narrowest, most specific rule wins.

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

struct DiversionRule {
    int DS_DA_GG = 1;
    int DS_DA_MM = 1;
    int DS_A_GG = 1;
    int DS_A_MM = 1;
    int DS_GG_DATA_DIR = 1;
    int DS_MM_DATA_DIR = 1;
    int DS_YY_INC = 0;
};

// The substitute of `dueDate` when a rule covers it. A substitute that is no date (29 February
// in a common year) is shown as an error and gives nullopt: the caller keeps its date.
[[nodiscard]] std::optional<QDate> MapScadenza(DataModule& dm, const QDate& dueDate);

enum class DiversionField { FirstDay, FirstMonth, LastDay, LastMonth, SubstituteDay };

struct DiversionError {
    QString message;
    DiversionField focus;
};

// The checks of a new rule in order, the stored rules included (overlap, substitute inside
// another rule); the first failure, nullopt when the rule may be saved.
[[nodiscard]] std::optional<DiversionError> CheckDiversion(DataModule& dm, const DiversionRule& rule);

// Writes a new rule / deletes the rule of its first day and month, in the open transaction or
// a short one of their own. The database message, empty on success.
[[nodiscard]] QString InsertDiversion(DataModule& dm, const DiversionRule& rule);
[[nodiscard]] QString DeleteDiversion(DataModule& dm, int firstDay, int firstMonth);

} // namespace quarvo
