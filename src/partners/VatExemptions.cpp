/*
 * Finds the VAT exemption or rate substitution of a customer at a date, and supports the card that
 * edits it in FCLI1. GetEsenzioneAllaData turns the matching row into codes, rates, notes and
 * print flags. For the card, GetFcli1 or NewFcli1Row supplies the record, CheckVatExemption gives
 * its first error and SaveFcli1 writes it without repeating the checks. GetFcli1 and SaveFcli1
 * depend on the same FirstRowOrder: with several rows for a customer, the one read must be the one
 * rewritten.
 */
#include "partners/VatExemptions.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

#include <exception>

namespace quarvo {

namespace {

// The customer's rows in the order their first one is taken by (the card reads and rewrites
// that one).
const QString FirstRowOrder = QStringLiteral(" order by rdb$db_key");

QDateTime unsetDateTime() {
    return db::wallClockDateTime(UnsetExemptionDate(), QTime(0, 0));
}

// Only a capital S counts as yes; an empty flag or a small s means no.
bool isYes(const QString& flag) {
    return flag.trimmed() == QLatin1String("S");
}

// Leading blanks stay, so an indented note keeps its layout: "  art. 8  " becomes "  art. 8".
QString chopTrailingBlanks(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    text.truncate(n);
    return text;
}

QStringList noteLines(const records::TFCLI1Record& r) {
    QStringList lines;
    for (const QString* line : {&r.FC_RIGA1, &r.FC_RIGA2, &r.FC_RIGA3, &r.FC_RIGA4, &r.FC_RIGA5})
        if (!line->trimmed().isEmpty()) lines << chopTrailingBlanks(*line);
    return lines;
}

} // namespace

QDate UnsetExemptionDate() {
    return BlankDate();
}

// Both ends of the period are included. When no row covers the date, the default result comes back
// without a message; a database error or an unknown kind gives a message and a result with neither
// exempt nor substitute set.
VatExemptionAtDate GetEsenzioneAllaData(DataModule& dm, const QString& customerCode, const QDate& date) {
    VatExemptionAtDate out;
    records::TFCLI1Record r;
    try {
        const auto row = ReadLookup(dm,
                                    QStringLiteral("select first 1 * from fcli1 where fc_c_clifor = ?"
                                                   " and fc_data_ini <= ? and fc_data_fin >= ?"
                                                   " and fc_esenzione <> 'N'") +
                                        FirstRowOrder,
                                    {customerCode, date, date});
        if (!row) return out;
        records::ReadFCLI1Record(*row, r);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore apertura archivio :") + e.message());
        return out;
    }
    const QString kind = r.FC_ESENZIONE.trimmed();
    if (kind == exemptionKind::Exempt) {
        out.exempt = true;
        out.vatCode = r.COD_IVA.trimmed();
        // The heading is added even when no note line follows it; a substitution gets its lines
        // without a heading.
        out.notes << QStringLiteral(" -------------- NOTE -------------------") << noteLines(r);
    } else if (kind == exemptionKind::Substitute) {
        out.substitute = true;
        out.replacedVatCode = r.COD_IVA1.trimmed();
        out.vatCode = r.COD_IVA2.trimmed();
        out.replacedRate = r.FC_SCONTO4;
        out.replacingRate = r.FC_SCONTO5;
        out.notes = noteLines(r);
    } else {
        Messages::error(QStringLiteral("Errore interno: Tipo esenzione per :") + customerCode +
                        QStringLiteral(": sconosciuta"));
        return out;
    }
    out.print = ExemptionPrintFlags{isYes(r.FC_RIIN_DDT), isYes(r.FC_RIIN_FATT), isYes(r.FC_RIIN_FATTACC)};
    return out;
}

VatExemptionAtDate GetCustomerVatExemption(DataModule& dm, const QString& customerCode, const QDate& date) {
    return GetEsenzioneAllaData(dm, customerCode, date);
}

// Takes the customer's first row whatever its dates or kind, unlike the lookup by date. Database
// errors are not caught here, so the caller has to handle them.
std::optional<records::TFCLI1Record> GetFcli1(DataModule& dm, const QString& customerCode) {
    const auto row =
        ReadLookup(dm, QStringLiteral("select first 1 * from fcli1 where fc_c_clifor = ?") + FirstRowOrder,
                   {customerCode});
    if (!row) return std::nullopt;
    records::TFCLI1Record r;
    records::ReadFCLI1Record(*row, r);
    return r;
}

// Builds the record in memory only. The kind None lets it pass CheckVatExemption as it stands, and
// the unset dates serve as valid placeholders that the check of the acquisition date recognises.
records::TFCLI1Record NewFcli1Row(const QString& customerCode) {
    records::TFCLI1Record r;
    r.FC_C_CLIFOR = customerCode;
    r.FC_ESENZIONE = exemptionKind::None;
    r.FC_DATA_INI = unsetDateTime();
    r.FC_DATA_FIN = unsetDateTime();
    r.FC_FLAG2 = unsetDateTime();
    for (Decimal* n :
         {&r.FC_SCONTO1, &r.FC_SCONTO2, &r.FC_SCONTO3, &r.FC_SCONTO4, &r.FC_SCONTO5, &r.FC_FLAG3})
        *n = Decimal(0);
    r.FC_RIIN_DDT = QStringLiteral("N");
    r.FC_RIIN_FATT = QStringLiteral("S");
    r.FC_RIIN_FATTACC = QStringLiteral("S");
    return r;
}

// Since both ends count, 364 days later makes a period of 365 days: from 1 January of a common
// year it ends on 31 December.
ExemptionPeriod DefaultExemptionPeriod(const QDate& today) {
    return {today, today.addDays(364)};
}

ExemptionPeriod DefaultSubstitutePeriod(const QDate& today) {
    return {today, QDate(4999, 12, 31)};
}

// The code must exist under the given kind and be linked, through ctci_clat06, to an entry of
// table FANATURAES with dk_integer1 = 1. A failed read gives false, like no match.
bool IsDichIntentoCodIva(DataModule& dm, const QString& vatCode, const QString& kind) {
    try {
        return ReadLookup(dm,
                          QStringLiteral("select first 1 c.ctci_eiva from fctci c"
                                         " join fdtbki d on d.dk_codalf = c.ctci_clat06"
                                         " join fttbki t on t.tk_codtab = d.dk_codtab"
                                         " where c.ctci_tico = ? and c.ctci_eiva = ?"
                                         " and t.tk_codalf = 'FANATURAES' and d.dk_integer1 = 1"),
                          {kind, vatCode})
            .has_value();
    } catch (const std::exception&) {
        return false;
    }
}

// 17 characters, a hyphen and 6 more make 24, with the hyphen at index 17. The other characters
// are not examined, and blanks count in the length, so the caller trims first.
bool IsValidIntentProtocol(const QString& protocol) {
    return protocol.size() == 24 && protocol.at(17) == QLatin1Char('-');
}

QString InvalidProtocolMessage() {
    return QStringLiteral("Protocollo dichiarazione di intento errato: \n\n"
                          "Num.protocollo (17) + - + Num.progressivo (6)\n"
                          "(esempio: 11928372872937492-000001)");
}

// An empty code succeeds with an empty description, so CheckVatExemption has to reject a missing
// code itself before calling this.
bool DecodeExemptionCode(DataModule& dm, const QString& code, QString& description) {
    description.clear();
    if (code.trimmed().isEmpty()) return true;
    return FindVatCodeDescription(dm, QStringLiteral("ES"), code.trimmed(), Decimal(0), description);
}

// The rate decides where the code is looked up: 22 searches type AL at rate 22, while 0 searches
// type ES. Here an empty code fails.
bool DecodeSubstituteCode(DataModule& dm, const QString& code, const Decimal& rate, QString& description) {
    description.clear();
    if (code.trimmed().isEmpty()) return false;
    const QString type = rate.isZero() ? QStringLiteral("ES") : QStringLiteral("AL");
    return FindVatCodeDescription(dm, type, code.trimmed(), rate, description);
}

std::optional<ExemptionCheckError> CheckVatExemption(DataModule& dm, const records::TFCLI1Record& r) {
    const QString kind = r.FC_ESENZIONE.trimmed();
    // Other kinds have nothing to check, so their dates and codes may hold anything.
    if (kind != exemptionKind::Exempt && kind != exemptionKind::Substitute) return std::nullopt;
    // Equal dates pass and make a period of one day.
    if (r.FC_DATA_INI.date() > r.FC_DATA_FIN.date())
        return ExemptionCheckError{QStringLiteral("Intervallo date errato !"), ExemptionField::StartDate};
    QString description;
    if (kind == exemptionKind::Substitute) {
        // One of the two rates may be zero, as in replacing 22 with 0; only the pair 0 and 0 is
        // refused.
        if (r.FC_SCONTO4.isZero() && r.FC_SCONTO5.isZero())
            return ExemptionCheckError{
                QStringLiteral("Regime sostitutivo aliq.: Valore Aliquote tutte e due a 0 !!"),
                ExemptionField::ReplacedRate};
        if (!DecodeSubstituteCode(dm, r.COD_IVA1, r.FC_SCONTO4, description))
            return ExemptionCheckError{QStringLiteral("Errore decodifica codice iva da sostituire"),
                                       ExemptionField::ReplacedRate};
        if (!DecodeSubstituteCode(dm, r.COD_IVA2, r.FC_SCONTO5, description))
            return ExemptionCheckError{QStringLiteral("Errore decodifica codice iva sostituente"),
                                       ExemptionField::ReplacingRate};
        // A substitution ends here: the protocol and the note lines are required of exemptions
        // only.
        return std::nullopt;
    }
    const QString code = r.COD_IVA.trimmed();
    if (code.isEmpty())
        return ExemptionCheckError{QStringLiteral("Codice esenzione iva assente !"),
                                   ExemptionField::ExemptionCode};
    if (!DecodeExemptionCode(dm, code, description))
        return ExemptionCheckError{QStringLiteral("Codice esenzione iva errato !"),
                                   ExemptionField::ExemptionCode};
    if (IsDichIntentoCodIva(dm, code, QStringLiteral("ES"))) {
        const QString protocol = r.FC_FLAG1.trimmed();
        if (protocol.isEmpty())
            return ExemptionCheckError{
                QStringLiteral("Numero protocollo dichiarazione di intento richiesto !"),
                ExemptionField::Protocol};
        if (!IsValidIntentProtocol(protocol))
            return ExemptionCheckError{InvalidProtocolMessage(), ExemptionField::Protocol};
        const QDate received = r.FC_FLAG2.date();
        // The unset date is itself a valid date, so isValid alone would accept a field that was
        // never filled in.
        if (!received.isValid() || received <= UnsetExemptionDate())
            return ExemptionCheckError{
                QStringLiteral("Data acquisizione dichiarazione di intento richiesta !"),
                ExemptionField::ProtocolDate};
        // Receipt on the last day of the period is accepted; the start of the period is not
        // compared.
        if (received > r.FC_DATA_FIN.date())
            return ExemptionCheckError{QStringLiteral("Data acquisizione dichiarazione di intento errata \n"
                                                      "(oltre il periodo di esenzione) !"),
                                       ExemptionField::ProtocolDate};
    }
    if (noteLines(r).isEmpty())
        return ExemptionCheckError{QStringLiteral("Definizione esenzione assente !"),
                                   ExemptionField::FirstLine};
    return std::nullopt;
}

QString SaveFcli1(DataModule& dm, const records::TFCLI1Record& row, bool isNew) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        const db::Row values = records::rowOf(row);
        if (isNew) {
            records::insertRow(scope.db(), scope.tx(), QStringLiteral("FCLI1"), values);
        } else {
            db::SqlFragment st = records::updateStatement(QStringLiteral("FCLI1"), values,
                                                          {QStringLiteral("FC_C_CLIFOR")}, {row.FC_C_CLIFOR});
            // Added after the where clause, this limits the update to the row GetFcli1 reads;
            // without it every row of the customer would be overwritten.
            st.add(FirstRowOrder + QStringLiteral(" rows 1"));
            // A count of 0 means the customer has no row left. The function then returns before
            // the commit.
            if (scope.db().execute(scope.tx(), st.sql, st.params) != 1)
                return QStringLiteral("Record non trovato: modificato o cancellato da un altro utente");
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    return scope.commit();
}

} // namespace quarvo
