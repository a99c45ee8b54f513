#include "purchasing/PurchaseProposalOrders.h"

#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/StagedDocuments.h"
#include "orders/OrderSave.h"
#include "orders/OrderSession.h"

namespace quarvo {

using docvalue::dec;
using docvalue::S;

namespace {

const QString HeadKeySql =
    QStringLiteral("C_CLIFOR = ? and TIPO = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?");

db::Params headKey(const DocumentEditKey& k) {
    return {k.cliFor, k.tipo, k.date, k.number};
}

QString dateText(const QDate& d, const char* format) {
    return d.toString(QString::fromLatin1(format));
}

// Sets DOCUMENTATA from `from` to `to` on the proposal's head, then on its lines; the head must
// be found in `from` (read again under the statement's lock). Throws db::DbError; false when the
// head is not in `from`.
bool setProposalState(TransactionScope& scope, const DocumentEditKey& proposal, const char* from,
                      const char* to, QString& failure, const QString& headText, const QString& linesText) {
    db::Params p{S(to)};
    const db::Params key = headKey(proposal);
    p.insert(p.end(), key.begin(), key.end());
    p.push_back(S(from));
    failure = headText;
    if (scope.db().execute(
            scope.tx(),
            S("update FTPROPA set DOCUMENTATA = ? where ") + HeadKeySql + S(" and DOCUMENTATA = ?"), p) != 1)
        return false;
    failure = linesText;
    scope.db().execute(
        scope.tx(), S("update FDPROPA set DOCUMENTATA = ? where ") + HeadKeySql + S(" and DOCUMENTATA = ?"),
        p);
    failure.clear();
    return true;
}

} // namespace

// ---- the list ----

db::SqlFragment ProposalListSql(const QString& supplier, bool confirmed) {
    db::SqlFragment f;
    f.add(S("select * from (select p.*, f.RAGIONESOCIALE from FTPROPA p left join FANAF f on f.C_CLIFOR = "
            "p.C_CLIFOR) q where q.N_DOCUMENTO not starting with 'FSV' and q.DOCUMENTATA = ? "),
          {confirmed ? S("S") : S("N")});
    if (!supplier.trimmed().isEmpty()) f.add(S("and q.C_CLIFOR = ? "), {supplier.trimmed()});
    return f;
}

QString ProposalListTitle(bool confirmed) {
    return S(" LISTA PROPOSTE D'ACQUISTO ") + S(" A FORNITORE ") +
           (confirmed ? S("( CONFERMATE ) ") : S("( NON CONFERMATE )"));
}

QString ProposalOrderType::caption() const {
    return description + S(" {") + code + S("}");
}

std::vector<ProposalOrderType> ProposalOrderTypes(DataModule& dm) {
    std::vector<ProposalOrderType> out;
    for (const db::Row& r : dm.ReadRows(S("select CODICE, DESCRIZIONE from FTIPDOC where CF = 'F' and "
                                          "ORDINE = 'S' order by CODICE")))
        out.push_back({r.text(S("CODICE")).trimmed(), r.text(S("DESCRIZIONE")).trimmed()});
    return out;
}

bool CancelProposal(DataModule& dm, const DocumentEditKey& proposal) {
    return ArchiveDocument(dm, ArchiveKind::PurchaseProposals, proposal.number, proposal.documentata,
                           proposal.cliFor, proposal.tipo, proposal.date);
}

std::optional<DocumentEditKey> FindOrderFromProposal(DataModule& dm, const DocumentEditKey& proposal) {
    try {
        const auto row = dm.ReadOne(
            S("select first 1 TIPO, DOCUMENTATA, N_DOCUMENTO, D_DOCUMENTO from FDORD where C_CLIFOR = ? and "
              "N_DOCUMENTO not starting with 'FSV' and NUMORD = ? and cast(DATAORD as date) = ? and TIPORD = "
              "? "
              "and CODART is not null and CODART > ' ' and QTA - coalesce(QTACONS, 0) > 0"),
            {proposal.cliFor, proposal.number, proposal.date, proposal.tipo});
        if (!row) return std::nullopt;
        return DocumentEditKey{row->text(S("TIPO")).trimmed(), row->text(S("DOCUMENTATA")).trimmed(),
                               proposal.cliFor, row->text(S("N_DOCUMENTO")).trimmed(),
                               row->date(S("D_DOCUMENTO"))};
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio Ordini non disponibile:") + e.message());
        return std::nullopt;
    }
}

QString ReopenWithOrderQuestion(const DocumentEditKey& proposal, const DocumentEditKey& order) {
    return S("____________________ATTENZIONE ________________________\r\nPer la Proposta d'Acquisto N° ") +
           proposal.number + S(" del ") + dateText(proposal.date, "dd/MM/yyyy") + S("\r\n") +
           S("per il Fornitore ") + proposal.cliFor + S("\r\n") +
           S("               esiste l' ordine a fornitore  (") + order.tipo + S(") ") + S("\r\n") +
           S("Num. ") + order.number + S("     del ") + dateText(order.date, "dd/MM/yyyy") + S(".") +
           S("\r\n") + S("Cancellarlo ?");
}

bool ReopenProposal(DataModule& dm, const DocumentEditKey& proposal,
                    const std::optional<DocumentEditKey>& orderToDelete) {
    TransactionScope scope(dm);
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    if (orderToDelete && !ArchiveDocument(dm, ArchiveKind::Orders, orderToDelete->number, S("N"),
                                          orderToDelete->cliFor, orderToDelete->tipo, orderToDelete->date)) {
        Messages::error(S("Errore cancellazione Conferma Ordine da Proposta"));
        return false;
    }
    QString failure;
    try {
        if (!setProposalState(scope, proposal, "S", "N", failure, S("Errore Ripristino Proposta Testata:"),
                              S("Errore Ripristino Proposta Dettagli:"))) {
            Messages::error(failure + S("proposta non trovata o già ripristinata"));
            return false;
        }
    } catch (const db::DbError& e) {
        Messages::error(failure + e.message());
        return false;
    }
    if (const QString err = scope.commit(); !err.isEmpty()) {
        Messages::error(err);
        return false;
    }
    return true;
}

// ---- "GENERA ORDINE" ----

QString GenerationRefusal(DataModule& dm, const DocumentEditKey& proposal) {
    if (proposal.number.trimmed().startsWith(QLatin1String("FSV")))
        return S("Proposta non confermata: stamparla e confermarne la stampa prima di generare l'ordine !");
    const auto head = dm.ReadOne(S("select DOCUMENTATA from FTPROPA where ") + HeadKeySql, headKey(proposal));
    if (!head) return S("Proposta d'acquisto non trovata !");
    if (head->text(S("DOCUMENTATA")).trimmed() != QLatin1String("N"))
        return S("Proposta d'acquisto gia' chiusa: l'ordine e' gia' stato generato !");
    return {};
}

bool StageProposalLines(DataModule& dm, int transNum, const DocumentEditKey& proposal) {
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) throw db::DbError(scope.error());
        // Only proposals of the type "PRA" are staged.
        const std::vector<db::Row> lines = scope.db().query(
            scope.tx(),
            S("select * from FDPROPA where TIPO = 'PRA' and C_CLIFOR = ? and N_DOCUMENTO = ? and D_DOCUMENTO "
              "= ? "
              "and DOCUMENTATA = 'N' and N_DOCUMENTO not starting with 'FSV' order by PROGRESSIVO"),
            {proposal.cliFor, proposal.number, proposal.date});
        for (const db::Row& line : lines)
            StageOrderRow(scope.db(), scope.tx(), transNum, line.text(S("TIPO")).trimmed(), line,
                          line.text(S("CODART")).trimmed(), S("N"),
                          line.decimal(S("QTA")) - line.decimal(S("QTACONS")));
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError&) {
        Messages::error(S("Errore in creazione spazio di appoggio !"));
        return false;
    }
    return true;
}

