#include "app/shell/forms/MainWindow.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypeEvents.h"
#include "app/framework/forms/dialogs/DatabaseWaitDialog.h"
#include "app/shell/DeadlinePanel.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/OutsideWait.h"
#include "app/util/ProgramEnd.h"
#include "app/util/Settings.h"
#include "app/util/SettingsChanges.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quarvo {

namespace {

MainWindow::FirmDataFormHook& firmHook() {
    static MainWindow::FirmDataFormHook h;
    return h;
}

QHash<QString, MainWindow::NewDocumentFn>& editors() {
    static QHash<QString, MainWindow::NewDocumentFn> e;
    return e;
}

// Panels are dark blue, and so is the countdown fill unless its deadline is near.
const char* kPanelBlue = "#004f98";
const QColor kCountdownBlue(0x00, 0x4F, 0x98);
const QColor kNavy(0x00, 0x00, 0x80);

void setFill(QLabel* l, const QColor& c) {
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: %1; }").arg(c.name()));
    l->setProperty("fillColor", c);
}

void setLamp(QLabel* lamp, const QColor& c) {
    lamp->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border-radius: 7px; }").arg(c.name()));
    lamp->setProperty("lampColor", c);
}

} // namespace

void MainWindow::setFirmDataFormHook(FirmDataFormHook hook) {
    firmHook() = std::move(hook);
}

void MainWindow::setDocumentEditor(const QString& tipoForm, NewDocumentFn fn) {
    if (fn)
        editors().insert(tipoForm, std::move(fn));
    else
        editors().remove(tipoForm);
}

// ---- creation ----

MainWindow::MainWindow(QWidget* parent, bool settingsLater)
    : QMainWindow(parent), commands_(MainMenuCommandNames()) {
    setObjectName(QStringLiteral("TQUARVO"));
    setWindowTitle(ApplicationTitle());
    // The window's own commands; the subsystems add theirs from main.cpp.
    commands_.add(QStringLiteral("exitProgram"), [this] { requestClose(); });
    connect(&commands_, &CommandTable::commandAdded, this, &MainWindow::refreshMenu);
    buildLayout();
    buildMenus();
    // A switch changed by the supervisor shows or hides its entries at once.
    connect(&SettingsChangeNotices(), &SettingsChanges::changed, this, [this] {
        ApplyModuleSwitches();
        menus_.value(QStringLiteral("Magazzino1"))->setTitle(WarehouseMenuCaption(Settings()));
    });

    if (!settingsLater) SettingsLoaded();
    closeWithoutAsking_ = false;

    // Nothing can be used until start-up ends.
    setEnabled(false);
    logoLabel->hide();
    waitLabel->show();
    resize(1024, 700);
}

MainWindow::~MainWindow() {
    if (DataModule* dm = DataModule::instance()) {
        dm->MainWindowRegistered = false;
        disconnect(dm, nullptr, this, nullptr);
    }
    // The end this window made is over: a later window (tests) prints again.
    ResumeOutsideWaits();
}

