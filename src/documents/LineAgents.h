#pragma once

// The three agents of a document line and their commissions, and the agents' commission rules
// (FREGPROVV, with the customers excluded from a rule in FNOCLIXREG) that propose them when an
// article is loaded on a customer's line. No widgets: the line editor and the document editors
// that copy lines from one document into another call these.
//
// Commission value of an agent (the mended rule): kind "P" is its percent of the line amount,
// kind "I" its fixed amount, kind "N" nothing; rounded with the unit-price decimals of the
// firm's currency by the caller.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace quarvo {

class DataModule;

// One agent of a line (TAGEdettRec).
struct LineAgent {
    int number = 0;  // CTAN_NCLIFOR of the agent's FCTAN row; 0 = none
    Decimal percent; // commission percent
    Decimal amount;  // fixed amount, or the commission due once the line is confirmed
    QString kind;    // "P" percent, "I" amount, "N" none
    QString managed; // "A" assigned, "N" none

    bool operator==(const LineAgent&) const = default;
};

using LineAgents = std::array<LineAgent, 3>;

namespace agentkind {
inline const QString Percent = QStringLiteral("P");
inline const QString Amount = QStringLiteral("I");
inline const QString None = QStringLiteral("N");
inline const QString Assigned = QStringLiteral("A");
} // namespace agentkind

// An agent with a number gets managed "A" and kind "P" when its percent is not 0, else "I";
// number 0 gets "N" and "N".
void ApplyAgentKindRule(LineAgent& agent);
// Number 0, percent and amount 0, kind and flag empty (ClearRigBolAgents / ClearAgeDettRecs).
void ClearLineAgents(LineAgents& agents);
// The commission due on a line amount, unrounded: kind "P" percent x amount / 100, kind "I" the
// fixed amount, otherwise 0. A line read back with kind "P" is recomputed, never frozen.
Decimal AgentCommission(const LineAgent& agent, const Decimal& lineAmount);

// ---- commission rules ----

// The keys of one line to be matched (TFREGPROVVRecord), in the order of the record.
struct CommissionRuleKeys {
    QString customer, article;
    QString customType, salesChannel, salesGroup, nielsenArea, zone, network, municipality;
    QString articleType, productClass, productSubclass;
};

// Up to ten agents found by the rules (TAGEDettVett).
struct CommissionRuleAgents {
    std::vector<LineAgent> agents; // in the order the rules came back, at most 10
    bool moreThanThree = false;
};

// Fills the keys from the customer's classification row (FCTAN, causal "CL") and the article
// (FART2). Throws db::DbError when the tables cannot be read.
CommissionRuleKeys LoadRegProvvKeys(DataModule& dm, const QString& customer, const QString& article);
// The agents whose rules fit the keys on `day` (validity both days included), the customer not
// excluded from the rule; consecutive rules of one agent give one entry (the first rule's
// commission). True when any was found. Throws db::DbError when the rules cannot be read.
bool FindRegProvvAgents(DataModule& dm, const CommissionRuleKeys& keys, const QDate& day,
                        CommissionRuleAgents& found);

} // namespace quarvo
