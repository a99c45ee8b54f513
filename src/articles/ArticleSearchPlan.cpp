#include "articles/ArticleSearchPlan.h"

#include "app/db/Database.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quarvo {

namespace {

using WordIndex::DescriptionLength;
using WordIndex::MergedChecks;
using WordIndex::MergedWords;
using WordIndex::SoughtWords;

// How the list finds the articles of its words. Each row of the word index carries the list of
// all its article's words and its description, so the articles of one word are checked for the
// others on the same row, and read in code or description order along an index. The words are
// counted first (FART2_PAROLE_CONTATE: a row a word, not a row an article), and the cheapest
// complete read is known before any other: the least common word's rows read whole, checked and
// sorted. Whatever read is tried first, a search reads before its first screen about twice as
// many rows at most (and the thousand rows of a probe of the list's order):
// - a least common word with few articles is read so at once;
// - in code or description order, ascending, when two or three words each begin a few words (told
//   by the vocabulary), they are sought together along the index: the first row of one's words
//   from where the list has got to, then the first row past it of the words of one its article
//   lacks, and so on, an article with them all listed. The rows where the words do not stand
//   together are leapt over in a seek or two each, and a screenful costs about a seek for each
//   article listed;
// - in those orders, when the lead is the beginning of a few words, the rows of those words are
//   read in the list's order and merged, the other words checked as they are read: a screenful
//   costs a screenful's share of the lead's rows. Among several words the one whose first rows
//   hold the others most leads;
// - when the lead begins many words, its rows are read in the list's order among those of the
//   words that begin with its first two characters, along an index of their own;
// - each of these reads (a row read through a procedure costs about ProcedureRowCost rows of the
//   complete read) stops where it has cost about as much as the complete read without a
//   screenful, and the complete read takes its place;
// - a lead whose first rows (read again further on a few times) never hold the other words, or
//   hold them so seldom that a screenful would cost more than the complete read, does not lead
//   so: the complete read is done;
// - otherwise (a beginning of one character, an order without those indexes, words seldom
//   together), when the words are often together in the first rows of the order and the
//   complete read costs more than finding that out, the list walks its order's index and checks
//   each row, which meets a screenful soon; the walk is cut where it has read about as many rows
//   as the complete read, which then takes its place unless a screenful is found.
// A word of one character is a word of the index like the others, but it begins the words of
// most articles: it never leads a read in the list's order, and is checked on the list of words
// of the rows the other words find (read whole, it reads every word it begins).
// The articles of a word are at most this many to count as few: read whole, they cost about as
// much as a screenful read among the rows of many words.
constexpr int RareWordArticles = 500;
// The rows of the order looked at to tell whether the words are common there together, and how
// many of them must have them: one in a hundred, a screenful within a few thousand rows.
constexpr int ProbeRows = 1000;
constexpr int DenseMatches = 10;
// What a walk's probe reads: the list's first rows, each with a row of the index.
constexpr qint64 WalkProbe = 2 * ProbeRows;
// The words of a search that may lead, at most, and the first rows of each read to choose: the
// words of an article go together in the list's order (a kind of article first in its
// description, and often in its code), so the lead is the word whose first rows hold the others
// most often, not the least common one.
constexpr int LeadCandidates = 3;
constexpr int LeadProbeRows = 40;
// When none of the candidates' first rows hold the others, no article before the furthest of
// those rows does: the candidates are read again from there, so many times at most.
constexpr int LeadProbeRounds = 5;
// A row read through a procedure (the reads in the list's order) costs about so many rows of the
// complete read, which the engine reads along an index on its own: 11 µs against 1.4 µs on the
// benchmark's catalogue.
constexpr qint64 ProcedureRowCost = 8;
// The rows the picker shows first: what a read given a limit must find within it.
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
    db::Database& database() const { return *d_; }
    db::Transaction& transaction() const { return *tx_; }

private:
    db::Database* d_;
    db::Transaction* tx_;
};

// The rows of the word index of the words that begin with each beginning, as FART2_PAROLE_CONTATE
// counts them (each key's total and the changes saves have added since): a beginning of two characters has
// rows of its own there, another one the rows of each word that begins so (one statement for all: on a server
// each is an answer to wait for). Such a beginning of more than CountedWords words (a letter alone) is not
// counted: max().
constexpr int CountedWords = 10000;

std::vector<qint64> countedRows(const PickerReads& r, const QStringList& beginnings) {
    std::vector<qint64> out(static_cast<std::size_t>(beginnings.size()), 0);
    if (beginnings.isEmpty()) return out;
    QStringList parts;
    db::Params params;
    for (qsizetype i = 0; i < beginnings.size(); ++i) {
        if (beginnings[i].size() == 2) {
            parts << QStringLiteral("select %1 as I, coalesce(sum(RIGHE), 0) as N, 0 as W from "
                                    "FART2_PAROLE_CONTATE where PAROLA = ?")
                         .arg(i);
            params.push_back(QString(QLatin1Char(' ') + beginnings[i]));
        } else {
            // The words are those with a total; the changes not folded yet are added to their rows.
            parts << QStringLiteral("select %1 as I, coalesce(sum(RIGHE), 0) + iif(count(*) > %3, 0, (select "
                                    "coalesce(sum(v.RIGHE), 0) from FART2_PAROLE_VARIAZIONI v where v.PAROLA "
                                    "starting with ?)) as N, count(*) as W from (select first %2 RIGHE from "
                                    "FART2_PAROLE_CONTE where PAROLA starting with ?)")
                         .arg(i)
                         .arg(CountedWords + 1)
                         .arg(CountedWords);
            params.push_back(beginnings[i]);
            params.push_back(beginnings[i]);
        }
    }
    for (const db::Row& row : r.rows(parts.join(QStringLiteral(" union all ")), params))
        out[static_cast<std::size_t>(row.integer(QStringLiteral("I")))] =
            row.integer(QStringLiteral("W")) > CountedWords ? std::numeric_limits<qint64>::max()
                                                            : row.integer(QStringLiteral("N"));
    return out;
}

