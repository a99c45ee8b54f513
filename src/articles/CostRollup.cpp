/*
 * Works out what an article costs from its bill of materials and stores costs and prices on its
 * FART2 row. rollUp goes down the tree depth first, so a component is costed and written before
 * the parent that adds it up; one Walk, passed by reference, carries the day, the current path and
 * the failures through the recursion. RiCalcolaCostoDump starts a walk, RiCalcolaCosto puts a
 * transaction around it, and RicalcolaTutti repeats it for the articles of FART2 within a single
 * scope. RiCalcolaListino and AggiornaListino do not recurse: they round a net price, derive the
 * list price from it and write both.
 */
#include "articles/CostRollup.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/BillOfMaterials.h"

namespace quarvo {

namespace {

// The kind passed to RoundCurrency for net and list prices alike, so RiCalcolaListino and
// AggiornaListino round by the same rule.
const QString UnitKind = QStringLiteral("U");
// Decimals the sums of a tree are kept to: products of the 6-decimal columns would otherwise
// outgrow the exact type after a few levels.
constexpr int WorkScale = 9;

// Turns a VAT percentage into the multiplier from net to list price: a rate of 22 gives 1.22. When
// GetVatRate answers false the rate is put back to 0 and the factor is 1, so the list price equals
// the net one.
Decimal vatFactor(DataModule& dm, const QString& vatCode) {
    Decimal rate(0);
    QString description;
    if (!GetVatRate(dm, vatCode, rate, description)) rate = Decimal(0);
    return Decimal(1) + rate / Decimal(100);
}

// State of one walk, shared by every level of the recursion. The path grows and shrinks with the
// depth, while failures and the cycle flag only accumulate until the walk ends.
struct Walk {
    QString root;
    QDate day;
    QStringList path; // the articles being rolled up, outermost first
    QStringList failed;
    // Once set it is never cleared: each level that sees it returns at once, which unwinds the
    // walk up to the root.
    bool cycle = false;

