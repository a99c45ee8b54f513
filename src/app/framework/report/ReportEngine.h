#pragma once

// A small band-report engine on QPainter. A layout is a class that fills bands from rows; the
// engine measures them, places them top to bottom, starts new pages and repeats the page header
// and footer on every page. Output goes to any QPagedPaintDevice (QPdfWriter, QPrinter) or, for
// tests, to a recording sink that keeps every placed text item.
//
// Units: band heights, item rectangles and margins are in millimetres (QRectF in mm, origin at
// the band's top-left corner inside the page margins).
//
// Usage:
//
//   ReportDocument doc;
//   doc.title.add(ReportText::at({0, 0, 190, 8}, "DOCUMENTO DI TRASPORTO", ReportFont::bolded(14)));
//   doc.title.height = 10;
//   doc.pageHeader.add(ReportText::at({0, 0, 190, 5}, "Pag. " + ReportDocument::pageNumberToken(),
//                                     ReportFont::normal(8), Qt::AlignRight));
//   doc.pageHeader.height = 6;
//   for (const auto& line : lines) {
//       ReportBand b(6);
//       b.add(ReportText::at({0, 0, 40, 5}, line.code));
//       b.add(ReportText::at({40, 0, 150, 5}, line.description));
//       doc.detail.push_back(std::move(b));
//   }
//   doc.summary.add(ReportText::at({120, 0, 70, 6}, "Totale 100,00", ReportFont::bolded(10)));
//   doc.summary.height = 8;
//   QString err = WriteReportPdf(doc, "/tmp/ddt.pdf");   // empty on success
//   RecordedReport rec = RecordReport(doc);               // tests: rec.contains("Totale 100,00")
//   PreviewReport(doc);   // on screen, and PrintReport(doc): see ReportOutput.h
//
// A layout is a class with a `ReportDocument build(...)` of its own (see ReportLayout below) that
// reads its rows and fills the bands; group headers and footers are detail bands of their kind,
// added by the layout in row order (a band with `keepWithNext` goes to the page of the band after
// it, so a group header is never left alone at the foot of a page).

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace quarvo::report {

struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    static ReportFont normal(double size = 9) { return {QStringLiteral("DejaVu Sans"), size, false, false}; }
    static ReportFont bolded(double size = 9) { return {QStringLiteral("DejaVu Sans"), size, true, false}; }
    static ReportFont mono(double size = 9) {
        return {QStringLiteral("DejaVu Sans Mono"), size, false, false};
    }
    bool operator==(const ReportFont&) const = default;
};

// One thing drawn inside a band.
struct ReportItem {
    enum class Kind { Text, Line, Box, Image, Barcode };
    Kind kind = Kind::Text;
    QRectF rect; // mm, relative to the band; a line runs from topLeft to bottomRight
    QString text;
    ReportFont font;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    double penWidth = 0.2; // mm, lines and boxes
    QColor color = Qt::black;
    QColor fill;  // boxes: invalid = no fill
    QImage image; // Image
    // Barcode: the symbology (zint's number) and data in `text`; drawn by the barcode painter.
    int barcodeSymbology = 0;
};

// Helpers that build items.
struct ReportText {
    static ReportItem at(const QRectF& mm, const QString& text, const ReportFont& font = ReportFont::normal(),
                         int alignment = Qt::AlignLeft | Qt::AlignVCenter, bool wordWrap = false);
    // The text whole in the rectangle: its font shrunk in half points down to minPointSize, and
    // below that wrapped over the rectangle's height.
    static ReportItem fitted(const QRectF& mm, const QString& text, const ReportFont& font,
                             double minPointSize, int alignment = Qt::AlignLeft | Qt::AlignVCenter);
};
// The width in mm of one line of text in the font.
double TextWidthMm(const QString& text, const ReportFont& font);
ReportItem ReportLine(const QPointF& fromMm, const QPointF& toMm, double penWidthMm = 0.2);
ReportItem ReportBox(const QRectF& mm, double penWidthMm = 0.2, const QColor& fill = QColor());
ReportItem ReportImage(const QRectF& mm, const QImage& image);
ReportItem ReportBarcode(const QRectF& mm, int zintSymbology, const QString& data);

