#include "output/text/TotalsTextPrint.h"

#include "app/util/FileErrors.h"

#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "app/util/TextOutput.h"
#include "documents/DocumentTotals.h"

#include <QFile>

namespace quarvo::text {

namespace {

// Invoices print up to seven rates: the calculator is given the limit when it takes one.
const Decimal kTxLimit = Decimal(300000);

} // namespace

TotalsTextPrint::TotalsTextPrint(DataModule& dm, int maxRates) : LayoutTextPrint(dm), maxRates_(maxRates) {}

TotalsTextPrint::~TotalsTextPrint() = default;

void TotalsTextPrint::clearTotals() {
    totals_.document = totals_.euroEquivalent = totals_.netGoods = totals_.taxable = totals_.goods =
        totals_.vat = Decimal(0);
    totals_.rateTaxable.fill(Decimal(0));
    totals_.rateValue.fill(Decimal(0));
    totals_.rateVat.fill(Decimal(0));
    calc_ = std::make_unique<DocumentTotals>(dm_, maxRates_);
    calcReady_ = false;
}

bool TotalsTextPrint::Init(const QByteArray& strStart, const QByteArray& strStop, const QString& layoutKey,
                           bool openPort, bool askPrinter) {
    const bool ok = LayoutTextPrint::Init(strStart, strStop, layoutKey, openPort, askPrinter);
    clearTotals();
    return ok;
}

void TotalsTextPrint::SetDocument(const records::TFTESSRecord& head, const records::TFANACRecord& party,
                                  const records::TFLUDERecord& destination) {
    LayoutTextPrint::SetDocument(head, party, destination);
    if (!calc_) clearTotals();
    calc_->InitFromTess(head);
    calcReady_ = true;
}

int TotalsTextPrint::RateCount() const {
    return calc_ ? std::min(calc_->NAliquote(), SlotCount) : 0;
}

void TotalsTextPrint::takeSlotsFromCalculator() {
    for (int n = 1; n <= SlotCount; ++n) {
        const VatSlot& s = calc_->slot(n);
        const size_t i = static_cast<size_t>(n - 1);
        totals_.rateTaxable[i] = s.Imponibile;
        totals_.rateValue[i] = s.Aliquota;
        totals_.rateVat[i] = s.Imposta;
    }
}

bool TotalsTextPrint::PrintDetail(const records::TFDETSRecord& row) {
    if (!LayoutTextPrint::PrintDetail(row)) return false;
    if (row.IMPORTO.isZero()) return true;
    if (!calcReady_) SetDocument(head(), party(), destination());
    calc_->AddDettaglio(row);
    // The calculator has shown "Troppe aliquote diverse !".
    if (calc_->overLimit() || calc_->NAliquote() > maxRates_) return false;
    takeSlotsFromCalculator();
    return true;
}

bool TotalsTextPrint::PrintFooter(const records::TFDETSRecord& row, bool isLast) {
    if (!isLast) return true;
    if (!calcReady_) SetDocument(head(), party(), destination());
    calc_->ComputeTotals();
    // Expenses at a rate of their own may pass the limit (the calculator has said so).
    if (calc_->overLimit() || calc_->NAliquote() > maxRates_) return false;
    takeSlotsFromCalculator();
    totals_.goods = calc_->TotLordo();
    totals_.netGoods = calc_->TotImponibileNetto();
    totals_.vat = calc_->TotIva();
    totals_.document = calc_->TotDocumento();
    totals_.taxable = calc_->TotImponibile();
    totals_.euroEquivalent = calc_->TotDocumentoEuro();

    const auto rows = readLayout(QStringLiteral("CO"));
    if (!rows) return false;
    if (!printPlacedRows(*rows, row)) return false;

    if (Settings().Vortancli == 5 && totals_.document < kTxLimit && layoutKey() != QLatin1String("BO"))
        AppendTFattTx(*this);
    return true;
}

QString TotalsTextPrint::slotAmount(const std::array<Decimal, SlotCount>& values, int n, int width,
                                    int decimals) const {
    if (!slotInUse(n)) return QString();
    return amount(values[static_cast<size_t>(n - 1)], width, decimals);
}

QString TotalsTextPrint::euroText() const {
    if (totals_.euroEquivalent.isZero() || money().currency.trimmed() == QLatin1String("EU"))
        return QString();
    return QStringLiteral("Euro  ") + FormatNumberIt(totals_.euroEquivalent, 0, 2).trimmed();
}

QString TotalsTextPrint::fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known) {
    known = true;
    if (id == 0 || (id >= 90 && id <= 99) || (id >= 102 && id <= 125) || id == 127 || id == 128 || id > 129) {
        unknownField(QStringLiteral("FattAccPr"), id);
        return QString();
    }
    if (id == 13) return documentTitle_.trimmed();
    if (id == 73) return QStringLiteral("XX");
    if (id == 44 || id == 72 || id == 88 || id == 89) return QString();
    const bool own =
        (id >= 38 && id <= 62) || id == 70 || id == 71 || id == 81 || id == 82 || id == 100 || id == 101;
    if (!own) return LayoutTextPrint::fieldValue(row, id, width, known);
    if (Settings().CurrentDocNoPrezzi) return QString();
    const int d = money().amountDecimals;
    switch (id) {
    case 38:
        return amount(totals_.goods, width, d);
    case 39:
        return amount(head().SCONTO, width, 1);
    case 40:
        return amount(totals_.netGoods, width, d);
    case 41:
        return amount(head().SPESE_IVA, width, d);
    case 42:
        return amount(head().SPESE_NOIVA, width, d);
    case 43:
        return amount(head().BOLLI, width, d);
    case 60:
        return documentKind_ == QLatin1Char('F') ? amount(totals_.document, width, d) : QString();
    case 61:
        return FitWidthRight(head().DSPESE_NOIVA, width);
    case 62:
        return FitWidthRight(head().DBOLLI, width);
    case 70:
        return amount(totals_.goods - totals_.netGoods, width, d);
    case 71:
        return amount(totals_.vat, width, d);
    case 81:
        return documentKind_ == QLatin1Char('T') ? QStringLiteral("  >>Totale D.D.T.") : QString();
    case 82:
        return documentKind_ == QLatin1Char('T') ? amount(totals_.document, width, d) : QString();
    case 100:
        return documentKind_ == QLatin1Char('T') ? euroText() : QString();
    case 101:
        return documentKind_ == QLatin1Char('F') ? euroText() : QString();
    default:
        break;
    }
    if (id >= 45 && id <= 49) return slotAmount(totals_.rateTaxable, id - 44, width, d);
    if (id >= 50 && id <= 54) return slotAmount(totals_.rateValue, id - 49, width, 0);
    if (id >= 55 && id <= 59) return slotAmount(totals_.rateVat, id - 54, width, d);
    return QString();
}

