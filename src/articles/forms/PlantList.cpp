#include "articles/forms/PlantList.h"

#include "articles/forms/PlantCard.h"

#include <QPushButton>

namespace quarvo {

namespace {

// The list lived for the whole run: its sort and filters carry over from one use to the next.
PlantWarehouseList::ListState& plantListState() {
    static PlantWarehouseList::ListState state;
    return state;
}

GridColumns plantColumns() {
    return {{QStringLiteral("SB_STABILIMENTO"), QStringLiteral("Codice.Stab."), 100},
            {QStringLiteral("SB_DESCRI_STAB"), QStringLiteral("Descrizione"), 260},
            {QStringLiteral("SB_MAGA_DEFAULT"), QStringLiteral("Mag.Std."), 100},
            {QStringLiteral("SB_SINONIMO"), QStringLiteral("Sinonimo"), 160},
            {QStringLiteral("SB_FLAG2"), QStringLiteral("Ordine"), 60, ColFormat::Decimal, 0},
            {QStringLiteral("SB_DATA_INS"), QStringLiteral("Data_ins"), 130, ColFormat::DateTime},
            {QStringLiteral("SB_DATA_VAR"), QStringLiteral("Ultima var."), 130, ColFormat::DateTime}};
}

} // namespace

PlantList::PlantList(ListMode mode, QWidget* parent)
    : PlantWarehouseList(QStringLiteral("TFTBstabi"), QStringLiteral("STABI"),
                         QStringLiteral("SB_STABILIMENTO"), plantColumns(), plantListState(), mode, parent) {
    setWindowTitle(QStringLiteral("Stabilimenti"));
    addButton()->setText(QStringLiteral("&Aggiungi (INS/F8)"));
    setInsertAdds(true);
}

QStringList PlantList::keyColumns() const {
    return {QStringLiteral("SB_STABILIMENTO")};
}

std::optional<QStringList> PlantList::insertWithCard() {
    PlantCard card(this);
    const auto code = card.InsertPlant();
    if (!code) return std::nullopt;
    return QStringList{*code};
}

bool PlantList::changeWithCard(const db::Row& row) {
    PlantCard card(this);
    return card.ShowPlant(row.text(QStringLiteral("SB_STABILIMENTO")));
}

bool PlantList::deleteWithCard(const db::Row& row) {
    PlantCard card(this);
    return card.DeletePlant(row.text(QStringLiteral("SB_STABILIMENTO")));
}

void PlantList::takePick(const db::Row& row) {
    records::TSTABIRecord plant;
    records::ReadSTABIRecord(row, plant);
    picked_ = plant;
}

void BrowseStabilimenti(QWidget* parent) {
    plantListState() = PlantWarehouseList::ListState{};
    PlantList list(PlantWarehouseList::ListMode::Browse, parent);
    list.exec();
}

std::optional<records::TSTABIRecord> SelectStabilimento(QWidget* parent) {
    PlantList list(PlantWarehouseList::ListMode::Select, parent);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.picked();
}

} // namespace quarvo
