/*
 * Maintains the price list of one customer in a grid with two views: the articles that are in the
 * list and those left out of it. The radio buttons choose the view, and openGrid runs the matching
 * query, then refreshes the buttons and the detail boxes under the grid. Adding, removing,
 * modifying, generating and deleting act on the stored list through the customer price functions
 * and then call openGrid again, so the window shows what was really stored. The slots that do this
 * work run inside RunGuarded.
 */
#include "partners/forms/CustomerPriceList.h"

#include "app/framework/forms/FormErrors.h"
#include "partners/forms/CustomerPriceDialog.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/framework/forms/grid/SearchEdit.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "partners/BillingMonths.h"
#include "partners/CustomerPrices.h"
#include "partners/PartnerLookups.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// The boxes only show values, so NoFocus keeps the Tab key moving between the controls that can be
// used.
QLineEdit* readOnlyBox(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// The code is trimmed once here because it serves as the key in the queries, checks and deletions
// that follow; the name is only shown and stays as given.
CustomerPriceList::CustomerPriceList(const QString& customerCode, const QString& customerName,
                                     QWidget* parent)
    : QDialog(parent), customerCode_(customerCode.trimmed()), customerName_(customerName) {
    setObjectName(QStringLiteral("TFLISTXCLI"));
    setWindowTitle(QStringLiteral("Generazione/Manutenzione listino per cliente "));

    auto* customerLine = new QHBoxLayout;
    customerLine->addWidget(new QLabel(QStringLiteral("Cliente "), this));
    customerCodeEdit = readOnlyBox(this, QStringLiteral("customerCodeEdit"));
    customerNameEdit = readOnlyBox(this, QStringLiteral("customerNameEdit"));
    customerCodeEdit->setText(customerCode_);
    customerNameEdit->setText(customerName_);
    customerLine->addWidget(customerCodeEdit);
    customerLine->addWidget(customerNameEdit, 1);

    auto* views = new QGroupBox(QStringLiteral(" Visualizza articoli "), this);
    customerRowsRadio = new QRadioButton(QStringLiteral("&Listino cliente"), views);
    customerRowsRadio->setObjectName(QStringLiteral("customerRowsRadio"));
    excludedRadio = new QRadioButton(QStringLiteral("&Esclusi dal listino"), views);
    excludedRadio->setObjectName(QStringLiteral("excludedRadio"));
    auto* viewsLayout = new QHBoxLayout(views);
    viewsLayout->addWidget(customerRowsRadio);
    viewsLayout->addWidget(excludedRadio);
    customerLine->addWidget(views);

    pricesGrid = new DataGrid(this);
    pricesGrid->setObjectName(QStringLiteral("pricesGrid"));
    // Builds a decimal column. With visible false the column is still declared to the grid but
    // stays hidden, as for the general list price PZ_IMPONIBILE.
    const auto price = [](const char* name, const char* caption, int decimals, bool visible = true) {
        return GridColumn{QString::fromLatin1(name),
                          QString::fromUtf8(caption),
                          90,
                          ColFormat::Decimal,
                          decimals,
                          true,
                          visible};
    };
    const auto date = [](const char* name, const char* caption) {
        return GridColumn{QString::fromLatin1(name), QString::fromLatin1(caption), 80, ColFormat::Date};
    };
    // CODART has to stay the first column: openGrid sorts by column 0 and puts the focus there.
    pricesGrid->setColumns({{QStringLiteral("CODART"), QStringLiteral("Articolo"), 140},
                            {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 260},
                            {QStringLiteral("UNMISURA"), QStringLiteral("UM"), 40},
                            price("PZ_IMPONIBILE", "Pz.Impon.(Lis.Gen.)", 5, false),
                            price("PREZZO", "Pz.Imponibile", 5),
                            price("SCONTO1", "Sc1%", 2),
                            price("SCONTO2", "Sc2%", 2),
                            price("SCONTO3", "Sc3%", 2),
                            price("SCONTO4", "Sc4%", 2),
                            price("PZ_NETCLI", "Pz.Netto (-%Sc)", 5),
                            price("AIVA", "% Iva", 2),
                            price("PZ_LISTCLI", "Pz.Listino", 2),
                            date("DATA_IN_VAL", "D.Ini.Val."),
                            date("DATA_FI_VAL", "D.Fin.Val.")});
    pricesGrid->setIncrementalSearch(true);

    auto* bar = new QHBoxLayout;
    addButton = AddBarButton(this, bar, QStringLiteral("addButton"), QStringLiteral("&Aggiungi al listino"));
    deleteRowButton =
        AddBarButton(this, bar, QStringLiteral("deleteRowButton"), QStringLiteral("&Cancella dal listino"));
    modifyButton = AddBarButton(this, bar, QStringLiteral("modifyButton"),
                                QStringLiteral("&Modifica\nPz.Imponibile/sconti"));
    generateButton =
        AddBarButton(this, bar, QStringLiteral("generateButton"), QStringLiteral("&Genera listino"));
    deleteListButton =
        AddBarButton(this, bar, QStringLiteral("deleteListButton"), QStringLiteral("&Elimina listino"));
    LoadGlyphCut(deleteListButton);
    LoadGlyphInsert(deleteListButton);
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("Esci (ALT-F4) "));
    gridButton = AddGridButton(this, pricesGrid);
    bar->addWidget(gridButton);
    bar->addStretch();

    // Searches by CODART, the same column openGrid sorts by.
    searchEdit = new SearchEdit(this);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchEdit->setDataSource(pricesGrid);
    searchEdit->setDataField(QStringLiteral("CODART"));
    searchEdit->setUseLocate(true);
    auto* searchLine = new QHBoxLayout;
    searchLine->addWidget(new QLabel(QStringLiteral("Cerca articolo"), this));
    searchLine->addWidget(searchEdit);
    searchLine->addStretch();

    articleLabel = new QLabel(this);
    articleLabel->setObjectName(QStringLiteral("articleLabel"));
    auto* details = new QGridLayout;
    int column = 0;
    // Puts a caption in row 0 and its box below in row 1, then moves one column on. The increment
    // is in the last use of the column, so both land in the same one.
    const auto detail = [&](const QString& caption, const QString& name) {
        QLineEdit* box = readOnlyBox(this, name);
        details->addWidget(new QLabel(caption, this), 0, column);
        details->addWidget(box, 1, column++);
        return box;
    };
    // The article code takes both rows of column 0, so the captioned boxes start from column 1.
    details->addWidget(articleLabel, 0, column++, 2, 1);
    vatCodeBox = detail(QStringLiteral("Cod.Iva"), QStringLiteral("vatCodeBox"));
    validFromBox = detail(QStringLiteral("Validità"), QStringLiteral("validFromBox"));
    // The empty caption makes this box read as the second half of the validity period begun on its
    // left.
    validToBox = detail(QString(), QStringLiteral("validToBox"));
    classBox = detail(QStringLiteral("Classe Prod."), QStringLiteral("classBox"));
    currencyBox = detail(QStringLiteral("Valuta"), QStringLiteral("currencyBox"));
    costBox = detail(QStringLiteral("Cst.In."), QStringLiteral("costBox"));
    markupBox = detail(QStringLiteral("% Ricarica"), QStringLiteral("markupBox"));
    markedUpPriceBox = detail(QStringLiteral("Pz.Ricaricato"), QStringLiteral("markedUpPriceBox"));
    listPriceBox = detail(QStringLiteral("Pz.Listino"), QStringLiteral("listPriceBox"));

    // Stays hidden, and takes no room in the layout, until a generation reports that it has
    // started.
    progressPanel = new QWidget(this);
    progressPanel->setObjectName(QStringLiteral("progressPanel"));
    progressLabel = new QLabel(progressPanel);
    progressLabel->setObjectName(QStringLiteral("progressLabel"));
    progressBar = new QProgressBar(progressPanel);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setTextVisible(false);
    auto* progressLayout = new QGridLayout(progressPanel);
    progressLayout->addWidget(progressLabel, 0, 0, 1, 3);
    progressLayout->addWidget(new QLabel(QStringLiteral("0%"), progressPanel), 1, 0);
    progressLayout->addWidget(progressBar, 1, 1);
    progressLayout->addWidget(new QLabel(QStringLiteral("100%"), progressPanel), 1, 2);
    progressPanel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(customerLine);
    layout->addLayout(bar);
    layout->addLayout(searchLine);
    layout->addWidget(progressPanel);
    layout->addWidget(pricesGrid, 1);
    layout->addLayout(details);
    resize(1100, 650);

    // clicked is used rather than toggled: it does not fire for the setChecked in showEvent, which
    // would load the grid twice, and it fires once per choice, while toggled would fire for both
    // buttons of the pair.
    connect(customerRowsRadio, &QRadioButton::clicked, this, [this] { RunGuarded([this] { openGrid(); }); });
    connect(excludedRadio, &QRadioButton::clicked, this, [this] { RunGuarded([this] { openGrid(); }); });
    connect(addButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { addArticle(); }); });
    connect(deleteRowButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { deleteArticle(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modifyRow(); }); });
    connect(generateButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { generateList(); }); });
    connect(deleteListButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { deleteList(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the detail boxes in step with the grid. openGrid also calls showCurrentRow itself, so
    // the boxes are cleared even when no row becomes current.
    connect(pricesGrid, &DataGrid::currentRowChanged, this,
            [this] { RunGuarded([this] { showCurrentRow(); }); });
}

// Loads the list the first time the window is shown. The flag is set before loading, so a later
// show event, or one that arrives while a message is open, does not load it again.
void CustomerPriceList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    RunGuarded([this] {
        const records::TFDITTRecord& firm = DittaRec();
        pricesGrid->setCaption(QStringLiteral(">> ") + firm.RagioneSociale.trimmed() + QStringLiteral(", ") +
                               firm.Localita.trimmed().toUpper() + QStringLiteral(" (") +
                               firm.Provincia.trimmed().toUpper() +
                               QStringLiteral(")     LISTINO PREZZI PER CLIENTE: ") + customerName_ +
                               QStringLiteral("      Data: ") + DateToDdMmYyyy(Clock::today()));
        progressPanel->hide();
        // Must come before openGrid, which picks its query from the radio buttons.
        customerRowsRadio->setChecked(true);
        openGrid();
    });
}

// Tests the other button on purpose: while neither is checked, the answer is the customer's own
// rows.
bool CustomerPriceList::showingCustomerRows() const {
    return !excludedRadio->isChecked();
}

// Reloads the grid for the current view and returns whether the wanted position was reached.
// Without an article it goes to the first row and counts as positioned, even on an empty list;
// with one, it is true only when that article is found and the grid accepts its row. A failed open
// gives false.
bool CustomerPriceList::openGrid(const QString& article) {
    const db::SqlFragment query = CustomerPriceListQuery(
        showingCustomerRows() ? PriceListView::CustomerRows : PriceListView::Excluded, customerCode_);
    // Set before each open because the same model serves both views: the excluded articles have no
    // computed columns, and those of the other view must not remain.
    pricesGrid->model()->setComputedColumns(showingCustomerRows() ? CustomerPriceListComputed()
                                                                  : ComputedColumns());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString error = pricesGrid->open(query.sql, query.params);
    // Override cursors are stacked, so each set needs its restore. It is done before any message,
    // which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    bool positioned = false;
    if (!error.isEmpty()) {
        pricesGrid->close();
        Messages::error(QStringLiteral("Errore apertura archivio listino cliente: ") + error);
    } else {
        pricesGrid->clearSort();
        pricesGrid->sortByColumn(0, Qt::AscendingOrder);
        pricesGrid->setFocusedColumn(0);
        pricesGrid->view()->setFocus();
        if (article.isEmpty()) {
            pricesGrid->first();
            positioned = true;
        } else {
            QueryTableModel* model = pricesGrid->model();
            // The loop sees only the rows already loaded; without this call an article further
            // down the list would not be found.
            model->fetchAll();
            // The column is trimmed before comparing, so the article passed in must carry no
            // padding. The loop stops at the first row the grid accepts.
            for (int r = 0; r < model->rowCountLoaded() && !positioned; ++r)
                if (model->row(r).text(QStringLiteral("CODART")).trimmed() == article)
                    positioned = pricesGrid->setCurrentRow(r);
        }
        // Only the customer's own view reports an empty list; no excluded articles is an ordinary
        // result.
        if (showingCustomerRows() && pricesGrid->visibleRowCount() == 0)
            Messages::info(QStringLiteral("Listino per cliente/articolo non presente!"));
    }
    // Done after a failed open too, so that no button or detail still refers to rows that are
    // gone.
    setButtons();
    showCurrentRow();
    return positioned;
}

// What can be done depends on the view and on whether it has rows. The customer's list with rows
// enables all six buttons, the same list empty only add and generate; the excluded articles with
// rows enable add and the grid button, and empty none.
void CustomerPriceList::setButtons() {
    const bool rows = pricesGrid->visibleRowCount() > 0;
    const bool own = showingCustomerRows();
    addButton->setEnabled(own || rows);
    generateButton->setEnabled(own);
    deleteRowButton->setEnabled(own && rows);
    modifyButton->setEnabled(own && rows);
    deleteListButton->setEnabled(own && rows);
    gridButton->setEnabled(rows);
}

// Copies the current record into the detail boxes. With no current record each helper returns an
// empty text, so the same calls also clear the boxes.
void CustomerPriceList::showCurrentRow() {
    const db::Row* row = pricesGrid->currentRecord();
    const auto text = [row](const char* column) {
        return row ? row->text(QString::fromLatin1(column)).trimmed() : QString();
    };
    const auto number = [row](const char* column, int decimals) {
        return row ? row->decimal(QString::fromLatin1(column)).toString(decimals) : QString();
    };
    // A null date is tested first, so the box stays empty instead of showing a date that is not in
    // the row.
    const auto day = [row](const char* column) {
        return row && !row->isNull(QString::fromLatin1(column))
                   ? DateToDdMmYyyy(row->date(QString::fromLatin1(column)))
                   : QString();
    };
    articleLabel->setText(text("CODART"));
    vatCodeBox->setText(text("CODICEIVA"));
    validFromBox->setText(day("DATA_IN_VAL"));
    validToBox->setText(day("DATA_FI_VAL"));
    classBox->setText(text("CLASSEPROD"));
    currencyBox->setText(text("COD_VAL"));
    costBox->setText(number("COSTOIN", 5));
    markupBox->setText(number("P_RICARICA", 2));
    markedUpPriceBox->setText(number("PZ_RICARICATO", 5));
    listPriceBox->setText(number("PZ_LISTINO", 2));
}

// Empty when there is no current row; both callers stop on that.
QString CustomerPriceList::currentArticle() const {
    const db::Row* row = pricesGrid->currentRecord();
    return row ? row->text(QStringLiteral("CODART")).trimmed() : QString();
}

// Opens the price dialog for one row as a child of this window. True means that the row was
// written.
bool CustomerPriceList::editPrice(const QString& customer, const QString& article, const QString& currency) {
    return EditPrezzoCliente(customer, article, currency, this);
}

// The article comes from the view: in the customer's list the operator picks it in a lookup, among
// the excluded articles it is the current row. AddArticleToPriceList gets the price dialog as a
// callback and supplies the currency of the row to edit; when it returns false the grid is left as
// it was.
void CustomerPriceList::addArticle() {
    const QString customer = customerCodeEdit->text().trimmed();
    DataModule& dm = DM1();
    QString code;
    if (showingCustomerRows()) {
        const auto choice = ZoomFart2Article(QString(), QStringLiteral("LISTINO CLIENTE"), this);
        if (!choice) return;
        code = choice->code.trimmed();
    } else {
        code = currentArticle();
    }
    if (code.isEmpty()) return;
    const auto article = ReadArticlePrice(dm, code);
    if (!article) return;
    if (!AddArticleToPriceList(dm, customer, *article, [&](const QString& currency) {
            return editPrice(customer, article->code, currency);
        }))
        return;
    openGrid(article->code);
}

void CustomerPriceList::deleteArticle() {
    const QString article = currentArticle();
    if (article.isEmpty()) return;
    DataModule& dm = DM1();
    // Whether the article is in the customer's list now, read from the database and not from the
    // grid. A read error is reported and counts as not listed, so nothing is deleted on an
    // uncertain answer.
    const auto listed = [&] {
        try {
            return HasCustomerPrice(dm, customerCode_, article);
        } catch (const db::DbError& e) {
            Messages::error(QStringLiteral("Archivio articoli per cliente non disponibile:") + e.message());
            return false;
        }
    };
    if (!listed()) return;
    if (!Messages::confirm(QStringLiteral("Cancellazione articolo: ") + article +
                           QStringLiteral(" dal listino cliente\r\n\r\nConfermi ?")))
        return;
    // Asked again because the confirmation can stay open for any length of time, and the row may
    // have been removed meanwhile from another station.
    if (!listed()) return;
    // The deletion goes by customer and article; the currency of the current row plays no part in
    // it.
    const QString failure = DeleteCustomerPriceArticle(dm, customerCode_, article);
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return;
    }
    openGrid();
}

