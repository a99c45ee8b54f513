/*
 * Finds, prepares, checks and writes the warehouse rows of TABMAG, whose key is plant, code and
 * type together. The two lookups share one conversion from database row to record. A card takes a
 * record from NewWarehouse or a lookup, passes it to CheckWarehouse and then to a write; the check
 * comes first because it may also replace the record's description. The writes do not call the
 * check themselves. Nothing is kept between calls.
 */
#include "articles/Warehouses.h"

#include "app/data/DataModule.h"
#include "app/util/TextHelpers.h"
#include "articles/Plants.h"
#include "partners/PartnerLookups.h"

namespace quarvo {

namespace {

// Turns "no row" into nullopt, so both lookups below can hand over the result of ReadOne as it is.
std::optional<records::TTABMAGRecord> readWarehouse(const std::optional<db::Row>& row) {
    if (!row) return std::nullopt;
    records::TTABMAGRecord w;
    records::ReadTABMAGRecord(*row, w);
    return w;
}

} // namespace

std::optional<records::TTABMAGRecord> GetMagazzino(DataModule& dm, const QString& plant, const QString& code,
                                                   const QString& type) {
    return readWarehouse(dm.ReadOne(QStringLiteral("select * from TABMAG where tg_stabilimento = ?"
                                                   " and tg_codice_mag = ? and tg_tipomag = ?"),
                                    {plant, code, type}));
}

// The order by makes the choice repeatable: with the same code and type in plants "01" and "02",
// the row of "01" is the one returned.
std::optional<records::TTABMAGRecord> GetMagazzinoTipo(DataModule& dm, const QString& code,
                                                       const QString& type) {
    return readWarehouse(dm.ReadOne(QStringLiteral("select first 1 * from TABMAG where tg_codice_mag = ?"
                                                   " and tg_tipomag = ? order by tg_stabilimento"),
                                    {code, type}));
}

// The answer of the helper is not needed: the text starts empty and stays so unless the helper
// fills it.
QString WarehouseTypeText(const QString& type) {
    QString text;
    CliForKindText(type.trimmed(), text);
    return text;
}

records::TTABMAGRecord NewWarehouse(const QDateTime& now) {
    const QString blank = QStringLiteral(" ");
    records::TTABMAGRecord w;
    w.TG_TIPOMAG = InternalWarehouse;
    // These columns start as a single blank, not as an empty string. For TG_FLAG1 this means that
    // CheckWarehouse, which trims it and wants "S" or "N", refuses the row until the operator
    // chooses.
    for (QString* flag : {&w.TG_DESCR, &w.TG_COSTI_MAG, &w.TG_FLAG1, &w.TG_FLAG2, &w.TG_FLAG3, &w.TG_FLAG4,
                          &w.TG_FLAG5, &w.TG_FLAG6, &w.TG_FLAG7, &w.TG_FLAG8, &w.TG_FLAG9, &w.TG_FLAG10})
        *flag = blank;
    w.TG_DITTA = 1;
    w.TG_DATA_INS = now;
    w.TG_DATA_VAR = now;
    w.TG_OPERATORE = QStringLiteral("USER");
    return w;
}

// No test returns early; each failure overwrites `last`. An internal warehouse with an unknown
// plant and a blank valuation therefore reports the valuation. Moving a test changes which message
// the operator sees.
std::optional<WarehouseError> CheckWarehouse(DataModule& dm, records::TTABMAGRecord& w) {
    std::optional<WarehouseError> last;
    const QString type = w.TG_TIPOMAG.trimmed();
    // An empty type gives a null QChar, which equals none of the letters, so at(0) is never asked
    // of an empty string.
    const QChar kind = type.isEmpty() ? QChar() : type.at(0);
    const bool typeOk = kind == QLatin1Char('I') || kind == QLatin1Char('C') || kind == QLatin1Char('F') ||
                        kind == QLatin1Char('T');
    if (!typeOk) last = WarehouseError{QStringLiteral(" Tipo errato !"), WarehouseField::Type};
    if (!GetStabilimento(dm, w.TG_STABILIMENTO.trimmed()))
        last = WarehouseError{QStringLiteral("Stabilimento  errato !"), WarehouseField::Plant};
    const QString valuation = w.TG_FLAG1.trimmed();
    if (valuation != QLatin1String("S") && valuation != QLatin1String("N"))
        last = WarehouseError{QStringLiteral(" valori ammessi per Valorizzazione Inventario  'S' o 'N '!"),
                              WarehouseField::Valuation};
    const QString code = w.TG_CODICE_MAG.trimmed();
    if (code.isEmpty()) last = WarehouseError{QStringLiteral(" Codice mag. errato !"), WarehouseField::Code};
    bool agree = false;
    // An internal warehouse has no party to agree with, so its code is free.
    if (typeOk && kind == QLatin1Char('I')) {
        agree = true;
    } else if (typeOk && (kind == QLatin1Char('C') || kind == QLatin1Char('F'))) {
        // The lookup gets a copy, so the record keeps the code that was typed whatever the lookup
        // does with its argument.
        QString partyCode = code;
        const auto name = kind == QLatin1Char('C') ? customers::GetRagioneSociale(dm, partyCode)
                                                   : suppliers::GetRagioneSociale(dm, partyCode);
        if (name) {
            agree = true;
            // The description is set even when an earlier test has failed, so the caller's record
            // can change although an error is returned.
            w.TG_DESCR = name->trimmed();
        }
    }
    if (!agree)
        last = WarehouseError{QStringLiteral("Magazzino e tipo incongruenti !"), WarehouseField::Code};
    return last;
}

// The three key parts are trimmed so that the update and the delete, which trim theirs too, find
// the row again. The description and flags go in untouched, which preserves the single blanks of
// NewWarehouse. The 19 markers follow the column list by position.
QString InsertWarehouse(DataModule& dm, const records::TTABMAGRecord& w) {
    return dm.ExecSql(
        QStringLiteral("Err"),
        QStringLiteral(
            "insert into TABMAG (TG_STABILIMENTO, TG_CODICE_MAG, TG_TIPOMAG, TG_DESCR, TG_COSTI_MAG, "
            "TG_FLAG1, TG_FLAG2, TG_FLAG3, TG_FLAG4, TG_FLAG5, TG_FLAG6, TG_FLAG7, TG_FLAG8, TG_FLAG9, "
            "TG_FLAG10, TG_DITTA, TG_DATA_INS, TG_DATA_VAR, TG_OPERATORE) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {w.TG_STABILIMENTO.trimmed(), w.TG_CODICE_MAG.trimmed(), w.TG_TIPOMAG.trimmed(), w.TG_DESCR,
         w.TG_COSTI_MAG, w.TG_FLAG1, w.TG_FLAG2, w.TG_FLAG3, w.TG_FLAG4, w.TG_FLAG5, w.TG_FLAG6, w.TG_FLAG7,
         w.TG_FLAG8, w.TG_FLAG9, w.TG_FLAG10, w.TG_DITTA, w.TG_DATA_INS, w.TG_DATA_VAR, w.TG_OPERATORE});
}

// Only the description and the valuation flag are set. Plant, code and type choose the row, so a
// changed key part does not move the warehouse, and other changed fields of `w` are not written.
QString UpdateWarehouse(DataModule& dm, const records::TTABMAGRecord& w) {
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("update TABMAG set TG_DESCR = ?, TG_FLAG1 = ? where tg_stabilimento = ?"
                                     " and tg_codice_mag = ? and tg_tipomag = ?"),
                      {w.TG_DESCR, w.TG_FLAG1, w.TG_STABILIMENTO.trimmed(), w.TG_CODICE_MAG.trimmed(),
                       w.TG_TIPOMAG.trimmed()});
}

// All three key parts are needed: the same code can exist in other plants or under another type.
QString DeleteWarehouse(DataModule& dm, const QString& plant, const QString& code, const QString& type) {
    return dm.ExecSql(QStringLiteral("DoDelete"),
                      QStringLiteral("delete from TABMAG where tg_stabilimento = ? and tg_codice_mag = ?"
                                     " and tg_tipomag = ?"),
                      {plant.trimmed(), code.trimmed(), type.trimmed()});
}

} // namespace quarvo
