#pragma once

// One document line as every document editor enters it (the line record TRigBol), and the
// working state of the line editor "Riga documento": where an article line takes its unit,
// price, discounts and VAT from, how its amount and VAT-inclusive price are computed and
// rounded, its counter-account and agents, and the checks of the confirmation. No widgets:
// the dialog (documents/forms/DocumentLineDialog.h) shows this state and calls these steps,
// and tests drive them directly.
//
// Entry API (documents/forms/DocumentLineDialog.h), for delivery notes, invoices, orders and
// quotes alike; each returns the confirmed line, or nullopt when the operator cancelled (the
// caller's line is never touched):
//   NewLine(head, line)                    new line; line.IsArticolo picks the starting mode
//   NewLineArticleMode(head, line)         new line forced into article mode
//   EditLine(head, line)                   change of an existing line
//   EditLineFromArticleCode(head, line, autoConfirm)
//                                          a line holding only an article code and a quantity
//                                          (barcode terminal, job orders), priced at once
// `head` is the document type record with its code, the party code and the document date
// (LineHead below). A stored line row reaches a DocumentLine and goes back through the one
// mapping of documents/DocumentLineRow.h (FDETS, FDORD, FDPREVC rows and the like).
//
// Amounts are rounded with the unit-price decimals ("U") of the firm's currency (5 for the
// euro); a lira firm ("LT") does not round them and shows them without decimals.

#include "app/db/Decimal.h"
#include "app/records/ArticleRecords.h"
#include "app/records/FirmRecords.h"
#include "app/util/DateHelpers.h"
#include "documents/LineAgents.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace quarvo {

class DataModule;

// The line record (TRigBol).
struct DocumentLine {
    bool IsArticolo = true;       // false: a descriptive line
    bool ConDataConsegna = false; // the line carries a delivery date (the caller decides)
    QString ClassePrezzo;         // customer price class "A".."D"
    QString CodArt;
    QString DescArt;
    QString DescrEstesa;
    Decimal Qta;
    QString UnMisura;
    Decimal Sconto1, Sconto2, Sconto3;
    Decimal Iva;
    Decimal Importo;
    Decimal ListNetto;
    QDate DataConsegna = BlankDate(); // 01/01/1900 when none
    QString CodDifetto, DescDifetto;
    QString CodIva;
    qint64 Contropartita = 0;
    int Cdc = 0; // carried through unchanged
    LineAgents Agenti;

    bool operator==(const DocumentLine&) const = default;
};

// What the caller passes besides the line.
struct LineHead {
    records::TFTIPDOCRecord type; // the document type's row
    QString typeCode;             // e.g. "PRV": a quote accepts an empty delivery date
    QString party;                // customer or supplier code
    QDate date;                   // document date
};

// The description of a descriptive line: the trimmed text followed by "...." when shorter than
// 80 characters, otherwise its first 78 characters trimmed and ".."; never over the 80
// characters of the column (a text of 77 to 79 keeps the dots that fit).
QString DescriptiveLineDescription(const QString& text);

// What a line stores, refused alike by the line editor and by the services that store lines,
// with the editor's messages (empty when it holds): an article code that is not in the article
// file ("Codice articolo inesistente !"; `kind`, when given, takes the article's PRODUZ_PROPRIA),
// and a quantity its column does not hold (the field "Quantita'" by the number rule).
QString LineArticleError(DataModule& dm, const QString& code, QString* kind = nullptr);
QString LineQuantityError(const Decimal& quantity);
// An amount its column (NUMERIC(18,6)) does not hold: a quantity that large, at its price, would
// reach the database only to be refused there.
QString LineAmountError(const Decimal& amount);
// The same refusal for an amount computed from a line's figures that is beyond any column.
QString LineAmountTooBigError();
// A discount (1, 2 or 3) outside 0-100 % or beyond its column ("Sconto1 errato: ...").
QString LineDiscountError(int number, const Decimal& discount);
// A delivery date that cannot be meant (IsDocumentDate): "Data consegna errata !". No date, or
// the empty one, is not refused here.
QString LineDeliveryDateError(const QDate& date);
// All of them, for a line as a service receives it: the article of an article line, the
// quantity, amount, discounts and delivery date of any.
QString LineStoreError(DataModule& dm, const DocumentLine& line);

// The line editor's fields that hold numbers, as typed.
enum class LineField {
    None,
    ArticleCode,
    Description,
    Unit,
    Quantity,
    Price,
    VatInclusivePrice,
    Discount1,
    Discount2,
    Discount3,
    Amount,
    VatRate,
    VatCode,
    DeliveryDate,
    DefectCode,
    CounterAccount,
    Memo,
    AgentAmount1,
    AgentAmount2,
    AgentAmount3,
    AgentPercent1,
    AgentPercent2,
    AgentPercent3,
};

struct LineTexts {
    QString qty, price, vatInclusive, d1, d2, d3, amount, vatRate, counterAccount;
    std::array<QString, 3> agentPercent, agentAmount;
};

// The numbers of the line as the editor holds them between the steps: the typed ones as the
// typed-number rule read them, the computed ones (VAT-inclusive price, amount) as computed. The
// confirmed line takes these, never a text read back.
struct LineNumbers {
    Decimal qty, price, vatInclusive, d1, d2, d3, amount, vatRate;
};

// The working state of the line editor and its steps (TFRIGBOL without widgets). Every
// message goes through Messages; questions take the operator's answer there.
class DocumentLineEditor {
public:
    enum class Entry { NewLine, NewLineArticleMode, EditLine, EditLineFromArticleCode };

