#pragma once

// Card of one VAT code (TFMFCTCI): a new rate or exemption, or one code viewed and then modified
// (its kind, code and percentages stay). A new code is numbered on save. The caller owns the
// transaction.

#include "articles/VatCodes.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quarvo {

class LookupField;

// The code and kind of a saved VAT code.
struct VatCodeKey {
    QString code;
    QString kind;
};

// VAT code card (TFMFCTCI).
class VatCodeCard : public QDialog {
    Q_OBJECT
public:
    explicit VatCodeCard(QWidget* parent = nullptr);
    ~VatCodeCard() override;

    // A new code; its code and kind when saved.
    std::optional<VatCodeKey> InsertRate();
    // Shows the code, modifiable after "&Modifica (F9)"; true when saved. A code that cannot be
    // read shows "Errore di riposizionamento 01" and gives false.
    bool ShowRate(const QString& code, const QString& kind);

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Mode { Modify = 2, View = 4, Insert = 41 };

    void setMode(Mode mode);
    void fill(const VatCode& code);
    VatCodeInput input() const;
    void kindChosen(bool exemption);
    void percentLeft(QLineEdit* edit, const QString& name);
    void legalReferenceLeft();
    void modify();
    void confirm();
    QWidget* fieldOf(VatCodeField field) const;

    Mode mode_ = Mode::View;
    VatCode row_; // the row shown: what the card does not edit is kept from here
    std::optional<VatCodeKey> saved_;
    bool filling_ = false;

    QGroupBox* kindGroup;
    QRadioButton* rateRadio;
    QRadioButton* exemptionRadio;
    QLineEdit* codeEdit;
    QLineEdit* rateEdit;
    QLineEdit* nonDeductibleEdit;
    QLineEdit* legalReferenceEdit;
    QLineEdit* documentsReferenceEdit;
    QLineEdit* descriptionEdit;
    LookupField* natureField;
    LookupField* stampField;
    QCheckBox* webCheck;
    QPushButton* confirmButton;
    QPushButton* modifyButton;
    QPushButton* exitButton;
};

} // namespace quarvo
