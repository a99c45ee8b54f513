/*
 * Collects the rows of a barcode terminal in a grid and hands them to the caller when the operator
 * confirms. The device's signals drive it: a row is parsed, looked up as an article, checked,
 * stored in rows_ and shown, while status changes refresh the state text and the buttons. Showing
 * the dialog starts the device by loading its setup, and the end of an output closes it until
 * reading is asked for again. Closing while an output is under way waits in a local event loop,
 * which Stop, a state change or a dropped line ends.
 */
#include "warehouse/forms/TerminalReadDialog.h"

#include "app/data/BarcodeServices.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// A static inside a function is built at its first use, whatever the order of other files'
// statics. While it is empty the constructor makes a TerminalDevice.
TerminalReadDialog::ControlFactory& controlFactory() {
    static TerminalReadDialog::ControlFactory make;
    return make;
}

QString& setupFolderOverride() {
    static QString folder;
    return folder;
}

// Grid columns: caption and whether shown (price, VAT and total stay hidden).
const std::pair<const char*, bool> kColumns[] = {{"BarCode", true}, {"Cod.Art.", true}, {"Descrizione", true},
                                                 {"Qta.", true},    {"Listino", false}, {"Iva", false},
                                                 {"Totale", false}};

} // namespace

// The override wins, then the program's folder if it can be written, else the user's configuration
// folder, which is created because it may not exist yet.
QString TerminalReadDialog::SetupFolder() {
    if (!setupFolderOverride().isEmpty()) return setupFolderOverride();
    const QString program = QCoreApplication::applicationDirPath();
    if (QFileInfo(program).isWritable()) return program;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(config);
    return config;
}

void TerminalReadDialog::setSetupFolder(const QString& folder) {
    setupFolderOverride() = folder;
}

void TerminalReadDialog::setControlFactory(ControlFactory make) {
    controlFactory() = std::move(make);
}

bool TerminalReadDialog::Execute(QWidget* parent, DataModule& dm, std::vector<TerminalRow>& rows) {
    // Cleared first, so a cancelled dialog leaves the caller with no old rows.
    rows.clear();
    TerminalReadDialog dialog(dm, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    rows = dialog.rows();
    return true;
}

TerminalReadDialog::TerminalReadDialog(DataModule& dm, QWidget* parent)
    : QDialog(parent), dm_(dm),
      device_(controlFactory() ? controlFactory()() : std::make_unique<TerminalDevice>()) {
    setObjectName(S("frmReadTerminal"));
    setWindowTitle(S("Lettura terminale "));
    auto* layout = new QVBoxLayout(this);

    grid_ = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
    grid_->setObjectName(S("DBGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    for (int c = 0; c < grid_->columnCount(); ++c) {
        grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(S(kColumns[c].first)));
        grid_->setColumnHidden(c, !kColumns[c].second);
    }
    grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(grid_);

    auto* status = new QGridLayout;
    stateEdit_ = new QLineEdit(this);
    stateEdit_->setObjectName(S("EdStato"));
    stateEdit_->setReadOnly(true);
    stateEdit_->setFocusPolicy(Qt::NoFocus);
    actionEdit_ = new QLineEdit(this);
    actionEdit_->setObjectName(S("EdAction"));
    actionEdit_->setReadOnly(true);
    actionEdit_->setFocusPolicy(Qt::NoFocus);
    status->addWidget(new QLabel(S("Stato"), this), 0, 0);
    status->addWidget(stateEdit_, 0, 1);
    status->addWidget(new QLabel(S("Azione in corso"), this), 1, 0);
    status->addWidget(actionEdit_, 1, 1);
    layout->addLayout(status);

    auto* buttons = new QHBoxLayout;
    // Makes an action and a text button bound to it; the button follows the action's enabled
    // state, so the other methods handle the actions alone.
    auto action = [&](const char* name, const char* caption, auto handler) {
        auto* a = new QAction(S(caption), this);
        a->setObjectName(S(name));
        connect(a, &QAction::triggered, this, handler);
        auto* b = new QToolButton(this);
        b->setObjectName(S(name) + S("Button"));
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(b);
        return a;
    };
    stopAct_ = action("ActStop", "Stop", [this] { Stop(); });
    readAct_ = action("ActLeggi", "Leggi (F6)", [this] { ReadSamples(); });
    configAct_ = action("ActConfig", "Configura (sh+F1)", [this] { Configure(); });
    statusAct_ = action("ActStatusRead", "Stato del lettore", [this] { ShowState(); });
    confirmAct_ = action("ActConferma", "Conferma (F9)", [this] { accept(); });
    cancelAct_ = action("ActAnnulla", "&Annulla", [this] { reject(); });
    layout->addLayout(buttons);

    // Connected before the dialog is shown, because showEvent starts the device and an open that
    // fails is reported right then.
    connect(device_.get(), &TerminalControl::DataEvent, this, [this](int) { dataArrived(); });
    connect(device_.get(), &TerminalControl::OutputCompleteEvent, this, [this](int) { outputComplete(); });
    connect(device_.get(), &TerminalControl::StatusUpdateEvent, this, [this](int) {
        if (waitLoop_ && device_->State() != TerminalWorking) waitLoop_->quit();
        ShowState();
    });
    connect(device_.get(), &TerminalControl::ErrorEvent, this,
            [this](int code, int extended, int) { deviceError(code, extended); });
    resize(640, 420);
}

void TerminalReadDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events can come again, for instance when a minimized window is restored, and loading
    // the setup again would restart the port in the middle of a reading.
    if (shown_) return;
    shown_ = true;
    stop_ = false;
    const QString folder = SetupFolder();
    // A result other than 0 means that no file was read, so the settings in use are written out to
    // make one.
    if (device_->LoadSetup(folder) != 0) device_->SaveSetup(folder);
    setAction(S("Attesa comando."), false);
    ShowState();
}

