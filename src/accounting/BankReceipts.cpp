/*
 * Builds the list and totals queries around one shared date condition, keeps the operator's marks,
 * and runs the two batch actions on the marked rows. The marks carry row numbers as text, and both
 * actions turn each one back into a number before touching FSCAD. Each action does its work in one
 * AllOrNothingScope and returns at the first failure, so the commit on its last line is reached
 * only when every mark went through.
 */
#include "accounting/BankReceipts.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"

#include <algorithm>

namespace quarvo {

namespace {

// The text starts with " and", so it can only follow an existing where clause. Both ends of the
// range are included. With allDates set the fragment stays empty and adds no parameters.
db::SqlFragment dateCondition(const ReceiptsFilter& f) {
    db::SqlFragment c;
    if (f.allDates) return c;
    c.add(f.onDueDate ? S(" and FSCAD.D_SCADENZA between ? and ?")
                      : S(" and FSCAD.DATA_DOCUMENTO between ? and ?"),
          {f.from, f.to});
    return c;
}

// The row's value of a date column: null stays null.
QVariant dateOf(const db::Row& r, const char* column) {
    return r.isNull(S(column)) ? QVariant() : QVariant(r.date(S(column)));
}

} // namespace

db::SqlFragment ReceiptsListSql(const ReceiptsFilter& filter) {
    db::SqlFragment q;
    // The inner joins drop a row whose customer is not in FANAC or whose terms are not in FPAGA.
    // The test against ' ' also drops blank and null customers.
    q.add(S("select FSCAD.*, FANAC.RAGIONESOCIALE, FANAC.PARTITA_IVA, FANAC.INDIRIZZO, FANAC.CAP, "
            "FANAC.CITTA, FANAC.PROVINCIA, FPAGA.RI_BA, FPAGA.D_PAGAMENTO "
            "from FSCAD join FANAC on FANAC.C_CLIFOR = FSCAD.C_CLIENTE "
            "join FPAGA on FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO "
            "where FSCAD.C_CLIENTE > ' ' and FSCAD.IMPORTO_ATTIVO > 0 and FSCAD.CONTO = 'BANCA' "
            "and FPAGA.RI_BA = 'S'"));
    q.add(dateCondition(filter));
    // The order must be added after the date condition, which still belongs to the where clause.
    q.add(S(" order by FSCAD.C_SOTTOCONTO, FSCAD.C_CLIENTE, FSCAD.D_SCADENZA"));
    return q;
}

db::SqlFragment ReceiptsTotalsSql(const ReceiptsFilter& filter) {
    db::SqlFragment q;
    // The conditions are written out apart from the list's: FCONT limits the sub-accounts here and
    // the customer is not looked at. A change to what counts as a receipt has to be made in both
    // queries.
    q.add(S("select FSCAD.C_SOTTOCONTO, sum(FSCAD.IMPORTO_ATTIVO) as IMPORTO from FSCAD "
            "join FPAGA on FPAGA.C_PAGAMENTO = FSCAD.C_PAGAMENTO "
            "where FSCAD.C_SOTTOCONTO in (select C_SOTTOCONTO from FCONT where CONTO = 'BANCA') "
            "and FSCAD.CONTO = 'BANCA' and FSCAD.IMPORTO_ATTIVO > 0 and FPAGA.RI_BA = 'S'"));
    q.add(dateCondition(filter));
    q.add(S(" group by FSCAD.C_SOTTOCONTO order by FSCAD.C_SOTTOCONTO"));
    return q;
}

void ReceiptMarks::toggle(qint64 progressivo) {
    const QString key = QString::number(progressivo);
    // The order is that of text, not of numbers: with "10" and "9" marked, 25 goes between them.
    // Inserting at the found place keeps the list sorted without another sort.
    const auto at = std::lower_bound(marks_.begin(), marks_.end(), key);
    if (at != marks_.end() && *at == key)
        marks_.erase(at);
    else
        marks_.insert(at, key);
}

bool ReceiptMarks::contains(qint64 progressivo) const {
    // The binary search works only while toggle keeps the same text order.
    return std::binary_search(marks_.begin(), marks_.end(), QString::number(progressivo));
}

// Each mark is read, copied to FPNBA and then deleted from FSCAD, all in the scope's transaction.
// An empty list goes straight to the commit.
QString PassaRicevuteInPrimaNota(DataModule& dm, const QStringList& marks) {
    AllOrNothingScope scope(dm, S("SP_RIBA_PN"));
    if (!scope.ok()) return scope.error();
    for (const QString& mark : marks) {
        bool converted = false;
        const int n = mark.toInt(&converted);
        if (!converted) return S("Errore Conversione Progressivo");
        std::optional<db::Row> row;
        try {
            row = scope.db().queryOne(scope.tx(), S("select * from FSCAD where N_PROGRESSIVO = ?"), {n});
        } catch (const db::DbError& e) {
            return S("Passa in Nota Banca:") + e.message();
        }
        // A row that is gone stops the whole batch. The same number given twice ends here too,
        // since its first pass has already deleted the row.
        if (!row) return S(" Errore riposizionamento 001");
        const auto t = [&row](const char* c) { return row->text(S(c)); };
        const auto num = [&row](const char* c) { return QVariant::fromValue(row->decimal(S(c))); };
        // A blank or null protocol is stored as one space; a filled one is copied untrimmed.
        const QString protocollo = t("N_PROTOCOLLO").trimmed().isEmpty() ? S(" ") : t("N_PROTOCOLLO");
        try {
            scope.db().execute(
                scope.tx(),
                S("insert into FPNBA (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_VALUTA, DESCRIZIONE1, "
                  "DESCRIZIONE2, C_CLIENTE, C_FORNITORE, N_DOCUMENTO, N_PROTOCOLLO, DATA_DOCUMENTO, "
                  "T_DOCUMENTO, "
                  "IMPORTO_ATTIVO, IMPORTO_PASSIVO, C_PAGAMENTO, T_INSERIMENTO, VALUTA, TIPO, "
                  "BANCA_CODICE_SWIFT, "
                  "BANCA_ABI_CAB, BANCA_COD_BBAN, N_DIST, N_SORG) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                  "?, ?, "
                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {t("CONTO"),
                 t("C_SOTTOCONTO"),
                 dateOf(*row, "DATA_MOVIMENTO"),
                 dateOf(*row, "DATA_VALUTA"),
                 t("DESCRIZIONE1"),
                 t("DESCRIZIONE2"),
                 t("C_CLIENTE"),
                 t("C_FORNITORE"),
                 t("N_DOCUMENTO"),
                 protocollo,
                 dateOf(*row, "DATA_DOCUMENTO"),
                 num("T_DOCUMENTO"),
                 num("IMPORTO_ATTIVO"),
                 num("IMPORTO_PASSIVO"),
                 t("C_PAGAMENTO"),
                 t("T_INSERIMENTO"),
                 t("VALUTA"),
                 t("TIPO"),
                 t("BANCA_CODICE_SWIFT"),
                 t("BANCA_ABI_CAB"),
                 t("BANCA_COD_BBAN"),
                 t("N_DIST"),
                 row->integer(S("N_SORG"))});
        } catch (const db::DbError& e) {
            return S("Errore Passaggio in Prima Nota Banca Rec. ") + mark + S("\r\n") + e.message();
        }
        try {
            // Exactly one row must go. Any other count returns before the commit, so the copy just
            // inserted is not kept without its deletion.
            if (scope.db().execute(scope.tx(), S("delete from FSCAD where N_PROGRESSIVO = ?"), {n}) != 1)
                return S("Errore in cancellazione Ricevuta Bancaria:") + mark;
        } catch (const db::DbError& e) {
            return S("Errore in cancellazione Ricevuta Bancaria:") + e.message();
        }
    }
    return scope.commit();
}

// Only C_SOTTOCONTO changes; the rows stay in the schedule with their dates and amounts.
QString CambiaBancaRicevute(DataModule& dm, const QStringList& marks, const QString& sottoconto) {
    AllOrNothingScope scope(dm, S("SP_RIBA_BANCA"));
    if (!scope.ok()) return scope.error();
    for (const QString& mark : marks) {
        bool converted = false;
        const int n = mark.toInt(&converted);
        if (!converted) return S("Errore in conversione Progressivo");
        try {
            scope.db().execute(scope.tx(), S("update FSCAD set C_SOTTOCONTO = ? where N_PROGRESSIVO = ?"),
                               {sottoconto.trimmed(), n});
        } catch (const db::DbError& e) {
            return S("Errore in aggiornamento Rec ") + mark + S("\r\n") + e.message();
        }
    }
    return scope.commit();
}

} // namespace quarvo
