#pragma once

// A pick list that opens standing on a given code (the last one chosen): once its rows are first
// read, it moves to `start`, or says "Errore in riposizionamento 001 " and stays on the first
// row. An empty start leaves it on the first row.

#include "app/framework/forms/list/RecordListForm.h"
#include "app/util/Messages.h"

#include <memory>

namespace quarvo {

inline void StartListOn(RecordListForm& list, const QString& start) {
    if (start.trimmed().isEmpty()) return;
    auto done = std::make_shared<bool>(false);
    QObject::connect(&list, &RecordListForm::listLoaded, &list, [&list, done, code = start.trimmed()] {
        if (*done) return;
        *done = true;
        if (!list.locate(db::Params{code}))
            Messages::error(QStringLiteral("Errore in riposizionamento 001 "));
    });
}

} // namespace quarvo
