#pragma once

// The electronic-invoice data the invoice layouts print: the exchange system's document type
// valid at a date (generic table TPDOCUMENTO), the document head's extension (FTESS_DEXT) and
// the VAT exemptions of a document's lines. Read-only; a database failure throws db::DbError.

#include "app/records/DocumentRecords.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

struct SdiDocumentType {
    QString code;        // "TD" + two digits
    QString description; // the table item's description
};

// GetTpDocumento: the type "TDnn" of `number` whose validity dates enclose `date`.
[[nodiscard]] std::optional<SdiDocumentType> GetTpDocumento(DataModule& dm, int number, const QDate& date);

// ReadFTESS_DEXT: the extension of the document head for its destination code; nullopt
// without a row. An empty DATA reads as 01/01/1900.
[[nodiscard]] std::optional<records::TFTESS_DEXTRecord>
ReadFtessDext(DataModule& dm, const QString& tipo, const QString& cCliFor, const QDate& date,
              const QString& number, const QString& destination);

// GetDocEsenzioniText: the exemption codes of the document's lines and expenses, each as
// code + "=" + nature + "-" + normative reference, separated by ", ", in code order.
QString GetDocEsenzioniText(DataModule& dm, const QString& tipo, const QString& cCliFor, const QDate& date,
                            const QString& number);

} // namespace quarvo
