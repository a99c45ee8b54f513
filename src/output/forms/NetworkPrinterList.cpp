/*
 * Sets up the generic grid form to maintain the printer names of the FPRTS table. The constructor
 * only describes the table, its key and its single column; GridEditForm does the work, and
 * validateRow() adds the check on the name.
 */
#include "output/forms/NetworkPrinterList.h"

#include "app/data/DataSet.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"
#include "app/util/TextOutput.h"

namespace quarvo {

NetworkPrinterList::NetworkPrinterList(QWidget* parent) : GridEditForm(parent) {
    setObjectName(QStringLiteral("TFPRTAB"));
    setWindowTitle(QStringLiteral("Tabella stampanti di rete"));
    GridEditConfig config;
    // The condition that is always true gives the statement a where clause, so further conditions
    // can follow with "and".
    config.baseSql.add(QStringLiteral(" select * from FPRTS where 1 = 1 "));
    config.table = QStringLiteral("FPRTS");
    config.selectSql = QStringLiteral(" select * from FPRTS where 1 = 1 $KEYS ");
    config.keyColumns = {QStringLiteral("NOME_STAMPANTE")};
    config.columns = {{QStringLiteral("NOME_STAMPANTE"), QStringLiteral("Nome stampante"), 320}};
    config.caption = QStringLiteral("Tabella stampanti di rete");
    config.inGridEdit = true;
    config.duplicate = false;
    configure(config);
}

// The general checks come first and may already refuse the row. A non-empty problem text then
// refuses the name, and the focus returns to its column if an edit row exists.
bool NetworkPrinterList::validateRow(DataSet& main) {
    if (!GridEditForm::validateRow(main)) return false;
    const QString column = QStringLiteral("NOME_STAMPANTE");
    const QString problem = text::PrinterNameProblem(main.text(column));
    if (problem.isEmpty()) return true;
    Messages::error(problem);
    if (GridEditRow* row = masterEditRow()) row->focusColumn(column);
    return false;
}

void BrowseStampantiRete(QWidget* parent) {
    NetworkPrinterList list(parent);
    list.browse();
}

} // namespace quarvo
