#include "orders/OpenOrders.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

QVariant dec(const Decimal& v) {
    return QVariant::fromValue(v);
}

db::Params headParams(const OpenOrderHead& h) {
    return {h.tipo, h.cliFor, h.date, h.number};
}

const char* const LinesOfHead = " WHERE TIPO = ? AND C_CLIFOR = ? AND D_DOCUMENTO = ? AND N_DOCUMENTO = ?";

} // namespace

OpenOrderHead OpenOrderHeadOf(const db::Row& r) {
    OpenOrderHead h;
    h.tipo = r.text(S("TIPO")).trimmed();
    h.cliFor = r.text(S("C_CLIFOR")).trimmed();
    h.date = r.date(S("D_DOCUMENTO"));
    h.number = r.text(S("N_DOCUMENTO")).trimmed();
    h.documentata = r.text(S("DOCUMENTATA")).trimmed();
    if (r.has(S("CAUSALE"))) h.causale = r.text(S("CAUSALE")).trimmed();
    if (r.has(S("DATARICHIESTA")) && !r.isNull(S("DATARICHIESTA")))
        h.dataRichiesta = r.date(S("DATARICHIESTA"));
    return h;
}

db::SqlFragment OpenOrdersStatement(const QString& customer) {
    db::SqlFragment q;
    q.add(
        S("SELECT ftord.TIPO, ftord.C_CLIFOR, fanac.RAGIONESOCIALE, ftord.D_DOCUMENTO, ftord.N_DOCUMENTO, "
          "ftord.VS_RIFERIMENTO, ftord.DOCUMENTATA, ftord.CAUSALE, ftord.DATARICHIESTA, ftipdoc.DESCRIZIONE "
          "FROM FTORD ftord "
          "JOIN FTIPDOC ftipdoc ON ftipdoc.CODICE = ftord.TIPO "
          "JOIN FANAC fanac ON fanac.C_CLIFOR = ftord.C_CLIFOR "
          "WHERE ftord.DOCUMENTATA = 'N' AND ftipdoc.APERTO = 'S' "
          "AND ftord.N_DOCUMENTO NOT STARTING WITH 'FSV' "));
    if (!customer.isEmpty()) q.add(S("AND ftord.C_CLIFOR = ? "), {customer});
    q.add(S("ORDER BY ftord.C_CLIFOR, ftord.D_DOCUMENTO, ftord.N_DOCUMENTO"));
    return q;
}

std::vector<db::Row> LoadOpenOrderLines(DataModule& dm, const OpenOrderHead& head) {
    std::vector<db::Row> rows =
        dm.ReadRows(S("SELECT * FROM FDORD") + S(LinesOfHead) +
                        S(" AND COALESCE(DOCUMENTATA, '') <> 'S' ORDER BY PROGRESSIVO"),
                    headParams(head));
    if (rows.empty()) return rows;
    QStringList names = rows.front().columns()->names();
    names << S("IN_PRODUZ") << S("DA_CONSEGNARE") << S("DA_PRODURRE");
    const auto columns = std::make_shared<const db::Columns>(names);
    std::vector<db::Row> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        const OrderLineKey k = OrderLineKeyOf(r);
        const Decimal inProd = GetOpenProductionQty(dm, k.tipo, k.cliFor, k.date, k.number, k.line,
                                                    r.text(S("CODART")).trimmed());
        const Decimal qta = r.decimal(S("QTA"));
        const Decimal cons = r.decimal(S("QTACONS"));
        std::vector<QVariant> values = r.values();
        values.push_back(dec(inProd));
        values.push_back(dec(qta - cons));
        values.push_back(dec(qta - (cons + r.decimal(S("QTAESE")) + inProd)));
        out.emplace_back(columns, std::move(values));
    }
    return out;
}

int NextOrderLineNumber(DataModule& dm, const OpenOrderHead& head) {
    const auto r =
        dm.ReadOne(S("SELECT MAX(PROGRESSIVO) AS ULTIMA FROM FDORD") + S(LinesOfHead), headParams(head));
    return (r ? static_cast<int>(r->integer(S("ULTIMA"))) : 0) + 1;
}

