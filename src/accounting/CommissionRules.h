#pragma once

// Agents' commission rules (FREGPROVV) and the customers excluded from one rule (FNOCLIXREG):
// numbering, the editor's checks, writing and deleting. No widgets here.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The criteria of a rule, in the order of the editor's check boxes.
enum class RuleCriterion {
    Cliente,
    TipoPersonal,
    Zona,
    Rete,
    Comune,
    Canale,
    Gruppo,
    Area,
    Articolo,
    TipoArt,
    Classe,
    SottoClasse
};
inline constexpr int RuleCriterionCount = 12;

// The column of a criterion.
QString RuleCriterionColumn(RuleCriterion c);

struct CommissionRule {
    QString agent;
    int prog = 0;
    std::array<QString, RuleCriterionCount> criteria; // by RuleCriterion
    Decimal perc;
    Decimal imp;
    QDate ini;
    QDate fin;

    QString& operator[](RuleCriterion c) { return criteria[static_cast<int>(c)]; }
    const QString& operator[](RuleCriterion c) const { return criteria[static_cast<int>(c)]; }
};

// What a refused rule sends the operator to.
enum class RuleField { Percentuale, DataInizio, Criterion };

struct RuleCheck {
    bool ok = true;
    // The message a refused confirmation shows (the last failing check), and where it focuses.
    QString message;
    RuleField field = RuleField::Percentuale;
    RuleCriterion criterion = RuleCriterion::Cliente;
    // The validity dates are the wrong way round: shown at once, apart from `message`.
    bool datesReversed = false;
};

inline const QString DatesReversedText =
    QStringLiteral("Date Inizio/Fine Validita' incongruenti: data Inizio val.> Data Fine Val.");

// max(RP_PROG) + 1 of the agent's rules, 1 when it has none.
[[nodiscard]] int NextRuleNumber(DataModule& dm, const QString& agent);

// A new rule of the agent with the editor's starting values (number, validity from today).
[[nodiscard]] CommissionRule NewRule(DataModule& dm, const QString& agent);

[[nodiscard]] std::optional<CommissionRule> ReadRule(DataModule& dm, const QString& agent, int prog);

// The editor's checks, all of them in order; `ticked` says which criteria the operator ticked.
[[nodiscard]] RuleCheck CheckRule(DataModule& dm, const CommissionRule& rule,
                                  const std::array<bool, RuleCriterionCount>& ticked);

// The description the editor shows beside a criterion's code; empty when blank or unknown.
[[nodiscard]] QString RuleCriterionDescription(DataModule& dm, RuleCriterion c, const QString& code,
                                               const QString& classCode = QString());

// Writes the rule: a new one with its insertion columns, a changed one keeping them. Error
// text, empty on success.
[[nodiscard]] QString SaveRule(DataModule& dm, const CommissionRule& rule, bool isNew);

// Deletes one rule with its excluded customers, all or nothing. The message to show, empty
// on success.
[[nodiscard]] QString DeleteRule(DataModule& dm, const QString& agent, int prog);
// Deletes every rule of the agent with their excluded customers, all or nothing.
[[nodiscard]] QString DeleteAllRules(DataModule& dm, const QString& agent);

// Excluded customers of one rule.
struct ExcludedCustomer {
    QString code;
    QString name;
};
[[nodiscard]] std::vector<ExcludedCustomer> ExcludedCustomers(DataModule& dm, const QString& agent, int prog);
[[nodiscard]] QString AddExcludedCustomer(DataModule& dm, const QString& agent, int prog,
                                          const QString& customer);
[[nodiscard]] QString DeleteExcludedCustomer(DataModule& dm, const QString& agent, int prog,
                                             const QString& customer);

} // namespace quarvo
