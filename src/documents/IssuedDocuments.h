#pragma once

// The issued documents as their list reads them (the heads of FTESS, or of FTORD for orders),
// and the services document editors use beside it: marking a document's lines as documented,
// its SDI progressive, and the address its package labels carry.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/records/FirmRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;
struct DocumentEditKey;
namespace db {
class Database;
class Transaction;
} // namespace db

// A type of the list's two check lists: description + " {" + code + "}".
struct IssuedDocType {
    QString code;
    QString description;
    QString menu; // FTIPDOC.MENU: "BU" delivery notes, "FU"/"NO" invoices and notes, "O..." orders
    QString caption() const { return description + QStringLiteral(" {") + code + QStringLiteral("}"); }
};
struct IssuedDocTypes {
    std::vector<IssuedDocType> documents; // MENU "BU", "NO" or "FU"
    std::vector<IssuedDocType> orders;    // MENU beginning with "O"
};
// The types of customers ("C") or suppliers ("F"), by menu and description. Throws db::DbError.
IssuedDocTypes IssuedDocumentTypes(DataModule& dm, const QString& kind);

struct IssuedDocsFilter {
    bool orders = false; // the heads of FTORD, else of FTESS
    QStringList types;
    QDate from;
    QDate to;
    QString party;       // empty: every party
    QString settled;     // "S", "N" or empty for both
    QString nationality; // "N", "E" or empty for both
    bool onlyPublicAdministration = false;
    // Those customers, when read beforehand (PublicAdministrationCustomers): their heads are then
    // found through the index by party instead of asking each head's customer.
    std::optional<QStringList> publicAdministrations;
};
// The customers with a public office code (not "SPLPAY"); nullopt when there are too many to
// name in a statement. Throws db::DbError.
std::optional<QStringList> PublicAdministrationCustomers(DataModule& dm);
// A customer's public-administration office code (FANAC_PA), "SPLPAY" for split payment; nullopt
// when the customer has none. Throws db::DbError.
std::optional<QString> PublicOfficeCode(DataModule& dm, const QString& customer);
// The statement of the list, its values bound, by date and number: the columns the list shows
// and the key of a row. What a command needs beyond them is read for the row it acts on.
db::SqlFragment IssuedDocsQuery(const IssuedDocsFilter& filter);
// How many documents the list holds, and their taxable amount and tax (total less taxable), each
// summed exactly: one reading of every listed head. Throws db::DbError.
struct IssuedDocsSummary {
    qint64 count = 0;
    Decimal taxable;
    Decimal tax;
};
IssuedDocsSummary SummarizeIssuedDocs(DataModule& dm, const IssuedDocsFilter& filter);
// The same read in a transaction of the caller's connection (a background reader's).
IssuedDocsSummary SummarizeIssuedDocs(db::Database& d, db::Transaction& tx, const IssuedDocsFilter& filter);
// Whether the document is among those the list holds. Throws db::DbError.
bool IsIssuedDocListed(DataModule& dm, const IssuedDocsFilter& filter, const DocumentEditKey& key);
// The packages (N_COLLI) of a document of the list's heads (FTORD for orders); 0 when none.
// Throws db::DbError.
int IssuedDocPackages(DataModule& dm, bool orders, const DocumentEditKey& key);
// The number of the SDI document type (RIF_REGF) of an issued invoice or note; 0 when none.
// Throws db::DbError.
int IssuedDocSdiType(DataModule& dm, const DocumentEditKey& key);
// Why the list is empty: that no document of the chosen types is on file, or how many there are
// and which of the other filters leave them out, with how many each (`partyCaption` names the
// party filter). Throws db::DbError.
QString IssuedDocsNoneText(DataModule& dm, const IssuedDocsFilter& filter, const QString& partyCaption);

// Sets DOCUMENTATA "S" on every line of the document, in the caller's transaction when one is
// open, else in one of its own. True when the statement ran.
bool SetLinesDocumentata(DataModule& dm, const QString& tipo, const QString& cliFor, const QDate& date,
                         const QString& number);

// The SDI progressive of the document's e-invoice; empty when none.
QString GetSdiProgre(DataModule& dm, const QString& cliFor, const QString& tipo, const QString& number,
                     const QDate& date, const QString& documentata);

// What a package label of a document shows of its recipient.
struct PackageLabelAddress {
    QString name;
    QString careOf; // "c/o " + the destination's name when it differs, else one blank
    QString phone;  // "Tel. " + number, or empty
    QString line1;
    QString line2; // postcode, town and province
};
// The recipient of a document of a customer type (`cf` "C") or a supplier one, at the
// destination when one is given. Empty name when the party does not exist.
PackageLabelAddress PackageLabelAddressOf(DataModule& dm, const QString& cf, const QString& party,
                                          const QString& destination);

// How a listed document is reprinted.
enum class ReprintKind {
    Message,
    Nothing,
    Ddt,
    Invoice,
    ProForma,
    AccompanyingInvoice,
    CustomerOrder,
    SupplierOrder
};
struct ReprintRule {
    ReprintKind kind = ReprintKind::Nothing;
    QString message; // for Message
};
ReprintRule ReprintRuleFor(const records::TFTIPDOCRecord& type, const QString& tipo);

} // namespace quarvo
