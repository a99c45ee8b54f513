#pragma once

// What the document editors use of the electronic invoice: the exchange system's document types
// (generic table TPDOCUMENTO: code "TD" + two digits, validity dates DK_DATE1..DK_DATE2,
// DK_INTEGER3 = 2 for the deferred invoice), the stamp-duty exemption codes (FABOLLI), the
// register of the generated e-invoices (FATT_FE) and the head extension FTESS_DEXT. No widgets.

#include "app/records/DocumentRecords.h"

#include <QDate>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

struct EInvoiceDocType {
    int number = 0;      // nn of "TDnn"
    QString code;        // "TD" + two digits
    QString description; // the table item's description
    bool deferred = false;
};

// The type "TDnn" of `number` valid at `date`; nullopt when there is none. Throws db::DbError.
[[nodiscard]] std::optional<EInvoiceDocType> FindEInvoiceDocType(DataModule& dm, int number,
                                                                 const QDate& date);
// The types valid at `date`, by code. Throws db::DbError.
[[nodiscard]] std::vector<EInvoiceDocType> EInvoiceDocTypesAt(DataModule& dm, const QDate& date);
// IsDeferredTpDocumento: "TDnn" is valid at the date and is the deferred invoice.
bool IsDeferredTpDocumento(DataModule& dm, int number, const QDate& date);
// IsDeferredTpDocumentoCode: the same for a code given as text ("TD24").
bool IsDeferredTpDocumentoCode(DataModule& dm, const QString& code, const QDate& date);
// GetBolliVatCode: the stamp-duty exemption VAT code (DK_CHAR12) of the FABOLLI item
// "TV" + nationality + "BOLLI"; nullopt when missing or blank.
[[nodiscard]] std::optional<QString> GetBolliVatCode(DataModule& dm, const QString& nationality);
// HasFattFe: the register holds a non-blank SDI progressive for the document.
bool HasFattFe(DataModule& dm, const QString& tipo, const QString& cliFor, const QString& documentata,
               const QString& number, const QDate& date);

// ClearEInvoiceData: texts empty, both dates 01/01/1900.
records::TFTESS_DEXTRecord EmptyEInvoiceExtension();
// ReadFTESS_DEXT: the row of the key and destination; nullopt without one (a DATA that is no date,
// NULL or 30/12/1899, reads as 01/01/1900). Throws db::DbError.
[[nodiscard]] std::optional<records::TFTESS_DEXTRecord>
ReadEInvoiceExtension(DataModule& dm, const QString& tipo, const QString& cliFor, const QDate& date,
                      const QString& number, const QString& destination);
// AggiornaFTESS_DEXT: inserts the row of the record's key and destination when missing,
// updates it when a value differs, writes nothing when equal. Runs in the transaction open on
// the data module (or one of its own). Error text, empty on success.
// The row of the document is found by its key alone (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO):
// a new destination updates the stored row. Error text "Errore:" + ..., empty on success.
[[nodiscard]] QString AggiornaFTESS_DEXT(DataModule& dm, const records::TFTESS_DEXTRecord& record);

// Inserts the row of the record's key and destination in the transaction open on the data
// module (or one of its own): texts trimmed, a blank destination as one blank (the key wants a
// value), an invalid or unset (30/12/1899) DATA as NULL. The one insert of the extension, for the editors
// (above) and the month-end invoices. Error text (`context` + ":" + the database's), empty on success.
[[nodiscard]] QString InsertEInvoiceExtension(DataModule& dm, const QString& context,
                                              const records::TFTESS_DEXTRecord& record);

// GetRitiroMerce: the goods-pickup note of the document (FTESS_DEXI, the type not part of the
// condition); nullopt when there is none. `error` gets "Archivio non disponibile:" + message.
[[nodiscard]] std::optional<QString> GetRitiroMerce(DataModule& dm, const QString& cliFor,
                                                    const QString& number, const QDate& date, QString& error);

// The SDI document types the document type may take (LoadTipiDocumentoSdi): TPDOCUMENTO items
// whose DK_CHAR12 matches the type's MENU (1-2), TIPOSHORT (3-5) and TIPOEFF (6-7); only
// `onlyCode` when it is given. Items "TDnn description", by text. Throws db::DbError.
[[nodiscard]] QStringList SdiTypesForDocumentType(DataModule& dm, const QString& documentType,
                                                  const QString& onlyCode);

// What the e-invoice data editor checks before it closes (TFMCDEM_FE), in order; the first
// failure gives its message and the field to focus.
struct DocEInvoiceValues {
    QString certifiedMail, recipientCode;
    QString refType, refNumber, refItem, refAgreement, refCup, refCig;
    QDate refDate; // 01/01/1900 or invalid: none
    QString refDestination;
    QString documentDestination;
    bool refFromCustomerDocuments = false; // SwDocRifFatture
    bool checkDestination = false;
    bool publicAdministration = false;
    bool sdiTypesOffered = false; // the SDI combo holds items
    bool sdiTypeChosen = false;
};
enum class DocEInvoiceField { None, Mail, Recipient, RefType, RefNumber, RefCig, SdiType };
struct DocEInvoiceFailure {
    QString message;
    DocEInvoiceField field = DocEInvoiceField::None;
};
// nullopt when the values may be kept. `refTypeKnown` tells whether a code is a FATDOCRIF item.
[[nodiscard]] std::optional<DocEInvoiceFailure>
CheckDocEInvoiceValues(const DocEInvoiceValues& v, const std::function<bool(const QString&)>& refTypeKnown);

} // namespace quarvo
