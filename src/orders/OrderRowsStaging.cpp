/*
 * Fills FDOCAP with the open FDORD rows of a party, then reads, marks, reopens and deletes those
 * staged rows. Staging runs first and decides for each row the quantity offered and its
 * DOCUMENTATA flag. From then on the stages of one order are told apart by columns of FDOCAP:
 * SELEZIONA 'S' with CARICATO 0 is waiting to be copied, and CARICATO 1 has been copied. Reading
 * the chosen rows must come before marking them, since marked rows no longer match the read.
 */
#include "orders/OrderRowsStaging.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/ExactFraction.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentValues.h"
#include "documents/LinePrice.h"
#include "documents/StagedDocuments.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace quarvo {

using docvalue::dec;
using docvalue::is;
using docvalue::S;

namespace {

const QString OrderSql =
    S("TRANSNUM = ? and TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

// The values follow the placeholders of OrderSql one by one, so the two must change together.
// Conditions added after OrderSql use literals and need no further value.
db::Params orderParams(const StagedOrderKey& o) {
    return {o.transNum, o.tipo.trimmed(), o.cliFor.trimmed(), o.date, o.number.trimmed()};
}

// Rows of a supplier's work-on-account order whose article code starts with 2 to 8 are closed,
// never delivered.
bool closedWithoutDelivery(const records::TFTIPDOCRecord& source, const QString& article) {
    if (!is(source.CF, "F") || !is(source.TIPOEFF, "OL")) return false;
    // An empty code becomes a blank, which sorts below '2' and so answers false. The test is on
    // the character: "45A" is closed, "1200" and "9B" are not.
    const QChar first = article.isEmpty() ? QLatin1Char(' ') : article.at(0);
    return first >= QLatin1Char('2') && first <= QLatin1Char('8');
}

} // namespace

QString StageOrderRows(DataModule& dm, StagingKind kind, const records::TFTIPDOCRecord& type,
                       const QString& party, int transNum) {
    const bool production = kind == StagingKind::Production;
    const QString failure = production ? S("Errore in creazione spazio di appoggio per Prod:")
                                       : S("Errore in creazione spazio di appoggio :");
    // The order types the document follows, as LIKE patterns.
    QStringList patterns{type.DOCUMENTA.trimmed()};
    for (const QString& linked : {type.COLLEGATO, type.COLLEGATO1, type.COLLEGATO2})
        if (!linked.trimmed().isEmpty()) patterns << linked.trimmed();
    QString typeCondition;
    db::Params params;
    // Patterns are bound first and the party last, in the order of the question marks. The
    // statement puts the joined "or" terms in parentheses; without them the party and DOCUMENTATA
    // conditions would bind to the last pattern only.
    for (const QString& p : patterns) {
        typeCondition += typeCondition.isEmpty() ? S("trim(TIPO) like ?") : S(" or trim(TIPO) like ?");
        params.push_back(p);
    }
    params.push_back(party.trimmed());
    AllOrNothingScope scope(dm, S("MOR_STAGING"));
    if (!scope.ok()) return failure + scope.error();
    try {
        const std::vector<db::Row> rows = dm.ReadRows(
            S("select * from FDORD where (") + typeCondition +
                S(") and C_CLIFOR = ? and DOCUMENTATA = 'N' and N_DOCUMENTO not starting with 'FSV'") +
                (production ? S(" and QTAESE <> 0") : QString()) +
                S(" order by TIPO, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO"),
            params);
        // Each order type is looked up once. A type not found is kept as an empty optional, so it
        // is not looked up again, and its rows are never treated as closed without delivery.
        QHash<QString, std::optional<records::TFTIPDOCRecord>> sourceTypes;
        for (const db::Row& r : rows) {
            const QString tipo = r.text(S("TIPO")).trimmed();
            if (!sourceTypes.contains(tipo)) sourceTypes.insert(tipo, GetTipoDoc(dm, tipo));
            const std::optional<records::TFTIPDOCRecord>& source = sourceTypes.value(tipo);
            const QString article = r.text(S("CODART")).trimmed();
            QString documentata = r.text(S("DOCUMENTATA")).trimmed();
            Decimal wanted;
            if (production) {
                // A row flagged 'S' is still staged, but the reads and updates below ask for
                // DOCUMENTATA 'N' and pass over it.
                if (article.isEmpty() && r.decimal(S("QTA")) <= Decimal(0))
                    documentata = S("S");
                else if (source && closedWithoutDelivery(*source, article))
                    documentata = S("S");
                wanted = r.decimal(S("QTAESE"));
            } else {
                if (source && closedWithoutDelivery(*source, article)) documentata = S("S");
                const QString ownMade =
                    article.isEmpty() ? QString() : GetProduzPropria(dm, article).value_or(QString());
                // A "D" article skips the rest calculation, so it is staged even when nothing is
                // left to deliver and its wanted quantity stays at its initial value.
                if (ownMade.trimmed() != QLatin1String("D")) {
                    wanted = OrderRowRest(dm, r, article);
                    // Nothing left to deliver: not offered.
                    if (wanted <= Decimal(0)) continue;
                }
            }
            StageOrderRow(scope.db(), scope.tx(), transNum, tipo, r, article, documentata, wanted);
        }
    } catch (const db::DbError& e) {
        // A database error in the read, the rest calculation or a staged row undoes the rows
        // already written, so the caller can simply try again.
        scope.rollback();
        return failure + e.message();
    }
    const QString err = scope.commit();
    return err.isEmpty() ? QString() : failure + err;
}

Decimal OrderRowRest(DataModule& dm, const db::Row& r, const QString& article) {
    // Ordered 10, delivered 3, made ready 2 and 1 in open production leave 4. The result can be
    // zero or negative when more was taken than ordered; staging drops such rows.
    return r.decimal(S("QTA")) - r.decimal(S("QTACONS")) - r.decimal(S("QTAESE")) -
           GetOpenProductionQty(dm, r.text(S("TIPO")).trimmed(), r.text(S("C_CLIFOR")).trimmed(),
                                r.date(S("D_DOCUMENTO")), r.text(S("N_DOCUMENTO")).trimmed(),
                                static_cast<int>(r.integer(S("PROGRESSIVO"))), article);
}

std::vector<db::Row> ChosenStagedRows(DataModule& dm, const StagedOrderKey& order, bool grouping) {
    std::vector<db::Row> rows =
        dm.ReadRows(S("select * from FDOCAP where ") + OrderSql +
                        S(" and SELEZIONA = 'S' and CARICATO = 0 and DOCUMENTATA = 'N' order by PROGRESSIVO"),
                    orderParams(order));
    if (!grouping) return rows;
    // Ordered here: the engine's quotient of an amount by a small quantity goes beyond its exact
    // numbers and would fail the whole read.
    struct Keyed {
        QString article;
        ExactFraction unit;
        Decimal vat;
        size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const db::Row& r = rows[i];
        QString article = r.text(S("CODART"));
        // A CHAR compares as if padded with blanks.
        while (article.endsWith(QLatin1Char(' ')))
            article.chop(1);
        const Decimal qta = r.decimal(S("QTA"));
        // A zero quantity would divide by zero, so the list net price stands in. Otherwise the
        // quotient stays a fraction: 10 for 3 pieces and 20 for 6 compare as equal, which rounded
        // values might not.
        ExactFraction unit = qta.isZero() ? ExactFraction(r.decimal(S("LIST_NETTO")))
                                          : ExactFraction(r.decimal(S("IMPORTO"))) / ExactFraction(qta);
        keyed.push_back({std::move(article), std::move(unit), r.decimal(S("IVA")), i});
    }
    // Rows were read by PROGRESSIVO: a stable sort keeps it last.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int c = a.article.compare(b.article); c != 0) return c < 0;
        if (const int c = (a.unit - b.unit).sign(); c != 0) return c < 0;
        return a.vat < b.vat;
    });
    std::vector<db::Row> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once, so no row is read after it was moved away.
    for (const Keyed& k : keyed)
        sorted.push_back(std::move(rows[k.index]));
    return sorted;
}

