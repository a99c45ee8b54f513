/*
 * Configures a two-level grid editor, table headers above and their items below, and fills in the
 * steps the base form leaves open: defaults for new rows, checks before a write or a delete, and
 * the layout of the item grid. Header and items are tied by the table number, TK_CODTAB in one and
 * DK_CODTAB in the other. The current header also decides which value columns the items show, so
 * the item grid is laid out again whenever the header query opens or its cursor moves.
 */
#include "articles/forms/GenericTableEditor.h"

#include "app/data/DataSetHelpers.h"
#include "app/db/Decimal.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "articles/CodeTables.h"

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// The operator the audit columns name for this editor.
const QString kOperator = QStringLiteral("CGMAIN");

// Builds a column that the grid knows but does not show. Its name must be the database column's,
// since showHeaderColumns() finds it by that name when a header calls for it.
GridColumn hidden(const char* name) {
    GridColumn c{QLatin1String(name), QLatin1String(name), 60};
    c.visible = false;
    return c;
}

} // namespace

GenericTableEditor::GenericTableEditor(QWidget* parent) : MasterDetailEditForm(parent) {
    setObjectName(QStringLiteral("TfrmFTDBIKI"));
    setWindowTitle(QStringLiteral("Tabelle gen.manutenibili"));

    GridEditConfig headers;
    // The condition that is always true lets further conditions be appended with a plain "and".
    headers.baseSql.add(QStringLiteral(" select * from fttbki where 1=1"));
    headers.table = QStringLiteral("FTTBKI");
    headers.selectSql = QStringLiteral(" select * from fttbki where 1 = 1 $KEYS ");
    headers.keyColumns = {QStringLiteral("TK_CODTAB")};
    // The table number stays hidden because the operator does not type it: validateRow() assigns
    // it.
    headers.columns = {hidden("TK_CODTAB"),
                       {QStringLiteral("TK_CODALF"), QStringLiteral("Cod.alfa"), 120},
                       {QStringLiteral("TK_DESCRIZIONE"), QStringLiteral("Descrizione"), 360}};
    headers.caption = QStringLiteral("TABELLE");
    headers.inGridEdit = true;
    headers.duplicate = false;
    configure(headers);

    DetailGridConfig items;
    items.table = QStringLiteral("FDTBKI");
    // An item is identified by table, numeric code and alphanumeric code together. In table 5,
    // number 1 with "A" and number 1 with "B" are two different keys.
    items.keyColumns = {QStringLiteral("DK_CODTAB"), QStringLiteral("DK_CODNUM"),
                        QStringLiteral("DK_CODALF")};
    items.linkColumn = QStringLiteral("DK_CODTAB");
    items.masterColumn = QStringLiteral("TK_CODTAB");
    items.columns = {hidden("DK_CODTAB"),
                     {QStringLiteral("DK_CODALF"), QStringLiteral("Codice"), 100},
                     {QStringLiteral("DK_CODNUM"), QStringLiteral("Cod.Num."), 70},
                     {QStringLiteral("DK_DESCRIZIONE"), QStringLiteral("Descrizione"), 300}};
    // The value columns wait, hidden, for a header that names them.
    for (const codetables::GenericValueColumn& c : codetables::GenericValueColumns(db::Row()))
        items.columns.push_back(hidden(c.column.toLatin1().constData()));
    items.inGridEdit = true;
    configureDetail(items);
}