    // An article used in several branches is rolled up once per use and may fail each time, but it
    // is listed once.
    void fail(const QString& code) {
        if (!failed.contains(code)) failed << code;
    }
};

// One article and, first, its components. The cost of the article per purchase unit, 0 on
// failure; a cycle makes every article on the way give up unwritten.
Decimal rollUp(DataModule& dm, const QString& code, Walk& walk) {
    std::optional<records::TFART2Record> article;
    try {
        article = GetArticolo(dm, code);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Articoli non disponibile:") + e.message());
        walk.fail(code);
        return Decimal(0);
    }
    if (!article) {
        Messages::error(QStringLiteral("Codice articolo:") + code + QStringLiteral(": Non trovato !"));
        walk.fail(code);
        return Decimal(0);
    }
    // The lines are read completely before the loop below goes down into the components. The
    // validity condition uses the day of the walk, so the whole tree is costed for the same date.
    std::vector<db::Row> lines;
    try {
        db::SqlFragment sql;
        sql.add(
            QStringLiteral("select DB_CODICE_FIGLIO, DB_QTA_UTILIZZO from DISBASE where DB_CODICE_PADRE = ?"),
            {code});
        sql.add(BomValidityCondition(walk.day));
        lines = dm.ReadRows(sql.sql, sql.params);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Articoli non disponibile:") + e.message());
        walk.fail(code);
        return Decimal(0);
    }
    // The path holds only the way down to this article, so a component shared by two branches is
    // not taken for a cycle. Both ways out of the loop remove the entry again; leaving it there
    // would make later siblings look cyclic.
    walk.path << code;
    Decimal components(0);
    for (const db::Row& line : lines) {
        const QString component = rtrim(line.text(QStringLiteral("DB_CODICE_FIGLIO")));
        if (walk.path.contains(component)) {
            // Without this stop the walk would never end.
            Messages::error(QStringLiteral("Distinta di:") + walk.root + QStringLiteral(" Ciclica per:") +
                            component + QStringLiteral("\r\n") +
                            (walk.path + QStringList{component}).join(QStringLiteral(" -> ")));
            walk.cycle = true;
        } else {
            // A component that fails without a cycle returns 0, so its line adds nothing and the
            // parent is still computed and written. Only walk.failed shows that the total is
            // incomplete.
            const Decimal cost = rollUp(dm, component, walk);
            components += (line.decimal(QStringLiteral("DB_QTA_UTILIZZO")) * cost).round(WorkScale);
        }
        // Tested after each line, because the flag may come from this line or from any depth below
        // it. With A using B and B using A, B fails first and then A, so the list reads B, A.
        // Siblings completed before the cycle was met have already been written.
        if (walk.cycle) {
            walk.fail(code);
            walk.path.removeLast();
            return Decimal(0);
        }
    }
    walk.path.removeLast();

    records::TFART2Record& a = *article;
    CurrencyService currency(dm);
    // A bill without valid lines also gives 0, and COSTOIN is then PZ_STD + COSTOLA alone.
    const Decimal costCp = components > Decimal(0) ? components : Decimal(0);
    const Decimal costIn = currency.RoundTo(5, a.PZ_STD + a.COSTOLA + costCp);
    Decimal net = a.PZ_IMPONIBILE;
    Decimal markedUp = a.PZ_IMPONIBILE;
    Decimal list = a.PZ_LISTINO;
    Decimal markup = a.P_RICARICA;
    Decimal extra = a.COSTOLA;
    // With the setting on, the prices written below are what these locals hold after
    // PriceFromMarkup. costIn is already fixed at this point and COSTOLA is written from the
    // record, so the call changes neither.
    if (Settings().CalcPrezzoDaRicarica) {
        Decimal cost = a.PZ_STD + costCp;
        Decimal step = a.ARROTONDAMENTO;
        currency.PriceFromMarkup(cost, list, net, step, extra, markup, markedUp, vatFactor(dm, a.COD_IVA));
    } else {
        // Without the setting the net price, list price and markup go back as they were read.
        markedUp = net;
    }
    const QString failure = dm.ExecSql(
        QStringLiteral("RiCalcolaCostoDump"),
        QStringLiteral("update FART2 set COSTOIN = ?, COSTOLA = ?, COSTOCP = ?, PZ_IMPONIBILE = ?, "
                       "PZ_RICARICATO = ?, P_RICARICA = ?, PZ_LISTINO = ? where CODART = ?"),
        {QVariant::fromValue(costIn), QVariant::fromValue(a.COSTOLA), QVariant::fromValue(costCp),
         QVariant::fromValue(net), QVariant::fromValue(markedUp), QVariant::fromValue(markup),
         QVariant::fromValue(list), code});
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in RiCalcolaCostoDump:") + failure);
        walk.fail(code);
        return Decimal(0);
    }
    // The parent multiplies this by its DB_QTA_UTILIZZO. For example, a COSTOIN of 12.5 with a
    // CNVACQTEC of 0.5 returns 6.25, and a bill line using 4 of it adds 25 to the parent's
    // components.
    return (costIn * a.CNVACQTEC).round(WorkScale);
}

} // namespace

CostRollupOutcome RiCalcolaCostoDump(DataModule& dm, const QString& code, const QDateTime& at) {
    Walk walk;
    walk.root = code;
    walk.day = at.date();
    CostRollupOutcome out;
    try {
        out.cost = rollUp(dm, code, walk);
    } catch (const std::exception& e) {
        // Figures beyond the exact type: the article is left as it was.
        Messages::error(QStringLiteral("Errore in RiCalcolaCostoDump:") + QString::fromUtf8(e.what()));
        // The exception has left the whole recursion, so the root is the article marked here even
        // when a component raised it. Components written before that point are not undone here.
        walk.fail(code);
        out.cost = Decimal(0);
    }
    out.failed = walk.failed;
    return out;
}

CostRollupOutcome RiCalcolaCosto(DataModule& dm, const QString& code, const QDateTime& at) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(scope.error());
        return {Decimal(0), {code}};
    }
    CostRollupOutcome out = RiCalcolaCostoDump(dm, code, at);
    const QString failure = scope.commit();
    if (!failure.isEmpty()) {
        // The cost worked out above is dropped: without a commit it must not be reported as
        // stored.
        Messages::error(failure);
        return {Decimal(0), {code}};
    }
    return out;
}

