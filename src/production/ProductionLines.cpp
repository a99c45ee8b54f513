/*
 * Reads, checks and writes the FLINEE rows of assembly lines and work centres. The lookups share
 * one helper that turns a single row into a record and lets a database exception pass. A new card
 * starts from NewLine, goes through ValidateLine and is then stored. The writes repeat the pace
 * checks alone, so an insert relies on its caller for the code, plant and type. DeleteLine gives
 * way when the production plan still refers to the code.
 */
#include "production/ProductionLines.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/util/CadenceConverter.h"
#include "articles/Plants.h"
#include "production/OrderValues.h"

namespace quarvo {

namespace {

std::optional<records::TFLINEERecord> readLine(DataModule& dm, const QString& sql, const db::Params& params) {
    const auto row = dm.ReadOne(sql, params);
    if (!row) return std::nullopt;
    records::TFLINEERecord line;
    records::ReadFLINEERecord(*row, line);
    return line;
}

// The pace the card refuses, refused by the writes too.
QString paceRefusal(const records::TFLINEERecord& l) {
    if (auto failure = CheckLineCadence(l.CADENZA)) return failure->message;
    if (auto failure = CheckLineSetUp(l.T_ALLEST)) return failure->message;
    return {};
}

} // namespace

std::optional<records::TFLINEERecord> GetLine(DataModule& dm, const QString& code) {
    return readLine(dm, QStringLiteral("select * from FLINEE where LINEA = ?"), {code.trimmed()});
}

std::optional<records::TFLINEERecord> GetAssemblyLine(DataModule& dm, const QString& code) {
    return readLine(dm, QStringLiteral("select * from FLINEE where LINEA = ? and TIPO = ?"),
                    {code.trimmed(), AssemblyLineType});
}

// Not acceptable as it stands: the blanks trim to empty and cadence 0 is below the minimum, so
// ValidateLine refuses the row until the card is filled in.
records::TFLINEERecord NewLine(const QString& type) {
    records::TFLINEERecord l;
    l.LINEA = QStringLiteral(" ");
    l.STABILIMENTO = QStringLiteral(" ");
    l.CADENZA = Decimal(0);
    l.T_ALLEST = Decimal(1);
    l.PVALID = 1;
    l.TIPO = type;
    return l;
}

// Negatives are let through so that a typed -3 reaches CheckLineCadence and is refused there in
// the card's own words.
NumberFormat LineCadenceFormat() {
    NumberFormat f = CadenceFormat();
    f.negativeAllowed = true;
    return f;
}

// The lower bound is tested after rounding half to even: 0.5 becomes 0 and is refused, 0.6 becomes
// 1 and passes.
std::optional<LineFailure> CheckLineCadence(const Decimal& cadence) {
    // At least 1, and no more than the planner's products hold: beyond, the bound is stated.
    if (RoundHalfEven(cadence) < 1)
        return LineFailure{QStringLiteral(" Cadenza Produzione errata !"), ProductionLineField::Cadence};
    if (QString fit = NumberFitError(LineCadenceCaption, cadence, CadenceFormat()); !fit.isEmpty())
        return LineFailure{fit, ProductionLineField::Cadence};
    return std::nullopt;
}

// The fit error serves as a yes or no only, its text being replaced by the card's, so no caption
// is passed. numeric(18, 4) leaves 14 digits before the decimal point.
std::optional<LineFailure> CheckLineSetUp(const Decimal& setUp) {
    // Any negative time is refused, also one that would round to 0; stored and shown only, it is
    // held by its column.
    if (setUp < Decimal(0) || !NumberFitError(QString(), setUp, NumberFormat::numeric(18, 4)).isEmpty())
        return LineFailure{QStringLiteral(" Tempo Riallestimento linea errata !"),
                           ProductionLineField::SetUp};
    return std::nullopt;
}

// No check returns early and each failure overwrites `last`: an empty code together with cadence
// 0, the rest being valid, reports the cadence.
std::optional<LineFailure> ValidateLine(DataModule& dm, const records::TFLINEERecord& l, bool inserting) {
    std::optional<LineFailure> last;
    const QString code = l.LINEA.trimmed();
    // An empty code skips the lookup. On an update the row is expected to exist, so only an insert
    // asks for duplicates.
    if (code.isEmpty())
        last = LineFailure{QStringLiteral(" Codice Linea errato !"), ProductionLineField::Code};
    else if (inserting && GetLine(dm, code))
        last = LineFailure{QStringLiteral(" Codice Linea già esistente !"), ProductionLineField::Code};
    if (l.STABILIMENTO.trimmed().isEmpty() || !GetStabilimento(dm, l.STABILIMENTO.trimmed()))
        last = LineFailure{QStringLiteral(" Codice Stabilimento Errato !"), ProductionLineField::Plant};
    if (auto failure = CheckLineCadence(l.CADENZA)) last = failure;
    if (auto failure = CheckLineSetUp(l.T_ALLEST)) last = failure;
    const QString type = l.TIPO.trimmed();
    if (type != AssemblyLineType && type != WorkCentreType)
        last = LineFailure{QStringLiteral(" Tipo Linea  errata !"), ProductionLineField::Type};
    return last;
}

QString InsertLine(DataModule& dm, const records::TFLINEERecord& l) {
    if (QString refusal = paceRefusal(l); !refusal.isEmpty()) return refusal;
    return dm.ExecSql(
        QStringLiteral("Err"),
        QStringLiteral("insert into FLINEE (LINEA, STABILIMENTO, CADENZA, T_ALLEST, PVALID, TIPO) "
                       "values (?, ?, ?, ?, ?, ?)"),
        {l.LINEA.trimmed().toUpper(), l.STABILIMENTO.trimmed().toUpper(), QVariant::fromValue(l.CADENZA),
         QVariant::fromValue(l.T_ALLEST), l.PVALID, l.TIPO.trimmed()});
}

QString UpdateLine(DataModule& dm, const records::TFLINEERecord& l) {
    if (QString refusal = paceRefusal(l); !refusal.isEmpty()) return refusal;
    return dm.ExecSql(QStringLiteral("Err"),
                      QStringLiteral("update FLINEE set CADENZA = ?, T_ALLEST = ? where LINEA = ?"),
                      {QVariant::fromValue(l.CADENZA), QVariant::fromValue(l.T_ALLEST), l.LINEA.trimmed()});
}

QString DeleteLine(DataModule& dm, const QString& code, const QString& type) {
    AllOrNothingScope scope(dm, QStringLiteral("DELETE_LINE"));
    if (!scope.ok()) return scope.error();
    const QString key = code.trimmed();
    // The row is deleted first, so that its lock holds off a plan row being added meanwhile;
    // the plan rows are then counted as committed.
    QString error =
        dm.ExecSql(QStringLiteral("Err"), QStringLiteral("delete from FLINEE where LINEA = ? and TIPO = ?"),
                   {key, type.trimmed()});
    if (!error.isEmpty()) return error;
    try {
        // Settled rows count too, as DP_SALDATO is not looked at: a code with three rows, all
        // settled, is still refused.
        const auto rows =
            dm.ReadOne(QStringLiteral("select count(*) as N from FPPRODUZ where DP_LINEA = ?"), {key});
        const qint64 n = rows ? rows->integer(QStringLiteral("N")) : 0;
        if (n > 0) {
            // Undone before the refusal is returned, so the line is back in the table when the
            // user reads why it stays.
            scope.rollback();
            return QStringLiteral("%1 %2 ha %3 righe nel piano di produzione: non si può eliminare !")
                .arg(type.trimmed() == AssemblyLineType ? QStringLiteral("La linea")
                                                        : QStringLiteral("Il centro"),
                     key)
                .arg(n);
        }
    } catch (const db::DbError& e) {
        // Turned into text because callers test the returned string, where empty means deleted;
        // the commit is not reached.
        return e.message();
    }
    return scope.commit();
}

} // namespace quarvo
