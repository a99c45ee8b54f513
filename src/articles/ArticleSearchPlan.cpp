#include "articles/ArticleSearchPlan.h"

#include "app/db/Database.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace quarvo {

namespace {

using WordIndex::DescriptionLength;
using WordIndex::MergedChecks;
using WordIndex::MergedWords;
using WordIndex::SoughtWords;

// How the list finds the articles of its words. Each row of the word index carries the list of
// all its article's words and its description, so the articles of one word are checked for the
// others on the same row, and read in code or description order along an index. The least common
// word leads (several words are ranked among the first rows of the word index):
// - in code or description order, ascending, when two or three words each begin a few words (told
//   by the vocabulary), they are sought together along the index: the first row of one's words
//   from where the list has got to, then the first row past it of the words of one its article
//   lacks, and so on, an article with them all listed. The rows where the words do not stand
//   together (in description order a kind of article with its own measures stands together only
//   where its descriptions go on so) are leapt over in a seek or two each, and a screenful costs
//   about a seek for each article listed;
// - in those orders, when the lead alone is the beginning of a few words, the rows of those words
//   are read in the list's order and merged, the other words checked by the engine as it reads
//   them: a screenful costs a screenful's share of the lead's rows, whatever their number in all.
//   Among several words the one whose first rows hold the others most leads, unless one has few
//   articles;
// - when no word begins few words, the lead's rows are read in the list's order among those of
//   the words that begin with its first two characters, along an index of their own, unless it
//   has few articles, or its first rows are a small part of those read for them and it has not
//   many articles;
// - but a lead whose first rows (read again further on a few times) never hold the other words
//   does not lead so: its read would go through all the rows of its words, or of its first two
//   characters, for a screenful that may not be there. The least common word is read whole, as
//   in the other orders;
// - nor does a lead whose first rows hold them all only now and then, so that a screenful would
//   read thousands of rows, when a word has fewer: that word is read whole;
// - a lead with few articles: they are read from the word index, checked and sorted;
// - otherwise (a beginning of one character, an order without those indexes, words seldom
//   together), when the words are often together in the first rows of the order the list walks
//   its order's index and checks each row, which meets a screenful soon; else the least common
//   word's articles are read, checked and sorted.
// A word of one character is a word of the index like the others, but it begins the words of
// most articles: it never leads a read in the list's order, and it is checked on the list of
// words of the rows the other words find.
// The articles of a word are at most this many to count as few: read whole, they cost about as
// much as a screenful read among the rows of many words.
constexpr int RareWordArticles = 500;
// A beginning of more words than a merged read takes is read among the rows of every word of its
// first two characters, of which its own may be a small part: when its first rows are fewer than
// one in this many of those read for them, and it has fewer articles than this (a few thousand
// rows, read whole in tens of milliseconds), its articles are read whole.
constexpr int SparseBeginning = 8;
constexpr int FewBeginningArticles = 5000;
// The rows of the word index (in the order they were written, about six to an article) in which
// the words of a search are counted: a few hundred articles, in the pages of the index written
// first. A word found this often there has many articles.
constexpr int SampleWordRows = 1500;
constexpr int SampleCommon = 3;
// The rows of the order looked at to tell whether a word is common there, and how many of them
// must have it: one in a hundred, a screenful within a few thousand rows. The same share of the
// sampled articles tells words often together.
constexpr int ProbeRows = 1000;
constexpr int DenseMatches = 10;
// The words of a search that may lead, at most, and the first rows of each read to choose: the
// words of an article go together in the list's order (a kind of article first in its
// description, and often in its code), so the lead is the word whose first rows hold the others
// most often, not the least common one.
constexpr int LeadCandidates = 3;
constexpr int LeadProbeRows = 40;
// When none of the candidates' first rows hold the others, no article before the furthest of
// those rows does: the candidates are read again from there, so many times at most.
constexpr int LeadProbeRounds = 5;
// The rows the picker shows first. A lead whose first rows hold the other words only now and
// then costs about its rows read per article found, times a screenful: when that is more than
// FewBeginningArticles, a word with fewer rows than that is read whole instead. One lucky article
// among the probe's rows must not send the read through a whole range.
constexpr int ScreenfulRows = 60;

// Where the list's probes read: the reader's own connection and transaction.
class PickerReads {
public:
    PickerReads(db::Database& d, db::Transaction& tx) : d_(&d), tx_(&tx) {}

