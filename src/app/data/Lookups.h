#pragma once

// The data module's small lookups: each answers one question about one row (a code's
// description, a rate, an account, a stock quantity) so that forms do not write the select
// themselves. They never let a database failure escape, nor take one for a missing row: a read
// that fails shows that it failed, with the database's reason, and answers false (a text result
// holds "-ERR"), so that a caller can tell it from "not found" (false with anything else).
//
// Every input reaches SQL as a bound parameter, so codes holding quotes are found like any other.
// The barcode and article searches are in BarcodeServices.h.

#include "app/data/DataModule.h"
#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quarvo {

namespace records {
struct TFANACRecord;
struct TFART2Record;
struct TFTIPDOCRecord;
} // namespace records

// Markers written into a text result in place of a value.
namespace marker {
inline const QString Err = QStringLiteral("-ERR");          // the table cannot be read
inline const QString ErrStart = QStringLiteral("-ERR-");    // start value of some lookups
inline const QString CausalErr = QStringLiteral("-!ERR!-"); // causal missing or unreadable
inline const QString NotFound = QStringLiteral("-NON ESISTENTE-");
inline const QString BlankReference = QStringLiteral("---");    // an order reference that is blank
inline const QString NoBarcode = QStringLiteral("-???????\?-"); // barcode space exhausted ("-????????-")
} // namespace marker

// ---- generic code tables (FTTBKI header by name, FDTBKI items) ----

// Description of an item of a named generic table; nullopt when missing. Throws db::DbError.
std::optional<QString> ReadGenericTableDescription(DataModule& dm, const QString& table, const QString& code);
// Description of an item of a named generic table. Missing: empty, false. Unreadable: message
// "Tabelle generiche: " with the reason, "-ERR", false.
bool GetGenericTableDescription(DataModule& dm, const QString& table, const QString& code,
                                QString& description);
// As above, trimmed. Missing (or a NULL description): "-NON ESISTENTE-", false. Unreadable:
// message "Tabella  Tipi personalizzati non disponibile", "-ERR", false.
bool GetCustomTypeDescription(DataModule& dm, const QString& table, const QString& code,
                              QString& description);
// The item that also matches DK_CHAR2.
bool GetGenericTableDescriptionByChar2(DataModule& dm, const QString& table, const QString& code,
                                       const QString& char2, QString& description);
bool GetGenericTableFloats(DataModule& dm, const QString& table, const QString& code, QString& description,
                           Decimal& float1, Decimal& float2);
// The account (CDGM_CONC) whose material code is the item's DK_CHAR50; table by number.
bool GetGenericTableChartAccount(DataModule& dm, int tableNumber, const QString& code, qint64& account);
// The expense band of table "FABOLSPESD" for DK_CHAR2 / DK_CHAR12 whose DK_FLOAT1..DK_FLOAT2
// holds the amount (both limits included).
bool FindBolliSpeseBand(DataModule& dm, const QString& char2, const QString& char12, const Decimal& amount,
                        QString& description, Decimal& charge, int& vatRate, qint64& account);
// CDGM_CONC of the account with that material code.
bool GetMaterialAccount(DataModule& dm, const QString& materialCode, qint64& account);

// ---- VAT (FCTCI, FCTDI) ----

struct VatCodeRow {
    Decimal rate;
    QString description;
};
// The VAT code's rate and description; nullopt when the code is missing. Throws db::DbError.
std::optional<VatCodeRow> ReadVatCode(DataModule& dm, const QString& code);

// Missing code: rate 0 and empty description, still true. Unreadable: message "Tabella Codici
// Iva non disponibile: " with the reason, description "-ERR", false.
bool GetVatRate(DataModule& dm, const QString& code, Decimal& rate, QString& description);
bool FindVatCode(DataModule& dm, const QString& code, QString& description, Decimal& rate);
bool FindVatCodeDescription(DataModule& dm, const QString& type, const QString& code, const Decimal& rate,
                            QString& description);
// How many codes of type "AL" (type "ES" for rate 0) have the rate; with exactly one, its code
// and description. True unless the table cannot be read.
bool FindVatCodeForRate(DataModule& dm, const Decimal& rate, int& count, QString& code, QString& description);
bool GetVatDocTypeDescription(DataModule& dm, int docType, QString& description);
// Point-of-sale department of a VAT code by its rate: 22 -> 1, 10 -> 3, 4 -> 4.
bool GetVatDepartment(DataModule& dm, const QString& code, Decimal& rate, int& department);
// The department of a rate; 0 when the rate has none.
int VatDepartmentForRate(const Decimal& rate);

// ---- accounts and categories (FCDGM, FCTAR) ----

