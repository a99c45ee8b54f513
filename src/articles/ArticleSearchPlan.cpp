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
//   the words that begin with its first two characters, along an index of their own, unless its
//   first rows are a small part of those read for them;
// - but a lead whose first rows (read again further on a few times) never hold the other words
//   does not lead so: its read would go through all the rows of its words, or of its first two
//   characters, for a screenful that may not be there;
// - otherwise (a beginning of one character, an order without those indexes, words seldom
//   together), when the words are often together in the first rows of the order the list walks
//   its order's index and checks each row, which meets a screenful soon; else the least common
//   word's articles are read, checked and sorted.
// Those choices only say which read is tried first. Whatever it is, a search reads before its
// first screen about twice the rows of its cheapest complete read at most: the least common word
// read whole, after the words are counted side by side up to its rows
// (boundedPlan). A read in the list's order is first tried up to so many rows, and kept only when
// they give a screenful (or all it has); else the least common word is read whole.
// A word of one character is a word of the index like the others, but it begins the words of
// most articles: it never leads a read in the list's order, and it is checked on the list of
// words of the rows the other words find.
// The articles of a word are at most this many to count as few: read whole, they cost about as
// much as a screenful read among the rows of many words.
constexpr int RareWordArticles = 500;
// A beginning of more words than a merged read takes is read among the rows of every word of its
// first two characters, of which its own may be a small part: when its first rows are fewer than
// one in this many of those read for them, a word is read whole first.
constexpr int SparseBeginning = 8;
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
// The rows the picker shows first.
constexpr int ScreenfulRows = 60;
// The rows a read in the list's order is tried on before the words are counted: a few
// milliseconds' read, which gives a screenful at once where the words are often together.
constexpr int FirstTrialRows = 2000;
// How many times more rows each further try reads (and the words are counted up to): with the
// counts read again each time, about twice the complete read at most.
constexpr int GrowTrial = 4;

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

// The first rows of a plan's read in the list's order, unchecked, up to a number of rows read:
// how many the read took, how many of its articles hold the lead's words and how many all the
// words, whether the read ended within them, and how far in the list's order it went.
struct FirstRows {
    qint64 read = 0;     // the rows read (of the word index; of FART2 for a walk)
    qint64 own = 0;      // the lead's articles among them
    qint64 together = 0; // those with all the words
    bool ended = false;  // nothing is left to read past them
    QString lastKey;     // in the list's order (the code after the description)
    QVariant reached;    // the value of the order column there

    // Whether the read gives its first screen within these rows.
    [[nodiscard]] bool screen() const { return ended || together >= ScreenfulRows; }
};

// The first `rows` rows of the word index that a beginning's read (FART2_INIZIO_ARTICOLI or
// _DESCRITTI) walks from the start on, in its order: PAROLA, CODART, PAROLE, S (the first two
// characters) and K (the key in the list's order). The read itself stops where the two
// characters end; these go on.
db::SqlFragment beginningRows(const ArticlePickerQuery& q, const WordPlan& plan, qint64 rows) {
    const bool byCode = q.order == PickerColumn::Code;
    const QString key = byCode ? QStringLiteral("substring(PAROLA from 1 for 2) || CODART")
                               : QStringLiteral("substring(PAROLA from 1 for 2) || DESCART || CODART");
    return {QStringLiteral("select first %1 PAROLA, CODART, PAROLE, substring(PAROLA from 1 for 2) as S, ")
                    .arg(rows) +
                (byCode ? QStringLiteral("CODART") : QStringLiteral("DESCART || CODART")) +
                QStringLiteral(" as K from FART2_PAROLE where ") + key +
                QStringLiteral(
                    " >= ? || coalesce(cast(? as char(%1)), '') plan (FART2_PAROLE order %2) order by ")
                    .arg(byCode ? 26 : DescriptionLength)
                    .arg(byCode ? QStringLiteral("FART2_PAROLE_INIZIO_CODART")
                                : QStringLiteral("FART2_PAROLE_INIZIO_DESCART")) +
                key,
            {plan.words.first().left(2), plan.from}};
}