// How many rows of the word index the words of a search have, and their first two characters'
// (what a read of a beginning of many words goes through).
struct WordCounts {
    std::map<QString, qint64> rows;
    QString least; // the word with the fewest rows; empty: none counted
    qint64 leastRows = 0;

    qint64 of(const QString& beginning) const {
        const auto it = rows.find(beginning);
        return it == rows.end() ? std::numeric_limits<qint64>::max() : it->second;
    }
};

WordCounts countWords(const PickerReads& r, const QStringList& words) {
    QStringList counted;
    for (const QString& w : words) {
        if (!counted.contains(w)) counted << w;
        if (w.size() >= 2 && !counted.contains(w.left(2))) counted << w.left(2);
    }
    const std::vector<qint64> n = countedRows(r, counted);
    WordCounts out;
    for (qsizetype i = 0; i < counted.size(); ++i)
        out.rows[counted[i]] = n[static_cast<std::size_t>(i)];
    for (const QString& w : words)
        if (out.of(w) < std::numeric_limits<qint64>::max() &&
            (out.least.isEmpty() || out.of(w) < out.leastRows)) {
            out.least = w;
            out.leastRows = out.of(w);
        }
    return out;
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

// The conditions of the list on FART2 f: the kind (where it begins or goes on past a row: see
// pastParts).
db::SqlFragment listConditions(const ArticlePickerQuery& q) {
    db::SqlFragment s;
    if (q.nonGeneric)
        s.add(QStringLiteral(" and (f.MOVIMENTA is null or f.MOVIMENTA <> ?)"), {QStringLiteral("G")});
    return s;
}

// The list's order: its column, then the code, both the same way, so that two reads of the list
// agree on the order of articles of equal value. `sorted`: for a sort, which orders the values
// as the indexes do (a comparison pads a value with blanks, so that "VITE" + TAB comes before
// "VITE" there, after it in an index).
QString orderBy(const ArticlePickerQuery& q, bool sorted = false) {
    const QString way = q.descending ? QStringLiteral(" desc") : QString();
    const auto key = [sorted](PickerColumn c) {
        const QString column = QStringLiteral("f.") + PickerColumnName(c);
        return sorted ? IndexOrderKey(column, PickerColumnWidth(c)) : column;
    };
    if (q.order == PickerColumn::Code) return QStringLiteral(" order by ") + key(PickerColumn::Code) + way;
    return QStringLiteral(" order by ") + key(q.order) + way + QStringLiteral(", ") +
           key(PickerColumn::Code) + way;
}

// The index of FART2 in the list's order (the column and the code), named to the engine: with a
// condition on the code beside it, it would rather find the rows by the key and sort them.
QString orderPlan(const ArticlePickerQuery& q) {
    QString index;
    switch (q.order) {
    case PickerColumn::Code:
        index = q.descending ? QStringLiteral("FART2_CODART_DESC") : QStringLiteral("PK_FART2");
        break;
    case PickerColumn::Description:
        index = q.descending ? QStringLiteral("FART2_DESCART_DESC") : QStringLiteral("FART2_DESCART1");
        break;
    case PickerColumn::Type:
        index = q.descending ? QStringLiteral("FART2_PRODUZ_PROPRIA_DESC")
                             : QStringLiteral("FART2_PRODUZ_PROPRIA");
        break;
    }
    return QStringLiteral(" plan (f order ") + index + QLatin1Char(')');
}

// The parts of the values that an index orders after `key` (before it, `descending`), in the
// list's order, each read along the index from near the key: conditions on `column` of `width`
// characters, no value left out. A comparison pads values with blanks and an index orders them
// without their trailing blanks: they disagree where a value goes on past another with (blanks
// and) a character below the blank, which the comparison puts before the shorter value.
// - Forwards: the values that go on past the key so (below the key as compared, after it in the
//   index: "VITE" + TAB after "VITE"), then those above the key as compared, less the beginnings
//   of the key that go on so (above it as compared, before it in the index).
// - Backwards: the values below the key as compared that do not go on past it, with those
//   beginnings of the key in their places among them.
std::vector<db::SqlFragment> valuesPast(const QString& column, int width, const QVariant& key,
                                        bool descending) {
    const QString k = IndexOrderValue(key.toString());
    const QString param = QStringLiteral("cast(? as varchar(%1))").arg(width + 2);
    const QString exact = IndexOrderKey(column, width);
    const QString exactParam = IndexOrderKey(param, width + 2);
    std::vector<db::SqlFragment> parts;
    // A comparison the engine does not take for a bound of its read: beside a beginning sought,
    // another bound would take the beginning's place.
    const QString compared = column + QStringLiteral(" || ''");
    if (!descending) {
        if (k.size() < width)
            parts.push_back({QStringLiteral(" and ") + column + QStringLiteral(" starting with ") + param +
                                 QStringLiteral(" and ") + compared + QStringLiteral(" < ") + param,
                             {k, k}});
        parts.push_back({QStringLiteral(" and ") + column + QStringLiteral(" > ") + param +
                             QStringLiteral(" and ") + exact + QStringLiteral(" > ") + exactParam,
                         {k, k}});
        return parts;
    }
    // The beginnings of the key that go on with (blanks and) a character below the blank, the
    // longest first.
    QStringList beginnings;
    for (qsizetype i = k.size() - 1; i >= 0; --i)
        if (k.at(i) < QLatin1Char(' ')) {
            const QString b = IndexOrderValue(k.left(i));
            if (beginnings.isEmpty() || beginnings.last() != b) beginnings << b;
        }
    QString longer; // the beginning listed before
    for (qsizetype i = 0; i <= beginnings.size(); ++i) {
        db::SqlFragment part{QStringLiteral(" and ") + (i < beginnings.size() ? compared : column) +
                                 QStringLiteral(" < ") + param + QStringLiteral(" and ") + column +
                                 QStringLiteral(" not starting with ") + param,
                             {k, k}};
        if (i < beginnings.size())
            part.add(QStringLiteral(" and ") + column + QStringLiteral(" starting with ") + param,
                     {beginnings[i]});
        if (i > 0)
            part.add(QStringLiteral(" and ") + column + QStringLiteral(" not starting with ") + param,
                     {longer});
        parts.push_back(part);
        if (i < beginnings.size()) {
            parts.push_back(
                {QStringLiteral(" and ") + column + QStringLiteral(" = ") + param, {beginnings[i]}});
            longer = beginnings[i];
        }
    }
    return parts;
}

// Where the list begins, as parts in its order: past q.after (by its value and code), or from
// q.start (its value's articles and those after it); one part, empty, where it begins at its top.
// The articles without a value come first forwards, last backwards. The engine bounds a read on
// the code only beside an equal value: one condition for all would have it read the row's value
// from its first article at every screenful.
std::vector<db::SqlFragment> pastParts(const ArticlePickerQuery& q) {
    const bool hasStart = q.start.isValid() && !q.start.isNull();
    if (!q.after && !hasStart) return {db::SqlFragment{}};
    const int codeWidth = PickerColumnWidth(PickerColumn::Code);
    std::vector<db::SqlFragment> parts;
    if (q.order == PickerColumn::Code) {
        if (!q.after) parts.push_back({QStringLiteral(" and f.CODART = ?"), {q.start}});
        for (const db::SqlFragment& p : valuesPast(QStringLiteral("f.CODART"), codeWidth,
                                                   q.after ? QVariant(q.after->code) : q.start, q.descending))
            parts.push_back(p);
        return parts;
    }
    const QString column = QStringLiteral("f.") + PickerColumnName(q.order);
    const int width = PickerColumnWidth(q.order);
    const QVariant key = q.after ? q.after->key : q.start;
    if (!key.isValid() || key.isNull()) {
        for (const db::SqlFragment& p :
             valuesPast(QStringLiteral("f.CODART"), codeWidth, q.after->code, q.descending)) {
            db::SqlFragment part{QStringLiteral(" and ") + column + QStringLiteral(" is null"), {}};
            part.add(p);
            parts.push_back(part);
        }
        if (!q.descending)
            parts.push_back({QStringLiteral(" and ") + column + QStringLiteral(" is not null"), {}});
        return parts;
    }
    const QString equal = QStringLiteral(" and ") + column + QStringLiteral(" = ?");
    if (q.after) {
        for (const db::SqlFragment& p :
             valuesPast(QStringLiteral("f.CODART"), codeWidth, q.after->code, q.descending)) {
            db::SqlFragment part{equal, {key}};
            part.add(p);
            parts.push_back(part);
        }
    } else {
        parts.push_back({equal, {key}});
    }
    for (const db::SqlFragment& p : valuesPast(column, width, key, q.descending))
        parts.push_back(p);
    if (q.descending) parts.push_back({QStringLiteral(" and ") + column + QStringLiteral(" is null"), {}});
    return parts;
}

// The same as one condition, for the reads that sort or are not read in the list's order.
db::SqlFragment pastConditions(const ArticlePickerQuery& q) {
    const std::vector<db::SqlFragment> parts = pastParts(q);
    if (parts.size() == 1) return parts.front();
    db::SqlFragment s;
    s.add(QStringLiteral(" and ("));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        s.add(i == 0 ? QStringLiteral("(1=1") : QStringLiteral(" or (1=1"));
        s.add(parts[i]);
        s.add(QStringLiteral(")"));
    }
    s.add(QStringLiteral(")"));
    return s;
}

