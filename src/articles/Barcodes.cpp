/*
 * Checks and writes the barcodes of articles, answering with texts or refusals the forms can show.
 * Saving a supplier link cleans the texts, checks barcode, supplier and article in that order,
 * then looks for another owner and writes within one TransactionScope. Internal barcodes go
 * through a scope as well: giving one locks the article's row before looking for a number, and
 * deleting one first asks the label queue. A change counts as done once commit() has answered with
 * an empty text.
 */
#include "articles/Barcodes.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "articles/ArticleServices.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

namespace {

// The engine's codes of a key met twice and of a trigger's refusal.
constexpr long UniqueKeyViolation = 335544665;
constexpr long NoDuplicates = 335544349;
constexpr long UserException = 335544517;

// An empty code answers false without a query.
bool articleExists(DataModule& dm, const QString& article) {
    return !article.isEmpty() &&
           dm.ReadOne(QStringLiteral("select codart from fart2 where codart = ?"), {article}).has_value();
}

} // namespace

// The first fault met is the one told, so a text that is both too long and holds a blank is
// refused for the blank. At the default limit 32 characters pass and 33 do not.
QString BarcodeTextError(const QString& barcode, int maxLength) {
    if (barcode.isEmpty()) return QStringLiteral("Barcode EAN richiesto");
    for (const QChar c : barcode) {
        if (c.isSpace()) return QStringLiteral("Barcode EAN errato: spazi non ammessi");
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return QStringLiteral("Barcode EAN errato: caratteri di controllo non ammessi");
    }
    if (barcode.size() > maxLength)
        return QStringLiteral("Barcode EAN troppo lungo: al massimo %1 caratteri").arg(maxLength);
    return {};
}

std::optional<BarcodeRefusal> SaveSupplierBarcodeLink(DataModule& dm, SupplierBarcodeLink& link,
                                                      const std::optional<SupplierBarcodeLink>& original) {
    // Trimmed in place, so the checks, the comparison with `original` and the SQL all see the same
    // texts. The caller's link is changed even when the save is refused.
    link.barcode = link.barcode.trimmed();
    link.supplier = link.supplier.trimmed();
    link.article = link.article.trimmed();
    if (const QString error = BarcodeTextError(link.barcode); !error.isEmpty())
        return BarcodeRefusal{BarcodeField::Barcode, error};
    // Filled in before the comparison with `original`; otherwise an unchanged link without a
    // supplier would look different from its stored row.
    if (link.supplier.isEmpty()) link.supplier = NoBarcodeSupplier;
    try {
        if (link.supplier != NoBarcodeSupplier) {
            // The lookup works on a copy, so link.supplier keeps the text that will be stored. The
            // placeholder supplier is not looked up.
            QString code = link.supplier;
            if (!suppliers::GetRagioneSociale(dm, code))
                return BarcodeRefusal{BarcodeField::Supplier, QStringLiteral("Fornitore errato !")};
        }
        if (!articleExists(dm, link.article))
            return BarcodeRefusal{BarcodeField::Article, QStringLiteral("Articolo inesistente !")};
        // The `true` in a refusal from here on is writeFailed: the scope or the write failed, not
        // what was typed.
        TransactionScope scope(dm);
        if (!scope.ok()) return BarcodeRefusal{BarcodeField::Barcode, scope.error(), true};
        // Read in the transaction that writes: a barcode belongs to one article only.
        const auto owner = dm.ReadOne(QStringLiteral("select first 1 bf_codart from fbarcofor"
                                                     " where bf_barco = ? and bf_codart <> ?"),
                                      {link.barcode, link.article});
        // Rows of the same article are left out of this search, so one barcode may be linked to
        // one article through several suppliers.
        if (owner)
            return BarcodeRefusal{BarcodeField::Barcode,
                                  QStringLiteral("barcode:") + link.barcode +
                                      QStringLiteral(" gia' assegnato a:") +
                                      owner->text(QStringLiteral("bf_codart")).trimmed()};
        // Nothing changed, so no update is sent; the scope is still committed, and its failure is
        // reported like any other.
        if (original && *original == link) {
            const QString done = scope.commit();
            if (done.isEmpty()) return std::nullopt;
            return BarcodeRefusal{BarcodeField::Barcode, done, true};
        }
        try {
            if (original) {
                // The row is found by the three values of `original`, since `link` may differ from
                // it in each of them.
                scope.db().execute(
                    scope.tx(),
                    QStringLiteral("update fbarcofor set bf_codart = ?, bf_codfor = ?, bf_barco = ?"
                                   " where bf_codart = ? and bf_codfor = ? and bf_barco = ?"),
                    {link.article, link.supplier, link.barcode, original->article, original->supplier,
                     original->barcode});
            } else {
                // The fourth and fifth flags get BlankDate at midnight as their unset value, not
                // null.
                const QDateTime unset(BlankDate(), QTime(0, 0));
                scope.db().execute(
                    scope.tx(),
                    QStringLiteral(
                        "insert into fbarcofor (bf_codart, bf_codfor, bf_barco, bf_flag1, bf_flag2,"
                        " bf_flag3, bf_flag4, bf_flag5, bf_flag6) values (?, ?, ?, ' ', ' ', 0, ?, ?, 0)"),
                    {link.article, link.supplier, link.barcode, unset, unset});
            }
        } catch (const db::DbError& e) {
            // The barcode's owner is kept under a key of its own (the database's guard): another
            // workstation linking it at the same time, or before, meets it there.
            const bool met = e.isLockConflict() || e.hasCode(UniqueKeyViolation) || e.hasCode(NoDuplicates) ||
                             e.hasCode(UserException);
            // Any other database error goes on to the outer catch, which turns it into a refusal
            // with writeFailed set.
            if (!met) throw;
            // The failed write is undone before the owner is read again. If the other workstation
            // has committed, its article can be named; if not, no other owner is found and the
            // operator is told to try again. Both refusals leave writeFailed false.
            scope.rollback();
            if (const auto now = dm.ReadOne(QStringLiteral("select first 1 bf_codart from fbarcofor"
                                                           " where bf_barco = ? and bf_codart <> ?"),
                                            {link.barcode, link.article}))
                return BarcodeRefusal{BarcodeField::Barcode,
                                      QStringLiteral("barcode:") + link.barcode +
                                          QStringLiteral(" gia' assegnato a:") +
                                          now->text(QStringLiteral("bf_codart")).trimmed()};
            return BarcodeRefusal{
                BarcodeField::Barcode,
                QStringLiteral("barcode:") + link.barcode +
                    QStringLiteral(" in assegnazione su un'altra postazione: riprovare fra poco.")};
        }
        const QString error = scope.commit();
        if (error.isEmpty()) return std::nullopt;
        return BarcodeRefusal{BarcodeField::Barcode, error, true};
    } catch (const db::DbError& e) {
        return BarcodeRefusal{BarcodeField::Barcode,
                              QStringLiteral("Errore inserimento/modifica record:") + e.message(), true};
    }
}

