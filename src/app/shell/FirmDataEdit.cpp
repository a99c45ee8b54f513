/*
 * Checks, reads and saves the firm's record for its edit form, and builds the text handed to
 * support. The checks return the first problem with its message and the column concerned, and
 * write nothing. SaveFirmData does not call them, so a caller has to run CheckFirmData,
 * CheckCapitaleSociale and CheckReaData first and put the typed numbers into the record. The
 * choice lists serve both as codes with captions and as the valid values of the registration
 * check.
 */
#include "app/shell/FirmDataEdit.h"

#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/DateHelpers.h"
#include "app/util/NumberInput.h"
#include "app/util/TaxIdChecks.h"
#include "app/util/TextHelpers.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace quarvo {

// The start values for a firm not yet stored. They already meet some of the later checks: both
// decimal counts are above 0 and LN is one of the liquidation states.
TFDITTRecord NewFirmDefaults() {
    TFDITTRecord r;
    r.CodDitta = FirmCode;
    r.CodGruppo = 0;
    r.Nazione = QStringLiteral("IT");
    r.valuta = QStringLiteral("EU");
    r.NDecimaliU = Decimal(5);
    r.NDecimaliT = Decimal(2);
    r.Flag3 = Decimal(0);
    r.Flag4 = QDateTime(BlankDate(), QTime(0, 0));
    r.CAPITALESOC = Decimal(0);
    r.STATOLIQUI = QStringLiteral("LN");
    return r;
}

namespace {

// The column name tells the caller which field the message belongs to.
FirmCheckResult fail(const QString& message, const char* field) {
    return {false, message, QString::fromLatin1(field)};
}

// A code found in its generic table; an empty code passes.
bool found(DataModule& dm, const QString& table, const QString& code) {
    // Lets optional codes be left blank. A required code therefore needs its own test for empty
    // before this one, as the callers do.
    if (code.trimmed().isEmpty()) return true;
    QString description;
    return GetGenericTableDescription(dm, table, code.trimmed(), description);
}

bool hasAt(const QString& s) {
    return s.contains(QLatin1Char('@'));
}

// A decimals field: empty becomes "0"; true when it is a whole number above 0 (a count of
// decimals is never ".5" or negative).
bool decimalsGiven(QString& text) {
    // The text is changed in the caller's variable, so an empty field comes back as "0" and is
    // then reported as missing, because 0 is not accepted.
    if (text.trimmed().isEmpty()) text = QStringLiteral("0");
    const TypedNumber n = ReadTypedNumber(QString(), text, NumberFormat::integer().nonNegative());
    return n.ok() && !n.value.isZero();
}

} // namespace

