/*
 * Runs the web import from a modal dialog and shows how it goes. Counts and import share one
 * client, and each builds its own WebImportRun with the form as observer, so progress comes back
 * as direct calls while the run is still on the stack. Events are processed during those calls,
 * hence the running_ flag, which bars a second start and closing. The flag countsDone_ sets the
 * order: counts first, then one import, then counts again.
 */
#include "webimport/forms/WebImportForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/GridExportDialog.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "webimport/WebDataClient.h"
#include "webimport/WebImportRun.h"
#include "webimport/WebPassword.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo::webimport {

namespace {

// Ties a staging table to its caption and to the object names of its three boxes.
struct TableRow {
    const char* table;
    const char* caption;
    const char* boxes; // the boxes are named ed<boxes>Cnt, ed<boxes>INSCnt, ed<boxes>UPDCnt
};

// The table names must equal those of StagingTables, because counts and counters find their boxes
// by them. UM_CAT1 has no caption of its own: the "(0/1)" of the row above covers both.
const TableRow kRows[] = {
    {"UM_UTENTI", "UTENTI", "UmUtenti"},
    {"UM_ARTICOLI", "ARTICOLI", "UmArticoli"},
    {"UM_TORD", "ORDINI CLIENTI", "UmTOrd"},
    {"UM_ORDF", "ORDINI FORNITORE", "UmOrdF"},
    {"UM_DORD", "DETTAGLIO ORDINI", "UmDOrd"},
    {"UM_CAT0", "CAT.PRODOTTI (0/1)", "UmCat0"},
    {"UM_CAT1", "", "UmCat1"},
    {"UM_ACCR_TIPI", "TIPI ACCREDITO", "UmTAccr"},
    {"UM_CARC_TIPI", "TIPI C.CREDITO", "UmTCarc"},
    {"UM_PMATU_VIEW", "PROVV.MATURATE", "UmPMatu"},
};

// Shows a number only: it can be neither edited nor reached with the Tab key.
QLineEdit* counterBox(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(90);
    return e;
}

} // namespace