// A part the view leaves unset keeps its control as it is. Stop is touched only together with an
// action text, and keeps its setting when the view gives none.
void TerminalReadDialog::applyState(const TerminalStateView& view) {
    stateEdit_->setText(view.text);
    if (view.commands) {
        for (QAction* a : {readAct_, configAct_, statusAct_, confirmAct_})
            a->setEnabled(*view.commands);
    }
    if (view.cancel) cancelAct_->setEnabled(*view.cancel);
    if (view.action) setAction(*view.action, view.stop.value_or(stopAct_->isEnabled()));
}

void TerminalReadDialog::ShowState() {
    applyState(ViewOfTerminalState(device_->State()));
}

void TerminalReadDialog::setAction(const QString& text, bool stopOn) {
    actionEdit_->setText(text);
    stopAct_->setEnabled(stopOn);
}

void TerminalReadDialog::waitWhileWorking() {
    if (device_->State() != TerminalWorking || stop_ || waitLoop_) return;
    setAction(S("Attesa completamento operazione.."), true);
    // The operator's input goes on meanwhile: "Stop" ends the wait.
    QEventLoop loop;
    // The loop lives on the stack, so the pointer is cleared as soon as exec returns. waiting_
    // makes done() ignore a second close in the meantime.
    waitLoop_ = &loop;
    waiting_ = true;
    loop.exec();
    waiting_ = false;
    waitLoop_ = nullptr;
}

void TerminalReadDialog::Stop() {
    // Set before the loop is told to quit: the waiting caller resumes later, finds it true, and
    // done() then keeps the dialog open.
    stop_ = true;
    if (waitLoop_) waitLoop_->quit();
    if (device_->State() != TerminalNotActive) device_->EndOperation();
    ShowState();
}

void TerminalReadDialog::ReadSamples() {
    // A new reading starts from nothing: the rows read so far go, and no made-up rows come in
    // their place (they would become document lines or labels of articles nobody read).
    rows_.clear();
    refreshGrid();
    // A terminal no longer listened to (its reading ended, or its line dropped) is listened to
    // again.
    if (device_->State() == TerminalNotActive) {
        // TerminalControl has no start of its own; loading the setup opens the port. A device
        // still listening is left alone and just the rows are cleared.
        device_->LoadSetup(SetupFolder());
        ShowState();
    }
    confirmAct_->setEnabled(true);
}

void TerminalReadDialog::Configure() {
    device_->SetupDialog(this);
    // SetupDialog does not tell whether it was confirmed, so the file is written after a cancel
    // too, with the settings unchanged.
    device_->SaveSetup(SetupFolder());
}