// The two decimal counts are checked as typed texts, not from the record, and are not copied into
// it. Each required field is tested for presence first and for validity after, so that an empty
// field gets the "richiesta" message.
FirmCheckResult CheckFirmData(DataModule& dm, const TFDITTRecord& rec, QString& decimaliU,
                              QString& decimaliT) {
    const QString nazione = rec.Nazione.trimmed();
    if (rec.RagioneSociale.trimmed().isEmpty())
        return fail(QStringLiteral("Ragione sociale richiesta!"), "RAGIONESOCIALE");
    if (nazione.isEmpty()) return fail(QStringLiteral("Nazione richiesta!"), "NAZIONE");
    if (!found(dm, FirmCountryTable, nazione)) return fail(QStringLiteral("Nazione errata!"), "NAZIONE");
    if (rec.Indirizzo.trimmed().isEmpty()) return fail(QStringLiteral("Indirizzo richiesto!"), "INDIRIZZO");
    if (rec.Cap.trimmed().isEmpty()) return fail(QStringLiteral("Cap richiesto!"), "CAP");
    if (rec.Cap.trimmed().size() != 5)
        return fail(QStringLiteral("Cap errato: Numero di caratteri non corretto (=5 chr)!"), "CAP");
    if (rec.Localita.trimmed().isEmpty()) return fail(QStringLiteral("Locatità richiesta!"), "LOCALITA");
    if (rec.Provincia.trimmed().isEmpty()) return fail(QStringLiteral("Provincia richiesta!"), "PROVINCIA");
    if (!found(dm, FirmProvinceTable, rec.Provincia))
        return fail(QStringLiteral("Provincia errata!"), "PROVINCIA");
    if (!rec.email.trimmed().isEmpty() && !hasAt(rec.email))
        return fail(QStringLiteral("Indirizzo mail errato!"), "EMAIL");
    // The fiscal code and VAT number are required and verified only for Italy; for other countries
    // both may be empty.
    if (nazione.compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0) {
        const QString cf = rec.CFiscale.trimmed();
        const QString piva = rec.PIva.trimmed();
        QString msg;
        if (cf.isEmpty()) return fail(QStringLiteral("Codice fiscale richiesto!"), "CFISCALE");
        // A firm may use its VAT number as fiscal code. An equal value skips the fiscal code check
        // here and is verified as a VAT number two steps below.
        if (cf != piva && !CheckCodiceFiscale(cf, msg)) return fail(msg, "CFISCALE");
        if (piva.isEmpty()) return fail(QStringLiteral("Partita iva richiesta!"), "PIVA");
        if (!CheckPartitaIva(piva, msg)) return fail(msg, "PIVA");
    }
    if (rec.REGIMEFISCALE.trimmed().isEmpty())
        return fail(QStringLiteral("Regime fiscale richiesto!"), "REGIMEFISCALE");
    if (!found(dm, FirmRegimeTable, rec.REGIMEFISCALE))
        return fail(QStringLiteral("Regime fiscale errato!"), "REGIMEFISCALE");
    // A number needs its province, but a province alone passes here. For the REA pair below,
    // CheckReaData also catches the opposite case.
    if (!rec.CCIAANO.trimmed().isEmpty() && rec.CCIAAPR.trimmed().isEmpty())
        return fail(QStringLiteral("Provincia CCIAA mancante!"), "CCIAAPR");
    if (!found(dm, FirmProvinceTable, rec.CCIAAPR))
        return fail(QStringLiteral("Provincia CCIAA errata!"), "CCIAAPR");
    if (!rec.REANO.trimmed().isEmpty() && rec.REAPR.trimmed().isEmpty())
        return fail(QStringLiteral("Provincia REA mancante!"), "REAPR");
    if (!found(dm, FirmProvinceTable, rec.REAPR))
        return fail(QStringLiteral("Provincia REA errata!"), "REAPR");
    const QString desti = rec.CODICEDESTI.trimmed();
    const QString pec = rec.EMAILPEC.trimmed();
    // One of the two delivery addresses is enough; each one given is then checked by itself.
    if (desti.isEmpty() && pec.isEmpty())
        return fail(QStringLiteral("Codice destinatario o e-mail pec richiesto/a!"), "CODICEDESTI");
    if (!desti.isEmpty() && desti.size() < 7)
        return fail(QStringLiteral("Codice destinatario errato: Numero di caratteri non corretto (=7 chr)!"),
                    "CODICEDESTI");
    if (!pec.isEmpty() && !hasAt(pec)) return fail(QStringLiteral("Indirizzo mail PEC errato!"), "EMAILPEC");
    if (rec.valuta.trimmed().isEmpty()) return fail(QStringLiteral("Valuta richiesta!"), "VALUTA");
    if (!found(dm, FirmCurrencyTable, rec.valuta)) return fail(QStringLiteral("Valuta errata!"), "VALUTA");
    if (!decimalsGiven(decimaliU))
        return fail(QStringLiteral("Numero decimali importi unitari mancanti !"), "NDECIMALIU");
    if (!decimalsGiven(decimaliT))
        return fail(QStringLiteral("Numero decimali importi totali mancanti !"), "NDECIMALIT");
    return {};
}

// Reads an amount in Italian notation and gives nothing when the text is not one. An empty text
// counts as 0, since the capital is optional.
std::optional<Decimal> ParseCapitaleSociale(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return Decimal(0);
    // Groups of three after each thousands point, or no points at all.
    static const QRegularExpression italian(
        QStringLiteral("^(?:\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d{1,4}))?$"));
    if (!italian.match(t).hasMatch()) return std::nullopt;
    // The points go first and the comma becomes a point after: "50.000,00" turns into "50000.00".
    // In the opposite order the decimal point would be removed as well.
    QString plain = t;
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return Decimal::parse(plain);
}

QString CapitaleSocialeText(const Decimal& value) {
    // Shows two decimals at least and more when the value has them, so that showing an amount and
    // reading it back does not round it: 50000 is shown with two, 10.125 with three.
    return FormatNumberIt(value, 0, std::max(2, value.normalized().scale()));
}

