#include "partners/BillingMonths.h"

#include "app/data/DataModule.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"

namespace quarvo {

namespace {

const QString SelectRow = QStringLiteral("select * from FANMF where A_C_CLIFOR = ?");

QDateTime firstOf1900() {
    return db::wallClockDateTime(BlankDate(), QTime(0, 0));
}

// The default row, under the context its caller reports errors with.
bool insertDefault(DataModule& dm, const QString& context, const QString& code) {
    const QString error = dm.ExecSql(
        context,
        QStringLiteral(
            "insert into FANMF (A_C_CLIFOR, A_GE, A_FE, A_MA, A_AP, A_MG, A_GI, A_LU, A_AG, A_SE, "
            "A_OT, A_NO, A_DI, A_VAL1, A_VAL2, A_VAL3, A_EDVIRG, A_ARROTONDAMENTO, A_STAMPALUOGO, "
            "A_D_INIZ_L_INTENTO, A_LETT_INTENTO, A_D_FINE_L_INTENTO, A_F1, A_F2, A_F3) values (?, "
            "'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'LT', 'EU', 'MA', 5, 'E', 'S', "
            "?, 0, ?, ' ', 0, 0)"),
        {code, firstOf1900(), firstOf1900()});
    if (error.trimmed().isEmpty()) return true;
    Messages::error(error);
    return false;
}

} // namespace

void ExpireLettereIntento(DataModule& dm) {
    const QString sql = QStringLiteral("update FANMF set A_LETT_INTENTO = 0 where A_LETT_INTENTO = 1 "
                                       "and A_D_FINE_L_INTENTO < ?");
    const db::Params params{Clock::today()};
    try {
        db::Database& db = dm.DB1();
        if (db::Transaction* open = dm.transaction()) {
            db.run(*open, sql, params);
        } else {
            auto tx = db.begin();
            db.run(*tx, sql, params);
            tx->commit();
        }
    } catch (const db::DbError& e) {
        // A letter another workstation is changing expires at a later read.
        if (!e.isLockConflict()) throw;
    }
}

records::TFANMFRecord FanmfReadDefaults() {
    records::TFANMFRecord r;
    const QString yes = QStringLiteral("S");
    for (QString* month : {&r.A_GE, &r.A_FE, &r.A_MA, &r.A_AP, &r.A_MG, &r.A_GI, &r.A_LU, &r.A_AG, &r.A_SE,
                           &r.A_OT, &r.A_NO, &r.A_DI})
        *month = yes;
    r.A_VAL1 = QStringLiteral("LT");
    r.A_EDVIRG = 2;
    r.A_ARROTONDAMENTO = QStringLiteral("E");
    r.A_STAMPALUOGO = yes;
    r.A_F2 = 0;
    r.A_F3 = Decimal(0);
    r.A_D_INIZ_L_INTENTO = firstOf1900();
    r.A_D_FINE_L_INTENTO = firstOf1900();
    r.A_LETT_INTENTO = 0;
    return r;
}

BillingMonthsRow GetFanmf(DataModule& dm, const QString& code) {
    ExpireLettereIntento(dm);
    const auto row = dm.ReadOne(SelectRow, {code});
    if (!row) return {FanmfReadDefaults(), false};
    BillingMonthsRow result;
    records::ReadFANMFRecord(*row, result.row);
    result.found = true;
    return result;
}

bool ExistsFanmf(DataModule& dm, const QString& code) {
    ExpireLettereIntento(dm);
    return dm.ReadOne(SelectRow, {code}).has_value();
}

bool EnsureFanmf(DataModule& dm, const QString& code) {
    if (!dm.ReadOne(SelectRow, {code}) && !insertDefault(dm, QStringLiteral("DoAppend"), code)) return false;
    try {
        if (dm.ReadOne(SelectRow, {code})) return true;
        Messages::error(QStringLiteral("Errore riposizionamento 01:"));
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Errore riposizionamento 01:") + QString::fromUtf8(e.what()));
    }
    return false;
}

std::optional<records::TFANMFRecord> ReadFanmf(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(SelectRow, {code});
    if (!row) return std::nullopt;
    records::TFANMFRecord rec;
    records::ReadFANMFRecord(*row, rec);
    return rec;
}

QString UpdateFanmf(DataModule& dm, const records::TFANMFRecord& r) {
    return dm.ExecSql(
        QStringLiteral("POST ERROR"),
        QStringLiteral("update FANMF set A_GE = ?, A_FE = ?, A_MA = ?, A_AP = ?, A_MG = ?, A_GI = ?, "
                       "A_LU = ?, A_AG = ?, A_SE = ?, A_OT = ?, A_NO = ?, A_DI = ?, A_STAMPALUOGO = ?, "
                       "A_LETT_INTENTO = ?, A_D_INIZ_L_INTENTO = ?, A_D_FINE_L_INTENTO = ? "
                       "where A_C_CLIFOR = ?"),
        {r.A_GE, r.A_FE, r.A_MA, r.A_AP, r.A_MG, r.A_GI, r.A_LU, r.A_AG, r.A_SE, r.A_OT, r.A_NO, r.A_DI,
         r.A_STAMPALUOGO, r.A_LETT_INTENTO, r.A_D_INIZ_L_INTENTO, r.A_D_FINE_L_INTENTO, r.A_C_CLIFOR});
}

bool InsertDefaultInFanmf(DataModule& dm, const QString& code) {
    return insertDefault(dm, QStringLiteral("InsertDefaultInFanmf"), code);
}

} // namespace quarvo