// A select of FART2 f in the list's order from where it begins (past q.after), `columns` read and
// `conditions` added; `first` rows at most (0: all). Each part of pastParts is a select read along
// the order's index, one after the other.
db::SqlFragment inListOrder(const ArticlePickerQuery& q, const QString& columns,
                            const db::SqlFragment& conditions, qint64 first) {
    const QString head =
        QStringLiteral("select ") + (first > 0 ? QStringLiteral("first %1 ").arg(first) : QString());
    const auto part = [&](const db::SqlFragment& past) {
        db::SqlFragment s;
        s.add(head + columns + QStringLiteral(" from FART2 f where 1=1"));
        s.add(listConditions(q));
        s.add(conditions);
        s.add(past);
        s.add(orderPlan(q) + orderBy(q));
        return s;
    };
    const std::vector<db::SqlFragment> parts = pastParts(q);
    if (parts.size() == 1) return part(parts.front());
    db::SqlFragment s;
    s.add(head + QStringLiteral("* from ("));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) s.add(QStringLiteral(" union all "));
        s.add(QStringLiteral("select * from ("));
        s.add(part(parts[i]));
        s.add(QStringLiteral(") part%1").arg(i));
    }
    s.add(QStringLiteral(") u"));
    return s;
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
    probe.add(QStringLiteral("select count(*) as N from (select first %1 1 as X from (").arg(DenseMatches));
    probe.add(inListOrder(q, QStringLiteral("f.CODART as C"), {}, ProbeRows));
    probe.add(QStringLiteral(") s where 1=1"));
    probe.add(wordConditions(words, QStringLiteral("s.C")));
    probe.add(QStringLiteral(")"));
    const auto row = r.one(probe.sql, probe.params);
    return row && row->integer(QStringLiteral("N")) >= DenseMatches;
}