void MainWindow::buildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainPanel"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Top band: logo (or "Attendere..." while starting), indicator, version.
    auto* top = new QFrame(central);
    top->setObjectName(QStringLiteral("topBand"));
    top->setFixedHeight(89);
    top->setStyleSheet(
        QStringLiteral("QFrame#topBand { background-color: %1; }").arg(QLatin1String(kPanelBlue)));
    auto* tl = new QGridLayout(top);
    // Until the data module tells (once the database is open) nothing is connected, so no
    // transaction can be open.
    transactionLabel = new QLabel(QStringLiteral("Database non connesso"), top);
    transactionLabel->setObjectName(QStringLiteral("transactionLabel"));
    transactionLamp = new QLabel(top);
    transactionLamp->setObjectName(QStringLiteral("transactionLamp"));
    transactionLamp->setFixedSize(14, 14);
    transactionLabel->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(QColor(Qt::gray).name()));
    transactionLabel->setProperty("textColor", QColor(Qt::gray));
    setLamp(transactionLamp, Qt::gray);
    auto* ind = new QHBoxLayout;
    ind->addWidget(transactionLamp);
    ind->addWidget(transactionLabel);
    ind->addStretch();
    tl->addLayout(ind, 0, 0, Qt::AlignLeft | Qt::AlignTop);

    logoLabel = new QLabel(QStringLiteral("QU.A.R.VO."), top);
    logoLabel->setObjectName(QStringLiteral("logoLabel"));
    logoLabel->setStyleSheet(QStringLiteral(
        "QLabel { background: white; color: navy; font: bold 28pt serif; padding: 4px 24px; }"));
    tl->addWidget(logoLabel, 0, 1, 2, 1, Qt::AlignCenter);
    waitLabel = new QLabel(QStringLiteral("Attendere..."), top);
    waitLabel->setObjectName(QStringLiteral("waitLabel"));
    waitLabel->setStyleSheet(QStringLiteral(
        "QLabel { color: navy; background: white; font: bold italic 28pt serif; padding: 4px 24px; }"));
    tl->addWidget(waitLabel, 0, 1, 2, 1, Qt::AlignCenter);
    versionLabel = new QLabel(top);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    tl->addWidget(versionLabel, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    tl->setColumnStretch(0, 1);
    tl->setColumnStretch(2, 1);
    v->addWidget(top);

    v->addStretch(1);

    // E-invoice deadline panel.
    deadlinePanel = new QFrame(central);
    deadlinePanel->setObjectName(QStringLiteral("deadlinePanel"));
    deadlinePanel->setFixedHeight(62);
    deadlinePanel->setStyleSheet(
        QStringLiteral("QFrame#deadlinePanel { background-color: %1; } QLabel { color: white; }")
            .arg(QLatin1String(kPanelBlue)));
    auto* grid = new QGridLayout(deadlinePanel);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    auto* heading = new QLabel(QStringLiteral("Info e-fatture "), deadlinePanel);
    heading->setObjectName(QStringLiteral("deadlineHeading"));
    grid->addWidget(heading, 0, 0);
    deadlineErrorLabel = new QLabel(deadlinePanel);
    deadlineErrorLabel->setObjectName(QStringLiteral("deadlineErrorLabel"));
    grid->addWidget(deadlineErrorLabel, 0, 1, 1, 3);
    const char* captions[3] = {"  Fatture differite", "  Fatture dirette", "  Note debito/credito"};
    const char* rows[3] = {"deferred", "immediate", "notes"};
    const char* columns[3] = {"TypeLabel", "DateLabel", "DaysLabel"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(captions[r]), deadlinePanel), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            auto* l = new QLabel(deadlinePanel);
            l->setObjectName(QString::fromLatin1(rows[r]) + QString::fromLatin1(columns[c]));
            l->setMinimumWidth(80);
            deadlineLabels[r][c] = l;
            grid->addWidget(l, r + 1, c + 1);
        }
        setFill(deadlineLabels[r][2], kCountdownBlue);
    }
    grid->setColumnStretch(4, 1);
    deadlinePanel->hide();
    v->addWidget(deadlinePanel);

    auto* empty = new QWidget(central);
    empty->setFixedHeight(59);
    v->addWidget(empty);

    // Bottom band: notice, credits and the button of the news.
    auto* bottom = new QFrame(central);
    bottom->setObjectName(QStringLiteral("bottomBand"));
    auto* bl = new QHBoxLayout(bottom);
    auto* notice = new QLabel(
        QStringLiteral(
            "L'uso del programma e' soggetto al contratto di licenza d'uso. "
            "Vortan Software Bellmoor - <a href=\"https://www.vortan.example\">www.vortan.example</a>"),
        bottom);
    notice->setObjectName(QStringLiteral("licenceNotice"));
    notice->setOpenExternalLinks(true);
    bl->addWidget(notice, 1);
    whatsNewButton = new QToolButton(bottom);
    whatsNewButton->setObjectName(QStringLiteral("whatsNewButton"));
    whatsNewButton->setText(QStringLiteral("Novità"));
    whatsNewButton->setAutoRaise(true);
    whatsNewButton->setCursor(Qt::PointingHandCursor);
    whatsNewButton->setToolTip(
        QStringLiteral("Potrebbero esserci aggiornamenti importanti disponibili,  vai a vedere ..."));
    connect(whatsNewButton, &QToolButton::clicked, this, &MainWindow::openWhatsNew);
    bl->addWidget(whatsNewButton);
    v->addWidget(bottom);

    setCentralWidget(central);
}

