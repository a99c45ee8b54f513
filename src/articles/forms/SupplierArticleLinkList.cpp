/*
 * Browses the supplier-article links in a grid, for one supplier or for all, with the purchase
 * figures of the current row in a panel below. linkConfig describes the query, the texts and the
 * row actions to RecordListForm, which runs the list and calls the lambdas back; inserting and
 * changing open a SupplierArticleLinkCard and return the key of the row it saved. The mode decides
 * whether rows are maintained, picked or both. BrowseLegamiFornitore and SelectLegameFornitore
 * each open the list for one call and drop it afterwards.
 */
#include "articles/forms/SupplierArticleLinkList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/SupplierArticleLinks.h"
#include "articles/forms/SupplierArticleLinkCard.h"
#include "partners/PartnerLookups.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace quarvo {

namespace {

// Four visible columns, followed by the figures as hidden ones. The foot panel shows all of the
// hidden ones but QTA_IN_CARICO for the current row, which keeps the grid narrow.
GridColumns linkColumns() {
    GridColumns c = {{QStringLiteral("CODFOR"), QStringLiteral("Cod.For."), 100},
                     {QStringLiteral("CODARTFOR"), QStringLiteral("Cod.Art.Forn."), 160},
                     {QStringLiteral("CODART"), QStringLiteral("Nostro Cod.Art."), 160},
                     {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 300}};
    for (const char* hidden : {"ULTIMO_LIST_NETTO", "ULTIMO_SCONTO_P1", "ULTIMO_SCONTO_P2",
                               "ULTIMO_SCONTO_P3", "ULTIMO_IMPORTO", "ULTIMO_ACQUISTO", "QTA_IN_CARICO"}) {
        GridColumn col{QLatin1String(hidden), QString(), 80};
        col.visible = false;
        c.push_back(col);
    }
    return c;
}

// These must match the column names of the select, as they serve for the key, the default sort and
// the reading of rows.
const QString SupplierColumn = QStringLiteral("CODFOR");
const QString SupplierArticle = QStringLiteral("CODARTFOR");
const QString ArticleColumn = QStringLiteral("CODART");

// One handler shared by all the lists of the program, empty until setPriceIncrease is called.
// Being local to the function, it is built at first use and does not depend on the start-up order
// of other globals.
SupplierArticleLinkList::PriceIncrease& priceIncrease() {
    static SupplierArticleLinkList::PriceIncrease raise;
    return raise;
}

// Puts together everything the base form needs for the given mode. The lambdas run long after this
// function has returned, so they must hold copies and not references to its parameters.
RecordListConfig linkConfig(SupplierArticleLinkList::Mode mode, const QString& supplier) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFART1");
    c.caption = QStringLiteral("Legami codice fornitore/codice interno");
    c.table = QStringLiteral("FART1");
    // The join is wrapped in an outer select so that CODFOR and CODART can be named in conditions
    // without a table prefix. "where 1=1" lets each condition be appended with " and". As an inner
    // join it leaves out a link whose article has no row in FART2.
    c.sql = {QStringLiteral("select * from (select FART1.*, FART2.DESCART from FART1 "
                            "join FART2 on FART1.CODART = FART2.CODART) where 1=1 "),
             {}};
    // The code is bound as a parameter and not written into the text. With a blank supplier no
    // condition is added and the links of all suppliers are listed.
    if (!supplier.trimmed().isEmpty()) c.sql.add(QStringLiteral(" and CODFOR = ? "), {supplier.trimmed()});
    c.columns = linkColumns();
    // The order is that of savedKey() on the card: supplier, supplier article, internal code. The
    // insert and change lambdas return their key in this order, so the two must change together.
    c.keyColumns = {SupplierColumn, SupplierArticle, ArticleColumn};
    c.defaultSortColumn = SupplierArticle;
    c.movesSortedColumn = false;
    // PickAndMaintain runs in select mode like Pick; what sets it apart is the insert and change
    // handlers added further down.
    c.mode = mode == SupplierArticleLinkList::Maintain ? BrowseMode::Browse : BrowseMode::Select;
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.insertKeyAdds = true;
    c.upperCaseSearch = true;
    c.texts.remove = QStringLiteral("&Elimina ");
    c.texts.select = QStringLiteral("&Seleziona (INVIO)");
    c.texts.insert = QStringLiteral("&Nuovo (INS)");
    c.texts.close = QStringLiteral("Esci (ALT- F4)");
    c.texts.openFailed = QStringLiteral("Tabella non disponibile:");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione legame Fornitore-Articolo");
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore in riposizionamento 001");
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        // Every code of the supplier for the article goes.
        const QString failure = DeleteLegamiFornitoreArticolo(
            *DataModule::instance(), row.text(SupplierColumn).trimmed(), row.text(ArticleColumn).trimmed());
        // An empty text means the deletion went through; any other text is a failure.
        if (failure.isEmpty()) return RowDeletion::fromCard(true);
        Messages::error(QStringLiteral("Errore in CancellaZione legame Articolo-Fornitore"));
        return RowDeletion::fromCard(false);
    };
    // Hands the supplier of the current row to the handler set with setPriceIncrease and reloads
    // the list afterwards, as prices may have changed. Without a current row or a handler the
    // button does nothing.
    c.actions.push_back(
        {QStringLiteral("raiseButton"), QStringLiteral("Aumenta &Listino"), {}, [](RecordListForm& list) {
             const db::Row* current = list.currentRecord();
             if (!current || !priceIncrease()) return;
             QString code = current->text(SupplierColumn).trimmed();
             const auto name = suppliers::GetRagioneSociale(*DataModule::instance(), code);
             // A supplier that is not found is passed on as a blank code with a blank name.
             if (!name) code.clear();
             priceIncrease()(code, name ? name->trimmed() : QString(), &list);
             list.loadList();
         }});
    // A pure pick stops here, so it gets no handler for inserting or changing.
    if (mode == SupplierArticleLinkList::Pick) return c;
    // One link after the other, each in a transaction of its own, unless one per press is set.
    c.insertRepeats = Settings().LegameInsertSingolo != 1;
    c.insertRepeatsWhilePicking = true;
    // `supplier` is captured by value because the lambda outlives the call. When it is blank the
    // card lets the operator name the supplier. nullopt tells the list that nothing was inserted;
    // otherwise the three codes of the new link are its key.
    c.insertWithCard = [supplier](RecordListForm& list) -> std::optional<db::Params> {
        SupplierArticleLinkCard card(&list);
        if (!card.InsertArticoloPerFornitore(supplier)) return std::nullopt;
        db::Params key;
        for (const QString& part : card.savedKey())
            key.push_back(part);
        return key;
    };
    // Shows the link of the row and returns a key only if the operator changed and confirmed it.
    // The key comes from the card and not from the row, since the change may have touched the two
    // article codes: a row S/A/X confirmed as S/B/X has to be found under B.
    c.modifyWithCardKey = [](RecordListForm& list, const db::Row& row) -> std::optional<db::Params> {
        SupplierArticleLinkCard card(&list);
        QString article = row.text(ArticleColumn).trimmed();
        if (!card.ShowLegame(row.text(SupplierColumn).trimmed(), row.text(SupplierArticle).trimmed(),
                             article))
            return std::nullopt;
        db::Params key;
        for (const QString& part : card.savedKey())
            key.push_back(part);
        return key;
    };
    return c;
}

} // namespace

