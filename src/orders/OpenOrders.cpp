/*
 * Lists the open orders and their lines, appends and deletes lines, and closes orders. A listed
 * row becomes an OpenOrderHead, whose four key fields then find the order's lines. AddOrderLines
 * drives the entry: it asks the editor for a line, hands it to AppendOrderLine, which numbers and
 * inserts it, and repeats until the editor is cancelled or a step fails. Appending uses a
 * transaction already open and leaves its commit to whoever opened it; otherwise it commits a
 * short one of its own.
 */
#include "orders/OpenOrders.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/db/Transaction.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

namespace {

QVariant dec(const Decimal& v) {
    return QVariant::fromValue(v);
}

db::Params headParams(const OpenOrderHead& h) {
    return {h.tipo, h.cliFor, h.date, h.number};
}

// Filled by position from headParams, so the two keep the same order of columns.
const char* const LinesOfHead = " WHERE TIPO = ? AND C_CLIFOR = ? AND D_DOCUMENTO = ? AND N_DOCUMENTO = ?";

} // namespace

OpenOrderHead OpenOrderHeadOf(const db::Row& r) {
    OpenOrderHead h;
    h.tipo = r.text(S("TIPO")).trimmed();
    h.cliFor = r.text(S("C_CLIFOR")).trimmed();
    h.date = r.date(S("D_DOCUMENTO"));
    h.number = r.text(S("N_DOCUMENTO")).trimmed();
    h.documentata = r.text(S("DOCUMENTATA")).trimmed();
    // A row may lack these two columns; the head then keeps an empty causale and an invalid date,
    // which AddOrderLines checks before proposing it.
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
    const QString f = S("fdord");
    // The alias handed to the SQL builders has to be the one the FROM clause gives FDORD, since
    // their text is placed inside this statement.
    return dm.ReadRows(S("SELECT fdord.*, ") + InProductionQtySql(f) +
                           S(" AS IN_PRODUZ, COALESCE(fdord.QTA, 0) - COALESCE(fdord.QTACONS, 0) AS "
                             "DA_CONSEGNARE, ") +
                           ToProduceQtySql(f, OpenOrdersToProduceRule) +
                           S(" AS DA_PRODURRE FROM FDORD fdord WHERE fdord.TIPO = ? AND fdord.C_CLIFOR = ? "
                             "AND fdord.D_DOCUMENTO = ? AND fdord.N_DOCUMENTO = ? "
                             "AND COALESCE(fdord.DOCUMENTATA, '') <> 'S' ORDER BY fdord.PROGRESSIVO"),
                       headParams(head));
}

int NextOrderLineNumber(DataModule& dm, const OpenOrderHead& head) {
    // Settled lines count as well, so a new line does not take the number of one that the list
    // leaves out: with 1 to 7 stored and 7 settled the result is 8. MAX over no lines gives a row
    // with NULL, which counts as 0 and makes the first number 1.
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
    // The line's own columns through the one mapping (no agents, counter-account or cost centre:
    // an open order's line takes none); the rest are the order's and the fixed values.
    static const QStringList columns{S("CODART"),      S("DESCART"),    S("DESCR_ESTESA"), S("UNMISURA"),
                                     S("QTA"),         S("LIST_NETTO"), S("IMPORTO"),      S("SCONTO_P1"),
                                     S("SCONTO_P2"),   S("SCONTO_P3"),  S("IVA"),          S("COD_IVA"),
                                     S("DATACONSEGNA")};
    DocumentLine stored = line;
    stored.DescrEstesa = StoredExtendedDescription(line).trimmed();
    // Nothing is produced or delivered yet, so both quantities start at 0 and the whole QTA is
    // still to deliver. A head with an empty mark gives an "N" line, because the backlog lists
    // only lines marked "N".
    const std::vector<std::pair<QString, QVariant>> own{
        {S("TIPO"), head.tipo},
        {S("C_CLIFOR"), head.cliFor},
        {S("DOCUMENTATA"), head.documentata.isEmpty() ? S("N") : head.documentata},
        {S("N_DOCUMENTO"), head.number},
        {S("D_DOCUMENTO"), head.date},
        {S("PROGRESSIVO"), number},
        {S("QTAESE"), dec(Decimal())},
        {S("QTACONS"), dec(Decimal())},
        {S("DA_DOCUMENTO"), BlankDate()},
        {S("NU_DOCUMENTO"), S("UNSET")},
        {S("TIPORD"), QString()},
        {S("NUMORD"), S("UNSET")},
        {S("DATAORD"), Clock::now()},
        {S("RIGORD"), 0},
        {S("CAUSALE"), head.causale},
        {S("TRANSNUM"), head.number}};
    // The result is decided below by whether `error` is empty, so a text left from an earlier call
    // would turn a good insert into a failure.
    error.clear();
    try {
        // In the caller's transaction, or a short one of its own.
        db::Database& d = dm.DB1();
        if (db::Transaction* open = dm.transaction()) {
            InsertLineRow(d, *open, S("FDORD"), stored, columns, own);
        } else {
            auto tx = d.begin();
            InsertLineRow(d, *tx, S("FDORD"), stored, columns, own);
            tx->commit();
        }
    } catch (const db::DbError& e) {
        error = context + u':' + e.message();
    }
    if (!error.isEmpty()) return std::nullopt;
    return number;
}

QString DeleteOrderLine(DataModule& dm, const OrderLineKey& key) {
    // A line settled meanwhile fails the last condition and stays; a NULL mark counts as open.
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
    // The lines are not looked at here: HasOpenLines is for the caller to ask first. The mark read
    // with the head is part of the condition, so a head whose mark has changed since is left as it
    // is. The values follow this statement's own order, not that of headParams.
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
    // The class is the first character of the customer's SCONTI, "B2" giving "B"; a blank stands
    // for none, also when the customer is not found.
    const QString priceClass = discounts.isEmpty() ? S(" ") : discounts.left(1);
    // Asked once before the loop, which then begins transactions of its own: asked after that, the
    // answer would be about one of those.
    const bool callerTransaction = dm.InTransaction();
    std::optional<AppendedLine> last;
    for (;;) {
        DocumentLine blank;
        blank.IsArticolo = true;
        blank.ConDataConsegna = true;
        blank.ClassePrezzo = priceClass;
        if (head.dataRichiesta.isValid()) blank.DataConsegna = head.dataRichiesta;
        // Begun before the editor runs, so AppendOrderLine finds it open and leaves the commit to
        // this loop; it stays open for as long as the editor does.
        if (!callerTransaction) {
            const QString err = dm.BeginDbTransaction();
            if (!err.isEmpty()) {
                Messages::error(err);
                break;
            }
        }
        const std::optional<DocumentLine> line =
            editLine(LineHead{*type, head.tipo, head.cliFor, head.date}, blank);
        // With transactions of its own, cancelling undoes this turn only: the lines of earlier
        // turns are already committed.
        if (!line) {
            if (!callerTransaction) dm.RollbackDbTransaction();
            break;
        }
        QString error;
        const std::optional<int> number = AppendOrderLine(dm, head, *line, error);
        // A failed line ends the entry; in the caller's transaction the rollback is left to the
        // caller.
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
        // Set only once the line's commit has succeeded: if the third line's commit fails, the
        // second is returned.
        last = AppendedLine{line->CodArt, line->Qta, *number};
    }
    return last;
}

} // namespace quarvo