std::vector<db::Row> StagedProposalRows(DataModule& dm, int transNum, const QString& sortColumn) {
    QString order = S("s.PROGRESSIVO");
    if (sortColumn == QLatin1String("DATACONSEGNA"))
        order = S("l.DATACONSEGNA, s.PROGRESSIVO");
    else if (sortColumn == QLatin1String("CODART"))
        order = S("s.CODART, s.PROGRESSIVO");
    else if (sortColumn == QLatin1String("SELEZIONA"))
        order = S("s.SELEZIONA desc, s.PROGRESSIVO");
    return dm.ReadRows(
        S("select s.*, l.DATACONSEGNA, h.NOTA1, f.RAGIONESOCIALE, t.DESCRIZIONE as TIPODESCR from FDOCAP s "
          "join FTPROPA h on h.TIPO = s.TIPO and h.C_CLIFOR = s.C_CLIFOR and h.D_DOCUMENTO = s.D_DOCUMENTO "
          "and "
          "h.N_DOCUMENTO = s.N_DOCUMENTO and h.DOCUMENTATA = s.DOCUMENTATA "
          "join FDPROPA l on l.TIPO = s.TIPO and l.C_CLIFOR = s.C_CLIFOR and l.D_DOCUMENTO = s.D_DOCUMENTO "
          "and "
          "l.N_DOCUMENTO = s.N_DOCUMENTO and l.PROGRESSIVO = s.PROGRESSIVO "
          "left join FANAF f on f.C_CLIFOR = s.C_CLIFOR left join FTIPDOC t on t.CODICE = s.TIPO "
          "where s.TRANSNUM = ? and s.DOCUMENTATA = 'N' and s.CARICATO = 0 and "
          "((s.CODART is not null and s.CODART > ' ') or s.QTA > 0) order by ") +
            order,
        {transNum});
}

