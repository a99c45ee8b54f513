#include "articles/ArticlePickerList.h"

#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "articles/ArticleWordCounts.h"

#include <QElapsedTimer>

#include <utility>

namespace quarvo {

namespace {

// A part is handed over when a screenful is read, or this long after the last one with the rows
// found meanwhile: a search whose rows are far apart shows each as it comes.
constexpr qint64 HandAfterMs = 40;

// Change rows folded at most by the sweep after a search's first screen.
constexpr int SweptChanges = 2000;

// Folds the counts a search has just read, and the oldest changes of the others, into their
// totals once the operator has the first screen: the saves that change the word index only add
// change rows, which every count reads until they are folded. In a transaction of its own on the
// reader's connection; a fold that meets another workstation's gives up and leaves its rows for a
// later one, and one that fails otherwise costs the list nothing.
void foldCounts(db::Database& d, const ArticlePickerQuery& q) {
    QStringList keys;
    for (const QString& w : q.words) {
        keys << w;
        if (w.size() >= 2) keys << QString(QLatin1Char(' ') + w.left(2));
    }
    try {
        (void)FoldArticleWordCounts(d, keys, SweptChanges);
    } catch (const db::DbError&) {
        // The counts stay exact without it; the list's own reads tell a connection lost.
    }
}

} // namespace

void ReadArticlePickerList(db::Database& d, db::Transaction& tx, BackgroundReader::Stream& stream,
                           const ArticlePickerRead& read, int screenRows,
                           const std::function<void(ArticlePickerPart)>& hand) {
    QElapsedTimer since;
    since.start();
    ArticlePickerQuery query = read.query;
    ArticlePickerPart part;
    part.first = true;
    if (!read.prefix.isEmpty()) {
        const std::optional<QVariant> start = ArticlePickerSearchStart(d, tx, query, read.prefix);
        if (!start) {
            part.found = false;
            part.end = true;
            hand(std::move(part));
            return;
        }
        query.start = *start;
    } else if (!read.positionCode.isEmpty()) {
        query.start = QVariant();
        part.position = ArticlePickerStartOf(d, tx, query, read.positionCode);
        if (part.position) query.start = part.position->key;
    }
    if (stream.ended()) return;
    part.start = query.start;
    const std::unique_ptr<ArticlePickerRows> cursor = ArticlePickerList(d, tx, query);
    part.columns = cursor->columns();
    int screen = 0; // rows of this screenful read so far
    bool folded = false;
    for (;;) {
        if (stream.ended()) return;
        if (!cursor->next()) {
            part.end = true;
            hand(std::move(part));
            if (!folded) foldCounts(d, query);
            return;
        }
        part.rows.push_back(cursor->takeRow());
        if (++screen == screenRows) {
            hand(std::exchange(part, {}));
            if (!std::exchange(folded, true)) foldCounts(d, query);
            screen = 0;
            if (!stream.waitForMore()) return;
            since.restart();
        } else if (since.elapsed() >= HandAfterMs) {
            hand(std::exchange(part, {}));
            since.restart();
        }
    }
}

} // namespace quarvo