std::optional<int> AppendOrderLine(DataModule& dm, const OpenOrderHead& head, const DocumentLine& line,
                                   QString& error) {
    const QString context = S("FDORD_APPEND ERR");
    int number = 0;
    try {
        number = NextOrderLineNumber(dm, head);
    } catch (const db::DbError& e) {
        error = context + u':' + e.message();
        return std::nullopt;
    }
    error = dm.ExecSql(
        context,
        S("INSERT INTO FDORD (TIPO, C_CLIFOR, DOCUMENTATA, N_DOCUMENTO, D_DOCUMENTO, PROGRESSIVO, CODART, "
          "DESCART, DESCR_ESTESA, UNMISURA, QTA, LIST_NETTO, IMPORTO, SCONTO_P1, SCONTO_P2, SCONTO_P3, IVA, "
          "COD_IVA, DATACONSEGNA, QTAESE, QTACONS, DA_DOCUMENTO, NU_DOCUMENTO, TIPORD, NUMORD, DATAORD, "
          "RIGORD, "
          "CAUSALE, TRANSNUM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, "
          "'UNSET', "
          "'', 'UNSET', ?, 0, ?, ?)"),
        {head.tipo,
         head.cliFor,
         head.documentata.isEmpty() ? S("N") : head.documentata,
         head.number,
         head.date,
         number,
         line.CodArt,
         line.DescArt.left(80),
         StoredExtendedDescription(line).trimmed(),
         line.UnMisura,
         dec(line.Qta),
         dec(line.ListNetto),
         dec(line.Importo),
         dec(line.Sconto1),
         dec(line.Sconto2),
         dec(line.Sconto3),
         dec(line.Iva),
         line.CodIva,
         line.DataConsegna,
         QDate(1900, 1, 1),
         Clock::now(),
         head.causale,
         head.number});
    if (!error.isEmpty()) return std::nullopt;
    return number;
}

QString DeleteOrderLine(DataModule& dm, const OrderLineKey& key) {
    return dm.ExecSql(
        S("Annullamento non possibile "),
        S("DELETE FROM FDORD WHERE TIPO = ? AND C_CLIFOR = ? AND D_DOCUMENTO = ? AND N_DOCUMENTO = ? "
          "AND PROGRESSIVO = ? AND COALESCE(DOCUMENTATA, '') <> 'S'"),
        {key.tipo, key.cliFor, key.date, key.number, key.line});
}

bool HasOpenLines(DataModule& dm, const OpenOrderHead& head) {
    return dm
        .ReadOne(S("SELECT FIRST 1 PROGRESSIVO FROM FDORD") + S(LinesOfHead) +
                     S(" AND COALESCE(DOCUMENTATA, '') <> 'S'"),
                 headParams(head))
        .has_value();
}

QString CloseOpenOrder(DataModule& dm, const OpenOrderHead& head) {
    TransactionScope scope(dm);
    if (!scope.ok()) return S("Errore saldo Testata Ordine Aperto:") + scope.error();
    const QString err = dm.ExecSql(
        S("Errore saldo Testata Ordine Aperto"),
        S("UPDATE FTORD SET DOCUMENTATA = 'S' WHERE C_CLIFOR = ? AND D_DOCUMENTO = ? AND N_DOCUMENTO = ? "
          "AND DOCUMENTATA = ? AND TIPO = ?"),
        {head.cliFor, head.date, head.number, head.documentata, head.tipo});
    if (!err.isEmpty()) return err; // the scope rolls its own transaction back
    const QString commitErr = scope.commit();
    return commitErr.isEmpty() ? QString() : S("Errore saldo Testata Ordine Aperto:") + commitErr;
}

std::optional<AppendedLine> AddOrderLines(DataModule& dm, const OpenOrderHead& head,
                                          const OrderLineEditor& editLine) {
    std::optional<records::TFTIPDOCRecord> type;
    std::optional<records::TFANACRecord> customer;
    try {
        type = GetTipoDoc(dm, head.tipo);
        if (type) customer = customers::GetCliente(dm, head.cliFor);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return std::nullopt;
    }
    if (!type) {
        Messages::error(S("Tipo documento  non trovato:") + head.tipo);
        return std::nullopt;
    }
    const QString discounts = customer ? customer->SCONTI.trimmed() : QString();
    const QString priceClass = discounts.isEmpty() ? S(" ") : discounts.left(1);
    const bool callerTransaction = dm.InTransaction();
    std::optional<AppendedLine> last;
    for (;;) {
        DocumentLine blank;
        blank.IsArticolo = true;
        blank.ConDataConsegna = true;
        blank.ClassePrezzo = priceClass;
        if (head.dataRichiesta.isValid()) blank.DataConsegna = head.dataRichiesta;
        if (!callerTransaction) {
            const QString err = dm.BeginDbTransaction();
            if (!err.isEmpty()) {
                Messages::error(err);
                break;
            }
        }
        const std::optional<DocumentLine> line =
            editLine(LineHead{*type, head.tipo, head.cliFor, head.date}, blank);
        if (!line) {
            if (!callerTransaction) dm.RollbackDbTransaction();
            break;
        }
        QString error;
        const std::optional<int> number = AppendOrderLine(dm, head, *line, error);
        if (!number) {
            Messages::error(error);
            Messages::error(S("Errore in acquisizione dettaglio !"));
            if (!callerTransaction) dm.RollbackDbTransaction();
            break;
        }
        if (!callerTransaction) {
            const QString err = dm.CommitDbTransaction();
            if (!err.isEmpty()) {
                Messages::error(err);
                dm.RollbackDbTransaction();
                break;
            }
        }
        last = AppendedLine{line->CodArt, line->Qta, *number};
    }
    return last;
}

} // namespace quarvo