    std::vector<db::Row> rows(const QString& sql, const db::Params& params) const {
        return d_->query(*tx_, sql, params);
    }
    std::optional<db::Row> one(const QString& sql, const db::Params& params) const {
        return d_->queryOne(*tx_, sql, params);
    }

private:
    db::Database* d_;
    db::Transaction* tx_;
};

// For each beginning, the rows of the word index of the words that begin with it, counted up to
// `limit` (one statement for all: on a server each is an answer to wait for).
std::vector<qint64> rowsUpTo(const PickerReads& r, const QStringList& beginnings, int limit) {
    std::vector<qint64> out(static_cast<std::size_t>(beginnings.size()), 0);
    if (beginnings.isEmpty()) return out;
    QStringList parts;
    db::Params params;
    for (qsizetype i = 0; i < beginnings.size(); ++i) {
        parts << QStringLiteral(
                     "select %1 as I, count(*) as N from (select first %2 1 as X from FART2_PAROLE "
                     "where PAROLA starting with ?)")
                     .arg(i)
                     .arg(limit);
        params.push_back(beginnings[i]);
    }
    for (const db::Row& row : r.rows(parts.join(QStringLiteral(" union all ")), params))
        out[static_cast<std::size_t>(row.integer(QStringLiteral("I")))] = row.integer(QStringLiteral("N"));
    return out;
}

// Among the words of two characters or more, the one with the fewest rows of the index when
// some has fewer than FewBeginningArticles (the few a read whole takes in tens of milliseconds).
std::optional<QString> fewestRows(const PickerReads& r, const QStringList& words) {
    QStringList readable;
    for (const QString& w : words)
        if (w.size() >= 2) readable << w;
    const std::vector<qint64> counted = rowsUpTo(r, readable, FewBeginningArticles);
    std::optional<QString> fewest;
    qint64 least = FewBeginningArticles;
    for (qsizetype i = 0; i < readable.size(); ++i)
        if (counted[static_cast<std::size_t>(i)] < least) {
            least = counted[static_cast<std::size_t>(i)];
            fewest = readable[i];
        }
    return fewest;
}

bool isRareWord(const PickerReads& r, const QString& word) {
    const auto row = r.one(QStringLiteral("select count(*) as N from (select first %1 1 as X from "
                                          "FART2_PAROLE where PAROLA starting with ?)")
                               .arg(RareWordArticles),
                           {word});
    return row && row->integer(QStringLiteral("N")) < RareWordArticles;
}

// For each beginning, the words of the index that begin with it, in their order; empty when none
// or more than MergedWords do (as far as the words ever written tell: a word no article holds any
// more still counts).
std::vector<QStringList> wordsBeginningWith(const PickerReads& r, const QStringList& beginnings) {
    // The vocabulary may hold a word twice (two workstations wrote it at once): a few rows more
    // are read for those, and a range that still fills them counts as too many words. One
    // statement for all the beginnings: on a server each is an answer to wait for.
    constexpr int Rows = 2 * MergedWords + 1;
    std::vector<QStringList> out(static_cast<std::size_t>(beginnings.size()));
    if (beginnings.isEmpty()) return out;
    QStringList parts;
    db::Params params;
    for (qsizetype i = 0; i < beginnings.size(); ++i) {
        parts << QStringLiteral(
                     "select %1 as I, v.PAROLA from (select first %2 PAROLA from FART2_VOCABOLI where "
                     "PAROLA starting with ? order by PAROLA) v")
                     .arg(i)
                     .arg(Rows);
        params.push_back(beginnings[i]);
    }
    std::vector<int> read(out.size(), 0);
    for (const db::Row& row : r.rows(parts.join(QStringLiteral(" union all ")), params)) {
        const auto i = static_cast<std::size_t>(row.integer(QStringLiteral("I")));
        const QString w = row.text(QStringLiteral("PAROLA"));
        ++read[i];
        if (out[i].isEmpty() || out[i].last() != w) out[i] << w;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i].size() > MergedWords || read[i] == Rows) out[i].clear();
    return out;
}

