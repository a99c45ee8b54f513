/*
 * Lists the links between customers and articles with one side fixed, and adds or deletes them.
 * There is almost no class behaviour here: linkConfig builds a configuration of SQL, columns,
 * texts and callbacks, and RecordListForm works from it. The fixed side decides each variable
 * part, from the where clause and visible columns to the captions and the card method called. The
 * callbacks report failures as text, where an empty string means success. The two Show functions
 * open the list modally, one for each side.
 */
#include "articles/forms/CustomerArticleLinkList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/forms/CustomerArticleLinkCard.h"

#include <memory>

namespace quarvo {

namespace {

GridColumns linkColumns(LinkSide fixed) {
    GridColumns c = {{QStringLiteral("CL_CODART"), QStringLiteral("Articolo"), 150},
                     {QStringLiteral("DESCART"), QStringLiteral("Descrizione Articolo"), 300},
                     {QStringLiteral("CL_CLIENTE"), QStringLiteral("Cliente"), 100},
                     {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 280}};
    // The fixed side is in the title: its columns would repeat it on every row.
    const int hiddenFrom = fixed == LinkSide::Article ? 0 : 2;
    // Code and name of a side sit next to each other. Fixed on the article, columns 0 and 1 are
    // hidden and the customer's remain; fixed on the customer, 2 and 3 go. Reordering the columns
    // above would break these indexes.
    c[hiddenFrom].visible = false;
    c[hiddenFrom + 1].visible = false;
    return c;
}

// The side that varies from row to row. Since the query holds the other side constant, this column
// alone tells the rows apart and serves as key and sort column.
QString otherColumn(LinkSide fixed) {
    return fixed == LinkSide::Article ? QStringLiteral("CL_CLIENTE") : QStringLiteral("CL_CODART");
}

RecordListConfig linkConfig(LinkSide fixed, const QString& code, const QString& name) {
    const bool byCustomer = fixed == LinkSide::Customer;
    RecordListConfig c;
    c.objectName = QStringLiteral("FArtXCli");
    c.caption = byCustomer ? QStringLiteral("Articoli per Cliente") : QStringLiteral("Clienti per Articolo");
    c.table = QStringLiteral("FCLIXART");
    // The join sits in a subselect, so conditions added after "where 1=1" can use plain column
    // names without table prefixes. Both joins are inner: a link whose customer or article is not
    // in its table does not show up.
    c.sql = {
        QStringLiteral("select * from (select FCLIXART.*, FANAC.RAGIONESOCIALE, FART2.DESCART from FCLIXART "
                       "join FANAC on FANAC.C_CLIFOR = FCLIXART.CL_CLIENTE "
                       "join FART2 on FART2.CODART = FCLIXART.CL_CODART where ") +
            (byCustomer ? QStringLiteral("FCLIXART.CL_CLIENTE") : QStringLiteral("FCLIXART.CL_CODART")) +
            QStringLiteral(" = ?) where 1=1 "),
        {code}};
    c.columns = linkColumns(fixed);
    c.keyColumns = {otherColumn(fixed)};
    c.defaultSortColumn = otherColumn(fixed);
    c.movesSortedColumn = false;
    c.hidesUnusedButtons = true;
    c.doubleClickPicks = false;
    c.upperCaseSearch = true;
    c.gridCaption = (byCustomer ? QStringLiteral(" ARTICOLI PER ") : QStringLiteral(" CLIENTE PER ")) + name +
                    QStringLiteral(" (") + code + QStringLiteral(") ");
    c.texts.insert = QStringLiteral("&Nuovo");
    c.texts.remove = QStringLiteral("Elimina &Sel.");
    c.texts.close = QStringLiteral("&Annulla");
    c.texts.openFailed = QStringLiteral("Errore apertura Archivio :");
    c.texts.deleteQuestion = QStringLiteral("Confermare la cancellazione della riga selezionata ?");
    c.texts.deleteFailed.clear();
    // One link after the other until the card is left; a link refused is said and the card
    // asks again.
    c.insertRepeats = true;
    // Code and name are captured by value because the callback outlives this function's
    // parameters. Leaving the card returns nullopt.
    c.insertWithCard = [fixed, code, name](RecordListForm& list) -> std::optional<db::Params> {
        CustomerArticleLinkCard card(&list);
        for (;;) {
            // The same card serves each attempt, and run() empties it before it is shown again.
            QString chosen;
            const bool ok = fixed == LinkSide::Customer ? card.SelectArticoloPerCliente(code, name, chosen)
                                                        : card.SelectClientePerArticolo(code, name, chosen);
            if (!ok) return std::nullopt;
            chosen = chosen.trimmed();
            if (chosen.isEmpty()) continue;
            // The pair is always passed as customer first, then article, whichever side the list
            // is fixed on.
            const QString customer = fixed == LinkSide::Customer ? code : chosen;
            const QString article = fixed == LinkSide::Customer ? chosen : code;
            const QString failure =
                InsertClientePerArticolo(*DataModule::instance(), customer, article, Clock::today());
            // The result holds one value because keyColumns names one column: the code just
            // chosen.
            if (failure.isEmpty()) return db::Params{chosen};
            Messages::error(failure);
        }
    };
    // Both codes come from the row itself, so the deletion does not depend on which side is fixed.
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteClientePerArticolo(
            *DataModule::instance(), row.text(QStringLiteral("CL_CLIENTE")).trimmed(),
            row.text(QStringLiteral("CL_CODART")).trimmed()));
    };
    c.actions.push_back(
        {QStringLiteral("deleteAllButton"),
         QStringLiteral("Elimina &Tutto"),
         {},
         [fixed](RecordListForm& list) {
             // On an empty list there is nothing to delete, so not even the question is asked.
             const db::Row* row = list.currentRecord();
             if (!row || !list.hasRows()) return;
             const bool byCustomer = fixed == LinkSide::Customer;
             if (!Messages::confirm(
                     byCustomer
                         ? QStringLiteral(" Confermare la cancellazione di tutti gli articoli per Cliente?")
                         : QStringLiteral(" Confermare la cancellazione di tutti i Clienti per articolo?")))
                 return;
             // Any row will do: the query filters on the fixed side, so its code is the same in
             // all of them.
             const QString all = byCustomer ? row->text(QStringLiteral("CL_CLIENTE")).trimmed()
                                            : row->text(QStringLiteral("CL_CODART")).trimmed();
             const QString failure = DeleteTuttiLegami(*DataModule::instance(), fixed, all);
             if (!failure.isEmpty()) Messages::error(failure);
             // Reloads after a failure too, so the grid shows what is really left in the table.
             list.loadList();
         }});
    return c;
}

} // namespace

// Trimming happens once, here, so the query, the caption and the inserted links all work with the
// same code.
CustomerArticleLinkList::CustomerArticleLinkList(LinkSide fixed, const QString& code, const QString& name,
                                                 QWidget* parent)
    : RecordListForm(linkConfig(fixed, code.trimmed(), name.trimmed()), nullptr, parent) {
    resize(760, 480);
}

// MakeGuarded covers only the construction; when it returns false there is no form to run.
void ShowArticoliPerCliente(const QString& customer, const QString& name, QWidget* parent) {
    std::unique_ptr<CustomerArticleLinkList> form;
    if (!MakeGuarded(QStringLiteral("FARTXCLI"), [&] {
            form = std::make_unique<CustomerArticleLinkList>(LinkSide::Customer, customer, name, parent);
        })) {
        return;
    }
    form->exec();
}

void ShowClientiPerArticolo(const QString& article, const QString& description, QWidget* parent) {
    std::unique_ptr<CustomerArticleLinkList> form;
    if (!MakeGuarded(QStringLiteral("FARTXCLI"), [&] {
            form = std::make_unique<CustomerArticleLinkList>(LinkSide::Article, article, description, parent);
        })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
