/*
 * Draws the pieces the document layouts are put together from, and turns stored row values into
 * printed text. The Add functions append items to a band at millimetre positions, and those that
 * return a double give the y where the next block may start. AppendLineTable joins the two halves:
 * it puts the captions in the page header and runs each column's cell function on each printed
 * line. No state is kept between calls; besides the arguments, only the program settings and the
 * currency decimals shape the result.
 */
#include "output/layouts/DocumentBlocks.h"

#include "app/data/CurrencyService.h"
#include "app/framework/DisplayFormat.h"
#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"

namespace quarvo::layoutblocks {

using report::ReportBand;
using report::ReportBox;
using report::ReportFont;
using report::ReportItem;
using report::ReportLine;
using report::ReportText;
using namespace layoutdata;

namespace {
// Height in millimetres of one text line in a table row.
constexpr double kRow = 4.5;

// Fewest decimals that keep the value, up to `most`.
QString shortNumber(const Decimal& v, int most) {
    // Takes the first count of decimals at which rounding changes nothing: 22 stops at 0 and 10.5
    // at 1. If none below `most` fits, the value is formatted with `most` decimals.
    for (int d = 0; d < most; ++d)
        if (v.round(d) == v) return FormatNumberIt(v, 0, d);
    return FormatNumberIt(v, 0, most);
}
} // namespace

void AddText(ReportBand& band, const QRectF& mm, const QString& text, const ReportFont& font, int alignment) {
    band.add(ReportText::at(mm, text, font, alignment));
}

void AddField(ReportBand& band, double x, double y, double w, const QString& caption, const QString& value,
              int valueAlignment) {
    band.add(ReportBox({x, y, w, kFieldHeight}, 0.15));
    band.add(ReportText::at({x + 1, y + 0.3, w - 2, 3}, caption, ReportFont::normal(5.5)));
    band.add(ReportText::at({x + 1, y + 3.3, w - 2, 4.4}, value, ReportFont::normal(8), valueAlignment));
}

void AddLinesBox(ReportBand& band, double x, double y, double w, const QString& caption,
                 const QStringList& lines) {
    band.add(ReportText::at({x, y, w, 3.5}, caption, ReportFont::normal(6.5)));
    band.add(ReportBox({x, y + 3.5, w, kLinesBoxHeight - 3.5}, 0.2));
    // The padding guarantees three entries, so three[i] below stays in range. The last line ends
    // at 4.5 + 10 + 5 = 19.5 mm, inside the 20 mm block.
    const QStringList three = ThreeLines(lines);
    for (int i = 0; i < 3; ++i)
        band.add(ReportText::at({x + 2, y + 4.5 + i * 5.0, w - 4, 5}, three[i],
                                i == 0 ? ReportFont::bolded(9) : ReportFont::normal(8.5)));
}

double AddFirm(ReportBand& band, const FirmHeading& firm, double x, double y, double w, int lineCount) {
    // The firm's name whole, however long: smaller, or on two lines.
    band.add(ReportText::fitted({x, y, w, 7}, firm.name, ReportFont::bolded(13), 8));
    // The name takes the same 7.5 mm however it was fitted, so the heading lines start at a fixed
    // height. A firm with fewer lines than `lineCount` gives a smaller bottom.
    y += 7.5;
    for (int i = 0; i < lineCount && i < firm.lines.size(); ++i) {
        band.add(ReportText::at({x, y, w, 3.6}, firm.lines[i], ReportFont::normal(7.5)));
        y += 3.6;
    }
    return y;
}

double AddFirmAndFrame(ReportBand& band, const FirmHeading& firm, int lineCount, double frameHeight) {
    const double firmBottom = AddFirm(band, firm, 0, 0, 98, lineCount);
    band.add(ReportBox({100, 0, 90, frameHeight}, 0.3));
    // The taller side decides, so what follows clears both the firm's lines and the frame.
    return std::max(firmBottom, frameHeight);
}

void AddPageNumber(ReportBand& band, const QRectF& mm) {
    // The text carries a token instead of a number, because one header band serves all the pages.
    band.add(ReportText::at(mm, QStringLiteral("Pag. ") + report::ReportDocument::pageNumberToken(),
                            ReportFont::normal(7.5), kAlignRight));
}

ReportBand LineTableCaptions(const std::vector<LineColumn>& columns) {
    ReportBand b(6, ReportBand::Kind::GroupHeader);
    b.keepWithNext = true;
    b.add(ReportBox({0, 0, kWidth, 5.5}, 0.2, QColor(232, 232, 232)));
    for (const LineColumn& c : columns)
        b.add(ReportText::at({c.x + 0.5, 0, c.width - 1, 5.5}, c.caption, ReportFont::bolded(7.5),
                             c.alignment == kAlignRight ? kAlignRight : kAlignLeft));
    return b;
}

// Works in two passes: the first finds how many text lines the longest wrapping cell needs, the
// second places the cells in a band of that height. A wrapping column's cell function runs in both
// passes, so it must return the same text each time.
ReportBand LineTableRow(const std::vector<LineColumn>& columns, const db::Row& line) {
    int rows = 1;
    for (const LineColumn& c : columns) {
        if (!c.wraps) continue;
        // About 1.7 mm per character at 8 points.
        const int perRow = std::max(1, int(c.width / 1.7));
        rows = std::max<int>(rows, int((c.cell(line).size() + perRow - 1) / perRow));
    }
    ReportBand b(kRow * rows + 0.5);
    for (const LineColumn& c : columns) {
        // On a grown row the wrapped text starts at the top, level with the other cells, which
        // keep the height of one line. On a single-line row the column's own alignment holds.
        const bool multi = c.wraps && rows > 1;
        b.add(ReportText::at({c.x + 0.5, 0, c.width - 1, multi ? kRow * rows : kRow}, c.cell(line),
                             ReportFont::normal(8), multi ? int(Qt::AlignLeft | Qt::AlignTop) : c.alignment,
                             multi));
    }
    return b;
}

void AppendCaptions(ReportBand& head, const std::vector<LineColumn>& columns, double y) {
    // Copies the items alone, shifted down by `y`; the kind and keepWithNext of the caption band
    // are not carried over. The loop keeps the temporary band alive because `items` is a data
    // member; a reference returned by a function might not do so.
    for (ReportItem it : LineTableCaptions(columns).items) {
        it.rect.translate(0, y);
        head.add(std::move(it));
    }
    // Grows the head to hold the 6 mm of captions and never shrinks a taller one.
    head.height = std::max(head.height, y + 6);
}

Decimal AppendLineTable(report::ReportDocument& doc, const std::vector<LineColumn>& columns,
                        const std::vector<db::Row>& lines, double y, bool skipTransport) {
    AppendCaptions(doc.pageHeader, columns, y);
    Decimal total;
    for (const db::Row& line : lines) {
        // Skipped before the row and the sum alike, so the returned total matches the printed
        // rows.
        if (skipTransport && IsTransportLine(line)) continue;
        doc.detail.push_back(LineTableRow(columns, line));
        total += Number(line, "IMPORTO");
    }
    return total;
}

// The columns join without gaps and end at 180 + 10 = 190 mm, so widening one means moving the x
// of those after it. `descWidth` is captured by value because the cell functions outlive this
// call.
std::vector<LineColumn> OrderColumns(int descWidth) {
    return {
        {QStringLiteral("Codice"), 0, 28, kAlignLeft, [](const db::Row& l) { return Text(l, "CODART"); }},
        {QStringLiteral("Descrizione"), 28, 70, kAlignLeft,
         [descWidth](const db::Row& l) { return MemoCell(l, false, descWidth); }, true},
        {QStringLiteral("Um"), 98, 9, kAlignLeft, [](const db::Row& l) { return UnitCell(l); }},
        {QStringLiteral("Qtà"), 107, 16, kAlignRight,
         [](const db::Row& l) { return QuantityCell(l, false); }},
        {QStringLiteral("Prezzo"), 123, 19, kAlignRight,
         [](const db::Row& l) { return UnitAmountCell(Number(l, "LIST_NETTO")); }},
        {QStringLiteral("Sconti"), 142, 15, kAlignRight, [](const db::Row& l) { return DiscountsCell(l); }},
        {QStringLiteral("Importo"), 157, 23, kAlignRight,
         [](const db::Row& l) { return LineAmountCell(Number(l, "IMPORTO")); }},
        {QStringLiteral("Iva"), 180, 10, kAlignRight,
         [](const db::Row& l) { return PlainNumberCell(Number(l, "IVA")); }},
    };
}

QString DiscountsCell(const db::Row& line) {
    QStringList parts;
    // Zero discounts are left out before joining: 10, 0 and 5 give "10+5", with no empty place
    // between.
    for (const char* c : {"SCONTO_P1", "SCONTO_P2", "SCONTO_P3"})
        if (const QString d = PlainNumberCell(Number(line, c)); !d.isEmpty()) parts << d;
    return parts.join(QLatin1Char('+'));
}

QString QuantityCell(const db::Row& line, bool oneDecimal) {
    const Decimal q = Number(line, "QTA");
    if (q.isZero()) return QString();
    // With `oneDecimal` the quantity has a fixed single decimal; otherwise it shows just the
    // decimals it needs, up to three.
    return oneDecimal ? FormatNumberIt(q, 0, 1) : shortNumber(q, 3);
}

QString UnitCell(const db::Row& line) {
    return Number(line, "QTA").isZero() ? QString() : Text(line, "UNMISURA");
}

QString UnitAmountCell(const Decimal& value) {
    // A negative count of decimals is raised to 0 before formatting.
    return value.isZero() ? QString() : FormatNumberIt(value, 0, std::max(0, UnitDecimals()));
}

QString LineAmountCell(const Decimal& value) {
    return value.isZero() ? QString() : FormatNumberIt(value, 0, ShownAmountDecimals());
}

QString StoredAmountCell(const Decimal& value) {
    return value.isZero() ? QString() : shortNumber(value, 5);
}

QString PlainNumberCell(const Decimal& value) {
    return value.isZero() ? QString() : shortNumber(value, 4);
}

QString MemoCell(const db::Row& line, bool withCode, int descWidth) {
    QString memo = Text(line, "DESCR_ESTESA");
    if (memo.isEmpty()) {
        memo = Text(line, "DESCART");
        // The cut applies to DESCART alone; a filled DESCR_ESTESA is returned whole.
        if (descWidth > 0) memo = memo.left(descWidth);
    }
    if (!withCode) return memo;
    const QString code = Text(line, "CODART");
    return code.isEmpty() ? memo : code + QStringLiteral(" ") + memo;
}

bool IsTransportLine(const db::Row& line) {
    return Text(line, "CODART").startsWith(QLatin1String("SPTRA"));
}

QString TotalText(const std::optional<LayoutTotals>& totals, Decimal LayoutTotals::*field) {
    // The member pointer picks the amount, and the decimals come from the same totals, so the
    // figures of one document agree in precision.
    return totals ? Amount((*totals).*field, totals->decimals) : QString();
}

double AddVatRows(ReportBand& band, double x, double y, const std::optional<LayoutTotals>& totals, int rows) {
    const ReportFont caption = ReportFont::normal(6.5);
    AddText(band, {x, y, 28, 3.5}, QStringLiteral("Imponibile"), caption, kAlignRight);
    AddText(band, {x + 28, y, 12, 3.5}, QStringLiteral("% Iva"), caption, kAlignRight);
    AddText(band, {x + 40, y, 26, 3.5}, QStringLiteral("Imposta"), caption, kAlignRight);
    y += 3.8;
    for (int i = 0; i < rows; ++i) {
        // Rows without a rate print nothing but still advance y, so the block is equally high for
        // each document.
        if (totals && i < int(totals->vatRows.size())) {
            const VatSummaryRow& r = totals->vatRows[size_t(i)];
            AddText(band, {x, y, 28, 4}, Amount(r.taxable, totals->decimals), ReportFont::normal(8),
                    kAlignRight);
            AddText(band, {x + 28, y, 12, 4}, shortNumber(r.rate, 2), ReportFont::normal(8), kAlignRight);
            AddText(band, {x + 40, y, 26, 4}, Amount(r.tax, totals->decimals), ReportFont::normal(8),
                    kAlignRight);
        }
        y += 4;
    }
    // y has moved past the captions and rows, so the frame steps back by both to the start. With 5
    // rows that is 3.8 + 20 = 23.8 mm, and the frame is 24.3 mm high.
    band.add(ReportBox({x - 1, y - 3.8 - 4.0 * rows, 68, 3.8 + 4.0 * rows + 0.5}, 0.15));
    return y + 0.5;
}

double AddTaxTotals(ReportBand& band, double y, const std::optional<LayoutTotals>& totals,
                    const QString& totalCaption, double totalWidth) {
    const double vatBottom = AddVatRows(band, 1, y, totals, kVatSummaryRows);
    AddField(band, 120, y, 70, QStringLiteral("Totale imponibile"), TotalText(totals, &LayoutTotals::taxable),
             kAlignRight);
    AddField(band, 120, y + 8, 70, QStringLiteral("Totale imposta"), TotalText(totals, &LayoutTotals::tax),
             kAlignRight);
    AddField(band, 120, y + 16, totalWidth, totalCaption, TotalText(totals, &LayoutTotals::total),
             kAlignRight);
    // The three cells end at 24 mm and the five VAT rows at 24.3 mm, so the VAT block sets the
    // bottom unless kVatSummaryRows is lowered.
    return std::max(vatBottom, y + 24);
}

void AddNotes(ReportBand& band, double x, double y, double w, const db::Row& head) {
    band.add(ReportBox({x, y, w, kNotesHeight}, 0.15));
    band.add(ReportText::at({x + 1, y + 0.3, 20, 3}, QStringLiteral("Note"), ReportFont::normal(5.5)));
    band.add(ReportText::at({x + 1, y + 3.2, w - 2, 4.2}, Text(head, "NOTA1"), ReportFont::normal(8)));
    band.add(ReportText::at({x + 1, y + 7.4, w - 2, 4.2}, Text(head, "NOTA2"), ReportFont::normal(8)));
}

void AddSignature(ReportBand& band, double x, double y, double w, const QString& caption) {
    band.add(ReportBox({x, y, w, 14}, 0.15));
    band.add(ReportText::at({x + 1, y + 0.3, w - 2, 3.5}, caption, ReportFont::normal(6.5)));
}

BankCaptions BankCaptionsOf(const db::Row& head, bool quote) {
    BankCaptions c;
    const QString rif = Text(head, "RIF_BANCA"), nat = Text(head, "NAZIONALITA");
    // Only N and E change the code caption; any other nationality keeps the default one, while the
    // bank caption still follows RIF_BANCA.
    const bool coded = nat == QLatin1String("N") || nat == QLatin1String("E");
    if (rif == QLatin1String("V")) {
        c.bank = QStringLiteral("Vs.Banca di Appoggio");
        if (coded) c.code = quote ? QStringLiteral("Vs.Codice IBAN") : QStringLiteral("Cod.IBAN");
    } else if (rif == QLatin1String("N")) {
        c.bank = QStringLiteral("Ns.Banca di Appoggio");
        if (coded) c.code = quote ? QStringLiteral("Ns.Codice IBAN") : QStringLiteral("Cod.IBAN");
    }
    return c;
}

QString BankCodeOf(const db::Row& head) {
    const QString stored = Text(head, "BANCA_COD_BBAN");
    if (!stored.isEmpty()) return stored;
    const QString iban = Text(head, "BANCA_IBAN"), cin = Text(head, "BANCA_CIN");
    const QString abiCab = Text(head, "BANCA_ABI_CAB"), account = Text(head, "BANCA_N_CC");
    // The parts make 4 + 1 + 10 + 12 = 27 characters, the length of an Italian IBAN. A part of the
    // wrong length gives an empty result instead of a malformed code; the check digits themselves
    // are not verified.
    if (iban.size() != 4 || cin.size() != 1 || abiCab.size() != 10 || account.isEmpty() ||
        account.size() > 12)
        return {};
    return iban + cin + abiCab + ZeroPadLeft(account, 12);
}

QString AbiOf(const db::Row& head) {
    return head.has(QStringLiteral("BANCA_ABI_CAB"))
               ? head.text(QStringLiteral("BANCA_ABI_CAB")).mid(0, 5).trimmed()
               : QString();
}

QString CabOf(const db::Row& head) {
    // Cut by position first and trimmed afterwards, so a blank ABI does not pull the CAB forward:
    // five blanks and 12345 still give 12345 here.
    return head.has(QStringLiteral("BANCA_ABI_CAB"))
               ? head.text(QStringLiteral("BANCA_ABI_CAB")).mid(5, 5).trimmed()
               : QString();
}

QString CreditLine() {
    const ProgramSettings& s = Settings();
    if (s.ReportCreditText.trimmed().isEmpty()) return QString();
    QString line = s.ReportCreditText.trimmed() + QStringLiteral(" Vers.") + s.VersionNumber.trimmed();
    if (!s.ReportCreditMaker.trimmed().isEmpty())
        line += QStringLiteral(" - ") + s.ReportCreditMaker.trimmed();
    return line;
}

QString TransportStartText(const db::Row& head) {
    const QString time = Text(head, "H_INIZIOTRAS") + QStringLiteral(":") + Text(head, "M_INIZIOTRAS");
    const QDate date = Date(head, "D_INIZIOTRAS");
    // When both hour and minute are empty only the colon is left, which counts as no time, as does
    // 00:00.
    if (time == QLatin1String("00:00") || time == QLatin1String(":") || IsEmptyDate(date)) return QString();
    return DateText(date) + QStringLiteral(" ") + time;
}

QString WeightText(const db::Row& head) {
    const Decimal w = Number(head, "PESO");
    // A default Decimal is zero, so negative weights are left blank too.
    if (w <= Decimal()) return QString();
    return FormatNumberIt(w, 0, 1) + QStringLiteral(" ") + Text(head, "UM_PESO");
}

QString TaxIdsText(const std::optional<records::TFANACRecord>& party, const QString& vatPrefix) {
    if (!party) return QString();
    const QString cf = party->CODICE_FISCALE.trimmed(), vat = party->PARTITA_IVA.trimmed();
    // The prefix is added only to a VAT number that is there, so it never prints by itself.
    const QString vatText =
        vat.isEmpty() ? QString() : (vatPrefix.isEmpty() ? vat : vatPrefix + QStringLiteral(" ") + vat);
    if (!cf.isEmpty() && !vatText.isEmpty()) return cf + QStringLiteral(" / ") + vatText;
    return cf.isEmpty() ? vatText : cf;
}

QString DocumentName(const QString& title, const DocumentLayoutData& data) {
    return title + QStringLiteral(" ") + data.doc.displayNumber.trimmed();
}

QStringList DestinationOrPartyLines(const DocumentLayoutData& data) {
    return data.hasDestination ? data.destinationLines : data.partyLines;
}

QStringList ThreeLines(const QStringList& lines) {
    // Lines after the third are dropped; mid() accepts a shorter list, which the loop then fills
    // up.
    QStringList l = lines.mid(0, 3);
    while (l.size() < 3)
        l << QString();
    return l;
}

} // namespace quarvo::layoutblocks
