/*
 * Applies the rules of a document head while its fields are edited: party, payment and bank,
 * currency, expenses with their VAT codes, and stamp duty. Values go straight into the editor's
 * head dataset, while label texts, typed rates and the flags for editable expense boxes are kept
 * here for the editor to show. Questions about party and bank go to the bank control, whose labels
 * are copied after each call. Reset starts a document; PartyChanged then reads the customer's VAT
 * exemption, on which the collection expenses, the locks and the document lines depend.
 */
#include "documents/DocumentHeadRules.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DataSet.h"
#include "app/data/Lookups.h"
#include "app/util/DateHelpers.h"
#include "app/util/NumberInput.h"
#include "app/util/Settings.h"
#include "documents/DocumentBankControl.h"
#include "documents/DocumentValues.h"
#include "documents/EInvoiceData.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

using docvalue::dec;
using docvalue::S;

// Zeros are cut only behind a decimal point: "22.5000" becomes "22.5" and "22.0000" becomes "22",
// while "10" has no point and must not shrink to "1".
QString HeadRateText(const Decimal& rate) {
    QString t = rate.toString();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    return t.isEmpty() ? S("0") : t;
}

namespace {

// The taxed expenses' rate as typed, by the rule of typed numbers, with the 4 decimals the head
// keeps; nullopt for text that is not such a number.
std::optional<Decimal> typedRate(const QString& text) {
    // Blank text gives nullopt just like a malformed number, so callers that treat the two
    // differently test for blank first.
    if (text.trimmed().isEmpty()) return std::nullopt;
    const TypedNumber n = ReadTypedNumber(QString(), text, NumberFormat::numeric(18, 4));
    if (!n.ok()) return std::nullopt;
    return n.value;
}

} // namespace

DocumentHeadRules::DocumentHeadRules(DataModule& dm, DataSet& head, DocumentBankControl& bank)
    : dm_(dm), head_(head), bank_(bank) {}

// Nothing is read from the head here: labels, rate texts and exemption start afresh even when an
// existing document is modified, and the other methods have to fill them again.
void DocumentHeadRules::Reset(const records::TFTIPDOCRecord& type, bool modify) {
    type_ = type;
    modify_ = modify;
    displays_.clear();
    expenses_ = {};
    exemptRateText_ = taxedRateText_ = S("0");
    exemption_ = {};
}

bool DocumentHeadRules::isCustomerType() const {
    return type_.CF.trimmed() == QLatin1String("C");
}

bool DocumentHeadRules::headEditable() const {
    return head_.isOpen() && head_.state() != DataSet::State::Browse;
}

// A closed or empty head reads as empty text, so the rules see it as a blank field instead of
// failing.
QString DocumentHeadRules::field(const QString& column) const {
    return head_.isOpen() && !head_.isEmpty() ? head_.text(column).trimmed() : QString();
}

// Outside editing the write is dropped silently. A rule run on a head in browse state can
// therefore still refresh its labels without touching the data.
void DocumentHeadRules::setField(const QString& column, const QVariant& value) {
    if (!headEditable()) return;
    head_.setValue(column, value);
}

bool DocumentHeadRules::CheckDocumentDate() const {
    const QString column = QStringLiteral("D_DOCUMENTO");
    return head_.isOpen() && !head_.isEmpty() && !head_.isNull(column) && IsDocumentDate(head_.date(column));
}

// ---- party ----

void DocumentHeadRules::ShowBankDisplays() {
    // The reference label is left out on purpose of this copy: CheckBankReference sets it with its
    // own wording.
    const BankDisplays& d = bank_.displays();
    setDisplay(headbox::PartyName, d.partyName);
    setDisplay(headbox::PaymentText, d.paymentDescription);
    setDisplay(headbox::BankName, d.bankName);
    setDisplay(headbox::NationalityText, d.nationality);
}

DocumentHeadRules::PartyResult DocumentHeadRules::PartyChanged(const QDate& moment, QString& discountKind) {
    PartyResult r;
    if (!headEditable()) return r;
    // The bank control goes first because it loads the party record that the collection charges
    // and the discount kind are read from.
    const DocumentBankControl::Change c = bank_.CliForChanged();
    ShowBankDisplays();
    r.found = c.found;
    r.changed = c.found && c.changed;
    if (!r.changed) return r;
    const QString party = field(S("C_CLIFOR"));
    if (isCustomerType()) {
        // The order matters: the charges take rate and code from the exemption just read, and the
        // locks come last because the charges may reopen the exempt amount.
        ReadExemption(party, moment);
        ApplyCollectionExpenses(party, moment);
        LockExpensesForExemption();
    }
    const QString discounts = bank_.party().SCONTI.trimmed();
    // A single space stands for a party without discounts. The argument is written only when the
    // party has changed; otherwise the caller's value stays.
    discountKind = discounts.isEmpty() ? S(" ") : discounts.left(1);
    return r;
}

