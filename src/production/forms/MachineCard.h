#pragma once

// Card of one machine (TFMFMAKKINE): code, description, times, active flag and the short code
// proposed for a new machine. The caller owns the transaction of an insert or a change.

#include "articles/forms/PlantWarehouseCard.h"
#include "production/Machines.h"

class QComboBox;
class QLineEdit;

namespace quarvo {

// Machine card (TFMFMAKKINE).
class MachineCard : public PlantWarehouseCard {
    Q_OBJECT
public:
    explicit MachineCard(QWidget* parent = nullptr);

    // A new machine with the next short code; its code when saved. No card opens when the
    // short codes are used up (the reason shown).
    std::optional<QString> InsertMachine();
    // Shows the machine, modifiable after "&Modifica (INS)"; true when saved.
    bool ShowMachine(const QString& code);

protected:
    void enableFields(CardMode mode) override;
    std::optional<Failure> check() override;
    QString post(bool insert) override;
    QString deleteRow() override { return QString(); }
    bool readAgain() override;
    void keepKey(bool saved) override;

private:
    void fill(const Machine& m);
    Machine record() const;

    QString key_;
    QString savedCode_;
    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
    QLineEdit* pauseEdit;
    QLineEdit* setUpEdit;
    QLineEdit* maxWorkEdit;
    QLineEdit* maintenanceEdit;
    QComboBox* activeCombo;
    QLineEdit* shortEdit;
};

} // namespace quarvo
