/*
 * Moves a due date to the substitute date of the stored rule that covers it, and checks, writes
 * and deletes those rules. The C++ side and the SQL side both turn a day and month into one
 * number, so stretches compare as plain integers without a year. InsertDiversion writes what it is
 * given, so the checks count only when CheckDiversion runs first. MapScadenza reads the table anew
 * on each call.
 */
#include "partners/DueDateDiversions.h"

#include "app/data/DataModule.h"
#include "app/util/Messages.h"

namespace quarvo {

namespace {

// SQL counterpart of numberOf for the stored ends of a stretch. Both must keep the same formula,
// or the comparisons with the bound numbers go wrong.
const QString FirstNumber = QStringLiteral("(DS_DA_MM * 100 + DS_DA_GG)");
const QString LastNumber = QStringLiteral("(DS_A_MM * 100 + DS_A_GG)");

// 15 August gives 815 and 2 September gives 902: a day stays under 100, so the numbers sort in
// calendar order.
int numberOf(int day, int month) {
    return month * 100 + day;
}

QString stretchOf(const db::Row& row) {
    return QString::number(row.integer(QStringLiteral("DS_DA_GG"))) + QStringLiteral(" / ") +
           QString::number(row.integer(QStringLiteral("DS_DA_MM"))) + QStringLiteral(" ; ") +
           QString::number(row.integer(QStringLiteral("DS_A_GG"))) + QStringLiteral(" / ") +
           QString::number(row.integer(QStringLiteral("DS_A_MM")));
}

} // namespace

// A rule from 1/8 to 31/8 spans 801 to 831, so 15 August 2024 (815) is covered. With the
// substitute 10/9 and DS_YY_INC 0 it becomes 10 September 2024.
std::optional<QDate> MapScadenza(DataModule& dm, const QDate& dueDate) {
    const int number = numberOf(dueDate.day(), dueDate.month());
    // The narrowest rule wins where stored rules overlap (see the header).
    const auto row =
        dm.ReadOne(QStringLiteral("select * from FDIROSCAD where CAST(? AS INTEGER) between ") + FirstNumber +
                       QStringLiteral(" and ") + LastNumber + QStringLiteral(" order by ") + FirstNumber +
                       QStringLiteral(" desc, ") + LastNumber + QStringLiteral(" asc"),
                   {number});
    if (!row) return std::nullopt;
    // DS_YY_INC carries the substitute into another year: 27 December 2024 with 1 and a substitute
    // of 10/1 gives 10 January 2025.
    const int year = dueDate.year() + static_cast<int>(row->integer(QStringLiteral("DS_YY_INC")));
    const int month = static_cast<int>(row->integer(QStringLiteral("DS_MM_DATA_DIR")));
    const int day = static_cast<int>(row->integer(QStringLiteral("DS_GG_DATA_DIR")));
    const QDate substitute(year, month, day);
    // 29 February passes CheckDiversion, because whether that day exists depends on the year
    // worked out here.
    if (!substitute.isValid()) {
        Messages::error(QStringLiteral(" Errore decodifica Data Sostitutiva Scadenza:") +
                        QStringLiteral("%1/%2/%3 non è una data valida").arg(day).arg(month).arg(year));
        return std::nullopt;
    }
    return substitute;
}

// The range checks come before the two queries, so the numbers sent to the database are built from
// days of 1 to 31 and months of 1 to 12.
std::optional<DiversionError> CheckDiversion(DataModule& dm, const DiversionRule& r) {
    using F = DiversionField;
    auto bad = [](int v, int max) { return v <= 0 || v > max; };
    const QString wrongSubstitute = QStringLiteral(" Giorno Data Scadenza Dirottata Non Corretto ");
    if (bad(r.DS_GG_DATA_DIR, 31)) return DiversionError{wrongSubstitute, F::SubstituteDay};
    // DiversionField has no value for the substitute's month, so a wrong month points at the day.
    if (bad(r.DS_MM_DATA_DIR, 12)) return DiversionError{wrongSubstitute, F::SubstituteDay};
    if (bad(r.DS_DA_GG, 31))
        return DiversionError{QStringLiteral(" Giorno Da Data Scadenza Non Corretto "), F::FirstDay};
    if (bad(r.DS_A_GG, 31))
        return DiversionError{QStringLiteral(" Giorno A Data Scadenza Non Corretto "), F::LastDay};
    if (bad(r.DS_DA_MM, 12))
        return DiversionError{QStringLiteral(" Mese Da Data Scadenza Non Corretto "), F::FirstMonth};
    if (bad(r.DS_A_MM, 12))
        return DiversionError{QStringLiteral(" Mese a Data Scadenza Non Corretto "), F::LastMonth};
    if (r.DS_MM_DATA_DIR == 2 && r.DS_GG_DATA_DIR > 29)
        return DiversionError{QStringLiteral(" Giorno/Mese Data Scadenza Dirottata Non Corretti "),
                              F::SubstituteDay};
    if (r.DS_DA_MM == 2 && r.DS_DA_GG > 29)
        return DiversionError{QStringLiteral(" Giorno/Mese Da Data Scadenza Non Corretti "), F::FirstDay};
    if (r.DS_A_MM == 2 && r.DS_A_GG > 29)
        return DiversionError{QStringLiteral(" Giorno/Mese A Data Scadenza Non Corretti "), F::LastDay};

    // With 801 to 831 stored, a new 820 to 910 is caught by its first end. A new 701 to 930 is
    // caught by the third condition, as neither of its ends lies in the stored stretch.
    const int first = numberOf(r.DS_DA_GG, r.DS_DA_MM);
    const int last = numberOf(r.DS_A_GG, r.DS_A_MM);
    // A stored rule holding either end of the new stretch, or lying wholly inside it.
    const auto overlap = dm.ReadOne(
        QStringLiteral("select * from FDIROSCAD where CAST(? AS INTEGER) between ") + FirstNumber +
            QStringLiteral(" and ") + LastNumber + QStringLiteral(" or CAST(? AS INTEGER) between ") +
            FirstNumber + QStringLiteral(" and ") + LastNumber + QStringLiteral(" or (") + FirstNumber +
            QStringLiteral(" between CAST(? AS INTEGER) and CAST(? AS INTEGER) and ") + LastNumber +
            QStringLiteral(" between CAST(? AS INTEGER) and CAST(? AS INTEGER))"),
        {first, last, first, last, first, last});
    if (overlap)
        return DiversionError{
            QStringLiteral(" Attenzione ! Esiste già un'altro intervallo che contiene gli estremi "
                           "inseriti:            [ ") +
                stretchOf(*overlap) + QStringLiteral(" ]"),
            F::FirstDay};

    // A substitute must not fall on a day that another rule diverts, since MapScadenza applies one
    // rule and does not follow the result further. With 901 to 915 stored, a substitute of 10/9
    // (910) is refused.
    const int substitute = numberOf(r.DS_GG_DATA_DIR, r.DS_MM_DATA_DIR);
    const auto holder =
        dm.ReadOne(QStringLiteral("select * from FDIROSCAD where CAST(? AS INTEGER) between ") + FirstNumber +
                       QStringLiteral(" and ") + LastNumber + QStringLiteral(" and ") + FirstNumber +
                       QStringLiteral(" <> ? and ") + LastNumber + QStringLiteral(" <> ?"),
                   {substitute, first, last});
    if (holder)
        return DiversionError{QStringLiteral(" Attenzione ! Data gia dirottata ad altra scadenza:[ ") +
                                  stretchOf(*holder) + QStringLiteral(" ]"),
                              F::SubstituteDay};
    return std::nullopt;
}

QString InsertDiversion(DataModule& dm, const DiversionRule& r) {
    return dm.ExecSql(
        QStringLiteral("FDIROSCAD"),
        QStringLiteral("insert into FDIROSCAD (DS_DA_GG, DS_DA_MM, DS_A_GG, DS_A_MM, DS_GG_DATA_DIR, "
                       "DS_MM_DATA_DIR, DS_YY_INC) values (?, ?, ?, ?, ?, ?, ?)"),
        {r.DS_DA_GG, r.DS_DA_MM, r.DS_A_GG, r.DS_A_MM, r.DS_GG_DATA_DIR, r.DS_MM_DATA_DIR, r.DS_YY_INC});
}

// The end of the stretch plays no part, so rules starting on the same day are deleted together.
QString DeleteDiversion(DataModule& dm, int firstDay, int firstMonth) {
    return dm.ExecSql(QStringLiteral("FDIROSCAD"),
                      QStringLiteral("delete from FDIROSCAD where DS_DA_GG = ? and DS_DA_MM = ?"),
                      {firstDay, firstMonth});
}

} // namespace quarvo
