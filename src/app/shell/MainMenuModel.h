#pragma once

#include "app/db/Database.h"
#include "app/util/Settings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quarvo {

class DataModule;

// The FTIPDOC columns that place a document type in the main menu.
struct DocTypeMenuRow {
    QString codice;
    QString descrizione;
    QString menu;
    QString cf;
    QString inconto;
    QString tipoeff;
    QString tipoform;
    int menord = 0;
};

// The command a built document item runs.
enum class DocMenuCommand { Invoice, Order, DeliveryNote, DebitCreditNote, Loading };

// One entry of a document submenu: an item or a (disabled) separator.
struct DocMenuEntry {
    QString submenu; // object name of the submenu: "DDT1", "FatturaDiretta1" ...
    bool separator = false;
    QString caption; // what the operator sees, "Ddt   (bc)"
    QString code;    // the type code as stored (carried as the item's data)
    DocMenuCommand command = DocMenuCommand::Invoice;
};

struct DocMenuPlan {
    std::vector<DocMenuEntry> entries;   // in the order they are appended
    bool inclEnabled = false;            // Incl1: at least one "OL" item
    bool perallestimentoEnabled = false; // Perallestimento1: at least one "OP" item
};

// The text in lower case with its first character in upper case.
QString CapitalizeFirst(const QString& text);
// Caption of a built item: description capitalised, two blanks, "(" code in lower case ")".
QString DocItemCaption(const QString& descrizione, const QString& codice);
// The code between the first "(" and the first ")" of a caption, upper-cased; nullopt when a
// bracket is missing.
std::optional<QString> TypeCodeFromCaption(const QString& caption);

// Builds the document submenus from the FTIPDOC rows, which come ordered by menu, cf, menord,
// inconto.
DocMenuPlan BuildDocumentMenuPlan(const std::vector<DocTypeMenuRow>& rows);

// Reads the document types in menu order. On failure `error` holds the message to show
// ("TipDoc: Archivio Non Disponibile:" + the database text) and no rows come back.
struct DocTypesRead {
    std::vector<DocTypeMenuRow> rows;
    QString error;
};
DocTypesRead ReadDocumentTypesForMenu(DataModule& dm);
// The FTIPDOC row of a code, or nullopt. Throws db::DbError.
std::optional<DocTypeMenuRow> FindDocumentType(DataModule& dm, const QString& code);
// The editor forms (TIPOFORM) that a built item's command may open.
QStringList EditorFormsOf(DocMenuCommand command);

// ---- the main menu: one table builds it and switches it ----

enum class MenuEntryKind { Submenu, Item, Separator };

// How an entry stands when the menu is built, before any switch applies.
enum class MenuStart {
    Normal,
    DisabledUntilShown,   // enabled when the main window is first shown
    HiddenUntilShown,     // shown when the main window is first shown
    Hidden,               // never shown
    HiddenWithoutCommand, // shown once a command runs it (a submenu: once one of its items can run)
};

// The password an item asks before its command runs. A refused or cancelled password runs
// nothing and says nothing.
enum class MenuGate {
    None,
    Supervisor,       // the supervisor's password
    SupervisorOrFirm, // the supervisor's or the firm's password
};

// The document maintenance mode (Settings().SupervisorMaintMode) around an item's command.
enum class MaintenanceModeUse {
    Untouched,
    Off,           // set off before the command runs
    OnWhileRunning // on while the command runs, off after it and when the password is refused
};

