/*
 * Shows the documents of the current period that still wait for conversion and offers the run when
 * the anomaly count is zero. ShowPending checks the connection, prepare works out the period,
 * counts the anomalies and fills the grid, and the modal loop then hands control to the button
 * slots. The period set in prepare is shared by the count, the list, the anomalies dialog and the
 * run, so they all ask about the same dates. A run closes the grid first and reads it again
 * afterwards.
 */
#include "einvoice/forms/EInvoiceBatchForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/dialogs/TextFileViewer.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Each call appends to the bar at once, so the order of the calls is the order of the buttons on
// screen.
QPushButton* button(QWidget* parent, QBoxLayout* bar, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(S(name));
    bar->addWidget(b);
    return b;
}

} // namespace

// Builds the widgets only; the date, VAT number and name labels and the grid stay empty until
// prepare fills them.
EInvoiceBatchForm::EInvoiceBatchForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFATTELDAG"));
    setWindowTitle(S("Fatture elettroniche"));
    resize(1100, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* caption = new QLabel(S("FATTURE EMESSE DA CONVERTIRE IN ELETTRONICHE"), this);
    caption->setObjectName(S("captionLabel"));
    top->addWidget(caption);
    top->addStretch();
    dateLabel = new QLabel(this);
    dateLabel->setObjectName(S("STData"));
    top->addWidget(dateLabel);
    layout->addLayout(top);

    pendingGrid = new DataGrid(this);
    pendingGrid->setObjectName(S("cxGrid1"));
    pendingGrid->setColumns({{S("D_DOCUMENTO"), S("Data"), 80, ColFormat::Date},
                             {S("DESCRIZIONE"), S("Documento"), 160},
                             {S("TIPO"), S("Tipo"), 40},
                             {S("N_DOCUMENTO"), S("Numero"), 80},
                             {S("C_CLIFOR"), S("Cliente"), 80},
                             {S("RAGIONESOCIALE"), S("Ragione sociale"), 220},
                             {S("NAZIONALITA"), S("(N)az/(E)st"), 70},
                             {S("NAZIONE"), S("Nazione"), 60},
                             {S("TOT_IMPONIBILE"), S("Tot.Imp."), 90, ColFormat::Decimal, 2},
                             {S("TOT_DOCUMENTO"), S("Tot.Doc."), 90, ColFormat::Decimal, 2}});
    layout->addWidget(pendingGrid, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(S("CEDENTE/PRESTATORE"), this));
    vatLabel = new QLabel(this);
    vatLabel->setObjectName(S("STPiva"));
    bottom->addWidget(vatLabel);
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(S("LbRagSoc"));
    bottom->addWidget(nameLabel);
    bottom->addStretch();
    convertButton = button(this, bottom, "BBGeneraEFatt", S(" Avvia\n conversione\n fatture \n emesse"));
    anomaliesButton = button(this, bottom, "BBDocSenzaTDocSDI", S("A N O M A L I E"));
    closeButton = button(this, bottom, "btnClose", S("Chiudi (ALT-F4)"));
    layout->addLayout(bottom);

    connect(convertButton, &QPushButton::clicked, this, &EInvoiceBatchForm::convert);
    connect(anomaliesButton, &QPushButton::clicked, this, &EInvoiceBatchForm::showAnomalies);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the grid for period_ and returns its row count. A failed query is reported here and gives
// 0, so callers treat it like an empty list and offer no conversion.
int EInvoiceBatchForm::loadPending() {
    pendingGrid->close();
    const QString error = pendingGrid->open(PendingListSql(), EInvoicePeriodParams(period_));
    if (!error.isEmpty()) {
        Messages::error(error);
        return 0;
    }
    const int rows = pendingGrid->model()->rowCount();
    if (rows == 0) pendingGrid->close();
    return rows;
}

void EInvoiceBatchForm::prepare() {
    // Must come first: the anomaly count and the list query below both read period_.
    period_ = EInvoiceBatchPeriod(Clock::today());
    dateLabel->setText(S("AL ") + DateText(Clock::today()));
    convertButton->hide();
    anomaliesButton->hide();
    int anomalies = 0;
    try {
        anomalies = CountEInvoiceAnomalies(DM1(), period_);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    if (anomalies > 0) {
        anomaliesButton->show();
        anomaliesButton->setFocus();
    }
    // While anomalies exist the conversion cannot start.
    if (loadPending() > 0 && anomalies == 0) {
        // loadPending stands first in the test so that the list is read even when anomalies exist:
        // with 3 anomalies and 10 documents the grid shows the 10 while this button stays hidden.
        // With the operands swapped, the short circuit would leave the grid empty.
        convertButton->show();
        convertButton->setFocus();
    }
    // Country and VAT number are trimmed one by one, so padding in either field leaves no gap: "IT
    // " and "01234567890" show as "IT01234567890".
    vatLabel->setText(DittaRec().Nazione.trimmed() + DittaRec().PIva.trimmed());
    nameLabel->setText(DittaRec().RagioneSociale.trimmed());
}

void EInvoiceBatchForm::ShowPending() {
    if (DM1().InTransaction()) {
        Messages::warning(ForeignTransactionText());
        return;
    }
    prepare();
    exec();
    // exec returns once the dialog has closed, so the list stays open for the whole session and is
    // released here.
    pendingGrid->close();
}

void EInvoiceBatchForm::convert() {
    // Tested again on every click, because ShowPending tested the connection only before the form
    // opened.
    if (DM1().InTransaction()) {
        Messages::warning(ForeignTransactionText());
        return;
    }
    // The run changes what is pending, so the list is dropped before it and read again at the end.
    pendingGrid->close();
    EInvoiceBatchResult r;
    try {
        // The run puts its questions to the user through this callback; an answer other than Yes
        // reaches it as false.
        r = RunEInvoiceBatch(DM1(), period_, [](const QString& question) {
            return Messages::ask(question) == Messages::Answer::Yes;
        });
    } catch (const db::DbError& e) {
        // A database error takes the place of the run's own error text, so both kinds are reported
        // by the same lines below.
        r.error = e.message();
    }
    if (!r.error.isEmpty()) Messages::error(r.error);
    // The log opens after a run that started or that failed; one that ended before starting,
    // without an error, opens no window.
    if (!r.logPath.isEmpty() && (r.started || !r.error.isEmpty())) showLog(r.logPath);
    // Documents can remain after a run, and the button stays for them; it goes when the list comes
    // back empty or cannot be read.
    if (loadPending() == 0) convertButton->hide();
}

void EInvoiceBatchForm::showLog(const QString& path) {
    // A log that could not be made was told when the run started.
    if (!QFileInfo::exists(path)) return;
    TextFileViewer viewer(this);
    if (!viewer.loadFile(path)) return;
    viewer.setWindowTitle(S("Esito della conversione delle fatture elettroniche - ") +
                          QFileInfo(path).fileName());
    // An error line reads whole, without scrolling sideways.
    if (auto* text = viewer.findChild<QPlainTextEdit*>(S("textView")))
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    viewer.exec();
}

void EInvoiceBatchForm::showAnomalies() {
    EInvoiceAnomaliesDialog dialog(period_, this);
    dialog.exec();
}

// The query runs here in the constructor, so the rows are in place before exec shows the dialog.
// After a failed query the message appears first and the dialog can still be opened, with no rows.
EInvoiceAnomaliesDialog::EInvoiceAnomaliesDialog(const EInvoicePeriod& period, QWidget* parent)
    : QDialog(parent) {
    setObjectName(S("TFFDOCNOTDOCSDI"));
    setWindowTitle(S("Anomalie >> Documenti con tipologia documento SDI mancante o errato"));
    resize(800, 450);
    auto* layout = new QVBoxLayout(this);
    grid = new DataGrid(this);
    grid->setObjectName(S("cxGrid1"));
    grid->setColumns({{S("C_CLIFOR"), S("Cod.Cliente"), 90},
                      {S("RAGIONESOCIALE"), S("Ragione sociale/Nome, Cognome"), 260},
                      {S("TIPO"), S("Tipo"), 50},
                      {S("N_DOCUMENTO"), S("Numero"), 90},
                      {S("D_DOCUMENTO"), S("Data"), 80, ColFormat::Date}});
    layout->addWidget(grid, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    connect(button(this, bar, "btnClose", S("Chiudi (ALT-F4)")), &QPushButton::clicked, this,
            &QDialog::reject);
    layout->addLayout(bar);
    const QString error = grid->open(AnomalyListSql(), EInvoicePeriodParams(period));
    if (!error.isEmpty()) Messages::error(error);
    // finished is emitted for accept and reject alike, so the grid is closed whichever way the
    // dialog ends.
    connect(this, &QDialog::finished, grid, &DataGrid::close);
}

} // namespace quarvo
