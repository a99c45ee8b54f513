/*
 * Describes the plants table to the generic record list and opens that list either for maintenance
 * or to pick one plant. Inserting, modifying and deleting each open a PlantCard over the list, and
 * its result is turned into the answer the list expects. Both uses share one sort and filter
 * state, which maintenance resets and picking takes as it finds it.
 */
#include "articles/forms/PlantList.h"

#include "articles/forms/PlantCard.h"

namespace quarvo {

namespace {

const QString PlantCode = QStringLiteral("SB_STABILIMENTO");

// The list lived for the whole run: its sort and filters carry over from one use to the next.
BrowseState& plantListState() {
    // Created on the first call and alive until the program ends, so the pointer given to each
    // list outlives the list.
    static BrowseState state;
    return state;
}

RecordListConfig plantConfig(BrowseMode mode) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBstabi");
    c.caption = QStringLiteral("Stabilimenti");
    c.table = QStringLiteral("STABI");
    // The condition that is always true lets further ones be added with a plain "and".
    c.sql = {QStringLiteral("select * from STABI where 1=1 "), {}};
    c.columns = {{PlantCode, QStringLiteral("Codice.Stab."), 100},
                 {QStringLiteral("SB_DESCRI_STAB"), QStringLiteral("Descrizione"), 260},
                 {QStringLiteral("SB_MAGA_DEFAULT"), QStringLiteral("Mag.Std."), 100},
                 {QStringLiteral("SB_SINONIMO"), QStringLiteral("Sinonimo"), 160},
                 {QStringLiteral("SB_FLAG2"), QStringLiteral("Ordine"), 60, ColFormat::Decimal, 0},
                 {QStringLiteral("SB_DATA_INS"), QStringLiteral("Data ins."), 130, ColFormat::DateTime},
                 {QStringLiteral("SB_DATA_VAR"), QStringLiteral("Ultima var."), 130, ColFormat::DateTime}};
    c.keyColumns = {PlantCode};
    c.defaultSortColumn = PlantCode;
    c.movesKeptSortedColumn = false;
    c.insertKeyAdds = true;
    c.upperCaseSearch = true;
    c.mode = mode;
    c.texts.close = QStringLiteral("&Chiudi (ALT-F4)");
    c.texts.insert = QStringLiteral("&Aggiungi (INS/F8)");
    c.texts.openFailed = QStringLiteral("Archivio non disponibile:");
    // The card asks and shows why a plant stays.
    c.texts.deleteQuestion.clear();
    // Answers the key of the new row, one value to match the single key column, or nullopt when no
    // plant was saved.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        PlantCard card(&list);
        const auto code = card.InsertPlant();
        if (!code) return std::nullopt;
        return db::Params{*code};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        PlantCard card(&list);
        return card.ShowPlant(row.text(PlantCode));
    };
    // The card asks, deletes and reports by itself; only its yes or no is passed on to the list.
    c.deleteRow = [](RecordListForm& list, const db::Row& row) {
        PlantCard card(&list);
        return RowDeletion::fromCard(card.DeletePlant(row.text(PlantCode)));
    };
    return c;
}

} // namespace

PlantList::PlantList(BrowseMode mode, QWidget* parent)
    : RecordListForm(plantConfig(mode), &plantListState(), parent) {}

void BrowseStabilimenti(QWidget* parent) {
    // Reset before the list is built, since the constructor receives the state. The assignment
    // changes the contents and not the address. A later pick starts from whatever this maintenance
    // leaves behind.
    plantListState() = BrowseState{};
    PlantList list(BrowseMode::Browse, parent);
    list.exec();
}

std::optional<records::TSTABIRecord> SelectStabilimento(QWidget* parent) {
    PlantList list(BrowseMode::Select, parent);
    // Anything but an accepted close counts as no choice, and the picked row is not read.
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    records::TSTABIRecord plant;
    records::ReadSTABIRecord(list.picked(), plant);
    return plant;
}

} // namespace quarvo
