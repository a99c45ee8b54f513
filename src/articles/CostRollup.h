#pragma once

// An article's cost rolled up from its bill of materials (DISBASE) and the list prices that go
// with it: one article with its whole tree, every article of the master, and the net and list
// prices set from the components or from a given net price. No widgets: the article card, the
// bill-of-materials form and the progress form of the all-articles run call these.
//
// Messages are shown here and never thrown: a failed article counts 0 and the walk goes on.

#include "app/db/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace quarvo {

class DataModule;

// What a roll-up met on its way: the articles it could not roll up (missing, unreadable, not
// written, or on a cyclic bill), in the order met, each once.
struct CostRollupOutcome {
    Decimal cost; // the article's total cost times its CNVACQTEC; 0 after a failure
    QStringList failed;
    bool ok() const { return failed.isEmpty(); }
};

// Rolls up the article and its components at the day of `at` in the open transaction, or in
// one of its own committed at the end, also after per-article errors (they are shown).
CostRollupOutcome RiCalcolaCosto(DataModule& dm, const QString& code, const QDateTime& at);

// The same in the caller's transaction (or in short ones without one). Each article of the
// tree gets COSTOCP from the bill lines valid on the day (a negative sum counts 0), COSTOIN =
// PZ_STD + COSTOLA + COSTOCP rounded to 5 decimals and, with CalcPrezzoDaRicarica, its prices
// from cost and markup (without it PZ_RICARICATO takes PZ_IMPONIBILE); components are written
// before their parents. A component that is already on the way down (a cyclic bill) stops the
// walk with "Distinta di:" + code + " Ciclica per:" + component: nothing on that way is written.
CostRollupOutcome RiCalcolaCostoDump(DataModule& dm, const QString& code, const QDateTime& at);

// Net price = sum of quantity x the components' PZ_IMPONIBILE over every bill line (any
// validity), rounded to unit-price decimals; list price = net x the VAT factor, rounded the
// same. Written to the article; the new net price, or 0 when the article is missing or the
// write fails ("Errore in RiCalcolaListino:" + cause).
Decimal RiCalcolaListino(DataModule& dm, const QString& code);

// Net and list price of the article from a given net price; false when the article is missing
// or the write fails ("Errore in AggiornaListino:" + cause).
bool AggiornaListino(DataModule& dm, const QString& code, const Decimal& netPrice);

struct CostRollupSteps {
    std::function<void(int total)> started;
    // After each article is rolled up: how many are done.
    std::function<void(int done)> advanced;
};

struct CostRollupRunResult {
    bool completed = false; // every article was reached and the work committed
    int done = 0;
    QStringList failed; // articles that could not be rolled up
};

// Rolls up every article of the master at `at`, in the open transaction or in one of its own.
// " Archivio articoli non disponibile:" + cause when the articles cannot be read. The caller
// says "Fine ricalcolo" and lists the failed ones.
CostRollupRunResult RicalcolaTutti(DataModule& dm, const QDateTime& at, const CostRollupSteps& progress = {});

} // namespace quarvo
