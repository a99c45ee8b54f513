/*
 * Raises a supplier's list prices and carries the resulting costs into the articles.
 * AumentaListinoFornitore and AggiornaAnagraficaDaLegami both hand a per-link step to
 * ApplyToSupplierLinks, which reads the links, runs the step on each and commits or rolls back the
 * pass as a whole. Steps report failure as text, and an empty text means success, so a step must
 * never swallow an error silently. The installation variant and the markup setting decide the
 * rounding and which selling prices change.
 */
#include "articles/SupplierPriceIncrease.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DecimalValue.h"
#include "app/util/Settings.h"

#include <QVariant>

#include <exception>
#include <functional>

namespace quarvo {

namespace {

// The order matters when a supplier has one article under several codes: each link overwrites the
// article's costs, so the link whose CODARTFOR sorts last decides them.
const QString kLinks =
    QStringLiteral("select * from FART1 where CODFOR = ? order by CODFOR, CODARTFOR, CODART");

} // namespace

int PriceIncreaseDecimals() {
    return Settings().InstallVariant == 3 ? 2 : 5;
}

LinkPrices RaisedLinkPrices(DataModule& dm, const Decimal& percent, const Decimal& listPrice,
                            const Decimal& discount1, const Decimal& discount2, const Decimal& discount3) {
    CurrencyService currency(dm);
    // One precision serves both amounts, so the net is rounded to the same number of decimals as
    // the list price it comes from.
    const int n = PriceIncreaseDecimals();
    LinkPrices p;
    // With 3 percent on 9.99 the factor is 1.03 and the product 10.2897, stored as 10.29 with two
    // decimals and as 10.2897 with five.
    p.list = currency.RoundTo(n, (percent / Decimal(100) + Decimal(1)) * listPrice);
    // Starts from the rounded list price, so the stored net agrees with the stored list price
    // rather than with an unrounded one nobody can see.
    p.net = currency.ApplyFiveDiscounts(n, p.list, discount1, discount2, discount3, Decimal(0), Decimal(0));
    return p;
}

QString UpdateLegameListino(DataModule& dm, const QString& supplier, const QString& supplierArticle,
                            const QString& article, const Decimal& listPrice, const Decimal& net,
                            const QDate& date) {
    // The date is bound as midnight of the given day. The discounts are not touched, because the
    // new net was computed from them.
    const QString failure = dm.ExecSql(
        QStringLiteral("Errore aggiornamento Listino/Importo "),
        QStringLiteral("update FART1 set ULTIMO_LIST_NETTO = ?, ULTIMO_IMPORTO = ?, ULTIMO_ACQUISTO = ? "
                       "where CODFOR = ? and CODARTFOR = ? and CODART = ?"),
        {dec(listPrice), dec(net), QDateTime(date, QTime(0, 0)), supplier, supplierArticle, article});
    return failure;
}

namespace {

// Declared ahead so that the public wrapper below can call it while the body stays private to this
// unit.
QString updateArticleCosts(DataModule& dm, const QString& article, const Decimal& net,
                           const Decimal& listPrice);

} // namespace

// Turns whatever standard exception the work throws into text, because ApplyToSupplierLinks
// decides on rollback from the returned text. The fixed prefix keeps that text non-empty even when
// the exception carries no message.
QString AggiornaCostiArticolo(DataModule& dm, const QString& article, const Decimal& net,
                              const Decimal& listPrice) {
    try {
        return updateArticleCosts(dm, article, net, listPrice);
    } catch (const std::exception& e) {
        // Amounts out of range end here as well as database failures.
        return QStringLiteral("Errore in Aggiornamento articolo in Anagrafica:") +
               QString::fromUtf8(e.what());
    }
}

namespace {

QString updateArticleCosts(DataModule& dm, const QString& article, const Decimal& net,
                           const Decimal& listPrice) {
    const QString context = QStringLiteral("Errore in Aggiornamento articolo in Anagrafica");
    std::optional<db::Row> row;
    try {
        row =
            dm.ReadOne(QStringLiteral("select COSTOLA, COSTOCP, COD_IVA, P_RICARICA, ARROTONDAMENTO, "
                                      "PZ_LISTINO, PZ_RICARICATO, PZ_IMPONIBILE from FART2 where CODART = ?"),
                       {article});
    } catch (const db::DbError& e) {
        return context + QLatin1Char(':') + e.message();
    }
    // An article that is gone has nothing to update.
    if (!row) return QString();
    const Decimal extra = row->decimal(QStringLiteral("COSTOLA"));
    // The total cost is rebuilt from the net on each call, not added to the old total, so
    // repeating the call with the same net gives the same result. A net of 8 with COSTOCP 1.5
    // gives 9.5.
    const Decimal totalCost = net + row->decimal(QStringLiteral("COSTOCP"));
    Decimal rate(0);
    QString vatDescription;
    // A VAT code that can't be resolved counts as rate 0, so the factor becomes 1 and the update
    // still goes on.
    if (!GetVatRate(dm, row->text(QStringLiteral("COD_IVA")).trimmed(), rate, vatDescription))
        rate = Decimal(0);
    // A rate of 22 gives the factor 1.22.
    const Decimal factor = rate / Decimal(100) + Decimal(1);

    CurrencyService currency(dm);
    // The default when neither branch below applies: only the two costs change and the selling
    // prices stay. Each branch replaces statement and parameters together, since the placeholders
    // are matched by position.
    QString sql = QStringLiteral("update FART2 set PZ_STD = ?, COSTOIN = ? where CODART = ?");
    db::Params params{dec(net), dec(totalCost), article};
    // Variant 3 takes precedence over the markup setting and derives the selling prices from the
    // supplier's list price, not from the cost. VAT is applied to the price already rounded: 10.00
    // at factor 1.22 gives 12.20.
    if (Settings().InstallVariant == 3) {
        const Decimal price = currency.RoundCurrency(ValutaDitta(), QStringLiteral("U"), listPrice);
        const Decimal withVat = currency.RoundCurrency(ValutaDitta(), QStringLiteral("U"), price * factor);
        sql = QStringLiteral("update FART2 set PZ_LISTINO = ?, PZ_RICARICATO = ?, PZ_IMPONIBILE = ?, "
                             "PZ_STD = ?, COSTOIN = ? where CODART = ?");
        params = {dec(withVat), dec(price), dec(price), dec(net), dec(totalCost), article};
    } else if (Settings().CalcPrezzoDaRicarica) {
        // RecalcPrices gets local copies, and the list, marked-up and taxable prices are then
        // stored from them. Markup and rounding step are stored from the row as read, so whatever
        // the call does to its copies of those two never reaches the table.
        Decimal cost = totalCost;
        Decimal list = row->decimal(QStringLiteral("PZ_LISTINO"));
        Decimal taxable = row->decimal(QStringLiteral("PZ_IMPONIBILE"));
        Decimal step = row->decimal(QStringLiteral("ARROTONDAMENTO"));
        Decimal extraCost = extra;
        Decimal markup = row->decimal(QStringLiteral("P_RICARICA"));
        Decimal markedUp = row->decimal(QStringLiteral("PZ_RICARICATO"));
        currency.RecalcPrices(cost, list, taxable, step, extraCost, markup, markedUp, factor);
        sql = QStringLiteral("update FART2 set PZ_LISTINO = ?, PZ_RICARICATO = ?, PZ_IMPONIBILE = ?, "
                             "P_RICARICA = ?, ARROTONDAMENTO = ?, PZ_STD = ?, COSTOIN = ? where CODART = ?");
        params = {dec(list),
                  dec(markedUp),
                  dec(taxable),
                  dec(row->decimal(QStringLiteral("P_RICARICA"))),
                  dec(row->decimal(QStringLiteral("ARROTONDAMENTO"))),
                  dec(net),
                  dec(totalCost),
                  article};
    }
    return dm.ExecSql(context, sql, params);
}

// One pass over the supplier's links in an all-or-nothing scope: `apply` each link (its failure
// text, empty when done); the first failure rolls the whole pass back.
struct LinkPass {
    // Stays false on every early return and turns true only after the commit succeeded.
    bool ok = false;
    int links = 0; // links applied (0 when rolled back)
    QString failure;
};

// Runs in the scope opened under the given savepoint name, and each failure ends the pass at once
// with its text in the result. A supplier without links is a success with a count of 0.
LinkPass ApplyToSupplierLinks(DataModule& dm, const QString& supplier, const QString& savepoint,
                              const std::function<QString(const db::Row&)>& apply) {
    LinkPass pass;
    AllOrNothingScope scope(dm, savepoint);
    if (!scope.ok()) {
        pass.failure = scope.error();
        return pass;
    }
    std::vector<db::Row> links;
    try {
        // All rows are loaded before the first step runs, because the steps may update the same
        // table and must not disturb the set being walked.
        links = dm.ReadRows(kLinks, {supplier});
    } catch (const db::DbError& e) {
        pass.failure = e.message();
        return pass;
    }
    for (const db::Row& l : links) {
        pass.failure = apply(l);
        if (!pass.failure.isEmpty()) {
            scope.rollback();
            // If the third link fails, two were already counted but are undone by the rollback, so
            // the count goes back to 0.
            pass.links = 0;
            return pass;
        }
        ++pass.links;
    }
    // The commit can fail as well, and then nothing counts as applied either.
    pass.failure = scope.commit();
    if (!pass.failure.isEmpty()) {
        pass.links = 0;
        return pass;
    }
    pass.ok = true;
    return pass;
}

} // namespace

PriceIncreaseOutcome AumentaListinoFornitore(DataModule& dm, const QString& supplier, const Decimal& percent,
                                             const QDate& date, bool updateArticles) {
    const LinkPass pass =
        ApplyToSupplierLinks(dm, supplier, QStringLiteral("LIST_PRICE_INCREASE"), [&](const db::Row& l) {
            // Works on the stored list price, so a second run raises the already raised price: 100
            // at 10 percent becomes 110, then 121.
            const LinkPrices p = RaisedLinkPrices(dm, percent, l.decimal(QStringLiteral("ULTIMO_LIST_NETTO")),
                                                  l.decimal(QStringLiteral("ULTIMO_SCONTO_P1")),
                                                  l.decimal(QStringLiteral("ULTIMO_SCONTO_P2")),
                                                  l.decimal(QStringLiteral("ULTIMO_SCONTO_P3")));
            const QString article = l.text(QStringLiteral("CODART"));
            QString failure =
                UpdateLegameListino(dm, l.text(QStringLiteral("CODFOR")), l.text(QStringLiteral("CODARTFOR")),
                                    article, p.list, p.net, date);
            // The article follows only once its link was updated. It receives the raised amounts
            // directly, without reading the link again.
            if (failure.isEmpty() && updateArticles)
                failure = AggiornaCostiArticolo(dm, article, p.net, p.list);
            return failure;
        });
    PriceIncreaseOutcome out;
    out.ok = pass.ok;
    out.links = pass.links;
    out.failure = pass.failure;
    out.summary = pass.ok ? QStringLiteral("Aggiornamento Listino Concluso Correttamente ")
                          : QStringLiteral("Aggiornamento Listino Concluso CON ERRORI ");
    return out;
}

// A failed read also gives 0, so the result can't tell an unreadable table from a supplier without
// links.
int CountLegamiFornitore(DataModule& dm, const QString& supplier) {
    try {
        const auto row =
            dm.ReadOne(QStringLiteral("select count(*) as N from FART1 where CODFOR = ?"), {supplier});
        return row ? static_cast<int>(row->integer(QStringLiteral("N"))) : 0;
    } catch (const db::DbError&) {
        return 0;
    }
}

QString OpenTransactionRefusal() {
    return QStringLiteral("Transazione in corso: concluderla prima di aggiornare l'anagrafica articoli.");
}

ArticleRefreshOutcome AggiornaAnagraficaDaLegami(DataModule& dm, const QString& supplier) {
    ArticleRefreshOutcome out;
    // Work of the caller's still open would be lost with a rollback: refuse instead.
    if (dm.InTransaction()) {
        // Returns with ok false and an empty summary; only the failure text explains the refusal.
        out.failure = OpenTransactionRefusal();
        return out;
    }
    const LinkPass pass =
        ApplyToSupplierLinks(dm, supplier, QStringLiteral("ARTICLE_COST_REFRESH"), [&](const db::Row& l) {
            // Passes on the amounts stored in the link without recomputing them, and leaves the
            // link itself unchanged.
            return AggiornaCostiArticolo(dm, l.text(QStringLiteral("CODART")),
                                         l.decimal(QStringLiteral("ULTIMO_IMPORTO")),
                                         l.decimal(QStringLiteral("ULTIMO_LIST_NETTO")));
        });
    out.ok = pass.ok;
    out.failure = pass.failure;
    out.summary = pass.ok ? QStringLiteral("Aggiornamento concluso correttamente")
                          : QStringLiteral("Aggiornamento concluso con errori");
    return out;
}

} // namespace quarvo

namespace quarvo {

QString DeleteLegameEsatto(DataModule& dm, const QString& supplier, const QString& supplierArticle,
                           const QString& article) {
    // The supplier's article code is part of the condition, so the pair's links under other codes
    // survive, unlike with DeleteLegamiFornitoreArticolo. The codes are matched untrimmed.
    return dm.ExecSql(QStringLiteral("FART1"),
                      QStringLiteral("delete from FART1 where CODART = ? and CODFOR = ? and CODARTFOR = ?"),
                      {article, supplier, supplierArticle});
}

} // namespace quarvo
