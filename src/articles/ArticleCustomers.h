#pragma once

// Customers and articles: who bought an article (the purchased-articles register FCLAR) and
// the customer-article links FCLIXART (articles owned by a customer, goods held on account).
// Widget-free: the forms of the article and customer lists and the article card call these.
// Writes run in the data module's open transaction or commit on their own; nothing here shows
// a message.

#include "app/db/SqlFragment.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// The customers who bought the article: code, name, first and last purchase, last and total
// quantity, total spend. Registers of customers no longer in the registry are left out.
db::SqlFragment ArticleBuyersQuery(const QString& article);

// Which side a links list is fixed on.
enum class LinkSide { Customer, Article };

// The links of one customer (by article) or of one article (by customer), with the customer's
// name and the article's description. Links whose customer or article is gone are not listed.
db::SqlFragment CustomerArticleLinksQuery(LinkSide fixed, const QString& code);

// Adds the link (customer, article) with its flags at their start values and both dates `today`.
// Error text "Errore Inserimento Cliente per Articolo:" + cause, empty on success; a link that
// exists already is refused with the same text.
[[nodiscard]] QString InsertClientePerArticolo(DataModule& dm, const QString& customer,
                                               const QString& article, const QDate& today);
// Deletes the one link. Error text "Errore in cancellazione Articolo per Cliente", empty on success.
[[nodiscard]] QString DeleteClientePerArticolo(DataModule& dm, const QString& customer,
                                               const QString& article);
// Deletes every link of the customer (Customer) or of the article (Article), including those
// no list shows. Error text "Errore in cancellazione ", empty on success.
[[nodiscard]] QString DeleteTuttiLegami(DataModule& dm, LinkSide side, const QString& code);

} // namespace quarvo