// How the list reads the articles of its words.
struct WordPlan {
    enum class Way { None, Merged, Beginning, Together, Read, Walk };
    Way way = Way::None;
    QStringList words;               // the lead first (Together: the words sought first)
    QStringList leadWords;           // Merged: the words the lead begins
    std::vector<QStringList> sought; // Together: the words each of the first words begins
    QVariant from;     // Merged, Beginning, Together: where the lead's rows are read from (no article
                       // of the list comes before)
    QVariant fromCode; // in description order: the code from which on the articles of `from`'s
                       // description are read (null: all of them)
    qint64 limit = 0;  // Together: the rows sought at most before a screenful; Walk: the rows walked
                       // at most (0: no limit)
    QString least;     // the word of two characters or more with the fewest rows (empty: none)
};

// The words of a plan that its read checks as it reads, or the list's select after it.
QStringList checkedWords(const WordPlan& plan) {
    return plan.words.mid(plan.way == WordPlan::Way::Together ? static_cast<qsizetype>(plan.sought.size())
                                                              : 1);
}

// The read of the lead's rows in the list's order from its start (Merged or Beginning), or of the
// words sought together (Together), with the first of `checks` checked by the engine: the
// procedure and its parameters.
db::SqlFragment leadRead(const ArticlePickerQuery& q, const WordPlan& plan, const QStringList& checks,
                         qint64 probeLimit = -1) {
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
    if (!byCode) params.push_back(plan.fromCode);
    const auto limit = [](qint64 rows) {
        return rows > 0 ? QVariant(static_cast<int>(std::min<qint64>(rows, INT_MAX))) : QVariant();
    };
    if (plan.way == WordPlan::Way::Beginning && probeLimit >= 0) {
        // A probe: past so many rows the read ends with a row without an article.
        params.push_back(limit(probeLimit));
        params.push_back(QVariant());
    } else if (plan.way == WordPlan::Way::Merged && probeLimit >= 0) {
        // A probe reads its first rows unchecked.
        params.push_back(QVariant());
        params.push_back(QVariant());
    } else {
        // Past so many rows read without a screenful, the read stops (E_FART2_LETTURA_OLTRE).
        params.push_back(limit(plan.limit));
        params.push_back(ScreenfulRows);
    }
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
    bool cut = false; // a beginning's read that reached its limit before the rows asked
};

std::vector<LeadProbe> probeLeads(const PickerReads& r, const ArticlePickerQuery& q,
                                  const std::vector<WordPlan>& leads, qint64 beginningLimit) {
    // One statement for all, and only the counts come back: on a server each statement is an
    // answer to wait for. The key of a row in the list's order: its code, or its description
    // (its whole width) and code.
    const bool byCode = q.order == PickerColumn::Code;
    QStringList parts;
    db::Params params;
    for (std::size_t i = 0; i < leads.size(); ++i) {
        const db::SqlFragment read = leadRead(q, leads[i], {}, beginningLimit);
        db::SqlFragment together;
        together.add(QStringLiteral("1=1"));
        together.add(otherWords(leads[i].words.mid(1), QStringLiteral("x")));
        parts << QStringLiteral("select %1 as I, count(x.C) as N, sum(iif(").arg(i) + together.sql +
                     QStringLiteral(
                         ", 1, 0)) as T, max(x.K) as K, max(x.L) as L, max(iif(x.C is null, 1, 0)) "
                         "as X from (select first %1 p.CODART as C, p.PAROLE, %2 as K, %3 as L from ")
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
        probe.cut = row.integer(QStringLiteral("X")) > 0;
        probe.lastKey = row.text(QStringLiteral("K"));
        probe.reached = byCode ? QVariant(probe.lastKey) : QVariant(probe.lastKey.left(DescriptionLength));
    }
    return probes;
}

