#pragma once

// "Modifica chiave documento" (TMDOCFMKCHANGEM): the new party, number and date of one issued
// document or order. Confirming checks the new key and rewrites head, lines and extension in
// the caller's transaction; a refusal or a failure keeps the dialog open with its message.

#include "documents/KeyChange.h"

#include <QDialog>

#include <optional>

class QDateEdit;
class QLineEdit;

namespace quarvo {

class DataModule;

class KeyChangeDialog : public QDialog {
    Q_OBJECT
public:
    // `kind` "C" or "F" picks the party list.
    KeyChangeDialog(DataModule& dm, const QString& kind, HeadTable head, const MaintenanceKey& key,
                    QWidget* parent = nullptr);
    ~KeyChangeDialog() override;

    // Runs the dialog; the new key when it was rewritten, nullopt when left with "&Annulla".
    static std::optional<MaintenanceKey> EditKey(DataModule& dm, const QString& kind, HeadTable head,
                                                 const MaintenanceKey& key, QWidget* parent = nullptr);
    const MaintenanceKey& newKey() const { return newKey_; }

    void accept() override;

private:
    void showPartyName();
    void pickParty();
    bool eventFilter(QObject* watched, QEvent* event) override;

    DataModule& dm_;
    QString kind_;
    KeyChange change_;
    MaintenanceKey newKey_;
    QLineEdit* numberEdit_;
    QLineEdit* partyEdit_;
    QLineEdit* partyName_;
    QDateEdit* dateEdit_;
};

} // namespace quarvo
