#pragma once

// Where reports go besides a PDF file: the on-screen preview and the printer. Both need widgets
// (QPrintPreviewDialog, QPrinter), so the forms layer installs them at start-up
// (InstallReportOutputs in framework/forms/report); services call the functions below.

#include "app/framework/report/ReportEngine.h"

#include <functional>

namespace quarvo::report {

// Shows the report in a preview from which the operator may print.
using ReportPreviewer = std::function<void(const ReportDocument&)>;
// Prints the report on the named printer (empty: the default one); error text, empty on success.
using ReportPrinter = std::function<QString(const ReportDocument&, const QString& printerName)>;
// Opens a written PDF in the desktop's viewer.
using PdfOpener = std::function<void(const QString& fileName)>;

void SetReportPreviewer(ReportPreviewer previewer);
void SetReportPrinter(ReportPrinter printer);
// Unset, a PDF is opened through the desktop's default handler.
void SetPdfOpener(PdfOpener opener);

// False when no preview is installed (a program without windows).
bool PreviewReport(const ReportDocument& doc);
// Error text, empty on success; an error when no printer output is installed.
[[nodiscard]] QString PrintReport(const ReportDocument& doc, const QString& printerName = QString());
void OpenPdf(const QString& fileName);

} // namespace quarvo::report
