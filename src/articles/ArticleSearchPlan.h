#pragma once

// The article picker's queries: how its list of FART2 is read in the order asked, from where a
// search begins, and how the words of the words box are found along the description word index
// (FART2_PAROLE, kept by FART2_PAROLE_SCRIVI). The planner chooses among the reads of that index
// by how common the words are (see ArticleSearchPlan.cpp). No widgets.

#include "app/db/Row.h"
#include "app/db/SqlFragment.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quarvo {

namespace db {
class Database;
class Transaction;
} // namespace db

// The rules of the word index and the limits of its reads, as the schema has them: the
// procedures' parameter lists and the columns' widths follow these (a test reads them back from
// a new database).
namespace WordIndex {
// The characters that end a word of a description: the blank, the tab, the line ends and
// punctuation (FART2_PAROLE_DI splits a description at the same ones).
inline const QString Separators = QStringLiteral(" .,;:/-()\"'\\_+*[]|#=\t\n\r");
// A word is cut to this many characters (FART2_PAROLE.PAROLA, FART2_VOCABOLI.PAROLA).
constexpr int WordLength = 40;
// The width of a description (FART2.DESCART, and the copy beside each row of the index).
constexpr int DescriptionLength = 80;
// The words a merged read takes (W1 ... W8 of FART2_PAROLE_ARTICOLI and _DESCRITTI).
constexpr int MergedWords = 8;
// The further beginnings of words a read of the index checks as it reads (A1 ... A4 of every
// read), each a blank and a word.
constexpr int MergedChecks = 4;
// The beginnings sought together (T1 ... T3 of FART2_INSIEME_ARTICOLI and _DESCRITTI), each with
// the words it begins (V1 ... V3: at most MergedWords words, blank-separated).
constexpr int SoughtWords = 3;
constexpr int SoughtListLength = MergedWords * (WordLength + 1) - 1;
} // namespace WordIndex

// The columns the picker sorts and searches.
enum class PickerColumn { Code, Description, Type };
// The table column of a picker column ("CODART", "DESCART", "PRODUZ_PROPRIA").
QString PickerColumnName(PickerColumn column);
// Its width in characters (26, 80, 1).
int PickerColumnWidth(PickerColumn column);

// A value as an index orders it: without its trailing blanks, character by character. A
// comparison in SQL pads the shorter value with blanks instead, so that the two disagree where a
// value goes on past another with (blanks and) a character below the blank: "VITE" + TAB comes
// before "VITE" compared, after it in an index, as in the picker's list.
[[nodiscard]] QString IndexOrderValue(const QString& value);
// An SQL expression of a text expression of at most `width` characters that compares and sorts
// as the index orders it (its octets without the trailing blanks, which a comparison of octets
// pads with zeros).
[[nodiscard]] QString IndexOrderKey(const QString& expression, int width);

// An article of the list and its value in the order column.
struct PickerPosition {
    QString code;
    QVariant key;
};

// What the picker lists: CODART, DESCART, PRODUZ_PROPRIA and PZ_CASSA (the list price VAT
// included, or the net price, rounded to 2 decimals), ordered by one column and then by the code,
// both the same way.
struct ArticlePickerQuery {
    bool nonGeneric = false; // leave out the generic articles
    bool listPrice = false;  // PZ_CASSA from PZ_LISTINO, else from PZ_IMPONIBILE
    QStringList words;       // each the beginning of a word of the description
    PickerColumn order = PickerColumn::Description;
    bool descending = false;
    // The list begins at this value of the order column (rows before it are left out).
    QVariant start;
    // The list goes on past this article (by its value of the order column, then its code):
    // it and the rows before it are left out, whatever was written or removed meanwhile.
    std::optional<PickerPosition> after;
    // The codes the list has listed already (as IndexOrderValue has them), where it is read on
    // by a new read: left out, an article that moved since met again.
    std::shared_ptr<const std::set<QString>> listed;
};

// The words of a search text as the word index holds those of a description: upper case (the
// capital sharp s as SS, as its small letter becomes), split
// at WordIndex::Separators, each cut to WordIndex::WordLength characters, repeated ones once.
[[nodiscard]] QStringList SearchWords(const QString& text);

// Text typed in the search box over the code (or the type) in capitals, as the columns hold
// them: each letter as its own capital, a letter without one of a single character (ß) as it
// is, so that a code typed as stored finds it ("GROß2"), and "GROẞ" the codes that begin so.
[[nodiscard]] QString CodeBoxCapitals(const QString& text);

// Whether a value of a CHAR column of the list, as read (its padding taken off), begins with
// `prefix` as the column holds it: "VITE" begins with "VITE ".
[[nodiscard]] bool BeginsAsStored(const QString& value, const QString& prefix);

// The rows of the picker's list, read as planned. The plan depends on how common the words are,
// counted first (FART2_PAROLE_CONTATE; see ArticleSearchPlan.cpp): the articles of a word read in
// the list's order from the word index and the others checked as they are read, or the least
// common word's articles read whole and sorted, or the list's order walked and each row checked.
// A read other than the complete one is tried only as far as it would cost about as much, and
// then gives way to it: before its first screen a search reads about twice the rows of its
// least common word at most. A read that gives way to another (a walk cut at its limit, a read
// past its limit) goes on past the last row it gave, by its value and code, never by a count of
// rows: what another workstation writes or removes meanwhile moves no row of the list. On a
// connection and transaction of the caller's (the picker's reader of its own), which must
// outlive the rows. Each call throws db::DbError.
class ArticlePickerRows {
public:
    struct State;
    explicit ArticlePickerRows(std::unique_ptr<State> state);
    ~ArticlePickerRows();
    ArticlePickerRows(const ArticlePickerRows&) = delete;
    ArticlePickerRows& operator=(const ArticlePickerRows&) = delete;

    const std::vector<db::ColumnInfo>& columns() const;
    // The next row of the list; false at its end.
    bool next();
    db::Row takeRow();

private:
    std::unique_ptr<State> s_;
};

// The picker's list for `query` (CODART, DESCART, PRODUZ_PROPRIA, PZ_CASSA).
[[nodiscard]] std::unique_ptr<ArticlePickerRows> ArticlePickerList(db::Database& d, db::Transaction& tx,
                                                                   const ArticlePickerQuery& query);

// Where a search for `prefix` in the order column begins: the first value in the list's order
// that begins with it as the column holds it (the smallest ascending, the largest descending);
// nullopt when no row of the list begins with it. The query's start is not used. Throws
// db::DbError.
[[nodiscard]] std::optional<QVariant> ArticlePickerSearchStart(db::Database& d, db::Transaction& tx,
                                                               const ArticlePickerQuery& query,
                                                               const QString& prefix);

// The first article of the list (by code) whose code begins with `code`, for opening the list
// on it; nullopt when the list has no such article. Throws db::DbError.
[[nodiscard]] std::optional<PickerPosition> ArticlePickerStartOf(db::Database& d, db::Transaction& tx,
                                                                 const ArticlePickerQuery& query,
                                                                 const QString& code);

} // namespace quarvo
