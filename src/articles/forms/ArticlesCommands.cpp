#include "articles/forms/ArticlesCommands.h"

#include "app/shell/CommandTable.h"
#include "articles/forms/ArticleList.h"
#include "articles/forms/ArticleSupplierAllLinks.h"
#include "articles/forms/BomEditor.h"
#include "articles/forms/BomWhereUsedList.h"
#include "articles/forms/CodeTableEditor.h"
#include "articles/forms/ConfiguratorFamilyList.h"
#include "articles/forms/CostRollupProgress.h"
#include "articles/forms/GenericArticleList.h"
#include "articles/forms/GenericTableEditor.h"
#include "articles/forms/PlantList.h"
#include "articles/forms/PriceListExport.h"
#include "articles/forms/ProductClassEditor.h"
#include "articles/forms/VatCodeList.h"
#include "articles/forms/WarehouseList.h"

namespace quarvo {

void RegisterArticlesCommands(CommandTable& commands, QWidget* parent) {
    commands.add(QStringLiteral("unitsOfMeasure"), [parent] { CodeTableEditor::BrowseUnitaMisura(parent); });
    // Shown only with SwProduzione, as the menu says.
    commands.add(QStringLiteral("genericArticles"), [parent] { BrowseGenerici(parent); });
    // Its question is asked by the main window.
    commands.add(QStringLiteral("recalcPriceListCosts"), [parent] { RicalcolaCostiListino(parent); });
    commands.add(QStringLiteral("supplierArticleLinks"), [parent] { BrowseLegami(parent); });
    commands.add(QStringLiteral("articleList"), [parent] { BrowseArticoli(parent); });
    commands.add(QStringLiteral("exportArticlePriceList"), [parent] { ShowExportListino(parent); });
    // Bill of materials of a picked article, downward and upward.
    commands.add(QStringLiteral("bomExplosion"), [parent] { EsplosioneDistinta(parent); });
    commands.add(QStringLiteral("bomImplosion"), [parent] { ImplosioneDistinta(parent); });
    // The configurator's families; shown only with SwManutenzioneMotore, as the menu says.
    commands.add(QStringLiteral("configuratorFamilies"), [parent] { BrowseFamiglie(parent); });
    commands.add(QStringLiteral("productClasses"), [parent] { BrowseClassiProdotto(parent); });
    commands.add(QStringLiteral("vatCodes"), [parent] { BrowseAliquote(parent); });
    commands.add(QStringLiteral("plants"), [parent] { BrowseStabilimenti(parent); });
    commands.add(QStringLiteral("warehouses"), [parent] { BrowseMagazzini(parent); });
    commands.add(QStringLiteral("transportMeans"), [parent] { CodeTableEditor::BrowseMezzi(parent); });
    commands.add(QStringLiteral("goodsAppearance"), [parent] { CodeTableEditor::BrowseAspettoBeni(parent); });
    // Shown only with SwDifetti, as the menu says.
    commands.add(QStringLiteral("defects"), [parent] { CodeTableEditor::BrowseDifetti(parent); });
    // The main window asks the supervisor password before it runs.
    commands.add(QStringLiteral("genericTables"), [parent] { ShowGenericTables(parent); });
}

} // namespace quarvo
