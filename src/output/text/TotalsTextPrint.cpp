#include "output/text/TotalsTextPrint.h"

#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "documents/DocumentTotals.h"
#include "output/text/TextOutput.h"

#include <QFile>

namespace quarvo::text {

namespace {

// Invoices print up to seven rates: the calculator is given the limit when it takes one.
const Decimal kTxLimit = Decimal(300000);

} // namespace

TotalsTextPrint::TotalsTextPrint(DataModule& dm, int maxRates) : LayoutTextPrint(dm), MaxRates(maxRates) {}

TotalsTextPrint::~TotalsTextPrint() = default;

void TotalsTextPrint::clearTotals() {
    DocumentTotal = EuroEquivalent = NetGoodsTotal = TaxableTotal = GoodsTotal = VatTotal = Decimal(0);
    RateTaxable.fill(Decimal(0));
    RateValue.fill(Decimal(0));
    RateVat.fill(Decimal(0));
    calc_ = std::make_unique<DocumentTotals>(dm_, MaxRates);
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
        RateTaxable[i] = s.Imponibile;
        RateValue[i] = s.Aliquota;
        RateVat[i] = s.Imposta;
    }
}

bool TotalsTextPrint::PrintDetail(const records::TFDETSRecord& row) {
    if (!LayoutTextPrint::PrintDetail(row)) return false;
    if (row.IMPORTO.isZero()) return true;
    if (!calcReady_) SetDocument(Head, Party, Destination);
    calc_->AddDettaglio(row);
    // The calculator has shown "Troppe aliquote diverse !".
    if (calc_->overLimit() || calc_->NAliquote() > MaxRates) return false;
    takeSlotsFromCalculator();
    return true;
}

bool TotalsTextPrint::PrintFooter(const records::TFDETSRecord& row, bool isLast) {
    if (!isLast) return true;
    if (!calcReady_) SetDocument(Head, Party, Destination);
    calc_->ComputeTotals();
    // Expenses at a rate of their own may pass the limit (the calculator has said so).
    if (calc_->overLimit() || calc_->NAliquote() > MaxRates) return false;
    takeSlotsFromCalculator();
    GoodsTotal = calc_->TotLordo();
    NetGoodsTotal = calc_->TotImponibileNetto();
    VatTotal = calc_->TotIva();
    DocumentTotal = calc_->TotDocumento();
    TaxableTotal = calc_->TotImponibile();
    EuroEquivalent = calc_->TotDocumentoEuro();

    const auto rows = readLayout(QStringLiteral("CO"));
    if (!rows) return false;
    if (!printPlacedRows(*rows, row)) return false;

    if (Settings().Vortancli == 5 && DocumentTotal < kTxLimit && LayoutKey != QLatin1String("BO"))
        AppendTFattTx(*this);
    return true;
}

QString TotalsTextPrint::slotAmount(const std::array<Decimal, SlotCount>& values, int n, int width,
                                    int decimals) const {
    if (!slotInUse(n)) return QString();
    return amount(values[static_cast<size_t>(n - 1)], width, decimals);
}

QString TotalsTextPrint::euroText() const {
    if (EuroEquivalent.isZero() || Currency.trimmed() == QLatin1String("EU")) return QString();
    return QStringLiteral("Euro  ") + FormatNumberIt(EuroEquivalent, 0, 2).trimmed();
}

QString TotalsTextPrint::fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known) {
    known = true;
    if (id == 0 || (id >= 90 && id <= 99) || (id >= 102 && id <= 125) || id == 127 || id == 128 || id > 129) {
        unknownField(QStringLiteral("FattAccPr"), id);
        return QString();
    }
    if (id == 13) return DocumentTitle.trimmed();
    if (id == 73) return QStringLiteral("XX");
    if (id == 44 || id == 72 || id == 88 || id == 89) return QString();
    const bool own =
        (id >= 38 && id <= 62) || id == 70 || id == 71 || id == 81 || id == 82 || id == 100 || id == 101;
    if (!own) return LayoutTextPrint::fieldValue(row, id, width, known);
    if (Settings().CurrentDocNoPrezzi) return QString();
    const int d = AmountDecimals;
    switch (id) {
    case 38:
        return amount(GoodsTotal, width, d);
    case 39:
        return amount(Head.SCONTO, width, 1);
    case 40:
        return amount(NetGoodsTotal, width, d);
    case 41:
        return amount(Head.SPESE_IVA, width, d);
    case 42:
        return amount(Head.SPESE_NOIVA, width, d);
    case 43:
        return amount(Head.BOLLI, width, d);
    case 60:
        return DocumentKind == QLatin1Char('F') ? amount(DocumentTotal, width, d) : QString();
    case 61:
        return FitWidthRight(Head.DSPESE_NOIVA, width);
    case 62:
        return FitWidthRight(Head.DBOLLI, width);
    case 70:
        return amount(GoodsTotal - NetGoodsTotal, width, d);
    case 71:
        return amount(VatTotal, width, d);
    case 81:
        return DocumentKind == QLatin1Char('T') ? QStringLiteral("  >>Totale D.D.T.") : QString();
    case 82:
        return DocumentKind == QLatin1Char('T') ? amount(DocumentTotal, width, d) : QString();
    case 100:
        return DocumentKind == QLatin1Char('T') ? euroText() : QString();
    case 101:
        return DocumentKind == QLatin1Char('F') ? euroText() : QString();
    default:
        break;
    }
    if (id >= 45 && id <= 49) return slotAmount(RateTaxable, id - 44, width, d);
    if (id >= 50 && id <= 54) return slotAmount(RateValue, id - 49, width, 0);
    if (id >= 55 && id <= 59) return slotAmount(RateVat, id - 54, width, d);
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
    appendShortString(r, obj.Head.N_DOCUMENTO.trimmed().left(12), 12);
    appendShortString(r, DateText(obj.Head.D_DOCUMENTO), 10);
    const bool slot1Vat = obj.RateCount() >= 1 && !obj.RateVat[0].isZero();
    appendShortString(
        r, slot1Vat ? FitWidthRight(obj.RateValue[0].round(0).toString(0), 2) : QStringLiteral("  "), 3);
    appendShortString(r, slot1Vat ? wholeUnits(obj.RateTaxable[0]) : QString(), 7);
    appendShortString(r, slot1Vat ? wholeUnits(obj.RateVat[0]) : QString(), 7);
    appendShortString(r, obj.Party.C_CLIFOR.trimmed().left(9), 9);
    appendShortString(r, obj.Party.RAGIONESOCIALE.trimmed().left(30), 30);
    appendShortString(r, wholeUnits(obj.DocumentTotal), 7);
    return r;
}

bool AppendTFattTx(const TotalsTextPrint& obj) {
    QFile file(Settings().ProgramFolder + QStringLiteral("TFATT.TX"));
    const QByteArray record = TFattTxRecord(obj);
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append) &&
                    file.write(record) == record.size() && file.flush();
    if (!ok) {
        Messages::error(QStringLiteral("Errore scrittura file TFATT.TX:") + file.errorString());
        return false;
    }
    return true;
}

} // namespace quarvo::text