// The select of the first `rows` rows of `plan`'s read (Merged, Beginning or Walk) as part `i` of
// a union: I, R (rows read), O (the lead's articles), T (with all the words), E (rows past the
// end of the read), K (the last key).
db::SqlFragment firstRowsSql(const ArticlePickerQuery& q, const WordPlan& plan, qint64 rows, std::size_t i) {
    const bool byCode = q.order == PickerColumn::Code;
    db::SqlFragment s;
    if (plan.way == WordPlan::Way::Walk) {
        s.add(QStringLiteral("select %1 as I, count(*) as R, count(*) as O, sum(iif(1=1").arg(i));
        s.add(wordConditions(plan.words, QStringLiteral("x.C")));
        s.add(QStringLiteral(", 1, 0)) as T, 0 as E, max(x.K) as K from (select first %1 f.CODART as C, ")
                  .arg(rows) +
              (byCode ? QStringLiteral("f.CODART") : QStringLiteral("f.DESCART || f.CODART")) +
              QStringLiteral(" as K from FART2 f where 1=1"));
        s.add(listConditions(q));
        s.add(orderBy(q) + QStringLiteral(") x"));
        return s;
    }
    db::SqlFragment together;
    together.add(QStringLiteral("1=1"));
    together.add(otherWords(plan.words.mid(1), QStringLiteral("x")));
    if (plan.way == WordPlan::Way::Merged) {
        s.add(QStringLiteral("select %1 as I, count(*) as R, count(*) as O, sum(iif(").arg(i));
        s.add(together);
        s.add(QStringLiteral(", 1, 0)) as T, 0 as E, max(x.K) as K from (select first %1 p.PAROLE, ")
                  .arg(rows) +
              (byCode ? QStringLiteral("p.CODART") : QStringLiteral("p.DESCART || p.CODART")) +
              QStringLiteral(" as K from "));
        s.add(leadRead(q, plan, {}));
        s.add(QStringLiteral(") x"));
        return s;
    }
    // A beginning of many words: the rows of every word of its first two characters along their
    // index from the start on, as its read walks them (FART2_INIZIO_ARTICOLI), counted here.
    const QString lead = plan.words.first();
    const QString two = lead.left(2);
    s.add(QStringLiteral("select %1 as I, count(*) as R, count(distinct iif(x.PAROLA starting with ?, "
                         "x.CODART, null)) as O, count(distinct iif(x.PAROLA starting with ? and ")
              .arg(i),
          {lead, lead});
    s.add(together);
    s.add(QStringLiteral(", x.CODART, null)) as T, sum(iif(x.S = ?, 0, 1)) as E, max(iif(x.S = ?, x.K, "
                         "null)) as K from ("),
          {two, two});
    s.add(beginningRows(q, plan, rows));
    s.add(QStringLiteral(") x"));
    return s;
}

// The first rows of each plan's read, `rows[i]` of plan i (one statement for all: on a server
// each statement is an answer to wait for).
std::vector<FirstRows> readFirst(const PickerReads& r, const ArticlePickerQuery& q,
                                 const std::vector<WordPlan>& plans, const std::vector<qint64>& rows) {
    const bool byCode = q.order == PickerColumn::Code;
    QStringList parts;
    db::Params params;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const db::SqlFragment part = firstRowsSql(q, plans[i], rows[i], i);
        parts << part.sql;
        params.insert(params.end(), part.params.begin(), part.params.end());
    }
    std::vector<FirstRows> out(plans.size());
    for (const db::Row& row : r.rows(parts.join(QStringLiteral(" union all ")), params)) {
        const auto i = static_cast<std::size_t>(row.integer(QStringLiteral("I")));
        FirstRows& f = out[i];
        f.read = row.integer(QStringLiteral("R"));
        f.own = row.integer(QStringLiteral("O"));
        f.together = row.integer(QStringLiteral("T"));
        f.ended = f.read < rows[i] || row.integer(QStringLiteral("E")) > 0;
        f.lastKey = row.text(QStringLiteral("K"));
        f.reached = byCode ? QVariant(f.lastKey) : QVariant(f.lastKey.left(DescriptionLength));
    }
    return out;
}

