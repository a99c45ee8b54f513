/*
 * Reads, checks and writes the FGENSPEC rows that link a generic article to its specific ones. A
 * row is found by four columns, so read, update and delete share KeyCondition and keyParams, and
 * the key must hold the values as stored, not as edited. The three writes go through write(),
 * which turns database errors into text, while the reads let db::DbError reach the caller. The
 * writes do not run CheckSpecific or CanDeleteSpecific themselves; the caller has to ask those
 * first.
 */
#include "articles/GenericArticles.h"

#include "app/data/BarcodeServices.h"
#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/util/Clock.h"
#include "app/util/TextHelpers.h"

namespace quarvo {

namespace {

const QString SaveFailed = QStringLiteral("Errore Inserimento/Modifica :");

// The parameters are positional: this order must match the placeholders of KeyCondition and those
// inside the "not (...)" of CanDeleteSpecific.
db::Params keyParams(const GenericSpecificKey& key) {
    return {key.generic, key.specific, key.priority, key.validTo};
}

const QString KeyCondition =
    QStringLiteral(" where GS_GENERICO = ? and GS_SPECIFICO = ? and GS_PRIORITA = ? and GS_DATA_FIN_VAL = ?");

// One value per column, in the order shared by the insert's column list and the update's set list.
// A new column has to go into the same place in all three.
db::Params rowParams(const GenericSpecificRow& r) {
    // An invalid QDate stands for "no date" and is stored as null; ReadSpecific does the reverse.
    auto dateOrNull = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
    return {r.GS_GENERICO,
            r.GS_SPECIFICO,
            r.GS_PRIORITA,
            r.GS_RIFE,
            r.GS_FLG_INT,
            r.GS_FLG_CHAR,
            r.GS_FLG_DATA.isValid() ? QVariant(r.GS_FLG_DATA) : QVariant(),
            dateOrNull(r.GS_DATA_INI_VAL),
            dateOrNull(r.GS_DATA_FIN_VAL),
            r.GS_DITTA,
            r.GS_OPERATORE};
}

// Runs one write in the open transaction or a short one; the rows it touched, or the error.
QString write(DataModule& dm, const QString& sql, const db::Params& params, qint64* rows = nullptr) {
    TransactionScope scope(dm);
    // Every failure comes back as text, and an empty text means that the commit succeeded too. The
    // row count is filled in before the commit, so it counts only when the returned text is empty.
    if (!scope.ok()) return scope.error();
    try {
        const qint64 n = scope.db().execute(scope.tx(), sql, params);
        if (rows) *rows = n;
    } catch (const db::DbError& e) {
        return e.message();
    }
    return scope.commit();
}

} // namespace

db::SqlFragment GenericArticlesQuery(const QString& only) {
    db::SqlFragment s{QStringLiteral("select CODART, DESCART from FART2 where MOVIMENTA = ?"),
                      {QStringLiteral("G")}};
    // Has to be added before the order by, as the fragments are joined in the order they are
    // added.
    if (!only.isEmpty()) s.add(QStringLiteral(" and CODART = ?"), {only});
    s.add(QStringLiteral(" order by CODART"));
    return s;
}

// The description comes from a subselect rather than a join, so a specific whose article is
// missing from FART2 is still listed, with a null description.
db::SqlFragment SpecificArticlesQuery(const QString& generic) {
    return {QStringLiteral(
                "select s.GS_PRIORITA, s.GS_SPECIFICO, (select f.DESCART from FART2 f where f.CODART = "
                "s.GS_SPECIFICO) as DESCRIZIONE, s.GS_DATA_INI_VAL, s.GS_DATA_FIN_VAL, s.GS_RIFE, "
                "s.GS_GENERICO from FGENSPEC s where s.GS_GENERICO = ? order by s.GS_PRIORITA, "
                "s.GS_SPECIFICO"),
            {generic}};
}

// A real date far ahead rather than null: the end of validity is part of the key, and a comparison
// with "=" never finds a null.
QDate OpenEndedValidity() {
    return QDate(4999, 12, 31);
}

// Builds the row in memory only; nothing is stored before InsertSpecific. GS_SPECIFICO and
// GS_FLG_CHAR stay empty for the caller to fill in.
GenericSpecificRow NewSpecificRow(const QString& generic) {
    GenericSpecificRow r;
    r.GS_GENERICO = generic;
    r.GS_RIFE = QStringLiteral("GENRIFGEN");
    r.GS_PRIORITA = 0;
    r.GS_DATA_FIN_VAL = OpenEndedValidity();
    r.GS_DATA_INI_VAL = Clock::today();
    r.GS_FLG_INT = 0;
    r.GS_DITTA = 1;
    r.GS_FLG_DATA = Clock::now();
    r.GS_OPERATORE = QStringLiteral("USER");
    return r;
}

std::optional<GenericSpecificRow> ReadSpecific(DataModule& dm, const GenericSpecificKey& key) {
    const auto row = dm.ReadOne(QStringLiteral("select * from FGENSPEC") + KeyCondition, keyParams(key));
    if (!row) return std::nullopt;
    GenericSpecificRow r;
    // Trailing blanks, such as a fixed-width column adds, are cut from the texts.
    r.GS_GENERICO = rtrim(row->text(QStringLiteral("GS_GENERICO")));
    r.GS_SPECIFICO = rtrim(row->text(QStringLiteral("GS_SPECIFICO")));
    r.GS_PRIORITA = static_cast<int>(row->integer(QStringLiteral("GS_PRIORITA")));
    r.GS_RIFE = rtrim(row->text(QStringLiteral("GS_RIFE")));
    r.GS_FLG_INT = static_cast<int>(row->integer(QStringLiteral("GS_FLG_INT")));
    r.GS_FLG_CHAR = rtrim(row->text(QStringLiteral("GS_FLG_CHAR")));
    // Null becomes an invalid value, which rowParams writes back as null, so reading and saving a
    // row keeps its empty dates empty.
    r.GS_FLG_DATA = row->isNull(QStringLiteral("GS_FLG_DATA")) ? QDateTime()
                                                               : row->dateTime(QStringLiteral("GS_FLG_DATA"));
    r.GS_DATA_INI_VAL = row->isNull(QStringLiteral("GS_DATA_INI_VAL"))
                            ? QDate()
                            : row->date(QStringLiteral("GS_DATA_INI_VAL"));
    // Needs no null test: the row was found by comparing this very column with "=".
    r.GS_DATA_FIN_VAL = row->date(QStringLiteral("GS_DATA_FIN_VAL"));
    r.GS_DITTA = static_cast<int>(row->integer(QStringLiteral("GS_DITTA")));
    r.GS_OPERATORE = rtrim(row->text(QStringLiteral("GS_OPERATORE")));
    return r;
}

int CountSpecifici(DataModule& dm, const QString& generic) {
    const auto row =
        dm.ReadOne(QStringLiteral("select count(*) as N from FGENSPEC where GS_GENERICO = ?"), {generic});
    return row ? static_cast<int>(row->integer(QStringLiteral("N"))) : 0;
}

// Stops at the first matching row, so it does less work than CountSpecifici when only yes or no is
// needed.
bool HasSpecifici(DataModule& dm, const QString& generic) {
    return dm.ReadOne(QStringLiteral("select first 1 1 as X from FGENSPEC where GS_GENERICO = ?"), {generic})
        .has_value();
}

// Blanks around the number are accepted and so is a minus sign: " 10 " gives 10 and "-5" gives -5.
// Empty text, "1.5" and values beyond int give nullopt; the message is left to the caller.
std::optional<int> ParsePriority(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<SpecificCheck> CheckSpecific(const GenericSpecificRow& row) {
    // Equal dates pass, as a validity of one day. If either date is missing there is no interval
    // to compare and the row is accepted.
    if (row.GS_DATA_INI_VAL.isValid() && row.GS_DATA_FIN_VAL.isValid() &&
        row.GS_DATA_INI_VAL > row.GS_DATA_FIN_VAL)
        return SpecificCheck{
            SpecificField::ValidFrom,
            QStringLiteral("Intervallo Validita' Codice Specifico NON CORRETTO : Data Ini > Data Fine")};
    return std::nullopt;
}

QString InsertSpecific(DataModule& dm, const GenericSpecificRow& row) {
    const QString error = write(
        dm,
        QStringLiteral("insert into FGENSPEC (GS_GENERICO, GS_SPECIFICO, GS_PRIORITA, GS_RIFE, GS_FLG_INT, "
                       "GS_FLG_CHAR, GS_FLG_DATA, GS_DATA_INI_VAL, GS_DATA_FIN_VAL, GS_DITTA, GS_OPERATORE) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        rowParams(row));
    return error.isEmpty() ? QString() : SaveFailed + error;
}

QString UpdateSpecific(DataModule& dm, const GenericSpecificKey& key, const GenericSpecificRow& row) {
    db::Params params = rowParams(row);
    const db::Params where = keyParams(key);
    // The 11 new column values come first and the 4 key values after them, as the placeholders do.
    // The two sets may differ: to move a row from priority 0 to 5, the key holds 0 and the row
    // holds 5.
    params.insert(params.end(), where.begin(), where.end());
    qint64 rows = 0;
    const QString error = write(
        dm,
        QStringLiteral("update FGENSPEC set GS_GENERICO = ?, GS_SPECIFICO = ?, GS_PRIORITA = ?, GS_RIFE = ?, "
                       "GS_FLG_INT = ?, GS_FLG_CHAR = ?, GS_FLG_DATA = ?, GS_DATA_INI_VAL = ?, "
                       "GS_DATA_FIN_VAL = ?, GS_DITTA = ?, GS_OPERATORE = ?") +
            KeyCondition,
        params, &rows);
    if (!error.isEmpty()) return SaveFailed + error;
    // Removed meanwhile by another workstation: nothing was saved, and it must not look so.
    if (rows == 0) return SaveFailed + QStringLiteral("riga non trovata");
    return QString();
}

bool CanDeleteSpecific(DataModule& dm, const GenericSpecificKey& key) {
    // A generic that no bill uses can lose even its last specific.
    if (!IsBomComponent(dm, key.generic)) return true;
    // Looks for a row that differs from this one in at least one key column. The same specific
    // with another priority therefore counts as another row, and so does one whose validity has
    // ended.
    const auto others = dm.ReadOne(
        QStringLiteral(
            "select first 1 1 as X from FGENSPEC where GS_GENERICO = ? and not (GS_SPECIFICO = ? and "
            "GS_PRIORITA = ? and GS_DATA_FIN_VAL = ?)"),
        keyParams(key));
    return others.has_value();
}

QString DeleteSpecific(DataModule& dm, const GenericSpecificKey& key) {
    // The number of rows is not asked for, so deleting a row that is already gone counts as
    // success, unlike in UpdateSpecific.
    const QString error = write(dm, QStringLiteral("delete from FGENSPEC") + KeyCondition, keyParams(key));
    return error.isEmpty() ? QString() : QStringLiteral(" Errore in cancellazione record:") + error;
}

} // namespace quarvo