    explicit DocumentLineEditor(DataModule& dm);

    // Fills the working copy and the texts from the caller's line. For EditLineFromArticleCode
    // prices the article at once: false (after "Errore! articolo:" + code + ": non trovato !")
    // when it does not exist.
    bool Begin(Entry entry, const LineHead& head, const DocumentLine& line);
    // The steps of showing the form: agents of a new line cleared, VAT code and account
    // descriptions, agents' names and commissions.
    void Show();

    // ---- state ----
    DocumentLine line;   // the working copy; the confirmed line once Confirm() is true
    LineTexts texts;     // what the fields show and the operator typed
    LineNumbers numbers; // as of the last Recompute()
    bool articleMode = true;
    QString descriptionMemo; // the free text of description mode
    QString vatDescription, counterAccountDescription;
    std::array<QString, 3> agentNames;
    LineField focus = LineField::None; // where a failed step wants the focus
    // Supplier orders: the article's reference cost and the supplier's last purchase.
    Decimal referenceCost;
    Decimal supplierPrice, supplierD1, supplierD2, supplierD3;
    bool supplierOrderPanel = false;

    const LineHead& head() const { return head_; }
    Entry entry() const { return entry_; }
    bool isNewLine() const { return entry_ == Entry::NewLine || entry_ == Entry::NewLineArticleMode; }
    bool chargesVat() const { return chargesVat_; }
    bool customerExempt() const { return exempt_; }
    bool agentsActive() const { return agentsActive_; }
    bool counterAccountActive() const { return counterActive_; }
    bool counterAccountEditable() const { return counterEditable_; }
    bool defectsActive() const;
    bool customerType() const;
    bool supplierType() const;
    bool hasPrices() const;

    // ---- numbers ----
    int unitDecimals() const { return unitDecimals_; }
    QString format(const Decimal& v) const; // "U" decimals; none for a lira firm
    Decimal round(const Decimal& v) const;  // "U" rounding; none for a lira firm

    // ---- article ----
    // Loads the article of that code into the line (customer price, supplier's last purchase,
    // work-on-account child, reference cost; VAT; counter-account; agents by the rules). A text
    // article switches to description mode. False when the article does not exist.
    bool LoadArticle(const QString& code);
    // Enter on the article code of a customer document with barcodes enabled.
    bool ReadBarcode(const QString& text);
    // "Sel." of a supplier order: the reference cost (discounts 0) or the supplier's price.
    void UseReferenceCost();
    void UseSupplierPrice();

    // ---- modes ----
    // Article mode only while the memo is empty; description mode only while code and
    // description are empty and the price is 0. False when refused.
    bool ChooseArticleMode();
    bool ChooseDescriptionMode();

    // ---- amounts and VAT ----
    // Reads every typed number into `numbers` (a bad one becomes "0.0" with "valore di:" + name +
    // " errato, assunto 0") and recomputes VAT-inclusive price and amount. True when every number
    // could be read.
    bool Recompute();
    // A typed VAT-inclusive price that differs from the computed one sets the net price.
    void VatInclusivePriceLeft();
    // Proposes the single VAT code of the typed rate ("99" for an exempt customer).
    void VatRateLeft();
    // A chosen VAT code and rate (the VAT-code list).
    void SetVatCode(const QString& code, const Decimal& rate, const QString& description);
    // Whether the code exists for the rate (kind "AL", "ES" for rate 0); sets its description.
    bool CheckVatCode();
    // The counter-account after leaving the net price.
    void PriceLeft();
    bool RefreshCounterAccountDescription();

    // ---- agents ----
    // The commission due to agent k (0..2) on the current amount, rounded.
    Decimal Commission(int k) const;
    bool AgentPercentLeft(int k, const QString& text);
    bool AgentAmountLeft(int k, const QString& text);
    void SetAgent(int k, int number, const QString& name);
    void ClearAgent(int k);
    // Whether agent k's percent / amount field is enabled by its kind.
    bool agentPercentEnabled(int k) const;
    bool agentAmountEnabled(int k) const;
    void AssignAgentsByRules();
    bool RefreshAgentName(int k);

    // ---- confirmation ----
    // Runs the checks in order; false with the message shown and `focus` set. True: `line`
    // is the finished line.
    bool Confirm();

private:
    Decimal readNumber(QString& text, const QString& name, bool& ok);
    void vatFromArticle(const records::TFART2Record& article);
    void counterAccountFromArticle(bool requirePrice);
    void fillTexts();
    bool confirmArticle();
    bool confirmDescription();
    bool collectAgents();
    std::optional<Decimal> parse(const QString& text) const;
    // The value a field shows for v: rounded to the decimals it is shown with.
    Decimal shown(const Decimal& v) const;
    int shownDecimals() const;
    // R((1 + rate / 100) x price); nullopt beyond what a Decimal holds.
    std::optional<Decimal> vatInclusive(const Decimal& rate, const Decimal& price) const;
    void setAmount(const Decimal& v);

    DataModule& dm_;
    LineHead head_;
    Entry entry_ = Entry::NewLine;
    bool chargesVat_ = false;
    bool exempt_ = false;
    bool national_ = false;
    bool agentsActive_ = false;
    bool counterActive_ = false;
    bool counterEditable_ = true;
    bool lira_ = false;
    int unitDecimals_ = 2;
    QString lastAgentArticle_;
    std::optional<records::TFART2Record> article_; // the article last loaded
};

// A new article line: article mode, the party's price class, no delivery date, agents cleared.
DocumentLine BlankArticleLine(const QString& priceClass);

} // namespace quarvo
