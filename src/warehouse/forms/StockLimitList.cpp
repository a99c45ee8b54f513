/*
 * Shows and maintains the stock limits of one article by warehouse and warehouse type.
 * RecordListForm does the general list work, while limitsConfig supplies the query, columns, texts
 * and the callbacks for adding, changing and deleting. The callbacks cast the form back to
 * StockLimitList to reach the article and its description. Adding runs from the picker through one
 * card per chosen warehouse, each in a transaction of its own.
 */
#include "warehouse/forms/StockLimitList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "articles/Warehouses.h"
#include "warehouse/StockLimits.h"
#include "warehouse/forms/StockLimitCard.h"
#include "warehouse/forms/StockLimitPicker.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// These names serve the grid columns, the list key and the reading of rows, so they must match the
// columns the query returns.
const QString Article = QStringLiteral("CODART");
const QString Warehouse = QStringLiteral("CODMAG");
const QString Type = QStringLiteral("TIPOMAG");

// Adds a limit row for each warehouse ticked in the picker. Each warehouse is kept or dropped
// whole with its balance row: a failure keeps the warehouses saved before it and stops.
std::optional<db::Params> addLimits(RecordListForm& form) {
    // The cast holds because limitsConfig alone installs this callback, and only the
    // StockLimitList constructor uses that configuration.
    auto& list = static_cast<StockLimitList&>(form);
    QStringList excluded;
    QueryTableModel* rows = list.grid()->model();
    // The model loads its rows in portions. Without this loop, warehouses not yet loaded would be
    // missing from the exclusions built below.
    while (rows->canFetchMore(QModelIndex()))
        rows->fetchMore(QModelIndex());
    // An exclusion is written code first, as in "M01=F", whereas the picker's answers, split
    // further down, start with the type.
    for (int i = 0; i < rows->rowCountLoaded(); ++i)
        excluded << rows->row(i).text(Warehouse).trimmed() + QLatin1Char('=') +
                        rows->row(i).text(Type).trimmed();
    const std::optional<QStringList> chosen =
        StockLimitPicker::SelectMagazzini(QLatin1Char(':'), excluded, &list);
    if (!chosen) return std::nullopt;
    DataModule& dm = *DataModule::instance();
    std::optional<db::Params> lastSaved;
    for (const QString& item : *chosen) {
        // An item reads type, colon, code, equals sign, description: "F:M01=Deposito" gives type
        // F, code M01 and description Deposito. Only the first separator of each kind counts, so a
        // later one stays in the description.
        const qsizetype sep = item.indexOf(QLatin1Char(':'));
        if (sep < 0) {
            Messages::error(QStringLiteral(" Tipo Magazzino non presente "));
            break;
        }
        const QString type = item.left(sep).trimmed();
        const QString rest = item.mid(sep + 1);
        const qsizetype eq = rest.indexOf(QLatin1Char('='));
        // Without an equals sign the whole remainder is the code and the description stays empty.
        const QString code = (eq < 0 ? rest : rest.left(eq)).trimmed();
        const QString description = eq < 0 ? QString() : rest.mid(eq + 1).trimmed();
        // Opened before the card so that the card's save and the balance row fall in the same
        // unit. Being local to the loop body, it ends with each warehouse.
        AllOrNothingScope work(dm, QStringLiteral("STOCK_LIMIT_ADD"));
        if (!work.ok()) {
            Messages::error(work.error());
            break;
        }
        StockLimitCard card(&list);
        // Cancelling one card ends the whole run, so the warehouses after it are not offered. The
        // balance row comes after the card, so a cancelled card creates none.
        if (!card.InsertScorta(code, type, description, list.article(), list.description())) break;
        if (const QString err = EnsureSaldimagRow(dm, code, type, list.article()); !err.isEmpty()) {
            Messages::error(QStringLiteral("Errore agg. :") + err);
            break;
        }
        if (const QString err = work.commit(); !err.isEmpty()) {
            Messages::error(err);
            break;
        }
        // Set only after the commit, so the returned key names a stored row. Its parts follow the
        // order of keyColumns; if the first warehouse fails, the result stays empty.
        lastSaved = db::Params{list.article(), code, type};
    }
    return lastSaved;
}