// ---- payment and bank ----

bool DocumentHeadRules::CheckPayment() {
    const bool found = bank_.PagamentoChanged().found;
    ShowBankDisplays();
    return found;
}

bool DocumentHeadRules::CheckBank() {
    const bool found = bank_.BancaChanged().found;
    ShowBankDisplays();
    return found;
}

bool DocumentHeadRules::CheckBankBranch() {
    const bool found = bank_.AgenziaChanged().found;
    ShowBankDisplays();
    return found;
}

bool DocumentHeadRules::CheckBankReference() {
    const QString rif = field(S("RIF_BANCA"));
    if (rif == QLatin1String("V") || rif == QLatin1String("N")) {
        setDisplay(headbox::ReferenceText, rif == QLatin1String("V") ? S("VS.BANCA") : S("NS.BANCA"));
        return true;
    }
    setDisplay(headbox::ReferenceText, QString());
    return false;
}

bool DocumentHeadRules::CheckNationality() {
    const QString n = field(S("NAZIONALITA"));
    if (n == QLatin1String("N") || n == QLatin1String("E")) {
        setDisplay(headbox::NationalityText, n == QLatin1String("N") ? S("NAZIONALE") : S("ESTERO"));
        return true;
    }
    setDisplay(headbox::NationalityText, S("?????????"));
    return false;
}

bool DocumentHeadRules::CheckCurrency(QString& message) {
    QString code = field(S("VALUTA"));
    // A blank currency is filled into the head itself, then checked like a typed one.
    if (code.isEmpty()) {
        code = CurrencyService::DocumentCurrency(code);
        setField(S("VALUTA"), code);
    }
    // Without the firm's currency either, the start-up has already said so.
    if (code.isEmpty() || CurrencyService(dm_).CurrencyExists(code)) return true;
    message = CurrencyService::UnknownCurrencyText(code);
    return false;
}

Decimal DocumentHeadRules::PaymentDiscount(const QString& paymentCode) {
    if (paymentCode.trimmed().isEmpty()) return Decimal();
    return GetPSconto(dm_, paymentCode.trimmed()).value_or(Decimal());
}

// ---- expenses ----

bool DocumentHeadRules::ExpenseAmountLeft(HeadExpense kind, bool clearOnOpen) {
    const bool exempt = kind == HeadExpense::Exempt;
    const Decimal amount = head_.decimal(exempt ? S("SPESE_NOIVA") : S("SPESE_IVA"));
    if (amount.sign() > 0) {
        exempt ? SetExemptExpenseEditable(true, clearOnOpen) : SetTaxedExpenseEditable(true, clearOnOpen);
        return true;
    }
    // Zero closes the group and empties its type and code. A negative amount also answers false
    // but leaves the group as it was.
    if (amount.isZero())
        exempt ? SetExemptExpenseEditable(false, true) : SetTaxedExpenseEditable(false, true);
    return false;
}

// Clearing happens only on closing. Callers pass clear as false when the type and code in the head
// must outlive the lock.
void DocumentHeadRules::SetExemptExpenseEditable(bool enabled, bool clear) {
    expenses_.exemptGroup = enabled;
    if (enabled || !clear) return;
    setField(S("TIP_SPESAN"), QString());
    setField(S("COD_IVAN"), QString());
    setDisplay(headbox::ExemptTypeText, QString());
    setDisplay(headbox::ExemptCodeText, QString());
}

void DocumentHeadRules::SetTaxedExpenseEditable(bool enabled, bool clear) {
    expenses_.taxedGroup = enabled;
    if (enabled || !clear) return;
    setField(S("TIP_SPESAI"), QString());
    setField(S("COD_IVAI"), QString());
    setDisplay(headbox::TaxedTypeText, QString());
    setDisplay(headbox::TaxedCodeText, QString());
}

bool DocumentHeadRules::checkExpenseType(const QString& column, const QString& box) {
    const QString code = field(column);
    QString description;
    // A blank type is accepted and just empties the label; an unknown one empties it too but
    // answers false.
    const bool found = code.isEmpty() || GetGenericTableDescriptionByChar2(
                                             dm_, S("FABOLSPES"), code, field(S("NAZIONALITA")), description);
    setDisplay(box, found ? description.trimmed() : QString());
    return found;
}

