/*
 * Finds the invoice lines of a period whose article code or description holds the given words, and
 * returns them with totals or joined to type and customer names. Both queries take their where
 * clause and bound values from one function, so they select by the same rule. Placeholders are
 * positional: text and values must be added in step. SoldSearchRefusal is to be asked before
 * either search runs.
 */
#include "documents/SoldQuantities.h"

#include "app/data/DataModule.h"
#include "app/util/Literal.h"

namespace quarvo {

namespace {

QStringList wordsOf(const QStringList& words) {
    QStringList out;
    for (const QString& w : words)
        if (!w.trimmed().isEmpty()) out << w.trimmed();
    return out;
}

// The conditions every search shares, its values bound: invoice types, period, no provisional
// number, a quantity above zero and an article; then the two word groups, each word a pattern
// of its own.
QString conditions(const SoldSearch& search, const QStringList& types, db::Params& params) {
    QString sql = S(" where d.N_DOCUMENTO not starting with 'FSV' and d.D_DOCUMENTO between ? and ?"
                    " and d.QTA > 0 and d.CODART > ' ' and d.TIPO in (");
    params.push_back(search.from);
    params.push_back(search.to);
    // Three types give "in (?, ?, ?)". The list must hold at least one code, as "in ()" is not
    // valid SQL.
    for (int i = 0; i < types.size(); ++i) {
        sql += i ? S(", ?") : S("?");
        params.push_back(types.at(i));
    }
    sql += S(")");
    const QString field = search.byCode ? S("d.CODART") : S("d.DESCART");
    const auto group = [&](const QStringList& words) {
        QString g;
        for (const QString& w : words) {
            if (!g.isEmpty()) g += S(" and ");
            g += field + S(" like ?");
            params.push_back(S("%") + w + S("%"));
        }
        return S("(") + g + S(")");
    };
    const QStringList first = wordsOf(search.firstWords);
    const QStringList second = wordsOf(search.secondWords);
    // The outer brackets keep the "or" from escaping the period and type conditions. Two words in
    // the first group and one in the second give "and ((F like ? and F like ?) or (F like ?))". A
    // first group without words would give "()", which SoldSearchRefusal stops beforehand.
    sql += S(" and (") + group(first);
    if (!second.isEmpty()) sql += S(" or ") + group(second);
    sql += S(")");
    return sql;
}

} // namespace

std::optional<QString> SoldSearchRefusal(const SoldSearch& search) {
    if (!wordsOf(search.firstWords).isEmpty()) return std::nullopt;
    return search.byCode ? S("Nessuna codice da cercare !") : S("Nessuna descrizione da cercare !");
}

QStringList InvoiceTypeCodes(DataModule& dm) {
    QStringList codes;
    for (const db::Row& r :
         dm.ReadRows(S("select CODICE from FTIPDOC where TIPOEFF in ('FV', 'FC') order by CODICE")))
        codes << r.text(S("CODICE")).trimmed();
    return codes;
}

SoldLines SearchSoldLines(DataModule& dm, const SoldSearch& search, const QStringList& types) {
    db::Params params;
    const QString where = conditions(search, types, params);
    SoldLines out;
    out.rows = dm.ReadRows(
        S("select d.CODART, d.C_CLIFOR, d.TIPO, d.QTA, d.DESCART, d.IMPORTO from FDETS d") + where, params);
    for (const db::Row& r : out.rows) {
        out.totalQty = out.totalQty + r.decimal(S("QTA"));
        out.totalAmount = out.totalAmount + r.decimal(S("IMPORTO"));
    }
    return out;
}

std::vector<db::Row> SoldReportLines(DataModule& dm, const SoldSearch& search, const QStringList& types) {
    db::Params params;
    const QString where = conditions(search, types, params);
    // The left join keeps a line whose customer has no FANAC row, with a null name. The order
    // matters to the print, which finds its groups by comparing neighbouring rows.
    return dm.ReadRows(S("select d.CODART, d.C_CLIFOR, d.TIPO, d.QTA, d.DESCART, d.IMPORTO, t.DESCRIZIONE,"
                         " c.RAGIONESOCIALE from FDETS d join FTIPDOC t on t.CODICE = d.TIPO"
                         " left join FANAC c on c.C_CLIFOR = d.C_CLIFOR") +
                           where + S(" order by d.C_CLIFOR, d.TIPO"),
                       params);
}

} // namespace quarvo
