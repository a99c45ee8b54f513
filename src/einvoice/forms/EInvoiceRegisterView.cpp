/*
 * Lists the rows of FATT_FE for a range of dates and lets the user read an invoice, mark it as
 * rejected or build its XML again. ShowList refreshes the register's flags, sets both dates to the
 * latest file date and calls reload, which runs the query and sets the buttons; moving in the grid
 * then keeps the label and the error memo in step through rowChanged. Actions work on the current
 * row, whose key they copy before the grid is closed or reloaded. The two that change data end
 * with a reload, so the screen shows what the database holds.
 */
#include "einvoice/forms/EInvoiceRegisterView.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/HtmlPageViewer.h"
#include "app/framework/forms/dialogs/TextDialog.h"
#include "app/framework/forms/dialogs/TextFileViewer.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "einvoice/EInvoiceBatch.h"
#include "einvoice/EInvoiceHtml.h"
#include "einvoice/EInvoiceRegister.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The new button goes to the end of the bar, so callers add the buttons in their order on screen.
QPushButton* button(QWidget* parent, QBoxLayout* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(S(name));
    bar->addWidget(b);
    return b;
}

// The state's description in place of its number, from the fixed list of states.
QString stateColumn() {
    // The case is put together from EInvoiceStates each time, so a state added to that list gets
    // its description here without a change to the query.
    QString sql = S("case SDI_OK");
    for (const EInvoiceState& s : EInvoiceStates())
        sql += S(" when ") + QString::number(s.esito) + S(" then '") + s.descEsito + S("'");
    // A number that is not in the list shows as its own digits instead of an empty cell. Twelve
    // characters hold any 32-bit integer, since "-2147483648" takes eleven.
    return sql + S(" else cast(SDI_OK as varchar(12)) end as STATO");
}

// The state cell drawn by the row's SDI_OK (a hidden column of the grid): rejected files in red,
// files still waiting for an outcome in yellow.
class StateCellDelegate : public QStyledItemDelegate {
public:
    // The column is an index in the model, not a position on screen, because initStyleOption
    // passes it to sibling.
    StateCellDelegate(int stateColumn, QObject* parent) : QStyledItemDelegate(parent), column_(stateColumn) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base call comes first: it fills the option from the model, background included, and
        // would overwrite colours set before it.
        QStyledItemDelegate::initStyleOption(option, index);
        // Reads SDI_OK from the same row through the raw role, because the decision needs the
        // number and not the text a cell displays.
        const QVariant state = index.sibling(index.row(), column_).data(QueryTableModel::RawRole);
        // A row without a state keeps the normal look; toInt would turn the null into 0 and style
        // it as that state.
        if (!state.isValid() || state.isNull()) return;
        switch (StateStyleOf(state.toInt())) {
        case EInvoiceStateStyle::Rejected:
            option->backgroundBrush = QColor(0xFF, 0xC0, 0xC0);
            option->palette.setColor(QPalette::Text, QColor(0x80, 0, 0));
            break;
        case EInvoiceStateStyle::Open:
            option->backgroundBrush = QColor(0xFF, 0xFF, 0xC0);
            break;
        case EInvoiceStateStyle::Plain:
            break;
        }
    }

private:
    int column_;
};

} // namespace