FirmCheckResult CheckCapitaleSociale(const QString& text, Decimal& value) {
    const std::optional<Decimal> parsed = ParseCapitaleSociale(text);
    if (!parsed)
        return fail(QStringLiteral("Capitale sociale errato: scrivere l'importo come 50.000,00!"),
                    "CAPITALESOC");
    // Set only on success; after a bad text the caller's value is unchanged.
    value = *parsed;
    return {};
}

// Writes every field of the record, so the record should come from ReadFirmRow or NewFirmDefaults:
// a field left unset would overwrite the stored column.
QString SaveFirmData(DataModule& dm, const TFDITTRecord& rec) {
    QStringList cols;
    QStringList marks;
    db::Params params;
    // Columns, marks and parameters grow together in one pass, which keeps each value at the
    // position of its column. A field added to the record is saved without a change here.
    for (const auto& f : TFDITTRecord::fields()) {
        const QString col = QString::fromLatin1(f.column).toUpper();
        QVariant v = records::fieldValue(f, rec);
        // The decimal counts are bound as whole numbers. The firm's code is fixed whatever the
        // record holds, so the statement can only reach the firm's own row.
        if (col == QLatin1String("NDECIMALIU"))
            v = static_cast<int>(rec.NDecimaliU.toInt64());
        else if (col == QLatin1String("NDECIMALIT"))
            v = static_cast<int>(rec.NDecimaliT.toInt64());
        else if (col == QLatin1String("CODDITTA"))
            v = FirmCode;
        cols << col;
        marks << QStringLiteral("?");
        params.push_back(v);
    }
    // One statement covers both cases: it updates the row with this CODDITTA or inserts it when
    // there is none.
    const QString sql = QStringLiteral("update or insert into FDITT (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") values (") + marks.join(QLatin1Char(',')) +
                        QStringLiteral(") matching (CODDITTA)");
    try {
        TransactionScope scope(dm);
        if (!scope.ok()) return scope.error();
        scope.db().execute(scope.tx(), sql, params);
        return scope.commit();
    } catch (const db::DbError& e) {
        return e.message();
    }
}

// Unlike LoadDittaRec it returns the database error instead of showing it. An empty result with
// foundRow false means that the table was read and has no row for the firm.
QString ReadFirmRow(DataModule& dm, TFDITTRecord& rec, bool& foundRow) {
    foundRow = false;
    try {
        const std::optional<db::Row> row =
            dm.ReadOne(QStringLiteral(" SELECT * From FDITT   WHERE Codditta = ? "), {FirmCode});
        if (row) {
            // The caller's record is replaced only after the whole row has been read.
            TFDITTRecord r;
            records::readRecord(*row, r);
            rec = r;
            foundRow = true;
        }
        return {};
    } catch (const db::DbError& e) {
        return e.message();
    }
}

const std::vector<FirmChoice>& SocioUnicoChoices() {
    static const std::vector<FirmChoice> c{{QString(), QStringLiteral("non indicato")},
                                           {QStringLiteral("SU"), QStringLiteral("socio unico")},
                                           {QStringLiteral("SM"), QStringLiteral("più soci")}};
    return c;
}

const std::vector<FirmChoice>& StatoLiquiChoices() {
    static const std::vector<FirmChoice> c{{QStringLiteral("LN"), QStringLiteral("non in liquidazione")},
                                           {QStringLiteral("LS"), QStringLiteral("in liquidazione")}};
    return c;
}

namespace {

bool isChoice(const std::vector<FirmChoice>& choices, const QString& code) {
    // The entry with the empty code ("non indicato") does not count as a match, so a caller that
    // allows an empty value must test for it first.
    return std::any_of(choices.begin(), choices.end(),
                       [&](const FirmChoice& c) { return !c.code.isEmpty() && c.code == code; });
}

} // namespace

// Returns the column of the first registration field that is missing or has an unknown code, or an
// empty text when all is well. With office "MI" and no number it gives REANO; with both filled and
// sole member "XX" it gives SOCIOUNICO.
QString MissingReaField(const TFDITTRecord& rec) {
    const QString office = rec.REAPR.trimmed();
    const QString number = rec.REANO.trimmed();
    const QString sole = rec.SOCIOUNICO.trimmed();
    const QString state = rec.STATOLIQUI.trimmed();
    // The capital and the two choices describe a registration: without its office and number
    // there is none to write (the capital still serves the printouts).
    if (office.isEmpty() && number.isEmpty()) return {};
    if (office.isEmpty()) return QStringLiteral("REAPR");
    if (number.isEmpty()) return QStringLiteral("REANO");
    // The sole member choice may stay empty, while the liquidation state below may not.
    if (!sole.isEmpty() && !isChoice(SocioUnicoChoices(), sole)) return QStringLiteral("SOCIOUNICO");
    if (!isChoice(StatoLiquiChoices(), state)) return QStringLiteral("STATOLIQUI");
    return {};
}

QString FirmFieldCaption(const QString& column) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("REAPR"), QStringLiteral("Provincia REA")},
        {QStringLiteral("REANO"), QStringLiteral("Numero REA")},
        {QStringLiteral("CAPITALESOC"), QStringLiteral("Capitale sociale")},
        {QStringLiteral("SOCIOUNICO"), QStringLiteral("Socio unico")},
        {QStringLiteral("STATOLIQUI"), QStringLiteral("Stato liquidazione")}};
    // A column without a caption is returned as it is. The lookup is by exact case, so names must
    // be in capitals.
    return captions.value(column, column);
}

