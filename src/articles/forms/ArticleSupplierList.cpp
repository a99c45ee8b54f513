/*
 * Shows the suppliers linked to one article, either to maintain the links or to pick one of them.
 * linkConfig() holds nearly all the behaviour as callbacks given to the base list form: adding and
 * changing go through the link card, deleting goes straight to the database. After an accepted
 * pick the picked...() methods read the row kept by the base form, and SelectFornitoreArticolo()
 * copies it to its caller. The form's own state is its mode and the flag that tells "&Fine
 * Assegnazione" from simply leaving.
 */
#include "articles/forms/ArticleSupplierList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "articles/SupplierPriceIncrease.h"
#include "articles/forms/ArticleDocumentLineList.h"
#include "articles/forms/SupplierArticleLinkCard.h"

#include <QPushButton>

#include <memory>

namespace quarvo {

namespace {

// FORDESCRI is no column of FART1: it is the alias made by the query in linkConfig(), so the two
// names must change together.
GridColumns linkColumns() {
    auto amount = [](const char* name, const char* caption, int width) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), width};
        c.format = ColFormat::Decimal;
        return c;
    };
    GridColumn day{QStringLiteral("ULTIMO_ACQUISTO"), QStringLiteral("Data Ult.Acq."), 90};
    day.format = ColFormat::Date;
    return {{QStringLiteral("CODFOR"), QStringLiteral("Fornitore"), 90},
            {QStringLiteral("FORDESCRI"), QStringLiteral("Ragione Sociale"), 220},
            {QStringLiteral("CODARTFOR"), QStringLiteral("Cod.Art.Forn"), 140},
            amount("ULTIMO_LIST_NETTO", "Ult.Netto", 90),
            amount("ULTIMO_SCONTO_P1", "%Sc1", 55),
            amount("ULTIMO_SCONTO_P2", "%Sc2", 55),
            amount("ULTIMO_SCONTO_P3", "%Sc3", 55),
            amount("ULTIMO_IMPORTO", "Ult.Importo", 90),
            day};
}

const QString SupplierColumn = QStringLiteral("CODFOR");

// The article code is bound to the query and also copied into the card callbacks, which run long
// after this function has returned; a capture by reference would dangle.
RecordListConfig linkConfig(ArticleSupplierList::Mode mode, const QString& article,
                            const QString& description) {
    RecordListConfig c;
    c.objectName = QStringLiteral("FFORNXART");
    c.caption = QStringLiteral(" Miglior Fornitore per Articolo ");
    c.table = QStringLiteral("FART1");
    // The list's own query: the supplier's name beside each link, empty for a supplier that is gone.
    c.sql = {QStringLiteral("select * from (select FART1.*, "
                            "cast(substring(FANAF.RAGIONESOCIALE from 1 for 30) as varchar(30)) as FORDESCRI "
                            "from FART1 left join FANAF on FANAF.C_CLIFOR = FART1.CODFOR "
                            "where FART1.CODART = ?) where 1=1 "),
             {article}};
    c.columns = linkColumns();
    // A link is found again by its supplier: the first of the supplier's links.
    c.keyColumns = {SupplierColumn};
    c.defaultSortColumn = SupplierColumn;
    c.movesSortedColumn = false;
    // The mode changes only this setting: the callbacks below are set for picking as well as for
    // browsing.
    c.mode = mode == ArticleSupplierList::Pick ? BrowseMode::Select : BrowseMode::Browse;
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.gridCaption = QStringLiteral(" Fornitori per Articolo:") + description + QStringLiteral(" (") +
                    article + QStringLiteral(") ");
    c.insertKeyAdds = true;
    c.texts.close = QStringLiteral("Esci (ALT-F4)");
    c.texts.insert = QStringLiteral("&Nuovo (INS)");
    c.texts.modify = QStringLiteral("&Modifica");
    c.texts.remove = QStringLiteral("&Elimina");
    c.texts.openFailed = QStringLiteral(" Archivio Fornitori per Artcolo non disponibile:");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione legame Fornitore-Articolo");
    c.texts.relocateAfterInsertFailed = QStringLiteral("Errore di riposizionamento 001 ");
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore di riposizionamento 002");
    // Browsing, one link after the other; picking, one.
    c.insertRepeats = true;
    // Returns the key of the new link, one value because keyColumns has one entry: a card that
    // gives supplier F012 yields the parameters {F012}. An empty code means that no link was
    // added, so there is no row to go to.
    c.insertWithCard = [article](RecordListForm& list) -> std::optional<db::Params> {
        SupplierArticleLinkCard card(&list);
        const QString supplier = card.InsertFornitorePerArticolo(article);
        if (supplier.isEmpty()) return std::nullopt;
        return db::Params{supplier};
    };
    // The supplier's own article code goes with the supplier, as one supplier may have several
    // links to this article and the supplier alone would not say which to open.
    c.modifyWithCard = [article](RecordListForm& list, const db::Row& row) {
        SupplierArticleLinkCard card(&list);
        return card.ShowLegameDaArticolo(article, row.text(SupplierColumn).trimmed(),
                                         row.text(QStringLiteral("CODARTFOR")).trimmed());
    };
    // Deletes by all three codes, so other links of the same supplier to the article stay. An
    // empty string from DeleteLegameEsatto means success; otherwise the operator gets a message
    // and the list is told that the row was not deleted.
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        const QString failure = DeleteLegameEsatto(
            *DataModule::instance(), row.text(SupplierColumn).trimmed(),
            row.text(QStringLiteral("CODARTFOR")).trimmed(), row.text(QStringLiteral("CODART")).trimmed());
        if (failure.isEmpty()) return RowDeletion::fromCard(true);
        Messages::error(QStringLiteral("Errore in CancellaZione legame Articolo-Fornitore"));
        return RowDeletion::fromCard(false);
    };
    c.activated = [](RecordListForm& list) { list.modifyRow(); };
    // Has no handler here because the click must set a private flag of the form: the constructor
    // finds the button by this name and connects it.
    c.actions.push_back(
        {QStringLiteral("endAssignmentButton"), QStringLiteral("&Fine Assegnazione"), {}, {}});
    // Opens the document lines of the current link's supplier and article, over this list. Without
    // a current row, or with either code blank, the click does nothing.
    c.actions.push_back(
        {QStringLiteral("detailButton"), QStringLiteral("&Dettaglio"), {}, [](RecordListForm& list) {
             const db::Row* row = list.currentRecord();
             if (!row) return;
             const QString supplier = row->text(SupplierColumn).trimmed();
             const QString code = row->text(QStringLiteral("CODART")).trimmed();
             if (supplier.isEmpty() || code.isEmpty()) return;
             ShowListDETT(supplier, code, QStringLiteral("F"), QStringLiteral("FDETT"), BlankDate(),
                          QDate(2070, 12, 31), &list);
         }});
    return c;
}

} // namespace

