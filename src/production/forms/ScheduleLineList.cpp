/*
 * Configures an editable grid over FSLINEE and adds two buttons that open calendars. The base form
 * drives the steps and the overrides supply the parts: the filter and order of the query, the
 * defaults of a new row, the check of an edited row and the refusal to delete. The optional type
 * filter narrows the query, fills new rows and decides whether a line's own calendar is offered.
 * The calendar opener is shared by all lists and must be set before a list reads its rows for the
 * buttons to come on.
 */
#include "production/forms/ScheduleLineList.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/db/DbError.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/EditableGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "production/LineSchedule.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quarvo {

namespace {

// Kept in a function so that it is built at first use, whatever the order in which static objects
// start.
ScheduleLineList::CalendarOpener& calendarOpener() {
    static ScheduleLineList::CalendarOpener opener;
    return opener;
}

const char* const PlantDescription = "Stab.Principale";

} // namespace

void ScheduleLineList::setCalendarOpener(CalendarOpener opener) {
    calendarOpener() = std::move(opener);
}

ScheduleLineList::ScheduleLineList(const QString& typeFilter, QWidget* parent)
    : GridEditForm(parent), typeFilter_(typeFilter.trimmed()) {
    setObjectName(S("TfrmFsLinee"));
    setWindowTitle(S("Linee"));
    // These columns stay in the configuration without being seen; initNewRow gives each of them
    // its first value.
    auto hidden = [](const char* name) {
        GridColumn c{QLatin1String(name), QLatin1String(name), 80};
        c.visible = false;
        return c;
    };
    GridEditConfig config;
    config.baseSql.add(S(" select * from FSLINEE where 1 = 1 "));
    config.table = S("FSLINEE");
    config.selectSql = S(" select * from FSLINEE where 1 = 1 $KEYS ");
    config.keyColumns = {S("PL_LINEA")};
    config.columns = {{S("PL_LINEA"), S("Cod.Linea"), 120},
                      {S("PL_DESCRI"), S("Descrizione"), 300},
                      {S("PL_TIPO"), S("Tipo Linea"), 160},
                      {S("PL_ANTICIPO_FIGLI"), LeadDaysCaption, 140},
                      hidden("PL_DATA_INS"),
                      hidden("PL_DATA_VAR"),
                      hidden("PL_CADENZA"),
                      hidden("PL_T_ALLEST"),
                      hidden("PL_STABILIMENTO"),
                      hidden("PL_VALID"),
                      hidden("PL_CAN_DEL")};
    config.caption = S("Linee");
    config.inGridEdit = true;
    config.duplicate = false;
    configure(config);
    if (!typeFilter_.isEmpty()) master().setFixedColumns({S("PL_TIPO")});

    masterEditRow()->setNumberFormat(S("PL_ANTICIPO_FIGLI"), LeadDaysFormat());
    // A failed read of the types is reported here and the form is still built, without the
    // choices.
    try {
        masterEditRow()->setChoices(S("PL_TIPO"), ScheduleLineTypes(DM1()), S("Seleziona Tipo "));
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }

    auto* bar = findChild<QWidget*>(S("browsePage"));
    lineCalendarButton_ = makeBarButton(bar, S("lineCalendarButton"), S("Calendario di\r\nLinea"));
    plantCalendarButton_ = makeBarButton(bar, S("plantCalendarButton"), S("Calendario di\r\nStabilimento"));
    if (auto* box = qobject_cast<QBoxLayout*>(bar->layout())) {
        box->addWidget(lineCalendarButton_);
        box->addWidget(plantCalendarButton_);
    }
    lineCalendarButton_->setEnabled(false);
    plantCalendarButton_->setEnabled(false);
    connect(lineCalendarButton_, &QPushButton::clicked, this, [this] {
        const db::Row* row = masterGrid()->currentRecord();
        if (!row || !calendarOpener() || !lineCalendarButton_->isEnabled()) return;
        calendarOpener()(row->text(S("PL_LINEA")).trimmed(), S(PlantDescription), this);
    });
    connect(plantCalendarButton_, &QPushButton::clicked, this, [this] {
        if (!calendarOpener() || mainQuery().rows().empty()) return;
        calendarOpener()(kPlantCalendarLine, S(PlantDescription), this);
    });
}

