/*
 * Shows the receipts that match a date range and search kind in a grid, with the amounts per bank
 * sub-account beside it, and runs the operator's actions on them. filter_ holds the criteria of
 * the last load: reload() copies the controls into it and openLists() builds both queries from it.
 * Grid row i stands for rows_[i], so the two are filled and emptied together, while marks_ keeps
 * receipt numbers rather than row positions. Editing a date or the search kind empties the lists
 * until they are loaded again. Passing to the first note and changing the bank act on the marks,
 * then read everything again.
 */
#include "accounting/forms/BankReceiptsForm.h"

#include "accounting/forms/AccountingFormParts.h"
#include "accounting/forms/AccountingTextPrints.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"

#include "accounting/forms/ReceiptPrintDialog.h"
#include "accounting/forms/RibaFileForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/DataModule.h"
#include "app/db/Row.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Messages.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>
#include <tuple>

namespace quarvo {

namespace {

// A null date column shows empty (a row reads NULL as 30/12/1899).
QString columnDateText(const db::Row& r, const char* column) {
    return r.isNull(S(column)) ? QString() : DateText(r.date(S(column)));
}

} // namespace

// Makes one read-only box of the detail area, owned by the form. It starts empty; showRow() fills
// it from the current receipt.
QLineEdit* BankReceiptsForm::field(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(S(name));
    e->setReadOnly(true);
    return e;
}

// Creates the widgets first and connects them last, so setting dates or the checked button on the
// way runs no handler on a member that is not yet set. No data is read here; that waits for
// ShowRicevuteBancarie() or reload().
BankReceiptsForm::BankReceiptsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFSCARIB"));
    setWindowTitle(S("Ricevute Bancarie "));
    auto* v = new QVBoxLayout(this);

    // The range and the search kind.
    auto* top = new QHBoxLayout;
    // filter_ already holds its default range, because members are initialised before the
    // constructor body runs.
    from_ = NewAccountingDateEdit(this, "MEDADataDoc", filter_.from);
    to_ = NewAccountingDateEdit(this, "MeADataDoc", filter_.to);
    top->addWidget(new QLabel(S("Da Data / A Data "), this));
    top->addWidget(from_);
    top->addWidget(to_);
    auto* search = new QGroupBox(S("Ricerca Per "), this);
    auto* searchLayout = new QHBoxLayout(search);
    // std::tie assigns the returned pair straight to the two members, the document date first.
    std::tie(onDocument_, onDueDate_) = AddDocumentOrDueDateChoice(search, searchLayout);
    top->addWidget(search);
    reload_ = NewBarButton(this, S("BBRetray1"), S("&Ricarica"));
    // Off until a control is edited: filterChanged() turns it on, and a completed reload() turns
    // it off again.
    reload_->setEnabled(false);
    top->addWidget(reload_);
    top->addStretch();
    v->addLayout(top);

