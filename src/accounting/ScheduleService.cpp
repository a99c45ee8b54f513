/*
 * Turns a document into its instalments and writes them to the payment schedule. addInstallments
 * checks the partner first, has ComputeScadenze split the amount, then inserts one row per
 * instalment in a single transaction, sending the first to a first note when the payment term
 * calls for it. Errors are not returned but left in the shared text behind ScadenzeErrorText,
 * which is meaningful only after a false result. The statement built by insertText and the
 * parameters pushed in the loop are matched by position alone.
 */
#include "accounting/ScheduleService.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/DecimalValue.h"
#include "app/util/Literal.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

namespace {

// Only a text with nothing but spaces is replaced by one blank; other text passes through
// untrimmed.
QString blankIfEmpty(const QString& s) {
    return s.trimmed().isEmpty() ? S(" ") : s;
}

// The columns both the schedule and the first notes take, in this order.
const char* const CommonColumns = "C_CLIENTE, C_FORNITORE, DESCRIZIONE1, DESCRIZIONE2, CONTO, C_SOTTOCONTO, "
                                  "N_DOCUMENTO, N_PROTOCOLLO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
                                  "IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, TIPO, "
                                  "BANCA_CODICE_SWIFT, BANCA_ABI_CAB, BANCA_COD_BBAN, N_DIST, N_SORG";

// The 21 is the number of names in CommonColumns and must change with it. A schedule row has 3
// dates and so 24 marks; a first note has no due date and gets 23.
QString insertText(const QString& table, bool withDueDate) {
    const QString dates =
        withDueDate ? S("D_SCADENZA, DATA_MOVIMENTO, DATA_VALUTA, ") : S("DATA_MOVIMENTO, DATA_VALUTA, ");
    const int count = (withDueDate ? 3 : 2) + 21;
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << S("?");
    return S("insert into ") + table + S(" (") + dates + S(CommonColumns) + S(") values (") +
           marks.join(u',') + S(")");
}

} // namespace

// Cuts a long name into two pieces of at most 40 characters. Of a name of 95, the first 40 and the
// next 40 are kept and the last 15 are dropped.
DescriptionLines SplitPartyName(const QString& name) {
    const QString n = name.trimmed();
    if (n.size() <= 40) return {n, QString()};
    return {n.left(40), n.mid(40, 40)};
}

bool ScheduleService::addInstallments(const TRecXScad& doc) {
    // A reference to the shared text, so assigning to it is what reports the failure to the
    // caller.
    QString& error = ScadenzeErrorText();
    // Only the first letter counts, in either case: "cliente" is read as C.
    const QString kind = doc.TipoCliFor.trimmed().left(1).toUpper();
    if (kind != QLatin1String("C") && kind != QLatin1String("F")) {
        error = S("Tipo fornitore/cliente errato");
        return false;
    }
    const bool customer = kind == QLatin1String("C");
    const QString code = doc.CodCliFor.trimmed();
    const QString who = (customer ? S("Cliente:") : S("Fornitore:")) + code;
    try {
        records::TFANACRecord party;
        const bool found = customer ? [&] {
            const auto c = customers::GetCliente(dm_, code);
            if (c) party = *c;
            return c.has_value();
        }()
                                    : suppliers::GetFornitore(dm_, code, party);
        if (!found) {
            error = who + S(": inesistente");
            return false;
        }
        // Checked before anything is written, because the partner's account and sub-account go
        // into the inserted rows.
        if (party.CONTO.trimmed().isEmpty() || party.C_SOTTOCONTO.trimmed().isEmpty()) {
            error = who + S(": senza conto/sottoconto");
            return false;
        }
        const DescriptionLines description = SplitPartyName(party.RAGIONESOCIALE);
        const auto term = GetPagamento(dm_, doc.CodPagamento);
        const bool vatApart = term && term->SCARICO_IVA.trimmed() == QLatin1String("S");
        // Needs both the "S" mark and zero in GG1; with other days in GG1 the first instalment
        // goes to the schedule like the rest.
        const bool remittanceFirst =
            term && term->RIMESSA_DIRETTA.trimmed() == QLatin1String("S") && term->GG1 == 0;

        const ScadenzeResult rate = ComputeScadenze(dm_, doc.CodPagamento, vatApart, doc.DataDoc,
                                                    doc.ImportoRate, doc.Imposta, doc.Imponibile);
        if (!rate.ok) return false;

        // A schedule is kept whole: a failing instalment takes the ones before it away too.
        AllOrNothingScope scope(dm_, S("SP_FSCAD"));
        if (!scope.ok()) {
            error = S("Errore in inserimento scadenze:AggiungiScadenze:") + scope.error();
            return false;
        }
        // Any account other than "BANCA" falls to FPNCA. The choice matters only when the first
        // instalment goes to a first note.
        const QString firstNote = party.CONTO.trimmed() == QLatin1String("BANCA") ? S("FPNBA") : S("FPNCA");
        for (int i = 0; i < rate.rate.NRate(); ++i) {
            const Rata& r = rate.rate.Rate[static_cast<size_t>(i)];
            // With three instalments and such a term, the first goes to the first note and the
            // other two to FSCAD.
            const bool toFirstNote = i == 0 && remittanceFirst;
            const QString sql = toFirstNote ? insertText(firstNote, false) : insertText(S("FSCAD"), true);
            db::Params params;
            // The due date is pushed only for FSCAD, matching the extra leading column of
            // insertText. The movement and value dates that follow take the same day. From here on
            // the order is that of CommonColumns.
            if (!toFirstNote) params.push_back(r.DataScadenza);
            params.push_back(r.DataScadenza);
            params.push_back(r.DataScadenza);
            params.push_back(customer ? code : S(" "));
            params.push_back(customer ? S(" ") : code);
            params.push_back(description.first);
            params.push_back(description.second);
            params.push_back(party.CONTO);
            params.push_back(party.C_SOTTOCONTO);
            params.push_back(doc.NumDoc);
            params.push_back(blankIfEmpty(doc.NumProtocollo));
            params.push_back(doc.DataDoc);
            params.push_back(dec(doc.TotDoc));
            // The instalment stands on one side only and the other gets 0: 50.00 on an active
            // document is written as 50.00 and 0.
            params.push_back(dec(doc.Attivo ? r.Importo : Decimal(0)));
            params.push_back(dec(doc.Attivo ? Decimal(0) : r.Importo));
            params.push_back(doc.CodPagamento);
            params.push_back(doc.TipoInserimento);
            params.push_back(ValutaDitta());
            params.push_back(doc.TipoDoc);
            params.push_back(doc.BancaSwift);
            params.push_back(doc.BancaAbiCab);
            params.push_back(doc.BancaBBAN);
            params.push_back(doc.NumDistinta);
            params.push_back(doc.NumSorgente);
            const QString failed = dm_.ExecSql(S("AggiungiScadenze"), sql, params);
            if (!failed.isEmpty()) {
                error = S("Errore in inserimento scadenze:") + failed + S("\r\n") + sql;
                // Undoes the instalments already inserted in this call, so a failure on the third
                // leaves none of the first two.
                scope.rollback();
                return false;
            }
        }
        const QString committed = scope.commit();
        if (!committed.isEmpty()) {
            error = S("Errore in inserimento scadenze:AggiungiScadenze:") + committed;
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = S("Errore in inserimento scadenze:AggiungiScadenze:") + QString::fromUtf8(e.what());
        return false;
    }
}

} // namespace quarvo
