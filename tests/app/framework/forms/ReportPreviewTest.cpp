/*
 * Checks a report's way to the screen, to a PDF file and to a printer, with the same two-page
 * document throughout. The preview is looked at as a dialog of its own and then through the
 * installed outputs, which are shared by the whole process and so are cleared again by the test
 * that installs them. The printer test writes a PDF and reads its text back with the pdftotext
 * program, which must be installed.
 */
#include "app/framework/forms/report/ReportPreview.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Messages.h"

#include "support/FormDriver.h"
#include "support/Patience.h"

#include <QAction>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quarvo::report;

namespace {
namespace QUARVO_TEST_FILE {

ReportDocument twoPageReport() {
    ReportDocument doc;
    doc.name = QStringLiteral("Prova");
    doc.pageHeader = ReportBand(8);
    doc.pageHeader.add(
        ReportText::at({150, 0, 40, 6}, QStringLiteral("Pag. ") + ReportDocument::pageNumberToken()));
    // Sixty bands 6 high come to 360, more than one page holds but within two.
    for (int i = 1; i <= 60; ++i) {
        ReportBand b(6);
        b.add(ReportText::at({0, 0, 60, 5}, QStringLiteral("RIGA%1").arg(i)));
        doc.detail.push_back(std::move(b));
    }
    return doc;
}

TEST(ReportPreview, ShowsThePagesOfTheReport) {
    std::unique_ptr<QPrintPreviewDialog> dialog(NewReportPreview(twoPageReport()));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("ReportPreview"));
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    dialog->show();
    preview->updatePreview();
    EXPECT_EQ(preview->pageCount(), 2);
}

TEST(ReportPreview, AReportWithItsOwnPdfIsSavedFromThePreviewUnderTheNameChosen) {
    QTemporaryDir dir;
    ReportDocument doc = twoPageReport();
    std::unique_ptr<QPrintPreviewDialog> plain(NewReportPreview(doc));
    // Without a pdfPath the preview offers no save action at all.
    EXPECT_EQ(plain->findChild<QAction*>(QStringLiteral("pdfAction")), nullptr);

    // Its folder not there yet.
    doc.pdfPath = dir.filePath(QStringLiteral("PDFDocs/FFPFF2_1.pdf"));
    std::unique_ptr<QPrintPreviewDialog> dialog(NewReportPreview(doc));
    auto* save = dialog->findChild<QAction*>(QStringLiteral("pdfAction"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Salva in PDF"));
    quarvo::Messages::clear();
    quarvo::Messages::setNextFileName(QString()); // the operator gives no name: nothing written
    save->trigger();
    EXPECT_FALSE(QFile::exists(doc.pdfPath));
    // Given without an extension and in a folder that does not exist yet: saving has to create the
    // folder and add ".pdf".
    const QString chosen = dir.filePath(QStringLiteral("PDFDocs/proforma"));
    quarvo::Messages::setNextFileName(chosen);
    save->trigger();
    QFile file(chosen + QStringLiteral(".pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_TRUE(quarvo::Messages::shownTexts().isEmpty());
}

TEST(ReportPreview, ServicesReachThePreviewOnceInstalled) {
    // Starts from no previewer, whatever ran before, so that the refusal below is certain.
    SetReportPreviewer(nullptr);
    EXPECT_FALSE(PreviewReport(twoPageReport()));
    InstallReportOutputs();
    bool shown = false;
    // Set up before the preview is asked for, so that the dialog is closed as soon as it shows.
    quarvo::test::whenModal<QPrintPreviewDialog>([&shown](QPrintPreviewDialog* d) {
        shown = d->objectName() == QStringLiteral("ReportPreview");
        d->reject();
    });
    EXPECT_TRUE(PreviewReport(twoPageReport()));
    EXPECT_TRUE(shown);
    // A printer name that is not found comes back as an error text, not as an empty one.
    EXPECT_FALSE(PrintReport(twoPageReport(), QStringLiteral("NESSUNA-STAMPANTE")).isEmpty());
    SetReportPreviewer(nullptr);
    SetReportPrinter(nullptr);
}

TEST(ReportPreview, PrinterGetsTheWholePageWithItsText) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stampa.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(false); // as a printer comes; the report makes it whole
    RenderReportOnPrinter(twoPageReport(), printer);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(quarvo::test::kPatienceMs));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The first and last rows and both page numbers must be there, so the text of both pages came
    // through.
    for (const char* s : {"RIGA1", "RIGA60", "Pag. 1", "Pag. 2"})
        EXPECT_TRUE(out.contains(QString::fromLatin1(s))) << s;
}

} // namespace QUARVO_TEST_FILE
} // namespace