namespace {

// One length-prefixed string of `size` characters: the length byte, the characters, zeros.
void appendShortString(QByteArray& out, const QString& text, int size) {
    const QByteArray bytes = text.left(size).toLatin1();
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
    out.append(QByteArray(size - bytes.size(), '\0'));
}

QString wholeUnits(const Decimal& v) {
    return FitWidthRight(v.round(0).toString(0), 7);
}

} // namespace

QByteArray TFattTxRecord(const TotalsTextPrint& obj) {
    QByteArray r;
    r.reserve(93);
    appendShortString(r, obj.head().N_DOCUMENTO.trimmed().left(12), 12);
    appendShortString(r, DateText(obj.head().D_DOCUMENTO), 10);
    const bool slot1Vat = obj.RateCount() >= 1 && !obj.totals().rateVat[0].isZero();
    appendShortString(
        r, slot1Vat ? FitWidthRight(obj.totals().rateValue[0].round(0).toString(0), 2) : QStringLiteral("  "),
        3);
    appendShortString(r, slot1Vat ? wholeUnits(obj.totals().rateTaxable[0]) : QString(), 7);
    appendShortString(r, slot1Vat ? wholeUnits(obj.totals().rateVat[0]) : QString(), 7);
    appendShortString(r, obj.party().C_CLIFOR.trimmed().left(9), 9);
    appendShortString(r, obj.party().RAGIONESOCIALE.trimmed().left(30), 30);
    appendShortString(r, wholeUnits(obj.totals().document), 7);
    return r;
}

bool AppendTFattTx(const TotalsTextPrint& obj) {
    QFile file(Settings().ProgramFolder + QStringLiteral("TFATT.TX"));
    const QByteArray record = TFattTxRecord(obj);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append) &&
                    file.write(record) == record.size() && file.flush();
    if (!ok) {
        Messages::error(QStringLiteral("Errore scrittura file TFATT.TX:") + FileErrorText(file));
        return false;
    }
    return true;
}

} // namespace quarvo::text