QString SaveStagedChoices(DataModule& dm, int transNum, const DocumentEditKey& proposal,
                          const std::vector<StagedProposalChoice>& choices) {
    for (const StagedProposalChoice& c : choices)
        if (c.quantity < Decimal()) return S("Quantita' errata !");
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) throw db::DbError(scope.error());
        for (const StagedProposalChoice& c : choices)
            scope.db().execute(
                scope.tx(),
                S("update FDOCAP set QTA = ?, SELEZIONA = ? where TRANSNUM = ? and TIPO = ? and C_CLIFOR = ? "
                  "and "
                  "D_DOCUMENTO = ? and N_DOCUMENTO = ? and DOCUMENTATA = 'N' and PROGRESSIVO = ?"),
                {dec(c.quantity), c.selected ? S("S") : S("N"), transNum, proposal.tipo, proposal.cliFor,
                 proposal.date, proposal.number, c.progressivo});
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError& e) {
        return S("Errore in aggiornamento :") + e.message();
    }
    return {};
}

namespace {} // namespace

ProposalOrderResult GenerateOrderFromProposal(DataModule& dm, const DocumentEditKey& proposal,
                                              const QString& orderType, int transNum) {
    ProposalOrderResult out;
    const auto failed = [&out](const QString& why) {
        out.ok = false;
        out.message = S("Ordine a fornitore non generato: ") + why;
        return out;
    };
    std::vector<db::Row> rows;
    std::optional<records::TFTIPDOCRecord> type;
    try {
        if (const QString refusal = GenerationRefusal(dm, proposal); !refusal.isEmpty())
            return failed(refusal);
        type = GetTipoDoc(dm, orderType);
        rows = StagedProposalRows(dm, transNum, S("PROGRESSIVO"));
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    if (!type) return failed(S("tipo ordine ") + orderType + S(" non trovato !"));
    std::erase_if(rows, [&proposal](const db::Row& r) {
        return r.text(S("SELEZIONA")).trimmed() != QLatin1String("S") ||
               r.text(S("N_DOCUMENTO")).trimmed() != proposal.number.trimmed() ||
               r.text(S("CODART")).trimmed().isEmpty() || r.decimal(S("QTA")) <= Decimal();
    });

    OrderSession order(dm);
    if (!rows.empty()) {
        if (!order.StartNew(*type)) return failed(S("l'ordine non puo' essere aperto !"));
        order.setField(S("C_CLIFOR"), proposal.cliFor);
        if (!order.PartyChanged()) {
            order.Close();
            return failed(S("Fornitore errato"));
        }
        // The order is wanted by the earliest delivery date of its lines still to come, else by
        // the proposal's own, else today: an order always carries one.
        QDate requested;
        for (const db::Row& r : rows) {
            const QDate d = r.date(S("DATACONSEGNA"));
            if (d.isValid() && d >= Clock::today() && (!requested.isValid() || d < requested)) requested = d;
        }
        if (!requested.isValid()) {
            QDate own;
            try {
                const auto head =
                    dm.ReadOne(S("select DATARICHIESTA from FTPROPA where ") + HeadKeySql, headKey(proposal));
                if (head) own = head->date(S("DATARICHIESTA"));
            } catch (const db::DbError&) {
                own = QDate();
            }
            requested = own.isValid() && own >= Clock::today() ? own : Clock::today();
        }
        order.setField(S("DATARICHIESTA"), requested);
        for (const db::Row& r : rows) {
            DocumentLine line = LineFromRow(r);
            line.IsArticolo = true;
            line.ConDataConsegna = true;
            const QDate delivery = r.date(S("DATACONSEGNA"));
            line.DataConsegna = delivery.isValid() && delivery >= Clock::today() ? delivery : requested;
            // The quantity chosen, priced as the proposal's line.
            line.Importo =
                StagedRowAmount(dm, line.Qta, line.ListNetto, line.Sconto1, line.Sconto2, line.Sconto3);
            const LineValues source{{S("TIPORD"), proposal.tipo},
                                    {S("NUMORD"), proposal.number},
                                    {S("DATAORD"), proposal.date.startOfDay()},
                                    {S("RIGORD"), r.integer(S("PROGRESSIVO"))}};
            if (!order.AppendSourcedLine(line, source)) {
                const QString why = Messages::lastText();
                order.Close();
                return failed(S("riga ") + QString::number(r.integer(S("PROGRESSIVO"))) + S(": ") + why);
            }
            ++out.lines;
        }
        const QString provisional = order.startNumber();
        const DocumentSaveResult saved = SaveOrder(order, OrderSaveOptions{}, DocumentOutputHooks{});
        if (saved.outcome != DocumentSaveResult::Outcome::Saved) {
            order.Close();
            DropProvisionalOrder(dm, type->CODICE.trimmed(), proposal.cliFor, provisional);
            return failed(SaveFailureText(saved));
        }
        out.order = {order.field(S("TIPO")), order.field(S("DOCUMENTATA")), order.field(S("C_CLIFOR")),
                     order.docNumber(), order.head().date(S("D_DOCUMENTO"))};
        order.Close();
    }

    // The proposal closed only now that its order is stored; read again under lock.
    QString failure;
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) throw db::DbError(scope.error());
        if (!setProposalState(scope, proposal, "N", "S", failure, S("Errore chiusura Proposta Testata:"),
                              S("Errore chiusura Proposta Dettagli:")))
            throw db::DbError(S("la proposta non e' piu' aperta"));
        scope.db().execute(scope.tx(),
                           S("update FDOCAP set CARICATO = 1 where TRANSNUM = ? and SELEZIONA = 'S' and "
                             "N_DOCUMENTO = ? and C_CLIFOR = ?"),
                           {transNum, proposal.number, proposal.cliFor});
        if (const QString err = scope.commit(); !err.isEmpty()) throw db::DbError(err);
    } catch (const db::DbError& e) {
        // The order goes again: it must not stand beside an open proposal.
        if (!out.order.number.isEmpty())
            (void)ArchiveDocument(dm, ArchiveKind::Orders, out.order.number, out.order.documentata,
                                  out.order.cliFor, out.order.tipo, out.order.date);
        out.order = {};
        return failed(failure + e.message());
    }
    out.ok = true;
    return out;
}

} // namespace quarvo