ArticleSupplierList::ArticleSupplierList(Mode mode, const QString& article, const QString& description,
                                         QWidget* parent)
    : RecordListForm(linkConfig(mode, article.trimmed(), description.trimmed()), nullptr, parent),
      mode_(mode) {
    // The name must stay the same as that of the action in linkConfig(): the pointer found is used
    // at once. The button belongs to picking alone, so browsing hides it.
    auto* end = findChild<QPushButton*>(QStringLiteral("endAssignmentButton"));
    end->setVisible(mode_ == Pick);
    connect(end, &QPushButton::clicked, this, [this] {
        // reject() alone gives the same dialog result as leaving the list; this flag is what tells
        // the two apart afterwards.
        ended_ = true;
        reject();
    });
    resize(900, 480);
}

// The picked row has no columns until a pick is made, so the column count is tested before a field
// is read by name. The other picked...() methods do the same.
QString ArticleSupplierList::pickedSupplier() const {
    return picked().columnCount() ? picked().text(SupplierColumn).trimmed() : QString();
}

QString ArticleSupplierList::pickedSupplierArticle() const {
    return picked().columnCount() ? picked().text(QStringLiteral("CODARTFOR")).trimmed() : QString();
}

// Without a pick the price is 0, which a link may also hold: whether something was picked is told
// by the dialog result, not by this value.
Decimal ArticleSupplierList::pickedListPrice() const {
    return picked().columnCount() ? picked().decimal(QStringLiteral("ULTIMO_LIST_NETTO")) : Decimal(0);
}

QString ArticleSupplierList::pickedArticle() const {
    return picked().columnCount() ? picked().text(QStringLiteral("CODART")).trimmed() : QString();
}

void BrowseFornitoriArticolo(const QString& article, const QString& description, QWidget* parent) {
    std::unique_ptr<ArticleSupplierList> form;
    if (!MakeGuarded(QStringLiteral("FFORNXART"), [&] {
            form = std::make_unique<ArticleSupplierList>(ArticleSupplierList::Browse, article, description,
                                                         parent);
        })) {
        return;
    }
    form->exec();
}

bool SelectFornitoreArticolo(const QString& article, const QString& description, QString& supplier,
                             QString& supplierArticle, Decimal& listPrice, bool& goOn, QWidget* parent) {
    // Cleared before anything can fail, so that both ways of returning false leave no values from
    // the caller's previous article.
    supplier.clear();
    supplierArticle.clear();
    listPrice = Decimal(0);
    std::unique_ptr<ArticleSupplierList> form;
    if (!MakeGuarded(QStringLiteral("FFORNXART"), [&] {
            form = std::make_unique<ArticleSupplierList>(ArticleSupplierList::Pick, article, description,
                                                         parent);
        })) {
        // A list that could not be built is not the operator's wish to stop, so the caller may go
        // on to the next article.
        goOn = true;
        return false;
    }
    if (form->exec() == QDialog::Accepted) {
        supplier = form->pickedSupplier();
        supplierArticle = form->pickedSupplierArticle();
        listPrice = form->pickedListPrice();
        goOn = true;
        return true;
    }
    // Leaving with Esc keeps ended_ false and gives goOn true; "&Fine Assegnazione" sets ended_
    // and gives goOn false. Both return false, so a caller looping over articles must look at goOn
    // too.
    goOn = !form->assignmentEnded();
    return false;
}

} // namespace quarvo
