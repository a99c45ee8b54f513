/*
 * Translates the grid's English texts into Italian through one constant hash table. GridText looks
 * the text up and falls back to the text itself, so a caller needs no check for a missing entry.
 * The operator keys produced by FilterOpKey are among the entries, which ties the two sets of
 * strings together.
 */
#include "app/framework/GridTexts.h"

#include <QHash>

namespace quarvo {

namespace {

// Being a local static, the table is filled on the first lookup and not at program start, so it is
// ready even when another file's static initialiser asks for a text. If a key is repeated in the
// list, the later entry replaces the earlier one.
const QHash<QString, QString>& table() {
    static const QHash<QString, QString> t = {
        {"Filter", "Filtra"},
        {"Add &Condition", "Aggiungi una &Condizione"},
        {"Add &Group", "Aggiungi &Gruppo"},
        {"&Remove Row", "&Rimuovi Riga"},
        {"Clear &All", "Azzera tutto"},
        {"press the button to add a new condition", "premi qui per aggiungere una nuova condizione"},
        {"applies to the following conditions", "<Sottogruppo>"},
        {"<root>", "<Gruppo principale>"},
        {"<empty>", "<vuoto>"},
        {"Invalid value", "Valore non valido"},
        {"Use", "Usa"},
        {"to represent any single character", "per rappresentare ogni singolo carattere"},
        {"to represent any series of characters", "per rappresentare qualsiasi serie di caratteri"},
        {"Show rows where:", "Mostra le righe dove:"},
        {"Filter builder", "Generazione filtro"},
        {"Open an existing filter", "Apri un filtro esistente"},
        {"Save the active filter to file", "Salva in un file il filtro attivo"},
        {"&Save As...", "&Salva come..."},
        {"&Open...", "A&pri..."},
        {"&Apply", "&Applica"},
        {"Cancel", "Annulla"},
        {"Filters (*.flt)|*.flt", "Filters ( *.flt )|*.flt"},
        {"equals", "e' uguale a"},
        {"does not equal", "e' diverso da"},
        {"is less than", "e' minore di"},
        {"is less than or equal to", "e' minore o uguale a"},
        {"is greater than", "e' maggiore di"},
        {"is greater than or equal to", "e' maggiore o uguale a"},
        {"between", "nel range tra"},
        {"not between", "fuori dal range tra"},
        {"in", "incluso"},
        {"not in", "non incluso"},
        {"is yesterday", "e' ieri"},
        {"is today", "e' oggi"},
        {"is tomorrow", "e' domani"},
        {"and", "AND"},
        {"or", "OR"},
        {"is blank", "e' vuoto"},
        {"is not blank", "non e' vuoto"},
        {"begins with", "comincia con"},
        {"does not begin with", "non comincia con"},
        {"ends with", "finisce con"},
        {"does not end with", "non finisce con"},
        {"contains", "contiene"},
        {"does not contain", "non contiene"},
        {"(All)", "(Tutti)"},
        {"(Custom...)", "(Personalizza...)"},
        {"(Blanks)", "(Vuoti)"},
        {"(NonBlanks)", "(NonVuoti)"},
        {"<No data to display>", "<Nessuna riga da mostrare>"},
        {"<Filter is Empty>", "<Nessun filtro>"},
        {"Drag a column header here to group by that column",
         "Per raggruppare per una colonna trascinarla qui.."},
        {"Customize...", "Filtra..."},
    };
    return t;
}

} // namespace

// The match is exact: case, ampersands, dots and blanks all count. "begins with" gives "comincia
// con", while "Begins with" has no entry and comes back as it is.
QString GridText(const QString& english) {
    // The second argument is the default for an absent key; without it a missing text would come
    // back empty and leave a blank caption.
    return table().value(english, english);
}

} // namespace quarvo