// ---- menu ----

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mainMenu"));
    // open[d]: the submenu that takes the entries of depth d + 1.
    std::vector<QMenu*> open;
    for (const MainMenuEntry& e : MainMenuTable()) {
        open.resize(static_cast<size_t>(e.depth));
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromLatin1(e.caption);
        QAction* a = nullptr;
        switch (e.kind) {
        case MenuEntryKind::Submenu: {
            QMenu* m = open.empty() ? bar->addMenu(caption) : open.back()->addMenu(caption);
            m->setObjectName(name);
            menus_.insert(name, m);
            open.push_back(m);
            a = m->menuAction();
            break;
        }
        case MenuEntryKind::Item: {
            a = open.empty() ? bar->addAction(caption) : open.back()->addAction(caption);
            const MainMenuEntry* entry = &e;
            connect(a, &QAction::triggered, this, [this, entry] { runEntry(*entry); });
            break;
        }
        case MenuEntryKind::Separator:
            a = open.empty() ? bar->addSeparator() : open.back()->addSeparator();
            break;
        }
        if (!name.isEmpty()) {
            a->setObjectName(name);
            actions_.insert(name, a);
        }
        entries_.push_back({a, &e});
    }
    refreshMenu();
}

bool MainWindow::canRun(size_t index) const {
    const MainMenuEntry& e = *entries_[index].entry;
    switch (e.kind) {
    case MenuEntryKind::Item:
        return commands_.contains(QString::fromLatin1(e.command));
    case MenuEntryKind::Submenu:
        if (e.start != MenuStart::HiddenWithoutCommand) return true;
        for (const MainMenuEntry& under : MenuEntriesUnder(index))
            if (under.kind == MenuEntryKind::Item && commands_.contains(QString::fromLatin1(under.command)))
                return true;
        return false;
    case MenuEntryKind::Separator:
        return false;
    }
    return false;
}

namespace {

// The switches derived from others, set again whenever those may have changed.
void deriveSwitches(ProgramSettings& s) {
    s.BarcodeEnabled = s.SwBarcode == 1 || s.SwBarcode == 2;
}

} // namespace

void MainWindow::SettingsLoaded() {
    settingsLoaded_ = true;
    deriveSwitches(Settings());
    refreshMenu();
    // Shown while the database was opening: what the first show reads comes now.
    if (shownOnce_ && !firstShown_) firstShow();
}

void MainWindow::refreshMenu() {
    // The switches are not known yet: SettingsLoaded applies them.
    if (!settingsLoaded_) return;
    const ProgramSettings& s = Settings();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const BuiltEntry& b = entries_[i];
        const MenuEntryView v = MenuEntryViewOf(*b.entry, s, shownOnce_, canRun(i));
        b.action->setVisible(v.visible);
        b.action->setEnabled(v.enabled && !emptyTypeSubmenus_.contains(QLatin1String(b.entry->name)));
    }
}

