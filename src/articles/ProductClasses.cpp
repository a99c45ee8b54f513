/*
 * Looks up, checks and writes product classes (CLASSIPROD) and their subclasses (SOTTOCLASSI). An
 * editor row goes through the Check function, then the Exists function, then an insert or update;
 * the writes do not repeat these checks. Inserts and updates share the write helper, which turns
 * database errors into a returned text, while the deletes go through ExecSql. In SOTTOCLASSI the
 * column CATEGORIA holds the class code and CODICE the subclass code, and both together name a
 * row.
 */
#include "articles/ProductClasses.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"

namespace quarvo {

QUARVO_RECORD_FIELDS(TClassiProdRecord, QUARVO_FIELDS_TClassiProdRecord)

namespace {

const QString ClassTable = QStringLiteral("CLASSIPROD");
const QString SubclassTable = QStringLiteral("SOTTOCLASSI");
const QString NotesColumn = QStringLiteral("NOTES");

// A code is compared as a long text: one longer than its column is simply not found, instead
// of being refused as too long for it.
const QString LongText = QStringLiteral("cast(? as varchar(8191))");

// A database error also answers false, so here "no" can mean that the table could not be read. The
// Get functions let the same error through to their caller.
bool hasRow(DataModule& dm, const QString& sql, const db::Params& params) {
    try {
        return dm.ReadOne(sql, params).has_value();
    } catch (const db::DbError&) {
        return false;
    }
}

// Runs one write in the open transaction or in one of its own; error text or empty.
template <class F> QString write(DataModule& dm, F&& statement) {
    TransactionScope scope(dm);
    if (!scope.ok()) return scope.error();
    try {
        statement(scope);
    } catch (const db::DbError& e) {
        return e.message();
    }
    return scope.commit();
}

db::Row subclassRow(const records::TSOTTOCLASSIRecord& rec, const QString& notes) {
    db::Row row = records::rowOf(rec, {NotesColumn});
    // Set after the record's fields, so the NOTES column holds the text passed in. The notes
    // travel apart from the record: GetSottoClasse does not hand them out separately,
    // GetSottoClasseNotes does.
    row.set(NotesColumn, notes);
    return row;
}

} // namespace

// ---- lookups ----

std::optional<TClassiProdRecord> GetClasse(DataModule& dm, const QString& code) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select * from CLASSIPROD where CODICE = ") + LongText, {code});
    if (!row) return std::nullopt;
    TClassiProdRecord rec;
    records::readRecord(*row, rec);
    return rec;
}

// The arguments come class first, but the SQL asks for the subclass first, so the parameters are
// bound in reverse. Both are texts, and a swap would compile and simply look for the wrong row.
std::optional<records::TSOTTOCLASSIRecord> GetSottoClasse(DataModule& dm, const QString& classCode,
                                                          const QString& subclass) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select * from SOTTOCLASSI where CODICE = ") + LongText +
                       QStringLiteral(" and CATEGORIA = ") + LongText,
                   {subclass, classCode});
    if (!row) return std::nullopt;
    records::TSOTTOCLASSIRecord rec;
    records::readRecord(*row, rec);
    return rec;
}

QString GetSottoClasseNotes(DataModule& dm, const QString& classCode, const QString& subclass) {
    const std::optional<db::Row> row =
        dm.ReadOne(QStringLiteral("select NOTES from SOTTOCLASSI where CODICE = ") + LongText +
                       QStringLiteral(" and CATEGORIA = ") + LongText,
                   {subclass, classCode});
    // An empty text is also the answer when the subclass does not exist.
    return row ? row->text(NotesColumn) : QString();
}

// ---- the editor's checks ----

bool ExistsClasse(DataModule& dm, const QString& code) {
    return hasRow(dm, QStringLiteral("select 1 from CLASSIPROD where CODICE = ") + LongText,
                  {code.trimmed()});
}

// Here the SQL names the class first, so the parameters are not reversed as in GetSottoClasse. The
// codes are trimmed because they come as typed.
bool ExistsSottoClasse(DataModule& dm, const QString& classCode, const QString& subclass) {
    return hasRow(dm,
                  QStringLiteral("select 1 from SOTTOCLASSI where CATEGORIA = ") + LongText +
                      QStringLiteral(" and CODICE = ") + LongText,
                  {classCode.trimmed(), subclass.trimmed()});
}

