#pragma once

// A supplier's list-price increase: every link of the supplier (FART1) gets its last list price
// raised by a percentage, its net amount recomputed with its own three discounts and the
// purchase date stamped; when asked, each article (FART2) takes the new net as its cost and
// its selling prices are recomputed. All or nothing: a failure undoes every link and article
// of the run. Widget-free; the messages are handed back, never shown.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

struct PriceIncreaseOutcome {
    bool ok = false;
    int links = 0;   // links changed (0 when rolled back)
    QString failure; // the failing step's message, empty when ok
    QString summary; // "Aggiornamento Listino Concluso Correttamente " or "... CON ERRORI "
};

// Decimals of the run: 2 in installation variant 3, else 5.
int PriceIncreaseDecimals();

// The new list price and net amount of one link.
struct LinkPrices {
    Decimal list;
    Decimal net;
};
LinkPrices RaisedLinkPrices(DataModule& dm, const Decimal& percent, const Decimal& listPrice,
                            const Decimal& discount1, const Decimal& discount2, const Decimal& discount3);

// Sets list price, net amount and purchase date of the link of the three codes. Error text
// "Errore aggiornamento Listino/Importo :" + cause, empty on success.
[[nodiscard]] QString UpdateLegameListino(DataModule& dm, const QString& supplier,
                                          const QString& supplierArticle, const QString& article,
                                          const Decimal& listPrice, const Decimal& net, const QDate& date);

// The article takes `net` as its standard cost (total cost = net + its other costs) and, by the
// settings, its selling prices are recomputed. Error text "Errore in Aggiornamento articolo in
// Anagrafica:" + cause, empty on success.
[[nodiscard]] QString AggiornaCostiArticolo(DataModule& dm, const QString& article, const Decimal& net,
                                            const Decimal& listPrice);

// The run: in a transaction of its own, or under a savepoint of the caller's one.
PriceIncreaseOutcome AumentaListinoFornitore(DataModule& dm, const QString& supplier, const Decimal& percent,
                                             const QDate& date, bool updateArticles);

// "Aggiorna": every article of the supplier's links takes the link's last net amount and list
// price. Refused while a transaction is open (it would have to be dropped); otherwise in one
// transaction of its own, all or nothing. `links` is set to the links found (0: nothing done).
struct ArticleRefreshOutcome {
    bool ok = false;
    QString failure;
    QString summary; // "Aggiornamento concluso correttamente" or "... con errori"
};
int CountLegamiFornitore(DataModule& dm, const QString& supplier);
ArticleRefreshOutcome AggiornaAnagraficaDaLegami(DataModule& dm, const QString& supplier);

// The refusal of "Aggiorna" while the caller's transaction is open.
QString OpenTransactionRefusal();

} // namespace quarvo

namespace quarvo {

// Deletes the one supplier-article link of the three codes (the links of a pair under other
// supplier article codes stay). Error text, empty on success.
[[nodiscard]] QString DeleteLegameEsatto(DataModule& dm, const QString& supplier,
                                         const QString& supplierArticle, const QString& article);

} // namespace quarvo