WebImportForm::WebImportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmNF_LOAD_UTENTI"));
    setWindowTitle(S("Import DATI WEB"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(S("IMPORT DATI WEB"), this);
    title->setObjectName(S("titleLabel"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);
    layout->addWidget(title, 0, Qt::AlignHCenter);

    auto* group = new QGroupBox(S("TABELLE "), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(S("Da scaricare "), group), 0, 1);
    grid->addWidget(new QLabel(S("Inseriti "), group), 0, 2);
    grid->addWidget(new QLabel(S("Aggiornati "), group), 0, 3);
    int line = 1;
    for (const TableRow& r : kRows) {
        grid->addWidget(new QLabel(S(r.caption), group), line, 0);
        // For UM_UTENTI the stem is edUmUtenti, which gives edUmUtentiCnt, edUmUtentiINSCnt and
        // edUmUtentiUPDCnt.
        const QString stem = S("ed") + S(r.boxes);
        Boxes b{counterBox(group, stem + S("Cnt")), counterBox(group, stem + S("INSCnt")),
                counterBox(group, stem + S("UPDCnt"))};
        grid->addWidget(b.count, line, 1);
        grid->addWidget(b.inserted, line, 2);
        grid->addWidget(b.updated, line, 3);
        boxes_.insert(S(r.table), b);
        ++line;
    }
    layout->addWidget(group);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(S("pb1"));
    layout->addWidget(progressBar);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(S("LbStatusBar"));
    layout->addWidget(statusLabel);
    memo = new QPlainTextEdit(this);
    memo->setObjectName(S("Memo1"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setMinimumHeight(160);
    layout->addWidget(memo, 1);

    auto* bar = new QHBoxLayout;
    countsButton = AddBarButton(this, bar, S("btnUpdateCnt"), S("Aggiorna situazione"));
    runButton = AddBarButton(this, bar, S("btnUpdateUtenti"), S("Scarica e aggiorna"));
    cancelButton = AddBarButton(this, bar, S("btnInterrompi"), S("&Interrompi"));
    bar->addStretch(1);
    passwordButton = AddBarButton(this, bar, S("btnPassword"), S("Cambia &password"));
    closeButton = AddBarButton(this, bar, S("closeButton"), S("&Chiudi"));
    layout->addLayout(bar);
    connect(countsButton, &QPushButton::clicked, this, &WebImportForm::updateCounts);
    connect(runButton, &QPushButton::clicked, this, &WebImportForm::runImport);
    // Goes through the form's own reject, so the check on running_ holds for this button too.
    connect(closeButton, &QPushButton::clicked, this, &WebImportForm::reject);
    connect(cancelButton, &QPushButton::clicked, this, &WebImportForm::cancelRequest);
    connect(passwordButton, &QPushButton::clicked, this, &WebImportForm::changePassword);
    resize(620, 640);
}

// Defined here because the unique_ptr needs the complete WebDataClient to delete it, and the
// header only declares that class.
WebImportForm::~WebImportForm() = default;

// Showing the form starts a new round: empty boxes, and the counts to be asked for before an
// import. The client, if there is one, is kept.
void WebImportForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    for (const Boxes& b : boxes_) {
        b.count->clear();
        b.inserted->clear();
        b.updated->clear();
    }
    statusLabel->clear();
    memo->clear();
    countsDone_ = false;
    // Comes after countsDone_ is reset, since the buttons are set from it.
    setRunning(false);
}

void WebImportForm::closeEvent(QCloseEvent* e) {
    // A request or a page under way finishes first: nothing is left half-written.
    if (running_) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Escape ends in reject without passing through closeEvent, so the check is needed here as well.
void WebImportForm::reject() {
    if (!running_) QDialog::reject();
}

// Sets the buttons from running_ and countsDone_ together, so callers change countsDone_ first.
// After good counts (off, done) only the import can start; after a good import (off, not done)
// only the counts can.
void WebImportForm::setRunning(bool on) {
    running_ = on;
    // While counts or a run go on no button can start another one; only "Interrompi" acts.
    countsButton->setEnabled(!on && !countsDone_);
    runButton->setEnabled(!on && countsDone_);
    closeButton->setEnabled(!on);
    cancelButton->setEnabled(on);
    passwordButton->setEnabled(!on && !Settings().WebUser.trimmed().isEmpty());
}

void WebImportForm::cancelRequest() {
    if (running_ && client_) client_->cancel();
}

// Acts only when the server refused the login; after other failures the client and the kept
// password stay.
QString WebImportForm::forgetRefusedPassword() {
    if (!client_ || !client_->loginRefused()) return {};
    // A copy, because the client that holds the address is destroyed on the next line. It has to
    // go: it was made with the refused password, and only a new one makes client() look for a
    // password again.
    const WebServiceAddress address = client_->address();
    client_.reset();
    if (const QString problem = ForgetWebPassword(address); !problem.isEmpty())
        return S("\nLa password memorizzata non è stata dimenticata: ") + problem;
    return S("\nLa password memorizzata è stata dimenticata: sarà chiesta di nuovo.");
}

void WebImportForm::changePassword() {
    if (running_) return;
    WebServiceAddress address = WebServiceFromSettings();
    if (address.user.isEmpty()) return;
    // The same check as in FillWebPassword, made before the prompt so that no password is typed
    // for an address it may not go to.
    if (const QString refused = LoginRefusedOver(address); !refused.isEmpty()) {
        Messages::error(refused);
        return;
    }
    QString typed;
    if (!Messages::inputText(S("Server dei dati web"),
                             S("Nuova password dell'utente %1 su %2 (vuota: dimentica quella "
                               "memorizzata):")
                                 .arg(address.user, address.host),
                             typed, true))
        return;
    // The next request takes the password from the keyring again.
    client_.reset();
    // An empty entry that was confirmed means forget. A cancelled prompt has already returned,
    // with the kept password and the client untouched.
    if (typed.isEmpty()) {
        if (const QString problem = ForgetWebPassword(address); !problem.isEmpty())
            Messages::error(S("La password non è stata dimenticata: ") + problem);
        else
            Messages::info(S("Password dimenticata: sarà chiesta al prossimo collegamento."));
        return;
    }
    if (const QString problem = StoreWebPassword(address, typed); !problem.isEmpty())
        Messages::error(S("La password non è stata memorizzata: ") + problem);
    else
        Messages::info(S("Password memorizzata."));
}

// Returns null when no password could be had. The reason has been shown by then, or the operator
// gave up, so callers just return. client_ stays null in that case and the next call tries again.
WebDataClient* WebImportForm::client() {
    if (!client_) {
        WebServiceAddress address = WebServiceFromSettings();
        QString error;
        if (!FillWebPassword(address, error)) {
            if (!error.isEmpty()) Messages::error(error);
            return nullptr;
        }
        client_ = std::make_unique<WebDataClient>(address);
    }
    return client_.get();
}

void WebImportForm::updateCounts() {
    if (running_) return;
    WebDataClient* c = client();
    if (!c) return;
    setRunning(true);
    // The client serves several operations, so a cancel asked for during an earlier one must not
    // carry over.
    c->resetCancel();
    WebImportRun run(DM1(), *c, this);
    const QString error = run.RequestCounts([this](const StagingTable& t, int count) {
        // value() returns a copy of the struct, but its pointers lead to the widgets on the form.
        boxes_.value(t.tableName).count->setText(QString::number(count));
    });
    // Set before setRunning, which then enables the import. After a failure it stays false and the
    // counts can be asked for again.
    if (error.isEmpty()) countsDone_ = true;
    const QString forgotten = error.isEmpty() ? QString() : forgetRefusedPassword();
    setRunning(false);
    if (!error.isEmpty()) Messages::error(error + forgotten);
}

void WebImportForm::runImport() {
    if (running_) return;
    WebDataClient* c = client();
    if (!c) return;
    setRunning(true);
    c->resetCancel();
    WebImportRun run(DM1(), *c, this);
    // The time given here becomes the stamp in the log's name and header.
    const QString error = run.Run(Settings().ProgramFolder, Clock::now());
    if (!error.isEmpty()) {
        // A failed run can start again at once; its log, when there is one, stays as written.
        const QString forgotten = forgetRefusedPassword();
        setRunning(false);
        Messages::error(error + forgotten);
        return;
    }
    // The counts shown are out of date after an import, so new ones are required before the next.
    countsDone_ = false;
    setRunning(false);
    Messages::info(S("Elaborazione terminata correttamente !"));
    statusLabel->clear();
    // Writes the trailer and closes the file before it is opened for reading. The log keeps its
    // name after closing, so the next line can still ask for it.
    run.log().CloseDownloadLog();
    OpenWithShell(run.log().LogFileName());
}

// The label shows only the latest status, while the memo keeps the earlier ones as well.
void WebImportForm::statusLine(const QString& text) {
    statusLabel->setText(text);
    memo->appendPlainText(text);
}

void WebImportForm::memoLine(const QString& text) {
    memo->appendPlainText(text);
}

void WebImportForm::clearMemo() {
    memo->clear();
}

// The range must be set before the positions, as the bar ignores a value outside it. A maximum of
// 0 makes it a busy indicator.
void WebImportForm::progressRange(int maximum) {
    progressBar->setRange(0, maximum);
}

void WebImportForm::progress(int position) {
    progressBar->setValue(position);
}

// Leaves the count box alone, so the rows announced by the counts can be compared with those
// written.
void WebImportForm::tableCounters(const StagingTable& table, int inserted, int updated) {
    const Boxes b = boxes_.value(table.tableName);
    b.inserted->setText(QString::number(inserted));
    b.updated->setText(QString::number(updated));
}

// Button handlers can be entered from here, in the middle of a run, which is why they test
// running_ first.
void WebImportForm::breathe() {
    // The form repaints between pages and rows; of the operator's input only "Interrompi" is
    // enabled while a run goes on.
    QCoreApplication::processEvents();
}

// The run switches this off before the conversions and does not switch it on again; the
// setRunning(true) of the next operation does.
void WebImportForm::cancellable(bool on) {
    cancelButton->setEnabled(running_ && on);
}

// The form lives only for this call, and its client with it: the next opening reads the password
// anew and starts from the counts.
void ShowWebImport(QWidget* parent) {
    WebImportForm form(parent);
    form.exec();
}

} // namespace quarvo::webimport
