#pragma once

// The card of a customer's VAT exemption, letter of intent, note lines, print flags, summary
// invoice grouping and standard discounts (TFMFCLI1, "Anagrafica clienti - Esenzioni, sconti e
// altro"). It edits the customer's FCLI1 row (a new one when it has none) and writes it in the
// transaction open on the data module, which its caller begins and ends; alone, it writes in a
// transaction of its own.

#include "app/records/PartnerRecords.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quarvo {

class LookupField;
enum class ExemptionField;

// Customer exemptions, discounts and more (TFMFCLI1).
class VatExemptionCard : public QDialog {
    Q_OBJECT
public:
    explicit VatExemptionCard(QWidget* parent = nullptr);
    ~VatExemptionCard() override;

    // Reads the customer's row, shows the card modally and answers the saved flag: true when the
    // row was written. A row that cannot be read shows "Riga non disponibile (in uso da altro
    // utente)" and answers false.
    bool EditEsenzioni(const QString& customerCode, const QString& customerName);
    bool saved() const { return saved_; }

    // Checks and writes the row; a refused check or a failed write keeps the card open.
    void accept() override;
    // A new row not confirmed asks "Annulla operazione ?" first.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fill(const records::TFCLI1Record& r);
    records::TFCLI1Record edited() const;
    void setRadios(bool exempt, bool substitute);
    void showDeleteButton(const QString& kind);
    void clearExemptionData();
    void chooseExemption();
    void chooseSubstitute();
    void deleteExemption();
    void leaveExemptionCode();
    void decodeSubstituteCodes();
    void confirm();
    QWidget* fieldWidget(ExemptionField field) const;

    records::TFCLI1Record row_;
    bool isNew_ = false;
    bool saved_ = false;
    bool holdReactions_ = false;

    QLineEdit* customerCodeEdit;
    QLineEdit* customerNameEdit;
    QButtonGroup* kindGroup;
    QRadioButton* exemptionRadio;
    QRadioButton* substituteRadio;
    QWidget* exemptionPanel;
    QDateEdit* startDateEdit;
    QDateEdit* endDateEdit;
    QGroupBox* exemptionGroup;
    LookupField* exemptionCodeField;
    QLineEdit* protocolEdit;
    QDateEdit* protocolDateEdit;
    QGroupBox* substituteGroup;
    QLineEdit* replacedRateEdit;
    QLineEdit* replacedCodeEdit;
    QLabel* replacedDescriptionLabel;
    QLineEdit* replacingRateEdit;
    QLineEdit* replacingCodeEdit;
    QLabel* replacingDescriptionLabel;
    QGroupBox* linesGroup;
    std::array<QLineEdit*, 5> lineEdits;
    QCheckBox* invoiceBox;
    QCheckBox* ddtBox;
    QCheckBox* ddtInvoiceBox;
    QPushButton* deleteButton;
    QGroupBox* summaryGroup;
    QCheckBox* summaryDestinationBox;
    QCheckBox* summaryCigBox;
    QCheckBox* weightsBox;
    QCheckBox* destinationsBox;
    QCheckBox* collectedByBox;
    QGroupBox* discountsGroup;
    std::array<QLineEdit*, 3> discountEdits;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

// Creates the card, runs it on the customer and answers its saved flag.
bool EditEsenzioni(const QString& customerCode, const QString& customerName, QWidget* parent = nullptr);

} // namespace quarvo
