/*
 * Lists purchase proposals, cancels or reopens them, and turns a confirmed one into a supplier
 * order. Generation works on staged rows: StageProposalLines fills them under a transNum,
 * SaveStagedChoices records what the user picked, and GenerateOrderFromProposal reads them back,
 * builds the order and stores it. Going the other way, FindOrderFromProposal looks for an open
 * order made from a proposal, and ReopenProposal sets the proposal back to unconfirmed, deleting
 * that order if asked. The steps common to sourced documents are delegated to the sourcedoc
 * functions, which receive the Proposals description.
 */
#include "purchasing/PurchaseProposalOrders.h"

#include "app/data/ArchiveCopy.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentValues.h"
#include "documents/NewLineDefaults.h"
#include "documents/StagedDocuments.h"
#include "orders/SourcedOrder.h"

namespace quarvo {

using docvalue::S;

namespace {

using sourcedoc::HeadKey;
using sourcedoc::HeadKeySql;
using sourcedoc::Proposals;

const char* const NotGeneratedHeading = "Ordine a fornitore non generato: ";

} // namespace

// ---- the list ----

db::SqlFragment ProposalListSql(const QString& supplier, bool confirmed) {
    // The left join keeps proposals whose supplier has no FANAF record. The supplier condition is
    // appended after an existing where, hence its leading "and", and its value is bound after the
    // DOCUMENTATA one. A blank supplier lists them all.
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
    for (auto& [code, description] : sourcedoc::OrderTypes(dm, "F"))
        out.push_back({code, description});
    return out;
}

bool CancelProposal(DataModule& dm, const DocumentEditKey& proposal) {
    return ArchiveDocument(dm, ArchiveKind::PurchaseProposals, proposal.number, proposal.documentata,
                           proposal.cliFor, proposal.tipo, proposal.date);
}

// Looks for an order line that names the proposal by number, date and type and still has quantity
// to come: QTA 10 with QTACONS 4 matches, 10 with 10 does not. A null QTACONS counts as nothing
// delivered. DATAORD is cast so that a time part does not spoil the match. An empty result means
// no such line, or a read error that has already been shown.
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
           proposal.number + S(" del ") + DateText(proposal.date) + S("\r\n") + S("per il Fornitore ") +
           proposal.cliFor + S("\r\n") + S("               esiste l' ordine a fornitore  (") + order.tipo +
           S(") ") + S("\r\n") + S("Num. ") + order.number + S("     del ") + DateText(order.date) + S(".") +
           S("\r\n") + S("Cancellarlo ?");
}

