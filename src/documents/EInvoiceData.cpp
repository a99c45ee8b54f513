/*
 * Reads and writes what an electronic invoice needs beside the document itself: the SDI document
 * types from the general tables FTTBKI and FDTBKI, the extension row in FTESS_DEXT, and a few
 * single lookups. The functions keep no state between calls; the extension ones share two helpers
 * whose value order has to match the column order of the SQL. Database errors are handled in three
 * ways: some reads let them through, some answer as if nothing was found, and the writes return
 * them as text. CheckDocEInvoiceValues touches no database and judges only the values it is given.
 */
#include "documents/EInvoiceData.h"

#include "app/data/DataModule.h"
#include "app/data/LookupMemo.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

namespace {

// Takes the date twice, for the start and the end of validity, both days included; a null bound is
// open. It ends inside the where clause so that callers can append a condition or an order, whose
// parameters follow the two dates.
const QString TypesSql =
    S("select d.DK_CODALF, d.DK_DESCRIZIONE, d.DK_INTEGER3 from FDTBKI d join FTTBKI t on t.TK_CODTAB = "
      "d.DK_CODTAB where t.TK_CODALF = 'TPDOCUMENTO' and (d.DK_DATE1 is null or d.DK_DATE1 <= ?) "
      "and (d.DK_DATE2 is null or d.DK_DATE2 >= ?)");

// Only the value 2 in DK_INTEGER3 marks a deferred type; any other value leaves it not deferred.
EInvoiceDocType typeOf(const db::Row& row) {
    EInvoiceDocType t;
    t.code = row.text(S("DK_CODALF")).trimmed();
    ParseSdiTipoDocCode(t.code, t.number);
    t.description = row.text(S("DK_DESCRIZIONE")).trimmed();
    t.deferred = row.integer(S("DK_INTEGER3")) == 2;
    return t;
}

QDateTime noDate() {
    // Made once: a local date-time asks the zone rules when it is made, and a run over many
    // documents asks for this one for each.
    static const QDateTime none(BlankDate(), QTime(0, 0));
    return none;
}

// A reference date that is none: invalid, or the unset date of a record (30/12/1899), which is
// never a date the operator gave.
bool noReferenceDate(const QDate& d) {
    // 01/01/1900 is not caught here: it passes as a date, is stored as such, and is the value
    // noDate() gives back on reading.
    return !d.isValid() || d == db::zeroDate();
}

// A blank destination or reference type is kept as one blank, as the key wants a value.
QString orBlank(const QString& t) {
    return t.trimmed().isEmpty() ? S(" ") : t.trimmed();
}

// The key of the row of an extension.
db::Params extensionKey(const records::TFTESS_DEXTRecord& r) {
    // Same order as the key columns in the insert and in the where clause of the update: type,
    // customer or supplier, date, number.
    return {r.tipo.trimmed(), r.c_clifor.trimmed(), r.d_documento.date(), r.n_documento.trimmed()};
}

// The values of the row of an extension, CODDEST first, in the order of the table; no date (an
// invalid or unset DATA) is stored as NULL.
db::Params extensionValues(const records::TFTESS_DEXTRecord& r) {
    // Nine values, bound by position in both the insert and the update, so a column added or moved
    // here must change in both statements.
    return {orBlank(r.coddest),
            r.tipodocrif.trimmed(),
            r.rifnumriga.trimmed(),
            r.iddocumento.trimmed(),
            noReferenceDate(r.data.date()) ? QVariant() : QVariant(r.data.date()),
            r.numitem.trimmed(),
            r.codicecommconv.trimmed(),
            r.codicecup.trimmed(),
            r.codicecig.trimmed()};
}

} // namespace

std::optional<EInvoiceDocType> FindEInvoiceDocType(DataModule& dm, int number, const QDate& date) {
    QString code;
    // A number that has no SDI code cannot match a row, so the tables are not asked.
    if (!SdiTipoDocCode(number, code)) return std::nullopt;
    const auto row = ReadLookup(dm, TypesSql + S(" and d.DK_CODALF = ?"), {date, date, code});
    if (!row) return std::nullopt;
    return typeOf(*row);
}

