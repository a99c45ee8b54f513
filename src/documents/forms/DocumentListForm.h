#pragma once

// A list of documents (issued, received): the operator chooses the types, the period and the
// party above the grid and reads the list with "&Visualizza". Nothing is read at show, a title
// click orders the rows in the grid, "&Esci (ALT-F4)" at the end of the bar closes, and a list
// that cannot be read says "Archivio non disponibile:" before the database's words.

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

class DocumentListForm : public RecordListForm {
protected:
    // `config` holds what the list is (name, caption, grid, columns, key, commands); `closeName`
    // names its close button.
    DocumentListForm(RecordListConfig config, const QString& closeName, QWidget* parent);

    // Reads the list with `sql`; false, the list closed, when it cannot be read (the reason shown).
    bool readList(db::SqlFragment sql);
};

} // namespace quarvo