// A plan's read tried on its first `rows` rows: whether they give a screenful. A merged read and
// a walk (an article to a row) stop at the screenful; a beginning's rows are all counted (an
// article may have two of its words).
FirstRows tryRead(const PickerReads& r, const ArticlePickerQuery& q, const WordPlan& plan, qint64 rows) {
    db::SqlFragment s;
    if (plan.way == WordPlan::Way::Beginning) {
        // Rows, not articles: an article with two words of the beginning counts twice.
        s.add(QStringLiteral("select count(*) as T from (select first %1 1 as X from (").arg(ScreenfulRows));
        s.add(beginningRows(q, plan, rows));
        s.add(QStringLiteral(") x where x.S = ? and x.PAROLA starting with ?"),
              {plan.words.first().left(2), plan.words.first()});
        s.add(otherWords(plan.words.mid(1), QStringLiteral("x")));
        s.add(QStringLiteral(")"));
        const auto row = r.one(s.sql, s.params);
        FirstRows out;
        out.together = row ? row->integer(QStringLiteral("T")) : 0;
        out.read = rows;
        return out;
    }
    s.add(QStringLiteral("select count(*) as T from (select first %1 1 as X from (select first %2 ")
              .arg(ScreenfulRows)
              .arg(rows));
    if (plan.way == WordPlan::Way::Walk) {
        s.add(QStringLiteral("f.CODART as C from FART2 f where 1=1"));
        s.add(listConditions(q));
        s.add(orderBy(q) + QStringLiteral(") x where 1=1"));
        s.add(wordConditions(plan.words, QStringLiteral("x.C")));
    } else {
        s.add(QStringLiteral("p.PAROLE from "));
        s.add(leadRead(q, plan, {}));
        s.add(QStringLiteral(") x where 1=1"));
        s.add(otherWords(plan.words.mid(1), QStringLiteral("x")));
    }
    s.add(QStringLiteral(")"));
    FirstRows out;
    const auto row = r.one(s.sql, s.params);
    out.together = row ? row->integer(QStringLiteral("T")) : 0;
    out.read = rows;
    return out;
}

// The leads' first rows: a screenful's share of a merged read's, and of a beginning's read as
// many more as a sparse one reads for them.
std::vector<FirstRows> probeLeads(const PickerReads& r, const ArticlePickerQuery& q,
                                  const std::vector<WordPlan>& leads) {
    std::vector<qint64> rows;
    for (const WordPlan& lead : leads)
        rows.push_back(lead.way == WordPlan::Way::Beginning ? LeadProbeRows * SparseBeginning
                                                            : LeadProbeRows);
    return readFirst(r, q, leads, rows);
}

