#include "warehouse/forms/CausalList.h"

#include "app/data/DataModule.h"
#include "warehouse/forms/CausalCard.h"
#include "warehouse/forms/CausalRows.h"

namespace quarvo {

namespace {

const QString CausalCode = QStringLiteral("TE_CODICE_CAUSALE");

RecordListConfig causalConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBtecau");
    c.caption = QStringLiteral("Causali di magazzino");
    c.table = QStringLiteral("TECAU");
    c.sql = {QStringLiteral("select *  from tecau where 1=1 "), {}};
    c.columns = {{CausalCode, QStringLiteral("te_codice_causa"), 90},
                 {QStringLiteral("TE_DESCRI_CAUSALE"), QStringLiteral("te_descri_causa"), 240}};
    for (const char* name :
         {"TE_TIPO_CAUSALE", "TE_FORM", "TE_STABILIMENTO", "TE_FLAG1", "TE_FLAG2", "TE_FLAG3", "TE_FLAG4",
          "TE_DITTA", "TE_DATA_INS", "TE_DATA_VAR", "TE_OPERATORE"})
        c.columns.push_back({QLatin1String(name), QLatin1String(name), 90});
    c.keyColumns = {CausalCode};
    c.underlinedColumns = {CausalCode};
    // Nothing is picked from this browse.
    c.doubleClickPicks = false;
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        CausalCard card(&list);
        if (!card.InsertCausale()) return std::nullopt;
        return db::Params{card.savedCode()};
    };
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
    static BrowseState state;
    return state;
}

CausalList::CausalList(BrowseState* kept, QWidget* parent) : RecordListForm(causalConfig(), kept, parent) {}

void BrowseCausali(QWidget* parent) {
    CausalList list(&CausalBrowseState(), parent);
    list.exec();
}

} // namespace quarvo
