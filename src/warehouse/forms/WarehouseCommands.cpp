#include "warehouse/forms/WarehouseCommands.h"

#include "app/shell/CommandTable.h"
#include "warehouse/forms/ArticleStockForm.h"
#include "warehouse/forms/CausalList.h"
#include "warehouse/forms/FifoQueueList.h"

namespace quarvo {

void RegisterWarehouseCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("stockCausals"), [parent] { BrowseCausali(parent); });
    commands.add(QStringLiteral("fifoQueueAll"), [parent] { ShowFifoTutti(parent); });
    commands.add(QStringLiteral("stockByArticle"), [parent] { ShowGiacenze(parent); });
}

} // namespace quarvo