// Looks one level down only and takes each component's PZ_IMPONIBILE as stored, so components must
// have their prices before their parent is done. Lines of 2 x 3.50 and 1 x 4.00 give a net price
// of 11.00 and, at 22% VAT, a list price of 13.42. A return of 0 can mean a missing article, a
// failure or a sum that really is 0.
Decimal RiCalcolaListino(DataModule& dm, const QString& code) {
    try {
        const auto article = GetArticolo(dm, code);
        if (!article) return Decimal(0);
        Decimal sum(0);
        for (const db::Row& line :
             dm.ReadRows(QStringLiteral("select DB_CODICE_FIGLIO, DB_QTA_UTILIZZO from DISBASE where "
                                        "DB_CODICE_PADRE = ?"),
                         {code})) {
            // A component that is not found adds nothing to the sum and does not stop the
            // calculation.
            if (const auto component = GetArticolo(dm, line.text(QStringLiteral("DB_CODICE_FIGLIO"))))
                sum += line.decimal(QStringLiteral("DB_QTA_UTILIZZO")) * component->PZ_IMPONIBILE;
        }
        CurrencyService currency(dm);
        const Decimal net = currency.RoundCurrency(ValutaDitta(), UnitKind, sum);
        // Derived from the rounded net price, not from the raw sum, so that the two stored prices
        // agree with each other.
        const Decimal list =
            currency.RoundCurrency(ValutaDitta(), UnitKind, net * vatFactor(dm, article->COD_IVA));
        const QString failure =
            dm.ExecSql(QStringLiteral("RiCalcolaListino"),
                       QStringLiteral("update FART2 set PZ_IMPONIBILE = ?, PZ_LISTINO = ? where CODART = ?"),
                       {QVariant::fromValue(net), QVariant::fromValue(list), code});
        if (!failure.isEmpty()) {
            Messages::error(QStringLiteral("Errore in RiCalcolaListino:") + failure);
            return Decimal(0);
        }
        return net;
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in RiCalcolaListino:") + e.message());
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Errore in RiCalcolaListino:") + QString::fromUtf8(e.what()));
    }
    return Decimal(0);
}

bool AggiornaListino(DataModule& dm, const QString& code, const Decimal& netPrice) {
    try {
        const auto article = GetArticolo(dm, code);
        // A missing article gives false with no message from here, unlike the failures below.
        if (!article) return false;
        CurrencyService currency(dm);
        const Decimal net = currency.RoundCurrency(ValutaDitta(), UnitKind, netPrice);
        const Decimal list =
            currency.RoundCurrency(ValutaDitta(), UnitKind, net * vatFactor(dm, article->COD_IVA));
        const QString failure =
            dm.ExecSql(QStringLiteral("AggiornaListino"),
                       QStringLiteral("update FART2 set PZ_IMPONIBILE = ?, PZ_LISTINO = ? where CODART = ?"),
                       {QVariant::fromValue(net), QVariant::fromValue(list), code});
        if (failure.isEmpty()) return true;
        Messages::error(QStringLiteral("Errore in AggiornaListino:") + failure);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in AggiornaListino:") + e.message());
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Errore in AggiornaListino:") + QString::fromUtf8(e.what()));
    }
    return false;
}

CostRollupRunResult RicalcolaTutti(DataModule& dm, const QDateTime& at, const CostRollupSteps& progress) {
    CostRollupRunResult result;
    const QString unavailable = QStringLiteral(" Archivio articoli non disponibile:");
    qint64 total = 0;
    try {
        // The count only feeds progress.started. The loop runs over the codes read later, inside
        // the transaction.
        const auto row = dm.ReadOne(QStringLiteral("select count(*) as N from FART2"));
        total = row ? row->integer(QStringLiteral("N")) : 0;
    } catch (const db::DbError& e) {
        Messages::error(unavailable + e.message());
        return result;
    }
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(unavailable + scope.error());
        return result;
    }
    std::vector<db::Row> codes;
    try {
        codes = dm.ReadRows(QStringLiteral("select CODART from FART2"));
    } catch (const db::DbError& e) {
        Messages::error(unavailable + e.message());
        scope.rollback();
        return result;
    }
    if (progress.started) progress.started(static_cast<int>(total));
    for (const db::Row& row : codes) {
        const QString code = rtrim(row.text(QStringLiteral("CODART")));
        ++result.done;
        if (progress.advanced) progress.advanced(result.done);
        // Each article brings its whole tree along, so a faulty component can come back under
        // several parents; it is kept once in the result.
        for (const QString& f : RiCalcolaCostoDump(dm, code, at).failed)
            if (!result.failed.contains(f)) result.failed << f;
    }
    const QString failure = scope.commit();
    if (!failure.isEmpty()) {
        Messages::error(failure);
        // done and failed stay filled here, so callers must look at completed to know whether the
        // run was stored.
        return result;
    }
    result.completed = true;
    return result;
}

} // namespace quarvo
