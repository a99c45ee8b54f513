#pragma once

// The report engine's screen and printer outputs: the preview (QPrintPreviewDialog), from which
// the operator may print, and direct printing on a named or the default printer (QPrinter).

#include "app/framework/report/ReportEngine.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace quarvo::report {

// A preview dialog drawing the report; the caller runs exec() (or show()). A report with its
// own PDF (pdfPath) gets "Salva in PDF" on the toolbar.
QPrintPreviewDialog* NewReportPreview(const ReportDocument& doc, QWidget* parent = nullptr);
// Opens the preview modally.
void ShowReportPreview(const ReportDocument& doc, QWidget* parent = nullptr);
// Prints the report on the printer named (empty: the default printer). Error text, empty on
// success.
[[nodiscard]] QString PrintReportOn(const ReportDocument& doc, const QString& printerName);
// "Salva in PDF": the report written where the operator chooses, its own pdfPath proposed (its
// folder made when missing). The file written, empty when the operator gave none or after the
// message of a failure.
QString SaveReportAsPdf(const ReportDocument& doc);
// Draws the report on an open printer (full page: the report keeps its own margins).
void RenderReportOnPrinter(const ReportDocument& doc, QPrinter& printer);

// Makes the services' PreviewReport / PrintReport use the two above.
void InstallReportOutputs();

} // namespace quarvo::report
