/*
 * Builds the due-date diversion list out of a configuration rather than overrides: one function
 * fills in the query, columns, texts and handlers, and the DiversionList constructor gives the
 * result to RecordListForm. A rule is identified by its first day and first month, always in that
 * order, in the key columns, in the key returned after an insertion and in the call that deletes.
 * New rules are entered through DiversionCard.
 */
#include "partners/forms/DiversionList.h"

#include "app/data/DataModule.h"
#include "app/util/DateHelpers.h"
#include "partners/DueDateDiversions.h"
#include "partners/forms/DiversionCard.h"

namespace quarvo {

namespace {

const QString FirstDay = QStringLiteral("DS_DA_GG");
const QString FirstMonth = QStringLiteral("DS_DA_MM");

// The month's name of a month column, from the program's own fixed list.
QString monthName(const QString& column, const QString& as) {
    // Called for DS_DA_MM and MESEDA, it gives "cast(case DS_DA_MM when 1 then '...' ... else '?'
    // end as varchar(20)) as MESEDA". A month outside 1 to 12, or a null one, comes out as '?'.
    QString sql = QStringLiteral("cast(case ") + column;
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(" when %1 then '%2'").arg(m).arg(MonthNameIt(m));
    return sql + QStringLiteral(" else '?' end as varchar(20)) as ") + as;
}

// The inner select computes the month names and DA_DATA, so outside it they are plain columns that
// a condition or a sort can name.
RecordListConfig diversionConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFDiroScad");
    c.caption = QStringLiteral("Dirottamenti Scadenze Pagamenti");
    c.table = QStringLiteral("FDIROSCAD");
    // The month columns show the month's name; the rules go in the order of their first day.
    c.sql = {QStringLiteral("select * from (select FDIROSCAD.*, ") +
                 monthName(FirstMonth, QStringLiteral("MESEDA")) + QStringLiteral(", ") +
                 monthName(QStringLiteral("DS_A_MM"), QStringLiteral("MESEA")) + QStringLiteral(", ") +
                 monthName(QStringLiteral("DS_MM_DATA_DIR"), QStringLiteral("MESE")) +
                 QStringLiteral(", DS_DA_MM * 100 + DS_DA_GG as DA_DATA from FDIROSCAD) where 1=1 "),
             {}};
    c.columns = {{FirstDay, QStringLiteral("Da Data Scad.(GG)"), 110},
                 {QStringLiteral("MESEDA"), QStringLiteral("Da Data Scad.(MM) "), 110},
                 {QStringLiteral("DS_A_GG"), QStringLiteral("A data Scad.(GG)"), 110},
                 {QStringLiteral("MESEA"), QStringLiteral("A data Scad.(MM)"), 110},
                 {QStringLiteral("DS_GG_DATA_DIR"), QStringLiteral("Nuova Data GG"), 100},
                 {QStringLiteral("MESE"), QStringLiteral("Nuova Data MM"), 100},
                 {QStringLiteral("DS_YY_INC"), QStringLiteral("ANNO CORR. + "), 90}};
    c.keyColumns = {FirstDay, FirstMonth};
    // Month times 100 plus day sorts as a calendar does: 28 February is 228, 1 March is 301.
    // Sorting on the day alone would mix the months.
    c.defaultSortColumn = QStringLiteral("DA_DATA");
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.gridCaption = QStringLiteral("DIROTTAMENTO SCADENZE PAGAMENTI");
    c.doubleClickPicks = false;
    c.texts.insert = QStringLiteral("&Nuovo");
    c.texts.remove = QStringLiteral("&Elimina");
    c.texts.close = QStringLiteral("Esci  (Alt-f4)");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione record ?");
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione record:");
    c.insertRepeats = true;
    // The values go back in the order of keyColumns, day and then month. A card closed without a
    // key gives nullopt, so there is no row to report.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        DiversionCard card(&list);
        const auto key = card.NewDirottamento();
        if (!key) return std::nullopt;
        return db::Params{key->day, key->month};
    };
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteDiversion(*DataModule::instance(),
                                                      static_cast<int>(row.integer(FirstDay)),
                                                      static_cast<int>(row.integer(FirstMonth))));
    };
    return c;
}

} // namespace

DiversionList::DiversionList(QWidget* parent) : RecordListForm(diversionConfig(), nullptr, parent) {}

void BrowseDirottamenti(QWidget* parent) {
    DiversionList list(parent);
    list.exec();
}

} // namespace quarvo