// Takes a copy of the item grid's columns, adjusts the value columns and hands the whole set back.
// A column the header names becomes visible with the header's caption and a width of 100; any
// other value column is hidden and gets its own name back, so no caption of the previous header
// lingers. Columns that are not value columns, such as DK_CODALF, pass through unchanged.
void GenericTableEditor::showHeaderColumns() {
    const DataSet& header = mainQuery();
    // With the query closed or without rows there is no header row to read, so an empty row stands
    // in for it and the grid title is cleared.
    const bool any = header.isOpen() && !IsDataSetEmpty(header);
    GridColumns cols = detailGrid()->model()->columns();
    for (const codetables::GenericValueColumn& v :
         codetables::GenericValueColumns(any ? header.row() : db::Row())) {
        for (GridColumn& c : cols) {
            if (c.name.compare(v.column, Qt::CaseInsensitive) != 0) continue;
            c.visible = v.visible;
            c.caption = v.visible ? v.caption : v.column;
            c.width = v.visible ? 100 : c.width;
        }
    }
    detailGrid()->setColumns(cols);
    detailGrid()->setCaption(any ? QStringLiteral(">> ") + header.text(QStringLiteral("TK_DESCRIZIONE"))
                                 : QString());
}

// The columns are set before the base class does its part, here and in mainRowChanged(), so that
// whatever it does with the item grid meets the layout of the new header.
void GenericTableEditor::afterMainOpened() {
    showHeaderColumns();
    MasterDetailEditForm::afterMainOpened();
}

void GenericTableEditor::mainRowChanged() {
    showHeaderColumns();
    MasterDetailEditForm::mainRowChanged();
}

// The number 0 is only provisional; validateRow() replaces it when the row is written. The base
// runs first, so the values set here win over its defaults. Creation and change stamps share one
// reading of the clock and are therefore equal on a new row.
void GenericTableEditor::initNewRow(DataSet& q) {
    MasterDetailEditForm::initNewRow(q);
    const QDateTime now = Clock::now();
    q.setValue(QStringLiteral("TK_CODTAB"), 0);
    q.setValue(QStringLiteral("TK_CODALF"), QString());
    q.setValue(QStringLiteral("TK_DESCRIZIONE"), QString());
    for (const codetables::GenericValueColumn& c : codetables::GenericValueColumns(db::Row()))
        q.setValue(c.captionColumn, QString());
    q.setValue(QStringLiteral("TK_GRUPPO"), 0);
    q.setValue(QStringLiteral("TK_SOCIETA"), 1);
    q.setValue(QStringLiteral("TK_DAINS"), now);
    q.setValue(QStringLiteral("TK_OPINS"), kOperator);
    q.setValue(QStringLiteral("TK_DAVAR"), now);
    q.setValue(QStringLiteral("TK_OPVAR"), kOperator);
}

// The number has to be set before the duplicate check, which receives it along with the code. Only
// inserted rows are numbered; an edited header keeps its number, as its items refer to it. If the
// code is refused, the next attempt asks for a number again.
bool GenericTableEditor::validateRow(DataSet& q) {
    if (!MasterDetailEditForm::validateRow(q)) return false;
    if (q.state() == DataSet::State::Insert) {
        // Numbered at the write, so that a header added meanwhile elsewhere is not overtaken.
        try {
            // A failure to get the number is reported here and refuses the row, so it is not
            // written with the provisional 0.
            q.setValue(QStringLiteral("TK_CODTAB"), codetables::NextGenericTableNumber(DM1()));
        } catch (const std::exception& e) {
            Messages::error(QStringLiteral("Errore in Apertura Archivio :") + QString::fromUtf8(e.what()));
            return false;
        }
    }
    // The programs find a table by its code: two tables of one code would mix their items.
    const QString code = q.text(QStringLiteral("TK_CODALF"));
    // A blank code is not checked, so several headers may go without one. The table's own number
    // is passed because a header being edited is already stored under its code.
    if (!code.trimmed().isEmpty() &&
        codetables::GenericTableNameExists(DM1(), code, q.integer(QStringLiteral("TK_CODTAB")))) {
        Messages::warning(codetables::CodeExistsText(code));
        masterEditRow()->focusColumn(QStringLiteral("TK_CODALF"));
        return false;
    }
    return true;
}

// The base may refuse first. The database is asked for items only when masterInUse() holds,
// because of the order of the two conditions.
bool GenericTableEditor::mayDeleteRow() {
    if (!MasterDetailEditForm::mayDeleteRow()) return false;
    if (masterInUse() &&
        codetables::GenericTableHasItems(DM1(), mainQuery().integer(QStringLiteral("TK_CODTAB")))) {
        Messages::warning(codetables::GenericTableHasItemsText());
        return false;
    }
    return true;
}

