#pragma once

// One edit of a customer or supplier order (TFDOCORD without widgets): the head in FTORD and
// its lines in FDORD, on the document session base. A new order draws its provisional number in
// a transaction committed at once and keeps one transaction open for the edit; its head is
// posted only by the save, so an order closed before any save leaves nothing but the consumed
// number. An existing order is edited in a transaction of its own.
//
// The lines are those of FDORD whose TIPO, C_CLIFOR, D_DOCUMENTO and N_DOCUMENTO equal the
// head's, by PROGRESSIVO. Supplier orders of work on account (TIPOEFF "OL") follow each article
// line with the components the supplier still needs, confirmed by the operator.

#include "app/db/Decimal.h"
#include "app/records/DocumentHeadRow.h"
#include "articles/ArticleServices.h"
#include "documents/DocumentLineStore.h"
#include "documents/DocumentSession.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace quarvo {

class DataModule;
class LineStockPoster;

// The head boxes of the editor, by object name.
namespace ordfield {
using namespace headbox;
using namespace transportbox;
inline const QString Party = QStringLiteral("EditC_Clifor");
inline const QString RequestedDate = QStringLiteral("EditDataRichiesta");
inline const QString ArticlesButton = QStringLiteral("BArticoli");
} // namespace ordfield

using OrderKey = DocumentEditKey;

// The check list of the components a work-on-account line needs (TFCLPARTI.SelectParts): the
// components, all offered checked; true on OK with the list keeping only the checked ones,
// false leaving it as it was.
using PartsSelector = std::function<bool(BomComponents& entries)>;

// The components a supplier needs for `quantity` of `article` (one level of its bill). A
// component of which the supplier holds enough free stock gets quantity 0; `ask` is set when
// any component is short (the operator is then asked). A component whose code begins with "2"
// to "8" counts as needed 0.
BomComponents OrderMaterialEntries(DataModule& dm, const QString& supplier, const QString& article,
                                   const Decimal& quantity, bool& ask);

class OrderSession : public DocumentSession {
public:
    explicit OrderSession(DataModule& dm);

    // ---- entry ----
    // A new order of the type: provisional number (committed at once), edit transaction, head
    // with its defaults. False (message shown) when the editor cannot open.
    bool StartNew(const records::TFTIPDOCRecord& type);
    // A new order's head alone, for an order another document gives (a quote, a purchase
    // proposal) and the document writer stores: the type's defaults and first checks as StartNew
    // gives them, without a number and without a transaction; nothing is stored. False (message
    // shown) when the head table cannot be opened.
    bool StartHead(const records::TFTIPDOCRecord& type);
    // The head as it stands, every column of the order head mapping (a column the head left
    // unset is NULL, as its insert leaves it).
    DocumentHeadRow HeadRow() const;
    // An existing order in a transaction of its own; false (message shown) when its type is
    // unknown. A head that cannot be read opens empty with headError() set.
    bool StartExisting(const OrderKey& key);

    // ---- what the type and the order allow ----
    bool transportShown() const; // CONTRSOR "1"
    bool purchasedArticlesOffered() const { return isCustomerType(); }
    // Line and order commands: a closed order (DOCUMENTATA "S") offers none.
    bool commandsEnabled() const;
    bool cancelEnabled() const { return mode_ == Mode::Modify && commandsEnabled(); }
    // The type's IVA is "N", or the customer's letter of intent is in force today.
    bool currentDocNoIva() const { return noVatDocument_; }
    // What the line editor is given: the type with IVA "N" while the order takes no VAT.
    LineHead orderLineHead() const;
    QString caption() const;
    int lastProgressivo() const { return lineCounter_; }

    // ---- party and field checks (each refreshes its display) ----
    bool PartyChanged();

    // ---- validation (TFDOCORD.ValidateDocument): every check runs, the last failure wins ----
    HeadCheck ValidateHead(bool full, bool needLines) override;

    // ---- lines ----
    void RefreshLines() override;
    // A blank new line: article mode, the party's discount code, the requested delivery date.
    DocumentLine NewLineRecord() const;
    // Appends the line (and for "OL" supplier orders its material lines, chosen with `select`).
    // A line the line editor would refuse (LineStoreError) is refused with its message. False
    // when an append failed (message shown by the caller: "Errore in acquisizione dettaglio !").
    bool AppendLineFromRigBol(const DocumentLine& line, const PartsSelector& select = {});
    // Why the line editor would refuse a line taken from another document (its description too
    // long, or what the line store refuses); empty when it may be stored. Nothing is shown.
    [[nodiscard]] QString SourcedLineRefusal(const DocumentLine& line) const { return lineRefusal(line); }
    // The record the line editor changes for the line at `index`.
    DocumentLine LineRecordAt(int index) const;
    // Writes the edited record into the line at `index`; false after the line editor's refusal
    // (LineStoreError) or "Errore in aggiornamento !".
    bool ModifyLine(int index, const DocumentLine& edited);
    // Deletes the line at `index`. A line of a saved stock-moving order that moved stock gets its
    // reverse movement. False after the message.
    bool DeleteLine(int index);
    // Leaving the requested delivery date: the lines without a date take it. A date before the
    // order's is refused: its message, the lines untouched.
    [[nodiscard]] QString RequestedDateLeft();
    // The message of a requested delivery date before the order's date; empty when none.
    QString RequestedDateError() const;
    // Every line takes `date`; false after "Errore aggiornamento data consegna per dettagli:", or
    // when the date is before the order's, after its message.
    bool SetDeliveryDateOnAllLines(const QDate& date);
    // Sum of the line amounts into TOT_IMPONIBILE (RefreshTaxableTotal).
    Decimal RefreshTaxableTotal();
    // A descriptive line numbered `number` + 1 (TFDOCORD.AppendDescriptiveLine).
    bool AppendDescriptiveLine(const QString& text, int& number, QString& error);

    // ---- save and cancellation support ----
    void setDocNumber(const QString& number) { docNumber_ = number; }
    // Rolls back the open transaction, starts a new one and reads head and lines again under
    // `number` when given.
    void RestartTransaction(const QString& number = QString());
    // "&Annulla ordine ": moves the order into ATORD/ADORD, the movements its lines posted when
    // it was saved reversed in the same transaction. True when it is archived (the editor closes
    // with OK); false leaves it as it was (message shown).
    bool CancelOrder();

private:
    // The type's state (applyTypeState) and what an order adds to it: its VAT, no letter of
    // intent yet, packages required only of the types that print them.
    void applyOrderTypeState();
    void setHeadDefaults() override;
    // False after the database's message: shown, or put in `error` when given.
    bool appendRow(int number, const LineValues& values, const DocumentLine* line, QString* error = nullptr);
    bool appendMaterials(const DocumentLine& line, const PartsSelector& select);
    // Posts the reverse of the movement the stored line made when its order was saved (none
    // when it made none). False after the refusal or failure was shown.
    bool reverseLineStock(LineStockPoster& poster, const db::Row& line);
    QString lineKeySql() const;
    db::Params lineKeyValues() const;

    bool noVatDocument_ = false;
    bool letterOfIntent_ = false;
};

} // namespace quarvo
