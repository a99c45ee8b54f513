#pragma once

#include "app/util/Settings.h"
#include "app/db/Database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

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
    QString submenu;       // object name of the submenu: "DDT1", "FatturaDiretta1" ...
    bool separator = false;
    QString caption;       // what the operator sees, "Ddt   (bc)"
    QString code;          // the type code as stored (carried as the item's data)
    DocMenuCommand command = DocMenuCommand::Invoice;
};

struct DocMenuPlan {
    std::vector<DocMenuEntry> entries; // in the order they are appended
    bool inclEnabled = false;          // Incl1: at least one "OL" item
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
DocTypesRead ReadDocumentTypesForMenu(db::Database& db);
// The FTIPDOC row of a code, or nullopt. Throws db::DbError.
std::optional<DocTypeMenuRow> FindDocumentType(db::Database& db, const QString& code);
// The editor forms (TIPOFORM) that a built item's command may open.
QStringList EditorFormsOf(DocMenuCommand command);

// ---- module switches applied to the menu at the end of start-up ----
struct MenuSwitchState {
    QString item;                  // object name of the menu item
    std::optional<bool> enabled;   // set when the table decides it
    std::optional<bool> visible;
};
// Every item that the feature switches enable, show or hide, with its state for `s`.
std::vector<MenuSwitchState> ModuleSwitchMenuStates(const ProgramSettings& s);
// Caption of the warehouse menu Magazzino1.
QString WarehouseMenuCaption(const ProgramSettings& s);

} // namespace quarvo
