#pragma once

// The loading documents of customers or suppliers by type and date range (TFDOKOENT's queries):
// the types a list offers for a side and the heads of the checked types. No widgets.

#include "app/db/SqlFragment.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

// One type the list offers: its text "DESCRIZIONE {CODICE}" and its code.
struct LoadListType {
    QString text;
    QString code;
};

// The incoming types of side `kind` ("C" or "F") that are delivery notes, invoices, notes or
// quotations, in the order the database gives. Throws db::DbError.
std::vector<LoadListType> LoadListTypes(DataModule& dm, const QString& kind);

// The code of a type list item: the three characters after "{".
QString LoadListTypeCode(const QString& itemText);

// The statement of the heads (FTEST) of the types `codes` dated from `from` to `to`, of `party`
// when given, provisional numbers ("FSV") left out, by date and number; its values bound.
db::SqlFragment LoadListQuery(const QStringList& codes, const QString& party, const QDate& from,
                              const QDate& to);

} // namespace quarvo
