#pragma once

// The two families of small code tables, without widgets:
//  - the general code tables (FTBKI): codes with a description, one list per table number
//    (banks, currencies, units of measure, goods appearance, carriage terms, transport means,
//    work phases, defects, document types). Their lookups serve the cards and the document
//    editors whether or not the editor (CodeTableEditor) is open;
//  - the maintainable generic tables (FTTBKI headers, FDTBKI items): the checks and numbering
//    of their editor (GenericTableEditor). The lookups of their items by table name are the
//    data module's (app/data/Lookups.h).
//
// Every code reaches SQL as a bound parameter, so a code holding a double quote is found like
// any other.

#include "app/data/DataModule.h"
#include "app/db/Decimal.h"
#include "app/db/Row.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace quarvo {

// The table numbers (FTBKI.NUMTAB) the program uses.
enum class CodeTable : int {
    Banks = 2,
    Currencies = 8,
    Units = 10,
    GoodsAppearance = 11,
    Carriage = 12,
    TransportMeans = 13,
    WorkPhases = 50,
    Defects = 57,
    DocumentTypes = 98,
};

namespace codetables {

// The description a lookup gives when its table cannot be read.
inline const QString ErrorMarker = QStringLiteral("-!ERR!-");

// ---- lookups of the general tables ----

// DESCRITAB of the code in the table: true and the description; no row: false and empty. An
// unreadable table shows `errorPrefix` + " Archivio Non Disponibile:" + the database message and
// gives "-!ERR!-" and false.
bool GetDescription(DataModule& dm, CodeTable table, const QString& code, QString& description,
                    const QString& errorPrefix);
bool GetDescrDifetto(DataModule& dm, const QString& code, QString& description);
bool GetDescrMezzo(DataModule& dm, const QString& code, QString& description);
bool GetDescrUnitaMisura(DataModule& dm, const QString& code, QString& description);
bool GetDescrBanca(DataModule& dm, const QString& code, QString& description);
bool GetDescrFaseLavorazione(DataModule& dm, const QString& code, QString& description);

// The currency's value: DESCRITAB of its table-8 row read as a number ("." decimals). No row:
// 0 and false. An unreadable table, or a text that is not a number, is shown after
// "Tabella Valute:" and gives 0 and false.
bool GetValoreValuta(DataModule& dm, const QString& code, Decimal& value);

// ---- checks of the general tables' editor ----

// Whether the trimmed code is in the table; a failed read counts as "no" (the table's key
// refuses the duplicate at the write all the same).
bool CodeExists(DataModule& dm, CodeTable table, const QString& code);
QString CodeExistsText(const QString& code);
// The required fields, first failing one: "Codice richiesto !", "Descrizione richiesta !";
// empty when the row may be written.
QString CheckCodeRow(const QString& code, const QString& description);

// ---- generic tables ----

// One of the twelve value columns of an item, as the header describes it: shown, with the
// header's caption as its title, when the header's caption column holds more than blanks.
struct GenericValueColumn {
    QString column;        // DK_INTEGER1 ... DK_CHAR50
    QString captionColumn; // TK_INTEGER1 ... TK_CHAR50
    QString caption;       // the trimmed caption; empty when not used
    bool visible = false;
};

// The value columns in their order (integers, floats, dates, texts of 2, 12 and 50) for the
// header row (its missing or NULL caption columns count as blank).
std::vector<GenericValueColumn> GenericValueColumns(const db::Row& header);

// The number of a new header: the highest table number in use plus one (1 for none). Items
// left without a header count as in use, so a new table never inherits them. Throws DbError.
int NextGenericTableNumber(DataModule& dm);

// An item needs a numeric or an alphanumeric code: " Valorizzare codice numerico o Codice
// Alfanumerico" when the numeric code is NULL and the alphanumeric one blank; empty otherwise.
QString CheckGenericItem(const QVariant& codnum, const QString& codalf);
// Whether the table already holds an item with these codes (a NULL numeric code matches NULL).
// A failed read counts as "no".
bool GenericItemExists(DataModule& dm, qint64 codtab, const QVariant& codnum, const QString& codalf);
// Whether another header (not `ownCodtab`) is named `codalf` (trimmed). A failed read counts as
// "no".
bool GenericTableNameExists(DataModule& dm, const QString& codalf, qint64 ownCodtab);
// Whether the header has items (it may not be deleted then). A failed read counts as "yes".
bool GenericTableHasItems(DataModule& dm, qint64 codtab);
QString GenericTableHasItemsText();

} // namespace codetables
} // namespace quarvo
