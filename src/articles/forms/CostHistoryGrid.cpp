/*
 * Lets the user edit by hand the cost and price history of one article, at most one row per day.
 * The constructor hands the base form its SQL, keys and columns; the overrides then narrow the
 * query to the article, fill a new row and check a row. The one-per-day rule is met twice:
 * initNewRow proposes a date that respects it, and validateRow enforces it, because the date can
 * be retyped. A database error in either check is shown as a message, not thrown on.
 */
#include "articles/forms/CostHistoryGrid.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "articles/CostHistory.h"

#include <exception>
#include <memory>

namespace quarvo {

namespace {

GridColumn amount(const char* name, const char* caption, int decimals) {
    GridColumn c{QLatin1String(name), QString::fromUtf8(caption), 110};
    c.format = ColFormat::Decimal;
    c.decimals = decimals;
    return c;
}

// These start at zero in a new row, not at null; an amount column added to the grid needs its name
// here too.
const char* const AmountColumns[] = {"COSTOLA", "COSTOIN",       "COSTOCP",
                                     "PZ_STD",  "PZ_IMPONIBILE", "PZ_LISTINO"};

} // namespace

CostHistoryGrid::CostHistoryGrid(const QString& code, const QString& description, QWidget* parent)
    : GridEditForm(parent), code_(code), description_(description) {
    setObjectName(QStringLiteral("FFARSTOPC"));
    setWindowTitle(QStringLiteral("Storico costi"));
    GridColumn article{QStringLiteral("CODART"), QStringLiteral("CODART"), 80};
    article.visible = false;
    GridColumn day{QStringLiteral("DATA_VAR"), QStringLiteral("Data Ins/Var"), 90};
    day.format = ColFormat::Date;
    GridEditConfig config;
    // The always true condition lets addMainConditions append its text beginning with "and".
    config.baseSql.add(QStringLiteral(" select * from FARTSTOPC where 1 = 1"));
    config.table = QStringLiteral("FARTSTOPC");
    config.selectSql = QStringLiteral(" select * from FARTSTOPC where 1 = 1 $KEYS ");
    config.keyColumns = {QStringLiteral("CODART"), QStringLiteral("DATA_VAR")};
    const int totals = TotalDecimals();
    config.columns = {article,
                      day,
                      amount("PZ_STD", "Costo standard", 5),
                      amount("COSTOLA", "Costo lavorazione", 5),
                      amount("COSTOCP", "Costo CP", 5),
                      amount("COSTOIN", "Costo (Std+Lav+CP)", 5),
                      amount("PZ_IMPONIBILE", "Pz.Imponibile ", totals),
                      amount("PZ_LISTINO", "Pz.Listino", totals)};
    config.caption = QStringLiteral("STORICO COSTI/PZ.DI VENDITA PER: ") + description_.trimmed() +
                     QStringLiteral(" (") + code_.trimmed() + QStringLiteral(") ");
    config.inGridEdit = true;
    config.duplicate = false;
    configure(config);
}

// The order by ends the statement, so a condition appended after this fragment would break the
// SQL. The code travels as a parameter, not as text.
void CostHistoryGrid::addMainConditions(db::SqlFragment& mainSql) {
    mainSql.add(QStringLiteral(" and CODART = ? order by DATA_VAR"), {code_});
}

void CostHistoryGrid::afterMainOpened() {
    GridEditForm::afterMainOpened();
    masterGrid()->setCaption(config().caption);
}

void CostHistoryGrid::initNewRow(DataSet& q) {
    GridEditForm::initNewRow(q);
    QDate day = Clock::today();
    try {
        // A second row of the day starts on a day nobody uses, to be changed by hand.
        if (StoricoExists(DM1(), code_, day)) day = BlankDate();
    } catch (const db::DbError& e) {
        // If the check fails, the row still opens on today's date; validateRow repeats the lookup
        // later.
        Messages::error(e.message());
    }
    q.setValue(QStringLiteral("CODART"), code_);
    q.setValue(QStringLiteral("DATA_VAR"), day);
    for (const char* c : AmountColumns)
        q.setValue(QLatin1String(c), QVariant::fromValue(Decimal(0)));
}

// Compares the typed day with the one held in the row list. Changing only a price on the row of 5
// March passes without a lookup; moving that row to 7 March is refused if 7 March already has a
// row.
bool CostHistoryGrid::validateRow(DataSet& q) {
    if (!GridEditForm::validateRow(q)) return false;
    const QDate day = q.date(QStringLiteral("DATA_VAR"));
    // A changed row keeps its own day: only a move onto another row's day is a duplicate.
    if (q.state() == DataSet::State::Edit && q.recNo() >= 0 &&
        q.rows().at(static_cast<size_t>(q.recNo())).date(QStringLiteral("DATA_VAR")) == day)
        return true;
    try {
        if (!StoricoExists(DM1(), code_, day)) return true;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        // When the lookup fails nobody knows whether the day is free, so the row is refused.
        return false;
    }
    Messages::warning(DuplicateStoricoText(day));
    return false;
}

// Closing is held back while a row is being typed, so the user has to confirm or cancel it first.
void CostHistoryGrid::reject() {
    if (isEditing()) {
        Messages::warning(QStringLiteral("Prima di uscire confernare o annullare l'operazione in corso"));
        return;
    }
    GridEditForm::reject();
}

void ShowStorico(const QString& code, const QString& description, QWidget* parent) {
    std::unique_ptr<CostHistoryGrid> form;
    if (!MakeGuarded(QStringLiteral("FFArtStopc"),
                     [&] { form = std::make_unique<CostHistoryGrid>(code, description, parent); })) {
        return;
    }
    form->browse();
}

} // namespace quarvo
