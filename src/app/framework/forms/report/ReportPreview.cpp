/*
 * Sends a report document to a preview window, a PDF file or a printer. The preview and the
 * printer path give the printer the report's own page size before painting and leave the drawing
 * to RenderReport(). Direct printing hands an error text back to its caller, while saving a PDF
 * shows the error itself. InstallReportOutputs() registers the preview and the printing with the
 * report layer, so it has to run before that layer is asked for either.
 */
#include "app/framework/forms/report/ReportPreview.h"

#include "app/framework/report/ReportOutput.h"
#include "app/framework/report/ZintBarcodePainter.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

namespace quarvo::report {

namespace {

// The sheet's shape comes from its width and height: a report of 297 by 210 mm gives a wide page
// although the orientation says Portrait, and Landscape would swap the sides.
void preparePrinter(const ReportDocument& doc, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setDocName(doc.name);
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(doc.pageWidthMm, doc.pageHeightMm), QPageSize::Millimeter),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

} // namespace

// The preview calls this whenever it repaints, and its window lets the user alter the page setup,
// so the layout is set again each time.
void RenderReportOnPrinter(const ReportDocument& doc, QPrinter& printer) {
    // The report brings its own page and margins.
    preparePrinter(doc, printer);
    QPainter painter;
    if (!painter.begin(&printer)) return;
    RenderReport(doc, painter, printer);
    painter.end();
}

QPrintPreviewDialog* NewReportPreview(const ReportDocument& doc, QWidget* parent) {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    preparePrinter(doc, *printer);
    auto* dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setWindowTitle(doc.name.isEmpty() ? QStringLiteral("Anteprima di stampa") : doc.name);
    // The lambda holds its own copy of the document, since painting can happen after this function
    // has returned and the caller's object is gone.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [doc](QPrinter* p) { RenderReportOnPrinter(doc, *p); });
    // The dialog does not own a printer passed to it. The destroyed signal comes after the
    // dialog's child widgets are gone, so the preview no longer uses the printer when it is
    // deleted.
    QObject::connect(dialog, &QObject::destroyed, [printer]() { delete printer; });
    auto* toolBar = dialog->findChild<QToolBar*>();
    if (!doc.pdfPath.isEmpty() && toolBar) {
        QAction* save = toolBar->addAction(QStringLiteral("Salva in PDF"));
        save->setObjectName(QStringLiteral("pdfAction"));
        save->setShortcut(QKeySequence::Save);
        QObject::connect(save, &QAction::triggered, dialog, [doc] { (void)SaveReportAsPdf(doc); });
    }
    return dialog;
}

QString SaveReportAsPdf(const ReportDocument& doc) {
    // The folder is created beforehand so that the suggested path exists when the file dialog
    // opens.
    QDir().mkpath(QFileInfo(doc.pdfPath).absolutePath());
    QString file = Messages::saveFileName(QStringLiteral("Salva in formato PDF"), doc.pdfPath,
                                          QStringLiteral("File PDF (*.pdf)"));
    if (file.isEmpty()) return {};
    // A typed name "march" becomes "march.pdf", while "MARCH.PDF" stays as it is.
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    if (const QString error = WriteReportPdf(doc, file); !error.isEmpty()) {
        Messages::error(error);
        return {};
    }
    return file;
}

void ShowReportPreview(const ReportDocument& doc, QWidget* parent) {
    QPrintPreviewDialog* dialog = NewReportPreview(doc, parent ? parent : QApplication::activeWindow());
    // The dialog is deleted by hand after exec(); deletion on close as well would free it twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->exec();
    delete dialog;
}

QString PrintReportOn(const ReportDocument& doc, const QString& printerName) {
    const QString prefix = QStringLiteral("Errore di stampa: ");
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty()) {
        if (QPrinterInfo::printerInfo(printerName).isNull())
            return QStringLiteral("Stampante non trovata: ") + printerName;
        printer.setPrinterName(printerName);
    } else if (QPrinterInfo::availablePrinters().isEmpty()) {
        // With no printer Qt falls back to a PDF file without a name, which fails with no reason.
        return prefix + QStringLiteral("nessuna stampante installata in questo computer. Installarne una "
                                       "oppure scegliere \"Senza stampare\".");
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        return prefix + QStringLiteral("nessuna stampante predefinita scelta in questo computer. "
                                       "Sceglierne una nelle impostazioni di stampa del sistema.");
    }
    // A format other than NativeFormat means that the output would go to a file instead of a
    // printer.
    if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
        return prefix + QStringLiteral("nessuna stampante disponibile.");
    preparePrinter(doc, printer);
    // Taken from the printer and not from the argument, which is empty when the default printer is
    // used.
    const QString name = printer.printerName();
    QPainter painter;
    if (!painter.begin(&printer))
        return prefix + QStringLiteral("la stampante \"") + name +
               QStringLiteral("\" non accetta la stampa (spenta, scollegata o in errore).");
    RenderReport(doc, painter, printer);
    // end() comes first in the test because it finishes the job; the state read after it then
    // covers the last part of the printing too.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return prefix + QStringLiteral("la stampante \"") + name +
               QStringLiteral("\" ha segnalato un errore durante la stampa.");
    if (printer.printerState() == QPrinter::Aborted)
        return prefix + QStringLiteral("la stampa sulla stampante \"") + name +
               QStringLiteral("\" e' stata annullata.");
    return {};
}

void InstallReportOutputs() {
    InstallZintBarcodePainter();
    SetReportPreviewer([](const ReportDocument& doc) { ShowReportPreview(doc); });
    // The printing hook returns the error text, empty on success, so the report layer decides how
    // to show it.
    SetReportPrinter([](const ReportDocument& doc, const QString& name) { return PrintReportOn(doc, name); });
}

} // namespace quarvo::report
