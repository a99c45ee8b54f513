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

// What a print with totals has summed once the document is printed.
struct PrintedTotals {
    static constexpr int SlotCount = 7;
    Decimal document;
    Decimal euroEquivalent; // the document total in euro, for a document in another currency
    Decimal netGoods;       // goods less the head's discount
    Decimal taxable;
    Decimal goods;
    Decimal vat;
    std::array<Decimal, SlotCount> rateTaxable{};
    std::array<Decimal, SlotCount> rateValue{};
    std::array<Decimal, SlotCount> rateVat{};
};

class TotalsTextPrint : public LayoutTextPrint {
public:
    static constexpr int SlotCount = PrintedTotals::SlotCount;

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

    int RateCount() const;
    // The totals of the document printed last, and its VAT slots (1..SlotCount in use).
    const PrintedTotals& totals() const { return totals_; }
    // The title of the document (at most 31 characters) and its kind: "T" transport document,
    // "F" invoice.
    void setDocumentTitle(const QString& title) { documentTitle_ = title; }
    const QString& documentTitle() const { return documentTitle_; }
    void setDocumentKind(QChar kind) { documentKind_ = kind; }

protected:
    QString fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known) override;
    // Slot n (1..7) in use.
    bool slotInUse(int n) const { return n >= 1 && n <= RateCount(); }
    QString slotAmount(const std::array<Decimal, SlotCount>& values, int n, int width, int decimals) const;
    QString euroText() const;

private:
    void clearTotals();
    void takeSlotsFromCalculator();

    const int maxRates_;
    PrintedTotals totals_;
    QString documentTitle_;
    QChar documentKind_ = QLatin1Char(' ');

    std::unique_ptr<DocumentTotals> calc_;
    bool calcReady_ = false;
};

// The 93-byte record of a printed invoice in TFATT.TX.
QByteArray TFattTxRecord(const TotalsTextPrint& obj);
// Appends the invoice's record to TFATT.TX in the program folder; false (the error shown) when
// the file cannot be written.
bool AppendTFattTx(const TotalsTextPrint& obj);

} // namespace quarvo::text
