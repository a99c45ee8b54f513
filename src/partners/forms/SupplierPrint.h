#pragma once

// The supplier list print (TFSTAFORN, "Stampa fornitori"): every FANAF row with its code and
// name, on A4 portrait pages headed "STAMPA FORNITORI" with the firm, the print date, the page
// number and the order line. Previewed on screen, from where it goes to a printer or a PDF file.

#include "partners/SupplierPrintData.h"

#include <QDate>
#include <QString>

class QPagedPaintDevice;
class QWidget;

namespace quarvo {

// Paints the listing on the pages of `device`, set to A4 portrait; the number of pages.
int PaintSupplierListing(QPagedPaintDevice& device, const SupplierListing& listing, const QString& firmName,
                         const QDate& printDate);

// Previews the print in the order (by name unless asked); its print button sends it to a
// printer or a PDF file. A listing that cannot be read shows why and nothing more.
void PreviewFornitori(QWidget* parent = nullptr, SupplierPrintOrder order = SupplierPrintOrder::ByName);

} // namespace quarvo
