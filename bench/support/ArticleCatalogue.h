#pragma once

// The catalogue of the article benchmarks: n articles written through the program's own table
// (so the word index is kept by its trigger), with a firm's vocabulary: a hundred kinds of
// article (the first word, a few of them common, most of them seldom), each kind with words of
// its own that come with it often (a valve's sizes and materials), and some five thousand
// further words (materials, sizes, codes, numbers, makers' and series' names) of which a few are
// in many descriptions and most in a few dozen. Each description is a kind, two words of the
// kind's own, two of all the others and a number of its own.

#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo::bench {

// The words the descriptions are made of, most frequent first.
struct CatalogueVocabulary {
    QStringList kinds;                  // the first word
    std::vector<QStringList> kindWords; // the words of each kind's own, most frequent first
    QStringList words;                  // the others
    // Distinct words in all.
    int size() const;
};

// The catalogue's vocabulary (always the same).
const CatalogueVocabulary& ArticleVocabulary();

// Writes n articles into the database at `path`, and counts their words from the index at the
// end (no changes left to fold).
void FillArticleCatalogue(const QString& path, const QString& password, int n);

} // namespace quarvo::bench
