#pragma once

// What the document benchmarks enter before their first document, as a user would through the
// program: the customer C1 and the articles ART0000..ART0049.

#include <QString>

namespace quarvo {
class DataModule;
}

namespace quarvo::bench {

constexpr int DocumentArticles = 50;

// The code of the `i`-th line's article (the articles taken in turn).
QString DocumentArticleCode(int i);

// The customer C1 (ROSSI SRL, Italian, with `payment`) and the articles; false (and the reason
// printed) on failure.
bool SeedDocumentParties(DataModule& dm, const QString& payment = QString());

} // namespace quarvo::bench
