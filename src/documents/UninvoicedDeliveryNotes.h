#pragma once

// The delivery-note lines waiting for their invoice, grouped as the summary-invoice run bills
// them: customer, invoice type, payment, bank and ABI-CAB. Reads only.

#include "app/db/Row.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// One billing group (a master row of the list).
struct UninvoicedGroup {
    QString customer;
    QString customerName;
    QString invoiceType;     // the invoice type's code
    QString invoiceTypeText; // code + " ->" + description
    QString payment;
    QString paymentText;
    QString bank;
    QString abiCab;
};

// The groups of the lines dated from..to not yet invoiced, of one customer or of all (empty
// code), by customer name: C_CLIFOR, CLIENTE, CFATTURA, TFATTURA, PAGAMENTO, DPAGAMENTO, BANCA,
// ABICAB. A note matching the patterns of several invoice types is under each. Throws
// db::DbError.
std::vector<db::Row> UninvoicedGroups(DataModule& dm, const QString& customer, const QDate& from,
                                      const QDate& to);
UninvoicedGroup UninvoicedGroupOf(const db::Row& row);

// The lines of one group in the same period, descriptive lines left out, by type, number, date
// and progressive. A group whose payment, bank or ABI-CAB is blank matches the heads where they
// are blank or missing. Throws db::DbError.
std::vector<db::Row> UninvoicedGroupLines(DataModule& dm, const UninvoicedGroup& group, const QDate& from,
                                          const QDate& to);

} // namespace quarvo
