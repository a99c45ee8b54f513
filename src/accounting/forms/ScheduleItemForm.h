#pragma once

// "Inserimento/Modifica scadenza": one row of the payment schedule typed new, viewed, or changed
// after "&Modifica". The caller owns the transaction: it commits when an entry answers true and
// rolls back otherwise.

#include "accounting/ScheduleItems.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// Schedule item editor (TFMFSCAD).
class ScheduleItemForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Insert, View, Modify };
    // The party the browser shows: none, a fixed customer, a fixed supplier.
    enum class PartyView { None = 0, Customer = 1, Supplier = 2 };

    explicit ScheduleItemForm(QWidget* parent = nullptr);

    ~ScheduleItemForm() override;

    // A new row; true when it was confirmed and written (its number in savedRow()).
    bool InsertScadenza(const QString& party, const QString& partyName, PartyView view);
    // The row `number`, viewed and changed after "&Modifica"; true when a change was written.
    bool EditScadenza(int number, const QString& party, PartyView view, const QString& partyName);

    Mode mode() const { return mode_; }
    int savedRow() const { return row_.N_PROGRESSIVO; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void modify();
    void confirm();
    void accountLeft();
    void pickSubAccount();
    void pickParty(bool customer);
    void pickPayment();
    void decodeParty(bool customer);
    void decodePayment();
    void setEditable(bool on);
    void load(const records::TFSCADRecord& r);
    void setAmountDecimals(const QString& valuta);
    records::TFSCADRecord collect() const;
    ScheduleItemInput input() const;
    void showCheck(const ScheduleItemCheck& check);

    Mode mode_ = Mode::Insert;
    PartyView view_ = PartyView::None;
    QString party_, partyName_;
    records::TFSCADRecord row_;

    QComboBox* account_;
    QLineEdit* subAccount_;
    QLabel* subAccountText_;
    QLabel* currency_;
    QLineEdit* dueDate_;
    QLineEdit* movementDate_;
    QLineEdit* valueDate_;
    QLineEdit* documentNumber_;
    QLineEdit* documentDate_;
    QLineEdit* protocol_;
    QLineEdit* documentTotal_;
    QLineEdit* attivo_;
    QLineEdit* passivo_;
    QLineEdit* tipo_;
    QLineEdit* description1_;
    QLineEdit* description2_;
    QLineEdit* customer_;
    QLabel* customerName_;
    QLineEdit* supplier_;
    QLabel* supplierName_;
    QLineEdit* payment_;
    QLabel* paymentText_;
    QLineEdit* abiCab_;
    QLineEdit* swift_;
    QLineEdit* bban_;
    QLabel* status_;
    QPushButton* modifyButton_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
};

} // namespace quarvo