// The article and the currency are copied out of the record at the start: the record belongs to
// the grid, which openGrid reloads at the end.
void CustomerPriceList::modifyRow() {
    const db::Row* row = pricesGrid->currentRecord();
    if (!row) return;
    const QString article = row->text(QStringLiteral("CODART")).trimmed();
    const QString currency = row->text(QStringLiteral("COD_VAL")).trimmed();
    if (!ExistsFanmf(DM1(), customerCode_)) {
        Messages::error(QStringLiteral(" Errore estrazione dati per cliente"));
        return;
    }
    // A row without a currency has no customer price behind it, and the currency is part of what
    // the dialog needs to find one.
    if (currency.isEmpty()) {
        Messages::error(QStringLiteral("Listino per cliente/articolo non presente"));
        return;
    }
    if (!editPrice(customerCode_, article, currency)) return;
    // The same article is looked for after the reload, so the operator stays on the row just
    // modified; the message appears when it cannot be reached again.
    if (!openGrid(article)) Messages::error(QStringLiteral("Errore di riposizionamento "));
}

// Asks for confirmation first and then for the password; a cancelled or refused password ends here
// with nothing changed. The grid is reloaded after the generation because its rows are then out of
// date.
void CustomerPriceList::generateList() {
    if (!Messages::confirm(QStringLiteral("Generazione/aggiornamento listino cliente con tutti\r\n"
                                          "gli articoli contenuti nel listino articoli generale.\r\n\r\n"
                                          "Confermi ? ")))
        return;
    DataModule& dm = DM1();
    const auto answer = PasswordDialog::AskPassword(QStringLiteral("Password (Generazione listino)"), this);
    if (!answer || !CheckPriceListPassword(dm, *answer)) return;

    GenerationProgress progress;
    progress.started = [this](int total) {
        // The bar counts articles, not percent: with 50 done out of 200 it stands at a quarter and
        // the label reads (50/200). A total of zero would make Qt show a busy indicator.
        progressBar->setRange(0, total);
        progressBar->setValue(0);
        progressLabel->clear();
        progressPanel->show();
        // Painting of the grid is suspended while the list is generated, and must be switched on
        // again before openGrid shows the result.
        pricesGrid->setUpdatesEnabled(false);
    };
    progress.advanced = [this](int done, int total) {
        progressBar->setValue(done);
        progressLabel->setText(
            QStringLiteral("Generazione/aggiornamento listino in corso (%1/%2) ...").arg(done).arg(total));
        // The generation runs in the interface thread without going back to the event loop, so an
        // ordinary update would wait until the end; repaint draws the panel at once.
        progressPanel->repaint();
    };
    GenerateCustomerPriceList(dm, customerCode_, progress);
    pricesGrid->setUpdatesEnabled(true);
    progressPanel->hide();
    openGrid();
}

