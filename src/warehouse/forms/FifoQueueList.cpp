/*
 * Shows the FIFO queue table in a list form, whole or narrowed to one customer or one article, and
 * lets the operator correct a residual, delete a row, empty the queue or print it. The public
 * functions at the end share one helper that builds the form under a guard and runs it modally.
 * Most behaviour reaches the list base as a configuration, whose callbacks rebuild the row's key
 * and pass it to the queue functions; those answer with an error text, empty on success. The form
 * keeps the view with its trimmed code and name for the captions and the print.
 */
#include "warehouse/forms/FifoQueueList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/dialogs/QuantityDialog.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "warehouse/FifoQueue.h"
#include "warehouse/FifoQueuePrint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <memory>

namespace quarvo {

namespace {

const QString DateColumn = QStringLiteral("D_DOCUMENTO");

// The values are filled in by position, so their order has to follow the fields of FifoRowKey.
// They are the same six columns as keyColumns below: the correction and the deletion act on
// exactly the row the list identifies.
FifoRowKey keyOf(const db::Row& r) {
    return {r.text(QStringLiteral("CODART")),
            r.text(QStringLiteral("C_CLIFOR")),
            r.dateTime(DateColumn),
            r.text(QStringLiteral("N_DOCUMENTO")),
            static_cast<int>(r.integer(QStringLiteral("PROGRESSIVO"))),
            r.text(QStringLiteral("TIPO"))};
}

// "&Modifica QtaRes.": the new residual of the current row.
bool correctResidual(RecordListForm& list, const db::Row& row) {
    const auto value = QuantityDialog::AskQuantity(QStringLiteral("Modifica Qta :"),
                                                   row.decimal(QStringLiteral("QTARESIDUA")));
    // No quantity came back, so nothing is written and false reports the row as unchanged.
    if (!value) return false;
    if (!CorrectFifoResidual(*DataModule::instance(), keyOf(row), *value).isEmpty()) {
        Messages::error(QStringLiteral("Errore in modifica !"));
        return false;
    }
    return true;
}

// A default RowDeletion reports that nothing was deleted; fromCard(true) is returned only after
// the database accepted the deletion.
RowDeletion deleteQueueRow(RecordListForm&, const db::Row& row) {
    if (!DeleteFifoRow(*DataModule::instance(), keyOf(row)).isEmpty()) {
        // The list stays on the row.
        Messages::error(QStringLiteral("Errore in cancellazione !"));
        return {};
    }
    return RowDeletion::fromCard(true);
}

// Expects code already trimmed, as the constructor passes it. It is used only by the two filtered
// views.
RecordListConfig fifoConfig(FifoQueueList::View view, const QString& code) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFIFOCL");
    c.caption = QStringLiteral("Coda FIFO");
    c.table = QStringLiteral("FIFOCL");
    // Rows whose component is not an article stay out of the list (they are still planned and
    // unloaded). The join sits in a derived table so that the list's filters and sort name the
    // columns without a table.
    c.sql = {QStringLiteral("select * from (select FIFOCL.*, FART2.DESCART from FIFOCL join FART2 on "
                            "FART2.CODART = FIFOCL.CODART) Q where 1=1 "),
             {}};
    // The "where 1=1" above lets each filter start with "and". The code travels as a bound
    // parameter, not as SQL text: for customer C01 the query ends in "and C_CLIFOR = ?" with C01
    // as its one parameter, and for All neither line applies and the list stays whole.
    if (view == FifoQueueList::View::Customer) c.sql.add(QStringLiteral(" and C_CLIFOR = ? "), {code});
    if (view == FifoQueueList::View::Article) c.sql.add(QStringLiteral(" and CODART = ? "), {code});
    c.columns = {{QStringLiteral("CODART"), QStringLiteral("Articolo"), 140},
                 {QStringLiteral("C_CLIFOR"), QStringLiteral("Cliente"), 100},
                 {DateColumn, QStringLiteral("Data Doc."), 90, ColFormat::Date},
                 {QStringLiteral("QTA"), QStringLiteral("Qta"), 90},
                 {QStringLiteral("QTARESIDUA"), QStringLiteral("Qta Residua"), 90},
                 {QStringLiteral("N_DOCUMENTO"), QStringLiteral("Num.Doc"), 100},
                 {QStringLiteral("PROGRESSIVO"), QStringLiteral("Riga Doc"), 70},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo Doc."), 70}};
    c.keyColumns = {QStringLiteral("CODART"),      QStringLiteral("C_CLIFOR"),    DateColumn,
                    QStringLiteral("N_DOCUMENTO"), QStringLiteral("PROGRESSIVO"), QStringLiteral("TIPO")};
    // Oldest first; the columns keep their places until a title is clicked.
    c.defaultSortColumn = DateColumn;
    c.movesKeptSortedColumn = false;
    c.texts.close = QStringLiteral("Esci  (Alt-f4)");
    c.texts.modify = QStringLiteral("&Modifica QtaRes.");
    c.texts.remove = QStringLiteral("&Elimina riga");
    c.texts.openFailed = QStringLiteral("Tabella non disponibile:");
    c.modifyWithCard = correctResidual;
    c.deleteRow = deleteQueueRow;
    // The list these commands run on is always a FifoQueueList.
    c.actions.push_back(
        {QStringLiteral("emptyButton"), QStringLiteral("S&vuota la coda"), {}, [](RecordListForm& list) {
             static_cast<FifoQueueList&>(list).emptyQueue();
         }});
    c.actions.push_back(
        {QStringLiteral("printButton"), QStringLiteral("&Stampa"), {}, [](RecordListForm& list) {
             static_cast<FifoQueueList&>(list).print();
         }});
    return c;
}

} // namespace

// The base is built before code_ exists, so the code is trimmed once for the query and again for
// the member. The two must stay equal: the rows come from the query, while the caption and the
// print show code_.
FifoQueueList::FifoQueueList(View view, const QString& code, const QString& name, QWidget* parent)
    : RecordListForm(fifoConfig(view, code.trimmed()), nullptr, parent), view_(view), code_(code.trimmed()),
      name_(name.trimmed()) {
    // Rows are not added by hand here and the list is not used to choose one, so both base buttons
    // are hidden.
    insertButton()->setVisible(false);
    selectButton()->setVisible(false);
    switch (view_) {
    case View::All:
        grid()->setCaption(QStringLiteral("Coda FIFO carico componenti per C/L"));
        break;
    case View::Customer:
        grid()->setCaption(QStringLiteral("Coda FIFO carico compon. per C/L: Filtrata per Cliente ") + name_ +
                           QStringLiteral(" (") + code_ + QStringLiteral(")"));
        break;
    case View::Article:
        grid()->setCaption(QStringLiteral("Coda FIFO carico compon. per C/L: Filtrata per Articolo ") +
                           name_ + QStringLiteral(" (") + code_ + QStringLiteral(")"));
        break;
    }
    grid()->setIncrementalSearch(true);
    buttonBar()->addWidget(AddGridButton(this, grid()));
    description = new QLabel(footPanel());
    description->setObjectName(QStringLiteral("descriptionLabel"));
    auto* below = new QHBoxLayout(footPanel());
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(new QLabel(QStringLiteral("Descrizione Articolo "), footPanel()));
    below->addWidget(description, 1);
    footPanel()->setVisible(true);
    resize(860, 520);

    // The description is refreshed on both signals, so after a reload it does not depend on the
    // current row number having changed as well.
    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { showDescription(); });
    connect(this, &RecordListForm::listLoaded, this, [this] {
        // The incremental search works on the sorted column.
        const int sorted = grid()->model()->columnIndex(sortColumn());
        if (sorted >= 0 && hasRows()) grid()->setFocusedColumn(sorted);
        showDescription();
    });
}

