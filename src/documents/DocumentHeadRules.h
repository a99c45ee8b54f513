#pragma once

// The head rules the document editors of the FTESS family share, without widgets: the party
// change with the customer's VAT exemption and collection charges, the payment and bank checks,
// the two expense groups (exempt and taxed) with their VAT codes, and the stamp duty. The rules
// work on the editor's live head dataset and its bank controller; they keep the texts of the
// editor's display boxes (by box name) and which expense boxes may be used.
//
// A new document's session gets them through DocumentSession (rules()); it supplies the texts of
// its own messages (ExpenseCheckTexts, the taxed-rate text) and checks its own head columns
// beyond these.

#include "app/db/Decimal.h"
#include "app/records/FirmRecords.h"
#include "partners/VatExemptions.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace quarvo {

class DataModule;
class DataSet;
class DocumentBankControl;

// Box names the rules write or point at (the editors name their widgets alike).
namespace headbox {
inline const QString Party = QStringLiteral("EditC_CliFor");
inline const QString Payment = QStringLiteral("EditCo_Pagamento");
inline const QString BankReference = QStringLiteral("DBCRIF_BANCA");
inline const QString Nationality = QStringLiteral("DbNazionalita");
inline const QString Bank = QStringLiteral("EditBanca_Appoggio");
inline const QString BankBranch = QStringLiteral("EditBanca_Agenzia");
inline const QString AbiCab = QStringLiteral("EditBanca_Abi_Cab");
inline const QString Cin = QStringLiteral("EditBanca_CIN");
inline const QString ExemptType = QStringLiteral("DBTIP_SPESAN");
inline const QString TaxedType = QStringLiteral("DBTIPO_SPESAI");
inline const QString ExemptRate = QStringLiteral("cxAliq_NoIva");
inline const QString TaxedRate = QStringLiteral("cxAliq_Iva");
inline const QString StampDuty = QStringLiteral("editBolli");
inline const QString Date = QStringLiteral("EditD_Documento");
// Display boxes.
inline const QString PartyName = QStringLiteral("EDescC_Clifor");
inline const QString PaymentText = QStringLiteral("EDescCo_pagamento");
inline const QString BankName = QStringLiteral("EDescBanca_Appoggio");
inline const QString ReferenceText = QStringLiteral("EDescrif_banca");
inline const QString NationalityText = QStringLiteral("EDescNAZIONALITA");
inline const QString ExemptTypeText = QStringLiteral("edescriTipoSpese_NoIva");
inline const QString TaxedTypeText = QStringLiteral("edescriTipoSpese_Iva");
inline const QString ExemptCodeText = QStringLiteral("EdescriCodIvan");
inline const QString TaxedCodeText = QStringLiteral("EdescriCodIvai");
inline const QString StampDutyText = QStringLiteral("EdescriCodEsBolli");
} // namespace headbox

// Which expense boxes can be used.
struct HeadExpenseBoxes {
    bool exemptAmount = true; // Editspese_NoIva
    bool taxedAmount = true;  // EditSpese_Iva
    bool exemptGroup = false; // the exempt type with its rate button
    bool taxedGroup = false;  // the taxed type with its rate box
    bool nationality = true;  // DbNazionalita
};

enum class HeadExpense { Exempt, Taxed };

// The message of a document date that cannot be meant (outside 1900-2099, see IsDocumentDate).
inline const QString DocumentDateWrong = QStringLiteral("Data documento errata !");

// A failed head check: the message and the box to focus; ok when nothing failed.
struct HeadCheck {
    bool ok = true;
    QString message;
    QString focus;
    void fail(const QString& text, const QString& box) {
        ok = false;
        message = text;
        focus = box;
    }
};

// The texts of the expense-amount checks; the editors word them differently.
struct ExpenseCheckTexts {
    QString exemptTypeRequired;
    QString exemptCodeRequired;
    QString exemptCodeWrong;
    QString taxedTypeRequired;
    QString taxedRateRequired;
    QString taxedRateNotNumber;
    QString taxedRateZero;
    QString taxedCodeRequired;
    QString taxedCodeWrong;
};

// A rate as the rate boxes show it: "22", "4.5", "0".
QString HeadRateText(const Decimal& rate);

class DocumentHeadRules {
public:
    DocumentHeadRules(DataModule& dm, DataSet& head, DocumentBankControl& bank);

    // A new edit: the type, whether an existing document is modified; displays and boxes reset.
    void Reset(const records::TFTIPDOCRecord& type, bool modify);

