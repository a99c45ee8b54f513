/*
 * Prepares the search for loading documents: it reads the types a list can offer, then turns the
 * codes picked, a party and a date range into one statement. The statement is built here but not
 * run.
 */
#include "documents/LoadingDocumentList.h"

#include "app/data/DataModule.h"
#include "documents/DocumentValues.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

std::vector<LoadListType> LoadListTypes(DataModule& dm, const QString& kind) {
    std::vector<LoadListType> out;
    const auto rows =
        dm.ReadRows(S("select * from FTIPDOC where CF = ? and ENTRATA = 'S' and MENU <> 'XX' and "
                      "ORDINE = 'N'"),
                    {kind});
    for (const db::Row& r : rows) {
        // One of the four flags is enough to keep a type.
        if (!is(r.text(S("BOLLE")), "S") && !is(r.text(S("FATTURA")), "S") && !is(r.text(S("NOTA")), "S") &&
            !is(r.text(S("PREVENTIVO")), "S"))
            continue;
        const QString code = r.text(S("CODICE")).trimmed();
        out.push_back({r.text(S("DESCRIZIONE")).trimmed() + S(" {") + code + S("}"), code});
    }
    return out;
}

QString LoadListTypeCode(const QString& itemText) {
    const qsizetype at = itemText.indexOf(QLatin1Char('{'));
    return at < 0 ? QString() : itemText.mid(at + 1, 3).trimmed();
}

db::SqlFragment LoadListQuery(const QStringList& codes, const QString& party, const QDate& from,
                              const QDate& to) {
    db::SqlFragment q{
        S("select * from FTEST where N_DOCUMENTO not starting with 'FSV' and D_DOCUMENTO >= ? and "
          "D_DOCUMENTO <= ?"),
        {from, to}};
    // A blank party adds no condition, so the heads are not limited to one party.
    if (!party.trimmed().isEmpty()) q.add(S(" and C_CLIFOR = ?"), {party.trimmed()});
    // Two codes give " and (TIPO = ? or TIPO = ?)"; without the brackets the "or" would escape the
    // date and party conditions. An empty list adds no type condition.
    for (qsizetype i = 0; i < codes.size(); ++i)
        q.add(i ? S(" or TIPO = ?") : S(" and (TIPO = ?"), {codes.at(i)});
    if (!codes.isEmpty()) q.add(S(")"));
    q.add(S(" order by D_DOCUMENTO, N_DOCUMENTO"));
    return q;
}

} // namespace quarvo
