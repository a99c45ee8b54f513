/*
 * Creates, reads, checks and saves the technical sheet of an article, held in FARTEC and found by
 * the trimmed article code. CheckTechnicalSheet is separate from the writes, which do not call it,
 * so a caller has to check the record before saving. Reads let database errors through, while the
 * writes return them as text.
 */
#include "articles/TechnicalSheet.h"

#include "app/data/DataModule.h"

namespace quarvo {

// Ignores surrounding blanks but not case: " CE " gives CERCHIO, while "ce" or an unknown code
// gives an empty string.
QString ShapeWord(const QString& code) {
    const QString c = code.trimmed();
    if (c == QLatin1String("CE")) return QStringLiteral("CERCHIO");
    if (c == QLatin1String("RE")) return QStringLiteral("RETTANGOLO");
    if (c == QLatin1String("CU")) return QStringLiteral("CUBO");
    return QString();
}

TechnicalSheetRecord NewTechnicalSheet(const QString& code) {
    TechnicalSheetRecord s;
    s.FT_CODART = code.trimmed();
    // The defaults use codes the rest of the unit accepts: S passes the flag check and RE has a
    // word in ShapeWord. Weight and sizes are not set here.
    s.FT_FLAG_PC = QStringLiteral("S");
    s.FT_GEOMETRIA = QStringLiteral("RE");
    return s;
}

bool HasTechnicalSheet(DataModule& dm, const QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select count(*) as N from FARTEC where FT_CODART = ?"), {code.trimmed()});
    return row && row->integer(QStringLiteral("N")) > 0;
}

std::optional<TechnicalSheetRecord> ReadTechnicalSheet(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(QStringLiteral("select * from FARTEC where FT_CODART = ?"), {code.trimmed()});
    // No row gives nullopt, so a missing sheet is distinct from one whose fields are empty.
    if (!row) return std::nullopt;
    TechnicalSheetRecord s;
    s.FT_CODART = row->text(QStringLiteral("FT_CODART")).trimmed();
    s.FT_ALTEZZA = row->real(QStringLiteral("FT_ALTEZZA"));
    s.FT_PROFONDITA = row->real(QStringLiteral("FT_PROFONDITA"));
    s.FT_LARGHEZZA = row->real(QStringLiteral("FT_LARGHEZZA"));
    s.FT_LUNGHEZZA = row->real(QStringLiteral("FT_LUNGHEZZA"));
    s.FT_PESO = row->real(QStringLiteral("FT_PESO"));
    s.FT_RAGGIO = row->real(QStringLiteral("FT_RAGGIO"));
    // Trimmed because CheckTechnicalSheet compares the flag exactly, and padding from the column
    // would make a valid S fail.
    s.FT_FLAG_PC = row->text(QStringLiteral("FT_FLAG_PC")).trimmed();
    s.FT_GEOMETRIA = row->text(QStringLiteral("FT_GEOMETRIA")).trimmed();
    s.FT_DESCR_TECNICA = row->text(QStringLiteral("FT_DESCR_TECNICA"));
    s.FT_IMAGE = row->value(QStringLiteral("FT_IMAGE")).toByteArray();
    return s;
}

// Reports only the first problem, paired with the field it belongs to, in the order weight, sizes,
// flag.
SheetCheck CheckTechnicalSheet(const TechnicalSheetRecord& s) {
    if (s.FT_PESO == 0) return {SheetField::Weight, QStringLiteral(" Peso Componente Richiesto ")};
    // Fails only when all three sizes are 0: a width of 60 with no height or depth passes. The
    // height field stands for the group.
    if (s.FT_ALTEZZA == 0 && s.FT_PROFONDITA == 0 && s.FT_LARGHEZZA == 0)
        return {SheetField::Height,
                QStringLiteral(" Larghezza e/o Altezza e/o Profondità Componente Richieste ")};
    if (s.FT_FLAG_PC.trimmed().isEmpty())
        return {SheetField::KitchenTop,
                QStringLiteral(" Selezione Valore S o N per Componente per Cucina Richiesta ")};
    if (s.FT_FLAG_PC != QLatin1String("S") && s.FT_FLAG_PC != QLatin1String("N"))
        return {SheetField::KitchenTop,
                QStringLiteral(" Valore Componente per Piano Cucina Errato : Valori Ammessi S o N ")};
    // The default-constructed result means that no check failed.
    return {};
}

QString InsertTechnicalSheet(DataModule& dm, const TechnicalSheetRecord& s) {
    return dm.ExecSql(
        QStringLiteral("InsertTechnicalSheet"),
        QStringLiteral("insert into FARTEC (FT_CODART, FT_ALTEZZA, FT_PROFONDITA, FT_LARGHEZZA, "
                       "FT_PESO, FT_RAGGIO, FT_FLAG_PC, FT_GEOMETRIA, FT_DESCR_TECNICA) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {s.FT_CODART.trimmed(), s.FT_ALTEZZA, s.FT_PROFONDITA, s.FT_LARGHEZZA, s.FT_PESO, s.FT_RAGGIO,
         s.FT_FLAG_PC, s.FT_GEOMETRIA, s.FT_DESCR_TECNICA});
}

// The code only selects the row and is never changed by this statement. The picture is not in the
// column list, so a stored FT_IMAGE stays as it is.
QString UpdateTechnicalSheet(DataModule& dm, const TechnicalSheetRecord& s) {
    return dm.ExecSql(QStringLiteral("UpdateTechnicalSheet"),
                      QStringLiteral("update FARTEC set FT_ALTEZZA = ?, FT_PROFONDITA = ?, FT_LARGHEZZA = ?, "
                                     "FT_PESO = ?, FT_RAGGIO = ?, FT_FLAG_PC = ?, FT_GEOMETRIA = ?, "
                                     "FT_DESCR_TECNICA = ? where FT_CODART = ?"),
                      {s.FT_ALTEZZA, s.FT_PROFONDITA, s.FT_LARGHEZZA, s.FT_PESO, s.FT_RAGGIO, s.FT_FLAG_PC,
                       s.FT_GEOMETRIA, s.FT_DESCR_TECNICA, s.FT_CODART.trimmed()});
}

} // namespace quarvo
