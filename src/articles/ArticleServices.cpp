/*
 * Runs SQL through the data module it is handed and turns the rows into article records,
 * discounts, filter conditions and bill lists. The functions keep no state between calls except
 * one program-wide filter, whose switches are set together and then read by two matching tests,
 * one on a record in memory and one as SQL. Bills are read one level at a time by a shared helper,
 * which the full explosion calls again for each component. Copying a bill goes through a guard
 * that works in its own transaction or under a savepoint in the caller's, and undoes what was not
 * committed.
 */
#include "articles/ArticleServices.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordCore.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "partners/CustomerPrices.h"
#include "partners/VatExemptions.h"

#include <algorithm>
#include <array>

namespace quarvo {

namespace {

// The work of a routine kept or dropped whole: in a transaction of its own, or under a
// savepoint inside the one the caller holds, so that a failure leaves nothing half done in the
// caller's work either.
class AllOrNothing {
public:
    // The savepoint is set only when the scope joined a transaction that was already open. Its
    // name goes into the SQL text as it is, so it must be a plain identifier. A failure is kept
    // for error(), which callers must check before they write.
    AllOrNothing(DataModule& dm, const QString& savepoint) : dm_(dm), scope_(dm), name_(savepoint) {
        if (!scope_.ok() || scope_.owns()) return;
        error_ = dm_.ExecSql(QStringLiteral("SAVEPOINT"), QStringLiteral("savepoint ") + name_);
        savepoint_ = error_.isEmpty();
    }
    // Covers early returns and exceptions: work that never reached commit() is undone here, before
    // scope_ itself is destroyed.
    ~AllOrNothing() { rollback(); }
    AllOrNothing(const AllOrNothing&) = delete;
    AllOrNothing& operator=(const AllOrNothing&) = delete;

    QString error() const { return scope_.ok() ? error_ : scope_.error(); }
    db::Transaction& tx() const { return scope_.tx(); }

    [[nodiscard]] QString commit() {
        if (savepoint_) {
            savepoint_ = false;
            // Releasing the savepoint keeps the work but does not make it permanent: that still
            // depends on the caller's own commit. With "only", savepoints set after this one are
            // not released along with it.
            return dm_.ExecSql(QStringLiteral("SAVEPOINT"),
                               QStringLiteral("release savepoint ") + name_ + QStringLiteral(" only"));
        }
        return scope_.commit();
    }
    void rollback() {
        if (savepoint_) {
            savepoint_ = false;
            (void)dm_.ExecSql(QString(), QStringLiteral("rollback to savepoint ") + name_);
            // Stops here so that the caller's transaction stays open, with what it wrote before
            // the savepoint.
            return;
        }
        scope_.rollback();
    }

private:
    DataModule& dm_;
    TransactionScope scope_;
    QString name_;
    QString error_;
    // True from the moment the savepoint is set until commit() or rollback() uses it up; it
    // decides whether they act on the savepoint or on the scope.
    bool savepoint_ = false;
};

// The query has no order, so callers get the lines as the database returns them and must not rely
// on their sequence.
std::vector<db::Row> bomLines(DataModule& dm, const QString& code) {
    return dm.ReadRows(
        QStringLiteral("select DB_CODICE_FIGLIO, DB_QTA_UTILIZZO from DISBASE where DB_CODICE_PADRE = ?"),
        {code});
}

// Depth first: quantities multiply on the way down. With multiplier 2, a line of 3 gives 6, and a
// line of 0.5 in that component's bill gives 3. `root` serves only the message, while `path` holds
// the codes from the root down to `code`.
bool explodeAll(DataModule& dm, const QString& root, const QString& code, BomComponents& lines,
                const Decimal& multiplier, QStringList& path) {
    for (const db::Row& line : bomLines(dm, code)) {
        const QString component = rtrim(line.text(QStringLiteral("DB_CODICE_FIGLIO")));
        const Decimal quantity = (multiplier * line.decimal(QStringLiteral("DB_QTA_UTILIZZO"))).normalized();
        // Added before the cycle test, so the component that closes a cycle is the last entry of
        // the list.
        lines.push_back({component, quantity});
        if (path.contains(component)) {
            Messages::error(QStringLiteral("Distinta di:") + root + QStringLiteral(" Ciclica per:") +
                            component + QStringLiteral("\r\n") +
                            (path + QStringList{component}).join(QStringLiteral(" -> ")));
            return false;
        }
        path << component;
        if (!explodeAll(dm, root, component, lines, quantity, path)) return false;
        // Leaves the path as it was for the next line. A component used in two separate branches
        // is therefore no cycle; only one met again below itself is.
        path.removeLast();
    }
    return true;
}

} // namespace

// ---- reading ----

std::optional<records::TFART2Record> GetArticolo(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(QStringLiteral("select * from FART2 where CODART = ?"), {code});
    if (!row) return std::nullopt;
    records::TFART2Record article;
    records::ReadFART2Record(*row, article);
    return article;
}

std::optional<QString> GetDescArt(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(QStringLiteral("select DESCART from FART2 where CODART = ?"), {code});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("DESCART"));
}

