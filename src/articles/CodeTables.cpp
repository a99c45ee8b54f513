/*
 * Looks up descriptions and currency values in FTBKI, and answers the checks and numbering of the
 * generic tables FTTBKI and FDTBKI. The FTBKI lookups share one row reader, which turns down an
 * over-long code before any query is sent. Description and currency lookups show a message when
 * the read fails; the existence checks stay silent and return a fixed answer instead. No state is
 * kept between calls.
 */
#include "articles/CodeTables.h"

#include "app/data/LookupSupport.h"
#include "app/util/Messages.h"

#include <exception>
#include <optional>

namespace quarvo::codetables {

namespace {

const QString kRowSql = QStringLiteral(" select * from ftbki where  numtab = ? and codtab = ? ");

// The width of CODTAB. A longer code (trailing blanks aside) is in no table; bound as it is, the
// server would refuse it as too long instead of answering "not found".
constexpr int kCodeWidth = 5;

// Trailing blanks are dropped before the width is measured: "ABC   " becomes "ABC", while "ABCDEF"
// gives nullopt. Leading blanks count towards the five characters, and an all-blank code becomes
// an empty one that is still looked up.
std::optional<QString> storableCode(const QString& code) {
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1) == QLatin1Char(' '))
        --n;
    if (n > kCodeWidth) return std::nullopt;
    return code.left(n);
}

// An over-long code and a code without a row both give nullopt, so callers treat them alike. A
// failed read is left for the callers to catch.
std::optional<db::Row> readRow(DataModule& dm, CodeTable table, const QString& code) {
    const std::optional<QString> c = storableCode(code);
    if (!c) return std::nullopt;
    return dm.ReadOne(kRowSql, {static_cast<int>(table), *c});
}

QString unavailable(const QString& prefix, const std::exception& e) {
    return prefix + QStringLiteral(" Archivio Non Disponibile:") + lookup::errorText(e);
}

// The captions and value columns of a generic table, in the order the editor shows them.
constexpr const char* kValueColumns[][2] = {
    {"DK_INTEGER1", "TK_INTEGER1"}, {"DK_INTEGER2", "TK_INTEGER2"}, {"DK_INTEGER3", "TK_INTEGER3"},
    {"DK_FLOAT1", "TK_FLOAT1"},     {"DK_FLOAT2", "TK_FLOAT2"},     {"DK_FLOAT3", "TK_FLOAT3"},
    {"DK_DATE1", "TK_DATE1"},       {"DK_DATE2", "TK_DATE2"},       {"DK_DATE3", "TK_DATE3"},
    {"DK_CHAR2", "TK_CHAR2"},       {"DK_CHAR12", "TK_CHAR12"},     {"DK_CHAR50", "TK_CHAR50"},
};

} // namespace

// ---- lookups ----

bool GetDescription(DataModule& dm, CodeTable table, const QString& code, QString& description,
                    const QString& errorPrefix) {
    try {
        const auto row = readRow(dm, table, code);
        if (!row) {
            // Cleared so that the caller does not go on showing the description of the code looked
            // up before.
            description.clear();
            return false;
        }
        description = row->text(QStringLiteral("DESCRITAB"));
        return true;
    } catch (const std::exception& e) {
        Messages::error(unavailable(errorPrefix, e));
        // Both failures return false; the marker is what tells an unreadable table from an unknown
        // code.
        description = ErrorMarker;
        return false;
    }
}

// This lookup and the four after it fix only the table number and the message prefix; results and
// failures are those of GetDescription.
bool GetDescrDifetto(DataModule& dm, const QString& code, QString& description) {
    return GetDescription(dm, CodeTable::Defects, code, description, QStringLiteral("Tabella difetti :"));
}

bool GetDescrMezzo(DataModule& dm, const QString& code, QString& description) {
    return GetDescription(dm, CodeTable::TransportMeans, code, description,
                          QStringLiteral("Tabella PER Mezzo:"));
}

bool GetDescrUnitaMisura(DataModule& dm, const QString& code, QString& description) {
    return GetDescription(dm, CodeTable::Units, code, description,
                          QStringLiteral("Tabella UNITA DI MISURA :"));
}

bool GetDescrBanca(DataModule& dm, const QString& code, QString& description) {
    return GetDescription(dm, CodeTable::Banks, code, description, QStringLiteral("Tabella BANCHE:"));
}

bool GetDescrFaseLavorazione(DataModule& dm, const QString& code, QString& description) {
    return GetDescription(dm, CodeTable::WorkPhases, code, description,
                          QStringLiteral("Tabella FASI LAVORAZIONE :"));
}

