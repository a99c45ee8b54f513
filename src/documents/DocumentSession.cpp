#include "documents/DocumentSession.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DataSetHelpers.h"
#include "app/db/DbError.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "documents/DocumentSessionSteps.h"
#include "documents/DocumentValues.h"

namespace quarvo {

using docvalue::is;
using docvalue::S;

DocumentSession::DocumentSession(DataModule& dm, bool liveLines)
    : dm_(dm), liveLines_(liveLines), head_(&dm), lines_(&dm),
      bank_(std::make_unique<DocumentBankControl>(dm)), rules_(dm, head_, *bank_) {}

DocumentSession::DocumentSession(DataModule& dm, bool liveLines, const QString& headTable,
                                 const QString& lineTable)
    : dm_(dm), liveLines_(liveLines), headTable_(headTable), lineTable_(lineTable), head_(&dm), lines_(&dm),
      bank_(std::make_unique<DocumentBankControl>(dm)), rules_(dm, head_, *bank_) {}

DocumentSession::~DocumentSession() {
    Close();
}

void DocumentSession::Close() {
    docsteps::CloseEdit(dm_, editTransaction_, saved_, head_, lines_);
}

void DocumentSession::MarkSaved(const QString& number) {
    saved_ = true;
    docNumber_ = number;
    key_.number = number;
    editTransaction_ = false;
}

// ---- the type ----

bool DocumentSession::isCustomerType() const {
    return is(type_.CF, "C");
}
bool DocumentSession::noVat() const {
    return is(type_.IVA, "N");
}
bool DocumentSession::noPrices() const {
    return is(type_.PREZZI, "N");
}
bool DocumentSession::bankFieldsEnabled() {
    return bank_->GetPayer() != Payer::NoBank;
}

// ---- starting ----

void DocumentSession::startEdit(Mode mode, bool ownTransaction) {
    Close();
    mode_ = mode;
    ownTransaction_ = ownTransaction;
    saved_ = false;
    headError_.clear();
    partyDiscountKind_ = S(" ");
    lineCounter_ = 0;
}

void DocumentSession::beginNew(const records::TFTIPDOCRecord& type) {
    startEdit(Mode::New, true);
    type_ = type;
    key_ = {type_.CODICE.trimmed(), type_.DOCUMENTATO.trimmed(), QString(), QString(), QDate()};
}

bool DocumentSession::beginExisting(const DocumentEditKey& key, bool ownTransaction) {
    startEdit(Mode::Modify, ownTransaction);
    const std::optional<records::TFTIPDOCRecord> t = docsteps::TypeToEdit(dm_, key.tipo);
    if (!t) return false;
    type_ = *t;
    key_ = key;
    return true;
}

void DocumentSession::applyTypeState() {
    agentsMode_ = Settings().SwAgenti ? type_.Gest_age.trimmed() : S("N");
    counterAccountRequired_ = is(type_.CONTROPARTITA, "S");
    rules_.Reset(type_, mode_ == Mode::Modify);
}

bool DocumentSession::drawProvisionalNumber() {
    if (!docsteps::DrawProvisionalNumber(dm_, type_, startNumber_, docNumber_)) return false;
    editTransaction_ = true;
    return true;
}

bool DocumentSession::beginOwnEdit() {
    if (ownTransaction_) {
        if (!docsteps::BeginEdit(dm_)) return false;
        editTransaction_ = true;
    }
    startNumber_ = docNumber_ = key_.number;
    return true;
}

bool DocumentSession::openNewHead() {
    QString err;
    if (!OpenTableForInsert(headTable_, head_, err)) {
        headError_ = err;
        Messages::error(err);
        return false;
    }
    setHeadDefaults();
    bank_->Bind(type_, head_);
    bank_->InitFromHead();
    (void)bank_->takeMessages();
    ValidateHead(false, false);
    RefreshLines();
    rules_.SetExemptExpenseEditable(false, false);
    rules_.SetTaxedExpenseEditable(false, false);
    rules_.setDisplay(headbox::ExemptCodeText, QString());
    rules_.setDisplay(headbox::TaxedCodeText, QString());
    return true;
}

void DocumentSession::setHeadDefaults() {
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    const QString time = now.time().toString(S("hh:mm:ss"));
    setField(S("TIPO"), type_.CODICE.trimmed());
    setField(S("C_CLIFOR"), S("0000000"));
    setField(S("DOCUMENTATA"), type_.DOCUMENTATO.trimmed());
    setField(S("D_DOCUMENTO"), today);
    setField(S("N_DOCUMENTO"), startNumber_);
    setField(S("D_ORDINE"), QDate(1900, 1, 1));
    setField(S("CAUSALE"), type_.CAUSALE.trimmed());
    setField(S("D_INIZIOTRAS"), today);
    setField(S("H_INIZIOTRAS"), time.mid(0, 2));
    setField(S("M_INIZIOTRAS"), time.mid(3, 2));
    setField(S("TRANSNUM"), startNumber_);
    setField(S("VALUTA"), ValutaDitta());
    setField(S("NAZIONALITA"), S("N"));
    setField(S("RIF_BANCA"), S("V"));
    for (const char* empty : {"CO_PAGAMENTO",
                              "N_ORDINE",
                              "L_DESTINAZIONE",
                              "A_MEZZO",
                              "PORTO",
                              "UM_PESO",
                              "ASPETTOBENI",
                              "C_AGENTE",
                              "C_VETTORE",
                              "DSPESE_NOIVA",
                              "DBOLLI",
                              "NS_RIFERIMENTO",
                              "VS_RIFERIMENTO",
                              "BANCA_APPOGGIO",
                              "BANCA_AGENZIA",
                              "BANCA_AGENZIA_CODICE",
                              "BANCA_ABI_CAB",
                              "BANCA_CIN",
                              "BANCA_IBAN",
                              "BANCA_SWIFT",
                              "BANCA_CODICE_ISO",
                              "BANCA_COD_BBAN",
                              "BANCA_N_CC",
                              "COD_IVAN",
                              "COD_IVAI",
                              "TIP_SPESAN",
                              "TIP_SPESAI"})
        setField(S(empty), QString());
    docsteps::ResetHeadAmounts([this](const QString& c, const QVariant& v) { setField(c, v); });
}

void DocumentSession::reopenHead() {
    docsteps::OpenHeadForEdit(head_, key_.tipo, key_.cliFor, key_.documentata, key_.date, key_.number,
                              headTable_);
}

void DocumentSession::postHead() {
    key_ =
        docsteps::PostHead<DocumentEditKey>(head_, [this](const QString& column) { return field(column); });
}

bool DocumentSession::openStoredHead() {
    try {
        reopenHead();
    } catch (const db::DbError& e) {
        headError_ = docsteps::HeadSearchError(e.message());
        Messages::error(headError_);
        lines_.close();
        head_.close();
        head_.clearSql();
        return false;
    }
    RefreshLines();
    rules_.expenses() = {true, true, true, true, false};
    rules_.setTaxedRateText(HeadRateText(head_.decimal(S("PSPESE_IVA"))));
    bank_->Bind(type_, head_);
    bank_->InitFromHead();
    (void)bank_->takeMessages();
    return true;
}

// ---- lines ----

void DocumentSession::RefreshLines() {
    docsteps::ReloadLines(
        head_, lines_, [this](const QString& column) { return field(column); }, liveLines_, lineTable_);
}

LineValues DocumentSession::lineKey(int number) const {
    return {{S("TIPO"), field(S("TIPO"))},
            {S("C_CLIFOR"), field(S("C_CLIFOR"))},
            {S("DOCUMENTATA"), field(S("DOCUMENTATA"))},
            {S("D_DOCUMENTO"), head_.date(S("D_DOCUMENTO"))},
            {S("N_DOCUMENTO"), field(S("N_DOCUMENTO"))},
            {S("PROGRESSIVO"), number}};
}

db::Params DocumentSession::lineKeyParams(int number) const {
    db::Params p;
    for (const auto& [column, value] : lineKey(number))
        p.push_back(value);
    return p;
}

int DocumentSession::lastLineNumber() {
    if (!head_.isOpen()) return 0;
    try {
        const auto row = dm_.ReadOne(
            S("select max(PROGRESSIVO) as N from ") + lineTable_ + S(" where ") + docsteps::DocumentKeySql(),
            docsteps::HeadKey([this](const QString& column) { return field(column); }, head_));
        return row ? static_cast<int>(row->integer(S("N"))) : 0;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return 0;
    }
}

Decimal DocumentSession::sumOfLineAmounts() {
    try {
        const auto row = dm_.ReadOne(
            S("select sum(IMPORTO) as T from ") + lineTable_ +
                S(" where TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?"),
            {field(S("TIPO")), field(S("C_CLIFOR")), head_.date(S("D_DOCUMENTO")), field(S("N_DOCUMENTO"))});
        if (row && !row->isNull(S("T"))) return KeepLineAmount(row->decimal(S("T")));
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    return Decimal();
}

LineHead DocumentSession::lineHead() const {
    return {type_, type_.CODICE.trimmed(), field(S("C_CLIFOR")),
            head_.isOpen() ? head_.date(S("D_DOCUMENTO")) : QDate()};
}

DocumentLine DocumentSession::BlankLine() const {
    return BlankArticleLine(partyDiscountKind_);
}

QString DocumentSession::PostAndReopenHead() {
    try {
        postHead();
        reopenHead();
        RefreshLines();
        return {};
    } catch (const db::DbError& e) {
        return e.message();
    }
}

} // namespace quarvo