    bool isCustomerType() const;
    bool headEditable() const;
    QString field(const QString& column) const;
    void setField(const QString& column, const QVariant& value);

    const QHash<QString, QString>& displays() const { return displays_; }
    QString display(const QString& box) const { return displays_.value(box); }
    void setDisplay(const QString& box, const QString& text) { displays_.insert(box, text); }
    HeadExpenseBoxes& expenses() { return expenses_; }
    const HeadExpenseBoxes& expenses() const { return expenses_; }
    const QString& exemptRateText() const { return exemptRateText_; }
    const QString& taxedRateText() const { return taxedRateText_; }
    void setTaxedRateText(const QString& text) { taxedRateText_ = text; }

    // ---- party ----
    struct PartyResult {
        bool found = false;   // the controller took the code
        bool changed = false; // it differs from the last one
    };
    // The controller reloads the party; a changed customer reads its exemption, collection
    // charges and the lock of the expenses at `moment`. `discountKind` takes the first
    // character of the party's SCONTI (a blank when empty) when the party changed.
    PartyResult PartyChanged(const QDate& moment, QString& discountKind);
    void ShowBankDisplays();

    // The head's D_DOCUMENTO is a date that can be meant (IsDocumentDate); every save of a
    // document refuses it otherwise, whatever editor or road filled it.
    bool CheckDocumentDate() const;

    // ---- payment and bank ----
    bool CheckPayment();
    bool CheckBank();
    bool CheckBankBranch();
    bool CheckBankReference();
    bool CheckNationality();
    // The head's currency: a head without one takes the firm's; false with the message for a
    // currency missing from the table (amounts could not be rounded).
    bool CheckCurrency(QString& message);
    // The discount percentage of a payment code; 0 when the payment is unknown.
    Decimal PaymentDiscount(const QString& paymentCode);

    // ---- expenses ----
    // Leaving an amount box: above 0 opens the kind's group (true: focus its type), exactly 0
    // closes and clears it, a negative amount changes nothing.
    bool ExpenseAmountLeft(HeadExpense kind, bool clearOnOpen);
    void SetExemptExpenseEditable(bool enabled, bool clear);
    void SetTaxedExpenseEditable(bool enabled, bool clear);
    bool CheckExemptExpenseType();
    bool CheckTaxedExpenseType();
    void SetExemptExpenseCode(const QString& code, const QString& description);
    void SetTaxedExpenseCode(const QString& code, const QString& description, const Decimal& rate);
    // Leaving the taxed rate box. False when refused (message set; focus the box).
    bool TaxedRateLeft(QString& message);
    // The same with the editor's own text for a rate that is not a number.
    bool TaxedRateLeft(QString& message, const QString& notNumberText);
    // The customer's collection charge (FABOLSPES "<nationality>INCASSO") in the exempt or the
    // taxed column by its exemption; only for customer invoice types whose party pays them.
    void ApplyCollectionExpenses(const QString& customer, const QDate& moment);
    void LockExpensesForExemption();
    void ReadExemption(const QString& customer, const QDate& date);
    const VatExemptionAtDate& exemption() const { return exemption_; }
    // The exemption rules on one line about to be stored (IVA, COD_IVA, LIST_NETTO).
    void ApplyExemptionToLine(DataSet& line) const;
    // The same with the exemption of the lines decided by the caller (`exempt`).
    void ApplyExemptionToLine(DataSet& line, bool exempt) const;
    // The expense amounts' checks, stopping at the first failure.
    HeadCheck CheckExpenseAmounts(const ExpenseCheckTexts& texts);

    // ---- stamp duty ----
    // Leaving the stamp-duty amount: above 0 takes the nationality's stamp-duty exemption code
    // (none found: nothing changes); 0 empties it; a negative amount changes nothing. False with
    // the message when the VAT table cannot be read (the amount is then reset).
    bool StampDutyLeft(QString& message);
    // The description of the stamp-duty code, refreshed.
    void RefreshStampDutyText();

private:
    bool checkExpenseType(const QString& column, const QString& box);
    bool collectionChargesApply() const;

    DataModule& dm_;
    DataSet& head_;
    DocumentBankControl& bank_;
    records::TFTIPDOCRecord type_;
    bool modify_ = false;
    QHash<QString, QString> displays_;
    HeadExpenseBoxes expenses_;
    QString exemptRateText_ = QStringLiteral("0");
    QString taxedRateText_ = QStringLiteral("0");
    VatExemptionAtDate exemption_;
};

} // namespace quarvo
