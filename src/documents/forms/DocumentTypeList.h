#pragma once

// The document-type browse (TFTBFTIPDOC), "Tipi documento": every type, sorted and filtered as
// the code-table browses are, with adding, changing and deleting through the type card. The
// rest of the program reads types through GetTipoDoc (documents/DocumentTypes.h).

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

// Document-type browse (TFTBFTIPDOC).
class DocumentTypeList : public RecordListForm {
    Q_OBJECT
public:
    explicit DocumentTypeList(QWidget* parent = nullptr);
};

// The main menu's browse: every type, ordered by code, with add, modify and delete.
void BrowseTipiDocumento(QWidget* parent = nullptr);

} // namespace quarvo