// Empty when no selection is open, so a caller can test the result for a choice.
QString ScheduleLineList::chosenLine() const {
    return selection().isOpen() ? selection().text(S("PL_LINEA")).trimmed() : QString();
}

// The order clause must come last: with a filter the text ends in "and PL_TIPO = ? order by
// PL_LINEA", without one the order follows the base condition directly. The line button goes off
// here, and updateCalendarButtons decides on it again once the rows are read.
void ScheduleLineList::addMainConditions(db::SqlFragment& mainSql) {
    lineCalendarButton_->setEnabled(false);
    if (!typeFilter_.isEmpty()) mainSql.add(S(" and PL_TIPO = ? "), {typeFilter_});
    mainSql.add(S(" order by PL_LINEA"));
}

void ScheduleLineList::afterMainOpened() {
    GridEditForm::afterMainOpened();
    updateCalendarButtons();
}

// With no opener or no rows both buttons are off. A list opened without a filter, as
// BrowseScheduleLines does, offers the plant calendar only.
void ScheduleLineList::updateCalendarButtons() {
    const bool rows = !mainQuery().rows().empty();
    const bool calendars = static_cast<bool>(calendarOpener());
    // A line's own calendar belongs to assembly lines, and only a list filtered on them offers it.
    lineCalendarButton_->setEnabled(calendars && typeFilter_ == ScheduleAssemblyType && rows);
    plantCalendarButton_->setEnabled(calendars && rows);
}

void ScheduleLineList::initNewRow(DataSet& q) {
    GridEditForm::initNewRow(q);
    // One reading of the clock serves both dates, so PL_DATA_INS and PL_DATA_VAR start equal.
    const QDateTime now = Clock::now();
    if (!typeFilter_.isEmpty()) q.setValue(S("PL_TIPO"), typeFilter_);
    q.setValue(S("PL_CADENZA"), QVariant::fromValue(Decimal(0)));
    q.setValue(S("PL_T_ALLEST"), QVariant::fromValue(Decimal(0)));
    q.setValue(S("PL_ANTICIPO_FIGLI"), 0);
    q.setValue(S("PL_STABILIMENTO"), S("NOT USED"));
    q.setValue(S("PL_VALID"), 1);
    q.setValue(S("PL_DATA_INS"), now);
    q.setValue(S("PL_DATA_VAR"), now);
    q.setValue(S("PL_CAN_DEL"), S("S"));
}

// Runs the base check first, then changes the row before judging it: capitals are written back so
// that CheckScheduleLine sees the converted code and description, and null lead days count as 0. A
// refusal shows its message, moves to the column at fault and returns false.
bool ScheduleLineList::validateRow(DataSet& q) {
    if (!GridEditForm::validateRow(q)) return false;
    // Codes and descriptions are kept in capitals, as they are typed in the grid.
    for (const char* c : {"PL_LINEA", "PL_DESCRI"})
        if (!q.row().isNull(QLatin1String(c)))
            q.setValue(QLatin1String(c), q.text(QLatin1String(c)).toUpper());
    const qint64 leadDays = q.isNull(S("PL_ANTICIPO_FIGLI")) ? 0 : q.integer(S("PL_ANTICIPO_FIGLI"));
    if (const auto refusal = CheckScheduleLine(q.text(S("PL_TIPO")), q.text(S("PL_DESCRI")),
                                               q.text(S("PL_LINEA")), leadDays)) {
        Messages::warning(refusal->message);
        if (GridEditRow* row = masterEditRow()) row->focusColumn(refusal->column);
        return false;
    }
    // Only a changed row gets a new date; an inserted one keeps the time given by initNewRow.
    if (q.state() == DataSet::State::Edit) q.setValue(S("PL_DATA_VAR"), Clock::now());
    return true;
}

// Refuses every row, whatever its PL_CAN_DEL holds.
bool ScheduleLineList::mayDeleteRow() {
    Messages::warning(LineNotDeletableText);
    return false;
}

void BrowseScheduleLines(QWidget* parent) {
    ScheduleLineList list(QString(), parent);
    list.browse();
}

} // namespace quarvo
