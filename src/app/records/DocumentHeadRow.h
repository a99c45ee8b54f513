#pragma once

// The head of a document a batch writes, between its values and its stored row: the one list of
// a head table's columns with their blank defaults (FTESS of delivery notes and invoices, FTORD
// of orders, FTESTPM of depot supply plans), the counterpart of the document line mapping for
// heads. A batch starts from the blanks and sets only what it knows (key, party, bank, dates); a
// column it does not set is written with the table's blank, so that no batch keeps a list of its
// own.
//
// The blanks: DOCUMENTATA "N"; texts a space (what a CHAR column reads back as empty); one
// parcel weighed in KG; transport start at 00:00 of 01/01/1900, and 01/01/1900 for every other
// date; amounts zero. The expense types and codes (TIP_SPESAN, COD_IVAN, TIP_SPESAI, COD_IVAI),
// the accounting registration (RIF_REGF, DAT_REGF) and the operator stay NULL until set: none
// until the head has them.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace quarvo {

namespace db {
class Database;
class Transaction;
} // namespace db
namespace records {
struct TFANACRecord;
} // namespace records

enum class HeadRowTable {
    Documents,  // FTESS: delivery notes and invoices
    Orders,     // FTORD: customer and supplier orders
    DepotPlans, // FTESTPM: depot supply plans
};

// Column = value pairs, in order; the names come from the program.
using HeadColumns = std::vector<std::pair<QString, QVariant>>;

class DocumentHeadRow {
public:
    explicit DocumentHeadRow(HeadRowTable table);

    HeadRowTable kind() const { return kind_; }
    // "FTESS", "FTORD" or "FTESTPM".
    const QString& table() const;
    // Sets one column; a name the head table lacks throws std::logic_error (a program fault).
    DocumentHeadRow& set(const QString& column, const QVariant& value);
    QVariant value(const QString& column) const;
    // The stored text of a column, trimmed.
    QString text(const QString& column) const;
    // Every column with its value, in the table's order.
    const HeadColumns& columns() const { return columns_; }

private:
    HeadRowTable kind_;
    HeadColumns columns_;
};

// The head columns of a table with their blanks (the key columns NULL: every head sets them).
// The names are upper case, as the program writes them.
const HeadColumns& HeadDefaults(HeadRowTable table);

// Inserts the head, every column bound, by one statement per head table (prepared once and kept
// by the database). Throws db::DbError.
void InsertHeadRow(db::Database& d, db::Transaction& tx, const DocumentHeadRow& head);

// ---- the bank of a head ----

// The bank columns of a head (TBancaRecord), each named after the column it mirrors.
struct BankRecord {
    QString nazionalita; // "N" national bank, "E" foreign bank
    QString banca_appoggio;
    QString banca_agenzia;
    QString banca_agenzia_codice;
    QString banca_cin;
    QString banca_iban; // the IBAN's country code and check digits
    QString banca_abi_cab;
    QString banca_N_CC;
    QString banca_swift;
    QString banca_codice_iso;
    QString banca_cod_bban;
    bool operator==(const BankRecord&) const = default;
};

// Which of a party's two banks a document carries.
enum class PartyBankSide {
    Party, // the party's own bank: its BANCA_ columns (RIF_BANCA "V")
    Firm,  // the firm's bank recorded for the party: its NS_BANCA_ columns (RIF_BANCA "N")
};

// A head's bank code that is a foreign IBAN whole (country and check digits `prefix`, not an
// Italian or San Marino one): the form a foreign IBAN typed on a party card reaches the documents.
[[nodiscard]] bool ForeignIbanCode(const QString& prefix, const QString& code);

// The bank a document takes from a party, alike in the editors and in the batches: the side's
// bank, branch and its code, ABI-CAB, CIN, IBAN country and check digits, account, SWIFT, ISO
// code and code, with the party's nationality. A foreign IBAN the card keeps as its country and
// check digits with the rest comes whole in the code, the one form that names the account; any
// other code comes as the party keeps it (the web import keeps the whole IBAN there).
[[nodiscard]] BankRecord PartyBank(const records::TFANACRecord& party, PartyBankSide side);

// What a head keeps in BANCA_IBAN.
enum class HeadIban {
    Prefix, // the IBAN's country and check digits, as the bank has them
    Whole,  // the whole IBAN, the bank's code (an order head's wider column: the web orders)
};

// Fills the head's bank columns (BANCA_APPOGGIO, BANCA_AGENZIA, BANCA_AGENZIA_CODICE,
// BANCA_ABI_CAB, BANCA_CIN, BANCA_IBAN, BANCA_N_CC, BANCA_SWIFT, BANCA_CODICE_ISO,
// BANCA_COD_BBAN) and NAZIONALITA with the party's bank of `side` (PartyBank). Whose bank it is
// (RIF_BANCA) and the payment are the caller's.
void SetHeadBank(DocumentHeadRow& head, const records::TFANACRecord& party, PartyBankSide side,
                 HeadIban iban = HeadIban::Prefix);
// The same with a bank already taken (a supplier order's, chosen before its head is made).
void SetHeadBank(DocumentHeadRow& head, const BankRecord& bank, HeadIban iban = HeadIban::Prefix);

} // namespace quarvo
