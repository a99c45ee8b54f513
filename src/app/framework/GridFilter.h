#pragma once

// Filter conditions of the grid (the filter builder writes them, FilterProxyModel applies them).
// Operators and their Italian texts follow the grid's texts ("e' uguale a", "comincia con" ...).

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace quarvo {

enum class FilterOp {
    Equals,
    NotEquals,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Between,
    NotBetween,
    In,
    NotIn,
    IsYesterday,
    IsToday,
    IsTomorrow,
    IsBlank,
    IsNotBlank,
    BeginsWith,
    NotBeginsWith,
    EndsWith,
    NotEndsWith,
    Contains,
    NotContains
};

struct FilterCondition {
    // {column, op, value} leaves the upper bound empty without a missing-initializer warning.
    FilterCondition(int column = -1, FilterOp op = FilterOp::Equals, QString value = {}, QString value2 = {})
        : column(column), op(op), value(std::move(value)), value2(std::move(value2)) {}

    int column = -1; // position in the model's column table
    FilterOp op = FilterOp::Equals;
    QString value;  // as typed: "12.5" or "12,5", "dd/mm/yyyy", text; In/NotIn: values split by ";"
    QString value2; // Between/NotBetween: upper bound
};

struct GridFilter {
    bool orJoin = false; // false: every condition (AND); true: any (OR)
    std::vector<FilterCondition> conditions;
    bool isEmpty() const { return conditions.empty(); }
};

// All operators in the order the builder offers them, with their English key for GridText.
const std::vector<FilterOp>& AllFilterOps();
QString FilterOpKey(FilterOp op);  // "equals", "begins with" ...
QString FilterOpText(FilterOp op); // "e' uguale a", "comincia con" ...
// Whether the operator takes no value, or two.
bool FilterOpUnary(FilterOp op);
bool FilterOpBinary(FilterOp op);

} // namespace quarvo
