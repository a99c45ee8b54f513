#pragma once

// The rows of the article word index of each word and of each beginning of two characters (" VA"),
// and the same as the counts have them, to compare.

#include "app/db/Database.h"

#include <QString>

#include <map>

namespace quarvo::test {

using WordRows = std::map<QString, qint64>;

// Each word's rows of FART2_PAROLE, and each beginning's after a blank.
inline WordRows IndexWordRows(db::Database& d, db::Transaction& tx) {
    WordRows out;
    for (const db::Row& r :
         d.query(tx, QStringLiteral("select PAROLA, count(*) as N from FART2_PAROLE group by PAROLA")))
        out[r.text(QStringLiteral("PAROLA"))] = r.integer(QStringLiteral("N"));
    for (const db::Row& r :
         d.query(tx, QStringLiteral("select ' ' || substring(PAROLA from 1 for 2) as B, count(*) as N from "
                                    "FART2_PAROLE where char_length(PAROLA) >= 2 group by 1")))
        out[r.text(QStringLiteral("B"))] = r.integer(QStringLiteral("N"));
    return out;
}

// The counts of `source`: FART2_PAROLE_CONTATE (totals and changes) or FART2_PAROLE_CONTE (the
// totals alone); a count of 0 is left out, as the index has no such word.
inline WordRows CountedWordRows(db::Database& d, db::Transaction& tx,
                                const QString& source = QStringLiteral("FART2_PAROLE_CONTATE")) {
    WordRows out;
    for (const db::Row& r : d.query(tx, QStringLiteral("select PAROLA, sum(RIGHE) as N from %1 group by "
                                                       "PAROLA having sum(RIGHE) <> 0")
                                            .arg(source)))
        out[r.text(QStringLiteral("PAROLA"))] = r.integer(QStringLiteral("N"));
    return out;
}

} // namespace quarvo::test