bool DocumentHeadRules::CheckExemptExpenseType() {
    return checkExpenseType(S("TIP_SPESAN"), headbox::ExemptTypeText);
}

bool DocumentHeadRules::CheckTaxedExpenseType() {
    return checkExpenseType(S("TIP_SPESAI"), headbox::TaxedTypeText);
}

void DocumentHeadRules::SetExemptExpenseCode(const QString& code, const QString& description) {
    setField(S("COD_IVAN"), code);
    setDisplay(headbox::ExemptCodeText, description);
}

void DocumentHeadRules::SetTaxedExpenseCode(const QString& code, const QString& description,
                                            const Decimal& rate) {
    setField(S("COD_IVAI"), code);
    setDisplay(headbox::TaxedCodeText, description);
    // The text box follows the rate of the chosen code, so a later TaxedRateLeft checks this rate
    // and not the one typed before.
    taxedRateText_ = HeadRateText(rate);
    setField(S("PSPESE_IVA"), dec(rate));
}

bool DocumentHeadRules::TaxedRateLeft(QString& message) {
    return TaxedRateLeft(message, S("Errore conversione aliquota per spese soggette"));
}

// Accepts a blank or zero rate, otherwise looks for the VAT code that goes with it. A blank rate
// also drops the code; a failure leaves its text in message.
bool DocumentHeadRules::TaxedRateLeft(QString& message, const QString& notNumberText) {
    message.clear();
    const QString text = taxedRateText_.trimmed();
    if (text.isEmpty()) {
        setField(S("COD_IVAI"), QString());
        setDisplay(headbox::TaxedCodeText, QString());
        return true;
    }
    const auto rate = typedRate(text);
    if (!rate) {
        message = notNumberText;
        return false;
    }
    if (rate->isZero()) return true;
    setField(S("PSPESE_IVA"), dec(*rate));
    int count = 0;
    QString code;
    QString description;
    if (!FindVatCodeForRate(dm_, *rate, count, code, description)) {
        message = S("Aliquota non esistente");
        return false;
    }
    // A single code for the rate is taken without asking. With any other count, say two codes at
    // the same rate, none is picked: the code already in the head must fit the rate, or the check
    // fails.
    if (count == 1) {
        setField(S("COD_IVAI"), code);
        setDisplay(headbox::TaxedCodeText, description);
        return true;
    }
    if (FindVatCodeDescription(dm_, S("AL"), field(S("COD_IVAI")), *rate, description)) {
        setDisplay(headbox::TaxedCodeText, description);
        return true;
    }
    message = S("Codice Iva per Aliquota Spese Iva non esistente");
    return false;
}

void DocumentHeadRules::ReadExemption(const QString& customer, const QDate& date) {
    exemption_ = GetCustomerVatExemption(dm_, customer, date);
}

// All four must hold: a customer document, of a type that invoices, a party marked for these
// charges, and the setting switched on. The party is the bank control's current one, so it must be
// loaded before.
bool DocumentHeadRules::collectionChargesApply() const {
    return isCustomerType() && type_.FATTURA.trimmed() == QLatin1String("S") &&
           bank_.party().BOLLI_SPESE.trimmed() == QLatin1String("S") && Settings().SwSpeseIncasso;
}