// The first 1 limits the result to one row and the second is the selected value. One row is enough
// to answer, however many subclasses the class has.
bool HasSottoClassi(DataModule& dm, const QString& classCode) {
    return hasRow(dm, QStringLiteral("select first 1 1 from SOTTOCLASSI where CATEGORIA = ") + LongText,
                  {classCode.trimmed()});
}

// Answers the first problem only, code before description, and an empty text when the row is
// complete. A value of blanks counts as missing.
QString CheckClasseRow(const QString& code, const QString& description) {
    if (code.trimmed().isEmpty()) return QStringLiteral("Codice classe richiesto!");
    if (description.trimmed().isEmpty()) return QStringLiteral("Descrizione classe richiesta!");
    return QString();
}

QString ClasseEsistenteText(const QString& code) {
    return QStringLiteral("Codice classe ") + code + QStringLiteral(" esistente!");
}

// Tests the subclass code, then the class code, then the description. Whether the class exists is
// not looked up here.
QString CheckSottoClasseRow(const QString& code, const QString& classCode, const QString& description) {
    if (code.trimmed().isEmpty()) return QStringLiteral("Codice sottoclasse richiesta!");
    if (classCode.trimmed().isEmpty()) return QStringLiteral("Codice classe richiesta!");
    if (description.trimmed().isEmpty()) return QStringLiteral("Descrizione sottoclasse richiesta!");
    return QString();
}

QString SottoClasseEsistenteText(const QString& code) {
    return QStringLiteral("Codice sottoclasse ") + code + QStringLiteral(" esistente!");
}

QString SottoClassiEsistentiText() {
    return QStringLiteral("Sottoclassi esistenti, cancellazione non possibile!");
}

// ---- writes ----

QString InsertClasse(DataModule& dm, const TClassiProdRecord& rec) {
    return write(dm, [&](TransactionScope& s) {
        records::insertRow(s.db(), s.tx(), ClassTable, records::rowOf(rec));
    });
}

// The row is found by rec.Codice itself, so a class cannot be given a new code this way: a changed
// code addresses another row or none.
QString UpdateClasse(DataModule& dm, const TClassiProdRecord& rec) {
    return write(dm, [&](TransactionScope& s) {
        // An update that matches no row is no database error, so it is made one here. The throw
        // lands in write, skips the commit and returns, for a code "X9", "Classe X9 non trovata".
        if (records::updateRow(s.db(), s.tx(), ClassTable, records::rowOf(rec), {QStringLiteral("CODICE")},
                               {rec.Codice}) == 0)
            throw db::DbError(QStringLiteral("Classe ") + rec.Codice + QStringLiteral(" non trovata"));
    });
}

// Does not look for subclasses itself; HasSottoClassi is the question to ask first, with
// SottoClassiEsistentiText as the refusal.
QString DeleteClasse(DataModule& dm, const QString& code) {
    return dm.ExecSql(QStringLiteral("DoDelete"), QStringLiteral("delete from CLASSIPROD where CODICE = ?"),
                      {code});
}

QString InsertSottoClasse(DataModule& dm, const records::TSOTTOCLASSIRecord& rec, const QString& notes) {
    return write(dm, [&](TransactionScope& s) {
        records::insertRow(s.db(), s.tx(), SubclassTable, subclassRow(rec, notes));
    });
}

QString UpdateSottoClasse(DataModule& dm, const records::TSOTTOCLASSIRecord& rec, const QString& notes) {
    return write(dm, [&](TransactionScope& s) {
        // Both key columns are needed, since the same subclass code under another class is a
        // different row. No match is turned into an error as in UpdateClasse.
        if (records::updateRow(s.db(), s.tx(), SubclassTable, subclassRow(rec, notes),
                               {QStringLiteral("CATEGORIA"), QStringLiteral("CODICE")},
                               {rec.Categoria, rec.Codice}) == 0)
            throw db::DbError(QStringLiteral("Sottoclasse ") + rec.Codice + QStringLiteral(" non trovata"));
    });
}

// The parameters are bound subclass first, following the SQL and not the argument order.
QString DeleteSottoClasse(DataModule& dm, const QString& classCode, const QString& subclass) {
    return dm.ExecSql(QStringLiteral("DoDelete"),
                      QStringLiteral("delete from SOTTOCLASSI where CODICE = ? and CATEGORIA = ?"),
                      {subclass, classCode});
}

} // namespace quarvo
