/*
 * Turns a report document into pages and sends them to a paint device or to a list of recorded
 * texts. Paginate decides which band goes on which page, working in millimetres alone;
 * RenderReport and RecordReport both start from its result and choose footers through FooterOf, so
 * a recording has the same page breaks as the drawn output. Placed bands point into the document,
 * which must stay alive and unchanged while the pages are used. Millimetres become device units
 * only inside drawBand.
 */
#include "app/framework/report/ReportEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace quarvo::report {

namespace {

// The function-local static is built on first use, so a painter can be set at any point of
// start-up. The reference lets SetBarcodePainter assign to it.
BarcodePainter& barcodePainter() {
    static BarcodePainter p;
    return p;
}

// The closing brace keeps the two tokens distinct, so the order of replacement does not matter:
// "{#page}/{#pages}" on page 2 of 5 gives "2/5".
QString withPageTokens(const QString& text, int page, int pages) {
    if (!text.contains(QLatin1String("{#"))) return text;
    QString t = text;
    t.replace(ReportDocument::pageNumberToken(), QString::number(page));
    t.replace(ReportDocument::pageCountToken(), QString::number(pages));
    return t;
}

QFont toQFont(const ReportFont& f) {
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

} // namespace

double TextWidthMm(const QString& text, const ReportFont& font) {
    // Measured at a large pixel size, where hinting does not matter, and scaled to the points.
    constexpr int em = 1000;
    QFont f = toQFont(font);
    f.setPixelSize(em);
    const double advance = QFontMetricsF(f).horizontalAdvance(text);
    // The advance in ems times the point size gives points, and 72 points make 25.4 mm: an advance
    // of 5000 at 10 pt is 50 pt, about 17.6 mm.
    return advance / em * font.pointSize * 25.4 / 72.0;
}

ReportItem ReportText::fitted(const QRectF& mm, const QString& text, const ReportFont& font,
                              double minPointSize, int alignment) {
    // A little room for the difference between the screen's metrics and the printer's.
    const double room = mm.width() * 0.97;
    ReportFont f = font;
    // The size never steps below the minimum: from 9 pt with a minimum of 6.2 it can go down to
    // 6.5, and if that is still too wide the text is wrapped at 6.2.
    while (f.pointSize - 0.5 >= minPointSize && TextWidthMm(text, f) > room)
        f.pointSize -= 0.5;
    if (TextWidthMm(text, f) <= room) return at(mm, text, f, alignment);
    // A font that was already smaller than the minimum keeps its size instead of growing.
    f.pointSize = std::min(font.pointSize, minPointSize);
    return at(mm, text, f, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, true);
}

// Adds items but leaves the band's height alone; the caller must set a height covering top +
// height, or the next band overlaps the headings.
void AddColumnHeadings(ReportBand& band, const std::vector<ReportColumn>& columns, double top, double height,
                       const ReportFont& font) {
    for (const ReportColumn& c : columns)
        band.add(ReportText::at({c.left, top, c.width, height}, QString::fromLatin1(c.heading), font,
                                c.alignment()));
}

ReportItem ReportText::at(const QRectF& mm, const QString& text, const ReportFont& font, int alignment,
                          bool wordWrap) {
    ReportItem it;
    it.kind = ReportItem::Kind::Text;
    it.rect = mm;
    it.text = text;
    it.font = font;
    it.alignment = alignment;
    it.wordWrap = wordWrap;
    return it;
}

ReportItem ReportLine(const QPointF& fromMm, const QPointF& toMm, double penWidthMm) {
    ReportItem it;
    it.kind = ReportItem::Kind::Line;
    // The rectangle is deliberately not normalized: a line from (0,5) to (40,0) has height -5, and
    // its bottomRight still gives back (40,0).
    it.rect = QRectF(fromMm, toMm);
    it.penWidth = penWidthMm;
    return it;
}

ReportItem ReportBox(const QRectF& mm, double penWidthMm, const QColor& fill) {
    ReportItem it;
    it.kind = ReportItem::Kind::Box;
    it.rect = mm;
    it.penWidth = penWidthMm;
    it.fill = fill;
    return it;
}

ReportItem ReportImage(const QRectF& mm, const QImage& image) {
    ReportItem it;
    it.kind = ReportItem::Kind::Image;
    it.rect = mm;
    it.image = image;
    return it;
}

ReportItem ReportBarcode(const QRectF& mm, int zintSymbology, const QString& data) {
    ReportItem it;
    it.kind = ReportItem::Kind::Barcode;
    it.rect = mm;
    it.text = data;
    it.barcodeSymbology = zintSymbology;
    return it;
}

void SetBarcodePainter(BarcodePainter painter) {
    barcodePainter() = std::move(painter);
}

std::vector<PageLayout> Paginate(const ReportDocument& doc) {
    std::vector<PageLayout> pages;
    // Lowest y a band may reach. A4 with 10 mm margins and a 6 mm footer gives 297 - 10 - 6 = 281.
    // Every page reserves pageFooter's height, the last one included.
    const double bottom = doc.pageHeightMm - doc.marginBottomMm - std::max(0.0, doc.pageFooter.height);
    double y = 0;
    // Title and page header do not count as detail. This stops a break before the first detail
    // band from leaving a page without rows, and lets a band taller than a page be placed rather
    // than start new pages forever.
    bool pageHasDetail = false;

    auto place = [&](const ReportBand& band) {
        pages.back().bands.push_back({&band, y});
        y += std::max(0.0, band.height);
    };
    auto startPage = [&]() {
        pages.emplace_back();
        y = doc.marginTopMm;
        pageHasDetail = false;
        const bool first = pages.size() == 1;
        if (first && !doc.title.isEmpty()) place(doc.title);
        if ((!first || doc.pageHeaderOnFirstPage) && !doc.pageHeader.isEmpty()) place(doc.pageHeader);
    };
    // The tolerance absorbs rounding in the summed heights, so a band that exactly fills the page
    // is not pushed to the next.
    auto fits = [&](double h) { return y + h <= bottom + 1e-6; };

    startPage();
    for (size_t i = 0; i < doc.detail.size(); ++i) {
        const ReportBand& band = doc.detail[i];
        // An 8 mm group header kept with a 6 mm row needs 14 mm: at y = 270 with bottom at 281
        // both move to a new page, although the header alone would fit.
        double need = std::max(0.0, band.height);
        // Chain of keep-with-next bands and the band after them stay together.
        for (size_t j = i; j < doc.detail.size() && doc.detail[j].keepWithNext && j + 1 < doc.detail.size();
             ++j)
            need += std::max(0.0, doc.detail[j + 1].height);
        if (pageHasDetail && (band.pageBreakBefore || !fits(need))) startPage();
        place(band);
        pageHasDetail = true;
    }
    if (!doc.summary.isEmpty()) {
        if (pageHasDetail && !fits(doc.summary.height)) startPage();
        place(doc.summary);
    }
    return pages;
}

namespace {

// Device units per millimetre on each axis; the left margin and band top are added before scaling.
struct DeviceScale {
    double sx = 1, sy = 1;
    QRectF rect(const QRectF& mm, double leftMm, double topMm) const {
        return QRectF((leftMm + mm.x()) * sx, (topMm + mm.y()) * sy, mm.width() * sx, mm.height() * sy);
    }
    QPointF point(const QPointF& mm, double leftMm, double topMm) const {
        return QPointF((leftMm + mm.x()) * sx, (topMm + mm.y()) * sy);
    }
};

void drawBand(QPainter& p, const DeviceScale& s, const ReportDocument& doc, const ReportBand& band,
              double topMm, int page, int pages) {
    const double left = doc.marginLeftMm;
    for (const ReportItem& it : band.items) {
        switch (it.kind) {
        case ReportItem::Kind::Text: {
            p.setFont(toQFont(it.font));
            p.setPen(it.color);
            int flags = it.alignment | (it.wordWrap ? Qt::TextWordWrap : 0);
            p.drawText(s.rect(it.rect, left, topMm), flags, withPageTokens(it.text, page, pages));
            break;
        }
        case ReportItem::Kind::Line:
            p.setPen(QPen(it.color, it.penWidth * s.sx));
            p.drawLine(s.point(it.rect.topLeft(), left, topMm), s.point(it.rect.bottomRight(), left, topMm));
            break;
        case ReportItem::Kind::Box:
            p.setPen(QPen(it.color, it.penWidth * s.sx));
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
            p.drawRect(s.rect(it.rect, left, topMm));
            // The brush stays set on the painter, so it is cleared here; otherwise the barcode
            // frame below would be filled too.
            p.setBrush(Qt::NoBrush);
            break;
        case ReportItem::Kind::Image:
            if (!it.image.isNull()) p.drawImage(s.rect(it.rect, left, topMm), it.image);
            break;
        case ReportItem::Kind::Barcode: {
            const QRectF r = s.rect(it.rect, left, topMm);
            if (barcodePainter()) {
                barcodePainter()(p, r, it.barcodeSymbology, it.text);
            } else {
                p.setPen(QPen(Qt::black, 0.2 * s.sx));
                p.drawRect(r);
                p.setFont(toQFont(ReportFont::mono(8)));
                p.drawText(r, Qt::AlignCenter, it.text);
            }
            break;
        }
        }
    }
}

} // namespace

// Replaces both footers. They share one height, so the last page's footer fits the room reserved
// for the other. Set page width and margins beforehand, since the centring width is computed now.
void SetListingFooter(ReportDocument& doc, const QString& lastText, const QString& otherText) {
    const int centred = int(Qt::AlignHCenter | Qt::AlignVCenter);
    const double width = doc.contentWidthMm();
    doc.pageFooter = ReportBand(6);
    doc.pageFooter.add(ReportText::at({0, 1, width, 5}, otherText, ReportFont::normal(8), centred));
    doc.lastPageFooter = ReportBand(6);
    doc.lastPageFooter.add(ReportText::at({0, 1, width, 5}, lastText, ReportFont::normal(8), centred));
}

namespace {

// Pages count from 1, so a one-page report gets the last-page footer.
const ReportBand& FooterOf(const ReportDocument& doc, int page, int count) {
    return page == count && !doc.lastPageFooter.isEmpty() ? doc.lastPageFooter : doc.pageFooter;
}

} // namespace

// Pagination finishes before any drawing because the page count token needs the total. The open
// painter already stands on the first page, hence newPage only from the second on.
void RenderReport(const ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device) {
    const std::vector<PageLayout> pages = Paginate(doc);
    DeviceScale s;
    s.sx = device.width() / doc.pageWidthMm;
    s.sy = device.height() / doc.pageHeightMm;
    const int count = int(pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0) device.newPage();
        for (const PlacedBand& pb : pages[size_t(i)].bands)
            drawBand(painter, s, doc, *pb.band, pb.topMm, i + 1, count);
        // Both footers start at the top of the strip reserved for pageFooter.
        const ReportBand& footer = FooterOf(doc, i + 1, count);
        if (!footer.isEmpty())
            drawBand(painter, s, doc, footer, doc.pageHeightMm - doc.marginBottomMm - doc.pageFooter.height,
                     i + 1, count);
    }
}