bool GetValoreValuta(DataModule& dm, const QString& code, Decimal& value) {
    // Zeroed before anything can fail, so each return of false below leaves 0 and not the caller's
    // old value.
    value = Decimal();
    const QString prefix = QStringLiteral("Tabella Valute:");
    QString text;
    try {
        const auto row = readRow(dm, CodeTable::Currencies, code);
        if (!row) return false;
        // The number is kept as text in the description column, so blanks around it are removed
        // before parsing.
        text = row->text(QStringLiteral("DESCRITAB")).trimmed();
    } catch (const std::exception& e) {
        Messages::error(unavailable(prefix, e));
        return false;
    }
    // A value that is not a number is the table's fault, not the caller's: said, and no value.
    const std::optional<Decimal> v = Decimal::parse(text);
    if (!v) {
        Messages::error(prefix + QStringLiteral(" valore non numerico per ") + code.trimmed() +
                        QStringLiteral(": ") + text);
        return false;
    }
    value = *v;
    return true;
}

// ---- checks ----

bool CodeExists(DataModule& dm, CodeTable table, const QString& code) {
    try {
        // The code is trimmed at both ends here, whereas GetDescription passes leading blanks on
        // to the search.
        return readRow(dm, table, code.trimmed()).has_value();
    } catch (const std::exception&) {
        return false;
    }
}

QString CodeExistsText(const QString& code) {
    return QStringLiteral("Codice ") + code.trimmed() + QStringLiteral(" esistente!");
}

QString CheckCodeRow(const QString& code, const QString& description) {
    if (code.trimmed().isEmpty()) return QStringLiteral("Codice richiesto !");
    if (description.trimmed().isEmpty()) return QStringLiteral("Descrizione richiesta !");
    return {};
}

// ---- generic tables ----

std::vector<GenericValueColumn> GenericValueColumns(const db::Row& header) {
    std::vector<GenericValueColumn> out;
    for (const auto& names : kValueColumns) {
        GenericValueColumn c;
        // Each pair holds the item's value column first and the header's caption column second.
        c.column = QLatin1String(names[0]);
        c.captionColumn = QLatin1String(names[1]);
        // A header row lacking the column leaves the caption empty, which hides the value column
        // just as a blank caption does.
        if (header.has(c.captionColumn)) c.caption = header.text(c.captionColumn).trimmed();
        c.visible = !c.caption.isEmpty();
        // Hidden columns are returned too, so the result has twelve entries in a fixed order
        // whatever the header holds.
        out.push_back(c);
    }
    return out;
}

int NextGenericTableNumber(DataModule& dm) {
    // The items are searched as well as the headers: with headers up to 7 and leftover items under
    // 9, the new number is 10.
    const auto row = dm.ReadOne(QStringLiteral("select max(n) as top_number from ("
                                               " select max(tk_codtab) as n from fttbki"
                                               " union all select max(dk_codtab) from fdtbki) t"));
    // With both tables empty the query still returns one row, holding NULL, which has to read as 0
    // for the first number to be 1.
    return static_cast<int>(row ? row->integer(QStringLiteral("TOP_NUMBER")) : 0) + 1;
}

QString CheckGenericItem(const QVariant& codnum, const QString& codalf) {
    // An invalid variant and a typed null both mean that no number was entered; 0 is a number and
    // passes.
    const bool noNumber = !codnum.isValid() || codnum.isNull();
    if (noNumber && codalf.trimmed().isEmpty())
        return QStringLiteral(" Valorizzare codice numerico o Codice Alfanumerico");
    return {};
}

bool GenericItemExists(DataModule& dm, qint64 codtab, const QVariant& codnum, const QString& codalf) {
    const bool noNumber = !codnum.isValid() || codnum.isNull();
    try {
        // In SQL a comparison with NULL by "=" is not true, so a missing number needs its own
        // query with "is null". With no number and "A", the row (NULL, "A") matches and (1, "A")
        // does not.
        if (noNumber)
            return dm
                .ReadOne(QStringLiteral("select 1 from fdtbki where dk_codtab = ? and dk_codnum is null"
                                        " and dk_codalf = ?"),
                         {codtab, codalf})
                .has_value();
        return dm
            .ReadOne(QStringLiteral("select 1 from fdtbki where dk_codtab = ? and dk_codnum = ?"
                                    " and dk_codalf = ?"),
                     {codtab, codnum, codalf})
            .has_value();
    } catch (const std::exception&) {
        return false;
    }
}

bool GenericTableNameExists(DataModule& dm, const QString& codalf, qint64 ownCodtab) {
    try {
        // The table's own number is left out, so saving a header under its unchanged name is not
        // taken for a duplicate.
        return dm
            .ReadOne(QStringLiteral("select 1 from fttbki where tk_codalf = ? and tk_codtab <> ?"),
                     {codalf.trimmed(), ownCodtab})
            .has_value();
    } catch (const std::exception&) {
        return false;
    }
}

bool GenericTableHasItems(DataModule& dm, qint64 codtab) {
    try {
        // One row is enough for the answer, so the items are not counted.
        return dm.ReadOne(QStringLiteral("select first 1 1 from fdtbki where dk_codtab = ?"), {codtab})
            .has_value();
    } catch (const std::exception&) {
        // Answering yes blocks the deletion; a no after a failed read could leave items without
        // their header.
        return true;
    }
}

QString GenericTableHasItemsText() {
    return QStringLiteral("Elementi della tabella esistenti, cancellazione non possibile!");
}

} // namespace quarvo::codetables
