/*
 * Keeps the order rows waiting to be loaded in FDOCAP: stages them, lists the documents and rows
 * still open, flips the tick of a row and saves changed quantities and prices. StageOrderRow
 * writes in the caller's transaction and leaves the commit to it. The other functions go through
 * the DataModule and find their rows by transaction number and document key, the updates adding
 * PROGRESSIVO for one row. A saved row has its amount priced again by StagedRowAmount before
 * anything is written.
 */
#include "documents/StagedDocuments.h"

#include "app/data/DataModule.h"
#include "app/data/OrderLineProduction.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/LinePrice.h"

namespace quarvo {

namespace {

// The five placeholders stand in the order in which documentParams lists its values; a change to
// one needs the same change in the other.
const QString kDocumentSql =
    QStringLiteral("TIPO = ? and TRANSNUM = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

const QString QuantityRefused = QStringLiteral("Quantita' errata !");

db::Params documentParams(const StagedDocumentKey& d) {
    return {d.tipo, d.transNum, d.cliFor, d.date, d.number};
}

} // namespace

std::vector<db::Row> StagedDocuments(DataModule& dm, int transNum) {
    // Grouping folds the rows of a document into one, so a document with four open rows is listed
    // once.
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

StorablePrice StagedRowAmount(DataModule&, const Decimal& quantity, const Decimal& listPrice,
                              const Decimal& discount1, const Decimal& discount2, const Decimal& discount3) {
    return PriceStorableLine(quantity, listPrice, {discount1, discount2, discount3}, StagedPickRule());
}

QString ToggleStagedRow(DataModule& dm, const StagedDocumentKey& document, int line) {
    db::Params params = documentParams(document);
    params.push_back(line);
    // A tick that is null or holds another letter also becomes 'S', as the else branch takes
    // whatever is not 'S'.
    return dm.ExecSql(
        S("FDOCAP"),
        S("update FDOCAP set SELEZIONA = case when SELEZIONA = 'S' then 'N' else 'S' end where ") +
            kDocumentSql + S(" and PROGRESSIVO = ?"),
        params);
}

QString SaveStagedRow(DataModule& dm, const StagedDocumentKey& document, int line, const Decimal& quantity,
                      const Decimal& listPrice, const Decimal& discount1, const Decimal& discount2,
                      const Decimal& discount3, bool forcedSettlement) {
    // Zero passes; a quantity below zero stops here before it is priced.
    if (quantity < Decimal()) return QuantityRefused;
    const StorablePrice priced = StagedRowAmount(dm, quantity, listPrice, discount1, discount2, discount3);
    if (!priced.refusal.isEmpty())
        return OrderLineName({document.tipo.trimmed(), document.cliFor.trimmed(), document.date,
                              document.number.trimmed(), line}) +
               S(": ") + priced.refusal;
    const Decimal& amount = priced.price.amount;
    // The order follows the update below: seven values for its set clause, then the five of the
    // document key, then the line number, thirteen in all.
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

void StageOrderRow(db::Database& d, db::Transaction& tx, int transNum, const QString& tipo, const db::Row& r,
                   const QString& article, const QString& documentata, const Decimal& quantity) {
    using docvalue::dec;
    // The order row as it stands (its own amount), for the quantity still to load.
    DocumentLine line = LineFromRow(r);
    // Article and quantity come from the caller, while the amount stays that of the order row
    // until SaveStagedRow prices it again.
    line.CodArt = article;
    line.Qta = quantity;
    static const QStringList columns{S("CODART"),    S("DESCART"),    S("DESCR_ESTESA"), S("UNMISURA"),
                                     S("QTA"),       S("LIST_NETTO"), S("SCONTO_P1"),    S("SCONTO_P2"),
                                     S("SCONTO_P3"), S("IMPORTO"),    S("IVA"),          S("COD_IVA")};
    // QTARICH and QTA start out equal. SaveStagedRow changes QTA alone, so QTARICH keeps the
    // quantity first asked for. CARICATO 0 is what the two listing queries look for, and the row
    // starts ticked and without forced settlement.
    InsertMappedLine(d, tx, S("FDOCAP"), line, columns,
                     {{S("TRANSNUM"), transNum},
                      {S("TIPO"), tipo},
                      {S("C_CLIFOR"), r.text(S("C_CLIFOR")).trimmed()},
                      {S("D_DOCUMENTO"), r.date(S("D_DOCUMENTO"))},
                      {S("N_DOCUMENTO"), r.text(S("N_DOCUMENTO")).trimmed()},
                      {S("DOCUMENTATA"), documentata},
                      {S("PROGRESSIVO"), r.integer(S("PROGRESSIVO"))},
                      {S("QTARICH"), dec(quantity)},
                      {S("SELEZIONA"), S("S")},
                      {S("SALDOFORZATO"), S("N")},
                      {S("CARICATO"), 0}});
}

} // namespace quarvo
