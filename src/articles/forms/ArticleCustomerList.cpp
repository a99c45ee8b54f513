/*
 * Lists the customers who have FCLAR rows for one article, with their purchase dates, quantities
 * and spend, in a modal window. ShowClientiArticolo builds the form under a guard and runs it; the
 * form itself only feeds a configuration to RecordListForm, which does the rest. From the current
 * row, the detail action passes customer and article on to ShowListDETT.
 */
#include "articles/forms/ArticleCustomerList.h"

#include "app/framework/forms/FormErrors.h"
#include "articles/forms/ArticleDocumentLineList.h"

#include <memory>

namespace quarvo {

namespace {

GridColumns buyerColumns() {
    auto day = [](const char* name, const char* caption) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), 85};
        c.format = ColFormat::Date;
        return c;
    };
    auto amount = [](const char* name, const char* caption) {
        GridColumn c{QLatin1String(name), QString::fromUtf8(caption), 90};
        c.format = ColFormat::Decimal;
        return c;
    };
    // These names repeat the columns selected in buyersConfig, so a change to one must be made in
    // the other.
    return {{QStringLiteral("C_CLIFOR"), QStringLiteral("Cod.Cli."), 90},
            {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 260},
            day("D_PRIMO_ACQ", "Primo Acq."),
            day("U_DATA", "Ult.Acq"),
            amount("U_QTA", "UIt.Qta"),
            amount("T_QTA", "T.Qta"),
            amount("T_SPESA", "T.Spesa")};
}

RecordListConfig buyersConfig(const QString& article, const QString& description) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFCLIXART");
    c.caption = QStringLiteral("Clienti per Articolo");
    c.table = QStringLiteral("FCLAR");
    // The inner select makes C_CLIFOR, present in both joined tables, a single unqualified name
    // outside. The closing "where 1=1 " lets further conditions be appended with "and". A customer
    // code without a FANAC row drops out of the join.
    c.sql = {
        QStringLiteral("select * from (select FCLAR.C_CLIFOR, FANAC.RAGIONESOCIALE, FCLAR.D_PRIMO_ACQ, "
                       "FCLAR.U_DATA, FCLAR.U_QTA, FCLAR.T_QTA, FCLAR.T_SPESA from FCLAR "
                       "join FANAC on FANAC.C_CLIFOR = FCLAR.C_CLIFOR where FCLAR.CODART = ?) where 1=1 "),
        {article}};
    c.columns = buyerColumns();
    c.keyColumns = {QStringLiteral("C_CLIFOR")};
    c.defaultSortColumn = QStringLiteral("C_CLIFOR");
    c.movesSortedColumn = false;
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.doubleClickPicks = false;
    // Article "A1" described as "Vite" gives "Clienti per Articolo :Vite (A1)".
    c.gridCaption = QStringLiteral("Clienti per Articolo :") + description + QStringLiteral(" (") + article +
                    QStringLiteral(")");
    c.texts.close = QStringLiteral("Esci  (Alt-f4)");
    c.texts.openFailed = QStringLiteral("Errore apertura Archivio :");
    // The article is captured by value because the action runs after this function has returned.
    c.actions.push_back(
        {QStringLiteral("detailButton"), QStringLiteral("&Dettaglio"), {}, [article](RecordListForm& list) {
             const db::Row* row = list.currentRecord();
             // There is no row to open when the list has no current record.
             if (!row) return;
             const QString customer = row->text(QStringLiteral("C_CLIFOR")).trimmed();
             if (customer.isEmpty() || article.isEmpty()) return;
             ShowListDETT(customer, article, QStringLiteral("C"), QStringLiteral("FDETS"),
                          row->date(QStringLiteral("D_PRIMO_ACQ")), row->date(QStringLiteral("U_DATA")),
                          &list);
         }});
    return c;
}

} // namespace

ArticleCustomerList::ArticleCustomerList(const QString& article, const QString& description, QWidget* parent)
    : RecordListForm(buyersConfig(article.trimmed(), description.trimmed()), nullptr, parent) {
    resize(860, 480);
}

void ShowClientiArticolo(const QString& article, const QString& description, QWidget* parent) {
    // Declared outside the lambda so the form outlives the guarded construction; if that fails,
    // nothing is run.
    std::unique_ptr<ArticleCustomerList> form;
    if (!MakeGuarded(QStringLiteral("FCLIXART"),
                     [&] { form = std::make_unique<ArticleCustomerList>(article, description, parent); })) {
        return;
    }
    form->exec();
}

} // namespace quarvo