RecordListConfig limitsConfig(const QString& article) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFSCXMAG");
    c.caption = QStringLiteral("Controllo scorte per magazzino");
    c.table = QStringLiteral("FSCXMAG");
    // The description comes from a subquery limited to one row: a limit with no match in TABMAG is
    // still listed, with no description, and several matches do not repeat it.
    c.sql = {
        QStringLiteral("select l.*, (select first 1 t.tg_descr from TABMAG t where t.tg_codice_mag = l.codmag"
                       " and t.tg_tipomag = l.tipomag) as tg_descr from FSCXMAG l where l.codart = ? "),
        {article.trimmed()}};
    c.columns = {{Warehouse, QStringLiteral("Codice Mag."), 110},
                 {QStringLiteral("TG_DESCR"), QStringLiteral("Descrizione Magazzino"), 280},
                 {Type, QStringLiteral("Tipo Mag."), 110, ColFormat::Text, -1, true, true, WarehouseTypeText},
                 {QStringLiteral("MINSCORTA"), QStringLiteral("Scorta Min."), 100, ColFormat::Decimal, 2},
                 {QStringLiteral("MAXSCORTA"), QStringLiteral("Scorta Max"), 100, ColFormat::Decimal, 2}};
    c.keyColumns = {Article, Warehouse, Type};
    c.defaultSortColumn = Warehouse;
    c.insertKeyAdds = true;
    c.texts.insert = QStringLiteral("&Nuovo (INS)");
    c.texts.modify = QStringLiteral("&Modifica (F9)");
    c.texts.remove = QStringLiteral("&Elimina (S+F12)");
    c.texts.close = QStringLiteral("Esci (ALT-F4)");
    c.texts.openFailed = QStringLiteral("Archivio non disponibile:");
    c.texts.deleteQuestion = QStringLiteral("Confermare cancellazione Record?");
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione Record:");
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore di riposizionemanto 0001");
    c.insertWithCard = addLimits;
    // The description is taken from the list row because the limit read by the card carries none.
    c.modifyWithCard = [](RecordListForm& form, const db::Row& row) {
        auto& list = static_cast<StockLimitList&>(form);
        StockLimitCard card(&list);
        return card.ModifyScorta(row.text(Warehouse), row.text(Type), row.text(QStringLiteral("TG_DESCR")),
                                 list.article(), list.description());
    };
    // The balance row of the warehouse stays.
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteStockLimit(*DataModule::instance(), row.text(Article),
                                                       row.text(Warehouse), row.text(Type)));
    };
    return c;
}

} // namespace

// The base is built before the members, so limitsConfig gets the parameter and trims it itself;
// article_ has no value yet at that point.
StockLimitList::StockLimitList(const QString& article, const QString& description, QWidget* parent)
    : RecordListForm(limitsConfig(article), nullptr, parent), article_(article.trimmed()),
      description_(description.trimmed()) {
    bandLabel = new QLabel(QStringLiteral("CONTROLLO STOCK X MAGAZZINO/ARTICOLO: ") + description_ +
                               QStringLiteral(" (") + article_ + QStringLiteral(")"),
                           footPanel());
    bandLabel->setObjectName(QStringLiteral("bandLabel"));
    auto* foot = new QVBoxLayout(footPanel());
    foot->setContentsMargins(0, 0, 0, 0);
    foot->addWidget(bandLabel);
    footPanel()->show();
}

// The list is both built and run inside the guarded call, so a failure while opening it is covered
// as well as one during use. exec returns when the list is closed.
void ShowScorteArticolo(const QString& article, const QString& description, QWidget* parent) {
    RunGuarded([&] {
        StockLimitList list(article, description, parent);
        list.exec();
    });
}

} // namespace quarvo
