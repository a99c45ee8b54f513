/*
 * Describes the warehouses list to the generic record list form through one configuration: query,
 * columns, key and actions. The form is opened in two ways, for maintenance or to pick one
 * warehouse, and both share a single static sort and filter state. Inserting, modifying and
 * deleting each go through a WarehouseCard made for that one operation, while the stock action
 * calls a browser function set from outside.
 */
#include "articles/forms/WarehouseList.h"

#include "articles/forms/WarehouseCard.h"

namespace quarvo {

namespace {

// The list lived for the whole run: its sort and filters carry over from one use to the next.
BrowseState& warehouseListState() {
    static BrowseState state;
    return state;
}

// The values follow the field order of WarehouseKey. All three are strings, so a swapped pair
// would still compile and point the card at another warehouse.
WarehouseKey keyOfRow(const db::Row& row) {
    return {row.text(QStringLiteral("TG_STABILIMENTO")).trimmed(),
            row.text(QStringLiteral("TG_CODICE_MAG")).trimmed(),
            row.text(QStringLiteral("TG_TIPOMAG")).trimmed()};
}

// A static inside the function exists from the first call, so the browser can be set at any moment
// of start-up. It is empty until then.
WarehouseList::StockBrowser& stockBrowser() {
    static WarehouseList::StockBrowser browser;
    return browser;
}

void showStock(RecordListForm& list) {
    const db::Row* row = list.currentRecord();
    // An empty list has no current row, and calling an empty std::function throws; in both cases
    // the action quietly does nothing.
    if (!row || !stockBrowser()) return;
    // The order here is code, description, type, plant, not the plant, code, type of the key.
    stockBrowser()(row->text(QStringLiteral("TG_CODICE_MAG")), row->text(QStringLiteral("TG_DESCR")),
                   row->text(QStringLiteral("TG_TIPOMAG")), row->text(QStringLiteral("TG_STABILIMENTO")),
                   &list);
}

RecordListConfig warehouseConfig(BrowseMode mode, const QString& type, const QString& plant) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBtabmag");
    c.caption = mode == BrowseMode::Select
                    ? QStringLiteral(" Selezione Magazzino ( TIPO=") + type +
                          QStringLiteral("    STABILIMENTO=") + plant + QStringLiteral(") ")
                    : QStringLiteral("Magazzini");
    c.table = QStringLiteral("TABMAG");
    // The always true condition lets each filter be appended with "and". Type "C" with a blank
    // plant gives "where 1=1 and tg_tipomag = ?" and one parameter, "C".
    c.sql = {QStringLiteral("select * from TABMAG where 1=1 "), {}};
    if (!type.trimmed().isEmpty()) c.sql.add(QStringLiteral(" and tg_tipomag = ? "), {type.trimmed()});
    if (!plant.trimmed().isEmpty()) c.sql.add(QStringLiteral(" and tg_stabilimento = ? "), {plant.trimmed()});
    c.columns = {{QStringLiteral("TG_STABILIMENTO"), QStringLiteral("Stabilimento"), 100},
                 {QStringLiteral("TG_CODICE_MAG"), QStringLiteral("Codice mag."), 130},
                 {QStringLiteral("TG_TIPOMAG"), QStringLiteral("Tipo"), 40},
                 {QStringLiteral("TG_DESCR"), QStringLiteral("Descrizione"), 320},
                 {QStringLiteral("TG_FLAG1"), QStringLiteral("Val.Inv."), 60}};
    c.keyColumns = {QStringLiteral("TG_STABILIMENTO"), QStringLiteral("TG_CODICE_MAG"),
                    QStringLiteral("TG_TIPOMAG")};
    c.defaultSortColumn = QStringLiteral("TG_STABILIMENTO");
    c.movesKeptSortedColumn = false;
    c.upperCaseSearch = true;
    c.mode = mode;
    c.texts.close = QStringLiteral("&Chiudi (ALT-F4)");
    c.texts.openFailed = QStringLiteral("Archivio non disponibile:");
    // The card asks and shows why a warehouse stays.
    c.texts.deleteQuestion.clear();
    // The new key goes back in the order of keyColumns; nullopt means that the card saved nothing.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        WarehouseCard card(&list);
        const auto key = card.InsertWarehouse();
        if (!key) return std::nullopt;
        return db::Params{key->plant, key->code, key->type};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        WarehouseCard card(&list);
        return card.ShowWarehouse(keyOfRow(row));
    };
    c.deleteRow = [](RecordListForm& list, const db::Row& row) {
        WarehouseCard card(&list);
        return RowDeletion::fromCard(card.DeleteWarehouse(keyOfRow(row)));
    };
    // "&Giacenze" is the list's default button while browsing.
    c.actions.push_back({QStringLiteral("stockButton"), QStringLiteral("&Giacenze"), {}, showStock, false});
    c.activated = showStock;
    return c;
}

} // namespace

void WarehouseList::setStockBrowser(StockBrowser browser) {
    stockBrowser() = std::move(browser);
}

WarehouseList::WarehouseList(BrowseMode mode, const QString& type, const QString& plant, QWidget* parent)
    : RecordListForm(warehouseConfig(mode, type, plant), &warehouseListState(), parent) {}

void BrowseMagazzini(QWidget* parent) {
    // Reset before the list is built, since the constructor hands it this state. A later selection
    // starts from what the maintenance leaves there.
    warehouseListState() = BrowseState{};
    WarehouseList list(BrowseMode::Browse, QString(), QString(), parent);
    list.exec();
}

std::optional<records::TTABMAGRecord> SelectMagazzino(const QString& type, const QString& plant,
                                                      QWidget* parent) {
    WarehouseList list(BrowseMode::Select, type, plant, parent);
    // Leaving without a choice returns here, before the picked row is read.
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    records::TTABMAGRecord w;
    records::ReadTABMAGRecord(list.picked(), w);
    return w;
}

} // namespace quarvo
