#pragma once

// The purchased-articles register (FCLAR): for each partner, article and description the last
// purchase (net unit price, quantity, date), the date of the first one and the running totals
// of spend and quantity. The document editors add their lines to it when a document of a type
// that updates the sold register (AGGIORNAVENDUTO "S") is saved. No widgets.

#include "app/data/Numbering.h"
#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// Adds one purchase to the register: the row of party, article and description (another
// description is another row) gets the price, quantity and date as its last purchase and adds
// quantity x price and the quantity to its totals; a missing row is made with the date as its
// first purchase too. The totals grow in the database itself, so two workstations saving for
// the same row at once both count; a row held by another workstation is tried again for a few
// seconds (`pause` waits between the attempts; empty: it sleeps). Runs in the transaction open
// on the data module, or in one of its own, committed on success. A failure shows
// "Errore aggiornamento venduto :" + the error and answers false.
bool UpdateVenduto(DataModule& dm, const QString& party, const QString& article, const QString& description,
                   const Decimal& unitPrice, const Decimal& quantity, const QDate& date,
                   const RetryPause& pause = {});

} // namespace quarvo