std::optional<QString> GetProduzPropria(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(QStringLiteral("select PRODUZ_PROPRIA from FART2 where CODART = ?"), {code});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("PRODUZ_PROPRIA"));
}

// A missing article gives false too, the same as one that is not generic.
bool IsGenerico(DataModule& dm, const QString& code) {
    return dm
        .ReadOne(QStringLiteral("select 1 as X from FART2 where CODART = ? and MOVIMENTA = ?"),
                 {code, QStringLiteral("G")})
        .has_value();
}

// ---- stock ----

QString AddEsistenza(DataModule& dm, const QString& code, const Decimal& quantity) {
    // A stock never set counts as 0, so that the quantity is not lost.
    return dm.ExecSql(
        QStringLiteral("Aggiungi"),
        QStringLiteral("update FART2 set ESISTENZA = coalesce(ESISTENZA, 0) + ? where CODART = ?"),
        {QVariant::fromValue(quantity), code});
}

// ---- customer price ----

std::optional<records::TFART2Record> GetPrezzoScontiCliente(DataModule& dm, const QString& customer,
                                                            const QString& article, const QString& currency,
                                                            const QString& priceClass) {
    std::optional<records::TFART2Record> found = GetArticolo(dm, article);
    if (!found) return std::nullopt;
    // From here on the record is a working copy: its price and discount fields are replaced for
    // this customer, so it must not be saved back as the article.
    records::TFART2Record& rec = *found;
    // A blank customer leaves the article's own price and makes sources "2" and "3" contribute
    // nothing.
    const bool hasCustomer = !customer.trimmed().isEmpty();
    std::optional<CustomerPriceRow> priceRow;
    if (hasCustomer) {
        priceRow = ReadCustomerPrice(dm, customer, article, currency);
        if (priceRow)
            rec.PZ_IMPONIBILE = Settings().PoliticaSconti == QLatin1String("1")
                                    ? NetCustomerPrice(*priceRow).round(6).normalized()
                                    : priceRow->PREZZO;
    }
    // Stays all zero when no source applies, so the article's class discounts never pass through
    // as if they were successive discounts.
    std::array<Decimal, 4> d{Decimal(0), Decimal(0), Decimal(0), Decimal(0)};
    const QString letter = priceClass.left(1);
    bool stop = false;
    // Sources are tried left to right until one stops the walk. With order "31", own discounts 10,
    // 5, 3 and a class discount of 20, the result is 20, 0, 3, 0: the class replaces the first two
    // and the third stays.
    for (const QChar source : Settings().PoliticaScontiOrdine) {
        if (source == QLatin1Char('1')) {
            const Decimal* classDiscount = letter == QLatin1String("A")   ? &rec.A1
                                           : letter == QLatin1String("B") ? &rec.B1
                                           : letter == QLatin1String("C") ? &rec.C1
                                           : letter == QLatin1String("D") ? &rec.D1
                                                                          : nullptr;
            // A matching letter ends the walk even when its discount is zero; an empty or unknown
            // class leaves the pointer null and the next source is tried.
            if (classDiscount) {
                d[0] = *classDiscount;
                d[1] = Decimal(0);
                stop = true;
            }
        } else if (source == QLatin1Char('2')) {
            if (priceRow) {
                d = {priceRow->SCONTO1, priceRow->SCONTO2, priceRow->SCONTO3, priceRow->SCONTO4};
                stop = true;
            }
        } else if (source == QLatin1Char('3')) {
            if (hasCustomer) {
                // Does not set `stop`, so these values are a fallback that a later source may
                // overwrite.
                if (const auto own = GetFcli1(dm, customer)) {
                    d[0] = own->FC_SCONTO1;
                    d[1] = own->FC_SCONTO2;
                    d[2] = own->FC_SCONTO3;
                }
            }
        } else {
            // Reached only if no earlier source stopped the walk: a wrong character behind a
            // source that applied goes unnoticed.
            Messages::error(QStringLiteral("ERRORE FATALE DI SISTEMA :GESTIONE SCONTI-01:") + source);
            return std::nullopt;
        }
        if (stop) break;
    }
    // Written back only after the loop, because source "1" reads the class discounts from these
    // same fields.
    rec.A1 = d[0];
    rec.B1 = d[1];
    rec.C1 = d[2];
    rec.D1 = d[3];
    return found;
}