void DocumentHeadRules::ApplyCollectionExpenses(const QString& customer, const QDate& moment) {
    if (!collectionChargesApply()) return;
    expenses_.nationality = expenses_.taxedAmount = expenses_.exemptAmount = false;
    SetExemptExpenseEditable(false, false);
    SetTaxedExpenseEditable(false, false);

    // The table key joins nationality and a fixed word: "N" gives "NINCASSO", "E" gives
    // "EINCASSO". It also marks an expense in the head as a collection charge.
    const QString key = field(S("NAZIONALITA")) + S("INCASSO");
    // An earlier charge is recognised by its key and removed from either side before the new one
    // is written. Otherwise a change from an exempt to a taxed customer would leave the charge on
    // both. Expenses of another type are not cleared by this step.
    if (field(S("TIP_SPESAI")) == key) {
        setField(S("SPESE_IVA"), dec(Decimal()));
        setField(S("TIP_SPESAI"), QString());
        setDisplay(headbox::TaxedTypeText, QString());
        taxedRateText_ = S("0");
        setField(S("PSPESE_IVA"), dec(Decimal()));
        setField(S("COD_IVAI"), QString());
        setDisplay(headbox::TaxedCodeText, QString());
    }
    if (field(S("TIP_SPESAN")) == key) {
        setField(S("SPESE_NOIVA"), dec(Decimal()));
        setField(S("TIP_SPESAN"), QString());
        setDisplay(headbox::ExemptTypeText, QString());
        exemptRateText_ = S("0");
        setField(S("PSPESE_IVA"), dec(Decimal()));
        setField(S("COD_IVAN"), QString());
        setDisplay(headbox::ExemptCodeText, QString());
    }

    const bool exempt = IsCustomerVatExempt(dm_, customer, moment);
    QString itemText;
    Decimal amount;
    Decimal itemRate;
    GetGenericTableFloats(dm_, S("FABOLSPES"), key, itemText, amount, itemRate);
    // For an exempt customer the charge goes to the exempt side, with rate and code from the
    // exemption instead of the table's rate. The early return leaves both amounts closed.
    if (exempt) {
        const Decimal rate = exemption_.replacingRate;
        const QString code = exemption_.vatCode.trimmed();
        setField(S("SPESE_NOIVA"), dec(amount));
        setField(S("TIP_SPESAN"), key);
        setDisplay(headbox::ExemptTypeText, itemText.trimmed());
        exemptRateText_ = HeadRateText(rate);
        setField(S("PSPESE_IVA"), dec(rate));
        setField(S("COD_IVAN"), code);
        QString description;
        FindVatCodeDescription(dm_, S("ES"), code, rate, description);
        setDisplay(headbox::ExemptCodeText, description);
        return;
    }
    Decimal rate = itemRate;
    QString code;
    // The substitution applies only when the charge's rate is the replaced one. With 22 replaced
    // by 10, a charge at 22 becomes 10 and takes the exemption's code, while one at 4 keeps its
    // rate and has its code looked up below.
    if (exemption_.substitute && rate == exemption_.replacedRate) {
        rate = exemption_.replacingRate;
        code = exemption_.vatCode.trimmed();
    }
    setField(S("SPESE_IVA"), dec(amount));
    setField(S("TIP_SPESAI"), key);
    setDisplay(headbox::TaxedTypeText, itemText.trimmed());
    taxedRateText_ = HeadRateText(rate);
    setField(S("PSPESE_IVA"), dec(rate));
    QString description;
    if (code.isEmpty()) {
        int count = 0;
        QString found;
        if (FindVatCodeForRate(dm_, rate, count, found, description) && count == 1) {
            code = found;
        } else {
            // Without exactly one code for the rate the code stays empty, so the description must
            // go too, or the label would describe a code the head does not hold.
            description.clear();
        }
    } else {
        FindVatCodeDescription(dm_, S("AL"), code, rate, description);
    }
    setField(S("COD_IVAI"), code);
    setDisplay(headbox::TaxedCodeText, description);
    // The taxed amount stays closed because it holds the charge; the exempt one is free for other
    // expenses.
    expenses_.exemptAmount = true;
}

void DocumentHeadRules::LockExpensesForExemption() {
    if (exemption_.exempt) {
        expenses_.taxedAmount = false;
        SetTaxedExpenseEditable(false, false);
    }
    // On a modified document the side that carries the charge is found by its key and closed. The
    // locks here never clear, since that would erase the very type and code that belong to the
    // amount.
    if (modify_ && collectionChargesApply()) {
        const QString key = field(S("NAZIONALITA")) + S("INCASSO");
        if (field(S("TIP_SPESAN")) == key) {
            expenses_.exemptAmount = false;
            SetExemptExpenseEditable(false, false);
        }
        if (field(S("TIP_SPESAI")) == key) {
            expenses_.taxedAmount = false;
            SetTaxedExpenseEditable(false, false);
        }
    }
}

void DocumentHeadRules::ApplyExemptionToLine(DataSet& line) const {
    ApplyExemptionToLine(line, exemption_.exempt);
}

void DocumentHeadRules::ApplyExemptionToLine(DataSet& line, bool exempt) const {
    // An exempt line gets rate zero, and the exemption's code only if its net price is above zero;
    // a line at price zero ends this step without a code.
    if (exempt) {
        line.setValue(S("IVA"), dec(Decimal()));
        line.setValue(S("COD_IVA"), QString());
        if (line.decimal(S("LIST_NETTO")).sign() > 0)
            line.setValue(S("COD_IVA"), exemption_.vatCode.trimmed());
    }
    // This compares the VAT code, not the rate as the collection charge does, and sees the line as
    // the exempt step above left it.
    if (exemption_.substitute && line.text(S("COD_IVA")).trimmed() == exemption_.replacedVatCode.trimmed()) {
        line.setValue(S("IVA"), dec(exemption_.replacingRate));
        line.setValue(S("COD_IVA"), exemption_.vatCode.trimmed());
    }
}