QString WriteReportPdf(const ReportDocument& doc, const QString& fileName) {
    {
        QPdfWriter writer(fileName);
        writer.setResolution(300);
        writer.setTitle(doc.name);
        writer.setCreator(QStringLiteral("QUARVO"));
        // With zero device margins, width and height span the whole sheet, as RenderReport's scale
        // expects; the report's own margins are added while drawing.
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(doc.pageWidthMm, doc.pageHeightMm), QPageSize::Millimeter),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) return QStringLiteral("Impossibile scrivere il file ") + fileName;
        RenderReport(doc, painter, writer);
        if (!painter.end()) return QStringLiteral("Impossibile scrivere il file ") + fileName;
    }
    // Checked after the block above has destroyed the painter and writer, so the file is closed
    // and its size is final.
    if (!QFileInfo(fileName).isFile() || QFileInfo(fileName).size() == 0)
        return QStringLiteral("Impossibile scrivere il file ") + fileName;
    return {};
}

QStringList RecordedReport::allTexts() const {
    QStringList out;
    for (const RecordedText& t : texts)
        out << t.text;
    return out;
}

std::vector<RecordedText> RecordedReport::onPage(int page) const {
    std::vector<RecordedText> out;
    for (const RecordedText& t : texts)
        if (t.page == page) out.push_back(t);
    return out;
}

