#pragma once

// The report engine's barcode painter on zint: the symbol's vector output (its bars as
// rectangles, its human-readable text under them) scaled into the item's rectangle.

#include <QRectF>
#include <QString>

class QPainter;

namespace quarvo::report {

// Draws `data` as a barcode of zint's `symbology` filling `deviceRect`; data zint refuses is
// drawn as a framed box with zint's reason, so a print never fails on one code.
void PaintZintBarcode(QPainter& painter, const QRectF& deviceRect, int symbology, const QString& data);

// Makes the engine draw every barcode with PaintZintBarcode.
void InstallZintBarcodePainter();

} // namespace quarvo::report
