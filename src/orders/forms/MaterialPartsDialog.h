#pragma once

// The check list of the components a supplier needs for a line of work on account (TFCLPARTI):
// one item per component ("code=quantity" and the component's description), all checked. "OK"
// keeps the checked entries only; closing in any other way leaves the list as it was.

#include "articles/ArticleServices.h"

#include <QDialog>

class QListWidget;

namespace quarvo {

class DataModule;

class MaterialPartsDialog : public QDialog {
    Q_OBJECT
public:
    MaterialPartsDialog(DataModule& dm, const BomComponents& entries, QWidget* parent = nullptr);

    // The entries still checked.
    BomComponents checkedEntries() const;

    // TFCLPARTI.SelectParts: true on OK, with `entries` keeping the checked ones only.
    static bool SelectParts(DataModule& dm, BomComponents& entries, QWidget* parent = nullptr);

private:
    BomComponents entries_;
    QListWidget* list_ = nullptr;
};

} // namespace quarvo
