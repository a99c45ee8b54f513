#pragma once

// "STORNO/RIPRISTINO MOVIMENTO (DOPPIA REGISTRAZIONE)" (TFFDBREG): one operation written twice,
// into the bank note, the cash note or the schedule, the second in the opposite direction, with
// one document header; the main-menu command enters one after the other, each in a transaction
// of its own, until Cancel.

#include "accounting/DoubleRegistration.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quarvo {

class DoubleRegistrationForm : public QDialog {
    Q_OBJECT
public:
    explicit DoubleRegistrationForm(QWidget* parent = nullptr);
    ~DoubleRegistrationForm() override;

    // Shows the form for a new double registration; true when it closed with OK.
    bool EnterDoubleRegistration();

    // The main-menu command: one registration after the other, each in its own transaction.
    static void RunDoubleRegistrations(QWidget* parent = nullptr);

public slots:
    void accept() override;

private:
    struct Panel {
        QGroupBox* box;
        QLabel* heading;
        QRadioButton* bank;
        QRadioButton* cash;
        QRadioButton* schedule;
        QComboBox* conto;
        QLineEdit* sottoconto;
        QPushButton* pick;
        QLineEdit* dSottoconto;
        QLineEdit* descrizione;
        QDateEdit* movimento;
        QDateEdit* valuta;
        QLineEdit* attivo;
        QLineEdit* passivo;
        QLineEdit* abiCab;
        QLineEdit* swift;
        QLineEdit* bban;
        QDateEdit* scadenza;
        RegistrationTarget target = RegistrationTarget::None;
    };
    void buildPanel(Panel& p, bool first);
    void targetChosen(Panel& p, RegistrationTarget t);
    void decodeSubAccount(Panel& p);
    void pickSubAccount(Panel& p);
    void decodeParties();
    void pickParty(bool customer);
    void pickPayment();
    void decodePayment();
    void insertPressed();
    void reset();
    Registration collect(const Panel& p) const;
    RegistrationHeader header() const;

    QLineEdit* cliente_;
    QLineEdit* dCliente_;
    QPushButton* clientePick_;
    QLineEdit* fornitore_;
    QLineEdit* dFornitore_;
    QPushButton* fornitorePick_;
    QLineEdit* protocollo_;
    QLineEdit* documento_;
    QDateEdit* dataDoc_;
    QLineEdit* totale_;
    QLineEdit* pagamento_;
    QLineEdit* dPagamento_;
    QPushButton* insert_;
    Panel first_;
    Panel second_;
    RegistrationHeader kept_; // the header as it was when "Inserisci" was pressed
};

} // namespace quarvo