// Replaces the shared handler for the lists already open too, since the action looks it up at each
// press.
void SupplierArticleLinkList::setPriceIncrease(PriceIncrease raise) {
    priceIncrease() = std::move(raise);
}

// The base class takes the finished configuration, so it is built by a lambda called on the spot,
// before this class's own members exist. That is also why the row callback gets the list as a
// parameter and casts it instead of capturing `this`.
SupplierArticleLinkList::SupplierArticleLinkList(Mode mode, const QString& supplier, QWidget* parent)
    : RecordListForm(
          [mode, &supplier] {
              RecordListConfig c = linkConfig(mode, supplier);
              c.currentRowChanged = [](RecordListForm& list) {
                  static_cast<SupplierArticleLinkList&>(list).showCurrent();
              };
              return c;
          }(),
          nullptr, parent),
      mode_(mode) {
    // The list-price increase is reached from elsewhere: nothing here shows it.
    raiseListButton()->setVisible(false);
    QWidget* foot = footPanel();
    supplierLabel = new QLabel(QStringLiteral("Fornitore "), foot);
    supplierLabel->setObjectName(QStringLiteral("supplierLabel"));
    // A label has no clicked signal, so its mouse events are caught in eventFilter.
    supplierLabel->installEventFilter(this);
    auto value = [foot](const char* name) {
        auto* l = new QLabel(foot);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    listPriceValue = value("ULTIMO_LIST_NETTO");
    discountsValue = value("ULTIMI_SCONTI");
    netValue = value("ULTIMO_IMPORTO");
    purchasedValue = value("ULTIMO_ACQUISTO");
    auto* panel = new QGridLayout(foot);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(supplierLabel, 0, 0);
    panel->addWidget(new QLabel(QStringLiteral("Ult. List.Netto"), foot), 1, 0);
    panel->addWidget(listPriceValue, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("Ultimi Sconti (1/2/3)"), foot), 1, 2);
    panel->addWidget(discountsValue, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("Ultimo Importo"), foot), 2, 0);
    panel->addWidget(netValue, 2, 1);
    panel->addWidget(new QLabel(QStringLiteral("Data Ult.Acq."), foot), 2, 2);
    panel->addWidget(purchasedValue, 2, 3);
    // Created after the other value labels on purpose: showCurrent takes a set supplierName as the
    // sign that the panel is complete.
    supplierName = value("EdescForn");
    panel->addWidget(supplierName, 0, 1, 1, 3);
    foot->setVisible(true);
    resize(820, 520);
}

