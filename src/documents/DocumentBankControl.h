#pragma once

// Bank columns of a document head (TCPBcontrol): who pays, whose bank (the firm's or the
// party's), the checks of ABI-CAB, CIN, IBAN and account, and the composed BBAN code. A plain
// controller over the editor's head dataset, without widgets and without message boxes: what
// the editor has to show comes back from takeMessages(), and the texts of its five display
// labels from displays().

#include "app/records/AccountingRecords.h"
#include "app/records/DocumentHeadRow.h"
#include "app/records/FirmRecords.h"
#include "app/records/PartnerRecords.h"

#include <QString>

#include <vector>

namespace quarvo {

class DataModule;
class DataSet;

// Composes banca_cod_bban: IBAN prefix, first character of the CIN, ABI-CAB and the account
// zero-padded to 12. Answers the FATAL text for a nationality other than "N" or "E" (the code
// then stays empty), an empty text on success.
[[nodiscard]] QString SettaLaBanca(BankRecord& bank);

// Who pays a document, from FTIPDOC.FLGINT1.
enum class Payer {
    NotSet = 0,
    NoBank = 1,    // no bank handling
    Sender = 2,    // the firm pays the party
    Recipient = 3, // the party pays the firm
};

// The head field an editor focuses for a failed check.
enum class BankField { None, AbiCab, Cin, Iban, NumConto };

struct BankMessage {
    enum class Severity { Error, Fatal };
    Severity severity;
    QString text;
    bool blocking;   // the document cannot be saved as it stands
    BankField field; // where the operator corrects it
};

// The texts of the editor's five display labels.
struct BankDisplays {
    QString partyName;
    QString nationality; // "NAZIONALE" or "ESTERO"
    QString paymentDescription;
    QString reference; // "NOSTRA", "VOSTRA" or "??????"
    QString bankName;
};

class DocumentBankControl {
public:
    // Result of a change handler: whether the party, payment, bank or branch was found, and
    // whether the head field had changed since the last call.
    struct Change {
        bool found = false;
        bool changed = false;
    };

    explicit DocumentBankControl(DataModule& dm);

    // Once per editor: the document type and the head dataset (open on one head row).
    void Bind(const records::TFTIPDOCRecord& docType, DataSet& head);
    // Whenever the editor loads a document.
    void InitFromHead();

    // The editor's field changes. Idempotent: an unchanged field reloads nothing.
    Change CliForChanged();
    Change PagamentoChanged();
    Change BancaChanged();
    Change AgenziaChanged();

    // Each leaves its failure in message() and queues it as a blocking message.
    bool CheckAbiCab();
    bool CheckCin();
    bool CheckIban();
    bool CheckNumConto();
    // Checks the bank data and stores the composed code in BANCA_COD_BBAN.
    bool UpdateBban();

    // What the editor runs before saving: the four checks and the code, the first failure
    // ending them. The messages to show; the save goes on only when none of them blocks.
    [[nodiscard]] std::vector<BankMessage> CheckBeforeSave();

    // A payer not set (a document type without a valid FLGINT1) is taken as the recipient,
    // with a message, at its first use.
    Payer GetPayer();

    // A bank payment: a found payment term paid through the bank (TRAMITE_BANCA "S"), on a
    // document that carries bank coordinates.
    bool IsBankPayment() const;

    // The messages queued since the last call, oldest first.
    std::vector<BankMessage> takeMessages();
    // The text of the last failed check.
    const QString& message() const { return message_; }
    const BankDisplays& displays() const { return displays_; }
    const BankRecord& bank() const { return bank_; }
    // The current party, read by the editors too (carrier, destination).
    const records::TFANACRecord& party() const { return party_; }
    const records::TFPAGARecord& payment() const { return payment_; }
    bool isBankTransfer() const { return bankTransfer_; }

private:
    struct Composing;

    bool editing() const;
    QString headText(const QString& column) const;
    void setHead(const QString& column, const QString& value);
    void writeBankToHead();
    void loadBankFromHead();

    void SetPayerFromDocType();
    QString ChooseRifBanca();
    bool lookupParty(const QString& code);
    bool lookupPayment(const QString& code);
    bool lookupBankName(const QString& code);
    void resetState();

    void ResetForNewParty();
    bool FillBankFromParty();
    // The side of the party's bank the reference names.
    PartyBankSide bankSide() const;
    bool foreignIban() const;
    bool coordinatesWithoutBranch() const;
    void takePartyAccount(const QString& abiCab);
    void ClearBank(const QString& code = QString());
    void ClearBranch();
    void ClearBban();

    // The checks without queuing their message (they also run inside the composition).
    bool checkAbiCab();
    bool checkCin();
    bool checkIban();
    bool checkNumConto();
    bool passesWithoutBank();
    bool fail(BankField field, const QString& text, bool clearBban);
    void composeIfIdle();
    bool CheckBankData();
    bool StoreBban();
    bool queueFailure(bool ok);
    void queue(BankMessage m);

    void showPartyName();
    void showNationality();
    void showPaymentDescription();
    void showReference();
    void showBankName();

    DataModule& dm_;
    records::TFTIPDOCRecord docType_;
    Payer payer_ = Payer::NotSet;
    DataSet* head_ = nullptr;
    bool bound_ = false;
    BankDisplays displays_;

    records::TFANACRecord party_;
    records::TFPAGARecord payment_;
    QString bankName_;
    BankRecord bank_;

    QString lastParty_;
    QString lastPayment_;
    QString lastBank_;
    QString lastBankBranch_;
    QString lastRif_;

    bool partyFound_ = false;
    bool paymentFound_ = false;
    bool bankFound_ = false;
    bool bankTransfer_ = false;
    bool firstFill_ = true;
    bool rifChanged_ = false;
    bool composing_ = false;
    bool abiCabOk_ = false;
    bool cinOk_ = false;
    bool ibanOk_ = false;
    bool numContoOk_ = false;
    bool branchOk_ = false;
    bool bankDataOk_ = false;

    QString message_;
    BankField failedField_ = BankField::None;
    std::vector<BankMessage> pending_;
};

} // namespace quarvo
