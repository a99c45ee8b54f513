#pragma once

// Totals of one document or quote per VAT rate (TFattCalc): at most five rates, the head
// discount, the expenses subject to VAT folded into their rate, the stamp duty and the expenses
// outside VAT, rounded with the decimals of the document's currency ("T" kind); documents in the
// old lira ("LT") follow a whole-lira scheme of their own. Used by the document editors when
// they archive, by the printouts, the summary invoices, the e-invoices and the schedule.
//
//     DocumentTotals calc(dm);
//     calc.InitFromTess(head);
//     for (const auto& line : lines) calc.AddDettaglio(line);
//     calc.ComputeTotals();
//     head.TOT_DOCUMENTO = calc.TotDocumento();
//
// Each computation starts again from the lines added since the initialisation, so computing
// twice gives the same totals.

#include "app/db/Decimal.h"
#include "app/records/DocumentRecords.h"
#include "app/records/OrderRecords.h"

#include <QString>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quarvo {

class DataModule;

// The calculator was used before it was given a head: a fault of the calling code.
class DocumentTotalsError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One VAT rate of the document.
struct VatSlot {
    Decimal ImportoLordo; // line amounts of the rate before the head discount
    Decimal Imponibile;   // taxable amount: lines after the discount, plus expenses at this rate
    Decimal Aliquota;     // the rate in percent
    Decimal Imposta;      // the VAT of the rate
};

// Document totals calculator (TFattCalc).
class DocumentTotals {
public:
    static constexpr int NMaxAliquote = 5;
    // Slots 1..SlotCount exist; a document over the limit uses slot NMaxAliquote + 1, empty.
    static constexpr int SlotCount = 7;
    static inline const QString LiraCode = QStringLiteral("LT");

    // maxRates: the rates a document may hold (invoices printed in text mode hold 7).
    explicit DocumentTotals(DataModule& dm, int maxRates = NMaxAliquote)
        : dm_(dm), maxRates_(std::clamp(maxRates, 1, SlotCount)) {}

    // Starts over on the head of an issued document (FTESS), in the head's currency or the
    // firm's when the head has none. False, with CurrencyService::UnknownCurrencyText shown,
    // for a currency missing from the table: no decimals are known to round with.
    bool InitFromTess(const records::TFTESSRecord& head);
    // Starts over on the head of a quote (FTPREVC); its discount, expenses, stamps and currency
    // are copied into Testata(), which the computation reads. Currency as above.
    bool InitFromTprevc(const records::TFTPREVCRecord& head);

    // Adds one line by its IMPORTO and IVA. A line of amount 0 is ignored; a sixth rate, and
    // every line after it, is refused with "Troppe aliquote diverse !". Throws
    // DocumentTotalsError before an initialisation.
    void AddDettaglio(const records::TFDETSRecord& line);
    void AddDettaglio(const records::TFDPREVCRecord& line);

    // Computes every total from the lines and the head. Throws DocumentTotalsError before an
    // initialisation.
    void ComputeTotals();

    // Rate slots in use; NMaxAliquote + 1 marks a document over the limit.
    int NAliquote() const { return nAliquote_; }
    bool overLimit() const { return nAliquote_ > maxRates_; }
    // Slot n, 1..SlotCount.
    const VatSlot& slot(int n) const;

    const Decimal& TotDocumento() const { return totDocumento_; }
    const Decimal& TotDocumentoEuro() const { return totDocumentoEuro_; }
    const Decimal& TotImponibileNetto() const { return totImponibileNetto_; }
    const Decimal& TotImponibile() const { return totImponibile_; }
    const Decimal& TotLordo() const { return totLordo_; }
    const Decimal& TotIva() const { return totIva_; }

    // The currency the totals are in (the firm's for a head without one).
    const QString& Valuta() const { return valuta_; }
    int DecimaliPrezzi() const { return decimaliPrezzi_; }
    int DecimaliTotali() const { return decimaliTotali_; }
    const records::TFTESSRecord& Testata() const { return testata_; }
    const records::TFTPREVCRecord& TestataPrev() const { return testataPrev_; }
    bool DaTestata() const { return daTestata_; }
    bool DaPreventivo() const { return daPreventivo_; }

private:
    using Slots = std::array<VatSlot, SlotCount>;

    void reset();
    bool takeCurrency(const QString& currency);
    void requireHead() const;
    void addLine(const Decimal& importo, const Decimal& iva);
    // The slot of a rate among those in use, or a new one; 0 when the rate passes the limit
    // (the message is shown and the document is over the limit from then on).
    int slotForRate(Slots& table, int& count, const Decimal& rate) const;
    Decimal round(const Decimal& v) const;
    void computeInCurrency();
    void computeInLire();

    DataModule& dm_;
    int maxRates_ = NMaxAliquote;

    // What the lines gave, kept apart so that each computation starts from them.
    Slots lineSlots_{};
    int lineCount_ = 0;

    Slots slots_{};
    int nAliquote_ = 0;
    Decimal totDocumento_;
    Decimal totDocumentoEuro_;
    Decimal totImponibileNetto_;
    Decimal totImponibile_;
    Decimal totLordo_;
    Decimal totIva_;

    QString valuta_;
    int decimaliPrezzi_ = 0;
    int decimaliTotali_ = 0;
    records::TFTESSRecord testata_;
    records::TFTPREVCRecord testataPrev_;
    bool daTestata_ = false;
    bool daPreventivo_ = false;
};

} // namespace quarvo
