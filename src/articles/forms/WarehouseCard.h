#pragma once

// Card of one warehouse (TFMtabmag): insert, view then modify, delete. The plant is picked from
// the plants list; the code of a customer's or supplier's warehouse from that party's picker.
// The caller owns the transaction of an insert or a change.

#include "app/framework/forms/lookup/LookupForm.h"
#include "app/records/WarehouseRecords.h"
#include "articles/forms/PlantWarehouseCard.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace quarvo {

class LookupField;

// The key of a warehouse: plant, code, type.
struct WarehouseKey {
    QString plant;
    QString code;
    QString type;
};

// Warehouse card (TFMtabmag).
class WarehouseCard : public PlantWarehouseCard {
    Q_OBJECT
public:
    // The pickers of the business partners' subsystem that the code's "?" opens for a customer's
    // ("C") or supplier's ("F") warehouse: code and company name of the party chosen. They are
    // set where the program's subsystems are put together; without them the "?" opens nothing.
    using PartyPicker = std::function<std::optional<LookupChoice>(QWidget* parent)>;
    static void setPartyPickers(PartyPicker customers, PartyPicker suppliers);

    explicit WarehouseCard(QWidget* parent = nullptr);

    ~WarehouseCard() override;

    // A new warehouse; its key when saved.
    std::optional<WarehouseKey> InsertWarehouse();
    // Shows the warehouse, modifiable after "&Modifica(F9)"; true when saved. One that cannot be
    // read shows "Errore di riposizionamento 01" and gives false.
    bool ShowWarehouse(const WarehouseKey& key);
    // Shows the warehouse and deletes it on "Elimina"; true when deleted. One that cannot be read
    // is shown no card.
    bool DeleteWarehouse(const WarehouseKey& key);

protected:
    void enableFields(CardMode mode) override;
    std::optional<Failure> check() override;
    QString post(bool insert) override;
    QString deleteRow() override;
    bool readAgain() override;
    void keepKey(bool saved) override;

private:
    void fill(const records::TTABMAGRecord& warehouse);
    records::TTABMAGRecord record() const;
    void refreshTypeText();
    std::optional<LookupChoice> pickParty();
    std::optional<LookupChoice> pickPlant();

    records::TTABMAGRecord row_; // the row shown: what the card does not edit is kept from here
    WarehouseKey key_;
    std::optional<WarehouseKey> saved_;

    LookupField* plantField;
    LookupField* codeField;
    QComboBox* typeCombo;
    QLineEdit* typeTextEdit;
    QLineEdit* descriptionEdit;
    QComboBox* valuationCombo;
};

} // namespace quarvo
