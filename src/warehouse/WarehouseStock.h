#pragma once

// Stock per warehouse: the balances of SALDIMAG for a set of warehouses of one plant, filtered
// by article type, class, range, description and stock level, one line per balance or one per
// article, each compared with its minimum stock (the warehouse's own limit row of FSCXMAG, else
// the article master's). And the balance rows written without a movement: zero balances for the
// articles missing in a warehouse, one article with a typed quantity, a row deleted. No widgets.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quarvo {

class DataModule;

enum class StockLevelFilter { Positive = 23, NotPositive = 24, Any = 25 };

// A ticked warehouse of the selection.
struct SelectedWarehouse {
    QString code;
    QString type;
};

struct WarehouseStockSelection {
    QString plant;
    QString type = QStringLiteral("I"); // "I", "F", "C" or "T" (every type)
    std::vector<SelectedWarehouse> warehouses;
    bool allArticleTypes = true;
    QStringList articleTypes; // the chosen one-character types when not all
    QString productClass;
    QString subClass;
    QString fromArticle;
    QString toArticle;
    QString descriptionStart;
    StockLevelFilter level = StockLevelFilter::Any;
    bool underMinimumOnly = false;
    bool grouped = false; // "Raggruppate": one line per article
};

// The list's statement, or the message that refuses the selection (" Intervallo Articoli
// Incongruente", "Nessun Codice Magazzino selezionato", "Nessun tipo articolo selezionato !!").
// Columns: SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC, TG_DESCR, DESCART, UMTEC,
// PRODUZ_PROPRIA, MINSCORTA, MAXSCORTA, SCOPERTO; grouped lines show dashes for the warehouse.
struct WarehouseStockQuery {
    db::SqlFragment sql;
    QString refusal;
};
WarehouseStockQuery BuildWarehouseStockQuery(const WarehouseStockSelection& s);

// The adding actions need the plain list of one whole warehouse.
extern const QString AddArticlesPreconditionMessage;
bool AddArticlesAllowed(const WarehouseStockSelection& s);

// The plants (STABI, in their order) and the warehouses of a plant and type ("T": every type).
QStringList StockPlants(DataModule& dm);
struct PlantWarehouse {
    QString code;
    QString type;
    QString description;
};
std::vector<PlantWarehouse> WarehousesOfPlant(DataModule& dm, const QString& plant, const QString& type);
// The article types (generic table TPARTICOLI): code and description.
struct ArticleType {
    QString code;
    QString description;
};
std::vector<ArticleType> ArticleTypes(DataModule& dm);

// "Aggiorna Da Anagrafica": a zero balance in the warehouse for every article that has none
// there, all or none. Empty, or "Errore inserimento in SALDIMAG:" + the error.
[[nodiscard]] QString AddMissingBalances(DataModule& dm, const QString& warehouse, const QString& type);
// "Aggiungi Articolo": one balance with the quantity, no movement. A second balance of the
// same article, warehouse and type is refused by the database. Empty or the error text.
[[nodiscard]] QString AddBalance(DataModule& dm, const QString& article, const QString& warehouse,
                                 const QString& type, const Decimal& quantity);
// Deletes a balance row whatever its quantity. Empty or "Errore in cancellazione:" + error.
[[nodiscard]] QString DeleteBalance(DataModule& dm, const QString& article, const QString& warehouse,
                                    const QString& type);

} // namespace quarvo
