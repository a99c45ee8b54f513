/*
 * Opens a modal list of the links between barcodes, articles and suppliers, narrowed to what the
 * chosen scope fixes. The Show functions at the end all go through showList, which builds the form
 * and runs it. The scope drives listConfig: the SQL filters, the visible columns, the sort order
 * and the values a new link starts with. Inserting and modifying go through SupplierBarcodeCard
 * and hand back the key of the resulting link, while deletion calls DeleteSupplierBarcodeLink
 * directly. A change of the current row refreshes the article description in the foot panel.
 */
#include "articles/forms/SupplierBarcodeList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Messages.h"
#include "articles/Barcodes.h"

#include <QHBoxLayout>
#include <QLabel>

#include <memory>

namespace quarvo {

namespace {

const QString ArticleColumn = QStringLiteral("BF_CODART");
const QString BarcodeColumn = QStringLiteral("BF_BARCO");
const QString SupplierColumn = QStringLiteral("BF_CODFOR");

// Values are trimmed so that padding in the stored columns reaches neither the card nor the
// deletion. The link takes article, supplier, barcode, which is not the order of keyOf.
SupplierBarcodeLink linkOf(const db::Row& row) {
    return {row.text(ArticleColumn).trimmed(), row.text(SupplierColumn).trimmed(),
            row.text(BarcodeColumn).trimmed()};
}

// The values stand in the order of keyColumns in listConfig: article, barcode, supplier. A change
// of order has to be made in both places.
db::Params keyOf(const SupplierBarcodeLink& link) {
    return {link.article, link.barcode, link.supplier};
}

QString bandCaption(BarcodeListScope scope, const QString& article, const QString& description,
                    const QString& supplier, const QString& name) {
    switch (scope) {
    case BarcodeListScope::Supplier:
        return QStringLiteral("Barcode/Articolo per Fonitore:") + name + QStringLiteral(" (") + supplier +
               QStringLiteral(")");
    case BarcodeListScope::Article:
        return QStringLiteral("Barcode/Fonitore per Articolo:") + description + QStringLiteral(" (") +
               article + QStringLiteral(")");
    case BarcodeListScope::ArticleSupplier:
        return QStringLiteral("Barcodes x Fonitore :") + name + QStringLiteral(" (") + supplier +
               QStringLiteral(") e x Articolo :") + description + QStringLiteral(" (") + article +
               QStringLiteral(")");
    // The unfiltered list has no article or supplier to name, so it gets the general caption
    // below.
    case BarcodeListScope::All:
        break;
    }
    return QStringLiteral("Legami Barcode-Fornitore-Articolo");
}

RecordListConfig listConfig(BarcodeListScope scope, const QString& article, const QString& description,
                            const QString& supplier, const QString& name) {
    RecordListConfig c;
    c.objectName = QStringLiteral("FFBARCODE");
    c.caption = QStringLiteral("Barcode Internazionali EAN");
    c.table = QStringLiteral("FBARCOFOR");
    // The join sits in a subselect so that the outer filters can use bare column names, and where
    // 1=1 lets each filter start with "and" whether or not another precedes it. The left join
    // keeps links whose supplier is not in FANAF, without a name.
    c.sql = {QStringLiteral("select * from (select B.BF_CODART, B.BF_BARCO, B.BF_CODFOR, F.RAGIONESOCIALE, "
                            "A.DESCART from FBARCOFOR B join FART2 A on A.CODART = B.BF_CODART "
                            "left join FANAF F on F.C_CLIFOR = B.BF_CODFOR) where 1=1 "),
             {}};
    const bool byArticle = scope == BarcodeListScope::Article || scope == BarcodeListScope::ArticleSupplier;
    const bool bySupplier = scope == BarcodeListScope::Supplier || scope == BarcodeListScope::ArticleSupplier;
    // Text and value are added together, so placeholders and parameters stay in step.
    // ArticleSupplier with the codes A1 and F7 adds both conditions, with A1 first and F7 second;
    // All adds neither.
    if (byArticle) c.sql.add(QStringLiteral(" and BF_CODART = ? "), {article});
    if (bySupplier) c.sql.add(QStringLiteral(" and BF_CODFOR = ? "), {supplier});
    GridColumn articleCol{ArticleColumn, QStringLiteral("Articolo"), 160};
    GridColumn barcodeCol{BarcodeColumn, QStringLiteral("Barcode EAN"), 180};
    GridColumn supplierCol{SupplierColumn, QStringLiteral("Fornitore"), 110};
    GridColumn nameCol{QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 260};
    GridColumn descriptionCol{QStringLiteral("DESCART"), QStringLiteral("Descrizione  Articolo"), 200};
    // A side fixed by the scope is the same in each row and is named in the band caption, so its
    // columns are hidden. Supplier leaves article and barcode visible, ArticleSupplier only the
    // barcode.
    articleCol.visible = !byArticle;
    supplierCol.visible = !bySupplier;
    nameCol.visible = !bySupplier;
    // Hidden in every scope, because showDescription puts the current row's value in the foot
    // panel.
    descriptionCol.visible = false;
    c.columns = {articleCol, barcodeCol, supplierCol, nameCol, descriptionCol};
    c.keyColumns = {ArticleColumn, BarcodeColumn, SupplierColumn};
    c.defaultSortColumn = scope == BarcodeListScope::All ? ArticleColumn : BarcodeColumn;
    c.movesSortedColumn = false;
    c.gridButton = true;
    c.hidesUnusedButtons = true;
    c.gridCaption = bandCaption(scope, article, description, supplier, name);
    c.texts.close = QStringLiteral("Esci (ALT-F4)");
    c.texts.insert = QStringLiteral("&Nuovo");
    c.texts.modify = QStringLiteral("&Modifica");
    c.texts.remove = QStringLiteral("&Elimina");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione record. ");
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione record:");
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore di riposizionamento 0001");
    c.texts.relocateAfterDeleteFailed = QStringLiteral("Errore di riposizionamento 0001");
    // Copies, because the card callbacks run after this function's reference parameters are gone.
    // A side the scope leaves open starts empty, even if the caller passed a text for it, such as
    // the "TUTTI" of the full list.
    const QString fixedArticle = byArticle ? article : QString();
    const QString fixedSupplier = bySupplier ? supplier : QString();
    c.insertWithCard = [scope, fixedArticle,
                        fixedSupplier](RecordListForm& list) -> std::optional<db::Params> {
        SupplierBarcodeLink link{fixedArticle, fixedSupplier, {}};
        SupplierBarcodeCard card(&list);
        if (!card.NewLink(scope, link)) return std::nullopt;
        // Built after the card has closed, from link as it then stands; before the card opens its
        // barcode is still empty.
        return keyOf(link);
    };
    c.modifyWithCardKey = [scope](RecordListForm& list, const db::Row& row) -> std::optional<db::Params> {
        SupplierBarcodeLink link = linkOf(row);
        SupplierBarcodeCard card(&list);
        if (!card.EditLink(scope, link)) return std::nullopt;
        // All three values belong to the key, so a modified link may no longer match the key of
        // its old row. The key is therefore taken from link and not from row.
        return keyOf(link);
    };
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteSupplierBarcodeLink(*DataModule::instance(), linkOf(row)));
    };
    return c;
}

} // namespace