// A side with a zero amount is not checked at all. The caller supplies the texts, and each failure
// names the box to correct.
HeadCheck DocumentHeadRules::CheckExpenseAmounts(const ExpenseCheckTexts& texts) {
    HeadCheck v;
    if (!head_.decimal(S("SPESE_NOIVA")).isZero()) {
        QString description;
        if (field(S("TIP_SPESAN")).isEmpty()) {
            v.fail(texts.exemptTypeRequired, headbox::ExemptType);
        } else if (field(S("COD_IVAN")).isEmpty()) {
            v.fail(texts.exemptCodeRequired, headbox::ExemptRate);
        } else if (!FindVatCodeDescription(dm_, S("ES"), field(S("COD_IVAN")), Decimal(), description)) {
            v.fail(texts.exemptCodeWrong, headbox::ExemptRate);
        } else {
            setDisplay(headbox::ExemptCodeText, description);
        }
        // Stops here so that a failure on the taxed side cannot replace the one already found.
        if (!v.ok) return v;
    }
    if (!head_.decimal(S("SPESE_IVA")).isZero()) {
        const QString text = taxedRateText_.trimmed();
        // The tests below run in a fixed order: blank before not-a-number, since both give no rate
        // here, and the code lookup last, because it needs a rate that exists.
        const auto rate = typedRate(text);
        QString description;
        if (field(S("TIP_SPESAI")).isEmpty()) {
            v.fail(texts.taxedTypeRequired, headbox::TaxedType);
        } else if (text.isEmpty()) {
            v.fail(texts.taxedRateRequired, headbox::TaxedRate);
        } else if (!rate) {
            v.fail(texts.taxedRateNotNumber, headbox::TaxedRate);
        } else if (rate->isZero()) {
            v.fail(texts.taxedRateZero, headbox::TaxedRate);
        } else if (field(S("COD_IVAI")).isEmpty()) {
            v.fail(texts.taxedCodeRequired, headbox::TaxedRate);
        } else if (!FindVatCodeDescription(dm_, S("AL"), field(S("COD_IVAI")), *rate, description)) {
            v.fail(texts.taxedCodeWrong, headbox::TaxedRate);
        } else {
            setDisplay(headbox::TaxedCodeText, description);
        }
    }
    return v;
}

// ---- stamp duty ----

bool DocumentHeadRules::StampDutyLeft(QString& message) {
    message.clear();
    const Decimal amount = head_.decimal(S("BOLLI"));
    if (amount.isZero()) {
        setField(S("DBOLLI"), QString());
        setDisplay(headbox::StampDutyText, QString());
        return true;
    }
    // A negative duty passes with code and label untouched, as does a positive one for which the
    // nationality has no code.
    if (amount.sign() < 0) return true;
    const auto code = GetBolliVatCode(dm_, field(S("NAZIONALITA")));
    if (!code) return true;
    setField(S("DBOLLI"), *code);
    Decimal rate;
    QString description;
    // A missing code reads as an empty description; false only when the table cannot be read.
    if (GetVatRate(dm_, *code, rate, description)) {
        setDisplay(headbox::StampDutyText, description.trimmed());
    } else {
        message = S("Codice esenzione bolli errato: ") + *code + S(", Contattare l'assistenza");
        // The amount is zeroed together with the code, so the head does not keep a duty whose code
        // could not be read.
        setField(S("BOLLI"), dec(Decimal()));
        setField(S("DBOLLI"), QString());
        setDisplay(headbox::StampDutyText, QString());
        return false;
    }
    return true;
}

void DocumentHeadRules::RefreshStampDutyText() {
    const QString code = field(S("DBOLLI"));
    // Emptied before the lookup, so an old description cannot remain when the head has no code or
    // the table cannot be read. The head itself is not changed.
    setDisplay(headbox::StampDutyText, QString());
    if (code.isEmpty()) return;
    Decimal rate;
    QString description;
    if (GetVatRate(dm_, code, rate, description)) setDisplay(headbox::StampDutyText, description.trimmed());
}

} // namespace quarvo
