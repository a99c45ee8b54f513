/*
 * Binds command names to the functions that open the warehouse windows. Each entry is a lambda, so
 * registering opens nothing by itself; the window appears when the command is run. The lambdas
 * keep the bare `parent` pointer, so that widget must live as long as the commands can be run.
 */
#include "warehouse/forms/WarehouseCommands.h"

#include "app/shell/CommandTable.h"
#include "warehouse/forms/ArticleStockForm.h"
#include "warehouse/forms/CausalList.h"
#include "warehouse/forms/FifoQueueList.h"
#include "warehouse/forms/LabelQueueForm.h"
#include "warehouse/forms/MovementView.h"
#include "warehouse/forms/WarehouseStockForm.h"

namespace quarvo {

void RegisterWarehouseCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("stockCausals"), [parent] { BrowseCausali(parent); });
    commands.add(QStringLiteral("fifoQueueAll"), [parent] { ShowFifoTutti(parent); });
    commands.add(QStringLiteral("stockByArticle"), [parent] { ShowGiacenze(parent); });
    commands.add(QStringLiteral("stockByWarehouse"), [parent] { ShowGiacenzePerMagazzino(parent); });
    // This command and the four after it call one function and differ only in its letter and flag:
    // 'A', 'F' and 'C' with false, then 'F' and 'C' with true. A wrong pair would open the same
    // window with another selection.
    commands.add(QStringLiteral("stockMovementsByArticle"),
                 [parent] { ShowMovimentiArticolo(QLatin1Char('A'), false, parent); });
    commands.add(QStringLiteral("stockMovementsByArticleToSuppliers"),
                 [parent] { ShowMovimentiArticolo(QLatin1Char('F'), false, parent); });
    commands.add(QStringLiteral("stockMovementsByArticleToCustomers"),
                 [parent] { ShowMovimentiArticolo(QLatin1Char('C'), false, parent); });
    commands.add(QStringLiteral("stockMovementsByArticleSupplier"),
                 [parent] { ShowMovimentiArticolo(QLatin1Char('F'), true, parent); });
    commands.add(QStringLiteral("stockMovementsByArticleCustomer"),
                 [parent] { ShowMovimentiArticolo(QLatin1Char('C'), true, parent); });
    commands.add(QStringLiteral("stockMovementsOfSupplierArticles"),
                 [parent] { ShowMovimentiArticoliFornitore(parent); });
    commands.add(QStringLiteral("articleMarkLabels"), [parent] { ShowMarcaArticolo(parent); });
    commands.add(QStringLiteral("priceLabels"), [parent] { ShowSegnaPrezzo(parent); });
}

} // namespace quarvo
