/*
 * Reads, checks and writes the rows of FANAC_DATXDOC, keyed by customer, destination, type and
 * validity start. The exact read, existence test, update and delete share KeyCondition and
 * keyParams, so they address a row in the same way. A blank destination is empty in a record but
 * one blank in the table; recordOf and keyText convert between the two forms. ValidateRefDocument
 * only reports the first error: the insert and update functions do not call it, so a caller has to
 * run it before them.
 */
#include "partners/RefDocuments.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "partners/Destinations.h"

#include <QStringList>

namespace quarvo {

namespace {

QDate noDate() {
    return BlankDate();
}

QString up(const QString& t) {
    return t.trimmed().toUpper();
}

// A blank destination is kept as one blank: the key wants a value.
QString keyText(const QString& t) {
    return t.trimmed().isEmpty() ? S(" ") : t.trimmed();
}

// The order follows the placeholders of KeyCondition and the first four columns of the insert, so
// a change to one must be made in all three. The customer is only trimmed, with no one-blank
// substitute.
db::Params keyParams(const RefDocumentKey& k) {
    return {k.customer.trimmed(), keyText(k.destination), keyText(k.type), k.validFrom};
}

// The leading blank lets it follow a table name or a set list directly.
const QString KeyCondition = S(" where C_CLIFOR = ? and CODDEST = ? and TIPO = ? and DATA_INI_VAL = ?");

// Trimming turns a destination stored as one blank back into an empty text, the form that stands
// for every destination elsewhere. A missing or invalid DATA becomes the blank date.
records::TFANAC_DATXDOCRecord recordOf(const db::Row& row) {
    records::TFANAC_DATXDOCRecord r;
    records::ReadFANAC_DATXDOCRecord(row, r);
    for (QString* t : {&r.C_CLIFOR, &r.CODDEST, &r.TIPO, &r.RIFNUMRIGA, &r.IDDOCUMENTO, &r.NUMITEM,
                       &r.CODICECOMMCONV, &r.CODICECUP, &r.CODICECIG})
        *t = t->trimmed();
    if (!r.DATA.isValid()) r.DATA = QDateTime(noDate(), QTime(0, 0));
    return r;
}

} // namespace

records::TFANAC_DATXDOCRecord NewRefDocumentRecord(const QString& customer, const QString& destination,
                                                   const QDate& today) {
    records::TFANAC_DATXDOCRecord r;
    r.C_CLIFOR = customer.trimmed();
    r.CODDEST = destination.trimmed();
    r.DATA_INI_VAL = QDateTime(today, QTime(0, 0));
    r.DATA = QDateTime(noDate(), QTime(0, 0));
    return r;
}

RefDocumentKey KeyOf(const records::TFANAC_DATXDOCRecord& r) {
    return {r.C_CLIFOR.trimmed(), r.CODDEST.trimmed(), r.TIPO.trimmed(), r.DATA_INI_VAL.date()};
}

std::optional<records::TFANAC_DATXDOCRecord> ReadRefDocument(DataModule& dm, const RefDocumentKey& key) {
    const auto row = dm.ReadOne(S("select * from FANAC_DATXDOC") + KeyCondition, keyParams(key));
    if (!row) return std::nullopt;
    return recordOf(*row);
}

// With validity starts on 1 March and 1 June, a date of 15 May gives the March row and 1 June
// itself the June row. The type is not in the condition, and a given destination does not fall
// back to the row kept for the blank one.
std::optional<records::TFANAC_DATXDOCRecord> ValidRefDocument(DataModule& dm, const QString& customer,
                                                              const QString& destination, const QDate& date) {
    const auto row =
        dm.ReadOne(S("select first 1 * from FANAC_DATXDOC where C_CLIFOR = ? and CODDEST = ? and "
                     "DATA_INI_VAL <= ? order by DATA_INI_VAL desc"),
                   {customer.trimmed(), keyText(destination), date});
    if (!row) return std::nullopt;
    return recordOf(*row);
}

bool RefDocumentExists(DataModule& dm, const RefDocumentKey& key) {
    return dm.ReadOne(S("select 1 as X from FANAC_DATXDOC") + KeyCondition, keyParams(key)).has_value();
}

std::optional<RefDocumentFailure> ValidateRefDocument(DataModule& dm, const records::TFANAC_DATXDOCRecord& r,
                                                      bool insert) {
    using F = RefDocumentField;
    const QString dest = r.CODDEST.trimmed();
    if (!dest.isEmpty() && !GetDestinazioneCliente(dm, r.C_CLIFOR.trimmed(), dest))
        return RefDocumentFailure{S(" Codice destinazione errato !"), F::Destination};
    const QString type = r.TIPO.trimmed();
    if (type.isEmpty()) return RefDocumentFailure{S(" Tipo documento richiesto !"), F::Type};
    QString description;
    if (!GetGenericTableDescription(dm, S("FATDOCRIF"), type, description))
        return RefDocumentFailure{S(" Tipo documento errato !"), F::Type};
    const QDate validFrom = r.DATA_INI_VAL.date();
    if (!validFrom.isValid()) return RefDocumentFailure{S("Data inizio validità errata"), F::ValidFrom};
    const QDate date = r.DATA.date();
    // A reference dated on the day its validity starts passes. The focus goes to the validity
    // start only on insert, because that date belongs to the key and UpdateRefDocument does not
    // rewrite it; on an existing row only the reference date can be corrected.
    if (date.isValid() && date > validFrom)
        return RefDocumentFailure{S("Data del documento di riferimento > della data inizio validità!"),
                                  insert ? F::ValidFrom : F::Date};
    if (r.IDDOCUMENTO.trimmed().isEmpty())
        return RefDocumentFailure{S("Numero del documento di riferimento richiesto!"), F::Number};
    // Tested on insert only, since an existing row would find itself under its own key.
    if (insert && RefDocumentExists(dm, KeyOf(r)))
        return RefDocumentFailure{S("Documento di riferimento esistente!"), F::Type};
    return std::nullopt;
}

QString InsertRefDocument(DataModule& dm, const records::TFANAC_DATXDOCRecord& r) {
    db::Params p = keyParams(KeyOf(r));
    const QDate date = r.DATA.date().isValid() ? r.DATA.date() : noDate();
    p.insert(p.end(), {r.RIFNUMRIGA.trimmed(), up(r.IDDOCUMENTO), date, up(r.NUMITEM), up(r.CODICECOMMCONV),
                       up(r.CODICECUP), up(r.CODICECIG)});
    return dm.ExecSql(
        S("Errore in inserimento "),
        S("insert into FANAC_DATXDOC (C_CLIFOR, CODDEST, TIPO, DATA_INI_VAL, RIFNUMRIGA, IDDOCUMENTO, "
          "DATA, NUMITEM, CODICECOMMCONV, CODICECUP, CODICECIG) values (?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?)"),
        p);
}

QString UpdateRefDocument(DataModule& dm, const records::TFANAC_DATXDOCRecord& r) {
    const QDate date = r.DATA.date().isValid() ? r.DATA.date() : noDate();
    db::Params p{up(r.IDDOCUMENTO), date,           up(r.NUMITEM), up(r.CODICECOMMCONV),
                 up(r.CODICECUP),   up(r.CODICECIG)};
    // The key values go last because the where clause follows the set list. They select the row
    // and are not written, so a record whose key was changed no longer points at the row it was
    // read from.
    const db::Params key = keyParams(KeyOf(r));
    p.insert(p.end(), key.begin(), key.end());
    return dm.ExecSql(
        S("Errore in modifica "),
        S("update FANAC_DATXDOC set IDDOCUMENTO = ?, DATA = ?, NUMITEM = ?, CODICECOMMCONV = ?, "
          "CODICECUP = ?, CODICECIG = ?") +
            KeyCondition,
        p);
}

QString DeleteRefDocument(DataModule& dm, const RefDocumentKey& key) {
    return dm.ExecSql(S("Cancellazione riga "), S("delete from FANAC_DATXDOC") + KeyCondition,
                      keyParams(key));
}

QString RefDestinationText(DataModule& dm, const QString& customer, const QString& destination) {
    if (destination.trimmed().isEmpty()) return S(" >> Tutte le destinazioni <<");
    const auto d = GetDestinazioneCliente(dm, customer.trimmed(), destination.trimmed());
    if (!d) return {};
    QStringList parts;
    // Empty parts are left out so that they leave no double blanks: without name and address the
    // text is just "20100 Milano MI".
    for (const QString& t : {d->RAGIONESOCIALE, d->INDIRIZZO, d->CAP, d->CITTA, d->PROVINCIA})
        if (!t.trimmed().isEmpty()) parts << t.trimmed();
    return parts.join(QLatin1Char(' '));
}

} // namespace quarvo