// ---- article-list filter ----

ArticleFilter& ArticleListFilter() {
    static ArticleFilter filter;
    return filter;
}

void SetFiltroArticoli(ArticleFilter& filter, bool active, const QString& types, const QString& productClass,
                       const QString& subclass, const QString& description) {
    filter.Attivo = active;
    filter.TipiArticolo = types.trimmed();
    filter.Classe = productClass.trimmed();
    filter.SottoClasse = subclass.trimmed();
    filter.Descrizione = description;
    // An empty list is not "*": it switches the type test on and then admits no article.
    filter.TipiAttivo = filter.TipiArticolo != QLatin1String("*");
    filter.ClasseAttiva = !filter.Classe.isEmpty();
    filter.SottoClasseAttiva = !filter.SottoClasse.isEmpty();
    filter.DescrizioneAttiva = !filter.Descrizione.isEmpty();
    // With types "*" and only a description given, this is false although the description is still
    // tested, so it cannot serve as a shortcut to skip the filter.
    filter.Attivo = filter.TipiAttivo || filter.ClasseAttiva || filter.SottoClasseAttiva;
}

void ClearFiltroArticoli(ArticleFilter& filter) {
    filter = ArticleFilter{};
}

QString GetTipiArticoloAttivi(DataModule& dm) {
    QString types;
    const auto rows =
        dm.ReadRows(QStringLiteral("select DK_CODALF from FTTBKI, FDTBKI where DK_CODTAB = TK_CODTAB "
                                   "and TK_CODALF = ?"),
                    {QStringLiteral("TPARTICOLI")});
    for (const db::Row& row : rows) {
        const QString code = row.text(QStringLiteral("DK_CODALF")).trimmed();
        // Joined without a separator, since the filter looks a type up by containment: "A" and "B"
        // become "AB".
        if (code != QLatin1String("O")) types += code;
    }
    return types;
}

void SetFiltroIniziale(DataModule& dm, ArticleFilter& filter) {
    const QString types = Settings().InstallVariant == 1 ? GetTipiArticoloAttivi(dm) : QStringLiteral("*");
    SetFiltroArticoli(filter, types != QLatin1String("*"), types, QString(), QString(), QString());
}

// Must keep the same rules as ArticleFilterCondition, or a record checked in memory and a list
// read by SQL would disagree.
bool ArticleFilterAdmits(const ArticleFilter& filter, const records::TFART2Record& article) {
    if (filter.TipiAttivo) {
        const QString type = article.PRODUZ_PROPRIA.trimmed();
        // Containment matches any run of characters: "PM" admits "P", "M" and also "PM".
        if (type.isEmpty() || !filter.TipiArticolo.contains(type)) return false;
    }
    if (filter.ClasseAttiva && rtrim(article.CLASSEPROD) != filter.Classe) return false;
    if (filter.SottoClasseAttiva && rtrim(article.SOTTOCLASSE) != filter.SottoClasse) return false;
    // A description of blanks alone switches its part on but is not tested here; any other is
    // compared with its blanks as typed.
    if (filter.DescrizioneAttiva && !filter.Descrizione.trimmed().isEmpty() &&
        !article.DESCART.contains(filter.Descrizione, Qt::CaseSensitive))
        return false;
    return true;
}

// Each part starts with " and", so the fragment must follow a condition already in the where
// clause. The values travel as parameters, in the order the parts are added.
db::SqlFragment ArticleFilterCondition(const ArticleFilter& filter) {
    db::SqlFragment s;
    if (filter.TipiAttivo)
        s.add(QStringLiteral(" and trim(PRODUZ_PROPRIA) <> '' and position(trim(PRODUZ_PROPRIA) in cast(? as "
                             "varchar(200))) > 0"),
              {filter.TipiArticolo});
    if (filter.ClasseAttiva) s.add(QStringLiteral(" and CLASSEPROD = ?"), {filter.Classe});
    if (filter.SottoClasseAttiva) s.add(QStringLiteral(" and SOTTOCLASSE = ?"), {filter.SottoClasse});
    if (filter.DescrizioneAttiva && !filter.Descrizione.trimmed().isEmpty())
        s.add(QStringLiteral(" and position(cast(? as varchar(200)) in DESCART) > 0"), {filter.Descrizione});
    return s;
}

