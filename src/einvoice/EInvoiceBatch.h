#pragma once

// The e-invoice batch (the run behind TFFATTELDAG): the invoices and notes issued in the last two
// months that have no register row yet become XML files, one per document, in one transaction of
// the main connection, each with its register row (FATT_FE), failures included, and a log under
// the program folder's "LOGS". No widgets.

#include "app/db/Row.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace quarvo {

class DataModule;

// The period of the pending list: two calendar months back from today, both ends included.
struct EInvoicePeriod {
    QDate from, to;
};
EInvoicePeriod EInvoiceBatchPeriod(const QDate& today);

// The period's dates as the lists' two bound values.
db::Params EInvoicePeriodParams(const EInvoicePeriod& period);
// The lists' own queries (pending documents, anomalies), bound by EInvoicePeriodParams.
QString PendingListSql();
QString AnomalyListSql();

// One pending document (QRFattNoEle).
struct PendingEInvoice {
    QDate D_DOCUMENTO;
    QString TIPO, N_DOCUMENTO, C_CLIFOR, DOCUMENTATA, RAGIONESOCIALE, DESCRIZIONE, NAZIONALITA, NAZIONE;
    QString TOT_IMPONIBILE, TOT_DOCUMENTO; // two decimals
};
// The documents to convert, by date, type and number. Throws db::DbError.
[[nodiscard]] std::vector<PendingEInvoice> PendingEInvoices(DataModule& dm, const EInvoicePeriod& period);

// A document of the period whose type should give an e-invoice but that has no SDI document type.
struct EInvoiceAnomaly {
    QString C_CLIFOR, RAGIONESOCIALE, TIPO, N_DOCUMENTO;
    QDate D_DOCUMENTO;
};
// CountAnomalies: such documents of any party (only whether there are any matters). Throws.
[[nodiscard]] int CountEInvoiceAnomalies(DataModule& dm, const EInvoicePeriod& period);
// The anomaly list (TFFDOCNOTDOCSDI): the customers' ones, by type, number and date. Throws.
[[nodiscard]] std::vector<EInvoiceAnomaly> EInvoiceAnomalies(DataModule& dm, const EInvoicePeriod& period);

// "logUFE_" + year, month, day, "_", hour, minute, second (no leading zeros) + ".txt".
QString EInvoiceLogName(const QDateTime& at);

// The text that refuses to start a run or an edit of the register while another routine holds
// the main connection's transaction.
QString ForeignTransactionText();

struct EInvoiceBatchResult {
    bool started = false;   // a transaction was opened
    bool cancelled = false; // the operator said no: nothing changed
    bool failed = false;    // ERRORE 03-06: rolled back
    int processed = 0, correct = 0;
    QString logPath;
    QString error; // why it could not start
};

// RunEInvoiceBatch: `confirm` gets the question "Avvio conversione delle n fatture emesse, ..."
// and answers true for Yes. Refuses to start while a transaction is open on the main connection.
[[nodiscard]] EInvoiceBatchResult RunEInvoiceBatch(DataModule& dm, const EInvoicePeriod& period,
                                                   const std::function<bool(const QString&)>& confirm);

} // namespace quarvo
