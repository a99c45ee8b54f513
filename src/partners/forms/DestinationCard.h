#pragma once

// Card of one alternative destination (TFMFLUDE), for customers (FLUDE) and suppliers (FLUDEF).
// The caller owns the transaction. A row the database refuses keeps the card open with the
// database's message, so the operator can correct the code or leave with Annulla.

#include "partners/Destinations.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quarvo {

// Alternative destination card (TFMFLUDE).
class DestinationCard : public QDialog {
    Q_OBJECT
public:
    explicit DestinationCard(QWidget* parent = nullptr);

    // A new destination of the party; its code when saved, else empty.
    QString InsertDestinazione(PartyKind kind, const QString& partyCode, const QString& partyName);
    // Shows the destination, modifiable after "&Modifica"; true when the card closes with OK.
    // A destination that cannot be read shows "Errore di riposizionamento 01" and gives false.
    bool ShowDestinazione(PartyKind kind, const QString& partyCode, const QString& destCode,
                          const QString& partyName);

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Mode { New = 1, Modify = 2, View = 7 };
    QLineEdit* addEdit(const QString& name, int maxLength);
    void setMode(Mode m);
    void fill(const records::TFLUDERecord& d);
    records::TFLUDERecord record() const;
    void modify();
    void confirm();
    void confirmKey();

    PartyKind kind_ = PartyKind::Customer;
    Mode mode_ = Mode::View;
    QString newCode_;

    QLineEdit* partyCodeEdit;
    QLineEdit* destinationCodeEdit;
    QLineEdit* nameEdit;
    QLineEdit* addressEdit;
    QLineEdit* townEdit;
    QLineEdit* provinceEdit;
    QLineEdit* postcodeEdit;
    QLineEdit* contactEdit;
    QLineEdit* phoneEdit;
    QLineEdit* partyNameEdit;
    QPushButton* confirmButton;
    QPushButton* modifyButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
