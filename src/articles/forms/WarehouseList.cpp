#include "articles/forms/WarehouseList.h"

#include "app/framework/forms/DialogParts.h"
#include "articles/forms/WarehouseCard.h"
#include "articles/forms/WarehouseStockView.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quarvo {

namespace {

// The list lived for the whole run: its sort and filters carry over from one use to the next.
PlantWarehouseList::ListState& warehouseListState() {
    static PlantWarehouseList::ListState state;
    return state;
}

GridColumns warehouseColumns() {
    return {{QStringLiteral("TG_STABILIMENTO"), QStringLiteral("Stabilimento"), 100},
            {QStringLiteral("TG_CODICE_MAG"), QStringLiteral("Codice mag."), 130},
            {QStringLiteral("TG_TIPOMAG"), QStringLiteral("Tipo"), 40},
            {QStringLiteral("TG_DESCR"), QStringLiteral("Descrizione"), 320},
            {QStringLiteral("TG_FLAG1"), QStringLiteral("Val.Inv."), 60}};
}

WarehouseKey keyOfRow(const db::Row& row) {
    return {row.text(QStringLiteral("TG_STABILIMENTO")).trimmed(),
            row.text(QStringLiteral("TG_CODICE_MAG")).trimmed(),
            row.text(QStringLiteral("TG_TIPOMAG")).trimmed()};
}

} // namespace

WarehouseList::WarehouseList(ListMode mode, const QString& type, const QString& plant, QWidget* parent)
    : PlantWarehouseList(QStringLiteral("TFTBtabmag"), QStringLiteral("TABMAG"),
                         QStringLiteral("TG_STABILIMENTO"), warehouseColumns(), warehouseListState(), mode,
                         parent),
      type_(type.trimmed()), plant_(plant.trimmed()) {
    setWindowTitle(mode == ListMode::Select
                       ? QStringLiteral(" Selezione Magazzino ( TIPO=") + type +
                             QStringLiteral("    STABILIMENTO=") + plant + QStringLiteral(") ")
                       : QStringLiteral("Magazzini"));
    addButton()->setText(QStringLiteral("&Aggiungi (F8)"));
    stockButton = NewBarButton(this, QStringLiteral("stockButton"), QStringLiteral("&Giacenze"));
    buttonBar()->insertWidget(buttonBar()->count() - 2, stockButton);
    stockButton->setEnabled(mode == ListMode::Browse);
    connect(stockButton, &QPushButton::clicked, this, [this] { guarded([this] { showStock(); }); });
}

db::SqlFragment WarehouseList::fixedConditions() const {
    db::SqlFragment conditions;
    if (!type_.isEmpty()) conditions.add(QStringLiteral(" and tg_tipomag = ? "), {type_});
    if (!plant_.isEmpty()) conditions.add(QStringLiteral(" and tg_stabilimento = ? "), {plant_});
    return conditions;
}

QStringList WarehouseList::keyColumns() const {
    return {QStringLiteral("TG_STABILIMENTO"), QStringLiteral("TG_CODICE_MAG"), QStringLiteral("TG_TIPOMAG")};
}

std::optional<QStringList> WarehouseList::insertWithCard() {
    WarehouseCard card(this);
    const auto key = card.InsertWarehouse();
    if (!key) return std::nullopt;
    return QStringList{key->plant, key->code, key->type};
}

bool WarehouseList::changeWithCard(const db::Row& row) {
    WarehouseCard card(this);
    return card.ShowWarehouse(keyOfRow(row));
}

bool WarehouseList::deleteWithCard(const db::Row& row) {
    WarehouseCard card(this);
    return card.DeleteWarehouse(keyOfRow(row));
}

void WarehouseList::takePick(const db::Row& row) {
    records::TTABMAGRecord w;
    records::ReadTABMAGRecord(row, w);
    picked_ = w;
}

void WarehouseList::activateInBrowse() {
    // "&Giacenze" is the list's default button while browsing.
    if (stockButton->isEnabled()) showStock();
}

void WarehouseList::showStock() {
    const db::Row* row = currentRecord();
    if (!row) return;
    ShowGiacenzeMagazzino(row->text(QStringLiteral("TG_CODICE_MAG")), row->text(QStringLiteral("TG_DESCR")),
                          row->text(QStringLiteral("TG_TIPOMAG")),
                          row->text(QStringLiteral("TG_STABILIMENTO")), this);
}

void BrowseMagazzini(QWidget* parent) {
    warehouseListState() = PlantWarehouseList::ListState{};
    WarehouseList list(PlantWarehouseList::ListMode::Browse, QString(), QString(), parent);
    list.exec();
}

std::optional<records::TTABMAGRecord> SelectMagazzino(const QString& type, const QString& plant,
                                                      QWidget* parent) {
    WarehouseList list(PlantWarehouseList::ListMode::Select, type, plant, parent);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.picked();
}

} // namespace quarvo
