/*
 * Builds the VAT breakdown and the totals of one document from its head and lines. An Init call
 * clears the object and takes the head with its currency decimals; AddDettaglio then gathers
 * amounts by rate in lineSlots_; ComputeTotals copies them to slots_ and applies discount, taxed
 * expenses and VAT there. Lira documents take a whole-lira path of their own, the others round
 * through CurrencyService.
 */
#include "documents/DocumentTotals.h"

#include "app/data/CurrencyService.h"
#include "app/util/Messages.h"

#include <algorithm>

namespace quarvo {

namespace {

const QString kTooManyRates = QStringLiteral("Troppe aliquote diverse !");
// The fixed value of the euro in lire.
const Decimal kLireInEuro = Decimal::fromUnits(193627, 2);

// a x percent / 100, exact.
Decimal percentOf(const Decimal& a, const Decimal& percent) {
    // Trailing zero decimals dropped first: lire amounts at the columns' six decimals would
    // otherwise outgrow 64 bits after two percentages.
    const Decimal p = a.normalized() * percent.normalized();
    // Two more decimals are enough to divide by 100 without loss, up to the MaxScale cap: 12.5 at
    // 4.5 percent multiplies to 56.25 and gives 0.5625.
    return Decimal::divide(p, Decimal(100), std::min(p.scale() + 2, Decimal::MaxScale));
}

Decimal wholePart(const Decimal& v) {
    return v.truncate(0);
}

Decimal fracPart(const Decimal& v) {
    return v - v.truncate(0);
}

} // namespace

void DocumentTotals::reset() {
    lineSlots_ = Slots{};
    lineCount_ = 0;
    slots_ = Slots{};
    nAliquote_ = 0;
    totDocumento_ = totDocumentoEuro_ = totImponibileNetto_ = totImponibile_ = totLordo_ = totIva_ =
        Decimal(0);
    testata_ = records::TFTESSRecord{};
    testataPrev_ = records::TFTPREVCRecord{};
    daTestata_ = daPreventivo_ = false;
}

// After a false result valuta_ holds the refused code and both decimal counts are 0. The Init
// methods have already marked the head as taken by then, so requireHead does not stop such a
// document: the caller must heed the result.
bool DocumentTotals::takeCurrency(const QString& currency) {
    CurrencyService service(dm_);
    valuta_ = CurrencyService::DocumentCurrency(currency);
    decimaliPrezzi_ = decimaliTotali_ = 0;
    // Without the firm's currency either, the start-up has already said so.
    if (!valuta_.isEmpty() && !service.CurrencyExists(valuta_)) {
        Messages::error(CurrencyService::UnknownCurrencyText(valuta_));
        return false;
    }
    decimaliPrezzi_ = service.GetDecimals(valuta_, QStringLiteral("U"));
    decimaliTotali_ = service.GetDecimals(valuta_, QStringLiteral("T"));
    return true;
}

bool DocumentTotals::InitFromTess(const records::TFTESSRecord& head) {
    // The reset comes before head is read, so head must not be a reference to this object's own
    // Testata().
    reset();
    testata_ = head;
    daTestata_ = true;
    return takeCurrency(head.VALUTA);
}

bool DocumentTotals::InitFromTprevc(const records::TFTPREVCRecord& head) {
    reset();
    testataPrev_ = head;
    daPreventivo_ = true;
    // The compute methods read testata_ alone, so a quote's amounts are carried over here; a
    // further head field used there must be added to this list.
    testata_.SCONTO = head.SCONTO;
    testata_.SPESE_NOIVA = head.SPESE_NOIVA;
    testata_.DSPESE_NOIVA = head.DSPESE_NOIVA;
    testata_.SPESE_IVA = head.SPESE_IVA;
    testata_.PSPESE_IVA = head.PSPESE_IVA;
    testata_.BOLLI = head.BOLLI;
    testata_.DBOLLI = head.DBOLLI;
    testata_.VALUTA = head.VALUTA;
    return takeCurrency(head.VALUTA);
}

void DocumentTotals::requireHead() const {
    if (!daTestata_ && !daPreventivo_) throw DocumentTotalsError("TfattCalc: adddettaglio no TESS no TPREV ");
}

const VatSlot& DocumentTotals::slot(int n) const {
    if (n < 1 || n > SlotCount) throw DocumentTotalsError("TfattCalc: slot out of range");
    return slots_[static_cast<size_t>(n - 1)];
}

void DocumentTotals::AddDettaglio(const records::TFDETSRecord& line) {
    requireHead();
    addLine(line.IMPORTO, line.IVA);
}

void DocumentTotals::AddDettaglio(const records::TFDPREVCRecord& line) {
    requireHead();
    addLine(line.IMPORTO, line.IVA);
}

// Finds the rate by exact value among the first count slots, else opens the next one. A new slot
// is just counted here: the caller must write Aliquota into it, or the next search would miss it.
// With maxRates_ at 5, the sixth rate raises count to 6 and returns 0.
int DocumentTotals::slotForRate(Slots& table, int& count, const Decimal& rate) const {
    for (int i = 1; i <= count; ++i)
        if (table[static_cast<size_t>(i - 1)].Aliquota == rate) return i;
    if (count > maxRates_) return 0; // already over the limit: the extra slot stays empty
    ++count;
    if (count > maxRates_) {
        Messages::error(kTooManyRates);
        return 0;
    }
    return count;
}

void DocumentTotals::addLine(const Decimal& importo, const Decimal& iva) {
    if (importo.isZero()) return; // descriptive lines
    if (lineCount_ > maxRates_) {
        Messages::error(kTooManyRates);
        return;
    }
    const int n = slotForRate(lineSlots_, lineCount_, iva);
    if (n > 0) {
        VatSlot& s = lineSlots_[static_cast<size_t>(n - 1)];
        s.Imponibile += importo;
        s.Aliquota = iva;
        s.ImportoLordo = s.Imponibile;
    }
    // While lines come in, the slots read as the lines made them.
    slots_ = lineSlots_;
    nAliquote_ = lineCount_;
}

Decimal DocumentTotals::round(const Decimal& v) const {
    return CurrencyService(dm_).RoundTo(decimaliTotali_, v);
}

void DocumentTotals::ComputeTotals() {
    requireHead();
    // The compute methods discount slots_ in place. Without this fresh copy, a second call with a
    // 10 percent discount would take 100 to 90 and then to 81.
    slots_ = lineSlots_;
    nAliquote_ = lineCount_;
    totDocumento_ = totDocumentoEuro_ = totImponibileNetto_ = totImponibile_ = totLordo_ = totIva_ =
        Decimal(0);
    if (valuta_.trimmed() == LiraCode)
        computeInLire();
    else
        computeInCurrency();
}

void DocumentTotals::computeInCurrency() {
    // With maxRates_ at 7, an eighth rate leaves nAliquote_ at 8, one past the array, hence the
    // cap.
    const size_t n = static_cast<size_t>(std::min(nAliquote_, SlotCount));
    for (size_t i = 0; i < n; ++i)
        totLordo_ += round(slots_[i].Imponibile);
    Decimal net;
    for (size_t i = 0; i < n; ++i) {
        VatSlot& s = slots_[i];
        // The discount comes before the expenses, so SPESE_IVA is not discounted. With two
        // decimals, 100 at 22 percent less 10 percent gives 90; expenses of 10 at 22 make it 100,
        // VAT is 22 and the document total 122, while totImponibileNetto_ stays 90.
        s.Imponibile = round(s.Imponibile - percentOf(s.Imponibile, testata_.SCONTO));
        net += round(s.Imponibile);
    }
    totImponibileNetto_ = round(net);

    // Expenses may open a rate that no line has. If that passes the limit, slotForRate shows the
    // message and they stay out of the totals.
    if (!testata_.SPESE_IVA.isZero()) {
        if (overLimit()) {
            Messages::error(kTooManyRates);
        } else if (const int k = slotForRate(slots_, nAliquote_, testata_.PSPESE_IVA); k > 0) {
            VatSlot& s = slots_[static_cast<size_t>(k - 1)];
            s.Imponibile += round(testata_.SPESE_IVA);
            s.Aliquota = testata_.PSPESE_IVA;
        }
    }

    const size_t m = static_cast<size_t>(std::min(nAliquote_, SlotCount));
    for (size_t i = 0; i < m; ++i) {
        VatSlot& s = slots_[i];
        s.Imposta = round(percentOf(s.Imponibile, s.Aliquota));
        totIva_ += s.Imposta;
        totDocumento_ += s.Imposta + s.Imponibile;
        totImponibile_ += s.Imponibile;
    }
    totDocumentoEuro_ = Decimal(0);
    totDocumento_ += round(testata_.SPESE_NOIVA) + round(testata_.BOLLI);
}

void DocumentTotals::computeInLire() {
    const size_t n = static_cast<size_t>(std::min(nAliquote_, SlotCount));
    Decimal sum;
    for (size_t i = 0; i < n; ++i) {
        VatSlot& s = slots_[i];
        totLordo_ += s.Imponibile;
        s.Imponibile = s.Imponibile - percentOf(s.Imponibile, testata_.SCONTO);
        sum += s.Imponibile;
    }
    // Adding 0.5 and cutting rounds a positive sum to the nearest lira, halves upward: 601.5
    // becomes 602.
    totImponibileNetto_ = wholePart(sum + Decimal::fromUnits(5, 1));

    // The whole lire lost by cutting each rate go back to the rates with the largest fractions
    // first, then to any rate with a fraction, so that the rates add up to the rounded total.
    Decimal remainder = totImponibileNetto_;
    for (size_t i = 0; i < n; ++i)
        remainder -= wholePart(slots_[i].Imponibile);
    for (size_t i = 0; i < n && remainder > Decimal(0); ++i) {
        VatSlot& s = slots_[i];
        if (fracPart(s.Imponibile) > Decimal::fromUnits(49, 2)) {
            s.Imponibile = wholePart(s.Imponibile + Decimal::fromUnits(5, 1));
            remainder -= Decimal(1);
        }
    }
    for (size_t i = 0; i < n && remainder > Decimal(0); ++i) {
        VatSlot& s = slots_[i];
        if (fracPart(s.Imponibile) > Decimal(0)) {
            s.Imponibile = wholePart(s.Imponibile + Decimal::fromUnits(9, 1));
            remainder -= Decimal(1);
        }
    }
    if (remainder > Decimal(0)) Messages::error(QStringLiteral("Errore nella ricomposizione\rdella somma."));

    if (!testata_.SPESE_IVA.isZero()) {
        if (overLimit()) {
            Messages::error(kTooManyRates);
        } else if (const int k = slotForRate(slots_, nAliquote_, testata_.PSPESE_IVA); k > 0) {
            VatSlot& s = slots_[static_cast<size_t>(k - 1)];
            s.Imponibile += testata_.SPESE_IVA;
            s.Aliquota = testata_.PSPESE_IVA;
            s.ImportoLordo = s.Imponibile;
        }
    }

    const size_t m = static_cast<size_t>(std::min(nAliquote_, SlotCount));
    for (size_t i = 0; i < m; ++i) {
        VatSlot& s = slots_[i];
        // For example, 1005 at 20 percent is exactly 201 and stays so, while 1006 gives 201.2 and
        // is charged as 202.
        const Decimal v = percentOf(s.Imponibile, s.Aliquota);
        // VAT goes up to the next whole lira.
        s.Imposta = fracPart(v).isZero() ? v : wholePart(v) + Decimal(1);
        totIva_ += s.Imposta;
        totDocumento_ += s.Imposta + s.Imponibile;
        totImponibile_ += s.Imponibile;
    }
    totDocumento_ += testata_.SPESE_NOIVA + testata_.BOLLI;
    // Converted last, once expenses and stamps are in: 193627 lire come to 100 euro.
    totDocumentoEuro_ = totDocumento_ / kLireInEuro;
}

} // namespace quarvo
