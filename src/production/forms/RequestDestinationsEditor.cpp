/*
 * Grid editor for the FS_TYPES4REQUEST table, set up almost wholly through a GridEditConfig handed
 * to the base form. The constructor describes the queries, key and columns, then ties the
 * TR_TIPOLINEA column to the list of allowed destinations. When a row is validated, the base
 * form's checks run first and CheckRequestDestination then judges the destination.
 * BrowseRequestDestinations() builds the editor on the stack and browses with it.
 */
#include "production/forms/RequestDestinationsEditor.h"

#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/db/DbError.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "production/LineSchedule.h"

namespace quarvo {

RequestDestinationsEditor::RequestDestinationsEditor(QWidget* parent) : GridEditForm(parent) {
    setObjectName(S("TfrmFsTipartRichieste"));
    setWindowTitle(S("Destinazione richiesta per tipo articolo/approvvigionamento"));
    GridColumn supplied{S("TR_FORNITO_CL"), S("Fornito C/L"), 60};
    supplied.visible = false;
    GridEditConfig config;
    // The condition that is always true gives the query a WHERE clause, so further conditions can
    // be appended with "and".
    config.baseSql.add(S(" select * from FS_TYPES4REQUEST where 1 = 1 "));
    config.table = S("FS_TYPES4REQUEST");
    config.selectSql = S(" select * from FS_TYPES4REQUEST where 1 = 1 $KEYS ");
    config.keyColumns = {S("TR_CODICE")};
    // The bands of the grid ("Tipo articolo", "Approvvigionamento", "Tipo linea/Reaparto") are
    // carried by the headings.
    config.columns = {{S("TR_CODICE"), S("Cod."), 70},
                      {S("TR_TIPOART"), S("Tipo articolo Cod."), 110},
                      {S("TR_DESCTIPOART"), S("Tipo articolo Descrizione"), 220},
                      {S("TR_APPROV"), S("Approvvigionamento Cod."), 150},
                      {S("TR_DESCAPPROV"), S("Approvvigionamento Descrizione"), 220},
                      supplied,
                      {S("TR_TIPOLINEA"), S("Tipo linea/Reaparto Destinazione"), 200}};
    config.caption = S("Destinazione richiesta per tipo articolo/approvvigionamento");
    config.inGridEdit = true;
    config.duplicate = false;
    configure(config);
    // A database error while reading the destinations is shown and goes no further, so the form is
    // still built, but without the choices for this column.
    try {
        masterEditRow()->setChoices(S("TR_TIPOLINEA"), RequestDestinations(DM1()), S("Destinazione"));
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
}

void RequestDestinationsEditor::addMainConditions(db::SqlFragment& mainSql) {
    // An ORDER BY closes the statement, so any further condition has to be added to mainSql before
    // this text.
    mainSql.add(S(" order by TR_CODICE"));
}

bool RequestDestinationsEditor::validateRow(DataSet& q) {
    if (!GridEditForm::validateRow(q)) return false;
    // A refusal carries both the message and the column at fault; the cursor is put on that column
    // and false is returned.
    if (const auto refusal = CheckRequestDestination(q.text(S("TR_TIPOLINEA")))) {
        Messages::warning(refusal->message);
        if (GridEditRow* row = masterEditRow()) row->focusColumn(refusal->column);
        return false;
    }
    return true;
}

void BrowseRequestDestinations(QWidget* parent) {
    RequestDestinationsEditor editor(parent);
    editor.browse();
}

} // namespace quarvo