// Whether a probed lead is the better: one whose rows end within the probe (few articles, the
// fewer the better), else the one whose first rows hold the other words more often, else the
// one that goes further in the list's order (the less common where the others are).
bool betterLead(const LeadProbe& a, const LeadProbe& b) {
    if (a.cut != b.cut) return b.cut;
    if (a.rows < LeadProbeRows || b.rows < LeadProbeRows) return a.rows < b.rows;
    if (a.together != b.together) return a.together > b.together;
    return a.lastKey > b.lastKey;
}

WordPlan planWords(const PickerReads& r, const ArticlePickerQuery& q, bool ordered) {
    WordPlan plan;
    plan.words = q.words;
    if (plan.words.isEmpty()) return plan;
    // The least common word first (a word of one character, not counted, last).
    const WordCounts counts = countWords(r, plan.words);
    std::stable_sort(plan.words.begin(), plan.words.end(),
                     [&counts](const QString& a, const QString& b) { return counts.of(a) < counts.of(b); });
    const bool counted = !counts.least.isEmpty();
    plan.least = counts.least;
    // The cheapest complete read: the least common word's rows read whole, checked and sorted.
    // Every other read is tried only as far as it costs about as much, and gives way to it.
    const qint64 complete = counts.leastRows;
    // As many rows read in the list's order through a procedure cost about as much (no word
    // counted: no limit, there is no complete read to give way to).
    const qint64 inProcedure = counted ? std::max<qint64>(complete / ProcedureRowCost, 1) : 0;
    const auto lead = [&plan](qsizetype i, WordPlan::Way way, const QStringList& leadWords) {
        plan.words.move(i, 0);
        plan.way = way;
        plan.leadWords = leadWords;
        return plan;
    };
    const auto readLeast = [&] { return lead(plan.words.indexOf(counts.least), WordPlan::Way::Read, {}); };
    // Few: read whole and sorted at once (a word of few words alone is read in the list's order,
    // which reads its own rows and no more).
    const bool rare = counted && complete <= RareWordArticles;
    if (rare && !ordered) return readLeast();
    if (ordered) {
        // The words of two characters or more may lead: read through the merged read of the few
        // words each begins, or among the words of its first two characters. A word of one
        // character is checked only.
        QStringList leading;
        std::vector<qsizetype> at;
        for (qsizetype i = 0; i < plan.words.size() && static_cast<int>(leading.size()) < LeadCandidates; ++i)
            if (plan.words[i].size() >= 2) {
                leading << plan.words[i];
                at.push_back(i);
            }
        const std::vector<QStringList> begun = wordsBeginningWith(r, leading);
        // From the list's start, or from the row it goes on past (its own value read again, past
        // its code in description order; the list's conditions leave it out).
        const QVariant from = q.after                                  ? q.after->key
                              : q.start.isValid() && !q.start.isNull() ? q.start
                                                                       : QVariant();
        const QVariant fromCode =
            q.after && q.order == PickerColumn::Description ? QVariant(q.after->code) : QVariant();
        // Two or three of few words each: sought along the index together, each where the
        // others' rows have got to, as far as it costs about the complete read.
        WordPlan together = plan;
        together.way = WordPlan::Way::Together;
        together.from = from;
        together.fromCode = fromCode;
        together.limit = inProcedure;
        together.words.clear();
        // The reads in the list's order, each tried as far as it costs about the complete read: a
        // merged read reads its own words' rows, a beginning's read those of every word of its
        // first two characters.
        std::vector<WordPlan> candidates;
        for (std::size_t c = 0; c < at.size(); ++c) {
            const QString& w = plan.words[at[c]];
            if (!begun[c].isEmpty() && static_cast<int>(together.sought.size()) < SoughtWords) {
                together.words << w;
                together.sought.push_back(begun[c]);
            }
            const bool merged = !begun[c].isEmpty();
            WordPlan candidate = plan;
            candidate.words.move(at[c], 0);
            candidate.way = merged ? WordPlan::Way::Merged : WordPlan::Way::Beginning;
            candidate.leadWords = begun[c];
            candidate.from = from;
            candidate.fromCode = fromCode;
            candidate.limit = inProcedure;
            candidates.push_back(candidate);
        }
        // A word of few words alone has nothing to be seldom with, and its read reads its own.
        if (candidates.size() == 1 && plan.words.size() == 1 &&
            candidates.front().way == WordPlan::Way::Merged)
            return candidates.front();
        if (rare) return readLeast();
        if (together.sought.size() >= 2) {
            for (const QString& w : plan.words)
                if (!together.words.contains(w)) together.words << w;
            return together;
        }
        if (!candidates.empty()) {
            std::size_t best = 0;
            std::vector<LeadProbe> probes;
            // The probes of beginnings of many words read among the rows of their first two
            // characters: a quarter of what the read may read, shared.
            const auto beginnings =
                std::count_if(candidates.begin(), candidates.end(),
                              [](const WordPlan& c) { return c.way == WordPlan::Way::Beginning; });
            qint64 probeRows = inProcedure / 4;
            for (int round = 0; round < LeadProbeRounds; ++round) {
                const qint64 each = beginnings > 0 ? probeRows / beginnings : 0;
                if (counted && beginnings > 0 && round > 0 && each < LeadProbeRows) break;
                probes = probeLeads(r, q, candidates, counted ? std::max<qint64>(each, LeadProbeRows) : 0);
                best = 0;
                for (std::size_t i = 1; i < probes.size(); ++i)
                    if (betterLead(probes[i], probes[best])) best = i;
                for (std::size_t i = 0; i < probes.size(); ++i)
                    if (candidates[i].way == WordPlan::Way::Beginning) probeRows -= probes[i].read;
                const LeadProbe& first = probes[best];
                if (first.cut || first.together > 0 || first.rows < LeadProbeRows) break;
                // No article up to the furthest of them holds every word: read on from there.
                const auto furthest =
                    std::max_element(probes.begin(), probes.end(),
                                     [](const auto& a, const auto& b) { return a.lastKey < b.lastKey; });
                for (WordPlan& candidate : candidates) {
                    candidate.from = furthest->reached;
                    candidate.fromCode = QVariant();
                }
            }
            const LeadProbe& chosen = probes[best];
            const WordPlan& leader = candidates[best];
            if (!chosen.cut && (chosen.together > 0 || chosen.rows < LeadProbeRows)) {
                // Its first rows hold them all only now and then: a screenful would read more
                // rows than the complete read.
                if (chosen.rows == LeadProbeRows) {
                    const qint64 perProbe = leader.way == WordPlan::Way::Beginning
                                                ? std::max<qint64>(chosen.read, chosen.rows)
                                                : chosen.rows;
                    if (counted && perProbe * ScreenfulRows / chosen.together > inProcedure)
                        return readLeast();
                }
                return leader;
            }
            // Seldom together: the lead's read would go on through rows none of which has them
            // all. The least common word is read whole instead, as in the other orders.
        }
    }
    // A walk's probe costs a few thousand rows: a complete read of fewer is read at once.
    if (counted && complete <= WalkProbe) return readLeast();
    // Often together in the list's first rows: the walk of its order is tried, cut where it has
    // read about as many rows as the complete read (each row walked is read with its first word's
    // row of the index).
    if (commonTogether(r, q, plan.words)) {
        plan.way = WordPlan::Way::Walk;
        plan.limit = counted ? std::max<qint64>(complete / 2, 1) : 0;
        return plan;
    }
    if (counted) return readLeast();
    return lead(0, WordPlan::Way::Read, {});
}

