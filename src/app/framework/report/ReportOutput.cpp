/*
 * Keeps three replaceable handlers, for preview, printing and opening PDFs, and forwards calls to
 * them. Each sits in a function-local static that its setter overwrites, so the latest one set is
 * used. With none set, preview returns false, printing returns an error text and opening falls
 * back to the desktop.
 */
#include "app/framework/report/ReportOutput.h"

#include <QDesktopServices>
#include <QUrl>

namespace quarvo::report {

namespace {
ReportPreviewer& previewer() {
    static ReportPreviewer p;
    return p;
}
ReportPrinter& printer() {
    static ReportPrinter p;
    return p;
}
PdfOpener& opener() {
    static PdfOpener p;
    return p;
}
} // namespace

void SetReportPreviewer(ReportPreviewer p) {
    previewer() = std::move(p);
}
void SetReportPrinter(ReportPrinter p) {
    printer() = std::move(p);
}
void SetPdfOpener(PdfOpener p) {
    opener() = std::move(p);
}

bool PreviewReport(const ReportDocument& doc) {
    if (!previewer()) return false;
    previewer()(doc);
    return true;
}

QString PrintReport(const ReportDocument& doc, const QString& printerName) {
    if (!printer()) return QStringLiteral("Stampante non disponibile");
    return printer()(doc, printerName);
}

void OpenPdf(const QString& fileName) {
    if (opener()) {
        opener()(fileName);
        return;
    }
    // The desktop service takes a URL, so the path is converted first.
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

} // namespace quarvo::report