void MainWindow::runEntry(const MainMenuEntry& item) {
    const CommandTable::Handler handler = commands_.handler(QString::fromLatin1(item.command));
    if (!handler) return;
    ProgramSettings& s = Settings();
    try {
        if (*item.notice) Messages::warning(QString::fromLatin1(item.notice));
        if (item.gate != MenuGate::None && !passwordAccepted(item)) {
            if (item.maintenanceMode == MaintenanceModeUse::OnWhileRunning) s.SupervisorMaintMode = false;
            return;
        }
        if (*item.question && !Messages::confirm(QString::fromLatin1(item.question))) return;
        switch (item.maintenanceMode) {
        case MaintenanceModeUse::Untouched:
            handler();
            break;
        case MaintenanceModeUse::Off:
            s.SupervisorMaintMode = false;
            handler();
            break;
        case MaintenanceModeUse::OnWhileRunning: {
            // Off again however the command ends.
            struct ModeOff {
                ~ModeOff() { Settings().SupervisorMaintMode = false; }
            } off;
            s.SupervisorMaintMode = true;
            handler();
            break;
        }
        }
    } catch (const db::DbError& e) {
        Messages::internalError(e.message());
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromLocal8Bit(e.what()));
    }
}

bool MainWindow::passwordAccepted(const MainMenuEntry& item) {
    const QString prompt = QString::fromLatin1(item.prompt);
    switch (item.gate) {
    case MenuGate::None:
        return true;
    case MenuGate::Supervisor:
        return PasswordDialog::CheckFixedSupervisorPassword(prompt, this);
    case MenuGate::SupervisorOrFirm:
        return PasswordDialog::CheckSupervisorPassword(prompt, this);
    }
    return false;
}

QAction* MainWindow::menuItem(const QString& name) const {
    return actions_.value(name);
}
QMenu* MainWindow::submenu(const QString& name) const {
    return menus_.value(name);
}

// ---- first show ----

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shownOnce_) {
        shownOnce_ = true;
        // Shown while the database opens: the reads wait for SettingsLoaded.
        if (settingsLoaded_) firstShow();
    }
}

void MainWindow::firstShow() {
    firstShown_ = true;
    ProgramSettings& s = Settings();
    DataModule& dm = DM1();

    // The data module tells the window about transactions from now on.
    connect(&dm, &DataModule::transactionStateChanged, this, &MainWindow::setTransactionState,
            Qt::QueuedConnection);
    dm.MainWindowRegistered = true;
    dm.PostTransactionState();
    // A type saved by the supervisor is in the menus at once.
    connect(&DocumentTypeEvents::instance(), &DocumentTypeEvents::changed, this,
            &MainWindow::BuildDocumentMenus);

    db::Database* dbase = nullptr;
    try {
        dbase = &dm.DB1();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }

    if (dbase) {
        try {
            firm_ = LoadFirmAndCurrency(dm);
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    versionLabel->setText(VersionLabelText());
    setWindowTitle(MainWindowCaption(Clock::now(), firm_.valuta));
    Settings().VersionNumber = VersionNumberText();

    if (dbase) {
        const QString warn = DatabaseVersionWarning(dm);
        if (!warn.isEmpty()) Messages::warning(warn);
    }

    deadlinePanel->show();
    s.SwRicevuteBancarie = true;
    // The entries waiting for the first show: enabled, shown.
    refreshMenu();

    if (dbase) BuildDocumentMenus();

    s.NullDate = BlankDate();
    if (CaprodBusyMarkerExists(s.ProgramFolder)) s.UseCaprodBusy = true;

    const QString policy = DiscountPolicyError(s);
    if (!policy.isEmpty()) Messages::warning(policy);

    if (dbase) RefreshEInvoiceDeadlines();
    // Activated before the firm was known: its check was left for now.
    if (isActiveWindow()) QTimer::singleShot(0, this, &MainWindow::checkFirmIdentity);
}

// ---- activation ----

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && firstShown_)
        QTimer::singleShot(0, this, &MainWindow::checkFirmIdentity);
}