// Whether a probed lead is the better: one whose read ends within the probe (few articles, the
// fewer the better), else the one whose first rows hold the other words more often, else the
// one that goes further in the list's order (the less common where the others are).
bool betterLead(const FirstRows& a, const FirstRows& b) {
    if (a.ended != b.ended) return a.ended;
    if (a.ended) return a.own < b.own;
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
            std::vector<FirstRows> probes;
            for (int round = 0; round < LeadProbeRounds; ++round) {
                probes = probeLeads(r, q, candidates);
                best = 0;
                for (std::size_t i = 1; i < probes.size(); ++i)
                    if (betterLead(probes[i], probes[best])) best = i;
                const FirstRows& first = probes[best];
                if (first.together > 0 || first.ended) break;
                // No article up to the furthest of them holds every word: read on from there.
                const auto furthest =
                    std::max_element(probes.begin(), probes.end(),
                                     [](const auto& a, const auto& b) { return a.lastKey < b.lastKey; });
                for (WordPlan& candidate : candidates)
                    candidate.from = furthest->reached;
            }
            const FirstRows& chosen = probes[best];
            const WordPlan& leader = candidates[best];
            if (chosen.together > 0 || chosen.ended) {
                // A beginning of many words whose rows are a small part of those of its first two
                // characters: read in the list's order, most rows read would be the others'. A
                // word is read whole first (the least common: see boundedPlan).
                const bool sparse = leader.way == WordPlan::Way::Beginning && !chosen.ended &&
                                    chosen.read > SparseBeginning * std::max<qint64>(chosen.own, 1);
                if (sparse) {
                    plan.words = leader.words;
                    return lead(0, WordPlan::Way::Read, {});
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

// The least common of the words (the first MergedWords) and its rows, the words counted side by
// side up to its rows, or up to `limit` rows each (known: it has fewer). A letter is counted as
// the others: only as far as the least common word.
struct LeastWord {
    qsizetype at = -1; // in the words given; -1 when none is counted
    qint64 rows = 0;
    bool known = false;
};

LeastWord leastCommon(const PickerReads& r, const QStringList& words, std::optional<qint64> limit) {
    LeastWord least;
    db::Params params;
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < words.size() && static_cast<int>(at.size()) < MergedWords; ++i) {
        params.push_back(words[i]);
        at.push_back(i);
    }
    if (at.empty()) return least;
    while (static_cast<int>(params.size()) < MergedWords)
        params.push_back(QVariant());
    params.push_back(limit ? QVariant(*limit) : QVariant());
    QStringList marks;
    for (std::size_t i = 0; i < params.size(); ++i)
        marks << QStringLiteral("?");
    const auto row = r.one(QStringLiteral("select * from FART2_PAROLE_CONTA(") +
                               marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                           params);
    if (!row) return least;
    for (std::size_t i = 0; i < at.size(); ++i) {
        const qint64 n = row->integer(QStringLiteral("N%1").arg(i + 1));
        if (least.at < 0 || n < least.rows) {
            least.at = at[i];
            least.rows = n;
        }
    }
    least.known = !limit || least.rows < *limit;
    return least;
}

// The plan made sure to read before its first screen about twice its cheapest complete read at
// most. A read in the list's order is tried on FirstTrialRows, and kept if it gives its first
// screen within them; else the words are counted side by side up to GrowTrial times as many:
// when each has more, the complete read would read more than that, and the read is tried again
// on as many rows, and so on; when one has fewer, it is tried once more on as many rows as that
// word has if the rows tried hold the words often enough for a screenful there, or that word is
// read whole. A walk of FART2 checks a row of the word index for each row: it is tried on half as
// many. The words sought together leap along the index from one's row to the next of the
// others': they read at most about twice the rows of the least common, and are kept. A plan
// that would read a word whole walks the list's order first, as far as the same rule allows,
// and reads the least common word whole.
WordPlan boundedPlan(const PickerReads& r, const ArticlePickerQuery& q, WordPlan plan) {
    if (plan.way == WordPlan::Way::None || plan.way == WordPlan::Way::Together) return plan;
    const auto tried = [&](qint64 rows) {
        const qint64 share = plan.way == WordPlan::Way::Walk ? std::max<qint64>(rows / 2, 1) : rows;
        return tryRead(r, q, plan, share);
    };
    const auto readWhole = [&plan](const LeastWord& least) {
        if (least.at < 0) return plan;
        plan.words.move(least.at, 0);
        plan.way = WordPlan::Way::Read;
        plan.leadWords.clear();
        return plan;
    };
    // A plan that reads a word whole tries the list's own order first: walked, it may give a
    // screenful long before the word's rows are read.
    if (plan.way == WordPlan::Way::Read) plan.way = WordPlan::Way::Walk;
    for (qint64 rows = FirstTrialRows;; rows *= GrowTrial) {
        const FirstRows trial = tried(rows);
        if (trial.screen()) return plan;
        const LeastWord least = leastCommon(r, plan.words, rows * GrowTrial);
        if (least.at < 0) return plan;
        if (!least.known) continue;
        if (least.rows > rows && trial.together * least.rows >= ScreenfulRows * rows &&
            tried(least.rows).screen())
            return plan;
        return readWhole(least);
    }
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
    const WordPlan plan = boundedPlan(r, q, planWords(r, q, inOrder));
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