SupplierBarcodeList::SupplierBarcodeList(BarcodeListScope scope, const QString& article,
                                         const QString& description, const QString& supplier,
                                         const QString& supplierName, QWidget* parent)
    : RecordListForm(
          [&] {
              // The base constructor needs the finished configuration before this class has
              // members of its own, so a lambda run on the spot builds it. Trimming here serves
              // the filters and the captions alike.
              RecordListConfig c = listConfig(scope, article.trimmed(), description.trimmed(),
                                              supplier.trimmed(), supplierName.trimmed());
              c.currentRowChanged = [](RecordListForm& list) {
                  // The cast holds because this callback is only put into the configuration that
                  // this constructor gives to its own base.
                  static_cast<SupplierBarcodeList&>(list).showDescription();
              };
              return c;
          }(),
          nullptr, parent),
      scope_(scope) {
    auto* foot = new QHBoxLayout(footPanel());
    foot->setContentsMargins(0, 0, 0, 0);
    foot->addWidget(new QLabel(QStringLiteral("Descrizione  Articolo"), footPanel()));
    descriptionValue = new QLabel(footPanel());
    descriptionValue->setObjectName(QStringLiteral("descriptionValue"));
    descriptionValue->setFrameShape(QFrame::Panel);
    descriptionValue->setFrameShadow(QFrame::Sunken);
    foot->addWidget(descriptionValue, 1);
    footPanel()->setVisible(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(900, 560);
}

void SupplierBarcodeList::showDescription() {
    // The label is made in the constructor's body, so a row change arriving between the member
    // initialisation and that point finds the null pointer and is ignored.
    if (!descriptionValue) return;
    const db::Row* row = currentRecord();
    // Without a current row, as in an empty list, the text is cleared so that an earlier row's
    // description does not linger.
    descriptionValue->setText(row ? row->text(QStringLiteral("DESCART")).trimmed() : QString());
}

namespace {

void showList(BarcodeListScope scope, const QString& article, const QString& description,
              const QString& internal, const QString& supplier, const QString& name, QWidget* parent) {
    std::unique_ptr<SupplierBarcodeList> list;
    // Only the construction runs inside MakeGuarded; if it fails there is no list to show. Once
    // exec returns, the unique_ptr deletes the form, which leaves its Qt parent's children at that
    // moment, so the parent does not delete it again.
    if (!MakeGuarded(QStringLiteral("FFBARCODE"), [&] {
            list = std::make_unique<SupplierBarcodeList>(scope, article, description, supplier, name, parent);
            list->setInternalBarcode(internal);
        }))
        return;
    list->exec();
}

} // namespace

void ShowAllSupplierBarcodes(QWidget* parent) {
    const QString all = QStringLiteral("TUTTI");
    // With the scope All, listConfig uses these texts neither in a filter nor in the caption.
    showList(BarcodeListScope::All, all, all, {}, all, all, parent);
}

void ShowSupplierBarcodesForArticle(const QString& article, const QString& description,
                                    const QString& internalBarcode, QWidget* parent) {
    showList(BarcodeListScope::Article, article, description, internalBarcode, {}, {}, parent);
}

void ShowSupplierBarcodesForSupplier(const QString& supplier, const QString& name, QWidget* parent) {
    showList(BarcodeListScope::Supplier, {}, {}, {}, supplier, name, parent);
}

void ShowSupplierBarcodesForArticleSupplier(const QString& article, const QString& description,
                                            const QString& internalBarcode, const QString& supplier,
                                            const QString& name, QWidget* parent) {
    showList(BarcodeListScope::ArticleSupplier, article, description, internalBarcode, supplier, name,
             parent);
}

} // namespace quarvo
