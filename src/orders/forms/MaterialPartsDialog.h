#pragma once

// The check list of the components a supplier needs for a line of work on account (TFCLPARTI):
// one item per entry ("code=quantity" and the component's description), all checked. "OK"
// keeps the checked entries only; closing in any other way leaves the list as it was.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace quarvo {

class DataModule;

class MaterialPartsDialog : public QDialog {
    Q_OBJECT
public:
    MaterialPartsDialog(DataModule& dm, const QStringList& entries, QWidget* parent = nullptr);

    // The entries still checked.
    QStringList checkedEntries() const;

    // TFCLPARTI.SelectParts: true on OK, with `entries` keeping the checked ones only.
    static bool SelectParts(DataModule& dm, QStringList& entries, QWidget* parent = nullptr);

private:
    QStringList entries_;
    QListWidget* list_ = nullptr;
};

} // namespace quarvo
