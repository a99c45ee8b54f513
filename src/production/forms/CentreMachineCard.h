#pragma once

// Card of one numbered machine of a work centre (TFMFCLMAK): the centre (shown only), the number
// within it (proposed as the next free one) and the machine (F2 picks it). The caller owns the
// transaction of an insert or a change.

#include "articles/forms/PlantWarehouseCard.h"

class QLabel;
class QLineEdit;

namespace quarvo {

// Centre machine card (TFMFCLMAK).
class CentreMachineCard : public PlantWarehouseCard {
    Q_OBJECT
public:
    explicit CentreMachineCard(QWidget* parent = nullptr);
    ~CentreMachineCard() override;

    // A new machine of `centre`; the number it was saved under, or nullopt.
    std::optional<int> InsertCentreMachine(const QString& centre);
    // Shows the machine `number` of `centre`, modifiable after "&Modifica (INS)"; true when saved.
    bool ShowCentreMachine(const QString& centre, int number);

protected:
    void enableFields(CardMode mode) override;
    std::optional<Failure> check() override;
    QString post(bool insert) override;
    QString deleteRow() override { return QString(); }
    bool readAgain() override;
    void keepKey(bool saved) override;

private:
    bool read(const QString& centre, int number);
    void pickMachine();
    void describeMachine();

    std::optional<int> savedNumber_;
    QLineEdit* centreEdit;
    QLineEdit* numberEdit;
    QLineEdit* machineEdit;
    QLabel* machineDescription;
};

} // namespace quarvo
