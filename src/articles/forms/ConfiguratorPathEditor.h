#pragma once

// The path editor of a root answer (TFMperco0, "Percorsi"): the fifteen question slots asked
// after the root answer, each with its question pick ("?") and the answers of its question
// ("Risposte"). Viewed first; "&Modifica" (F9) opens the slots, "Conferma [F9]" saves them.

#include "articles/Configurator.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace quarvo {

// Path editor (TFMperco0).
class ConfiguratorPathEditor : public QDialog {
    Q_OBJECT
public:
    explicit ConfiguratorPathEditor(QWidget* parent = nullptr);
    ~ConfiguratorPathEditor() override;
    // The path of the root answer in view mode; true when it was changed and saved. A root
    // answer without its path row shows an empty path, saved as a new row.
    bool EditPercorso(int rootAnswer, const QString& rootDescription);

    bool modifying() const { return modifying_; }
    void modify();
    void confirm();
    // Shows the question of slot `slot` (0-based); false when the slot names a missing question.
    bool checkSlot(int slot);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyMode(bool modifying);
    void pickQuestion(int slot);
    void showAnswers(int slot);

    int rootAnswer_ = 0;
    QString rootDescription_;
    bool modifying_ = false;
    std::array<QLineEdit*, PathSlotCount> slotEdits_{};
    std::array<QLineEdit*, PathSlotCount> descriptions_{};
    std::array<QPushButton*, PathSlotCount> pickButtons_{};
    QPushButton* confirmButton_;
    QPushButton* modifyButton_;
    QPushButton* exitButton_;
};

// The path editor on one root answer (TFMperco0.EditPercorso).
bool EditPercorso(int rootAnswer, const QString& rootDescription, QWidget* parent = nullptr);

} // namespace quarvo
