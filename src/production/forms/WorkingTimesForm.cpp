/*
 * Edits the FORLAV periods of one line in a grid, leaving the period rules to the LineCalendars
 * functions. The constructor describes query, key and columns; initNewRow fills a new row from
 * NewWorkingPeriod, and validateRow turns the row into a WorkingPeriod for ValidatePeriod to
 * judge. Database errors in either step become a message instead of leaving the form.
 */
#include "production/forms/WorkingTimesForm.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"
#include "production/LineCalendars.h"

#include <memory>

namespace quarvo {

namespace {

const QString Line = QStringLiteral("FL_LINEA");
const QString MorningStart = QStringLiteral("FL_INIAM");
const QString AfternoonStart = QStringLiteral("FL_INIPM");
const QString Start = QStringLiteral("FL_DATA_INI_VAL");
const QString End = QStringLiteral("FL_DATA_FIN_VAL");

} // namespace

WorkingTimesForm::WorkingTimesForm(const QString& line, QWidget* parent)
    : GridEditForm(parent), line_(line.trimmed()) {
    setObjectName(QStringLiteral("TFFORLAV"));
    setWindowTitle(QStringLiteral("Orari Lavorativi"));
    GridEditConfig config;
    config.baseSql.add(QStringLiteral(" select * from FORLAV where FL_LINEA = ? "), {line_});
    config.table = QStringLiteral("FORLAV");
    config.selectSql = QStringLiteral(" select * from FORLAV where 1 = 1 $KEYS ");
    // A period is found by its start: the start stays while a period is modified.
    config.keyColumns = {Line, Start};
    // Hidden, yet still a column of the grid: it is half of the row key, and initNewRow fills it
    // without the user typing it.
    GridColumn lineColumn{Line, Line, 80};
    lineColumn.visible = false;
    config.columns = {lineColumn,
                      {MorningStart, QStringLiteral("Inizio Lav. AM"), 90},
                      {AfternoonStart, QStringLiteral("Inizio Lav. PM"), 90},
                      {Start, QStringLiteral("DA DATA"), 110, ColFormat::Date},
                      {End, QStringLiteral("A DATA"), 110, ColFormat::Date}};
    config.caption = QStringLiteral(" Orari Lavorativi per Linea ") + line_;
    config.inGridEdit = true;
    config.duplicate = false;
    configure(config);
}

void WorkingTimesForm::initNewRow(DataSet& q) {
    GridEditForm::initNewRow(q);
    // If the database fails, the new row still opens with only the line filled in, and the user
    // can type the rest.
    const WorkingPeriod p = [this] {
        try {
            return NewWorkingPeriod(*DataModule::instance(), line_);
        } catch (const db::DbError& e) {
            Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
            WorkingPeriod none;
            none.line = line_;
            return none;
        }
    }();
    q.setValue(Line, p.line);
    q.setValue(MorningStart, p.morningStart);
    q.setValue(AfternoonStart, p.afternoonStart);
    q.setValue(Start, p.start.isValid() ? QVariant(p.start) : QVariant());
    q.setValue(End, p.end);
}

bool WorkingTimesForm::validateRow(DataSet& q) {
    if (!GridEditForm::validateRow(q)) return false;
    WorkingPeriod p;
    // The line comes from the form and not from the row, so a period is checked against the line
    // the form was opened for.
    p.line = line_;
    p.morningStart = q.text(MorningStart).trimmed();
    p.afternoonStart = q.text(AfternoonStart).trimmed();
    p.start = q.isNull(Start) ? QDate() : q.date(Start);
    p.end = q.isNull(End) ? QDate() : q.date(End);
    std::optional<QDate> edited;
    // For a stored row this is its key: the start cannot change during a modification, so it still
    // names the period being edited. On an insert it stays empty.
    if (q.state() != DataSet::State::Insert) edited = p.start;
    std::optional<PeriodFailure> failure;
    try {
        failure = ValidatePeriod(*DataModule::instance(), p, edited);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + e.message());
        return false;
    }
    if (!failure) {
        // The row takes the times from the checked period, so they are saved at least trimmed and
        // not as typed.
        q.setValue(MorningStart, p.morningStart);
        q.setValue(AfternoonStart, p.afternoonStart);
        return true;
    }
    Messages::warning(failure->message);
    // Start is the fallback: a failure on a field not tested here puts the cursor on the start
    // date.
    const QString column = failure->field == PeriodField::MorningStart     ? MorningStart
                           : failure->field == PeriodField::AfternoonStart ? AfternoonStart
                           : failure->field == PeriodField::End            ? End
                                                                           : Start;
    if (GridEditRow* row = masterEditRow()) row->focusColumn(column);
    return false;
}

void ShowWorkingTimes(const QString& line, QWidget* parent) {
    std::unique_ptr<WorkingTimesForm> form;
    // The form is built inside the guard; when that fails there is nothing to browse. The
    // unique_ptr destroys the form when this function returns.
    if (!MakeGuarded(QStringLiteral("FFORLAV"),
                     [&] { form = std::make_unique<WorkingTimesForm>(line, parent); }))
        return;
    form->browse();
}

} // namespace quarvo
