#pragma once

// "Incassi totali/parziali": a schedule row shown read-only above, and below the collection or
// payment to register, whole or in part, after "&Modifca". The movement goes into the bank or
// cash first note and the row is reduced or removed, in one transaction.

#include "accounting/ScheduleItems.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quarvo {

// Collection form (TScad_ImpAttPass).
class CollectionForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { View, Modify };

    explicit CollectionForm(QWidget* parent = nullptr);

    // The row `number`; true when a collection was registered.
    bool ShowIncasso(int number);
    // After a registered collection: the row was collected whole and is gone.
    bool removed() const { return removed_; }
    Mode mode() const { return mode_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void modify();
    void confirm();
    void pickSubAccount();
    CollectionInput input() const;

    Mode mode_ = Mode::View;
    int number_ = 0;
    bool removed_ = false;

    QWidget* upper_;
    QWidget* lower_;
    QComboBox* account_;
    QLineEdit* subAccount_;
    QLineEdit* movementDate_;
    QLineEdit* valueDate_;
    QLineEdit* description_;
    QLineEdit* attivo_;
    QLineEdit* passivo_;
    QPushButton* modifyButton_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
};

} // namespace quarvo
