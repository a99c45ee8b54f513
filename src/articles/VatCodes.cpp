/*
 * Reads, numbers, checks and writes the VAT rows of FCTCI through the DataModule. A card starts
 * from a row of NewVatCode or GetVatCode, keeps what is typed as text, and passes that text to
 * CheckVatCode, which parses the percentages with ParseVatPercent before it looks anything up.
 * CheckVatCode does not ask whether another code already has the same percentages:
 * VatRatePairTaken answers that and the caller has to call it. No state is kept between calls, so
 * a code from NextVatCode is taken only once InsertVatCode has written it.
 */
#include "articles/VatCodes.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/util/DecimalValue.h"
#include "app/util/NumberInput.h"

#include <algorithm>

namespace quarvo {

namespace {

// The columns of FCTCI as they are stored: NUMERIC(18,4).
constexpr int PercentScale = 4;

// Text is trimmed on the way in, so kind and code compare equal to plain constants such as "AL".
// The spare columns that InsertVatCode fills with constants are not read back.
VatCode readVatCode(const db::Row& row) {
    VatCode v;
    v.CTCI_EIVA = row.text(QStringLiteral("CTCI_EIVA")).trimmed();
    v.CTCI_TICO = row.text(QStringLiteral("CTCI_TICO")).trimmed();
    v.CTCI_RIVA = row.decimal(QStringLiteral("CTCI_RIVA"));
    v.CTCI_RIND = row.decimal(QStringLiteral("CTCI_RIND"));
    v.CTCI_DERI = row.text(QStringLiteral("CTCI_DERI")).trimmed();
    v.CTCI_DESB = row.text(QStringLiteral("CTCI_DESB")).trimmed();
    v.CTCI_DESC = row.text(QStringLiteral("CTCI_DESC")).trimmed();
    v.CTCI_CLAT01 = row.text(QStringLiteral("CTCI_CLAT01")).trimmed();
    v.CTCI_CLAT06 = row.text(QStringLiteral("CTCI_CLAT06")).trimmed();
    v.CTCI_CLAT07 = row.text(QStringLiteral("CTCI_CLAT07")).trimmed();
    v.CTCI_DAINS = row.dateTime(QStringLiteral("CTCI_DAINS"));
    v.CTCI_DAVAR = row.dateTime(QStringLiteral("CTCI_DAVAR"));
    v.CTCI_OPINS = row.text(QStringLiteral("CTCI_OPINS")).trimmed();
    v.CTCI_OPVAR = row.text(QStringLiteral("CTCI_OPVAR")).trimmed();
    return v;
}

// Only the found or not found answer matters here; the description is thrown away. CheckVatCode
// uses it for the nature and the stamp.
bool isGenericItem(DataModule& dm, const QString& table, const QString& code) {
    QString description;
    return GetGenericTableDescription(dm, table, code, description);
}

} // namespace

// The kind starts as a rate. For an exemption the caller must set CTCI_TICO before the insert,
// which writes the kind as it stands.
VatCode NewVatCode(const QDateTime& now) {
    VatCode v;
    v.CTCI_TICO = VatRateKind;
    v.CTCI_DAINS = now;
    v.CTCI_DAVAR = now;
    v.CTCI_OPINS = QStringLiteral("USER");
    v.CTCI_OPVAR = QStringLiteral("USER");
    return v;
}

std::optional<VatCode> GetVatCode(DataModule& dm, const QString& code, const QString& kind) {
    const auto row =
        dm.ReadOne(QStringLiteral("select * from FCTCI where ctci_eiva = ? and ctci_tico = ?"), {code, kind});
    if (!row) return std::nullopt;
    return readVatCode(*row);
}

// The numbers are compared as numbers because as text "E9" sorts after "E10": E1, E9 and E10 give
// a highest of 10 and the answer "E11".
std::optional<QString> NextVatCode(DataModule& dm, bool exemption) {
    const QString prefix = exemption ? QStringLiteral("E") : QStringLiteral("A");
    const auto rows =
        dm.ReadRows(QStringLiteral("select ctci_eiva from FCTCI where ctci_eiva starting with ?"), {prefix});
    qint64 highest = 0;
    for (const db::Row& row : rows) {
        // Every digit after the prefix counts: A100 follows A99.
        const QString digits = row.text(QStringLiteral("ctci_eiva")).trimmed().mid(prefix.size());
        // A bare prefix has no digits and fails at once. QChar::isDigit also accepts digits of
        // other scripts, so the limit of 128 keeps the test to 0-9.
        bool ok = !digits.isEmpty();
        for (const QChar c : digits)
            ok = ok && c.isDigit() && c.unicode() < 128;
        // One code such as "AX" or "A1B" ends the numbering instead of being skipped.
        if (!ok) return std::nullopt;
        highest = std::max(highest, digits.toLongLong());
    }
    return prefix + QString::number(highest + 1);
}

// Blank text is refused by a test of its own, whatever the number reader makes of it, so an empty
// percentage is an error on the card and not a 0.
std::optional<Decimal> ParseVatPercent(const QString& text) {
    const TypedNumber n = ReadTypedNumber(QString(), text, NumberFormat::numeric(18, PercentScale));
    if (text.trimmed().isEmpty() || !n.ok()) return std::nullopt;
    return n.value;
}

std::optional<VatCodeError> CheckVatCode(DataModule& dm, const VatCodeInput& in) {
    // Both texts are parsed before the branch, but a failure is reported only when its turn comes,
    // so the message and the field to focus follow the card's order.
    const auto rate = ParseVatPercent(in.rate);
    const auto nonDeductible = ParseVatPercent(in.nonDeductible);
    if (!in.exemption) {
        if (!rate) return VatCodeError{QStringLiteral(" % Iva errata !"), VatCodeField::Rate};
        // "0" and "-4" are numbers and get past the test above; they stop here.
        if (rate->sign() <= 0) return VatCodeError{QStringLiteral(" % Iva richiesta !"), VatCodeField::Rate};
        // The pair of percentages identifies a rate: a text that is no number cannot be saved.
        if (!nonDeductible)
            return VatCodeError{QStringLiteral(" % Indetraibilità errata !"), VatCodeField::NonDeductible};
    } else {
        if (!rate) return VatCodeError{QStringLiteral(" % Iva errata !"), VatCodeField::Rate};
        // For an exemption "0" and "0,00" pass and "4" does not: the percentage must be typed as
        // zero, not left blank.
        if (!rate->isZero())
            return VatCodeError{QStringLiteral(" Per una esenzione, la % iva e'  = 0 !"), VatCodeField::Rate};
        if (!nonDeductible)
            return VatCodeError{QStringLiteral(" % Indetraibilità errata !"), VatCodeField::NonDeductible};
        if (!nonDeductible->isZero())
            return VatCodeError{QStringLiteral(" Per una esenzione, la % indetraibilità e' = 0 !"),
                                VatCodeField::NonDeductible};
        const QString nature = in.nature.trimmed();
        if (nature.isEmpty())
            return VatCodeError{QStringLiteral(" Natura esenzione richiesta !"), VatCodeField::Nature};
        // The table is read only after the percentages and the blank test have passed, so a typing
        // mistake costs no query.
        if (!isGenericItem(dm, VatNatureTable, nature))
            return VatCodeError{QStringLiteral(" Natura esenzione errata !"), VatCodeField::Nature};
    }
    if (in.legalReference.trimmed().isEmpty())
        return VatCodeError{QStringLiteral(" Descrizione documenti richiesta !"),
                            VatCodeField::LegalReference};
    if (in.documentsReference.trimmed().isEmpty())
        return VatCodeError{QStringLiteral(" Descrizione breve richiesta !"),
                            VatCodeField::DocumentsReference};
    if (in.description.trimmed().isEmpty())
        return VatCodeError{QStringLiteral(" Descrizione estesa richiesta !"), VatCodeField::Description};
    const QString stamp = in.stamp.trimmed();
    // A blank stamp is allowed; only a code that was given has to exist.
    if (!stamp.isEmpty() && !isGenericItem(dm, VatStampTable, stamp))
        return VatCodeError{QStringLiteral(" Bollo errato !"), VatCodeField::Stamp};
    return std::nullopt;
}

// The query does not look at the kind, so it is a question for rates: checked exemptions all hold
// 0 and 0 and would count as the same pair. A checked rate is above 0 and cannot meet them.
bool VatRatePairTaken(DataModule& dm, const Decimal& rate, const Decimal& nonDeductible,
                      const QString& ownCode) {
    return dm
        .ReadOne(QStringLiteral("select first 1 ctci_eiva from FCTCI"
                                " where ctci_riva = ? and ctci_rind = ? and ctci_eiva <> ?"),
                 {dec(rate), dec(nonDeductible), ownCode.trimmed()})
        .has_value();
}

// The values are bound by position: 14 markers among 30 columns, the others being the constants 0
// or ''. A new column has to be added at the same place in the column list and the value list, and
// in the bound values when it is not constant.
QString InsertVatCode(DataModule& dm, const VatCode& v) {
    return dm.ExecSql(
        QStringLiteral("Errore in inserimento "),
        QStringLiteral(
            "insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA, CTCI_RSCO, CTCI_RIND, CTCI_DERI, "
            "CTCI_DESB, CTCI_DESC, CTCI_CLNT01, CTCI_CLNT02, CTCI_CLNT03, CTCI_CLNT04, CTCI_CLNT05, "
            "CTCI_CLAT01, CTCI_CLAT02, CTCI_CLAT03, CTCI_CLAT04, CTCI_CLAT05, CTCI_CLAT06, "
            "CTCI_CLAT07, CTCI_TCIT, CTCI_TCIV, CTCI_TCIM, CTCI_IDEN, CTCI_GRUPP, CTCI_SOCIE, "
            "CTCI_DAINS, CTCI_DAVAR, CTCI_OPINS, CTCI_OPVAR) values (?, ?, ?, 0, ?, ?, ?, ?, 0, 0, 0, "
            "0, 0, ?, '', '', '', '', ?, ?, '', '', '', 0, 0, 0, ?, ?, ?, ?)"),
        {v.CTCI_EIVA.trimmed(), v.CTCI_TICO, dec(v.CTCI_RIVA), dec(v.CTCI_RIND), v.CTCI_DERI, v.CTCI_DESB,
         v.CTCI_DESC, v.CTCI_CLAT01, v.CTCI_CLAT06, v.CTCI_CLAT07, v.CTCI_DAINS, v.CTCI_DAVAR, v.CTCI_OPINS,
         v.CTCI_OPVAR});
}

// Code and kind are the search key here, so changing them in `v` points at another row and does
// not rename this one.
QString UpdateVatCode(DataModule& dm, const VatCode& v) {
    return dm.ExecSql(
        QStringLiteral("Errore in inserimento "),
        QStringLiteral("update FCTCI set CTCI_DERI = ?, CTCI_DESB = ?, CTCI_DESC = ?, "
                       "CTCI_CLAT06 = ?, CTCI_CLAT07 = ? where ctci_eiva = ? and ctci_tico = ?"),
        {v.CTCI_DERI, v.CTCI_DESB, v.CTCI_DESC, v.CTCI_CLAT06, v.CTCI_CLAT07, v.CTCI_EIVA.trimmed(),
         v.CTCI_TICO});
}

// The row is found by the code alone, while the update also matches the kind.
QString DeleteVatCode(DataModule& dm, const QString& code) {
    return dm.ExecSql(QStringLiteral("Cancellazione riga "),
                      QStringLiteral("delete from FCTCI where ctci_eiva = ?"), {code.trimmed()});
}

} // namespace quarvo
