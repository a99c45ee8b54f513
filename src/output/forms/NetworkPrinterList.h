#pragma once

// The printers offered for text printing (FPRTS), "Tabella stampanti di rete": names typed in
// the grid. From the main menu the list only keeps them; in selection mode it gives one back.

#include "app/framework/forms/gridedit/GridEditForm.h"

namespace quarvo {

// Network printers table (TFPRTAB).
class NetworkPrinterList : public GridEditForm {
    Q_OBJECT
public:
    explicit NetworkPrinterList(QWidget* parent = nullptr);

protected:
    // A name is kept only when the text prints can open it: a device or file path, or a queue
    // of the spooler.
    bool validateRow(DataSet& main) override;
};

// The printers table from the main menu.
void BrowseStampantiRete(QWidget* parent = nullptr);

} // namespace quarvo
