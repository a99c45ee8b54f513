#pragma once

#include "app/shell/MainMenuModel.h"
#include "app/shell/StartUp.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace quarvo {

// The main window (TQUARVO): the menu that reaches every function, the version banner, the transaction
// indicator and the e-invoice deadline panel. It is disabled and shows "Attendere..." from
// its creation until FinishStartUp.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    static QString ApplicationTitle() { return quarvo::ApplicationTitle(); }

    // When true a close request ends the program without the confirmation question.
    bool CloseWithoutAsking = false;

    // The firm-data form forced at activation. Answers true when confirmed, false when left
    // without confirming, nullopt when it could not be created. Empty: nothing is forced.
    using FirmDataFormHook = std::function<std::optional<bool>()>;
    static void setFirmDataFormHook(FirmDataFormHook hook);
    // The new-document routine of an editor form ("FAT", "BOL", "MOR", "ORD", "COE"), called
    // with the type code; true when a document was saved. Items whose editors are not
    // registered stay disabled.
    using NewDocumentFn = std::function<bool(const QString& code)>;
    static void setDocumentEditor(const QString& tipoForm, NewDocumentFn fn);

    // Wires a menu command to its form once the form exists in the program: the item is then
    // enabled, unless its feature switch says otherwise.
    void setMenuCommand(const QString& name, std::function<void()> handler);

    // Start-up steps 4 to 7: enabled, logo shown, switches applied to the menu.
    void FinishStartUp();
    bool startUpFinished() const { return startUpFinished_; }

    // Runs once, at the first show.
    void FormShow();
    // Each time the window becomes active: forces the firm-data form on an empty firm identity.
    void FormActivate();

    void BuildDocumentMenus();
    void RefreshEInvoiceDeadlines();
    void ApplyModuleSwitches();

    // A menu item or submenu by its name ("Produzione1", "DDT1" ...).
    QAction* menuItem(const QString& name) const;
    QMenu* submenu(const QString& name) const;

    // WM_USER+1: close with the confirmation (unless CloseWithoutAsking).
    void requestClose();
    // WM_USER+2: close without asking.
    void forceClose();
    // WM_USER+200 / WM_USER+201.
    void setTransactionState(bool open);
    // A later copy of the program asked for this window.
    void bringToFront();

    const FirmIdentity& firm() const { return firm_; }

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    void buildMenus();
    QMenu* addMenu(QWidget* parent, const QString& name, const QString& caption);
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     std::function<void()> handler = {});
    void addSeparator(QMenu* menu);
    void setEnabledIfWired(const QString& name, bool enabled);
    void documentItemTriggered(QAction* action, DocMenuCommand command);
    void FormClose();
    void SBWNewClick();

    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
    QHash<QAction*, bool> wired_;
    QList<QAction*> builtItems_;

    QWidget* logoPanel_ = nullptr;
    QLabel* lbAttendere_ = nullptr;
    QLabel* labVer_ = nullptr;
    QLabel* stTransaction_ = nullptr;
    QLabel* shapeTrans_ = nullptr;
    QFrame* pnlInfoEFatture_ = nullptr;
    QLabel* deadlineLabels_[3][3] = {}; // [row: deferred, immediate, notes][type, date, countdown]
    QLabel* deadlineError_ = nullptr;
    QToolButton* sbwNew_ = nullptr;

    FirmIdentity firm_;
    bool shownOnce_ = false;
    bool startUpFinished_ = false;
    bool inFirmCheck_ = false;
    bool closing_ = false;
};

} // namespace quarvo
