#pragma once

// The catalogue of the article benchmarks: n articles written through the program's own table
// (so the word index is kept by its trigger), their descriptions made of five words of a
// hardware and spare-parts vocabulary and a number of their own.

#include <QString>

namespace quarvo::bench {

// Writes n articles into the database at `path`.
void FillArticleCatalogue(const QString& path, const QString& password, int n);

} // namespace quarvo::bench
