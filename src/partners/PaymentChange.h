#pragma once

// Moving a customer's open documents to its new payment term: the issued documents (FTESS of a
// customer document type) not yet carried into a later document whose payment differs from
// the new one, and the rewrite of their payment, all or none. No widgets.

#include "app/db/Database.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// The full key of an issued document head.
struct DocumentKey {
    QString tipo;
    QString cClifor;
    QDate dDocumento;
    QString nDocumento;
    QString documentata;
    bool operator==(const DocumentKey& other) const;
};

// The customer's open documents with a payment other than `newPaymentCode`, by type, customer
// and date. Columns TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CO_PAGAMENTO,
// D_PAGAMENTO (empty when the code has no term) and DESCRIZIONE (of the document type).
// Throws db::DbError.
[[nodiscard]] std::vector<db::Row>
ReadOpenDocumentsWithOtherPayment(DataModule& dm, const QString& customerCode, const QString& newPaymentCode);

// Whether the customer has documents not yet carried into another (FTESS documentata "N") of a
// customer document type, paid otherwise than `newPayment`. Throws db::DbError.
[[nodiscard]] bool HasOpenDocumentsWithOtherPayment(DataModule& dm, const QString& customerCode,
                                                    const QString& newPayment);

// The key of a row of that list.
DocumentKey DocumentKeyOf(const db::Row& row);

// Gives every document the new payment code, in the transaction open on the data module (a
// failure then undoes only this run's updates) or in one of its own that is committed at the
// end. All or none: the first failure undoes every update of the run and answers the database
// message (a document no longer there, e.g. carried into a later one meanwhile, fails too);
// empty on success.
[[nodiscard]] QString ChangeDocumentsPayment(DataModule& dm, const std::vector<DocumentKey>& documents,
                                             const QString& newPaymentCode);

} // namespace quarvo