// The button is found by the object name given to its action in fifoConfig. The two strings have
// to change together, because findChild returns null for a name it does not find.
void FifoQueueList::showEvent(QShowEvent* e) {
    RecordListForm::showEvent(e);
    // Only the whole queue is emptied.
    findChild<QPushButton*>(QStringLiteral("emptyButton"))->setEnabled(view_ == View::All);
}

// DESCART comes with each row from the join, so moving through the list needs no further query.
// Without a current row, as in an empty list, the label is cleared.
void FifoQueueList::showDescription() {
    const db::Row* row = currentRecord();
    description->setText(row ? row->text(QStringLiteral("DESCART")).trimmed().toUpper() : QString());
}

void FifoQueueList::emptyQueue() {
    // The method is public, so it checks the view again instead of relying on the disabled button.
    // This matters because EmptyFifoQueue takes no filter and would also remove the rows a
    // filtered view does not show.
    if (view_ != View::All || !hasRows()) return;
    if (!Messages::confirm(QStringLiteral("La coda sta per essere COMPLETAMENTE svuotata, conferma ?")))
        return;
    // The grid is closed before its rows are deleted. loadList runs after a failure too, so the
    // grid is filled again in either case and shows what the table really holds.
    grid()->close();
    if (!EmptyFifoQueue(*DataModule::instance()).isEmpty())
        Messages::error(QStringLiteral("Errore in svuotamento coda !"));
    loadList();
}

void FifoQueueList::print() {
    if (!hasRows()) return;
    // The heading names a customer only in the customer view; the article view prints " TUTTI"
    // here and passes its code separately as the article.
    const QString customer =
        view_ == View::Customer ? code_ + QStringLiteral(" ") + name_ : QStringLiteral(" TUTTI");
    const QString article = view_ == View::Article ? code_ : QString();
    // The rows of the view in the list's order.
    db::SqlFragment sql = config().sql;
    // A column name cannot be a bound parameter, so it is joined in as text, and only when it is a
    // plain identifier; otherwise the print goes out without an order. Sorted by date ascending,
    // this appends " order by D_DOCUMENTO ASC". sql is a copy, so the list's own query does not
    // gain the clause.
    if (db::IsPlainIdentifier(sortColumn()))
        sql.add(QStringLiteral(" order by ") + sortColumn() +
                (sortOrder() == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC")));
    PrintFifo(*DataModule::instance(), article, customer, sql.sql, sql.params);
}

namespace {

// If building the form fails, MakeGuarded returns false and nothing is shown. The unique_ptr owns
// the form although it may have a parent: a QObject removes itself from its parent when destroyed,
// so it is not deleted twice.
void showFifo(FifoQueueList::View view, const QString& code, const QString& name, QWidget* parent) {
    std::unique_ptr<FifoQueueList> list;
    if (!MakeGuarded(QStringLiteral("FFIFOCL"),
                     [&] { list = std::make_unique<FifoQueueList>(view, code, name, parent); }))
        return;
    list->exec();
}

} // namespace

void ShowFifoTutti(QWidget* parent) {
    showFifo(FifoQueueList::View::All, QString(), QString(), parent);
}

void ShowFifoCliente(const QString& customer, const QString& name, QWidget* parent) {
    showFifo(FifoQueueList::View::Customer, customer, name, parent);
}

void ShowFifoArticolo(const QString& article, const QString& description, QWidget* parent) {
    showFifo(FifoQueueList::View::Article, article, description, parent);
}

} // namespace quarvo