// The list's select and what takes its place.
struct PlannedSelect {
    db::SqlFragment read;
    // Where `read` may give up before a screenful (a walk cut at its limit; a read of the word
    // index past its limit, which stops with E_FART2_LETTURA_OLTRE): the least common word's
    // articles read whole, in the list's order, past the row of the query's `after`.
    std::function<db::SqlFragment(const ArticlePickerQuery&)> complete;
    // `read` is a walk cut at its limit: the same walk uncut, past the row of the query's `after`.
    std::function<db::SqlFragment(const ArticlePickerQuery&)> uncut;
};

QString selectHead(const QString& columns, int limit) {
    return QStringLiteral("select ") + (limit > 0 ? QStringLiteral("first %1 ").arg(limit) : QString()) +
           columns + QStringLiteral(" from ");
}

// The articles of plan.words's first word read whole from the word index, the others checked,
// sorted in the list's order.
db::SqlFragment readWhole(const ArticlePickerQuery& q, const QStringList& words, const QString& columns,
                          const db::SqlFragment& extra, int limit) {
    db::SqlFragment s;
    s.add(selectHead(columns, limit));
    s.add(QStringLiteral("(select distinct p.CODART from FART2_PAROLE p where p.PAROLA starting with ?"),
          {words.first()});
    s.add(otherWords(words.mid(1), QStringLiteral("p")));
    s.add(QStringLiteral(") w join FART2 f on f.CODART = w.CODART where 1=1"));
    s.add(listConditions(q));
    s.add(pastConditions(q));
    s.add(extra);
    s.add(orderBy(q, true));
    return s;
}

// The list's order walked, each row checked; `cut`: only so many rows of it.
db::SqlFragment walk(const ArticlePickerQuery& q, const QStringList& words, const QString& columns,
                     const db::SqlFragment& extra, int limit, qint64 cut) {
    if (cut > 0) {
        // The columns the list reads, not the article's whole row.
        db::SqlFragment s;
        s.add(selectHead(columns, limit) + QLatin1Char('('));
        s.add(inListOrder(
            q, QStringLiteral("f.CODART, f.DESCART, f.PRODUZ_PROPRIA, f.PZ_LISTINO, f.PZ_IMPONIBILE"), extra,
            cut));
        s.add(QStringLiteral(") f where 1=1"));
        s.add(wordConditions(words, QStringLiteral("f.CODART")));
        return s;
    }
    db::SqlFragment conditions = wordConditions(words, QStringLiteral("f.CODART"));
    conditions.add(extra);
    return inListOrder(q, columns, conditions, limit);
}