    // The receipts and, beside them, the totals per sub-account.
    auto* middle = new QHBoxLayout;
    // The seven headings follow the order of the cells openLists() writes. A column moved here
    // must be moved there too, together with the column numbers tested there for colour and
    // alignment.
    grid_ = new QTableWidget(0, 7, this);
    grid_->setObjectName(S("DBGrid1"));
    grid_->setHorizontalHeaderLabels({S("Sottoconto"), S("Cod. Cliente"), S("Scadenza"), S("Num. Doc."),
                                      S("Data Doc"), S("Imp.Ricevuta"), S("Tot. Doc.")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    // Lets eventFilter() see the Space key before the table handles it.
    grid_->installEventFilter(this);
    middle->addWidget(grid_, 3);
    auto* side = new QVBoxLayout;
    auto* heading = new QLabel(S("Suddivisione per S/C BANCA\r\n x RIBA"), this);
    heading->setObjectName(S("Label10"));
    side->addWidget(heading);
    totalsBand_ = new QLabel(S(" SOTTOCONTO:"), this);
    totalsBand_->setObjectName(S("totalsBand"));
    side->addWidget(totalsBand_);
    totals_ = new QTableWidget(0, 2, this);
    totals_->setObjectName(S("cxGrid1"));
    totals_->setHorizontalHeaderLabels({S("Cod.S/CONTO"), S("Importo")});
    totals_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    totals_->setSelectionBehavior(QAbstractItemView::SelectRows);
    totals_->setSelectionMode(QAbstractItemView::SingleSelection);
    totals_->verticalHeader()->setVisible(false);
    side->addWidget(totals_);
    totalsFooter_ = new QLabel(this);
    totalsFooter_->setObjectName(S("totalsFooter"));
    totalsFooter_->setAlignment(Qt::AlignRight);
    side->addWidget(totalsFooter_);
    diskButton_ = NewBarButton(this, S("BBDisco"), S("Disco &RIBA"));
    printButton_ = NewBarButton(this, S("BBRICinSCAD"), S("&Stampa Ricevute\r\n in Scadenza"));
    passButton_ = NewBarButton(this, S("BBPassa"), S("&Passa in Prima Nota"));
    changeButton_ = NewBarButton(this, S("BBCambia"), S("&Cambia la banca"));
    formButton_ = NewBarButton(this, S("BBStModulo"), S("Stampa su &Modulo banca"));
    closeButton_ = NewBarButton(this, S("Button3"), S("&Esci (ALT-F4)  "));
    for (QPushButton* b : {diskButton_, printButton_, formButton_, passButton_, changeButton_, closeButton_})
        side->addWidget(b);
    middle->addLayout(side, 1);
    v->addLayout(middle, 1);

    // The current row.
    auto* detail = new QFormLayout;
    customer_ = field("DBCliente");
    vat_ = field("DBPartitaIva");
    address_ = field("DBIndirizzo");
    cap_ = field("DBCap");
    town_ = field("DBCitta");
    province_ = field("DBProv");
    abiCab_ = field("DBAbiCab");
    description1_ = field("DBDescrizione1");
    description2_ = field("DBDescrizione2");
    payment_ = field("DBPagamento");
    currency_ = field("DBValuta");
    // Puts several boxes on one form row. A null label adds the box alone, for boxes the row
    // caption already describes.
    auto row = [&](const QString& caption, std::initializer_list<std::pair<const char*, QWidget*>> widgets) {
        auto* h = new QHBoxLayout;
        for (const auto& [label, w] : widgets) {
            if (label) h->addWidget(new QLabel(S(label), this));
            h->addWidget(w);
        }
        detail->addRow(caption, h);
    };
    row(S("Cliente"), {{nullptr, customer_}, {"Partita Iva", vat_}});
    row(S("Indirizzo"), {{nullptr, address_}, {"Cap", cap_}, {"Citta", town_}, {"Prov", province_}});
    row(S("Abi-Cab"), {{nullptr, abiCab_}, {"Pagamento", payment_}, {"Valuta", currency_}});
    row(S("Descrizioni 1/2"), {{nullptr, description1_}, {nullptr, description2_}});
    v->addLayout(detail);

    connect(reload_, &QPushButton::clicked, this, [this] { reload(); });
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, [this] { filterChanged(); });
    // One connection serves the pair: choosing either button toggles this one, once per change.
    connect(onDocument_, &QRadioButton::toggled, this, [this] { filterChanged(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { toggleMark(); });
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showRow(); });
    connect(totals_, &QTableWidget::currentCellChanged, this,
            [this] { totalsBand_->setText(S(" SOTTOCONTO:") + currentSubAccount()); });
    connect(diskButton_, &QPushButton::clicked, this, [this] { bankFile(); });
    connect(printButton_, &QPushButton::clicked, this, [this] { printDue(); });
    connect(formButton_, &QPushButton::clicked, this, [this] { printBankForms(); });
    connect(passButton_, &QPushButton::clicked, this, [this] { passToFirstNote(); });
    connect(changeButton_, &QPushButton::clicked, this, [this] { changeBank(); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 650);
}

// The child widgets are deleted by the QWidget base destructor, when rows_, marks_ and the other
// members are already gone. A signal sent by a child at that point would run a lambda on destroyed
// members, hence the disconnection while they still exist.
BankReceiptsForm::~BankReceiptsForm() {
    DisconnectFromChildren(this);
}

int BankReceiptsForm::rowCount() const {
    return int(rows_.size());
}

// Starts each showing from a fresh filter, whatever the previous one left, loads the lists and
// then blocks in exec() until the form is closed. The marks do not survive the showing.
void BankReceiptsForm::ShowRicevuteBancarie() {
    setWindowTitle(S("RICEVUTE BANCARIE "));
    filter_ = ReceiptsFilter{};
    {
        // Without the blockers these calls could fire filterChanged(), which empties the lists and
        // enables the reload button. They end with this scope, so the operator's later edits are
        // noticed.
        const QSignalBlocker a(from_), b(to_), c(onDocument_);
        from_->setDate(filter_.from);
        to_->setDate(filter_.to);
        onDocument_->setChecked(true);
    }
    openLists();
    reload_->setEnabled(false);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
    marks_.clear();
}

void BankReceiptsForm::filterChanged() {
    // A changed range or search kind waits for "&Ricarica".
    closeLists();
    reload_->setEnabled(true);
}

void BankReceiptsForm::reload() {
    filter_.onDueDate = onDueDate_->isChecked();
    // Equal dates are accepted. A start after the end is refused before the range reaches filter_,
    // and nothing is read.
    if (from_->date() > to_->date()) {
        Messages::warning(S(" Date Documenti Incongruenti  !"));
        from_->setFocus();
        return;
    }
    filter_.from = from_->date();
    filter_.to = to_->date();
    filter_.applyRange();
    openLists();
    reload_->setEnabled(false);
    closeButton_->setFocus();
}

// rows_ is cleared first because shrinking the grid can change its current cell and so call
// showRow(), which must then find no receipt. With nothing marked, showMarks() disables the two
// mark buttons, and showRow() blanks the detail boxes.
void BankReceiptsForm::closeLists() {
    rows_.clear();
    grid_->setRowCount(0);
    totals_->setRowCount(0);
    totalsFooter_->clear();
    marks_.clear();
    showMarks();
    showRow();
}

// Reads both lists with the criteria in filter_. The marks are lost on each call, so callers take
// marks_.list() before coming here. Receipts and totals have separate try blocks: if one read
// fails the error is told and the other list can still be shown.
void BankReceiptsForm::openLists() {
    closeLists();
    try {
        const db::SqlFragment q = ReceiptsListSql(filter_);
        rows_ = DM1().ReadRows(q.sql, q.params);
    } catch (const std::exception& e) {
        Messages::error(S("Archivio scadenze non disponibile:") + QString::fromUtf8(e.what()));
        rows_.clear();
    }
    grid_->setRowCount(int(rows_.size()));
    for (int i = 0; i < int(rows_.size()); ++i) {
        const db::Row& r = rows_[size_t(i)];
        // Cells in heading order: 0 to 4 are texts and dates, 5 and 6 are amounts with two
        // decimals, which the test c >= 5 below aligns to the right.
        const QStringList cells = {
            r.text(S("C_SOTTOCONTO")).trimmed(),    r.text(S("C_CLIENTE")).trimmed(),
            columnDateText(r, "D_SCADENZA"),        r.text(S("N_DOCUMENTO")).trimmed(),
            columnDateText(r, "DATA_DOCUMENTO"),    r.decimal(S("IMPORTO_ATTIVO")).toString(2),
            r.decimal(S("T_DOCUMENTO")).toString(2)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c >= 5) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0) item->setForeground(QColor(Qt::darkBlue));
            grid_->setItem(i, c, item);
        }
    }
    try {
        const db::SqlFragment q = ReceiptsTotalsSql(filter_);
        const auto totals = DM1().ReadRows(q.sql, q.params);
        totals_->setRowCount(int(totals.size()));
        // The sum adds the amounts as read; two decimals are applied only when the result is
        // written to the footer.
        Decimal sum;
        for (int i = 0; i < int(totals.size()); ++i) {
            const Decimal amount = totals[size_t(i)].decimal(S("IMPORTO"));
            sum = sum + amount;
            totals_->setItem(i, 0, new QTableWidgetItem(totals[size_t(i)].text(S("C_SOTTOCONTO")).trimmed()));
            auto* item = new QTableWidgetItem(amount.toString(2));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            totals_->setItem(i, 1, item);
        }
        totalsFooter_->setText(sum.toString(2));
        // Done after the cells exist, because the change of current cell makes the band label read
        // the sub-account from column 0. It also gives bankFile() and printBankForms() a
        // sub-account without a click.
        if (!totals.empty()) totals_->setCurrentCell(0, 0);
    } catch (const std::exception& e) {
        Messages::error(S("Archivio non disponibile:") + QString::fromUtf8(e.what()));
    }
    if (!rows_.empty()) grid_->setCurrentCell(0, 0);
    marks_.clear();
    showMarks();
    showRow();
}

