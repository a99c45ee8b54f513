#pragma once

// The codes of the article picker's list, in its order, read as the picker reads it.

#include "app/data/DataModule.h"
#include "articles/ArticleSearchPlan.h"

#include <QStringList>

namespace quarvo::test {

inline QStringList PickerCodes(DataModule& dm, const ArticlePickerQuery& q) {
    return dm.InReadTransaction([&](db::Transaction& tx) {
        QStringList codes;
        const auto rows = ArticlePickerList(dm.DB1(), tx, q);
        while (rows->next())
            codes << rows->takeRow().text(QStringLiteral("CODART")).trimmed();
        return codes;
    });
}

} // namespace quarvo::test