// Compares whole texts after token replacement: "Pag. 1" is found, "Pag." alone is not.
bool RecordedReport::contains(const QString& text) const {
    for (const RecordedText& t : texts)
        if (t.text == text) return true;
    return false;
}

RecordedReport RecordReport(const ReportDocument& doc) {
    const std::vector<PageLayout> pages = Paginate(doc);
    RecordedReport rec;
    rec.pageCount = int(pages.size());
    auto record = [&](const ReportBand& band, double topMm, int page) {
        for (const ReportItem& it : band.items) {
            if (it.kind != ReportItem::Kind::Text) continue;
            RecordedText t;
            t.page = page;
            // Moves the rectangle from band to page coordinates: x = 40 with a 10 mm left margin
            // becomes 50.
            t.rectMm = it.rect.translated(doc.marginLeftMm, topMm);
            t.text = withPageTokens(it.text, page, rec.pageCount);
            t.font = it.font;
            t.alignment = it.alignment;
            rec.texts.push_back(std::move(t));
        }
    };
    for (int i = 0; i < rec.pageCount; ++i) {
        for (const PlacedBand& pb : pages[size_t(i)].bands)
            record(*pb.band, pb.topMm, i + 1);
        const ReportBand& footer = FooterOf(doc, i + 1, rec.pageCount);
        if (!footer.isEmpty())
            record(footer, doc.pageHeightMm - doc.marginBottomMm - doc.pageFooter.height, i + 1);
    }
    return rec;
}

} // namespace quarvo::report