void TerminalReadDialog::appendRow(const TerminalRow& row) {
    const QString err = CheckTerminalRow(row);
    if (!err.isEmpty()) {
        Messages::error(S("Errore in memorizzazione riga:") + err);
        return;
    }
    rows_.push_back(row);
}

// Rebuilds the grid so that grid row r shows rows_[r]. The cells follow the order of kColumns, and
// the two must change together; setItem deletes the item it replaces.
void TerminalReadDialog::refreshGrid() {
    grid_->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < grid_->rowCount(); ++r) {
        const TerminalRow& row = rows_[static_cast<size_t>(r)];
        const QString cells[] = {row.barcode,
                                 row.article,
                                 row.description,
                                 row.quantity.normalized().toString(),
                                 row.price.normalized().toString(),
                                 S("0"),
                                 S("0")};
        for (int c = 0; c < grid_->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
}

// A row that cannot be parsed, or whose barcode is not found, is reported and dropped, and the
// rows before it stay. The terminal supplies barcode and quantity; the lookup fills article,
// description and price.
void TerminalReadDialog::dataArrived() {
    const QString text = device_->DeviceData();
    const auto reading = ParseTerminalRow(text);
    if (!reading) {
        Messages::error(S("Errore in lettura riga:") + text);
        return;
    }
    TerminalRow row;
    row.barcode = reading->barcode;
    row.quantity = reading->quantity;
    if (!FindArticleByBarcodeNetPrice(dm_, row.barcode, row.article, row.description, row.price)) {
        Messages::error(S("ERRORE in ricerca Barcode:") + row.barcode + S(":"));
        return;
    }
    row.article = row.article.trimmed();
    row.description = row.description.trimmed();
    appendRow(row);
    refreshGrid();
    // Making the last row current scrolls it into view; with no rows the index is -1 and no cell
    // is current.
    grid_->setCurrentCell(grid_->rowCount() - 1, 0);
}

void TerminalReadDialog::outputComplete() {
    // TerminalDevice is already in the waiting state when it signals the end, so with it there is
    // no wait here and the port is closed at once. F6 opens it for another output.
    if (device_->State() != TerminalNotActive) {
        waitWhileWorking();
        if (device_->State() != TerminalNotActive) device_->EndOperation();
    }
    Messages::info(S("Lettura completata."));
    setAction(S("Lettura completata."), false);
    ShowState();
    confirmAct_->setEnabled(true);
}

void TerminalReadDialog::deviceError(int resultCode, int extended) {
    if (extended == TerminalDisconnected) {
        // Said once: the port is closed, no further error follows.
        if (waitLoop_) waitLoop_->quit();
        // The state is shown before the message box, which blocks until it is answered.
        ShowState();
        Messages::error(
            S("Terminale scollegato: lettura interrotta. Ricollegarlo e premere \"Leggi (F6)\" per "
              "leggere di nuovo."));
        return;
    }
    Messages::error(S("Error:") + QString::number(resultCode));
    ShowState();
}

// Confirm, cancel and the window's close button come through here. If an output is under way, the
// wait lasts until it ends: with TerminalDevice, outputComplete has then closed the port, the
// dialog closes, and the rows that came meanwhile are in the result. A device that is merely
// waiting is ended at once.
void TerminalReadDialog::done(int result) {
    if (waiting_) return; // a close is already waiting for the device
    if (device_->State() != TerminalNotActive) {
        waitWhileWorking();
        if (stop_) {
            // "Stop" was pressed: the operator stays to see what was read.
            if (device_->State() != TerminalNotActive) device_->EndOperation();
            ShowState();
            return;
        }
        if (device_->State() != TerminalNotActive) device_->EndOperation();
    }
    QDialog::done(result);
}

void TerminalReadDialog::keyPressEvent(QKeyEvent* event) {
    // Keypad keys count as plain ones. A key listed here is swallowed even when its action is
    // disabled; otherwise Escape would reach QDialog, which rejects by itself.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    QAction* target = nullptr;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F6) target = readAct_;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_F9) target = confirmAct_;
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_F1) target = configAct_;
    if (mods == Qt::NoModifier && event->key() == Qt::Key_Escape) target = cancelAct_;
    if (target) {
        if (target->isEnabled()) target->trigger();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace quarvo
