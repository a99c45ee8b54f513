#pragma once

// Card of one assembly line or work centre (TFMFLINEE): code, plant (F2 picks it), kind,
// cadence with its cycle time in seconds and minutes (each recomputes the others) and set-up
// time. The caller owns the transaction of an insert or a change.

#include "app/records/ProductionRecords.h"
#include "articles/forms/PlantWarehouseCard.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace quarvo {

class CycleTimeBoxes;

// Line card (TFMFLINEE).
class LineCard : public PlantWarehouseCard {
    Q_OBJECT
public:
    explicit LineCard(QWidget* parent = nullptr);
    ~LineCard() override;

    // A new row of `type` ("LM" or "CM"); its code when saved.
    std::optional<QString> InsertLine(const QString& type);
    // Shows the row of `code`, modifiable after "&Modifica"; true when saved. A row that cannot
    // be read shows "Errore di riposizionamento 01" and gives false.
    bool ShowLine(const QString& code, const QString& type);

protected:
    void enableFields(CardMode mode) override;
    std::optional<Failure> check() override;
    QString post(bool insert) override;
    QString deleteRow() override { return QString(); }
    bool readAgain() override;
    void keepKey(bool saved) override;

private:
    void showType(const QString& type);
    void fill(const records::TFLINEERecord& line, bool showTimes);
    records::TFLINEERecord record() const;
    void pickPlant();
    void describePlant();

    records::TFLINEERecord row_;
    QString savedCode_;
    CycleTimeBoxes* paceBoxes_ = nullptr;

    QLabel* codeLabel;
    QLineEdit* codeEdit;
    QLineEdit* plantEdit;
    QLabel* plantDescription;
    QComboBox* typeCombo;
    QLineEdit* typeText;
    QLineEdit* cadenceEdit;
    QLineEdit* secondsEdit;
    QLineEdit* minutesEdit;
    QLineEdit* setUpEdit;
};

} // namespace quarvo
