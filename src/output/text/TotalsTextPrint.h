#pragma once

// Text print of accompanying invoices and delivery notes with totals (TFattACCpr): the
// delivery-note catalogue plus the VAT slots, the totals and the lire reconciliation, taken from
// the document calculator (DocumentTotals) as the lines are printed; the footer rows ("CO")
// print on the last page only. With the installation's client code 5, a printed invoice under
// 300000 of a layout other than "BO" adds its record to TFATT.TX.

#include "app/db/Decimal.h"
#include "output/text/LayoutTextPrint.h"

#include <QChar>

#include <array>
#include <memory>

namespace quarvo {
class DocumentTotals;
}

namespace quarvo::text {

class TotalsTextPrint : public LayoutTextPrint {
public:
    static constexpr int SlotCount = 7;

    explicit TotalsTextPrint(DataModule& dm, int maxRates = 5);
    ~TotalsTextPrint() override;

    // The base, then every total and slot cleared.
    bool Init(const QByteArray& strStart, const QByteArray& strStop, const QString& layoutKey, bool openPort,
              bool askPrinter) override;
    void SetDocument(const records::TFTESSRecord& head, const records::TFANACRecord& party,
                     const records::TFLUDERecord& destination) override;
    // The detail, then its amount into the slot of its rate; more than MaxRates rates: "Troppe
    // aliquote diverse !" and false.
    bool PrintDetail(const records::TFDETSRecord& row) override;
    // Nothing on a page break; on the last page the totals, then the footer rows.
    bool PrintFooter(const records::TFDETSRecord& row, bool isLast) override;

    int MaxRates;
    int RateCount() const;
    Decimal DocumentTotal;
    Decimal EuroEquivalent;
    Decimal NetGoodsTotal;
    Decimal TaxableTotal;
    Decimal GoodsTotal;
    Decimal VatTotal;
    std::array<Decimal, SlotCount> RateTaxable{};
    std::array<Decimal, SlotCount> RateValue{};
    std::array<Decimal, SlotCount> RateVat{};
    QString DocumentTitle;                 // at most 31 characters
    QChar DocumentKind = QLatin1Char(' '); // "T" transport document, "F" invoice

protected:
    QString fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known) override;
    // Slot n (1..7) in use.
    bool slotInUse(int n) const { return n >= 1 && n <= RateCount(); }
    QString slotAmount(const std::array<Decimal, SlotCount>& values, int n, int width, int decimals) const;
    QString euroText() const;

private:
    void clearTotals();
    void takeSlotsFromCalculator();

    std::unique_ptr<DocumentTotals> calc_;
    bool calcReady_ = false;
};

// The 93-byte record of a printed invoice in TFATT.TX.
QByteArray TFattTxRecord(const TotalsTextPrint& obj);
// Appends the invoice's record to TFATT.TX in the program folder; false (the error shown) when
// the file cannot be written.
bool AppendTFattTx(const TotalsTextPrint& obj);

} // namespace quarvo::text
