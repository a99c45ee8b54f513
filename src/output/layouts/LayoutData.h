#pragma once

// Everything the graphic layouts print besides the rows the print entry read: the firm's
// heading lines, the party and destination blocks, the transport, payment and bank texts, the
// electronic-invoice data and the totals of the document calculator. ReadLayoutData resolves
// them once, before the layout is built, so that the layouts themselves never touch the
// database. A party, destination, carrier or code that cannot be found leaves its texts empty:
// the layout prints empty blocks.

#include "app/db/Decimal.h"
#include "app/records/FirmRecords.h"
#include "app/records/PartnerRecords.h"
#include "output/layouts/LayoutBlocks.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
class DocumentTotals;

// The firm's name and its heading lines 1-6 (empty lines stay in their place).
struct FirmHeading {
    QString name;
    QStringList lines; // always six
};
FirmHeading BuildFirmHeading(const records::TFDITTRecord& firm);
// The firm's phones: "Tel./Fax: " phone "/" fax, "Tel.: " phone, or empty without a phone.
QString FirmPhoneLine(const records::TFDITTRecord& firm);

// One VAT rate of the summary.
struct VatSummaryRow {
    Decimal taxable;
    Decimal rate;
    Decimal tax;
};

// What the layouts take from the document calculator.
struct LayoutTotals {
    Decimal goods;    // goods total, before the head discount
    Decimal netGoods; // after the head discount
    Decimal taxable;
    Decimal tax;
    Decimal total;
    std::vector<VatSummaryRow> vatRows; // the calculator's rates, at most five
    int decimals = 2;
};
LayoutTotals LayoutTotalsOf(const DocumentTotals& calc);

struct DocumentLayoutData {
    DocumentPrintData doc;

    FirmHeading firm;
    QString typeDescription; // the document type's DESCRIZIONE
    QString tipoEff;         // the document type's TIPOEFF

    std::optional<records::TFANACRecord> party;
    QStringList partyLines;       // name, address, "CAP town province"; empty when missing
    QStringList destinationLines; // the head's destination; empty when none or missing
    bool hasDestination = false;  // the head names a destination

    QString causal;           // CAUSALE's description
    QString means;            // A_MEZZO's description
    QString port;             // PORTO in "TPPORTO"
    QString carrierName;      // C_VETTORE's name
    QStringList carrierLines; // name, address, "CAP town  province"
    QString payment;          // CO_PAGAMENTO's description
    QString bankName;         // BANCA_APPOGGIO's description

    // Electronic invoice.
    QString sdiCode;       // "TDnn" valid at the document date
    QString sdiType;       // "TDnn description" valid at the document date
    QString recipientCode; // the customer's CODDESTI
    QString certifiedMail; // the customer's EMAILPEC, empty when only "@"
    QString referenceCaption = QStringLiteral("Rif.Ordine r-n-d");
    QString referenceValue;
    QString commConv, cig, cup;
    QString exemptions;     // "code=nature-reference, ..."
    QString expenseVatText; // "(" description of TIP_SPESAI ")" or empty
    QString expenseNoVatText;

    std::optional<LayoutTotals> totals;
    // The instalments of the payment term over the total (due date, amount); empty without
    // totals or term.
    std::vector<std::pair<QDate, Decimal>> dueDates;
};

// The data of a layout from what the print entry read and the database; `calc` (may be null)
// gives the totals and VAT rows. Throws db::DbError when the database fails.
DocumentLayoutData ReadLayoutData(DataModule& dm, DocumentPrintData doc, const DocumentTotals* calc);
// The same with no database: only what the entry read (party name and address, its totals).
DocumentLayoutData LayoutDataOf(DocumentPrintData doc);

namespace layoutdata {

// A head or line column as text / number / date; a column the table lacks is empty.
QString Text(const db::Row& row, const char* column);
Decimal Number(const db::Row& row, const char* column);
QDate Date(const db::Row& row, const char* column);
// The date is the program's empty date (01/01/1900, or none).
bool IsEmptyDate(const QDate& date);

// The invoice title of a TIPOEFF; a code outside the table gives the type's description. A
// deferred invoice (SDI type TD24 or TD25), which no TIPOEFF names, is titled as such whatever
// its TIPOEFF.
QString InvoiceTitle(const QString& sdiCode, const QString& tipoEff, const QString& typeDescription);
// The reference caption of a TIPODOCRIF.
QString ReferenceCaption(const QString& tipoDocRif);

} // namespace layoutdata

} // namespace quarvo
