#pragma once

// "Inserimento/Modifica pagamento provvigioni" (TFMANAFPWE): one payment of commissions to a
// web user, new (optionally put into the schedule or a first note at the same time) or changed.

#include "accounting/CommissionPayments.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quarvo {

class CommissionPaymentForm : public QDialog {
    Q_OBJECT
public:
    explicit CommissionPaymentForm(QWidget* parent = nullptr);
    ~CommissionPaymentForm() override;

    bool InsertPagamento(int id, const QString& codContab, const Decimal& residue, const QString& name);
    // `residue` is what the user is still owed; the payment's own amount may be kept or raised
    // up to that plus itself.
    bool EditPagamento(int id, const QString& key, const Decimal& residue, const QString& name,
                       const QString& codContab);

    const QString& savedKey() const { return savedKey_; }

private:
    void fillUserInfo(int id);
    void postingToggled(QCheckBox* box, bool on);
    void contoChanged();
    void pickSubAccount();
    void pickPayment();
    void pickBank();
    void pickBranch();
    void paymentFlags();
    void confirm();
    CommissionPaymentInput collect() const;
    QLineEdit* edit(const char* name, int maxLength = 0);

    CommissionPaymentInput base_;
    QString savedKey_;
    QLabel* captionLine_ = nullptr;
    QDateEdit* dataPag_ = nullptr;
    QLineEdit* nrif_ = nullptr;
    QDateEdit* drif_ = nullptr;
    QLineEdit* note_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QCheckBox* schedule_ = nullptr;
    QCheckBox* firstNote_ = nullptr;
    QGroupBox* posting_ = nullptr;
    QComboBox* conto_ = nullptr;
    QLineEdit* subAccount_ = nullptr;
    QLabel* subAccountDesc_ = nullptr;
    QLineEdit* payment_ = nullptr;
    QLabel* paymentDesc_ = nullptr;
    QLineEdit* bank_ = nullptr;
    QLabel* bankName_ = nullptr;
    QLineEdit* abiCab_ = nullptr;
    QLineEdit* swift_ = nullptr;
    QLineEdit* cin_ = nullptr;
    QLineEdit* iban_ = nullptr;
    QLineEdit* account_ = nullptr;
    QLineEdit* bban_ = nullptr;
    QLineEdit* documentTotal_ = nullptr;
    QLineEdit* toPay_ = nullptr;
    QLabel* info_ = nullptr;
};

} // namespace quarvo