// Finds the button by the name its action has in linkConfig. The constructor uses the result
// without a test, so the two names must stay equal.
QPushButton* SupplierArticleLinkList::raiseListButton() const {
    return findChild<QPushButton*>(QStringLiteral("raiseButton"));
}

// A picked row without columns means nothing was picked and gives an empty string, as in the other
// picked methods. The code comes as stored, without trimming.
QString SupplierArticleLinkList::pickedSupplierArticle() const {
    return picked().columnCount() ? picked().text(SupplierArticle) : QString();
}

QString SupplierArticleLinkList::pickedArticle() const {
    return picked().columnCount() ? picked().text(ArticleColumn) : QString();
}

QString SupplierArticleLinkList::pickedSupplier() const {
    return picked().columnCount() ? picked().text(SupplierColumn) : QString();
}

QString SupplierArticleLinkList::pickedListPrice() const {
    return picked().columnCount()
               ? picked().decimal(QStringLiteral("ULTIMO_LIST_NETTO")).normalized().toString()
               : QString();
}

// Fills the foot panel from the current row, looking up the supplier's name again at each change
// of row. On an empty list all values are cleared, so that nothing remains from the row shown
// before.
void SupplierArticleLinkList::showCurrent() {
    if (!supplierName) return;
    const db::Row* row = currentRecord();
    if (!row) {
        for (QLabel* l : {supplierName, listPriceValue, discountsValue, netValue, purchasedValue})
            l->clear();
        return;
    }
    QString code = row->text(SupplierColumn).trimmed();
    const auto name = suppliers::GetRagioneSociale(*DataModule::instance(), code);
    supplierName->setText(name ? name->trimmed() : QString());
    listPriceValue->setText(row->decimal(QStringLiteral("ULTIMO_LIST_NETTO")).normalized().toString());
    // The three discounts share one label: 10, 5 and 0 read "10 / 5 / 0".
    discountsValue->setText(
        row->decimal(QStringLiteral("ULTIMO_SCONTO_P1")).normalized().toString() + QStringLiteral(" / ") +
        row->decimal(QStringLiteral("ULTIMO_SCONTO_P2")).normalized().toString() + QStringLiteral(" / ") +
        row->decimal(QStringLiteral("ULTIMO_SCONTO_P3")).normalized().toString());
    netValue->setText(row->decimal(QStringLiteral("ULTIMO_IMPORTO")).normalized().toString());
    const QDateTime at = row->dateTime(QStringLiteral("ULTIMO_ACQUISTO"));
    // A link without a purchase date shows a blank and not an invalid date.
    purchasedValue->setText(at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// Releasing the mouse on the "Fornitore " label starts an insert, as the insert button does.
// Everything else goes to the base form, which has its own filtering.
bool SupplierArticleLinkList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == supplierLabel && event->type() == QEvent::MouseButtonRelease) {
        RunGuarded([this] { insertRow(); });
        return true;
    }
    return RecordListForm::eventFilter(watched, event);
}

// Returns when the operator closes the list. With a blank `supplier` it covers the links of all
// suppliers.
void BrowseLegamiFornitore(const QString& supplier, QWidget* parent) {
    SupplierArticleLinkList list(SupplierArticleLinkList::Maintain, supplier, parent);
    list.exec();
}

// Returns true with both codes set only when a row was picked. Otherwise both are emptied, so
// whatever the caller had in them is lost on a cancel as well. `maintenance` also allows links to
// be added and changed while picking.
bool SelectLegameFornitore(const QString& supplier, QString& supplierArticle, QString& article,
                           bool maintenance, QWidget* parent) {
    SupplierArticleLinkList list(maintenance ? SupplierArticleLinkList::PickAndMaintain
                                             : SupplierArticleLinkList::Pick,
                                 supplier, parent);
    if (list.exec() != QDialog::Accepted) {
        supplierArticle.clear();
        article.clear();
        return false;
    }
    supplierArticle = list.pickedSupplierArticle();
    article = list.pickedArticle();
    return true;
}

} // namespace quarvo
