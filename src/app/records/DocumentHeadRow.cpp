#include "app/records/DocumentHeadRow.h"

#include "app/db/Database.h"
#include "app/records/DocumentRecords.h"
#include "app/records/OrderRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/records/ProductionRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/DateHelpers.h"

#include <QDate>

#include <stdexcept>
#include <type_traits>

namespace quarvo {

namespace {

bool oneOf(const QString& column, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (column == QLatin1String(n)) return true;
    return false;
}

// The blank of one column of the layout R, by its kind and, for a few, its name (upper case).
template <class R> QVariant blankOf(const QString& column, const records::Field<R>& f) {
    if (oneOf(column, {"TIPO", "C_CLIFOR", "D_DOCUMENTO", "N_DOCUMENTO"})) return {};
    // None until the head has them.
    if (oneOf(column,
              {"TIP_SPESAN", "COD_IVAN", "TIP_SPESAI", "COD_IVAI", "RIF_REGF", "DAT_REGF", "OPERATORE"}))
        return {};
    if (column == QLatin1String("DOCUMENTATA")) return QStringLiteral("N");
    if (column == QLatin1String("UM_PESO")) return QStringLiteral("KG");
    if (column == QLatin1String("N_COLLI")) return 1;
    if (oneOf(column, {"H_INIZIOTRAS", "M_INIZIOTRAS"})) return QStringLiteral("00");
    return std::visit(
        [](auto ptr) -> QVariant {
            using T = std::remove_cvref_t<decltype(std::declval<R>().*ptr)>;
            if constexpr (std::is_same_v<T, QString>)
                return QStringLiteral(" ");
            else if constexpr (std::is_same_v<T, Decimal>)
                return QVariant::fromValue(Decimal());
            else if constexpr (std::is_same_v<T, QDateTime>)
                return BlankDate();
            else
                return 0;
        },
        f.member);
}

// Some layouts name their columns in mixed case (FTESTPM's "Da_articolo"): the head names them
// as the program writes them.
template <class R> HeadColumns blanksOf() {
    HeadColumns c;
    for (const auto& f : R::fields()) {
        const QString column = QString::fromLatin1(f.column).toUpper();
        c.emplace_back(column, blankOf(column, f));
    }
    return c;
}

// The stored table of each kind of head, in the order of HeadRowTable.
const QString& tableNameOf(HeadRowTable table) {
    static const QString names[] = {QStringLiteral("FTESS"), QStringLiteral("FTORD"),
                                    QStringLiteral("FTESTPM")};
    return names[static_cast<int>(table)];
}

QString insertSqlOf(HeadRowTable table) {
    QStringList names;
    for (const auto& column : HeadDefaults(table))
        names << column.first;
    return QStringLiteral("insert into ") + tableNameOf(table) + QStringLiteral(" (") +
           names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
           QStringList(names.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
}

// The insert of a head table: its text made once, so that a batch of many heads hands the
// database the same statement every time.
const QString& InsertSql(HeadRowTable table) {
    static const QString sql[] = {insertSqlOf(HeadRowTable::Documents), insertSqlOf(HeadRowTable::Orders),
                                  insertSqlOf(HeadRowTable::DepotPlans)};
    return sql[static_cast<int>(table)];
}

} // namespace

const HeadColumns& HeadDefaults(HeadRowTable table) {
    static const HeadColumns documents = blanksOf<records::TFTESSRecord>();
    static const HeadColumns orders = blanksOf<records::TFTORDRecord>();
    static const HeadColumns depotPlans = blanksOf<records::TFTESTPMRecord>();
    switch (table) {
    case HeadRowTable::Orders:
        return orders;
    case HeadRowTable::DepotPlans:
        return depotPlans;
    case HeadRowTable::Documents:
        break;
    }
    return documents;
}

DocumentHeadRow::DocumentHeadRow(HeadRowTable table) : kind_(table), columns_(HeadDefaults(table)) {}

const QString& DocumentHeadRow::table() const {
    return tableNameOf(kind_);
}

DocumentHeadRow& DocumentHeadRow::set(const QString& column, const QVariant& value) {
    for (auto& [name, v] : columns_)
        if (name == column) {
            v = value;
            return *this;
        }
    throw std::logic_error("head column unknown: " + column.toStdString());
}

QVariant DocumentHeadRow::value(const QString& column) const {
    for (const auto& [name, v] : columns_)
        if (name == column) return v;
    throw std::logic_error("head column unknown: " + column.toStdString());
}

QString DocumentHeadRow::text(const QString& column) const {
    return value(column).toString().trimmed();
}

namespace {

// The countries whose IBAN has the Italian layout (CIN, ABI-CAB, account): the others are kept
// whole.
bool italianLayout(const QString& prefix) {
    return prefix.startsWith(QLatin1String("IT")) || prefix.startsWith(QLatin1String("SM"));
}

} // namespace

bool ForeignIbanCode(const QString& prefix, const QString& code) {
    const QString country = prefix.trimmed(), whole = code.trimmed();
    return country.size() == 4 && !italianLayout(country) && whole.size() >= 15 && whole.size() <= 34 &&
           whole.startsWith(country);
}

BankRecord PartyBank(const records::TFANACRecord& p, PartyBankSide side) {
    const bool firm = side == PartyBankSide::Firm;
    BankRecord b;
    b.nazionalita = p.NAZIONALITA;
    b.banca_appoggio = firm ? p.NS_BANCA_APPOGGIO : p.BANCA_APPOGGIO;
    b.banca_agenzia = firm ? p.NS_BANCA_AGENZIA : p.BANCA_AGENZIA;
    b.banca_agenzia_codice = firm ? p.NS_BANCA_AGENZIA_CODICE : p.BANCA_AGENZIA_CODICE;
    b.banca_abi_cab = firm ? p.NS_BANCA_ABI_CAB : p.BANCA_ABI_CAB;
    b.banca_cin = firm ? p.NS_BANCA_CIN : p.BANCA_CIN;
    b.banca_iban = firm ? p.NS_BANCA_IBAN : p.BANCA_IBAN;
    b.banca_N_CC = firm ? p.NS_BANCA_N_CC : p.BANCA_N_CC;
    b.banca_swift = firm ? p.NS_BANCA_SWIFT : p.BANCA_SWIFT;
    b.banca_codice_iso = firm ? p.NS_BANCA_CODICE_ISO : p.BANCA_CODICE_ISO;
    b.banca_cod_bban = firm ? p.NS_BANCA_COD_BBAN : p.BANCA_COD_BBAN;
    // A foreign IBAN typed on the card keeps its country and check digits apart from the rest.
    const QString country = b.banca_iban.trimmed(), rest = b.banca_cod_bban.trimmed();
    if (country.size() == 4 && !italianLayout(country) && !rest.isEmpty() && !ForeignIbanCode(country, rest))
        b.banca_cod_bban = country + rest;
    return b;
}

void SetHeadBank(DocumentHeadRow& head, const BankRecord& b, HeadIban iban) {
    head.set(QStringLiteral("BANCA_APPOGGIO"), b.banca_appoggio)
        .set(QStringLiteral("BANCA_AGENZIA"), b.banca_agenzia)
        .set(QStringLiteral("BANCA_AGENZIA_CODICE"), b.banca_agenzia_codice)
        .set(QStringLiteral("BANCA_ABI_CAB"), b.banca_abi_cab)
        .set(QStringLiteral("BANCA_CIN"), b.banca_cin)
        .set(QStringLiteral("BANCA_IBAN"), iban == HeadIban::Whole ? b.banca_cod_bban : b.banca_iban)
        .set(QStringLiteral("BANCA_N_CC"), b.banca_N_CC)
        .set(QStringLiteral("BANCA_SWIFT"), b.banca_swift)
        .set(QStringLiteral("BANCA_CODICE_ISO"), b.banca_codice_iso)
        .set(QStringLiteral("BANCA_COD_BBAN"), b.banca_cod_bban)
        .set(QStringLiteral("NAZIONALITA"), b.nazionalita);
}

void SetHeadBank(DocumentHeadRow& head, const records::TFANACRecord& party, PartyBankSide side,
                 HeadIban iban) {
    SetHeadBank(head, PartyBank(party, side), iban);
}

void InsertHeadRow(db::Database& d, db::Transaction& tx, const DocumentHeadRow& head) {
    db::Params values;
    values.reserve(head.columns().size());
    for (const auto& column : head.columns())
        values.push_back(column.second);
    // For its effect only: the count of rows would be a round trip of its own on a server.
    d.run(tx, InsertSql(head.kind()), values);
}

} // namespace quarvo
