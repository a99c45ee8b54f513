#pragma once

// The article picker's list read on a reader's own connection (BackgroundReader::stream), so
// that the window never waits for it: a search's start, then the rows a screenful at a time,
// each part handed over as its rows come.

#include "app/data/BackgroundReader.h"
#include "app/db/Row.h"
#include "articles/ArticleSearchPlan.h"

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

// What one read of the list asks (the list goes on past the last row shown: query.after).
struct ArticlePickerRead {
    ArticlePickerQuery query;
    QString prefix;       // a search: the list from the first row whose order value begins so
    QString positionCode; // the list opened on the first article whose code begins so
};

// A part of the list as the read hands it over.
struct ArticlePickerPart {
    bool first = false; // the read's first part: the list begins with it
    bool found = true;  // (first part) a row begins with the prefix; otherwise nothing follows
    QVariant start;     // (first part) where the list begins in its order column (invalid: top)
    std::optional<PickerPosition> position; // (first part) the article the list opens on
    std::vector<db::ColumnInfo> columns;    // (first part) of the rows
    std::vector<db::Row> rows;
    bool end = false; // no rows follow these
};

// Reads the list a screenful (`screenRows`) at a time: hands each part over as its rows come
// (a screenful, or what a short while gave), and between screenfuls waits for the stream to be
// asked for more; ends as soon as the stream is no longer wanted. Throws db::DbError.
void ReadArticlePickerList(db::Database& d, db::Transaction& tx, BackgroundReader::Stream& stream,
                           const ArticlePickerRead& read, int screenRows,
                           const std::function<void(ArticlePickerPart)>& hand);

} // namespace quarvo