// A horizontal strip of the page: its height in mm and its items.
struct ReportBand {
    enum class Kind { Detail, GroupHeader, GroupFooter };
    ReportBand() = default;
    explicit ReportBand(double heightMm, Kind k = Kind::Detail) : height(heightMm), kind(k) {}
    double height = 0; // mm; 0 = an empty band that takes no room
    Kind kind = Kind::Detail;
    bool keepWithNext = false; // a group header is not left alone at the foot of a page
    bool pageBreakBefore = false;
    std::vector<ReportItem> items;
    ReportBand& add(ReportItem item) {
        items.push_back(std::move(item));
        return *this;
    }
    bool isEmpty() const { return height <= 0 && items.empty(); }
};

// A column of a report's table: its heading, left edge and width (mm), and whether its texts
// stand on the right (numbers) or on the left.
struct ReportColumn {
    const char* heading;
    double left;
    double width;
    bool right = false;
    // The alignment of the column's texts.
    int alignment() const {
        return right ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
};

// The headings of `columns` on `band`, `top` mm down and `height` mm high, in `font`.
void AddColumnHeadings(ReportBand& band, const std::vector<ReportColumn>& columns, double top, double height,
                       const ReportFont& font);

// The whole report: the engine's input. Bands are printed in this order: title (first page),
// page header (every page), the detail bands (group headers and footers among them), summary
// (after the last detail band, on a new page when it does not fit), page footer (every page).
struct ReportDocument {
    QString name; // the document title in the PDF and the print job
    // The document's own PDF, which the preview offers to save ("Salva in PDF"); empty: the
    // preview offers none.
    QString pdfPath;
    double pageWidthMm = 210, pageHeightMm = 297;
    double marginLeftMm = 10, marginTopMm = 10, marginRightMm = 10, marginBottomMm = 10;
    ReportBand title;
    ReportBand pageHeader;
    bool pageHeaderOnFirstPage = true;
    std::vector<ReportBand> detail;
    ReportBand summary;
    ReportBand pageFooter;
    // The last page's footer in place of pageFooter when not empty ("< FINE >" against
    // "< Segue..>"); no taller than pageFooter.
    ReportBand lastPageFooter;

    // Texts holding these tokens get the page number / page count when drawn.
    static QString pageNumberToken() { return QStringLiteral("{#page}"); }
    static QString pageCountToken() { return QStringLiteral("{#pages}"); }

    double contentWidthMm() const { return pageWidthMm - marginLeftMm - marginRightMm; }
};

// The foot of a listing: `lastText` centred on the page where it ends ("< FINE >"),
// `otherText` on the pages before ("< Segue..>").
void SetListingFooter(ReportDocument& doc, const QString& lastText, const QString& otherText);

// The common shape of a layout: it turns its rows into a document for the engine.
class ReportLayout {
public:
    virtual ~ReportLayout() = default;
    virtual ReportDocument build() const = 0;
};

// A band placed on a page: where its top lies (mm from the page's top edge) and what it held.
struct PlacedBand {
    const ReportBand* band = nullptr;
    double topMm = 0;
};
struct PageLayout {
    std::vector<PlacedBand> bands;
};
// Pagination alone, with no drawing: which bands go on which page.
std::vector<PageLayout> Paginate(const ReportDocument& doc);

// Draws the pages on a painter that is already open on a paged device (newPage between pages).
// Used by the PDF writer, the printer and the preview.
void RenderReport(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device);

// Writes the report as an A4 PDF (vector text, fonts embedded). Error text, empty on success.
[[nodiscard]] QString WriteReportPdf(const ReportDocument& doc, const QString& fileName);

// What a recording sink kept: each text placed, in page order, with its page rectangle in mm.
struct RecordedText {
    int page = 0; // from 1
    QRectF rectMm;
    QString text; // page tokens already replaced
    ReportFont font;
    int alignment = 0;
};
struct RecordedReport {
    int pageCount = 0;
    std::vector<RecordedText> texts;
    QStringList allTexts() const;
    std::vector<RecordedText> onPage(int page) const;
    bool contains(const QString& text) const; // exact text on any page
};
RecordedReport RecordReport(const ReportDocument& doc);

// Barcodes are drawn by a painter the program sets (zint's vector output); unset, the engine
// draws a framed box with the data as text.
using BarcodePainter =
    std::function<void(QPainter&, const QRectF& deviceRect, int symbology, const QString& data)>;
void SetBarcodePainter(BarcodePainter painter);

} // namespace quarvo::report