FirmCheckResult CheckReaData(const TFDITTRecord& rec) {
    const QString missing = MissingReaField(rec);
    if (missing.isEmpty()) return {};
    if (missing == QLatin1String("REAPR")) return fail(QStringLiteral("Provincia REA mancante!"), "REAPR");
    if (missing == QLatin1String("REANO")) return fail(QStringLiteral("Numero REA mancante!"), "REANO");
    if (missing == QLatin1String("SOCIOUNICO"))
        return fail(QStringLiteral("Socio unico errato!"), "SOCIOUNICO");
    // Reached only for STATOLIQUI, the one column left. A new column returned by MissingReaField
    // would get this message too, unless it has a branch above.
    return fail(QStringLiteral("Stato liquidazione mancante!"), "STATOLIQUI");
}

QString SupportStringLabel() {
    return QStringLiteral(
        "Tipo - Partita Iva - Indirizzo mail PEC o Codice destinatario - Ragione Sociale - Telefono");
}

// The parts follow the order announced by SupportStringLabel, so the two must be changed together.
// The recipient code is preferred and the PEC address is used only when there is none.
QString BuildSupportString(const TFDITTRecord& rec, const QString& prefix) {
    const QString dest =
        rec.CODICEDESTI.trimmed().isEmpty() ? rec.EMAILPEC.trimmed() : rec.CODICEDESTI.trimmed();
    return prefix + QLatin1Char('-') + rec.PIva.trimmed() + QLatin1Char('-') + dest + QLatin1Char('-') +
           rec.RagioneSociale.trimmed() + QLatin1Char('-') + rec.Telefono.trimmed();
}

// Tests the parts that BuildSupportString joins, apart from the prefix, and returns the full
// message for the first one missing, or an empty text when the string can be copied.
QString CheckSupportString(const TFDITTRecord& rec) {
    const QString crlf = QStringLiteral("\r\n");
    const QString billing = QStringLiteral("Informazioni fondamentali per la fatturazione mancanti o errate");
    // Puts the heading, the problem found and the fixed advice into one text, separated by blank
    // lines.
    auto message = [&](const QString& head, const QString& line) {
        return head + crlf + crlf + line + crlf + crlf +
               QStringLiteral("Aggiornare i 'dati di base DITTA' (menu Sistema) e ripetere.") + crlf + crlf +
               QStringLiteral("Copia della stringa negli appunti annullata!");
    };
    if (rec.CODICEDESTI.trimmed().isEmpty() && rec.EMAILPEC.trimmed().isEmpty())
        return message(billing, QStringLiteral(">> Codice destinatario o indirizzo mail-pec mancanti! "));
    const QString piva = rec.PIva.trimmed();
    // Only the length of 11 is tested here, whatever the firm's country.
    if (piva.isEmpty() || piva.size() != 11)
        return message(billing, QStringLiteral(">> Partita iva mancante o errata!"));
    if (rec.RagioneSociale.trimmed().isEmpty())
        return message(billing, QStringLiteral(">> Ragione sociale mancante!"));
    if (rec.Telefono.trimmed().isEmpty())
        return message(QStringLiteral("Informazioni fondamentali mancanti o errare"),
                       QStringLiteral(">> Numero di telefono richiesto!"));
    return {};
}

} // namespace quarvo
