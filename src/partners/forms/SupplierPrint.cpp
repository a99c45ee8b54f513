/*
 * Paints the supplier listing on A4 pages and shows it in a print preview. PreviewFornitori reads
 * the rows, the firm name and the date once, then hands them to PaintSupplierListing each time the
 * preview asks for its pages. The painter keeps a running height, and starts a new page with its
 * heading when the next row would not fit.
 */
#include "partners/forms/SupplierPrint.h"

#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace quarvo {

int PaintSupplierListing(QPagedPaintDevice& device, const SupplierListing& listing, const QString& firmName,
                         const QDate& printDate) {
    // The layout is set before the painter begins, because the sizes read below depend on it.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(&device)) return 0;
    // Device dots per millimetre: at 1200 dots per inch, 1200 / 25.4 is about 47.2.
    const double mm = device.logicalDpiY() / 25.4;
    const double width = device.width();
    const double height = device.height();
    QFont plain(QStringLiteral("Helvetica"), 10);
    QFont bold = plain;
    bold.setBold(true);
    QFont title(QStringLiteral("Helvetica"), 14, QFont::Bold);
    // Measured for the device and not for the screen, so the row heights match what is painted.
    const QFontMetricsF plainMetrics(plain, &device);
    const double line = plainMetrics.height();
    const double titleLine = QFontMetricsF(title, &device).height();
    const double nameX = 40 * mm;

    int page = 0;
    double y = 0;
    // Starts a page: counts it, goes back to the top and leaves y under the rule, with the plain
    // font set for the rows.
    auto header = [&] {
        ++page;
        y = 0;
        p.setFont(plain);
        p.drawText(QRectF(0, y, width, line), Qt::AlignLeft, firmName);
        p.drawText(QRectF(0, y, width, line), Qt::AlignRight,
                   QStringLiteral("Data ") + printDate.toString(QStringLiteral("dd/MM/yyyy")));
        y += line;
        p.drawText(QRectF(0, y, width, line), Qt::AlignRight,
                   QStringLiteral("Pag. ") + QString::number(page));
        p.setFont(title);
        p.drawText(QRectF(0, y, width, titleLine), Qt::AlignHCenter, QStringLiteral("STAMPA FORNITORI"));
        y += titleLine;
        p.setFont(plain);
        p.drawText(QRectF(0, y, width, line), Qt::AlignHCenter, listing.heading);
        y += line * 1.5;
        p.setFont(bold);
        p.drawText(QRectF(0, y, nameX, line), Qt::AlignLeft, QStringLiteral("CODICE "));
        p.drawText(QRectF(nameX, y, width - nameX, line), Qt::AlignLeft, QStringLiteral("Ragione Sociale"));
        y += line;
        p.drawLine(QPointF(0, y), QPointF(width, y));
        y += mm;
        p.setFont(plain);
    };
    // Called before the loop, so a listing without rows still gives one headed page.
    header();
    for (const SupplierPrintRow& row : listing.rows) {
        // Measures the name wrapped in its column, with a whole page of height to grow in.
        const QRectF nameBox =
            plainMetrics.boundingRect(QRectF(nameX, 0, width - nameX, height), Qt::TextWordWrap, row.name);
        // At least one line, so a row with an empty name still takes its space.
        const double rowHeight = std::max(line, nameBox.height());
        // A row is moved whole to the next page and not split between two.
        if (y + rowHeight > height) {
            device.newPage();
            header();
        }
        // The code stops 2 mm short of the name column to keep the two apart.
        p.drawText(QRectF(0, y, nameX - 2 * mm, rowHeight), Qt::AlignLeft, row.code);
        p.drawText(QRectF(nameX, y, width - nameX, rowHeight), Qt::AlignLeft | Qt::TextWordWrap, row.name);
        y += rowHeight;
    }
    p.end();
    return page;
}

void PreviewFornitori(QWidget* parent, SupplierPrintOrder order) {
    const SupplierListing listing = ReadSupplierListing(DM1(), order);
    if (!listing.error.isEmpty()) {
        Messages::error(listing.error);
        return;
    }
    const QString firm = DittaRec().RagioneSociale.trimmed();
    const QDate today = Clock::today();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Stampa fornitori"));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("TFSTAFORN"));
    preview.setWindowTitle(QStringLiteral("Stampa fornitori"));
    // Connected before exec, which asks for the pages. The references stay valid because exec
    // returns before these locals go out of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&](QPrinter* target) { PaintSupplierListing(*target, listing, firm, today); });
    preview.exec();
}

} // namespace quarvo