// Deletes the order, when one is given, and turns the proposal from S back to N within one
// transaction. Each failure returns before the commit, so the two changes are stored together or
// not at all. Errors are shown here; the caller needs just the result.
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
    // Declared outside the try because the catch uses it too: SetState puts there the heading of
    // the step that failed, head or details.
    QString failure;
    try {
        if (!sourcedoc::SetState(scope.db(), scope.tx(), Proposals, proposal, "S", "N", failure,
                                 S("Errore Ripristino Proposta Testata:"),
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
    // The three texts answer, in order, a proposal not confirmed, not found, and already closed.
    // The last is taken from the ProposalClaim that also goes to StoreOrder.
    return sourcedoc::Refusal(
        dm, Proposals, proposal,
        {"Proposta non confermata: stamparla e confermarne la stampa prima di generare l'ordine !",
         "Proposta d'acquisto non trovata !", sourcedoc::ProposalClaim.closed});
}

bool StageProposalLines(DataModule& dm, int transNum, const DocumentEditKey& proposal) {
    // Only proposals of the type "PRA" are staged.
    if (sourcedoc::StageLines(dm, Proposals, transNum, proposal, S("PRA"), false)) return true;
    Messages::error(S("Errore in creazione spazio di appoggio !"));
    return false;
}

std::vector<db::Row> StagedProposalRows(DataModule& dm, int transNum, const QString& sortColumn) {
    return sourcedoc::StagedRows(dm, Proposals, transNum, sortColumn, false);
}

QString SaveStagedChoices(DataModule& dm, int transNum, const DocumentEditKey& proposal,
                          const std::vector<StagedProposalChoice>& choices) {
    // All quantities are checked before anything is written, so one negative value leaves the
    // staged rows as they were. Zero is accepted here; generation drops such a row.
    for (const StagedProposalChoice& c : choices)
        if (c.quantity < Decimal()) return S("Quantita' errata !");
    return sourcedoc::WriteChoices(dm, transNum, proposal, choices);
}

// Checks and reads first, then builds the order line by line, then stores it. Any refusal on the
// way returns through failed(), before StoreOrder is reached, so the proposal is not closed.
ProposalOrderResult GenerateOrderFromProposal(DataModule& dm, const DocumentEditKey& proposal,
                                              const QString& orderType, int transNum) {
    ProposalOrderResult out;
    const auto failed = [&out](const QString& why) {
        return sourcedoc::NotGenerated(out, NotGeneratedHeading, why);
    };
    std::vector<db::Row> rows;
    std::optional<records::TFTIPDOCRecord> type;
    bool national = true;
    try {
        // Asked again here, since the proposal may have changed state after its lines were staged.
        if (const QString refusal = GenerationRefusal(dm, proposal); !refusal.isEmpty())
            return failed(refusal);
        type = GetTipoDoc(dm, orderType);
        // Sorted by PROGRESSIVO, so the order's lines follow the proposal's sequence.
        rows = StagedProposalRows(dm, transNum, S("PROGRESSIVO"));
        if (type) national = IsNationalCliFor(dm, *type, proposal.cliFor);
    } catch (const db::DbError& e) {
        return failed(e.message());
    }
    if (!type) return failed(S("tipo ordine ") + orderType + S(" non trovato !"));
    // Keeps rows that are selected, belong to this proposal, have an article and a quantity above
    // zero. Having none left is not an error: the order is then skipped and the proposal still
    // closed.
    std::erase_if(rows, [&proposal](const db::Row& r) {
        return r.text(S("SELEZIONA")).trimmed() != QLatin1String("S") ||
               r.text(S("N_DOCUMENTO")).trimmed() != proposal.number.trimmed() ||
               r.text(S("CODART")).trimmed().isEmpty() || r.decimal(S("QTA")) <= Decimal();
    });

    SourcedOrder order(dm);
    if (!rows.empty()) {
        if (const QString why = order.Open(*type, proposal.cliFor, S("Fornitore errato")); !why.isEmpty())
            return failed(why);
        // The order is wanted by the earliest delivery date of its lines still to come, else by
        // the proposal's own, else today: an order always carries one.
        QDate requested;
        // With today 10 May and dates 3, 20 and 15 May, the result is 15 May: the 3rd is past and
        // the 15th comes before the 20th.
        for (const db::Row& r : rows) {
            const QDate d = r.date(S("DATACONSEGNA"));
            if (d.isValid() && d >= Clock::today() && (!requested.isValid() || d < requested)) requested = d;
        }
        if (!requested.isValid()) {
            QDate own;
            try {
                const auto head =
                    dm.ReadOne(S("select DATARICHIESTA from FTPROPA where ") + HeadKeySql, HeadKey(proposal));
                if (head) own = head->date(S("DATARICHIESTA"));
            } catch (const db::DbError&) {
                // Failing to read this date does not stop the generation; an invalid date falls
                // through to today.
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
            // A missing or past delivery date is replaced by the order's own: in the example
            // above, the line of 3 May gets 15 May.
            line.DataConsegna = delivery.isValid() && delivery >= Clock::today() ? delivery : requested;
            // The quantity chosen, priced as the proposal's line.
            const StorablePrice priced =
                StagedRowAmount(dm, line.Qta, line.ListNetto, line.Sconto1, line.Sconto2, line.Sconto3);
            // A refused price stops the whole order, and the message names the proposal line. The
            // three values go into one arg() call, so a percent sign in the number is not taken
            // for a placeholder.
            if (!priced.refusal.isEmpty())
                return failed(S("riga %1 della proposta %2 del %3: ")
                                  .arg(QString::number(r.integer(S("PROGRESSIVO"))),
                                       proposal.number.trimmed(), DateText(proposal.date)) +
                              priced.refusal);
            line.Importo = priced.price.amount;
            try {
                // The account is worked out per line, from the order type, the line and whether
                // the supplier is national.
                line.Contropartita = sourcedoc::OrderLineCounterAccount(dm, *type, national, line);
            } catch (const db::DbError& e) {
                return failed(e.message());
            }
            // The line names the proposal's line; it keeps no source document.
            LineValues source;
            // This reference uses the proposal's type, number, date and line number; the date is
            // passed as the start of its day.
            SetSourceOrderLine(source, proposal.tipo, proposal.number, proposal.date.startOfDay(),
                               r.integer(S("PROGRESSIVO")));
            if (const QString why = order.AddLine(r.integer(S("PROGRESSIVO")), line, source); !why.isEmpty())
                return failed(why);
            ++out.lines;
        }
    }
    // The order, when anything was chosen, the proposal's closing (head and every open line) and
    // the staging mark, in one commit.
    const QString stored = sourcedoc::StoreOrder(dm, Proposals, rows.empty() ? nullptr : &order, transNum,
                                                 proposal, sourcedoc::ProposalClaim, out.order);
    return sourcedoc::AfterStore(out, NotGeneratedHeading, stored);
}

} // namespace quarvo