bool GetChartAccountDescription(DataModule& dm, qint64 account, QString& description);
bool FindChartAccountDescription(DataModule& dm, qint64 account, const QString& cod1, const QString& clal01,
                                 const QString& clal10, const QString& clal03, QString& description);
// Missing: "-NON ESISTENTE-", false. Unreadable: the database's message, "-ERR", false.
bool GetAccountingCategoryDescription(DataModule& dm, const QString& ledgerKind, const QString& category,
                                      QString& description);
// Counter-account of a category: sales (document type USCITA "S") take CTAR_CTR_IVEN for a
// national party and CTAR_CTR_EVEN otherwise; purchases CTAR_CTR_IACQ / CTAR_CTR_EACQ.
bool GetCategoryCounterAccount(DataModule& dm, bool national, const QString& docTypeUscita,
                               const QString& ledgerKind, const QString& category, qint64& account);
// Through the article's category: CAT_VENDITA with "CV" for sales, CAT_ACQUISTO with "CA" for
// purchases; when that is empty, PRODUZ_PROPRIA with "TA".
bool GetArticleCounterAccount(DataModule& dm, bool national, const QString& docTypeUscita,
                              const QString& catVendita, const QString& catAcquisto,
                              const QString& produzPropria, qint64& account);
// True when the party's NAZIONALITA is "N": FANAC for a document type whose CF is "C",
// FANAF otherwise.
bool IsNationalCliFor(DataModule& dm, const QString& docTypeCf, const QString& partyCode);

// The same three, given the document type (and article) records.
bool GetCategoryCounterAccount(DataModule& dm, bool national, const records::TFTIPDOCRecord& docType,
                               const QString& ledgerKind, const QString& category, qint64& account);
bool GetArticleCounterAccount(DataModule& dm, bool national, const records::TFTIPDOCRecord& docType,
                              const records::TFART2Record& article, qint64& account);
bool IsNationalCliFor(DataModule& dm, const records::TFTIPDOCRecord& docType, const QString& partyCode);

// ---- parties (FANAF with FCTAN) ----

// The carrier's name (trimmed); nullopt when the party is not a carrier. Throws db::DbError.
std::optional<QString> ReadCarrierName(DataModule& dm, const QString& carrierCode);
bool GetCarrierName(DataModule& dm, const QString& carrierCode, QString& name);
// The carrier's whole FANAF row. Unreadable: message "Tabella Vettori non disponibile", false.
bool ReadCarrierRecord(DataModule& dm, const QString& carrierCode, records::TFANACRecord& carrier);
bool GetAgentByNumber(DataModule& dm, qint64 agentNumber, QString& agentCode, QString& name);

// ---- causals (TECAU, TBCAU) ----

// Missing or unreadable: "-!ERR!-", false (unreadable also shows a message).
bool GetCausaleDescription(DataModule& dm, const QString& causal, QString& description);
// "F" for a step on a supplier warehouse ("EXTF"), "C" for a customer one ("EXTC"), else "I".
bool GetCausaleWarehouseKind(DataModule& dm, const QString& causal, int step, const QString& movementCode,
                             QString& kind);

// ---- stock, inventory, documents ----

// Stock - third parties - committed of the article at a supplier warehouse; 0 and true when
// there is no row.
bool GetQtaInFornMag(DataModule& dm, const QString& warehouse, const QString& article, Decimal& quantity);
// The inventory valuation of the article dated one year before `date` (29 February looks at
// 28 February of a year without it). Missing: 0, 0, 01/01/1900, empty, false.
bool GetLastYearInventory(DataModule& dm, const QString& article, const QDate& date, Decimal& cost,
                          Decimal& quantity, QDate& inventoryDate, QString& flag1);
bool GetDocumentWeight(DataModule& dm, const QString& customer, const QString& number, const QDate& date,
                       Decimal& weight);
// Reference of a customer order; "---" when blank (true) or when there is no such order (false).
bool GetCustomerOrderReference(DataModule& dm, const QString& orderType, const QString& customer,
                               const QString& number, const QDate& date, QString& reference);
bool IsCustomerVatExempt(DataModule& dm, const QString& customer, const QDate& date);

// ---- supply-planning state (FMRPSTAT) ----

// The date of the last run (01/01/1900 without a row); true when the plan is aligned.
bool ReadMrpStatus(DataModule& dm, QDate& lastUpdate);
// Sets today and the flag on the state row; the error text is handed back.
bool UpdateMrpStatus(DataModule& dm, const QString& aligned, QString& errorText);

// ---- operators ----

bool CheckUserPassword(DataModule& dm, const QString& code, const QString& password);

} // namespace quarvo