// Taken from the text of the totals table, so it is empty while no totals row is current.
// printBankForms() refuses that case; bankFile() passes the empty text on.
QString BankReceiptsForm::currentSubAccount() const {
    const int i = totals_->currentRow();
    const QTableWidgetItem* item = i >= 0 ? totals_->item(i, 0) : nullptr;
    return item ? item->text() : QString();
}

// Also runs while the grid is being emptied or filled, so the current row is checked against the
// size of rows_. Without a valid row the boxes are blanked instead of keeping the previous
// receipt.
void BankReceiptsForm::showRow() {
    const int i = grid_->currentRow();
    const db::Row* r = i >= 0 && i < int(rows_.size()) ? &rows_[size_t(i)] : nullptr;
    const auto t = [r](const char* c) { return r ? r->text(S(c)).trimmed() : QString(); };
    customer_->setText(t("RAGIONESOCIALE"));
    vat_->setText(t("PARTITA_IVA"));
    address_->setText(t("INDIRIZZO"));
    cap_->setText(t("CAP"));
    town_->setText(t("CITTA"));
    province_->setText(t("PROVINCIA"));
    abiCab_->setText(t("BANCA_ABI_CAB"));
    description1_->setText(t("DESCRIZIONE1"));
    description2_->setText(t("DESCRIZIONE2"));
    payment_->setText(t("D_PAGAMENTO"));
    currency_->setText(t("VALUTA"));
}

