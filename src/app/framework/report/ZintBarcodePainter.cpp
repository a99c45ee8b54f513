/*
 * Encodes text with zint and replays the resulting vector symbol on a QPainter, with separate x
 * and y scales so that it fills the target rectangle whatever its proportions. Each failed step
 * ends in the framed fallback, which shows zint's error text or, when there is none to show, the
 * data itself. The installer hands the painting function to the report engine.
 */
#include "app/framework/report/ZintBarcodePainter.h"

#include "app/framework/report/ReportEngine.h"

#include <QFont>
#include <QPainter>

#include <zint.h>

#include <memory>

namespace quarvo::report {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

void paintRefused(QPainter& p, const QRectF& r, const QString& why) {
    p.save();
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, why);
    p.restore();
}

} // namespace

void PaintZintBarcode(QPainter& painter, const QRectF& deviceRect, int symbology, const QString& data) {
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return paintRefused(painter, deviceRect, data);
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    const QByteArray bytes = data.toUtf8();
    const int encoded = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    // Zint's warnings are below ZINT_ERROR, so a symbol with a warning is still drawn. The short
    // circuit matters: the vector is built only after a successful encode.
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return paintRefused(painter, deviceRect, QString::fromLatin1(symbol->errtxt));
    // The symbol owns the vector and its lists, so they are valid only while `symbol` lives.
    const zint_vector* v = symbol->vector;
    // Both sizes are divisors below.
    if (v->width <= 0 || v->height <= 0) return paintRefused(painter, deviceRect, data);
    const double sx = deviceRect.width() / v->width;
    const double sy = deviceRect.height() / v->height;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        // Colour 8 is white (a gap drawn on purpose); every other rectangle is a bar.
        if (r->colour == 8) continue;
        painter.drawRect(QRectF(deviceRect.left() + r->x * sx, deviceRect.top() + r->y * sy, r->width * sx,
                                r->height * sy));
    }
    painter.setPen(Qt::black);
    for (const zint_vector_string* s = v->strings; s; s = s->next) {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(qMax(1, static_cast<int>(s->fsize * sy)));
        painter.setFont(f);
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        const double w = (s->width > 0 ? s->width : v->width) * sx;
        const double x = deviceRect.left() + s->x * sx;
        const double baseline = deviceRect.top() + s->y * sy;
        // With x 100, w 80, baseline 50 and a 10 pixel font, the box starts at (60, 40) and ends
        // at y 52, leaving 2 pixels for descenders.
        const QRectF box(x - w / 2, baseline - f.pixelSize(), w, f.pixelSize() * 1.2);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    }
    painter.restore();
}

void InstallZintBarcodePainter() {
    SetBarcodePainter(PaintZintBarcode);
}

} // namespace quarvo::report
