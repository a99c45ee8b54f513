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
    commands.add(QStringLiteral("Unitadimisura1"), [parent] { CodeTableEditor::BrowseUnitaMisura(parent); });
    // Shown only with SwProduzione, as the menu says.
    commands.add(QStringLiteral("Generici1"), [parent] { BrowseGenerici(parent); });
    // Its question is asked by the main window.
    commands.add(QStringLiteral("RicalcolacostiListino1"), [parent] { RicalcolaCostiListino(parent); });
    commands.add(QStringLiteral("LegamiFornitoriArticoli1"), [parent] { BrowseLegami(parent); });
    commands.add(QStringLiteral("ListinoArticoli1"), [parent] { BrowseArticoli(parent); });
    commands.add(QStringLiteral("EXportListinoArticoli1"), [parent] { ShowExportListino(parent); });
    // Bill of materials of a picked article, downward and upward.
    commands.add(QStringLiteral("Esplosione1"), [parent] { EsplosioneDistinta(parent); });
    commands.add(QStringLiteral("Implosione1"), [parent] { ImplosioneDistinta(parent); });
    // The configurator's families; shown only with SwManutenzioneMotore, as the menu says.
    commands.add(QStringLiteral("Manutenzionemotore1"), [parent] { BrowseFamiglie(parent); });
    commands.add(QStringLiteral("Classiprodotto1"), [parent] { BrowseClassiProdotto(parent); });
    commands.add(QStringLiteral("AliquoteIVA1"), [parent] { BrowseAliquote(parent); });
    commands.add(QStringLiteral("Stabilimenti1"), [parent] { BrowseStabilimenti(parent); });
    commands.add(QStringLiteral("Magazzini1"), [parent] { BrowseMagazzini(parent); });
    commands.add(QStringLiteral("Mezzo1"), [parent] { CodeTableEditor::BrowseMezzi(parent); });
    commands.add(QStringLiteral("AspettoBeni1"), [parent] { CodeTableEditor::BrowseAspettoBeni(parent); });
    // Shown only with SwDifetti, as the menu says.
    commands.add(QStringLiteral("Difetti1"), [parent] { CodeTableEditor::BrowseDifetti(parent); });
    // The main window asks the supervisor password before it runs.
    commands.add(QStringLiteral("abelleGenManutenibili1"), [parent] { ShowGenericTables(parent); });
}

} // namespace quarvo