// The conditions of the list on FART2 f: the kind and the start.
db::SqlFragment listConditions(const ArticlePickerQuery& q) {
    const QString order = QStringLiteral("f.") + PickerColumnName(q.order);
    db::SqlFragment s;
    if (q.nonGeneric)
        s.add(QStringLiteral(" and (f.MOVIMENTA is null or f.MOVIMENTA <> ?)"), {QStringLiteral("G")});
    if (q.start.isValid() && !q.start.isNull())
        s.add(QStringLiteral(" and ") + order +
                  (q.descending ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?")),
              {q.start});
    return s;
}

QString orderBy(const ArticlePickerQuery& q) {
    return QStringLiteral(" order by f.") + PickerColumnName(q.order) +
           (q.descending ? QStringLiteral(" desc") : QString());
}

// " and ..." for each of `words` on the row `row` of the word index: a word of its article
// begins so (each word of the list follows a blank).
db::SqlFragment otherWords(const QStringList& words, const QString& row) {
    db::SqlFragment s;
    for (const QString& w : words)
        s.add(QStringLiteral(" and position(? in ") + row + QStringLiteral(".PAROLE) > 0"),
              {QString(QLatin1Char(' ') + w)});
    return s;
}

// " and exists (...)": the article of code `code` has all the words; one row of the word index
// read, the first word's.
db::SqlFragment wordConditions(const QStringList& words, const QString& code) {
    db::SqlFragment s;
    if (words.isEmpty()) return s;
    s.add(QStringLiteral(" and exists (select 1 from FART2_PAROLE p2 where p2.CODART = ") + code +
              QStringLiteral(" and p2.PAROLA starting with ?"),
          {words.first()});
    s.add(otherWords(words.mid(1), QStringLiteral("p2")));
    s.add(QStringLiteral(")"));
    return s;
}

// Whether enough of the first rows in the list's order have all the words.
bool commonTogether(const PickerReads& r, const ArticlePickerQuery& q, const QStringList& words) {
    // The count stops at its mark: the rows of a common word are not all looked at.
    db::SqlFragment probe;
    probe.add(QStringLiteral("select count(*) as N from (select first %1 1 as X from (select first %2 "
                             "f.CODART as C from FART2 f where 1=1")
                  .arg(DenseMatches)
                  .arg(ProbeRows));
    probe.add(listConditions(q));
    probe.add(orderBy(q) + QStringLiteral(") s where 1=1"));
    probe.add(wordConditions(words, QStringLiteral("s.C")));
    probe.add(QStringLiteral(")"));
    const auto row = r.one(probe.sql, probe.params);
    return row && row->integer(QStringLiteral("N")) >= DenseMatches;
}

// Several words counted among the first rows of the word index: put in order, the least common
// first (words found as often keep their order), and whether they are often together.
struct WordSample {
    QStringList words;
    std::vector<qint64> found; // the rows of each word in the sample
    bool together = false;
};

WordSample sampleWords(const PickerReads& r, const QStringList& words) {
    // Each article's rows all carry its words: the share of rows with every word is the share of
    // articles (weighed by their words), without telling the articles apart.
    db::SqlFragment s;
    s.add(QStringLiteral("select count(*) as A, sum(iif(1=1"));
    s.add(otherWords(words, QStringLiteral("p")));
    s.add(QStringLiteral(", 1, 0)) as T"));
    for (qsizetype i = 0; i < words.size(); ++i)
        s.add(QStringLiteral(", sum(iif(PAROLA starting with ?, 1, 0)) as N%1").arg(i), {words[i]});
    s.add(QStringLiteral(" from (select first %1 PAROLA, PAROLE from FART2_PAROLE) p").arg(SampleWordRows));
    const auto row = r.one(s.sql, s.params);
    if (!row) return {words, std::vector<qint64>(static_cast<std::size_t>(words.size()), 0), false};
    std::vector<std::pair<qint64, QString>> ranked;
    for (qsizetype i = 0; i < words.size(); ++i)
        ranked.emplace_back(row->integer(QStringLiteral("N%1").arg(i)), words[i]);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    WordSample out;
    for (const auto& w : ranked) {
        out.words << w.second;
        out.found.push_back(w.first);
    }
    const qint64 together = row->integer(QStringLiteral("T"));
    out.together = together > 0 && together * ProbeRows >= row->integer(QStringLiteral("A")) * DenseMatches;
    return out;
}

// How the list reads the articles of its words.
struct WordPlan {
    enum class Way { None, Merged, Beginning, Together, Read, Walk };
    Way way = Way::None;
    QStringList words;               // the lead first (Together: the words sought first)
    QStringList leadWords;           // Merged: the words the lead begins
    std::vector<QStringList> sought; // Together: the words each of the first words begins
    QVariant from; // Merged, Beginning, Together: where the lead's rows are read from (no article
                   // of the list comes before)
};

// The words of a plan that its read checks as it reads, or the list's select after it.
QStringList checkedWords(const WordPlan& plan) {
    return plan.words.mid(plan.way == WordPlan::Way::Together ? static_cast<qsizetype>(plan.sought.size())
                                                              : 1);
}

// The read of the lead's rows in the list's order from its start (Merged or Beginning), or of the
// words sought together (Together), with the first of `checks` checked by the engine: the
// procedure and its parameters.
db::SqlFragment leadRead(const ArticlePickerQuery& q, const WordPlan& plan, const QStringList& checks) {
    const bool byCode = q.order == PickerColumn::Code;
    db::Params params;
    QString procedure;
    if (plan.way == WordPlan::Way::Together) {
        for (int i = 0; i < SoughtWords; ++i)
            params.push_back(i < static_cast<int>(plan.sought.size()) ? QVariant(plan.words.at(i))
                                                                      : QVariant());
        for (int i = 0; i < SoughtWords; ++i)
            params.push_back(i < static_cast<int>(plan.sought.size())
                                 ? QVariant(plan.sought[static_cast<std::size_t>(i)].join(QLatin1Char(' ')))
                                 : QVariant());
        procedure =
            byCode ? QStringLiteral("FART2_INSIEME_ARTICOLI") : QStringLiteral("FART2_INSIEME_DESCRITTI");
    } else if (plan.way == WordPlan::Way::Merged) {
        for (int i = 0; i < MergedWords; ++i)
            params.push_back(i < plan.leadWords.size() ? QVariant(plan.leadWords.at(i)) : QVariant());
        procedure =
            byCode ? QStringLiteral("FART2_PAROLE_ARTICOLI") : QStringLiteral("FART2_PAROLE_DESCRITTI");
    } else {
        params.push_back(plan.words.first());
        procedure =
            byCode ? QStringLiteral("FART2_INIZIO_ARTICOLI") : QStringLiteral("FART2_INIZIO_DESCRITTI");
    }
    for (int i = 0; i < MergedChecks; ++i)
        params.push_back(i < checks.size() ? QVariant(QString(QLatin1Char(' ') + checks.at(i))) : QVariant());
    params.push_back(plan.from);
    QStringList marks;
    for (std::size_t i = 0; i < params.size(); ++i)
        marks << QStringLiteral("?");
    return {procedure + QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QStringLiteral(") p"), params};
}

// The first rows of a lead's read, unchecked: how many there are, how many hold the other words,
// and how far in the list's order they go. probeLeads reads them for each lead.
struct LeadProbe {
    int rows = 0;
    int together = 0;
    qint64 read = 0;  // the rows of the index read for them (a beginning of many words)
    QString lastKey;  // in the list's order (the code after the description)
    QVariant reached; // the value of the order column there
};

std::vector<LeadProbe> probeLeads(const PickerReads& r, const ArticlePickerQuery& q,
                                  const std::vector<WordPlan>& leads) {
    // One statement for all, and only the counts come back: on a server each statement is an
    // answer to wait for. The key of a row in the list's order: its code, or its description
    // (its whole width) and code.
    const bool byCode = q.order == PickerColumn::Code;
    QStringList parts;
    db::Params params;
    for (std::size_t i = 0; i < leads.size(); ++i) {
        const db::SqlFragment read = leadRead(q, leads[i], {});
        db::SqlFragment together;
        together.add(QStringLiteral("1=1"));
        together.add(otherWords(leads[i].words.mid(1), QStringLiteral("x")));
        parts << QStringLiteral("select %1 as I, count(*) as N, sum(iif(").arg(i) + together.sql +
                     QStringLiteral(", 1, 0)) as T, max(x.K) as K, max(x.L) as L from (select first %1 "
                                    "p.PAROLE, %2 as K, %3 as L from ")
                         .arg(LeadProbeRows)
                         .arg(byCode ? QStringLiteral("p.CODART") : QStringLiteral("p.DESCART || p.CODART"))
                         .arg(leads[i].way == WordPlan::Way::Beginning ? QStringLiteral("p.LETTE")
                                                                       : QStringLiteral("0")) +
                     read.sql + QStringLiteral(") x");
        params.insert(params.end(), together.params.begin(), together.params.end());
        params.insert(params.end(), read.params.begin(), read.params.end());
    }
    std::vector<LeadProbe> probes(leads.size());
    for (const db::Row& row : r.rows(parts.join(QStringLiteral(" union all ")), params)) {
        LeadProbe& probe = probes[static_cast<std::size_t>(row.integer(QStringLiteral("I")))];
        probe.rows = static_cast<int>(row.integer(QStringLiteral("N")));
        probe.together = static_cast<int>(row.integer(QStringLiteral("T")));
        probe.read = row.integer(QStringLiteral("L"));
        probe.lastKey = row.text(QStringLiteral("K"));
        probe.reached = byCode ? QVariant(probe.lastKey) : QVariant(probe.lastKey.left(DescriptionLength));
    }
    return probes;
}

// Whether a probed lead is the better: one whose rows end within the probe (few articles, the
// fewer the better), else the one whose first rows hold the other words more often, else the
// one that goes further in the list's order (the less common where the others are).
bool betterLead(const LeadProbe& a, const LeadProbe& b) {
    if (a.rows < LeadProbeRows || b.rows < LeadProbeRows) return a.rows < b.rows;
    if (a.together != b.together) return a.together > b.together;
    return a.lastKey > b.lastKey;
}

WordPlan planWords(const PickerReads& r, const ArticlePickerQuery& q, bool ordered) {
    WordPlan plan;
    plan.words = q.words;
    if (plan.words.isEmpty()) return plan;
    // The longest word is the likeliest to be rare.
    std::stable_sort(plan.words.begin(), plan.words.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    const auto lead = [&plan](qsizetype i, WordPlan::Way way, const QStringList& leadWords) {
        plan.words.move(i, 0);
        plan.way = way;
        plan.leadWords = leadWords;
        return plan;
    };
    if (ordered) {
        // The words of two characters or more may lead: read through the merged read of the few
        // words each begins, or among the words of its first two characters (those with few
        // articles are read whole at once). A word of one character is checked only.
        QStringList leading;
        std::vector<qsizetype> at;
        for (qsizetype i = 0; i < plan.words.size() && static_cast<int>(leading.size()) < LeadCandidates; ++i)
            if (plan.words[i].size() >= 2) {
                leading << plan.words[i];
                at.push_back(i);
            }
        const std::vector<QStringList> begun = wordsBeginningWith(r, leading);
        std::vector<WordPlan> candidates;
        for (std::size_t c = 0; c < at.size(); ++c) {
            const qsizetype i = at[c];
            if (begun[c].isEmpty() && isRareWord(r, plan.words[i])) return lead(i, WordPlan::Way::Read, {});
            WordPlan candidate = plan;
            candidate.words.move(i, 0);
            candidate.way = begun[c].isEmpty() ? WordPlan::Way::Beginning : WordPlan::Way::Merged;
            candidate.leadWords = begun[c];
            candidates.push_back(candidate);
        }
        const QVariant from = q.start.isValid() && !q.start.isNull() ? q.start : QVariant();
        for (WordPlan& candidate : candidates)
            candidate.from = from;
        // A word of few words alone has nothing to be seldom with, and its read reads its own.
        if (candidates.size() == 1 && plan.words.size() == 1 &&
            candidates.front().way == WordPlan::Way::Merged)
            return candidates.front();
        // Two or three of few words each: sought along the index together, each where the
        // others' rows have got to.
        WordPlan together = plan;
        together.way = WordPlan::Way::Together;
        together.from = from;
        together.words.clear();
        for (const WordPlan& candidate : candidates)
            if (candidate.way == WordPlan::Way::Merged &&
                static_cast<int>(together.sought.size()) < SoughtWords) {
                together.words << candidate.words.first();
                together.sought.push_back(candidate.leadWords);
            }
        if (together.sought.size() >= 2) {
            for (const QString& w : plan.words)
                if (!together.words.contains(w)) together.words << w;
            return together;
        }
        if (!candidates.empty()) {
            std::size_t best = 0;
            std::vector<LeadProbe> probes;
            for (int round = 0; round < LeadProbeRounds; ++round) {
                probes = probeLeads(r, q, candidates);
                best = 0;
                for (std::size_t i = 1; i < probes.size(); ++i)
                    if (betterLead(probes[i], probes[best])) best = i;
                const LeadProbe& first = probes[best];
                if (first.together > 0 || first.rows < LeadProbeRows) break;
                // No article up to the furthest of them holds every word: read on from there.
                const auto furthest =
                    std::max_element(probes.begin(), probes.end(),
                                     [](const auto& a, const auto& b) { return a.lastKey < b.lastKey; });
                for (WordPlan& candidate : candidates)
                    candidate.from = furthest->reached;
            }
            const LeadProbe& chosen = probes[best];
            const WordPlan& leader = candidates[best];
            if (chosen.together > 0 || chosen.rows < LeadProbeRows) {
                // A beginning of many words whose rows are a small part of those of its first two
                // characters: read in the list's order, most rows read would be the others'.
                // With not many articles, they are read whole.
                const bool sparse = leader.way == WordPlan::Way::Beginning &&
                                    chosen.read > SparseBeginning * std::max(chosen.rows, 1);
                if (sparse && rowsUpTo(r, {leader.words.first()}, FewBeginningArticles).front() <
                                  FewBeginningArticles) {
                    plan.words = leader.words;
                    return lead(0, WordPlan::Way::Read, {});
                }
                // Its first rows hold them all only now and then: a screenful would read more rows
                // than a word with few has.
                if (chosen.rows == LeadProbeRows) {
                    const qint64 perProbe = leader.way == WordPlan::Way::Beginning
                                                ? std::max<qint64>(chosen.read, chosen.rows)
                                                : chosen.rows;
                    if (perProbe * ScreenfulRows / chosen.together > FewBeginningArticles) {
                        plan.words = leader.words;
                        if (const std::optional<QString> fewer =
                                fewestRows(r, sparse ? plan.words.mid(1) : plan.words))
                            return lead(plan.words.indexOf(*fewer), WordPlan::Way::Read, {});
                    }
                }
                return leader;
            }
            // Seldom together: the lead's read would go on through rows none of which has them
            // all, as far as its words go (a beginning of many words, as far as its first two
            // characters go), whatever the rows asked for. The least common word is read whole
            // instead, as in the other orders.
        }
    }
    const WordSample sample = sampleWords(r, plan.words);
    plan.words = sample.words;
    // A word found often in the sample has many articles; one seldom found is counted.
    const auto rare = [&](qsizetype i) {
        return sample.found[static_cast<std::size_t>(i)] < SampleCommon && isRareWord(r, plan.words[i]);
    };
    // Often together in the first articles written: the list's own first rows must say so too,
    // or the walk could go through the whole table for a screenful. A letter alone begins words
    // of most articles: its rows are not counted.
    const bool common = plan.words.first().size() < 2 || !rare(0);
    const bool together = plan.words.size() == 1 || sample.together;
    return lead(
        0, together && common && commonTogether(r, q, plan.words) ? WordPlan::Way::Walk : WordPlan::Way::Read,
        {});
}

// The list's select: `columns` read, `extra` conditions added; `limit` rows at most (0: all).
db::SqlFragment pickerSelect(const PickerReads& r, const ArticlePickerQuery& q, const QString& columns,
                             const db::SqlFragment& extra, bool ordered, int limit) {
    db::SqlFragment s;
    s.add(QStringLiteral("select "));
    if (limit > 0) s.add(QStringLiteral("first %1 ").arg(limit));
    s.add(columns + QStringLiteral(" from "));
    // The reads of the word index in the list's order go in code or description order,
    // ascending, with no further condition.
    const bool inOrder = !q.descending && extra.sql.isEmpty() &&
                         (q.order == PickerColumn::Code || q.order == PickerColumn::Description);
    const WordPlan plan = planWords(r, q, inOrder);
    if (plan.way == WordPlan::Way::Merged || plan.way == WordPlan::Way::Beginning ||
        plan.way == WordPlan::Way::Together) {
        // The lead's rows in the list's order, from the start on, each article once, the other
        // words checked; the join keeps that order (a procedure has no index: the engine reads
        // it first and finds each article by its key), so the list needs no sort: an "order by"
        // would read every article of the words before the first row.
        const QStringList others = checkedWords(plan);
        s.add(leadRead(q, plan, others));
        s.add(QStringLiteral(" join FART2 f on f.CODART = p.CODART where 1=1"));
        s.add(otherWords(others.mid(MergedChecks), QStringLiteral("p")));
        s.add(listConditions(q));
        return s;
    }
    if (plan.way == WordPlan::Way::Read) {
        s.add(QStringLiteral("(select distinct p.CODART from FART2_PAROLE p where p.PAROLA starting with ?"),
              {plan.words.first()});
        s.add(otherWords(plan.words.mid(1), QStringLiteral("p")));
        s.add(QStringLiteral(") w join FART2 f on f.CODART = w.CODART where 1=1"));
    } else {
        s.add(QStringLiteral("FART2 f where 1=1"));
        s.add(wordConditions(plan.words, QStringLiteral("f.CODART")));
    }
    s.add(listConditions(q));
    s.add(extra);
    if (ordered) s.add(orderBy(q));
    return s;
}

std::optional<QVariant> searchStart(const PickerReads& r, ArticlePickerQuery query, const QString& prefix) {
    if (prefix.isEmpty()) return std::nullopt;
    const QString column = QStringLiteral("f.") + PickerColumnName(query.order);
    if (!query.descending) {
        // The first row from the text on: it begins with the text, or no row does.
        query.start = prefix;
        const db::SqlFragment sql = pickerSelect(r, query, column + QStringLiteral(" as K"), {}, true, 1);
        const auto row = r.one(sql.sql, sql.params);
        if (!row || !BeginsAsStored(row->text(QStringLiteral("K")), prefix)) return std::nullopt;
        return row->value(QStringLiteral("K"));
    }
    query.start = QVariant();
    const db::SqlFragment sql = pickerSelect(
        r, query, column + QStringLiteral(" as K"),
        {QStringLiteral(" and ") + column + QStringLiteral(" starting with ?"), {prefix}}, true, 1);
    const auto row = r.one(sql.sql, sql.params);
    if (!row) return std::nullopt;
    return row->value(QStringLiteral("K"));
}

std::optional<PickerPosition> startOf(const PickerReads& r, const ArticlePickerQuery& query,
                                      const QString& code) {
    if (code.isEmpty()) return std::nullopt;
    const QString column = QStringLiteral("f.") + PickerColumnName(query.order);
    // The first article of the list from the code on, by code: it begins with the code, or none does.
    ArticlePickerQuery byCode = query;
    byCode.order = PickerColumn::Code;
    byCode.descending = false;
    byCode.start = code;
    const db::SqlFragment sql =
        pickerSelect(r, byCode, QStringLiteral("f.CODART, ") + column + QStringLiteral(" as K"), {}, true, 1);
    const auto row = r.one(sql.sql, sql.params);
    if (!row || !row->text(QStringLiteral("CODART")).startsWith(code)) return std::nullopt;
    return PickerPosition{row->text(QStringLiteral("CODART")), row->value(QStringLiteral("K"))};
}

} // namespace

QString PickerColumnName(PickerColumn column) {
    switch (column) {
    case PickerColumn::Code:
        return QStringLiteral("CODART");
    case PickerColumn::Type:
        return QStringLiteral("PRODUZ_PROPRIA");
    case PickerColumn::Description:
        break;
    }
    return QStringLiteral("DESCART");
}

QStringList SearchWords(const QString& text) {
    QString upper = text.toUpper();
    for (QChar& c : upper)
        if (WordIndex::Separators.contains(c)) c = QLatin1Char(' ');
    QStringList words;
    for (const QString& w : upper.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString cut = w.left(WordIndex::WordLength);
        if (!words.contains(cut)) words << cut;
    }
    return words;
}

bool BeginsAsStored(const QString& value, const QString& prefix) {
    if (value.startsWith(prefix)) return true;
    // Past the value the column holds blanks.
    if (!prefix.startsWith(value)) return false;
    for (qsizetype i = value.size(); i < prefix.size(); ++i)
        if (prefix.at(i) != QLatin1Char(' ')) return false;
    return true;
}

namespace {

db::SqlFragment pickerSql(const PickerReads& r, const ArticlePickerQuery& query) {
    const QString price =
        query.listPrice ? QStringLiteral("f.PZ_LISTINO") : QStringLiteral("f.PZ_IMPONIBILE");
    return pickerSelect(r, query,
                        QStringLiteral("f.CODART, f.DESCART, f.PRODUZ_PROPRIA, cast(round(") + price +
                            QStringLiteral(", 2) as numeric(18, 2)) as PZ_CASSA"),
                        {}, true, 0);
}

} // namespace

db::SqlFragment ArticlePickerSql(db::Database& d, db::Transaction& tx, const ArticlePickerQuery& query) {
    return pickerSql(PickerReads(d, tx), query);
}

std::optional<QVariant> ArticlePickerSearchStart(db::Database& d, db::Transaction& tx,
                                                 const ArticlePickerQuery& query, const QString& prefix) {
    return searchStart(PickerReads(d, tx), query, prefix);
}

std::optional<PickerPosition> ArticlePickerStartOf(db::Database& d, db::Transaction& tx,
                                                   const ArticlePickerQuery& query, const QString& code) {
    return startOf(PickerReads(d, tx), query, code);
}

} // namespace quarvo
