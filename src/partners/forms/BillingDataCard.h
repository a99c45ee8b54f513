#pragma once

// The billing-data card of a customer (TFFANFM, "Dati fatturazione"): its FANMF row shown, and
// after "&Modifica" the months, the printing of the destination and the letter of intent
// changed. The card starts no transaction: it writes in the one open, or at once.

#include "app/records/PartnerRecords.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace quarvo {

// Billing-data card (TFFANFM).
class BillingDataCard : public QDialog {
    Q_OBJECT
public:
    explicit BillingDataCard(QWidget* parent = nullptr);

    // Shows the customer's row; true when the card closes with OK. A customer without a row
    // gets "FFANFM: Errore interno 0001" and false.
    bool ShowDatiFatturazione(const QString& code);

    void accept() override;

private:
    enum Mode { Modify = 2, View = 7 };
    void setMode(Mode m);
    void fill(const records::TFANMFRecord& r);
    records::TFANMFRecord edited() const;
    void confirm();

    Mode mode_ = View;
    records::TFANMFRecord row_;

    QLineEdit* codeEdit;
    QLineEdit* nameEdit;
    std::vector<QCheckBox*> monthBoxes;
    QLineEdit* currency1Edit;
    QLineEdit* currency2Edit;
    QLineEdit* currency3Edit;
    QLineEdit* decimalsEdit;
    QLineEdit* roundingEdit;
    QCheckBox* printPlaceBox;
    QCheckBox* letterBox;
    QDateEdit* letterStartEdit;
    QDateEdit* letterEndEdit;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* modifyButton;
};

bool ShowDatiFatturazione(const QString& code, QWidget* parent = nullptr);

} // namespace quarvo