// Builds the widgets and connections without touching the database; the first query waits for
// ShowList, which has to set the dates before it.
EInvoiceRegisterView::EInvoiceRegisterView(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmEFATTELVIEW"));
    setWindowTitle(S("Fatture Elettroniche"));
    resize(1200, 650);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(S("FATTURE EMESSE IN FORMATO XML (FATTURE ELETTRONICHE)"), this));
    top->addStretch();
    top->addWidget(new QLabel(S("Da/A Data gen.XML"), this));
    fromDate = new DateEdit(this);
    fromDate->setObjectName(S("DaDataGenXML"));
    toDate = new DateEdit(this);
    toDate->setObjectName(S("ADataGenXML"));
    for (QDateEdit* d : {fromDate, toDate}) {
        // The floor is the date ShowList falls back to when no file date is found. A later minimum
        // would make the editor clamp that fallback to another day.
        d->setMinimumDate(QDate(1899, 12, 30));
        top->addWidget(d);
    }
    reloadButton = button(this, top, "btnRicarica", S("  &Ricarica"));
    layout->addLayout(top);

    grid = new DataGrid(this);
    grid->setObjectName(S("cxGrid1"));
    // The names here must match the fields and aliases of the select in reload; XML, STATO and
    // ERRORE exist only as aliases there. SDI_OK comes last as the hidden column that the state
    // cell's colours depend on, so it must stay in the list even though the user does not see it.
    grid->setColumns({{S("SDI_PROGRE"), S("Prg.SDI"), 70},
                      {S("FATT_TIPO"), S("FE/PA"), 45},
                      {S("TIPO"), S("Tipo"), 40},
                      {S("C_CLIFOR"), S("Cliente"), 80},
                      {S("DOCUMENTATA"), S("Documentata"), 30, ColFormat::YesNo},
                      {S("D_DOCUMENTO"), S("Data"), 80, ColFormat::Date},
                      {S("N_DOCUMENTO"), S("Numero"), 80},
                      {S("DESCFATT"), S("Documento"), 140},
                      {S("XML"), S("Xml"), 35},
                      {S("INVIATA"), S("Inviata"), 45, ColFormat::YesNo},
                      {S("STATO"), S("Stato del documento"), 140},
                      {S("ERRORE"), S("In Errore"), 50},
                      {S("FILTER_OK"), S("In elenco"), 40, ColFormat::YesNo},
                      {S("RAGSOC"), S("Ragione sociale"), 200},
                      {S("IS_ACCOMP"), S("Accompagnatoria"), 40, ColFormat::YesNo},
                      {S("CONSEGNATA"), S("Consegnata"), 40, ColFormat::YesNo},
                      {S("DESC_ERR"), S("Descrizione errore"), 160},
                      {S("ANNOCOMP"), S("Anno"), 50},
                      {S("MESECOMP"), S("Mese"), 40},
                      {S("PATHDOC"), S("File"), 160},
                      {S("SELEZIONA"), S("Sel."), 30, ColFormat::YesNo},
                      {S("TRASM_FORMATO"), S("Formato trasm."), 60},
                      {S("TRASM_PROGRES"), S("Prg.PKG"), 60},
                      {S("DATAPREPAXML"), S("Data Gen.XML"), 80, ColFormat::Date},
                      {S("EMAIL_DATAIN"), S("Data e-mail"), 80, ColFormat::Date},
                      {S("EMAIL_ID"), S("Id e-mail"), 80},
                      {S("SDI_EMAILID"), S("Id e-mail SdI"), 80},
                      {S("SDI_IDENTIF"), S("Identificativo SdI"), 80},
                      {S("NAZIONE"), S("Nazione"), 50},
                      {S("SDI_OK"), S("Esito SdI"), 40, ColFormat::Integer, -1, true, false}});
    // Both indexes are looked up by name, so columns can be reordered in the list above without
    // breaking the colours. The view does not take ownership of a delegate, so the grid is given
    // as its parent and deletes it.
    grid->view()->setItemDelegateForColumn(
        grid->model()->columnIndex(S("STATO")),
        new StateCellDelegate(grid->model()->columnIndex(S("SDI_OK")), grid));
    layout->addWidget(grid, 1);

    auto* bar = new QHBoxLayout;
    selectedLabel = new QLabel(this);
    selectedLabel->setObjectName(S("lblFattSel"));
    bar->addWidget(selectedLabel);
    bar->addStretch();
    showButton = button(this, bar, "btnShow", S("Visualizza  XML"));
    failButton = button(this, bar, "bntFail", S("Inposta come\nSCARTATA"));
    rebuildButton = button(this, bar, "btnRigeneraXML", S("Rigenera XML"));
    closeButton = button(this, bar, "btnClose", S("Chiudi (ALT-F4)"));
    layout->addLayout(bar);
    errorMemo = new QPlainTextEdit(this);
    errorMemo->setObjectName(S("DESC_ERR"));
    errorMemo->setReadOnly(true);
    errorMemo->setMaximumHeight(70);
    layout->addWidget(errorMemo);

    connect(reloadButton, &QPushButton::clicked, this, &EInvoiceRegisterView::reload);
    connect(showButton, &QPushButton::clicked, this, &EInvoiceRegisterView::showXml);
    connect(failButton, &QPushButton::clicked, this, &EInvoiceRegisterView::markRejected);
    connect(rebuildButton, &QPushButton::clicked, this, &EInvoiceRegisterView::rebuild);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &DataGrid::currentRowChanged, this, &EInvoiceRegisterView::rowChanged);
}

