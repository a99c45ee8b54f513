#include "articles/ArticlePickerList.h"

#include "app/db/Database.h"

#include <QElapsedTimer>

#include <utility>

namespace quarvo {

namespace {

// A part is handed over when a screenful is read, or this long after the last one with the rows
// found meanwhile: a search whose rows are far apart shows each as it comes.
constexpr qint64 HandAfterMs = 40;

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
    for (;;) {
        if (stream.ended()) return;
        if (!cursor->next()) {
            part.end = true;
            hand(std::move(part));
            return;
        }
        part.rows.push_back(cursor->takeRow());
        if (++screen == screenRows) {
            hand(std::exchange(part, {}));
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
