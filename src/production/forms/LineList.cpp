/*
 * Lists the FLINEE rows of one type, either assembly lines or work centres, to manage them or to
 * pick one. lineConfig describes the whole list to RecordListForm: query, columns, texts, and
 * callbacks that open LineCard, delete a row or start the extra actions. LineList adds only the
 * conversion of the picked row into a record. The free functions at the end choose type and mode,
 * run the list modally and, for a pick, return a copy of the record.
 */
#include "production/forms/LineList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/dialogs/DateDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "production/ProductionLines.h"
#include "production/ProductionPlan.h"
#include "production/forms/CalendarYearForm.h"
#include "production/forms/CentreMachineList.h"
#include "production/forms/LineCard.h"
#include "production/forms/ListStart.h"

namespace quarvo {

namespace {

// Names the column for the grid, the key, the sort and the callbacks alike, so it must match the
// column that the query returns.
const QString LineCode = QStringLiteral("LINEA");

// "Riallinea tutte": every line of the list re-planned from the day asked, each marked realigned
// when it went well; the lines that failed are named, and the list read again on its first row.
void realignAll(RecordListForm& list) {
    DataGrid* grid = list.grid();
    if (!list.hasRows()) return;
    const auto day = DateDialog::AskDate(QStringLiteral("Ripianifica produzione"), Clock::today());
    if (!day) return;
    // The grid may hold only the rows fetched so far; without this, lines further down the list
    // would be left out.
    grid->model()->fetchAll();
    std::vector<records::TFLINEERecord> lines;
    for (const db::Row& row : grid->model()->rows()) {
        records::TFLINEERecord line;
        records::ReadFLINEERecord(row, line);
        lines.push_back(line);
    }
    // The day becomes a start at midnight: 10 March is passed as 10 March 00:00. The records were
    // copied out of the grid beforehand, so the call doesn't depend on its rows.
    const QStringList failures =
        RealignAllLines(*DataModule::instance(), lines, QDateTime(*day, QTime(0, 0)));
    if (!failures.isEmpty()) Messages::error(failures.join(QStringLiteral("\r\n")));
    // The rows are read again even if some lines failed, since others may have been realigned.
    if (list.loadList()) grid->first();
    Messages::info(QStringLiteral("Operazione terminata !"));
}

// The type selects the rows and the wording, and decides whether the machines button exists. The
// callbacks run long after this function has returned, so what they need is captured by value or
// comes in as an argument.
RecordListConfig lineConfig(const QString& type, BrowseMode mode) {
    const bool lines = type == AssemblyLineType;
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFLINEE");
    c.caption = lines ? QStringLiteral("Linee di Produzione") : QStringLiteral(" Centri Macchina  ");
    c.table = QStringLiteral("FLINEE");
    // A PVALID of null counts as 0 and shows INVALIDATO; 1 shows VALIDO. The type is bound to the
    // "?", and L.* also brings TIPO, which has no grid column but is read by the change and delete
    // callbacks.
    c.sql = {QStringLiteral("select L.*, cast(case when coalesce(L.PVALID, 0) <> 0 then 'VALIDO' else "
                            "'INVALIDATO' end as char(15)) as STATUS from FLINEE L where L.TIPO = ? "),
             {type}};
    c.columns = {{LineCode, lines ? QStringLiteral("LINEA") : QStringLiteral("CENTRO M."), 120},
                 {QStringLiteral("STABILIMENTO"), QStringLiteral("STABILIMENTO"), 110},
                 {QStringLiteral("CADENZA"), QStringLiteral("CADENZA"), 90, ColFormat::Decimal},
                 {QStringLiteral("T_ALLEST"), QStringLiteral("TEMPO ALLEST."), 90, ColFormat::Decimal},
                 {QStringLiteral("STATUS"), QStringLiteral("STATUS LINEA "), 110}};
    c.keyColumns = {LineCode};
    c.defaultSortColumn = LineCode;
    c.upperCaseSearch = true;
    c.gridButton = true;
    c.gridCaption = lines ? QStringLiteral(" Gestione Linee di Montaggio ")
                          : QStringLiteral(" Gestione Centri di Lavoro ");
    c.mode = mode;
    c.texts.close = QStringLiteral("&Esci (ALT-F4)");
    c.texts.openFailed = QStringLiteral("Archivio non disponibile:");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione riga ?");
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione record:\n");
    c.insertWithCard = [type](RecordListForm& list) -> std::optional<db::Params> {
        // The card lives on the stack and is destroyed before the list that is its parent, so it
        // is not deleted twice.
        LineCard card(&list);
        const auto code = card.InsertLine(type);
        if (!code) return std::nullopt;
        // One value, matching the single column in keyColumns.
        return db::Params{*code};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        LineCard card(&list);
        // The type comes from the row itself, so the card's wording follows the stored record.
        return card.ShowLine(row.text(LineCode).trimmed(), row.text(QStringLiteral("TIPO")).trimmed());
    };
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(
            DeleteLine(*DataModule::instance(), row.text(LineCode), row.text(QStringLiteral("TIPO"))));
    };
    c.actions.push_back({QStringLiteral("calendarButton"), QStringLiteral("Calen&Dario"), QKeySequence(),
                         [](RecordListForm& list) {
                             // With no current row the button does nothing.
                             if (const db::Row* row = list.currentRecord())
                                 ShowCalendar(row->text(LineCode).trimmed(),
                                              row->text(QStringLiteral("STABILIMENTO")).trimmed(), &list);
                         }});
    c.actions.push_back({QStringLiteral("realignAllButton"), QStringLiteral("Riallinea tutte"),
                         QKeySequence(), [](RecordListForm& list) { realignAll(list); }});
    // Machines belong to work centres, so the list of assembly lines goes without this button.
    if (!lines)
        c.actions.push_back({QStringLiteral("machinesButton"), QStringLiteral("&Macchine"), QKeySequence(),
                             [](RecordListForm& list) {
                                 if (const db::Row* row = list.currentRecord())
                                     ShowCentreMachines(row->text(LineCode).trimmed(), &list);
                             }});
    return c;
}

std::optional<records::TFLINEERecord> pickLine(const QString& type, const QString& start, QWidget* parent) {
    LineList list(type, BrowseMode::Select, parent);
    // The starting point has to be set before exec, which returns only when the list is closed.
    StartListOn(list, start);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    // The record is returned by value, because the list and its picked row end with this function.
    return list.pickedLine();
}

} // namespace

LineList::LineList(const QString& type, BrowseMode mode, QWidget* parent)
    : RecordListForm(lineConfig(type, mode), nullptr, parent) {}

// Meaningful only after a row has been picked; pickLine calls it once exec has returned Accepted.
records::TFLINEERecord LineList::pickedLine() const {
    records::TFLINEERecord line;
    records::ReadFLINEERecord(picked(), line);
    return line;
}

// Opened for browsing, so nothing is picked and the result of exec is not needed.
void ShowWorkCentres(QWidget* parent) {
    LineList list(WorkCentreType, BrowseMode::Browse, parent);
    list.exec();
}

std::optional<records::TFLINEERecord> SelectAssemblyLine(QWidget* parent) {
    return pickLine(AssemblyLineType, QString(), parent);
}

std::optional<records::TFLINEERecord> SelectWorkCentre(QWidget* parent) {
    return pickLine(WorkCentreType, QString(), parent);
}

std::optional<records::TFLINEERecord> SelectWorkCentreFrom(const QString& start, QWidget* parent) {
    return pickLine(WorkCentreType, start, parent);
}

} // namespace quarvo
