#pragma once

// Supplier-article links (FART1): one of our articles, a supplier and the supplier's own code
// of it, with the conditions of the last purchase. The services the documents, orders and the
// link forms call; no widgets. Lookups by supplier and internal code take the first row found.
// Nothing here shows a message: a lookup that cannot read counts as "not found", a write that
// fails gives false. Writes run in the data module's open transaction or commit on their own.

#include "app/db/Decimal.h"
#include "app/records/ArticleRecords.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The internal code of the supplier's article code. Not found: false, and both codes emptied.
bool GetCodArtDaCodArtFor(DataModule& dm, const QString& supplier, QString& supplierArticle,
                          QString& article);

// The last purchase of the article from the supplier. Not found: false, the numbers 0 and the
// supplier article code empty.
bool GetUltimoAcquisto(DataModule& dm, const QString& supplier, const QString& article,
                       QString& supplierArticle, Decimal& listPrice, Decimal& discount1, Decimal& discount2,
                       Decimal& discount3);

// The first link of the supplier and the article into `link`; left as it was when none.
bool GetLegame(DataModule& dm, const QString& supplier, const QString& article, records::TFART1Record& link);

// The link of the record's three codes, exactly as given.
std::optional<records::TFART1Record> GetLegameEsatto(DataModule& dm, const QString& supplier,
                                                     const QString& supplierArticle, const QString& article);

// Sets list price, discounts and net amount of the link of the record's three codes; the date
// and the quantity stay. True when the statement ran, also when no link has those codes.
bool UpdateUltimoAcquisto(DataModule& dm, const records::TFART1Record& link);

// Inserts the link with all its columns (the purchase date as a date). True when it ran.
bool InsertLegame(DataModule& dm, const records::TFART1Record& link);

// Deletes every link of the supplier and the internal code, whatever the supplier's article
// code. Error text, empty on success.
[[nodiscard]] QString DeleteLegamiFornitoreArticolo(DataModule& dm, const QString& supplier,
                                                    const QString& article);

// A link being written from a card: key and conditions. `original` names the row that is
// changed (its three codes), empty for a new one.
[[nodiscard]] QString SaveLegame(DataModule& dm, const records::TFART1Record& link,
                                 const std::optional<records::TFART1Record>& original);

// The last purchase's net amount: list less the three discounts, half up to 5 decimals.
Decimal NetLastPurchase(DataModule& dm, const Decimal& listPrice, const Decimal& discount1,
                        const Decimal& discount2, const Decimal& discount3);

// A new link as the cards start it: the codes given, numbers 0, the purchase `now`.
records::TFART1Record NewLegame(const QString& supplier, const QString& supplierArticle,
                                const QString& article, const QDateTime& now);

} // namespace quarvo