// The new item takes its table number from the current header, which is what makes it appear under
// that header. The alphanumeric code starts as one blank, the same value validateDetailRow() puts
// in place of a null.
void GenericTableEditor::initNewDetailRow(DataSet& q) {
    MasterDetailEditForm::initNewDetailRow(q);
    const QDateTime now = Clock::now();
    const QDate empty = BlankDate();
    q.setValue(QStringLiteral("DK_CODTAB"), mainQuery().value(QStringLiteral("TK_CODTAB")));
    q.setValue(QStringLiteral("DK_CODNUM"), 0);
    q.setValue(QStringLiteral("DK_CODALF"), QStringLiteral(" "));
    q.setValue(QStringLiteral("DK_DESCRIZIONE"), QString());
    for (const char* c : {"DK_INTEGER1", "DK_INTEGER2", "DK_INTEGER3"})
        q.setValue(QLatin1String(c), 0);
    // The zero is stored as a Decimal inside the variant, so these columns start with the decimal
    // type and not with an int or a double.
    for (const char* c : {"DK_FLOAT1", "DK_FLOAT2", "DK_FLOAT3"})
        q.setValue(QLatin1String(c), QVariant::fromValue(Decimal()));
    for (const char* c : {"DK_DATE1", "DK_DATE2", "DK_DATE3"})
        q.setValue(QLatin1String(c), empty);
    for (const char* c : {"DK_CHAR2", "DK_CHAR12", "DK_CHAR50"})
        q.setValue(QLatin1String(c), QString());
    q.setValue(QStringLiteral("DK_GRUPPO"), 0);
    q.setValue(QStringLiteral("DK_SOCIETA"), 1);
    q.setValue(QStringLiteral("DK_DAINS"), now);
    q.setValue(QStringLiteral("DK_OPINS"), kOperator);
    q.setValue(QStringLiteral("DK_DAVAR"), now);
    q.setValue(QStringLiteral("DK_OPVAR"), kOperator);
}

// The code is checked as typed, then a null is turned into the blank, and the duplicate search
// reads the field again so that it looks for the value that will be stored. Only inserts are
// searched, since an edited row would find itself. The base check comes last and sees the adjusted
// row.
bool GenericTableEditor::validateDetailRow(DataSet& q) {
    const QVariant codnum = q.value(QStringLiteral("DK_CODNUM"));
    const QString codalf = q.text(QStringLiteral("DK_CODALF"));
    if (const QString msg = codetables::CheckGenericItem(codnum, codalf); !msg.isEmpty()) {
        Messages::warning(msg);
        return false;
    }
    // A cleared alphanumeric code is the blank the column holds for "none".
    if (q.isNull(QStringLiteral("DK_CODALF"))) q.setValue(QStringLiteral("DK_CODALF"), QStringLiteral(" "));
    if (q.state() == DataSet::State::Insert &&
        codetables::GenericItemExists(DM1(), q.integer(QStringLiteral("DK_CODTAB")), codnum,
                                      q.text(QStringLiteral("DK_CODALF")))) {
        // The message names the code the operator can recognise: with number 12 and a blank
        // alphanumeric code it speaks of 12, otherwise of the alphanumeric code.
        Messages::warning(
            codetables::CodeExistsText(codalf.trimmed().isEmpty() ? codnum.toString() : codalf));
        return false;
    }
    return MasterDetailEditForm::validateDetailRow(q);
}

// The editor is created inside MakeGuarded; when that gives false the function returns before the
// pointer, possibly still null, is used.
void ShowGenericTables(QWidget* parent) {
    std::unique_ptr<GenericTableEditor> frm;
    if (!MakeGuarded(QStringLiteral("frmFTDBIKI REPORT"),
                     [&] { frm = std::make_unique<GenericTableEditor>(parent); })) {
        return;
    }
    frm->browse();
}

} // namespace quarvo
