#pragma once

// The texts of the lookup lists and the conditions each builds from its caller's parameters,
// as bound SQL. A blank text parameter adds no condition.

#include "app/db/Decimal.h"
#include "app/framework/LookupQuery.h"

#include <QDate>
#include <QString>

namespace quarvo::zoomsql {

// ---- generic tables (FTTBKI / FDTBKI) ----
QString GenericTableList();
QString GenericTableRead();
QString GenericTableTables();           // what $TABELLA becomes
QString GenericTableCaption(const QString& title);
// Table code, DK_CHAR2 value, and a reference date (only after 01/01/1900 it adds the validity).
SqlPart GenericTableFilter(const QString& table, const QString& char2, const QDate& refDate);

// ---- FCTAN extensions of customers, suppliers and banks ----
QString FctanList();
QString FctanCaption(const QString& title);
// Validity mode "O": validity within date1..date2; "F": valid on date1; "C": as "F" and not a
// component; other: no dates.
SqlPart FctanFilter(const QString& causal, const QString& personalType, const QDate& date1, const QDate& date2,
                    const QString& mode);
// The read-back by the row's CTAN_CLIFOR ("C", "F", "B"); empty for another value.
QString FctanRead(const QString& clifor);
QString FctanReadErrorText(const QString& clifor);

// ---- suppliers, agents, carriers with an extension valid after a day ----
SqlPart FanafList(const QDate& day);
QString FanafRead();
SqlPart FanafFilter(const QString& personalType);

// ---- VAT codes ----
QString FctciList();
QString FctciRead();
QString FctciCaption(bool allCodes, const Decimal& rate);
QString RateText(const Decimal& rate);
SqlPart FctciFilter(bool allCodes, const Decimal& rate);

// ---- chart of accounts listed in generic table 13 ----
QString FcdgmList();
QString FcdgmRead();
SqlPart FcdgmFilter(const QString& cod1, const QString& clal01, const QString& clal10, const QString& clal03);

// ---- VAT document types, accounting categories, articles, customers ----
QString FctdiList();
QString FctdiRead();
QString FctarList();
QString FctarRead();
QString FctarCaption(const QString& kind);
SqlPart FctarFilter(const QString& kind);
QString Fart2List();
QString Fart2Read();
QString Fart2Caption(const QString& title);
SqlPart Fart2Filter(const QString& ownProduction);
QString FanacList();
QString FanacRead();
QString FanacCaption(const QString& title);

} // namespace quarvo::zoomsql
