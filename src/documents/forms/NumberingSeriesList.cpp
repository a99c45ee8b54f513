/*
 * Sets up a generic record list to browse numbering series and puts beside it a grid of the
 * document types that use the current one. seriesConfig() supplies the query, the columns and the
 * callbacks that open the card; the constructor adds the row change callback that leads to
 * showTypesOfCurrent(). The series code ties the parts together: it is the key and default order
 * of the list, and its trimmed value is what the card and the side grid's query receive.
 */
#include "documents/forms/NumberingSeriesList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "documents/forms/NumberingSeriesCard.h"

#include <QHBoxLayout>

namespace quarvo {

namespace {

const QString SeriesColumn = QStringLiteral("ND_CODICE");

// The left join keeps a series that has no row in FNUMDOC_FSV, and coalesce then falls back to its
// own ND_FITTIZIO. Because the select is wrapped, a condition added after "where 1=1" sees the
// combined ND_FITTIZIO, not the column stored in FNUMDOC.
RecordListConfig seriesConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBFNUMDOC");
    c.caption = QStringLiteral("Numerazione documenti");
    c.table = QStringLiteral("FNUMDOC");
    // Only the series some document type uses, with the provisional counter where the draws
    // keep it.
    c.sql = {
        QStringLiteral("select * from (select N.ND_CODICE, N.ND_PREFISSO, N.ND_PROGRESSIVO, "
                       "coalesce(F.NF_FITTIZIO, N.ND_FITTIZIO) as ND_FITTIZIO from FNUMDOC N "
                       "left join FNUMDOC_FSV F on F.NF_CODICE = N.ND_CODICE "
                       "where exists (select 1 from FTIPDOC where FTIPDOC.NUME = N.ND_CODICE)) where 1=1 "),
        {}};
    c.columns = {{SeriesColumn, QStringLiteral("Codice"), 90},
                 {QStringLiteral("ND_PREFISSO"), QStringLiteral("Prefisso"), 80},
                 {QStringLiteral("ND_PROGRESSIVO"), QStringLiteral("Progressivo"), 90},
                 {QStringLiteral("ND_FITTIZIO"), QStringLiteral("Fittizio"), 90}};
    c.keyColumns = {SeriesColumn};
    c.defaultSortColumn = SeriesColumn;
    c.movesSortedColumn = false;
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.gridCaption = QStringLiteral("NUMERAZIONI DOCUMENTI");
    c.doubleClickPicks = false;
    c.texts.close = QStringLiteral("&Esci (ALT-F4)");
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        NumberingSeriesCard card(&list);
        if (!card.InsertNumerazione()) return std::nullopt;
        const QString code = card.savedCode();
        // Listed here once a document type names it.
        if (!DataModule::instance()->ReadOne(QStringLiteral("select 1 from FTIPDOC where NUME = ?"), {code}))
            Messages::info(QStringLiteral("Numerazione ") + code +
                           QStringLiteral(" registrata: sarà elencata quando un tipo documento la userà."));
        // One value, for the one column named in keyColumns.
        return db::Params{code};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        NumberingSeriesCard card(&list);
        // True only when a change was saved; opening the card and leaving it gives false.
        return card.ShowNumerazione(row.text(SeriesColumn).trimmed());
    };
    return c;
}

} // namespace

NumberingSeriesList::NumberingSeriesList(QWidget* parent)
    : RecordListForm(
          [] {
              // The callback is added to a copy used by this constructor alone, which is what
              // makes the downcast to NumberingSeriesList valid.
              RecordListConfig c = seriesConfig();
              c.currentRowChanged = [](RecordListForm& list) {
                  static_cast<NumberingSeriesList&>(list).showTypesOfCurrent();
              };
              return c;
          }(),
          nullptr, parent) {
    typesGrid = new DataGrid(sidePanel());
    typesGrid->setObjectName(QStringLiteral("typesGrid"));
    typesGrid->setColumns({{QStringLiteral("CODICE"), QStringLiteral("Codice"), 60},
                           {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione Tipologia"), 280}});
    auto* side = new QHBoxLayout(sidePanel());
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(typesGrid);
    sidePanel()->setVisible(true);
}

// Without a current row the code is empty and the grid is closed instead of queried. The query
// tests for a null MENU separately because in SQL a null compared with <> is not true, and such
// types would drop out of the list.
void NumberingSeriesList::showTypesOfCurrent() {
    if (!typesGrid) return;
    const db::Row* row = currentRecord();
    const QString code = row ? row->text(SeriesColumn).trimmed() : QString();
    typesGrid->setCaption(QStringLiteral(" Documenti con numerazione ") + code);
    if (code.isEmpty()) {
        typesGrid->close();
        return;
    }
    // The types kept out of the menu ("XX") are not listed.
    const QString error =
        typesGrid->open(QStringLiteral("select CODICE, DESCRIZIONE from FTIPDOC where NUME = ? "
                                       "and (MENU is null or MENU <> 'XX') order by CODICE"),
                        {code});
    if (!error.isEmpty()) Messages::error(error);
}

void BrowseNumerazioni(QWidget* parent) {
    NumberingSeriesList list(parent);
    list.exec();
}

} // namespace quarvo