void MainWindow::checkFirmIdentity() {
    // Before the first show's reads the firm is not known yet: firstShow() checks it then.
    if (!firstShown_ || inFirmCheck_ || closing_ || !FirmIdentityMissing(firm_)) return;
    const FirmDataFormHook& hook = firmHook();
    if (!hook) return; // the firm-data form is not available in this build
    inFirmCheck_ = true;
    const std::optional<bool> confirmed = hook();
    try {
        firm_ = LoadFirmAndCurrency(DM1());
    } catch (const db::DbError& e) {
        // The firm as it was read before stays; the operator learns why it was not read again.
        Messages::error(e.message());
    }
    inFirmCheck_ = false;
    if (confirmed.has_value() && !*confirmed) {
        closeWithoutAsking_ = true;
        QTimer::singleShot(0, this, &MainWindow::requestClose);
    }
}

// ---- end of start-up ----

void MainWindow::FinishStartUp() {
    setEnabled(true);
    logoLabel->show();
    waitLabel->hide();
    ApplyFixedFormats();
    ApplyModuleSwitches();
    menus_.value(QStringLiteral("Magazzino1"))->setTitle(WarehouseMenuCaption(Settings()));
    startUpFinished_ = true;
}

void MainWindow::ApplyModuleSwitches() {
    // The supervisor may have changed a switch since the start.
    deriveSwitches(Settings());
    refreshMenu();
}

// ---- transaction indicator ----

void MainWindow::setTransactionState(bool open) {
    const QColor c = open ? QColor(Qt::red) : kNavy;
    transactionLabel->setText(open ? QStringLiteral("Transazione Aperta ")
                                   : QStringLiteral("Transazione Chiusa"));
    transactionLabel->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(c.name()));
    transactionLabel->setProperty("textColor", c);
    setLamp(transactionLamp, c);
    transactionLabel->setVisible(true);
    transactionLamp->setVisible(true);
}

// ---- document submenus ----

void MainWindow::BuildDocumentMenus() {
    for (QAction* a : builtItems_) {
        for (QMenu* m : std::as_const(menus_))
            m->removeAction(a);
        a->deleteLater();
    }
    builtItems_.clear();

    const DocTypesRead read = ReadDocumentTypesForMenu(DM1());
    if (!read.error.isEmpty()) {
        Messages::error(read.error);
        return;
    }
    const DocMenuPlan plan = BuildDocumentMenuPlan(read.rows);
    for (const DocMenuEntry& e : plan.entries) {
        QMenu* m = menus_.value(e.submenu);
        if (!m) continue;
        QAction* a = nullptr;
        if (e.separator) {
            a = m->addSeparator();
            a->setEnabled(false);
        } else {
            a = m->addAction(e.caption);
            a->setObjectName(QStringLiteral("Doc_") + e.submenu + QLatin1Char('_') + e.code);
            // The type code travels with the item: a caption with brackets of its own cannot
            // lose it.
            a->setData(e.code);
            a->setProperty("docCommand", static_cast<int>(e.command));
            bool available = false;
            for (const QString& f : EditorFormsOf(e.command))
                available = available || editors().contains(f);
            a->setEnabled(available);
            const DocMenuCommand cmd = e.command;
            connect(a, &QAction::triggered, this, [this, a, cmd] { documentItemTriggered(a, cmd); });
        }
        builtItems_.push_back(a);
    }
    emptyTypeSubmenus_.clear();
    if (!plan.inclEnabled) emptyTypeSubmenus_.insert(QStringLiteral("Incl1"));
    if (!plan.perallestimentoEnabled) emptyTypeSubmenus_.insert(QStringLiteral("Perallestimento1"));
    refreshMenu();
}

