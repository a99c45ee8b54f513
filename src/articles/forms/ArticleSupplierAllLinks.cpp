/*
 * Lists the supplier-article links of the whole archive and repeats details of the current one in
 * read-only fields under the grid. allLinksConfig() gives the base list form its query, columns,
 * key and texts, with no handler to add, change or delete a link. The constructor adds a callback
 * for a change of current row, then builds the fields in the foot panel; from there showCurrent()
 * refills them from the row's record.
 */
#include "articles/forms/ArticleSupplierAllLinks.h"

#include "app/framework/forms/FormErrors.h"

#include <QFormLayout>
#include <QLineEdit>

#include <memory>

namespace quarvo {

namespace {

GridColumns linkColumns() {
    auto amount = [](const char* name, const char* caption) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), 90};
        c.format = ColFormat::Decimal;
        return c;
    };
    // Hidden in the grid: these two long texts are shown for the current row alone, in the foot
    // fields that showCurrent() fills.
    GridColumn description{QStringLiteral("DESCART"), QStringLiteral("DESCART"), 250};
    description.visible = false;
    GridColumn name{QStringLiteral("RAGIONESOCIALE"), QStringLiteral("RAGIONESOCIALE"), 250};
    name.visible = false;
    return {{QStringLiteral("CODFOR"), QStringLiteral("Cod.For."), 90},
            {QStringLiteral("CODARTFOR"), QStringLiteral("Cod.art.fornitore"), 140},
            {QStringLiteral("CODART"), QStringLiteral("Ns.Codice Art."), 140},
            amount("ULTIMO_LIST_NETTO", "Ult.List.Net."),
            amount("ULTIMO_SCONTO_P1", "Ult.Sc%1"),
            amount("ULTIMO_SCONTO_P2", "Ult.Sc%2"),
            amount("ULTIMO_SCONTO_P3", "Ult.Sc%3"),
            amount("ULTIMO_IMPORTO", "Ult.Importo"),
            description,
            name};
}

QLineEdit* readOnly(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}

RecordListConfig allLinksConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("FFLegForArt");
    c.caption = QStringLiteral("Legami Articoli-Fornitori");
    c.table = QStringLiteral("FART1");
    // The joined tables give one column each, so CODART comes from FART1 alone and the inner
    // select has no repeated name. The outer select lets a further condition be added after 1=1,
    // on DESCART or RAGIONESOCIALE as on a link's own columns.
    c.sql = {QStringLiteral("select * from (select FART1.*, FART2.DESCART, FANAF.RAGIONESOCIALE from FART1 "
                            "join FART2 on FART2.CODART = FART1.CODART "
                            "join FANAF on FANAF.C_CLIFOR = FART1.CODFOR) where 1=1 "),
             {}};
    c.columns = linkColumns();
    // A supplier has many links, so its code alone would not tell one row from another here.
    c.keyColumns = {QStringLiteral("CODFOR"), QStringLiteral("CODARTFOR"), QStringLiteral("CODART")};
    c.defaultSortColumn = QStringLiteral("CODFOR");
    c.movesSortedColumn = false;
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.doubleClickPicks = false;
    c.upperCaseSearch = true;
    c.texts.close = QStringLiteral("Esci  (Alt-f4)");
    c.texts.openFailed = QStringLiteral("Tabella non disponibile:");
    return c;
}

} // namespace

ArticleSupplierAllLinks::ArticleSupplierAllLinks(QWidget* parent)
    : RecordListForm(
          [] {
              // The callback is added here and not in allLinksConfig() because showCurrent() is
              // private: a lambda inside the constructor may call it, a free function may not.
              RecordListConfig c = allLinksConfig();
              c.currentRowChanged = [](RecordListForm& list) {
                  static_cast<ArticleSupplierAllLinks&>(list).showCurrent();
              };
              return c;
          }(),
          nullptr, parent) {
    QWidget* foot = footPanel();
    supplierName = readOnly(foot, "RAGIONESOCIALE");
    articleDescription = readOnly(foot, "DESCART");
    lastPurchase = readOnly(foot, "ULTIMO_ACQUISTO");
    auto* below = new QFormLayout(foot);
    below->setContentsMargins(0, 0, 0, 0);
    below->addRow(QStringLiteral("Fornitore"), supplierName);
    below->addRow(QStringLiteral("Desc.Articolo"), articleDescription);
    below->addRow(QStringLiteral("Ultimo Acquisto"), lastPurchase);
    foot->setVisible(true);
    resize(900, 560);
}

void ArticleSupplierAllLinks::showCurrent() {
    if (!supplierName) return;
    const db::Row* row = currentRecord();
    // With no current row the fields are emptied, or they would go on showing the link left
    // before.
    if (!row) {
        supplierName->clear();
        articleDescription->clear();
        lastPurchase->clear();
        return;
    }
    supplierName->setText(row->text(QStringLiteral("RAGIONESOCIALE")).trimmed());
    articleDescription->setText(row->text(QStringLiteral("DESCART")).trimmed());
    const QDateTime at = row->dateTime(QStringLiteral("ULTIMO_ACQUISTO"));
    lastPurchase->setText(at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

// The form is held outside the guarded lambda so that it is still there for exec(); when the guard
// returns false, nothing is opened.
void BrowseLegami(QWidget* parent) {
    std::unique_ptr<ArticleSupplierAllLinks> form;
    if (!MakeGuarded(QStringLiteral("FFLegForArt REPORT"),
                     [&] { form = std::make_unique<ArticleSupplierAllLinks>(parent); })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
