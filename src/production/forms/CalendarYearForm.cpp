/*
 * Lists the production years of one line and offers commands to generate the next year, regenerate
 * the current one, edit its months and open the working times. The command lambdas are built
 * before the form's own part exists, so they reach it through a shared State: the line, the next
 * year and a refresh callback. RefreshYears runs after a list load and on a change of current row,
 * and stores the year that a later generation uses. Both generation commands ask for the hours
 * first and report through the same helper.
 */
#include "production/forms/CalendarYearForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "production/LineCalendars.h"
#include "production/forms/CalendarMonthsForm.h"
#include "production/forms/WorkingHoursDialog.h"
#include "production/forms/WorkingTimesForm.h"

#include <QPushButton>

#include <memory>

namespace quarvo {

namespace {

const QString Year = QStringLiteral("ANNO");
const QString RegenerateName = QStringLiteral("regenerateButton");

// Gives 0 when the list has no current row; the regeneration command stops on that value.
int currentYearOf(const RecordListForm& list) {
    const db::Row* row = list.currentRecord();
    return row ? static_cast<int>(row->integer(Year)) : 0;
}

// An empty failure text means success, the convention of both generation calls.
void generated(int year, const QString& failure) {
    if (failure.isEmpty())
        Messages::info(QStringLiteral("Generazione Calendario avvenuta correttamente!!"));
    else
        Messages::error(QStringLiteral("Errore in Generazione Calendario Anno ") + QString::number(year) +
                        QLatin1Char('\n') + failure);
}

RecordListConfig calendarConfig(const std::shared_ptr<CalendarYearForm::State>& state) {
    const QString line = state->line;
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFCALEN");
    c.caption = QStringLiteral("Calendario di Produzione");
    c.table = QStringLiteral("FCALEN");
    // FCALEN can hold many rows of a year; distinct folds them into one, which lets the year alone
    // serve as the key.
    c.sql = {QStringLiteral("select distinct ANNO from FCALEN where LINEA = ? "), {line}};
    c.columns = {{Year, QStringLiteral("ANNO"), 100}};
    c.keyColumns = {Year};
    c.defaultSortColumn = Year;
    c.hidesUnusedButtons = true;
    c.gridCaption = QStringLiteral("Calendario di Produzione per Linea ") + line;
    c.texts.close = QStringLiteral("&Esci");
    c.texts.insert = QStringLiteral("Genera Anno ");
    c.texts.modify = QStringLiteral("&Modifica");
    c.texts.openFailed = QStringLiteral("Archivio Non disponibile:");
    // Generation: the hours first, then the twelve months in the list's transaction.
    c.insertWithCard = [line, state](RecordListForm& list) -> std::optional<db::Params> {
        // Read before the dialog opens, so the year generated is the one the button showed.
        const int year = state->nextYear;
        const auto hours = WorkingHoursDialog::AskHours(line, &list);
        if (!hours) return std::nullopt;
        const QString failure =
            GenerateYear(*DataModule::instance(), line, year, hours->morning, hours->afternoon);
        generated(year, failure);
        // A failure, like a cancelled dialog, returns nullopt; only a success hands the list the
        // new year as the key of its row.
        if (!failure.isEmpty()) return std::nullopt;
        return db::Params{year};
    };
    c.modifyWithCard = [line](RecordListForm& list, const db::Row& row) {
        // The form is built inside the guard, so a false result leaves months null and must return
        // before it is used.
        std::unique_ptr<CalendarMonthsForm> months;
        if (!MakeGuarded(QStringLiteral("FMFCALEN"),
                         [&] { months = std::make_unique<CalendarMonthsForm>(&list); }))
            return false;
        return months->ShowMonths(line, static_cast<int>(row.integer(Year)));
    };
    c.activated = [](RecordListForm& list) { list.modifyRow(); };
    // The callback is empty until the constructor body sets it and again after the destructor,
    // hence the test before the call.
    c.currentRowChanged = [state](RecordListForm&) {
        if (state->refresh) state->refresh();
    };
    c.actions.push_back(
        {RegenerateName, QStringLiteral("&Rigenera Anno "), QKeySequence(), [line](RecordListForm& list) {
             const int year = currentYearOf(list);
             if (year == 0) return;
             // The hours first: a dialog left keeps the year as it is.
             const auto hours = WorkingHoursDialog::AskHours(line, &list);
             if (!hours) return;
             generated(year,
                       RegenerateYear(*DataModule::instance(), line, year, hours->morning, hours->afternoon));
             // Runs after a failure too, so the list shows what the table holds and returns to the
             // same year.
             list.reloadAt({year});
         }});
    c.actions.push_back({QStringLiteral("workingTimesButton"), QStringLiteral("&Gestione Orari"),
                         QKeySequence(), [line](RecordListForm& list) { ShowWorkingTimes(line, &list); }});
    return c;
}

} // namespace

CalendarYearForm::CalendarYearForm(const QString& line, QWidget* parent)
    : CalendarYearForm(std::make_shared<State>(State{line.trimmed(), 0, {}}), parent) {}

// The base is initialised before state_, so calendarConfig copies the pointer into its lambdas
// before the move. Swapping that order would hand them a null State.
CalendarYearForm::CalendarYearForm(std::shared_ptr<State> state, QWidget* parent)
    : RecordListForm(calendarConfig(state), nullptr, parent), state_(std::move(state)) {
    state_->refresh = [this] { RefreshYears(); };
    connect(this, &RecordListForm::listLoaded, this, &CalendarYearForm::RefreshYears);
}

CalendarYearForm::~CalendarYearForm() {
    // The base, which holds the lambdas, is destroyed after this body. Clearing the callback keeps
    // a late row change from calling into a form already half gone.
    state_->refresh = nullptr;
}

void CalendarYearForm::RefreshYears() {
    try {
        state_->nextYear = NextCalendarYear(*DataModule::instance(), state_->line, Clock::today().year());
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral(" Errore in Estrazione Anno da Calendario:") + e.message());
        // The exception comes before the assignment, so nextYear, the captions and the enabled
        // states stay as they were.
        return;
    }
    insertButton()->setText(QStringLiteral("Genera Anno ") + QString::number(state_->nextYear));
    const bool any = hasRows();
    modifyButton()->setEnabled(any);
    QPushButton* regenerate = actionButton(RegenerateName);
    regenerate->setEnabled(any);
    // With 2024 current the caption reads "Rigenera Anno 2024"; an empty list leaves it without a
    // year.
    regenerate->setText(QStringLiteral("&Rigenera Anno ") +
                        (any ? QString::number(currentYearOf(*this)) : QString()));
    if (!any) insertButton()->setFocus();
}

void ShowCalendar(const QString& line, const QString& /*description*/, QWidget* parent) {
    std::unique_ptr<CalendarYearForm> form;
    if (!MakeGuarded(QStringLiteral("FFCALEN"),
                     [&] { form = std::make_unique<CalendarYearForm>(line, parent); }))
        return;
    form->exec();
}

} // namespace quarvo
