/*
 * Finds a customer's open documents that carry another payment and rewrites their payment code as
 * one unit. The two queries share their conditions, one answering yes or no and the other giving
 * the rows to list. DocumentKeyOf turns a listed row into the key that ChangeDocumentsPayment
 * later uses to find the document again. The update insists on exactly one row for each key, so a
 * list that has gone stale ends in a rollback.
 */
#include "partners/PaymentChange.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/DateHelpers.h"

namespace quarvo {

namespace {

bool sameText(const QString& a, const QString& b) {
    // CHAR columns come back padded with blanks.
    return a.trimmed() == b.trimmed();
}

// Gives the operator type, number and date, as in "FT 125 del" followed by the date; the customer
// is left out of the message.
QString describe(const DocumentKey& d) {
    return d.tipo.trimmed() + QLatin1Char(' ') + d.nDocumento.trimmed() + QStringLiteral(" del ") +
           DateText(d.dDocumento);
}

// Each document by its full key; the first failure stops the run. Throws db::DbError.
QString updateAll(db::Database& db, db::Transaction& tx, const std::vector<DocumentKey>& documents,
                  const QString& newPaymentCode) {
    for (const DocumentKey& d : documents) {
        // documentata is part of the search, so a document listed as "N" whose flag has changed
        // since then matches no row.
        const qint64 n =
            db.execute(tx,
                       QStringLiteral("update ftess set co_pagamento = ?"
                                      " where tipo = ? and c_clifor = ? and d_documento = ?"
                                      " and n_documento = ? and documentata = ?"),
                       {newPaymentCode, d.tipo, d.cClifor, d.dDocumento, d.nDocumento, d.documentata});
        // A document carried forward or deleted since it was listed is not silently skipped.
        if (n != 1)
            return QStringLiteral("Documento non trovato (modificato o cancellato da un altro utente): ") +
                   describe(d);
    }
    return QString();
}

} // namespace

// The text parts are compared without padding, so a key read from the database equals one built
// from trimmed values. The date is compared as it is.
bool DocumentKey::operator==(const DocumentKey& other) const {
    return sameText(tipo, other.tipo) && sameText(cClifor, other.cClifor) && dDocumento == other.dDocumento &&
           sameText(nDocumento, other.nDocumento) && sameText(documentata, other.documentata);
}

// The type table is an inner join, since it supplies the "C" filter. The payment table is an outer
// join, so a document whose code has no term is still listed.
std::vector<db::Row> ReadOpenDocumentsWithOtherPayment(DataModule& dm, const QString& customerCode,
                                                       const QString& newPaymentCode) {
    return dm.ReadRows(
        QStringLiteral("select s.tipo, s.c_clifor, s.d_documento, s.n_documento, s.documentata,"
                       " s.co_pagamento, t.d_pagamento, f.descrizione"
                       " from ftess s"
                       " join ftipdoc f on f.codice = s.tipo"
                       " left outer join fpaga t on t.c_pagamento = s.co_pagamento"
                       " where s.documentata = 'N' and s.c_clifor = ? and s.co_pagamento <> ?"
                       " and f.cf = 'C'"
                       " order by s.tipo, s.c_clifor, s.d_documento"),
        {customerCode, newPaymentCode});
}

// Stops at the first match, which is enough for a yes or no. Its conditions must stay the same as
// those of the list above, or the offer could lead to an empty list.
bool HasOpenDocumentsWithOtherPayment(DataModule& dm, const QString& customerCode,
                                      const QString& newPayment) {
    return dm
        .ReadOne(
            QStringLiteral("select first 1 s.TIPO from FTESS s, FTIPDOC f where s.DOCUMENTATA = 'N' "
                           "and s.C_CLIFOR = ? and s.CO_PAGAMENTO <> ? and f.CODICE = s.TIPO and f.CF = 'C'"),
            {customerCode, newPayment})
        .has_value();
}

// The values are matched to the members by position, and four of the five are strings, so a
// changed order would compile and address the wrong documents.
DocumentKey DocumentKeyOf(const db::Row& row) {
    return {row.text(QStringLiteral("TIPO")), row.text(QStringLiteral("C_CLIFOR")),
            row.date(QStringLiteral("D_DOCUMENTO")), row.text(QStringLiteral("N_DOCUMENTO")),
            row.text(QStringLiteral("DOCUMENTATA"))};
}

QString ChangeDocumentsPayment(DataModule& dm, const std::vector<DocumentKey>& documents,
                               const QString& newPaymentCode) {
    // Has its own savepoint name, so inside a transaction already open only this run is undone.
    AllOrNothingScope work(dm, QStringLiteral("PAYMENT_CHANGE"));
    if (!work.ok()) return work.error();
    QString error;
    try {
        // A missing document comes back as text and a database fault as an exception. Both end up
        // in `error`, so one rollback serves the two.
        error = updateAll(work.db(), work.tx(), documents, newPaymentCode);
    } catch (const db::DbError& e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        work.rollback();
        return error;
    }
    // An empty list of documents also arrives here, with no update done. The text of a failed
    // commit goes to the caller like any other error.
    return work.commit();
}

} // namespace quarvo
