#pragma once

// Seller, buyer and general data of an electronic invoice (part of TFFATTURE_FEPA): the header
// sections filled from the firm and the party, and DatiGeneraliDocumento from the document's
// totals table (FTESS_DTOT) with the stamp duty, the head discount, the exemption notes as
// Causale, the art. 73 mark, the related document and the delivery-note references. No widgets.

#include "app/db/Decimal.h"
#include "app/db/Row.h"
#include "app/records/DocumentRecords.h"
#include "app/records/FirmRecords.h"
#include "app/util/DateHelpers.h"
#include "einvoice/EInvoiceBody.h"
#include "einvoice/EInvoiceSections.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// The key of an issued document.
struct EInvoiceDocKey {
    QString tipo, party, documentata, number;
    QDate date;
};

B2bSellerSection FillB2bSeller(const records::TFDITTRecord& firm);
PaSellerSection FillPaSeller(const records::TFDITTRecord& firm);
// The buyer from its party row (FANAC or FANAF): `national` when its nationality is "N".
BuyerSection FillBuyer(const db::Row& party, bool national, EInvoiceFormat format);

// The totals row of the document: FTESS_DTOT with DSPESE_NOIVA and DBOLLI of its head; nullopt
// when it was not built. Throws db::DbError.
[[nodiscard]] std::optional<db::Row> ReadEInvoiceTotals(DataModule& dm, const EInvoiceDocKey& key);
// The same from a FTESS_DTOT row the caller holds and the document's FTESS head row.
[[nodiscard]] db::Row WithHeadTexts(const db::Row& totals, const db::Row& head);

// GetStampRule: the FABOLLI item of a stamp class.
struct StampRule {
    Decimal limit, amount;
    QString vatCode;
};
[[nodiscard]] std::optional<StampRule> GetStampRule(DataModule& dm, const QString& stampClass,
                                                    QString& error);

// CheckVirtualStamp: the virtual stamp of a document with no stamp on its head: the first
// exemption code of a stamp class whose exempt amount passes the class's limit.
struct VirtualStamp {
    bool due = false;
    Decimal amount;
    QString vatCode;
    QString error; // a missing rule, or "BOLLO VIRTUALE: ERRORE:" + message
};
// `vatRows`: the document's FTESS_DIVA rows when the caller holds them (null: they are read).
[[nodiscard]] VirtualStamp CheckVirtualStamp(DataModule& dm, const EInvoiceDocKey& key,
                                             const std::vector<db::Row>* vatRows = nullptr);

// GetCustomerExemption: the customer's exemption (FCLI1) valid at the date.
struct CustomerExemption {
    bool exempt = false;           // kind "S"
    bool substituteRegime = false; // kind "R"
    QString note;
    QString intentNumber;
    QDate intentDate = BlankDate();
    bool onInvoices = true;
    bool onAccompanyingInvoices = true;
};
[[nodiscard]] std::optional<CustomerExemption> GetCustomerExemption(DataModule& dm, const QString& party,
                                                                    const QDate& date, QString& error);
// The note cut into Causale texts of 200 characters, at most five.
QStringList SplitCausale(const QString& note);

// What the general data leave for the later steps.
struct GeneralDataResult {
    GeneralDataSection section;
    Decimal stampAmount;  // the head's stamp, for its stamp line
    QString stampVatCode; // DBOLLI of the head
    bool virtualStamp = false;
    QString error;   // stops the build
    QString warning; // a stamp-rule problem: stops the build, told among the warnings
};
// DatiGeneraliDocumento of the document from its totals row; `sdiType` "TDnn".
[[nodiscard]] GeneralDataResult FillGeneralData(DataModule& dm, const EInvoiceDocKey& key,
                                                const db::Row& totals, const QString& sdiType,
                                                const std::vector<db::Row>* vatRows = nullptr);

// The related document of FTESS_DEXT, when it has a type; FPA12 requires IdDocumento and CIG.
// False with the body's or the requirement's error.
bool AddRelatedDocument(EInvoiceBody& body, const records::TFTESS_DEXTRecord& ext, QString& error);

// DatiDDT: one per delivery note the lines came from, with the range of its lines (none when a
// single note covers the whole invoice). Throws db::DbError.
void AddDeliveryNoteReferences(DataModule& dm, const EInvoiceDocKey& key, EInvoiceBody& body);
// The same from the document's lines with an amount, by PROGRESSIVO, as the caller read them (at
// least NU_DOCUMENTO, DA_DOCUMENTO, DESCR_ESTESA and DESCART).
void AddDeliveryNoteReferences(const EInvoiceDocKey& key, const std::vector<db::Row>& lines,
                               EInvoiceBody& body);

} // namespace quarvo