// The list's select: `columns` read, `extra` conditions added; `limit` rows at most (0: all).
PlannedSelect pickerSelect(const PickerReads& r, const ArticlePickerQuery& q, const QString& columns,
                           const db::SqlFragment& extra, int limit) {
    // The reads of the word index in the list's order go in code or description order,
    // ascending, with no further condition.
    const bool inOrder = !q.descending && extra.sql.isEmpty() &&
                         (q.order == PickerColumn::Code || q.order == PickerColumn::Description);
    const WordPlan plan = planWords(r, q, inOrder);
    // What a read with a limit gives way to: its least common word read whole.
    const auto complete = [plan, columns, extra, limit](const ArticlePickerQuery& past) {
        QStringList words = plan.words;
        words.move(words.indexOf(plan.least), 0);
        return readWhole(past, words, columns, extra, limit);
    };
    PlannedSelect out;
    if (plan.way == WordPlan::Way::Merged || plan.way == WordPlan::Way::Beginning ||
        plan.way == WordPlan::Way::Together) {
        // The lead's rows in the list's order, from the start on, each article once, the other
        // words checked; the join keeps that order (a procedure has no index: the engine reads
        // it first and finds each article by its key), so the list needs no sort: an "order by"
        // would read every article of the words before the first row.
        const QStringList others = checkedWords(plan);
        out.read.add(selectHead(columns, limit));
        out.read.add(leadRead(q, plan, others));
        out.read.add(QStringLiteral(" join FART2 f on f.CODART = p.CODART where 1=1"));
        out.read.add(otherWords(others.mid(MergedChecks), QStringLiteral("p")));
        out.read.add(listConditions(q));
        // The read begins at the value of the row the list goes on past.
        out.read.add(pastConditions(q));
        if (plan.limit > 0) out.complete = complete;
        return out;
    }
    if (plan.way == WordPlan::Way::Read) {
        out.read = readWhole(q, plan.words, columns, extra, limit);
        return out;
    }
    out.read = walk(q, plan.words, columns, extra, limit, plan.limit);
    if (plan.limit > 0) {
        out.uncut = [words = plan.words, columns, extra, limit](const ArticlePickerQuery& past) {
            return walk(past, words, columns, extra, limit, 0);
        };
        out.complete = complete;
    }
    return out;
}

bool isPastItsLimit(const db::DbError& e) {
    return e.engineText().contains(QLatin1String("E_FART2_LETTURA_OLTRE"));
}

} // namespace

// The rows of a planned select as the list has them: the plan's read, given up for the complete
// read where it reads past its limit before a screenful, and an uncut walk past a cut one's rows;
// what takes a read's place goes on past the last row it gave.
struct ArticlePickerRows::State {
    db::Database* d = nullptr;
    db::Transaction* tx = nullptr;
    ArticlePickerQuery query;
    QString keyColumn; // the column of the rows that holds the order column's value
    PlannedSelect select;
    enum class Phase { Read, Complete, Uncut } phase = Phase::Read;
    std::unique_ptr<db::Cursor> cursor;
    std::vector<db::ColumnInfo> columns;
    std::optional<db::Row> row;
    int delivered = 0;                  // rows the read gave
    std::optional<PickerPosition> last; // the last of them
    // The codes of the list given so far (and those the query says were listed before): an
    // article written again meanwhile is met again by a read-committed cursor, where it moved to
    // or in its place; it is listed once.
    std::set<QString> listed;

    void open(const db::SqlFragment& sql) {
        cursor = d->open(*tx, sql.sql, sql.params);
        if (columns.empty()) columns = cursor->columnInfo();
    }
    // The list past the last row the read gave.
    ArticlePickerQuery past() const {
        ArticlePickerQuery q = query;
        if (last) q.after = last;
        return q;
    }
};

ArticlePickerRows::ArticlePickerRows(std::unique_ptr<State> state) : s_(std::move(state)) {
    s_->open(s_->select.read);
}

ArticlePickerRows::~ArticlePickerRows() = default;

const std::vector<db::ColumnInfo>& ArticlePickerRows::columns() const {
    return s_->columns;
}

bool ArticlePickerRows::next() {
    using Phase = State::Phase;
    for (;;) {
        bool got = false;
        try {
            got = s_->cursor->next();
        } catch (const db::DbError& e) {
            if (s_->phase != Phase::Read || !s_->select.complete || !isPastItsLimit(e)) throw;
            s_->phase = Phase::Complete;
            s_->open(s_->select.complete(s_->past()));
            continue;
        }
        if (!got) {
            if (s_->phase != Phase::Read || !s_->select.uncut) return false;
            // A cut walk: past a screenful the rest of the list is walked on; short of one, the
            // walk gives way to the complete read.
            if (s_->delivered >= ScreenfulRows) {
                s_->phase = Phase::Uncut;
                s_->open(s_->select.uncut(s_->past()));
            } else {
                s_->phase = Phase::Complete;
                s_->open(s_->select.complete(s_->past()));
            }
            continue;
        }
        db::Row row = s_->cursor->takeRow();
        const QString code = row.text(QStringLiteral("CODART"));
        if (!s_->listed.insert(IndexOrderValue(code)).second) continue;
        if (s_->phase == Phase::Read) {
            ++s_->delivered;
            s_->last = PickerPosition{code, row.value(s_->keyColumn)};
        }
        s_->row = std::move(row);
        return true;
    }
}

