#pragma once

// Card of one phase of an article's work cycle (TFMFCICLIXART, "Inserimento/Modifica fasi
// Lavorazione per Articolo"): the phase number, the work phase (F2 picks it from its table), the
// machine (F2 picks it), the cadence with its cycle times, the operation on the machine and the
// worked article, which the card proposes from article, machine and phase and creates in the
// article master when SwArtLavDaFase is on. The caller owns the transaction.

#include "articles/forms/PlantWarehouseCard.h"

class QLabel;
class QLineEdit;

namespace quarvo {

class CycleTimeBoxes;

// Phase card (TFMFCICLIXART).
class WorkPhaseCard : public PlantWarehouseCard {
    Q_OBJECT
public:
    explicit WorkPhaseCard(QWidget* parent = nullptr);
    ~WorkPhaseCard() override;

    // A new phase of the article; the number it was saved under, or nullopt.
    std::optional<int> InsertPhase(const QString& article, const QString& description);
    // Shows the phase, modifiable after "&Modifica (INS)"; true when saved.
    bool ShowPhase(const QString& article, const QString& description, int phase);

    void accept() override;

protected:
    void enableFields(CardMode mode) override;
    std::optional<Failure> check() override;
    QString post(bool insert) override;
    QString deleteRow() override { return QString(); }
    bool readAgain() override;
    void keepKey(bool saved) override;

private:
    bool read(int phase);
    void pickPhaseCode();
    void describePhaseCode();
    void pickMachine();
    void describeMachine();
    void pickWorkedArticle();
    void describeWorkedArticle();
    void proposeWorkedArticle();

    QString article_;
    QString machineShort_;
    CycleTimeBoxes* paceBoxes_ = nullptr;
    std::optional<int> savedPhase_;
    QLineEdit* articleEdit;
    QLineEdit* articleDescriptionEdit;
    QLineEdit* numberEdit;
    QLineEdit* phaseCodeEdit;
    QLineEdit* phaseDescriptionEdit;
    QLineEdit* machineEdit;
    QLabel* machineDescription;
    QLineEdit* workedEdit;
    QLineEdit* workedDescriptionEdit;
    QLineEdit* cadenceEdit;
    QLineEdit* secondsEdit;
    QLineEdit* minutesEdit;
    QLineEdit* machineOperationEdit;
};

} // namespace quarvo
