/*
 * Lists the filter operators and turns each into a key, a displayed text and a count of operands.
 * FilterOpText passes the key from FilterOpKey to GridText, so the English keys are the link
 * between the enum and the translation table. Nothing here changes after the operator list is
 * first built.
 */
#include "app/framework/GridFilter.h"

#include "app/framework/GridTexts.h"

namespace quarvo {

// The list is built on the first call and shared by reference afterwards. An operator added to the
// enum has to be added here too, or callers that walk this list will not see it.
const std::vector<FilterOp>& AllFilterOps() {
    static const std::vector<FilterOp> ops = {
        FilterOp::Equals,      FilterOp::NotEquals,     FilterOp::Less,
        FilterOp::LessOrEqual, FilterOp::Greater,       FilterOp::GreaterOrEqual,
        FilterOp::Between,     FilterOp::NotBetween,    FilterOp::In,
        FilterOp::NotIn,       FilterOp::IsYesterday,   FilterOp::IsToday,
        FilterOp::IsTomorrow,  FilterOp::IsBlank,       FilterOp::IsNotBlank,
        FilterOp::BeginsWith,  FilterOp::NotBeginsWith, FilterOp::EndsWith,
        FilterOp::NotEndsWith, FilterOp::Contains,      FilterOp::NotContains};
    return ops;
}

// The strings must match the keys of the GridText table letter for letter, otherwise the operator
// is shown in English.
QString FilterOpKey(FilterOp op) {
    switch (op) {
    case FilterOp::Equals:
        return QStringLiteral("equals");
    case FilterOp::NotEquals:
        return QStringLiteral("does not equal");
    case FilterOp::Less:
        return QStringLiteral("is less than");
    case FilterOp::LessOrEqual:
        return QStringLiteral("is less than or equal to");
    case FilterOp::Greater:
        return QStringLiteral("is greater than");
    case FilterOp::GreaterOrEqual:
        return QStringLiteral("is greater than or equal to");
    case FilterOp::Between:
        return QStringLiteral("between");
    case FilterOp::NotBetween:
        return QStringLiteral("not between");
    case FilterOp::In:
        return QStringLiteral("in");
    case FilterOp::NotIn:
        return QStringLiteral("not in");
    case FilterOp::IsYesterday:
        return QStringLiteral("is yesterday");
    case FilterOp::IsToday:
        return QStringLiteral("is today");
    case FilterOp::IsTomorrow:
        return QStringLiteral("is tomorrow");
    case FilterOp::IsBlank:
        return QStringLiteral("is blank");
    case FilterOp::IsNotBlank:
        return QStringLiteral("is not blank");
    case FilterOp::BeginsWith:
        return QStringLiteral("begins with");
    case FilterOp::NotBeginsWith:
        return QStringLiteral("does not begin with");
    case FilterOp::EndsWith:
        return QStringLiteral("ends with");
    case FilterOp::NotEndsWith:
        return QStringLiteral("does not end with");
    case FilterOp::Contains:
        return QStringLiteral("contains");
    case FilterOp::NotContains:
        return QStringLiteral("does not contain");
    }
    // Reached only with a value outside the enum; the empty key then finds no translation and
    // stays empty.
    return QString();
}

QString FilterOpText(FilterOp op) {
    return GridText(FilterOpKey(op));
}

// For these operators the SQL built from a condition reads neither value nor value2.
bool FilterOpUnary(FilterOp op) {
    return op == FilterOp::IsYesterday || op == FilterOp::IsToday || op == FilterOp::IsTomorrow ||
           op == FilterOp::IsBlank || op == FilterOp::IsNotBlank;
}

// Only these two read value2, as the upper bound.
bool FilterOpBinary(FilterOp op) {
    return op == FilterOp::Between || op == FilterOp::NotBetween;
}

} // namespace quarvo