std::vector<EInvoiceDocType> EInvoiceDocTypesAt(DataModule& dm, const QDate& date) {
    std::vector<EInvoiceDocType> out;
    for (const db::Row& r : dm.ReadRows(TypesSql + S(" order by d.DK_CODALF"), {date, date}))
        out.push_back(typeOf(r));
    return out;
}

bool IsDeferredTpDocumento(DataModule& dm, int number, const QDate& date) {
    // A failed read counts as not deferred, so callers get a plain answer and cannot tell the two
    // cases apart.
    try {
        const auto t = FindEInvoiceDocType(dm, number, date);
        return t && t->deferred;
    } catch (const db::DbError&) {
        return false;
    }
}

bool IsDeferredTpDocumentoCode(DataModule& dm, const QString& code, const QDate& date) {
    int number = 0;
    // A code that does not parse is not deferred, and the lookup is then skipped.
    return ParseSdiTipoDocCode(code.trimmed(), number) && IsDeferredTpDocumento(dm, number, date);
}

std::optional<QString> GetBolliVatCode(DataModule& dm, const QString& nationality) {
    try {
        // The row is found by a key built around the nationality: "IT" gives "TVITBOLLI". A
        // missing row, a blank code and a failed read all answer nullopt.
        const auto row = dm.ReadOne(S("select d.DK_CHAR12 from FDTBKI d join FTTBKI t on t.TK_CODTAB = "
                                      "d.DK_CODTAB where t.TK_CODALF = 'FABOLLI' and d.DK_CODALF = ?"),
                                    {S("TV") + nationality.trimmed() + S("BOLLI")});
        if (!row) return std::nullopt;
        const QString code = row->text(S("DK_CHAR12")).trimmed();
        if (code.isEmpty()) return std::nullopt;
        return code;
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

bool HasFattFe(DataModule& dm, const QString& tipo, const QString& cliFor, const QString& documentata,
               const QString& number, const QDate& date) {
    // A row counts only once its SDI_PROGRE is filled; a null one fails the comparison as a blank
    // one does. Database errors reach the caller.
    const auto row =
        dm.ReadOne(S("select first 1 SDI_PROGRE from FATT_FE where TIPO = ? and C_CLIFOR = ? and "
                     "DOCUMENTATA = ? and N_DOCUMENTO = ? and D_DOCUMENTO = ? and "
                     "trim(SDI_PROGRE) <> ''"),
                   {tipo.trimmed(), cliFor.trimmed(), documentata.trimmed(), number.trimmed(), date});
    return row.has_value();
}

// Both dates start as 01/01/1900 rather than as invalid date-times, the same value a stored row
// without a reference date is read with.
records::TFTESS_DEXTRecord EmptyEInvoiceExtension() {
    records::TFTESS_DEXTRecord r;
    r.d_documento = noDate();
    r.data = noDate();
    return r;
}

std::optional<records::TFTESS_DEXTRecord> ReadEInvoiceExtension(DataModule& dm, const QString& tipo,
                                                                const QString& cliFor, const QDate& date,
                                                                const QString& number,
                                                                const QString& /*destination*/) {
    // The document has one row whatever its destination: the first one counts.
    const auto row =
        dm.ReadOne(S("select * from FTESS_DEXT where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? "
                     "and N_DOCUMENTO = ? order by CODDEST"),
                   {tipo.trimmed(), cliFor.trimmed(), date, number.trimmed()});
    if (!row) return std::nullopt;
    records::TFTESS_DEXTRecord r;
    // Trimming turns the single blank stored for an empty CODDEST into an empty text; whoever
    // searches by it again has to pass it through orBlank().
    const auto text = [&](const char* c) { return row->text(S(c)).trimmed(); };
    r.tipo = text("TIPO");
    r.c_clifor = text("C_CLIFOR");
    r.d_documento = QDateTime(row->date(S("D_DOCUMENTO")), QTime(0, 0));
    r.n_documento = text("N_DOCUMENTO");
    r.coddest = text("CODDEST");
    r.tipodocrif = text("TIPODOCRIF");
    r.rifnumriga = text("RIFNUMRIGA");
    r.iddocumento = text("IDDOCUMENTO");
    // NULL (read as 30/12/1899) and 30/12/1899 are no date, as 01/01/1900 is.
    const QDate d = row->isNull(S("DATA")) ? QDate() : row->date(S("DATA"));
    // NULL, 30/12/1899 and 01/01/1900 all come out as one value, so AggiornaFTESS_DEXT can compare
    // dates without seeing a change between them.
    r.data = noReferenceDate(d) ? noDate() : QDateTime(d, QTime(0, 0));
    r.numitem = text("NUMITEM");
    r.codicecommconv = text("CODICECOMMCONV");
    r.codicecup = text("CODICECUP");
    r.codicecig = text("CODICECIG");
    return r;
}

QString InsertEInvoiceExtension(DataModule& dm, const QString& context,
                                const records::TFTESS_DEXTRecord& record) {
    // Key first, then values: 4 + 9 parameters for the 13 placeholders. No check is made for an
    // existing row; AggiornaFTESS_DEXT does that before it calls.
    db::Params p = extensionKey(record);
    const db::Params values = extensionValues(record);
    p.insert(p.end(), values.begin(), values.end());
    return dm.ExecSql(
        context,
        S("insert into FTESS_DEXT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, CODDEST, TIPODOCRIF, "
          "RIFNUMRIGA, IDDOCUMENTO, DATA, NUMITEM, CODICECOMMCONV, CODICECUP, CODICECIG) values "
          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        p);
}

// Reads the stored row first, then inserts when there is none, updates when something differs, and
// writes nothing when all is equal. The answer is empty on success and in the unchanged case,
// otherwise a text starting with "Errore:".
QString AggiornaFTESS_DEXT(DataModule& dm, const records::TFTESS_DEXTRecord& record) {
    const QString context = S("AggiornaFTESS_DEXT");
    const QDate date = record.d_documento.date();
    std::optional<records::TFTESS_DEXTRecord> stored;
    try {
        stored =
            ReadEInvoiceExtension(dm, record.tipo, record.c_clifor, date, record.n_documento, record.coddest);
    } catch (const db::DbError& e) {
        return S("Errore:") + context + S(":") + e.message();
    }
    const QDate data = record.data.date();
    const QDate dataValue = noReferenceDate(data) ? BlankDate() : data;
    // The editors keep no date as 01/01/1900.
    records::TFTESS_DEXTRecord row = record;
    // Set to 01/01/1900, an absent date is written by extensionValues() as that day and not as
    // NULL.
    row.data = QDateTime(dataValue, QTime(0, 0));
    QString err;
    if (stored) {
        // The stored side was trimmed on reading, so the new side is trimmed too, or padding alone
        // would cause an update. A stored NULL date equals a missing new one, and such a row keeps
        // its NULL.
        const bool same = stored->coddest == record.coddest.trimmed() &&
                          stored->tipodocrif == record.tipodocrif.trimmed() &&
                          stored->rifnumriga == record.rifnumriga.trimmed() &&
                          stored->iddocumento == record.iddocumento.trimmed() &&
                          stored->data.date() == dataValue && stored->numitem == record.numitem.trimmed() &&
                          stored->codicecommconv == record.codicecommconv.trimmed() &&
                          stored->codicecig == record.codicecig.trimmed() &&
                          stored->codicecup == record.codicecup.trimmed();
        if (same) return {};
        // Order of the 14 parameters: the nine new values, the four key values, then the CODDEST
        // the row has now.
        db::Params p = extensionValues(row);
        const db::Params key = extensionKey(row);
        p.insert(p.end(), key.begin(), key.end());
        // The row is searched under its stored destination, because the update may change it:
        // going from none to "A1" sets CODDEST to "A1" where it is one blank.
        p.push_back(orBlank(stored->coddest));
        err = dm.ExecSql(
            context,
            S("update FTESS_DEXT set CODDEST = ?, TIPODOCRIF = ?, RIFNUMRIGA = ?, IDDOCUMENTO = ?, "
              "DATA = ?, NUMITEM = ?, CODICECOMMCONV = ?, CODICECUP = ?, CODICECIG = ? where "
              "TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ? and CODDEST = ?"),
            p);
    } else {
        err = InsertEInvoiceExtension(dm, context, row);
    }
    if (!err.trimmed().isEmpty()) return S("Errore:") + err;
    return {};
}

std::optional<QString> GetRitiroMerce(DataModule& dm, const QString& cliFor, const QString& number,
                                      const QDate& date, QString& error) {
    // Tells the two kinds of nullopt apart: with `error` still empty there is no row or the column
    // is NULL, otherwise the read failed. A blank value that is present comes back as an empty
    // text.
    error.clear();
    try {
        const auto row =
            dm.ReadOne(S("select RITIROMERCE from FTESS_DEXI where C_CLIFOR = ? and N_DOCUMENTO = ? "
                         "and D_DOCUMENTO = ?"),
                       {cliFor.trimmed(), number.trimmed(), date});
        if (!row || row->isNull(S("RITIROMERCE"))) return std::nullopt;
        return row->text(S("RITIROMERCE")).trimmed();
    } catch (const db::DbError& e) {
        error = S("Archivio non disponibile:") + e.message();
        return std::nullopt;
    }
}

QStringList SdiTypesForDocumentType(DataModule& dm, const QString& documentType, const QString& onlyCode) {
    // DK_CHAR12 packs three columns of the document type: characters 1-2 are compared with MENU,
    // 3-5 with TIPOSHORT, 6-7 with TIPOEFF. "AAFATBB" would match MENU "AA", TIPOSHORT "FAT" and
    // TIPOEFF "BB". The coalesce keeps a null description from making the whole text null.
    QString sql =
        S("select trim(d.DK_CODALF) || ' ' || coalesce(d.DK_DESCRIZIONE, '') as TDFATT from FTIPDOC f, "
          "FTTBKI t, FDTBKI d where f.CODICE = ? and t.TK_CODALF = 'TPDOCUMENTO' and d.DK_CODTAB = "
          "t.TK_CODTAB and substring(d.DK_CHAR12 from 1 for 2) = f.MENU and "
          "substring(d.DK_CHAR12 from 3 for 3) = f.TIPOSHORT and "
          "substring(d.DK_CHAR12 from 6 for 2) = f.TIPOEFF");
    db::Params p{documentType.trimmed()};
    // The extra condition and its parameter are added together and come last, after the document
    // type, to keep the positions right.
    if (!onlyCode.trimmed().isEmpty()) {
        sql += S(" and d.DK_CODALF = ?");
        p.push_back(onlyCode.trimmed());
    }
    // Sorts by the composed text, which begins with the code.
    sql += S(" order by 1");
    QStringList out;
    for (const db::Row& r : dm.ReadRows(sql, p))
        out << r.text(S("TDFATT")).trimmed();
    return out;
}

// Answers the first failing check with the field it concerns, so the order of the checks decides
// which message the operator sees; nullopt means that all passed. `refTypeKnown` is called only
// for a non-blank type entered by hand on a private invoice, and gets it trimmed.
std::optional<DocEInvoiceFailure>
CheckDocEInvoiceValues(const DocEInvoiceValues& v, const std::function<bool(const QString&)>& refTypeKnown) {
    using F = DocEInvoiceField;
    const QString type = v.refType.trimmed();
    // Strictly after 01/01/1900, so neither that day nor 30/12/1899 counts as a date given.
    const bool dated = v.refDate.isValid() && v.refDate > BlankDate();
    // Anything filled in beside the type and the number; the number is tested apart because the
    // branches below treat it differently.
    const bool details = !v.refCig.trimmed().isEmpty() || !v.refCup.trimmed().isEmpty() ||
                         !v.refAgreement.trimmed().isEmpty() || !v.refItem.trimmed().isEmpty() || dated;
    const bool numberless = v.refNumber.trimmed().isEmpty();
    if (!v.publicAdministration) {
        const QString mail = v.certifiedMail.trimmed();
        if (mail.isEmpty())
            return DocEInvoiceFailure{S("eFattura: indirizzo e-mail PEC mancante !"), F::Mail};
        if (!mail.contains(QLatin1Char('@')))
            return DocEInvoiceFailure{S("eFattura: indirizzo e-mail PEC errato !"), F::Mail};
        const QString code = v.recipientCode.trimmed();
        // A blank recipient code passes; one that is filled needs at least 7 characters, so
        // "ABC123" is refused.
        if (!code.isEmpty() && code.size() < 7)
            return DocEInvoiceFailure{S("eFattura: Cod.Destinatario errato (7 Caratteri) !"), F::Recipient};
        // For references entered by hand, a blank type is accepted only if the number and the
        // details are blank too, and a type given must be known and have a number.
        if (!v.refFromCustomerDocuments) {
            if (type.isEmpty()) {
                if (details || !numberless)
                    return DocEInvoiceFailure{S("Tipo documento di riferimento richiesto!"), F::RefType};
            } else if (!refTypeKnown(type)) {
                return DocEInvoiceFailure{S("Tipo documento di riferimento errato!"), F::RefType};
            } else if (numberless) {
                return DocEInvoiceFailure{S("Rif. Numero richiesto!"), F::RefNumber};
            }
        } else if (details) {
            // With references taken from the customer's documents, only details call for a type
            // and a number; a number alone passes.
            if (type.isEmpty())
                return DocEInvoiceFailure{S("Tipo documento di riferimento errato!"), F::RefType};
            if (numberless) return DocEInvoiceFailure{S("Rif. Numero richiesto!"), F::RefType};
        }
    } else {
        // For the public administration the reference is mandatory: type "OR", a number and a CIG.
        // The mail address and the recipient code are not looked at in this branch.
        if (type.isEmpty())
            return DocEInvoiceFailure{S("Fattura PA: I documenti di riferimento sono richiesti!"),
                                      F::RefType};
        if (type != QLatin1String("OR"))
            return DocEInvoiceFailure{
                S("Fattura PA: I documenti di riferimento possono essere solo ordini (OR)!"), F::RefType};
        if (numberless)
            return DocEInvoiceFailure{S("Fattura PA: Rif.Num.Ordine di acquisto richiesto!"), F::RefNumber};
        if (v.refCig.trimmed().isEmpty())
            return DocEInvoiceFailure{S("Fattura PA: Codice CIG richiesto!"), F::RefCig};
    }
    // Runs for private and public invoices alike. A blank destination on either side agrees with
    // anything; "001" against "002" is refused.
    if (v.refFromCustomerDocuments && v.checkDestination) {
        const QString ref = v.refDestination.trimmed();
        const QString doc = v.documentDestination.trimmed();
        if (!ref.isEmpty() && !doc.isEmpty() && ref != doc)
            return DocEInvoiceFailure{
                S("La destinazione merce nel documento (cod.dest.: ") + doc + S("),") +
                    S(" non e' coerente con la destinazione nei documenti di riferimento!"),
                F::RefType};
    }
    // A choice is demanded only when there were types to choose from.
    if (v.sdiTypesOffered && !v.sdiTypeChosen)
        return DocEInvoiceFailure{S("Tipo documento SDI richiesto!"), F::SdiType};
    return std::nullopt;
}

} // namespace quarvo
