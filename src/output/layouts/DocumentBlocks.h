#pragma once

// The blocks the eight document layouts share, on top of LayoutBlocks: captioned cells, framed
// address blocks, the firm heading lines, the line table with its column rules, the VAT summary
// and the fixed texts. Every block takes its band and its top-left corner in millimetres.

#include "output/layouts/LayoutData.h"

#include <functional>
#include <vector>

namespace quarvo::layoutblocks {

inline const int kAlignLeft = Qt::AlignLeft | Qt::AlignVCenter;
inline const int kAlignRight = Qt::AlignRight | Qt::AlignVCenter;
inline const int kAlignCenter = Qt::AlignHCenter | Qt::AlignVCenter;

// A plain text item.
void AddText(report::ReportBand& band, const QRectF& mm, const QString& text,
             const report::ReportFont& font = report::ReportFont::normal(8), int alignment = kAlignLeft);
// A framed cell: the caption small at its top, the value under it. Height 8 mm.
constexpr double kFieldHeight = 8;
void AddField(report::ReportBand& band, double x, double y, double w, const QString& caption,
              const QString& value, int valueAlignment = kAlignLeft);
// A framed block of three lines (the first bold) under its caption; 20 mm high in all.
constexpr double kLinesBoxHeight = 20;
void AddLinesBox(report::ReportBand& band, double x, double y, double w, const QString& caption,
                 const QStringList& lines);
// The firm's name and its first `lineCount` heading lines; the bottom in mm.
double AddFirm(report::ReportBand& band, const FirmHeading& firm, double x, double y, double w,
               int lineCount);
// The firm's heading at the left (`lineCount` lines) and the document's frame at the right,
// `frameHeight` mm high; where the head continues below both, in mm.
double AddFirmAndFrame(report::ReportBand& band, const FirmHeading& firm, int lineCount, double frameHeight);
// "Pag." and the page number, right-aligned in the rectangle.
void AddPageNumber(report::ReportBand& band, const QRectF& mm);

// ---- the line table ----

struct LineColumn {
    QString caption;
    double x = 0, width = 0;
    int alignment = kAlignLeft;
    std::function<QString(const db::Row&)> cell;
    bool wraps = false; // the memo: long texts wrap and the row grows
};
report::ReportBand LineTableCaptions(const std::vector<LineColumn>& columns);
report::ReportBand LineTableRow(const std::vector<LineColumn>& columns, const db::Row& line);
// The captions of the table at the foot of the head band, so that every page repeats them.
void AppendCaptions(report::ReportBand& head, const std::vector<LineColumn>& columns, double y);
// The captions at `y` of the head band and one detail row a line, leaving out the transport-cost
// lines when `skipTransport`; the sum of IMPORTO over the rows printed.
Decimal AppendLineTable(report::ReportDocument& doc, const std::vector<LineColumn>& columns,
                        const std::vector<db::Row>& lines, double y, bool skipTransport = false);
// The columns of the quote and the customer order: code, memo (cut to `descWidth`), unit,
// quantity, price, discounts, amount and VAT rate.
std::vector<LineColumn> OrderColumns(int descWidth);
// The line discounts as "10+5", each blank when 0.
QString DiscountsCell(const db::Row& line);

// Column rules: each is blank where the document prints nothing.
QString QuantityCell(const db::Row& line, bool oneDecimal); // blank when 0
QString UnitCell(const db::Row& line);                      // blank when QTA is 0
QString UnitAmountCell(const Decimal& value);               // unit-price decimals; blank when 0
QString LineAmountCell(const Decimal& value);               // the currency's decimals; blank when 0
QString StoredAmountCell(const Decimal& value);             // as stored; blank when 0
QString PlainNumberCell(const Decimal& value);              // "22", "10,5"; blank when 0
// DESCR_ESTESA (DESCART when it is empty, cut to `descWidth` characters when above 0), after
// CODART and one blank when `withCode`.
QString MemoCell(const db::Row& line, bool withCode, int descWidth = 0);
// The transport-cost lines a delivery note leaves out.
bool IsTransportLine(const db::Row& line);

// ---- totals and fixed texts ----

// An amount of the totals; "" for a document without totals.
QString TotalText(const std::optional<LayoutTotals>& totals, Decimal LayoutTotals::*field);
// The VAT rows the summaries print: every rate the calculator holds.
constexpr int kVatSummaryRows = 5;
// Rows of taxable / rate / tax under their captions; row n filled when the calculator holds n
// rates, up to `rows`. The bottom in mm.
double AddVatRows(report::ReportBand& band, double x, double y, const std::optional<LayoutTotals>& totals,
                  int rows);
// "Totale imponibile", "Totale imposta" and the total under `totalCaption` at x 120 beside the VAT
// rows from `y`; the bottom in mm.
double AddTaxTotals(report::ReportBand& band, double y, const std::optional<LayoutTotals>& totals,
                    const QString& totalCaption, double totalWidth = 70);
// A framed "Note" block with NOTA1 and NOTA2; 12 mm high.
constexpr double kNotesHeight = 12;
void AddNotes(report::ReportBand& band, double x, double y, double w, const db::Row& head);
// A framed signature box under its caption; 14 mm high.
void AddSignature(report::ReportBand& band, double x, double y, double w, const QString& caption);
// The bank and code captions of the customer order and the quote by RIF_BANCA and NAZIONALITA.
struct BankCaptions {
    QString bank = QStringLiteral("Banca di appoggio");
    QString code = QStringLiteral("Codice BBAN");
};
BankCaptions BankCaptionsOf(const db::Row& head, bool quote);
// The bank code the document shows under "Cod.IBAN": the one stored with it, else the IBAN its
// bank coordinates make (country and check digits, CIN, ABI+CAB, account) when it has them all,
// as for a payment by bank receipt, where no code is stored.
QString BankCodeOf(const db::Row& head);
// ABI and CAB: characters 1-5 and 6-10 of BANCA_ABI_CAB.
QString AbiOf(const db::Row& head);
QString CabOf(const db::Row& head);
// The product's credit line from the settings; empty when they give none.
QString CreditLine();
// Transport start date and time: empty when the time is "00:00" or the date is 01/01/1900.
QString TransportStartText(const db::Row& head);
// The weight with one decimal and its unit; empty when not above 0.
QString WeightText(const db::Row& head);
// CODICE_FISCALE and PARTITA_IVA joined by " / " when both are given; `vatPrefix` before the VAT
// number (the invoice's nationality).
QString TaxIdsText(const std::optional<records::TFANACRecord>& party, const QString& vatPrefix = QString());
// `title`, one blank and the document number: the name of the printed document.
QString DocumentName(const QString& title, const DocumentLayoutData& data);
// The destination's lines, the party's when the document has no destination.
QStringList DestinationOrPartyLines(const DocumentLayoutData& data);
// The three lines of a block, padded with empty ones.
QStringList ThreeLines(const QStringList& lines);

} // namespace quarvo::layoutblocks