// One entry of the main menu bar. A switch condition names a feature switch of the settings
// ("SwProduzione"); "!" before the name shows the entry while the switch is off, "never" hides
// it whatever the switches say, an empty text leaves that state alone.
//
// An item runs its command through the main window, which first shows its notice, asks its
// password, then its question, and sets the maintenance mode: the command a subsystem registers
// under the item's command key only opens its form or does its work. The item's name is the
// object name of its action.
struct MainMenuEntry {
    int depth = 0; // 0: on the menu bar; n: in the nearest submenu of depth n - 1 above it
    MenuEntryKind kind = MenuEntryKind::Item;
    const char* name = ""; // object name of the item or submenu
    const char* caption = "";
    // Items: the key of the command run on a click, which says what it does ("unitsOfMeasure");
    // empty for the items that have no action in any configuration (they stay disabled).
    const char* command = "";
    const char* enabledBy = ""; // switch condition for "enabled"
    const char* shownBy = "";   // switch condition for "visible"
    MenuStart start = MenuStart::Normal;
    MenuGate gate = MenuGate::None;
    const char* prompt = "";   // the password prompt of a gated item
    const char* question = ""; // asked with Yes and No before the command; No ends it
    const char* notice = "";   // shown before the command
    MaintenanceModeUse maintenanceMode = MaintenanceModeUse::Untouched;

    constexpr MainMenuEntry switchedBy(const char* condition) const {
        MainMenuEntry e = *this;
        e.enabledBy = condition;
        e.shownBy = condition;
        return e;
    }
    constexpr MainMenuEntry enabledWhen(const char* condition) const {
        MainMenuEntry e = *this;
        e.enabledBy = condition;
        return e;
    }
    constexpr MainMenuEntry shownWhen(const char* condition) const {
        MainMenuEntry e = *this;
        e.shownBy = condition;
        return e;
    }
    constexpr MainMenuEntry startsAs(MenuStart s) const {
        MainMenuEntry e = *this;
        e.start = s;
        return e;
    }
    constexpr MainMenuEntry gatedBy(MenuGate g, const char* passwordPrompt) const {
        MainMenuEntry e = *this;
        e.gate = g;
        e.prompt = passwordPrompt;
        return e;
    }
    constexpr MainMenuEntry asks(const char* yesNoQuestion) const {
        MainMenuEntry e = *this;
        e.question = yesNoQuestion;
        return e;
    }
    constexpr MainMenuEntry tells(const char* text) const {
        MainMenuEntry e = *this;
        e.notice = text;
        return e;
    }
    constexpr MainMenuEntry inMaintenanceMode(MaintenanceModeUse use) const {
        MainMenuEntry e = *this;
        e.maintenanceMode = use;
        return e;
    }
};

// Every entry of the menu bar, depth first, in the order the menus show them.
std::span<const MainMenuEntry> MainMenuTable();
// The commands the menu's items run, each once.
QStringList MainMenuCommandNames();
// The value of a switch condition for `s`; nullopt when it names no feature switch.
std::optional<bool> MenuConditionValue(const ProgramSettings& s, std::string_view condition);

// How an entry looks: its start state, its switch conditions and whether it can run. `runnable`
// is, for an item, whether its command is there; for a submenu that waits for a command,
// whether one of its items can run (other submenus pass true). `shown`: the main window has
// been shown.
struct MenuEntryView {
    bool visible = true;
    bool enabled = true;
};
MenuEntryView MenuEntryViewOf(const MainMenuEntry& e, const ProgramSettings& s, bool shown, bool runnable);
// The entries of the submenu at `index` of MainMenuTable() (its items and submenus at any
// depth): indexes after it, up to the next entry at its own depth or above.
std::span<const MainMenuEntry> MenuEntriesUnder(size_t index);

// ---- the loops of the repeated entries (POS receipts, double registrations) ----
// The entry form comes from its subsystem; the transactions are handled here.

// Runs `entry` again and again while it answers true (an entry saved). When the main connection
// held no transaction as the loop began, each entry runs in one started here: a saved entry
// commits it, the entry that answers false rolls it back and ends the loop. A transaction that
// was already open is joined and neither committed nor rolled back.
void RepeatEntries(DataModule& dm, const std::function<bool()>& entry);

// The POS entries: `insertPosCredit` gives back the text of a saved entry, empty when nothing
// was saved.
void RunPosEntries(DataModule& dm, const std::function<QString()>& insertPosCredit);

// Caption of the warehouse menu Magazzino1.
QString WarehouseMenuCaption(const ProgramSettings& s);

} // namespace quarvo