void MainWindow::documentItemTriggered(QAction* action, DocMenuCommand command) {
    const QString code = action->data().toString();
    if (code.isEmpty()) {
        Messages::fatal(QStringLiteral("FATAL: Menu item senza comando:") + action->text());
        QTimer::singleShot(0, this, &MainWindow::requestClose);
        return;
    }
    std::optional<DocTypeMenuRow> type;
    try {
        type = FindDocumentType(DM1(), code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (!type) {
        Messages::fatal(QStringLiteral("FATAL: TipoDoc:") + code + QStringLiteral(" non ritrovato !"));
        QTimer::singleShot(0, this, &MainWindow::requestClose);
        return;
    }
    const QString form = type->tipoform.trimmed();
    NewDocumentFn fn;
    if (EditorFormsOf(command).contains(form)) fn = editors().value(form);
    if (!fn) {
        Messages::error(QStringLiteral("Nessuna form da chiamare per:") + type->descrizione +
                        QStringLiteral(" form=") + type->tipoform);
        return;
    }
    try {
        if (command == DocMenuCommand::DebitCreditNote) {
            fn(code);
            return;
        }
        // Each saved document starts the next one.
        while (fn(code)) {
        }
    } catch (const db::DbError& e) {
        Messages::internalError(e.message());
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromLocal8Bit(e.what()));
    }
}

// ---- e-invoice deadlines ----

void MainWindow::RefreshEInvoiceDeadlines() {
    for (auto& row : deadlineLabels) {
        for (QLabel* l : row)
            l->clear();
        setFill(row[2], kCountdownBlue);
    }
    deadlineErrorLabel->clear();
    const DeadlinePanelState st = quarvo::RefreshEInvoiceDeadlines(DM1(), Clock::now());
    const DeadlineRow* rows[3] = {&st.deferred, &st.immediate, &st.notes};
    for (int r = 0; r < 3; ++r) {
        deadlineLabels[r][0]->setText(rows[r]->type);
        deadlineLabels[r][1]->setText(rows[r]->date);
        deadlineLabels[r][2]->setText(rows[r]->countdown);
        if (rows[r]->red) setFill(deadlineLabels[r][2], Qt::red);
    }
    deadlineErrorLabel->setText(st.error);
}

// ---- news ----

void MainWindow::openWhatsNew() {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("whatsNew.url"))));
}

// ---- closing ----

void MainWindow::requestClose() {
    close();
}

void MainWindow::forceClose() {
    closeWithoutAsking_ = true;
    close();
}

void MainWindow::endSession() {
    // Every wait for a printer or the spooler stops, whichever thread waits, and none starts again;
    // nothing that comes back from one opens a box.
    EndOutsideWaits();
    ConfirmProgramEnd();
    // Inside a wait for the database the connection cannot be closed: the call is stopped and
    // the end comes once it has returned.
    if (DatabaseWaitDialog::waiting()) {
        DatabaseWaitDialog::interruptWaited();
        QTimer::singleShot(50, this, &MainWindow::endSession);
        return;
    }
    forceClose();
    // Every loop ends, modal ones too, and none starts again: no question can hold up the end.
    QCoreApplication::exit(0);
}

void MainWindow::bringToFront() {
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->accept();
        return;
    }
    // The database is being opened on another thread: nothing to close yet.
    if (!settingsLoaded_) {
        e->ignore();
        return;
    }
    if (!closeWithoutAsking_) {
        if (!Messages::confirm(QStringLiteral("Fine lavoro. Conferma ?"))) {
            e->ignore();
            return;
        }
        // The operator has gone: what comes back from a wait says why it stopped, in no box.
        ConfirmProgramEnd();
    }
    // The program ends: a print waiting for its printer or the spooler stops there and prints
    // nothing more, and no wait holds the end up to its limit.
    EndOutsideWaits();
    // Closed from inside a wait (the database's or a printer's): what waits returns first, then the
    // program ends as at the end of the session.
    if (DatabaseWaitDialog::waiting()) {
        e->ignore();
        QTimer::singleShot(0, this, &MainWindow::endSession);
        return;
    }
    closing_ = true;
    closeDatabase();
    e->accept();
}

void MainWindow::closeDatabase() {
    if (DataModule* dm = DataModule::instance()) {
        dm->MainWindowRegistered = false;
        if (dm->isDB1Connected()) dm->DataModuleDestroy();
    }
}

} // namespace quarvo
