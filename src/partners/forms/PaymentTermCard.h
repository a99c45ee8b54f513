#pragma once

// Payment term card (TFMFPAGA): enters a new term or shows one and, after "&Modifica",
// modifies it. The caller owns the transaction; the card only posts.

#include "partners/PaymentTerms.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class LookupField;

enum class PaymentTermCardMode { New, View, Modify };

// Payment term card (TFMFPAGA).
class PaymentTermCard : public QDialog {
    Q_OBJECT
public:
    explicit PaymentTermCard(QWidget* parent = nullptr);
    ~PaymentTermCard() override;

    // A new term; its code when saved.
    std::optional<QString> NewPagamento();
    // Shows the term of `code`; its code when it was modified and saved.
    std::optional<QString> ShowPagamento(const QString& code);

    PaymentTermCardMode mode() const { return mode_; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addEdit(const QString& name, const QString& caption, int row, int column);
    QComboBox* addCombo(const QString& name, const QString& caption, const QStringList& items, int row,
                        int column);
    void load(const records::TFPAGARecord& t);
    records::TFPAGARecord collect() const;
    void applyMode(PaymentTermCardMode mode);
    void refreshBoxes();
    void refreshPaymentType();
    QWidget* controlOf(PaymentTermField f) const;
    void modify();
    void confirm();

    PaymentTermCardMode mode_ = PaymentTermCardMode::New;
    int cnPagamento_ = 0;
    QString confirmedCode_;

    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
    LookupField* paymentTypeField;
    QLineEdit* paymentTypeEdit;
    QComboBox* firstTypeCombo;
    QLabel* firstTypeLabel;
    QComboBox* laterTypeCombo;
    QLabel* laterTypeLabel;
    QLineEdit* instalmentsEdit;
    std::array<QLineEdit*, MaxInstalments> daysEdits;
    std::array<QLineEdit*, MaxInstalments> percentEdits;
    QLineEdit* fixedDayEdit;
    QComboBox* bankCombo;
    QComboBox* bankReceiptCombo;
    QComboBox* remittanceCombo;
    QLabel* remittanceLabel;
    QComboBox* vatInFirstCombo;
    QLineEdit* discountEdit;
    QLabel* statusLabel;
    QPushButton* confirmButton;
    QPushButton* modifyButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
