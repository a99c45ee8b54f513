#pragma once

// Card of one plant (TFMstabi): insert, view then modify, delete. The caller owns the
// transaction of an insert or a change.

#include "app/records/WarehouseRecords.h"
#include "articles/forms/PlantWarehouseCard.h"

class QLineEdit;

namespace quarvo {

// Plant card (TFMstabi).
class PlantCard : public PlantWarehouseCard {
    Q_OBJECT
public:
    explicit PlantCard(QWidget* parent = nullptr);

    // A new plant; its code when saved.
    std::optional<QString> InsertPlant();
    // Shows the plant, modifiable after "&Modifica"; true when saved. A plant that cannot be read
    // shows "Errore di riposizionamento 01" and gives false.
    bool ShowPlant(const QString& code);
    // Shows the plant and deletes it on "Elimina"; true when deleted. A plant that cannot be
    // read is shown no card and is not deleted.
    bool DeletePlant(const QString& code);

protected:
    void enableFields(CardMode mode) override;
    std::optional<Failure> check() override;
    QString post(bool insert) override;
    QString deleteRow() override;
    bool readAgain() override;
    void keepKey(bool saved) override;

private:
    QLineEdit* addEdit(const QString& name, const QString& label, int maxLength);
    void fill(const records::TSTABIRecord& plant);
    records::TSTABIRecord record() const;

    records::TSTABIRecord row_; // the row shown: what the card does not edit is kept from here
    QString key_;
    QString savedCode_;

    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
    QLineEdit* defaultWarehouseEdit;
    QLineEdit* synonymEdit;
    QLineEdit* flag1Edit;
    QLineEdit* orderEdit;
    QLineEdit* flag3Edit;
    QLineEdit* firmEdit;
    QLineEdit* insertedEdit;
    QLineEdit* changedEdit;
    QLineEdit* operatorEdit;
};

} // namespace quarvo
