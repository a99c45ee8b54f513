#pragma once

// A customer's reference documents for invoices (FANAC_DATXDOC): the purchase orders, contracts
// and conventions an invoice must quote, by goods destination (blank: every destination) and
// reference type (generic table FATDOCRIF), each valid from a date on. No widgets.

#include "app/records/PartnerRecords.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// The key of one reference.
struct RefDocumentKey {
    QString customer, destination, type;
    QDate validFrom;
};

// A new reference: the customer and destination given, validity from `today`, the reference
// date 01/01/1900, everything else empty.
records::TFANAC_DATXDOCRecord NewRefDocumentRecord(const QString& customer, const QString& destination,
                                                   const QDate& today);
RefDocumentKey KeyOf(const records::TFANAC_DATXDOCRecord& r);

// ReadRefDocument: the row of the key; nullopt when missing. Throws db::DbError.
[[nodiscard]] std::optional<records::TFANAC_DATXDOCRecord> ReadRefDocument(DataModule& dm,
                                                                           const RefDocumentKey& key);
// The reference of the customer and destination valid at `date` (the latest validity start not
// after it); nullopt when none. Throws db::DbError.
[[nodiscard]] std::optional<records::TFANAC_DATXDOCRecord>
ValidRefDocument(DataModule& dm, const QString& customer, const QString& destination, const QDate& date);
bool RefDocumentExists(DataModule& dm, const RefDocumentKey& key);

// The confirmation of the edit form (ValidateRowTFMFANAC_DATXDOC): the first failing check.
enum class RefDocumentField { Destination, Type, ValidFrom, Number, Date };
struct RefDocumentFailure {
    QString message;
    RefDocumentField field;
};
[[nodiscard]] std::optional<RefDocumentFailure>
ValidateRefDocument(DataModule& dm, const records::TFANAC_DATXDOCRecord& r, bool insert);

// Writes: error texts, empty on success. Texts are stored trimmed and in capitals.
[[nodiscard]] QString InsertRefDocument(DataModule& dm, const records::TFANAC_DATXDOCRecord& r);
[[nodiscard]] QString UpdateRefDocument(DataModule& dm, const records::TFANAC_DATXDOCRecord& r);
[[nodiscard]] QString DeleteRefDocument(DataModule& dm, const RefDocumentKey& key);

// A destination shown in words: name, address, postcode, town and province, trimmed and joined
// by single blanks; " >> Tutte le destinazioni <<" for the blank destination; empty when the
// customer has no such destination.
QString RefDestinationText(DataModule& dm, const QString& customer, const QString& destination);

} // namespace quarvo
