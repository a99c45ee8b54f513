/*
 * Reads, prepares, checks and writes single rows of STABI. A card starts from NewPlant or
 * GetStabilimento, passes CheckPlant and then goes to InsertPlant or UpdatePlant; neither write
 * repeats the check, so the caller must run it first. The writes hand back an error text, while
 * the lookup answers with an optional.
 */
#include "articles/Plants.h"

#include "app/data/DataModule.h"

namespace quarvo {

std::optional<records::TSTABIRecord> GetStabilimento(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(QStringLiteral("select * from STABI where sb_stabilimento = ?"), {code});
    if (!row) return std::nullopt;
    records::TSTABIRecord plant;
    records::ReadSTABIRecord(*row, plant);
    return plant;
}

// Texts start as one blank, not empty. CheckPlant trims the code, so an untouched new plant is
// refused until a code is typed.
records::TSTABIRecord NewPlant(const QDateTime& now) {
    const QString blank = QStringLiteral(" ");
    records::TSTABIRecord p;
    p.SB_STABILIMENTO = blank;
    p.SB_DESCRI_STAB = blank;
    p.SB_MAGA_DEFAULT = blank;
    p.SB_SINONIMO = blank;
    p.SB_FLAG1 = blank;
    p.SB_FLAG2 = Decimal(0);
    p.SB_FLAG3 = now;
    p.SB_DITTA = 1;
    p.SB_DATA_INS = now;
    p.SB_DATA_VAR = now;
    p.SB_OPERATORE = QStringLiteral("USER");
    return p;
}

std::optional<QString> CheckPlant(const records::TSTABIRecord& plant) {
    if (plant.SB_STABILIMENTO.trimmed().isEmpty()) return QStringLiteral(" Codice.Stab. errato !");
    return std::nullopt;
}

// The code is trimmed here, in UpdatePlant and in DeletePlant, so " A1 " is stored and later
// addressed as "A1". The values are bound by position and must keep the order of the column list.
QString InsertPlant(DataModule& dm, const records::TSTABIRecord& p) {
    return dm.ExecSql(
        QStringLiteral("Err"),
        QStringLiteral("insert into STABI (SB_STABILIMENTO, SB_DESCRI_STAB, SB_MAGA_DEFAULT, "
                       "SB_SINONIMO, SB_FLAG1, SB_FLAG2, SB_FLAG3, SB_DITTA, SB_DATA_INS, SB_DATA_VAR, "
                       "SB_OPERATORE) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {p.SB_STABILIMENTO.trimmed(), p.SB_DESCRI_STAB, p.SB_MAGA_DEFAULT, p.SB_SINONIMO, p.SB_FLAG1,
         QVariant::fromValue(p.SB_FLAG2), p.SB_FLAG3, p.SB_DITTA, p.SB_DATA_INS, p.SB_DATA_VAR,
         p.SB_OPERATORE});
}

// The code is bound last because its placeholder stands in the where clause; it selects the row
// and is not itself changed.
QString UpdatePlant(DataModule& dm, const records::TSTABIRecord& p) {
    return dm.ExecSql(
        QStringLiteral("Err"),
        QStringLiteral("update STABI set SB_DESCRI_STAB = ?, SB_MAGA_DEFAULT = ?, SB_SINONIMO = ?, "
                       "SB_FLAG1 = ?, SB_FLAG2 = ? where sb_stabilimento = ?"),
        {p.SB_DESCRI_STAB, p.SB_MAGA_DEFAULT, p.SB_SINONIMO, p.SB_FLAG1, QVariant::fromValue(p.SB_FLAG2),
         p.SB_STABILIMENTO.trimmed()});
}

QString DeletePlant(DataModule& dm, const QString& code) {
    return dm.ExecSql(QStringLiteral("DoDelete"),
                      QStringLiteral("delete from STABI where sb_stabilimento = ?"), {code.trimmed()});
}

} // namespace quarvo