// ---- bills of materials ----

bool UpdateDisbaseFlagsFiglio(DataModule& dm, const QString& code, const QString& phantom,
                              const QString& procurement) {
    QString error;
    if (dm.ExecSqlOk(
            QStringLiteral("Allinea FART2/DISBASE"),
            QStringLiteral("update DISBASE set DB_FANTASMA = ?, DB_GEST_PROD = ? where DB_CODICE_FIGLIO = ?"),
            error, {phantom, procurement, code}))
        return true;
    Messages::error(QStringLiteral("Errore update distinta:") + error);
    return false;
}

std::optional<QString> FindFiglioCodice2to8(DataModule& dm, const QString& code) {
    for (const db::Row& line : dm.ReadRows(
             QStringLiteral("select DB_CODICE_FIGLIO from DISBASE where DB_CODICE_PADRE = ?"), {code})) {
        const QString component = line.text(QStringLiteral("DB_CODICE_FIGLIO"));
        // An empty code counts as a blank, which falls outside "2" to "8", so at(0) is never
        // called on an empty string.
        const QChar first = component.isEmpty() ? QLatin1Char(' ') : component.at(0);
        if (first >= QLatin1Char('2') && first <= QLatin1Char('8')) return rtrim(component);
    }
    return std::nullopt;
}

bool HasDistinta(DataModule& dm, const QString& code) {
    try {
        const auto row =
            dm.ReadOne(QStringLiteral("select count(*) as N from DISBASE where DB_CODICE_PADRE = ?"), {code});
        return row && row->integer(QStringLiteral("N")) > 0;
    } catch (const db::DbError&) {
        // False therefore does not prove that the bill is empty; a caller that must tell the two
        // apart needs its own read.
        return false;
    }
}

QString BomComponentText(const BomComponent& component) {
    return component.code + QLatin1Char('=') + FloatToTextOrZero(component.quantity);
}

bool ExplodeDistintaAllLevels(DataModule& dm, const QString& code, BomComponents& lines,
                              const Decimal& multiplier) {
    // The path starts with the article itself, so a bill that leads back to it is caught: A with
    // B, and B with A, lists B and A, then reports A -> B -> A.
    QStringList path{rtrim(code)};
    return explodeAll(dm, rtrim(code), code, lines, multiplier, path);
}

// Never goes below the first level, so a cyclic bill needs no check here.
void ExplodeDistintaOneLevel(DataModule& dm, const QString& code, BomComponents& lines,
                             const Decimal& multiplier) {
    for (const db::Row& line : bomLines(dm, code))
        lines.push_back({rtrim(line.text(QStringLiteral("DB_CODICE_FIGLIO"))),
                         (multiplier * line.decimal(QStringLiteral("DB_QTA_UTILIZZO"))).normalized()});
}

bool DuplicaDistinta(DataModule& dm, const QString& source, const QString& target) {
    auto failed = [](const QString& error) {
        Messages::error(QStringLiteral("Errore:") + error + QStringLiteral("\r\n") +
                        QStringLiteral(" in duplicazione distinta !"));
        return false;
    };
    AllOrNothing work(dm, QStringLiteral("DUPLICA_DISTINTA"));
    if (!work.error().isEmpty()) return failed(work.error());
    try {
        db::Database& db = dm.DB1();
        // The source lines are all in memory before the first insert, so the new rows cannot feed
        // the loop.
        std::vector<db::Row> lines =
            db.query(work.tx(), QStringLiteral("select * from DISBASE where DB_CODICE_PADRE = ?"), {source});
        for (db::Row& line : lines) {
            line.set(QStringLiteral("DB_CODICE_PADRE"), target);
            records::insertRow(db, work.tx(), QStringLiteral("DISBASE"), line);
        }
    } catch (const db::DbError& e) {
        // Undone before the message is shown, rather than by the destructor after the user has
        // closed it.
        work.rollback();
        return failed(e.message());
    }
    // The commit can fail as well, and then it is reported like a failed line.
    const QString error = work.commit();
    if (!error.isEmpty()) return failed(error);
    return true;
}

} // namespace quarvo