bool SameStagedGroup(const db::Row& a, const db::Row& b) {
    if (a.text(S("CODART")).trimmed() != b.text(S("CODART")).trimmed()) return false;
    // Discounts are compared by position: 10 then 5 does not merge with 5 then 10, although the
    // net price is the same.
    for (const char* c : {"LIST_NETTO", "SCONTO_P1", "SCONTO_P2", "SCONTO_P3", "IVA"})
        if (a.decimal(S(c)) != b.decimal(S(c))) return false;
    return true;
}

QString MarkStagedRowsLoaded(DataModule& dm, const StagedOrderKey& order) {
    // The condition repeats that of ChosenStagedRows, so the rows marked are those it returned, as
    // long as the selection has not changed in between.
    return dm.ExecSql(S("FDOCAP"),
                      S("update FDOCAP set CARICATO = 1 where ") + OrderSql +
                          S(" and SELEZIONA = 'S' and CARICATO = 0 and DOCUMENTATA = 'N'"),
                      orderParams(order));
}

QString ResetLoadedRows(DataModule& dm, const StagedOrderKey& order) {
    // QTA goes back to QTARICH, undoing a quantity lowered in the meantime. SELEZIONA is left
    // alone, so a row that was chosen is returned again by the next ChosenStagedRows.
    return dm.ExecSql(S("FDOCAP"),
                      S("update FDOCAP set QTA = QTARICH, CARICATO = 0 where ") + OrderSql +
                          S(" and CARICATO = 1 and DOCUMENTATA = 'N'"),
                      orderParams(order));
}

QString RemoveStaging(DataModule& dm, int transNum) {
    return dm.ExecSql(S("FDOCAP"), S("delete from FDOCAP where TRANSNUM = ?"), {transNum});
}

StorablePrice StagedLineAmount(DataModule& dm, const Decimal& quantity, const Decimal& listPrice,
                               const Decimal& discount1, const Decimal& discount2, const Decimal& discount3) {
    // The discounts apply one after the other: 2 pieces at 100 with 10 and 5 percent give 2 times
    // 85.50, that is 171, not 170.
    return PriceStorableLine(quantity, listPrice, {discount1, discount2, discount3},
                             OrderRowRule(dm, S("T")));
}

} // namespace quarvo