// Marked rows on silver; the two buttons that work on marks only while there are some.
void BankReceiptsForm::showMarks() {
    for (int i = 0; i < int(rows_.size()); ++i) {
        // Looked up by the same number toggleMark() stores, so the colour belongs to the receipt
        // and not to its position.
        const bool marked = marks_.contains(rows_[size_t(i)].integer(S("N_PROGRESSIVO")));
        for (int c = 0; c < grid_->columnCount(); ++c)
            if (QTableWidgetItem* item = grid_->item(i, c))
                item->setBackground(marked ? QColor(192, 192, 192) : QBrush());
    }
    passButton_->setEnabled(!marks_.isEmpty());
    changeButton_->setEnabled(!marks_.isEmpty());
}

// Switches the mark by N_PROGRESSIVO, the number that the posting and the bank change later
// receive through marks_.list(). Without a current receipt nothing happens.
void BankReceiptsForm::toggleMark() {
    const int i = grid_->currentRow();
    if (i < 0 || i >= int(rows_.size())) return;
    marks_.toggle(rows_[size_t(i)].integer(S("N_PROGRESSIVO")));
    showMarks();
}

// Space without Shift marks the current row and is consumed by returning true, so the table does
// not act on it as well. Other keys, and Space on an empty list, go on to the base class.
bool BankReceiptsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !(key->modifiers() & Qt::ShiftModifier) && !rows_.empty()) {
            toggleMark();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A failure arrives either as a returned text or as an exception, and both end in the same
// message. The lists are then reopened in either case, so after an error too the grid shows what
// is stored and the marks are gone.
void BankReceiptsForm::passToFirstNote() {
    if (marks_.isEmpty()) return;
    if (!Messages::confirm(S("Confermare Passaggio in Prime Note Banche per le Ricevute Selezionate?")))
        return;
    QString error;
    try {
        error = PassaRicevuteInPrimaNota(DM1(), marks_.list());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty()) Messages::error(error);
    openLists();
}

// Once the operator confirms, the lists are reopened on each path, also when no bank is picked,
// and that clears the marks.
void BankReceiptsForm::changeBank() {
    if (marks_.isEmpty()) return;
    if (!Messages::confirm(S(" Confermare Cambiamento Banca per le Ricevute Selezionate?"))) return;
    // The sub-account form is acquired for the choice alone and released before the update starts.
    // The choice is held by value, so it remains usable after the release.
    if (AcquireFFCont()) {
        const auto picked = FFCont().SelectSottocontoBanca();
        ReleaseFFCont();
        if (picked) {
            QString error;
            try {
                error = CambiaBancaRicevute(DM1(), marks_.list(), picked->codice);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            if (!error.isEmpty()) Messages::error(error);
        }
    }
    openLists();
}

// The range handed on is taken as due dates, so a list loaded by document date is refused.
void BankReceiptsForm::bankFile() {
    if (!filter_.onDueDate) {
        Messages::warning(S("Selezionare Intervallo Date Scadenze"));
        return;
    }
    RibaFileForm form(this);
    form.ShowPreparazioneRiba(currentSubAccount(), filter_.from, filter_.to);
    // Reopening drops the marks, so it happens only when the form reports a definitive run.
    if (form.definitiveDone()) openLists();
}

void BankReceiptsForm::printDue() {
    if (rows_.empty()) return;
    ReceiptPrintDialog dialog(this);
    // The dialog expects due dates. A document-date range says nothing about them, so in that case
    // the widest range is passed, from the blank date to the end of 4999.
    if (filter_.onDueDate)
        dialog.ShowStampaRicevute(filter_.from, filter_.to);
    else
        dialog.ShowStampaRicevute(BlankDate(), QDate(4999, 12, 31));
}

void BankReceiptsForm::printBankForms() {
    // Editing a date box empties rows_ through filterChanged(), so past this test the boxes read
    // below have not been edited since the list was loaded.
    if (rows_.empty()) return;
    const QString sottoconto = currentSubAccount().trimmed();
    if (sottoconto.isEmpty()) {
        Messages::warning(S("Selezionare il sottoconto della banca nei totali"));
        totals_->setFocus();
        return;
    }
    QString message;
    RunGuarded([&] {
        // The function may be unset, and calling an empty std::function throws, hence the test
        // before the call. If the print itself throws, message stays empty and the warning at the
        // end is skipped.
        const auto& print = TextPrints().bankReceiptForms;
        message = print ? print(DM1(), sottoconto, from_->date(), to_->date()) : TextPrintMissing();
    });
    if (!message.isEmpty()) Messages::warning(message);
}

} // namespace quarvo
