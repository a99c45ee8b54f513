#pragma once

#include "app/shell/CommandTable.h"
#include "app/shell/MainMenuModel.h"
#include "app/shell/StartUp.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace quarvo {

// The main window (TQUARVO): the menu that reaches every function, the version banner, the
// transaction indicator and the e-invoice deadline panel. It is disabled and shows
// "Attendere..." from its creation until FinishStartUp.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `settingsLater`: the firm's settings are still being read (main reads them with the
    // database's opening while the window is built and shown); the window reads no setting and
    // nothing of the database until SettingsLoaded, and cannot be closed before.
    explicit MainWindow(QWidget* parent = nullptr, bool settingsLater = false);
    ~MainWindow() override;

    // The firm-data form forced at activation. Answers true when confirmed, false when left
    // without confirming, nullopt when it could not be created. Empty: nothing is forced.
    using FirmDataFormHook = std::function<std::optional<bool>()>;
    static void setFirmDataFormHook(FirmDataFormHook hook);
    // The new-document routine of an editor form ("FAT", "BOL", "MOR", "ORD", "COE"), called
    // with the type code; true when a document was saved. Items whose editors are not
    // registered stay disabled.
    using NewDocumentFn = std::function<bool(const QString& code)>;
    static void setDocumentEditor(const QString& tipoForm, NewDocumentFn fn);

    // The menu's commands by name. A command added here enables the items that run it, unless
    // their feature switch says otherwise; items without a command stay disabled. The window
    // asks an item's password and question (MainMenuModel) before its command runs.
    CommandTable& commands() { return commands_; }
    // Shorthand for commands().add().
    bool setMenuCommand(const QString& name, std::function<void()> handler) {
        return commands_.add(name, std::move(handler));
    }

    // The end of start-up: the window enabled, the logo shown, the feature switches applied to the
    // menu and the warehouse menu captioned.
    void FinishStartUp();
    bool startUpFinished() const { return startUpFinished_; }
    // The settings are in: what the window derives from them, and the menu's switches.
    void SettingsLoaded();

    // Run each time the window becomes active: forces the firm-data form on an empty firm
    // identity.
    void checkFirmIdentity();

    void BuildDocumentMenus();
    void RefreshEInvoiceDeadlines();
    void ApplyModuleSwitches();

    // A menu item or submenu by its name ("Produzione1", "DDT1" ...).
    QAction* menuItem(const QString& name) const;
    QMenu* submenu(const QString& name) const;

    // The usual close request: asks "Fine lavoro. Conferma ?" unless closing without asking was
    // set. A confirmed close stops every wait for a printer or the spooler (EndOutsideWaits);
    // confirmed from inside a wait, it ends the program as endSession() does once the wait returned.
    void requestClose();
    // Closes without asking.
    void forceClose();
    // The end of the desktop session (a termination signal): stops every outside wait, closes as
    // forceClose() does, rolling back an open transaction and detaching both connections, and ends
    // the event loops with 0.
    void endSession();
    // The transaction indicator: open (red) or closed (navy).
    void setTransactionState(bool open);
    // A later copy of the program asked for this window.
    void bringToFront();

    const FirmIdentity& firm() const { return firm_; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // A menu entry as built, with the table row it comes from.
    struct BuiltEntry {
        QAction* action;
        const MainMenuEntry* entry;
    };

    void buildLayout();
    void buildMenus();
    void firstShow();
    // Gives every entry the state its start, its switches and its command say.
    void refreshMenu();
    bool canRun(size_t index) const;
    void runEntry(const MainMenuEntry& item);
    bool passwordAccepted(const MainMenuEntry& item);
    void documentItemTriggered(QAction* action, DocMenuCommand command);
    void closeDatabase();
    void openWhatsNew();

    CommandTable commands_;
    std::vector<BuiltEntry> entries_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QList<QAction*> builtItems_;
    // Submenus that the document types leave without items ("Incl1", "Perallestimento1").
    QSet<QString> emptyTypeSubmenus_;

    QLabel* logoLabel = nullptr;
    QLabel* waitLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* transactionLabel = nullptr;
    QLabel* transactionLamp = nullptr;
    QFrame* deadlinePanel = nullptr;
    QLabel* deadlineLabels[3][3] = {}; // [row: deferred, immediate, notes][type, date, countdown]
    QLabel* deadlineErrorLabel = nullptr;
    QToolButton* whatsNewButton = nullptr;

    FirmIdentity firm_;
    bool closeWithoutAsking_ = false;
    bool shownOnce_ = false;
    bool startUpFinished_ = false;
    bool settingsLoaded_ = false;
    bool inFirmCheck_ = false;
    bool closing_ = false;
    bool firstShown_ = false; // the firm and the menus' document types read
};

} // namespace quarvo
