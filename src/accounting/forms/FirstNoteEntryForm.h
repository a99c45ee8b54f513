#pragma once

// "Inserimento/Modifica prima nota ": one movement of the bank or cash first note, typed new,
// viewed, or changed after "&Modifica". The caller owns the transaction: it commits when an
// entry answers true and rolls back otherwise.

#include "accounting/FirstNotes.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// A code and its description, handed back by a pick list.
struct CodeChoice {
    QString code;
    QString text;
};

// Movement entry form (TFPNOTCAS).
class FirstNoteEntryForm : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Insert, View, Modify };
    // Which edit the caller fixed: "C" customer, "F" supplier, "S" sub-account, other none.
    explicit FirstNoteEntryForm(QWidget* parent = nullptr);
    ~FirstNoteEntryForm() override;

    // A new movement on `conto` ("CASSA" or "BANCA"). False (message shown, `row` 0) for any
    // other account; true once the form was shown, `row` 0 (a new row has no number yet).
    bool InsertMovimento(const QString& party, const QString& subAccount, const QString& kind,
                         const QString& conto, int& row);
    // The movement `row` of `conto`, shown to view (and change after "&Modifica"). True and the
    // row on OK, false and 0 otherwise.
    bool EditMovimento(const QString& party, const QString& subAccount, const QString& kind,
                       const QString& conto, int& row);

    Mode mode() const { return mode_; }

    // The pick lists of other subsystems, set once by the program.
    struct Pickers {
        std::function<std::optional<CodeChoice>(QWidget*)> customer;
        std::function<std::optional<CodeChoice>(QWidget*)> supplier;
        std::function<std::optional<CodeChoice>(QWidget*)> payment;
    };
    static void setPickers(Pickers pickers);
    // The same pick lists, for the other forms of the first notes.
    static const Pickers& currentPickers();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool begin(const QString& party, const QString& subAccount, const QString& kind, const QString& conto,
               int& row);
    void confirm();
    void modify();
    void pickSubAccount();
    void pickParty(bool customer);
    void pickPayment();
    void decodeSubAccount();
    void DecodeParties();
    void decodeParty(bool customer);
    void valueDateLeft();
    void setEditable(bool on);
    records::TFPNBARecord collect() const;
    void load(const records::TFPNBARecord& m);

    Mode mode_ = Mode::Insert;
    QString conto_;
    QString kind_;
    QString party_;
    QString subAccount_;
    int row_ = 0;
    QString currency_;
    PaymentFlags flags_;

    QLineEdit* subAccountEdit_;
    QLabel* subAccountText_;
    QLabel* currencyLabel_;
    QLineEdit* movementDate_;
    QLineEdit* valueDate_;
    QLineEdit* description1_;
    QLineEdit* description2_;
    QLineEdit* customerEdit_;
    QLabel* customerName_;
    QLineEdit* supplierEdit_;
    QLabel* supplierName_;
    QLineEdit* documentNumber_;
    QLineEdit* protocol_;
    QLineEdit* documentDate_;
    QLineEdit* documentTotal_;
    QLineEdit* attivo_;
    QLineEdit* passivo_;
    QLineEdit* tipo_;
    QLineEdit* payment_;
    QLabel* paymentText_;
    QLineEdit* swift_;
    QLineEdit* abiCab_;
    QLineEdit* bban_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
    QPushButton* modifyButton_;
};

} // namespace quarvo
