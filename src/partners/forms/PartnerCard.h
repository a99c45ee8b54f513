#pragma once

// The card of a customer (TFMFANAC) or of a supplier, agent or carrier (TFMFANAF): three pages,
// "Dati Anagrafici", "Estensione Anagrafica" and "Contatti / E-mail", in the modes new, view and
// modify. The role decides the tables and the fields that differ; the checks and the save are
// services (PartnerChecks.h, PartnerSave.h): the card shows fields, opens the lists and calls
// them. It writes in the data module's current transaction; its caller commits.

#include "partners/PartnerSave.h"

#include <QDialog>

#include <map>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quarvo {

class CodeField;

// Customer card (TFMFANAC) and supplier, agent and carrier card (TFMFANAF).
class PartnerCard : public QDialog {
    Q_OBJECT
public:
    explicit PartnerCard(const PartyCardRole& role, QWidget* parent = nullptr);
    ~PartnerCard() override;

    // A new party: its code once saved, empty when nothing was saved.
    QString InsertParty();
    // An existing party, modifiable after "&Modifica": true when the card closed with a save.
    bool ShowParty(const QString& code);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Source { Party, Classification, Mail };
    struct Binding {
        Source source;
        QString column;
        QWidget* widget;
    };

    // ---- building ----
    void buildMainPage(QWidget* page);
    void buildClassificationPage(QWidget* page);
    void buildContactsPage(QWidget* page);
    QLineEdit* textEdit(Source s, const char* column, const char* name, int maxLength, bool upper = true);
    CodeField* codeField(Source s, const char* column, const char* name, int maxLength, bool pickOnly);
    QComboBox* choice(Source s, const char* column, const char* name, const QStringList& items,
                      bool editable = false);
    QCheckBox* tick(Source s, const char* column, const char* name, const QString& text);
    QDateEdit* dateEdit(Source s, const char* column, const char* name);
    void genericListField(CodeField* f, const QString& table, const QString& title, PartyField field);
    void hintOn(QWidget* w, const QString& first, const QString& second = QString());

    // ---- data and widgets ----
    QVariant value(Source s, const QString& column) const;
    void setValue(Source s, const QString& column, const QVariant& v);
    void load();
    void collect();
    void refreshBoxes(const FieldDescriptions& d);
    void refreshAllBoxes();
    void showEmptyBankTable();
    void decodeLeft(PartyField field);

    // ---- behaviour ----
    void setMode(CardMode m);
    void placeFocus();
    void codeExit();
    void nationalityChanged();
    void professionalChanged();
    void pickBank(bool firms);
    void clearBank(bool firms);
    void ibanLeft(bool firms);
    void pickSubAccount();
    void pickNumber(QLineEdit* edit, const QString& title, const QString& personalType, const QString& mode);
    void modify();
    void confirm();
    void confirmKey();
    void changePayment(const PaymentChangeRequest& request);

    PartyCardRole role_;
    CardMode mode_ = CardMode::View;
    PartyCardData data_;
    QString savedCode_;
    bool loading_ = false;
    std::vector<Binding> bindings_;
    std::map<PartyField, QWidget*> focusOf_;
    std::map<PartyField, QLabel*> boxes_;
    std::map<QObject*, std::pair<QString, QString>> hints_;

    QTabWidget* pages;
    QWidget* mainPanel;
    QWidget* classificationPanel;
    QWidget* contactsPanel;
    QLabel* hintLabel;
    QLabel* secondHintLabel;
    QPushButton* confirmButton;
    QPushButton* modifyButton;
    QPushButton* cancelButton;
    QPushButton* clearBankButton;
    QPushButton* clearFirmBankButton;
    QLineEdit* bankIbanEdit = nullptr;
    QLineEdit* firmBankIbanEdit = nullptr;

    QLineEdit* codeEdit;
    QLineEdit* nameEdit;
    QComboBox* nationalityCombo;
    QLabel* nationalityBox;
    CodeField* nationField = nullptr; // customers: picked from the nations
    QLineEdit* nationEdit = nullptr;  // the others: typed
    QComboBox* accountCombo;
    QComboBox* discountClassCombo = nullptr;
    QLineEdit* recipientCodeEdit = nullptr;
    QLineEdit* certifiedMailEdit = nullptr;
    QCheckBox* vatGroupCheck = nullptr;
    QLineEdit* classCodeEdit;
    QLineEdit* synonymEdit;
    QLineEdit* ledgerAccountEdit;
    QLineEdit* generalMailEdit;
    QLineEdit* accountCategoryEdit;
    QComboBox* professionalCombo;
    CodeField* professionalTypeField;
    QLineEdit* contactsCodeEdit;
    std::vector<QWidget*> lockedOnModify_; // classification fields read-only in mode 2
};

} // namespace quarvo
