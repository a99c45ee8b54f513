/*
 * Describes the TECAU browse as data and hooks for the generic RecordListForm, which does the
 * listing. The insert and change hooks open a CausalCard over the list and report whether
 * something was saved; the delete hook goes straight to DeleteCausaleRow. BrowseCausali runs the
 * list as a modal dialog on one shared BrowseState.
 */
#include "warehouse/forms/CausalList.h"

#include "app/data/DataModule.h"
#include "warehouse/forms/CausalCard.h"
#include "warehouse/forms/CausalRows.h"

#include <utility>

namespace quarvo {

namespace {

const QString CausalCode = QStringLiteral("TE_CODICE_CAUSALE");

RecordListConfig causalConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBtecau");
    c.caption = QStringLiteral("Causali di magazzino");
    c.table = QStringLiteral("TECAU");
    c.sql = {QStringLiteral("select *  from tecau where 1=1 "), {}};
    c.columns = {{CausalCode, QStringLiteral("Codice causale"), 90},
                 {QStringLiteral("TE_DESCRI_CAUSALE"), QStringLiteral("Descrizione causale"), 240}};
    // The columns after code and description share one width, so they are listed as name and
    // caption pairs.
    const std::pair<const char*, const char*> more[] = {
        {"TE_TIPO_CAUSALE", "Tipo causale"}, {"TE_FORM", "Modulo"},
        {"TE_STABILIMENTO", "Stabilimento"}, {"TE_FLAG1", "Opzione 1"},
        {"TE_FLAG2", "Opzione 2"},           {"TE_FLAG3", "Opzione 3"},
        {"TE_FLAG4", "Opzione 4"},           {"TE_DITTA", "Ditta"},
        {"TE_DATA_INS", "Data inserimento"}, {"TE_DATA_VAR", "Data variazione"},
        {"TE_OPERATORE", "Operatore"}};
    for (const auto& [name, caption] : more)
        c.columns.push_back({QLatin1String(name), QString::fromUtf8(caption), 90});
    c.keyColumns = {CausalCode};
    c.underlinedColumns = {CausalCode};
    // Nothing is picked from this browse.
    c.doubleClickPicks = false;
    // Returns the key of the saved causal, one value to match the single entry in keyColumns, or
    // nothing when the card was left without saving.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        CausalCard card(&list);
        if (!card.InsertCausale()) return std::nullopt;
        return db::Params{card.savedCode()};
    };
    // True only when the card saved a change.
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        CausalCard card(&list);
        return card.ShowCausale(row.text(CausalCode));
    };
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteCausaleRow(*DataModule::instance(), row.text(CausalCode)));
    };
    return c;
}

} // namespace

BrowseState& CausalBrowseState() {
    // Built at the first call and alive until the program ends, so the pointer handed to each list
    // outlasts that list.
    static BrowseState state;
    return state;
}

CausalList::CausalList(BrowseState* kept, QWidget* parent) : RecordListForm(causalConfig(), kept, parent) {}

void BrowseCausali(QWidget* parent) {
    CausalList list(&CausalBrowseState(), parent);
    list.exec();
}

} // namespace quarvo