// Deletes the customer's whole list, after the same confirmation and password steps as the
// generation.
void CustomerPriceList::deleteList() {
    if (!Messages::confirm(QStringLiteral("Cancellazione di tutto il listino cliente\r\n\r\nConfermi ?")))
        return;
    DataModule& dm = DM1();
    const auto answer = PasswordDialog::AskPassword(QStringLiteral("Password (Cancellazione listino)"), this);
    if (!answer || !CheckPriceListPassword(dm, *answer)) return;
    // Without a customer code there is no list to name, so the deletion is not attempted.
    if (customerCode_.isEmpty()) {
        Messages::warning(QStringLiteral("Attenzione: Cliente non presente!"));
        return;
    }
    const QString failure = DeleteCustomerPriceList(dm, customerCode_);
    if (!failure.isEmpty()) Messages::error(failure);
    // Runs after a failure too, so the grid shows what is actually left in the list.
    openGrid();
}

// Runs the window modally and returns when it is closed. If it cannot be created, nothing is shown
// and the caller gets no result to test.
void ShowListinoCliente(const QString& customerCode, const QString& customerName, QWidget* parent) {
    std::unique_ptr<CustomerPriceList> form;
    if (!MakeGuarded(QStringLiteral("FLISTXCLI"), [&] {
            form = std::make_unique<CustomerPriceList>(customerCode, customerName, parent);
        })) {
        return;
    }
    form->exec();
}

// The child widgets are destroyed by the base class, after this class's members are gone. Cutting
// the connections first keeps a signal sent during that phase, such as a change of the current
// row, from calling a method on a half-destroyed window.
CustomerPriceList::~CustomerPriceList() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