db::Row ArticlePickerRows::takeRow() {
    db::Row row = std::move(*s_->row);
    s_->row.reset();
    return row;
}

namespace {

// `keyColumn`: the column of `columns` that holds the order column's value.
std::unique_ptr<ArticlePickerRows> plannedRows(const PickerReads& r, const ArticlePickerQuery& q,
                                               const QString& columns, const QString& keyColumn,
                                               const db::SqlFragment& extra, int limit) {
    auto state = std::make_unique<ArticlePickerRows::State>();
    state->d = &r.database();
    state->tx = &r.transaction();
    state->query = q;
    state->keyColumn = keyColumn;
    state->select = pickerSelect(r, q, columns, extra, limit);
    if (q.listed) state->listed = *q.listed;
    return std::unique_ptr<ArticlePickerRows>(new ArticlePickerRows(std::move(state)));
}

std::optional<db::Row> firstRow(const PickerReads& r, const ArticlePickerQuery& q, const QString& columns,
                                const db::SqlFragment& extra) {
    const auto rows = plannedRows(r, q, columns, QStringLiteral("K"), extra, 1);
    if (!rows->next()) return std::nullopt;
    return rows->takeRow();
}

std::optional<QVariant> searchStart(const PickerReads& r, ArticlePickerQuery query, const QString& prefix) {
    if (prefix.isEmpty()) return std::nullopt;
    query.after.reset();
    const QString column = QStringLiteral("f.") + PickerColumnName(query.order);
    const QString columns = QStringLiteral("f.CODART, ") + column + QStringLiteral(" as K");
    if (!query.descending && IndexOrderValue(prefix) == prefix) {
        // The first row from the text on: it begins with the text, or no row does (a text that
        // ends with a blank is sought as backwards: "VITE" + TAB, which does not begin with
        // "VITE ", comes between "VITE" and "VITE X").
        query.start = prefix;
        const auto row = firstRow(r, query, columns, {});
        if (!row || !BeginsAsStored(row->text(QStringLiteral("K")), prefix)) return std::nullopt;
        return row->value(QStringLiteral("K"));
    }
    query.start = QVariant();
    const auto row = firstRow(
        r, query, columns, {QStringLiteral(" and ") + column + QStringLiteral(" starting with ?"), {prefix}});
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
    byCode.after.reset();
    const auto row = firstRow(r, byCode, QStringLiteral("f.CODART, ") + column + QStringLiteral(" as K"), {});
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

int PickerColumnWidth(PickerColumn column) {
    switch (column) {
    case PickerColumn::Code:
        return 26;
    case PickerColumn::Type:
        return 1;
    case PickerColumn::Description:
        break;
    }
    return WordIndex::DescriptionLength;
}

QString IndexOrderValue(const QString& value) {
    qsizetype n = value.size();
    while (n > 0 && value.at(n - 1) == QLatin1Char(' '))
        --n;
    return value.left(n);
}

QString IndexOrderKey(const QString& expression, int width) {
    return QStringLiteral("cast(trim(trailing from %1) as varchar(%2) character set octets)")
        .arg(expression)
        .arg(4 * width);
}

QStringList SearchWords(const QString& text) {
    // The capital sharp s is already upper case: folded as its small letter is (SS).
    QString upper = text.toUpper().replace(QChar(0x1E9E), QStringLiteral("SS"));
    for (QChar& c : upper)
        if (WordIndex::Separators.contains(c)) c = QLatin1Char(' ');
    QStringList words;
    for (const QString& w : upper.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString cut = w.left(WordIndex::WordLength);
        if (!words.contains(cut)) words << cut;
    }
    return words;
}

QString CodeBoxCapitals(const QString& text) {
    std::u32string letters = text.toStdU32String();
    for (char32_t& c : letters)
        c = QChar::toUpper(c);
    return QString::fromStdU32String(letters);
}

bool BeginsAsStored(const QString& value, const QString& prefix) {
    if (value.startsWith(prefix)) return true;
    // Past the value the column holds blanks.
    if (!prefix.startsWith(value)) return false;
    for (qsizetype i = value.size(); i < prefix.size(); ++i)
        if (prefix.at(i) != QLatin1Char(' ')) return false;
    return true;
}

std::unique_ptr<ArticlePickerRows> ArticlePickerList(db::Database& d, db::Transaction& tx,
                                                     const ArticlePickerQuery& query) {
    const QString price =
        query.listPrice ? QStringLiteral("f.PZ_LISTINO") : QStringLiteral("f.PZ_IMPONIBILE");
    return plannedRows(PickerReads(d, tx), query,
                       QStringLiteral("f.CODART, f.DESCART, f.PRODUZ_PROPRIA, cast(round(") + price +
                           QStringLiteral(", 2) as numeric(18, 2)) as PZ_CASSA"),
                       PickerColumnName(query.order), {}, 0);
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
