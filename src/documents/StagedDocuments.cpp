#include "documents/StagedDocuments.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

const QString kDocumentSql =
    QStringLiteral("TIPO = ? and TRANSNUM = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

db::Params documentParams(const StagedDocumentKey& d) {
    return {d.tipo, d.transNum, d.cliFor, d.date, d.number};
}

} // namespace

std::vector<db::Row> StagedDocuments(DataModule& dm, int transNum) {
    return dm.ReadRows(S("select TRANSNUM, TIPO, C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO, DOCUMENTATA from FDOCAP "
                         "where TRANSNUM = ? and DOCUMENTATA = 'N' and CARICATO = 0 "
                         "group by TRANSNUM, TIPO, C_CLIFOR, N_DOCUMENTO, D_DOCUMENTO, DOCUMENTATA"),
                       {transNum});
}

std::vector<db::Row> StagedRows(DataModule& dm, const StagedDocumentKey& document) {
    return dm.ReadRows(S("select * from FDOCAP where ") + kDocumentSql +
                           S(" and DOCUMENTATA <> 'S' and CARICATO = 0 order by PROGRESSIVO"),
                       documentParams(document));
}

Decimal StagedRowAmount(DataModule& dm, const Decimal& quantity, const Decimal& listPrice,
                        const Decimal& discount1, const Decimal& discount2, const Decimal& discount3) {
    CurrencyService currency(dm);
    Decimal price = listPrice;
    for (const Decimal& d : {discount1, discount2, discount3})
        price = currency.RoundTo(5, price * (Decimal(100) - d) / Decimal(100));
    return currency.RoundTo(5, price * quantity);
}

QString ToggleStagedRow(DataModule& dm, const StagedDocumentKey& document, int line) {
    db::Params params = documentParams(document);
    params.push_back(line);
    return dm.ExecSql(
        S("FDOCAP"),
        S("update FDOCAP set SELEZIONA = case when SELEZIONA = 'S' then 'N' else 'S' end where ") +
            kDocumentSql + S(" and PROGRESSIVO = ?"),
        params);
}

QString SaveStagedRow(DataModule& dm, const StagedDocumentKey& document, int line, const Decimal& quantity,
                      const Decimal& listPrice, const Decimal& discount1, const Decimal& discount2,
                      const Decimal& discount3, bool forcedSettlement) {
    const Decimal amount = StagedRowAmount(dm, quantity, listPrice, discount1, discount2, discount3);
    db::Params params{QVariant::fromValue(quantity),     QVariant::fromValue(listPrice),
                      QVariant::fromValue(discount1),    QVariant::fromValue(discount2),
                      QVariant::fromValue(discount3),    QVariant::fromValue(amount),
                      forcedSettlement ? S("S") : S("N")};
    for (const QVariant& v : documentParams(document))
        params.push_back(v);
    params.push_back(line);
    return dm.ExecSql(
        S("FDOCAP"),
        S("update FDOCAP set QTA = ?, LIST_NETTO = ?, SCONTO_P1 = ?, SCONTO_P2 = ?, SCONTO_P3 = ?, "
          "IMPORTO = ?, SALDOFORZATO = ? where ") +
            kDocumentSql + S(" and PROGRESSIVO = ?"),
        params);
}

} // namespace quarvo