// All three values must match, so links of the same barcode and article through other suppliers
// stay.
QString DeleteSupplierBarcodeLink(DataModule& dm, const SupplierBarcodeLink& link) {
    return dm.ExecSql(
        QString(),
        QStringLiteral("delete from fbarcofor where bf_codart = ? and bf_codfor = ? and bf_barco = ?"),
        {link.article.trimmed(), link.supplier.trimmed(), link.barcode.trimmed()});
}

InternalBarcodeAssignment AssignInternalBarcode(DataModule& dm, const QString& rawArticle) {
    const QString article = rawArticle.trimmed();
    try {
        if (article.isEmpty()) return {{}, QStringLiteral("Articolo inesistente !")};
        TransactionScope scope(dm);
        if (!scope.ok()) return {{}, scope.error()};
        // The article's row locked: two workstations never give one article two numbers.
        if (!dm.ReadOne(QStringLiteral("select codart from fart2 where codart = ? with lock"), {article}))
            return {{}, QStringLiteral("Articolo inesistente !")};
        QString current;
        // Looked up after the lock on purpose: before it, two workstations could both find no
        // barcode and both go on to insert one.
        if (GetInternalBarcode(dm, article, current))
            return {{},
                    QStringLiteral("L'articolo ") + article + QStringLiteral(" ha gia' il barcode interno ") +
                        current};
        const QString barcode = GetMAxBarcodeInt(dm);
        // A leading minus is taken as the sign that the numbers have run out, and must be caught
        // before the insert would store it.
        if (barcode.startsWith(QLatin1Char('-'))) return {{}, QStringLiteral("GetMAxBarcodeInt:Overflow")};
        QString error =
            dm.ExecSql(QStringLiteral("Errore inserimento barcode interno"),
                       QStringLiteral("insert into fbarcodes (bc_codart, bc_interno) values (?, ?)"),
                       {article, barcode});
        // Committed only if the insert went well; the number is handed out after the commit, so a
        // caller does not print one that was not stored.
        if (error.isEmpty()) error = scope.commit();
        if (!error.isEmpty()) return {{}, error};
        return {barcode, {}};
    } catch (const db::DbError& e) {
        return {{}, e.message()};
    }
}

QString DeleteInternalBarcode(DataModule& dm, const QString& rawArticle, const QString& barcode) {
    const QString article = rawArticle.trimmed();
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) return scope.error();
        // Queue rows with pezzi at 0 do not block the deletion; a single row with 1 piece does.
        // The count comes before the delete, in the same scope.
        const auto queued = dm.ReadOne(
            QStringLiteral("select count(*) as N from flab1 where codart = ? and pezzi > 0"), {article});
        if (queued && queued->integer(QStringLiteral("N")) > 0)
            return QStringLiteral("La coda etichette contiene etichette dell'articolo ") + article +
                   QStringLiteral(" che stampano questo barcode: eliminarle o stamparle prima");
        // Article and number must both match, so an outdated number from the caller does not
        // remove a different one.
        QString error = dm.ExecSql(
            QString(), QStringLiteral("delete from fbarcodes where bc_codart = ? and bc_interno = ?"),
            {article, barcode.trimmed()});
        if (error.isEmpty()) error = scope.commit();
        return error;
    } catch (const db::DbError& e) {
        return e.message();
    }
}

} // namespace quarvo