// The order matters: the flags are recomputed before the list is read, and the dates are set
// before reload, which passes them to the query. A failure in the flags or in the latest date is
// reported, and the form still opens.
void EInvoiceRegisterView::ShowList() {
    if (DM1().InTransaction()) {
        Messages::warning(ForeignTransactionText());
        return;
    }
    const QString flags = RecomputeRegisterFlags(DM1());
    if (!flags.isEmpty()) Messages::error(flags);
    // Stays in place when the register has no file date or the lookup fails, so the editors always
    // receive a valid date.
    QDate latest(1899, 12, 30);
    try {
        latest = LatestEInvoiceFileDate(DM1()).value_or(latest);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    // Both ends take the same day, so the form opens on the latest generation date; the user
    // widens the range and presses Ricarica.
    fromDate->setDate(latest);
    toDate->setDate(latest);
    reload();
    setWindowTitle(S("Fatture Elettroniche"));
    exec();
    grid->close();
}

void EInvoiceRegisterView::reload() {
    grid->close();
    // Besides the grid's columns the query brings fields that are not displayed: IN_ERRORE is read
    // by showXml as a number, while its alias ERRORE carries only the text No or Si. The two dates
    // are bound in the order from, to, which the condition's parameters must follow.
    const QString error =
        grid->open(S("select SDI_PROGRE, FATT_TIPO, TIPO, C_CLIFOR, DOCUMENTATA, D_DOCUMENTO, "
                     "N_DOCUMENTO, DESCFATT, case XMLOUT when 0 then 'No' else 'Si' end as XML, "
                     "XMLOUT, INVIATA, ") +
                       stateColumn() +
                       S(", SDI_OK, case IN_ERRORE when 0 then 'No' else 'Si' end as ERRORE, "
                         "IN_ERRORE, FILTER_OK, RAGSOC, IS_ACCOMP, CONSEGNATA, DESC_ERR, ANNOCOMP, "
                         "MESECOMP, PATHDOC, SELEZIONA, TRASM_FORMATO, TRASM_PROGRES, "
                         "DATAPREPAXML, EMAIL_DATAIN, EMAIL_ID, SDI_EMAILID, SDI_IDENTIF, NAZIONE "
                         "from FATT_FE where") +
                       RegisterListCondition() + S(" order by SDI_PROGRE"),
                   {fromDate->date(), toDate->date()});
    if (!error.isEmpty()) Messages::error(error);
    // A failed query leaves the grid closed, and isOpen is tested first so that this counts as no
    // rows.
    const bool rows = grid->isOpen() && grid->model()->rowCount() > 0;
    showButton->setEnabled(rows);
    failButton->setEnabled(rows);
    // Called directly so that the label and the memo are cleared when the new list is empty,
    // without relying on a signal from the grid.
    rowChanged();
}

// Gives an empty string when there is no current row, so rowChanged can fill the memo without a
// test of its own.
QString EInvoiceRegisterView::current(const char* column) const {
    return grid->currentRecord() ? grid->currentValue(S(column)).toString() : QString();
}

void EInvoiceRegisterView::rowChanged() {
    const bool any = grid->currentRecord() != nullptr;
    selectedLabel->setText(any ? S("FATT. ") + current("SDI_PROGRE") : QString());
    errorMemo->setPlainText(current("DESC_ERR"));
}

void EInvoiceRegisterView::showXml() {
    if (!grid->currentRecord()) return;
    // A row marked in error does not open; its reason is already in the memo under the grid.
    if (grid->currentValue(S("IN_ERRORE")).toInt() != 0) return;
    const QString path = OutFilePath(current("FATT_TIPO").trimmed(), current("PATHDOC"));
    if (path.isEmpty()) return;
    // The invoice as a person reads it, in the program's own window; without its page, the
    // file itself.
    const EInvoiceHtmlFile page = WriteEInvoiceHtml(path);
    // An empty error means that the page was written and can be shown. Otherwise the warning
    // appears first, and the raw XML opens in the text viewer if the file exists.
    if (page.error.isEmpty()) {
        HtmlPageViewer::ShowPage(S("Fattura elettronica ") + QFileInfo(path).fileName(), page.path,
                                 S("File XML: ") + QDir::toNativeSeparators(path) + S("\nPagina: ") +
                                     QDir::toNativeSeparators(page.path),
                                 this);
        return;
    }
    Messages::warning(page.error);
    if (QFileInfo::exists(path)) TextFileViewer::ShowTextFile(path);
}

void EInvoiceRegisterView::markRejected() {
    // Only a row whose SDI_OK is 0 can be marked by hand; with any other state the button does
    // nothing.
    if (!grid->currentRecord() || grid->currentValue(S("SDI_OK")).toInt() != 0) return;
    // Copied now because the grid is closed before the update, and the current row goes with it.
    const QString progressive = current("SDI_PROGRE");
    if (Messages::ask(S("=== ATTENZIONE\r\n\r\nLa fattura/nota con Prg.SDI ") + progressive +
                      S(" \r\nverra' considerata come SCARTATA\r\n\r\n=== Procedere ?\r\n")) !=
        Messages::Answer::Yes)
        return;
    const auto reason = EditTextInDialog(S("DESCRIZIONE DEL MOTIVO DI SCARTO"), 300, QString());
    // Leaving the dialog without a result stops here, before anything has been closed or written.
    if (!reason) return;
    // From here on the grid is closed, so each path below has to reach the reload at the end.
    grid->close();
    RegisterActionResult r;
    try {
        r = RejectEInvoice(DM1(), progressive, *reason);
    } catch (const db::DbError& e) {
        r.message = S("Errore in:") + e.message();
    }
    // There are three outcomes: done shows the message as information, not done with a text shows
    // an error, and not done without a text says nothing.
    if (r.done)
        Messages::info(r.message);
    else if (!r.message.isEmpty())
        Messages::error(r.message);
    reload();
}

void EInvoiceRegisterView::rebuild() {
    if (!grid->currentRecord()) return;
    const QString progressive = current("SDI_PROGRE");
    RebuildOutcome r;
    try {
        r = RebuildRegisterRow(DM1(), progressive);
    } catch (const db::DbError& e) {
        r.message = S("*** ERRORE 03: RIGENERAZIONE E-FATTURA ANNULLATO PER ERRORE:") + e.message();
    }
    // Success needs both sqlOk and built. When both hold but a message came back too, the next
    // branch joins it to the completion text in one warning, so the user learns that the file was
    // made and what to look at.
    if (!r.sqlOk || !r.built) {
        if (!r.message.isEmpty()) Messages::error(r.message);
    } else if (!r.message.isEmpty()) {
        Messages::warning(r.message + S("\r\n\r\n") + RebuildDoneText(progressive, r.filePath));
    } else {
        Messages::info(RebuildDoneText(progressive, r.filePath));
    }
    reload();
    // The reload starts a new list, so the row is found again by its key and the user stays on the
    // invoice just handled.
    grid->locateKey(S("SDI_PROGRE"), progressive);
}

EInvoiceRegisterView::~EInvoiceRegisterView() {
    // Child widgets are deleted by the base class destructor, after this class's own part is gone.
    // A currentRowChanged sent by the grid at that point would call rowChanged on a half-destroyed
    // form, so the links are cut while the object is still whole.
    DisconnectFromChildren(this);
}

} // namespace quarvo
