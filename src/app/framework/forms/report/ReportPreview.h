#pragma once

// The report engine's screen and printer outputs: the preview (QPrintPreviewDialog), from which
// the operator may print, and direct printing on a named or the default printer (QPrinter).

#include "app/framework/report/ReportEngine.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace quarvo::report {

// A preview dialog drawing the report; the caller runs exec() (or show()).
QPrintPreviewDialog* NewReportPreview(const ReportDocument& doc, QWidget* parent = nullptr);
// Opens the preview modally.
void ShowReportPreview(const ReportDocument& doc, QWidget* parent = nullptr);
// Prints the report on the printer named (empty: the default printer). Error text, empty on
// success.
[[nodiscard]] QString PrintReportOn(const ReportDocument& doc, const QString& printerName);
// Draws the report on an open printer (full page: the report keeps its own margins).
void RenderReportOnPrinter(const ReportDocument& doc, QPrinter& printer);

// Makes the services' PreviewReport / PrintReport use the two above.
void InstallReportOutputs();

} // namespace quarvo::report
