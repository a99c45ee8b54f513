/*
 * Runs one parameterised select per lookup against the customer or supplier tables and converts
 * the row found into a small value struct or a full TFANACRecord. Both namespaces share the row
 * converters, so customer and supplier queries must return columns with the same names. Where the
 * code is passed in-out, the result goes through orEmptyCode, which ties an empty result to an
 * emptied code. Supplier queries join FCTAN and end with the SupplierOnly condition, which is
 * appended as text and so relies on a where clause already being open.
 */
#include "partners/PartnerLookups.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"

namespace quarvo {

namespace {

// Suppliers only: the FANAF row must carry an FCTAN row of personal type "10".
const QString SupplierOnly = QStringLiteral(" and FCTAN.CTAN_CCLIFOR = FANAF.C_CLIFOR"
                                            " and FCTAN.CTAN_TP_PERSONAL = '10'");

// Keep the separator exactly a comma and one blank: the supplier lookup rewrites it to qualify
// each name. Every column that commercialOf reads has to be listed here.
const QString CommercialColumns =
    QStringLiteral("RAGIONESOCIALE, PAGAMENTO, BANCA_APPOGGIO, BANCA_AGENZIA, BANCA_ABI_CAB, BANCA_CIN, "
                   "BANCA_IBAN, BANCA_SWIFT, BANCA_CODICE_ISO, NAZIONALITA, SCONTI, BOLLI_SPESE, CODDEST, "
                   "VETTORE, FLAG1, FLAG2");

// The name is passed on untrimmed, unlike the other parts. The two joining blanks are added even
// when a part is empty, so an empty CAP with ROMA and RM gives " ROMA RM", with a leading blank.
PartyAddress addressOf(const db::Row& r) {
    return {r.text(QStringLiteral("RAGIONESOCIALE")), r.text(QStringLiteral("INDIRIZZO")).trimmed(),
            r.text(QStringLiteral("CAP")).trimmed() + QLatin1Char(' ') +
                r.text(QStringLiteral("CITTA")).trimmed() + QLatin1Char(' ') +
                r.text(QStringLiteral("PROVINCIA")).trimmed()};
}

// The values fill CommercialData by position, in the order its fields are declared. All of them
// are QString, so a swapped pair would still compile and put data in the wrong field.
CommercialData commercialOf(const db::Row& r) {
    auto t = [&](const char* c) { return r.text(QString::fromLatin1(c)); };
    return {t("RAGIONESOCIALE"),   t("PAGAMENTO"),   t("BANCA_APPOGGIO"), t("BANCA_AGENZIA"),
            t("BANCA_ABI_CAB"),    t("BANCA_CIN"),   t("BANCA_IBAN"),     t("BANCA_SWIFT"),
            t("BANCA_CODICE_ISO"), t("NAZIONALITA"), t("SCONTI"),         t("BOLLI_SPESE"),
            t("CODDEST"),          t("VETTORE"),     t("FLAG1"),          t("FLAG2")};
}

// A missing party empties the caller's code.
template <class T> std::optional<T> orEmptyCode(std::optional<T> found, QString& code) {
    // Only a missing row clears the code. A row whose text is empty still yields a value, so the
    // code stays.
    if (!found) code.clear();
    return found;
}

} // namespace

namespace customers {

std::optional<QString> GetRagioneSociale(DataModule& dm, QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select RAGIONESOCIALE from FANAC where C_CLIFOR = ?"), {code});
    return orEmptyCode(
        row ? std::optional<QString>(row->text(QStringLiteral("RAGIONESOCIALE"))) : std::nullopt, code);
}

// The code is const here, so a missing customer shows only in the nullopt and the caller's code
// stays as it was.
std::optional<records::TFANACRecord> GetCliente(DataModule& dm, const QString& code) {
    const auto row = ReadLookup(dm, QStringLiteral("select * from FANAC where C_CLIFOR = ?"), {code});
    if (!row) return std::nullopt;
    records::TFANACRecord rec;
    records::ReadFANACRecord(*row, rec);
    return rec;
}

// A row with blank columns gives two empty strings, which differs from the nullopt of a missing
// row.
std::optional<EInvoiceAddress> GetFanacFe(DataModule& dm, const QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select CODDESTI, EMAILPEC from FANAC_FE where C_CLIFOR = ?"), {code});
    if (!row) return std::nullopt;
    return EInvoiceAddress{row->text(QStringLiteral("CODDESTI")).trimmed(),
                           row->text(QStringLiteral("EMAILPEC")).trimmed()};
}

std::optional<PartyAddress> GetIndirizzo(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(
        QStringLiteral(
            "select RAGIONESOCIALE, INDIRIZZO, CITTA, PROVINCIA, CAP from FANAC where C_CLIFOR = ?"),
        {code});
    if (!row) return std::nullopt;
    return addressOf(*row);
}

std::optional<CommercialData> GetDatiCommerciali(DataModule& dm, QString& code) {
    const auto row = dm.ReadOne(QStringLiteral("select ") + CommercialColumns +
                                    QStringLiteral(" from FANAC where C_CLIFOR = ?"),
                                {code});
    return orEmptyCode(row ? std::optional<CommercialData>(commercialOf(*row)) : std::nullopt, code);
}

std::optional<NationalityStamps> GetNazionalitaBolli(DataModule& dm, QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select NAZIONALITA, BOLLI_SPESE from FANAC where C_CLIFOR = ?"), {code});
    return orEmptyCode(
        row ? std::optional<NationalityStamps>(NationalityStamps{row->text(QStringLiteral("NAZIONALITA")),
                                                                 row->text(QStringLiteral("BOLLI_SPESE"))})
            : std::nullopt,
        code);
}

} // namespace customers

namespace suppliers {

// A code that exists in FANAF but lacks the FCTAN row of type "10" counts as missing, so it is
// emptied too.
std::optional<QString> GetRagioneSociale(DataModule& dm, QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select FANAF.RAGIONESOCIALE from FANAF, FCTAN where FANAF.C_CLIFOR = ?") +
                       SupplierOnly,
                   {code});
    return orEmptyCode(
        row ? std::optional<QString>(row->text(QStringLiteral("RAGIONESOCIALE"))) : std::nullopt, code);
}

// Unlike its neighbours, this fills a record the caller owns, so what rec held before the call
// matters when nothing is found.
bool GetFornitore(DataModule& dm, const QString& code, records::TFANACRecord& rec) {
    const auto row = dm.ReadOne(
        QStringLiteral("select FANAF.* from FANAF, FCTAN where FANAF.C_CLIFOR = ?") + SupplierOnly, {code});
    if (row) {
        records::ReadFANACRecordFromFANAF(*row, rec);
        return true;
    }
    // Only the fields up to FLAG2 are cleared, and not all of them (see the header).
    const records::TFANACRecord cleared;
    // The copy must be taken before rec is overwritten, since the values restored below come from
    // it.
    records::TFANACRecord kept = rec;
    rec = cleared;
    // The whole record has just been reset, so a field survives a miss only if it is copied back
    // here. A field added to TFANACRecord that should keep its value needs its own line in this
    // list.
    rec.NAZIONE = kept.NAZIONE;
    rec.CODZO = kept.CODZO;
    rec.CODSOZO = kept.CODSOZO;
    rec.PREFTEL = kept.PREFTEL;
    rec.WEB = kept.WEB;
    rec.EMAIL = kept.EMAIL;
    rec.FLAG3 = kept.FLAG3;
    rec.FLAG4 = kept.FLAG4;
    rec.FLAG5 = kept.FLAG5;
    rec.NS_BANCA_APPOGGIO = kept.NS_BANCA_APPOGGIO;
    rec.NS_BANCA_AGENZIA = kept.NS_BANCA_AGENZIA;
    rec.NS_BANCA_ABI_CAB = kept.NS_BANCA_ABI_CAB;
    rec.NS_BANCA_N_CC = kept.NS_BANCA_N_CC;
    rec.NS_BANCA_CIN = kept.NS_BANCA_CIN;
    rec.NS_BANCA_IBAN = kept.NS_BANCA_IBAN;
    rec.NS_BANCA_SWIFT = kept.NS_BANCA_SWIFT;
    rec.BANCA_CIN = kept.BANCA_CIN;
    rec.BANCA_IBAN = kept.BANCA_IBAN;
    rec.BANCA_SWIFT = kept.BANCA_SWIFT;
    rec.NAZIONALITA = kept.NAZIONALITA;
    rec.BANCA_CODICE_ISO = kept.BANCA_CODICE_ISO;
    rec.NS_BANCA_CODICE_ISO = kept.NS_BANCA_CODICE_ISO;
    rec.BANCA_COD_BBAN = kept.BANCA_COD_BBAN;
    rec.NS_BANCA_COD_BBAN = kept.NS_BANCA_COD_BBAN;
    rec.BANCA_AGENZIA_CODICE = kept.BANCA_AGENZIA_CODICE;
    rec.NS_BANCA_AGENZIA_CODICE = kept.NS_BANCA_AGENZIA_CODICE;
    return false;
}

std::optional<PartyAddress> GetIndirizzo(DataModule& dm, const QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select FANAF.RAGIONESOCIALE, FANAF.INDIRIZZO, FANAF.CITTA, "
                                  "FANAF.PROVINCIA, FANAF.CAP from FANAF, FCTAN where FANAF.C_CLIFOR = ?") +
                       SupplierOnly,
                   {code});
    if (!row) return std::nullopt;
    return addressOf(*row);
}

std::optional<CommercialData> GetDatiCommerciali(DataModule& dm, QString& code) {
    QString columns = CommercialColumns;
    // Qualifies the shared list for the join: "RAGIONESOCIALE, PAGAMENTO" becomes "RAGIONESOCIALE,
    // FANAF.PAGAMENTO". The first name has no separator before it, so its prefix comes from the
    // select text below.
    columns.replace(QStringLiteral(", "), QStringLiteral(", FANAF."));
    const auto row =
        dm.ReadOne(QStringLiteral("select FANAF.") + columns +
                       QStringLiteral(" from FANAF, FCTAN where FANAF.C_CLIFOR = ?") + SupplierOnly,
                   {code});
    return orEmptyCode(row ? std::optional<CommercialData>(commercialOf(*row)) : std::nullopt, code);
}

} // namespace suppliers

} // namespace quarvo
